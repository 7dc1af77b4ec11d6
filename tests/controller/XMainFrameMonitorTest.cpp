// Monitor mode, the paging through every participant's video, the videos the room stops when
// the user list no longer wants them and the pause of all videos, in a room open on the
// loopback service's open conference.
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "controller/XMainFrameVideo.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "video/DlgVideo.h"
#include "video/XLayoutManager.h"

#include <QList>

#include <algorithm>

namespace {

class MonitorTest : public XMainFrameRoomTest
{
protected:
    void SetUp() override
    {
        XMainFrameRoomTest::SetUp();
        ASSERT_TRUE(WaitVideosShown({kAlice, kBob, kCarol}));
    }

    XLayoutManager &Layout() { return m_frame->GetVideo()->Layout(); }
    bool Shown(uint16_t id) { return Layout().IndexOfMediaId(0, id) >= 0; }
    std::vector<uint16_t> ShownIds()
    {
        std::vector<uint16_t> ids;
        for (uint16_t id : {kAlice, kBob, kCarol}) {
            if (Shown(id))
                ids.push_back(id);
        }
        return ids;
    }
    // Monitor mode in its own layout with every window empty.
    void EmptyMonitor()
    {
        m_frame->EnterMonitorMode(true);
        Layout().CloseAllVideos();
        ASSERT_TRUE(ShownIds().empty());
    }

};

TEST_F(MonitorTest, EnteringClosesTheShownVideosAndPagesInTheFirstOnes)
{
    m_frame->EnterMonitorMode(true);
    EXPECT_TRUE(m_frame->IsMonitorMode());
    const ST_SYNCWNDLAYOUT &record = m_room->CurrentRecord();
    EXPECT_EQ(record.productType, 0);
    EXPECT_EQ(record.winmode, 4);
    EXPECT_EQ(record.mainDisplay, 2);
    EXPECT_EQ(ShownIds(), (std::vector<uint16_t>{kAlice, kBob, kCarol}));
    EXPECT_GE(m_frame->PagePosition(), 3);
}

// Participants by their place in the controller's ordered list (the order they came in, which
// depends on whether they were there before this client).
struct PageCase
{
    uint32_t first;
    uint32_t count;
    std::vector<int> preShown; // shown before the paging: never paged in twice
    std::vector<int> expected; // what the paging adds
};

class PagingTable : public MonitorTest, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P(PagingTable, TakesTheVideosNotShownFromThePosition)
{
    const PageCase &c = GetParam();
    const std::vector<uint16_t> order = m_frame->GetVideo()->OrderedIds();
    ASSERT_EQ(order.size(), 3u);
    EmptyMonitor();
    for (int place : c.preShown)
        m_frame->GetVideo()->Sync().UpdateVideoWnd(order[std::size_t(place)]);
    const int taken = m_frame->ReceiveAllVideos(c.first, c.count);
    EXPECT_EQ(taken, int(c.expected.size()));
    EXPECT_EQ(m_frame->PagePosition(), c.first + uint32_t(taken));
    std::vector<uint16_t> all;
    for (const std::vector<int> *places : {&c.preShown, &c.expected}) {
        for (int place : *places)
            all.push_back(order[std::size_t(place)]);
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(ShownIds(), all);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PagingTable,
    ::testing::Values(PageCase{0, 1, {}, {0}}, PageCase{0, 2, {}, {0, 1}},
                      PageCase{1, 1, {}, {1}}, PageCase{0, 0, {}, {0, 1, 2}},
                      PageCase{0, 1, {0}, {1}}, PageCase{3, 0, {}, {}}));

TEST_F(MonitorTest, PagingOutsideMonitorModeDoesNothing)
{
    Layout().CloseAllVideos();
    EXPECT_EQ(m_frame->ReceiveAllVideos(0, 0), 0);
    EXPECT_TRUE(ShownIds().empty());
}

TEST_F(MonitorTest, LeavingShowsWhatTheUserListMarksAndStopsTheRest)
{
    // Entering marked the videos the room showed; Carol's is taken off the list.
    m_list->OnUserFlags(kCarol, 0);
    m_frame->EnterMonitorMode(false);
    m_frame->LeaveMonitorMode();
    EXPECT_FALSE(m_frame->IsMonitorMode());
    EXPECT_FALSE(State().monitorMode);
    EXPECT_EQ(ShownIds(), (std::vector<uint16_t>{kAlice, kBob}));
    EXPECT_TRUE(m_frame->GetVideo()->Sync().IsSendAllowed());
}

TEST_F(MonitorTest, AnUnsynchronisedLayoutIsNotAppliedOnLeaving)
{
    m_frame->EnterMonitorMode(true);
    m_frame->LeaveMonitorMode();
    const ST_SYNCWNDLAYOUT &record = m_room->CurrentRecord();
    EXPECT_EQ(record.productType, 0) << "no chair's layout was ever received";
    EXPECT_EQ(record.mainDisplay, 2);
    EXPECT_FALSE(m_frame->GetVideo()->Sync().IsPending());
}

struct RightCase
{
    uint8_t state;
    bool stillMonitoring;
};

class OwnRightTable : public MonitorTest, public ::testing::WithParamInterface<RightCase>
{
};

TEST_P(OwnRightTable, OnlyTheFloorEndsMonitorMode)
{
    m_frame->EnterMonitorMode(false);
    m_frame->Conference().Events().OnUserRightChanged(m_self, 0, GetParam().state);
    EXPECT_EQ(m_frame->IsMonitorMode(), GetParam().stillMonitoring);
}

INSTANTIATE_TEST_SUITE_P(States, OwnRightTable,
                         ::testing::Values(RightCase{0, true}, RightCase{5, true},
                                           RightCase{1, false}));

TEST_F(MonitorTest, BecomingPresenterLeavesMonitorModeWithAVideoLayout)
{
    m_frame->EnterMonitorMode(false);
    m_room->CurrentRecord().productType = 1;
    m_room->CurrentRecord().mainDisplay = 8;
    m_frame->Conference().Events().HandleLeadingStatus(m_self, 2, 0);
    EXPECT_FALSE(m_frame->IsMonitorMode());
    EXPECT_EQ(m_room->CurrentRecord().winmode, 8);
    EXPECT_EQ(m_room->CurrentRecord().mainDisplay, 4);
}

TEST_F(MonitorTest, BecomingPresenterStopsTheVideosTheListNoLongerWants)
{
    // The videos the room showed on entering are marked; Bob's is no longer wanted.
    m_list->OnUserFlags(kBob, 0);
    m_frame->Conference().Events().HandleLeadingStatus(m_self, 2, 0);
    EXPECT_EQ(ShownIds(), (std::vector<uint16_t>{kAlice, kCarol}));
}

TEST_F(MonitorTest, StoppingAVideoFreesItsWindowAndLetsThePagingFindItAgain)
{
    EXPECT_EQ(m_frame->StopShowingVideo(0), 0);
    EXPECT_EQ(ShownIds().size(), 3u);
    EXPECT_EQ(m_frame->StopShowingVideo(kBob), 1);
    EXPECT_EQ(ShownIds(), (std::vector<uint16_t>{kAlice, kCarol}));
    State().monitorMode = true;
    EXPECT_EQ(m_frame->ReceiveAllVideos(0, 0), 1);
    EXPECT_TRUE(Shown(kBob));
}

// A participant who switches a second camera on after joining: monitor mode shows it in the
// window the layout has free, and once it was taken out the paging finds it again; the camera
// switched off leaves the room and the paging's list.
TEST_F(MonitorTest, ACameraSwitchedOnLaterIsShownAndPagedIn)
{
    const uint16_t second = uint16_t(kAlice + 1);
    m_frame->EnterMonitorMode(true);
    ASSERT_EQ(ShownIds().size(), 3u);
    ASSERT_LT(Layout().GetWinCount(), Layout().GetNominalCapacity()) << "a window is free";
    Service().SetChannels(kOpenConf, kAlice, 0x03);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Shown(second); }, 10000));
    EXPECT_TRUE(m_frame->IsMonitorMode());
    EXPECT_EQ(m_frame->GetVideo()->OrderedIds().back(), second);

    EXPECT_EQ(m_frame->StopShowingVideo(second), 1);
    ASSERT_FALSE(Shown(second));
    EXPECT_EQ(m_frame->ReceiveAllVideos(0, 0), 1);
    EXPECT_TRUE(Shown(second));

    Service().SetChannels(kOpenConf, kAlice, 0x02);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !Shown(kAlice); }, 10000));
    const std::vector<uint16_t> order = m_frame->GetVideo()->OrderedIds();
    EXPECT_EQ(std::count(order.begin(), order.end(), kAlice), 0);
    EXPECT_TRUE(Shown(second));
}

// With every window taken the late camera waits for its page: a layout with room for it pages
// it in from where the paging stands.
TEST_F(MonitorTest, ALateCameraBeyondTheFreeWindowsWaitsForThePaging)
{
    const uint16_t second = uint16_t(kAlice + 1);
    m_frame->EnterMonitorMode(true);
    m_room->CurrentRecord().winmode = 1;
    m_room->ShowNormalLayout(1);
    ASSERT_GE(Layout().GetWinCount(), Layout().GetNominalCapacity());
    Service().SetChannels(kOpenConf, kAlice, 0x03);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] {
            const std::vector<uint16_t> order = m_frame->GetVideo()->OrderedIds();
            return !order.empty() && order.back() == second;
        },
        10000));
    EXPECT_FALSE(Shown(second));
    m_room->CurrentRecord().winmode = 4;
    m_room->ShowNormalLayout(1);
    EXPECT_EQ(m_frame->ReceiveAllVideos(m_frame->PagePosition(), 0), 1);
    EXPECT_TRUE(Shown(second));
}

TEST_F(MonitorTest, PausingAllVideosHidesEveryShownWindowAndResumingBringsThemBack)
{
    auto hiddenCount = [&] {
        int n = 0;
        for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
            CDlgVideo *window = Layout().GetVideoWnd(i);
            n += window && window->GetHidden() ? 1 : 0;
        }
        return n;
    };
    m_frame->SetVideosHidden(true);
    EXPECT_TRUE(m_frame->IsVideosPaused());
    EXPECT_EQ(hiddenCount(), 3);
    EXPECT_EQ(ShownIds().size(), 3u) << "paused windows keep their participant";
    m_frame->SetVideosHidden(false);
    EXPECT_FALSE(m_frame->IsVideosPaused());
    EXPECT_EQ(hiddenCount(), 0);
}

TEST(MonitorWithoutRoom, EveryOperationIsHarmless)
{
    CConfigManger::Instance();
    XMainFrame frame(nullptr, nullptr);
    frame.EnterMonitorMode(true);
    EXPECT_TRUE(frame.IsMonitorMode());
    EXPECT_EQ(frame.ReceiveAllVideos(0, 0), 0);
    frame.LeaveMonitorMode();
    EXPECT_FALSE(frame.IsMonitorMode());
    EXPECT_EQ(frame.StopShowingVideo(8), 1);
    frame.StopUnwantedVideos();
    frame.SetVideosHidden(true);
    EXPECT_TRUE(frame.IsVideosPaused());
}

} // namespace
