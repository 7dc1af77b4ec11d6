/*
 * Stands in for the room in tests of the conference side, with public fields in place of windows
 * and devices. Some fields are answers that the inline getters hand back unchanged; the others are
 * records that the requests fill. A test sets the answers first, runs the code under test, then
 * reads the records or asks Nothing, calling Clear between steps. The fields do not influence one
 * another: switching a part of the room off changes what the query says, not what is recorded.
 */
#pragma once

#include "conference/IRoomControllerOps.h"
#include "platform/WinTypes.h"

#include <QStringList>

#include <functional>

// The room as the conference side sees it, written down call by call ("list-add 1008", "tip"
// texts apart). Its answers start as those of a room without panels, screen-share object or
// media-play window; a test sets the ones its room has.
class FakeRoomControllerOps final : public IRoomControllerOps
{
public:
    // Not owned: nothing here deletes it or mediaCommands, so the test must keep both objects
    // alive while they can be asked for. Null is handed out as it is.
    XConfManager *conf = nullptr;
    CMediaCommandHandler *mediaCommands = nullptr;
    // Holds the requests in order of arrival. Notes, tips, boxes and the participant count are
    // kept apart, so their place among these lines cannot be checked.
    QStringList calls;
    QStringList notes;
    QStringList tips;
    QStringList boxes;
    // Returned by ShowMessageBox unless the box was closed while duringBox ran; one value serves
    // all boxes until it is changed.
    int boxAnswer = IDCANCEL;
    // Runs while a message box is open; CloseQuestion in it ends the box with IDCANCEL.
    std::function<void()> duringBox;
    // True only while ShowMessageBox is running; CloseQuestion resets it to end the box early.
    bool boxOpen = false;
    // The last participant count shown, or -1 for none since the start or the last Clear, which
    // keeps an empty room's 0 distinct.
    int count = -1;
    bool screenShare = false;
    // Answers HasUserList only. The UserList requests are recorded even when this is false, so a
    // test can notice one made without a list.
    bool userList = false;
    // The answer of UserListAdd; set it to false to play a list that refuses the user.
    bool userListTakes = true;
    bool mediaPlay = false;
    int receiveResult = 0;
    bool acceptPeer = false;
    uint32_t shareValue = 0;
    uint16_t broadcastMediaId = 0;
    bool micOpen = false;

    XConfManager *ConfManager() const override { return conf; }
    void AddNoteText(const QString &text) override { notes << text; }
    void ShowTip(const QString &text) override { tips << text; }
    int ShowMessageBox(const QString &caption, const QString &text, unsigned kind) override;
    void CloseQuestion(unsigned kind) override;
    void PostRoomClose() override;
    void RefreshStatusBar() override;
    void RelayoutPanels(bool screenView) override;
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
    void RecordRemoval(uint32_t confId) override;
    void EnableDocTools() override;
    bool HasUserList() const override { return userList; }
    bool UserListAdd(ST_USER_ITEM_DEPT &user) override;
    void UserListRemove(uint16_t userId) override;
    void UserListSetState(uint16_t userId, uint8_t state) override;
    void UserListSetRight(uint16_t userId, uint32_t value, uint8_t state) override;
    void UserListSetSortValue(uint16_t userId, uint32_t value) override;
    void UserListSetPresenter(uint16_t userId, uint8_t state, uint8_t secondState) override;
    // Overwrites the earlier value, so showing 3 and then 4 leaves just 4, with no trace of how
    // often it was called.
    void ShowParticipantCount(int value) override { count = value; }
    void RoomUserEntered(const ST_USER_ITEM_DEPT &user) override;
    void RoomUserLeft(uint16_t userId, uint32_t secondId) override;
    void RoomUserChannels(const ST_USER_ITEM_DEPT &user) override;
    bool HasScreenShare() const override { return screenShare; }
    int ScreenStartReceive(uint16_t mediaId, uint32_t value) override;
    void ScreenStopReceive() override;
    void ScreenBeginControlled() override;
    void ScreenEndControlled() override;
    void ScreenAllowControl(bool allow) override;
    // The same answer for every user, and the question leaves no record.
    bool ScreenAcceptPeer(uint16_t) override { return acceptPeer; }
    uint32_t ScreenShareValue() const override { return shareValue; }
    CMediaCommandHandler *MediaCommands() const override { return mediaCommands; }
    void DeliverDeviceParams(const uint8_t *data, uint16_t length) override;
    void SetOwnTransmission(bool on) override;
    bool IsOwnMicOpen() const override { return micOpen; }
    void ClearOwnDataFlag() override;
    void OpenMediaSource(uint16_t mediaId, uint32_t streamValue) override;
    void CloseMediaSource(uint16_t mediaId) override;
    void ControlOwnCamera(int channel, int action) override;
    void StartUserAudio(uint16_t userId, uint32_t value) override;
    void StopUserAudio(uint16_t userId) override;
    uint16_t BroadcastMediaId() const override { return broadcastMediaId; }
    bool HasMediaPlayWindow() const override { return mediaPlay; }
    void StopMediaPlay() override;
    void ReleaseMediaPlayer() override;
    void ApplySyncLayout(const uint8_t *data, uint16_t length) override;
    void DeliverChat(uint16_t to, uint16_t from, const uint8_t *data, uint16_t length) override;
    void LeaveMonitorMode() override;
    void RearrangeRotation() override;
    void LocateMainWindowUser(uint16_t exceptUserId) override;
    void ShowSpeakingMark(uint16_t userId, bool speaking) override;
    void RefreshChatRights() override;
    void RefreshChatGroupDialog() override;
    void PlaySoundEffect(char effect) override;
    void StopSoundEffect() override;

    // Leaves the answers alone; a test that wants the starting values back has to set them itself
    // or build a new object.
    void Clear();
    // Nothing was asked of the room since the last Clear.
    bool Nothing() const;
};
