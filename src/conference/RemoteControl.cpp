/*
 * Runs the dialogue between two participants for remote assistance and for remote control of a
 * screen, on both the asking and the answering side. Incoming sub-commands and local actions meet
 * in the shared room state: remoteControl is 0 when idle, 1 while this client controls a peer and
 * 2 while a peer controls this client, and remoteControlId names that peer. A request goes out
 * through SendRequestControl and its answer comes back to OnResponseControl; on the other side
 * OnRequestControl asks the user, and the grant is sent only when OnOwnScreenSending reports that
 * the screen is being sent. Several handlers wait in a message box, so the state can change under
 * them before they go on.
 */
#include "conference/RemoteControl.h"

#include "conference/IRoomControllerOps.h"
#include "conference/RoomControlState.h"
#include "conference/RoomText.h"
#include "conference/ShareState.h"
#include "conference/SubCommandRecords.h"
#include "conference/XConfManager.h"
#include "interfaces/SubCommandCodes.h"

#include "foundation/Log.h"
#include "platform/WinTypes.h"

namespace {

// Text numbers for RoomText::Lang. The caption and the granted and ended texts are used without
// arguments; the others get the participant's name and his id in decimal, in that order.
constexpr unsigned kTextCaption = 1;
constexpr unsigned kTextAssistAsk = 412;
constexpr unsigned kTextControlRefused = 418;
constexpr unsigned kTextControlBusy = 421;
constexpr unsigned kTextAssistAccepted = 430;
constexpr unsigned kTextAssistDeclined = 433;
constexpr unsigned kTextAssistInvited = 436;
constexpr unsigned kTextAssistEnded = 2407;
constexpr unsigned kTextResult3 = 2410;
constexpr unsigned kTextResult7 = 2413;
constexpr unsigned kTextControlAllowed = 2416;
constexpr unsigned kTextControlDisallowed = 2419;
constexpr unsigned kTextControlGranted = 2428;
constexpr unsigned kTextControlEnded = 2440;
constexpr unsigned kTextControlAsk = 2443;
constexpr unsigned kTextPeerBusy = 2452;
constexpr unsigned kTextAssist5 = 2467;

constexpr unsigned kQuestionAssist = 7;
// CloseQuestion finds the control question by the number ShowMessageBox was given, so both calls
// must use this one.
constexpr unsigned kQuestionControl = 8;

} // namespace

CRemoteControl::CRemoteControl(IRoomControllerOps &ops, CRoomControlState &state,
                               CShareState &share)
    : m_ops(ops), m_state(state), m_share(share)
{
}

// The low three bits of an id select a channel, the rest the participant, so ids are compared
// without those bits: 41 and 43 both give 40 and match, 43 and 48 do not. Ids 0 to 7 give 0 and
// match nothing, so an unset id of 0 in the state can be passed without a check.
bool CRemoteControl::SameUser(uint16_t a, uint16_t b)
{
    return (a & 0xFFF8) != 0 && (a & 0xFFF8) == (b & 0xFFF8);
}

// Shows nothing when no name is found for the participant. The text gets the id as received,
// channel bits included.
void CRemoteControl::ShowNamedTip(unsigned textId, uint16_t from)
{
    const QString name = RoomText::UserName(m_ops.ConfManager(), from);
    if (!name.isEmpty())
        m_ops.ShowTip(RoomText::Lang(textId, {name, QString::number(from)}));
}

// Goes back to the broadcast screen that was being watched before remote control took the view. It
// does nothing unless screenBroadcast is 2, so callers need not check that first.
void CRemoteControl::ResumeViewedScreen(uint16_t sharer)
{
    if (m_state.screenBroadcast != 2)
        return;
    m_ops.ScreenStartReceive(sharer, m_ops.ScreenShareValue());
    m_ops.RelayoutPanels(true);
}

// ---- Remote assistance ------------------------------------------------------------------------

void CRemoteControl::OnAssist(uint16_t from, uint8_t value)
{
    // Value 0 invites this client to assist: assistState goes to 1 and the play window stays
    // without control until answer code 3 arrives in OnResponseAssist. Value 1 takes the
    // invitation back and is confirmed with code 0. Other values are ignored.
    if (value == 0) {
        ShowNamedTip(kTextAssistInvited, from);
        m_state.assistState = 1;
        m_ops.SetScreenPlayControlMode(0);
    } else if (value == 1) {
        m_ops.CloseQuestion(kQuestionAssist);
        m_ops.SetScreenPlayControlMode(0);
        SendResponseAssist(from, 0);
    }
}

// With first other than 1 the message only reports that the peer is busy. With 1 the user is
// asked, and the choice goes back as code 3 (accepted) or 4 (declined), which the peer's
// OnResponseAssist turns into its own state.
void CRemoteControl::OnRequestAssist(uint16_t from, uint8_t first)
{
    const QString name = RoomText::UserName(m_ops.ConfManager(), from);
    if (first != 1) {
        m_state.peerBusy = true;
        m_ops.ShowTip(RoomText::Lang(kTextPeerBusy, {name, QString::number(from)}));
        return;
    }
    m_state.peerBusy = false;
    const QString text = RoomText::Lang(kTextAssistAsk, {name, QString::number(from)});
    const int answer =
        m_ops.ShowMessageBox(RoomText::Lang(kTextCaption), text, kQuestionControl);
    // Read after the box has closed, because the screen share may have come or gone while the
    // question was open. Without one no answer is sent, but the assist partner is still updated.
    const bool object = m_ops.HasScreenShare();
    if (answer == IDOK) {
        if (object) {
            m_ops.ScreenAllowControl(true);
            SendResponseAssist(from, 3);
        }
        m_ops.SetAssistPartner(uint16_t(from & 0xFFF8), true);
    } else {
        if (object) {
            m_ops.ScreenAllowControl(false);
            SendResponseAssist(from, 4);
        }
        m_ops.SetAssistPartner(uint16_t(from & 0xFFF8), false);
    }
}

// Codes 0, 1, 2 and 5 act on the side whose screen is shared, where they set or clear the assist
// partner; 3 and 4 act on the side that wants to help, where they set assistState and the play
// window's control mode.
void CRemoteControl::OnResponseAssist(uint16_t from, uint8_t code)
{
    const uint16_t userId = from & 0xFFF8;
    switch (code) {
    case 0:
        ShowNamedTip(kTextAssistEnded, from);
        m_ops.SetAssistPartner(userId, false);
        break;
    case 1: {
        // The peer offers to take control of the own screen: the user decides.
        if (!m_ops.HasScreenShare())
            break;
        const QString name = RoomText::UserName(m_ops.ConfManager(), from);
        const QString text = RoomText::Lang(kTextControlAsk, {name, QString::number(from)});
        const int answer =
            m_ops.ShowMessageBox(RoomText::Lang(kTextCaption), text, kQuestionControl);
        if (answer == IDOK) {
            m_ops.ScreenAllowControl(true);
            ShowNamedTip(kTextControlAllowed, from);
            m_ops.SetAssistPartner(userId, true);
        } else {
            m_ops.ScreenAllowControl(false);
            m_ops.SetAssistPartner(userId, false);
        }
        break;
    }
    // The helper gives control back: SendResponseAssist sends this code when he turns to a remote
    // control session instead or ends his assistance.
    case 2:
        if (m_ops.HasScreenShare()) {
            m_ops.ScreenAllowControl(false);
            ShowNamedTip(kTextControlDisallowed, from);
            m_ops.SetAssistPartner(userId, false);
        }
        break;
    case 3:
        m_state.assistState = 2;
        m_ops.SetScreenPlayControlMode(1);
        // Kept with its channel bits, since ResumeViewedScreen hands the id on unchanged as the
        // screen to receive. SendResponseAssist masks the bits itself.
        m_state.remoteChannelId = from;
        ShowNamedTip(kTextAssistAccepted, from);
        break;
    case 4:
        m_ops.SetScreenPlayControlMode(0);
        m_state.assistState = 0;
        ShowNamedTip(kTextAssistDeclined, from);
        break;
    case 5:
        ShowNamedTip(kTextAssist5, from);
        m_ops.SetAssistPartner(userId, false);
        break;
    default:
        break;
    }
    m_state.controlRequestPending = false;
}

// The command is addressed to the participant, so the channel bits are cleared: a peer of 43 is
// sent to 40. Nothing is sent without a conference.
void CRemoteControl::SendResponseAssist(uint16_t peer, uint8_t code)
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return;
    ST_SUB_RESPONSE_ASSIST answer{};
    answer.code = code;
    answer.shareValue = m_ops.ScreenShareValue();
    conf->SendConfCommand(uint16_t(peer & 0xFFF8), SUBCOMMAND_RESPONSEASSIST, &answer,
                          sizeof answer);
}

// ---- Remote control: the controlled side ------------------------------------------------------

void CRemoteControl::EndControlledByPeer()
{
    // Used when the peer himself ends control, so unlike RespondControl(false) it sends him no
    // answer.
    m_ops.ScreenEndControlled();
    m_state.remoteControl = 0;
    m_state.remoteControlId = 0;
    m_ops.RefreshStatusBar();
}

// Value 1 asks for control, 0 withdraws the request or ends running control, and 2 reports a
// refusal. The sender of 0 or 2 is checked against the stored peers so that a third participant
// cannot end a session he has no part in.
void CRemoteControl::OnRequestControl(uint16_t from, uint8_t value)
{
    QV_LOG_INFO("SUBCOMMAND_REQUESTCONTROL 1");
    // True only while a question is open for this sender. That question is waiting in an outer
    // call of this same method, which reads questionCancelled once its box returns.
    const bool askerWithdraws = m_state.askingPeer != 0 && SameUser(from, m_state.askingPeer);
    switch (value) {
    case 1: {
        m_state.peerBusy = false;
        // Only one session or question at a time: with control running, an own request pending, a
        // screen broadcast on or another question open, the asker gets result 3 at once and the
        // user is not disturbed.
        if (m_state.remoteControl != 0 || m_state.controlRequestPending
            || m_state.screenBroadcast != 0 || m_state.askingPeer != 0) {
            AnswerControlRequest(from, 3);
            break;
        }
        const QString name = RoomText::UserName(m_ops.ConfManager(), from);
        const QString text = RoomText::Lang(kTextControlAsk, {name, QString::number(from)});
        // Both fields must be set before the box opens, because a withdrawal or the asker's
        // leaving is handled while it is still open and is matched against askingPeer.
        m_state.askingPeer = from;
        m_state.questionCancelled = false;
        const int answer =
            m_ops.ShowMessageBox(RoomText::Lang(kTextCaption), text, kQuestionControl);
        // The question also closes by itself once the asker has left: nobody to answer then.
        XConfManager *conf = m_ops.ConfManager();
        // The library calls the callback with the record it found: it is given one that
        // does nothing, only the answer "found" counts.
        const bool askerLeft =
            conf && conf->GetUserRecordCopy(uint16_t(from & 0xFFF8),
                                            [](ST_USER_ITEM_DEPT *) {}) == 0;
        // A withdrawn question counts for nothing, whichever button closed it: no answer is sent
        // and remoteControl is not touched.
        const bool cancelled = m_state.questionCancelled || askerLeft;
        // Cleared on every way out of the question; a value left here would have each later
        // request answered with 3.
        m_state.askingPeer = 0;
        m_state.questionCancelled = false;
        if (cancelled) {
            QV_LOG_INFO("control request of %d withdrawn before the answer", int(from));
            break;
        }
        if (answer == IDOK) {
            if (m_ops.HasScreenShare()) {
                // The peer and the state must be in place before sending begins:
                // OnOwnScreenSending sees remoteControl 2 and then sends the grant to
                // remoteControlId. With any other state it would start an ordinary screen share
                // instead.
                m_state.remoteControlId = from;
                m_state.remoteControl = 2;
                m_ops.ScreenBeginControlled();
            }
            m_ops.RefreshStatusBar();
        } else if (m_state.remoteControl == 2) {
            // Control by a peer is already running, so the refusal goes out without resetting the
            // state of that session.
            AnswerControlRequest(from, 2);
            return;
        } else if (!m_state.peerBusy) {
            // peerBusy was cleared before the question. If a busy message set it again while the
            // box was open, no refusal is sent.
            m_state.remoteControl = 0;
            m_state.remoteControlId = 0;
            AnswerControlRequest(from, 2);
            m_ops.RefreshStatusBar();
        }
        break;
    }
    case 0:
        // Only the participant who asked, or who controls the own screen, ends it.
        if (askerWithdraws) {
            // Set before the question is closed, so that the waiting call finds it when its box
            // returns and does not take the closing for the user's refusal.
            m_state.questionCancelled = true;
            m_ops.CloseQuestion(kQuestionControl);
        } else if (m_state.remoteControl == 2 && SameUser(from, m_state.remoteControlId)) {
            m_state.peerBusy = false;
            if (m_ops.HasScreenShare())
                EndControlledByPeer();
        } else {
            QV_LOG_WARN("control cancel from %d dropped: he neither asked nor controls",
                        int(from));
            return;
        }
        break;
    case 2: {
        if (askerWithdraws) {
            m_state.questionCancelled = true;
            m_ops.CloseQuestion(kQuestionControl);
        } else if (m_state.remoteControl != 0 && !SameUser(from, m_state.remoteControlId)) {
            // Applies only while a session exists. With remoteControl 0 there is no peer to
            // compare with, and the message goes on to the busy tip.
            QV_LOG_WARN("control refusal from %d dropped: not the control peer", int(from));
            return;
        }
        m_state.peerBusy = true;
        if (m_state.remoteControl == 2) {
            EndControlledByPeer();
        } else if (m_state.remoteControl == 1) {
            // This client was the controlling side: its view of the peer's screen is stopped and
            // the panels are laid out without it.
            m_ops.ScreenStopReceive();
            m_ops.RelayoutPanels(false);
            m_state.remoteControl = 0;
            m_state.remoteControlId = 0;
            m_ops.RefreshStatusBar();
        }
        m_state.remoteControl = 0;
        ShowNamedTip(kTextPeerBusy, from);
        break;
    }
    default:
        break;
    }
    QV_LOG_INFO("SUBCOMMAND_REQUESTCONTROL 2");
}

// Sends a refusal: 2 when the user declined, 3 when the client was occupied. The peer's
// OnResponseControl shows a different tip for each. Nothing goes out when the screen object does
// not accept the peer.
void CRemoteControl::AnswerControlRequest(uint16_t peer, uint8_t value)
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf || !m_ops.ScreenAcceptPeer(peer))
        return;
    ST_SUB_RESPONSE_CONTROL answer{};
    answer.result = value;
    answer.mediaId = conf->GetSelfUserId();
    answer.shareValue = m_ops.ScreenShareValue();
    conf->SendConfCommand(uint16_t(peer & 0xFFF8), SUBCOMMAND_RESPONSTCONTROL, &answer,
                          sizeof answer);
}

// Tells the controlling peer that control starts (result 1) or ends (result 0), and leaves a note
// and a tip for the own user. On ending, the local state is cleared before the message goes out.
void CRemoteControl::RespondControl(bool granted)
{
    m_ops.ScreenAllowControl(granted);
    // Copied first, because the ending branch sets remoteControlId to 0 and the answer below still
    // needs the address.
    const uint16_t peer = m_state.remoteControlId;
    const QString text = RoomText::Lang(granted ? kTextControlGranted : kTextControlEnded);
    if (!granted) {
        m_state.remoteControl = 0;
        m_state.remoteControlId = 0;
        m_ops.RefreshStatusBar();
    }
    m_ops.AddNoteText(text);
    m_ops.ShowTip(text);
    if (XConfManager *conf = m_ops.ConfManager(); conf && peer) {
        ST_SUB_RESPONSE_CONTROL answer{};
        answer.result = granted ? 1 : 0;
        answer.mediaId = conf->GetSelfUserId();
        answer.shareValue = m_ops.ScreenShareValue();
        conf->SendConfCommand(uint16_t(peer & 0xFFF8), SUBCOMMAND_RESPONSTCONTROL, &answer,
                              sizeof answer);
    }
    if (!granted)
        ResumeViewedScreen(m_state.remoteChannelId);
}

// The start and stop of sending serve two purposes, and remoteControl tells them apart: at 2 the
// screen is sent for a controlling peer, who gets the grant or the end; otherwise it is an
// ordinary share and goes to the share state. Status values other than 0 and 1 are ignored.
void CRemoteControl::OnOwnScreenSending(int status)
{
    if (status == 0) {
        if (m_state.remoteControl == 2)
            RespondControl(true);
        else
            m_share.StartOwnScreenShare();
    } else if (status == 1) {
        if (m_state.remoteControl == 2) {
            m_state.controlRequestPending = false;
            RespondControl(false);
        } else {
            m_share.StopOwnScreenShare();
        }
    }
}

// ---- Remote control: the controlling side -----------------------------------------------------

void CRemoteControl::EndControl(bool endControlledScreen)
{
    // Ends whatever stage has been reached: the controlling side sends a cancel, the controlled
    // side answers with result 0, and a request not yet answered is withdrawn. When idle it does
    // nothing, so it may be called at any time.
    if (m_state.remoteControl == 1) {
        SendRequestControl(m_state.remoteControlId, 0);
    } else if (m_state.remoteControl == 2) {
        RespondControl(false);
        if (endControlledScreen)
            m_ops.ScreenEndControlled();
    } else if (m_state.controlRequestPending) {
        WithdrawRequest();
    }
}

void CRemoteControl::WithdrawRequest()
{
    // A request that is still pending is withdrawn with the cancel value: "refused" (2) is the
    // controlled side's answer and would tell the peer that he is busy.
    const uint16_t peer = m_state.requestPeer ? m_state.requestPeer : m_state.remoteControlId;
    // The state is cleared before sending, so an answer already on its way finds no pending
    // request and OnResponseControl drops it.
    m_state.remoteControl = 0;
    m_state.remoteControlId = 0;
    m_state.requestPeer = 0;
    m_state.controlRequestPending = false;
    const uint8_t cancel = 0;
    if (XConfManager *conf = m_ops.ConfManager(); conf && peer)
        conf->SendConfCommand(uint16_t(peer & 0xFFF8), SUBCOMMAND_REQUESTCONTROL, &cancel, 1);
}

// Sends the value and brings the own state in line with it: 0 ends running control and returns to
// the watched broadcast, 1 opens a request, and other values forget the request. The state changes
// even when there is no conference to send to.
void CRemoteControl::SendRequestControl(uint16_t peer, uint8_t value)
{
    if (XConfManager *conf = m_ops.ConfManager())
        conf->SendConfCommand(uint16_t(peer & 0xFFF8), SUBCOMMAND_REQUESTCONTROL, &value, 1);
    if (value == 0) {
        // Only running control has a view to tear down. A request still pending is not cleared
        // here; WithdrawRequest does that.
        if (m_state.remoteControl == 1) {
            m_ops.ScreenStopReceive();
            m_ops.RelayoutPanels(false);
            m_state.remoteControl = 0;
            m_state.remoteControlId = 0;
            m_ops.RefreshStatusBar();
            ResumeViewedScreen(m_state.remoteChannelId);
        }
    } else if (value == 1) {
        // remoteControlId is set while remoteControl is still 0: the peer is known but control has
        // not begun. OnParticipantLeft relies on this to drop the request when he leaves.
        m_state.remoteControlId = peer;
        m_state.requestPeer = peer;
        // Opens the door for the answer: without this flag and requestPeer, OnResponseControl
        // would drop even a grant.
        m_state.controlRequestPending = true;
        m_ops.HideScreenShareSettings();
    } else {
        m_state.remoteControlId = 0;
        m_state.requestPeer = 0;
        m_state.controlRequestPending = false;
    }
}

// Handles the peer's answer to a control request: 1 granted, 0 refused or ended, 2, 3 and 7 turned
// down with different tips. The value is the share value needed to receive his screen.
void CRemoteControl::OnResponseControl(uint16_t from, uint8_t result, uint32_t value)
{
    QV_LOG_INFO("SUBCOMMAND_RESPONSTCONTROL 1");
    // An answer counts if it comes from the participant asked, on whichever of his channels. A
    // request to 40 is thus matched by an answer from 43. Once control runs no request is pending,
    // and the controlled peer can then only end it with result 0; a second grant from him is
    // dropped.
    const bool fromRequested = m_state.controlRequestPending && SameUser(from, m_state.requestPeer);
    const bool fromController = m_state.remoteControl == 1
                                && SameUser(from, m_state.remoteControlId);
    if (!fromRequested && !(result == 0 && fromController)) {
        QV_LOG_WARN("control answer %d from %d dropped: no request of this client waits for it",
                    int(result), int(from));
        return;
    }
    m_state.controlRequestPending = false;
    m_state.requestPeer = 0;
    switch (result) {
    case 1:
        if (m_ops.HasScreenShare()) {
            // The watched broadcast has to stop before the peer's screen is received. If the
            // presenter was being assisted, that ends too, and code 2 tells him so.
            if (m_state.screenBroadcast == 2) {
                m_ops.ScreenStopReceive();
                if (m_state.assistState == 2) {
                    m_state.assistState = 0;
                    m_ops.SetScreenPlayControlMode(0);
                    SendResponseAssist(m_state.presenterId, 2);
                }
            }
            // The state becomes 1 only after receiving has started, so a failed start does not
            // show the client as controlling.
            if (m_ops.ScreenStartReceive(from, value)) {
                m_ops.SetScreenPlayControlMode(1);
                m_state.remoteControlId = from;
                m_state.remoteControl = 1;
                m_ops.ShowRoomMaximizedIfMinimized();
                m_ops.RelayoutPanels(true);
                m_ops.RefreshStatusBar();
            }
        }
        break;
    case 0:
        ShowNamedTip(kTextControlRefused, from);
        // Result 0 has two meanings: at 1 running control has ended and its view must go, at 0 the
        // request was merely refused and there is no view to stop.
        if (m_state.remoteControl == 1) {
            m_ops.ScreenStopReceive();
            m_ops.RelayoutPanels(false);
        }
        m_state.remoteControl = 0;
        m_state.remoteControlId = 0;
        m_ops.RefreshStatusBar();
        // The broadcast was stopped when control was granted, so the presenter's screen is
        // received again if it is still on.
        if (m_state.screenBroadcast == 2) {
            m_ops.ScreenStartReceive(m_state.presenterId, value);
            m_ops.RelayoutPanels(true);
        }
        break;
    case 2:
        m_state.remoteControlId = 0;
        ShowNamedTip(kTextControlBusy, from);
        break;
    case 3:
        m_state.remoteControlId = 0;
        ShowNamedTip(kTextResult3, from);
        break;
    case 7:
        m_state.remoteControlId = 0;
        ShowNamedTip(kTextResult7, from);
        break;
    default:
        break;
    }
    QV_LOG_INFO("SUBCOMMAND_RESPONSTCONTROL 2");
}

void CRemoteControl::OnApplyControl(uint32_t remoteUserId, uint32_t kind)
{
    QV_LOG_INFO("处理申请控制的消息 wParam 远程用户ID lParam 1表示取消协助  0 表示取消控制 "
                "wParam:%u lParam:%u",
                unsigned(remoteUserId), unsigned(kind));
    if (kind == 1) {
        if (XConfManager *conf = m_ops.ConfManager(); conf && m_state.remoteControlId) {
            ST_SUB_RESPONSE_CONTROL answer{};
            // The record is zeroed and result is left at 0, which OnResponseControl on the peer's
            // side takes as refused or ended.
            answer.mediaId = conf->GetSelfUserId();
            answer.shareValue = m_ops.ScreenShareValue();
            conf->SendConfCommand(uint16_t(m_state.remoteControlId & 0xFFF8),
                                  SUBCOMMAND_RESPONSTCONTROL, &answer, sizeof answer);
        }
    } else {
        m_state.assistState = 0;
        // Code 2 makes the sharer's OnResponseAssist withdraw control of his screen and clear his
        // assist partner.
        SendResponseAssist(m_state.remoteChannelId, 2);
        m_ops.SetScreenPlayControlMode(0);
    }
}

// Clears up after a participant who can no longer answer, so no message is sent to him. He may be
// the asker of an open question, the control peer and the sharer of the assisted screen at once;
// each role is checked on its own.
void CRemoteControl::OnParticipantLeft(uint16_t userId)
{
    if (m_state.askingPeer && SameUser(userId, m_state.askingPeer)) {
        // The flag comes before the closing so that the waiting OnRequestControl treats the
        // question as withdrawn and not as declined.
        m_state.questionCancelled = true;
        m_ops.CloseQuestion(kQuestionControl);
    }
    if (SameUser(userId, m_state.remoteControlId) && m_ops.HasScreenShare()) {
        QV_LOG_INFO("远程协助 wUserID:%d m_wRemoteControlID:%d GetReControlStatus()=%d "
                    "GetScreenStatus()=%d",
                    int(userId), int(m_state.remoteControlId), int(m_state.remoteControl),
                    int(m_state.screenBroadcast));
        if (m_state.remoteControl == 1) {
            // Control is over before the broadcast is resumed; ResumeViewedScreen starts the
            // presenter's screen only if one was being watched.
            m_state.remoteControl = 0;
            m_state.remoteControlId = 0;
            m_ops.ScreenStopReceive();
            m_ops.RelayoutPanels(false);
            ResumeViewedScreen(m_state.presenterId);
            m_ops.RefreshStatusBar();
        } else if (m_state.remoteControl == 2) {
            m_state.remoteControlId = 0;
            m_state.remoteControl = 0;
            m_ops.ScreenEndControlled();
            ResumeViewedScreen(m_state.presenterId);
            m_ops.RefreshStatusBar();
        } else if (m_state.controlRequestPending) {
            // He left before answering. Clearing the flag lets new control requests from others
            // reach the user again, where OnRequestControl would otherwise answer 3.
            m_state.controlRequestPending = false;
            m_state.requestPeer = 0;
            m_state.remoteControlId = 0;
            m_state.remoteControl = 0;
        }
    }
    // Comes last on purpose: if the one who left was also the sharer being watched, this stops a
    // view that the branches above may just have resumed, and screenBroadcast 0 keeps later calls
    // from resuming it.
    if (SameUser(userId, m_state.remoteChannelId) && m_state.screenBroadcast == 2) {
        m_ops.ScreenStopReceive();
        m_state.screenBroadcast = 0;
    }
}
