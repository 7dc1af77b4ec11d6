#pragma once

#include "LoopbackDocKeeper.h"
#include "ServerOptions.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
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
    // Loads the scenario again, as Start did: what clients and control connections changed
    // is forgotten (a fuzz target starts every input from the same state).
    bool Reload();
    std::size_t ConnectionCount() const { return m_connections.size(); }
    // Forwards every connection's queued command entries (a timer does it every few ms).
    void Pump();

    // Sends a media frame's payload to every other connection in conference `confId`.
    void RelayMedia(const ServerConnection *from, uint32_t confId, const QByteArray &payload);
    // Relays a document event to the conference's other clients logged in to its documents,
    // and keeps it for those who log in later.
    void RelayDocEvent(const ServerConnection *from, uint32_t confId, const QByteArray &payload);
    // The kept document events for a client that has just logged in to the documents of
    // `confId`.
    std::vector<QByteArray> DocsForNewcomer(uint32_t confId) const;
    // A client left conference `confId` (logged out, or its connection closed); when it was
    // the last client there, the conference's documents are forgotten. A dropped line is no
    // leave: its client comes back to the documents as they were.
    void LeftConference(const ServerConnection *leaving, uint32_t confId);
    // A change of a conference's file store to its clients (a notice to its user only).
    void RelayFileEvent(uint32_t confId, uint32_t user, const QByteArray &payload);
    void Remove(ServerConnection *connection);

private:
    void Accept(QTcpServer *server);
    void CheckSilence();
    // Reads the scenario with the first server's ports set to m_port (unless it is -1) and
    // loads it into the service; the ports to listen on go to `ports`.
    bool LoadScenario(std::set<uint16_t> &ports);

    ServerOptions m_options;
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
    std::vector<uint16_t> m_ports;
    int m_port = -1;                    // the one port given (or picked), -1: the scenario's
    std::vector<ServerConnection *> m_connections;   // owned through Qt parentage
    QTimer m_pump;
    QTimer m_silence;
    uint64_t m_nextId = 1;
    uint64_t m_relayedFrames = 0;       // media frames handed to receivers
    uint64_t m_relayedBytes = 0;
    // The shared documents of each conference.
    std::map<uint32_t, LoopbackDocKeeper> m_docs;
};
