#include "controller/XMainFrameVideo.h"

#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "interfaces/IMediaChannel.h"
#include "media/XMediaManager.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "video/AutoCycleVideo.h"
#include "video/VideoCycle.h"
#include "video/VideoCycleCore.h"

#include <QWidget>

XMainFrameVideo::XMainFrameVideo(XMainFrame &frame, XLayoutManager *roomLayout)
    : m_frame(frame)
    , m_ownLayout(roomLayout ? nullptr : std::make_unique<XLayoutManager>(this))
    , m_layout(roomLayout ? roomLayout : m_ownLayout.get())
    , m_sync(std::make_unique<XLayoutSync>(*m_layout, *this, *this, this))
{
    m_layout->SetHost(this);
    m_layout->SetMediaPlayHost(frame.MediaPlayHost());
}

XMainFrameVideo::~XMainFrameVideo()
{
    m_sync.reset();
    m_layout->SetMediaPlayHost(nullptr);
    if (m_ownLayout)
        m_ownLayout->Destroy();
    else
        m_layout->SetHost(nullptr);
}

void XMainFrameVideo::Create(QWidget *room, const QRect &area)
{
    // The room window creates and places its own video area.
    if (!m_ownLayout)
        return;
    m_layout->Create(room);
    SetArea(area);
}

void XMainFrameVideo::SetArea(const QRect &area)
{
    m_layout->SetRect(0, 0, 0, 0, 0);
    m_layout->SetRect(1, area.left(), area.top(), area.left() + area.width(),
                     area.top() + area.height());
}

bool XMainFrameVideo::IsConfOpen() const
{
    const XConfManager *conf = m_frame.GetConfManager();
    return conf && conf->IsConfOpen();
}

bool XMainFrameVideo::IsOwnMediaId(uint16_t mediaId) const
{
    const XMediaManager *media = m_frame.GetMediaManager();
    return media && media->IsOwnMediaId(mediaId);
}

bool XMainFrameVideo::IsConferenceMember(uint16_t mediaId) const
{
    return mediaId != 0 && m_frame.IsUserPresent(uint16_t(mediaId & 0xFFF8));
}

QString XMainFrameVideo::DisplayName(uint16_t userId) const
{
    QString name;
    if (const XConfManager *conf = m_frame.GetConfManager())
        conf->GetUserName(uint16_t(userId & 0xFFF8), name);
    return name;
}

ParticipantState XMainFrameVideo::Participant(uint16_t userId) const
{
    ParticipantState state;
    XConfManager *conf = m_frame.GetConfManager();
    if (!conf)
        return state;
    conf->GetUserRecordCopy(uint16_t(userId & 0xFFF8), [&state](ST_USER_ITEM_DEPT *user) {
        if (!user)
            return;
        state.valid = true;
        state.speakState = user->floorState;
        state.videoMask = user->channels;
        state.receivedMask = user->openChannels;
    });
    return state;
}

int XMainFrameVideo::VideoMaximum() const
{
    return XLayoutManager::kVideoWindows;
}

bool XMainFrameVideo::IsAutoCycle() const
{
    return m_frame.GetAutoCycleSwitch() != 0;
}

HWND XMainFrameVideo::RoomWindow() const
{
    return m_frame.GetRoomHwnd();
}

void XMainFrameVideo::ShowMessage(const QString &text)
{
    m_frame.ShowMsgTip(text);
}

bool XMainFrameVideo::SendCameraCommand(uint16_t userId, uint16_t subCommand,
                                        const QByteArray &data)
{
    XConfManager *conf = m_frame.GetConfManager();
    return conf && conf->SendConfCommand(userId, subCommand, data.constData(),
                                         uint16_t(data.size())) >= 0;
}

void XMainFrameVideo::ControlOwnCamera(unsigned channel, int action)
{
    if (XMediaManager *media = m_frame.GetMediaManager())
        media->ControlCamera(int(channel), action);
}

void XMainFrameVideo::EndDragMove(const QPoint &start, const QPoint &end, bool dropped)
{
    // The swap sends the new layout itself.
    if (dropped)
        m_layout->SwapVideoByPoint(start.x(), start.y(), end.x(), end.y(), &m_sync->Current());
    m_dragStart = QPoint();
}

void XMainFrameVideo::LocateUser(uint16_t userId)
{
    CQVClientDlg *room = m_frame.GetRoomWindow();
    CDlgUserList *list = room ? room->GetUserList() : nullptr;
    if (list && list->SelectUser(userId))
        list->show();
}

bool XMainFrameVideo::IsChair() const
{
    return m_frame.IsConfMode2();
}

bool XMainFrameVideo::SendConfCommand(uint16_t toUser, uint16_t code, const void *data,
                                      uint16_t length)
{
    XConfManager *conf = m_frame.GetConfManager();
    return conf && conf->SendConfCommand(toUser, code, data, length) == 0;
}

bool XMainFrameVideo::HasSource(uint16_t mediaId) const
{
    const XMediaManager *media = m_frame.GetMediaManager();
    return mediaId != 0 && media && media->GetVideoSource(mediaId) != nullptr;
}

void XMainFrameVideo::Render(uint16_t mediaId, uint32_t streamValue, HWND window,
                             UINT notifyMessage)
{
    XMediaManager *media = m_frame.GetMediaManager();
    IMediaChannel *channel = media ? media->GetVideoSource(mediaId) : nullptr;
    if (!channel)
        return;
    if (!media->IsOwnMediaId(mediaId))
        channel->StartReceive(mediaId, streamValue);
    channel->Render(mediaId, uint16_t(streamValue & 0xFFFF), streamValue, window, notifyMessage);
}

void XMainFrameVideo::Stop(uint16_t mediaId)
{
    XMediaManager *media = m_frame.GetMediaManager();
    IMediaChannel *channel = media ? media->GetVideoSource(mediaId) : nullptr;
    if (!channel)
        return;
    channel->StopRender(mediaId);
    if (!media->IsOwnMediaId(mediaId))
        channel->StopReceive(mediaId);
}

uintptr_t XMainFrameVideo::CaptionHandle(uint16_t mediaId)
{
    const XMediaManager *media = m_frame.GetMediaManager();
    return media ? reinterpret_cast<uintptr_t>(media->GetMediaPlayer(mediaId)) : 0;
}

uint16_t XMainFrameVideo::OwnUserId() const
{
    return m_frame.GetSelfUserId();
}

QString XMainFrameVideo::FormatUserName(uint16_t mediaId) const
{
    return DisplayName(mediaId);
}

int XMainFrameVideo::ViewState() const
{
    return m_frame.Conference().State().screenBroadcast;
}

void XMainFrameVideo::MarkShown(uint16_t mediaId, bool shown)
{
    // The list keeps every participant video in order; the flag tells the paging which of them
    // a window shows.
    if (shown && !m_frame.m_shownIds.Find(mediaId))
        m_frame.m_shownIds.Add(mediaId);
    m_frame.m_shownIds.SetFlag(mediaId, shown ? 1 : 0);
}

// ---- Video rotation ----------------------------------------------------------------------------

bool XMainFrameVideo::IsReservedForRotation(const CDlgVideo *window) const
{
    const CVideoCycleCore *rotation = m_frame.ActiveRotation();
    return rotation && rotation->IsCycleWindow(window);
}

void XMainFrameVideo::ReturnToRotation(uint16_t mediaId)
{
    if (CVideoCycleCore *rotation = m_frame.ActiveRotation())
        rotation->PushBack(mediaId);
}

void XMainFrameVideo::TakeFromRotation(uint16_t mediaId)
{
    if (CVideoCycleCore *rotation = m_frame.ActiveRotation())
        rotation->DropCandidate(mediaId);
}

void XMainFrameVideo::JoinRotation(CDlgVideo *window, int placeIndex)
{
    if (CVideoCycleCore *rotation = m_frame.ActiveRotation())
        rotation->AddCycleWindow(window, placeIndex);
}

void XMainFrameVideo::LeaveRotation(CDlgVideo *window)
{
    if (CVideoCycleCore *rotation = m_frame.ActiveRotation())
        rotation->RemoveCycleWindow(window);
}

void XMainFrameVideo::ClearShownId(int placeIndex)
{
    if (placeIndex >= 0 && placeIndex < XLayoutManager::kVideoWindows)
        m_sync->Current().wVideoUserID[placeIndex] = 0;
}

void XMainFrameVideo::RemoveFromRotation(uint16_t mediaId)
{
    if (CVideoCycleCore *rotation = m_frame.ActiveRotation())
        rotation->RemoveMedia(mediaId);
}

bool XMainFrameVideo::IsMonitorMode() const
{
    return m_frame.IsMonitorMode();
}

int XMainFrameVideo::RotationCandidateCount() const
{
    const CVideoCycle *rotation = m_frame.GetVideoCycle();
    return rotation ? rotation->CountEligibleCandidates() : 0;
}

void XMainFrameVideo::RotationStarted()
{
    // The automatic rotation runs on the room window's timer 16, its first pass at once.
    AutoCycleVideo *rotation = m_frame.GetAutoCycle();
    CQVClientDlg *room = m_frame.GetRoomWindow();
    if (!IsAutoCycle() || !rotation || !room)
        return;
    room->SetTimer(CQVClientDlg::TimerRotation, UINT(rotation->GetInterval()));
    rotation->PumpAndRelayout();
}

void XMainFrameVideo::RotationStopped()
{
    if (!IsAutoCycle())
        return;
    if (CQVClientDlg *room = m_frame.GetRoomWindow())
        room->KillTimer(CQVClientDlg::TimerRotation);
}
