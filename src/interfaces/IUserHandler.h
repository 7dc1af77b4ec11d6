#pragma once

#include "interfaces/CsRecords.h"

#include <cstdint>

// Participant callbacks of the conference-server library's users-and-rights side,
// implemented by the room controller; reached through the command queue on the UI thread.
class IUserHandler
{
public:
    virtual void OnUserEnter(ST_USER_ITEM_DEPT *user) = 0;                                  // 0
    virtual void OnUserQuit(uint16_t userId, uint32_t secondId, uint32_t value8,
                            uint8_t value12) = 0;                                           // 1
    virtual void OnUserListItem(ST_USER_ITEM_DEPT *user) = 0;                               // 2
    virtual void HandleLeadingStatus(uint16_t userId, uint8_t state, uint8_t secondState) = 0; // 3
    virtual void OnUserRightChanged(uint16_t userId, uint32_t value, uint8_t state) = 0;    // 4

protected:
    ~IUserHandler() = default;
};
