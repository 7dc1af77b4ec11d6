#pragma once

#include "conference/NetQualityTable.h"
#include "foundation/OrderedIdList.h"
#include "login/ISysSetRoom.h"
#include "record/RecordHost.h"
#include "room/BurstPaintHold.h"
#include "room/IFullDockHost.h"
#include "room/KeepAwake.h"
#include "room/RoomController.h"
#include "room/RoomKeyFilter.h"
#include "room/RoomLayout.h"
#include "room/RoomSizeFlags.h"
#include "ui/DlgCommon.h"
#include "ui/MsgTipsDlg.h"
#include "ui/MsgTipsOwner.h"
#include "video/LayoutHost.h"
#include "video/SyncWndLayout.h"
#include "video/XLayoutManager.h"

#include <QList>
#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class BCMenu;
class CDlgCallH323;
class IChairDialogHost;
class CDlgCycleFilter;
class CDlgCycleSet;
class CDlgChairPws;
class CDlgConfCallOut;
class CDlgConfRollcall;
class CDlgConfSet;
class CDlgControlBar;
class CDlgDevice;
class CDlgExpand;
class CDlgFileList;
class CDlgFileLocalUpInfo;
class CDlgFrame;
class CDlgFullDockX;
class CDlgHouselamp;
class CDlgMgrChatGroup;
class CDlgPopClap;
class CDlgPopMore;
class CDlgPopShare;
class CDlgReconnect;
class CDlgScreenShareSet;
class CDlgStatusBar;
class CDlgSysSet;
class CDlgRoomWeb;
class CDlgTestAVideo;
class CDlgToolBox;
class CTransparentDlg;
class CDlgUserList;
class CDlgVideo;
class CRoomMediaDialogs;
class IScreenShareSetHost;
class QSystemTrayIcon;
class XRecordController;

// The conference-room window: the video area with the panels around it (control bar on top,
// participant panel on the right, status bar below), the room's timers and window messages,
// its menus and commands, full screen and full video, the local recording, device hot-plug
// and the tray icon. The controller (IRoomController) opens one per conference and outlives
// it; the window calls it for everything that belongs to the conference.
//
// Everything here runs on the UI thread; other threads reach the room only by posting its
// messages. The room filters its own keys (F2 push-to-talk, Escape, the swallowed keys).
class CQVClientDlg : public CDlgCommon, public IRecordHost, public ISysSetRoom, public IFullDockHost
{
public:
    static constexpr UINT kTemplateId = 102;

    // Window timers.
    enum TimerId : UINT_PTR {
        TimerLoginServers = 1,
        TimerDrain = 2,
        TimerReconnectOk = 3,
        TimerStartDevices = 4,
        TimerLocalUpload = 6,
        TimerTrimMemory = 7,
        TimerNetQuality = 8,
        TimerRecordDisk = 9,
        TimerRecordSlice = 10,
        TimerKeepAwake = 15,
        TimerRotation = 16,
        TimerDeviceChange = 17,
        TimerRepeatLogin = 0xCD0,
        // The document and screen-sharing log-ins when the media server has not answered.
        TimerDataServers = 18,
    };
    // Window messages.
    static constexpr UINT WM_NET_MESSAGE = WM_USER + 256;
    static constexpr UINT WM_DOC_LAYOUT = WM_USER + 259;
    static constexpr UINT WM_FULLSCREEN_REQUEST = WM_USER + 260;
    static constexpr UINT WM_OPEN_MIC = WM_USER + 261;
    static constexpr UINT WM_CLOSE_MIC = WM_USER + 262;
    static constexpr UINT WM_CONNECT_STATE = WM_USER + 263;
    static constexpr UINT WM_TRAY_STATE = WM_USER + 264;
    static constexpr UINT WM_ROTATION_RELAYOUT = WM_USER + 265;
    static constexpr UINT WM_MEDIA_THREAD_EXIT = WM_USER + 272;
    static constexpr UINT WM_DOC_NOTICE = WM_USER + 273;
    static constexpr UINT WM_TRAY_NOTIFY = WM_USER + 2048;
    static constexpr UINT WM_KEYBOARD_HOOK = WM_USER + 9818;
    static constexpr UINT WM_FULL_VIDEO = 0x8000 + 5129; // WM_APP + 5129
    static constexpr UINT WM_DEVICE_CHANGE = 0x0219;
    static constexpr WPARAM kDevNodesChanged = 7;
    // Commands that reach the room from the panels and its menus.
    enum CommandId : UINT {
        IdApplyAdmin = 32772,
        IdGiveUpAdmin = 32774,
        IdBulletin = 32779,
        IdConferenceSettings = 32780,
        IdRollCall = 32781,
        IdDissolve = 32782,
        IdOnlineRecord = 32783,
        IdStartRotation = 32784,
        IdRotationSettings = 32785,
        IdRotationFilter = 32786,
        IdAutoPageTurn = 32787,
        IdPageTurnSettings = 32788,
        IdH323Call = 32789,
        IdChatGroups = 32790,
        IdStopAllSpeak = 32791,
        IdShareNetFile = 32833,
        IdShareLocalFile = 32834,
        IdShareMedia = 32835,
        IdStopShareMedia = 32836,
        IdShareDesktop = 32837,
        IdQualityHigh = 32840,
        IdQualityStandard = 32841,
        IdQualitySmooth = 32842,
        IdLayoutFirst = 32851,
        IdLayoutLast = 32859,
        IdNewWhiteboard = 32863,
        IdCallIn = 32869,
        IdTrayOpen = 32871,
        IdTrayExit = 32872,
        IdFullScreen = 1282,
        IdAudioVideoTest = 1253,
        IdMinimize = 1039,
    };

    // The room's message box: (caption, message, count-down, kind, parent, on top) -> IDOK or
    // IDCANCEL. Tests put their own in place of the modal box.
    using MessageBoxFn = std::function<int(const QString &, const QString &, unsigned, unsigned,
                                           QWidget *, bool)>;
    // The file dialog of a local document: (title, filter) -> the chosen file, empty when none.
    using FileDialogFn = std::function<QString(const QString &, const QString &)>;

    CQVClientDlg(uint32_t confId, const QString &confName, QWidget *parent = nullptr);
    ~CQVClientDlg() override;

    // Has the skin pictures that the room's windows load while they are made decoded on a
    // thread while the program still starts and logs in (a start by command line goes straight
    // into the room: about 140 pictures, 4 ms of the room's start).
    static void DecodeImagesAhead();

    uint32_t GetConfId() const override { return m_confId; }
    const QString &GetConfName() const { return m_strConfName; }
    void SetController(IRoomController *controller) { m_pController = controller; }
    IRoomController *GetController() const { return m_pController; }
    // What the chair's dialogs (settings, roll call, H.323, marquee) ask of the controller.
    void SetChairDialogHost(IChairDialogHost *host) { m_pChairHost = host; }
    // The controller leaves a closed room: its windows are released, the video layout goes
    // back to the room's own stand-in host and nothing still queued reaches the controller.
    void DetachController();
    // Called once after the room has released everything; the owner destroys the window and
    // shows the conference list again.
    void SetOnLeave(std::function<void()> onLeave) { m_onLeave = std::move(onLeave); }
    // Leaves without asking.
    void Leave();
    bool HasLeft() const { return m_bLeft; }

    void SetMessageBox(MessageBoxFn fn) { m_messageBox = std::move(fn); }
    // The chair-password prompt: IDOK with the typed password, or IDCANCEL.
    void SetChairPrompt(std::function<int(QString &)> fn) { m_chairPrompt = std::move(fn); }
    void SetFileDialog(FileDialogFn fn) { m_fileDialog = std::move(fn); }
    // Runs the file dialog of a local document (or the one a test put in place); empty when
    // nothing was chosen.
    QString RunFileDialog(const QString &title, const QString &filter);
    // The room's message box; a question (kind 1) may name its two buttons (OK, Cancel).
    int ShowMessageBox(const QString &caption, const QString &text, unsigned countdown,
                       unsigned kind, QWidget *parent, bool onTop = true,
                       const QStringList &buttonTexts = {});

    // ---- Window (QVClientDlg.cpp)
    void InitWindows();
    // The windows that the room's first frame does not show, made once it is drawn (or when
    // one of them is first needed).
    void MakeLaterWindows();
    void DrawIconsAhead();
    void MakeFullDock();
    void MakeTestDialog();
    void ReleaseWindows();
    void OnClose();
    void UpdateTitle() override;
    // The captions over every video window (system settings).
    void SetAllCaptionFlag(bool on) override { m_layoutManager.SetAllCaptionFlag(on); }
    void SetAllCaptionOption(COLORREF colour) override
    {
        m_layoutManager.SetAllCaptionOption(colour);
    }
    void UpdateConferenceInfo(const QString &bulletin = QString());
    CDlgHouselamp *GetHouselampDialog();
    CDlgFrame *GetFramePanel();
    CDlgToolBox *GetToolBox();
    CDlgMgrChatGroup *GetChatGroupDialog();
    CDlgControlBar *GetControlBar() const { return m_pControlBar.get(); }
    CDlgUserList *GetUserList() const { return m_pUserList.get(); }
    CDlgStatusBar *GetStatusBar() const { return m_pStatusBar.get(); }
    // ---- Pop-up panels (QVClientDlgPopPanels.cpp), made on first use and shown with their
    // top-left corner at the point: the sound-effect panel over the controller's sound effects,
    // the more panel and the share panel.
    CDlgPopClap *GetClapPanel();
    void ShowClapPanel(const QPoint &globalTopLeft);
    CDlgPopMore *GetMorePanel();
    void ShowMorePanel(const QPoint &globalTopLeft);
    CDlgPopShare *GetSharePanel();
    void ShowSharePanel(const QPoint &globalTopLeft);
    // A button of the more or share panel pressed.
    void OnMoreButton(int id);
    // A command of the more panel's meeting-management panel (32772 ... 32783).
    void OnMeetingCommand(UINT id);
    void OnShareButton(int id);
    // The full-screen bar and its slide tab are made right after the room's first frame, or
    // when first asked for before (null before the room's windows and after them).
    CDlgFullDockX *GetFullDock();
    // IFullDockHost: what the full-screen bar asks of the room (QVClientDlgFullDock.cpp).
    uint8_t DockStateByte() const override;
    uint8_t DockViewState() const override;
    bool IsScreenViewShowing() const override;
    bool IsVideoFullShown() const override { return m_nFullVideo != 0; }
    bool IsRoomFullScreen() const override { return m_bFullScreen; }
    bool IsRoomMinimized() const override { return isMinimized(); }
    bool IsShareSelectionSharing() const override;
    void ApplyForViewControl() override;
    void StopOwnSharing() override;
    void RelayoutPanels() override;
    void LeaveFullScreen() override;
    CDlgUserList *DockUserList() override { return m_pUserList.get(); }
    void StatusBarToolCommand(int command) override;
    void RefreshDockPanels(CDlgPopMore *more, CDlgPopShare *share) override;
    void OnDockMoreButton(int id) override { OnMoreButton(id); }
    void OnDockMeetingCommand(unsigned id) override { OnMeetingCommand(id); }
    void OnDockShareButton(int id) override { OnShareButton(id); }
    QRect SlideTabButtonRect() const override;
    QRect RoomTitleBandRect() const override;
    void PostSlideTabCommand(unsigned command) override;
    void HideSlideTab() override;
    CDlgExpand *GetExpand();
    // The file list window and its upload line, hidden until the user opens them, are made
    // right after the room's first frame, or by the first of these asked for before; the
    // controller is then asked to connect them to the file store.
    CDlgFileList *GetFileList();
    CDlgFileLocalUpInfo *GetLocalUpInfo();
    // The file list window only when it is made (nothing to hand over before).
    CDlgFileList *FileListIfMade() const { return m_pFileList.get(); }
    // The screen-sharing choice, hidden until asked for: made right after the room's first
    // frame, or by its first use before, with the host given here.
    CDlgScreenShareSet *GetScreenShareSet();
    void SetScreenShareSetHost(IScreenShareSetHost *host);
    CDlgConfSet *GetConfSetDialog() const { return m_pConfSet.get(); }
    CDlgConfRollcall *GetRollcallDialog() const { return m_pRollcall.get(); }
    CDlgCallH323 *GetH323Dialog() const { return m_pCallH323.get(); }
    CDlgReconnect *GetReconnectDialog() const { return m_pReconnect.get(); }
    CDlgCycleSet *GetCycleSetDialog() const { return m_pCycleSet.get(); }
    CDlgCycleFilter *GetCycleFilterDialog() const { return m_pCycleFilter.get(); }
    CDlgVideo *GetFloatingVideo() const { return m_pFloatVideo.get(); }
    XLayoutManager &GetLayoutManager() { return m_layoutManager; }
    CMsgTipsOwner &GetTipsOwner() { return m_tips; }
    // The room's note history: system lines in the order they came, the latest ones kept while
    // the room is open; the chat's system-message pane shows them.
    void AddNoteText(const QString &text);
    const QStringList &NoteLines() const { return m_notes; }
    // While the controller works through a burst of commands: the panels that many of them
    // change lay out once, at the end of the outermost pair.
    void BeginBatch();
    void EndBatch();

    // ---- The own-user card (QVClientDlgOwnCard.cpp)
    // Shows the card over the room's top-left corner; the next click there hides it.
    void ShowOwnUserCard();
    CTransparentDlg *GetOwnUserCatcher() const { return m_pShowMe.get(); }
    // ---- Media dialogs (QVClientDlgDevices.cpp)
    // The device dialog, created hidden on first use; it knows the own user id.
    CDlgDevice *GetDeviceDialog();
    // The audio/video test, made hidden right after the room's first frame, or when first
    // asked for before (null before the room's windows and after them).
    CDlgTestAVideo *GetTestDialog();
    void ShowTestDialog();
    // ISysSetRoom: the settings page's buttons.
    void ShowAudioVideoTest() override { ShowTestDialog(); }
    void ShowDeviceSettings() override;
    void HideDeviceSettings() override;
    void ShowSystemNotices() override;
    void SetScreenFitMode(uint8_t mode) override;

    // ---- Timers and messages (QVClientDlgTimers.cpp)
    void BeginReconnect();
    void ReadCycleCount();
    LRESULT OnKeyboardHook(WPARAM event, LPARAM key);
    void OnOpenMic();
    void OnCloseMic();
    bool IsKeepAwakeHeld() const { return m_keepAwake.IsHeld(); }

    // ---- Menus and commands (QVClientDlgMenus.cpp)
    // Runs a command as WM_COMMAND does.
    void OnCommand(UINT id);
    // Builds the menu of a template (144 administration and functions, 188 layout, 223 tray).
    std::unique_ptr<BCMenu> BuildMenu(UINT templateId);
    void PopupMenu(UINT templateId, const QPoint &globalPos);
    // The language text that tells why the own role does not allow the command (sharing and
    // the layout are the chair's and the presenter's, the floor of everybody the chair's);
    // 0 when it does.
    unsigned CommandRefusal(UINT id) const;
    void OnOnlineRecord();
    void StopMediaPlay();
    void OnFullScreen();

    // ---- Layout and full screen (QVClientDlgLayout.cpp)
    void ShowNormalLayout(uint8_t relayout);
    void LayoutPanels(uint32_t hide);
    void SetFullScreen(uint32_t on);
    void ExitFullScreen();
    void SetPanelsHidden(uint32_t hidden);
    // The remote-screen view follows the room into or out of full screen.
    void ScreenViewFollowsFullScreen(bool full);
    void UpdateZOrder(uint32_t fullScreen);
    // The control bar's minimise: while the room itself is what the own sharing shows, the
    // full-screen bar stays docked at the top of the screen.
    void MinimizeRoom();
    uint32_t GetFullScreenState() const { return m_nFullVideo; }
    bool IsFullScreen() const { return m_bFullScreen; }
    // The size flags the control bar's maximise button reads and clears.
    RoomSizeFlags &SizeFlags() { return m_sizeFlags; }
    void FullVideo(uint16_t userId, uint32_t on);
    void SetFloatMode(int mode);
    void SetLayoutMode(uint8_t mode, uint8_t relayout);
    void UpdateVideoIds();
    int FindVideoWindow(uint16_t userId) const;
    void LoadUserList();
    void OnShareDesktop();
    void UploadDocument();
    void OpenLocalDocument();
    void BeginDragMove();
    void CollectFlaggedChannels(QList<uint16_t> &out) const;
    int CountFlaggedChannels() const;
    bool UserTreeHasUser(uint16_t userId) const;
    uint32_t GetTalkKeyState() const { return m_bTalkKey; }
    void SetTalkKeyState(uint32_t state) { m_bTalkKey = state; }
    void ShowNoticeWindow(const QString &bulletin);
    void UpdateDocLayout();
    ST_SYNCWNDLAYOUT &CurrentRecord() { return m_layouts[0]; }
    const RoomLayout::PanelSizes &PanelSizes() const { return m_panelSizes; }
    const COrderedIdList &OrderedIds() const { return m_orderedIds; }
    // The key filter in front of the room's controls; true when the key is swallowed.
    bool PreTranslateKey(RoomKeyFilter::KeyMessage message, uint32_t vk, bool ctrlHeld);
    // Escape on the settings (top) or with a participant panel open closes that; false when
    // nothing was closed.
    bool CloseOnEscape(QWidget *top);

    // ---- Recording, hot-plug and tray (QVClientDlgRecord.cpp)
    void StartLocalRecord(int unused = 0);
    void StopLocalRecordConf(int unused = 0);
    bool IsLocalRecording() const;
    XRecordController *GetRecordController() const { return m_pRecord.get(); }
    void CheckRecordDisk();
    // Waits until every stopped slice of the recording is finished (the close does).
    void FinishRecordSlices();
    void OnAudioDeviceChange();
    // What reports plugged and removed devices (null before the room's windows exist).
    QObject *GetDeviceWatch() const { return m_pDeviceWatch.get(); }
    void OnMediaThreadExit(WPARAM which);
    int SetTrayIcon(uint32_t mode, uint32_t add);
    LRESULT OnTrayNotify(WPARAM iconId, LPARAM mouseMessage);
    void OnOpenTrayMain();
    void OnTrayExit();
    QSystemTrayIcon *GetTrayIcon() const { return m_pTray.get(); }
    // ---- Dialogs of the log-in and settings side, the About box and the web panel
    // (QVClientDlgDialogs.cpp)
    static constexpr UINT IdSystemSettings = 1041; // the control bar's settings button
    static constexpr UINT WM_SYSTEM_COMMAND = 0x0112; // item 16: the About box
    static constexpr UINT kAboutCommand = 16;
    CDlgConfCallOut *GetCallOutDialog() const { return m_pCallOut.get(); }
    // 32869: runs the call-out dialog modally (only while the address book is not refreshing).
    void OnCallIn();
    CDlgSysSet *GetSysSetDialog();
    void ShowAbout();
    // The embedded web window of display modes 3 and 4, in the right panel's place.
    CDlgRoomWeb *GetWebPanel();
    CDlgRoomWeb *FindWebPanel() const { return m_pWebPanel.get(); }
    // For tests: the About box instead of the modal message box.
    void SetAboutBox(std::function<void(const QString &, const QString &)> fn)
    {
        m_aboutBox = std::move(fn);
    }

    // For tests: what opens a folder in the desktop's file manager (the recording's tip).
    void SetFolderOpener(std::function<bool(const QString &)> opener)
    {
        m_folderOpener = std::move(opener);
    }
    // For tests: what the recorder is made with (clock, launcher ...).
    void SetRecordSetup(std::function<void(XRecordController &)> setup)
    {
        m_recordSetup = std::move(setup);
    }
    // IRecordHost
    void AttachRecordHandler(IRecordHandler *handler) override;
    void DetachRecordHandler(IRecordHandler *handler) override;


protected:
    void OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void PaintBackground(QPainter &painter) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A right click on the control bar's free space offers the About box, as a title bar's
    // window menu does.
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void RegisterMessages();
    LRESULT OnConnectState(WPARAM wParam, LPARAM lParam);
    LRESULT OnDocNotice(const Message &message);
    LRESULT OnRotationRelayout(WPARAM wParam, LPARAM lParam);
    LRESULT OnFullScreenRequest(const Message &message);
    LRESULT OnFullVideoMessage(WPARAM wParam, LPARAM lParam);
    void OnDrainTimer();
    void OnReconnectOkTimer();
    void OnStartDevicesTimer();
    void OnNetQualityTimer();
    void OnRotationTimer();
    void OnSizeChanged();
    void OnSliceTimer();
    void ShowRecordError();
    void OnRecordSliceFinished(const QString &mp4, bool handedOver, bool recordingEnded);
    void ApplyLayoutCommand(uint8_t kind);
    void OnApplyAdmin();
    void OnDissolveConference();
    void OnStopAllSpeak();
    void OnShareMedia();
    void OnStopShareMedia();
    void OnRotationSettings();
    void OnRotationFilter();
    void OpenCycleSet(int mode);
    void OnPageTurnSettings();
    void OnNewWhiteboard();
    void RunLocalDocument(bool upload);
    void MoveIfChanged(QWidget *widget, const LayoutRect &rect);
    bool IsRoomWidget(QObject *object) const;
    bool HandleKeyEvent(QKeyEvent *event, bool press);
    IRoomController::CarryOver &CarryOver();
    bool CurrentControllerLost() const
    {
        return m_pController && m_pController->IsConnectionLost();
    }
    // The processor count and clock that the recorder picks its quality by.
    void ReadCpuSpeed();
    void ApplyAudioDefaults(bool playback);

    uint32_t m_confId;
    QString m_strConfName;
    IRoomController *m_pController = nullptr;
    IChairDialogHost *m_pChairHost = nullptr;
    IRoomController::CarryOver m_noCarryOver; // kept while there is no controller
    std::function<void()> m_onLeave;
    MessageBoxFn m_messageBox;
    std::function<int(QString &)> m_chairPrompt;
    FileDialogFn m_fileDialog;
    bool m_bLeft = false;
    bool m_bClosing = false;
    // MakeLaterWindows is queued once, by the room's first paint.
    bool m_bLaterWindowsQueued = false;
    // The file list window is made on its first use between the room's windows and their
    // release.
    bool m_bFileListDue = false;
    // The same for the screen-sharing choice.
    bool m_bShareSetDue = false;
    IScreenShareSetHost *m_pShareSetHost = nullptr;
    bool m_bAsking = false; // the close's question is open
    bool m_bLeaveWithoutAsking = false;

    XLayoutManager m_layoutManager;
    std::unique_ptr<CDlgControlBar> m_pControlBar;
    std::unique_ptr<CDlgUserList> m_pUserList;
    std::unique_ptr<CDlgVideo> m_pFloatVideo;
    std::unique_ptr<CDlgStatusBar> m_pStatusBar;
    std::unique_ptr<CDlgPopClap> m_pClap;
    std::unique_ptr<CDlgConfSet> m_pConfSet;
    std::unique_ptr<CDlgConfRollcall> m_pRollcall;
    std::unique_ptr<CDlgMgrChatGroup> m_pChatGroup;
    std::unique_ptr<CDlgHouselamp> m_pHouselamp;
    std::unique_ptr<CDlgFrame> m_pFrame;
    std::unique_ptr<CDlgToolBox> m_pToolBox;
    std::unique_ptr<CDlgExpand> m_pExpand;
    std::unique_ptr<CDlgFullDockX> m_pFullDock;
    std::unique_ptr<CDlgFileList> m_pFileList;
    std::unique_ptr<CDlgFileLocalUpInfo> m_pLocalUpInfo;
    std::unique_ptr<CDlgCallH323> m_pCallH323;
    std::unique_ptr<CDlgScreenShareSet> m_pShareSet;
    std::unique_ptr<CDlgReconnect> m_pReconnect;
    std::unique_ptr<CTransparentDlg> m_pShowMe;
    // The rotation settings and filter dialogs (made on first use).
    std::unique_ptr<CDlgCycleSet> m_pCycleSet;
    std::unique_ptr<CDlgCycleFilter> m_pCycleFilter;
    // The media dialogs and what they reach of the room (the host outlives both).
    std::unique_ptr<CRoomMediaDialogs> m_pMediaDialogs;
    std::unique_ptr<CDlgDevice> m_pDevice;
    std::unique_ptr<CDlgTestAVideo> m_pTestAVideo;

    // Layout records: [0] the current one; the last synchronised copy.
    ST_SYNCWNDLAYOUT m_layouts[4]{};
    ST_SYNCWNDLAYOUT m_syncedLayout{};
    uint32_t m_bSynced = 0;
    RoomLayout::PanelSizes m_panelSizes;
    uint32_t m_nFullVideo = 0;
    uint16_t m_wFullVideoId = 0;
    bool m_bFullScreen = false;
    RoomSizeFlags m_sizeFlags;
    NetQualityTable m_netTable;
    std::vector<NetQualityTable::Entry> m_netSorted;
    COrderedIdList m_orderedIds;
    uint32_t m_bTalkKey = 0;
    uint32_t m_bUploadStarted = 0;
    CMsgTipsOwner m_tips;
    QStringList m_notes;
    int m_nBatch = 0;   // BeginBatch pairs open
    BurstPaintHold m_paintHold{this};
    CKeepAwake m_keepAwake;

    // Drag of a video window onto another.
    bool m_bDragging = false;
    QPoint m_dragStart;

    std::unique_ptr<QObject> m_pDeviceWatch;
    std::unique_ptr<XRecordController> m_pRecord;
    std::function<void(XRecordController &)> m_recordSetup;
    std::function<bool(const QString &)> m_folderOpener;
    std::unique_ptr<QSystemTrayIcon> m_pTray;
    std::unique_ptr<BCMenu> m_pTrayMenu;
    uint32_t m_nCpuCount = 0;
    uint32_t m_nCpuMhz = 0;

    // ---- Dialogs of the log-in and settings side, the web panel
    void CreateCallOutDialog();
    std::unique_ptr<CDlgConfCallOut> m_pCallOut;
    std::unique_ptr<CDlgSysSet> m_pSysSet;
    std::unique_ptr<CDlgRoomWeb> m_pWebPanel;
    std::function<void(const QString &, const QString &)> m_aboutBox;
};
