// Monitor mode (the room pages through every participant's video instead of following the
// chair's layout), the paging itself, stopping the videos the room no longer wants, and pausing
// all video streams to save bandwidth.
#include "controller/XMainFrame.h"

#include "conference/XConfManager.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/Log.h"
#include "media/VideoMessages.h"
#include "room/DlgControlBar.h"
#include "room/DlgUserList.h"
#include "video/DlgVideo.h"
#include "video/XLayoutManager.h"

#include <QList>

#include <vector>

namespace {

constexpr uint8_t kMonitorWinMode = 4;  // the monitor's split layout
constexpr uint8_t kRotationWinMode = 8; // the layout automatic rotation starts from

void SetVideoLayout(ST_SYNCWNDLAYOUT &record, uint8_t winmode)
{
    record.productType = 0;
    record.winmode = winmode;
    record.mainDisplay = 2;
    record.dataDisplay = 0;
}

} // namespace

void XMainFrame::EnterMonitorMode(bool resetLayout)
{
    m_conference.State().monitorMode = true;
    if (resetLayout && m_room) {
        SetVideoLayout(m_room->CurrentRecord(), kMonitorWinMode);
        m_room->ShowNormalLayout(1);
    }
    if (m_room && m_room->GetControlBar())
        m_room->GetControlBar()->UpdateButtons();
    if (XMainFrameVideo *video = GetVideo())
        video->Layout().CloseAllVideos();
    m_wPagePosition = 0;
    ReceiveAllVideos(0, 0);
}

void XMainFrame::LeaveMonitorMode()
{
    m_conference.State().monitorMode = false;
    if (m_room && m_room->GetControlBar())
        m_room->GetControlBar()->UpdateButtons();
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    XLayoutSync &sync = video->Sync();
    sync.SetSendAllowed(false);
    // A copy without a main display was never synchronised: applying it would turn the room
    // into a document view, so only a real layout is re-applied.
    const bool synced = sync.Synced().mainDisplay != 0;
    if (synced)
        sync.MarkPending();
    if (m_wRoomValue2 != 0 && !IsConfMode2()) {
        sync.ApplyPendingSync(true);
    } else if (IsAutoRotation() && !synced) {
        if (m_room) {
            SetVideoLayout(m_room->CurrentRecord(), kRotationWinMode);
            m_room->ShowNormalLayout(1);
        }
    } else {
        sync.ApplyPendingSync(true);
    }
    QList<uint16_t> flagged;
    if (CDlgUserList *list = RoomUserList())
        list->CollectFlaggedChannels(flagged);
    for (uint16_t mediaId : flagged)
        sync.UpdateVideoWnd(mediaId);
    if (ViewStateNow() == 2)
        RelayoutPanels();
    StopUnwantedVideos();
    sync.SetSendAllowed(true);
    sync.SendSyncWndLayout(true);
}

void XMainFrame::RearrangeRotation()
{
    XMainFrameVideo *video = GetVideo();
    if (!IsAutoRotation() || !m_room || !video || video->Layout().GetRotationWindowCount() == 0)
        return;
    SetVideoLayout(m_room->CurrentRecord(), kRotationWinMode);
    m_room->ShowNormalLayout(1);
    // The room's rotation timer takes the rotation up again from the new arrangement.
    m_room->SetTimer(CQVClientDlg::TimerRotation, 2500);
}

void XMainFrame::LocateMainWindowUser(uint16_t exceptUserId)
{
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    const uint16_t mainUser = uint16_t(video->Layout().GetMediaIdAt(0) & 0xFFF8);
    if (mainUser != 0 && mainUser != exceptUserId)
        video->LocateUser(mainUser);
}

int XMainFrame::ReceiveAllVideos(uint32_t first, uint32_t count)
{
    XMainFrameVideo *video = GetVideo();
    if (!m_conference.State().monitorMode || !video)
        return 0;
    int wanted = int(count);
    if (wanted <= 0) {
        wanted = video->Layout().GetNominalCapacity();
        if (wanted <= 0)
            wanted = XLayoutManager::kVideoWindows;
    }
    std::vector<uint16_t> ids;
    const int taken = m_shownIds.TakeUnflagged(ids, int(first), wanted);
    m_wPagePosition = uint16_t(first + uint32_t(taken));
    QV_LOG_DEBUG("page in %d videos from %u", taken, unsigned(first));
    // No pause between the streams: the media library starts each on its own threads, and the
    // UI thread never sleeps.
    for (uint16_t mediaId : ids)
        video->Sync().UpdateVideoWnd(mediaId);
    return taken;
}

int XMainFrame::StopShowingVideo(uint16_t mediaId)
{
    if (mediaId == 0)
        return 0;
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return 1;
    const bool shown = video->Layout().IndexOfMediaId(0, mediaId) >= 0;
    video->Sync().CloseVideoWndByMediaId(mediaId);
    if (shown)
        video->Sync().SendSyncWndLayout(true);
    return 1;
}

void XMainFrame::StopUnwantedVideos()
{
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    QList<uint16_t> flagged;
    if (CDlgUserList *list = RoomUserList())
        list->CollectFlaggedChannels(flagged);
    // The own cameras and the windows the rotation drives are not the user list's to decide.
    std::vector<uint16_t> unwanted;
    XLayoutManager &layout = video->Layout();
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        CDlgVideo *window = layout.GetVideoWnd(i);
        const uint16_t id = window ? window->GetSourceId() : 0;
        if (id == 0 || flagged.contains(id) || video->IsOwnMediaId(id) ||
            video->IsReservedForRotation(window))
            continue;
        unwanted.push_back(id);
    }
    for (uint16_t id : unwanted)
        StopShowingVideo(id);
}

void XMainFrame::SetVideosHidden(bool hidden)
{
    m_bVideosHidden = hidden;
    XMainFrameVideo *video = GetVideo();
    if (!video)
        return;
    XLayoutManager &layout = video->Layout();
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        CDlgVideo *window = layout.GetVideoWnd(i);
        const uint16_t id = window ? window->GetSourceId() : 0;
        if (hidden) {
            if (id == 0 || window->GetHidden() || video->IsReservedForRotation(window))
                continue;
            window->SetHidden(true);
            video->Stop(id);
            window->update();
            continue;
        }
        if (!window || !window->GetHidden())
            continue;
        window->SetHidden(false);
        if (id != 0 && video->HasSource(id)) {
            video->Render(id, window->GetStreamId(), window->GetSafeHwnd(), WM_VIDEO_ARRIVED);
            if (const uintptr_t caption = video->CaptionHandle(id))
                window->SetRenderer(caption);
        }
        window->update();
    }
}
