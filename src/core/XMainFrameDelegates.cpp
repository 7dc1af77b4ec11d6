// The conference-server and participant callbacks and the operations of the room's panels, in
// the least form that the room's work needs: participants' videos come and go, the layout
// record of the chair is followed, notes and tips are kept. The participant callbacks and the
// panel operations proper replace these bodies with calls into their own classes.
#include "core/XMainFrame.h"

#include "core/XConfManager.h"
#include "core/XMainFrameVideo.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "platform/WndCore.h"

// ---- ICsHandler --------------------------------------------------------------------------

void XMainFrame::OnUserStateNotify(uint16_t mediaId, uint32_t code, uint32_t flag)
{
    QV_LOG_DEBUG("user state media=%u code=%u flag=%u", unsigned(mediaId), code, flag);
}

void XMainFrame::OnBroadcastVideo(uint16_t mediaId, uint32_t code, uint8_t start, uint32_t value)
{
    QV_LOG_DEBUG("broadcast video media=%u code=%u start=%d", unsigned(mediaId), code, start);
    // A stop counts only for the source that is current: while 24 is being broadcast, a late stop
    // for 16 changes nothing, and a stop for 24 sets the id back to 0.
    if (start)
        m_wBroadcastVideoId = mediaId;
    else if (m_wBroadcastVideoId == mediaId)
        m_wBroadcastVideoId = 0;
}

void XMainFrame::OnUserVideoChanged(uint16_t userId, uint8_t state, uint8_t secondState,
                                    uint32_t value)
{
    QV_LOG_DEBUG("user video user=%u state=%d/%d", unsigned(userId), state, secondState);
}

void XMainFrame::OnTransmitCommand(uint16_t toUser, uint16_t fromUser, uint16_t subCommand,
                                   const uint8_t *data, uint16_t length)
{
    XMainFrameVideo *video = GetVideo();
    // The layout record is the one command acted on here. Other commands end at this return, and
    // so does a layout that arrives while there is no video object to take it.
    if (subCommand != SUBCOMMAND_SYNCWNDLAYOUT || !video)
        return;
    // A chair's layout before the stream server is connected waits for the receivers.
    if (m_bRecvAdded)
        video->Sync().OnNetSyncLayout(data, length, true);
    else
        video->Sync().HoldPendingSync(data, length);
}

void XMainFrame::OnConfNotice(uint16_t offset, uint16_t length, const uint8_t *)
{
    QV_LOG_DEBUG("conference data offset=%u length=%u", unsigned(offset), unsigned(length));
}

void XMainFrame::OnConfStatus5(int32_t value)
{
    QV_LOG_DEBUG("conference status 5 value=%d", value);
}

void XMainFrame::OnConfMessageBox(uint32_t code)
{
    QV_LOG_DEBUG("conference message code=%u", code);
}

void XMainFrame::OnConfStatus7(uint32_t value)
{
    QV_LOG_DEBUG("conference status 7 value=%u", value);
}

void XMainFrame::OnCloseDialog(uint32_t value, uint32_t)
{
    // The reason and the two exit flags are stored before the close is posted, so they are already
    // in place when the window handles WM_CLOSE. Posting also lets this callback return before the
    // room starts to come down.
    m_nRemovedValue = value;
    m_bCloseNoConfirm = 1;
    SetExitWithoutAsking();
    if (HWND room = GetRoomHwnd())
        ::PostMessage(room, WM_CLOSE);
}

void XMainFrame::OnConfFlag(uint8_t value)
{
    QV_LOG_DEBUG("conference flag %d", value);
    EnableDocTools();
}

void XMainFrame::OnConfStatus11()
{
    QV_LOG_DEBUG("conference status 11");
}

void XMainFrame::OnConfStatus12(int32_t value)
{
    QV_LOG_DEBUG("conference status 12 value=%d", value);
}

void XMainFrame::OnConfNotice13(uint32_t value)
{
    QV_LOG_DEBUG("conference notice 13 value=%u", value);
}

void XMainFrame::OpenSourceInWindow(uint16_t mediaId, uint8_t, uint32_t value, void *)
{
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    // A nonzero value opens or refreshes the source's window and zero closes it. Both change the
    // set of windows, so the layout is computed again afterwards in either case.
    if (value)
        video->Sync().UpdateVideoWnd(mediaId);
    else
        video->Sync().CloseVideoWndByMediaId(mediaId);
    video->Layout().Relayout(false);
}

void XMainFrame::OnApplyControl(uint32_t remoteUserId, uint32_t kind)
{
    QV_LOG_DEBUG("apply control user=%u kind=%u", remoteUserId, kind);
}

// ---- IUserHandler ------------------------------------------------------------------------

void XMainFrame::OnUserEnter(ST_USER_ITEM_DEPT *user)
{
    // The user's receivers are added only once m_bRecvAdded is set, and the own id is passed over,
    // so entering the conference opens no receiver for oneself through this path.
    if (!user)
        return;
    QV_LOG_DEBUG("user enters %u", unsigned(user->userId));
    // Before the stream server is connected the receivers of everybody are set up at once.
    if (m_bRecvAdded && user->userId != GetSelfUserId())
        AddRecvForUser(*user);
}

void XMainFrame::OnUserQuit(uint16_t userId, uint32_t, uint32_t, uint8_t)
{
    QV_LOG_DEBUG("user quits %u", unsigned(userId));
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    // The low three bits of a media id select the channel, so masking them gives the user's first
    // id. For user 18 the base is 16 and ids 16 to 22 are closed, without looking up which of them
    // were open.
    for (uint16_t channel = 0; channel < 7; ++channel)
        video->Sync().CloseVideoWndByMediaId(uint16_t((userId & 0xFFF8) + channel));
    video->Layout().Relayout(false);
    // With the peer gone, its id must not stay behind: RespondControl and WithdrawControlRequest
    // send to whatever id is stored here.
    if (m_wRemoteControlID == userId) {
        m_bRemoteControl = 0;
        m_wRemoteControlID = 0;
        m_nRemoteControlValue = 0;
    }
}

void XMainFrame::OnUserListItem(ST_USER_ITEM_DEPT *) {}

void XMainFrame::HandleLeadingStatus(uint16_t userId, uint8_t state, uint8_t secondState)
{
    QV_LOG_DEBUG("floor user=%u state=%d/%d", unsigned(userId), state, secondState);
    // Only the own user reaching state 2 raises the flag; changes of other users are just logged.
    if (userId == GetSelfUserId() && state == 2)
        m_bSpeaking = 1;
}

void XMainFrame::OnUserRightChanged(uint16_t userId, uint32_t value, uint8_t state)
{
    QV_LOG_DEBUG("rights user=%u value=%u state=%d", unsigned(userId), value, state);
}

// ---- Operations of the room and its panels -----------------------------------------------

void XMainFrame::AddRecvForUser(const ST_USER_ITEM_DEPT &user)
{
    XMainFrameVideo *video = GetVideo();
    // Id 0 is turned away, as it stands for no user elsewhere in this class, for example in
    // m_wRemoteControlID.
    if (!video || user.userId == 0)
        return;
    // Bit n of channels announces the source userId + n. A user 16 with channels 5 (binary 101)
    // gets windows for ids 16 and 18. The layout runs once after the loop instead of once for each
    // source.
    for (uint16_t channel = 0; channel < 7; ++channel) {
        if (user.channels & (1u << channel))
            video->Sync().UpdateVideoWnd(uint16_t(user.userId + channel));
    }
    video->Layout().Relayout(false);
}

void XMainFrame::AddNoteText(const QString &text)
{
    // The whole text is kept and passed to the sink; just the log line is cut, to 4095 characters.
    m_notes << text;
    QV_LOG_DEBUG("note: %s", CTextConvert::ToMultiByte(text.left(4095)).constData());
    if (m_noteSink)
        m_noteSink(text);
}

void XMainFrame::ShowMsgTip(const QString &text)
{
    QV_LOG_DEBUG("tip: %s", CTextConvert::ToMultiByte(text.left(4095)).constData());
    if (m_tipSink)
        m_tipSink(text);
}

void XMainFrame::UpdateUserVideoState(uint8_t videoBits, uint8_t audioState,
                                      uint8_t captureCount, uint8_t fourth,
                                      uint8_t audioDevices, uint8_t sixth)
{
    // The value 255 means "leave as it is", so a caller can change one state alone. Passing 255,
    // 1, 255, 255, 255, 255 replaces only the audio state and keeps the other five.
    const uint8_t values[6] = {videoBits, audioState, captureCount, fourth, audioDevices, sixth};
    for (int i = 0; i < 6; ++i) {
        if (values[i] < 255)
            m_ownState[std::size_t(i)] = values[i];
    }
    // The six values always go out together, the unchanged ones included. Before the receivers are
    // added nothing is sent, but m_ownState has kept the change, and the next call after that
    // point sends it.
    if (m_pConfManager && m_bRecvAdded) {
        m_pConfManager->SetSixFlags(m_ownState[0], m_ownState[1], m_ownState[2], m_ownState[3],
                                    m_ownState[4], m_ownState[5]);
    }
}

void XMainFrame::OnUserStateNotify(uint16_t mediaId, uint32_t code)
{
    // The short form counts as flag 0, so both overloads share one body.
    OnUserStateNotify(mediaId, code, 0);
}

void XMainFrame::RelayoutPanels()
{
    // The screen-control steps call this after a view starts or stops; without a video object
    // there is nothing to lay out.
    if (XMainFrameVideo *video = GetVideo())
        video->Layout().Relayout(false);
}
