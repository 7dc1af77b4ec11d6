/*
 * Keeps the local view of who shares a screen or media file in step with what the conference is
 * told. An own share changes the state, sends a command and writes a record into the conference
 * data. A received command changes the same state and drives the screen and media windows, without
 * sending a command back. Both directions meet in screenBroadcast and mediaShareState, whose
 * current value decides whether a stop concerns the own share or a peer's.
 */
#include "conference/ShareState.h"

#include "conference/IRoomControllerOps.h"
#include "conference/RoomControlState.h"
#include "conference/RoomText.h"
#include "conference/SubCommandRecords.h"
#include "conference/XConfManager.h"
#include "interfaces/SubCommandCodes.h"

#include "foundation/Log.h"

namespace {

constexpr unsigned kTextScreenViewStarted = 151;
constexpr unsigned kTextScreenViewEnded = 154;
constexpr unsigned kTextOwnShareStarted = 361;
constexpr unsigned kTextOwnShareEnded = 364;
constexpr unsigned kTextMediaShareStarted = 379;
constexpr unsigned kTextMediaShareEnded = 382;
constexpr unsigned kTextPeerMediaStarted = 385;
constexpr unsigned kTextPeerMediaEnded = 388;
constexpr unsigned kTextPeerMediaRuns = 391;
constexpr unsigned kTextMediaPlayButton = 1060;
constexpr unsigned kTextScreenViewFailed = 2476;

} // namespace

CShareState::CShareState(IRoomControllerOps &ops, CRoomControlState &state)
    : m_ops(ops), m_state(state)
{
}

void CShareState::Notify(unsigned textId)
{
    const QString text = RoomText::Lang(textId);
    m_ops.AddNoteText(text);
    m_ops.ShowTip(text);
}

int CShareState::StartOwnScreenShare()
{
    if (!m_ops.HasScreenShare())
        return 0;
    m_state.screenBroadcast = 1;
    m_ops.HideRoomForOwnShare();
    // Both calls return nothing and skip themselves without a conference manager, so the result of
    // 1 speaks for the local start alone.
    AnnounceOwnScreen(true);
    WriteScreenSharer(true);
    Notify(kTextOwnShareStarted);
    return 1;
}

void CShareState::StopOwnScreenShare()
{
    // screenBroadcast drops to 0 below, so a second stop returns here and announces nothing; a
    // viewed remote screen (2) is left alone too.
    if (!m_ops.HasScreenShare() || m_state.screenBroadcast != 1 || !m_ops.ConfManager())
        return;
    m_state.screenBroadcast = 0;
    m_ops.RestoreRoomAfterShare();
    AnnounceOwnScreen(false);
    WriteScreenSharer(false);
    Notify(kTextOwnShareEnded);
}

void CShareState::AnnounceOwnScreen(bool sharing)
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return;
    ST_SUB_SCREEN command{};
    command.startRecv = sharing ? 1 : 0;
    command.sharerId = conf->GetSelfUserId();
    command.shareValue = sharing ? m_ops.ScreenShareValue() : 0;
    conf->SendConfCommand(0, SUBCOMMAND_SCREEN, &command, sizeof command);
}

void CShareState::WriteScreenSharer(bool sharing)
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return;
    // Clearing the sharer means writing this zero-initialized record as it stands.
    ST_SCREEN_SHARER sharer{};
    if (sharing) {
        sharer.userId = conf->GetSelfUserId();
        sharer.shareValue = m_ops.ScreenShareValue();
    }
    conf->AccessConfData(0, sizeof sharer, &sharer, 1);
}

void CShareState::StartMediaShare()
{
    // A second start is ignored. A peer's broadcast (2) does not block the start; the state then
    // passes to the own file.
    if (m_state.mediaShareState == 1)
        return;
    m_state.mediaShareState = 1;
    if (XConfManager *conf = m_ops.ConfManager()) {
        ST_SUB_MEDIA command{};
        command.state = 1;
        command.userId = conf->GetSelfUserId();
        command.shareValue = m_ops.ScreenShareValue();
        conf->SendConfCommand(0, SUBCOMMAND_MEDIA, &command, sizeof command);
        QV_LOG_INFO("开始共享媒体，发送SUBCOMMAND_MEDIA和设置会议室私有数据");
        // Carries the same values as the command, so a newcomer reading the record learns what the
        // others were told.
        ST_MEDIA_SHARER sharer{};
        sharer.userId = command.userId;
        sharer.shareValue = command.shareValue;
        sharer.state = 1;
        conf->AccessConfData(6, sizeof sharer, &sharer, 0);
    }
    const QString text = RoomText::Lang(kTextMediaShareStarted);
    m_ops.AddNoteText(text);
    m_ops.ShowTip(text);
    QV_LOG_INFO("%s", qUtf8Printable(text));
}

void CShareState::StopMediaShare()
{
    XConfManager *conf = m_ops.ConfManager();
    // The end is announced for an own broadcast; in state 2 this block is skipped and nothing is
    // sent.
    if (m_ops.HasMediaPlayWindow() && m_state.mediaShareState == 1 && conf) {
        const ST_SUB_MEDIA command{};
        conf->SendConfCommand(0, SUBCOMMAND_MEDIA, &command, sizeof command);
        m_state.mediaShareState = 0;
        QV_LOG_INFO("停止媒体共享 发送SUBCOMMAND_MEDIA和设置会议室私有数据");
        const ST_MEDIA_SHARER none{};
        conf->AccessConfData(6, sizeof none, &none, 0);
        const QString text = RoomText::Lang(kTextMediaShareEnded);
        m_ops.AddNoteText(text);
        m_ops.ShowTip(text);
        QV_LOG_INFO("%s", qUtf8Printable(text));
    }
    // Outside the condition: the player is released and the state returns to 0 even when there was
    // nothing to announce.
    m_ops.ReleaseMediaPlayer();
    m_state.mediaShareState = 0;
}

void CShareState::SendMediaShareTo(uint16_t userId)
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf || !m_state.presenterFlag || m_state.mediaShareState != 1)
        return;
    ST_SUB_MEDIA command{};
    command.state = 1;
    command.userId = conf->GetSelfUserId();
    command.shareValue = m_ops.ScreenShareValue();
    // Addressed to the newcomer alone, where the other sends use 0.
    conf->SendConfCommand(userId, SUBCOMMAND_MEDIA, &command, sizeof command);
}

void CShareState::OnScreenCommand(uint16_t from, uint8_t startRecv, uint16_t sharerId,
                                  uint32_t value)
{
    if (!m_ops.HasScreenShare())
        return;
    QV_LOG_INFO("SUBCOMMAND_SCREEN (bStartRecv:%d wRemoteChannelID:%d) GetReControlStatus=%d, "
                "m_bScreenBroadcast=%d",
                int(startRecv), int(sharerId), int(m_state.remoteControl),
                int(m_state.screenBroadcast));
    if (startRecv) {
        m_state.remoteChannelId = sharerId;
        m_state.screenBroadcast = 2;
        // While remote control runs, the sharer and the state are recorded but the view is left as
        // it is: no receiving is started and no note is written.
        if (m_state.remoteControl == 0) {
            if (m_ops.ScreenStartReceive(sharerId, value)) {
                m_ops.AddNoteText(RoomText::Lang(kTextScreenViewStarted));
                m_ops.ShowRoomMaximizedIfMinimized();
                if (!m_state.monitorMode)
                    m_ops.RelayoutPanels(true);
            } else {
                m_ops.ShowTip(RoomText::Lang(kTextScreenViewFailed));
            }
        }
    } else if (m_state.screenBroadcast == 1) {
        // A stop that arrives while the own screen is shared ends that share. It is undone
        // locally; unlike StopOwnScreenShare, this sends no command.
        m_state.screenBroadcast = 0;
        m_ops.RestoreRoomAfterShare();
        m_ops.ScreenEndControlled();
        m_ops.ClearAssistPartners();
    } else {
        // Reached from state 2 and from 0 as well, so a repeated stop runs through here again.
        m_state.remoteChannelId = 0;
        m_state.screenBroadcast = 0;
        if (m_state.remoteControl == 0) {
            m_ops.ScreenStopReceive();
            m_ops.AddNoteText(RoomText::Lang(kTextScreenViewEnded));
            m_ops.ShowRoomMaximizedIfMinimized();
            m_ops.RelayoutPanels(false);
        }
        // Written even when running remote control made the view changes above be skipped.
        if (XConfManager *conf = m_ops.ConfManager()) {
            const uint32_t zero = 0;
            conf->AccessConfData(2, sizeof zero, &zero, 0);
        }
        m_state.assistState = 0;
    }
    (void)from;
    QV_LOG_INFO("SUBCOMMAND_SCREEN 2");
}

void CShareState::OnMediaCommand(uint16_t from, uint8_t state)
{
    if (!m_ops.HasMediaPlayWindow())
        return;
    const QString name = RoomText::UserName(m_ops.ConfManager(), from);
    // A start counts from state 0: while the own file (1) or a peer's (2) runs, it changes
    // nothing.
    if (state == 1 && m_state.mediaShareState == 0) {
        const QString text = RoomText::Lang(kTextPeerMediaStarted, {name});
        m_ops.AddNoteText(text);
        QV_LOG_INFO("%s", qUtf8Printable(text));
        m_state.mediaShareState = 2;
        m_ops.SetControlBarState(kTextMediaPlayButton, 1);
    } else if (state == 0 && (m_state.mediaShareState == 1 || m_state.mediaShareState == 2)) {
        // Ends the own broadcast as well as a peer's. The note names the sender of the stop, who
        // need not be the one who started.
        m_ops.StopMediaPlay();
        m_state.mediaShareState = 0;
        const QString text = RoomText::Lang(kTextPeerMediaEnded, {name});
        m_ops.AddNoteText(text);
        QV_LOG_INFO("%s", qUtf8Printable(text));
    } else if (state == 2) {
        // Accepted whatever the current state is and, unlike a start, without touching the control
        // bar.
        const QString text = RoomText::Lang(kTextPeerMediaRuns, {name});
        m_ops.AddNoteText(text);
        QV_LOG_INFO("%s", qUtf8Printable(text));
        m_state.mediaShareState = 2;
    }
}
