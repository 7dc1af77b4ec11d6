/*
 * Builds, runs and takes down the main window of a conference room. OnInitDialog lets InitWindows
 * make the bars and the participant list and wire their callbacks to this window and the
 * controller, then applies the first layout and starts the timers. Other windows are made after
 * the first paint or on demand by their getters, so a panel pointer may be null and is tested
 * before use. OnClose, DetachController and the destructor all go through ReleaseWindows. The
 * controller may be null as well, and m_nBatch counts the nested holds on painting and messages.
 */
#include "room/QVClientDlg.h"

#include "conference/XConfManager.h"
#include "foundation/TextConvert.h"
#include "room/ChairDialogHost.h"

#include "chat/DlgChat.h"
#include "chat/DlgMgrChatGroup.h"
#include "chat/DlgSystemChat.h"
#include "chat/IChatHost.h"
#include "docshare/DlgDoc.h"
#include "docshare/DlgFileList.h"
#include "docshare/DlgFileLocalUpInfo.h"
#include "docshare/DlgFrame.h"
#include "docshare/DlgScreenShareSet.h"
#include "docshare/DlgToolBox.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "interfaces/IMultimedia.h"
#include "interfaces/MultimediaLibrary.h"
#include "login/DlgConfCallIn.h"
#include "login/DlgConfCallOut.h"
#include "login/DlgRoomWeb.h"
#include "login/DlgSysSet.h"
#include "login/IJoinConfEntry.h"
#include "login/ILoginController.h"
#include "login/IStartupWindow.h"
#include "media/DlgDevice.h"
#include "media/DlgTestAVideo.h"
#include "platform/CenterWindow.h"
#include "platform/Colorref.h"
#include "record/RecordController.h"
#include "room/DlgCallH323.h"
#include "room/DlgConfRollcall.h"
#include "room/DlgConfSet.h"
#include "room/DlgControlBar.h"
#include "room/DlgExpand.h"
#include "room/DlgFullDockX.h"
#include "room/DlgHouselamp.h"
#include "room/DlgReconnect.h"
#include "room/DlgPopClap.h"
#include "room/DlgPopMore.h"
#include "room/DlgPopShare.h"
#include "room/DlgStatusBar.h"
#include "room/DlgVideoPageTab.h"
#include "room/DlgUserList.h"
#include "room/IUserTreeHost.h"
#include "room/OwnUserSource.h"
#include "room/RoomMediaDialogs.h"
#include "room/TransparentDlg.h"
#include "ui/BCMenu.h"
#include "ui/DlgPopMsg.h"
#include "ui/QvPngButton.h"
#include "ui/ThemeIcons.h"
#include "ui/WindowEdgeResize.h"
#include "video/DlgCycleFilter.h"
#include "video/DlgCycleSet.h"
#include "video/DlgVideo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

QSize ScreenSize()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the layout arithmetic still gets a usable size.
    return screen ? screen->geometry().size() : QSize(1920, 1080);
}

template <class T>
void Release(std::unique_ptr<T> &panel)
{
    panel.reset();
}

} // namespace

CQVClientDlg::CQVClientDlg(uint32_t confId, const QString &confName, QWidget *parent)
    : CDlgCommon(kTemplateId, parent), m_confId(confId), m_strConfName(confName),
      m_layoutManager(nullptr), m_tips(this)
{
    setObjectName(QStringLiteral("RoomWindow"));
    // The control bar's top row is the room's title band, with its own minimise, maximise and
    // close: no second band from the window manager. Moving (the band) and resizing (the
    // edges) go through the window manager, so that its snapping applies.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint);
    new CWindowEdgeResize(this);
    setMinimumSize(920, 690);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The log-in window has the same title; the role (WM_WINDOW_ROLE on X) tells the room apart
    // for window managers' rules and tools outside the program.
    setWindowRole(QStringLiteral("room"));
    m_bDrag = false;
    m_nKeySwallow = 0;
    for (ST_SYNCWNDLAYOUT &record : m_layouts)
        record = ST_SYNCWNDLAYOUT{};
    m_syncedLayout = m_layouts[0];
    m_panelSizes = RoomLayout::NormalPanelSizes();
    RegisterMessages();
}

CQVClientDlg::~CQVClientDlg()
{
    // A room torn down without its close (the owner deletes it) still releases in order.
    if (m_pRecord)
        StopLocalRecordConf();
    // After a normal close the panel pointers are already null, and resetting them again does
    // nothing.
    ReleaseWindows();
    m_keepAwake.Release();
    ThemeIcons::StopDrawingAhead();
}

// Cuts the room off from its controller while the window object itself lives on. The windows go
// first, while the pointer they were wired with is still set; afterwards the methods that test
// m_pController do without it.
void CQVClientDlg::DetachController()
{
    ReleaseWindows();
    m_layoutManager.SetHost(nullptr);
    // The page tabs stop turning and no longer reach the controller.
    if (m_pControlBar) {
        m_pControlBar->VideoPageTab()->SetAutoTurn(false);
        m_pControlBar->VideoPageTab()->SetHost(nullptr);
    }
    m_pController = nullptr;
    // A closed room draws no more icons ahead: the drawing thread must not outlive the
    // application, whose fonts it uses, when the program ends before the room is deleted.
    ThemeIcons::StopDrawingAhead();
}

// Returns a reference in either case, so callers need no null test. Without a controller, whatever
// they write lands in this window's own m_noCarryOver and does not reach another room.
IRoomController::CarryOver &CQVClientDlg::CarryOver()
{
    return m_pController ? m_pController->GetCarryOver() : m_noCarryOver;
}

int CQVClientDlg::ShowMessageBox(const QString &caption, const QString &text, unsigned countdown,
                                 unsigned kind, QWidget *parent, bool onTop,
                                 const QStringList &buttonTexts)
{
    // The drain does not run under a modal box: it would dispatch commands re-entrantly.
    const bool draining = IsTimerRunning(TimerDrain);
    if (draining)
        KillTimer(TimerDrain);
    // What a drain held back shows under the box, and what comes while it shows, at once.
    const int batch = m_nBatch;
    for (int i = 0; i < batch; ++i)
        EndBatch();
    int result;
    // An installed m_messageBox answers in place of the dialog and is not given buttonTexts. The
    // dialog itself takes them only when there are exactly two; any other number leaves its own
    // captions.
    if (m_messageBox) {
        result = m_messageBox(caption, text, countdown, kind, parent, onTop);
    } else {
        CDlgPopMsg box(caption, text, countdown, kind, parent, onTop);
        if (buttonTexts.size() == 2)
            box.SetTexts(buttonTexts[0], buttonTexts[1]);
        result = box.DoModal();
    }
    // Only when nothing stopped the work meanwhile (a reconnect or the close).
    if (draining && !m_bClosing && !CurrentControllerLost())
        SetTimer(TimerDrain, 50);
    // Restores the former depth, so that the EndBatch calls still owed by the callers find their
    // matching holds.
    for (int i = 0; i < batch; ++i)
        BeginBatch();
    return result;
}

// Brings the room up in a fixed order: the windows exist before the controller starts work, so
// what it reports then has somewhere to go, and the size is set before the first layout is
// applied.
void CQVClientDlg::OnInitDialog()
{
    QV_LOG_INFO("initdialog start");
    InitWindows();
    IRoomController *ctl = m_pController;
    // Devices that an earlier room left running are not initialised again; the controller only
    // marks their captures active. Otherwise the start is left to a timer, so that this method can
    // finish first.
    if (!CarryOver().devicesStarted) {
        if (ctl)
            ctl->InitMedia();
        SetTimer(TimerStartDevices, 50);
    } else if (ctl) {
        ctl->MarkCapturesActive();
    }
    ReadCpuSpeed();
    if (ctl)
        ctl->CreateDocManager();
    m_panelSizes = RoomLayout::NormalPanelSizes();
    m_bFullScreen = false;
    m_layouts[0] = RoomLayout::InitialRecord(ctl ? ctl->GetConfLayoutKind() : 0,
                                             ctl ? ctl->GetConfLayoutFlag() : 0);
    m_syncedLayout = m_layouts[0];
    const QSize first = RoomLayout::InitialSize(g_fExchangePW, ScreenSize().width(),
                                                ScreenSize().height());
    resize(first);
    ShowNormalLayout(1);
    if (ctl)
        ctl->StartWork();
    UpdateConferenceInfo();
    setWindowTitle(GetLangString(1));
    // Centre, then maximise.
    CenterWindow(*this);
    // The state is or-ed in to keep the other window state bits. Centring beforehand gives the
    // window a sensible place to return to when it is restored.
    setWindowState(windowState() | Qt::WindowMaximized);
    // The periods are in milliseconds: one hour, 50 seconds and 2.5 seconds.
    SetTimer(TimerTrimMemory, 3600000);
    SetTimer(TimerKeepAwake, 50000);
    SetTimer(TimerRotation, 2500);
    m_keepAwake.Refresh(GetLangString(1));
    UpdateTitle();
    // Either the start-up window or its join entry may be absent; the tray icon then gets state 0.
    const bool online = g_pStartupWindow && g_pStartupWindow->GetJoinEntry()
        && g_pStartupWindow->GetJoinEntry()->GetLoginIm() == 2;
    SetTrayIcon(online ? 1 : 0, 1);
    DrawIconsAhead();
    QV_LOG_INFO("init dialog over");
}

// Makes the windows the first frame needs. The layout manager comes first, because the floating
// video window is built from its host and its address. The callbacks capture this window and read
// its members when they are called, not when they are set, so they also find windows made later.
void CQVClientDlg::InitWindows()
{
    m_layoutManager.SetHost(m_pController && m_pController->GetLayoutHost()
                                ? m_pController->GetLayoutHost()
                                : nullptr);
    m_layoutManager.SetDocWindowFactory([](QWidget *parent) { return new CDlgDoc(parent); });
    m_layoutManager.Create(this);

    m_pControlBar = std::make_unique<CDlgControlBar>(this);
    if (m_pController)
        m_pControlBar->SetConfKind(m_pController->GetConfKind());
    m_pControlBar->SetRoomTitle(m_strConfName, m_confId);
    m_pControlBar->SetSizeFlags(&m_sizeFlags);
    m_pControlBar->SetFloatModeRequest([this](int mode) { SetFloatMode(mode); });
    m_pControlBar->SetLayoutSource([this] { return CurrentRecord().winmode; });
    m_pControlBar->SetMainDisplaySource([this] {
        return m_layoutManager.GetMainDisplayMode() == LayoutGeometry::kMainDisplayScreen;
    });
    if (m_pController)
        m_pControlBar->SetAutoCycle(m_pController->IsAutoRotation());
    // Posted rather than run on the spot, so the command is handled after the bar's own click
    // handler has returned, even if it goes on to release the bar.
    m_pControlBar->SetCommandSink([this](UINT id) { PostMessage(WM_COMMAND, id); });
    m_pControlBar->SetMenuRequest(
        [this](UINT templateId, const QPoint &globalPos) { PopupMenu(templateId, globalPos); });
    m_pControlBar->SetViewLockSource(
        [this] { return m_pController && m_pController->IsViewLocked(); });
    // The role is asked for anew at each call, so nothing has to be pushed when the chair or the
    // recording changes. Without a controller the bar gets a default RoleState.
    m_pControlBar->SetRoleSource([this] {
        ControlBarItems::RoleState role;
        if (IRoomController *ctl = m_pController) {
            role.chairKind = ctl->IsConfOpen();
            role.chair = ctl->IsConfMode2();
            role.serverRecord = ctl->GetOnlineRecordSetting() != 0;
            role.h323 = ctl->OffersH323Call();
            role.confLocked = ctl->GetConfFlag() != 0;
            role.confStarted = true;
            role.recording = IsLocalRecording() || ctl->IsServerRecording();
        }
        return role;
    });
    m_pControlBar->SetNoticeBox([this](const QString &caption, const QString &text) {
        ShowMessageBox(caption, text, 0, 0, this);
    });
    m_pControlBar->StartMeetingClock();
    // Each room starts with the view unlocked.
    if (m_pController)
        m_pController->SetViewLock(false);
    // The controller need not implement this interface. The cast gives null for that case and for
    // a null controller alike, so one test covers both; the hosts below are found the same way.
    if (auto *source = dynamic_cast<IOwnUserSource *>(m_pController))
        m_pControlBar->SetOwnUserName(source->GetOwnUserCardValues().displayName);
    m_pControlBar->show();

    m_pUserList = std::make_unique<CDlgUserList>(this);
    if (auto *host = dynamic_cast<IUserTreeHost *>(m_pController))
        m_pUserList->SetHost(host);
    CDlgChat *chat = m_pUserList->Chat();
    if (auto *host = dynamic_cast<IChatHost *>(m_pController))
        chat->SetHost(host);
    chat->SetApplause([this](const QRect &button) {
        // Centres a width of 142 on the button and goes 171 up from its top edge. At scale 1, a
        // button with centre x 400 and top 700 gives the point (329, 529).
        ShowClapPanel(QPoint(button.center().x() - Scaled(142) / 2, button.top() - Scaled(171)));
    });
    // Notes that came before the chat window existed were kept in m_notes and are handed over now.
    for (const QString &note : std::as_const(m_notes))
        chat->AddSystemNotice(note);
    m_pUserList->hide();

    if (!m_pFloatVideo) {
        m_pFloatVideo = std::make_unique<CDlgVideo>(m_layoutManager.GetHost(), &m_layoutManager,
                                                    this);
        m_pFloatVideo->SetKind(1);
        m_pFloatVideo->SetPopup(true);
        m_pFloatVideo->hide();
    }

    m_pStatusBar = std::make_unique<CDlgStatusBar>(this);
    m_pStatusBar->SetRecordCalls(
        [this](bool start) {
            if (start)
                StartLocalRecord();
            else
                StopLocalRecordConf();
        },
        [this] { return IsLocalRecording(); });
    m_pStatusBar->SetCommandSink([this](UINT id) { PostMessage(WM_COMMAND, id); });
    m_pStatusBar->SetController(m_pController);
    m_pStatusBar->RefreshFloorButton();
    m_pStatusBar->RefreshButtons();
    m_pStatusBar->show();

    // The full-screen bar and its slide tab are made after the room's first frame.
    m_pUserList->SetPageSink([this](int page) {
        if (m_pFullDock)
            m_pFullDock->SetUserListPage(page == CDlgUserList::UsersPage);
    });
    m_pStatusBar->SetDeviceModeSink([this](int mode) {
        if (m_pFullDock)
            m_pFullDock->SetDeviceMode(mode);
    });
    m_pStatusBar->RefreshButtons();

    // The file list window and its upload line are made after the room's first frame.
    m_bFileListDue = true;
    CreateCallOutDialog();
    m_bShareSetDue = true;
    if (!m_pMediaDialogs)
        m_pMediaDialogs = std::make_unique<CRoomMediaDialogs>(*this);

    m_tips.SetRoomWindow(this);
    m_tips.SetBackgroundImage(CConfigManger::Instance().LoadPNG(920));

    // The multimedia library reports plugged and removed devices; the room takes them as the
    // device nodes changing.
    if (IMultimedia *multimedia = MultimediaLibrary::Get()) {
        m_pDeviceWatch.reset(multimedia->WatchDevices(
            [this] { PostMessage(WM_DEVICE_CHANGE, kDevNodesChanged); }));
    }
    QV_LOG_INFO("init window over");
}

void CQVClientDlg::DrawIconsAhead()
{
    // The bars are laid out and their buttons set by now: their icons, as the first paint
    // will draw them, are drawn on a thread while the room is shown.
    std::vector<ThemeIcons::Wanted> icons;
    // The button class has no meta-object of its own: asked for by its base.
    for (const QAbstractButton *child : findChildren<QAbstractButton *>()) {
        const auto *button = dynamic_cast<const CQvPngButton *>(child);
        // isVisibleTo asks whether the button would show if the room did. Plain isVisible would be
        // false for every button while the room is still hidden.
        if (!button || !button->isVisibleTo(this))
            continue;
        if (ThemeIcons::Wanted icon = button->IconWanted(); !icon.name.isEmpty() && icon.side > 0)
            icons.push_back(std::move(icon));
    }
    if (!icons.empty())
        ThemeIcons::DrawAhead(std::move(icons));
}

// Runs once from the event loop after the first paint. A window that someone asked for earlier is
// not made twice, since each helper returns early when its window exists. If ReleaseWindows came
// first, the null status bar and the cleared due flags keep the helpers from making their windows
// again.
void CQVClientDlg::MakeLaterWindows()
{
    MakeFullDock();
    MakeTestDialog();
    m_layoutManager.GetMediaPlayDlg();
    GetFileList();
    GetScreenShareSet();
}

CDlgScreenShareSet *CQVClientDlg::GetScreenShareSet()
{
    // There are three cases: the dialog exists and is returned; it is due and is made below; or it
    // is neither, before InitWindows or after ReleaseWindows, and the caller gets null.
    // GetFileList follows the same scheme.
    if (m_pShareSet || !m_bShareSetDue)
        return m_pShareSet.get();
    // Cleared before the construction, so a call that comes back here from the constructor gets
    // null and does not build a second dialog.
    m_bShareSetDue = false;
    m_pShareSet = std::make_unique<CDlgScreenShareSet>(this);
    if (m_pShareSetHost)
        m_pShareSet->SetHost(m_pShareSetHost);
    return m_pShareSet.get();
}

void CQVClientDlg::SetScreenShareSetHost(IScreenShareSetHost *host)
{
    // Remembered even when the dialog does not exist yet; GetScreenShareSet hands it over on
    // creation.
    m_pShareSetHost = host;
    if (m_pShareSet)
        m_pShareSet->SetHost(host);
}

CDlgFileList *CQVClientDlg::GetFileList()
{
    if (m_pFileList || !m_bFileListDue)
        return m_pFileList.get();
    m_bFileListDue = false;
    m_pFileList = std::make_unique<CDlgFileList>(this);
    m_pLocalUpInfo = std::make_unique<CDlgFileLocalUpInfo>(this);
    // Comes after both windows are stored, so a call to either getter from the controller returns
    // the finished window.
    if (m_pController)
        m_pController->ConnectFileStore();
    return m_pFileList.get();
}

CDlgFileLocalUpInfo *CQVClientDlg::GetLocalUpInfo()
{
    // The upload line is made together with the file list, so asking for one makes both; the
    // result is null whenever the list is not due.
    GetFileList();
    return m_pLocalUpInfo.get();
}

void CQVClientDlg::MakeFullDock()
{
    // Not before the room's windows, nor after them.
    if (m_pFullDock || !m_pStatusBar || !m_pUserList)
        return;
    m_pFullDock = std::make_unique<CDlgFullDockX>(this);
    m_pFullDock->Create();
    m_pFullDock->ShowWindow(SW_HIDE);
    m_pExpand = std::make_unique<CDlgExpand>(this, m_pFullDock.get());
    m_pExpand->Create();
    m_pExpand->ShowWindow(SW_HIDE);
    const int sw = ScreenSize().width();
    // Both are centred at the top of the screen. At scale 1 on a width of 1920, the bar starts at
    // (1920 - 448) / 2 = 736 and the tab at 919, the fraction being cut.
    m_pFullDock->setGeometry(int((sw - 448 * g_fExchangePW) / 2), 10, Scaled(448), Scaled(60));
    m_pExpand->setGeometry(int((sw - 81 * g_fExchangePW) / 2), 2, Scaled(81), Scaled(41));
    // What the bar shows of the room so far: the floating list's page, the device mode.
    if (m_pUserList->IsFloating())
        m_pFullDock->SetUserListPage(m_pUserList->GetPage() == CDlgUserList::UsersPage);
    m_pStatusBar->RefreshButtons();
}

void CQVClientDlg::MakeTestDialog()
{
    if (m_pTestAVideo || !m_pMediaDialogs || !m_pStatusBar)
        return;
    m_pTestAVideo = std::make_unique<CDlgTestAVideo>(m_pMediaDialogs.get(), this);
    m_pTestAVideo->hide();
}

CDlgFullDockX *CQVClientDlg::GetFullDock()
{
    MakeFullDock();
    return m_pFullDock.get();
}

CDlgExpand *CQVClientDlg::GetExpand()
{
    MakeFullDock();
    return m_pExpand.get();
}

CDlgTestAVideo *CQVClientDlg::GetTestDialog()
{
    MakeTestDialog();
    return m_pTestAVideo.get();
}

// Deletes the windows while the room object stays usable. It can run more than once, as on a close
// followed by the destructor, so a pointer must be null-tested or reset here and never assumed to
// be set.
void CQVClientDlg::ReleaseWindows()
{
    m_layoutManager.Destroy();
    if (m_pUserList)
        m_pUserList->ResetSearch();
    Release(m_pControlBar);
    Release(m_pUserList);
    Release(m_pFloatVideo);
    Release(m_pStatusBar);
    Release(m_pClap);
    Release(m_pConfSet);
    Release(m_pRollcall);
    Release(m_pDevice);
    Release(m_pChatGroup);
    Release(m_pSysSet);
    Release(m_pHouselamp);
    Release(m_pFrame);
    Release(m_pToolBox);
    // The tab was built with a pointer to the full-screen bar, so it has to go before the bar, and
    // its thread is told to quit before the tab is deleted.
    if (m_pExpand)
        m_pExpand->QuitThread();
    Release(m_pExpand);
    Release(m_pFullDock);
    // Cleared before the deletion, so a late GetFileList returns null and does not bring the
    // window back during the teardown.
    m_bFileListDue = false;
    Release(m_pFileList);
    Release(m_pLocalUpInfo);
    Release(m_pCallH323);
    m_bShareSetDue = false;
    Release(m_pShareSet);
    Release(m_pCycleSet);
    Release(m_pReconnect);
    Release(m_pCycleFilter);
    Release(m_pTestAVideo);
    CTransparentDlg::Release(m_pShowMe);
    Release(m_pWebPanel);
    if (m_pCallOut) {
        m_pCallOut->Release();
        m_pCallOut.reset();
    }
    m_tips.OnTipClosed(nullptr);
    m_pDeviceWatch.reset();
    QV_LOG_INFO("release window over");
}

void CQVClientDlg::Leave()
{
    if (m_bLeft)
        return;
    if (g_pLoginController)
        g_pLoginController->SetExitFlag(1);
    // Makes OnClose skip the question even when there is no login controller to carry the exit
    // flag.
    m_bLeaveWithoutAsking = true;
    OnClose();
}

void CQVClientDlg::closeEvent(QCloseEvent *event)
{
    // The close box asks as WM_CLOSE does; the window goes away only through the release.
    event->ignore();
    if (!m_bLeft)
        PostMessage(WM_CLOSE);
}

void CQVClientDlg::OnClose()
{
    // The question box runs its own message loop, so another WM_CLOSE can arrive while it is open.
    // m_bAsking stops that from opening a second box, and the other two flags stop a second
    // teardown.
    if (m_bLeft || m_bClosing || m_bAsking)
        return;
    const bool exiting = m_bLeaveWithoutAsking
        || (g_pLoginController && g_pLoginController->GetExitFlag() != 0);
    unsigned kind = 1;
    int textId = 3301;
    if (m_pController && m_pController->ToggleDocShare() == 0) {
        kind = 15;
        textId = m_bUploadStarted ? 367 : 3301;
    }
    QV_LOG_INFO("主窗体收到WM_CLOSE消息，m_bExit=%d", exiting ? 1 : 0);
    if (!exiting) {
        m_bAsking = true;
        const int answer = ShowMessageBox(GetLangString(370), GetLangString(unsigned(textId)), 0,
                                          kind, this, true);
        m_bAsking = false;
        // Any answer but IDOK keeps the room open. In the case of kind 15 the file list is brought
        // up as well, so the user sees what the question was about.
        if (answer != IDOK) {
            if (CDlgFileList *files = kind == 15 ? GetFileList() : nullptr)
                files->ShowCentered();
            return;
        }
        if (g_pDlgCallIn)
            g_pDlgCallIn->ClearAll();
    }
    // Set before anything is torn down: messages handled during the teardown then cannot enter
    // this method again, and ShowMessageBox does not restart the drain timer.
    m_bClosing = true;
    m_bLeft = true;
    // The flag belongs to the login controller, which this window does not own. Left set, it would
    // make the next close skip the question.
    if (g_pLoginController)
        g_pLoginController->SetExitFlag(0);
    if (IsLocalRecording())
        StopLocalRecordConf();
    // No half file: the last slice is finished before the room goes.
    FinishRecordSlices();
    // The timers stop before the controller and the windows go, so that no tick works on something
    // already released.
    for (UINT_PTR id : {TimerLoginServers, TimerDrain, TimerReconnectOk, TimerStartDevices,
                        TimerLocalUpload, TimerTrimMemory, TimerNetQuality, TimerRecordDisk,
                        TimerRecordSlice, TimerKeepAwake, TimerRotation, TimerDeviceChange,
                        TimerRepeatLogin})
        KillTimer(id);
    if (m_pController)
        m_pController->StopWork();
    QV_LOG_INFO("停止工作结束 开始释放窗体");
    ReleaseWindows();
    QV_LOG_INFO("释放窗体结束，开始关闭设备");
    // Media is shut down only after the windows that show it are gone.
    if (m_pController)
        m_pController->ExitMedia();
    QV_LOG_INFO("关闭设备结束");
    m_keepAwake.Release();
    if (m_pTray)
        m_pTray->hide();
    m_pTray.reset();
    m_pTrayMenu.reset();
    hide();
    if (m_pController)
        m_pController->SetConnectionLost(false);
    QV_LOG_INFO("退出会议室结束，重新显示会议列表");
    // Moved into a local because the callback may delete this window, and the member function
    // object with it, while it is still running. For the same reason nothing after the call
    // touches a member.
    const std::function<void()> onLeave = std::move(m_onLeave);
    if (onLeave)
        onLeave();
    else if (g_pStartupWindow)
        g_pStartupWindow->ReShowConfDlg();
}

// Refreshes the texts of the windows that exist. It tests the pointers directly, because calling
// the getters would create each window just to relabel it.
void CQVClientDlg::UpdateTitle()
{
    setWindowTitle(GetLangString(1));
    if (m_pUserList)
        m_pUserList->UpdateTexts();
    if (m_pFileList)
        m_pFileList->UpdateTexts();
    if (m_pLocalUpInfo)
        m_pLocalUpInfo->UpdateTexts();
    if (m_pStatusBar)
        m_pStatusBar->UpdateTexts();
    if (m_pControlBar)
        m_pControlBar->RefreshAll();
    if (m_pDevice)
        m_pDevice->RefreshAll();
    m_layoutManager.UpdateTexts();
    if (m_pFullDock)
        m_pFullDock->UpdateTexts();
    if (m_pSysSet)
        m_pSysSet->UpdateTexts();
    if (m_pShareSet)
        m_pShareSet->UpdateTexts();
    if (m_pHouselamp)
        m_pHouselamp->UpdateTexts();
    if (m_pRollcall)
        m_pRollcall->UpdateTexts();
    if (m_pConfSet)
        m_pConfSet->UpdateTexts();
    if (m_pCallH323)
        m_pCallH323->UpdateTexts();
    if (m_pChatGroup)
        m_pChatGroup->UpdateTexts();
    if (m_pTestAVideo)
        m_pTestAVideo->UpdateTexts();
}

void CQVClientDlg::UpdateConferenceInfo(const QString &bulletin)
{
    if (!m_pController)
        return;
    QString text = bulletin;
    // Without a text given, the notice that runs in the conference now (on entry).
    XConfManager *conf = m_pChairHost ? m_pChairHost->GetConfManager() : nullptr;
    if (text.isEmpty() && conf) {
        char narrow[256];
        const int n = conf->GetSharedBlob(narrow, int(sizeof narrow));
        text = CTextConvert::ToWide(QByteArray(narrow, n));
    }
    // With no text, GetHouselampDialog is not called, as it would create the dialog for nothing.
    if (!text.isEmpty())
        GetHouselampDialog()->UpdateState(text, 1);
}

CDlgHouselamp *CQVClientDlg::GetHouselampDialog()
{
    // Made hidden on first use and then kept until ReleaseWindows. It takes the chair host as it
    // stands at that first call.
    if (!m_pHouselamp) {
        m_pHouselamp = std::make_unique<CDlgHouselamp>(this);
        m_pHouselamp->SetHost(m_pChairHost);
        m_pHouselamp->SetNoticeSink([this](const QString &text) { ShowNoticeWindow(text); });
        m_pHouselamp->ShowAndFocus(SW_HIDE);
    }
    return m_pHouselamp.get();
}

CDlgFrame *CQVClientDlg::GetFramePanel()
{
    if (!m_pFrame) {
        m_pFrame = std::make_unique<CDlgFrame>(this);
        m_pFrame->hide();
    }
    return m_pFrame.get();
}

CDlgToolBox *CQVClientDlg::GetToolBox()
{
    if (!m_pToolBox) {
        m_pToolBox = std::make_unique<CDlgToolBox>(this);
        m_pToolBox->setGeometry(Scaled(50), Scaled(262), Scaled(47), Scaled(416));
        m_pToolBox->hide();
    }
    return m_pToolBox.get();
}

void CQVClientDlg::ShowSystemNotices()
{
    if (m_pUserList)
        m_pUserList->Chat()->ShowSystemPane();
}

void CQVClientDlg::AddNoteText(const QString &text)
{
    m_notes << text;
    // One note is added per call, so removing one is enough to stay within the limit; the oldest
    // goes first.
    if (m_notes.size() > CDlgSystemChat::kMaxNotes)
        m_notes.removeFirst();
    if (m_pUserList)
        m_pUserList->Chat()->AddSystemNotice(text);
}

// Batches nest. After two calls, the first EndBatch passes the end on to the list and the tips but
// leaves painting held at depth 1; the second brings the depth to 0 and lets the window paint.
void CQVClientDlg::BeginBatch()
{
    ++m_nBatch;
    m_paintHold.Hold();
    m_tips.HoldMessages();
    if (m_pUserList)
        m_pUserList->BeginBatch();
}

void CQVClientDlg::EndBatch()
{
    // A surplus call is ignored, so the depth cannot drop below zero and upset later batches.
    if (m_nBatch == 0)
        return;
    --m_nBatch;
    if (m_pUserList)
        m_pUserList->EndBatch();
    m_tips.ReleaseMessages();
    // Comes last, so that the changes the list and the tips make on their release are painted
    // together.
    if (m_nBatch == 0)
        m_paintHold.Release();
}

CDlgMgrChatGroup *CQVClientDlg::GetChatGroupDialog()
{
    if (!m_pChatGroup) {
        m_pChatGroup = std::make_unique<CDlgMgrChatGroup>(this);
        if (auto *host = dynamic_cast<IChatHost *>(m_pController))
            m_pChatGroup->SetHost(host);
        m_pChatGroup->hide();
    }
    return m_pChatGroup.get();
}

void CQVClientDlg::PaintBackground(QPainter &painter)
{
    // What the first frame does not show is made once it is on the screen.
    if (!m_bLaterWindowsQueued) {
        // Set before queuing, so later paints do not queue again. The zero timer fires only after
        // this paint has returned to the event loop, and with the window as its context it is
        // dropped if the window is destroyed first.
        m_bLaterWindowsQueued = true;
        QTimer::singleShot(0, this, [this] { MakeLaterWindows(); });
    }
    painter.fillRect(rect(), ColorFromRef(0xF9F9F9));
}
