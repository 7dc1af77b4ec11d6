#pragma once

#include "interfaces/CsRecords.h"

#include <QString>

#include <cstdint>

class CMediaCommandHandler;
class XConfManager;

// What the participant callbacks, the sub-command dispatch, the remote control, the sharing and
// the panel operations need of the room controller: its conference manager, the room window
// and its panels, the screen-share object and the media side. The room controller implements
// it; tests use the shared fake. Every call is made on the UI thread. Without a room window,
// panel or object the controller does nothing and answers 0, false or null.
class IRoomControllerOps
{
public:
    // ---- Conference ------------------------------------------------------------------------
    // The conference manager; null outside a conference.
    virtual XConfManager *ConfManager() const = 0;

    // ---- Messages to the user --------------------------------------------------------------
    // Appends a system line to the chat history (when the chat window exists).
    virtual void AddNoteText(const QString &text) = 0;
    // The sliding tip.
    virtual void ShowTip(const QString &text) = 0;
    // The program's message box (CDlgPopMsg) run modally, owned by the room window, with
    // kind 0..23; IDOK or IDCANCEL. Kinds 7 and 8 are the questions of remote assistance and
    // remote control, which CloseQuestion can end while they are open.
    virtual int ShowMessageBox(const QString &caption, const QString &text, unsigned kind) = 0;
    // Ends an open message box of that kind with IDCANCEL; nothing when none is open.
    virtual void CloseQuestion(unsigned kind) = 0;

    // ---- The room window and its panels ----------------------------------------------------
    // Posts WM_CLOSE to the room window.
    virtual void PostRoomClose() = 0;
    virtual void RefreshStatusBar() = 0;
    // Re-lays the panels for the shared-screen view (true) or the normal view.
    virtual void RelayoutPanels(bool screenView) = 0;
    virtual void ShowRoomMaximizedIfMinimized() = 0;
    // Hides the video windows and the room window while the own screen is shared (unless the
    // control bar's pop-up keeps them), releases the selected video and re-shows the floating
    // panels; RestoreRoomAfterShare undoes it (room window, side panels, z-order, videos).
    virtual void HideRoomForOwnShare() = 0;
    virtual void RestoreRoomAfterShare() = 0;
    virtual void HideScreenShareSettings() = 0;
    // The screen-play window's control mode: 0 viewing only, 1 remote control or assistance.
    virtual void SetScreenPlayControlMode(uint32_t mode) = 0;
    // The user tree's set of assistance partners.
    virtual void SetAssistPartner(uint16_t userId, bool partner) = 0;
    virtual void ClearAssistPartners() = 0;
    // The control bar's media-play button state (a language text id and a value).
    virtual void SetControlBarState(unsigned textId, uint32_t value) = 0;
    virtual void RefreshControlBar() = 0;
    // The control bar's room title by the value of conference-server command 0x50c.
    virtual void ShowRoomTitle(uint32_t value) = 0;
    // The room's part of a presenter change: layout records, document tools, rotation.
    virtual void RoomPresenterChanged(uint16_t userId, uint8_t state, uint8_t secondState) = 0;
    // This client was removed from a conference: the conference-entry handler records it.
    virtual void RecordRemoval(uint32_t confId) = 0;
    // The document tools follow the conference's document-tools flag.
    virtual void EnableDocTools() = 0;

    // ---- Participants in the room's panels ---------------------------------------------------
    virtual bool HasUserList() const = 0;
    // Adds a participant to the user list; false when the list does not take him.
    virtual bool UserListAdd(ST_USER_ITEM_DEPT &user) = 0;
    virtual void UserListRemove(uint16_t userId) = 0;
    virtual void UserListSetState(uint16_t userId, uint8_t state) = 0;
    virtual void UserListSetPresenter(uint16_t userId, uint8_t state, uint8_t secondState) = 0;
    // A participant's kind byte (0 and 5 the chair kinds) and department value changed.
    virtual void UserListSetRight(uint16_t userId, uint32_t value, uint8_t state) = 0;
    // The user list's sort value of a participant (where he stands in the list).
    virtual void UserListSetSortValue(uint16_t userId, uint32_t value) = 0;
    // The participant count of the user list and the control bar.
    virtual void ShowParticipantCount(int count) = 0;
    // The room's own bookkeeping of a participant: the call-out dialog, the rotation, and on
    // leaving his video windows and his channels in the ordered id list.
    virtual void RoomUserEntered(const ST_USER_ITEM_DEPT &user) = 0;
    virtual void RoomUserLeft(uint16_t userId, uint32_t secondId) = 0;
    // A participant's channels changed (video windows, rotation, user-list entry).
    virtual void RoomUserChannels(const ST_USER_ITEM_DEPT &user) = 0;

    // ---- Screen-share object -----------------------------------------------------------------
    virtual bool HasScreenShare() const = 0;
    // Starts receiving a participant's screen; non-zero on success.
    virtual int ScreenStartReceive(uint16_t mediaId, uint32_t value) = 0;
    virtual void ScreenStopReceive() = 0;
    // Lets the peer control the own screen (starts sending it for control).
    virtual void ScreenBeginControlled() = 0;
    // Ends sending the own screen (control or sharing).
    virtual void ScreenEndControlled() = 0;
    // Allows (true) or refuses control of the own screen.
    virtual void ScreenAllowControl(bool allow) = 0;
    // Whether the object accepts the peer as a control partner.
    virtual bool ScreenAcceptPeer(uint16_t peer) = 0;
    // The screen-sharing value of the server record.
    virtual uint32_t ScreenShareValue() const = 0;

    // ---- Media side ----------------------------------------------------------------------------
    // The media manager's handler of 0x103, 0x105 and 0x107; null without a media manager.
    virtual CMediaCommandHandler *MediaCommands() const = 0;
    // The device dialog receives a participant's device parameter block.
    virtual void DeliverDeviceParams(const uint8_t *data, uint16_t length) = 0;
    // The media manager's capture control of the own user (media operation 16): on while he
    // has the floor or his microphone is open.
    virtual void SetOwnTransmission(bool on) = 0;
    // Whether the status bar shows the own microphone open (false without a status bar).
    virtual bool IsOwnMicOpen() const = 0;
    // The own user got the floor: the flag of his data record (byte 9) is cleared and written
    // back, and the user list sorts him by his sort value again.
    virtual void ClearOwnDataFlag() = 0;
    virtual void OpenMediaSource(uint16_t mediaId, uint32_t streamValue) = 0;
    virtual void CloseMediaSource(uint16_t mediaId) = 0;
    // Steers the own camera of a channel (the media manager's camera control).
    virtual void ControlOwnCamera(int channel, int action) = 0;
    virtual void StartUserAudio(uint16_t userId, uint32_t value) = 0;
    virtual void StopUserAudio(uint16_t userId) = 0;
    // The received broadcast video's media id (0 none).
    virtual uint16_t BroadcastMediaId() const = 0;
    // The layout manager's media-play window, and stopping what it plays.
    virtual bool HasMediaPlayWindow() const = 0;
    virtual void StopMediaPlay() = 0;
    // Stops and detaches the media-play window's player and releases its channel user.
    virtual void ReleaseMediaPlayer() = 0;
    // Applies a received layout record (the layout synchronisation).
    virtual void ApplySyncLayout(const uint8_t *data, uint16_t length) = 0;

    // ---- Chat and sound ----------------------------------------------------------------------
    virtual void DeliverChat(uint16_t to, uint16_t from, const uint8_t *data, uint16_t length) = 0;
    // Re-reads the chat rights (byte 271 of the shared conference data).
    // The own user got the floor while monitoring: the room follows the chair's layout again.
    virtual void LeaveMonitorMode() = 0;
    // Automatic rotation with windows to rotate: the rotation layout is arranged again.
    virtual void RearrangeRotation() = 0;
    // The user tree selects the participant the room's main video window shows, unless that
    // window is empty or shows `exceptUserId`.
    virtual void LocateMainWindowUser(uint16_t exceptUserId) = 0;
    // Every video window showing one of the participant's channels marks whether he has the
    // floor.
    virtual void ShowSpeakingMark(uint16_t userId, bool speaking) = 0;
    virtual void RefreshChatRights() = 0;
    virtual void RefreshChatGroupDialog() = 0;
    // Plays an effect ('0' chime, '1' intermission music, '2' applause, '3' cheering) locally.
    virtual void PlaySoundEffect(char effect) = 0;
    virtual void StopSoundEffect() = 0;

protected:
    ~IRoomControllerOps() = default;
};
