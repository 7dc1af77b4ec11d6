/*
 * Runs one IM log-in over either of two routes: a link to a server, or the service in this
 * process. Login picks the route, and a non-null m_link sends later refusals and invitations the
 * same way. The log-in state sits in a shared session guarded by its own section, because events
 * reach the handler from another thread. SetLoginParams has to come before Login, and refusing or
 * inviting returns -1 while the session is not connected.
 */
#include "ImManagerStandIn.h"

#include "LoopbackRemote.h"
#include "LoopbackService.h"
#include "LoopbackText.h"

#include "interfaces/IImHandler.h"
#include "interfaces/ImRecords.h"
#include "interfaces/RecordText.h"

#include "foundation/XAutoMutex.h"

namespace {

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

// One IM event from the server, to the session's handler while it is logged in. False when
// the event does not read cleanly (the link then closes).
bool DeliverEvent(Loopback::ImSession &session, const QByteArray &payload)
{
    using namespace LoopbackWire;
    Reader r(payload);
    // The fields are read in full before the session is locked, and a second switch calls the
    // handler, so a malformed payload reaches no handler method.
    const uint8_t kind = r.U8();
    ST_CONF_INVITE invite{};
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    switch (kind) {
    case ImInvite:
        r.Packed(invite);
        // The texts are the server's: they get their terminators here.
        invite.inviterName[sizeof(invite.inviterName) - 1] = 0;
        invite.confName[sizeof(invite.confName) - 1] = 0;
        break;
    case ImInviteRefused:
    case ImLoginFailed:
        a = r.U32();
        break;
    case ImSlot5:
        a = r.U32();
        b = r.U32();
        c = r.U32();
        break;
    case ImTrayUpdate:
        a = r.U8();
        break;
    case ImBookedMemberAdded:
    case ImRepeatLogin:
        break;
    default:
        return false;
    }
    if (!r.Done())
        return false;
    // Held through the handler call: SetHandler on another thread waits until a running call has
    // ended.
    XAutoMutex lock(&session.section);
    // Without a handler or a connected session the event is dropped, yet the result is true,
    // because the payload was well formed and the link may stay open. Events that arrive while
    // Login still waits for its answer end here too.
    IImHandler *handler = session.connected ? session.handler : nullptr;
    if (!handler)
        return true;
    switch (kind) {
    case ImInvite:
        handler->OnInvite(&invite);
        break;
    case ImInviteRefused:
        handler->OnInviteRefused(a);
        break;
    case ImLoginFailed:
        handler->HandleIMLoginFailed(int32_t(a));
        break;
    case ImBookedMemberAdded:
        handler->OnBookedRoomMemberAdded();
        break;
    case ImRepeatLogin:
        handler->OnRepeatLogin();
        break;
    case ImSlot5:
        handler->OnImSlot5(a, b, c);
        break;
    case ImTrayUpdate:
        handler->OnTrayUpdate(uint8_t(a));
        break;
    }
    return true;
}

} // namespace

ImManagerStandIn::ImManagerStandIn()
    : m_session(std::make_shared<Loopback::ImSession>())
{
    Service().RegisterIm(m_session);
}

ImManagerStandIn::~ImManagerStandIn()
{
    // The link goes first, and without the session's lock, because its event handler takes that
    // lock in DeliverEvent.
    m_link.reset();
    Service().UnregisterIm(m_session);
}

void ImManagerStandIn::SetHandler(IImHandler *handler)
{
    XAutoMutex lock(&m_session->section);
    m_session->handler = handler;
}

// Only stores the values for the next Login. A port outside 1 to 65535 is accepted here and makes
// Login use the service in this process.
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
    QString address;
    int port = 0;
    QString userName;
    {
        XAutoMutex lock(&m_session->section);
        // Copies are taken so that the lock is free while the link opens and the server answers;
        // DeliverEvent needs it in the meantime.
        address = m_session->address;
        port = m_session->port;
        userName = m_session->userName;
        m_session->connected = false;
    }
    m_link.reset();
    if (port > 0 && port <= 0xFFFF)
        m_link = LoopbackLink::Open(address, uint16_t(port), LoopbackWire::RoleClient);
    if (m_link) {
        LoopbackLink::Handlers handlers;
        // The handler holds the session itself and not this object, so a late event still finds
        // valid state.
        const std::shared_ptr<Loopback::ImSession> session = m_session;
        handlers.event = [session](uint16_t, const QByteArray &payload) {
            return DeliverEvent(*session, payload);
        };
        m_link->SetHandlers(std::move(handlers));
        const int result = LoopbackRemote::ImLogin(*m_link, address, port, userName, m_password,
                                                   m_preDigested);
        XAutoMutex lock(&m_session->section);
        // 1 is the one result that counts as logged in; other values go back to the caller with
        // the session left unconnected.
        m_session->connected = result == 1;
        return result;
    }
    XAutoMutex lock(&m_session->section);
    return Service().ImLogin(*m_session, m_password, m_preDigested);
}

void ImManagerStandIn::Logout()
{
    if (m_link) {
        // The server is told while the link still exists. The session is cleared and the log-out
        // recorded on both routes.
        LoopbackRemote::ImLogout(*m_link);
        m_link.reset();
    }
    XAutoMutex lock(&m_session->section);
    m_session->connected = false;
    Service().Record(QStringLiteral("ImLogout user=%1").arg(m_session->userName));
}

int ImManagerStandIn::AcceptInvitation(const ST_CONF_INVITE *invite)
{
    if (!invite)
        return -1;
    // The invitee enters the conference on its own; the inviter is told nothing.
    Service().Record(QStringLiteral("ImAccept conf=%1").arg(invite->confId));
    return 0;
}

QString ImManagerStandIn::LoggedInUser()
{
    XAutoMutex lock(&m_session->section);
    return m_session->connected ? m_session->userName : QString();
}

int ImManagerStandIn::RefuseInvitation(const ST_CONF_INVITE *invite)
{
    // LoggedInUser has released the session's lock by the time the server or the service is
    // called.
    const QString user = LoggedInUser();
    if (!invite || user.isEmpty())
        return -1;
    return m_link ? LoopbackRemote::ImRefuse(*m_link, *invite)
                  : Service().ImRefuseInvitation(user, *invite);
}

int ImManagerStandIn::InviteToConf(uint32_t confId, uint32_t contactId)
{
    return InviteUsers(confId, {contactId});
}

int ImManagerStandIn::InviteUsers(uint32_t confId, const std::vector<uint32_t> &userIds)
{
    const QString user = LoggedInUser();
    if (user.isEmpty())
        return -1;
    return m_link ? LoopbackRemote::ImInviteUsers(*m_link, confId, userIds)
                  : Service().ImInviteUsers(user, confId, userIds);
}

extern "C" IImManager *ZN_CreateImManager()
{
    LoopbackService::Instance().EnsureScenario();
    return new ImManagerStandIn;
}

// The cast is unchecked, so the pointer must come from ZN_CreateImManager. Null is allowed, as
// delete ignores it.
extern "C" void ZN_DestroyImManager(IImManager *manager)
{
    delete static_cast<ImManagerStandIn *>(manager);
}
