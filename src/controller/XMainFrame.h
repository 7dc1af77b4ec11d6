#pragma once

#include "conference/IConfManagerOwner.h"
#include "conference/IRoomControllerOps.h"
#include "conference/RoomConference.h"
#include "docshare/DlgDocPageTab.h"
#include "docshare/IDocWindowHost.h"
#include "docshare/IFileStoreHost.h"
#include "foundation/OrderedIdList.h"
#include "interfaces/DsRecords.h"
#include "interfaces/ICsHandler.h"
#include "interfaces/IDocShare.h"
#include "interfaces/IDsManager.h"
#include "interfaces/IMediaHandler.h"
#include "interfaces/IScreenShare.h"
#include "interfaces/ImRecords.h"
#include "interfaces/ModuleObject.h"
#include "interfaces/WebRecords.h"
#include "login/ILoginController.h"
#include "media/MediaManagerHost.h"
#include "platform/WinTypes.h"
#include "room/IRoomMediaSource.h"
#include "chat/IChatHost.h"
#include "room/IUserTreeHost.h"
#include "room/ChairDialogHost.h"
#include "room/OwnUserSource.h"
#include "room/QVClientDlg.h"
#include "room/RoomController.h"
#include "room/VideoPageHost.h"
#include "ui/PopMsgRoom.h"
#include "ui/ToolkitRoom.h"
#include "video/MediaPlayHost.h"
#include "video/ScreenPlayHost.h"
#include "docshare/ScreenShareSetHost.h"
#include "foundation/AheadWork.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

class CDlgUserList;
class CDlgMediaPlay;
class CMediaCommandHandler;
class CSoundEffects;
class XConfManager;
class XDocManager;
class CDlgDocPageTab;
class CDlgDoc;
class XMainFrameRoom;
class XMainFrameScreenShare;
class XMainFrameVideo;
class XMediaManager;
class AutoCycleVideo;
class CVideoCycle;
class CVideoCycleCore;
class XMainFrameRotation;

// The conference-room controller: one object for the life of the process. It receives every
// callback of the module libraries (conference server, users and rights, documents, file store,
// media, screen sharing), owns the conference manager and the screen-share object, keeps the
// room's conference state and carries a participant from a chosen conference into a working
// room and out again. It is not a window: each conference it enters gets a room window
// (CQVClientDlg) and a room object (XMainFrameRoom: the video area inside it), both made when
// the room opens and destroyed when it closes.
//
// Threads: everything runs on the UI thread except the callbacks of IZNDataHandleMsg,
// IFileListMsgResult, IMediaHandler and IRemoteControlHandler, which the libraries call on
// their own threads; those only post to the room window (a post after the room closed is
// dropped) or act on objects with their own locks.
//
// The room window drives the room's work through IRoomController: it owns the work timers
// (1 server log-ins, 2 command drain, 3 after a reconnect, 18 the document and screen-sharing
// log-ins when the media server is slow) that StartWork and ResumeWork arm, and it receives
// the libraries' posts (WM_NETMSG, WM_DOCNOTICE) and hands them back here.
//
// The conference side (participants, other clients' commands, remote control, sharing, the
// panel operations) is m_conference, registered with the conference manager after each
// log-in; it reaches the controller through IRoomControllerOps and hands the video slots of
// the conference-server callbacks back to the controller's ICsHandler.
class XMainFrame : public IRoomController,
                   public IRoomControllerOps,
                   public ICsHandler,
                   public IZNDataHandleMsg,
                   public IDocWindowHost,
                   public IFileListMsgResult,
                   public IMediaHandler,
                   public IRemoteControlHandler,
                   public IConfManagerOwner,
                   public IMediaManagerHost,
                   public IToolkitRoom,
                   public IPopMsgRoom,
                   public IOwnUserSource,
                   public ILoginController,
                   public IRoomMediaSource,
                   public IUserTreeHost,
                   public IChatHost,
                   public IChairDialogHost,
                   public IVideoPageHost,
                   public IFileStoreHost
{
public:
    // Loads the conference-server library; the screen-sharing one is loaded when its object is
    // first asked for.
    XMainFrame();
    // Uses the given conference manager (null: none) and screen-share object (null: none).
    XMainFrame(std::unique_ptr<XConfManager> confManager,
               std::unique_ptr<XMainFrameScreenShare> screenShare);
    ~XMainFrame() override;

    XMainFrame(const XMainFrame &) = delete;
    XMainFrame &operator=(const XMainFrame &) = delete;

    // ---- Room window -------------------------------------------------------------------------

    // Opens the room window for a conference (modeless) and starts the room's work; false when
    // one is open already.
    bool OpenRoom(uint32_t confId, const QString &confName);
    // Starts loading Qt Multimedia's backend and the device lists that the room's media manager
    // asks for, on a thread of their own, unless that has started already. The room's opening
    // does; a start that goes straight into a room does it sooner, while it logs in.
    void LoadMediaBackendSoon();
    // Stops the room's work and closes the room window; with reShowList the start-up window
    // shows the list again.
    void CloseRoom(bool reShowList) override;
    bool IsRoomVisible() const;
    CQVClientDlg *GetRoomWindow() const { return m_room; }
    XMainFrameRoom *GetRoom() const { return m_pRoom.get(); }
    XMainFrameVideo *GetVideo() const;

    // ---- Log-in and the room's work ------------------------------------------------------

    void SetConfLogin(const QString &userName, const QString &password, uint8_t role);
    void SetServerParams(const ST_SERVER_ADDR *servers);
    // A password that arrived digested already (command line); empty for none.
    void SetPreDigestedPassword(const QByteArray &digest) { m_preDigested = digest; }
    int LoginCS(uint32_t confId, uint16_t *detail, uint8_t repeated);
    // The narrow texts LoginCS sends: the name fits its 64-byte field with a terminator, the
    // password its 32 bytes; neither is cut inside a character of the text mode.
    static QByteArray LoginNameField(const QString &userName);
    static QByteArray LoginPasswordField(const QString &password);
    int PollCsCommands() override;
    void InitMedia() override;
    // The document library shows its texts in the program's language.
    void CreateDocManager() override;
    void CreateDocManager(uint32_t uiValue);
    void StartWork() override;
    void RegisterCsHandlers();
    void LoginDataServer() override;
    void ContinueDataServerLogin() override;
    int LoginDocServer();
    void LoginScreenServer();
    void StopWork() override;
    void LogoutCS();
    void LogoutServers();
    void LogoutScreenServer();
    void SuspendWork() override;
    void ResumeWork() override;
    void SetDocToolsEnabled(uint32_t enable, uint32_t alsoReset);
    // The document window of the video area (null before the room's windows exist), and its
    // view, host, tools and page strip once the document manager exists.
    CDlgDoc *GetDocWindow() const;
    void AttachDocWindow();
    // The caption of a view the library opened, until the room takes it (UI thread).
    QString TakeDocCaption(uint32_t viewId);
    void ShowDocOpenFailure(int32_t result);
    // The page tabs in the control bar and the hosts of the tool box and the page frame.
    void CreateDocWindows();
    void EnableDocToolBox();
    // The document windows follow the own user's document rights.
    void RefreshDocWindows();
    static constexpr int kDocTabPool = 10;
    CDlgDocPageTab *GetDocPageTab() const { return m_pDocTabs.data(); }
    void EnableDocTools() override;
    void ResetAVServerIp();
    // Makes the temporary data-server object of ResetAVServerIp (the library's by default).
    using DsManagerFactory = std::function<ModuleObject<IDsManager>()>;
    void SetDsManagerFactory(DsManagerFactory factory) { m_dsFactory = std::move(factory); }
    bool IsConfMode2() const override;
    // The status bar's questions and requests (XMainFrameStatusBar.cpp).
    bool IsConfOpen() const override;
    uint8_t GetConfMode() const override;
    void RequestSpeak() override;
    void RequestFloor() override;
    // The chair password last given to apply for the chair role; kept in memory only and
    // applied again after a reconnect.
    void SetChairPassword(const QString &password) { m_strChairPassword = password; }

    // ---- Network events and document notices (UI thread) ---------------------------------

    int OnNetMessage(uint32_t code, int32_t status) override;
    // The document notices (XMainFrameDocuments.cpp): the tool box follows the document
    // window, takes the zoom step, and the document events reach the room's windows.
    void ShowDocToolBox(uint8_t flag);
    void ShowDocToolBox(bool show) override { ShowDocToolBox(uint8_t(show ? 1 : 0)); }
    void SetDocZoomStep(uint16_t step) override;
    void OnDocEvent(uint16_t code, int32_t value, uint32_t value2) override;

    // ---- Document operations of the room's commands (XMainFrameDocuments.cpp)
    int ToggleDocShare() override;
    bool ConvertDocument(const QString &path, uint32_t firstFlag, uint32_t secondFlag,
                         bool local) override;
    DocLocalConverters QueryLocalConverters() override;
    bool UploadForSharing(const QString &path) override;
    void NewWhiteboard() override;
    // The largest local document the room converts.
    static constexpr qint64 kMaxDocumentBytes = 31457280;
    static constexpr int kMaxDocumentName = 100;

    // ---- IRoomController (the rest) --------------------------------------------------------
    IConfManagerOwner *GetConfManagerOwner() override { return this; }
    ILayoutHost *GetLayoutHost() override;
    uint32_t GetMediaServerState() const override { return m_nMediaServerState; }

    // ---- Operations of the room and its panels ---------------------------------------------

    // A system line in the room window's note history; dropped while no room is open.
    void AddNoteText(const QString &text) override;
    // The room's sliding notification tip; nothing while no room is open.
    void ShowMsgTip(const QString &text);
    uint32_t GetSelfMediaBase() const override;
    uint16_t GetSelfUserId() const override;
    bool IsUserPresent(uint16_t userId) const;
    // Shows every offered video source of a participant in the room's video area.
    void AddRecvForUser(const ST_USER_ITEM_DEPT &user);
    void RelayoutPanels();

    // ---- ICsHandler: the video slots the conference side passes on -------------------------
    void OnUserStateNotify(uint16_t mediaId, uint32_t code, uint32_t flag) override;
    void OnBroadcastVideo(uint16_t mediaId, uint32_t code, uint8_t start,
                          uint32_t value) override;
    void OnConfNotice(uint16_t offset, uint16_t length, const uint8_t *data) override;
    void OpenSourceInWindow(uint16_t mediaId, uint8_t setting, uint32_t value,
                            void *videoWindow) override;
    // Shows a participant's media id with his stream value (channel 7 in the media-play
    // window); false when it found no window.
    bool ShowUserVideo(uint16_t mediaId);
    // The other slots belong to the conference side (m_conference) and never reach here.
    void OnUserVideoChanged(uint16_t, uint8_t, uint8_t, uint32_t) override {}
    void OnTransmitCommand(uint16_t, uint16_t, uint16_t, const uint8_t *, uint16_t) override {}
    void OnConfStatus5(int32_t) override {}
    void OnConfMessageBox(uint32_t) override {}
    void OnConfStatus7(uint32_t) override {}
    void OnCloseDialog(uint32_t, uint32_t) override {}
    void Slot9(uint32_t) override {}
    void OnConfFlag(uint8_t) override {}
    void OnConfStatus11() override {}
    void OnConfStatus12(int32_t) override {}
    void OnConfNotice13(uint32_t) override {}
    // Also the room's apply-for-control operation (XMainFrameRoomState.cpp).
    void OnApplyControl(uint32_t remoteUserId, uint32_t kind) override;

    // ---- IRoomControllerOps ----------------------------------------------------------------
    XConfManager *ConfManager() const override { return m_pConfManager.get(); }
    void ShowTip(const QString &text) override { ShowMsgTip(text); }
    int ShowMessageBox(const QString &caption, const QString &text, unsigned kind) override;

    // ---- The chair's dialogs (XMainFrameChairDialogs.cpp) --------------------------------------
    bool HasParticipantNamed(const QString &name) const override;
    RollCallLogin GetRollCallLogin() const override;
    void PostRoomClose() override;
    void RelayoutPanels(bool screenView) override;
    bool HasUserList() const override;
    bool UserListAdd(ST_USER_ITEM_DEPT &user) override;
    void UserListRemove(uint16_t userId) override;
    void RoomUserEntered(const ST_USER_ITEM_DEPT &user) override;
    void RoomUserLeft(uint16_t userId, uint32_t secondId) override;
    bool HasScreenShare() const override { return GetScreenShare() != nullptr; }
    int ScreenStartReceive(uint16_t mediaId, uint32_t value) override;
    void ScreenStopReceive() override;
    void ScreenEndControlled() override;
    uint32_t ScreenShareValue() const override { return m_serverAddr.screenValue; }
    CMediaCommandHandler *MediaCommands() const override { return m_pMediaCommands.get(); }
    void ControlOwnCamera(int channel, int action) override;
    uint16_t BroadcastMediaId() const override { return m_wBroadcastVideoId; }
    void ApplySyncLayout(const uint8_t *data, uint16_t length) override;
    // A chat line (u32 style, then UTF-16LE text) goes to the note history as "name: text".
    void DeliverChat(uint16_t to, uint16_t from, const uint8_t *data, uint16_t length) override;
    // ---- Device dialog (XMainFrameDeviceDialog.cpp)
    // A participant's device parameter block goes to the room window's device dialog.
    void DeliverDeviceParams(const uint8_t *data, uint16_t length) override;

    // ---- Room state, conference-manager calls and video rotation (XMainFrameRoomState.cpp)
    uint8_t GetDisplayMode() const override { return m_nRoomKind; }
    uint8_t GetStateByte() const override { return ViewStateNow(); }
    uint8_t GetViewState() const override { return ViewStateNow(); }
    bool IsSelfPrivileged() const override;
    bool IsSelfChairKind() const override { return IsConfOpen(); }
    // ---- The participant panel (XMainFrameUserTree.cpp)
    bool IsMediaShown(uint16_t mediaId) const override;
    QWidget *GetPreviewWindow() const override;
    uint8_t GetRequestEntry(uint16_t userId) const override;
    void SetRequestEntry(uint16_t userId, uint8_t value) override;
    uint16_t GetPreviewMediaId() const override;
    void MarkVideoChannel(uint16_t mediaId, bool open) override;
    void ShowSpeakingMark(uint16_t userId, bool speaking) override;
    void ShowDeviceSettings(uint16_t userId) override;
    AssistEntry GetAssistEntry(uint16_t userId) const override;
    bool RemoteAssist(uint16_t userId) override;
    void UserListSetRight(uint16_t userId, uint32_t value, uint8_t state) override;
    void UserListSetSortValue(uint16_t userId, uint32_t value) override;
    bool IsRemoteViewOpen() const override;
    bool IsMonitorMode() const override { return m_conference.State().monitorMode; }
    bool IsVideosPaused() const override { return m_bVideosHidden; }
    int GetConfCaptureChannels() const override;
    int GetRecordState() const override;
    // The conference's switches copied at log-in: recording on the server, the first layout.
    uint8_t GetOnlineRecordSetting() const override;
    uint8_t GetConfFlag() const override;
    bool OffersH323Call() const override;
    uint8_t GetConfLayoutKind() const override;
    uint8_t GetConfLayoutFlag() const override;
    QString GetSharerName() const override;
    std::vector<ST_DEPT_ITEM> GetDepartments() override;
    std::vector<ST_USER_ITEM_DEPT> GetUsers() override;
    bool HasUsers() const override;
    uint8_t GetSelfFloorState() const override;
    uint8_t GetInterjectionByte() const override;
    int64_t WriteOwnMicByte(uint8_t value) override;
    void MarkSelfDisconnected() override;
    void ResetDocumentViews() override;
    bool ApplyChairRight(const QString &password) override;
    void GiveUpChairRight() override;
    void AwardAllSpeakers() override;
    void SetServerRecord(uint32_t on) override;
    bool IsServerRecording() const override;
    void ClearSecondConnectionField() override { m_nSecondConnection = 0; }
    void SendSyncWndLayout(bool send) override;
    void StopMediaShare() override;
    void BroadcastMyVideo() override;
    void ShowStatusText(const QString &text) override;
    // The view lock (XMainFrameViewLock.cpp): locking keeps the room's layout of the moment to
    // return to; unlocking is ResetRoomState.
    void SetViewLock(bool on) override;
    bool IsViewLocked() const override { return m_bViewLock; }
    // Leaves the view lock: the room returns to the layout it showed before, then follows the
    // chair's last layout (one that came while locked) and re-arranges the rotation.
    void ResetRoomState();
    // The view lock is an administrator's who is not the chair.
    bool MayLockView() const;
    // Releases the lock of a user who may no longer hold it.
    void ReleaseViewLockIfBarred();
    bool IsRotationRunning() const override;
    int PumpRotation() override;
    bool IsAutoRotation() const override { return m_bAutoCycle != 0; }
    // The two rotation engines of the conference manager (null without one).
    CVideoCycle *GetVideoCycle() const override;
    void SetRotationInterval(int ms) override;
    AutoCycleVideo *GetAutoCycle() const;
    // The engine the automatic-rotation switch chooses.
    CVideoCycleCore *ActiveRotation() const;
    uint8_t ViewStateNow() const;
    bool m_bVideosHidden = false;
    bool m_bViewLock = false; // the participant's view lock: the chair's layouts are not followed
    ST_SYNCWNDLAYOUT m_lockedFrom{}; // the room's layout when the lock was taken
    QByteArray m_heldLayout;          // the chair's last layout that came while locked
    std::map<uint16_t, uint8_t> m_requests;   // the participant panel's request entries
    uint32_t m_nSecondConnection = 0;
    void InitRotation();
    std::unique_ptr<XMainFrameRotation> m_pRotationHost;

    // The room's conference side.
    CRoomConference &Conference() { return m_conference; }

    // ---- Monitor mode, video paging and pausing all videos (XMainFrameMonitor.cpp)
    // Monitor mode shows the participants page by page instead of following the chair's layout.
    void EnterMonitorMode(bool resetLayout) override;
    void LeaveMonitorMode() override;
    void RearrangeRotation() override;
    void LocateMainWindowUser(uint16_t exceptUserId) override;
    // Shows up to `count` participant videos not shown yet (0: as many as the layout has
    // windows), from position `first` of the ordered id list; only in monitor mode. Returns
    // the number shown.
    int ReceiveAllVideos(uint32_t first, uint32_t count);
    // Takes an id out of its window and stops it; 1, or 0 for id 0.
    int StopShowingVideo(uint16_t mediaId);
    // Stops the shown videos that the user list no longer marks open.
    void StopUnwantedVideos();
    // Stops (hide) or resumes every shown video stream to save bandwidth.
    void SetVideosHidden(bool hidden);
    // A new presenter opens his first own video channel, within the conference's maximum.
    void OpenFirstOwnChannel();
    // The paging position the next ReceiveAllVideos continues from.
    uint16_t PagePosition() const { return m_wPagePosition; }

    // ---- The room's panels and the screen-share object for the conference side ----------
    void CloseQuestion(unsigned kind) override;
    void RefreshStatusBar() override;
    void ShowRoomMaximizedIfMinimized() override;
    void HideRoomForOwnShare() override;
    void RestoreRoomAfterShare() override;
    void HideScreenShareSettings() override;
    void SetScreenPlayControlMode(uint32_t mode) override;
    void SetAssistPartner(uint16_t userId, bool partner) override;
    void ClearAssistPartners() override;
    void SetControlBarState(unsigned textId, uint32_t value) override;
    void RefreshControlBar() override;
    void ShowRoomTitle(uint32_t value) override;
    void RoomPresenterChanged(uint16_t userId, uint8_t state, uint8_t secondState) override;
    void UserListSetState(uint16_t userId, uint8_t state) override;
    void UserListSetPresenter(uint16_t userId, uint8_t state, uint8_t secondState) override;
    void ShowParticipantCount(int count) override;
    void RoomUserChannels(const ST_USER_ITEM_DEPT &user) override;
    // A participant's changed channels in the rotation: the closed ones leave it, the open ones
    // that no window shows join it.
    void ResyncRotation(const ST_USER_ITEM_DEPT &user);
    void ScreenBeginControlled() override;
    void ScreenAllowControl(bool allow) override;
    bool ScreenAcceptPeer(uint16_t peer) override;
    void RefreshChatRights() override;
    void RefreshChatGroupDialog() override;

    // ---- IChatHost (XMainFrameChat.cpp) --------------------------------------------------------
    bool GetSelfRecord(ST_USER_ITEM_DEPT &self) const override;
    bool GetUserRecord(uint16_t userId, ST_USER_ITEM_DEPT &user) const override;
    ChatSwitches GetChatSwitches() const override;
    void SendUserCommandEx(uint16_t userId, uint32_t groupId) override;
    void DissolveChatGroup(uint32_t groupId) override;
    bool IsOwnMicOpen() const override;
    void ClearOwnDataFlag() override;

    // ---- The call-out dialog's users (XMainFrameCallOut.cpp)
    std::vector<ImUserInfoPtr> GetPresentUsers() const override
    {
        DropLeftPresentUsers();
        return m_vecUserList;
    }
    void SetPresentUsers(const std::vector<ST_USER_ITEM_DEPT> &users) override;
    uint8_t GetConfKind() const override { return m_nRoomKind; }
    // A participant entered / left: the call-out dialog follows him once its lists are built,
    // before that the list of present users does.
    void CallOutUserEntered(const ST_USER_ITEM_DEPT &user);
    void CallOutUserLeft(uint32_t secondId);
    // Takes those who left out of m_vecUserList, in one pass for a burst's leavers.
    void DropLeftPresentUsers() const;
    // The users in the conference, for the call-out dialog's first showing; those who left
    // during a drain leave it at its end, or when it is read before.
    mutable std::vector<ImUserInfoPtr> m_vecUserList;
    std::unordered_set<uint32_t> m_presentUserIds;   // the ids of m_vecUserList still present
    mutable int m_nPresentLeft = 0;                  // entries of m_vecUserList whose user left

    // ---- IZNDataHandleMsg, IFileListMsgResult (the libraries' threads) ---------------------
    void OnDocMsgResult(int32_t status, uint32_t unused) override;
    int GetMainShowState() override;
    void OnDocData1(uint8_t flag) override;
    void OnDocData2(uint16_t value) override;
    void OnDocData3(uint16_t code, int32_t value, uint32_t value2) override;
    void OnFileEntry(const void *entry) override;
    void OnDocLayerMessage(uint32_t code, const char16_t *message, uint32_t status) override;
    void OnDocViewOpened(uint32_t viewId, const char16_t *caption) override;
    // ---- IDocWindowHost (UI thread) --------------------------------------------------------
    bool IsDocControlAllowed() const override;
    void SendDocViewCommand(uint16_t code, uint16_t first, uint16_t second) override;
    int32_t GetDocViewValue() override;
    uint16_t OpenDocViewCount() const override;
    uint8_t DocLayoutMode() const override;
    void SetDocLayoutMode(uint8_t mode) override;
    void ActivateDocView(uint32_t viewId) override;
    void CloseDocView(uint32_t viewId) override;
    uint32_t NextDocView() override;
    void CloseBoard() override;
    bool ConfirmCloseDocView() override;
    DocRoomStates GetDocRoomStates() const override;
    bool IsRoomFullScreen() const override;
    void OnDocViewClosed(uint32_t viewId) override;
    void OnDocViewActivated(uint32_t viewId) override;
    void OnFileListResult(int32_t status, uint32_t unused) override;

    // ---- IMediaHandler (the media library's threads) -------------------------------------
    void OnConnectedMediaServer(int32_t status) override;
    void OnConnectedStreamServer(int32_t status) override;
    void OnMediaMsg3010(uint32_t unused, int32_t status) override;
    void OnMediaSlot3(uint16_t mediaId, uint8_t value) override;
    void OnMediaMsg3013(uint32_t unused, int32_t status) override;
    void OnMediaMsg300F(int32_t status) override;
    void OnMediaMsg3012(int32_t status) override;
    void OnMediaMsg3018(uint16_t value) override;

    // ---- IRemoteControlHandler (the screen-sharing library's threads) --------------------
    void OnScreenLogin(int32_t status) override;
    void OnScreenShare(int32_t status) override;
    void OnScreenSendRequest(int32_t status) override;
    int OnScreenReceiverReconnect(int32_t wParam, uint32_t unused) override;
    int OnScreenSenderReconnect(int32_t wParam, uint32_t unused) override;

    // ---- IConfManagerOwner -----------------------------------------------------------------
    HWND GetRoomHwnd() const override;
    QWidget *GetRoomWidget() const override;
    void SetExitWithoutAsking() override { m_bExit = 1; }
    uint8_t GetAutoCycleSwitch() const override { return m_bAutoCycle; }
    QByteArray GetPreDigestedPassword() const override { return m_preDigested; }
    int ShowConfMessage(const QString &caption, const QString &text, unsigned countdown,
                        unsigned kind) override;
    ReLoginFetch MakeReLoginFetch() override;
    int ApplyReLogin(ConfLoginRecord record) override;
    // The reconnect's log-in in one go, on the UI thread.
    int ReLoginCS();
    bool IsConnectionLost() const override { return m_bConnectionLost.load() != 0; }
    void SetConnectionLost(bool lost) override { m_bConnectionLost = lost ? 1 : 0; }

    // ---- IMediaManagerHost -----------------------------------------------------------------
    HWND RoomWindow() const override { return GetRoomHwnd(); }
    MediaConferenceLimits ConferenceLimits() const override;
    void UpdateUserVideoState(uint8_t videoBits, uint8_t audioState, uint8_t captureCount,
                              uint8_t fourth, uint8_t audioDevices, uint8_t sixth) override;
    void OnUserStateNotify(uint16_t mediaId, uint32_t code) override;
    void CloseUserVideo(uint16_t mediaId) override;
    void ShowVideoStartFailed() override;
    int SendConfCommand(uint16_t target, uint16_t code, const void *data,
                        uint16_t length) override;

    // ---- Accessors ---------------------------------------------------------------------------
    XConfManager *GetConfManager() const override { return m_pConfManager.get(); }
    XDocManager *GetDocManager() const { return m_pDocManager.get(); }
    IScreenShare *GetScreenShare() const;
    // The media manager the room uses: g_pMediaManager unless a test set another.
    XMediaManager *GetMediaManager() const override;
    void SetMediaManager(XMediaManager *media);
    const ST_SERVER_ADDR &GetServerParams() const { return m_serverAddr; }
    uint32_t GetConfId() const { return m_nConfId; }
    uint8_t GetRole() const { return m_nRole; }
    QString GetLoginUserName() const;
    // The open room's note history, oldest first (empty without a room).
    const QStringList &NoteLines() const;
    const QString &StatusText() const { return m_strStatus; }
    // The window the library callbacks post to: the room window; null while no room is open.
    HWND GetNetMessageTarget() const { return m_hNetTarget.load(); }
    // The room window's minimised state, kept for the document library's threads.
    void NoteRoomMinimized(bool minimized) { m_bRoomMinimized = minimized ? 1 : 0; }

    // ---- The toolkit's room and the own-user card (XMainFrameToolkit.cpp) -------------------
    // Registered with the toolkit for the controller's life; the windows are the open room's.
    HWND GetButtonPanelWindow() const override;
    HWND GetDocTabWindow() const override;
    bool KeepsPopPanelOpen(const QWidget *owner) const override;
    bool AreTipsSuppressed() const override;
    OwnUserCardValues GetOwnUserCardValues() const override;
    HWND GetStartupWindow() const override;

    // ---- IPopMsgRoom: the paired questions of remote assistance and remote control ----------
    // Registered with the message box for the controller's life (XMainFrameToolkit.cpp).
    HWND GetPopMsgCompanion(int slot) const override;
    void SetPopMsgCompanion(int slot, HWND window) override;
    BYTE GetSecondStateByte() const override;
    BYTE GetViewStateByte() const override;
    int GetWatchedValue(int index) const override;
    // How the user logged in: 2 with a web account, 1 without one, 0 not yet.
    uint8_t m_nLoginKind = 0;

    // Set when the room is to close without asking (a repeated log-in elsewhere, the exit).
    std::atomic<int> m_bExit{0};
    // Set while the controller is being torn down.
    int m_bTearingDown = 0;
    // The web user block, filled after the web log-in.
    ST_WEB_USER_INFO m_webUserInfo{};

    // ---- Room state ------------------------------------------------------------------------
    // The conference state the participants, the sharing and the remote control move is the
    // conference side's (Conference().State()); these are the controller's own.
    uint32_t m_nMediaServerState = 0;
    uint32_t m_nMediaConnectFailures = 0;
    uint32_t m_bResumeFlag = 0;
    // The suspend ended the sharing of the own screen; the resume tells everybody.
    uint32_t m_bScreenToResume = 0;
    std::array<uint8_t, 6> m_ownState{};
    uint16_t m_wBroadcastVideoId = 0;
    // The network's last grade (0 poor, 1 fair, 2 good), which smart adjustment follows.
    uint16_t m_wNetGrade = 2;
    uint32_t m_bSendAllowed = 1;
    uint8_t m_bDisplaySync = 0;
    uint8_t m_nRoomKind = 0;           // conference kind; 3 and 4: rooms without a user list
    uint8_t m_bAutoCycle = 0;
    uint16_t m_wPagePosition = 0;
    uint16_t m_wRoomValue1 = 0;
    uint16_t m_wRoomValue2 = 0;
    COrderedIdList m_shownIds;

    // ---- The media side: devices, captures, media sources, the media-play window, sounds
    std::vector<uint8_t> QueryNetSamples() override;
    void SmartAdjust(int on, int apply) override;
    void OnNetGrade(uint16_t grade) override;
    void SetOwnTransmission(bool on) override;
    void StartVideoCapture() override;
    void MarkCapturesActive() override;
    void ExitMedia() override;
    void SetChannelRecordHandler(int channel, IRecordHandler *handler) override;
    int GetCameraCount() const override;
    int GetCaptureDeviceCount() const override;
    int GetPlaybackDeviceCount() const override;
    int DropRemovedCaptures() override;
    bool HasAudioEngine() const override;
    void SelectCaptureDevice(int index) override;
    void StopCaptureDevice() override;
    void SelectPlaybackDevice(int index) override;
    void StopPlaybackDevice() override;
    QString AudioEndpointId(int flow, int index) const override;
    int AudioEndpointIndex(int flow, const QString &id) const override;
    bool StartBroadcast() override;
    void OpenMediaSource(uint16_t mediaId, uint32_t streamValue) override;
    void CloseMediaSource(uint16_t mediaId) override;
    void StartUserAudio(uint16_t userId, uint32_t value) override;
    void StopUserAudio(uint16_t userId) override;
    bool HasMediaPlayWindow() const override;
    void StopMediaPlay() override;
    void ReleaseMediaPlayer() override;
    void PlaySoundEffect(char effect) override;
    void StopSoundEffect() override;
    // The room's media-play window; null without a room.
    CDlgMediaPlay *GetMediaPlayWindow() const;
    // The room lays out a broadcast received from another client.
    void ShowReceivedMedia();
    // What the media-play windows broadcast through.
    IMediaPlayHost *MediaPlayHost();
    // What the remote-screen viewer reaches the controller through.
    IScreenPlayHost *ScreenPlayHost();
    // What the screen-share choice reaches the controller through.
    IScreenShareSetHost *ScreenShareSetHost();
    // The room's sound effects, made on first use and ended with the room; null without a room.
    CSoundEffects *GetSoundEffects() override;
    // The user whose reception the own media-file broadcast holds (0: none).
    uint16_t m_wMediaChannelUser = 0;
    std::unique_ptr<IMediaPlayHost> m_pMediaPlayHost;
    std::unique_ptr<IScreenPlayHost> m_pScreenPlayHost;
    std::unique_ptr<IScreenShareSetHost> m_pScreenShareSetHost;
    QPointer<CSoundEffects> m_pSoundEffects;
    // ---- Marks of the log-in side (UI thread) -----------------------------------------------
    // The same account logged in elsewhere: the log-in window tells the user once and clears it.
    int m_bRepeatLogin = 0;
    // This client was removed from a conference: the conference list shows its tip once and
    // clears it; the conference entry does not sign in to IM again while it is set.
    int m_bkill = 0;
    // Set while the media module runs for a room: a camera-mode change then rebuilds the
    // captures once; the media manager's exit clears it.
    uint32_t m_bMediaActive = 0;
    // A new log-in starts without the removal marks of an earlier conference.
    void ClearLoginMarks() override;
    void RecordRemoval(uint32_t confId) override;
    // The media manager's exit released the channels and stopped the devices: the next room
    // starts them again, as the first one did.
    void ResetDeviceTimer() override
    {
        m_bMediaActive = 0;
        GetCarryOver().devicesStarted = false;
    }
    // A camera-mode change while media runs: the captures are released before the new mode is
    // stored and created again after it; RecreateCaptures clears m_bMediaActive.
    void ReleaseCaptures() override;
    void RecreateCaptures() override;

    // ---- ILoginController: the marks and the room as the windows below see them ------------
    int GetRepeatLogin() const override { return m_bRepeatLogin; }
    void SetRepeatLogin(int value) override { m_bRepeatLogin = value; }
    int GetKillMark() const override { return m_bkill; }
    void SetKillMark(int value) override { m_bkill = value; }
    uint8_t GetRoomKind() const override { return m_nRoomKind; }
    void SetRoomKind(uint8_t kind) override { m_nRoomKind = kind; }
    int GetExitFlag() const override { return m_bExit; }
    void SetExitFlag(int value) override { m_bExit = value; }
    bool HasRoomWindow() const override { return !m_room.isNull(); }
    uint32_t GetRoomConfId() const override;
    bool IsMediaActive() const override { return m_bMediaActive != 0; }

    // ---- IRoomMediaSource -------------------------------------------------------------------
    bool IsMediaFileShared() const override;

    // ---- IVideoPageHost: the control bar's video page tabs (XMainFrameVideoPages.cpp) -------
    bool IsSyncedLayout() const override;
    int PageIdCount() const override;
    int PageCapacity() const override;
    int LayoutInUse() const override;
    int ShownVideoCount() const override;
    void ReceiveVideosFrom(int position) override;
    // Hands the controller to the open room's page tabs / has them count their pages again.
    void ConnectVideoPages();
    void UpdateVideoPages();

private:
    // The longest the drain takes commands before the event loop has its turn again.
    static constexpr std::chrono::microseconds kDrainSlice{2000};

    void Init();
    // Lets the panels lay out what a burst drained in slices changed.
    void EndDrainBatch();
    // Places the video windows again after a participant's videos came or went: at once, or
    // once at the end of the drain's slice when a burst is drained.
    void RelayoutVideos();
    void PostNetMessage(uint32_t code, int32_t status);
    void OnMediaServerConnected(int32_t status);
    // Forgets the document and screen-sharing log-ins still waiting for the media server.
    void CancelDataServerLogin();
    // Hands the media library's audio engine to the room's status bar (XMainFrameStatusBar.cpp).
    void GiveStatusBarAudio();
    void OnStreamServerConnected(int32_t status);
    void OnScreenLoginResult(int32_t status);
    void OnScreenShareResult(int32_t status);
    // The parts of the shared conference data the room shows (XMainFrameConfNotices.cpp).
    void ShowMarquee(uint16_t length, const uint8_t *data);
    void OnFreeTalkChanged();
    void ShowServerRecording(uint8_t value);
    // "<lead> <name>(<media id>) <tail>" for a participant's media id.
    QString MediaIdLine(unsigned leadText, uint16_t mediaId, const QString &tail) const;
    uint32_t StreamValueOf(uint16_t mediaId);
    void StopRotation();
    CDlgUserList *RoomUserList() const;

    std::unique_ptr<XConfManager> m_pConfManager;
    std::unique_ptr<XDocManager> m_pDocManager;
    // The module libraries that the room's start loads, loaded ahead while its windows are made.
    AheadWork m_librariesAhead;
    // Qt Multimedia's backend, which the room's device lists need, loaded ahead alike.
    AheadWork m_mediaBackendAhead;
    // Owned by the control bar, as its child.
    QPointer<CDlgDocPageTab> m_pDocTabs;
    std::mutex m_docCaptionMutex;
    std::map<uint32_t, QString> m_docCaptions;
    // The last own document view that found every tab in use (it is told once).
    uint32_t m_refusedDocView = 0;
    // Nothing asks for the screen-sharing object before the room's data servers log in, well
    // after the first window is drawn: the program's frame makes it then (GetScreenShare, on the
    // UI thread), from the library loaded ahead meanwhile.
    mutable std::unique_ptr<XMainFrameScreenShare> m_pScreenShare;
    mutable bool m_bScreenShareOnFirstUse = false;
    XMediaManager *m_pMedia = nullptr;

    QPointer<CQVClientDlg> m_room;
    // The room whose panels wait for the end of a burst drained in slices (PollCsCommands).
    QPointer<CQVClientDlg> m_drainBatch;
    // The video windows wait to be placed again at the end of the drain's slice.
    bool m_bRelayoutDue = false;
    std::unique_ptr<XMainFrameRoom> m_pRoom;
    std::atomic<HWND> m_hNetTarget{nullptr};
    // Set by StopWork until the next StartWork: the room's close and CloseRoom both stop.
    bool m_bWorkStopped = false;
    // The media server has been asked; the document and screen-sharing servers are next.
    bool m_bDataLoginPending = false;

    QString m_strStatus;
    QString m_strChairPassword;
    QByteArray m_preDigested;
    ST_SERVER_ADDR m_serverAddr{};
    uint8_t m_nRole = 0;
    char16_t m_szUserName[64] = {};
    char16_t m_szPassword[32] = {};
    uint32_t m_nConfId = 0;
    std::atomic<int> m_bConnectionLost{0};
    std::atomic<int> m_bRoomMinimized{0};

    // The media manager's handler of the device and camera commands, with the room's rule.
    std::unique_ptr<CMediaCommandHandler> m_pMediaCommands;
    CRoomConference m_conference{*this};

    DsManagerFactory m_dsFactory;
    std::array<HWND, 2> m_popMsgCompanions{};

public:
    // ---- The file store (XMainFrameFileStore.cpp) ------------------------------------------
    // Hands the room's file list window, once made, the store of the document manager and
    // this host, and the notices that came for it before.
    void ConnectFileStore() override;
    // The own role changed: the file list follows it.
    void RefreshFileStore();
    // IFileStoreHost (UI thread)
    int FileStoreMessage(const QString &caption, const QString &text, bool question) override;
    int FileStoreQuestion(const QString &caption, const QString &text, const QString &okText,
                          const QString &cancelText) override;
    void OnStoreFileOpening() override;
    bool HasDocTab(uint32_t viewId) const override;
    void ActivateDocTab(uint32_t viewId) override;
    void OnStoreDocView(bool added, uint32_t viewId, const QString &name) override;
    void StopDocTransfer() override;
    void StopStoreTransfer() override;
    void CloseSharedDocument() override;
    bool UploadIntoFolder() const override;
    bool RenameRestricted() const override;
    bool ServerConversion() const override;
    uint8_t UploadMode() const override;
    bool ConvertOnServer(const QString &path) override;
    void OpenLocalDocument() override;
    bool IsRoomMinimized() const override;
    void EndLocalUpload() override;

    // Set to 4 when a file of the store is opened.
    uint8_t m_nDocOpenState = 0;
    uint8_t m_bUploadIntoFolder = 1;
    uint8_t m_bRenameRestricted = 0;
    uint8_t m_bServerConversion = 1;
    // 1 while a local upload for sharing runs.
    uint8_t m_nUploadMode = 0;

private:
    // Queues a document-layer notice for the file list window (any thread).
    void PostFileListNotice(uint32_t kind, uint32_t status, const QString &text);
    // Posts a message to the file list window (any thread); kept until the room has made it.
    void PostToFileList(UINT message, WPARAM wParam, std::unique_ptr<MessageData> data);
    // A room opens (its file list window to come) or closes: what was kept for the last
    // room's window goes.
    void ExpectFileList(bool expected);
    // The file list window that the notices are posted to; null while there is none. This
    // and the two below under m_fileListLock.
    HWND m_hFileList = nullptr;
    // What came for the file list window before the room made it, in order.
    struct FileListPost
    {
        UINT message = 0;
        WPARAM wParam = 0;
        std::unique_ptr<MessageData> data;
    };
    std::vector<FileListPost> m_fileListPosts;
    bool m_bFileListToCome = false;
    std::mutex m_fileListLock;
};
