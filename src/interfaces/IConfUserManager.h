#pragma once

#include "interfaces/CsRecords.h"

#include <cstdint>
#include <functional>
#include <memory>

class IUserHandler;

// The users-and-rights side of the conference-server library (ICsManager::GetUserManager).
// Owned by the library; valid while the ICsManager object lives.
class IConfUserManager
{
public:
    using UserVisitor = std::function<void(ST_USER_ITEM_DEPT *user, int &flag)>;
    using UserCallback = std::function<void(ST_USER_ITEM_DEPT *user)>;

    virtual void SetHandler(IUserHandler *handler) = 0;                                     // 0
    virtual int Slot1() = 0;                                                                // 1
    virtual int Slot2() = 0;                                                                // 2
    virtual int Slot3() = 0;                                                                // 3
    // 4: number of participants in the conference, the own user included.
    virtual int GetServerCount() = 0;                                                       // 4
    // 5: fills at most `count` records; returns the number filled.
    virtual int GetServers(ST_USER_ITEM_DEPT *users, int count) = 0;                        // 5
    // 6: calls the visitor once per participant; 1 when there was anyone to visit.
    virtual uint8_t Slot6(const UserVisitor &visitor) = 0;                                  // 6
    // 7: calls the callback with a copy of one participant's record; 1 when found.
    virtual uint8_t Slot7(uint16_t userId, const UserCallback &callback) = 0;               // 7
    // 8: the participant's display name into buffer (bufferBytes bytes, NUL-terminated);
    // returns its length in characters, 0 when unknown.
    virtual int GetUserName(uint16_t userId, char16_t *buffer, int bufferBytes) = 0;        // 8
    virtual int Slot9() = 0;                                                                // 9
    // 10: the current number of speakers.
    virtual int Slot10() = 0;                                                               // 10
    virtual void Slot11(uint16_t userId) = 0;                                               // 11
    // 12: a copy of one participant's record; empty when he is not in the conference.
    virtual std::shared_ptr<ST_USER_ITEM_DEPT> Slot12(uint16_t userId, uint8_t value) = 0;  // 12
    virtual uint8_t SetUserValue(uint16_t userId, uint32_t value, uint8_t flag) = 0;        // 13
    // 14: a copy of one participant's second record; empty when unknown.
    virtual std::shared_ptr<ST_USER_RIGHTS> Slot14(uint16_t userId) = 0;                    // 14

protected:
    ~IConfUserManager() = default;
};
