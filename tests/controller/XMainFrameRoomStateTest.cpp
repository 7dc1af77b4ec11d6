/*
 * Checks the controller's room state at three depths: with no conference manager behind it, with
 * the conference's state bytes written by hand, and logged in to the loopback service. The first
 * two kinds build their own controller on the stack. The logged-in ones get theirs from a fixture,
 * act on it and then look both at its local state and at the service's journal. Logging in is left
 * to each test, since some state has to be set before it.
 */
#include "support/LoopbackRoomFixture.h"

#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameScreenShare.h"
#include "foundation/ConfigManger.h"
#include "interfaces/ICsManager.h"
#include "interfaces/ModuleLoader.h"
#include "video/AutoCycleVideo.h"
#include "video/VideoCycle.h"

#include <gtest/gtest.h>

namespace {

// Searches the whole journal for a line that begins with the given text. Fields after the prefix
// may differ, and a match doesn't tell when or how often the call was made.
bool Journaled(const QString &prefix)
{
    const QStringList journal = Service().Journal();
    return std::any_of(journal.begin(), journal.end(),
                       [&](const QString &line) { return line.startsWith(prefix); });
}

TEST(RoomStateWithoutConference, EveryQueryAnswersEmptyAndEveryCallIsHarmless)
{
    // The result is unused; the call makes sure the configuration singleton exists before the
    // controller is built.
    CConfigManger::Instance();
    XMainFrame frame(nullptr, nullptr);
    EXPECT_FALSE(frame.IsSelfPrivileged());
    EXPECT_TRUE(frame.GetDepartments().empty());
    EXPECT_TRUE(frame.GetUsers().empty());
    EXPECT_FALSE(frame.HasUsers());
    EXPECT_EQ(frame.GetSelfFloorState(), 0);
    EXPECT_EQ(frame.GetInterjectionByte(), 0);
    // -1 means that nothing was written; with a conference the same call answers 0 or more.
    EXPECT_EQ(frame.WriteOwnMicByte(1), -1);
    EXPECT_FALSE(frame.IsServerRecording());
    EXPECT_EQ(frame.GetRecordState(), 0);
    EXPECT_TRUE(frame.GetSharerName().isEmpty());
    EXPECT_EQ(frame.GetVideoCycle(), nullptr);
    EXPECT_EQ(frame.ActiveRotation(), nullptr);
    EXPECT_FALSE(frame.IsRotationRunning());
    EXPECT_EQ(frame.PumpRotation(), 0);
    // No result is checked from here on: the test holds if each call returns without a conference
    // to work on.
    frame.MarkSelfDisconnected();
    frame.ApplyChairRight(QStringLiteral("pw"));
    frame.GiveUpChairRight();
    frame.AwardAllSpeakers();
    frame.SetServerRecord(1);
    frame.SendSyncWndLayout(true);
    frame.StopMediaShare();
    frame.SetRotationInterval(20000);
}

TEST(RoomStateViews, ScreenStatesAnswerTheRoomsQuestions)
{
    struct Case
    {
        uint8_t broadcast;
        uint8_t remoteControl;
        uint8_t assist;
        uint8_t state;
        bool remoteView;
    };
    // The state byte follows the broadcast byte alone. The remote view opens for remoteControl 1
    // or assistState 2; the same numbers swapped, remoteControl 2 or assistState 1, leave it
    // closed.
    const Case cases[] = {
        {0, 0, 0, 0, false}, {1, 0, 0, 1, false}, {2, 0, 0, 2, false},
        {0, 1, 0, 0, true},  {0, 2, 0, 0, false}, {0, 0, 1, 0, false},
        {0, 0, 2, 0, true},
    };
    CConfigManger::Instance();
    for (const Case &c : cases) {
        XMainFrame frame(nullptr, nullptr);
        CRoomControlState &state = frame.Conference().State();
        state.screenBroadcast = c.broadcast;
        state.remoteControl = c.remoteControl;
        state.assistState = c.assist;
        EXPECT_EQ(frame.GetStateByte(), c.state);
        EXPECT_EQ(frame.GetViewState(), c.state);
        // Cast to int because a uint8_t would be printed as a character.
        EXPECT_EQ(frame.IsRemoteViewOpen(), c.remoteView)
            << int(c.remoteControl) << " " << int(c.assist);
    }
}

TEST(RoomStateViews, StatusTextIsNotedAndCleared)
{
    CConfigManger::Instance();
    XMainFrame frame(nullptr, nullptr);
    // The global points at a local object, so it is set back to null before the frame goes out of
    // scope, but only after the room is closed.
    g_pdlgMain = &frame;
    ASSERT_TRUE(frame.OpenRoom(10001, QStringLiteral("Status")));
    frame.ShowStatusText(QStringLiteral("ready"));
    ASSERT_FALSE(frame.NoteLines().isEmpty());
    EXPECT_EQ(frame.NoteLines().last(), QStringLiteral("ready"));
    // The room's sliding tip shows it.
    const CMsgTipsDlg *tip = frame.GetRoomWindow()->GetTipsOwner().GetTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetText(), QStringLiteral("ready"));
    EXPECT_TRUE(tip->isVisible());
    // The text went to the notes and the tip; the status text itself is empty afterwards.
    EXPECT_TRUE(frame.StatusText().isEmpty());
    frame.CloseRoom(false);
    g_pdlgMain = nullptr;
}

// A controller logged in to the loopback service's open conference.
class RoomStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = MakeLoopbackController();
        // A fatal failure here keeps the test body from running, so the tests may use m_frame
        // unchecked.
        ASSERT_TRUE(m_frame);
    }
    void TearDown() override
    {
        // The controller goes first, while the service it is connected to still has its state; the
        // reset then readies the service for the next test.
        m_frame.reset();
        Service().Reset();
    }
    int LogIn(uint8_t role)
    {
        return LogInToOpenConf(*m_frame, QStringLiteral("user"), QStringLiteral("user123"), role);
    }

    std::unique_ptr<XMainFrame> m_frame;
};

TEST_F(RoomStateTest, ConferenceManagerCallsReachTheServer)
{
    ASSERT_EQ(LogIn(0), 0);
    EXPECT_FALSE(m_frame->GetUsers().empty());
    EXPECT_GE(m_frame->WriteOwnMicByte(1), 0);
    // The microphone byte must be in the local user record as well as in the ten bytes sent to the
    // server.
    EXPECT_EQ(m_frame->GetConfManager()->GetUserList()->reserved8[1], 1);
    EXPECT_TRUE(Journaled(QStringLiteral("CsWriteUserData user=%1 offset=0 length=10")
                              .arg(m_frame->GetSelfUserId())));
    m_frame->GiveUpChairRight();
    EXPECT_TRUE(Journaled(QStringLiteral("CsSlot16")));
    m_frame->SetServerRecord(1);
    EXPECT_TRUE(Journaled(QStringLiteral("CsSlot31")));
    m_frame->ApplyChairRight(QStringLiteral("chair"));
    // Comes last because it takes the user's rights away: the state becomes 1 and the role 0.
    m_frame->MarkSelfDisconnected();
    const ST_CONF_LOGIN_INFO &login = m_frame->GetConfManager()->GetLoginInfo();
    EXPECT_EQ(login.selfState, 1);
    EXPECT_EQ(login.selfRole, 0);
    EXPECT_FALSE(m_frame->IsSelfPrivileged()) << "a disconnected user has no rights";
}

class RotationChoice : public RoomStateTest, public ::testing::WithParamInterface<uint8_t>
{
};

TEST_P(RotationChoice, TheAutomaticSwitchChoosesTheRotationThatGetsTheParticipants)
{
    const uint8_t automatic = GetParam();
    // Set before the login, so that the switch is already in place when the participants arrive.
    m_frame->m_bAutoCycle = automatic;
    ASSERT_EQ(LogIn(0), 0);
    CVideoCycleCore *active = m_frame->ActiveRotation();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active, automatic ? static_cast<CVideoCycleCore *>(m_frame->GetAutoCycle())
                                : m_frame->GetVideoCycle());
    EXPECT_EQ(m_frame->IsAutoRotation(), automatic != 0);
    EXPECT_GE(active->GetInterval(), CVideoCycleCore::kMinInterval);
    // The interval reaches both rotations, whichever is active.
    m_frame->SetRotationInterval(120000);
    EXPECT_EQ(m_frame->GetVideoCycle()->GetInterval(), 120000);
    EXPECT_EQ(m_frame->GetAutoCycle()->GetInterval(), 120000);
    // With the switch at 1 the pump answers the interval just set, 120000; with 0 it answers 0.
    EXPECT_EQ(m_frame->PumpRotation(), automatic ? 120000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Switch, RotationChoice, ::testing::Values(uint8_t(0), uint8_t(1)));

TEST_F(RoomStateTest, EnteringMonitorModeSetsBothFlags)
{
    EXPECT_FALSE(m_frame->IsMonitorMode());
    m_frame->EnterMonitorMode(false);
    EXPECT_TRUE(m_frame->IsMonitorMode());
    EXPECT_TRUE(m_frame->Conference().State().monitorMode);
}

} // namespace
