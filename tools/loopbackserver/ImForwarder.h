#pragma once

#include "interfaces/IImHandler.h"

#include <QByteArray>

class ServerConnection;

// The IM handler of a client's IM log-in on the server: every event the service delivers (on
// its own thread) goes out to that client's connection as an IM event frame, written on the
// server's thread. The connection unregisters the session before it goes, which waits for an
// event under way, so the connection outlives every call.
class ImForwarder final : public IImHandler
{
public:
    explicit ImForwarder(ServerConnection *connection) : m_connection(connection) {}

    void OnInvite(const ST_CONF_INVITE *invite) override;
    void OnInviteRefused(uint32_t value) override;
    void HandleIMLoginFailed(int32_t errorId) override;
    void OnBookedRoomMemberAdded() override;
    void OnRepeatLogin() override;
    void OnImSlot5(uint32_t a, uint32_t b, uint32_t c) override;
    void OnTrayUpdate(uint8_t state) override;

private:
    void Forward(const QByteArray &payload);

    ServerConnection *m_connection;
};
