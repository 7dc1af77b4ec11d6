#pragma once

#include "ServerOptions.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class QTcpServer;
class ServerConnection;

// The loopback service as a server on 127.0.0.1: every accepted connection is one stand-in
// (a client's conference, data-server or media link) or one test's control connection. The
// service's simulated participants and scripts run here; the command-queue entries of each
// connection's conference session are forwarded to it, media frames of a client are relayed
// to the other clients of its conference.
class LoopbackServer : public QObject
{
public:
    explicit LoopbackServer(const ServerOptions &options);
    ~LoopbackServer() override;

    // Loads the scenario and listens; false (with a line on stderr) when either fails.
    bool Start();
    const std::vector<uint16_t> &Ports() const { return m_ports; }
    int TimeoutMs() const { return m_options.timeoutMs; }

    // Sends a media frame's payload to every other connection in conference `confId`.
    void RelayMedia(const ServerConnection *from, uint32_t confId, const QByteArray &payload);
    void RelayDocEvent(const ServerConnection *from, uint32_t confId, const QByteArray &payload);
    // A change of a conference's file store to its clients (a notice to its user only).
    void RelayFileEvent(uint32_t confId, uint32_t user, const QByteArray &payload);
    void Remove(ServerConnection *connection);

private:
    void Accept(QTcpServer *server);
    void Pump();
    void CheckSilence();

    ServerOptions m_options;
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
    std::vector<uint16_t> m_ports;
    std::vector<ServerConnection *> m_connections;   // owned through Qt parentage
    QTimer m_pump;
    QTimer m_silence;
    uint64_t m_nextId = 1;
    uint64_t m_relayedFrames = 0;       // media frames handed to receivers
    uint64_t m_relayedBytes = 0;
};
