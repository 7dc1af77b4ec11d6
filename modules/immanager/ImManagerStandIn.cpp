#include "ImManagerStandIn.h"

#include "LoopbackService.h"
#include "LoopbackText.h"

#include "interfaces/RecordText.h"

#include "foundation/XAutoMutex.h"

namespace {

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

} // namespace

ImManagerStandIn::ImManagerStandIn()
    : m_session(std::make_shared<Loopback::ImSession>())
{
    Service().RegisterIm(m_session);
}

ImManagerStandIn::~ImManagerStandIn()
{
    Service().UnregisterIm(m_session);
}

void ImManagerStandIn::SetHandler(IImHandler *handler)
{
    XAutoMutex lock(&m_session->section);
    m_session->handler = handler;
}

int ImManagerStandIn::SetLoginParams(const char *address, int port, const char *userName,
                                     const char *password, const char *preDigested)
{
    XAutoMutex lock(&m_session->section);
    m_session->address = LoopbackText::Narrow(address, 128);
    m_session->port = port;
    m_session->userName = LoopbackText::Narrow(userName, 64);
    m_password = LoopbackText::Bytes(password, 64);
    m_preDigested = LoopbackText::Bytes(preDigested, 64);
    return 0;
}

int ImManagerStandIn::Login()
{
    Service().WaitAnswer();
    XAutoMutex lock(&m_session->section);
    return Service().ImLogin(*m_session, m_password, m_preDigested);
}

void ImManagerStandIn::Logout()
{
    XAutoMutex lock(&m_session->section);
    m_session->connected = false;
    Service().Record(QStringLiteral("ImLogout user=%1").arg(m_session->userName));
}

int ImManagerStandIn::AcceptInvitation(const ST_CONF_INVITE *invite)
{
    if (!invite)
        return -1;
    Service().Record(QStringLiteral("ImAccept conf=%1").arg(invite->confId));
    return 0;
}

int ImManagerStandIn::RefuseInvitation(const ST_CONF_INVITE *invite)
{
    if (!invite)
        return -1;
    Service().Record(QStringLiteral("ImRefuse conf=%1").arg(invite->confId));
    return 0;
}

int ImManagerStandIn::InviteToConf(uint32_t confId, uint32_t contactId)
{
    Service().Record(QStringLiteral("ImInviteToConf conf=%1 contact=%2").arg(confId).arg(contactId));
    return 0;
}

int ImManagerStandIn::InviteUsers(uint32_t confId, const std::vector<uint32_t> &userIds)
{
    Service().Record(QStringLiteral("ImInviteUsers conf=%1 count=%2").arg(confId).arg(userIds.size()));
    return 0;
}

extern "C" IImManager *ZN_CreateImManager()
{
    LoopbackService::Instance().EnsureScenario();
    return new ImManagerStandIn;
}

extern "C" void ZN_DestroyImManager(IImManager *manager)
{
    delete static_cast<ImManagerStandIn *>(manager);
}
