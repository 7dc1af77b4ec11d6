#include "CsManagerStandIn.h"

#include "LoopbackRemote.h"
#include "LoopbackService.h"
#include "LoopbackText.h"

#include "interfaces/CsCommandCodes.h"
#include "interfaces/CsPayload.h"
#include "interfaces/CsPayloadBlocks.h"
#include "interfaces/RecordText.h"

#include <cstring>

namespace {

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

constexpr std::size_t kMaxText = 260;
constexpr std::size_t kMaxName = 64;
constexpr std::size_t kMaxDigest = 64;

} // namespace

CsManagerStandIn::CsManagerStandIn()
    : m_users([this] { return m_session && !m_session->dropped ? m_session->confId : 0u; },
              [this] { return Users(); },
              [this](uint16_t userId) { return User(userId); },
              [this] {
                  return m_session && !m_link ? Service().UserCount(m_session->confId)
                                              : int(Users().size());
              })
{
}

CsManagerStandIn::~CsManagerStandIn()
{
    EndSession();
    m_link.reset();
}

bool CsManagerStandIn::UseServerAt(const QString &server, uint16_t port)
{
    if (m_link && m_link->IsOpen() && m_link->Port() == port)
        return true;
    m_link.reset();
    m_link = LoopbackLink::Open(server, port, LoopbackWire::RoleClient);
    return m_link != nullptr;
}

std::vector<ST_USER_ITEM_DEPT> CsManagerStandIn::Users() const
{
    if (!m_session)
        return {};
    if (!m_link)
        return Service().UserRecords(m_session->confId);
    std::vector<ST_USER_ITEM_DEPT> users;
    if (LoopbackRemote::CsUserRecords(*m_link, users) != 0)
        users.clear();
    return users;
}

std::optional<ST_USER_ITEM_DEPT> CsManagerStandIn::User(uint16_t userId) const
{
    if (!m_session)
        return std::nullopt;
    if (!m_link)
        return Service().UserRecord(m_session->confId, userId);
    for (const ST_USER_ITEM_DEPT &user : Users()) {
        if (user.userId == userId)
            return user;
    }
    return std::nullopt;
}

int CsManagerStandIn::Note(const char *operation)
{
    Service().Record(QStringLiteral("Cs%1").arg(QLatin1String(operation)));
    return 0;
}

void CsManagerStandIn::EndSession()
{
    if (!m_session)
        return;
    if (m_link) {
        // The session ends here: a stop entry for it no longer belongs in its queue.
        m_link->SetHandlers({});
        Service().Media().Detach(m_session->userId, m_link.get());
        if (!m_session->dropped)
            LoopbackRemote::CsLogout(*m_link);
        m_session->dropped = true;
    } else {
        Service().CsLogout(m_session);
    }
    m_oldQueues.push_back(m_session->queue);
    m_session.reset();
}

int CsManagerStandIn::GetConfRecord(ST_CONF_LOGIN_INFO *record)
{
    if (!record || !m_session)
        return -1;
    if (m_link) {
        std::lock_guard lock(m_loginInfoMutex);
        *record = m_loginInfo;
    } else
        Service().FillLoginInfo(*m_session, *record);
    return 0;
}

const ST_CONF_INFO *CsManagerStandIn::GetConfInfo()
{
    return m_session ? &m_info : nullptr;
}

int CsManagerStandIn::Connect(ST_CLIENT_ID clientId, const char *server, uint16_t port,
                              const char *version, char *serverVersion, char *updateUrl,
                              char *updateDigest, const ST_UPDATE_SERVER **updateServers)
{
    Service().WaitAnswer();
    QString serverText;
    QString url;
    QString digest;
    const QString address = LoopbackText::Narrow(server, kMaxText);
    if (!(m_session && m_link && m_link->Port() == port))
        UseServerAt(address, port);
    const int result =
        m_link ? LoopbackRemote::CsConnect(*m_link, address, LoopbackText::Narrow(version, kMaxText),
                                           serverText, url, digest, m_updateServers)
               : Service().CsConnect(address, LoopbackText::Narrow(version, kMaxText), serverText,
                                     url, digest, m_updateServers);
    LoopbackText::CopyOut(serverVersion, kConnectTextSize, serverText.toUtf8());
    LoopbackText::CopyOut(updateUrl, kConnectTextSize, url.toUtf8());
    LoopbackText::CopyOut(updateDigest, kConnectTextSize, digest.toLatin1());
    if (updateServers)
        *updateServers = m_updateServers.empty() ? nullptr : m_updateServers.data();
    return result;
}

int CsManagerStandIn::Login(const char *server, uint16_t port, uint32_t confId,
                            const char *userName, const char *passwordDigest, uint8_t role)
{
    Service().WaitAnswer();
    EndSession();
    if (UseServerAt(LoopbackText::Narrow(server, kMaxText), port))
        return LoginThroughServer(confId, userName, passwordDigest, role);
    std::shared_ptr<Loopback::CsSession> session;
    const int result = Service().CsLogin(confId, LoopbackText::Narrow(userName, kMaxName),
                                         LoopbackText::Bytes(passwordDigest, kMaxDigest), role,
                                         session, m_detailSeconds);
    if (result != 0)
        return result;
    m_session = session;
    Service().FillConfInfo(confId, m_info);
    return 0;
}

void CsManagerStandIn::Logout()
{
    EndSession();
}

int CsManagerStandIn::Slot7(uint32_t value, const ST_DEPT_ITEM **items, int *count)
{
    if (items)
        *items = nullptr;
    if (count)
        *count = 0;
    if (!m_session)
        return -1;
    // The departments come from the service in this process; a client of the loopback server
    // gets none.
    if (!m_link)
        m_departments = Service().DepartmentRecords(m_session->confId);
    if (items && count && !m_departments.empty()) {
        *items = m_departments.data();
        *count = int(m_departments.size());
    }
    return 0;
}

void CsManagerStandIn::SetSixFlags(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e,
                                   uint8_t f)
{
    Service().Record(QStringLiteral("CsSetSixFlags %1 %2 %3 %4 %5 %6")
                         .arg(a).arg(b).arg(c).arg(d).arg(e).arg(f));
}

int CsManagerStandIn::Slot11(uint16_t userId, uint8_t on)
{
    Service().Record(QStringLiteral("CsSlot11 user=%1 on=%2").arg(userId).arg(on));
    if (!m_session)
        return -1;
    return m_link ? LoopbackRemote::CsMakePresenter(*m_link, userId, on)
                  : Service().CsMakePresenter(*m_session, userId, on);
}

int CsManagerStandIn::Slot12(uint8_t apply)
{
    if (!m_session)
        return -1;
    return m_link ? LoopbackRemote::CsApplyFloor(*m_link, apply != 0)
                  : Service().CsApplyFloor(*m_session, apply != 0);
}

int CsManagerStandIn::AwardSpeak(uint16_t userId, uint8_t status)
{
    if (!m_session)
        return -1;
    return m_link ? LoopbackRemote::CsAwardSpeak(*m_link, userId, status)
                  : Service().CsAwardSpeak(*m_session, userId, status);
}

int CsManagerStandIn::Slot15(const char *chairPassword)
{
    if (!m_session)
        return -1;
    const QByteArray password = LoopbackText::Bytes(chairPassword, 64);
    if (!m_link)
        return Service().CsApplyChair(*m_session, password);
    const int result = LoopbackRemote::CsApplyChair(*m_link, password);
    if (result == 0)
        m_session->role = 2;
    return result;
}

int CsManagerStandIn::Slot16()
{
    Note("Slot16");
    if (!m_session)
        return -1;
    if (!m_link)
        return Service().CsGiveUpChair(*m_session);
    const int result = LoopbackRemote::CsGiveUpChair(*m_link);
    if (result == 0)
        m_session->role = 0;
    return result;
}

int CsManagerStandIn::Slot17(const char *name, const char *, const char *, const char *)
{
    Service().Record(QStringLiteral("CsSlot17 name=%1").arg(LoopbackText::Narrow(name, kMaxName)));
    return 0;
}

int CsManagerStandIn::Slot19(uint16_t userId, uint16_t value, const char *text)
{
    Service().Record(QStringLiteral("CsSlot19 user=%1 value=%2 text=%3")
                         .arg(userId)
                         .arg(value)
                         .arg(LoopbackText::Narrow(text, kMaxText)));
    // Value 5 asks the participant to leave; the service knows no other value.
    if (!m_session || value != 5)
        return 0;
    return m_link ? LoopbackRemote::CsRemoveUser(*m_link, userId)
                  : Service().CsRemoveUser(*m_session, userId);
}

int CsManagerStandIn::Slot21(uint16_t mediaId)
{
    Service().Record(QStringLiteral("CsSlot21 media=%1").arg(mediaId));
    // The service grants a media request: the requester hears that the media id is open
    // (0x351, code 0, flag 1), as a conference server answers a granted start.
    if (!m_session)
        return 0;
    if (m_link)
        return LoopbackRemote::CsMediaRequest(*m_link, mediaId);
    return Service().CsMediaRequest(*m_session, mediaId);
}

int CsManagerStandIn::Slot22(uint16_t mediaId, uint8_t on)
{
    Service().Record(QStringLiteral("CsSlot22 media=%1 on=%2").arg(mediaId).arg(on));
    // Through a loopback server the other clients hear the broadcast; the built-in service's
    // participants are simulated and need not.
    if (m_session && m_link)
        return LoopbackRemote::CsBroadcast(*m_link, mediaId, on != 0);
    return 0;
}

int CsManagerStandIn::SendData(uint16_t target, uint16_t code, const void *data, uint16_t length)
{
    if (!m_session)
        return -1;
    return m_link ? LoopbackRemote::CsSendData(*m_link, target, code, data, length)
                  : Service().CsSendData(*m_session, target, code, data, length);
}

int CsManagerStandIn::AccessConfData(uint16_t offset, uint16_t length, const void *data,
                                     uint8_t flag)
{
    if (!m_session)
        return -1;
    return m_link ? LoopbackRemote::CsWriteConfData(*m_link, offset, length, data)
                  : Service().CsWriteConfData(*m_session, offset, length, data);
}

int CsManagerStandIn::WriteUserData(uint16_t userId, uint16_t offset, uint16_t length,
                                    const void *data, uint8_t flag)
{
    if (!m_session || (!data && length)
        || std::size_t(offset) + length > m_session->userData.size())
        return -1;
    if (userId == m_session->userId && length)
        std::memcpy(m_session->userData.data() + offset, data, length);
    Service().Record(QStringLiteral("CsWriteUserData user=%1 offset=%2 length=%3")
                         .arg(userId)
                         .arg(offset)
                         .arg(length));
    return m_link ? LoopbackRemote::CsWriteUserData(*m_link, userId, offset, length, data)
                  : Service().CsWriteUserData(*m_session, userId, offset, length, data);
}

int CsManagerStandIn::ReadUserData(const char *, const char *, uint32_t confId,
                                   const ST_ROLLCALL_ITEM **items, int *count)
{
    if (!items || !count)
        return -1;
    *items = nullptr;
    *count = 0;
    if (!m_session)
        return -1;
    // The user name and password are the session's own: the service knows them already.
    m_rollCall.clear();
    if (!m_link)
        m_rollCall = Service().RollCall(confId);
    else if (LoopbackRemote::CsRollCall(*m_link, m_rollCall) != 0)
        return -1;
    *items = m_rollCall.empty() ? nullptr : m_rollCall.data();
    *count = int(m_rollCall.size());
    return 0;
}

int CsManagerStandIn::Slot18(uint32_t value)
{
    if (!m_session)
        return -1;
    return m_link ? LoopbackRemote::CsSetLock(*m_link, value)
                  : Service().CsSetLock(*m_session, value);
}

int CsManagerStandIn::Slot24(uint8_t on)
{
    if (!m_session)
        return -1;
    return m_link ? LoopbackRemote::CsSetMode(*m_link, on) : Service().CsSetMode(*m_session, on);
}

int CsManagerStandIn::Slot30(uint16_t userId, uint8_t on)
{
    Service().Record(QStringLiteral("CsSlot30 user=%1 on=%2").arg(userId).arg(on));
    return 0;
}

int CsManagerStandIn::LoginThroughServer(uint32_t confId, const char *userName,
                                         const char *passwordDigest, uint8_t role)
{
    const QString name = LoopbackText::Narrow(userName, kMaxName);
    // The server's entries go into the queue from the link's thread, from the moment the
    // log-in is answered (the entries of who is there may follow the answer at once); a link
    // that breaks queues the stop entry, as the library does when its connection drops.
    auto session = std::make_shared<Loopback::CsSession>();
    const std::weak_ptr<CsCommandQueue> queue = session->queue;
    const std::weak_ptr<Loopback::CsSession> weakSession = session;
    LoopbackLink::Handlers handlers;
    handlers.command = [queue](CsCommandEntry entry) {
        if (const auto q = queue.lock())
            q->Push(std::move(entry));
    };
    handlers.media = [](const LoopbackWire::MediaHeader &header, const QByteArray &data) {
        Service().Media().Deliver(header, data);
    };
    // The record as it stands comes before a command that asks the client to read it again;
    // document events of the conference go to the document-sharing library of this process.
    handlers.event = [this](uint16_t type, const QByteArray &payload) {
        if (type == LoopbackWire::DocEvent) {
            Service().Media().DeliverDoc(payload);
            return true;
        }
        if (type == LoopbackWire::FsEvent) {
            Service().Media().DeliverFiles(payload);
            return true;
        }
        if (type != LoopbackWire::ConfRecord)
            return false;
        LoopbackWire::Reader r(payload);
        ST_CONF_LOGIN_INFO record{};
        if (!r.Packed(record) || !r.Done())
            return false;
        std::lock_guard lock(m_loginInfoMutex);
        m_loginInfo = record;
        return true;
    };
    handlers.closed = [weakSession] {
        if (const auto s = weakSession.lock()) {
            s->dropped = true;
            s->queue->Push(CsCommandEntry{CsCommand::Stop, 0, {}});
        }
    };
    m_link->SetHandlers(std::move(handlers));

    uint16_t userId = 0;
    ST_CONF_LOGIN_INFO loginInfo{};
    const int result = LoopbackRemote::CsLogin(*m_link, confId, name,
                                               LoopbackText::Bytes(passwordDigest, kMaxDigest),
                                               role, m_detailSeconds, userId, loginInfo, m_info);
    if (result != 0 || !m_link->IsOpen()) {
        m_link->SetHandlers({});
        return result != 0 ? result : int(Loopback::ConnectionFailed);
    }
    session->confId = confId;
    session->userId = userId;
    session->name = name;
    session->role = role;
    {
        std::lock_guard lock(m_loginInfoMutex);
        m_loginInfo = loginInfo;
    }
    Service().Media().Attach(userId, m_link, name);
    m_session = session;
    return 0;
}

CsCommandQueue *CsManagerStandIn::GetCommandQueue()
{
    return m_session ? m_session->queue.get() : nullptr;
}

extern "C" ICsManager *ZN_CreateCsManager()
{
    LoopbackService::Instance().EnsureScenario();
    return new CsManagerStandIn;
}

extern "C" void ZN_DestroyCsManager(ICsManager *manager)
{
    delete static_cast<CsManagerStandIn *>(manager);
}
