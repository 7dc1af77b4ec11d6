// Network events: what the room does for each event that a library reported.
#include "controller/XMainFrame.h"

#include "conference/ConfText.h"
#include "conference/NarrowField.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrameRoom.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"
#include "media/XMediaManager.h"
#include "room/QVClientDlg.h"
#include "room/XMainFrameMessages.h"

#include <algorithm>

namespace {

// The text id of a status of 1 to 5 (file list) or 1 to 6 (document results); 0 for none.
unsigned StatusTextId(const unsigned *ids, int count, int32_t status)
{
    // The ids are stored from index 0 but statuses count from 1, hence the subtraction: status 3
    // of 5 reads ids[2]. Status 0, a negative one or one above count gives 0, which the callers
    // take as leaving the status text alone.
    return status >= 1 && status <= count ? ids[status - 1] : 0;
}

} // namespace

// Runs one reported event to its end and returns 0 for every code. The handlers build their notes
// in the shared m_strStatus, and an unknown code does nothing but clear it.
int XMainFrame::OnNetMessage(uint32_t code, int32_t status)
{
    switch (code) {
    case NETMSG_WB_FILELIST: {
        QV_LOG_DEBUG("NETMSG_WB_FILELIST:%d", status);
        static constexpr unsigned kTexts[] = {277, 280, 283, 286, 289};
        if (const unsigned id = StatusTextId(kTexts, 5, status))
            m_strStatus = GetLangString(id);
        AddNoteText(m_strStatus);
        break;
    }
    case NETMSG_WB_MSGRESULt: {
        QV_LOG_DEBUG("NETMSG_WB_MSGRESULt:%d", status);
        // Statuses 3 and 6 share text 328, so the table needs six entries although it holds five
        // different ids.
        static constexpr unsigned kTexts[] = {322, 325, 328, 340, 331, 328};
        if (const unsigned id = StatusTextId(kTexts, 6, status))
            m_strStatus = GetLangString(id);
        AddNoteText(m_strStatus);
        break;
    }
    case NETMSG_CONNECTED_MEDIASERVER:
        OnMediaServerConnected(status);
        // The media server has answered its log-in (either way): the other servers follow.
        ContinueDataServerLogin();
        break;
    case NETMSG_CONNECTED_STREAMSERVER:
        OnStreamServerConnected(status);
        break;
    case NETMSG_MEDIA_STATUS_F:
    case NETMSG_MEDIA_STATUS_10:
    case NETMSG_MEDIA_STATUS_12:
    case NETMSG_MEDIA_STATUS_13: {
        // The note joins two texts: one names the event, the other its outcome.
        // NETMSG_MEDIA_STATUS_10 with status 0, for example, gives text 313 followed by text 307.
        const unsigned kind = code == NETMSG_MEDIA_STATUS_F    ? 310
                              : code == NETMSG_MEDIA_STATUS_10 ? 313
                              : code == NETMSG_MEDIA_STATUS_12 ? 316
                                                               : 319;
        m_strStatus = GetLangString(kind) + GetLangString(status ? 304 : 307);
        AddNoteText(m_strStatus);
        // Only the log line is cut; the note above got the full text. The limit counts UTF-16
        // units before the conversion, so the logged bytes can be more than 4095.
        QV_LOG_DEBUG("%s", CTextConvert::ToMultiByte(m_strStatus.left(4095)).constData());
        break;
    }
    case NETMSG_SCREEN_LOGIN:
        OnScreenLoginResult(status);
        break;
    case NETMSG_SCREEN_SHARE:
        OnScreenShareResult(status);
        break;
    case NETMSG_SCREEN_MSGOFRECEVIER:
        QV_LOG_DEBUG("NETMSG_SCREEN_MSGOFRECEVIER 1");
        if (status == 1 && GetScreenShare()) {
            m_strStatus = GetLangString(352);
            AddNoteText(m_strStatus);
        } else if (status == 2 && GetScreenShare()
                   && m_conference.State().screenBroadcast == 2 && IsConnectionLost()) {
            // Reached only while another participant's screen is viewed (screenBroadcast 2, set in
            // OnScreenLoginResult) and the connection is lost; otherwise status 2 changes nothing.
            GetScreenShare()->StopView(0);
            m_strStatus = GetLangString(355);
            AddNoteText(m_strStatus);
            ShowMsgTip(m_strStatus);
        }
        QV_LOG_DEBUG("NETMSG_SCREEN_MSGOFRECEVIER 2");
        break;
    case NETMSG_SCREEN_MSGOFSENDER:
        QV_LOG_DEBUG("NETMSG_SCREEN_MSGOFSENDER 1");
        if (status == 1) {
            // 1 stands for the own screen being sent, 2 for viewing someone else's.
            m_conference.State().screenBroadcast = 1;
            m_conference.Share().AnnounceOwnScreen(true);
            m_strStatus = GetLangString(358);
            AddNoteText(m_strStatus);
        }
        QV_LOG_DEBUG("NETMSG_SCREEN_MSGOFSENDER 2");
        break;
    case NETMSG_VIDEO_SYNC:
        QV_LOG_DEBUG("NETMSG_VIDEO_SYNC 1");
        if (XMainFrameVideo *video = GetVideo())
            video->Sync().SendSyncWndLayout(true);
        QV_LOG_DEBUG("NETMSG_VIDEO_SYNC 2");
        break;
    default:
        break;
    }
    // The text must not outlast its event: a status outside the tables above passes m_strStatus on
    // unchanged, and would otherwise repeat an earlier note.
    m_strStatus.clear();
    return 0;
}

void XMainFrame::OnMediaServerConnected(int32_t status)
{
    QV_LOG_DEBUG("NETMSG_CONNECTED_MEDIASERVER 1");
    if (status) {
        const QByteArray address = RecordText::Narrow(m_serverAddr.mediaAddress);
        QV_LOG_INFO("AVServer ip=%s", address.constData());
        m_nMediaConnectFailures = 0;
        m_strStatus = GetLangString(292);
        AddNoteText(m_strStatus);
        m_strStatus = QStringLiteral("IP:%1").arg(CTextConvert::GbkToWide(address));
        AddNoteText(m_strStatus);
    } else {
        m_strStatus = GetLangString(295);
        AddNoteText(m_strStatus);
        // The first two failures in a row are only counted; the third calls ResetAVServerIp and
        // starts the count again. A successful connection in between also sets it back to 0.
        if (++m_nMediaConnectFailures > 2) {
            ResetAVServerIp();
            m_nMediaConnectFailures = 0;
        }
    }
    m_nMediaServerState = uint32_t(status);
    if (status)
        GiveStatusBarAudio();
    QV_LOG_DEBUG("NETMSG_CONNECTED_MEDIASERVER 2");
}

// The status only selects the note. The setup below it runs on the first answer of either kind and
// is skipped while receiversAdded stays set, so a reconnect does not add the receivers twice.
void XMainFrame::OnStreamServerConnected(int32_t status)
{
    QV_LOG_DEBUG("NETMSG_CONNECTED_STREAMSERVER 1");
    m_strStatus = GetLangString(status ? 298 : 301);
    AddNoteText(m_strStatus);
    if (m_conference.State().receiversAdded)
        return;
    // RoomUserChannels also reads this flag: outside monitor mode it shows open channels only once
    // it is set.
    m_conference.State().receiversAdded = true;
    if (XMediaManager *media = GetMediaManager()) {
        // The device count is clamped before it is narrowed to eight bits: 300 becomes 254 and -1
        // becomes 0, where a bare cast would turn 256 into 0.
        UpdateUserVideoState(media->VideoCaptureBits(), media->AudioCaptureState(),
                             uint8_t(media->VideoCaptureCount()), 0,
                             uint8_t(std::clamp(GetCaptureDeviceCount(), 0, 254)), 0);
    }
    if (m_pConfManager) {
        const uint16_t self = GetSelfUserId();
        for (const ST_USER_ITEM_DEPT &user : m_pConfManager->GetServerList()) {
            if (user.userId != self)
                AddRecvForUser(user);
        }
    }
    if (XMainFrameVideo *video = GetVideo())
        video->Sync().ApplyPendingSync(false);
    // The room window's network-quality timer reads the media library's samples from now on.
    if (m_room)
        m_room->SetTimer(CQVClientDlg::TimerNetQuality, 15000);
    QV_LOG_DEBUG("NETMSG_CONNECTED_STREAMSERVER 2");
}

// Here 0 means success, unlike the two server handlers above, where a nonzero status does.
void XMainFrame::OnScreenLoginResult(int32_t status)
{
    QV_LOG_DEBUG("NETMSG_SCREEN_LOGIN 1");
    if (status == 0) {
        uint16_t sharer = 0;
        uint32_t value = 0;
        if (m_pConfManager) {
            sharer = m_pConfManager->GetRoomData().screenSharerId;
            value = m_pConfManager->GetRoomData().screenShareValue;
        }
        QV_LOG_DEBUG("登陆屏幕共享服务器成功 screenUserID=%d", sharer);
        // A share already running when the log-in completes is opened here, provided the sharer is
        // another participant who is present and the share value is set.
        if (sharer != 0 && sharer != GetSelfUserId() && IsUserPresent(sharer) && value != 0
            && GetScreenShare()) {
            m_conference.State().remoteChannelId = sharer;
            GetScreenShare()->StartView(sharer, value);
            m_conference.State().screenBroadcast = 2;
            RelayoutPanels();
        }
        m_strStatus = GetLangString(343);
        AddNoteText(m_strStatus);
    } else if (status == 1) {
        m_strStatus = GetLangString(346);
        AddNoteText(m_strStatus);
    } else {
        // Any other status is shown as a number after the text, so status 5 ends in "Err=5".
        m_strStatus = QStringLiteral("%1 Err=%2").arg(GetLangString(349)).arg(status);
        AddNoteText(m_strStatus);
    }
    QV_LOG_DEBUG("NETMSG_SCREEN_LOGIN 2");
}

// Results 0 and 1 go on to the control side, 2 only shows a tip, and other values are just logged.
void XMainFrame::OnScreenShareResult(int32_t status)
{
    QV_LOG_DEBUG("NETMSG_SCREEN_SHARE 1 lparam=%d m_bRemoteControl=%d", status,
                 m_conference.State().remoteControl);
    if (status == 0 || status == 1)
        m_conference.Control().OnOwnScreenSending(status);
    else if (status == 2)
        ShowMsgTip(GetLangString(2479));
    QV_LOG_DEBUG("NETMSG_SCREEN_SHARE 1");
}
