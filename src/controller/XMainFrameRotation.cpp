/*
 * Carries out what the rotation engines ask for by passing each call to the open room's video
 * area, the room window or the controller. The video area and the room are looked up anew on each
 * call, so a room closed between two calls leaves no stale pointer here.
 */
#include "controller/XMainFrameRotation.h"

#include "controller/XMainFrame.h"
#include "controller/XMainFrameVideo.h"
#include "room/QVClientDlg.h"

void XMainFrameRotation::SwitchWindow(CDlgVideo *window, uint16_t mediaId)
{
    if (XMainFrameVideo *video = m_frame.GetVideo())
        video->Sync().OpenVideoInWnd(window, mediaId, nullptr);
}

void XMainFrameRotation::StopMedia(uint16_t mediaId)
{
    XMainFrameVideo *video = m_frame.GetVideo();
    // Stop is called only for a source the video area has.
    if (video && video->HasSource(mediaId))
        video->Stop(mediaId);
}

void XMainFrameRotation::ClearShownId(int placeIndex)
{
    XMainFrameVideo *video = m_frame.GetVideo();
    // The index is checked against the window count because it addresses the shown-id array
    // directly.
    if (video && placeIndex >= 0 && placeIndex < XLayoutManager::kVideoWindows)
        video->Sync().Current().wVideoUserID[placeIndex] = 0;
}

void XMainFrameRotation::SendLayout()
{
    if (XMainFrameVideo *video = m_frame.GetVideo())
        video->Sync().SendSyncWndLayout(true);
}

int XMainFrameRotation::VideoMaximum() const
{
    XMainFrameVideo *video = m_frame.GetVideo();
    return video ? video->VideoMaximum() : 0;
}

int XMainFrameRotation::FlaggedChannelCount() const
{
    CQVClientDlg *room = m_frame.GetRoomWindow();
    return room ? room->CountFlaggedChannels() : 0;
}

uint8_t XMainFrameRotation::StateByte() const
{
    return m_frame.GetStateByte();
}

bool XMainFrameRotation::IsAutomaticLayout() const
{
    XMainFrameVideo *video = m_frame.GetVideo();
    return video && video->Layout().IsMultiScreenMode();
}

// The pass is posted, not handled on the spot, so the engine's call returns before the room lays
// itself out again.
void XMainFrameRotation::RotationPassDone(int switched)
{
    if (CQVClientDlg *room = m_frame.GetRoomWindow())
        room->PostMessage(CQVClientDlg::WM_ROTATION_RELAYOUT, 1, LPARAM(switched));
}
