/*
 * Connects a video layout and its synchroniser to the conference, media and room objects reached
 * through the frame. The layout and the synchroniser call back through the interfaces implemented
 * here, and the managers and windows are looked up at the moment of the call, not kept. Where one
 * is missing, queries fall back to a value such as false, 0 or an empty name, and commands do
 * nothing. Media starts in Render, which sets up reception and drawing, and ends in Stop. Rotation
 * calls go to the engine the frame names as active. The synchroniser's current record is shared
 * state that drag swaps and ClearShownId change.
 */
#include "controller/XMainFrameVideo.h"
#include "video/DlgVideo.h"

#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "foundation/ConfigManger.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IVideoRenderer.h"
#include "media/XMediaManager.h"
#include "room/DlgControlBar.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "video/AutoCycleVideo.h"
#include "video/VideoCycle.h"
#include "video/VideoCycleCore.h"

#include <QWidget>

// The frame is held by reference and must outlive this object. Members initialise in their
// declared order: m_ownLayout before m_layout takes its pointer, and m_layout before m_sync binds
// to what it points at. Reordering the declarations in the class would make m_sync or m_layout
// read an unset member.
XMainFrameVideo::XMainFrameVideo(XMainFrame &frame, XLayoutManager *roomLayout)
    : m_frame(frame)
    , m_ownLayout(roomLayout ? nullptr : std::make_unique<XLayoutManager>(this))
    , m_layout(roomLayout ? roomLayout : m_ownLayout.get())
    , m_sync(std::make_unique<XLayoutSync>(*m_layout, *this, *this, *this))
{
    // Once the layout has its host it can call back, and CurrentRecord or ShowVideo use m_sync
    // without a check, so the synchroniser has to exist by now.
    m_layout->SetHost(this);
    m_layout->SetMediaPlayHost(frame.MediaPlayHost());
    m_layout->SetScreenPlayHost(frame.ScreenPlayHost());
}

XMainFrameVideo::~XMainFrameVideo()
{
    // The preview goes first: closing it can stop its stream, take the synchroniser's frame lock
    // and draw into a layout window again, so m_sync and m_layout must still be in place. Without
    // a preview the id is 0 and the call returns at once.
    ClosePreview(PreviewMediaId());
    // The synchroniser works on a reference to the layout, so it ends before the layout is
    // detached or destroyed.
    m_sync.reset();
    m_layout->SetMediaPlayHost(nullptr);
    m_layout->SetScreenPlayHost(nullptr);
    // An own layout is destroyed with this object. One passed in belongs to the room window, so it
    // only loses its host pointer, which would otherwise dangle.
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
    // The far edges are computed as left plus width because QRect::right() is one less: left 10
    // and width 320 give 330 here, where right() would give 329.
    m_layout->SetRect(1, area.left(), area.top(), area.left() + area.width(),
                     area.top() + area.height());
}

bool XMainFrameVideo::IsConfOpen() const
{
    const XConfManager *conf = m_frame.GetConfManager();
    return conf && conf->IsConfOpen();
}

bool XMainFrameVideo::IsSelfPrivileged() const
{
    return m_frame.IsSelfPrivileged();
}

int XMainFrameVideo::ConferenceMode() const
{
    const XConfManager *conf = m_frame.GetConfManager();
    return conf ? conf->GetConfMode() : 0;
}

bool XMainFrameVideo::IsOwnMediaId(uint16_t mediaId) const
{
    const XMediaManager *media = m_frame.GetMediaManager();
    return media && media->IsOwnMediaId(mediaId);
}

bool XMainFrameVideo::IsConferenceMember(uint16_t mediaId) const
{
    // The mask clears the three low bits, which carry the channel, and leaves the user id: 0x1235
    // becomes 0x1230. Id 0 means no video and is ruled out before the lookup.
    return mediaId != 0 && m_frame.IsUserPresent(uint16_t(mediaId & 0xFFF8));
}

QString XMainFrameVideo::DisplayName(uint16_t userId) const
{
    QString name;
    if (const XConfManager *conf = m_frame.GetConfManager())
        conf->GetUserName(uint16_t(userId & 0xFFF8), name);
    return name;
}

// Copies the record's fields inside the callback into a local captured by reference, so it relies
// on the callback running before GetUserRecordCopy returns.
ParticipantState XMainFrameVideo::Participant(uint16_t userId) const
{
    ParticipantState state;
    XConfManager *conf = m_frame.GetConfManager();
    if (!conf)
        return state;
    conf->GetUserRecordCopy(uint16_t(userId & 0xFFF8), [&state](ST_USER_ITEM_DEPT *user) {
        // For an unknown user the callback gets null and the state keeps its defaults; callers
        // tell the two cases apart by the valid field.
        if (!user)
            return;
        state.valid = true;
        state.speakState = user->floorState;
        state.request = user->request82;
        state.videoMask = user->channels;
        state.receivedMask = user->openChannels;
    });
    return state;
}

int XMainFrameVideo::SpeakerCount() const
{
    const XConfManager *conf = m_frame.GetConfManager();
    return conf ? conf->SpeakerCount() : 0;
}

int XMainFrameVideo::SpeakerMaximum() const
{
    const XConfManager *conf = m_frame.GetConfManager();
    const ST_CONF_INFO *info = conf ? conf->GetConfInfo() : nullptr;
    return info ? info->maxSpeakers : 0;
}

// Counts windows, skipping empty ones, own cameras and ids whose low three bits are 7. With
// windows holding 0, 0x1231 and 0x1237, and neither id our own, the result is 1.
int XMainFrameVideo::ReceivedVideoCount() const
{
    int count = 0;
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        const uint16_t id = m_layout->GetMediaIdAt(i);
        if (id != 0 && (id & 7) != 7 && !IsOwnMediaId(id))
            ++count;
    }
    return count;
}

int XMainFrameVideo::VideoMaximum() const
{
    // Outside a conference the video area's windows are the only bound.
    const XConfManager *conf = m_frame.GetConfManager();
    const ST_CONF_INFO *info = conf ? conf->GetConfInfo() : nullptr;
    return info ? info->maxBroadcastVideos : XLayoutManager::kVideoWindows;
}

bool XMainFrameVideo::IsRoomMinimized() const
{
    const CQVClientDlg *room = m_frame.GetRoomWindow();
    return room && room->isMinimized();
}

uint16_t XMainFrameVideo::LeadMediaId() const
{
    const uint16_t id = m_frame.BroadcastMediaId();
    // An id ending in 7 is not a participant's camera video, so it leads nothing and 0 is
    // returned.
    return (id & 7) == 7 ? 0 : id;
}

bool XMainFrameVideo::IsSyncedLayout() const
{
    return m_frame.Conference().State().syncedLayoutSet;
}

bool XMainFrameVideo::IsNoVideo() const
{
    // The room has no switch that keeps windows assigned without drawing; pausing all videos
    // (XMainFrame::SetVideosHidden) stops their streams instead.
    return false;
}

std::vector<uint16_t> XMainFrameVideo::OrderedIds() const
{
    return m_frame.m_shownIds.Ids();
}

// Being in the list is not enough: the list also keeps videos that no window shows, with their
// flag at 0.
bool XMainFrameVideo::IsShown(uint16_t mediaId) const
{
    const auto entry = m_frame.m_shownIds.Find(mediaId);
    return entry && entry->flag != 0;
}

bool XMainFrameVideo::IsAutoCycle() const
{
    return m_frame.GetAutoCycleSwitch() != 0;
}

HWND XMainFrameVideo::RoomWindow() const
{
    return m_frame.GetRoomHwnd();
}

void XMainFrameVideo::SetVideoPaused(uint16_t mediaId, bool paused)
{
    XMediaManager *media = m_frame.GetMediaManager();
    if (IMediaChannel *channel = media ? media->GetVideoSource(mediaId) : nullptr)
        channel->EnableVideo(mediaId, paused ? 0 : 1);
}

void XMainFrameVideo::SetVideoRect(uint16_t mediaId, const QRect &rect)
{
    const XMediaManager *media = m_frame.GetMediaManager();
    if (IVideoRenderer *player = media ? media->GetMediaPlayer(mediaId) : nullptr)
        player->SetDisplayRect(rect.left(), rect.top(), rect.left() + rect.width(),
                               rect.top() + rect.height());
}

void XMainFrameVideo::AwardSpeak(uint16_t userId, uint8_t state)
{
    if (XConfManager *conf = m_frame.GetConfManager())
        conf->AwardSpeek(userId, state);
}

void XMainFrameVideo::SwitchVideo(uint16_t mediaId, bool on)
{
    if (XConfManager *conf = m_frame.GetConfManager())
        conf->CallCsSlot22(mediaId, on ? 1 : 0);
}

void XMainFrameVideo::SendChannelRequest(uint16_t userId, uint8_t channel)
{
    // The low bits of the user id are replaced by the channel: user 0x1233 with channel 2 gives
    // 0x1232. Channels above 7 are cut to their three low bits.
    if (XConfManager *conf = m_frame.GetConfManager())
        conf->SendChannelCommand(uint16_t((userId & 0xFFF8) | (channel & 7)));
}

void XMainFrameVideo::SetControlBarToolbarFlag(int flag)
{
    CQVClientDlg *room = m_frame.GetRoomWindow();
    if (CDlgControlBar *bar = room ? room->GetControlBar() : nullptr)
        bar->SetToolbarFlag(uint32_t(flag));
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
    // The start point is cleared whether or not the drag ended in a drop, so an abandoned drag
    // leaves nothing behind.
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

// Does nothing without a source, so callers that need the video test HasSource first. The low 16
// bits of streamValue are passed on as well as the whole value: 0x00050012 gives 0x0012 and
// 0x00050012.
void XMainFrameVideo::Render(uint16_t mediaId, uint32_t streamValue, HWND window,
                             UINT notifyMessage)
{
    XMediaManager *media = m_frame.GetMediaManager();
    IMediaChannel *channel = media ? media->GetVideoSource(mediaId) : nullptr;
    if (!channel)
        return;
    // Own cameras are not received over the network, so only other participants' streams are
    // started here; Stop makes the same distinction.
    if (!media->IsOwnMediaId(mediaId))
        channel->StartReceive(mediaId, streamValue);
    channel->Render(mediaId, uint16_t(streamValue & 0xFFFF), streamValue, window, notifyMessage);
}

// Undoes Render in reverse order: drawing ends before reception, so the renderer is not left
// attached to a stream that has stopped.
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

// The handle is the media player's address as a number, valid only while that player exists. 0
// means there is no player, and OpenPreview then sets neither renderer nor name.
uintptr_t XMainFrameVideo::CaptionHandle(uint16_t mediaId)
{
    const XMediaManager *media = m_frame.GetMediaManager();
    return media ? reinterpret_cast<uintptr_t>(media->GetMediaPlayer(mediaId)) : 0;
}

void XMainFrameVideo::StartAudio(uint16_t userId, uint32_t streamValue)
{
    m_frame.StartUserAudio(userId, streamValue);
}

uint16_t XMainFrameVideo::OwnUserId() const
{
    return m_frame.GetSelfUserId();
}

uint16_t XMainFrameVideo::PresenterId() const
{
    return m_frame.Conference().State().presenterId;
}

uint16_t XMainFrameVideo::LayoutSenderId() const
{
    return m_frame.Conference().State().syncedLayoutFrom;
}

void XMainFrameVideo::TellLayoutStaysOwn(uint16_t presenterId)
{
    constexpr unsigned kTextLayoutStaysOwn = 11333;
    ShowMessage(
        GetLangString(kTextLayoutStaysOwn).replace(QLatin1String("%s"), DisplayName(presenterId)));
}

QString XMainFrameVideo::FormatUserName(uint16_t mediaId) const
{
    return DisplayName(mediaId);
}

void XMainFrameVideo::ApplyRoomLayout(XLayoutManager &layout, const ST_SYNCWNDLAYOUT &record)
{
    CQVClientDlg *room = m_frame.GetRoomWindow();
    // Compared by address: only the room window's own layout goes through the room. Any other
    // layout, or a missing room window, gets the record applied directly.
    if (!room || &room->GetLayoutManager() != &layout) {
        XLayoutSync::ApplyVideoAreaLayout(layout, record);
        return;
    }
    // The room window lays out its panels and the video area from its own record.
    room->CurrentRecord().TakeModesOf(record);
    room->ShowNormalLayout(0);
}

void XMainFrameVideo::FullVideo(uint16_t mediaId, bool on)
{
    // The room window takes the request when there is one, so that it can handle its own panels;
    // otherwise only the layout is switched.
    if (CQVClientDlg *room = m_frame.GetRoomWindow())
        room->FullVideo(mediaId, on ? 1 : 0);
    else
        m_layout->SetFullScreen(mediaId, on, -1);
}

void XMainFrameVideo::SetControlBarFullScreen(uint8_t productType)
{
    CQVClientDlg *room = m_frame.GetRoomWindow();
    if (CDlgControlBar *bar = room ? room->GetControlBar() : nullptr)
        bar->SetFullScreenMode(productType);
}

int XMainFrameVideo::ViewState() const
{
    return m_frame.Conference().State().screenBroadcast;
}

bool XMainFrameVideo::IsRemoteControl() const
{
    return m_frame.Conference().State().remoteControl == 1;
}

int XMainFrameVideo::MediaPlayState() const
{
    return m_frame.Conference().State().mediaShareState;
}

uint16_t XMainFrameVideo::RoomValue2() const
{
    return m_frame.m_wRoomValue2;
}

void XMainFrameVideo::CloseUserVideo(uint16_t mediaId)
{
    // The device panel has no preview window of its own; the participant panel's is freed.
    ClosePreview(mediaId);
}

void XMainFrameVideo::DeferMedia(uint16_t mediaId, bool start)
{
    // Despite its name, this call carries out the start (1) or stop (0). The page code uses it to
    // ask for a stream that has no source yet.
    if (XConfManager *conf = m_frame.GetConfManager())
        conf->IsValidMediaId(mediaId, start ? 1 : 0);
}

// Needs a known user with rights who is not speaking and whose group equals our own. Our group
// counts as 0 when we have no rights record, so a broadcaster in group 0 is then heard and one in
// group 3 is not.
bool XMainFrameVideo::WantsBroadcastAudio(uint16_t userId) const
{
    XConfManager *conf = m_frame.GetConfManager();
    if (!conf)
        return false;
    bool found = false;
    bool speaking = false;
    conf->GetUserRecordCopy(uint16_t(userId & 0xFFF8), [&](ST_USER_ITEM_DEPT *user) {
        if (!user)
            return;
        found = true;
        speaking = user->floorState == 2;
    });
    const auto rights = conf->CallRightsSlot14(uint16_t(userId & 0xFFF8));
    const auto own = conf->CallRightsSlot14(conf->GetSelfUserId());
    return found && rights && !speaking && rights->groupId == (own ? own->groupId : 0);
}

void XMainFrameVideo::MarkShown(uint16_t mediaId, bool shown)
{
    // The list keeps every participant video in order; the flag tells the paging which of them
    // a window shows.
    if (shown && !m_frame.m_shownIds.Find(mediaId))
        m_frame.m_shownIds.Add(mediaId);
    // Hiding only lowers the flag; the id keeps its place in the list, so page positions do not
    // shift when a window closes.
    m_frame.m_shownIds.SetFlag(mediaId, shown ? 1 : 0);
}

// ---- Video rotation ----------------------------------------------------------------------------

bool XMainFrameVideo::IsReservedForRotation(const CDlgVideo *window) const
{
    const CVideoCycleCore *rotation = m_frame.ActiveRotation();
    return rotation && rotation->IsCycleWindow(window);
}

// ClosePreview calls this only when no layout window still holds the source, since a video on
// display must not be offered as a candidate.
void XMainFrameVideo::ReturnToRotation(uint16_t mediaId)
{
    if (CVideoCycleCore *rotation = m_frame.ActiveRotation())
        rotation->PushBack(mediaId);
}

// Also reached through RotationSlot, which OpenPreview uses while automatic rotation is on; with
// it off, OpenPreview calls RemoveFromRotation instead.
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

// Clears the id in the synchroniser's record only; the window itself is untouched. The range check
// keeps an index such as -1 from writing outside the array.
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
    // The timer lives on the room window and its interval comes from the engine, so if either is
    // missing, or the switch is off, neither the timer nor the first pass starts.
    if (!IsAutoCycle() || !rotation || !room)
        return;
    room->SetTimer(CQVClientDlg::TimerRotation, UINT(rotation->GetInterval()));
    rotation->PumpAndRelayout();
}

void XMainFrameVideo::RotationStopped()
{
    // The timer is ended only while the switch still reads as on, so this has to be called before
    // the switch is turned off.
    if (!IsAutoCycle())
        return;
    if (CQVClientDlg *room = m_frame.GetRoomWindow())
        room->KillTimer(CQVClientDlg::TimerRotation);
}
