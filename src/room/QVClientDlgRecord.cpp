// The room's local recording, the reaction to audio and video devices coming and going, and
// the tray icon with its menu.
#include "login/IJoinConfEntry.h"
#include "login/IStartupWindow.h"
#include "room/QVClientDlg.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "platform/Profile.h"
#include "record/RecordController.h"
#include "room/DlgStatusBar.h"
#include "ui/BCMenu.h"
#include "ui/ShellOpen.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSystemTrayIcon>

namespace {

constexpr unsigned kTextRecordingSaved = 9499; // "the recording is saved to %s"
constexpr unsigned kTextOpenFolder = 11430;     // "click to open its folder"

// The channels that carry the recorded audio: channel 0, the further own cameras up to the
// smaller of the camera count and the conference's channel count (never beyond channel 6),
// and the broadcast channel.
std::vector<int> RecordChannels(int cameras, int confChannels)
{
    std::vector<int> channels{0};
    // With 3 cameras and 4 conference channels n is 3 and the list is 0, 1, 2, 7. With 10 and 9 it
    // is 8, and the loop stops at 6 so that channel 7 is not added twice. Counts of 0 or below
    // leave 0 and 7.
    const int n = std::min({cameras, confChannels, 8});
    for (int c = 1; c < n && c <= 6; ++c)
        channels.push_back(c);
    channels.push_back(7);
    return channels;
}

} // namespace

// Fills the two members that StartLocalRecord copies into the recorder's options. The options are
// built once, so this has to run before the first recording.
void CQVClientDlg::ReadCpuSpeed()
{
    XRecordController::ReadCpuSpeed(m_nCpuCount, m_nCpuMhz);
}

bool CQVClientDlg::IsLocalRecording() const
{
    return m_pRecord && m_pRecord->IsRecording();
}

void CQVClientDlg::AttachRecordHandler(IRecordHandler *handler)
{
    if (!m_pController)
        return;
    for (int c : RecordChannels(m_pController->GetCameraCount(),
                                m_pController->GetConfCaptureChannels()))
        m_pController->SetChannelRecordHandler(c, handler);
}

// The argument is not used: the channels of the list are set to null whichever handler they hold.
void CQVClientDlg::DetachRecordHandler(IRecordHandler *)
{
    if (!m_pController)
        return;
    for (int c : RecordChannels(m_pController->GetCameraCount(),
                                m_pController->GetConfCaptureChannels()))
        m_pController->SetChannelRecordHandler(c, nullptr);
}

// Makes the recorder on first use, starts it, and runs the timers only if it did start. The
// argument is not used, and a call during a running recording does nothing.
void CQVClientDlg::StartLocalRecord(int)
{
    if (IsLocalRecording())
        return;
    // The recorder is kept for later recordings, so the folder, slice length and screen are those
    // of the first start; a later change of the ini file is not read here.
    if (!m_pRecord) {
        XRecordController::Options options;
        options.recordFolder = g_AppInfo.strRecordPath;
        const QString ini = CConfigManger::Instance().GetClientIniPath();
        // A slice lasts 30 minutes when the ini file has no VideoSlice entry.
        options.sliceMinutes =
            uint16_t(Profile::GetPrivateProfileInt("VideoRecord", "VideoSlice", 30, ini));
        options.clientIniPath = ini;
        options.cpuMhz = m_nCpuMhz;
        options.cpuCount = m_nCpuCount;
        options.screen = screen();
        m_pRecord = std::make_unique<XRecordController>(*this, options);
        m_pRecord->SetSliceFinished([this](const QString &mp4, bool handedOver,
                                           bool recordingEnded) {
            OnRecordSliceFinished(mp4, handedOver, recordingEnded);
        });
        // The hook runs once per recorder, after the callback is set and before the first start,
        // so it can still adjust the recorder.
        if (m_recordSetup)
            m_recordSetup(*m_pRecord);
    }
    switch (m_pRecord->StartLocalRecord()) {
    case XRecordController::StartResult::Started:
        // The slice timer ticks every second and the disk timer every ten seconds. The other
        // results start no timer.
        SetTimer(TimerRecordSlice, 1000);
        SetTimer(TimerRecordDisk, 10000);
        break;
    case XRecordController::StartResult::ScreenTooTall:
        ShowMessageBox(GetLangString(1), GetLangString(3280), 0, 0, this, true);
        break;
    case XRecordController::StartResult::Failed:
        ShowRecordError();
        break;
    }
    // Refreshed after a failed start as well, so the button does not stay in a recording state.
    if (m_pStatusBar)
        m_pStatusBar->UpdateRecordState();
}

void CQVClientDlg::StopLocalRecordConf(int)
{
    // Both timers stop before the recorder is told to, so no tick is raised for a recording that
    // is ending. Calling this when nothing records is harmless.
    KillTimer(TimerRecordSlice);
    if (m_pRecord) {
        KillTimer(TimerRecordDisk);
        // The slice is finished on the recorder's own thread; OnRecordSliceFinished follows
        // unless it held no picture.
        if (m_pRecord->IsRecording())
            m_pRecord->StopLocalRecordConf();
    }
    if (m_pStatusBar)
        m_pStatusBar->UpdateRecordState();
    QV_LOG_INFO("StopLocalRecordConf over");
}

void CQVClientDlg::OnRecordSliceFinished(const QString &mp4, bool handedOver,
                                         bool recordingEnded)
{
    // While the room closes, the result is dropped: neither an error box nor a tip is opened.
    if (m_bClosing)
        return;
    if (!handedOver)
        ShowRecordError();
    // The user learns where the recording goes (the muxer completes it there).
    // A click on the tip opens the folder in the desktop's file manager.
    else if (recordingEnded) {
        // The folder is copied into the click handler, because the click can come long after this
        // method and its mp4 argument are gone. Slices that end while the recording goes on show
        // no tip.
        const QString folder = QFileInfo(mp4).absolutePath();
        m_tips.ShowMsgTip(GetLangString(kTextRecordingSaved)
                              .replace(QStringLiteral("%s"), QDir::toNativeSeparators(mp4)),
                          [this, folder] {
                              if (m_folderOpener)
                                  m_folderOpener(folder);
                              else
                                  ShellOpen::OpenFolder(folder);
                          },
                          GetLangString(kTextOpenFolder));
    }
}

void CQVClientDlg::FinishRecordSlices()
{
    if (m_pRecord)
        m_pRecord->FinishSlices();
}

void CQVClientDlg::ShowRecordError()
{
    const QString error = m_pRecord ? m_pRecord->ErrorText() : QString();
    QV_LOG_WARN("local recording: %s", qPrintable(error));
    // An empty error text is only logged, so the user does not get an empty box.
    if (!error.isEmpty())
        ShowMessageBox(GetLangString(1), error, 0, 0, this, true);
}

void CQVClientDlg::OnSliceTimer()
{
    // Covers a recording that ended by another path: the first tick after it stops both timers.
    if (!m_pRecord || !m_pRecord->IsRecording()) {
        KillTimer(TimerRecordSlice);
        KillTimer(TimerRecordDisk);
        return;
    }
    // False ends the ticking and shows the recorder's error. The status bar is refreshed after
    // this branch too, not only after a good tick.
    if (!m_pRecord->OnSliceTimer()) {
        KillTimer(TimerRecordSlice);
        KillTimer(TimerRecordDisk);
        ShowRecordError();
    }
    if (m_pStatusBar)
        m_pStatusBar->UpdateRecordState();
}

void CQVClientDlg::CheckRecordDisk()
{
    if (!m_pRecord || !m_pRecord->IsRecording())
        return;
    switch (m_pRecord->CheckRecordDisk()) {
    case XRecordController::DiskState::Exhausted:
        // The recorder has stopped itself, once; the room's timers and button follow.
        KillTimer(TimerRecordSlice);
        KillTimer(TimerRecordDisk);
        if (m_pStatusBar)
            m_pStatusBar->UpdateRecordState();
        // The timers and the button are settled before the box opens, so they are already right
        // while it waits for the user.
        ShowMessageBox(GetLangString(1), GetLangString(5267), 0, 0, nullptr, true);
        break;
    case XRecordController::DiskState::Low:
        // A low disk only gives a tip. The recording and its timers go on, so a later check can
        // show the tip again.
        m_tips.ShowMsgTip(GetLangString(5270));
        break;
    case XRecordController::DiskState::Enough:
        break;
    }
}

// Selects device 0 and stores the choice twice: the index in the video ini, the endpoint id in the
// client ini. The callers must have tested m_pController, as it is used here without a check.
void CQVClientDlg::ApplyAudioDefaults(bool playback)
{
    const QString videoIni = CConfigManger::Instance().GetConfigVideoIniPath();
    const QString clientIni = CConfigManger::Instance().GetClientIniPath();
    if (playback) {
        m_pController->SelectPlaybackDevice(0);
        Profile::WritePrivateProfileString("AudioConfig", "Player", "0", videoIni);
        // AudioEndpointId takes 2 for playback and 1 for capture, the reverse of the numbers
        // OnMediaThreadExit receives.
        Profile::WritePrivateProfileString("AudioConfig", "playDevId",
                                           m_pController->AudioEndpointId(2, 0), clientIni);
    } else {
        m_pController->SelectCaptureDevice(0);
        Profile::WritePrivateProfileString("AudioConfig", "Capture", "0", videoIni);
        Profile::WritePrivateProfileString("AudioConfig", "capDevId",
                                           m_pController->AudioEndpointId(1, 0), clientIni);
    }
}

void CQVClientDlg::OnAudioDeviceChange()
{
    if (!m_pController)
        return;
    IRoomController::CarryOver &counts = CarryOver();
    // A negative count is raised to 0 before the cast; -1 would otherwise become 4294967295 and
    // look like newly added cameras.
    const uint32_t cameras = uint32_t(std::max(0, m_pController->GetCameraCount()));
    if (cameras > counts.cameras) {
        QV_LOG_INFO("新插入一个设备");
    } else if (cameras < counts.cameras) {
        QV_LOG_INFO("拔掉了一个设备");
        m_pController->DropRemovedCaptures();
    }
    // Stored before the audio test, so cameras are followed without an audio engine too. The audio
    // counts stay untouched in that case, and their step up from 0 is still noticed later.
    counts.cameras = cameras;
    if (!m_pController->HasAudioEngine())
        return;
    const uint32_t playback = uint32_t(std::max(0, m_pController->GetPlaybackDeviceCount()));
    // The defaults apply only when the first device appears: going from 0 to 1 selects device 0,
    // while going from 1 to 2 keeps the current choice.
    if (counts.playbackDevices == 0 && playback != 0)
        ApplyAudioDefaults(true);
    counts.playbackDevices = playback;
    const uint32_t capture = uint32_t(std::max(0, m_pController->GetCaptureDeviceCount()));
    if (counts.captureDevices == 0 && capture != 0)
        ApplyAudioDefaults(false);
    if (capture != counts.captureDevices)
        m_pController->UpdateUserVideoState(255, 255, 255, 255, uint8_t(capture), 255);
    // The old count is needed by both comparisons above, so it is replaced last.
    counts.captureDevices = capture;
}

void CQVClientDlg::OnMediaThreadExit(WPARAM which)
{
    if (!m_pController || !m_pController->HasAudioEngine())
        return;
    if (which == 1) {
        QV_LOG_INFO("底层线程退出 渲染 自动切换为0号设备继续播放");
        m_pController->StopPlaybackDevice();
        // With no playback device left, -2 is selected and the ini files stay as they are;
        // otherwise device 0 takes over.
        if (m_pController->GetPlaybackDeviceCount() < 1)
            m_pController->SelectPlaybackDevice(-2);
        else
            ApplyAudioDefaults(true);
    } else if (which == 2) {
        QV_LOG_INFO("底层线程退出 捕获 自动切换设备继续播放");
        m_pController->StopCaptureDevice();
        const QString clientIni = CConfigManger::Instance().GetClientIniPath();
        const QString saved =
            Profile::GetPrivateProfileString("AudioConfig", "capDevId", QString(), clientIni)
                .left(260);
        // Capture first tries the device saved by its endpoint id, since its index may have moved;
        // the index found is then written back. -2 means the id was not found, and device 0 is
        // used if there is any device.
        const int index = m_pController->AudioEndpointIndex(1, saved);
        if (index != -2) {
            m_pController->SelectCaptureDevice(index);
            Profile::WritePrivateProfileString("AudioConfig", "Capture", QString::number(index),
                                               CConfigManger::Instance().GetConfigVideoIniPath());
        } else if (m_pController->GetCaptureDeviceCount() > 0) {
            ApplyAudioDefaults(false);
        }
    }
}

// Returns 1 on every path, also without a tray. The IM state is set before the tray is looked for,
// so it does not depend on one.
int CQVClientDlg::SetTrayIcon(uint32_t mode, uint32_t add)
{
    // Online, the start-up window's IM state says so too, for the windows shown after the room.
    IJoinConfEntry *entry = g_pStartupWindow ? g_pStartupWindow->GetJoinEntry() : nullptr;
    if (mode == 1 && entry)
        entry->SetImState(2);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (add == 1)
            QV_LOG_INFO("no system tray: the room runs without its tray icon");
        return 1;
    }
    if (!m_pTray) {
        // Only add equal to 1 creates the icon. With another value an existing icon still gets its
        // new tool tip.
        if (add != 1)
            return 1;
        m_pTray = std::make_unique<QSystemTrayIcon>(windowIcon());
        QObject::connect(m_pTray.get(), &QSystemTrayIcon::activated, this,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             // 0x201 left button down, 0x204 right button down.
                             OnTrayNotify(2020, reason == QSystemTrayIcon::Context ? 0x204
                                                                                   : 0x201);
                         });
    }
    m_pTray->setToolTip(GetLangString(mode == 1 ? 5021 : 5024).left(127));
    m_pTray->show();
    return 1;
}

LRESULT CQVClientDlg::OnTrayNotify(WPARAM, LPARAM mouseMessage)
{
    if (mouseMessage == 0x201 || mouseMessage == 0x203) {
        if (isMinimized())
            showNormal();
        else
            activateWindow();
    } else if (mouseMessage == 0x204) {
        // Held in a member so that the menu outlives this call; the next right click replaces it
        // with one built afresh.
        m_pTrayMenu = BuildMenu(223);
        activateWindow();
        const QPoint pos = QCursor::pos();
        m_pTrayMenu->TrackPopupMenu(TPM_RIGHTBUTTON, pos.x(), pos.y(), this);
    }
    return 0;
}

// Unlike a left click on the icon, this does not activate a window that is already open.
void CQVClientDlg::OnOpenTrayMain()
{
    if (isMinimized())
        showNormal();
}

void CQVClientDlg::OnTrayExit()
{
    // The close goes to the start-up window, not to the room itself; without a start-up window
    // nothing happens.
    if (g_pStartupWindow)
        ::PostMessage(g_pStartupWindow->GetStartupHwnd(), WM_CLOSE);
}
