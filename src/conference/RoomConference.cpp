/*
 * Wires the conference objects of one room to a shared state record and one operations interface,
 * then connects them to the conference and media managers.
 */
#include "conference/RoomConference.h"

#include "conference/XConfManager.h"

#include "media/MediaCommandHandler.h"

CRoomConference::CRoomConference(IRoomControllerOps &ops)
    : m_rights(ops, m_state), m_share(ops, m_state), m_control(ops, m_state, m_share),
      m_panels(ops, m_state),
      m_dispatcher(ops, m_state, m_rights, m_control, m_share, m_panels),
      m_events(ops, m_state, m_rights, m_control, m_share, m_panels, m_dispatcher)
{
}

void CRoomConference::Register(XConfManager &conf)
{
    conf.SetCsHandler(&m_events);
    conf.SetRightsHandler(&m_events);
}

void CRoomConference::ApplyDeviceRule(CMediaCommandHandler &handler) const
{
    handler.SetRightsPredicate(m_rights.DevicePredicate());
}

void CRoomConference::Reset()
{
    // Assigned in place, so the references the other members hold to the state stay valid.
    m_state = CRoomControlState{};
    m_rights.Clear();
}
