#pragma once

#include "interfaces/CsRecords.h"
#include "interfaces/ImUserInfo.h"

#include <QString>

#include <cstdint>
#include <vector>

class IConfManagerOwner;
class IRecordHandler;
class ILayoutHost;
class CVideoCycle;

// What the conference-room window asks of the room controller. The controller outlives each
// room window and hands itself to the window it opens (CQVClientDlg::SetController); a window
// without a controller skips every step that needs one. All calls come on the UI thread.
//
// The defaults describe a controller that is not in a conference, so a controller (or a test's
// fake) overrides what it carries out.
class IRoomController
{
public:
    virtual ~IRoomController() = default;

    // ---- The room's work
    // Creates the media channels (first room of the process only).
    virtual void InitMedia() {}
    // Creates the document manager for the document window.
    virtual void CreateDocManager() {}
    // Starts the room's work: arms the window's timers 1 (server log-ins) and 2 (drain).
    virtual void StartWork() {}
    // Stops every piece of work (sharing, broadcast, rotation, the conference-server
    // connection); timer 2 ends with it.
    virtual void StopWork() {}
    // While the connection is lost / after the reconnect (ResumeWork arms timers 2 and 3).
    virtual void SuspendWork() {}
    virtual void ResumeWork() {}
    // Timer 1: the server log-ins of the room.
    virtual void LoginDataServer() {}
    // Timer 2: drains the conference-server command queue; negative after the stop entry.
    virtual int PollCsCommands() { return 0; }
    // WM_USER+256: a network event (code, status).
    virtual int OnNetMessage(uint32_t code, int32_t status) { return 0; }
    // What the reconnect dialog and the video area need of the controller.
    virtual IConfManagerOwner *GetConfManagerOwner() { return nullptr; }
    virtual ILayoutHost *GetLayoutHost() { return nullptr; }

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
    virtual bool IsConnectionLost() const { return false; }
    virtual void SetConnectionLost(bool lost) {}
    virtual void ClearSecondConnectionField() {}
    virtual uint32_t GetMediaServerState() const { return 0; }
    virtual bool IsRotationRunning() const { return false; }
    // One step of the running rotation; the interval to the next step in ms (0: none).
    virtual int PumpRotation() { return 0; }
    virtual bool IsAutoRotation() const { return false; }
    // The manual rotation (its filter) and the interval a saved setting gives the rotation.
    virtual CVideoCycle *GetVideoCycle() const { return nullptr; }
    virtual void SetRotationInterval(int ms) {}
    // The display mode byte (3 and 4: synchronised and document modes).
    virtual uint8_t GetDisplayMode() const { return 0; }
    // The state byte (1 sharing full screen, 2 sharing) and the view state (1 viewing).
    virtual uint8_t GetStateByte() const { return 0; }
    virtual uint8_t GetViewState() const { return 0; }
    virtual bool IsSelfPrivileged() const { return false; }
    // A remote screen view is open (remote control or assistance).
    virtual bool IsRemoteViewOpen() const { return false; }
    virtual uint16_t GetSelfUserId() const { return 0; }
    virtual bool IsConfMode2() const { return false; }
    virtual bool IsMonitorMode() const { return false; }
    virtual bool IsVideosPaused() const { return false; }
    // The conference's byte of own capture channels (at most this many cameras record).
    virtual int GetConfCaptureChannels() const { return 1; }
    // The conference's online-recording setting byte (0: the record button records locally).
    virtual uint8_t GetOnlineRecordSetting() const { return 0; }
    // 1 while a conference (server) recording runs.
    virtual int GetRecordState() const { return 0; }
    // The sharer's name while a screen is shared or viewed.
    virtual QString GetSharerName() const { return {}; }
    // The conference's layout kind and layout flag copied at log-in.
    virtual uint8_t GetConfLayoutKind() const { return 0; }
    virtual uint8_t GetConfLayoutFlag() const { return 0; }

    // ---- Conference manager calls of the room
    virtual std::vector<ST_DEPT_ITEM> GetDepartments() { return {}; }
    virtual std::vector<ST_USER_ITEM_DEPT> GetUsers() { return {}; }
    virtual bool HasUsers() const { return false; }
    // Byte 79 of the own user (2: speaking by the chair's grant) and byte 272 of the shared
    // conference data (1: interjection by push-to-talk).
    virtual uint8_t GetSelfFloorState() const { return 0; }
    virtual uint8_t GetInterjectionByte() const { return 0; }
    // Writes the own user's microphone byte (byte 9 of his data block); the sort value the
    // participant panel redraws the entry with, or -1 when the user has no block.
    virtual int64_t WriteOwnMicByte(uint8_t value) { return -1; }
    virtual int SendConfCommand(uint16_t target, uint16_t code, const void *data,
                                uint16_t length)
    {
        return -1;
    }
    // Marks the own user as disconnected (state 1, role 0).
    virtual void MarkSelfDisconnected() {}
    virtual void ApplyChairRight(const QString &password) {}
    virtual void GiveUpChairRight() {}
    virtual void AwardAllSpeakers() {}
    // Starts (1) or stops (0) the conference (server) recording.
    virtual void SetServerRecord(uint32_t on) {}
    virtual bool IsServerRecording() const { return false; }
    // 6-byte network samples (u16 media id, u32 value) of the media library.
    virtual std::vector<uint8_t> QueryNetSamples() { return {}; }
    // The media channels: capture on/off (channel 0 transmission), starting the captures.
    virtual void SetOwnTransmission(bool on) {}
    virtual void StartVideoCapture() {}
    virtual void MarkCapturesActive() {}
    virtual void ExitMedia() {}
    // Registers (handler) or removes (null) the local recorder on one media channel.
    virtual void SetChannelRecordHandler(int channel, IRecordHandler *handler) {}

    // ---- Devices (the media library's counts and the audio engine)
    virtual int GetCameraCount() const { return 0; }
    virtual int GetCaptureDeviceCount() const { return 0; }
    virtual int GetPlaybackDeviceCount() const { return 0; }
    virtual int DropRemovedCaptures() { return 0; }
    virtual bool HasAudioEngine() const { return false; }
    virtual void SelectCaptureDevice(int index) {}
    virtual void StopCaptureDevice() {}
    virtual void SelectPlaybackDevice(int index) {}
    virtual void StopPlaybackDevice() {}
    // Endpoint ids of the audio devices (flow 1 capture, 2 playback): the id of an index, and
    // the index of an id (-2 when none).
    virtual QString AudioEndpointId(int flow, int index) const { return {}; }
    virtual int AudioEndpointIndex(int flow, const QString &id) const { return -2; }

    // ---- Operations the room's commands and keys run
    virtual void SendSyncWndLayout(bool send) {}
    // Sends the own state values; 255 leaves a value unchanged.
    virtual void UpdateUserVideoState(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e,
                                      uint8_t f)
    {
    }
    // 0 when a document operation is pending.
    virtual int ToggleDocShare() { return 1; }
    virtual void StopMediaShare() {}
    virtual void EnterMonitorMode(bool resetLayout) {}
    virtual void ShowDocToolBox(bool show) {}
    virtual void SetDocZoomStep(uint16_t step) {}
    virtual void OnDocEvent(uint16_t code, int32_t first, uint32_t second) {}
    // Converts a local document; false when it did not start.
    virtual bool ConvertDocument(const QString &path, bool local) { return false; }
    // Asks the document object for a new whiteboard.
    virtual void NewWhiteboard() {}
    // Puts a status text into the chat history (the sliding tip shows it too).
    virtual void ShowStatusText(const QString &text) {}
    // Whether the room may show a media file (the media-play window chose and opened one).
    virtual bool StartBroadcast() { return false; }

    // ---- What the call-out dialog reads
    // The users in the conference as the IM side knows them.
    virtual std::vector<ImUserInfoPtr> GetPresentUsers() const { return {}; }
    // The conference kind byte (3 limits the call-out dialog to nine rows).
    virtual uint8_t GetConfKind() const { return 0; }
    // Hands the users that the participant panel was filled with to the controller.
    virtual void SetPresentUsers(const std::vector<ST_USER_ITEM_DEPT> &users) { (void)users; }

private:
    CarryOver m_carryOver;
};
