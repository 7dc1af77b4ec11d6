/*
 * Turns requests made of the room into lines of text a test can compare. Apart from message boxes,
 * which go to boxes, the methods here add one line to calls: a short name, then the arguments they
 * keep, parted by spaces. The lines stand in the order the requests came, so a test can check
 * sequence as well as content; the order between calls and boxes is not kept. Return values come
 * from fields set beforehand, and Clear empties the records between two steps of a test.
 */
#include "support/FakeRoomControllerOps.h"

int FakeRoomControllerOps::ShowMessageBox(const QString &caption, const QString &text,
                                          unsigned kind)
{
    // The two-string arg fills both places in one pass, so a "%2" inside the caption is not taken
    // for the place of the text. Caption "A", text "B" and kind 4 give "A|B|4".
    boxes << QStringLiteral("%1|%2|%3").arg(caption, text).arg(kind);
    // Must be set before duringBox runs, since a CloseQuestion made from there signals the close
    // by resetting this flag.
    boxOpen = true;
    // Calling an empty std::function throws, so a test that sets no callback goes straight to the
    // answer.
    if (duringBox)
        duringBox();
    // Read before the reset below; the other way round every box would look closed.
    const bool closed = !boxOpen;
    boxOpen = false;
    // A close during the box wins over the prepared answer: with boxAnswer at IDYES and a callback
    // that leads to CloseQuestion, the caller still gets IDCANCEL.
    return closed ? IDCANCEL : boxAnswer;
}

void FakeRoomControllerOps::CloseQuestion(unsigned kind)
{
    // The kind is only written down, not compared with that of the open box, so any kind ends it.
    // With no box open just the line remains, because ShowMessageBox sets the flag anew.
    calls << QStringLiteral("close-question %1").arg(kind);
    boxOpen = false;
}

void FakeRoomControllerOps::PostRoomClose()
{
    calls << QStringLiteral("post-close");
}

void FakeRoomControllerOps::RefreshStatusBar()
{
    calls << QStringLiteral("status-bar");
}

void FakeRoomControllerOps::RelayoutPanels(bool screenView)
{
    // A bool is formatted as a number, so expected lines read "relayout 1" or "relayout 0", not
    // "true" or "false".
    calls << QStringLiteral("relayout %1").arg(screenView);
}

void FakeRoomControllerOps::ShowRoomMaximizedIfMinimized()
{
    calls << QStringLiteral("show-room");
}

void FakeRoomControllerOps::HideRoomForOwnShare()
{
    calls << QStringLiteral("hide-room");
}

void FakeRoomControllerOps::RestoreRoomAfterShare()
{
    calls << QStringLiteral("restore-room");
}

void FakeRoomControllerOps::HideScreenShareSettings()
{
    calls << QStringLiteral("hide-share-settings");
}

void FakeRoomControllerOps::SetScreenPlayControlMode(uint32_t mode)
{
    calls << QStringLiteral("control-mode %1").arg(mode);
}

void FakeRoomControllerOps::SetAssistPartner(uint16_t userId, bool partner)
{
    // Each arg fills the lowest-numbered place still left, so the order of the chain is the order
    // in the line: user 1008 made a partner gives "partner 1008 1".
    calls << QStringLiteral("partner %1 %2").arg(userId).arg(partner);
}

void FakeRoomControllerOps::ClearAssistPartners()
{
    calls << QStringLiteral("clear-partners");
}

void FakeRoomControllerOps::SetControlBarState(unsigned textId, uint32_t value)
{
    calls << QStringLiteral("bar %1 %2").arg(textId).arg(value);
}

void FakeRoomControllerOps::RefreshControlBar()
{
    calls << QStringLiteral("control-bar");
}

void FakeRoomControllerOps::ShowRoomTitle(uint32_t value)
{
    calls << QStringLiteral("title %1").arg(value);
}

void FakeRoomControllerOps::RoomPresenterChanged(uint16_t userId, uint8_t state,
                                                 uint8_t secondState)
{
    // The uint8_t values are promoted to int and come out as digits, not as characters: user 1008
    // with states 2 and 0 gives "room-presenter 1008 2 0".
    calls << QStringLiteral("room-presenter %1 %2 %3").arg(userId).arg(state).arg(secondState);
}

void FakeRoomControllerOps::RecordRemoval(uint32_t confId)
{
    calls << QStringLiteral("removal %1").arg(confId);
}

void FakeRoomControllerOps::EnableDocTools()
{
    calls << QStringLiteral("doc-tools");
}

bool FakeRoomControllerOps::UserListAdd(ST_USER_ITEM_DEPT &user)
{
    calls << QStringLiteral("list-add %1").arg(user.userId);
    // The line is written before the answer, so a refused add leaves the same "list-add" line as
    // an accepted one.
    return userListTakes;
}

void FakeRoomControllerOps::UserListRemove(uint16_t userId)
{
    calls << QStringLiteral("list-remove %1").arg(userId);
}

void FakeRoomControllerOps::UserListSetState(uint16_t userId, uint8_t state)
{
    calls << QStringLiteral("list-state %1 %2").arg(userId).arg(state);
}

void FakeRoomControllerOps::UserListSetSortValue(uint16_t userId, uint32_t value)
{
    calls << QStringLiteral("list-sort %1 %2").arg(userId).arg(value);
}

void FakeRoomControllerOps::UserListSetRight(uint16_t userId, uint32_t value, uint8_t state)
{
    calls << QStringLiteral("list-right %1 %2 %3").arg(userId).arg(value).arg(state);
}

void FakeRoomControllerOps::UserListSetPresenter(uint16_t userId, uint8_t state,
                                                 uint8_t secondState)
{
    calls << QStringLiteral("list-presenter %1 %2 %3").arg(userId).arg(state).arg(secondState);
}

void FakeRoomControllerOps::RoomUserEntered(const ST_USER_ITEM_DEPT &user)
{
    calls << QStringLiteral("room-entered %1").arg(user.userId);
}

void FakeRoomControllerOps::RoomUserLeft(uint16_t userId, uint32_t secondId)
{
    calls << QStringLiteral("room-left %1 %2").arg(userId).arg(secondId);
}

void FakeRoomControllerOps::RoomUserChannels(const ST_USER_ITEM_DEPT &user)
{
    calls << QStringLiteral("room-channels %1").arg(user.userId);
}

int FakeRoomControllerOps::ScreenStartReceive(uint16_t mediaId, uint32_t value)
{
    calls << QStringLiteral("receive %1 %2").arg(mediaId).arg(value);
    // The same result is returned for every media id until the test changes it; the attempt is
    // recorded whatever the result.
    return receiveResult;
}

void FakeRoomControllerOps::ScreenStopReceive()
{
    calls << QStringLiteral("stop-receive");
}

void FakeRoomControllerOps::ScreenBeginControlled()
{
    calls << QStringLiteral("begin-controlled");
}

void FakeRoomControllerOps::ScreenEndControlled()
{
    calls << QStringLiteral("end-controlled");
}

void FakeRoomControllerOps::ScreenAllowControl(bool allow)
{
    calls << QStringLiteral("allow %1").arg(allow);
}

void FakeRoomControllerOps::DeliverDeviceParams(const uint8_t *, uint16_t length)
{
    // Only the length is kept. The data pointer is never read, so a test may pass null, but it
    // cannot check the bytes here.
    calls << QStringLiteral("device-params %1").arg(length);
}

void FakeRoomControllerOps::SetOwnTransmission(bool on)
{
    calls << QStringLiteral("transmission %1").arg(on);
}

void FakeRoomControllerOps::ClearOwnDataFlag()
{
    calls << QStringLiteral("clear-data-flag");
}

void FakeRoomControllerOps::OpenMediaSource(uint16_t mediaId, uint32_t)
{
    // The second argument is left out of the line, so a test sees which source was opened but not
    // with what stream value.
    calls << QStringLiteral("open-source %1").arg(mediaId);
}

void FakeRoomControllerOps::CloseMediaSource(uint16_t mediaId)
{
    calls << QStringLiteral("close-source %1").arg(mediaId);
}

void FakeRoomControllerOps::ControlOwnCamera(int channel, int action)
{
    calls << QStringLiteral("own-camera %1 %2").arg(channel).arg(action);
}

void FakeRoomControllerOps::StartUserAudio(uint16_t userId, uint32_t value)
{
    calls << QStringLiteral("audio-start %1 %2").arg(userId).arg(value);
}

void FakeRoomControllerOps::StopUserAudio(uint16_t userId)
{
    calls << QStringLiteral("audio-stop %1").arg(userId);
}

void FakeRoomControllerOps::StopMediaPlay()
{
    calls << QStringLiteral("stop-media-play");
}

void FakeRoomControllerOps::ReleaseMediaPlayer()
{
    calls << QStringLiteral("release-player");
}

void FakeRoomControllerOps::ApplySyncLayout(const uint8_t *, uint16_t length)
{
    calls << QStringLiteral("layout %1").arg(length);
}

void FakeRoomControllerOps::DeliverChat(uint16_t to, uint16_t from, const uint8_t *,
                                        uint16_t length)
{
    // The receiver comes first, then the sender, then the length: 5 bytes from 1008 to 1009 give
    // "chat 1009 1008 5".
    calls << QStringLiteral("chat %1 %2 %3").arg(to).arg(from).arg(length);
}

void FakeRoomControllerOps::LeaveMonitorMode()
{
    calls << QStringLiteral("leave-monitor");
}

void FakeRoomControllerOps::RearrangeRotation()
{
    calls << QStringLiteral("rearrange-rotation");
}

void FakeRoomControllerOps::LocateMainWindowUser(uint16_t exceptUserId)
{
    calls << QStringLiteral("locate-main-user %1").arg(exceptUserId);
}

void FakeRoomControllerOps::ShowSpeakingMark(uint16_t userId, bool speaking)
{
    calls << QStringLiteral("speaking-mark %1 %2").arg(userId).arg(speaking ? 1 : 0);
}

void FakeRoomControllerOps::RefreshChatRights()
{
    calls << QStringLiteral("chat-rights");
}

void FakeRoomControllerOps::RefreshChatGroupDialog()
{
    calls << QStringLiteral("group-dialog");
}

void FakeRoomControllerOps::PlaySoundEffect(char effect)
{
    // Going through QChar writes the effect as a character, so 'a' gives "sound a" and not its
    // code.
    calls << QStringLiteral("sound %1").arg(QChar::fromLatin1(effect));
}

void FakeRoomControllerOps::StopSoundEffect()
{
    calls << QStringLiteral("sound-stop");
}

void FakeRoomControllerOps::Clear()
{
    // Only the records go. Prepared answers, the callback and the pointers stay as the test set
    // them, so the same room can be used for the next step.
    calls.clear();
    notes.clear();
    tips.clear();
    boxes.clear();
    count = -1;
}

bool FakeRoomControllerOps::Nothing() const
{
    // A count of 0 still counts as a request, since only -1 means none was shown. Plain queries
    // such as IsOwnMicOpen leave no record and do not change this result.
    return calls.isEmpty() && notes.isEmpty() && tips.isEmpty() && boxes.isEmpty()
           && count == -1;
}
