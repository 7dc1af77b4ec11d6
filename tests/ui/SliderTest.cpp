/*
 * Tests the sliders in two layers: the pixel arithmetic of CSliderTravel on its own, then
 * CQVBitSlider and CBitSlider widgets driven by synthetic mouse, wheel and timer input. The widget
 * tests set the global display scale before they build a slider, because the thumb size depends on
 * it. Input is delivered synchronously, so position, thumb rectangle and recorded notices can be
 * read straight after each send. Where the thumb has 100 pixels to travel over a range of 0 to
 * 100, one pixel equals one position.
 */
#include "ToolkitIIITestSupport.h"

#include "foundation/DisplayScale.h"
#include "ui/BitSlider.h"
#include "ui/QVBitSlider.h"
#include "ui/SliderTravel.h"
#include "ui/ToolkitMessages.h"

#include <gtest/gtest.h>

using namespace toolkit3test;

namespace {

struct DragCase
{
    const char *name;
    int length, thumb, min, max;
    // Pointer coordinate along the track, and the position held before the drag step.
    int at, pos;
    // Expected thumb start in pixels, followed by the expected position.
    CSliderTravel::Step expected;
};

class SliderDragTest : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(SliderDragTest, PointerGivesThumbAndPosition)
{
    const DragCase &c = GetParam();
    EXPECT_EQ(CSliderTravel(c.length, c.thumb, c.min, c.max).Drag(c.at, c.pos), c.expected);
}

// Inside the track the thumb is centred on the pointer and kept within its travel: at 50 a
// 10-pixel thumb starts at 45. With a range of 20 to 70, pointer 55 gives start 50 of 100, so the
// position is 20 + 50 * 50 / 100 = 45. A pointer at or beyond either end instead moves the old
// position by one step, limited by the range: pointer 0 turns 30 into 29, and 110 turns 50 into
// 51.
INSTANTIATE_TEST_SUITE_P(
    Slider, SliderDragTest,
    ::testing::Values(DragCase{"Middle", 110, 10, 0, 100, 50, 0, {45, 45}},
                      DragCase{"NearStart", 110, 10, 0, 100, 5, 30, {0, 0}},
                      DragCase{"NearEnd", 110, 10, 0, 100, 109, 50, {100, 100}},
                      DragCase{"AtStartStepsDown", 110, 10, 0, 100, 0, 30, {0, 29}},
                      DragCase{"BeforeStartStaysAtMinimum", 110, 10, 0, 100, -5, 0, {0, 0}},
                      DragCase{"AtEndStepsUp", 110, 10, 0, 100, 110, 50, {100, 51}},
                      DragCase{"BeyondEndStepsUp", 110, 10, 0, 100, 500, 99, {100, 100}},
                      DragCase{"BeyondEndStaysAtMaximum", 110, 10, 0, 100, 500, 100, {100, 100}},
                      DragCase{"RangeWithMinimum", 110, 10, 20, 70, 55, 20, {50, 45}},
                      DragCase{"RangeWithMinimumAtStart", 110, 10, 20, 70, -1, 20, {0, 20}},
                      // A thumb as long as the track: nothing to divide, the position stays.
                      DragCase{"NoTravel", 10, 10, 0, 100, 5, 40, {0, 40}},
                      DragCase{"NoTravelEnd", 10, 10, 0, 100, 10, 40, {0, 41}},
                      DragCase{"ThumbLongerThanTrack", 10, 30, 0, 100, 5, 40, {0, 40}}),
    [](const auto &info) { return std::string(info.param.name); });

// The opposite mapping to Drag, from position to thumb start. Position 45 in 20 to 70 is 25 of 50
// steps, so the thumb starts at 50 of 100 pixels. Positions outside the range pin to the ends, and
// a track without travel gives 0.
TEST(SliderTravel, ThumbFollowsThePosition)
{
    const CSliderTravel t(110, 10, 0, 100);
    EXPECT_EQ(t.ThumbStartFor(50), 50);
    EXPECT_EQ(t.ThumbStartFor(-5), 0);
    EXPECT_EQ(t.ThumbStartFor(200), 100);
    EXPECT_EQ(CSliderTravel(110, 10, 20, 70).ThumbStartFor(45), 50);
    EXPECT_EQ(CSliderTravel(10, 10, 0, 100).ThumbStartFor(50), 0);
}

class SliderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_fExchangePW = 1.0;
        // The parent owns the slider as its Qt child and deletes it, so the fixture needs no
        // teardown.
        slider = new CQVBitSlider(Qt::Horizontal, &parent);
        slider->SetDlgCtrlID(1105);
        slider->setGeometry(0, 0, 110, 20);
        // 110 pixels of track less this 10-pixel thumb leave 100 to travel.
        thumb = MakeSolid(10, 12, Qt::darkGray);
        slider->SetBitmaps(nullptr, nullptr, &thumb);
    }

    RecordingParent parent{{WM_SLIDER_POS}};
    CQVBitSlider *slider = nullptr;
    QImage thumb;
};

// The cases accept a range when min is below max and max is above 0: -10 to 0 fails the second
// condition, -10 to 10 meets both.
TEST_F(SliderFixture, RangesWithoutRoomOrPositiveMaximumAreRefused)
{
    struct Case
    {
        int min, max;
        BOOL taken;
    };
    for (const Case &c : {Case{5, 5, FALSE}, Case{9, 2, FALSE}, Case{-10, 0, FALSE},
                          Case{-10, -5, FALSE}, Case{0, 50, TRUE}, Case{-10, 10, TRUE}}) {
        // Each case starts from a known range, so a refusal shows as 0 to 100 left unchanged.
        ASSERT_TRUE(slider->SetRange(0, 100));
        EXPECT_EQ(slider->SetRange(c.min, c.max), c.taken) << c.min << ".." << c.max;
        EXPECT_EQ(slider->GetRangeMin(), c.taken ? c.min : 0);
        EXPECT_EQ(slider->GetRangeMax(), c.taken ? c.max : 100);
    }
}

TEST_F(SliderFixture, SetPosIsClampedIntoTheRange)
{
    slider->SetRange(10, 60);
    struct Case
    {
        int pos, expected, thumbLeft;
    };
    // In 10 to 60, position 35 is halfway, hence the thumb at 50. A value that had to be clamped
    // still returns TRUE.
    for (const Case &c : {Case{-5, 10, 0}, Case{5, 10, 0}, Case{35, 35, 50}, Case{60, 60, 100},
                          Case{900, 60, 100}}) {
        EXPECT_TRUE(slider->SetPos(c.pos));
        EXPECT_EQ(slider->GetPos(), c.expected) << c.pos;
        EXPECT_EQ(slider->ThumbRect().left(), c.thumbLeft) << c.pos;
    }
    EXPECT_EQ(slider->ThumbRect().top(), 4); // centred across: (20 - 12) / 2
    // Setting the position from code must not notify the parent.
    EXPECT_TRUE(parent.notices.empty());
}

TEST_F(SliderFixture, DragAtTheStartStepsDownOnePerMoveToTheMinimum)
{
    // From 2 the press takes one step and the first move another; the last two moves find the
    // minimum already reached. All four events still notify, even those that change nothing.
    slider->SetPos(2);
    SendMouse(slider, QEvent::MouseButtonPress, QPoint(0, 10));
    EXPECT_EQ(slider->GetPos(), 1);
    EXPECT_EQ(slider->ThumbRect().left(), 0);
    for (int i = 0; i < 3; ++i)
        SendMouse(slider, QEvent::MouseMove, QPoint(0, 10));
    EXPECT_EQ(slider->GetPos(), 0);
    EXPECT_EQ(parent.notices.size(), 4u);
    for (const auto &n : parent.notices) {
        EXPECT_EQ(n.wParam, 1105u);
        EXPECT_EQ(n.lParam, 0);
    }
}

TEST_F(SliderFixture, DragToTheEndReachesTheMaximumAndLeavingEndsIt)
{
    SendMouse(slider, QEvent::MouseButtonPress, QPoint(50, 10));
    SendMouse(slider, QEvent::MouseMove, QPoint(109, 10));
    EXPECT_EQ(slider->GetPos(), 100);
    // QRect::right() is left + width - 1, so a thumb starting at 100 ends at 109.
    EXPECT_EQ(slider->ThumbRect().right(), 109);
    // Beyond the right edge the pointer has left: the drag ends, nothing more is sent.
    SendMouse(slider, QEvent::MouseMove, QPoint(110, 10));
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_FALSE(slider->IsTimerRunning(CSliderBase::kTimerDragWatch));
    SendMouse(slider, QEvent::MouseMove, QPoint(60, 10));
    EXPECT_EQ(slider->GetPos(), 100);
    EXPECT_EQ(parent.notices.size(), 2u);
}

TEST_F(SliderFixture, ReleaseSendsOnlyAfterAPress)
{
    SendMouse(slider, QEvent::MouseButtonRelease, QPoint(50, 10));
    EXPECT_TRUE(parent.notices.empty());
    SendMouse(slider, QEvent::MouseButtonPress, QPoint(55, 10));
    SendMouse(slider, QEvent::MouseButtonRelease, QPoint(55, 10));
    // The press and the release notify once each, although the release leaves the position at 50.
    EXPECT_EQ(parent.notices.size(), 2u);
    EXPECT_EQ(slider->GetPos(), 50);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_FALSE(slider->IsTimerRunning(CSliderBase::kTimerDragWatch));
}

TEST_F(SliderFixture, WheelNeverMovesTheSlider)
{
    for (int pos : {0, 50, 100}) {
        slider->SetPos(pos);
        SendWheel(slider, QPoint(50, 10), 120);
        SendWheel(slider, QPoint(50, 10), -120);
        EXPECT_EQ(slider->GetPos(), pos);
    }
    EXPECT_TRUE(parent.notices.empty());
}

// Lets a test fire the drag-watch timer by hand and choose where the pointer seems to be, so
// neither real time nor the real cursor plays a part.
class WatchedSlider : public CQVBitSlider
{
public:
    using CQVBitSlider::CQVBitSlider;
    using CQVBitSlider::OnTimer;
    QPoint cursor;

protected:
    QPoint CursorPos() const override { return cursor; }
};

TEST(QVBitSlider, LeavingWhileDraggingEndsTheDragWithoutRelease)
{
    g_fExchangePW = 1.0;
    WatchedSlider slider;
    slider.setGeometry(0, 0, 110, 20);
    SendMouse(&slider, QEvent::MouseButtonPress, QPoint(50, 10));
    ASSERT_TRUE(slider.IsTimerRunning(CSliderBase::kTimerDragWatch));
    slider.cursor = slider.mapToGlobal(QPoint(50, 10));
    slider.OnTimer(CSliderBase::kTimerDragWatch);
    EXPECT_TRUE(slider.IsDragging());
    // y 40 lies below the 20-pixel-high slider. No mouse event is sent, so the timer check alone
    // has to end the drag.
    slider.cursor = slider.mapToGlobal(QPoint(50, 40));
    slider.OnTimer(CSliderBase::kTimerDragWatch);
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_FALSE(slider.IsTimerRunning(CSliderBase::kTimerDragWatch));
}

TEST(QVBitSlider, VerticalRunsAlongY)
{
    g_fExchangePW = 1.0;
    CQVBitSlider slider(Qt::Vertical);
    slider.setGeometry(0, 0, 20, 112);
    // Without bitmaps the thumb is 12 by 12, centred across at (20 - 12) / 2 = 4, with 112 - 12 =
    // 100 pixels to travel.
    EXPECT_EQ(slider.ThumbRect(), QRect(4, 0, 12, 12));
    slider.SetPos(50);
    EXPECT_EQ(slider.ThumbRect(), QRect(4, 50, 12, 12));
    // 106 less half the thumb is 100, the end of the travel.
    SendMouse(&slider, QEvent::MouseButtonPress, QPoint(10, 106));
    EXPECT_EQ(slider.GetPos(), 100);
}

TEST(QVBitSlider, ThumbSizeFollowsTheDisplayScale)
{
    g_fExchangePW = 1.6;
    CQVBitSlider slider;
    slider.setGeometry(0, 0, 200, 40);
    const QImage thumb = MakeSolid(10, 15, Qt::gray);
    slider.SetBitmaps(nullptr, nullptr, &thumb);
    EXPECT_EQ(slider.ThumbRect().size(), QSize(16, 24));
    // The scale is global to the process; putting it back keeps later tests from inheriting 1.6.
    g_fExchangePW = 1.0;
}

TEST(BitSlider, NotifiesItsValueAndShowsPercent)
{
    g_fExchangePW = 1.0;
    RecordingParent parent({WM_SLIDER_POS});
    auto *slider = new CBitSlider(Qt::Vertical, &parent);
    slider->setGeometry(0, 0, 12, 110);
    const QImage bg = MakeSolid(12, 110, Qt::lightGray);
    const QImage fill = MakeSolid(12, 110, Qt::blue);
    const QImage thumb = MakeSolid(12, 10, Qt::black);
    slider->SetBitmaps(&bg, &fill, &thumb);
    // This value, rather than a control ID, is expected as wParam in every notice.
    slider->SetNotifyValue(77);
    slider->SetToolTipFlag(true);

    SendMouse(slider, QEvent::MouseButtonPress, QPoint(6, 0));
    EXPECT_EQ(slider->GetPos(), 0);
    EXPECT_EQ(slider->ThumbRect(), QRect(0, 0, 12, 10));
    // The vertical slider's tip counts from the bottom: position 0 reads 100%. Pointer 30 later
    // gives thumb start 30 - 5 = 25, so position 25 reads 75%.
    EXPECT_EQ(slider->ToolTipText(), QStringLiteral("100%"));
    EXPECT_EQ(slider->toolTip(), QStringLiteral("100%"));
    SendMouse(slider, QEvent::MouseMove, QPoint(6, 30));
    EXPECT_EQ(slider->GetPos(), 25);
    EXPECT_EQ(slider->ToolTipText(), QStringLiteral("75%"));
    SendMouse(slider, QEvent::MouseButtonRelease, QPoint(6, 30));
    ASSERT_EQ(parent.notices.size(), 3u);
    for (const auto &n : parent.notices)
        EXPECT_EQ(n.wParam, 77u);
    // grab() renders the widget, so this also runs its painting with all three bitmaps set.
    EXPECT_FALSE(slider->grab().isNull());
}

} // namespace
