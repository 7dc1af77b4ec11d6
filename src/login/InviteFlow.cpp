/*
 * Drives the invitation pop-up through the host interface: new invitations enter the queue,
 * ShowHead turns the front one into the view on screen, and Decline, Accept or expiry move on to
 * the next. m_shown keeps the conference that the buttons act on. Accept goes straight to
 * AcceptInvite when no room is open; otherwise m_joinConfId carries the target across the wait for
 * the room to close.
 */
#include "login/InviteFlow.h"

#include "foundation/ConfigManger.h"
#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"
#include "login/LoginTexts.h"

CInviteFlow::CInviteFlow(IInviteHost &host) : m_host(host) {}

InviteView CInviteFlow::MakeView(const ST_CONF_INVITE &invite)
{
    InviteView view;
    view.confId = invite.confId;
    view.inviterName = CTextConvert::ToCString(RecordText::Narrow(invite.inviterName));
    view.confName = CTextConvert::ToCString(RecordText::Narrow(invite.confName));
    view.inviterText = TruncateWithEllipsis(view.inviterName, kInviterChars) + QLatin1Char(' ');
    view.confText = TruncateWithEllipsis(view.confName, kConfNameChars);
    return view;
}

uint8_t CInviteFlow::ConfKindFromName(const QString &name, const QString &marker4,
                                      const QString &marker3)
{
    if (!marker4.isEmpty() && name.contains(marker4))
        return 4;
    if (!marker3.isEmpty() && name.contains(marker3))
        return 3;
    return 0;
}

void CInviteFlow::AddInvite(std::unique_ptr<ST_CONF_INVITE_RECEIVED> invite)
{
    // Add returns true only when the queue was empty; otherwise the invitation on screen stays and
    // the new one waits its turn.
    if (m_queue.Add(std::move(invite)))
        ShowHead();
}

void CInviteFlow::ShowHead()
{
    if (m_queue.IsFrontExpired())
        m_queue.DropFront();
    const ST_CONF_INVITE_RECEIVED *head = m_queue.Front();
    if (!head) {
        m_shown.reset();
        m_host.HideInvite();
        return;
    }
    m_shown = MakeView(head->invite);
    m_host.ShowInvite(*m_shown);
}

void CInviteFlow::OnTick()
{
    if (m_queue.IsFrontExpired())
        ShowHead();
}

void CInviteFlow::Decline()
{
    m_host.StopRing();
    if (const ST_CONF_INVITE_RECEIVED *head = m_queue.Front())
        m_host.RefuseInvitation(head->invite);
    // Drops every queued invitation to this conference, so that a repeat does not pop up right
    // after the refusal.
    if (m_shown)
        m_queue.RemoveConf(uint16_t(m_shown->confId));
    ShowHead();
}

void CInviteFlow::Accept()
{
    m_host.StopRing();
    m_host.HideInvite();
    const ST_CONF_INVITE_RECEIVED *head = m_queue.Front();
    if (!head || !m_shown)
        return;
    const uint32_t confId = m_shown->confId;

    if (const std::optional<int64_t> removed = m_host.RemovalTime(confId)) {
        const int64_t elapsed = m_host.NowSeconds() - *removed;
        // Removed at 1000 and accepting at 1200 gives 200 elapsed, so 100 seconds are announced.
        // At exactly 300 the user still has to wait, with 0 seconds left; from 301 the mark is
        // erased.
        if (elapsed <= kRemovalWaitSeconds) {
            m_host.ShowRemovalWait(int(kRemovalWaitSeconds - elapsed));
            m_queue.RemoveConf(uint16_t(confId));
            ShowHead();
            return;
        }
        m_host.EraseRemoval(confId);
    }

    const uint8_t kind = ConfKindFromName(m_shown->confName, GetLangString(kTextInstantConfMark),
                                          GetLangString(kTextPersonalConfMark));
    if (kind != 0)
        m_host.SetConfKind(kind);
    // Must come before RemoveConf, which destroys the record that head points to.
    m_host.AcceptInvitation(head->invite);
    m_queue.RemoveConf(uint16_t(confId));

    if (m_host.IsInRoom()) {
        if (m_host.CurrentConfId() != confId) {
            // This branch does not show the next invitation; AcceptInvite does so after the join.
            m_joinConfId = confId;
            m_bPendingJoin = true;
            m_host.LeaveRoomForJoin();
        } else {
            m_host.ShowAlreadyInConf();
            ShowHead();
        }
        return;
    }
    m_host.HideWebMain();
    m_joinConfId = confId;
    AcceptInvite();
}

void CInviteFlow::AcceptInvite()
{
    m_bPendingJoin = false;
    // Emptying the target while reading it keeps a second call from joining again.
    if (const std::optional<uint32_t> target = std::exchange(m_joinConfId, std::nullopt))
        m_host.JoinConf(*target);
    ShowHead();
}

void CInviteFlow::ClearAll()
{
    m_host.StopRing();
    m_queue.Clear();
    m_shown.reset();
    m_host.HideInvite();
}
