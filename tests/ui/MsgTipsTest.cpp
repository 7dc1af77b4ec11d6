#include "ToolkitRoomFake.h"
#include "support/PictureCheck.h"
#include "UiTestSupport.h"

#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/QvPngButton.h"
#include "ui/DlgShowManyMsg.h"
#include "ui/DlgUserlistMsg.h"
#include "ui/MsgTipsDlg.h"
#include "ui/MsgTipsOwner.h"
#include "ui/TransparentStatic.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Tip = CMsgTipsDlg;

// Runs the tip's timers by hand, as the window would, one step at a time.
void Step(Tip *tip, UINT_PTR id)
{
    ASSERT_TRUE(tip->IsTimerRunning(id)) << "timer " << id;
    tip->OnTimer(id);
}

// Steps one timer until another one takes over; returns the steps taken.
int RunWhile(Tip *tip, UINT_PTR id)
{
    int steps = 0;
    while (tip && tip->IsTimerRunning(id) && steps < 100) {
        tip->OnTimer(id);
        ++steps;
    }
    return steps;
}

void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct TipFixture
{
    TipFixture()
    {
        UiTest::EnsureFonts();
        room.setGeometry(100, 100, 800, 600);
        room.show();
    }
    QWidget room;
    CMsgTipsOwner owner{&room};
};

TEST(MsgTipsTest, ANewTipHoldsAtOnceThenSlidesAwayAndDeletesItself)
{
    TipFixture f;
    f.owner.ShowMsgTip(QStringLiteral("Alice joined the conference"));
    QPointer<Tip> tip = f.owner.GetTip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->GetTipRect(), CMsgTipsOwner::TipRect(f.room.frameGeometry()));
    EXPECT_EQ(tip->GetTipRect().width(), Scaled(200));
    EXPECT_EQ(tip->GetLabel()->GetWindowText(), QStringLiteral("Alice joined the conference"));
    EXPECT_TRUE(tip->isVisible());
    const QImage shot = Picture::Shot(*tip, QStringLiteral("msg-tip.png"));
    // The text in the tip's blue on its white plate.
    const QRect text = Picture::RectIn(tip->GetLabel(), tip);
    EXPECT_TRUE(Picture::HasColour(shot, text, QColor(0x33, 0x85, 0xED), 40));
    EXPECT_TRUE(Picture::MostlyColour(shot, shot.rect(), Qt::white, 0.5, 8));

    // Full width already: the first step holds.
    Step(tip, Tip::kGrowTimer);
    EXPECT_EQ(tip->GetState(), Tip::StateHolding);
    EXPECT_FALSE(tip->IsTimerRunning(Tip::kGrowTimer));
    Step(tip, Tip::kHoldTimer);
    EXPECT_TRUE(tip->IsTimerRunning(Tip::kShrinkTimer));

    // It narrows by one step at a time from the right.
    const QRect full = tip->GetTipRect();
    tip->OnTimer(Tip::kShrinkTimer);
    EXPECT_EQ(tip->GetState(), Tip::StateShrinking);
    EXPECT_EQ(tip->GetTipRect(), QRect(full.left(), full.top(), full.width() - Tip::Step(),
                                       full.height()));
    const int steps = RunWhile(tip, Tip::kShrinkTimer);
    EXPECT_EQ(steps, (full.width() - 1) / Tip::Step() + 1);
    EXPECT_EQ(tip->GetState(), Tip::StateGone);

    // Told the owner from inside its own timer handling: it goes afterwards, not there.
    EXPECT_EQ(f.owner.GetTip(), nullptr);
    EXPECT_TRUE(tip);
    EXPECT_FALSE(tip->isVisible());
    FlushDeletes();
    EXPECT_FALSE(tip);
}

// Counts the paint events a widget gets.
struct PaintCounter : QObject
{
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// Where the windowing system shapes windows, a slide step shows less or more of the same
// plate: the window keeps its size (resized, it had its backing store made again and was
// repainted whole at every step), its mask is the width the tip has come to, and nothing is
// painted again. Elsewhere the window itself takes the width.
class MsgTipsSlideTest : public ::testing::TestWithParam<bool>
{
};

// The window's own slide timers stopped: the test steps it by hand.
void StopTimers(Tip *tip)
{
    for (const UINT_PTR timer : {Tip::kGrowTimer, Tip::kHoldTimer, Tip::kShrinkTimer})
        tip->KillTimer(timer);
}

// One step of the given timer by hand, the window's own timers stopped after it: the test
// waits for paints between steps, and a timer of the window's firing meanwhile would step
// again.
void StepAlone(Tip *tip, UINT_PTR id)
{
    tip->OnTimer(id);
    StopTimers(tip);
}

TEST_P(MsgTipsSlideTest, AStepShowsTheWidthTheTipHasComeTo)
{
    const bool byMask = GetParam();
    TipFixture f;
    f.owner.ShowMsgTip(QStringLiteral("Alice joined the conference"));
    QPointer<Tip> tip = f.owner.GetTip();
    ASSERT_TRUE(tip);
    tip->SetSlideByMask(byMask);
    const QRect plate = tip->GetTipRect();
    StepAlone(tip, Tip::kGrowTimer);
    ASSERT_EQ(tip->GetState(), Tip::StateHolding);
    // A new text makes it shrink away and come back with it.
    f.owner.ShowMsgTip(QStringLiteral("Bob joined the conference"));
    StopTimers(tip);
    ASSERT_TRUE(TestSupport::WaitSettled(tip));
    EXPECT_TRUE(tip->mask().isEmpty());

    const auto shows = [&](int width) {
        SCOPED_TRACE(width);
        EXPECT_TRUE(tip->isVisible());
        if (byMask) {
            EXPECT_EQ(tip->geometry(), plate);
            EXPECT_EQ(tip->mask(), width < plate.width() ? QRegion(0, 0, width, plate.height())
                                                         : QRegion());
        } else {
            EXPECT_EQ(tip->geometry(), QRect(plate.topLeft(), QSize(width, plate.height())));
            EXPECT_TRUE(tip->mask().isEmpty());
        }
    };
    PaintCounter counter;
    tip->installEventFilter(&counter);
    tip->GetLabel()->installEventFilter(&counter);
    for (int width = plate.width() - Tip::Step(); width >= 1; width -= Tip::Step()) {
        StepAlone(tip, Tip::kShrinkTimer);
        QCoreApplication::processEvents();
        ASSERT_EQ(tip->GetTipRect().width(), width);
        shows(width);
    }
    if (byMask) {
        EXPECT_EQ(counter.paints, 0);
    }
    StepAlone(tip, Tip::kShrinkTimer);
    EXPECT_FALSE(tip->isVisible());
    StepAlone(tip, Tip::kShrinkTimer);
    ASSERT_EQ(tip->GetState(), Tip::StateGone);

    // Back with the new text, growing to the whole plate.
    for (int width = Tip::Step(); width < plate.width() + Tip::Step(); width += Tip::Step()) {
        StepAlone(tip, Tip::kGrowTimer);
        QCoreApplication::processEvents();
        ASSERT_EQ(tip->GetTipRect().width(), std::min(width, plate.width()));
        shows(std::min(width, plate.width()));
    }
    StepAlone(tip, Tip::kGrowTimer);
    EXPECT_EQ(tip->GetState(), Tip::StateHolding);
    ASSERT_TRUE(TestSupport::WaitSettled(tip));
    EXPECT_GT(counter.paints, 0);
    const QImage shot = Picture::Shot(*tip, QStringLiteral("msg-tip-back.png"));
    EXPECT_TRUE(Picture::HasColour(shot, Picture::RectIn(tip->GetLabel(), tip),
                                   QColor(0x33, 0x85, 0xED), 40));
    EXPECT_EQ(tip->GetLabel()->GetWindowText(), QStringLiteral("Bob joined the conference"));
    f.owner.Destroy();
    FlushDeletes();
}

INSTANTIATE_TEST_SUITE_P(ByMaskOrBySize, MsgTipsSlideTest, ::testing::Bool());

// Only the platforms that shape windows slide by the mask (offscreen warns at every mask).
TEST(MsgTipsTest, TheTestsPlatformSlidesBySize)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    TipFixture f;
    f.owner.ShowMsgTip(QStringLiteral("Alice joined the conference"));
    ASSERT_TRUE(f.owner.GetTip());
    EXPECT_FALSE(f.owner.GetTip()->SlidesByMask());
    f.owner.Destroy();
    FlushDeletes();
}

TEST(MsgTipsTest, TheRoomsSkinImageIsThePlateBehindTheText)
{
    TipFixture f;
    // The room gives its tips skin image 920; the tip draws it over its whole plate, so it must
    // be a plate of the tip's size (an icon stretched over the tip smeared a grey ring across
    // the text).
    const QImage *plate = CConfigManger::Instance().LoadPNG(920);
    ASSERT_TRUE(plate && !plate->isNull());
    EXPECT_EQ(plate->size(), QSize(200, 52));
    f.owner.SetBackgroundImage(plate);
    f.owner.ShowMsgTip(QStringLiteral("The recording is saved to /home/alice/Rec_1.mp4"));
    Tip *tip = f.owner.GetTip();
    ASSERT_TRUE(tip);
    const QImage shot = Picture::Shot(*tip, QStringLiteral("msg-tip-skin.png"));
    EXPECT_TRUE(Picture::HasColour(shot, Picture::RectIn(tip->GetLabel(), tip),
                                   QColor(0x33, 0x85, 0xED), 40));
    // Blue text on a light plate: no dark grey anywhere.
    int grey = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - c.green()) < 16 && std::abs(c.green() - c.blue()) < 16
                && c.value() < 160)
                ++grey;
        }
    }
    EXPECT_EQ(grey, 0);
    f.owner.Destroy();
    FlushDeletes();
}

TEST(MsgTipsTest, TheTimersRunAtAboutAFrameAndHoldTwoSeconds)
{
    EXPECT_EQ(Tip::kStepMs, 16u);
    EXPECT_EQ(Tip::kHoldMs, 2000u);
    EXPECT_EQ(Tip::Step(), int(60 * g_fExchangePW));
}

TEST(MsgTipsTest, ASecondMessageShrinksTheTipAndBringsItBackWithTheNewText)
{
    TipFixture f;
    f.owner.ShowMsgTip(QStringLiteral("first"));
    QPointer<Tip> tip = f.owner.GetTip();
    Step(tip, Tip::kGrowTimer);
    f.owner.ShowMsgTip(QStringLiteral("second"));
    EXPECT_EQ(f.owner.GetTip(), tip.data());
    EXPECT_TRUE(tip->IsTextPending());
    EXPECT_FALSE(tip->IsTimerRunning(Tip::kHoldTimer));
    EXPECT_EQ(tip->GetLabel()->GetWindowText(), QStringLiteral("second"));

    RunWhile(tip, Tip::kShrinkTimer);
    EXPECT_EQ(tip->GetState(), Tip::StateGone);
    EXPECT_FALSE(tip->IsTextPending());
    EXPECT_TRUE(tip->IsTimerRunning(Tip::kGrowTimer));
    EXPECT_EQ(f.owner.GetTip(), tip.data());

    const int grow = RunWhile(tip, Tip::kGrowTimer);
    EXPECT_EQ(grow, (Scaled(200) + Tip::Step() - 1) / Tip::Step() + 1);
    EXPECT_EQ(tip->GetState(), Tip::StateHolding);
    EXPECT_EQ(tip->GetTipRect().width(), Scaled(200));
    EXPECT_TRUE(tip->IsTimerRunning(Tip::kHoldTimer));
}

// Once a tip has slid away, the next one's window is made while the room is idle, hidden: the
// next message shows in it, and only one tip exists at a time. A tip taken away with the room
// leaves none behind.
TEST(MsgTipsTest, TheNextTipsWindowIsMadeOnceATipHasSlidAway)
{
    TipFixture f;
    f.owner.ShowMsgTip(QStringLiteral("Alice joined the conference"));
    QPointer<Tip> first = f.owner.GetTip();
    ASSERT_TRUE(first);
    StopTimers(first);
    first->OnTimer(Tip::kGrowTimer);
    first->OnTimer(Tip::kHoldTimer);
    RunWhile(first, Tip::kShrinkTimer);
    ASSERT_EQ(f.owner.GetTip(), nullptr);
    EXPECT_EQ(f.owner.GetSpareTip(), nullptr); // not in the middle of the room's work

    ASSERT_TRUE(TestSupport::WaitFor([&] { return f.owner.GetSpareTip() != nullptr; }, 5000));
    FlushDeletes();
    EXPECT_FALSE(first);
    QPointer<Tip> spare = f.owner.GetSpareTip();
    EXPECT_FALSE(spare->isVisible());
    EXPECT_TRUE(spare->testAttribute(Qt::WA_WState_Created));

    f.owner.ShowMsgTip(QStringLiteral("Bob joined the conference"));
    EXPECT_EQ(f.owner.GetTip(), spare.data());
    EXPECT_EQ(f.owner.GetSpareTip(), nullptr);
    EXPECT_TRUE(spare->isVisible());
    EXPECT_EQ(spare->GetLabel()->GetWindowText(), QStringLiteral("Bob joined the conference"));
    EXPECT_EQ(spare->GetTipRect(), CMsgTipsOwner::TipRect(f.room.frameGeometry()));
    StopTimers(spare);
    spare->OnTimer(Tip::kGrowTimer);
    EXPECT_EQ(spare->GetState(), Tip::StateHolding);

    // Taken away: no window follows it.
    f.owner.Destroy();
    QCoreApplication::processEvents();
    FlushDeletes();
    EXPECT_FALSE(spare);
    EXPECT_EQ(f.owner.GetSpareTip(), nullptr);
}

TEST(MsgTipsTest, AMessageWhileGrowingOnlyReplacesTheText)
{
    TipFixture f;
    f.owner.ShowMsgTip(QStringLiteral("first"));
    QPointer<Tip> tip = f.owner.GetTip();
    Step(tip, Tip::kGrowTimer);
    f.owner.ShowMsgTip(QStringLiteral("second"));
    RunWhile(tip, Tip::kShrinkTimer);
    tip->OnTimer(Tip::kGrowTimer);
    ASSERT_EQ(tip->GetState(), Tip::StateGrowing);
    const QRect before = tip->GetTipRect();
    f.owner.ShowMsgTip(QStringLiteral("third"));
    EXPECT_FALSE(tip->IsTextPending());
    EXPECT_EQ(tip->GetTipRect(), before);
    EXPECT_TRUE(tip->IsTimerRunning(Tip::kGrowTimer));
    EXPECT_EQ(tip->GetLabel()->GetWindowText(), QStringLiteral("third"));
}

TEST(MsgTipsTest, EmptyTextsAndSuppressedTipsShowNothing)
{
    TipFixture f;
    f.owner.ShowMsgTip(QString());
    EXPECT_EQ(f.owner.GetTip(), nullptr);
    UiTest::FakeToolkitRoom room;
    room.suppressTips = true;
    f.owner.ShowMsgTip(QStringLiteral("quiet"));
    EXPECT_EQ(f.owner.GetTip(), nullptr);
}

// A burst of messages while held (a crowd drained at once) shows only its last one, at the
// release of the outer hold, with that message's click action; a held message is dropped when
// the tip is destroyed meanwhile.
TEST(MsgTipsTest, HeldMessagesShowTheLastOneAtTheRelease)
{
    TipFixture f;
    f.owner.HoldMessages();
    f.owner.HoldMessages();
    for (int i = 1; i <= 1000; ++i)
        f.owner.ShowMsgTip(QStringLiteral("Guest %1 joined").arg(i));
    int clicks = 0;
    f.owner.ShowMsgTip(QStringLiteral("last"), [&clicks] { ++clicks; }, QStringLiteral("hint"));
    EXPECT_EQ(f.owner.GetTip(), nullptr);
    f.owner.ReleaseMessages();
    EXPECT_EQ(f.owner.GetTip(), nullptr);
    f.owner.ReleaseMessages();
    QPointer<Tip> tip = f.owner.GetTip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->GetLabel()->GetWindowText(), QStringLiteral("last"));
    EXPECT_TRUE(tip->HasClickAction());

    f.owner.HoldMessages();
    f.owner.ShowMsgTip(QStringLiteral("never shown"));
    f.owner.Destroy();
    f.owner.ReleaseMessages();
    EXPECT_EQ(f.owner.GetTip(), nullptr);
    // An unpaired release changes nothing.
    f.owner.ReleaseMessages();
    f.owner.ShowMsgTip(QStringLiteral("at once"));
    ASSERT_TRUE(f.owner.GetTip());
    EXPECT_EQ(f.owner.GetTip()->GetLabel()->GetWindowText(), QStringLiteral("at once"));
}

TEST(MsgTipsTest, DestroyRemovesTheTip)
{
    TipFixture f;
    f.owner.ShowMsgTip(QStringLiteral("bye"));
    QPointer<Tip> tip = f.owner.GetTip();
    f.owner.Destroy();
    EXPECT_EQ(f.owner.GetTip(), nullptr);
    EXPECT_FALSE(tip->IsTimerRunning(Tip::kGrowTimer));
    FlushDeletes();
    EXPECT_FALSE(tip);
}

struct FitCase
{
    QRect rect;
    QSize text;
    QRect expected;
};

class UserlistMsgFitTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(UserlistMsgFitTest, WidensSymmetricallyToTheText)
{
    EXPECT_EQ(CDlgUserlistMsg::FitRect(GetParam().rect, GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, UserlistMsgFitTest,
    ::testing::Values(FitCase{QRect(100, 50, 200, 40), QSize(50, 14), QRect(100, 50, 200, 40)},
                      FitCase{QRect(100, 50, 200, 40), QSize(190, 14),
                              QRect(100 - (190 + Scaled(30) - 200) / 2, 50, 190 + Scaled(30), 40)},
                      FitCase{QRect(100, 50, 200, 20), QSize(50, 14),
                              QRect(100, 50 - (14 + Scaled(20) - 20) / 2, 200, 14 + Scaled(20))}));

TEST(UserlistMsgTest, ShowsForTwoSecondsThenParksHidden)
{
    UiTest::EnsureFonts();
    const QImage skin = UiTest::SolidImage(QColor(60, 60, 60), QSize(120, 30));
    CDlgUserlistMsg tip;
    tip.SetImage(&skin);
    tip.Create();
    EXPECT_EQ(tip.geometry(), QRect(0, 0, 10, 10));
    tip.SetText(QStringLiteral("Bob is speaking"));
    tip.MoveWindow(200, 100, 160, 36);
    tip.ShowTip(1);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.Surface().GetConstantAlpha(), 200);
    EXPECT_EQ(tip.Surface().GetPushedSize(), tip.size());
    EXPECT_TRUE(tip.IsTimerRunning(CDlgUserlistMsg::kHideTimer));
    // The text in white over the plate, on the layer the screen shows.
    Picture::Shot(tip, QStringLiteral("userlist-tip.png"));
    const QImage &layer = tip.Surface().Layer();
    EXPECT_TRUE(Picture::HasColour(layer, layer.rect(), Qt::white, 40));
    EXPECT_TRUE(Picture::MostlyColour(layer, layer.rect(), QColor(60, 60, 60), 0.5, 8));

    tip.Dispatch({0, 0, 0, nullptr}); // unrelated messages do nothing
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !tip.isVisible(); }, 10000));
    EXPECT_EQ(tip.geometry(), QRect(0, 0, 10, 10));
    // Parking it does not show it again nor start another round.
    EXPECT_FALSE(tip.IsTimerRunning(CDlgUserlistMsg::kHideTimer));
}

TEST(ShowManyMsgTest, ScrollBarFromEighteenLines)
{
    auto lines = [](int n) {
        QStringList list;
        for (int i = 0; i < n; ++i)
            list << QStringLiteral("line %1").arg(i + 1);
        return list.join(QLatin1Char('\n'));
    };
    EXPECT_FALSE(CDlgShowManyMsg::NeedsScrollBar(lines(17)));
    EXPECT_TRUE(CDlgShowManyMsg::NeedsScrollBar(lines(18)));

    UiTest::EnsureFonts();
    CDlgShowManyMsg box(lines(18));
    box.InitDialog();
    EXPECT_EQ(box.size(), QSize(Scaled(500), Scaled(400)));
    EXPECT_EQ(box.GetTextBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(box.GetTextBox()->isReadOnly());
    EXPECT_EQ(box.GetTextBox()->toPlainText(), lines(18));
    const QImage shot = Picture::Shot(box, QStringLiteral("show-many-msg.png"));
    // The lines in the text box, its scroll bar at the right edge.
    const QRect text = Picture::RectIn(box.GetTextBox(), &box);
    EXPECT_TRUE(Picture::ShowsDetail(shot, text.adjusted(0, 0, -text.width() / 2, 0)));
    EXPECT_TRUE(
        Picture::ShowsDetail(shot, text.adjusted(text.width() - Scaled(16), 0, 0, 0), 3));

    CDlgShowManyMsg shortBox(lines(17));
    shortBox.InitDialog();
    EXPECT_EQ(shortBox.GetTextBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(ShowManyMsgTest, TheCloseButtonEndsWithZero)
{
    CDlgShowManyMsg box(QStringLiteral("text"));
    box.InitDialog();
    box.show();
    box.GetCloseButton()->click();
    EXPECT_EQ(box.result(), 0);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
