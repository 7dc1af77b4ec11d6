#pragma once

#include "conference/PanelOps.h"
#include "conference/ParticipantEvents.h"
#include "conference/RemoteControl.h"
#include "conference/RoomControlState.h"
#include "conference/SenderRights.h"
#include "conference/ShareState.h"
#include "conference/SubCommandDispatcher.h"

class CMediaCommandHandler;
class IRoomControllerOps;
class XConfManager;

// The room's conference side in one object: its state, the participant callbacks, the
// dispatch of other clients' commands, remote control, sharing and the panel operations, all
// reaching the room through one IRoomControllerOps. The room controller owns one, registers
// Events() with the conference manager and gives the media side the device rule.
class CRoomConference
{
public:
    explicit CRoomConference(IRoomControllerOps &ops);

    CRoomConference(const CRoomConference &) = delete;
    CRoomConference &operator=(const CRoomConference &) = delete;

    // Registers the callbacks with the conference manager (after its log-in).
    void Register(XConfManager &conf);
    // The device rule for the media manager's handler of 0x105 and 0x107.
    void ApplyDeviceRule(CMediaCommandHandler &handler) const;
    // Clears the state (the start of the room's work).
    void Reset();

    CRoomControlState &State() { return m_state; }
    const CRoomControlState &State() const { return m_state; }
    CSenderRights &Rights() { return m_rights; }
    CShareState &Share() { return m_share; }
    CRemoteControl &Control() { return m_control; }
    CPanelOps &Panels() { return m_panels; }
    CSubCommandDispatcher &Dispatcher() { return m_dispatcher; }
    CParticipantEvents &Events() { return m_events; }

private:
    CRoomControlState m_state;
    CSenderRights m_rights;
    CShareState m_share;
    CRemoteControl m_control;
    CPanelOps m_panels;
    CSubCommandDispatcher m_dispatcher;
    CParticipantEvents m_events;
};
