/*
 * Drives the skinned scroll bar and the frame that wraps a view with synthetic mouse events,
 * hand-fired timer ticks and scroll messages, then checks notices, positions and geometry. The bar
 * tests use a recording parent that answers line, page and thumb-position notices by moving the
 * bar, so a held button repeats against a bar that really moves. The frame tests wrap a view with
 * SkinWndScroll and follow scrolling both ways between the skinned bars and the view's own, then
 * undo the wrapping. Frames are deleted later, so posted deletions must be flushed before checking
 * that one is gone.
 */
#include "ToolkitIIITestSupport.h"

#include "foundation/DisplayScale.h"
#include "ui/SkinScrollBar.h"
#include "ui/SkinScrollWnd.h"
#include "ui/SkinWndScroll.h"
#include "ui/ToolkitMessages.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace toolkit3test;

namespace {

// The using declaration makes OnTimer public, so the tests fire ticks themselves instead of
// waiting for real time to pass.
class TestBar : public CSkinScrollBar
{
public:
    using CSkinScrollBar::CSkinScrollBar;
    using CSkinScrollBar::OnTimer;
};

// The last reachable position is nMax - nPage + 1, not nMax: Info(0, 99, 10, 0) scrolls from 0 to
// 90. The mask leaves out the track position.
SCROLLINFO Info(int nMin, int nMax, UINT page, int pos)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = nMin;
    si.nMax = nMax;
    si.nPage = page;
    si.nPos = pos;
    return si;
}

// A vertical bar 200 pixels long whose parent scrolls as the frame would: every line or
// page notice moves the bar's position, clamped to the range.
class BarFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A global that outlives a single test, so it is set again here; the pixel coordinates
        // below assume a factor of 1.
        g_fExchangePW = 1.0;
        // The bar is a child of the parent member and is destroyed with it, so the fixture has no
        // delete.
        bar = new TestBar(Qt::Vertical, &parent);
        bar->setGeometry(0, 0, 15, 200);
        bar->SetScrollInfo(Info(0, 99, 10, 0));
        parent.onNotice = [this](const RecordingParent::Notice &n) {
            SCROLLINFO si = bar->ScrollInfo();
            const int last = si.nMax - int(si.nPage) + 1;
            int pos = si.nPos;
            // The low word of wParam is the scroll code; for a thumb position the high word
            // carries the target.
            switch (LOWORD(n.wParam)) {
            case SB_LINEUP:
                pos -= 1;
                break;
            case SB_LINEDOWN:
                pos += 1;
                break;
            case SB_PAGEUP:
                pos -= int(si.nPage);
                break;
            case SB_PAGEDOWN:
                pos += int(si.nPage);
                break;
            case SB_THUMBPOSITION:
                pos = HIWORD(n.wParam);
                break;
            // SB_THUMBTRACK and SB_ENDSCROLL end up here, so this parent does not move the bar
            // while the thumb is being dragged.
            default:
                return;
            }
            // Writes back the position alone, leaving range and page as they were. The clamp needs
            // nMin <= last, which the ranges used here satisfy.
            si.fMask = SIF_POS;
            si.nPos = std::clamp(pos, si.nMin, last);
            bar->SetScrollInfo(si);
        };
    }

    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const auto &n : parent.notices)
            codes.push_back(LOWORD(n.wParam));
        return codes;
    }

    // Runs the repeat timer until the bar stops it; returns the number of ticks.
    int RepeatUntilStopped()
    {
        // The delay tick comes first because it is what starts the repeat timer; it counts as tick
        // 1. The limit of 1000 ends the loop if the bar never stops its timer.
        bar->OnTimer(CSkinScrollBar::kTimerDelay);
        int ticks = 1;
        while (bar->IsTimerRunning(CSkinScrollBar::kTimerRepeat) && ticks < 1000) {
            bar->OnTimer(CSkinScrollBar::kTimerRepeat);
            ++ticks;
        }
        return ticks;
    }

    RecordingParent parent{{WM_VSCROLL, WM_HSCROLL}};
    TestBar *bar = nullptr;
};

TEST_F(BarFixture, HeldDownArrowStopsAtTheLastPage)
{
    // The arrows take 15 pixels at each end of the 200-pixel bar, so y = 195 is in the lower one
    // (185 to 199).
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(7, 195));
    ASSERT_EQ(Codes(), std::vector<int>{SB_LINEDOWN});
    EXPECT_EQ(bar->PressedPart(), SB_LINEDOWN);
    EXPECT_TRUE(bar->IsTimerRunning(CSkinScrollBar::kTimerDelay));

    RepeatUntilStopped();
    // 99 - 10 + 1 = 90. The press sends one notice and the timer ticks the other 89, so reaching
    // the end must not produce an extra one.
    EXPECT_EQ(bar->ScrollInfo().nPos, 90);
    EXPECT_FALSE(bar->IsTimerRunning(CSkinScrollBar::kTimerRepeat));
    EXPECT_EQ(parent.notices.size(), 90u);

    SendMouse(bar, QEvent::MouseButtonRelease, QPoint(7, 195));
    EXPECT_EQ(bar->PressedPart(), -1);
    EXPECT_EQ(parent.notices.size(), 90u);
}

TEST_F(BarFixture, HeldUpArrowStopsAtTheMinimum)
{
    // A minimum other than zero shows that the bar stops at nMin: from 25 down to 20 takes five
    // notices. Setting the position directly sends none.
    bar->SetScrollInfo(Info(20, 119, 10, 25));
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(7, 3));
    RepeatUntilStopped();
    EXPECT_EQ(bar->ScrollInfo().nPos, 20);
    EXPECT_FALSE(bar->IsTimerRunning(CSkinScrollBar::kTimerRepeat));
    EXPECT_EQ(parent.notices.size(), 5u);
}

TEST_F(BarFixture, SlidingOffTheArrowPausesTheRepeat)
{
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(7, 195));
    bar->OnTimer(CSkinScrollBar::kTimerDelay);
    // One notice from the press and one from the delay tick.
    ASSERT_EQ(parent.notices.size(), 2u);
    // y = 100 is off the arrow, so the next repeat tick must send nothing, yet the press stays
    // active. Back at y = 190, inside the arrow, the following tick scrolls again.
    SendMouse(bar, QEvent::MouseMove, QPoint(7, 100));
    EXPECT_TRUE(bar->IsPointerOutside());
    bar->OnTimer(CSkinScrollBar::kTimerRepeat);
    EXPECT_EQ(parent.notices.size(), 2u);
    SendMouse(bar, QEvent::MouseMove, QPoint(7, 190));
    bar->OnTimer(CSkinScrollBar::kTimerRepeat);
    EXPECT_EQ(parent.notices.size(), 3u);
}

TEST_F(BarFixture, HeldTrackPagesUntilTheThumbReachesThePointer)
{
    // The thumb is 17 pixels long and travels 153 pixels over 90 positions. Six pages bring it to
    // position 60, 102 pixels down the track, where it covers y = 117 to 133 and so reaches the
    // pointer at 120.
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(7, 120));
    RepeatUntilStopped();
    for (int code : Codes())
        EXPECT_EQ(code, SB_PAGEDOWN);
    EXPECT_TRUE(bar->PartRect(SB_THUMBTRACK).contains(QPoint(7, 120)));
    EXPECT_FALSE(bar->IsTimerRunning(CSkinScrollBar::kTimerRepeat));
}

TEST_F(BarFixture, ThumbDragReportsTrackThenPositionThenEnd)
{
    const QRect thumb = bar->PartRect(SB_THUMBTRACK);
    // The track is 200 - 2 * 15 = 170 pixels, and a page of 10 out of 100 positions gives a thumb
    // of 17, starting right below the upper arrow.
    ASSERT_EQ(thumb, QRect(0, 15, 15, 17));
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(7, 20));
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_TRUE(parent.notices.empty());

    SendMouse(bar, QEvent::MouseMove, QPoint(7, 20 + 17));   // 17 * 90 / 153 = 10
    SendMouse(bar, QEvent::MouseMove, QPoint(7, 20 + 17));   // unchanged: nothing sent
    SendMouse(bar, QEvent::MouseMove, QPoint(7, 20 + 1000)); // clamped to the last page
    SendMouse(bar, QEvent::MouseButtonRelease, QPoint(7, 1020));

    // The two tracking notices, then the final position, then the end notice; the repeated move
    // adds nothing.
    ASSERT_EQ(parent.notices.size(), 4u);
    EXPECT_EQ(parent.notices[0].wParam, MAKEWPARAM(SB_THUMBTRACK, 10));
    EXPECT_EQ(parent.notices[1].wParam, MAKEWPARAM(SB_THUMBTRACK, 90));
    EXPECT_EQ(parent.notices[2].wParam, MAKEWPARAM(SB_THUMBPOSITION, 90));
    EXPECT_EQ(parent.notices[3].wParam, MAKEWPARAM(SB_ENDSCROLL, 0));
    // lParam carries the bar's handle, which tells the parent which bar is speaking.
    EXPECT_EQ(parent.notices[0].lParam, reinterpret_cast<LPARAM>(bar->GetSafeHwnd()));
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(bar->ScrollInfo().nTrackPos, -1);
    // The bar got here through the parent's answer to SB_THUMBPOSITION, as the fixture ignores the
    // tracking notices.
    EXPECT_EQ(bar->ScrollInfo().nPos, 90);
}

TEST_F(BarFixture, DragWithAMinimumStaysInsideTheRange)
{
    bar->SetScrollInfo(Info(1000, 1099, 10, 1000));
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(7, 20));
    // Dragging above the track clamps to 1000, which is already the position, so no notice is
    // sent. The next move clamps to 1099 - 10 + 1 = 1090, and that is the single notice expected.
    SendMouse(bar, QEvent::MouseMove, QPoint(7, -500));
    SendMouse(bar, QEvent::MouseMove, QPoint(7, 500));
    ASSERT_EQ(parent.notices.size(), 1u);
    EXPECT_EQ(parent.notices[0].wParam, MAKEWPARAM(SB_THUMBTRACK, 1090));
}

TEST_F(BarFixture, DoubleClickDoesNothing)
{
    // The event is sent on its own, without a press before it, and over the lower arrow, where a
    // plain press would scroll.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(7, 195), QPointF(7, 195), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &dbl);
    EXPECT_TRUE(parent.notices.empty());
    EXPECT_EQ(bar->PressedPart(), -1);
}

TEST_F(BarFixture, HoverFollowsThePointerAndEndsOnLeave)
{
    SendHover(bar, QPoint(7, 3));
    EXPECT_EQ(bar->HoverPart(), SB_LINEUP);
    SendHover(bar, QPoint(7, 20));
    EXPECT_EQ(bar->HoverPart(), SB_THUMBTRACK);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_EQ(bar->HoverPart(), -1);
}

TEST_F(BarFixture, ScrollInfoCopiesOnlyTheChosenFields)
{
    // Range and page differ from the fixture's on purpose: with the mask cut to SIF_POS, 0, 99 and
    // 10 must survive and the position alone becomes 9.
    SCROLLINFO si = Info(5, 50, 7, 9);
    si.fMask = SIF_POS;
    bar->SetScrollInfo(si);
    SCROLLINFO out;
    // The mask of the receiving structure selects what is filled in, so it must be set before the
    // call.
    out.fMask = SIF_ALL;
    bar->GetScrollInfo(out);
    EXPECT_EQ(out.nMin, 0);
    EXPECT_EQ(out.nMax, 99);
    EXPECT_EQ(out.nPage, 10u);
    EXPECT_EQ(out.nPos, 9);
    EXPECT_EQ(out.nTrackPos, -1);
}

TEST(SkinScrollBar, SkinCellsSetTheThicknessAndNarrowCellsAreRefused)
{
    g_fExchangePW = 1.0;
    CSkinScrollBar bar(Qt::Vertical);
    bar.setGeometry(0, 0, 40, 200);
    // Cells 30 pixels wide are twice the plain thickness of 15: the scale becomes 2, the thickness
    // stays 15 and the bar shrinks from 40 to 30 pixels.
    const QImage skin30 = MakeScrollSkin(30);
    EXPECT_TRUE(bar.SetBitmap(&skin30));
    EXPECT_EQ(bar.width(), 30);
    EXPECT_EQ(bar.BitmapScale(), 2);
    EXPECT_EQ(bar.Thickness(), 15);

    const QImage narrow = MakeScrollSkin(10);
    EXPECT_FALSE(bar.SetBitmap(&narrow));
    // Refusing an image also drops the one set before, so the bar falls back to plain drawing
    // instead of keeping the 30-pixel skin.
    EXPECT_EQ(bar.GetBitmap(), nullptr);
    EXPECT_EQ(bar.Thickness(), 15);
    // The plain bar still lays out and paints.
    EXPECT_FALSE(bar.grab().isNull());
}

class FrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_fExchangePW = 1.0;
        host.resize(300, 300);
        list = new QListWidget(&host);
        // Enough long rows to overflow the 200 by 150 list, so its own vertical bar has a real
        // range to mirror.
        for (int i = 0; i < 200; ++i)
            list->addItem(
                QStringLiteral("Participant %1 with a rather long name to scroll").arg(i));
        list->setGeometry(10, 10, 200, 150);
        // The host must be shown, because isVisible() on a child is false while its window is
        // hidden.
        host.show();
        skin = MakeScrollSkin(15);
    }

    RecordingParent host{{}};
    QListWidget *list = nullptr;
    QImage skin;
};

TEST_F(FrameFixture, SkinningTwiceGivesTheSameFrame)
{
    CSkinScrollWnd *frame = SkinWndScroll(list, &skin);
    ASSERT_NE(frame, nullptr);
    // A second call must find the existing frame, not wrap the view again.
    EXPECT_EQ(SkinWndScroll(list, &skin), frame);
    EXPECT_EQ(CSkinScrollWnd::FrameOf(list), frame);
    EXPECT_EQ(frame->geometry(), QRect(10, 10, 200, 150));
    EXPECT_EQ(list->parentWidget(), frame->LimitWindow());
    EXPECT_EQ(frame->LimitWindow()->objectName(), QStringLiteral("LIMIT"));
    // The view's own bar lies outside the clip.
    QCoreApplication::processEvents();
    // Without a visible bar of its own, the view would have nothing to hide and the width checks
    // below would prove little.
    ASSERT_TRUE(list->verticalScrollBar()->isVisibleTo(list));
    EXPECT_TRUE(frame->VerticalBar()->isVisibleTo(frame));
    // The view is made wider than the clip window by the part its own bar occupies, while its
    // viewport fills the clip exactly.
    EXPECT_GT(list->width(), frame->LimitWindow()->width());
    EXPECT_EQ(list->viewport()->width(), frame->LimitWindow()->width());
}

TEST_F(FrameFixture, BarsTrackTheViewAndScrollIt)
{
    CSkinScrollWnd *frame = SkinWndScroll(list, &skin);
    QCoreApplication::processEvents();
    CSkinScrollBar *vbar = frame->VerticalBar();
    ASSERT_TRUE(vbar->isVisible());
    EXPECT_EQ(vbar->width(), frame->BarWidth());
    EXPECT_EQ(frame->BarWidth(), 15);

    QScrollBar *real = list->verticalScrollBar();
    EXPECT_EQ(vbar->ScrollInfo().nPos, real->value());
    // Converts the Win32 range, whose maximum includes the last page, to Qt's, whose maximum is
    // the last reachable value.
    EXPECT_EQ(vbar->ScrollInfo().nMax - int(vbar->ScrollInfo().nPage) + 1, real->maximum());

    ::SendMessage(frame->GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                  reinterpret_cast<LPARAM>(vbar->GetSafeHwnd()));
    EXPECT_EQ(real->value(), real->minimum() + real->singleStep());
    EXPECT_EQ(vbar->ScrollInfo().nPos, real->value());

    // The view scrolled by other means: the bar follows.
    real->setValue(real->maximum());
    // No events are processed in between, so the bar has to follow directly from the view's
    // change.
    EXPECT_EQ(vbar->ScrollInfo().nPos, real->maximum());
}

// A view that sets its range while it is being resized, as the participant tree does.
class ResizeRangedView : public QAbstractScrollArea
{
public:
    using QAbstractScrollArea::QAbstractScrollArea;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        // Stands for content 1000 pixels high. Both values change inside the resize, so the frame
        // hears of a new range while it is still resizing the view.
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setRange(0, std::max(0, 1000 - viewport()->height()));
    }
};

TEST_F(FrameFixture, RangeSetDuringTheFramesOwnResizeReachesTheBar)
{
    auto *view = new ResizeRangedView(&host);
    view->setGeometry(220, 10, 60, 100);
    CSkinScrollWnd *frame = SkinWndScroll(view, &skin);
    // Grows and then shrinks, so a page or range left over from the previous size shows up as a
    // mismatch.
    for (int height : {120, 260, 90}) {
        SkinWndScrollMove(view, 220, 10, 60, height);
        QCoreApplication::processEvents();
        const SCROLLINFO expected = CSkinScrollWnd::InfoFromScrollBar(view->verticalScrollBar());
        EXPECT_EQ(frame->VerticalBar()->ScrollInfo().nPage, expected.nPage) << height;
        EXPECT_EQ(frame->VerticalBar()->ScrollInfo().nMax, expected.nMax) << height;
    }
}

TEST_F(FrameFixture, ThumbPositionBeyondSixteenBitsReachesTheView)
{
    // 100000 does not fit the 16 bits a notice has for the position; cut to its low word it would
    // be 34464.
    auto *text = new QPlainTextEdit(&host);
    text->setGeometry(10, 170, 200, 100);
    text->verticalScrollBar()->setRange(0, 100000);
    CSkinScrollWnd *frame = SkinWndScroll(text, &skin);
    CSkinScrollBar *vbar = frame->VerticalBar();
    // Set again because wrapping resizes the editor, which may work out its own range anew.
    text->verticalScrollBar()->setRange(0, 100000);
    QCoreApplication::processEvents();
    vbar->resize(15, 100);
    SendMouse(vbar, QEvent::MouseButtonPress, vbar->PartRect(SB_THUMBTRACK).center());
    SendMouse(vbar, QEvent::MouseMove, QPoint(7, 1000));
    // Checked before the release: the view already follows while the thumb is being dragged.
    EXPECT_EQ(text->verticalScrollBar()->value(), 100000);
    SendMouse(vbar, QEvent::MouseButtonRelease, QPoint(7, 1000));
    EXPECT_EQ(vbar->ScrollInfo().nPos, 100000);
}

TEST_F(FrameFixture, LeftScrollBarPutsTheCornerAtTheBottomLeft)
{
    list->setLayoutDirection(Qt::RightToLeft);
    // Both bars are forced on, so there is a corner between them to place.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CSkinScrollWnd *frame = SkinWndScroll(list, &skin);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->CornerKind(), 1);
    EXPECT_EQ(frame->VerticalBar()->x(), 1);
    // Resizing the frame directly must lay out the bars again along with the clip window.
    frame->resize(220, 160);
    EXPECT_EQ(frame->HorizontalBar()->width(), frame->LimitWindow()->width());
}

TEST_F(FrameFixture, UnskinGivesTheViewBackAndIsHarmlessTwice)
{
    CSkinScrollWnd *frame = SkinWndScroll(list, &skin);
    // The view is still the handle callers use, but the move lands on the frame around it.
    SkinWndScrollMove(list, 20, 20, 180, 120);
    EXPECT_EQ(frame->geometry(), QRect(20, 20, 180, 120));
    EXPECT_TRUE(SkinWndScrollShow(list, false));
    EXPECT_FALSE(frame->isVisible());
    SkinWndScrollShow(list, true);

    QPointer<CSkinScrollWnd> watch(frame);
    EXPECT_TRUE(UnskinWndScroll(list));
    // The frame is deleted through a posted event, which this call delivers; without it the watch
    // pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(list->parentWidget(), &host);
    // The view takes over the place the frame had last, not the one it had before it was wrapped.
    EXPECT_EQ(list->geometry(), QRect(20, 20, 180, 120));
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Unwrapping a view that has no frame still reports success, whereas showing it through the
    // frame call then returns false.
    EXPECT_TRUE(UnskinWndScroll(list));
    EXPECT_FALSE(SkinWndScrollShow(list, true));
}

TEST_F(FrameFixture, LayoutSlotPassesToTheFrame)
{
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(list);
    CSkinScrollWnd *frame = SkinWndScroll(list, &skin);
    // The frame takes over the list's slot in the layout, and unwrapping hands the same index
    // back, so the order of the layout survives.
    EXPECT_EQ(layout->indexOf(frame), 0);
    EXPECT_EQ(layout->indexOf(list), -1);
    UnskinWndScroll(list);
    EXPECT_EQ(layout->indexOf(list), 0);
}

TEST_F(FrameFixture, DestroyingTheViewRemovesTheFrame)
{
    QPointer<CSkinScrollWnd> frame(SkinWndScroll(list, &skin));
    // Here the view goes first, without UnskinWndScroll; its frame must notice this and schedule
    // its own deletion.
    delete list;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
}

} // namespace
