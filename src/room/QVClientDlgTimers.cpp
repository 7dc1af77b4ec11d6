// The room window's timers and the messages other threads and windows post to it.
#include "room/QVClientDlg.h"

#include "media/DlgTestAVideo.h"

#include "docshare/DlgFileList.h"
#include "conference/XConfManager.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "media/DlgTestAVideo.h"
#include "login/ILoginController.h"
#include "platform/Profile.h"
#include "room/DlgControlBar.h"
#include "room/DlgFullDockX.h"
#include "room/DlgReconnect.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "room/XMainFrameMessages.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

#include <malloc.h>

// Ties the window's messages to their handlers. Lambdas that go straight to the controller test it
// first, because the window can run without one.
void CQVClientDlg::RegisterMessages()
{
    OnMessage(WM_CLOSE, [this](const Message &) {
        OnClose();
        return LRESULT(0);
    });
    OnMessage(WM_COMMAND, [this](const Message &m) {
        OnCommand(LOWORD(m.wParam));
        return LRESULT(0);
    });
    OnMessage(WM_SYSTEM_COMMAND, [this](const Message &m) {
        // The mask drops the low four bits, so a parameter whose low 16 bits are anything from
        // 0x0010 to 0x001F opens the about box.
        if ((m.wParam & 0xFFF0) == 16)
            ShowAbout();
        return LRESULT(0);
    });
    OnMessage(WM_NET_MESSAGE, [this](const Message &m) {
        if (m_pController)
            m_pController->OnNetMessage(uint32_t(m.wParam), int32_t(m.lParam));
        return LRESULT(0);
    });
    OnMessage(WM_OPEN_MIC, [this](const Message &) {
        OnOpenMic();
        return LRESULT(0);
    });
    OnMessage(WM_CLOSE_MIC, [this](const Message &) {
        OnCloseMic();
        return LRESULT(0);
    });
    OnMessage(WM_CONNECT_STATE, &CQVClientDlg::OnConnectState);
    OnMessage(WM_TRAY_STATE, [this](const Message &m) {
        return LRESULT(SetTrayIcon(uint32_t(m.wParam), uint32_t(m.lParam)));
    });
    OnMessage(WM_ROTATION_RELAYOUT, &CQVClientDlg::OnRotationRelayout);
    OnMessage(WM_MEDIA_THREAD_EXIT, [this](const Message &m) {
        OnMediaThreadExit(m.wParam);
        return LRESULT(1);
    });
    OnMessage(WM_DOC_NOTICE, &CQVClientDlg::OnDocNotice);
    OnMessage(WM_TRAY_NOTIFY, &CQVClientDlg::OnTrayNotify);
    // A repeated log-in elsewhere closes the room shortly after, through the normal close.
    OnMessage(WM_USER + 3003, [this](const Message &) {
        // The close does not run inside this handler: OnTimer kills the timer when it fires and
        // posts WM_CLOSE, which ends in OnClose.
        SetTimer(TimerRepeatLogin, 50);
        return LRESULT(1);
    });
    OnMessage(WM_KEYBOARD_HOOK, &CQVClientDlg::OnKeyboardHook);
    OnMessage(WM_DEVICE_CHANGE, [this](const Message &m) {
        if (m.wParam == kDevNodesChanged)
            SetTimer(TimerDeviceChange, 10);
        return LRESULT(0);
    });
    OnMessage(WM_DOC_LAYOUT, [this](const Message &) {
        SetLayoutMode(4, 1);
        return LRESULT(0);
    });
    OnMessage(WM_FULLSCREEN_REQUEST, &CQVClientDlg::OnFullScreenRequest);
    OnMessage(WM_FULL_VIDEO, &CQVClientDlg::OnFullVideoMessage);
}

// Dispatches by timer id. One-shot timers are killed before their work starts, so work that arms
// the same timer again is not undone afterwards, and a step that runs its own event loop does not
// meet the timer a second time.
void CQVClientDlg::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TimerLoginServers:
        QV_LOG_INFO("OnTimer recv TIMER_LOGIN_DATASERVER");
        KillTimer(TimerLoginServers);
        if (m_pController)
            m_pController->LoginDataServer();
        break;
    case TimerDrain:
        OnDrainTimer();
        break;
    case TimerReconnectOk:
        OnReconnectOkTimer();
        break;
    case TimerStartDevices:
        QV_LOG_INFO("OnTimer recv TICAMER_SATRT_PUTRE 1");
        OnStartDevicesTimer();
        QV_LOG_INFO("OnTimer recv TICAMER_SATRT_PUTRE 2");
        break;
    case TimerLocalUpload:
        QV_LOG_INFO("OnTimer recv TIMER_SHOWDLG_LOCALUP 1");
        KillTimer(TimerLocalUpload);
        UploadDocument();
        QV_LOG_INFO("OnTimer recv TIMER_SHOWDLG_LOCALUP 2");
        break;
    case TimerTrimMemory:
        // The heap's free pages go back to the system. Other processes' memory is theirs to
        // manage: only this one is trimmed.
        ::malloc_trim(0);
        break;
    case TimerNetQuality:
        OnNetQualityTimer();
        break;
    case TimerRecordDisk:
        CheckRecordDisk();
        break;
    case TimerRecordSlice:
        OnSliceTimer();
        break;
    case TimerKeepAwake:
        m_keepAwake.Refresh(GetLangString(1));
        break;
    case TimerRotation:
        OnRotationTimer();
        break;
    case TimerDeviceChange:
        KillTimer(TimerDeviceChange);
        OnAudioDeviceChange();
        break;
    case TimerRepeatLogin:
        QV_LOG_INFO("OnTimer recv TIMER_ROLLBAK");
        KillTimer(TimerRepeatLogin);
        PostMessage(WM_CLOSE);
        break;
    case TimerDataServers:
        KillTimer(TimerDataServers);
        if (m_pController)
            m_pController->ContinueDataServerLogin();
        break;
    default:
        break;
    }
}

// Takes one slice of the conference server's commands and arms its own timer for the next. The
// timer is stopped during the poll, because dispatching a command can run much of the room's code.
void CQVClientDlg::OnDrainTimer()
{
    KillTimer(TimerDrain);
    // Without a controller the result is 0, so the timer simply goes on at 50 ms.
    const int r = m_pController ? m_pController->PollCsCommands() : 0;
    // The dispatch may have left the room (a dissolve, a removal) or started a reconnect.
    if (m_bLeft)
        return;
    // The rest of a burst follows once the event loop has served what came meanwhile (paints,
    // input, timers): a zero timer, which does not wait when nothing else does.
    SetTimer(TimerDrain, r > 0 ? 0 : 50);
    // A negative result ends the polling: the timer armed just above is taken back before the
    // reconnect starts. Results of 0 and 3, for example, leave it armed with 50 ms and 0 ms.
    if (r < 0) {
        QV_LOG_WARN("OnTimer recv TIMER_RECV_DATA CS接收返回小于0：%d", r);
        KillTimer(TimerDrain);
        BeginReconnect();
    }
}

// Takes the room down to a state that can wait for the server: layout, own user, documents,
// network grades and videos are reset, then the reconnect dialog appears. The window itself stays
// open, and OnConnectState carries on from the message posted at the end.
void CQVClientDlg::BeginReconnect()
{
    if (m_layoutManager.GetMainDisplayMode() == LayoutGeometry::kMainDisplayScreen)
        ShowNormalLayout(1);
    if (m_pController)
        m_pController->MarkSelfDisconnected();
    if (m_pController)
        m_pController->ResetDocumentViews();
    if (m_pControlBar)
        m_pControlBar->CloseAllDocViews();
    // While this flag is set OnNetQualityTimer returns early, so the table cleared below takes in
    // no new samples.
    if (m_pController)
        m_pController->SetConnectionLost(true);
    m_netTable.Clear();
    m_layoutManager.CloseAllVideos();
    if (m_pController)
        m_pController->ClearSecondConnectionField();
    // The dialog is made at the first loss and kept, since OnReconnectOkTimer only hides it. Later
    // losses show the same one, with the owner it was given then.
    if (!m_pReconnect) {
        IConfManagerOwner *owner = m_pController ? m_pController->GetConfManagerOwner() : nullptr;
        m_pReconnect = std::make_unique<CDlgReconnect>(owner, nullptr);
    }
    m_pReconnect->ShowCentered();
    // Posted rather than called, so the window is disabled and the reconnect started only after
    // this method and its caller have returned.
    PostMessage(WM_CONNECT_STATE, 1);
}

// State 1 suspends the room and starts the reconnect, state 2 resumes it. Other values change
// nothing and also return 1.
LRESULT CQVClientDlg::OnConnectState(WPARAM wParam, LPARAM)
{
    if (wParam == 1) {
        // Disabling the window also disables its child widgets, so no command can be given to the
        // room while the connection is down.
        setEnabled(false);
        if (m_pStatusBar)
            m_pStatusBar->PauseRecord();
        if (m_pController)
            m_pController->SuspendWork();
        if (m_pReconnect)
            m_pReconnect->StartReconnect();
    } else if (wParam == 2) {
        setEnabled(true);
        // ResumeWork is expected to arm the window's timers itself; only a window without a
        // controller arms the follow-up timer here.
        if (m_pController)
            m_pController->ResumeWork();
        else
            SetTimer(TimerReconnectOk, 100);
    }
    return 1;
}

// Brings the interface back after a reconnect: hides the dialog, resumes the recording that
// OnConnectState paused, and refreshes the buttons, whose state may have changed meanwhile.
void CQVClientDlg::OnReconnectOkTimer()
{
    QV_LOG_INFO("OnTimer recv TIMER_RECONNECT_OK 1");
    KillTimer(TimerReconnectOk);
    if (m_pReconnect)
        m_pReconnect->hide();
    m_tips.ShowMsgTip(GetLangString(334));
    if (m_pStatusBar) {
        m_pStatusBar->ResumeRecord();
        if (m_pController && m_pController->GetRecordState() == 1)
            m_pStatusBar->ShowRecordPanel(SW_SHOW);
        m_pStatusBar->RefreshMicButton();
    }
    if (m_pControlBar)
        m_pControlBar->UpdateButtons();
    if (m_pFileList)
        m_pFileList->UpdateUploadButton();
    // BeginReconnect closed the videos, so an automatic rotation that has windows needs a new
    // layout. Modes 3 and 4 are left out, as they are in ReadCycleCount.
    if (m_pController && m_pController->GetDisplayMode() != 3
        && m_pController->GetDisplayMode() != 4 && m_pController->IsAutoRotation()
        && m_layoutManager.GetRotationWindowCount() != 0)
        m_layoutManager.Relayout(false);
    QV_LOG_INFO("OnTimer recv TIMER_RECONNECT_OK 2");
}

// Records the device counts, then starts the capture. The counts are written through a reference
// to the carried-over state, so they outlive this window.
void CQVClientDlg::OnStartDevicesTimer()
{
    KillTimer(TimerStartDevices);
    IRoomController::CarryOver &counts = CarryOver();
    if (m_pController) {
        // The counts that the device hot-plug compares against.
        counts.playbackDevices = uint32_t(std::max(0, m_pController->GetPlaybackDeviceCount()));
        counts.captureDevices = uint32_t(std::max(0, m_pController->GetCaptureDeviceCount()));
        counts.cameras = uint32_t(std::max(0, m_pController->GetCameraCount()));
        m_pController->StartVideoCapture();
    }
    counts.devicesStarted = true;
    if (m_pTestAVideo)
        m_pTestAVideo->FillCameraList();
}

// Turns the media library's raw samples into one grade and gives the same value to the controller
// and the status bar. Nothing is graded while the connection is lost or the media server state is
// 0, so the last grade shown stays.
void CQVClientDlg::OnNetQualityTimer()
{
    if (!m_pController || m_pController->IsConnectionLost()
        || m_pController->GetMediaServerState() == 0)
        return;
    const std::vector<uint8_t> samples = m_pController->QueryNetSamples();
    // The size is in bytes, not samples: with 6 bytes a sample, two samples arrive as 12.
    m_netTable.Update(samples.data(), samples.size());
    m_netTable.GetSorted(m_netSorted);
    const uint16_t grade = uint16_t(m_netTable.GetGrade());
    m_pController->OnNetGrade(grade);
    if (m_pStatusBar)
        m_pStatusBar->SetNetState(grade);
}

// Runs one step of the rotation and arms the timer for the next. When no rotation is running it
// reads the settings instead, which may start one.
void CQVClientDlg::OnRotationTimer()
{
    KillTimer(TimerRotation);
    if (!m_pController || !m_pController->IsRotationRunning()) {
        ReadCycleCount();
        return;
    }
    // The interval is asked for anew at each step, so a changed setting takes effect with the next
    // one; 0 leaves the timer off and ends the chain.
    const int interval = m_pController->PumpRotation();
    if (interval > 0)
        SetTimer(TimerRotation, UINT(interval));
}

// Refreshes the rotation interval and window count. In display modes 3 and 4 it returns before
// touching either, so the earlier values remain.
void CQVClientDlg::ReadCycleCount()
{
    if (m_pController && (m_pController->GetDisplayMode() == 3
                          || m_pController->GetDisplayMode() == 4))
        return;
    // The conference's own rotation: the interval in units of 5 seconds (none set: 30 s) and
    // the number of rotating windows.
    const XConfManager *conf = g_pLoginController ? g_pLoginController->GetConfManager() : nullptr;
    if (const ST_CONF_INFO *info = conf ? conf->GetConfInfo() : nullptr) {
        // The global value is in seconds and the controller's in milliseconds: 6 units give 30 and
        // 30000.
        const int units = RotationIntervalUnits(*info);
        g_AppInfo.nCycleInterval = units * 5;
        if (m_pController)
            m_pController->SetRotationInterval(units * 5000);
        g_AppInfo.nCycleCount = RotationWindowCount(*info);
    }
    // This test comes after the conference's values are stored, because the user's own count then
    // replaces the conference's. With automatic rotation the conference's count stands, and
    // rotation starts only if it is not 0 and none is running.
    if (!m_pController || !m_pController->IsAutoRotation()) {
        // Without the automatic rotation the user's own window count applies.
        g_AppInfo.nCycleCount = Profile::GetPrivateProfileInt(
            "appinfo", "cyclecount", 1, CConfigManger::Instance().GetClientIniPath());
    } else if (g_AppInfo.nCycleCount != 0 && !m_layoutManager.IsRotationRunning()) {
        m_layoutManager.StartRotation();
    }
}

// Only parameter 1 asks for work. In multi-screen mode the full relayout is skipped while a video
// fills the window, so that view is not disturbed.
LRESULT CQVClientDlg::OnRotationRelayout(WPARAM wParam, LPARAM)
{
    if (wParam != 1)
        return 1;
    if (!m_layoutManager.IsMultiScreenMode())
        m_layoutManager.CompactIfNeeded();
    else if (m_nFullVideo == 0)
        m_layoutManager.Relayout(false);
    return 1;
}

// The first parameter selects the notice and decides how the second is read: as a flag for 1, as a
// number for 2, while 3 carries a structure.
LRESULT CQVClientDlg::OnDocNotice(const Message &message)
{
    switch (message.wParam) {
    case 1:
        if (m_pController)
            m_pController->ShowDocToolBox(message.lParam != 0);
        break;
    case 2:
        // Only the low 16 bits count, so 0x10002 sets step 2.
        if (m_pController)
            m_pController->SetDocZoomStep(uint16_t(message.lParam & 0xFFFF));
        break;
    case 3:
        // A notice that arrives without its structure is dropped.
        if (const DocNotice3 *data = message.Data<DocNotice3>(); data && m_pController)
            m_pController->OnDocEvent(data->code, data->value, data->value2);
        break;
    default:
        QV_LOG_WARN("收到错误消息参数 wp=%d", int(message.wParam));
        break;
    }
    return 1;
}

// Event 1 opens the microphone with F2 and event 2 closes it, which makes F2 a push-to-talk key.
// Page keys, arrows and Escape act on event 2 only. The result is 0 on every path.
LRESULT CQVClientDlg::OnKeyboardHook(WPARAM event, LPARAM key)
{
    using namespace RoomKeyFilter;
    IRoomController *ctl = m_pController;
    if (event == 1) {
        if (key != VkF2 || (ctl && ctl->HasUsers()))
            return 0;
        m_bTalkKey = 1;
        // The microphone must be off for this to run. OnOpenMic sets the status bar's state to 1,
        // so repeated events from a held key do not send the command again.
        if (ctl && ctl->GetSelfFloorState() != 2 && ctl->GetInterjectionByte() == 1
            && m_pStatusBar && m_pStatusBar->GetMicState() == 0) {
            OnOpenMic();
            m_pStatusBar->RefreshButtons();
            if (m_pFullDock)
                m_pFullDock->RefreshButtons();
        }
        return 0;
    }
    if (event != 2)
        return 0;
    if (m_layouts[0].mainDisplay == 4
        && (key == VkPrior || key == VkNext || key == VkLeft || key == VkRight)) {
        CLayoutContentWnd *doc = m_layoutManager.GetDocDlg();
        // Unread chat keeps the keys from turning pages; they are then dropped, not passed on.
        if (doc && (!m_pUserList || m_pUserList->GetChatUnread() == 0)) {
            doc->setFocus();
            // sendEvent delivers before it returns and does not take ownership, so the event can
            // live on the stack.
            QKeyEvent press(QEvent::KeyPress,
                            key == VkPrior   ? Qt::Key_PageUp
                            : key == VkNext  ? Qt::Key_PageDown
                            : key == VkLeft  ? Qt::Key_Left
                                             : Qt::Key_Right,
                            Qt::NoModifier);
            QCoreApplication::sendEvent(doc, &press);
        }
        return 0;
    }
    // One press undoes one level: with a full video inside full screen, the first Escape ends the
    // video and the next leaves full screen.
    if (key == VkEscape) {
        // Every participant leaves full screen with Escape.
        if (m_nFullVideo != 0)
            FullVideo(0, 0);
        else if (m_bFullScreen)
            ExitFullScreen();
    } else if (key == VkF2) {
        // OnCloseMic makes its own check of the floor state, so a user speaking by the chair's
        // grant stays on air after letting go of F2.
        if (ctl && ctl->GetInterjectionByte() == 1 && m_pStatusBar
            && m_pStatusBar->GetMicState() != 0)
            OnCloseMic();
        m_bTalkKey = 0;
        if (m_pStatusBar)
            m_pStatusBar->RefreshButtons();
        if (m_pFullDock)
            m_pFullDock->RefreshButtons();
    }
    return 0;
}

namespace {

// Lays out the microphone command: the new state, then the user id with its low byte first. State
// 1 for user 0x0102 gives 01 02 01.
void MicPayload(uint8_t (&payload)[3], uint8_t value, uint16_t selfId)
{
    payload[0] = value;
    payload[1] = uint8_t(selfId & 0xFF);
    payload[2] = uint8_t(selfId >> 8);
}

} // namespace

// Updates the own record, the participant panel, the server and the status bar, and starts sending
// sound last, when the others already know of it.
void CQVClientDlg::OnOpenMic()
{
    if (!m_pController)
        return;
    uint8_t payload[3];
    const uint16_t self = m_pController->GetSelfUserId();
    MicPayload(payload, 1, self);
    const int64_t sortValue = m_pController->WriteOwnMicByte(1);
    // A negative sort value means the user has no data block, so the panel is left alone; the
    // command is sent regardless.
    if (sortValue >= 0 && m_pUserList)
        m_pUserList->SetUserData(self, uint32_t(sortValue + 10));
    m_pController->SendConfCommand(0, 0x134, payload, sizeof(payload));
    if (m_pStatusBar)
        m_pStatusBar->SetMicState(1);
    m_pController->SetOwnTransmission(true);
}

// Mirrors OnOpenMic with state 0, except that floor state 2 stops it at the start and leaves the
// microphone as it is.
void CQVClientDlg::OnCloseMic()
{
    if (!m_pController || m_pController->GetSelfFloorState() == 2)
        return;
    uint8_t payload[3];
    const uint16_t self = m_pController->GetSelfUserId();
    MicPayload(payload, 0, self);
    const int64_t sortValue = m_pController->WriteOwnMicByte(0);
    if (sortValue >= 0 && m_pUserList)
        m_pUserList->SetUserData(self, uint32_t(sortValue + 10));
    m_pController->SendConfCommand(0, 0x134, payload, sizeof(payload));
    if (m_pStatusBar)
        m_pStatusBar->SetMicState(0);
    m_pController->SetOwnTransmission(false);
}
