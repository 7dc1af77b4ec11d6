#pragma once

#include "docshare/LocalDocConversion.h"
#include "interfaces/CsRecords.h"
#include "interfaces/ImUserInfo.h"

#include <QString>

#include <cstdint>
#include <vector>

class IConfManagerOwner;
class IRecordHandler;
class ILayoutHost;
class CVideoCycle;
class CSoundEffects;

// What the conference-room window asks of the room controller. The controller outlives each
// room window and hands itself to the window it opens (CQVClientDlg::SetController); a window
// without a controller skips every step that needs one. All calls come on the UI thread.
// Outside a conference the controller answers as a controller without one (0, false, empty).
class IRoomController
{
public:
    virtual ~IRoomController() = default;

    // ---- The room's work
    // Creates the media channels (first room of the process only).
    virtual void InitMedia() = 0;
    // Creates the document manager for the document window.
    virtual void CreateDocManager() = 0;
    // The room made its file list window (FileListIfMade): hands it the file store.
    virtual void ConnectFileStore() = 0;
    // Starts the room's work: arms the window's timers 1 (server log-ins) and 2 (drain).
    virtual void StartWork() = 0;
    // Stops every piece of work (sharing, broadcast, rotation, the conference-server
    // connection); timer 2 ends with it.
    virtual void StopWork() = 0;
    // While the connection is lost / after the reconnect (ResumeWork arms timers 2 and 3).
    virtual void SuspendWork() = 0;
    virtual void ResumeWork() = 0;
    // Timer 1: the server log-ins of the room.
    virtual void LoginDataServer() = 0;
    // The document and screen-sharing log-ins that follow the media server's (once per log-in;
    // the window's timer 18 runs them when the media server has not answered within a second).
    virtual void ContinueDataServerLogin() = 0;
    // Timer 2: drains the conference-server command queue; negative after the stop entry,
    // positive when a burst's slice is spent and commands still wait (the timer comes back
    // after the event loop's next turn).
    virtual int PollCsCommands() = 0;
    // WM_USER+256: a network event (code, status).
    virtual int OnNetMessage(uint32_t code, int32_t status) = 0;
    // What the reconnect dialog and the video area need of the controller.
    virtual IConfManagerOwner *GetConfManagerOwner() = 0;
    virtual ILayoutHost *GetLayoutHost() = 0;

    // What outlives each room window: the devices are started once per process and the
    // device counts are compared across rooms.
    struct CarryOver
    {
        bool devicesStarted = false;
        uint32_t cameras = 0;
        uint32_t captureDevices = 0;
        uint32_t playbackDevices = 0;
    };
    CarryOver &GetCarryOver() { return m_carryOver; }

    // ---- State the room reads
    virtual bool IsConnectionLost() const = 0;
    virtual void SetConnectionLost(bool lost) = 0;
    virtual void ClearSecondConnectionField() = 0;
    virtual uint32_t GetMediaServerState() const = 0;
    virtual bool IsRotationRunning() const = 0;
    // One step of the running rotation; the interval to the next step in ms (0: none).
    virtual int PumpRotation() = 0;
    virtual bool IsAutoRotation() const = 0;
    // The manual rotation (its filter) and the interval a saved setting gives the rotation.
    virtual CVideoCycle *GetVideoCycle() const = 0;
    virtual void SetRotationInterval(int ms) = 0;
    // The display mode byte (3 and 4: synchronised and document modes).
    virtual uint8_t GetDisplayMode() const = 0;
    // The state byte (1 sharing full screen, 2 sharing) and the view state (1 viewing).
    virtual uint8_t GetStateByte() const = 0;
    virtual uint8_t GetViewState() const = 0;
    virtual bool IsSelfPrivileged() const = 0;
    // A remote screen view is open (remote control or assistance).
    virtual bool IsRemoteViewOpen() const = 0;
    virtual uint16_t GetSelfUserId() const = 0;
    virtual bool IsConfMode2() const = 0;
    // The own kind is a chair kind (0 or 5).
    virtual bool IsConfOpen() const = 0;
    // The conference's mode byte, as the status bar's floor button shows it (0, 1, 2).
    virtual uint8_t GetConfMode() const = 0;
    virtual bool IsMonitorMode() const = 0;
    virtual bool IsVideosPaused() const = 0;
    // The conference's byte of own capture channels (at most this many cameras record).
    virtual int GetConfCaptureChannels() const = 0;
    // The conference's online-recording setting byte (0: the record button records locally).
    virtual uint8_t GetOnlineRecordSetting() const = 0;
    // The conference's flag byte: set while the conference is locked.
    virtual uint8_t GetConfFlag() const = 0;
    // The conference offers calling an H.323 terminal in.
    virtual bool OffersH323Call() const = 0;
    // 1 while a conference (server) recording runs.
    virtual int GetRecordState() const = 0;
    // The sharer's name while a screen is shared or viewed.
    virtual QString GetSharerName() const = 0;
    // The conference's layout kind and layout flag copied at log-in.
    virtual uint8_t GetConfLayoutKind() const = 0;
    virtual uint8_t GetConfLayoutFlag() const = 0;

    // ---- Conference manager calls of the room
    virtual std::vector<ST_DEPT_ITEM> GetDepartments() = 0;
    virtual std::vector<ST_USER_ITEM_DEPT> GetUsers() = 0;
    virtual bool HasUsers() const = 0;
    // Byte 79 of the own user (2: speaking by the chair's grant) and byte 272 of the shared
    // conference data (1: interjection by push-to-talk).
    virtual uint8_t GetSelfFloorState() const = 0;
    virtual uint8_t GetInterjectionByte() const = 0;
    // Writes the own user's microphone byte (byte 9 of his data block); the sort value the
    // participant panel redraws the entry with, or -1 when the user has no block.
    virtual int64_t WriteOwnMicByte(uint8_t value) = 0;
    virtual int SendConfCommand(uint16_t target, uint16_t code, const void *data,
                                uint16_t length) = 0;
    // Marks the own user as disconnected (state 1, role 0).
    virtual void MarkSelfDisconnected() = 0;
    // The connection is lost: the document view is reset and every document tab but the
    // board's goes.
    virtual void ResetDocumentViews() = 0;
    // Asks the server for the chair with the conference's chair password; false when it
    // refused the password (the server's answer to a granted claim arrives as a rights change).
    virtual bool ApplyChairRight(const QString &password) = 0;
    virtual void GiveUpChairRight() = 0;
    virtual void AwardAllSpeakers() = 0;
    // The status bar's speak request (confirmed and sent, or withdrawn) and its floor button
    // (asks for the floor or gives it back).
    virtual void RequestSpeak() = 0;
    virtual void RequestFloor() = 0;
    // The room's sound effects (null without a room).
    virtual CSoundEffects *GetSoundEffects() = 0;
    // Starts (1) or stops (0) the conference (server) recording.
    virtual void SetServerRecord(uint32_t on) = 0;
    virtual bool IsServerRecording() const = 0;
    // 6-byte network samples (u16 media id, u32 value) of the media library.
    virtual std::vector<uint8_t> QueryNetSamples() = 0;
    // Smart adjustment: switches (1) or stops (0) adapting the video this client sends to the
    // network; with apply 1 it acts at once on the network's last grade.
    virtual void SmartAdjust(int on, int apply) = 0;
    // The network's grade after each grading (0 poor, 1 fair, 2 good).
    virtual void OnNetGrade(uint16_t grade) = 0;
    // The media channels: capture on/off (channel 0 transmission), starting the captures.
    virtual void SetOwnTransmission(bool on) = 0;
    virtual void StartVideoCapture() = 0;
    virtual void MarkCapturesActive() = 0;
    virtual void ExitMedia() = 0;
    // Registers (handler) or removes (null) the local recorder on one media channel.
    virtual void SetChannelRecordHandler(int channel, IRecordHandler *handler) = 0;

    // ---- Devices (the media library's counts and the audio engine)
    virtual int GetCameraCount() const = 0;
    virtual int GetCaptureDeviceCount() const = 0;
    virtual int GetPlaybackDeviceCount() const = 0;
    virtual int DropRemovedCaptures() = 0;
    virtual bool HasAudioEngine() const = 0;
    virtual void SelectCaptureDevice(int index) = 0;
    virtual void StopCaptureDevice() = 0;
    virtual void SelectPlaybackDevice(int index) = 0;
    virtual void StopPlaybackDevice() = 0;
    // Endpoint ids of the audio devices (flow 1 capture, 2 playback): the id of an index, and
    // the index of an id (-2 when none).
    virtual QString AudioEndpointId(int flow, int index) const = 0;
    virtual int AudioEndpointIndex(int flow, const QString &id) const = 0;

    // ---- Operations the room's commands and keys run
    virtual void SendSyncWndLayout(bool send) = 0;
    // Sends the own state values; 255 leaves a value unchanged.
    virtual void UpdateUserVideoState(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e,
                                      uint8_t f) = 0;
    // 0 when a document operation is pending.
    virtual int ToggleDocShare() = 0;
    virtual void StopMediaShare() = 0;
    // Ends the sharing of the own screen: the screen-share object stops sending, and its answer
    // ends the room's sharing state.
    virtual void BroadcastMyVideo() = 0;
    // The apply-for-control operation (a remote user id, 0 for the current one; kind 1 tells
    // the remote-control peer that the control ends, 0 ends a remote assistance).
    virtual void OnApplyControl(uint32_t remoteUserId, uint32_t kind) = 0;
    virtual void EnterMonitorMode(bool resetLayout) = 0;
    virtual void ShowDocToolBox(bool show) = 0;
    virtual void SetDocZoomStep(uint16_t step) = 0;
    virtual void OnDocEvent(uint16_t code, int32_t first, uint32_t second) = 0;
    // Shares a document through the file store: a local one is uploaded as it is (it was
    // converted on this computer), another is uploaded for the store's conversion; with only
    // the second flag the clicked file of the store is downloaded to the path instead. The
    // first flag puts the room in the document layout. False when nothing started (the user
    // has been told why).
    virtual bool ConvertDocument(const QString &path, uint32_t firstFlag, uint32_t secondFlag,
                                 bool local) = 0;
    // What this computer can convert locally, asked of the document library now.
    virtual DocLocalConverters QueryLocalConverters() = 0;
    // Whether documents may go through the store's conversion (the server-conversion switch).
    virtual bool ServerConversion() const = 0;
    // Uploads a local document into the conference's store for conversion and sharing (upload
    // mode 1 until it ends); false when the upload did not start.
    virtual bool UploadForSharing(const QString &path) = 0;
    // Asks the document object for a new whiteboard.
    virtual void NewWhiteboard() = 0;
    // Puts a status text into the chat history (the sliding tip shows it too).
    virtual void ShowStatusText(const QString &text) = 0;
    // Whether the room may show a media file (the media-play window chose and opened one).
    virtual bool StartBroadcast() = 0;
    // The view lock of a participant: while it is on, the chair's layouts are not followed.
    virtual void SetViewLock(bool on) = 0;
    virtual bool IsViewLocked() const = 0;

    // ---- What the call-out dialog reads
    // The users in the conference as the IM side knows them.
    virtual std::vector<ImUserInfoPtr> GetPresentUsers() const = 0;
    // The conference kind byte (3 limits the call-out dialog to nine rows).
    virtual uint8_t GetConfKind() const = 0;
    // Hands the users that the participant panel was filled with to the controller.
    virtual void SetPresentUsers(const std::vector<ST_USER_ITEM_DEPT> &users) = 0;

private:
    CarryOver m_carryOver;
};
