// Invitations between the IM log-ins of the loopback service: from one account to others that
// are logged in, and a refusal back to the inviter.
#include "LoopbackService.h"

#include "foundation/XAutoMutex.h"
#include "interfaces/IImHandler.h"
#include "interfaces/RecordText.h"

#include <algorithm>
#include <cstring>

using namespace Loopback;

namespace {

// The library's first bytes of an invitation carry the inviter's web id (little endian).
void SetInviterId(ST_CONF_INVITE &invite, uint32_t webId)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01, the order InviterId reads back.
    for (int i = 0; i < 4; ++i)
        invite.reserved0[i] = uint8_t(webId >> (8 * i));
}

uint32_t InviterId(const ST_CONF_INVITE &invite)
{
    uint32_t webId = 0;
    // Each byte is widened to 32 bits before the shift, so the top one is not shifted into the
    // sign bit of an int.
    for (int i = 0; i < 4; ++i)
        webId |= uint32_t(invite.reserved0[i]) << (8 * i);
    return webId;
}

} // namespace

// Returns -1 when the inviter has no account or the conference is not found, otherwise 0, even if
// nobody was matched: ids without an account and the inviter's own id are dropped silently, and
// whether an invited account is connected is only checked in DeliverImTo.
int LoopbackService::ImInviteUsers(const QString &inviter, uint32_t confId,
                                   const std::vector<uint32_t> &webIds)
{
    std::lock_guard lock(m_mutex);
    const auto from = std::find_if(m_accounts.begin(), m_accounts.end(),
                                   [&](const Account &a) { return a.name == inviter; });
    const ConfState *conf = FindConf(confId);
    if (from == m_accounts.end() || !conf) {
        m_journal << QStringLiteral("ImInvite from=%1 conf=%2 refused").arg(inviter).arg(confId);
        return -1;
    }
    ST_CONF_INVITE invite{};
    SetInviterId(invite, from->webId);
    invite.confId = uint16_t(confId);
    RecordText::SetNarrow(invite.inviterName,
                          (from->displayName.isEmpty() ? from->name : from->displayName).toUtf8());
    RecordText::SetNarrow(invite.confName, conf->def.name.toUtf8());
    QStringList invited;
    for (const Account &account : m_accounts) {
        if (account.name != inviter
            && std::find(webIds.begin(), webIds.end(), account.webId) != webIds.end())
            invited << account.name;
    }
    m_journal << QStringLiteral("ImInvite from=%1 conf=%2 to=%3")
                     .arg(inviter)
                     .arg(confId)
                     .arg(invited.join(u','));
    // The record and the names are captured by value, since the locals end with this call; the
    // inner lambda may refer to the record because DeliverImTo runs it before returning.
    Post(0, [this, invite, invited] {
        DeliverImTo(invited, [&invite](IImHandler *handler) { handler->OnInvite(&invite); });
    });
    return 0;
}

// The way back is found from the invitation alone, so the refuser has to hand in the record with
// the reserved bytes ImInviteUsers filled.
int LoopbackService::ImRefuseInvitation(const QString &refuser, const ST_CONF_INVITE &invite)
{
    std::lock_guard lock(m_mutex);
    const uint32_t inviterId = InviterId(invite);
    const auto by = std::find_if(m_accounts.begin(), m_accounts.end(),
                                 [&](const Account &a) { return a.name == refuser; });
    const auto to = std::find_if(m_accounts.begin(), m_accounts.end(),
                                 [&](const Account &a) { return a.webId == inviterId; });
    // A zeroed record decodes to id 0, so 0 counts as no inviter even if an account has that web
    // id.
    if (by == m_accounts.end() || to == m_accounts.end() || inviterId == 0) {
        m_journal << QStringLiteral("ImRefuse by=%1 conf=%2 (no inviter)")
                         .arg(refuser)
                         .arg(invite.confId);
        return -1;
    }
    m_journal << QStringLiteral("ImRefuse by=%1 conf=%2 to=%3")
                     .arg(refuser)
                     .arg(invite.confId)
                     .arg(to->name);
    // The name and id are copied out while the lock is held, so the posted call keeps no iterator
    // into m_accounts.
    const QStringList inviter{to->name};
    const uint32_t refuserId = by->webId;
    Post(0, [this, inviter, refuserId] {
        DeliverImTo(inviter,
                    [refuserId](IImHandler *handler) { handler->OnInviteRefused(refuserId); });
    });
    return 0;
}

void LoopbackService::DeliverImTo(const QStringList &accounts,
                                  const std::function<void(IImHandler *)> &call)
{
    // The shared pointers keep the sessions alive after m_mutex is released, and releasing it
    // first lets a handler call back into methods that lock it, such as ImRefuseInvitation.
    std::vector<std::shared_ptr<ImSession>> sessions;
    {
        std::lock_guard lock(m_mutex);
        sessions = m_imSessions;
    }
    for (const auto &session : sessions) {
        // The session's section stays held from the check through the call, so the handler is
        // tested and used under one lock. An account with several connected sessions is called
        // once for each.
        XAutoMutex lock(&session->section);
        if (session->handler && session->connected && accounts.contains(session->userName))
            call(session->handler);
    }
}
