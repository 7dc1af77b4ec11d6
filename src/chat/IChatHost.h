#pragma once

#include "interfaces/CsRecords.h"

#include <QString>

#include <cstdint>
#include <vector>

// The conference's chat switches: what the conference permits (its information record) and
// the chair's chat rights (byte 271 of the shared conference data: bit 0 private, bit 1 public).
struct ChatSwitches
{
    uint8_t rights = 0;
    bool confPrivate = false;  // information byte 22 bit 7
    bool confPublic = false;   // information byte 23 bit 0
    bool confApplause = false; // information byte 24 bit 5
};

// What the chat needs of the room controller: the own and the other participants' records, the
// chat switches, the own role, the command sender and the program's message box. The room
// controller implements it; tests use the shared fake. Every call is made on the UI thread.
class IChatHost
{
public:
    // The own participant record; false outside a conference.
    virtual bool GetSelfRecord(ST_USER_ITEM_DEPT &self) const = 0;
    // A participant's record; false when the id is not in the conference.
    virtual bool GetUserRecord(uint16_t userId, ST_USER_ITEM_DEPT &user) const = 0;
    // Every participant of the conference, the own user among them.
    virtual std::vector<ST_USER_ITEM_DEPT> GetUsers() = 0;
    virtual ChatSwitches GetChatSwitches() const = 0;
    // Own kind 0 or 5 (a chair kind); own role byte 2.
    virtual bool IsConfOpen() const = 0;
    virtual bool IsConfMode2() const = 0;
    // Sends a conference command to one participant (0: everybody); the library's result.
    virtual int SendConfCommand(uint16_t target, uint16_t code, const void *data,
                                uint16_t length) = 0;
    // The program's message box, run modally; IDOK or IDCANCEL.
    virtual int ShowMessageBox(const QString &caption, const QString &text, unsigned kind) = 0;
    // Puts a participant into a chat group: a speaking participant first loses the floor; the
    // group is written into his record and he is told (his group audio starts).
    virtual void SendUserCommandEx(uint16_t userId, uint32_t groupId) = 0;
    // Ends a chat group: each member is told and keeps it as his previous group.
    virtual void DissolveChatGroup(uint32_t groupId) = 0;

protected:
    ~IChatHost() = default;
};
