/*
 * Checks when a window rotation may start, which windows it takes and that stopping gives them all
 * back. Each table row sets up a fake controller and the global cycle count, starts the rotation,
 * compares the windows, notifications and messages with the row, then stops it and looks for
 * leftovers.
 */
#include "support/LayoutTestSupport.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "video/DlgVideo.h"

#include <gtest/gtest.h>

namespace {

struct StartCase
{
    const char *name;
    bool automatic;
    int candidates;
    int cycleCount;
    int received;
    int maximum;
    bool starts;
    // Window indexes in the order they are joined; empty when the start is refused.
    std::vector<int> reserved;
    unsigned message;   // language text of the refusal, 0 for none
};

class RotationStart : public ::testing::TestWithParam<StartCase>
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance();
        // The cycle count is global, so it is saved here before a case overwrites it and put back
        // in TearDown.
        m_saved = g_AppInfo.nCycleCount;
        c.CreateRoom();
    }
    void TearDown() override { g_AppInfo.nCycleCount = m_saved; }

    LayoutTest::FakeController c;
    int m_saved = 1;
};

TEST_P(RotationStart, ReservesTheConfiguredWindowsOrSaysWhyNot)
{
    const StartCase &s = GetParam();
    c.autoCycle = s.automatic;
    c.candidates = s.candidates;
    c.received = s.received;
    c.videoMax = s.maximum;
    g_AppInfo.nCycleCount = s.cycleCount;
    // Window 0 shows a participant: the rotation takes the empty windows after it.
    c.ShowVideo(16);
    EXPECT_EQ(c.Layout().StartRotation(), s.starts);
    EXPECT_EQ(c.Layout().IsRotationRunning(), s.starts);
    EXPECT_EQ(c.joined, s.reserved);
    EXPECT_EQ(c.Layout().GetRotationWindowCount(), s.starts ? int(s.reserved.size()) : 0);
    EXPECT_EQ(c.rotationStarts, s.starts ? 1 : 0);
    const std::vector<QString> expected =
        s.message ? std::vector<QString>{GetLangString(s.message)} : std::vector<QString>{};
    EXPECT_EQ(c.messages, expected);
    for (int place : s.reserved)
        EXPECT_TRUE(c.Layout().GetVideoWnd(place)->GetRotationFlag());

    // Stopping also runs after a refused start: no window is left then, yet one stop is still
    // reported.
    c.Layout().StopRotation();
    EXPECT_FALSE(c.Layout().IsRotationRunning());
    EXPECT_EQ(c.Layout().GetRotationWindowCount(), 0);
    EXPECT_EQ(c.left, int(s.reserved.size()));
    EXPECT_EQ(c.rotationStops, 1);
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i)
        EXPECT_FALSE(c.Layout().GetVideoWnd(i)->GetRotationFlag()) << i;
}

// In manualBelowMaximum, 3 of 4 videos are already received, so only window 1 is taken although 3
// are configured. The automatic case starts with no candidates and 4 of 4 received.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotationStart,
    ::testing::Values(
        StartCase{"manual", false, 2, 2, 1, 16, true, {1, 2}, 0},
        StartCase{"manualBelowMaximum", false, 5, 3, 3, 4, true, {1}, 0},
        StartCase{"nothingToRotate", false, 0, 1, 1, 16, false, {}, 6757},
        StartCase{"maximumReached", false, 3, 1, 4, 4, false, {}, 6760},
        StartCase{"automatic", true, 0, 2, 4, 4, true, {1, 2}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
