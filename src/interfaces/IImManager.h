#pragma once

#include "interfaces/ImRecords.h"

#include <cstdint>
#include <vector>

class IImHandler;

// The IM library (ZN_CreateImManager). One object per process; callbacks arrive on the
// library's own thread through the registered IImHandler.
class IImManager
{
public:
    virtual void SetHandler(IImHandler *handler) = 0;                                       // 0
    // 1: connects with the parameters of position 2; non-zero when connected.
    virtual int Login() = 0;                                                                // 1
    // 2: the IM server and the account; when preDigested is not empty it is sent in place of
    // the password's digest.
    virtual int SetLoginParams(const char *address, int port, const char *userName,
                               const char *password, const char *preDigested) = 0;          // 2
    virtual void Logout() = 0;                                                              // 3
    virtual int AcceptInvitation(const ST_CONF_INVITE *invite) = 0;                         // 4
    virtual int RefuseInvitation(const ST_CONF_INVITE *invite) = 0;                         // 5
    // 6: invites one web contact into a conference.
    virtual int InviteToConf(uint32_t confId, uint32_t contactId) = 0;                      // 6
    virtual int Slot7() = 0;                                                                // 7
    virtual int Slot8() = 0;                                                                // 8
    virtual int Slot9() = 0;                                                                // 9
    virtual int Slot10() = 0;                                                               // 10
    // 11: invites the listed users into a conference.
    virtual int InviteUsers(uint32_t confId, const std::vector<uint32_t> &userIds) = 0;     // 11

protected:
    ~IImManager() = default;
};
