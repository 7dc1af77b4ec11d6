/*
 * Drives CInviteFlow through its queue, expiry, accept and decline paths without a user interface
 * or real time. Test invitations are stamped from a hand-moved millisecond tick that the queue
 * also reads as its clock, so time passes only when a test moves it. The flow answers through a
 * fake host, whose recorded calls are compared with the expected ones. The wait after a removal
 * runs on a separate clock in seconds, held by the host. The last tests call the static text and
 * kind helpers directly.
 */
#include "login/InviteFlow.h"

#include "common/TestSupport.h"
#include "foundation/TextConvert.h"

#include <cstring>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Records what the flow asks of the program.
class FakeHost : public IInviteHost
{
public:
    void ShowInvite(const InviteView &view) override
    {
        // Appends on every call, so the list shows repeated displays as well as their order.
        shown.push_back(view.confId);
        visible = true;
    }
    void HideInvite() override { visible = false; }
    void StopRing() override { ++ringStops; }
    void AcceptInvitation(const ST_CONF_INVITE &invite) override { accepted.push_back(invite.confId); }
    void RefuseInvitation(const ST_CONF_INVITE &invite) override { refused.push_back(invite.confId); }
    // An absent entry gives nullopt, which keeps "never removed" distinct from a removal at second
    // 0.
    std::optional<int64_t> RemovalTime(uint32_t confId) override
    {
        const auto it = removals.find(confId);
        return it == removals.end() ? std::nullopt : std::optional<int64_t>(it->second);
    }
    void EraseRemoval(uint32_t confId) override { removals.erase(confId); }
    int64_t NowSeconds() override { return nowSeconds; }
    void ShowRemovalWait(int secondsLeft) override { waits.push_back(secondsLeft); }
    // Zero stands for being outside a room, so a test that puts the host in one needs a non-zero
    // conference id.
    bool IsInRoom() override { return roomConf != 0; }
    uint32_t CurrentConfId() override { return roomConf; }
    // Only counts the request: roomConf stays set until the test clears it, which lets a test stop
    // between asking to leave and having left.
    void LeaveRoomForJoin() override { ++leaves; }
    void ShowAlreadyInConf() override { ++alreadyIn; }
    void HideWebMain() override {}
    void SetConfKind(uint8_t k) override { kind = k; }
    uint8_t ConfKind() override { return kind; }
    void JoinConf(uint32_t confId) override { joined.push_back(confId); }

    bool visible = false;
    int ringStops = 0;
    std::vector<uint32_t> shown, accepted, refused, joined;
    std::map<uint32_t, int64_t> removals;
    int64_t nowSeconds = 1'000'000;
    std::vector<int> waits;
    uint32_t roomConf = 0;
    int leaves = 0;
    int alreadyIn = 0;
    uint8_t kind = 0;
};

class InviteFlowTest : public ::testing::Test
{
protected:
    // The text mode is process-wide, so it is saved here and put back in TearDown; otherwise it
    // would leak into later tests.
    void SetUp() override
    {
        m_mode = CTextConvert::TextModeValue();
        CTextConvert::SetTextModeValue(CTextConvert::ModeUtf8);
        m_flow.Queue().SetClock([this] { return m_tick; });
    }
    void TearDown() override { CTextConvert::SetTextModeValue(m_mode); }

    // Queues an invitation received at the current tick. The record is zeroed first and each copy
    // stops one byte short of its field, so the names stay terminated even when cut.
    void Invite(uint16_t confId, const char *confName = "Weekly", const char *inviter = "chair")
    {
        auto record = std::make_unique<ST_CONF_INVITE_RECEIVED>();
        std::memset(record.get(), 0, sizeof(*record));
        record->invite.confId = confId;
        std::strncpy(record->invite.confName, confName, sizeof(record->invite.confName) - 1);
        std::strncpy(record->invite.inviterName, inviter, sizeof(record->invite.inviterName) - 1);
        record->receiptTick = m_tick;
        m_flow.AddInvite(std::move(record));
    }
    // Returns 0 when nothing is shown, so tests must not use 0 as a conference id.
    uint32_t ShownId() const { return m_flow.Shown() ? m_flow.Shown()->confId : 0; }

    int m_mode = 0;
    uint32_t m_tick = 5000;
    FakeHost m_host;
    // Declared after m_host, whose reference it takes, so the host is built first and destroyed
    // last.
    CInviteFlow m_flow{m_host};
};

TEST_F(InviteFlowTest, ShowsOldestFirstAndExpiresAfterFortySeconds)
{
    Invite(1);
    m_tick += 10000;
    Invite(2);
    // The second arrival waits in the queue and does not replace the invitation on display.
    EXPECT_EQ(m_host.shown, (std::vector<uint32_t>{1}));
    EXPECT_TRUE(m_host.visible);

    m_tick += 29999;   // the first is 39.999 s old
    m_flow.OnTick();
    EXPECT_EQ(ShownId(), 1u);
    // The first invitation came at tick 5000 and the clock now reads 45000, an age of exactly
    // 40000 ms, which already counts as expired. The second came at 15000 and lasts until 55000.
    m_tick += 1;
    m_flow.OnTick();
    EXPECT_EQ(ShownId(), 2u);
    EXPECT_EQ(m_flow.Queue().Count(), 1);

    m_tick += 10000;
    m_flow.OnTick();
    EXPECT_FALSE(m_host.visible);
    EXPECT_TRUE(m_flow.Queue().IsEmpty());
}

TEST_F(InviteFlowTest, TwoExpiredRecordsGoOnePerTick)
{
    Invite(1);
    Invite(2);
    m_tick += 41000;
    m_flow.OnTick();
    // Both are 41 s old, yet one tick drops only the first; the second is shown, though expired,
    // until the next tick.
    EXPECT_EQ(ShownId(), 2u);
    m_flow.OnTick();
    EXPECT_FALSE(m_host.visible);
}

TEST_F(InviteFlowTest, ExpiryIsMeasuredAcrossTheTickWrap)
{
    // This is 4096 ms before the 32-bit tick wraps. Adding 39000 leaves the counter at 34904, and
    // only an unsigned 32-bit subtraction still gives an age of 39000.
    m_tick = 0xFFFFF000u;
    Invite(1);
    m_tick += 39000;   // wraps
    m_flow.OnTick();
    EXPECT_EQ(ShownId(), 1u);
    m_tick += 1000;
    m_flow.OnTick();
    EXPECT_FALSE(m_host.visible);
}

TEST_F(InviteFlowTest, DeclineDropsEveryInvitationOfThatConference)
{
    Invite(7);
    Invite(7);
    Invite(7);
    m_flow.Decline();
    // Three queued records of one conference produce a single refusal.
    EXPECT_EQ(m_host.refused, (std::vector<uint32_t>{7}));
    EXPECT_TRUE(m_flow.Queue().IsEmpty());
    EXPECT_FALSE(m_host.visible);

    Invite(7);
    Invite(8);
    Invite(7);
    m_flow.Decline();
    // Both records of 7 go, although 8 stood between them.
    EXPECT_EQ(ShownId(), 8u);
    EXPECT_EQ(m_flow.Queue().Count(), 1);
}

TEST_F(InviteFlowTest, AcceptOutsideARoomJoinsAtOnce)
{
    Invite(10001);
    Invite(10002);
    m_flow.Accept();
    EXPECT_EQ(m_host.accepted, (std::vector<uint32_t>{10001}));
    EXPECT_EQ(m_host.joined, (std::vector<uint32_t>{10001}));
    EXPECT_EQ(ShownId(), 10002u);
    EXPECT_FALSE(m_flow.IsPendingJoin());
}

// Joining from another room takes two steps: Accept asks to leave and keeps the join pending, then
// AcceptInvite completes it once the room is left.
TEST_F(InviteFlowTest, AcceptInAnotherConferenceLeavesItFirst)
{
    m_host.roomConf = 10003;
    Invite(10001);
    m_flow.Accept();
    EXPECT_EQ(m_host.leaves, 1);
    EXPECT_TRUE(m_flow.IsPendingJoin());
    EXPECT_TRUE(m_host.joined.empty());

    // An invitation that arrives meanwhile does not change the join.
    Invite(10002);
    EXPECT_EQ(ShownId(), 10002u);
    m_host.roomConf = 0;
    m_flow.AcceptInvite();
    // The join uses the invitation accepted earlier, not 10002, which is now on display and stays
    // there.
    EXPECT_EQ(m_host.joined, (std::vector<uint32_t>{10001}));
    EXPECT_FALSE(m_flow.IsPendingJoin());
    EXPECT_EQ(ShownId(), 10002u);
}

TEST_F(InviteFlowTest, AcceptOfTheCurrentConferenceOnlyTellsAndShowsTheNext)
{
    m_host.roomConf = 10001;
    Invite(10001);
    Invite(10001);
    Invite(10002);
    m_flow.Accept();
    EXPECT_EQ(m_host.alreadyIn, 1);
    EXPECT_EQ(m_host.leaves, 0);
    EXPECT_TRUE(m_host.joined.empty());
    // Both records of the current conference are dropped, so its duplicate does not come up next.
    EXPECT_EQ(ShownId(), 10002u);
    EXPECT_TRUE(m_host.visible);
}

TEST_F(InviteFlowTest, AcceptSoonAfterRemovalWaitsAndShowsTheNextAtOnce)
{
    m_host.removals[10001] = m_host.nowSeconds - 100;
    Invite(10001);
    Invite(10002);
    m_flow.Accept();
    // Removed 100 s ago with a 300 s wait leaves 200 s. The invitation is used up without being
    // accepted or joined.
    EXPECT_EQ(m_host.waits, (std::vector<int>{200}));
    EXPECT_TRUE(m_host.accepted.empty());
    EXPECT_TRUE(m_host.joined.empty());
    EXPECT_EQ(ShownId(), 10002u);
    EXPECT_TRUE(m_host.visible);
}

TEST_F(InviteFlowTest, OldRemovalIsForgotten)
{
    // One second beyond the 300 s wait, so the entry is erased and the join goes ahead.
    m_host.removals[10001] = m_host.nowSeconds - 301;
    Invite(10001);
    m_flow.Accept();
    EXPECT_TRUE(m_host.removals.empty());
    EXPECT_EQ(m_host.joined, (std::vector<uint32_t>{10001}));
}

TEST_F(InviteFlowTest, ClearAllEmptiesTheQueueAndStopsTheRing)
{
    Invite(1);
    Invite(2);
    m_flow.ClearAll();
    EXPECT_TRUE(m_flow.Queue().IsEmpty());
    // Only a lower bound, so additional stops do not fail the test.
    EXPECT_GE(m_host.ringStops, 1);
}

TEST(InviteView, ShortensNames)
{
    ST_CONF_INVITE invite{};
    invite.confId = 3;
    std::strcpy(invite.inviterName, "Alexander");
    std::strcpy(invite.confName, "A conference with a long name");
    const int mode = CTextConvert::TextModeValue();
    CTextConvert::SetTextModeValue(CTextConvert::ModeUtf8);
    const InviteView view = CInviteFlow::MakeView(invite);
    // Restored before the checks, since this test has no fixture to do it.
    CTextConvert::SetTextModeValue(mode);
    // The inviter keeps 5 characters plus dots and a trailing space; the conference keeps 16 plus
    // dots without one. confName stays whole.
    EXPECT_EQ(view.inviterText, QStringLiteral("Alexa... "));
    EXPECT_EQ(view.confText, QStringLiteral("A conference wit..."));
    EXPECT_EQ(view.confName, QStringLiteral("A conference with a long name"));
}

TEST(InviteView, KindFromMarkers)
{
    const QString m4 = QStringLiteral("Instant");
    const QString m3 = QStringLiteral("Personal");
    // With both markers in the name, the first one passed wins; a marker may stand anywhere in the
    // name, and none gives 0.
    EXPECT_EQ(CInviteFlow::ConfKindFromName(QStringLiteral("Instant Personal"), m4, m3), 4);
    EXPECT_EQ(CInviteFlow::ConfKindFromName(QStringLiteral("My Personal room"), m4, m3), 3);
    EXPECT_EQ(CInviteFlow::ConfKindFromName(QStringLiteral("Weekly"), m4, m3), 0);
}

} // namespace
