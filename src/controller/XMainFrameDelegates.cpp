// The video slots of the conference-server callbacks and what the room's conference side
// (m_conference) asks of the controller: notes and tips, the room window and its user list,
// participants' videos, the screen-share object, the own cameras and the chair's layout.
#include "controller/XMainFrame.h"
#include "video/VideoCycleCore.h"

#include "conference/XConfManager.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "media/XMediaManager.h"
#include "platform/WndCore.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"

#include <algorithm>

// ---- ICsHandler: the video slots --------------------------------------------------------

void XMainFrame::OnUserStateNotify(uint16_t mediaId, uint32_t code, uint32_t flag)
{
    QV_LOG_DEBUG("user state media=%u code=%u flag=%u", unsigned(mediaId), code, flag);
}

void XMainFrame::OnBroadcastVideo(uint16_t mediaId, uint32_t code, uint8_t start, uint32_t value)
{
    QV_LOG_DEBUG("broadcast video media=%u code=%u start=%d", unsigned(mediaId), code, start);
    if (start)
        m_wBroadcastVideoId = mediaId;
    else if (m_wBroadcastVideoId == mediaId)
        m_wBroadcastVideoId = 0;
}

void XMainFrame::OnConfNotice(uint16_t offset, uint16_t length, const uint8_t *)
{
    QV_LOG_DEBUG("conference data offset=%u length=%u", unsigned(offset), unsigned(length));
}

void XMainFrame::OpenSourceInWindow(uint16_t mediaId, uint8_t, uint32_t value, void *)
{
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    if (value)
        video->Sync().UpdateVideoWnd(mediaId);
    else
        video->Sync().CloseVideoWndByMediaId(mediaId);
    video->Layout().Relayout(false);
}

// ---- IRoomControllerOps ----------------------------------------------------------------

int XMainFrame::ShowMessageBox(const QString &caption, const QString &text, unsigned kind)
{
    if (!m_room)
        return IDCANCEL;
    return m_room->ShowMessageBox(caption, text, 0, kind, m_room, true);
}

void XMainFrame::PostRoomClose()
{
    if (HWND room = GetRoomHwnd())
        ::PostMessage(room, WM_CLOSE);
}

bool XMainFrame::HasUserList() const
{
    return m_room && m_room->GetUserList();
}

bool XMainFrame::UserListAdd(ST_USER_ITEM_DEPT &user)
{
    CDlgUserList *list = m_room ? m_room->GetUserList() : nullptr;
    return list && list->AddUser(user);
}

void XMainFrame::UserListRemove(uint16_t userId)
{
    if (CDlgUserList *list = m_room ? m_room->GetUserList() : nullptr)
        list->OnUserLeave(userId);
}

void XMainFrame::RoomUserEntered(const ST_USER_ITEM_DEPT &user)
{
    QV_LOG_DEBUG("user enters %u", unsigned(user.userId));
    CallOutUserEntered(user);
    if (CVideoCycleCore *rotation = ActiveRotation())
        rotation->PushBackUser(user.userId);
    // His videos join the ordered list the monitor mode pages through.
    if (user.userId != GetSelfUserId()) {
        const int channels = std::min<int>(user.channelCount, 7);
        for (int c = 0; c < channels; ++c) {
            const uint16_t mediaId = uint16_t(user.userId + c);
            if ((user.channels & (1u << c)) && !m_shownIds.Find(mediaId))
                m_shownIds.Add(mediaId);
        }
    }
    // Before the stream server is connected the receivers of everybody are set up at once.
    if (m_conference.State().receiversAdded && user.userId != GetSelfUserId())
        AddRecvForUser(user);
}

void XMainFrame::RoomUserLeft(uint16_t userId, uint32_t secondId)
{
    QV_LOG_DEBUG("user quits %u", unsigned(userId));
    CallOutUserLeft(secondId);
    if (CVideoCycleCore *rotation = ActiveRotation())
        rotation->RemoveMediaRange(uint16_t(userId & 0xFFF8));
    for (uint16_t channel = 0; channel < 8; ++channel)
        m_shownIds.Remove(uint16_t((userId & 0xFFF8) + channel));
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    for (uint16_t channel = 0; channel < 7; ++channel)
        video->Sync().CloseVideoWndByMediaId(uint16_t((userId & 0xFFF8) + channel));
    video->Layout().Relayout(false);
}

int XMainFrame::ScreenStartReceive(uint16_t mediaId, uint32_t value)
{
    IScreenShare *screen = GetScreenShare();
    return screen && screen->StartView(mediaId, value) == 0 ? 1 : 0;
}

void XMainFrame::ScreenStopReceive()
{
    if (IScreenShare *screen = GetScreenShare())
        screen->StopView(1);
}

void XMainFrame::ScreenEndControlled()
{
    if (IScreenShare *screen = GetScreenShare())
        screen->EndControlled();
}

void XMainFrame::ControlOwnCamera(int channel, int action)
{
    if (XMediaManager *media = GetMediaManager())
        media->ControlCamera(channel, action);
}

void XMainFrame::SetFloorCapture(bool on)
{
    // An open microphone keeps the capture sending when the floor ends.
    const CDlgStatusBar *bar = m_room ? m_room->GetStatusBar() : nullptr;
    if (!on && bar && bar->GetMicState() != 0)
        return;
    SetOwnTransmission(on);
}

void XMainFrame::ApplySyncLayout(const uint8_t *data, uint16_t length)
{
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    // A chair's layout before the stream server is connected waits for the receivers.
    if (m_conference.State().receiversAdded)
        video->Sync().OnNetSyncLayout(data, length, false);
    else
        video->Sync().HoldPendingSync(data, length);
}

void XMainFrame::DeliverChat(uint16_t to, uint16_t from, const uint8_t *data, uint16_t length)
{
    if (!data || length < 4)
        return;
    const int chars = (length - 4) / 2;
    QString text;
    text.reserve(chars);
    for (int i = 0; i < chars; ++i) {
        const uint8_t *at = data + 4 + 2 * i;
        const char16_t c = char16_t(at[0] | (at[1] << 8));
        if (c == 0)
            break;
        text.append(QChar(c));
    }
    QString name;
    if (m_pConfManager)
        m_pConfManager->GetUserName(uint16_t(from & 0xFFF8), name);
    if (name.isEmpty())
        name = QString::number(from);
    QV_LOG_DEBUG("chat from %u to %u", unsigned(from), unsigned(to));
    AddNoteText(QStringLiteral("%1: %2").arg(name, text));
}

// ---- Operations of the room and its panels -----------------------------------------------

void XMainFrame::AddRecvForUser(const ST_USER_ITEM_DEPT &user)
{
    XMainFrameVideo *video = GetVideo();
    if (!video || user.userId == 0)
        return;
    CDlgUserList *list = RoomUserList();
    for (uint16_t channel = 0; channel < 7; ++channel) {
        if (!(user.channels & (1u << channel)))
            continue;
        const uint16_t mediaId = uint16_t(user.userId + channel);
        video->Sync().UpdateVideoWnd(mediaId);
        // The user list marks what the room shows, so leaving monitor mode or becoming the
        // presenter keeps these videos.
        if (list && video->Layout().IndexOfMediaId(0, mediaId) >= 0)
            list->SetChannelFlag(mediaId, true);
    }
    video->Layout().Relayout(false);
}

void XMainFrame::AddNoteText(const QString &text)
{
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
    const uint8_t values[6] = {videoBits, audioState, captureCount, fourth, audioDevices, sixth};
    for (int i = 0; i < 6; ++i) {
        if (values[i] < 255)
            m_ownState[std::size_t(i)] = values[i];
    }
    if (m_pConfManager && m_conference.State().receiversAdded) {
        m_pConfManager->SetSixFlags(m_ownState[0], m_ownState[1], m_ownState[2], m_ownState[3],
                                    m_ownState[4], m_ownState[5]);
    }
}

void XMainFrame::OnUserStateNotify(uint16_t mediaId, uint32_t code)
{
    OnUserStateNotify(mediaId, code, 0);
}

void XMainFrame::RelayoutPanels()
{
    if (XMainFrameVideo *video = GetVideo())
        video->Layout().Relayout(false);
}
