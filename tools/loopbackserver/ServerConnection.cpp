/*
 * Speaks the frame protocol with one peer and turns its requests into calls on LoopbackService.
 * Read feeds socket bytes to the frame reader, Handle picks a handler by frame type and by the
 * role from the greeting, and Reply answers under the request's id. The other way, Pump forwards
 * the session's queued commands and the Send methods pass on what the server relays. m_session and
 * m_im hold two independent log-ins, and Abort ends both. A handler returns false for a frame that
 * is malformed or not allowed to the role, which closes the connection; a refused request gets an
 * ordinary reply.
 */
#include "ServerConnection.h"

#include "ImForwarder.h"
#include "LoopbackServer.h"

#include "LoopbackRemote.h"
#include "LoopbackService.h"

#include "foundation/Log.h"
#include "foundation/XAutoMutex.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace LoopbackWire;

namespace {

// A receiver that lets this much pile up loses media frames (never commands) until it
// catches up.
constexpr qint64 kMaxMediaBacklog = 8 << 20;
// Limit given to the reader for digest and password fields.
constexpr uint32_t kMaxDigest = 64;

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

// Writes to stderr as well as to the log, and flushes so that the line is out at once even when
// stderr goes to a buffered pipe.
void Note(const QString &line)
{
    std::fprintf(stderr, "loopbackserver: %s\n", qPrintable(line));
    std::fflush(stderr);
    QV_LOG_INFO("loopback server: %s", line.toUtf8().constData());
}

} // namespace

ServerConnection::ServerConnection(QTcpSocket *socket, LoopbackServer *server, uint64_t id)
    : QObject(server)
    , m_socket(socket)
    , m_server(server)
    , m_id(id)
{
    // The socket arrives as a child of the QTcpServer; taking it over ties its life to this
    // connection.
    m_socket->setParent(this);
    // Turns off the gathering of small writes, so short command frames leave without delay.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_peer = QStringLiteral("connection %1 (port %2)").arg(id).arg(socket->peerPort());
    // The clock starts with the connection, so a peer that never sends a byte is closed for
    // silence too.
    m_heard.start();
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { Read(); });
    // A lost line can raise both this signal and errorOccurred. Both lead to Abort, which acts on
    // the first only.
    connect(m_socket, &QTcpSocket::disconnected, this,
            [this] { Abort(QStringLiteral("disconnected")); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        Abort(error == QAbstractSocket::RemoteHostClosedError
                  ? QStringLiteral("disconnected")
                  : QStringLiteral("socket error: %1").arg(m_socket->errorString()));
    });
}

// After Abort both calls find nothing left to end.
ServerConnection::~ServerConnection()
{
    EndSession();
    EndIm();
}

// Ends the IM log-in, if there is one. The forwarder itself is kept, and the next log-in uses it
// again.
void ServerConnection::EndIm()
{
    if (!m_im)
        return;
    // Waits for an event that is being delivered to the forwarder.
    Service().UnregisterIm(m_im);
    m_im.reset();
}

// Runs queued on the server's thread, so an event may arrive after the log-out; the check on m_im
// drops it.
void ServerConnection::SendImEvent(const QByteArray &payload)
{
    if (m_im)
        Write(ImEvent, payload);
}

// The conference this connection counts for in relaying, or 0 when it has no session or the
// service has dropped it.
uint32_t ServerConnection::ConfId() const
{
    return m_session && !m_session->dropped ? m_session->confId : 0;
}

void ServerConnection::EndSession()
{
    if (!m_session)
        return;
    // The session is taken out of the member first, so that ConfId already answers 0 while the
    // service and the server handle the leave.
    const auto session = std::move(m_session);
    m_session.reset();
    m_docLoggedIn = false;
    // A dropped session isn't logged out and doesn't count as a leave, so the conference keeps its
    // documents for the client's return.
    if (!session->dropped) {
        Note(QStringLiteral("%1: user %2 leaves conference %3")
                 .arg(m_peer)
                 .arg(session->userId)
                 .arg(session->confId));
        Service().CsLogout(session);
        m_server->LeftConference(this, session->confId);
    }
}

// The one way a connection is closed from this side for good. It is called from socket signals,
// from Read and from the server's loops, hence deleteLater: the object must outlive the call that
// is still running in it.
void ServerConnection::Abort(const QString &reason)
{
    if (m_closing)
        return;
    // Set before anything else, because aborting the socket below can emit disconnected, which
    // calls Abort again.
    m_closing = true;
    Note(QStringLiteral("%1 closed: %2").arg(m_peer, reason));
    EndSession();
    EndIm();
    m_server->Remove(this);
    m_socket->abort();
    deleteLater();
}

// Every outgoing frame passes here; once the connection is closing, frames are silently discarded.
void ServerConnection::Write(uint16_t type, const QByteArray &payload)
{
    if (!m_closing)
        m_socket->write(Encode(type, payload));
}

// An answer is the request id, the result and then the fields. The size check adds 4 bytes for the
// id, 4 for the result and 2 more, so fields of up to kMaxFrameLength - 10 bytes are sent.
void ServerConnection::Reply(uint32_t requestId, int32_t result, const QByteArray &fields)
{
    Writer w;
    w.U32(requestId);
    // An answer that would not fit one frame goes as a failure without its fields.
    const bool fits = w.Data().size() + 4 + fields.size() + 2 <= qsizetype(kMaxFrameLength);
    if (!fits)
        Note(QStringLiteral("%1: an answer of %2 bytes does not fit a frame").arg(m_peer).arg(fields.size()));
    // The replacement result tells the client not to look for fields, which are left out in that
    // case.
    w.I32(fits ? result : Loopback::ConnectionFailed);
    Write(LoopbackWire::Reply, fits ? w.Data() + fields : w.Data());
}

// Returns true only when the frame was written, which is what RelayMedia counts.
bool ServerConnection::SendMedia(const QByteArray &payload)
{
    if (m_closing || m_role != RoleClient)
        return false;
    // The limit is 8 << 20 = 8388608 bytes waiting in the socket. It is tested before writing, so
    // the backlog may pass it by one frame.
    if (m_socket->bytesToWrite() > kMaxMediaBacklog) {
        // The flag keeps the log to one line for each time the receiver falls behind; the next
        // accepted frame resets it.
        if (!m_mediaDropped)
            Note(QStringLiteral("%1: receiver falls behind, media frames dropped").arg(m_peer));
        m_mediaDropped = true;
        return false;
    }
    m_mediaDropped = false;
    Write(Media, payload);
    return true;
}

// Document events go only to clients logged in to the documents. One that logs in later gets the
// kept events from HandleRequest.
bool ServerConnection::SendDocEvent(const QByteArray &payload)
{
    if (m_closing || m_role != RoleClient || !m_docLoggedIn)
        return false;
    Write(LoopbackWire::DocEvent, payload);
    return true;
}

bool ServerConnection::SendFileEvent(const QByteArray &payload, uint32_t user)
{
    if (m_closing || m_role != RoleClient || !m_docLoggedIn || !m_session)
        return false;
    // User 0 addresses everybody. Other values are compared with the session's document user id,
    // not with userId.
    if (user != 0 && user != m_session->DocumentUserId())
        return false;
    Write(LoopbackWire::FsEvent, payload);
    return true;
}

// Sends out what the service has queued for this session, in queue order. The server's timer calls
// it, so commands reach the client without a request.
void ServerConnection::Pump()
{
    if (m_closing || !m_session)
        return;
    CsCommandEntry entry;
    // Empties the queue in one go rather than sending one entry per timer tick.
    while (m_session->queue->TryPop(entry)) {
        // The client reads its log-in record again on these: it goes first, as it stands.
        if (entry.code == CsCommand::ConfDataChanged || entry.code == CsCommand::ConfDataRefresh
            || entry.code == CsCommand::DocToolsFlag || entry.code == CsCommand::Presenter
            || entry.code == CsCommand::UserRight || entry.code == CsCommand::ControlBarState) {
            // The record is filled at sending time. Two such entries in one batch therefore both
            // carry the present state, not the state at the time each was queued.
            ST_CONF_LOGIN_INFO record{};
            Service().FillLoginInfo(*m_session, record);
            Writer r;
            r.Packed(record);
            Write(ConfRecord, r.Data());
        }
        // A command frame holds the code, the value and the entry's data block, whose length may
        // be zero.
        Writer w;
        w.U32(entry.code);
        w.U32(entry.value);
        w.Bytes(entry.block.data(), entry.block.size());
        Write(Command, w.Data());
    }
    // The service dropped the connection (a scripted drop): the stop entry went out, the
    // line goes down.
    if (m_session->dropped) {
        // Dropping the session here without EndSession keeps it from counting as a leave.
        // disconnectFromHost, unlike abort, still sends the bytes waiting in the socket, among
        // them the entries written above.
        m_session.reset();
        m_socket->disconnectFromHost();
    }
}

void ServerConnection::Read()
{
    if (m_closing)
        return;
    const QByteArray bytes = m_socket->readAll();
    // Any bytes count as a sign of life, even part of a frame.
    m_heard.restart();
    m_reader.Feed(bytes.constData(), std::size_t(bytes.size()));
    Frame frame;
    QString error;
    // One read may bring several frames or only a piece of one. The loop handles the complete
    // ones, and the rest waits in m_reader for the next call.
    for (;;) {
        const auto result = m_reader.Next(frame, &error);
        if (result == FrameReader::NeedMore)
            return;
        if (result == FrameReader::Error) {
            Abort(QStringLiteral("malformed frame: %1").arg(error));
            return;
        }
        if (!Handle(frame)) {
            Abort(QStringLiteral("malformed frame of type %1 (%2 bytes)")
                      .arg(frame.type)
                      .arg(frame.payload.size()));
            return;
        }
        // Handling a frame can close the connection, for instance when a write fails. Frames still
        // buffered are then left alone.
        if (m_closing)
            return;
    }
}

bool ServerConnection::Handle(const Frame &frame)
{
    // The first frame must be a valid Hello; it fixes the role for the life of the connection. A
    // second Hello has no case in the switch below and is treated as malformed.
    if (!m_greeted) {
        if (frame.type != Hello || !DecodeHello(frame.payload, &m_role))
            return false;
        m_greeted = true;
        // The client learns the silence timeout here and can choose its ping interval accordingly.
        Write(Hello, EncodeServerHello(uint32_t(m_server->TimeoutMs())));
        return true;
    }
    switch (frame.type) {
    case Ping:
        if (!frame.payload.isEmpty())
            return false;
        // The ping is echoed; the peer's silence clock was already restarted in Read.
        Write(Ping, {});
        return true;
    case Media:
        return m_role == RoleClient && HandleMedia(frame.payload);
    case Control:
        return m_role == RoleControl && HandleControl(frame);
    case LoopbackWire::SpeedProbe:
        return m_role == RoleClient && HandleSpeedProbe(frame.payload);
    case LoopbackWire::DocEvent: {
        // The event's kind and view id at least; the receivers check the rest.
        Reader r(frame.payload);
        r.U8();
        r.U32();
        if (m_role != RoleClient || r.Failed())
            return false;
        // An event from a client that isn't logged in to the documents is dropped without closing
        // the line, since it may have been on its way when the session ended.
        if (m_session && !m_session->dropped && m_docLoggedIn)
            m_server->RelayDocEvent(this, m_session->confId, frame.payload);
        return true;
    }
    // Requests that carry an id and get one Reply; a control connection may not send them.
    case LoopbackWire::CsConnect:
    case LoopbackWire::CsLogin:
    case LoopbackWire::CsLogout:
    case LoopbackWire::CsSendData:
    case LoopbackWire::CsWriteConfData:
    case LoopbackWire::CsWriteUserData:
    case LoopbackWire::CsApplyFloor:
    case LoopbackWire::CsAwardSpeak:
    case LoopbackWire::CsApplyChair:
    case LoopbackWire::CsGiveUpChair:
    case LoopbackWire::CsRemoveUser:
    case LoopbackWire::CsMakePresenter:
    case LoopbackWire::CsUserRecords:
    case LoopbackWire::CsSetLock:
    case LoopbackWire::CsSetMode:
    case LoopbackWire::CsRollCall:
    case LoopbackWire::DsConfList:
    case LoopbackWire::DsServerList:
    case LoopbackWire::ImLogin:
    case LoopbackWire::ImLogout:
    case LoopbackWire::DsImServer:
    case LoopbackWire::WebCall:
    case LoopbackWire::ImInviteUsers:
    case LoopbackWire::ImRefuse:
    case LoopbackWire::CsBroadcast:
    case LoopbackWire::CsMediaRequest:
    case LoopbackWire::DocLogin:
    case LoopbackWire::DocLogout:
        return m_role == RoleClient && HandleRequest(frame);
    case LoopbackWire::FsNewFolder:
    case LoopbackWire::FsRename:
    case LoopbackWire::FsMove:
    case LoopbackWire::FsDelete:
    case LoopbackWire::FsUpload:
    case LoopbackWire::FsRead:
    case LoopbackWire::FsList:
        return m_role == RoleClient && HandleFileStore(frame);
    default:
        return false;
    }
}

// The payload is decoded for checking only and relayed as it came. The low three bits of the media
// id are masked off to find its user: for user 24 the ids 24 to 31 pass, while 32 belongs to
// another user and closes the connection.
bool ServerConnection::HandleMedia(const QByteArray &payload)
{
    MediaHeader header;
    QByteArray data;
    if (!DecodeMedia(payload, header, data))
        return false;
    // Before the log-in (or after a drop) there is nobody to send to.
    if (!m_session || m_session->dropped)
        return true;
    // A client sends its own sources only.
    if ((header.mediaId & 0xFFF8) != m_session->userId)
        return false;
    m_server->RelayMedia(this, m_session->confId, payload);
    return true;
}

// Reads the request id, then lets each case read its fields, call the service and fill `answer`.
// The cases check r.Done() before they change anything, so a malformed request has no effect. One
// Reply at the end serves them all; a case returning false sends none and closes the connection.
bool ServerConnection::HandleRequest(const Frame &frame)
{
    Reader r(frame.payload);
    const uint32_t id = r.U32();
    Writer answer;
    int32_t result = 0;
    // Guards the calls that need a live conference session. Without one it sets the result to
    // ConnectionFailed, and the client gets a normal answer.
    const auto sessionOrFail = [&]() -> bool {
        if (!m_session || m_session->dropped) {
            result = Loopback::ConnectionFailed;
            return false;
        }
        return true;
    };
    switch (frame.type) {
    case LoopbackWire::CsConnect: {
        const QString server = r.Text();
        const QString version = r.Text();
        if (!r.Done())
            return false;
        QString serverVersion, url, digest;
        std::vector<ST_UPDATE_SERVER> updates;
        result = Service().CsConnect(server, version, serverVersion, url, digest, updates);
        // These fields are written whatever the result, so the answer has the same layout on
        // failure.
        answer.Text(serverVersion);
        answer.Text(url);
        answer.Text(digest);
        LoopbackRemote::WriteRecords(answer, updates);
        break;
    }
    case LoopbackWire::CsLogin: {
        const uint32_t confId = r.U32();
        const QString name = r.Text();
        const QByteArray digest = r.Bytes(kMaxDigest);
        const uint8_t role = r.U8();
        if (!r.Done())
            return false;
        // A new log-in first leaves the present conference. If it then fails, the connection is in
        // no conference at all.
        EndSession();
        std::shared_ptr<Loopback::CsSession> session;
        uint16_t detail = 0;
        result = Service().CsLogin(confId, name, digest, role, session, detail);
        // The detail is sent with failures too; the user id and the two records follow only on
        // success.
        answer.U16(detail);
        if (result == 0 && session) {
            m_session = session;
            ST_CONF_LOGIN_INFO info{};
            Service().FillLoginInfo(*session, info);
            ST_CONF_INFO confInfo{};
            Service().FillConfInfo(confId, confInfo);
            answer.U16(session->userId);
            answer.Packed(info);
            answer.Packed(confInfo);
            Note(QStringLiteral("%1: %2 joins conference %3 as user %4")
                     .arg(m_peer, name)
                     .arg(confId)
                     .arg(session->userId));
        } else if (result == 0) {
            // A success without a session is turned into a failure, as the client would otherwise
            // expect records that aren't in the answer.
            result = Loopback::ConnectionFailed;
        }
        break;
    }
    // Logging out without a session also succeeds, because EndSession then does nothing.
    case LoopbackWire::CsLogout:
        if (!r.Done())
            return false;
        EndSession();
        break;
    case LoopbackWire::CsSendData: {
        const uint16_t target = r.U16();
        const uint16_t code = r.U16();
        // The limit of 0xFFFF fits the 16-bit length that the service takes.
        const QByteArray data = r.Bytes(0xFFFF);
        if (!r.Done())
            return false;
        if (sessionOrFail())
            result = Service().CsSendData(*m_session, target, code, data.constData(),
                                          uint16_t(data.size()));
        break;
    }
    case LoopbackWire::CsWriteConfData: {
        const uint16_t offset = r.U16();
        const QByteArray data = r.Bytes(0xFFFF);
        if (!r.Done())
            return false;
        if (sessionOrFail())
            result = Service().CsWriteConfData(*m_session, offset, uint16_t(data.size()),
                                               data.constData());
        break;
    }
    case LoopbackWire::CsWriteUserData: {
        const uint16_t userId = r.U16();
        const uint16_t offset = r.U16();
        const QByteArray data = r.Bytes(0xFFFF);
        if (!r.Done())
            return false;
        if (sessionOrFail())
            result = Service().CsWriteUserData(*m_session, userId, offset, uint16_t(data.size()),
                                               data.constData());
        break;
    }
    case LoopbackWire::CsApplyFloor: {
        // Any value but 0 applies for the floor and 0 withdraws.
        const uint8_t apply = r.U8();
        if (!r.Done())
            return false;
        if (sessionOrFail())
            result = Service().CsApplyFloor(*m_session, apply != 0);
        break;
    }
    case LoopbackWire::CsAwardSpeak: {
        const uint16_t userId = r.U16();
        const uint8_t status = r.U8();
        if (!r.Done())
            return false;
        if (sessionOrFail())
            result = Service().CsAwardSpeak(*m_session, userId, status);
        break;
    }
    case LoopbackWire::CsApplyChair: {
        const QByteArray password = r.Bytes(kMaxDigest);
        if (!r.Done())
            return false;
        if (sessionOrFail())
            result = Service().CsApplyChair(*m_session, password);
        break;
    }
    case LoopbackWire::CsGiveUpChair:
        if (!r.Done())
            return false;
        if (sessionOrFail())
            result = Service().CsGiveUpChair(*m_session);
        break;
    case LoopbackWire::CsRemoveUser: {
        const uint16_t userId = r.U16();
        if (!r.Done())
            return false;
        if (sessionOrFail())
            result = Service().CsRemoveUser(*m_session, userId);
        break;
    }
    case LoopbackWire::CsBroadcast: {
        const uint16_t mediaId = r.U16();
        const uint8_t start = r.U8();
        // The flag must be 0 or 1 here; a larger value is treated as a malformed frame.
        if (!r.Done() || start > 1)
            return false;
        if (sessionOrFail())
            result = Service().CsBroadcastVideo(*m_session, mediaId, start != 0);
        break;
    }
    case LoopbackWire::CsMediaRequest: {
        const uint16_t mediaId = r.U16();
        if (!r.Done())
            return false;
        if (sessionOrFail())
            result = Service().CsMediaRequest(*m_session, mediaId);
        break;
    }
    case LoopbackWire::DocLogin: {
        const uint32_t confId = r.U32();
        if (!r.Done())
            return false;
        // The document server of a conference takes its participants only.
        if (sessionOrFail() && m_session->confId != confId)
            result = Loopback::ConfNotFound;
        // Assigned on failure too, so a failed attempt also ends an earlier document log-in.
        m_docLoggedIn = result == 0;
        if (result == 0)
            Note(QStringLiteral("%1: user %2 logs in to the documents of conference %3")
                     .arg(m_peer)
                     .arg(m_session->userId)
                     .arg(confId));
        break;
    }
    case LoopbackWire::DocLogout:
        if (!r.Done())
            return false;
        // Stops document and file events for this client but leaves its conference session alone.
        m_docLoggedIn = false;
        break;
    case LoopbackWire::CsMakePresenter: {
        const uint16_t userId = r.U16();
        const uint8_t on = r.U8();
        if (!r.Done() || on > 1)
            return false;
        if (sessionOrFail())
            result = Service().CsMakePresenter(*m_session, userId, on);
        break;
    }
    case LoopbackWire::CsSetLock: {
        const uint32_t value = r.U32();
        if (!r.Done())
            return false;
        if (sessionOrFail())
            result = Service().CsSetLock(*m_session, value);
        break;
    }
    case LoopbackWire::CsSetMode: {
        const uint8_t mode = r.U8();
        if (!r.Done())
            return false;
        if (sessionOrFail())
            result = Service().CsSetMode(*m_session, mode);
        break;
    }
    case LoopbackWire::CsRollCall: {
        if (!r.Done())
            return false;
        // Without a session the list stays empty and still goes out, next to the failure result.
        std::vector<ST_ROLLCALL_ITEM> items;
        if (sessionOrFail())
            items = Service().RollCall(m_session->confId);
        LoopbackRemote::WriteRecords(answer, items);
        break;
    }
    case LoopbackWire::CsUserRecords: {
        if (!r.Done())
            return false;
        std::vector<ST_USER_ITEM_DEPT> users;
        if (sessionOrFail())
            users = Service().UserRecords(m_session->confId);
        LoopbackRemote::WriteRecords(answer, users);
        break;
    }
    // Needs no conference session; the caller identifies itself with user name and digest.
    case LoopbackWire::DsConfList: {
        const QString server = r.Text();
        const uint32_t confId = r.U32();
        const QString user = r.Text();
        const QByteArray digest = r.Bytes(kMaxDigest);
        const int32_t type = r.I32();
        if (!r.Done())
            return false;
        std::vector<ST_CONF_ITEM> items;
        bool shortRecords = false;
        result = Service().DsConfList(server, confId, user, digest, type, items, shortRecords);
        // Goes ahead of the records, so the client knows the flag before it reads them.
        answer.U8(shortRecords ? 1 : 0);
        LoopbackRemote::WriteRecords(answer, items);
        break;
    }
    case LoopbackWire::DsServerList: {
        const uint32_t confId = r.U32();
        if (!r.Done())
            return false;
        std::vector<ST_SERVER_ADDR> servers;
        result = Service().DsServerList(confId, servers);
        LoopbackRemote::WriteRecords(answer, servers);
        break;
    }
    case LoopbackWire::ImLogin: {
        const QString address = r.Text();
        const int32_t port = r.I32();
        const QString user = r.Text();
        const QByteArray password = r.Bytes(kMaxDigest);
        const QByteArray preDigested = r.Bytes(kMaxDigest);
        if (!r.Done())
            return false;
        // One IM log-in per connection: the old one is unregistered before its forwarder is given
        // to the new session.
        EndIm();
        if (!m_imForwarder)
            m_imForwarder = std::make_unique<ImForwarder>(this);
        // The session is shared with the service and holds only a plain pointer to the forwarder,
        // which is why EndIm must run before this connection goes.
        auto session = std::make_shared<Loopback::ImSession>();
        session->address = address;
        session->port = port;
        session->userName = user;
        session->handler = m_imForwarder.get();
        {
            // The session's lock is held during the log-in only and is released before the session
            // is registered.
            XAutoMutex lock(&session->section);
            result = Service().ImLogin(*session, password, preDigested);
        }
        // ImLogin reports success as 1, unlike the conference log-in, where 0 is success. m_im is
        // set before registering, so events that follow find it.
        if (result == 1) {
            m_im = session;
            Service().RegisterIm(session);
        }
        break;
    }
    case LoopbackWire::ImLogout:
        if (!r.Done())
            return false;
        EndIm();
        break;
    case LoopbackWire::ImInviteUsers: {
        const uint32_t confId = r.U32();
        const uint32_t count = r.U32();
        // The count comes from the client, so it is checked before a vector of that size is made.
        if (r.Failed() || count > LoopbackRemote::kMaxRecords)
            return false;
        std::vector<uint32_t> ids(count);
        for (uint32_t &value : ids)
            value = r.U32();
        if (!r.Done())
            return false;
        // Only a connection that is logged in to IM invites, in its own name.
        result = m_im ? Service().ImInviteUsers(m_im->userName, confId, ids) : -1;
        break;
    }
    case LoopbackWire::ImRefuse: {
        ST_CONF_INVITE invite{};
        r.Packed(invite);
        if (!r.Done())
            return false;
        // Like an invitation, a refusal goes out under the logged-in name, and without an IM
        // log-in the result is -1.
        result = m_im ? Service().ImRefuseInvitation(m_im->userName, invite) : -1;
        break;
    }
    case LoopbackWire::DsImServer: {
        const QString server = r.Text();
        if (!r.Done())
            return false;
        const auto found = Service().FindServer(server);
        // An unknown server, one without an IM address and a line that is down all give result 1
        // with an empty address and port 0.
        const bool named = found && !found->imAddress.isEmpty() && !Service().IsConnectionDown();
        result = named ? 0 : 1;
        answer.Text(named ? found->imAddress : QString());
        answer.I32(named ? found->imPort : 0);
        break;
    }
    case LoopbackWire::WebCall:
        // HandleWeb sets the result and the answer through references; false means only that the
        // request was malformed.
        if (!HandleWeb(r, result, answer))
            return false;
        break;
    default:
        return false;
    }
    // Goes out before the document events below, so the client knows that it is logged in when the
    // first of them arrives.
    Reply(id, result, answer.Data());
    // A participant logging in to the documents receives what the conference has open.
    if (frame.type == LoopbackWire::DocLogin && result == 0) {
        for (const QByteArray &event : m_server->DocsForNewcomer(ConfId()))
            Write(LoopbackWire::DocEvent, event);
    }
    return true;
}

// Handles one web manager call, chosen by the first byte. Each case reads its arguments to the end
// before it asks refused(), so a malformed call never meets a scripted refusal. `result` comes in
// as 0 and stays so unless a refusal or the service changes it.
bool ServerConnection::HandleWeb(Reader &r, int32_t &result, Writer &answer)
{
    LoopbackService &service = Service();
    const uint8_t op = r.U8();
    // Reads the conference fields that four operations share, in wire order. An id has to be read
    // before this is called, and a booking query after it.
    const auto conference = [&r](uint32_t id) {
        Loopback::Conference c;
        c.id = id;
        c.name = r.Text();
        c.password = r.Bytes(kMaxDigest);
        c.chairPassword = r.Bytes(kMaxDigest);
        c.maxUserCount = r.U32();
        return c;
    };
    // Every call first meets the scripted refusal and the dropped line, as the stand-in does.
    const auto refused = [&] {
        // A scripted refusal takes precedence over a dropped line.
        if (const int code = service.TakeWebRefusal())
            result = code;
        else if (service.IsConnectionDown())
            result = Loopback::ConnectionFailed;
        return result != 0;
    };
    switch (op) {
    case WebLogin: {
        const QString query = r.Text();
        if (!r.Done())
            return false;
        Loopback::Account account;
        if (!refused())
            result = service.WebLogin(query, account);
        // Covers both a refusal and a failed log-in: the account's fields are sent only when the
        // result is 0.
        if (result == 0) {
            answer.Text(account.name);
            answer.Text(account.displayName);
            answer.U32(account.webId);
            answer.U8(account.joinMode);
            answer.U32(account.maxUserCount);
        }
        return true;
    }
    case WebMembers: {
        const uint32_t confId = r.U32();
        if (!r.Done())
            return false;
        // A refused call still answers with an empty list, and the result tells it from a
        // conference without members.
        LoopbackRemote::WriteRecords(answer, refused() ? std::vector<ST_WEB_CONF_MEMBER>()
                                                       : service.WebMembers(confId));
        return true;
    }
    case WebCancel: {
        const uint32_t confId = r.U32();
        if (!r.Done())
            return false;
        // The service's yes or no becomes 0 or 1; after a refusal the refusal's code stands.
        if (!refused())
            result = service.WebCancelConf(confId) ? 0 : 1;
        return true;
    }
    case WebCreate: {
        const Loopback::Conference c = conference(0);
        if (!r.Done())
            return false;
        // Stays 0 when the call is refused and is written all the same, so the answer keeps its
        // layout.
        uint32_t id = 0;
        if (!refused())
            id = service.WebCreateConf(c);
        answer.U32(id);
        return true;
    }
    case WebModify: {
        const uint32_t confId = r.U32();
        const Loopback::Conference c = conference(confId);
        if (!r.Done())
            return false;
        if (!refused())
            result = service.WebModifyConf(c) ? 0 : 1;
        return true;
    }
    case WebCreateBooked: {
        Loopback::Conference c = conference(0);
        const QByteArray query = r.Bytes(kMaxBookingQuery);
        if (!r.Done())
            return false;
        // Applied on top of the plain fields just read. It changes the local conference only, so
        // doing it before the refusal check has no lasting effect.
        LoopbackService::ApplyBookingQuery(c, query);
        uint32_t id = 0;
        if (!refused())
            id = service.WebCreateConf(c);
        answer.U32(id);
        return true;
    }
    case WebModifyBooked: {
        const uint32_t confId = r.U32();
        Loopback::Conference c = conference(confId);
        const QByteArray query = r.Bytes(kMaxBookingQuery);
        if (!r.Done())
            return false;
        LoopbackService::ApplyBookingQuery(c, query);
        // The extra argument is what sets this apart from the plain WebModify call.
        if (!refused())
            result = service.WebModifyConf(c, true) ? 0 : 1;
        return true;
    }
    case WebFriends: {
        const uint32_t webId = r.U32();
        if (!r.Done())
            return false;
        LoopbackRemote::WriteRecords(answer, refused() ? std::vector<ST_WEB_FRIEND>()
                                                       : service.WebFriends(webId));
        return true;
    }
    case WebAnswer: {
        const uint32_t webId = r.U32();
        const uint32_t contactId = r.U32();
        const uint8_t code = r.U8();
        const uint8_t direction = r.U8();
        if (!r.Done())
            return false;
        // Here the service's own code is passed on, not reduced to 0 or 1.
        if (!refused())
            result = service.WebContactAction(webId, contactId, code, direction);
        return true;
    }
    case WebSetMembers: {
        const uint32_t confId = r.U32();
        const bool admins = r.U8() != 0;
        const uint32_t count = r.U32();
        // Bounds the client's count before it sizes the vector, as for IM invitations.
        if (r.Failed() || count > LoopbackRemote::kMaxRecords)
            return false;
        std::vector<uint32_t> ids(count);
        for (uint32_t &value : ids)
            value = r.U32();
        if (!r.Done())
            return false;
        if (!refused())
            result = service.WebSetMembers(confId, ids, admins) ? 0 : 1;
        return true;
    }
    case WebContacts:
        if (!r.Done())
            return false;
        LoopbackRemote::WriteRecords(answer, refused() ? std::vector<ST_WEB_CONTACT>()
                                                       : service.WebContacts());
        return true;
    case WebConfList:
        if (!r.Done())
            return false;
        LoopbackRemote::WriteRecords(answer, refused() ? std::vector<ST_WEB_CONF_INFO>()
                                                       : service.WebConfList());
        return true;
    case WebCheck:
        if (!r.Done())
            return false;
        // The return value isn't needed: refused() has put its finding into `result`, which is the
        // whole answer.
        refused();
        return true;
    default:
        return false;
    }
}

// Echoes the probe's bytes after the delay set for the relay at that address, so that a client can
// time the round trip.
bool ServerConnection::HandleSpeedProbe(const QByteArray &payload)
{
    Reader r(payload);
    const uint32_t id = r.U32();
    const QString address = r.Text();
    const QByteArray bytes = r.Bytes(kMaxProbeBytes);
    if (!r.Done())
        return false;
    const int delayMs = Service().RelayProbeDelay(address);
    // A negative delay means no answer from that relay; the client gets -1 at once and no bytes.
    if (delayMs < 0) {
        Reply(id, -1);
        return true;
    }
    // The bytes are copied into the timer's closure. The timer is bound to this connection, so it
    // doesn't fire once the object is gone, and Write discards the reply if it is closing.
    Writer echo;
    echo.Bytes(bytes);
    // The answer waits as the relay's delay says, without holding up the connection.
    QTimer::singleShot(delayMs, this, [this, id, fields = echo.Data()] { Reply(id, 0, fields); });
    return true;
}

// Runs a test's instruction against the service. Every action uses the same frame layout, so all
// fields are read even though an action needs only some of them. Most actions take delayMs and
// answer 0 at once, without waiting for the delayed step to happen.
bool ServerConnection::HandleControl(const Frame &frame)
{
    Reader r(frame.payload);
    const uint32_t id = r.U32();
    const QString action = r.Text();
    const uint32_t confId = r.U32();
    const uint16_t user = r.U16();
    const uint16_t toUser = r.U16();
    const uint16_t code = r.U16();
    const uint32_t value = r.U32();
    const uint8_t state = r.U8();
    const uint8_t secondState = r.U8();
    const QString text = r.Text();
    const QByteArray data = r.Bytes(0xFFFF);
    const int32_t delayMs = r.I32();
    // Delays run from 0 to 3600000 ms, one hour; anything outside closes the connection as
    // malformed.
    if (!r.Done() || delayMs < 0 || delayMs > 3600000)
        return false;
    LoopbackService &service = Service();
    int32_t result = 0;
    if (action == QLatin1String("join")) {
        // A participant the scenario knows serves as the template. The user id is always set, the
        // name only if a text is given and the channels only if value isn't 0, so an empty text
        // and a 0 mean "as known".
        Loopback::Participant p;
        if (const auto known = service.FindParticipant(user))
            p = *known;
        p.userId = user;
        if (!text.isEmpty())
            p.name = text;
        if (value)
            p.channels = uint8_t(value);
        service.Join(confId, p, delayMs);
    } else if (action == QLatin1String("leave")) {
        service.Leave(confId, user, delayMs);
    } else if (action == QLatin1String("applyFloor")) {
        service.ApplyFloor(confId, user, delayMs);
    } else if (action == QLatin1String("grantFloor")) {
        service.GrantFloor(confId, user, delayMs);
    } else if (action == QLatin1String("releaseFloor")) {
        service.ReleaseFloor(confId, user, delayMs);
    } else if (action == QLatin1String("presenter")) {
        service.SetPresenter(confId, user, state, secondState, delayMs);
    } else if (action == QLatin1String("rights")) {
        service.ChangeRights(confId, user, value, state, delayMs);
    } else if (action == QLatin1String("subCommand")) {
        service.SendSubCommand(confId, user, toUser, code, data, delayMs);
    } else if (action == QLatin1String("chat")) {
        service.SendChat(confId, user, toUser, text, delayMs);
    } else if (action == QLatin1String("confData")) {
        service.WriteConfData(confId, code, data, delayMs);
    } else if (action == QLatin1String("dropConnection")) {
        service.DropConnection(delayMs);
    } else if (action == QLatin1String("restoreConnection")) {
        service.RestoreConnection(delayMs);
    } else if (action == QLatin1String("invite")) {
        // The text names the receiver side of the call, and the data bytes are read as UTF-8 text.
        service.SendInvitation(text, confId, QString::fromUtf8(data), delayMs);
    } else if (action == QLatin1String("repeatLogin")) {
        service.SendRepeatLogin(delayMs);
    } else if (action == QLatin1String("imState")) {
        service.SetImState(state, delayMs);
    } else if (action == QLatin1String("imLoginFailed")) {
        service.SendImLoginFailed(int32_t(value), delayMs);
    } else if (action == QLatin1String("sessionCount")) {
        // Queries such as this one return their number in the reply's result field.
        result = service.SessionCount(confId);
    } else if (action == QLatin1String("lastSent")) {
        const auto sent = service.SentCommands();
        // Searches from the end, so the newest matching command is found.
        const auto last = std::find_if(sent.rbegin(), sent.rend(), [&](const auto &c) {
            return c.confId == confId && c.code == code;
        });
        if (last == sent.rend()) {
            result = -1;
        } else {
            Writer w;
            // This answer has fields of its own, so it is sent here. The return keeps the common
            // Reply below from answering the same id twice.
            w.U16(last->target);
            w.Bytes(last->data);
            Reply(id, 0, w.Data());
            return true;
        }
    } else if (action == QLatin1String("relayed")) {
        result = service.SetRelayed(confId, state != 0) ? 0 : -1;
    } else if (action == QLatin1String("relay")) {
        // The value is capped before the cast to int: 25000 becomes 10000.
        result = service.SetRelay(text, int(std::min<uint32_t>(value, 10000)), state != 0) ? 0 : -1;
    } else if (action == QLatin1String("received")) {
        result = service.ReceivedCount(confId, user, code);
    } else {
        // An unknown action is the test's mistake, not a broken frame: it is refused.
        result = -1;
    }
    Reply(id, result);
    return true;
}
