/*
 * Turns IM callbacks into byte payloads for one client connection. Each callback starts a writer
 * with the event kind, appends its arguments in a fixed order and passes the bytes to Forward,
 * which moves them to the connection's thread.
 */
#include "ImForwarder.h"

#include "ServerConnection.h"

#include "LoopbackWire.h"

#include "interfaces/ImRecords.h"

#include <QMetaObject>

using namespace LoopbackWire;

namespace {

Writer Event(ImEventKind kind)
{
    Writer w;
    w.U8(kind);
    return w;
}

} // namespace

void ImForwarder::Forward(const QByteArray &payload)
{
    // The pointer and the payload are captured by value, as the callback has returned by the time
    // the queued call runs. With the connection as context object, Qt discards the call if the
    // connection is destroyed first.
    ServerConnection *connection = m_connection;
    QMetaObject::invokeMethod(
        connection, [connection, payload] { connection->SendImEvent(payload); },
        Qt::QueuedConnection);
}

void ImForwarder::OnInvite(const ST_CONF_INVITE *invite)
{
    if (!invite)
        return;
    Writer w = Event(ImInvite);
    w.Packed(*invite);
    Forward(w.Data());
}

void ImForwarder::OnInviteRefused(uint32_t value)
{
    Writer w = Event(LoopbackWire::ImInviteRefused);
    w.U32(value);
    Forward(w.Data());
}

void ImForwarder::HandleIMLoginFailed(int32_t errorId)
{
    Writer w = Event(ImLoginFailed);
    w.I32(errorId);
    Forward(w.Data());
}

void ImForwarder::OnBookedRoomMemberAdded()
{
    Forward(Event(ImBookedMemberAdded).Data());
}

void ImForwarder::OnRepeatLogin()
{
    Forward(Event(ImRepeatLogin).Data());
}

void ImForwarder::OnImSlot5(uint32_t a, uint32_t b, uint32_t c)
{
    Writer w = Event(ImSlot5);
    w.U32(a);
    w.U32(b);
    w.U32(c);
    Forward(w.Data());
}

void ImForwarder::OnTrayUpdate(uint8_t state)
{
    Writer w = Event(ImTrayUpdate);
    w.U8(state);
    Forward(w.Data());
}
