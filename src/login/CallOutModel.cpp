/*
 * Sorts contacts into three maps by user id: those in the conference, those chosen for a call and
 * those still on offer in m_members. m_left and m_right are the visible rows, sharing their
 * entries with the maps and addressed by row number. InitInConf and InitAllUsers come first, then
 * RebuildMembers derives the offer and FillLeft shows it. Moves and conference changes afterwards
 * update maps and rows together.
 */
#include "login/CallOutModel.h"

#include "foundation/Log.h"
#include "interfaces/RecordText.h"

#include <algorithm>
#include <iterator>

QString CallOutModel::NameOf(const ST_IM_USERINFO &user)
{
    // The bounded read matters because a name that fills its field has no terminator.
    return RecordText::Wide(user.name);
}

namespace {

// An online entry with the first `length` units of `name` (at most the field's 32; a name that
// fills the field stays unterminated).
ImUserInfoPtr NewUser(uint32_t userId, const char16_t *name, std::size_t length)
{
    auto user = std::make_shared<ST_IM_USERINFO>();
    user->userId = userId;
    user->online = 1;
    std::copy_n(name, std::min(length, std::size(user->name)), user->name);
    return user;
}

} // namespace

ImUserInfoPtr CallOutModel::MakeUser(uint32_t userId, const QString &name)
{
    return NewUser(userId, reinterpret_cast<const char16_t *>(name.utf16()),
                   std::size_t(name.size()));
}

ImUserInfoPtr CallOutModel::MakeUser(uint32_t userId, const char16_t (&name)[32])
{
    return NewUser(userId, name, RecordText::WideLength(name));
}

void CallOutModel::InitInConf(const std::vector<ImUserInfoPtr> &present)
{
    m_inConf.clear();
    for (const ImUserInfoPtr &user : present) {
        // Null entries are skipped, and the first entry of a repeated id is kept.
        if (user)
            m_inConf.emplace(user->userId, user);
    }
}

void CallOutModel::InitAllUsers(const std::vector<Contact> &contacts)
{
    m_all.clear();
    for (const Contact &contact : contacts)
        m_all.emplace(contact.userId, MakeUser(contact.userId, contact.name));
}

void CallOutModel::RebuildMembers()
{
    // Only adds: entries already in m_members stay until they are moved, removed or Reset.
    for (const auto &[id, user] : m_all) {
        if (!m_inConf.contains(id) && !m_chosen.contains(id))
            m_members.emplace(id, user);
    }
}

void CallOutModel::FillLeft(const QString &filter)
{
    m_left.clear();
    const QString wanted = filter.toLower();
    for (const auto &[id, user] : m_members) {
        // Both sides are lower-cased, so case does not matter; an empty filter shows everyone on
        // offer.
        if (wanted.isEmpty() || NameOf(*user).toLower().contains(wanted))
            m_left.push_back(user);
    }
}

std::vector<int> CallOutModel::MoveRight(const std::vector<int> &leftRows,
                                         const MoveLimits &limits)
{
    std::vector<int> moved;
    const int rightRows = int(m_right.size()) + 1; // with the header row
    int i = 0;
    for (int row : leftRows) {
        // i counts the users moved so far, so skipped rows use up none of the limit. With three
        // users on the right, rightRows starts at 4.
        if (limits.nineRows && rightRows + i >= kMaxRightRows)
            break;
        if (limits.memberCount && *limits.memberCount + i >= kMaxRightRows)
            break;
        if (row < 0 || row >= int(m_left.size()))
            continue;
        const ImUserInfoPtr &user = m_left[std::size_t(row)];
        // A row listed twice fails here the second time, since its user has already left
        // m_members; moved therefore holds no duplicates.
        auto it = m_members.find(user->userId);
        if (it == m_members.end()) {
            QV_LOG_WARN("m_ListConfMember中的ItemData在m_mapListMember中找不到");
            continue;
        }
        m_chosen.emplace(it->first, it->second);
        m_right.push_back(it->second);
        m_members.erase(it);
        moved.push_back(row);
        ++i;
    }
    std::vector<int> erase = moved;
    // Erased from the highest row down so the remaining numbers stay valid: for rows 1 and 3,
    // erasing 1 first would turn 3 into 2.
    std::sort(erase.begin(), erase.end(), std::greater<int>());
    for (int row : erase)
        m_left.erase(m_left.begin() + row);
    return moved;
}

void CallOutModel::MoveLeft(const std::vector<int> &rightRows)
{
    std::vector<int> handled;
    for (int row : rightRows) {
        if (row < 0 || row >= int(m_right.size()))
            continue;
        const ImUserInfoPtr user = m_right[std::size_t(row)];
        m_members.emplace(user->userId, user);
        if (m_chosen.erase(user->userId) == 0)
            QV_LOG_WARN("m_ListConfCall中的ItemData不存在于m_mapListCall");
        // The position among all offered users, which a filtered m_left may not reach; the user is
        // then appended.
        const auto place = std::size_t(
            std::distance(m_members.begin(), m_members.find(user->userId)));
        if (place <= m_left.size())
            m_left.insert(m_left.begin() + std::ptrdiff_t(place), user);
        else
            m_left.push_back(user);
        handled.push_back(row);
    }
    std::sort(handled.begin(), handled.end(), std::greater<int>());
    // A repeated row must be erased once only, or a neighbour would go with it.
    handled.erase(std::unique(handled.begin(), handled.end()), handled.end());
    for (int row : handled)
        m_right.erase(m_right.begin() + row);
}

bool CallOutModel::WithinWebLimit(int rightRowsWithHeader, int selectedLeft)
{
    // The header counts as a row, and reaching kMaxRightRows exactly is still allowed.
    return rightRowsWithHeader + selectedLeft <= kMaxRightRows;
}

std::vector<std::vector<uint32_t>> CallOutModel::InviteBatches() const
{
    std::vector<std::vector<uint32_t>> batches;
    std::vector<uint32_t> batch;
    for (const auto &[id, user] : m_chosen) {
        batch.push_back(id);
        if (batch.size() == kInviteBatch) {
            batches.push_back(std::move(batch));
            // A moved-from vector has unspecified contents, so it is cleared before reuse.
            batch.clear();
        }
    }
    // Appended even when empty: with nobody chosen the result is one empty batch, and an exact
    // multiple of kInviteBatch ends with one.
    batches.push_back(std::move(batch));
    return batches;
}

void CallOutModel::ReturnChosen()
{
    // m_left is not touched, so the returned users show only once FillLeft runs again.
    for (const auto &[id, user] : m_chosen)
        m_members.emplace(id, user);
    m_chosen.clear();
    m_right.clear();
}

void CallOutModel::RemoveUser(uint32_t userId)
{
    auto it = m_members.find(userId);
    if (it == m_members.end())
        return;
    // The row that carries this user goes, not the first one whose name merely starts alike.
    const auto row = std::find(m_left.begin(), m_left.end(), it->second);
    // A user hidden by the filter has no row, but still changes maps below.
    if (row != m_left.end())
        m_left.erase(row);
    m_inConf[userId] = it->second;
    m_members.erase(it);
}

void CallOutModel::RemoveConfMember(uint32_t userId)
{
    auto it = m_all.find(userId);
    if (it == m_all.end())
        return;
    m_inConf.erase(userId);
    // A user already offered or chosen keeps his one row.
    if (m_members.contains(userId) || m_chosen.contains(userId))
        return;
    m_members.emplace(userId, it->second);
    // Appended at the end without consulting the filter.
    m_left.push_back(it->second);
}

void CallOutModel::Reset()
{
    m_all.clear();
    m_members.clear();
    m_inConf.clear();
    m_chosen.clear();
    m_left.clear();
    m_right.clear();
}
