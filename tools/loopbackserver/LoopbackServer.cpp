/*
 * Serves the loopback service over TCP on 127.0.0.1. Start binds a free port when the option is 0,
 * loads the scenario with the port written in, listens on the ports found there and starts two
 * timers. From then on Accept wraps sockets in ServerConnection objects, the pump timer drains
 * their command queues and the silence timer closes those that stopped sending. Media, document
 * and file events are fanned out over m_connections by conference id, and each connection decides
 * whether it takes the payload. File events are queued over to the server's thread first.
 */
#include "LoopbackServer.h"

#include "ServerConnection.h"

#include "DocPictures.h"
#include "LoopbackService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// Interval of the pump timer, and so about the longest a queued command waits before it is
// forwarded.
constexpr int kPumpMs = 5;
// More connections than a machine's worth of test clients is a runaway peer.
constexpr std::size_t kMaxConnections = 256;

// The scenario with the first server's ports replaced by `port` (data, conference, IM and
// web server on one port); the ports of every server on 127.0.0.1.
QByteArray WithPort(const QByteArray &json, int port, std::set<uint16_t> &ports, QString &error)
{
    QJsonParseError parseError;
    QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // An empty result is the failure mark that LoadScenario tests for.
    if (!doc.isObject()) {
        error = parseError.errorString();
        return {};
    }
    QJsonObject root = doc.object();
    QJsonArray servers = root.value(QLatin1String("servers")).toArray();
    for (qsizetype i = 0; i < servers.size(); ++i) {
        QJsonObject server = servers[i].toObject();
        // Only the first server is rewritten, and a negative port leaves the scenario's own ports
        // in place.
        if (i == 0 && port >= 0) {
            server[QLatin1String("dsPort")] = port;
            server[QLatin1String("csPort")] = port;
            server[QLatin1String("imPort")] = port;
            if (server.contains(QLatin1String("webAddress")))
                server[QLatin1String("webAddress")] =
                    QStringLiteral("http://127.0.0.1:%1/").arg(port);
            // `server` is a copy of the array element, so the change has to be stored back; the
            // same goes for the array and the root below.
            servers[i] = server;
        }
        // A server without an address counts as local. Servers elsewhere stay in the scenario but
        // add no port to listen on.
        if (server.value(QLatin1String("address")).toString(QStringLiteral("127.0.0.1"))
            != QLatin1String("127.0.0.1"))
            continue;
        for (const char *key : {"dsPort", "csPort", "imPort"}) {
            // A missing or non-numeric port becomes -1 and is skipped. The set merges equal ports,
            // so a server with one port for everything is listened on once.
            const int p = server.value(QLatin1String(key)).toInt(-1);
            if (p > 0 && p <= 65535)
                ports.insert(uint16_t(p));
        }
        // The web manager's calls come to the web address's port.
        const QUrl web(server.value(QLatin1String("webAddress")).toString());
        if (web.isValid() && web.host() == QLatin1String("127.0.0.1") && web.port() > 0)
            ports.insert(uint16_t(web.port()));
    }
    root[QLatin1String("servers")] = servers;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace

LoopbackServer::LoopbackServer(const ServerOptions &options)
    : m_options(options)
{
    m_pump.setInterval(kPumpMs);
    connect(&m_pump, &QTimer::timeout, this, [this] { Pump(); });
    // Silence is checked four times per timeout, but at most every 50 ms: a timeout of 20000 ms
    // gives 5000, one of 100 ms gives 50.
    m_silence.setInterval(std::max(50, m_options.timeoutMs / 4));
    connect(&m_silence, &QTimer::timeout, this, [this] { CheckSilence(); });
    // The conferences' file stores convert documents with the document pages' renderer; what
    // changes reaches the clients from this thread (a conversion reports from its own).
    LoopbackService::Instance().Files().SetConverter(&DocPictures::Convert);
    LoopbackService::Instance().Files().SetListener([this](const FileStoreEvent &event) {
        // These two kinds concern one user. For the others user 0 is passed, which SendFileEvent
        // takes as everybody in the conference.
        const bool single = event.kind == FileStoreEvent::Notice
                            || event.kind == FileStoreEvent::Converted;
        // The event is encoded here, on the reporting thread, and the queued call carries its own
        // copy, since the reference ends with this callback.
        QMetaObject::invokeMethod(
            this,
            [this, confId = event.confId, user = single ? event.user : 0u,
             payload = event.Encode()] { RelayFileEvent(confId, user, payload); },
            Qt::QueuedConnection);
    });
}

LoopbackServer::~LoopbackServer()
{
    m_pump.stop();
    m_silence.stop();
    // The listener goes first, so that clearing the stores can't call back into a server that is
    // being destroyed.
    LoopbackService::Instance().Files().SetListener({});
    LoopbackService::Instance().Files().Clear();
    std::fprintf(stderr, "loopbackserver: relayed %llu media frames (%llu bytes)\n",
                 static_cast<unsigned long long>(m_relayedFrames),
                 static_cast<unsigned long long>(m_relayedBytes));
    // Every client leaves, as at a server's shut-down.
    const auto connections = m_connections;
    // Loops over a copy, because Abort calls Remove, which erases from m_connections.
    for (ServerConnection *connection : connections)
        connection->Abort(QStringLiteral("server ends"));
    m_servers.clear();
}

// Binds, loads, then listens, in that order. After a failure no timer runs and no listener is
// connected to Accept.
bool LoopbackServer::Start()
{
    // An ephemeral port is bound first, so that the scenario can name it.
    m_port = m_options.port;
    if (m_port == 0) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            std::fprintf(stderr, "loopbackserver: cannot listen: %s\n",
                         qPrintable(server->errorString()));
            return false;
        }
        // The port the system picked, which LoadScenario then writes into the scenario.
        m_port = server->serverPort();
        m_servers.push_back(std::move(server));
    }
    std::set<uint16_t> ports;
    if (!LoadScenario(ports))
        return false;
    for (uint16_t p : ports) {
        // The port bound above is in the set too; binding it a second time would fail.
        if (!m_servers.empty() && m_servers.front()->serverPort() == p)
            continue;
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::LocalHost, p)) {
            std::fprintf(stderr, "loopbackserver: cannot listen on 127.0.0.1:%d: %s\n", int(p),
                         qPrintable(server->errorString()));
            return false;
        }
        m_servers.push_back(std::move(server));
    }
    // Accept is connected only once every listener is up.
    for (const auto &server : m_servers) {
        QTcpServer *raw = server.get();
        connect(raw, &QTcpServer::newConnection, this, [this, raw] { Accept(raw); });
        m_ports.push_back(raw->serverPort());
    }
    m_pump.start();
    m_silence.start();
    return true;
}

// The collected ports are dropped: the listeners stay as Start bound them, and m_port is written
// into the scenario again.
bool LoopbackServer::Reload()
{
    std::set<uint16_t> ports;
    return LoadScenario(ports);
}

bool LoopbackServer::LoadScenario(std::set<uint16_t> &ports)
{
    const QString path = m_options.scenario.isEmpty() ? LoopbackService::DefaultScenarioPath()
                                                      : m_options.scenario;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "loopbackserver: cannot read the scenario %s\n",
                     qPrintable(path));
        return false;
    }
    QString error;
    const QByteArray json = WithPort(file.readAll(), m_port, ports, error);
    // Either step may fail, and both leave their reason in `error`.
    if (json.isEmpty() || !LoopbackService::Instance().LoadScenarioJson(json, &error)) {
        std::fprintf(stderr, "loopbackserver: the scenario %s is not valid: %s\n",
                     qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

void LoopbackServer::Accept(QTcpServer *server)
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        if (m_connections.size() >= kMaxConnections) {
            std::fprintf(stderr, "loopbackserver: %zu connections open, one more refused\n",
                         m_connections.size());
            // A pending socket is a child of the QTcpServer and would otherwise stay until that
            // server goes.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The connection makes itself a child of this server; m_connections holds plain pointers.
        auto *connection = new ServerConnection(socket, this, m_nextId++);
        m_connections.push_back(connection);
    }
}

// Takes the pointer off the list only; Abort, which calls this, also schedules the deletion.
void LoopbackServer::Remove(ServerConnection *connection)
{
    m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), connection),
                        m_connections.end());
}

void LoopbackServer::Pump()
{
    // A copy again, since a connection may close and remove itself while it pumps. Abort deletes
    // later, so the copied pointers stay valid through the loop.
    const auto connections = m_connections;
    for (ServerConnection *connection : connections)
        connection->Pump();
}

// With a timeout of 2000 ms the check runs every 500 ms, so a silent peer is closed after roughly
// 2000 to 2500 ms.
void LoopbackServer::CheckSilence()
{
    const auto connections = m_connections;
    for (ServerConnection *connection : connections) {
        if (connection->SilentMs() > m_options.timeoutMs)
            connection->Abort(QStringLiteral("silent for more than %1 ms").arg(m_options.timeoutMs));
    }
}

void LoopbackServer::RelayDocEvent(const ServerConnection *from, uint32_t confId,
                                   const QByteArray &payload)
{
    // The first event of a conference creates its keeper. An event the keeper turns down still
    // reaches the clients that are there now.
    if (!m_docs[confId].Keep(payload))
        std::fprintf(stderr, "loopbackserver: a document event of conference %u is relayed "
                             "but not kept for newcomers\n", confId);
    for (ServerConnection *connection : m_connections) {
        if (connection != from && connection->ConfId() == confId)
            connection->SendDocEvent(payload);
    }
}

std::vector<QByteArray> LoopbackServer::DocsForNewcomer(uint32_t confId) const
{
    // Looks up with find, as a conference without documents must not get a keeper just by being
    // asked about.
    const auto it = m_docs.find(confId);
    return it == m_docs.end() ? std::vector<QByteArray>() : it->second.Replay();
}

// Connections report conference 0 once their session has ended or dropped, so only those with a
// live session in confId keep its documents.
void LoopbackServer::LeftConference(const ServerConnection *leaving, uint32_t confId)
{
    const bool others = std::any_of(m_connections.begin(), m_connections.end(),
                                    [&](const ServerConnection *connection) {
                                        return connection != leaving
                                            && connection->ConfId() == confId;
                                    });
    if (!others)
        m_docs.erase(confId);
}

void LoopbackServer::RelayFileEvent(uint32_t confId, uint32_t user, const QByteArray &payload)
{
    for (ServerConnection *connection : m_connections) {
        if (connection->ConfId() == confId)
            connection->SendFileEvent(payload, user);
    }
}

void LoopbackServer::RelayMedia(const ServerConnection *from, uint32_t confId,
                                const QByteArray &payload)
{
    for (ServerConnection *connection : m_connections) {
        if (connection != from && connection->ConfId() == confId
            && connection->SendMedia(payload)) {
            // Counted per receiver, and only when SendMedia accepted the frame: 1000 bytes passed
            // on to three clients add 3 frames and 3000 bytes.
            ++m_relayedFrames;
            m_relayedBytes += uint64_t(payload.size());
        }
    }
}
