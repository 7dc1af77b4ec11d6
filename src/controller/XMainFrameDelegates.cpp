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
#include "room/DlgControlBar.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"

#include <algorithm>
#include <cstring>

// ---- ICsHandler: the video slots --------------------------------------------------------

void XMainFrame::OpenSourceInWindow(uint16_t mediaId, uint8_t, uint32_t value, void *window)
{
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    // The conference manager names no window but the participant panel's preview (null).
    if (window && window != video->PreviewWindow()) {
        QV_LOG_WARN("a source for an unknown window: %u", unsigned(mediaId));
        return;
    }
    if (!value) {
        // A close wins over an open of the same id that is still on its way.
        if (m_pConfManager)
            m_pConfManager->FindUserLocked(mediaId, 0xFF, 0xFF, 1);
        video->ClosePreview(mediaId);
        return;
    }
    if (m_pConfManager && !m_pConfManager->UpdateUserLocked(mediaId))
        return;
    // The own broadcast channel is the media-play window's, never a video window's.
    const uint16_t self = GetSelfUserId();
    if (mediaId == 0 || (self != 0 && mediaId == self + 7))
        return;
    video->OpenPreview(mediaId, value);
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
    // A room closed for the user (he was removed, the conference was dissolved) does not ask
    // him whether to leave.
    if (m_conference.State().closeWithoutConfirmation)
        m_bExit = 1;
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
    m_requests.erase(userId);
    if (CDlgUserList *list = m_room ? m_room->GetUserList() : nullptr)
        list->OnUserLeave(userId);
}

void XMainFrame::RoomUserEntered(const ST_USER_ITEM_DEPT &user)
{
    QV_LOG_DEBUG("user enters %u", unsigned(user.userId));
    CallOutUserEntered(user);
    if (CVideoCycleCore *rotation = ActiveRotation())
        rotation->PushBackUser(user);
    // His videos join the ordered list the monitor mode pages through.
    if (user.userId != GetSelfUserId()) {
        const int channels = std::min<int>(user.channelCount, 7);
        for (int c = 0; c < channels; ++c) {
            const uint16_t mediaId = uint16_t(user.userId + c);
            if ((user.channels & (1u << c)) && !m_shownIds.Find(mediaId))
                m_shownIds.Add(mediaId);
        }
    }
    // The chair's layout went out before he came: unless placing his videos changes it (and
    // sends it), it goes again once the commands that brought him are handled (a crowd's once).
    XMainFrameVideo *video = user.userId != GetSelfUserId() ? GetVideo() : nullptr;
    if (video)
        video->Sync().NewcomerEntered();
    // Before the stream server is connected the receivers of everybody are set up at once.
    if (m_conference.State().receiversAdded && user.userId != GetSelfUserId())
        AddRecvForUser(user);
    if (video && !m_drainBatch)
        video->Sync().SendToNewcomers();
    UpdateVideoPages();
}

void XMainFrame::RoomUserLeft(uint16_t userId, uint32_t secondId)
{
    QV_LOG_DEBUG("user quits %u", unsigned(userId));
    CallOutUserLeft(secondId);
    if (CVideoCycleCore *rotation = ActiveRotation())
        rotation->RemoveMediaRange(uint16_t(userId & 0xFFF8));
    for (uint16_t channel = 0; channel < 8; ++channel)
        m_shownIds.Remove(uint16_t((userId & 0xFFF8) + channel));
    UpdateVideoPages();
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    video->Sync().CloseUserVideos(userId);
    RelayoutVideos();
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

void XMainFrame::ApplySyncLayout(const uint8_t *data, uint16_t length)
{
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    if (m_bViewLock) {
        // Followed once the view is unlocked.
        QV_LOG_INFO("the view is locked: the chair's layout waits");
        m_heldLayout = QByteArray(reinterpret_cast<const char *>(data), length);
        return;
    }
    // A chair's layout before the stream server is connected waits for the receivers.
    if (m_conference.State().receiversAdded)
        video->Sync().OnNetSyncLayout(data, length, false);
    else
        video->Sync().HoldPendingSync(data, length);
    UpdateVideoPages();
}

// ---- Operations of the room and its panels -----------------------------------------------

namespace {
constexpr unsigned kTextMediaPlayReceived = 1060; // the control bar's media-play state
} // namespace

void XMainFrame::AddRecvForUser(const ST_USER_ITEM_DEPT &user)
{
    XMainFrameVideo *video = GetVideo();
    if (!video || user.userId == 0 || user.userId == GetSelfUserId())
        return;
    XLayoutSync &sync = video->Sync();
    const uint32_t stream = user.streamValue;
    // The participant's chat group (u32 at offset 92 of his record) against the conference's
    // current one, which the conference manager keeps in the own extra record.
    uint32_t group = 0;
    std::memcpy(&group, user.reserved92, sizeof(group));
    const auto ownGroup = m_pConfManager ? m_pConfManager->GetUserList() : nullptr;
    const bool sameGroup = group == (ownGroup ? ownGroup->groupId : 0);
    // Byte 101 of the record: the participant's extra flag; his audio is heard while this
    // client is in no chat group.
    const bool extraFlag = user.reserved92[9] != 0;
    const bool inChatGroup = m_pConfManager && m_pConfManager->HasUsers();
    if (user.floorState == 2 && sameGroup) {
        video->StartAudio(user.userId, stream);
        QV_LOG_INFO("Add recv Audio %d", user.userId);
    } else if (extraFlag && !inChatGroup) {
        video->StartAudio(user.userId, stream);
    }
    CDlgUserList *list = RoomUserList();
    const int channels = std::min<int>(user.channelCount, 8);
    for (int channel = 0; channel < channels; ++channel) {
        const unsigned bit = 1u << channel;
        if (!(user.channels & bit) || !(user.openChannels & bit))
            continue;
        const uint16_t mediaId = uint16_t(user.userId + channel);
        // For a camera's channel it says whether a layout window shows it now.
        const bool shown = sync.ShowUserVideo(mediaId, stream);
        // Every newcomer's camera is asked for, a crowd's thousand at once: the layout's own
        // info line names each one it gives a window, so the asking is a debug line.
        QV_LOG_DEBUG("Add recv VideoBroadcast %d", mediaId);
        // The user list marks what the room shows, so leaving monitor mode or becoming the
        // presenter keeps these videos.
        const bool inLayout =
            (mediaId & 7) != 7 ? shown : video->Layout().IndexOfMediaId(0, mediaId) >= 0;
        if (list && inLayout)
            list->OnUserFlags(mediaId, 1);
    }
    // His broadcast goes to the media-play window.
    if (user.openChannels & 0x80) {
        const uint16_t mediaId = uint16_t(user.userId + 7);
        const bool shown = sync.ShowUserVideo(mediaId, stream);
        if (shown && m_conference.State().mediaShareState == 0) {
            m_conference.State().mediaShareState = 2;
            if (CDlgControlBar *bar = m_room ? m_room->GetControlBar() : nullptr)
                bar->SendToolbarCmd(GetLangString(kTextMediaPlayReceived), 1);
        }
        if (shown)
            ShowReceivedMedia();
        QV_LOG_INFO("Add recv VideoBroadcast %d", mediaId);
        if (user.floorState != 2 && sameGroup) {
            video->StartAudio(user.userId, stream);
            sync.SetBroadcastUserId(user.userId);
            QV_LOG_INFO("Add recv Media Audio %d", user.userId);
        }
    }
    RelayoutVideos();
}

void XMainFrame::RelayoutVideos()
{
    // A crowd's videos are placed once per slice of the drain, before the event loop paints.
    if (m_drainBatch) {
        m_bRelayoutDue = true;
        return;
    }
    if (XMainFrameVideo *video = GetVideo())
        video->Layout().Relayout(false);
}

void XMainFrame::AddNoteText(const QString &text)
{
    QV_LOG_DEBUG("note: %s", CTextConvert::ToMultiByte(text.left(4095)).constData());
    if (m_room)
        m_room->AddNoteText(text);
}

const QStringList &XMainFrame::NoteLines() const
{
    static const QStringList none;
    return m_room ? m_room->NoteLines() : none;
}

void XMainFrame::ShowMsgTip(const QString &text)
{
    QV_LOG_DEBUG("tip: %s", CTextConvert::ToMultiByte(text.left(4095)).constData());
    if (m_room)
        m_room->GetTipsOwner().ShowMsgTip(text);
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
