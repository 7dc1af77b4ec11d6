/*
 * Carries events from the IM library to the client, which registers its implementation through
 * IImManager::SetHandler and answers a reported invitation with AcceptInvitation or
 * RefuseInvitation.
 */
#pragma once

#include "interfaces/ImRecords.h"

#include <cstdint>

// Callbacks of the IM library, called on the library's own thread.
class IImHandler
{
public:
    virtual void OnInvite(const ST_CONF_INVITE *invite) = 0;                                // 0
    virtual void OnInviteRefused(uint32_t value) = 0;                                       // 1
    virtual void HandleIMLoginFailed(int32_t errorId) = 0;                                  // 2
    virtual void OnBookedRoomMemberAdded() = 0;                                             // 3
    virtual void OnRepeatLogin() = 0;                                                       // 4
    virtual void OnImSlot5(uint32_t a, uint32_t b, uint32_t c) = 0;                         // 5
    virtual void OnTrayUpdate(uint8_t state) = 0;                                           // 6

protected:
    // Protected and non-virtual, so code holding only an IImHandler pointer cannot delete the
    // handler; its lifetime stays with the implementing side.
    ~IImHandler() = default;
};
