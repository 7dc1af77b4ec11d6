#pragma once

#include "LoopbackSessions.h"
#include "LoopbackWire.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class ImForwarder;
class LoopbackServer;
class QTcpSocket;

// One accepted connection of the loopback server. The first frame must be the peer's Hello;
// then a stand-in sends requests and media frames, a test's control connection sends control
// requests. Any malformed frame (a length outside the bounds, a field past the frame, bytes
// left over, a type the peer may not send) closes this connection with a log line; the
// conference session it held leaves the conference, as a dropped network connection would.
class ServerConnection : public QObject
{
public:
    ServerConnection(QTcpSocket *socket, LoopbackServer *server, uint64_t id);
    ~ServerConnection() override;

    // Forwards the session's queued command entries.
    void Pump();
    // False when the frame was dropped (a receiver that falls behind).
    bool SendMedia(const QByteArray &payload);
    // A document event of the conference, for a connection logged in to its documents.
    bool SendDocEvent(const QByteArray &payload);
    // A file-store event of the conference, for a connection logged in to its documents (one
    // for a single user only to that user's connections).
    bool SendFileEvent(const QByteArray &payload, uint32_t user);
    // An IM event for this connection's IM log-in.
    void SendImEvent(const QByteArray &payload);
    // Closes the connection at once; the session leaves. The object deletes itself later.
    void Abort(const QString &reason);

    uint32_t ConfId() const;
    qint64 SilentMs() const { return m_heard.elapsed(); }

private:
    void Read();
    bool Handle(const LoopbackWire::Frame &frame);
    bool HandleRequest(const LoopbackWire::Frame &frame);
    bool HandleControl(const LoopbackWire::Frame &frame);
    // A speed-test probe: echoed after the relay's delay, refused for an unreachable relay.
    bool HandleSpeedProbe(const QByteArray &payload);
    static constexpr uint32_t kMaxProbeBytes = 64 * 1024;
    bool HandleMedia(const QByteArray &payload);
    // The file-store requests (ServerFileStore.cpp).
    bool HandleFileStore(const LoopbackWire::Frame &frame);
    bool HandleWeb(LoopbackWire::Reader &r, int32_t &result, LoopbackWire::Writer &answer);
    void Reply(uint32_t requestId, int32_t result, const QByteArray &fields = {});
    void Write(uint16_t type, const QByteArray &payload);
    void EndSession();
    void EndIm();

    QTcpSocket *m_socket;
    LoopbackServer *m_server;
    uint64_t m_id;
    QString m_peer;
    LoopbackWire::FrameReader m_reader;
    bool m_greeted = false;
    LoopbackWire::Role m_role = LoopbackWire::RoleClient;
    std::shared_ptr<Loopback::CsSession> m_session;
    std::shared_ptr<Loopback::ImSession> m_im;
    std::unique_ptr<ImForwarder> m_imForwarder;
    QElapsedTimer m_heard;
    bool m_closing = false;
    bool m_mediaDropped = false;
    bool m_docLoggedIn = false;
};
