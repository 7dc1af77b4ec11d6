/*
 * Lets the room window run against a controller made of public fields. A test points room at the
 * window if it wants real timers, sets the answers it needs, drives the window and then compares
 * calls with the lines it expects. The getters return the fields as they stand, and the requests
 * with a body in the .cpp file mostly just note themselves. Nothing here is locked, so the room
 * and the test are expected to share one thread.
 */
#pragma once

#include "room/RoomController.h"
#include "support/FakeConfManagerOwner.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// Declared only, as the header needs no more than a pointer to it. Code that uses its members is
// in the .cpp file.
class CQVClientDlg;

// The room controller as the room window sees it, for tests of the room without a conference:
// it writes down what the room asks of it and answers from its fields. Like the real controller
// it is also the conference manager's owner the room's reconnect dialog uses. The answers start
// as those of a controller outside a conference; a test sets the ones it needs.
class FakeRoomController final : public IRoomController, public FakeConfManagerOwner
{
public:
    // Sets the two answers that come from a base class and so cannot have an initialiser below.
    FakeRoomController();

    // The room whose timers StartWork, StopWork and ResumeWork arm, as the controller does.
    CQVClientDlg *room = nullptr;
    // In the order of the calls. A test that looks at one step only can clear it before that step.
    QStringList calls;
    // The bytes of the latest SendConfCommand only; each further command replaces them.
    QByteArray lastPayload;

    // Answers.
    int pollResult = 0;
    // Called on each poll when set; an empty function is skipped.
    std::function<void()> onPoll;
    // The answers do not depend on each other: setting confOpen, for instance, leaves confMode and
    // selfUserId alone. A test has to set a combination that makes sense for the state it wants.
    bool privileged = false;
    bool confMode2 = false;
    bool confOpen = false;
    bool chairAccepted = true;
    bool h323 = false;
    uint8_t confMode = 0;
    bool monitorMode = false;
    bool videosPaused = false;
    bool remoteViewOpen = false;
    bool rotationRunning = false;
    bool autoRotation = false;
    uint16_t selfUserId = 0;
    uint8_t displayMode = 0;
    uint8_t stateByte = 0;
    uint8_t viewState = 0;
    uint8_t confKind = 0;
    uint8_t layoutKind = 0;
    uint8_t layoutFlag = 0;
    uint8_t floorState = 0;
    uint8_t interjection = 0;
    uint8_t onlineRecord = 0;
    uint8_t confFlag = 0;
    int recordState = 0;
    // Changed by the test alone, as SetServerRecord only notes the request. To play a server that
    // has started recording, set it after the call.
    bool serverRecording = false;
    int captureChannels = 1;
    uint32_t mediaServerState = 0;
    QString sharerName;
    std::vector<ST_DEPT_ITEM> departments;
    std::vector<ST_USER_ITEM_DEPT> users;
    std::vector<ImUserInfoPtr> present;
    // Returned by WriteOwnMicByte whatever value is written.
    int64_t micSortValue = -1;
    int sendResult = 0;
    // Bare numbers without a device list behind them: SelectCaptureDevice and SelectPlaybackDevice
    // note any index, even one beyond these counts.
    int cameras = 0;
    int captures = 0;
    int playbacks = 0;
    bool audioEngine = false;
    // AudioEndpointId answers "endpoint-<flow>-<index>" when set, else an empty id.
    bool endpointIds = false;
    int endpointIndex = -2;
    int docShareResult = 1;
    bool convertResult = false;
    // What QueryLocalConverters answers: every office family converts locally.
    DocLocalConverters converters{true, true, 1};
    bool serverConversion = true;
    bool uploadResult = true;
    bool broadcastResult = false;
    // This object plays both parts unless a test puts another owner, or null, here. The base
    // classes are already built when the initialiser runs, so the conversion from this is valid.
    IConfManagerOwner *owner = this;
    // This pointer and the next are handed out as they are and not deleted here. They are null
    // until a test sets them, and what they point to must live as long as the room may ask for it.
    ILayoutHost *layoutHost = nullptr;
    CVideoCycle *videoCycle = nullptr;

    // The single place where the .cpp file adds lines. RequestSpeak and RequestFloor append to
    // calls directly, with the same effect.
    void Note(const QString &call) { calls << call; }

    // ---- IRoomController
    void InitMedia() override;
    void CreateDocManager() override;
    void ConnectFileStore() override { Note("ConnectFileStore"); }
    void StartWork() override;
    void StopWork() override;
    void SuspendWork() override;
    void ResumeWork() override;
    void LoginDataServer() override;
    void ContinueDataServerLogin() override;
    int PollCsCommands() override;
    int OnNetMessage(uint32_t code, int32_t status) override;
    IConfManagerOwner *GetConfManagerOwner() override { return owner; }
    ILayoutHost *GetLayoutHost() override { return layoutHost; }
    // The connection state both interfaces share, as in the controller.
    bool IsConnectionLost() const override { return connectionLost; }
    // Not noted in calls; a test reads connectionLost to see the change.
    void SetConnectionLost(bool value) override { connectionLost = value; }
    void ClearSecondConnectionField() override;
    uint32_t GetMediaServerState() const override { return mediaServerState; }
    bool IsRotationRunning() const override { return rotationRunning; }
    int PumpRotation() override;
    bool IsAutoRotation() const override { return autoRotation; }
    CVideoCycle *GetVideoCycle() const override { return videoCycle; }
    void SetRotationInterval(int ms) override;
    uint8_t GetDisplayMode() const override { return displayMode; }
    uint8_t GetStateByte() const override { return stateByte; }
    uint8_t GetViewState() const override { return viewState; }
    bool IsSelfPrivileged() const override { return privileged; }
    bool IsRemoteViewOpen() const override { return remoteViewOpen; }
    uint16_t GetSelfUserId() const override { return selfUserId; }
    bool IsConfMode2() const override { return confMode2; }
    bool IsConfOpen() const override { return confOpen; }
    uint8_t GetConfMode() const override { return confMode; }
    void RequestSpeak() override { calls << QStringLiteral("RequestSpeak"); }
    void RequestFloor() override { calls << QStringLiteral("RequestFloor"); }
    // There are no sounds in these tests, so the caller gets null.
    CSoundEffects *GetSoundEffects() override { return nullptr; }
    bool IsMonitorMode() const override { return monitorMode; }
    bool IsVideosPaused() const override { return videosPaused; }
    int GetConfCaptureChannels() const override { return captureChannels; }
    uint8_t GetOnlineRecordSetting() const override { return onlineRecord; }
    uint8_t GetConfFlag() const override { return confFlag; }
    bool OffersH323Call() const override { return h323; }
    int GetRecordState() const override { return recordState; }
    QString GetSharerName() const override { return sharerName; }
    uint8_t GetConfLayoutKind() const override { return layoutKind; }
    uint8_t GetConfLayoutFlag() const override { return layoutFlag; }
    // Returned by value, as are the users and the present users: the room works on its own copy,
    // and a later change by the test shows only when the room asks again.
    std::vector<ST_DEPT_ITEM> GetDepartments() override { return departments; }
    std::vector<ST_USER_ITEM_DEPT> GetUsers() override { return users; }
    // Worked out from users, so it cannot contradict GetUsers.
    bool HasUsers() const override { return !users.empty(); }
    uint8_t GetSelfFloorState() const override { return floorState; }
    uint8_t GetInterjectionByte() const override { return interjection; }
    int64_t WriteOwnMicByte(uint8_t value) override;
    int SendConfCommand(uint16_t target, uint16_t code, const void *data,
                        uint16_t length) override;
    void MarkSelfDisconnected() override;
    void ResetDocumentViews() override;
    bool ApplyChairRight(const QString &password) override;
    void GiveUpChairRight() override;
    void AwardAllSpeakers() override;
    void SetServerRecord(uint32_t on) override;
    bool IsServerRecording() const override { return serverRecording; }
    // No samples are given, and the two network calls that follow do nothing and leave no line, so
    // a test cannot see them in calls.
    std::vector<uint8_t> QueryNetSamples() override { return {}; }
    void SmartAdjust(int, int) override {}
    void OnNetGrade(uint16_t) override {}
    void SetOwnTransmission(bool on) override;
    void StartVideoCapture() override;
    void MarkCapturesActive() override;
    void ExitMedia() override;
    void SetChannelRecordHandler(int channel, IRecordHandler *handler) override;
    int GetCameraCount() const override { return cameras; }
    int GetCaptureDeviceCount() const override { return captures; }
    int GetPlaybackDeviceCount() const override { return playbacks; }
    int DropRemovedCaptures() override;
    bool HasAudioEngine() const override { return audioEngine; }
    void SelectCaptureDevice(int index) override;
    void StopCaptureDevice() override;
    void SelectPlaybackDevice(int index) override;
    void StopPlaybackDevice() override;
    QString AudioEndpointId(int flow, int index) const override;
    int AudioEndpointIndex(int flow, const QString &id) const override;
    void SendSyncWndLayout(bool send) override;
    void UpdateUserVideoState(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e,
                              uint8_t f) override;
    // Leaves no line either: the answer is all that a toggle does here, and repeated calls return
    // the same value.
    int ToggleDocShare() override { return docShareResult; }
    void StopMediaShare() override;
    void BroadcastMyVideo() override;
    void OnApplyControl(uint32_t remoteUserId, uint32_t kind) override;
    void EnterMonitorMode(bool resetLayout) override;
    void ShowDocToolBox(bool show) override;
    void SetDocZoomStep(uint16_t step) override;
    void OnDocEvent(uint16_t code, int32_t first, uint32_t second) override;
    bool ConvertDocument(const QString &path, uint32_t firstFlag, uint32_t secondFlag,
                         bool local) override;
    DocLocalConverters QueryLocalConverters() override { return converters; }
    bool ServerConversion() const override { return serverConversion; }
    bool UploadForSharing(const QString &path) override;
    void NewWhiteboard() override;
    void ShowStatusText(const QString &text) override;
    bool StartBroadcast() override;
    // One of the few requests that change a later answer: IsViewLocked returns what was last set
    // here. It is kept in viewLock and not noted.
    void SetViewLock(bool on) override { viewLock = on; }
    bool IsViewLocked() const override { return viewLock; }
    bool viewLock = false;
    // Holds other records than SetPresentUsers takes, so the list passed there does not appear
    // here.
    std::vector<ImUserInfoPtr> GetPresentUsers() const override { return present; }
    uint8_t GetConfKind() const override { return confKind; }
    void SetPresentUsers(const std::vector<ST_USER_ITEM_DEPT> &list) override;

    // ---- IConfManagerOwner: the room window is the room under test.
    HWND GetRoomHwnd() const override;
    QWidget *GetRoomWidget() const override;
};
