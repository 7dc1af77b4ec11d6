/*
 * Drives two rotation engines, AutoCycleVideo and CVideoCycle, against real CDlgVideo windows,
 * with a fake user table and a fake host in place of the rest of the program. A test queues media
 * ids, usually reserves a window, then steps or pumps the engine. The outcome is read from the
 * windows' source ids, the candidate queue and what the host recorded. A media id is a user id
 * plus a channel number, so channel 2 of user 24 is 26. The user table has to be wired in before
 * ids are queued, because an engine without it queues nothing.
 */
#include "common/TestSupport.h"
#include "interfaces/IConfUserManager.h"
#include "interfaces/RecordText.h"
#include "video/AutoCycleVideo.h"
#include "video/DlgVideo.h"
#include "support/FakeRotationHost.h"
#include "video/VideoCycle.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// The users-and-rights object: participants by user id.
class FakeUsers final : public IConfUserManager
{
public:
    void Add(uint16_t userId, const QString &name, uint8_t channels)
    {
        ST_USER_ITEM_DEPT user{};
        user.userId = userId;
        RecordText::SetWide(user.name, name);
        // A bit mask of the offered channels: bit n stands for channel n, so 0b101 offers channels
        // 0 and 2.
        user.channels = channels;
        user.channelCount = 7;
        // Adding an id a second time replaces its record, which lets a test change a fixture
        // user's channels.
        m_users[userId] = user;
    }

    void SetHandler(IUserHandler *) override {}
    int Slot1() override { return 0; }
    int Slot2() override { return 0; }
    int Slot3() override { return 0; }
    int GetServerCount() override { return int(m_users.size()); }
    int GetServers(ST_USER_ITEM_DEPT *, int) override { return 0; }
    uint8_t Slot6(const UserVisitor &) override { return 0; }
    uint8_t Slot7(uint16_t, const UserCallback &) override { return 0; }
    int GetUserName(uint16_t, char16_t *, int) override { return 0; }
    int Slot9() override { return 0; }
    int Slot10() override { return 0; }
    void Slot11(uint16_t) override {}
    // The one look-up here that hands out user data. It returns a copy, so a later Add does not
    // alter a record already handed out, and null for an unknown id such as 48.
    std::shared_ptr<ST_USER_ITEM_DEPT> Slot12(uint16_t userId, uint8_t) override
    {
        const auto it = m_users.find(userId);
        return it == m_users.end() ? nullptr : std::make_shared<ST_USER_ITEM_DEPT>(it->second);
    }
    uint8_t SetUserValue(uint16_t, uint32_t, uint8_t) override { return 0; }
    std::shared_ptr<ST_USER_RIGHTS> Slot14(uint16_t) override { return nullptr; }

private:
    std::map<uint16_t, ST_USER_ITEM_DEPT> m_users;
};

// The ids are multiples of 8, so adding a channel from 0 to 6 stays clear of the next user: 16 + 6
// = 22 is still below 24.
constexpr uint16_t kP = 16;
constexpr uint16_t kQ = 24;
constexpr uint16_t kR = 32;

// Holds the user table, the host and the parent of the windows. Engines are locals of each test
// and so are destroyed before these members, which they point to.
class RotationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_users.Add(kP, QStringLiteral("P"), 0b001);
        m_users.Add(kQ, QStringLiteral("Q"), 0b101);
        m_users.Add(kR, QStringLiteral("R"), 0b001);
        // Offers channel 0 just as P and R do, so it is the name that sets this user apart.
        m_users.Add(40, QStringLiteral("会议广播画面"), 0b001);
        m_parent.resize(800, 600);
        m_parent.show();
    }

    CDlgVideo *Window()
    {
        // m_parent is passed as the parent widget and deletes the window with the fixture, so
        // tests need not delete it.
        auto *window = new CDlgVideo(nullptr, nullptr, &m_parent);
        window->setGeometry(0, 0, 320, 240);
        window->show();
        return window;
    }

    template <class Engine>
    void Wire(Engine &engine)
    {
        engine.SetHost(&m_host);
        engine.SetUserManager(&m_users, 10000);
    }

    FakeUsers m_users;
    FakeRotationHost m_host;
    QWidget m_parent;
};

TEST(RotationInterval, ClampedToItsRangeOnlyOnceSet)
{
    struct Case
    {
        int set;
        int stored;
    };
    AutoCycleVideo fresh;
    // The initial 6000 lies below the minimum of 10000 that the setter enforces: the range applies
    // to values passed to SetInterval, not to the starting value.
    EXPECT_EQ(fresh.GetInterval(), 6000);
    for (const Case c : {Case{5000, 10000}, Case{10000, 10000}, Case{30000, 30000},
                         Case{600000, 500000}, Case{-1, 10000}}) {
        AutoCycleVideo rotation;
        rotation.SetInterval(c.set);
        EXPECT_EQ(rotation.GetInterval(), c.stored) << c.set;
    }
}

TEST_F(RotationTest, CandidatesFollowTheParticipantsChannelsOnce)
{
    struct Case
    {
        std::vector<uint16_t> pushed;
        std::vector<uint16_t> queued;
    };
    // PushBack resolves each id to its user and channel before queueing. For 25 that is user 24,
    // channel 1; bit 1 of 0b101 is clear, so 25 is dropped while 26 stays.
    const Case cases[] = {
        {{kP, kP}, {kP}},                     // twice: one entry
        {{kQ + 2, kQ + 1}, {kQ + 2}},         // channel 1 is not offered
        {{40}, {}},                           // the broadcast picture never rotates
        {{0, 48}, {}},                        // nobody / an unknown participant
        {{kR, kP, kQ}, {kR, kP, kQ}},         // queue order
    };
    for (const Case &c : cases) {
        AutoCycleVideo rotation;
        Wire(rotation);
        for (uint16_t id : c.pushed)
            rotation.PushBack(id);
        EXPECT_EQ(rotation.Candidates(), c.queued);
    }
}

// Both ids are queued in other tests once Wire has run, so the empty queue here comes from the
// missing look-up alone.
TEST_F(RotationTest, WithoutUserLookupNothingIsQueued)
{
    AutoCycleVideo rotation;
    rotation.PushBack(kP);
    rotation.PushBackUser(kQ);
    EXPECT_TRUE(rotation.Candidates().empty());
}

TEST_F(RotationTest, UserBringsEveryOfferedChannel)
{
    AutoCycleVideo rotation;
    Wire(rotation);
    // The user's mask is expanded into media ids in channel order: 0b101 gives 24 and 26.
    rotation.AddUser(kQ);
    EXPECT_EQ(rotation.Candidates(), (std::vector<uint16_t>{kQ, kQ + 2}));
    // Takes the user's base id and removes his other channels with it, so 26 goes as well as 24.
    rotation.RemoveMediaRange(kQ);
    EXPECT_TRUE(rotation.Candidates().empty());
}

// A newcomer's own record queues and makes eligible what looking him up does, in both engines.
TEST_F(RotationTest, NewcomersRecordQueuesWhatHisLookUpQueues)
{
    struct Case
    {
        uint16_t userId;
        QString name;
        uint8_t channels;
        std::vector<uint16_t> queued;
    };
    const Case cases[] = {
        {kP, QStringLiteral("P"), 0b001, {kP}},
        {kQ, QStringLiteral("Q"), 0b101, {kQ, kQ + 2}},
        {40, QStringLiteral("会议广播画面"), 0b001, {}},  // the broadcast picture never rotates
        {kR, QStringLiteral("R"), 0, {}},                  // no camera
    };
    for (const Case &c : cases) {
        ST_USER_ITEM_DEPT record{};
        record.userId = c.userId;
        RecordText::SetWide(record.name, c.name);
        record.channels = c.channels;
        record.channelCount = 7;
        // The table must hold the same data as the record, or the two routes could not be
        // compared. For R this replaces the fixture's mask 0b001 with 0.
        m_users.Add(c.userId, c.name, c.channels);

        AutoCycleVideo byRecord;
        AutoCycleVideo byLookUp;
        Wire(byRecord);
        Wire(byLookUp);
        byRecord.PushBackUser(record);
        byLookUp.PushBackUser(c.userId);
        EXPECT_EQ(byRecord.Candidates(), c.queued) << c.userId;
        EXPECT_EQ(byLookUp.Candidates(), c.queued) << c.userId;

        CVideoCycle manual;
        Wire(manual);
        manual.PushBackUser(record);
        EXPECT_EQ(manual.Candidates(), c.queued) << c.userId;
        // Eligibility follows the mask and not the queue. User 40 is never queued, yet his channel
        // 0 is expected to be eligible; for 24 the shift by 2 turns 0b101 into 1, so 26 is
        // eligible.
        for (int channel = 0; channel < 7; ++channel) {
            const uint16_t mediaId = uint16_t(c.userId + channel);
            EXPECT_EQ(manual.IsEligible(mediaId), ((c.channels >> channel) & 1) != 0)
                << "filter off: every offered channel is eligible, " << mediaId;
        }

        // The record carries everything needed to build the ids, but the engine still requires the
        // user manager.
        AutoCycleVideo unwired;
        unwired.PushBackUser(record);
        EXPECT_TRUE(unwired.Candidates().empty()) << "without the look-up nobody is queued";
    }
}

TEST_F(RotationTest, OneWindowRoundRobinsOverThreeCandidates)
{
    AutoCycleVideo rotation;
    Wire(rotation);
    CDlgVideo *window = Window();
    rotation.AddCycleWindow(window, 0);
    // P is shown before the others are queued, so the round starts from a known source.
    rotation.PushBack(kP);
    ASSERT_TRUE(rotation.Step(window));
    ASSERT_EQ(window->GetSourceId(), kP);
    rotation.PushBack(kQ);
    rotation.PushBack(kR);
    std::vector<uint16_t> shown;
    for (int pass = 0; pass < 3; ++pass) {
        // Has to be read before Step, which replaces the source. With P shown and Q, R waiting,
        // the first step shows Q and P goes behind R; the next two steps show R and then P.
        const uint16_t old = window->GetSourceId();
        ASSERT_TRUE(rotation.Step(window));
        rotation.PushBack(old); // the window hands its former source back
        shown.push_back(window->GetSourceId());
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{kQ, kR, kP}));
}

TEST_F(RotationTest, AFailedSwitchKeepsTheCandidateInTheRound)
{
    AutoCycleVideo rotation;
    Wire(rotation);
    CDlgVideo *window = Window();
    rotation.PushBack(kP);
    rotation.PushBack(kQ);
    // The host now refuses to render. The candidate tried first moves to the back, turning {16,
    // 24} into {24, 16}, so the next step tries another one and nothing is lost.
    m_host.renders = false;
    EXPECT_FALSE(rotation.Step(window));
    EXPECT_EQ(rotation.Candidates(), (std::vector<uint16_t>{kQ, kP}));
    AutoCycleVideo empty;
    EXPECT_FALSE(empty.Step(window));
}

TEST_F(RotationTest, WindowsAreListedOnce)
{
    AutoCycleVideo rotation;
    CDlgVideo *a = Window();
    CDlgVideo *b = Window();
    EXPECT_TRUE(rotation.AddCycleWindow(a, 3));
    // The window itself is what must be unique; a different second argument does not make a second
    // entry.
    EXPECT_FALSE(rotation.AddCycleWindow(a, 4));
    EXPECT_TRUE(rotation.AddCycleWindow(b, 5));
    EXPECT_TRUE(rotation.IsCycleWindow(a));
    rotation.RemoveCycleWindow(a);
    EXPECT_FALSE(rotation.IsCycleWindow(a));
    EXPECT_EQ(rotation.WindowCount(), 1);
    delete b; // a destroyed window leaves the list by itself
    EXPECT_EQ(rotation.WindowCount(), 0);
}

TEST_F(RotationTest, RemovingAShownIdClearsItsWindow)
{
    CVideoCycle rotation;
    Wire(rotation);
    CDlgVideo *window = Window();
    rotation.AddCycleWindow(window, 6);
    // P is the sole candidate at the step, so the window must take it. R joins afterwards and has
    // to survive the removal.
    rotation.AddUser(kP);
    ASSERT_TRUE(rotation.Step(window));
    rotation.AddUser(kR);
    rotation.RemoveMedia(kP);
    EXPECT_EQ(window->GetSourceId(), 0);
    EXPECT_EQ(m_host.stopped, (std::vector<uint16_t>{kP}));
    // The 6 is the number given to AddCycleWindow, which is how the host learns which place to
    // clear.
    EXPECT_EQ(m_host.cleared, (std::vector<int>{6}));
    EXPECT_EQ(m_host.layouts, 1) << "the thread engine sends the layout";
    EXPECT_EQ(rotation.Candidates(), (std::vector<uint16_t>{kR}));
}

// Of the rotation's windows, the one showing the id is cleared and the one whose stream of it is
// still on its way has that stream stopped; a window of other ids keeps them.
TEST_F(RotationTest, RemovingAnIdTouchesOnlyTheWindowsOfIt)
{
    CVideoCycle rotation;
    Wire(rotation);
    CDlgVideo *shown = Window();
    CDlgVideo *coming = Window();
    CDlgVideo *other = Window();
    // Reserved first, so the removal has to get past a window that does not match before it
    // reaches the two that do.
    rotation.AddCycleWindow(other, 1);
    rotation.AddCycleWindow(shown, 2);
    rotation.AddCycleWindow(coming, 3);
    shown->SetSourceId(kP);
    coming->SetStreamId(kP, false);
    other->SetSourceId(kQ);
    other->SetStreamId(kR, false);
    rotation.RemoveMedia(kP);
    EXPECT_EQ(shown->GetSourceId(), 0);
    EXPECT_EQ(coming->GetStreamId(), 0);
    EXPECT_EQ(other->GetSourceId(), kQ);
    EXPECT_EQ(other->GetStreamId(), kR);
    // P is stopped twice, once for the window showing it and once for the window awaiting it.
    // Place 3 is not cleared, since nothing was shown there yet.
    EXPECT_EQ(m_host.stopped, (std::vector<uint16_t>{kP, kP}));
    EXPECT_EQ(m_host.cleared, (std::vector<int>{2}));
}

TEST_F(RotationTest, FilterDecidesWhatRotates)
{
    CVideoCycle rotation;
    Wire(rotation);
    rotation.AddUser(kP); // filter off: eligible by itself
    EXPECT_TRUE(rotation.IsEligible(kP));
    rotation.SetFilter(1);
    // With the filter on, a new user is queued but not made eligible. P, added earlier, keeps his
    // eligibility, so one of the two candidates counts.
    rotation.AddUser(kR);
    EXPECT_FALSE(rotation.IsEligible(kR));
    EXPECT_EQ(rotation.CountEligibleCandidates(), 1);
    rotation.RemoveEligible(kP);
    CDlgVideo *window = Window();
    EXPECT_FALSE(rotation.Step(window)) << "nothing eligible";
    rotation.AddEligible(kR);
    ASSERT_TRUE(rotation.Step(window));
    EXPECT_EQ(window->GetSourceId(), kR);
    rotation.RemoveMediaRange(kR);
    EXPECT_FALSE(rotation.IsEligible(kR));
}

TEST_F(RotationTest, ThreadRunsWhileWindowsAreReservedAndPassesOnTheUiThread)
{
    CVideoCycle rotation;
    Wire(rotation);
    rotation.AddUser(kP);
    CDlgVideo *window = Window();
    EXPECT_FALSE(rotation.IsRunning());
    rotation.AddCycleWindow(window, 0);
    EXPECT_TRUE(rotation.IsRunning());
    // Nobody calls Step here, so the source can only come from the engine's own passes.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return window->GetSourceId() == kP; }, 10000));
    // A lower bound, because more than one pass may have run by the time the wait ends.
    EXPECT_GE(m_host.layouts, 1);
    rotation.RemoveCycleWindow(window);
    EXPECT_FALSE(rotation.IsRunning());
}

TEST_F(RotationTest, StopEndsEveryWindowAndClearAllEmptiesTheQueue)
{
    for (const bool clearAll : {false, true}) {
        CVideoCycle rotation;
        Wire(rotation);
        rotation.AddUser(kP);
        rotation.AddUser(kR);
        CDlgVideo *window = Window();
        rotation.AddCycleWindow(window, 0);
        rotation.Stop(clearAll);
        EXPECT_FALSE(rotation.IsRunning());
        EXPECT_EQ(rotation.WindowCount(), 0);
        // Windows and thread go in both cases; the flag decides whether the queue and the eligible
        // ids go too.
        EXPECT_EQ(rotation.Candidates().empty(), clearAll);
        EXPECT_EQ(rotation.IsEligible(kP), !clearAll);
    }
}

// One set-up of the host's limits with the result expected from a single pass over two reserved
// windows.
struct PassCase
{
    const char *name;
    int maximum;
    uint8_t state;
    int switched;      // windows switched by the pass
    int shownAfter;    // reserved windows showing a source afterwards
};

class AutoPass : public RotationTest, public ::testing::WithParamInterface<PassCase>
{
};

TEST_P(AutoPass, FillsReservedWindowsWithinTheVideoMaximum)
{
    const PassCase &c = GetParam();
    AutoCycleVideo rotation;
    Wire(rotation);
    m_host.maximum = c.maximum;
    m_host.state = c.state;
    rotation.AddCycleWindow(Window(), 0);
    rotation.AddCycleWindow(Window(), 1);
    rotation.AddUser(kP);
    rotation.AddUser(kR);
    rotation.AddUser(kQ);
    // Four candidates wait for two windows, so a maximum of 16 still switches just 2, and a
    // maximum of 1 leaves the second window empty. State 1 switches none despite the room.
    EXPECT_EQ(rotation.PumpAndRelayout(), c.switched);
    EXPECT_EQ(rotation.CountShown(), c.shownAfter);
    // The host hears of the pass even when it switched nothing, as {0}.
    EXPECT_EQ(m_host.passes, (std::vector<int>{c.switched}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoPass,
    ::testing::Values(PassCase{"room", 16, 0, 2, 2}, PassCase{"one", 1, 0, 1, 1},
                      PassCase{"none", 0, 0, 0, 0}, PassCase{"sharing", 16, 1, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RotationTest, AutoPassWithoutCandidatesDoesNothing)
{
    AutoCycleVideo rotation;
    Wire(rotation);
    rotation.AddCycleWindow(Window(), 0);
    EXPECT_EQ(rotation.PumpAndRelayout(), 0);
    // Unlike a pass held back by the maximum, one with an empty queue is not reported to the host
    // at all.
    EXPECT_TRUE(m_host.passes.empty());
}

TEST_F(RotationTest, StoppedWindowHandsItsSourceBack)
{
    AutoCycleVideo rotation;
    Wire(rotation);
    CDlgVideo *window = Window();
    // The window is not reserved here, so the place reported as cleared comes from this index.
    window->SetPlaceIndex(2);
    rotation.PushBack(kP);
    ASSERT_TRUE(rotation.Step(window));
    rotation.StopWindow(window);
    EXPECT_EQ(window->GetSourceId(), 0);
    EXPECT_EQ(m_host.stopped, (std::vector<uint16_t>{kP}));
    EXPECT_EQ(m_host.cleared, (std::vector<int>{2}));
    EXPECT_EQ(rotation.Candidates(), (std::vector<uint16_t>{kP}));
}

} // namespace
