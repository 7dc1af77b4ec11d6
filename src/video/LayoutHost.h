#pragma once

#include "platform/WinTypes.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class CDlgVideo;
struct ST_SYNCWNDLAYOUT;

// What the video windows know of one participant (from his user record).
struct ParticipantState
{
    bool valid = false;
    uint8_t speakState = 0;   // 2 = speaking
    uint8_t request = 0;      // nonzero: asked for the floor
    uint8_t videoMask = 0;    // channels that have video
    uint8_t receivedMask = 0; // channels this client receives
};

// The room controller as the layout manager and its video windows see it. Every call comes on
// the UI thread; the room controller implements all of it.
class ILayoutHost
{
public:
    virtual ~ILayoutHost() = default;

    // ---- Conference and own rights
    virtual bool IsConfOpen() const = 0; // chair or administrator
    virtual bool IsSelfPrivileged() const = 0;
    virtual int ConferenceMode() const = 0;
    virtual bool IsOwnMediaId(uint16_t mediaId) const = 0;
    // The own user id (own media ids are it plus the channel); the camera panel needs it.
    virtual uint16_t OwnUserId() const = 0;
    virtual bool IsConferenceMember(uint16_t mediaId) const = 0;
    virtual QString DisplayName(uint16_t userId) const = 0;
    virtual ParticipantState Participant(uint16_t userId) const = 0;
    virtual int SpeakerCount() const = 0;
    virtual int SpeakerMaximum() const = 0;
    virtual int ReceivedVideoCount() const = 0;
    virtual int VideoMaximum() const = 0;
    virtual bool IsRoomMinimized() const = 0;

    // ---- Controller state the layout follows
    virtual uint16_t LeadMediaId() const = 0; // the video that takes window 0
    virtual bool IsAutoCycle() const = 0;     // [appinfo] autocycle
    virtual bool IsSyncedLayout() const = 0;  // following the chair's layout
    virtual bool IsNoVideo() const = 0;       // windows assigned, nothing drawn
    virtual bool IsReservedForRotation(const CDlgVideo *window) const = 0;
    // The ordered list of shown media ids and its position counter (synchronised layout).
    virtual std::vector<uint16_t> OrderedIds() const = 0;
    virtual bool IsShown(uint16_t mediaId) const = 0;
    virtual int PositionCounter() const = 0;
    virtual void SetPositionCounter(int value) = 0;
    virtual ST_SYNCWNDLAYOUT *CurrentRecord() = 0;
    virtual HWND RoomWindow() const = 0;

    // ---- Requests to the controller
    virtual void SendSyncWndLayout(bool send) = 0;
    virtual void ShowVideo(uint16_t mediaId) = 0;        // shows an id (calls AddVideo again)
    virtual void CloseVideo(uint16_t mediaId) = 0;       // closes the source of an id
    virtual void SetVideoPaused(uint16_t mediaId, bool paused) = 0;
    // The part of its window that an id's pictures fill (the window's output rectangle).
    virtual void SetVideoRect(uint16_t mediaId, const QRect &rect) = 0;
    virtual void StopMedia(uint16_t mediaId) = 0;        // stops rendering an id
    virtual void ReturnToRotation(uint16_t mediaId) = 0; // back to the rotation candidates
    virtual void TakeFromRotation(uint16_t mediaId) = 0; // off the rotation candidates
    virtual void JoinRotation(CDlgVideo *window, int placeIndex) = 0;
    virtual void LeaveRotation(CDlgVideo *window) = 0;
    // The rotation: candidates the manual rotation may show, and the room's side of starting
    // and stopping it (the automatic rotation's timer).
    virtual int RotationCandidateCount() const = 0;
    virtual void RotationStarted() = 0;
    virtual void RotationStopped() = 0;
    virtual void ClearShownId(int placeIndex) = 0;
    virtual void ShowDeviceSettings(uint16_t mediaId) = 0;
    virtual void AwardSpeak(uint16_t userId, uint8_t state) = 0;
    virtual void SwitchVideo(uint16_t mediaId, bool on) = 0;
    virtual void SendChannelRequest(uint16_t userId, uint8_t channel) = 0;
    virtual void SetControlBarToolbarFlag(int flag) = 0;
    // A message for the user (the room shows it in its message box).
    virtual void ShowMessage(const QString &text) = 0;

    // ---- Camera panel of a video window (see RouteCameraRequest)
    // Sends a conference data message (the camera request, sub-command 0x107) to a
    // participant; true when it was sent.
    virtual bool SendCameraCommand(uint16_t userId, uint16_t subCommand,
                                   const QByteArray &data) = 0;
    // Steers the own camera of a channel (the media manager's ControlCamera).
    virtual void ControlOwnCamera(unsigned channel, int action) = 0;

    // ---- The room's drag of a video: a docked window's video dropped onto another window.
    // Points are in the coordinates of the video windows' parent, as XLayoutManager takes them.
    virtual void BeginDragMove(const QPoint &start) = 0;
    // The drag ended; when dropped, the controller swaps the windows under the two points
    // (XLayoutManager::SwapVideoByPoint, which itself asks for the layout to be sent).
    virtual void EndDragMove(const QPoint &start, const QPoint &end, bool dropped) = 0;

    // The user tree shows and selects a participant (the status badge of the floating video
    // window was clicked).
    virtual void LocateUser(uint16_t userId) = 0;
};
