/*
 * Checks the room's sizes, panel rectangles, first layout record, layout commands and key filter
 * by calling RoomLayout and RoomKeyFilter directly, without opening a window. The wider tables
 * share one pattern: a struct holds a case's inputs and expected values, a TEST_P body makes the
 * call, and the instantiation lists the rows, so a new case is a new row. NormalPanelSizes takes
 * no arguments and follows the global display scale, which is why those checks set g_fExchangePW
 * through a guard that puts it back.
 */
#include "foundation/DisplayScale.h"
#include "room/RoomKeyFilter.h"
#include "room/RoomLayout.h"

#include <gtest/gtest.h>

namespace {

// Restores the display scale a test changed.
class ScaleGuard
{
public:
    // The old scale is saved in the initialiser list, before the body overwrites the global; the
    // other way round the destructor would restore the changed value.
    explicit ScaleGuard(double scale) : m_old(g_fExchangePW) { g_fExchangePW = scale; }
    ~ScaleGuard() { g_fExchangePW = m_old; }

private:
    double m_old;
};

// The first three fields are the inputs and the last two the expected window size.
struct SizeCase
{
    double scale;
    int screenW;
    int screenH;
    int width;
    int height;
};

class RoomInitialSize : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(RoomInitialSize, FollowsTheScale)
{
    const SizeCase c = GetParam();
    const QSize size = RoomLayout::InitialSize(c.scale, c.screenW, c.screenH);
    EXPECT_EQ(size.width(), c.width);
    EXPECT_EQ(size.height(), c.height);
}

// At scales 1.0 and 1.5 the size stays 1124 by 600 although the screens differ. At 1.6 and 2.0 the
// height is half the screen's: 720 of 1440 and 1080 of 2160.
INSTANTIATE_TEST_SUITE_P(Scales, RoomInitialSize,
                         ::testing::Values(SizeCase{1.0, 1920, 1080, 1124, 600},
                                           SizeCase{1.5, 2880, 1620, 1124, 600},
                                           SizeCase{2.0, 3840, 2160, 2020, 1080},
                                           SizeCase{1.6, 2560, 1440, 1380, 720}));

TEST(RoomPanelSizes, ScaleWithTheDisplay)
{
    {
        ScaleGuard guard(1.0);
        EXPECT_EQ(RoomLayout::NormalPanelSizes(), (RoomLayout::PanelSizes{70, 320, 44}));
    }
    {
        ScaleGuard guard(2.0);
        EXPECT_EQ(RoomLayout::NormalPanelSizes(), (RoomLayout::PanelSizes{140, 640, 88}));
    }
    {
        // A scale that does not divide evenly: 70 and 320 become exactly 112 and 512, but 44 times
        // 1.6 is 70.4 and is expected as 70.
        ScaleGuard guard(1.6);
        EXPECT_EQ(RoomLayout::NormalPanelSizes(), (RoomLayout::PanelSizes{112, 512, 70}));
    }
}

TEST(RoomNormalLayout, PanelsShownAt1920x1040)
{
    const LayoutRect client{0, 0, 1920, 1040};
    const RoomLayout::Rects r = RoomLayout::ComputeNormal(client, {70, 320, 44}, 0);
    EXPECT_EQ(r.controlBar, (LayoutRect{0, 0, 1920, 70}));
    EXPECT_TRUE(r.smallVideo.IsEmpty());
    // Rectangles are left, top, right, bottom. The right panel takes 320 off the width, 1920 - 320
    // = 1600, and the status bar 44 off the height, 1040 - 44 = 996; the status bar ends at 1600
    // too, so the right panel reaches the bottom.
    EXPECT_EQ(r.videoArea, (LayoutRect{0, 70, 1600, 996}));
    EXPECT_EQ(r.rightPanel, (LayoutRect{1600, 70, 1920, 1040}));
    EXPECT_EQ(r.statusBar, (LayoutRect{0, 996, 1600, 1040}));
}

TEST(RoomNormalLayout, DocumentLayoutPutsA16By9VideoAboveTheRightPanel)
{
    const LayoutRect client{0, 0, 1920, 1040};
    const RoomLayout::Rects r = RoomLayout::ComputeNormal(client, {70, 320, 44}, 1);
    // The small video is as wide as the right panel, so its height is 320 * 9 / 16 = 180 and its
    // bottom 70 + 180 = 250, where the right panel now begins.
    EXPECT_EQ(r.smallVideo, (LayoutRect{1600, 70, 1920, 250}));
    EXPECT_EQ(r.smallVideo.Width(), 320);
    EXPECT_EQ(r.smallVideo.Height(), 180);
    EXPECT_EQ(r.rightPanel, (LayoutRect{1600, 250, 1920, 1040}));
    EXPECT_EQ(r.videoArea, (LayoutRect{0, 70, 1600, 996}));
}

TEST(RoomNormalLayout, HiddenPanelsLeaveTheWholeClientToTheVideo)
{
    const LayoutRect client{0, 0, 1920, 1040};
    const RoomLayout::Rects r = RoomLayout::ComputeNormal(client, {}, 0);
    EXPECT_EQ(r.videoArea, client);
    // A hidden panel is judged by the one dimension that must collapse, height for the bars and
    // width for the right panel.
    EXPECT_EQ(r.controlBar.Height(), 0);
    EXPECT_EQ(r.rightPanel.Width(), 0);
    EXPECT_EQ(r.statusBar.Height(), 0);
}

// Kind and flag are the inputs. Rows with flag 1 carry 0 as winmode, which the body does not
// compare.
struct RecordCase
{
    uint8_t kind;
    uint8_t flag;
    uint8_t winmode;
    uint8_t mainDisplay;
    uint8_t productType;
    uint8_t dataDisplay;
};

class RoomInitialRecord : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(RoomInitialRecord, FromTheConferenceSettings)
{
    const RecordCase c = GetParam();
    const ST_SYNCWNDLAYOUT r = RoomLayout::InitialRecord(c.kind, c.flag);
    // The document layouts keep the kind they had.
    if (c.flag != 1) {
        EXPECT_EQ(r.winmode, c.winmode);
    }
    EXPECT_EQ(r.mainDisplay, c.mainDisplay);
    EXPECT_EQ(r.productType, c.productType);
    EXPECT_EQ(r.dataDisplay, c.dataDisplay);
    EXPECT_EQ(r.panelsHidden, 0u);
}

// With flag 0 the kind picks the winmode, for example 8 gives 4 and 16 gives 2, while mainDisplay
// stays 2. With flag 1 mainDisplay is 4, and kind 3 differs from 0 and 7 in its product type and
// data display.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RoomInitialRecord,
    ::testing::Values(RecordCase{0, 0, 1, 2, 0, 0}, RecordCase{1, 0, 3, 2, 0, 0},
                      RecordCase{8, 0, 4, 2, 0, 0}, RecordCase{9, 0, 5, 2, 0, 0},
                      RecordCase{16, 0, 2, 2, 0, 0}, RecordCase{5, 0, 8, 2, 0, 0},
                      RecordCase{0, 1, 0, 4, 1, 1}, RecordCase{7, 1, 0, 4, 1, 1},
                      RecordCase{3, 1, 0, 4, 2, 0}));

TEST(RoomLayoutCommands, EachItemSetsItsKind)
{
    // The identifiers 32851 to 32859 have a kind; 32850 and 32860 lie just outside either end and
    // must give 0.
    const std::pair<unsigned, uint8_t> items[] = {
        {32851, 6}, {32852, 7}, {32853, 8}, {32854, 9}, {32855, 1},
        {32856, 2}, {32857, 3}, {32858, 4}, {32859, 5}, {32850, 0}, {32860, 0}};
    for (const auto &[id, kind] : items)
        EXPECT_EQ(RoomLayout::LayoutKindForCommand(id), kind) << id;
}

struct KeyCase
{
    const char *name;
    RoomKeyFilter::KeyMessage message;
    uint32_t vk;
    bool ctrl;
    bool swallow;
    bool escape;
};

class RoomKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(RoomKeys, Filter)
{
    const KeyCase c = GetParam();
    const RoomKeyFilter::Decision d = RoomKeyFilter::Filter(c.message, c.vk, c.ctrl);
    EXPECT_EQ(d.swallow, c.swallow) << c.name;
    EXPECT_EQ(d.escape, c.escape) << c.name;
}

using KM = RoomKeyFilter::KeyMessage;
// Enter is swallowed on the press but its release passes, and Escape is both swallowed and
// reported. F2 has to pass, since the room window uses it as push-to-talk.
INSTANTIATE_TEST_SUITE_P(
    Table, RoomKeys,
    ::testing::Values(KeyCase{"alt down", KM::SysKeyDown, 0x12, false, true, false},
                      KeyCase{"alt up", KM::SysKeyUp, 0x12, false, true, false},
                      KeyCase{"alt+f4 passes", KM::SysKeyDown, 0x73, false, false, false},
                      KeyCase{"enter", KM::KeyDown, 0x0D, false, true, false},
                      KeyCase{"space", KM::KeyDown, 0x20, false, true, false},
                      KeyCase{"enter up passes", KM::KeyUp, 0x0D, false, false, false},
                      KeyCase{"escape", KM::KeyDown, 0x1B, false, true, true},
                      KeyCase{"ctrl+c", KM::KeyDown, 'C', true, true, false},
                      KeyCase{"ctrl+scroll lock", KM::KeyDown, 0x91, true, false, false},
                      KeyCase{"plain letter", KM::KeyDown, 'A', false, false, false},
                      KeyCase{"f2", KM::KeyDown, 0x71, false, false, false},
                      KeyCase{"page down", KM::KeyDown, 0x22, false, false, false}));

} // namespace
