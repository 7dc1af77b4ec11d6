#pragma once

#include <cstdint>
#include <functional>
#include <map>

class IRoomControllerOps;
struct CRoomControlState;

// Decides whether the sender of a command may change this client: the conference's chair and
// administrators (a participant whose state is 0 or 5, as the last rights change or his
// participant record reports it) and, where a command is the presenter's to give, the current
// presenter. Senders are named by media id; the user id is the id with its low three bits
// cleared.
class CSenderRights
{
public:
    CSenderRights(IRoomControllerOps &ops, const CRoomControlState &state);

    // A participant's state byte changed (conference-server command 0x50b).
    void OnRightsChanged(uint16_t userId, uint8_t state);
    void Forget(uint16_t userId);
    // Forgets every participant's state (the start of the room's work).
    void Clear() { m_states.clear(); }

    // Chair or administrator.
    bool IsPrivileged(uint16_t mediaId) const;
    bool IsPresenter(uint16_t mediaId) const;
    // The rule for one command code: layout (0x102) chair, administrator or presenter; device
    // settings (0x105), camera (0x107) and closing the room (0x120) chair or administrator;
    // stopping the own screen or media share (0x108, 0x10a) chair, administrator or presenter.
    // Codes that change nothing of this client are always allowed.
    bool MayChange(uint16_t code, uint16_t fromMediaId) const;

    // The device rule (0x105, 0x107) for the media manager's command handler.
    std::function<bool(uint16_t senderMediaId)> DevicePredicate() const;

    static bool IsAdminState(uint8_t state) { return state == 0 || state == 5; }

private:
    IRoomControllerOps &m_ops;
    const CRoomControlState &m_state;
    std::map<uint16_t, uint8_t> m_states;
};
