#include "ConfUserManagerStandIn.h"

#include "LoopbackService.h"

#include "interfaces/RecordText.h"

#include <algorithm>
#include <cstring>

ConfUserManagerStandIn::ConfUserManagerStandIn(
    std::function<uint32_t()> confId, std::function<std::vector<ST_USER_ITEM_DEPT>()> users,
    std::function<std::optional<ST_USER_ITEM_DEPT>(uint16_t)> user, std::function<int()> count)
    : m_confId(std::move(confId))
    , m_users(std::move(users))
    , m_user(std::move(user))
    , m_count(std::move(count))
{
}

std::vector<ST_USER_ITEM_DEPT> ConfUserManagerStandIn::Users() const
{
    const uint32_t confId = m_confId();
    if (confId == 0)
        return {};
    if (m_users)
        return m_users();
    return LoopbackService::Instance().UserRecords(confId);
}

std::optional<ST_USER_ITEM_DEPT> ConfUserManagerStandIn::User(uint16_t userId) const
{
    const uint32_t confId = m_confId();
    if (confId == 0)
        return std::nullopt;
    if (m_user)
        return m_user(userId);
    if (!m_users)
        return LoopbackService::Instance().UserRecord(confId, userId);
    for (const ST_USER_ITEM_DEPT &user : m_users()) {
        if (user.userId == userId)
            return user;
    }
    return std::nullopt;
}

int ConfUserManagerStandIn::GetServerCount()
{
    const uint32_t confId = m_confId();
    if (confId == 0)
        return 0;
    if (m_count)
        return m_count();
    if (!m_users)
        return LoopbackService::Instance().UserCount(confId);
    return int(Users().size());
}

int ConfUserManagerStandIn::GetServers(ST_USER_ITEM_DEPT *users, int count)
{
    if (!users || count <= 0)
        return 0;
    const auto all = Users();
    const int n = std::min(count, int(all.size()));
    std::copy_n(all.begin(), n, users);
    return n;
}

uint8_t ConfUserManagerStandIn::Slot6(const UserVisitor &visitor)
{
    auto all = Users();
    for (ST_USER_ITEM_DEPT &user : all) {
        int flag = 0;
        if (visitor)
            visitor(&user, flag);
    }
    return all.empty() ? 0 : 1;
}

uint8_t ConfUserManagerStandIn::Slot7(uint16_t userId, const UserCallback &callback)
{
    std::optional<ST_USER_ITEM_DEPT> user = User(userId);
    if (!user)
        return 0;
    if (callback)
        callback(&*user);
    return 1;
}

int ConfUserManagerStandIn::GetUserName(uint16_t userId, char16_t *buffer, int bufferBytes)
{
    const int chars = bufferBytes / int(sizeof(char16_t));
    if (!buffer || chars <= 0)
        return 0;
    std::memset(buffer, 0, std::size_t(chars) * sizeof(char16_t));
    const std::optional<ST_USER_ITEM_DEPT> user = User(userId);
    if (!user)
        return 0;
    const QString name = RecordText::Wide(user->name);
    const int n = std::min(int(name.size()), chars - 1);
    std::memcpy(buffer, name.utf16(), std::size_t(n) * sizeof(char16_t));
    return n;
}

int ConfUserManagerStandIn::Slot10()
{
    const auto all = Users();
    return int(std::count_if(all.begin(), all.end(),
                             [](const ST_USER_ITEM_DEPT &u) { return u.floorState == 2; }));
}

void ConfUserManagerStandIn::Slot11(uint16_t userId)
{
    m_values.erase(userId);
}

std::shared_ptr<ST_USER_ITEM_DEPT> ConfUserManagerStandIn::Slot12(uint16_t userId, uint8_t)
{
    const std::optional<ST_USER_ITEM_DEPT> user = User(userId);
    return user ? std::make_shared<ST_USER_ITEM_DEPT>(*user) : nullptr;
}

uint8_t ConfUserManagerStandIn::SetUserValue(uint16_t userId, uint32_t value, uint8_t)
{
    m_values[userId] = value;
    return 1;
}

std::shared_ptr<ST_USER_RIGHTS> ConfUserManagerStandIn::Slot14(uint16_t userId)
{
    // The user data that clients wrote shows in the participant's record from byte 92 on.
    static_assert(sizeof(ST_USER_RIGHTS) <= sizeof(ST_USER_ITEM_DEPT::reserved92));
    const std::optional<ST_USER_ITEM_DEPT> user = User(userId);
    if (!user)
        return {};
    auto rights = std::make_shared<ST_USER_RIGHTS>();
    std::memcpy(rights.get(), user->reserved92, sizeof(ST_USER_RIGHTS));
    return rights;
}
