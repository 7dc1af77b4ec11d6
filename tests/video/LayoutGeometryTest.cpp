/*
 * Checks the layout arithmetic without a window: each test fills an Input, or passes plain
 * numbers, and compares the rectangles, counts and mode bytes that come back. Rectangles are
 * written as left, top, right, bottom edges, and an empty one means that the window is not shown.
 * The table tests walk split modes and active counts through Compute, ChooseSubLayout and
 * SubLayoutCapacity. The later tests cover the state that Compute carries over from its input, the
 * content windows, the strip of five and the full-screen rectangles.
 */
#include "video/LayoutGeometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace LayoutGeometry;

namespace {

// One row of the table: what goes into Compute and the rectangles of the windows worth checking.
struct RectCase
{
    const char *name;
    uint8_t splitMode;
    LayoutRect area1;
    int active;
    bool sixOrSeven;
    // Pairs of window index and rectangle. {} demands that the window is hidden; an index that is
    // not listed is not checked, so a row usually names the corners and the first window past the
    // end.
    std::vector<std::pair<int, LayoutRect>> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RectCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const RectCase &c, std::ostream *os)
{
    *os << c.name;
}

class SplitRects : public ::testing::TestWithParam<RectCase>
{
};

} // namespace

TEST_P(SplitRects, WindowsLandWhereTheLayoutSays)
{
    const RectCase &c = GetParam();
    // The picture mode is not set here, so all rows run with the default that Input gives it.
    Input in;
    in.splitMode = c.splitMode;
    in.area1 = c.area1;
    in.activeCount = c.active;
    in.sixOrSevenWinMode = c.sixOrSeven;
    const Result r = Compute(in);
    for (const auto &[index, rect] : c.expected)
        EXPECT_EQ(r.rects[size_t(index)], rect) << "window " << index;
}

// Fixed splits give the remainder to the last row and column: in "split9 remainder" 1000 / 3 = 333
// and 700 / 3 = 233, so the last column runs from 666 to 1000 and the last row from 466 to 700.
// The automatic layouts do not: in the 1003 x 602 row a cell is 250 x 150 and window 12 stops at
// 1000, 600. In A7 the bottom row holds three windows of 250, so it starts at 1000 / 8 = 125 and
// ends at 875.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SplitRects,
    ::testing::Values(
        RectCase{
            "split1", Split1, {10, 20, 810, 620}, 1, false, {{0, {10, 20, 810, 620}}, {1, {}}}},
        RectCase{"split4",
                 Split4,
                 {0, 0, 1000, 600},
                 4,
                 false,
                 {{0, {0, 0, 500, 300}},
                  {1, {500, 0, 1000, 300}},
                  {2, {0, 300, 500, 600}},
                  {3, {500, 300, 1000, 600}},
                  {4, {}}}},
        RectCase{"split4 odd size to last row and column",
                 Split4,
                 {0, 0, 1001, 601},
                 4,
                 false,
                 {{0, {0, 0, 500, 300}}, {3, {500, 300, 1001, 601}}}},
        RectCase{
            "split9",
            Split9,
            {0, 0, 900, 600},
            9,
            false,
            {{0, {0, 0, 300, 200}}, {4, {300, 200, 600, 400}}, {8, {600, 400, 900, 600}}, {9, {}}}},
        RectCase{"split9 remainder",
                 Split9,
                 {0, 0, 1000, 700},
                 9,
                 false,
                 {{2, {666, 0, 1000, 233}}, {6, {0, 466, 333, 700}}}},
        RectCase{"split16",
                 Split16,
                 {0, 0, 800, 600},
                 16,
                 false,
                 {{5, {200, 150, 400, 300}}, {15, {600, 450, 800, 600}}, {16, {}}}},
        RectCase{"picture in picture",
                 SplitPip,
                 {0, 0, 800, 600},
                 2,
                 false,
                 {{0, {0, 0, 800, 600}}, {1, {600, 450, 800, 600}}}},
        RectCase{"A2",
                 Auto17,
                 {0, 0, 1000, 600},
                 2,
                 false,
                 {{0, {0, 150, 500, 450}}, {1, {500, 150, 1000, 450}}}},
        RectCase{"A3",
                 Auto17,
                 {0, 0, 1000, 600},
                 3,
                 false,
                 {{0, {0, 75, 750, 525}},
                  {1, {750, 150, 1000, 300}},
                  {2, {750, 300, 1000, 450}},
                  {3, {}}}},
        RectCase{"A4",
                 Auto8,
                 {0, 0, 1000, 600},
                 4,
                 false,
                 {{0, {0, 75, 750, 525}}, {1, {750, 75, 1000, 225}}, {3, {750, 375, 1000, 525}}}},
        RectCase{"A5",
                 Auto13,
                 {0, 0, 1000, 600},
                 5,
                 false,
                 {{1, {750, 0, 1000, 150}}, {4, {750, 450, 1000, 600}}, {5, {}}}},
        RectCase{"A6 with six-or-seven",
                 Auto17,
                 {0, 0, 900, 600},
                 6,
                 true,
                 {{0, {0, 0, 600, 400}},
                  {1, {600, 0, 900, 200}},
                  {2, {600, 200, 900, 400}},
                  {3, {0, 400, 300, 600}},
                  {5, {600, 400, 900, 600}},
                  {6, {}}}},
        RectCase{"A7 starts at L + W/8",
                 Auto17,
                 {0, 0, 1000, 600},
                 7,
                 true,
                 {{0, {0, 0, 750, 450}},
                  {3, {750, 300, 1000, 450}},
                  {4, {125, 450, 375, 600}},
                  {6, {625, 450, 875, 600}},
                  {7, {}}}},
        RectCase{"seven without six-or-seven is A8",
                 Auto17,
                 {0, 0, 1000, 600},
                 7,
                 false,
                 {{4, {0, 450, 250, 600}}, {7, {750, 450, 1000, 600}}}},
        RectCase{"A13",
                 Auto13,
                 {0, 0, 1000, 600},
                 10,
                 false,
                 {{0, {0, 0, 500, 300}},
                  {1, {500, 0, 750, 150}},
                  {2, {750, 0, 1000, 150}},
                  {4, {750, 150, 1000, 300}},
                  {5, {0, 300, 250, 450}},
                  {12, {750, 450, 1000, 600}},
                  {13, {}}}},
        RectCase{"A13 leaves an odd remainder uncovered",
                 Auto13,
                 {0, 0, 1003, 602},
                 10,
                 false,
                 {{2, {750, 0, 1000, 150}}, {12, {750, 450, 1000, 600}}}},
        RectCase{"A17",
                 Auto17,
                 {0, 0, 1000, 600},
                 30,
                 false,
                 {{0, {0, 0, 600, 360}},
                  {1, {600, 0, 800, 120}},
                  {6, {800, 240, 1000, 360}},
                  {7, {0, 360, 200, 480}},
                  {16, {800, 480, 1000, 600}},
                  {17, {}},
                  {36, {}}}},
        RectCase{"A22",
                 Auto33,
                 {0, 0, 1000, 600},
                 20,
                 false,
                 {{0, {0, 0, 400, 240}},
                  {3, {800, 0, 1000, 120}},
                  {6, {800, 120, 1000, 240}},
                  {7, {0, 240, 200, 360}},
                  {21, {800, 480, 1000, 600}},
                  {22, {}}}},
        RectCase{"A33",
                 Auto33,
                 {0, 0, 1200, 600},
                 33,
                 false,
                 {{0, {0, 0, 400, 200}},
                  {8, {1000, 100, 1200, 200}},
                  {9, {0, 200, 200, 300}},
                  {32, {1000, 500, 1200, 600}},
                  {33, {}}}},
        RectCase{"area offset",
                 Split4,
                 {100, 50, 1100, 650},
                 4,
                 false,
                 {{0, {100, 50, 600, 350}}, {3, {600, 350, 1100, 650}}}}),
    [](const ::testing::TestParamInfo<RectCase> &info) {
        // GoogleTest allows only letters, digits and underscores in these names; the row names
        // have spaces and signs, so the index is used instead.
        return "case" + std::to_string(info.index);
    });

struct ChoiceCase
{
    uint8_t splitMode;
    bool sixOrSeven;
    // The position in the list is the active count, so a missing entry would shift all the
    // expectations after it.
    std::vector<int> byActive; // sub-layout for active = 0, 1, 2, ...
};

// Pins the thresholds at which an automatic mode moves on to a bigger sub-layout, by trying each
// active count from 0 to 24.
TEST(LayoutGeometryChoice, SubLayoutByActiveCount)
{
    // Builds the 25 expectations of one row. The head must hold exactly nine entries, for 0 to 8
    // active, because the tails are appended right behind it: five for 9 to 13, nine for 14 to 22
    // and two for 23 and 24. The head is taken by value, so it can be extended in place.
    auto table = [](std::vector<int> head, int tail9to13, int tail14to22, int tail23) {
        for (int n = 9; n <= 13; ++n)
            head.push_back(tail9to13);
        for (int n = 14; n <= 22; ++n)
            head.push_back(tail14to22);
        // Pushed twice to cover 23 and 24, which shows that the choice stays put after the last
        // threshold.
        head.push_back(tail23);
        head.push_back(tail23);
        return head;
    };
    // The two Auto17 rows differ only at 6 and 7 active: without the flag both counts use
    // sub-layout 8, with it they get 6 and 7. Mode 0 is expected to choose as Auto17 does. The
    // tails show where each mode stops growing: Auto8 stays at 8, Auto13 at 13, and Auto33 goes
    // from 13 to 22 and then 33.
    const std::vector<ChoiceCase> cases{
        {Auto8, false, table({1, 1, 2, 3, 4, 5, 8, 8, 8}, 8, 8, 8)},
        {Auto13, false, table({1, 1, 2, 3, 4, 5, 8, 8, 8}, 13, 13, 13)},
        {Auto17, false, table({1, 1, 2, 3, 4, 5, 8, 8, 8}, 13, 17, 17)},
        {Auto17, true, table({1, 1, 2, 3, 4, 5, 6, 7, 8}, 13, 17, 17)},
        {0, false, table({1, 1, 2, 3, 4, 5, 8, 8, 8}, 13, 17, 17)},
        {Auto33, false, table({1, 1, 2, 3, 4, 5, 8, 8, 8}, 13, 22, 33)},
    };
    for (const ChoiceCase &c : cases) {
        for (size_t n = 0; n < c.byActive.size(); ++n)
            EXPECT_EQ(ChooseSubLayout(c.splitMode, int(n), c.sixOrSeven), c.byActive[n])
                << "mode " << int(c.splitMode) << " six " << c.sixOrSeven << " n " << n;
    }
}

TEST(LayoutGeometryChoice, CapacityForRelayout)
{
    // The capacity is that of the sub-layout which holds the active count: 6 gives 8, 9 gives 13,
    // and 40 is capped at 17. Zero active gives 2, although ChooseSubLayout picks sub-layout 1 for
    // it.
    const std::vector<std::pair<int, int>> cases{{0, 2}, {1, 1},  {2, 2},   {5, 5},   {6, 8},
                                                 {8, 8}, {9, 13}, {13, 13}, {14, 17}, {40, 17}};
    for (const auto &[active, capacity] : cases)
        EXPECT_EQ(SubLayoutCapacity(active), capacity) << active;
}

struct StateCase
{
    uint8_t splitMode;
    int active;
    bool sixOrSeven;
    int capacity;
    int placed;        // expected placed count (previous value 99)
    int autoSub;       // expected automatic sub-layout field (previous value 0)
    uint8_t modeAfter; // split mode byte afterwards
};

// Covers the fields of the result that are not rectangles. The capacity follows the mode, here 17
// for Auto17 whatever the active count, while the placed count follows the sub-layout in use.
TEST(LayoutGeometryState, CapacityPlacedCountAndModeByte)
{
    // A 99 in the placed column means that Compute handed the previous value through, as the fixed
    // splits do. Only the rows that end in Auto17 report an automatic sub-layout. Mode bytes 0 and
    // 12 are treated as Auto17 and rewritten to it: 12 with 9 active takes A13, so the placed
    // count and the sub-layout are both 13.
    const std::vector<StateCase> cases{
        {Split1, 1, false, 1, 99, 0, Split1},
        {SplitPip, 2, false, 2, 99, 0, SplitPip},
        {Split4, 1, false, 4, 99, 0, Split4},
        {Split9, 3, false, 9, 99, 0, Split9},
        {Split16, 0, false, 16, 99, 0, Split16},
        {Auto8, 7, false, 8, 8, 0, Auto8},
        {Auto13, 10, false, 13, 13, 0, Auto13},
        {Auto17, 1, false, 17, 99, 1, Auto17}, // A1 leaves the placed count alone
        {Auto17, 6, true, 17, 6, 6, Auto17},
        {Auto17, 6, false, 17, 8, 8, Auto17},
        {Auto17, 30, false, 17, 17, 17, Auto17},
        {Auto33, 30, false, 33, 33, 0, Auto33},
        {0, 3, false, 17, 3, 3, Auto17},
        {12, 9, false, 17, 13, 13, Auto17},
    };
    for (const StateCase &c : cases) {
        Input in;
        in.splitMode = c.splitMode;
        in.area1 = {0, 0, 1000, 600};
        in.activeCount = c.active;
        in.sixOrSevenWinMode = c.sixOrSeven;
        // A value that no row computes by itself, so an untouched count can be told from a fresh
        // one.
        in.placedCount = 99;
        const Result r = Compute(in);
        EXPECT_EQ(r.nominalCapacity, c.capacity) << int(c.splitMode) << "/" << c.active;
        EXPECT_EQ(r.placedCount, c.placed) << int(c.splitMode) << "/" << c.active;
        EXPECT_EQ(r.autoSubLayout, c.autoSub) << int(c.splitMode) << "/" << c.active;
        EXPECT_EQ(r.splitMode, c.modeAfter) << int(c.splitMode) << "/" << c.active;
    }
}

// With one video there is nothing to put in the inset: the capacity drops to 1 and the last inset
// id is to be cleared. The mode byte must stay SplitPip, or a second video could not bring the
// inset back.
TEST(LayoutGeometryState, PictureInPictureWithOneVideoShowsOneWindowAndKeepsItsMode)
{
    Input in;
    in.splitMode = SplitPip;
    in.area1 = {0, 0, 800, 600};
    in.activeCount = 1;
    const Result r = Compute(in);
    EXPECT_EQ(r.rects[0], (LayoutRect{0, 0, 800, 600}));
    EXPECT_TRUE(r.rects[1].IsEmpty());
    EXPECT_EQ(r.nominalCapacity, 1);
    EXPECT_EQ(r.splitMode, SplitPip);
    EXPECT_TRUE(r.clearLastPipId);
    EXPECT_FALSE(r.insetOverMain);

    // Only the active count changes, which proves that the inset depends on it alone.
    in.activeCount = 2;
    const Result two = Compute(in);
    EXPECT_FALSE(two.clearLastPipId);
    EXPECT_TRUE(two.insetOverMain);
}

// Checks which content window is shown and how it shares the two areas with the first video
// window, for each picture mode.
TEST(LayoutGeometryState, ContentWindowTakesArea0)
{
    const LayoutRect area0{0, 0, 300, 200};
    const LayoutRect area1{300, 0, 1300, 600};
    struct Case
    {
        uint8_t picture;
        uint8_t mainDisplay;
        uint8_t contentKind;
        int window;
        LayoutRect rect;
        LayoutRect window0;
    };
    // In PictureSplit the content kind picks the window and the content sits in area0. In
    // PictureMainDisplay the main display picks it and the areas change places. In PictureStrip
    // area0 is not used: the videos take a fifth of area1, 1000 / 5 = 200 wide and 600 / 5 = 120
    // high, and the content gets the rest, from 300 + 200 = 500 to 1300.
    const std::vector<Case> cases{
        {PictureSplit, 2, kContentDoc, kDocWindow, area0, area1},
        {PictureSplit, 2, 0, kMediaPlayWindow, area0, area1},
        {PictureMainDisplay, kMainDisplayMediaPlay, 0, kMediaPlayWindow, area1, area0},
        {PictureMainDisplay, kMainDisplayScreen, 0, kScreenViewWindow, area1, area0},
        {PictureMainDisplay, 2, 0, kDocWindow, area1, area0},
        {PictureStrip,
         kMainDisplayMediaPlay,
         0,
         kMediaPlayWindow,
         {500, 0, 1300, 600},
         {300, 0, 500, 120}},
        {PictureStrip, 4, 0, kDocWindow, {500, 0, 1300, 600}, {300, 0, 500, 120}},
    };
    for (const Case &c : cases) {
        Input in;
        in.pictureMode = c.picture;
        in.splitMode = Split1;
        in.mainDisplayMode = c.mainDisplay;
        in.contentKind = c.contentKind;
        in.area0 = area0;
        in.area1 = area1;
        in.activeCount = 1;
        const Result r = Compute(in);
        EXPECT_EQ(r.rects[size_t(c.window)], c.rect) << int(c.picture) << "/" << c.window;
        EXPECT_EQ(r.rects[0], c.window0) << int(c.picture);
        int shown = 0;
        // The content windows follow the video windows in the array, so counting from kDocWindow
        // catches a second content window left visible.
        for (int k = kDocWindow; k < kRectCount; ++k)
            shown += r.rects[size_t(k)].IsEmpty() ? 0 : 1;
        EXPECT_EQ(shown, 1) << "one content window";
    }
}

// The height does not divide evenly: 603 / 5 = 120, so window 1 spans 120 to 240 and the last one
// starts at 480 and is stretched to 603, leaving no gap below. The width is 1000 / 5 = 200.
TEST(LayoutGeometryState, StripOfFiveEndsAtTheBottom)
{
    Input in;
    in.pictureMode = PictureStrip;
    in.area1 = {0, 0, 1000, 603};
    const Result r = Compute(in);
    EXPECT_EQ(r.nominalCapacity, 5);
    EXPECT_EQ(r.placedCount, 5);
    EXPECT_EQ(r.rects[1], (LayoutRect{0, 120, 200, 240}));
    EXPECT_EQ(r.rects[4], (LayoutRect{0, 480, 200, 603}));
    EXPECT_TRUE(r.rects[5].IsEmpty());
}

// One window gets the whole screen and the others are emptied.
TEST(LayoutGeometryState, FullScreenShowsOnlyTheChosenWindow)
{
    const auto rects = FullScreen(5, 1920, 1080);
    for (int k = 0; k < kRectCount; ++k)
        EXPECT_EQ(rects[size_t(k)].IsEmpty(), k != 5) << k;
    EXPECT_EQ(rects[5], (LayoutRect{0, 0, 1920, 1080}));
    // Index 37 must select no window, so all rectangles come back empty.
    for (const LayoutRect &r : FullScreen(37, 1920, 1080))
        EXPECT_TRUE(r.IsEmpty());
}
