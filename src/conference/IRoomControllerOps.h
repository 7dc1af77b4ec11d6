#pragma once

#include "interfaces/CsRecords.h"

#include <QString>

#include <cstdint>

class CMediaCommandHandler;
class XConfManager;

// What the participant callbacks, the sub-command dispatch, the remote control, the sharing and
// the panel operations need of the room controller: its conference manager, the room window
// and its panels, the screen-share object and the media side. The room controller implements
// it; tests use a fake. Every call is made on the UI thread.
//
// The defaults describe a room without that panel or object: they do nothing and answer 0,
// false or null. The controller overrides what its room has.
class IRoomControllerOps
{
public:
    // ---- Conference ------------------------------------------------------------------------
    // The conference manager; null outside a conference.
    virtual XConfManager *ConfManager() const = 0;

    // ---- Messages to the user --------------------------------------------------------------
    // Appends a system line to the chat history (when the chat window exists).
    virtual void AddNoteText(const QString &text) { (void)text; }
    // The sliding tip.
    virtual void ShowTip(const QString &text) { (void)text; }
    // The program's message box (CDlgPopMsg) run modally, owned by the room window, with
    // kind 0..23; IDOK or IDCANCEL. Kinds 7 and 8 are the questions of remote assistance and
    // remote control, which CloseQuestion can end while they are open.
    virtual int ShowMessageBox(const QString &caption, const QString &text, unsigned kind)
    {
        (void)caption, (void)text, (void)kind;
        return 2;
    }
    // Ends an open message box of that kind with IDCANCEL; nothing when none is open.
    virtual void CloseQuestion(unsigned kind) { (void)kind; }

    // ---- The room window and its panels ----------------------------------------------------
    // Posts WM_CLOSE to the room window.
    virtual void PostRoomClose() {}
    virtual void RefreshStatusBar() {}
    // Re-lays the panels for the shared-screen view (true) or the normal view.
    virtual void RelayoutPanels(bool screenView) { (void)screenView; }
    virtual void ShowRoomMaximizedIfMinimized() {}
    // Hides the video windows and the room window while the own screen is shared (unless the
    // control bar's pop-up keeps them), releases the selected video and re-shows the floating
    // panels; RestoreRoomAfterShare undoes it (room window, side panels, z-order, videos).
    virtual void HideRoomForOwnShare() {}
    virtual void RestoreRoomAfterShare() {}
    virtual void HideScreenShareSettings() {}
    // The screen-play window's control mode: 0 viewing only, 1 remote control or assistance.
    virtual void SetScreenPlayControlMode(uint32_t mode) { (void)mode; }
    // The user tree's set of assistance partners.
    virtual void SetAssistPartner(uint16_t userId, bool partner) { (void)userId, (void)partner; }
    virtual void ClearAssistPartners() {}
    // The control bar's media-play button state (a language text id and a value).
    virtual void SetControlBarState(unsigned textId, uint32_t value) { (void)textId, (void)value; }
    virtual void RefreshControlBar() {}
    // The control bar's room title by the value of conference-server command 0x50c.
    virtual void ShowRoomTitle(uint32_t value) { (void)value; }
    // The room's part of a presenter change: layout records, document tools, rotation.
    virtual void RoomPresenterChanged(uint16_t userId, uint8_t state, uint8_t secondState)
    {
        (void)userId, (void)state, (void)secondState;
    }
    // This client was removed from a conference: the conference-entry handler records it.
    virtual void RecordRemoval(uint32_t confId) { (void)confId; }
    // The document tools follow the conference's document-tools flag.
    virtual void EnableDocTools() {}

    // ---- Participants in the room's panels ---------------------------------------------------
    virtual bool HasUserList() const { return false; }
    // Adds a participant to the user list; false when the list does not take him.
    virtual bool UserListAdd(ST_USER_ITEM_DEPT &user) { (void)user; return false; }
    virtual void UserListRemove(uint16_t userId) { (void)userId; }
    virtual void UserListSetState(uint16_t userId, uint8_t state) { (void)userId, (void)state; }
    virtual void UserListSetPresenter(uint16_t userId, uint8_t state, uint8_t secondState)
    {
        (void)userId, (void)state, (void)secondState;
    }
    // The participant count of the user list and the control bar.
    virtual void ShowParticipantCount(int count) { (void)count; }
    // The room's own bookkeeping of a participant: the call-out dialog, the rotation, and on
    // leaving his video windows and his channels in the ordered id list.
    virtual void RoomUserEntered(const ST_USER_ITEM_DEPT &user) { (void)user; }
    virtual void RoomUserLeft(uint16_t userId, uint32_t secondId) { (void)userId, (void)secondId; }
    // A participant's channels changed (video windows, rotation, user-list entry).
    virtual void RoomUserChannels(const ST_USER_ITEM_DEPT &user) { (void)user; }

    // ---- Screen-share object -----------------------------------------------------------------
    virtual bool HasScreenShare() const { return false; }
    // Starts receiving a participant's screen; non-zero on success.
    virtual int ScreenStartReceive(uint16_t mediaId, uint32_t value)
    {
        (void)mediaId, (void)value;
        return 0;
    }
    virtual void ScreenStopReceive() {}
    // Lets the peer control the own screen (starts sending it for control).
    virtual void ScreenBeginControlled() {}
    // Ends sending the own screen (control or sharing).
    virtual void ScreenEndControlled() {}
    // Allows (true) or refuses control of the own screen.
    virtual void ScreenAllowControl(bool allow) { (void)allow; }
    // Whether the object accepts the peer as a control partner.
    virtual bool ScreenAcceptPeer(uint16_t peer) { (void)peer; return false; }
    // The screen-sharing value of the server record.
    virtual uint32_t ScreenShareValue() const { return 0; }

    // ---- Media side ----------------------------------------------------------------------------
    // The media manager's handler of 0x103, 0x105 and 0x107; null without a media manager.
    virtual CMediaCommandHandler *MediaCommands() const { return nullptr; }
    // The device dialog receives a participant's device parameter block.
    virtual void DeliverDeviceParams(const uint8_t *data, uint16_t length)
    {
        (void)data, (void)length;
    }
    virtual void OpenMediaSource(uint16_t mediaId, uint32_t streamValue)
    {
        (void)mediaId, (void)streamValue;
    }
    virtual void CloseMediaSource(uint16_t mediaId) { (void)mediaId; }
    // Steers the own camera of a channel (the media manager's camera control).
    virtual void ControlOwnCamera(int channel, int action) { (void)channel, (void)action; }
    // The own capture's sending (the media channel's own-video state): on when this client is
    // given the floor, off when it loses it while its microphone is closed.
    virtual void SetFloorCapture(bool on) = 0;
    virtual void StartUserAudio(uint16_t userId, uint32_t value) { (void)userId, (void)value; }
    virtual void StopUserAudio(uint16_t userId) { (void)userId; }
    // The received broadcast video's media id (0 none).
    virtual uint16_t BroadcastMediaId() const { return 0; }
    // The layout manager's media-play window, and stopping what it plays.
    virtual bool HasMediaPlayWindow() const { return false; }
    virtual void StopMediaPlay() {}
    // Stops and detaches the media-play window's player and releases its channel user.
    virtual void ReleaseMediaPlayer() {}
    // Applies a received layout record (the layout synchronisation).
    virtual void ApplySyncLayout(const uint8_t *data, uint16_t length)
    {
        (void)data, (void)length;
    }

    // ---- Chat and sound ----------------------------------------------------------------------
    virtual void DeliverChat(uint16_t to, uint16_t from, const uint8_t *data, uint16_t length)
    {
        (void)to, (void)from, (void)data, (void)length;
    }
    // Re-reads the chat rights (byte 271 of the shared conference data).
    // The own user got the floor while monitoring: the room follows the chair's layout again.
    virtual void LeaveMonitorMode() {}
    virtual void RefreshChatRights() {}
    virtual void RefreshChatGroupDialog() {}
    // Plays an effect ('0' chime, '1' intermission music, '2' applause, '3' cheering) locally.
    virtual void PlaySoundEffect(char effect) { (void)effect; }
    virtual void StopSoundEffect() {}

protected:
    ~IRoomControllerOps() = default;
};
