#pragma once

#include "interfaces/IConfUserManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The users-and-rights side of the conference-server stand-in: the participants of the
// conference that its owner is logged in to, as the loopback service holds them.
class ConfUserManagerStandIn final : public IConfUserManager
{
public:
    // confId gives the owner's current conference (0 when not logged in); users, when set,
    // gives that conference's participants, user one of them by id and count their number;
    // without them the in-process service's records are used.
    explicit ConfUserManagerStandIn(
        std::function<uint32_t()> confId,
        std::function<std::vector<ST_USER_ITEM_DEPT>()> users = {},
        std::function<std::optional<ST_USER_ITEM_DEPT>(uint16_t)> user = {},
        std::function<int()> count = {});
    ~ConfUserManagerStandIn() = default;

    IUserHandler *Handler() const { return m_handler; }

    void SetHandler(IUserHandler *handler) override { m_handler = handler; }
    int Slot1() override { return 0; }
    int Slot2() override { return 0; }
    int Slot3() override { return 0; }
    int GetServerCount() override;
    int GetServers(ST_USER_ITEM_DEPT *users, int count) override;
    uint8_t Slot6(const UserVisitor &visitor) override;
    uint8_t Slot7(uint16_t userId, const UserCallback &callback) override;
    int GetUserName(uint16_t userId, char16_t *buffer, int bufferBytes) override;
    int Slot9() override { return 0; }
    int Slot10() override;
    void Slot11(uint16_t userId) override;
    std::shared_ptr<ST_USER_ITEM_DEPT> Slot12(uint16_t userId, uint8_t value) override;
    uint8_t SetUserValue(uint16_t userId, uint32_t value, uint8_t flag) override;
    std::shared_ptr<ST_USER_RIGHTS> Slot14(uint16_t userId) override;

private:
    std::vector<ST_USER_ITEM_DEPT> Users() const;
    // A look-up by id, as a library answers it from its user table.
    std::optional<ST_USER_ITEM_DEPT> User(uint16_t userId) const;

    std::function<uint32_t()> m_confId;
    std::function<std::vector<ST_USER_ITEM_DEPT>()> m_users;
    std::function<std::optional<ST_USER_ITEM_DEPT>(uint16_t)> m_user;
    std::function<int()> m_count;
    IUserHandler *m_handler = nullptr;
    std::map<uint16_t, uint32_t> m_values;
};
