#include "CsManagerStandIn.h"

#include "LoopbackService.h"
#include "LoopbackText.h"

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
    : m_users([this] { return m_session && !m_session->dropped ? m_session->confId : 0u; })
{
}

CsManagerStandIn::~CsManagerStandIn()
{
    EndSession();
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
    Service().CsLogout(m_session);
    m_oldQueues.push_back(m_session->queue);
    m_session.reset();
}

int CsManagerStandIn::GetConfRecord(ST_CONF_LOGIN_INFO *record)
{
    if (!record || !m_session)
        return -1;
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
    const int result = Service().CsConnect(LoopbackText::Narrow(server, kMaxText),
                                           LoopbackText::Narrow(version, kMaxText), serverText,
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
    return m_session ? 0 : -1;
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
    return 0;
}

int CsManagerStandIn::Slot12(uint8_t apply)
{
    return m_session ? Service().CsApplyFloor(*m_session, apply != 0) : -1;
}

int CsManagerStandIn::AwardSpeak(uint16_t userId, uint8_t status)
{
    return m_session ? Service().CsAwardSpeak(*m_session, userId, status) : -1;
}

int CsManagerStandIn::Slot15(const char *chairPassword)
{
    return m_session ? Service().CsApplyChair(*m_session, LoopbackText::Bytes(chairPassword, 64))
                     : -1;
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
    return 0;
}

int CsManagerStandIn::Slot21(uint16_t mediaId)
{
    Service().Record(QStringLiteral("CsSlot21 media=%1").arg(mediaId));
    return 0;
}

int CsManagerStandIn::Slot22(uint16_t mediaId, uint8_t on)
{
    Service().Record(QStringLiteral("CsSlot22 media=%1 on=%2").arg(mediaId).arg(on));
    return 0;
}

int CsManagerStandIn::SendData(uint16_t target, uint16_t code, const void *data, uint16_t length)
{
    return m_session ? Service().CsSendData(*m_session, target, code, data, length) : -1;
}

int CsManagerStandIn::AccessConfData(uint16_t offset, uint16_t length, const void *data,
                                     uint8_t flag)
{
    return m_session ? Service().CsWriteConfData(*m_session, offset, length, data) : -1;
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
    return 0;
}

int CsManagerStandIn::ReadUserData(const char *, const char *, uint32_t confId,
                                   const ST_ROLLCALL_ITEM **items, int *count)
{
    if (!items || !count)
        return -1;
    m_rollCall.clear();
    for (const ST_USER_ITEM_DEPT &user : Service().UserRecords(confId)) {
        ST_ROLLCALL_ITEM item{};
        item.memberId = user.userId;
        std::memcpy(item.name, user.name, sizeof(item.name));
        std::memcpy(item.displayName, user.name, sizeof(item.displayName));
        item.kind = user.kind;
        item.present = 1;
        m_rollCall.push_back(item);
    }
    *items = m_rollCall.empty() ? nullptr : m_rollCall.data();
    *count = int(m_rollCall.size());
    return 0;
}

int CsManagerStandIn::Slot30(uint16_t userId, uint8_t on)
{
    Service().Record(QStringLiteral("CsSlot30 user=%1 on=%2").arg(userId).arg(on));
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
