// The conference side's requests carried out by the controller on the room window's panels and
// on the screen-share object, in a room open on the loopback service's open conference.
#include "support/LoopbackRoomFixture.h"

#include "chat/DlgMgrChatGroup.h"
#include "common/TestSupport.h"
#include "controller/XMainFrameVideo.h"
#include "docshare/DlgScreenShareSet.h"
#include "interfaces/SubCommandCodes.h"
#include "room/DlgControlBar.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "room/XMainFrameMessages.h"
#include "ui/DlgPopMsg.h"
#include "video/LayoutContentWnd.h"
#include "video/VideoCycleCore.h"
#include "video/XLayoutManager.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

namespace {

class RoomPanelsTest : public XMainFrameRoomTest
{
protected:
    void SetUp() override
    {
        XMainFrameRoomTest::SetUp();
        m_bar = m_room->GetControlBar();
        ASSERT_NE(m_bar, nullptr);
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] { return m_list->TreeHasUser(kAlice) && m_list->TreeHasUser(kBob); }, 10000));
    }

    void Receive(uint16_t from, uint16_t code, const QByteArray &data)
    {
        m_frame->Conference().Dispatcher().OnTransmitCommand(
            m_self, from, code, reinterpret_cast<const uint8_t *>(data.constData()),
            uint16_t(data.size()));
    }

    CDlgControlBar *m_bar = nullptr;
};

// ---- Participant and conference events on the panels ------------------------------------------

using Events = CParticipantEvents;

int TitleShown(CQVClientDlg &room)
{
    return room.GetControlBar()->IsRoomTitleShown() ? 1 : 0;
}

int PresenterOf(CQVClientDlg &room, uint16_t userId)
{
    return room.GetUserList()->GetPresenterState(userId);
}

int StateOf(CQVClientDlg &room, uint16_t userId)
{
    return room.GetUserList()->GetUserState(userId);
}

struct PanelCase
{
    const char *name;
    std::function<void(Events &)> event;
    std::function<int(CQVClientDlg &)> read;
    int expected;
};

class PanelEventTable : public RoomPanelsTest, public ::testing::WithParamInterface<PanelCase>
{
};

TEST_P(PanelEventTable, ReachesItsPanel)
{
    GetParam().event(m_frame->Conference().Events());
    EXPECT_EQ(GetParam().read(*m_room), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Events, PanelEventTable,
    ::testing::Values(
        PanelCase{"title hidden", [](Events &e) { e.OnConfStatus7(0); }, TitleShown, 0},
        PanelCase{"title shown again",
                  [](Events &e) {
                      e.OnConfStatus7(0);
                      e.OnConfStatus7(1);
                  },
                  TitleShown, 1},
        PanelCase{"presenter", [](Events &e) { e.HandleLeadingStatus(kAlice, 2, 0); },
                  [](CQVClientDlg &r) { return PresenterOf(r, kAlice); }, 2},
        PanelCase{"presenter asks", [](Events &e) { e.HandleLeadingStatus(kBob, 1, 0); },
                  [](CQVClientDlg &r) { return PresenterOf(r, kBob); }, 1},
        PanelCase{"presenter role taken",
                  [](Events &e) {
                      e.HandleLeadingStatus(kAlice, 2, 0);
                      e.HandleLeadingStatus(kAlice, 0, 2);
                  },
                  [](CQVClientDlg &r) { return PresenterOf(r, kAlice); }, 0},
        PanelCase{"listener state", [](Events &e) { e.OnUserRightChanged(kBob, 0, 5); },
                  [](CQVClientDlg &r) { return r.GetUserList()->GetUserKind(kBob); }, 5},
        PanelCase{"floor given", [](Events &e) { e.OnUserVideoChanged(kBob, 2, 0, 1); },
                  [](CQVClientDlg &r) { return StateOf(r, kBob); }, 2}),
    [](const ::testing::TestParamInfo<PanelCase> &info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(' ', '_');
        return name.toStdString();
    });

TEST_F(RoomPanelsTest, TheControlBarCountsParticipantsInAndOut)
{
    // The scenario's opening joins have reached the room, and the bar has counted them.
    ASSERT_TRUE(WaitOpeningJoined());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_bar->GetParticipantCount() >= 2; }, 10000))
        << m_bar->GetParticipantCount();
    ASSERT_TRUE(TestSupport::WaitSteady([&] { return m_bar->GetParticipantCount(); }, 500));
    const int before = m_bar->GetParticipantCount();
    m_frame->Conference().Events().OnUserQuit(kBob, 0, 0, 0);
    EXPECT_EQ(m_bar->GetParticipantCount(), before - 1);
}

// A controller logged in whose room is not open yet.
class RoomOpeningTest : public XMainFrameLoopbackTest
{
};

// Those already in the conference when the room opens are listed by the room's own fill, which
// their entries then find done: the control bar counts them all the same.
TEST_F(RoomOpeningTest, TheControlBarCountsThoseAlreadyPresent)
{
    ASSERT_EQ(LogIn("user", "user123", 0), 0);
    // The scenario's opening joins are done before the room opens.
    ASSERT_TRUE(Service().WaitIdle(3000, 15000));
    ASSERT_GE(Service().UserCount(kOpenConf), 3);
    ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
    CDlgControlBar *bar = m_frame->GetRoomWindow()->GetControlBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] { return bar->GetParticipantCount() == Service().UserCount(kOpenConf); }, 10000))
        << bar->GetParticipantCount() << " counted, " << Service().UserCount(kOpenConf)
        << " present";
}

// The chair changes the chat rights: the change travels through the server and the drain back
// to the participant list's chat.
TEST_F(RoomPanelsTest, ChatRightsFollowTheSharedConferenceData)
{
    ASSERT_EQ(m_list->GetChatRights(), m_frame->GetConfManager()->GetRoomData().rights271);
    const uint8_t wanted = uint8_t(m_list->GetChatRights() ^ 1);
    m_frame->GetConfManager()->SetConfByte271(wanted);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->GetChatRights() == wanted; }, 10000));
}

TEST_F(RoomPanelsTest, GroupChangeRefreshesTheChatGroupDialog)
{
    CDlgMgrChatGroup *dialog = m_room->GetChatGroupDialog();
    const int before = dialog->ListGeneration();
    Receive(kAlice, SUBCOMMAND_GROUPUPDATE, QByteArray(reinterpret_cast<const char *>(&kAlice), 2));
    EXPECT_EQ(dialog->ListGeneration(), before + 1);
}

// ---- Remote control of the own screen -----------------------------------------------------------

TEST_F(RoomPanelsTest, GrantedControlHandsTheScreenOverAndTheCloseEndsIt)
{
    m_room->SetMessageBox([](const QString &, const QString &, unsigned, unsigned kind, QWidget *,
                             bool) { return kind == 8 ? IDOK : IDCANCEL; });
    Receive(kAlice, SUBCOMMAND_REQUESTCONTROL, QByteArray(1, '\x01'));
    EXPECT_EQ(State().remoteControl, 2);
    EXPECT_EQ(State().remoteControlId, kAlice);
    EXPECT_TRUE(m_screen.calls.contains(QStringLiteral("Slot2 3 2 8 0")));
    EXPECT_TRUE(m_screen.calls.contains(QStringLiteral("Slot5 0")));

    m_screen.calls.clear();
    m_frame->CloseRoom(false);
    const int allow = int(m_screen.calls.indexOf(QStringLiteral("AllowControl 0")));
    const int end = int(m_screen.calls.indexOf(QStringLiteral("EndControlled")));
    ASSERT_GE(allow, 0);
    EXPECT_GT(end, allow);
    const auto answers = Sent(SUBCOMMAND_RESPONSTCONTROL);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back().target, kAlice);
    EXPECT_EQ(answers.back().data.at(0), 0) << "control ended";
    EXPECT_EQ(State().remoteControl, 0);
}

// The asker withdraws while the question is open: the question closes unanswered and nothing
// is handed over.
TEST_F(RoomPanelsTest, WithdrawnRequestClosesTheOpenQuestion)
{
    QTimer poll;
    bool withdrawn = false;
    bool leftOpen = false;
    int ticksAfter = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = dynamic_cast<CDlgPopMsg *>(w);
            if (!box || box->GetKind() != 8 || !box->isVisible())
                continue;
            if (!withdrawn) {
                withdrawn = true;
                Receive(kAlice, SUBCOMMAND_REQUESTCONTROL, QByteArray(1, '\x00'));
            } else if (++ticksAfter > 100) {
                // The withdrawal left the question open: end it so the test can report that.
                leftOpen = true;
                box->OnCancel();
            }
        }
    });
    poll.start(20);
    Receive(kAlice, SUBCOMMAND_REQUESTCONTROL, QByteArray(1, '\x01'));
    poll.stop();
    ASSERT_TRUE(withdrawn);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(State().remoteControl, 0);
    EXPECT_FALSE(m_screen.calls.contains(QStringLiteral("Slot2 3 2 8 0")));
    EXPECT_TRUE(Sent(SUBCOMMAND_RESPONSTCONTROL).empty());
}

// A request while this client is busy is answered "busy" (3) only when the screen-share object
// takes the asker as partner.
class BusyAnswerTable : public RoomPanelsTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(BusyAnswerTable, FollowsTheScreenShareObject)
{
    m_screen.acceptPeer = GetParam();
    State().screenBroadcast = 1;
    Receive(kBob, SUBCOMMAND_REQUESTCONTROL, QByteArray(1, '\x01'));
    EXPECT_TRUE(m_screen.calls.contains(QStringLiteral("AcceptPeer %1").arg(kBob)));
    const auto answers = Sent(SUBCOMMAND_RESPONSTCONTROL);
    if (GetParam()) {
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].target, kBob);
        EXPECT_EQ(answers[0].data.at(0), 3);
    } else {
        EXPECT_TRUE(answers.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Accept, BusyAnswerTable, ::testing::Values(0, 1));

// A granted control of a peer's screen puts the screen-view window into control mode.
TEST_F(RoomPanelsTest, GrantToOwnRequestSetsTheControlMode)
{
    m_frame->Conference().Control().SendRequestControl(kAlice, 1);
    QByteArray grant(1, '\x01');
    grant.append(reinterpret_cast<const char *>(&kAlice), 2);
    grant.append(QByteArray(4, '\x05'));
    Receive(kAlice, SUBCOMMAND_RESPONSTCONTROL, grant);
    EXPECT_EQ(State().remoteControl, 1);
    CLayoutContentWnd *view = m_frame->GetVideo()->Layout().GetScreenPlayDlg();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetControlMode(), 1u);
}

// ---- Sharing the own screen ---------------------------------------------------------------------

struct ShareCase
{
    uint32_t flags;
    bool roomShownWhileSharing;
};

class OwnShareTable : public RoomPanelsTest, public ::testing::WithParamInterface<ShareCase>
{
};

TEST_P(OwnShareTable, RoomStepsAsideAndComesBack)
{
    // Sharing is the presenter's.
    ASSERT_TRUE(BecomePresenter());
    m_room->GetScreenShareSet()->SetShareFlags(GetParam().flags);
    m_room->GetScreenShareSet()->ShowDialog();
    m_frame->OnNetMessage(NETMSG_SCREEN_SHARE, 0);
    EXPECT_EQ(State().screenBroadcast, 1);
    EXPECT_EQ(m_room->isVisible(), GetParam().roomShownWhileSharing);
    auto announced = Sent(SUBCOMMAND_SCREEN);
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back().data.at(0), 1);
    EXPECT_EQ(Service().ConfData(kOpenConf)->screenSharerId, m_self);

    // A presenter's loss of the role ends the sharing and hides the share choice.
    m_frame->Conference().Events().HandleLeadingStatus(m_self, 0, 2);
    EXPECT_EQ(State().screenBroadcast, 0);
    EXPECT_TRUE(m_room->isVisible());
    EXPECT_FALSE(m_room->GetScreenShareSet()->isVisible());
    announced = Sent(SUBCOMMAND_SCREEN);
    EXPECT_EQ(announced.back().data.at(0), 0);
    EXPECT_EQ(Service().ConfData(kOpenConf)->screenSharerId, 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, OwnShareTable,
                         ::testing::Values(ShareCase{0, false}, ShareCase{1, true}));

// ---- A participant's channels -------------------------------------------------------------------

TEST_F(RoomPanelsTest, ClosedChannelLeavesItsWindowAndAnOpenedOneComesBack)
{
    XLayoutManager &layout = m_frame->GetVideo()->Layout();
    auto shown = [&](uint16_t id) {
        for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
            if (layout.GetMediaIdAt(i) == id)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(WaitVideosShown({kAlice}));
    ST_USER_ITEM_DEPT alice = *m_frame->Conference().Panels().GetUserItem(kAlice);
    alice.channels = 0;
    m_frame->Conference().Events().OnUserListItem(&alice);
    EXPECT_FALSE(shown(kAlice));
    QList<uint16_t> flagged;
    m_list->CollectFlaggedChannels(flagged);
    EXPECT_FALSE(flagged.contains(kAlice));

    alice.channels = 1;
    alice.openChannels = 1;
    alice.channelCount = 1;
    m_frame->Conference().Events().OnUserListItem(&alice);
    EXPECT_TRUE(shown(kAlice));
    flagged.clear();
    m_list->CollectFlaggedChannels(flagged);
    EXPECT_TRUE(flagged.contains(kAlice));
}

// The paging's ordered list and the rotation follow a participant's channels: a closed channel
// leaves both, an opened one goes to the end of the list and, while no window shows it, joins
// the rotation's candidates.
TEST_F(RoomPanelsTest, ChangedChannelsReorderThePagingAndTheRotation)
{
    ASSERT_TRUE(WaitVideosShown({kAlice, kBob}));
    CVideoCycleCore *rotation = m_frame->ActiveRotation();
    ASSERT_NE(rotation, nullptr);
    auto order = [&] { return m_frame->GetVideo()->OrderedIds(); };
    auto candidate = [&](uint16_t id) {
        const std::vector<uint16_t> all = rotation->Candidates();
        return std::find(all.begin(), all.end(), id) != all.end();
    };
    const uint16_t second = uint16_t(kAlice + 1);
    ST_USER_ITEM_DEPT alice = *m_frame->Conference().Panels().GetUserItem(kAlice);
    alice.channels = 0x03;
    alice.openChannels = 0x01; // the second camera is offered, not sent
    alice.channelCount = 2;
    m_frame->Conference().Events().OnUserListItem(&alice);
    std::vector<uint16_t> now = order();
    ASSERT_GE(now.size(), 2u);
    EXPECT_EQ(now[now.size() - 2], kAlice);
    EXPECT_EQ(now.back(), second);
    EXPECT_TRUE(candidate(second));
    EXPECT_FALSE(candidate(kAlice)) << "a window shows it";

    alice.channels = 0x01;
    alice.channelCount = 1;
    m_frame->Conference().Events().OnUserListItem(&alice);
    now = order();
    EXPECT_EQ(std::count(now.begin(), now.end(), second), 0);
    EXPECT_EQ(now.back(), kAlice);
    EXPECT_FALSE(candidate(second));
}

} // namespace

// The floor given to this client switches its own capture's sending on; taken, off, unless the
// microphone is open.
TEST_F(RoomPanelsTest, TheFloorSwitchesTheOwnCapture)
{
    Events &e = m_frame->Conference().Events();
    CDlgStatusBar *bar = m_room->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    e.OnUserVideoChanged(m_self, 2, 0, 1);
    EXPECT_EQ(m_media.OwnVideoState(), 1u);
    bar->SetMicState(1);
    e.OnUserVideoChanged(m_self, 0, 2, 0);
    EXPECT_EQ(m_media.OwnVideoState(), 1u) << "the open microphone keeps it sending";
    bar->SetMicState(0);
    e.OnUserVideoChanged(m_self, 2, 0, 1);
    e.OnUserVideoChanged(m_self, 0, 2, 0);
    EXPECT_EQ(m_media.OwnVideoState(), 0u);
    // Another participant's floor leaves the own capture alone.
    e.OnUserVideoChanged(kBob, 2, 0, 1);
    EXPECT_EQ(m_media.OwnVideoState(), 0u);
}
