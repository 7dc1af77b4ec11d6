/*
 * Checks the arithmetic of CSkinScrollGeometry, which turns a bar length, a thickness, a display
 * scale and a SCROLLINFO into pixel spans, hit results, drag positions and repeat decisions. Each
 * table of cases feeds one parameterised test that builds its own geometry object, so no state
 * passes from case to case. The recurring bar is 200 pixels long with 15-pixel arrows, which
 * leaves a 170-pixel track. With a page of 10 in a range of 100 the thumb is 17 pixels long and
 * has 153 pixels to travel.
 */
#include "ui/SkinScrollGeometry.h"
#include "ui/ToolkitMessages.h"

#include <gtest/gtest.h>

namespace {

// A track position of -1 is the default that leaves nPos in charge: cases built without one expect
// the thumb at pos, while the explicit 90 in TrackPosWins overrides a pos of 0.
SCROLLINFO Info(int nMin, int nMax, UINT page, int pos, int track = -1)
{
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = nMin;
    si.nMax = nMax;
    si.nPage = page;
    si.nPos = pos;
    si.nTrackPos = track;
    return si;
}

struct LayoutCase
{
    const char *name;
    int length;
    double scale;
    SCROLLINFO info;
    int thickness;
    int track;
    int arrow;
    // Expected from ThumbLength(). It can differ from the drawn span: with everything visible it
    // is the full 170 pixels although no thumb is drawn.
    int thumb; // for hit testing
    // Half-open span along the bar, so {15, 32} covers pixels 15 to 31, and equal ends mean that
    // nothing is drawn.
    ScrollSpan drawnThumb;
};

class ScrollLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(ScrollLayoutTest, PartsFollowRangePageAndMinimum)
{
    const LayoutCase &c = GetParam();
    const CSkinScrollGeometry geo(c.length, 15, c.scale, c.info);
    EXPECT_EQ(geo.Thickness(), c.thickness);
    EXPECT_EQ(geo.TrackLength(), c.track);
    EXPECT_EQ(geo.ArrowLength(), c.arrow);
    EXPECT_EQ(geo.ThumbLength(), c.thumb);
    EXPECT_EQ(geo.Part(SB_THUMBTRACK, true), c.drawnThumb);
    // The parts tile the bar without gaps.
    EXPECT_EQ(geo.Part(SB_LINEUP, true).end, geo.Part(SB_PAGEUP, true).begin);
    EXPECT_EQ(geo.Part(SB_PAGEUP, true).end, geo.Part(SB_THUMBTRACK, true).begin);
    EXPECT_EQ(geo.Part(SB_THUMBTRACK, true).end, geo.Part(SB_PAGEDOWN, true).begin);
    EXPECT_EQ(geo.Part(SB_PAGEDOWN, true).end, geo.Part(SB_LINEDOWN, true).begin);
    EXPECT_EQ(geo.Part(SB_LINEDOWN, true).end, c.length);
}

// In MinimumNotZero, position 95 is 45 steps above the minimum out of 90 possible, so the thumb
// moves 45 * 153 / 90 = 76.5, cut to 76, and begins at 15 + 76 = 91. Scaled turns 15 into 24 by
// the factor 1.6, leaving 200 - 48 = 152 for the track and 152 / 10, cut to 15, for the thumb. The
// case names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Geometry, ScrollLayoutTest,
    ::testing::Values(
        LayoutCase{"AtStart", 200, 1.0, Info(0, 99, 10, 0), 15, 170, 15, 17, {15, 32}},
        LayoutCase{"AtEnd", 200, 1.0, Info(0, 99, 10, 90), 15, 170, 15, 17, {168, 185}},
        LayoutCase{"MinimumNotZero", 200, 1.0, Info(50, 149, 10, 95), 15, 170, 15, 17, {91, 108}},
        LayoutCase{"MinimumAtEnd", 200, 1.0, Info(50, 149, 10, 140), 15, 170, 15, 17, {168, 185}},
        LayoutCase{"NegativeRange", 200, 1.0, Info(-100, -1, 50, -100), 15, 170, 15, 85, {15, 100}},
        LayoutCase{"TrackPosWins", 200, 1.0, Info(0, 99, 10, 0, 90), 15, 170, 15, 17, {168, 185}},
        LayoutCase{
            "ThumbNeverBelowSix", 200, 1.0, Info(0, 9999, 1, 5000), 15, 170, 15, 6, {97, 103}},
        LayoutCase{"Scaled", 200, 1.6, Info(0, 99, 10, 45), 24, 152, 24, 15, {92, 107}},
        // Everything visible: no thumb drawn, the tracks meet in the middle.
        LayoutCase{"EverythingVisible", 200, 1.0, Info(0, 9, 10, 0), 15, 170, 15, 170, {100, 100}},
        LayoutCase{
            "PageLargerThanRange", 200, 1.0, Info(0, 9, 50, 0), 15, 170, 15, 170, {100, 100}},
        // An empty range has no thumb at all.
        LayoutCase{"EmptyRange", 200, 1.0, Info(0, -1, 0, 0), 15, 170, 15, 0, {100, 100}},
        LayoutCase{"InvertedRange", 200, 1.0, Info(10, 0, 5, 3), 15, 170, 15, 0, {100, 100}},
        // Too short for a thumb; shorter still: two half-length arrows.
        LayoutCase{"NoRoomForThumb", 34, 1.0, Info(0, 99, 10, 0), 15, 4, 15, 0, {15, 15}},
        LayoutCase{"OnlyArrows", 20, 1.0, Info(0, 99, 10, 0), 15, 0, 10, 0, {10, 10}}),
    [](const auto &info) { return std::string(info.param.name); });

struct HitCase
{
    SCROLLINFO info;
    int along;
    // An SB_ part code, or -1 when the point lies outside the bar.
    int part;
};

class ScrollHitTest : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(ScrollHitTest, FindsThePartUnderThePoint)
{
    const HitCase &c = GetParam();
    EXPECT_EQ(CSkinScrollGeometry(200, 15, 1.0, c.info).HitTest(c.along), c.part);
}

// The points sit on both sides of each edge: the thumb {15, 32} owns 15 and 31 but not 32, and
// 200, the length itself, is already outside. For the empty range the two track parts meet at 100,
// so that pixel belongs to the second one.
INSTANTIATE_TEST_SUITE_P(
    Geometry, ScrollHitTest,
    ::testing::Values(
        HitCase{Info(0, 99, 10, 0), -1, -1}, HitCase{Info(0, 99, 10, 0), 0, SB_LINEUP},
        HitCase{Info(0, 99, 10, 0), 14, SB_LINEUP}, HitCase{Info(0, 99, 10, 0), 15, SB_THUMBTRACK},
        HitCase{Info(0, 99, 10, 0), 31, SB_THUMBTRACK},
        HitCase{Info(0, 99, 10, 0), 32, SB_PAGEDOWN}, HitCase{Info(0, 99, 10, 0), 184, SB_PAGEDOWN},
        HitCase{Info(0, 99, 10, 0), 185, SB_LINEDOWN},
        HitCase{Info(0, 99, 10, 0), 199, SB_LINEDOWN}, HitCase{Info(0, 99, 10, 0), 200, -1},
        HitCase{Info(0, 99, 10, 90), 100, SB_PAGEUP},
        // Everything visible still has a thumb to hit, filling the track.
        HitCase{Info(0, 9, 10, 0), 100, SB_THUMBTRACK},
        // An empty range has none: the point lies on a track part.
        HitCase{Info(0, -1, 0, 0), 100, SB_PAGEDOWN}));

struct DragCase
{
    const char *name;
    int length;
    SCROLLINFO info;
    int start;
    // Pointer movement in pixels along the bar, counted from where the position was start.
    int delta;
    int expected;
};

class ScrollDragTest : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(ScrollDragTest, StaysBetweenMinimumAndLastPage)
{
    const DragCase &c = GetParam();
    EXPECT_EQ(CSkinScrollGeometry(c.length, 15, 1.0, c.info).DragPosition(c.start, c.delta),
              c.expected);
}

// The last reachable position is nMax - nPage + 1, here 149 - 10 + 1 = 140. Moving 17 of the 153
// free pixels covers 17 * 90 / 153 = 10 positions, so 95 becomes 105; larger moves are held at the
// nearer end.
INSTANTIATE_TEST_SUITE_P(
    Geometry, ScrollDragTest,
    ::testing::Values(DragCase{"NoMove", 200, Info(50, 149, 10, 50), 50, 0, 50},
                      DragCase{"Proportional", 200, Info(50, 149, 10, 95), 95, 17, 105},
                      DragCase{"WholeTrackReachesLastPage", 200, Info(50, 149, 10, 50), 50, 153,
                               140},
                      DragCase{"PastTheEnd", 200, Info(50, 149, 10, 50), 50, 1000, 140},
                      DragCase{"PastTheStart", 200, Info(50, 149, 10, 95), 95, -1000, 50},
                      DragCase{"ZeroBasedEnd", 200, Info(0, 99, 10, 0), 0, 500, 90},
                      DragCase{"NegativeMinimum", 200, Info(-100, -1, 50, -100), -100, -5, -100},
                      // A thumb that fills the track cannot move the position.
                      DragCase{"NoRoom", 40, Info(0, 9, 10, 0), 0, 30, 0},
                      DragCase{"EmptyRange", 200, Info(0, -1, 0, 0), 0, 30, 0}),
    [](const auto &info) { return std::string(info.param.name); });

struct RepeatCase
{
    SCROLLINFO info;
    int code;
    bool canRepeat;
};

class ScrollRepeatTest : public ::testing::TestWithParam<RepeatCase>
{
};

TEST_P(ScrollRepeatTest, HeldArrowStopsAtTheEndOfTheRange)
{
    const RepeatCase &c = GetParam();
    EXPECT_EQ(CSkinScrollGeometry(200, 15, 1.0, c.info).CanRepeatLine(c.code), c.canRepeat);
}

// A held arrow may repeat while another position exists in its direction: 89 can still go down to
// 90, the last page start, but 90 cannot. With a page of 0 the end is nMax itself, 99, and not
// 100.
INSTANTIATE_TEST_SUITE_P(Geometry, ScrollRepeatTest,
                         ::testing::Values(RepeatCase{Info(0, 99, 10, 89), SB_LINEDOWN, true},
                                           RepeatCase{Info(0, 99, 10, 90), SB_LINEDOWN, false},
                                           RepeatCase{Info(0, 99, 0, 98), SB_LINEDOWN, true},
                                           RepeatCase{Info(0, 99, 0, 99), SB_LINEDOWN, false},
                                           RepeatCase{Info(0, 99, 10, 1), SB_LINEUP, true},
                                           RepeatCase{Info(0, 99, 10, 0), SB_LINEUP, false},
                                           RepeatCase{Info(50, 149, 10, 50), SB_LINEUP, false},
                                           RepeatCase{Info(50, 149, 10, 140), SB_LINEDOWN, false},
                                           RepeatCase{Info(0, 9, 10, 0), SB_LINEDOWN, false},
                                           RepeatCase{Info(0, -1, 0, 0), SB_LINEDOWN, false}));

} // namespace
