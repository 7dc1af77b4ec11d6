// The conference server's notices about videos and the shared conference data: a media id
// opened or closed, a participant's video broadcast to everybody, and the parts of the shared
// data that the room shows (marquee, recording permission, free talk, server recording).
#include "controller/XMainFrame.h"

#include "conference/RoomText.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "room/DlgFullDockX.h"
#include "room/DlgHouselamp.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "video/LayoutSync.h"

#include <algorithm>

namespace {

constexpr unsigned kTextClosed = 157;
constexpr unsigned kTextOpened = 160;
constexpr unsigned kTextMediaError = 166;
constexpr unsigned kTextBroadcastStopped = 178;
constexpr unsigned kTextBroadcastStarted = 181;
constexpr unsigned kTextBroadcast = 184;
constexpr unsigned kTextBroadcastFailed = 187;
constexpr unsigned kTextMediaId = 2389;
constexpr unsigned kTextMediaPlayButton = 1060;
constexpr unsigned kTextServerRecording = 2791;
constexpr unsigned kTextServerRecordingOff = 2794;
constexpr unsigned kTextRecordingEnded = 2797;
constexpr unsigned kRecordingReasons[] = {2800, 2803, 2806, 2809};

constexpr uint16_t kOffsetMarquee = 13;
constexpr uint16_t kOffsetLocalRecord = 270;
constexpr uint16_t kOffsetFreeTalk = 272;
constexpr uint16_t kOffsetServerRecord = 274;
// A marquee notice carries the count byte and at most 258 text bytes.
constexpr uint16_t kMarqueeNoticeMax = 259;
constexpr uint16_t kBroadcastChannel = 7;

// The media library's error codes of a source, each with its own reason text.
unsigned MediaErrorReason(uint32_t code)
{
    switch (code) {
    case 0x100C:
        return 169;
    case 0x100E:
        return 172;
    case 0x1010:
        return 175;
    default:
        return 0;
    }
}

} // namespace

QString XMainFrame::MediaIdLine(unsigned leadText, uint16_t mediaId, const QString &tail) const
{
    return RoomText::UserLine(RoomText::Lang(leadText),
                              RoomText::ShortName(RoomText::UserName(m_pConfManager.get(), mediaId)),
                              mediaId, tail);
}

uint32_t XMainFrame::StreamValueOf(uint16_t mediaId)
{
    const auto item = m_conference.Panels().GetUserItem(uint16_t(mediaId & 0xFFF8));
    return item ? item->streamValue : 0;
}

bool XMainFrame::ShowUserVideo(uint16_t mediaId)
{
    XMainFrameVideo *video = GetVideo();
    return video && video->Sync().ShowUserVideo(mediaId, StreamValueOf(mediaId));
}

// ---- 0x351: a media id opened or closed ----------------------------------------------------

void XMainFrame::OnUserStateNotify(uint16_t mediaId, uint32_t code, uint32_t flag)
{
    QV_LOG_DEBUG("user state media=%u code=%u flag=%u", unsigned(mediaId), code, flag);
    if (code == 0 && flag == 0) {
        if (m_pConfManager)
            m_pConfManager->FindUserLocked(mediaId, 0xFF, 0xFF, 1);
        if (StopShowingVideo(mediaId))
            AddNoteText(MediaIdLine(kTextMediaId, mediaId, RoomText::Lang(kTextClosed)));
        return;
    }
    // An open: 1 from the server, 123 for an own channel that the conference manager opens
    // itself (a layout the chair sends may hold the own camera).
    if (code == 0 && flag != 0) {
        // A close that the server reported before this open wins: the entry says so.
        if (m_pConfManager && !m_pConfManager->UpdateUserLocked(mediaId))
            return;
        ShowUserVideo(mediaId);
        AddNoteText(MediaIdLine(kTextMediaId, mediaId, RoomText::Lang(kTextOpened)));
        return;
    }
    if (code == 0)
        return;
    const unsigned reason = MediaErrorReason(code);
    const QString tail = reason ? QStringLiteral("%1:%2").arg(RoomText::Lang(kTextMediaError),
                                                              RoomText::Lang(kTextOpened))
                                : RoomText::Lang(kTextOpened);
    AddNoteText(MediaIdLine(reason ? reason : kTextMediaError, mediaId, tail));
}

// ---- 0x553: a participant's video broadcast to everybody ------------------------------------

void XMainFrame::OnBroadcastVideo(uint16_t mediaId, uint32_t code, uint8_t start, uint32_t value)
{
    (void)value;
    if (code != 0) {
        AddNoteText(MediaIdLine(kTextMediaError, mediaId, RoomText::Lang(kTextBroadcastFailed)));
        return;
    }
    const uint16_t channel = mediaId & 7;
    const bool monitor = m_conference.State().monitorMode;
    CRoomControlState &state = m_conference.State();
    if (!start) {
        if (CDlgUserList *list = RoomUserList())
            list->OnUserFlags(mediaId, 0);
        AddNoteText(MediaIdLine(kTextBroadcast, mediaId, RoomText::Lang(kTextBroadcastStopped)));
        QV_LOG_DEBUG("停止广播%d的视频 是第七路吗7==%d", mediaId, channel);
        if (!monitor || channel == kBroadcastChannel) {
            if (channel == kBroadcastChannel && state.mediaShareState == 2) {
                if (!monitor) {
                    StopMediaPlay();
                } else {
                    StopMediaShare();
                    SetControlBarState(kTextMediaPlayButton, 0);
                }
            }
            // Takes it out of its window and tells the others when the layout changed.
            StopShowingVideo(mediaId);
        }
        if (m_wBroadcastVideoId == mediaId)
            m_wBroadcastVideoId = 0;
        return;
    }
    QV_LOG_DEBUG("开始接收广播%d的视频 是第七路吗7==%d", mediaId, channel);
    m_wBroadcastVideoId = mediaId;
    if (!monitor || channel == kBroadcastChannel) {
        // The user list marks what the room shows, as for the videos shown on entry.
        if (ShowUserVideo(mediaId)) {
            if (CDlgUserList *list = RoomUserList())
                list->OnUserFlags(mediaId, 1);
            if (channel == kBroadcastChannel)
                ShowReceivedMedia();
        }
    }
    if (channel == kBroadcastChannel && state.mediaShareState == 0) {
        state.mediaShareState = 2;
        SetControlBarState(kTextMediaPlayButton, 1);
    }
    AddNoteText(MediaIdLine(kTextBroadcast, mediaId, RoomText::Lang(kTextBroadcastStarted)));
}

// ---- 0x365: the shared conference data changed ----------------------------------------------

void XMainFrame::OnConfNotice(uint16_t offset, uint16_t length, const uint8_t *data)
{
    QV_LOG_DEBUG("conference data offset=%u length=%u", unsigned(offset), unsigned(length));
    switch (offset) {
    case kOffsetMarquee:
        ShowMarquee(length, data);
        break;
    case kOffsetLocalRecord:
        if (m_pConfManager && m_pConfManager->IsConfFlagSet() && m_room
            && m_room->GetStatusBar())
            m_room->GetStatusBar()->UpdateRecordState();
        break;
    case kOffsetFreeTalk:
        OnFreeTalkChanged();
        break;
    case kOffsetServerRecord:
        // Only a conference that the server may record speaks of its recording.
        if (length >= 1 && data && m_pConfManager && m_pConfManager->IsRecordingAllowed())
            ShowServerRecording(data[0]);
        break;
    default:
        break;
    }
}

void XMainFrame::ShowMarquee(uint16_t length, const uint8_t *data)
{
    if (!m_room || !data || length == 0)
        return;
    if (length == 1) {
        if (data[0] == 0)
            m_room->GetHouselampDialog()->UpdateState(QString(), 1);
        return;
    }
    if (length > kMarqueeNoticeMax) {
        QV_LOG_WARN("marquee notice of %u bytes dropped", unsigned(length));
        return;
    }
    // The count byte may not reach past the bytes that came with the notice.
    const int count = std::min<int>(data[0], length - 1);
    const QByteArray narrow(reinterpret_cast<const char *>(data + 1), count);
    m_room->GetHouselampDialog()->UpdateState(CTextConvert::ToWide(narrow), 1);
}

void XMainFrame::OnFreeTalkChanged()
{
    if (!m_room || !m_room->GetStatusBar())
        return;
    RefreshStatusBar();
    if (CDlgFullDockX *dock = m_room->GetFullDock())
        dock->RefreshButtons();
    // Free talk ended: an open microphone closes with it.
    if (IsOwnMicOpen() && m_pConfManager && m_pConfManager->GetRoomData().switch272 == 0)
        m_room->OnCloseMic();
}

void XMainFrame::ShowServerRecording(uint8_t value)
{
    CDlgStatusBar *bar = m_room ? m_room->GetStatusBar() : nullptr;
    if (value & 1) {
        ShowMsgTip(GetLangString(kTextServerRecording));
        if (bar)
            bar->ShowRecordPanel(SW_SHOW);
        return;
    }
    QString text;
    if (value == 0) {
        text = GetLangString(kTextServerRecordingOff);
    } else {
        const int reason = (value >> 1) - 1;
        text = GetLangString(kTextRecordingEnded);
        if (reason >= 0 && reason < 4)
            text = QStringLiteral("%1,%2").arg(GetLangString(kRecordingReasons[reason]), text);
    }
    ShowMsgTip(text);
    AddNoteText(text);
    if (bar)
        bar->ShowRecordPanel(SW_HIDE);
}

// ---- The own microphone and data flag for the conference side -------------------------------

bool XMainFrame::IsOwnMicOpen() const
{
    const CDlgStatusBar *bar = m_room ? m_room->GetStatusBar() : nullptr;
    return bar && bar->GetMicState() != 0;
}

void XMainFrame::ClearOwnDataFlag()
{
    const int64_t sortValue = WriteOwnMicByte(0);
    if (CDlgUserList *list = RoomUserList(); list && sortValue >= 0)
        list->SetUserData(GetSelfUserId(), uint32_t(sortValue + 10));
}
