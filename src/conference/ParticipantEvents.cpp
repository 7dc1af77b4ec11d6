/*
 * Turns the conference library's callbacks into room actions: changes to the participant list,
 * note lines and tips, presenter and speaking state in the shared room state, and media sources
 * opened or closed. Presenter, rights and floor changes update the list and then split by whether
 * the id is the own user's. The own user gets tips and refreshed bars, while for others notes are
 * written and their media handled. Names are kept from entry or listing until the leaving note is
 * written. Sub-commands, control requests and the video callbacks are handed to their own
 * handlers.
 */
#include "conference/ParticipantEvents.h"

#include "conference/ConfParams.h"
#include "conference/IRoomControllerOps.h"
#include "conference/PanelOps.h"
#include "conference/RemoteControl.h"
#include "conference/RoomControlState.h"
#include "conference/RoomText.h"
#include "conference/SenderRights.h"
#include "conference/ShareState.h"
#include "conference/SubCommandDispatcher.h"
#include "conference/XConfManager.h"

#include "interfaces/RecordText.h"

#include "foundation/Log.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace {

// Text ids for RoomText::Lang. A participant's note line takes two of them, one before his name
// and one after it.
constexpr unsigned kTextCaption = 1;
constexpr unsigned kTextTitleShown = 145;
constexpr unsigned kTextTitleHidden = 148;
constexpr unsigned kTextFloorGiven = 190;
constexpr unsigned kTextFloorAsked = 193;
constexpr unsigned kTextFloorLost = 196;
constexpr unsigned kTextFloorRefused = 199;
constexpr unsigned kTextParticipant = 202;
constexpr unsigned kTextOtherSpeaks = 205;
constexpr unsigned kTextOtherSilent = 211;
constexpr unsigned kTextStatus5Other = 217;
constexpr unsigned kTextStatus11 = 232;
constexpr unsigned kTextEnter = 235;
constexpr unsigned kTextEntered = 238;
constexpr unsigned kTextLeft = 241;
constexpr unsigned kTextSelf = 244;
constexpr unsigned kTextPresenter = 247;
constexpr unsigned kTextPresenterAsked = 250;
constexpr unsigned kTextPresenterLost = 256;
constexpr unsigned kTextPresenterGiven = 259;
constexpr unsigned kTextPresenterRefused = 265;
constexpr unsigned kTextRightSpeaker = 268;
constexpr unsigned kTextRightListener = 271;
constexpr unsigned kTextTipListener = 373;
constexpr unsigned kTextTipSpeaker = 376;
constexpr unsigned kTextStatus5One = 1891;
constexpr unsigned kTextStatus12One = 1906;
constexpr unsigned kTextStatus12Other = 1909;
constexpr unsigned kTextRecordingEnded = 2797;
constexpr unsigned kTextGroupSpeaks = 2176;
constexpr unsigned kTextGroupSilent = 2179;
// A participant's data record sits at byte 92 of his list record; its byte 9 is the flag that
// an open microphone sets.
constexpr std::size_t kDataFlagByte = 9;

} // namespace

CParticipantEvents::CParticipantEvents(IRoomControllerOps &ops, CRoomControlState &state,
                                       CSenderRights &rights, CRemoteControl &control,
                                       CShareState &share, CPanelOps &panels,
                                       CSubCommandDispatcher &dispatcher)
    : m_ops(ops), m_state(state), m_rights(rights), m_control(control), m_share(share),
      m_panels(panels), m_dispatcher(dispatcher)
{
}

uint16_t CParticipantEvents::SelfId() const
{
    return m_panels.GetSelfUserId();
}

QString CParticipantEvents::NameOf(uint16_t userId) const
{
    // The conference manager's present name wins. The kept name serves when the manager has none,
    // as it may for a participant who has already left.
    const QString name = RoomText::UserName(m_ops.ConfManager(), userId);
    if (!name.isEmpty())
        return name;
    // The low three bits of an id carry the channel, while m_names is keyed by the id without
    // them: 0x012B is looked up as 0x0128.
    const auto it = m_names.find(uint16_t(userId & 0xFFF8));
    return it != m_names.end() ? it->second : QString();
}

QString CParticipantEvents::UserLine(unsigned leadText, uint16_t userId,
                                     unsigned tailText) const
{
    return RoomText::UserLine(RoomText::Lang(leadText), RoomText::ShortName(NameOf(userId)),
                              userId, RoomText::Lang(tailText));
}

QString CParticipantEvents::RecordLine(unsigned leadText, const QString &recordName,
                                       uint16_t userId, unsigned tailText) const
{
    if (recordName.isEmpty())
        return UserLine(leadText, userId, tailText);
    return RoomText::UserLine(RoomText::Lang(leadText), RoomText::ShortName(recordName), userId,
                              RoomText::Lang(tailText));
}

void CParticipantEvents::NoteAndTip(const QString &text)
{
    m_ops.AddNoteText(text);
    m_ops.ShowTip(text);
}

void CParticipantEvents::OnUiThread(std::function<void()> work)
{
    // Without an application object there is no UI thread to queue to, so the work runs at once on
    // the caller's thread. Queued work is tied to the application object and not to this one, so
    // this object must outlive whatever it has queued.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

// ---- Participants -----------------------------------------------------------------------------

void CParticipantEvents::OnUserEnter(ST_USER_ITEM_DEPT *user)
{
    if (!user || !m_ops.HasUserList())
        return;
    // Written into the caller's record, so the list and RoomUserEntered below both see the shifted
    // value: 7 becomes 17.
    user->sortValue += 10;
    // When the list does not take him, the rest is skipped as well: no name is kept, the count
    // stays and no note is written.
    if (!m_ops.UserListAdd(*user))
        return;
    const QString name = RecordText::Wide(user->name);
    m_names[user->userId] = name;
    m_ops.RoomUserEntered(*user);
    m_ops.ShowParticipantCount(m_panels.GetParticipantCount());
    m_share.SendMediaShareTo(user->userId);
    NoteAndTip(RecordLine(kTextEnter, name, user->userId, kTextEntered));
}

void CParticipantEvents::OnUserQuit(uint16_t userId, uint32_t secondId, uint32_t value8,
                                    uint8_t value12)
{
    (void)value8, (void)value12;
    // Fetched before the removals below, because the group check, the count and the name all
    // depend on whether the library still knows him.
    const std::shared_ptr<ST_USER_ITEM_DEPT> item = m_panels.GetUserItem(userId);
    // Outside a conference the answer is an empty record and not null, so the id has to match too.
    const bool stillCounted = item && item->userId == userId;
    if (stillCounted) {
        const uint32_t group = CPanelOps::GroupOf(*item);
        XConfManager *conf = m_ops.ConfManager();
        const auto own = conf ? conf->GetUserList() : nullptr;
        // The leaver is still in this count. At 2 the own user would stay behind alone, so he
        // leaves the group as well; at 3 two members remain and the group goes on. Group 0 is the
        // main room and is not left this way.
        if (group != 0 && own && own->groupId == group && m_panels.CountGroupMembers(group) == 2)
            m_panels.LeaveGroup();
    }
    m_ops.RoomUserLeft(userId, secondId);
    m_ops.UserListRemove(userId);
    m_control.OnParticipantLeft(userId);
    m_rights.Forget(userId);

    // The library may still count him while it reports his leaving.
    const int count = m_panels.GetParticipantCount() - (stillCounted ? 1 : 0);
    // If the library reports 12 and still counts him, 11 is shown; once it has dropped him, its
    // number is used as it is.
    m_ops.ShowParticipantCount(count);
    // His name: from his record while the library still counts him, else as he was listed
    // (a crowd's leavers are mostly gone from the library by then, and asking it for each
    // of them costs more than the rest of the line).
    QString name;
    if (stillCounted) {
        name = RecordText::Wide(item->name);
    } else if (const auto it = m_names.find(uint16_t(userId & 0xFFF8)); it != m_names.end()) {
        name = it->second;
    }
    NoteAndTip(RecordLine(kTextParticipant, name, userId, kTextLeft));
    // Comes last, because RecordLine falls back to NameOf when the name is empty, and that may
    // still read this entry.
    m_names.erase(userId);
}

void CParticipantEvents::OnUserListItem(ST_USER_ITEM_DEPT *user)
{
    if (!user)
        return;
    // Replaces a name kept from his entry, so later notes use the newest one.
    m_names[user->userId] = RecordText::Wide(user->name);
    m_ops.RoomUserChannels(*user);
}

// The first state tells what was gained: 2 the presenter role, 1 a place in the queue for it. The
// second tells what ended: 2 the role was lost, 1 the request was refused. The two are tested
// separately, so one call can carry both, and the loss is handled after the gain.
void CParticipantEvents::HandleLeadingStatus(uint16_t userId, uint8_t state, uint8_t secondState)
{
    QV_LOG_INFO("HandleLeadingStatus 1");
    m_ops.UserListSetPresenter(userId, state, secondState);
    // The own id is 0 outside a conference, so an id of 0 must not count as the own user.
    const bool own = userId == SelfId() && userId != 0;
    if (own) {
        if (state == 2) {
            m_ops.AddNoteText(UserLine(kTextPresenter, userId, kTextSelf));
            m_ops.ShowTip(RoomText::Lang(kTextPresenterGiven));
            m_state.presenterId = userId;
            m_state.presenterFlag = true;
            // For the own user the previous presenter is already set on gaining the role; for
            // others it is set when they lose it.
            m_state.previousPresenterId = m_state.presenterId;
            m_ops.RefreshChatRights();
        } else if (state == 1) {
            m_ops.ShowTip(RoomText::Lang(kTextPresenterAsked));
        }
        if (secondState == 2) {
            m_ops.HideScreenShareSettings();
            m_ops.ShowTip(RoomText::Lang(kTextPresenterLost));
            // The own screen share and media playback depend on the role, so both end with it
            // before the presenter fields are cleared.
            m_share.StopOwnScreenShare();
            m_ops.StopMediaPlay();
            m_state.presenterFlag = false;
            m_state.presenterId = 0;
            m_ops.RefreshChatRights();
        } else if (secondState == 1) {
            m_ops.ShowTip(RoomText::Lang(kTextPresenterRefused));
        }
    } else {
        if (state == 2) {
            m_ops.AddNoteText(UserLine(kTextPresenter, userId, kTextParticipant));
            m_state.presenterId = userId;
        }
        // A loss that comes together with state 1 changes nothing here: media playback, the
        // received screen and the presenter id stay as they are.
        if (secondState == 2 && state != 1) {
            if (m_state.mediaShareState == 2)
                m_ops.StopMediaPlay();
            if (m_state.screenBroadcast == 2) {
                m_state.screenBroadcast = 0;
                // While remote control is running, the received screen stays up: the broadcast
                // state is cleared, but reception and layout are left alone.
                if (m_state.remoteControl == 0) {
                    m_ops.HideScreenShareSettings();
                    m_ops.ScreenStopReceive();
                    m_ops.RelayoutPanels(false);
                }
            }
            m_state.presenterId = 0;
            m_state.previousPresenterId = userId;
        }
    }
    m_ops.RoomPresenterChanged(userId, state, secondState);
    if (own) {
        m_ops.RefreshControlBar();
        m_ops.RefreshStatusBar();
    }
    QV_LOG_INFO("HandleLeadingStatus 2");
}

void CParticipantEvents::OnUserRightChanged(uint16_t userId, uint32_t value, uint8_t state)
{
    // In this method a true result means listener and false means speaker. It selects the note,
    // the tip and the role stored for the own user.
    const bool listener = CSenderRights::IsAdminState(state);
    m_rights.OnRightsChanged(userId, state);
    m_ops.UserListSetRight(userId, value, state);
    m_ops.AddNoteText(UserLine(listener ? kTextRightListener : kTextRightSpeaker, userId,
                               kTextParticipant));
    if (userId == SelfId() && userId != 0) {
        // A listener keeps the reported state, while a speaker is stored as 1 whatever value was
        // reported. The second argument hands back the present role, so that one does not change.
        if (XConfManager *conf = m_ops.ConfManager())
            conf->SetSelfStateRole(listener ? state : 1, conf->GetLoginInfo().selfRole);
        m_ops.ShowTip(RoomText::Lang(listener ? kTextTipListener : kTextTipSpeaker));
        // Becoming a listener leaves monitor mode and the layout untouched; only a speaker goes
        // through the steps that bring him back to the presenter's view.
        if (!listener)
            OwnSpeakingStateGiven(userId);
        m_ops.EnableDocTools();
        m_ops.RefreshControlBar();
        m_ops.RefreshStatusBar();
        m_ops.RefreshChatRights();
    }
}

void CParticipantEvents::OwnSpeakingStateGiven(uint16_t self)
{
    if (m_state.monitorMode) {
        m_ops.LeaveMonitorMode();
        m_ops.RearrangeRotation();
    }
    // A screen is still being received, hence true; HandleLeadingStatus passes false once
    // reception has stopped.
    if (m_state.screenBroadcast == 2)
        m_ops.RelayoutPanels(true);
    // Outside the chair's seat, a speaker follows the presenter's layout again.
    if (m_panels.IsConfMode2() || m_state.presenterId == 0)
        return;
    // Set even when no layout can be applied yet, as the checks below decide only about applying
    // it now.
    m_state.syncedLayoutSet = true;
    // A layout of nothing but zero bytes counts as not stored. Applying also waits until the
    // receivers have been added; the main window's user is located in either case.
    const bool stored = std::any_of(m_state.syncedLayout.begin(), m_state.syncedLayout.end(),
                                    [](uint8_t b) { return b != 0; });
    if (stored && m_state.receiversAdded)
        m_ops.ApplySyncLayout(m_state.syncedLayout.data(), uint16_t(m_state.syncedLayout.size()));
    m_ops.LocateMainWindowUser(self);
}

void CParticipantEvents::OnUserVideoChanged(uint16_t userId, uint8_t state, uint8_t secondState,
                                            uint32_t value)
{
    XConfManager *conf = m_ops.ConfManager();
    // The value is recorded only when he gains the floor; other states leave the stored one as it
    // is.
    if (state == 2 && conf)
        conf->SetUserValue(userId, value, 1);
    m_ops.UserListSetState(userId, state);

    // The floor counts within a chat group: the main room (group 0) hears its speakers, a
    // chat group its own; a speaker of another group is not heard here.
    const bool self = userId == SelfId() && userId != 0;
    const std::shared_ptr<ST_USER_RIGHTS> own = conf ? conf->GetUserList() : nullptr;
    // For the own user both records are the same, so the groups are equal and he goes on to
    // OnSpeechState.
    const std::shared_ptr<ST_USER_RIGHTS> his =
        conf && !self ? conf->CallRightsSlot14(userId) : own;
    // A missing record counts as group 0. With the own group 0 and his group 3 the first branch
    // runs; with 3 and 3 the change goes to OnSpeechState.
    const uint32_t ownGroup = own ? own->groupId : 0;
    const uint32_t hisGroup = his ? his->groupId : 0;
    if (hisGroup != ownGroup) {
        const std::shared_ptr<ST_USER_ITEM_DEPT> item = m_panels.GetUserItem(userId);
        // The broadcast id may name one of his channels, so its channel bits are cleared before
        // comparing: 0x0132 belongs to user 0x0130.
        const bool broadcast = userId == (m_ops.BroadcastMediaId() & 0xFFF8);
        if (broadcast || (item && item->reserved92[kDataFlagByte] != 0))
            m_ops.CloseMediaSource(userId);
    } else {
        OnSpeechState(userId, state, secondState, ownGroup);
    }
    // The mark follows the state in both branches, so a speaker of another group is marked
    // although he is not heard.
    m_ops.ShowSpeakingMark(userId, state == 2);
}

// A first state of 2 means the floor was gained and 1 that it was asked for; a second state of 2
// means it was lost and 1 that the request was refused. A chat group handles gain and loss only.
// The speaking flag and the messages about asking and refusal belong to the main room.
void CParticipantEvents::OnSpeechState(uint16_t userId, uint8_t state, uint8_t secondState,
                                       uint32_t group)
{
    const bool mainRoom = group == 0;
    if (userId == SelfId() && userId != 0) {
        if (state == 2) {
            m_ops.SetOwnTransmission(true);
            NoteAndTip(RoomText::Lang(kTextFloorGiven));
            if (mainRoom) {
                m_state.speaking = true;
                m_ops.ClearOwnDataFlag();
            }
        } else if (state == 1 && mainRoom) {
            m_ops.ShowTip(RoomText::Lang(kTextFloorAsked));
        }
        // Not an else of the gain above: when one report carries both, the loss runs last and
        // decides the final transmission state.
        if (secondState == 2) {
            // In the main room an open microphone keeps the capture running.
            if (!mainRoom || !m_ops.IsOwnMicOpen())
                m_ops.SetOwnTransmission(false);
            if (mainRoom)
                m_state.speaking = false;
            NoteAndTip(RoomText::Lang(kTextFloorLost));
        } else if (secondState == 1 && mainRoom) {
            NoteAndTip(RoomText::Lang(kTextFloorRefused));
        }
        m_ops.RefreshStatusBar();
        // The bars' speak buttons, the full-screen bar's among them.
        m_ops.RefreshControlBar();
        return;
    }
    const std::shared_ptr<ST_USER_ITEM_DEPT> item = m_panels.GetUserItem(userId);
    if (state == 2) {
        m_ops.AddNoteText(
            UserLine(mainRoom ? kTextOtherSpeaks : kTextGroupSpeaks, userId, kTextParticipant));
        // Outside a conference the record is empty and its user id is 0, so no source is opened
        // for it.
        if (item && item->userId)
            m_ops.OpenMediaSource(userId, item->streamValue);
    } else if (secondState == 2) {
        // Reached only when the first state is not 2. Unlike for the own user, a gain therefore
        // hides a loss in the same report, and the source stays open.
        m_ops.AddNoteText(
            UserLine(mainRoom ? kTextOtherSilent : kTextGroupSilent, userId, kTextParticipant));
        m_ops.CloseMediaSource(userId);
    }
}

// ---- Conference -------------------------------------------------------------------------------

void CParticipantEvents::OnTransmitCommand(uint16_t toUser, uint16_t fromUser,
                                           uint16_t subCommand, const uint8_t *data,
                                           uint16_t length)
{
    m_dispatcher.OnTransmitCommand(toUser, fromUser, subCommand, data, length);
}

void CParticipantEvents::OnUserStateNotify(uint16_t mediaId, uint32_t code, uint32_t flag)
{
    // While no video handler is set, this callback and the other video callbacks have nothing to
    // pass to and are dropped.
    if (m_pVideo)
        m_pVideo->OnUserStateNotify(mediaId, code, flag);
}

void CParticipantEvents::OnBroadcastVideo(uint16_t mediaId, uint32_t code, uint8_t start,
                                          uint32_t value)
{
    if (m_pVideo)
        m_pVideo->OnBroadcastVideo(mediaId, code, start, value);
}

void CParticipantEvents::OnConfNotice(uint16_t offset, uint16_t length, const uint8_t *data)
{
    // Decided by the start offset alone; the length is not looked at. The video handler gets the
    // notice as well, whatever its offset.
    if (offset == 271)
        m_ops.RefreshChatRights();
    if (m_pVideo)
        m_pVideo->OnConfNotice(offset, length, data);
}

void CParticipantEvents::OpenSourceInWindow(uint16_t mediaId, uint8_t setting, uint32_t value,
                                            void *videoWindow)
{
    if (m_pVideo)
        m_pVideo->OpenSourceInWindow(mediaId, setting, value, videoWindow);
}

void CParticipantEvents::OnConfStatus5(int32_t value)
{
    NoteAndTip(RoomText::Lang(value == 1 ? kTextStatus5One : kTextStatus5Other));
}

void CParticipantEvents::OnConfMessageBox(uint32_t code)
{
    // The text for codes not listed below: 0x1023, for example, shows 1975, while 0x1022 shows
    // 1972.
    unsigned text = 1975;
    if (code == 0)
        text = 1966;
    else if (code == 0x1022)
        text = 1972;
    else if (code == 0x1024)
        text = 1963;
    m_ops.ShowMessageBox(RoomText::Lang(kTextCaption), RoomText::Lang(text), 0);
}

void CParticipantEvents::OnConfStatus7(uint32_t value)
{
    m_ops.ShowRoomTitle(value);
    m_ops.AddNoteText(RoomText::Lang(value ? kTextTitleShown : kTextTitleHidden));
}

void CParticipantEvents::OnCloseDialog(uint32_t value, uint32_t reserved)
{
    (void)reserved;
    // The value and the flags are stored before the close is posted; the other way round, the
    // close could run while they still hold their old values.
    m_state.removedValue = value;
    m_ops.RecordRemoval(value);
    m_state.removalFlag1 = true;
    m_state.removalFlag2 = true;
    m_state.closeWithoutConfirmation = true;
    m_ops.PostRoomClose();
}

// Part of the handler interface; the value has no effect on the room.
void CParticipantEvents::Slot9(uint32_t value)
{
    (void)value;
}

void CParticipantEvents::OnConfFlag(uint8_t value)
{
    // The one copy of the conference's mode: log-in sets it, the server's reports change it.
    g_ConfParams.docToolsFlag = value;
    // EnableDocTools is not given the mode, so the new value has to be stored before this call.
    m_ops.EnableDocTools();
}

void CParticipantEvents::OnConfStatus11()
{
    // Queued when the callback arrives on another thread, as notes and tips belong to the UI.
    OnUiThread([this] { NoteAndTip(RoomText::Lang(kTextStatus11)); });
}

void CParticipantEvents::OnConfStatus12(int32_t value)
{
    // The value is captured by copy, because the work may run after this callback has returned.
    OnUiThread([this, value] {
        NoteAndTip(RoomText::Lang(value == 1 ? kTextStatus12One : kTextStatus12Other));
    });
}

void CParticipantEvents::OnConfNotice13(uint32_t value)
{
    // Reasons for the values 1 to 4, put in front of the text that recording has ended: 3 takes
    // the third entry, 2806. Zero and values above 4 show the ending text alone.
    static const unsigned kReasons[] = {2800, 2803, 2806, 2809};
    QString text = RoomText::Lang(kTextRecordingEnded);
    if (value >= 1 && value <= 4)
        text = QStringLiteral("%1,%2").arg(RoomText::Lang(kReasons[value - 1]), text);
    NoteAndTip(text);
}

void CParticipantEvents::OnApplyControl(uint32_t remoteUserId, uint32_t kind)
{
    m_control.OnApplyControl(remoteUserId, kind);
}
