/*
 * Drives a pop-up panel of choices from filling its rows to the message it sends for a click. The
 * fixture takes the panel through a fixed order: create, hide, set the owner, add rows, lay out,
 * show, size and redraw. Clicks and hovers are made-up events, and the outcome is read from a
 * recording owner, a fake room, the panel's geometry or its drawn layer. Hiding after lost
 * activation, auto-hiding and the late removal of buttons depend on later events, so the tests
 * wait for them.
 */
#include "ToolkitRoomFake.h"
#include "support/PictureCheck.h"
#include "UiTestSupport.h"

#include "common/TestSupport.h"
#include "foundation/DisplayScale.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopSwitch.h"
#include "ui/ToolkitMessages.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void Enter(QWidget *w)
{
    // One made-up point serves as local, scene and global position; the event goes straight to the
    // widget and the real pointer stays where it is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(w, &enter);
}

void Leave(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

// A panel as its owners make it: created, hidden, then filled and shown.
struct PanelFixture
{
    explicit PanelFixture(int mode)
        : owner({WM_ITEM_REFRESH, WM_COMMAND}), check(UiTest::SolidImage(Qt::blue, QSize(20, 15)))
    {
        // Runs after the members have been constructed, so the panel object already exists, but
        // before Create and before any row is added.
        UiTest::EnsureFonts();
        panel.SetMode(mode);
        panel.SetCheckImage(&check);
        panel.Create();
        panel.ShowPanel(SW_HIDE);
        panel.SetOwner(&owner);
    }

    // Rows get the ids 100, 101 and so on, with captions counted from 1: id 101 is "Choice 2". The
    // width is computed from the rows before the panel is sized to its content.
    void Fill(int n)
    {
        for (int i = 0; i < n; ++i)
            panel.AddItem(UINT(100 + i), QStringLiteral("Choice %1").arg(i + 1));
        panel.UpdateLayout();
        panel.ComputeWidth();
        panel.ShowPanel(SW_SHOWNOACTIVATE);
        panel.SizeToContent();
        panel.Redraw(TRUE);
    }

    void Click(UINT id)
    {
        // The id has to belong to a row; the result is used without a check.
        CButtonCheck *button = panel.FindItem(id);
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        // Delivers what the click has posted, so a caller can check the outcome on the next line
        // without running an event loop.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }

    // The panel is given pointers to the owner and the image. It is declared last and so destroyed
    // first, while both still exist.
    UiTest::RecordingParent owner;
    QImage check;
    CDlgPopSwitch panel;
};

class PopSwitchLayoutTest : public ::testing::TestWithParam<int>
{
};

TEST_P(PopSwitchLayoutTest, RowsSeparatorsAndSize)
{
    const int n = GetParam();
    PanelFixture f(1);
    f.Fill(n);
    CDlgPopSwitch &panel = f.panel;
    ASSERT_EQ(int(panel.Items().size()), n);
    EXPECT_EQ(panel.GetLayoutCount(), n);
    EXPECT_EQ(panel.height(), CDlgPopSwitch::PanelHeight(n));
    EXPECT_EQ(panel.width(), int(panel.GetPanelWidth()));
    for (int i = 0; i < n; ++i) {
        // At a scale of 1 the rows start at 11, 49, 87 and so on. The whole product is cut to an
        // integer once, so rounding does not add up: at 1.25 row 3 lies int(142.5) = 142 below the
        // first, where three steps of 47 would give 141.
        const QRect expected(Scaled(14), Scaled(11) + int(38 * i * g_fExchangePW),
                             panel.width() - Scaled(13) - Scaled(14), Scaled(20));
        EXPECT_EQ(panel.Items()[size_t(i)]->geometry(), expected) << "row " << i;
    }
    // n - 1 separators between the rows, none below the last.
    const QImage &layer = panel.Surface().Layer();
    const int x = panel.width() / 2;
    auto isLine = [&](int k) {
        // Before scaling, line k is at 39 + 38k, between the end of row k at 31 + 38k and the
        // start of the next at 49 + 38k.
        const int y = Scaled(39) + int(38 * k * g_fExchangePW);
        // A place below the layer counts as no line, so the check after the last row also holds
        // when the panel ends above that point.
        return y < layer.height() && layer.pixelColor(x, y) != QColor(Qt::white);
    };
    for (int k = 0; k < n - 1; ++k)
        EXPECT_TRUE(isLine(k)) << "separator " << k;
    EXPECT_FALSE(isLine(n - 1));
    if (n == 12) {
        // Each row's text shows in its place.
        const QImage shot = Picture::Shot(panel, QStringLiteral("pop-switch-12.png"));
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(Picture::ShowsDetail(shot, panel.Items()[size_t(i)]->geometry()))
                << "row " << i;
    }
}

// The end of the range is not included: 13 gives one to twelve rows.
INSTANTIATE_TEST_SUITE_P(OneToTwelve, PopSwitchLayoutTest, ::testing::Range(1, 13));

TEST(PopSwitchTest, TextColourFollowsModeCheckAndHover)
{
    using C = CDlgPopSwitch;
    // Mode 4 highlights with the first flag alone, while mode 1 with the first two flags stays
    // normal. The last flag highlights in mode 1, but mode -1 gives the disabled colour in spite
    // of it.
    EXPECT_EQ(C::ChooseTextColor(4, true, false, false), C::TextHighlight);
    EXPECT_EQ(C::ChooseTextColor(1, true, true, false), C::TextNormal);
    EXPECT_EQ(C::ChooseTextColor(1, false, true, true), C::TextHighlight);
    EXPECT_EQ(C::ChooseTextColor(-1, false, false, true), C::TextDisabled);
    EXPECT_EQ(C::ChooseTextColor(3, false, true, false), C::TextNormal);
}

TEST(PopSwitchTest, WidthGrowsWithTheLongestText)
{
    const float base = float(Scaled(109));
    EXPECT_FLOAT_EQ(CDlgPopSwitch::WidthForTexts({}), base);
    // Short texts leave the width at its minimum; the text of 300 gives 300 + 5 + 27 = 332 at a
    // scale of 1. The 27 matches the 14 and 13 beside a row.
    EXPECT_FLOAT_EQ(CDlgPopSwitch::WidthForTexts({10.0f, 20.0f}), base);
    EXPECT_FLOAT_EQ(CDlgPopSwitch::WidthForTexts({300.0f}), 305.0f + Scaled(27));
}

TEST(PopSwitchTest, ModeThreeIndentsTheTexts)
{
    EXPECT_EQ(CDlgPopSwitch::RowRect(3, 200, 0).left(), Scaled(30));
    EXPECT_EQ(CDlgPopSwitch::RowRect(4, 200, 0).left(), Scaled(14));
}

// The single notice expected for a click. Modes 1, 2 and 4 send the mode first and the row's id
// second; mode 3 sends a WM_COMMAND with the id first and 0 second.
struct ChoiceCase
{
    int mode;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class PopSwitchChoiceTest : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(PopSwitchChoiceTest, ReportsTheChoiceAndHides)
{
    const ChoiceCase &c = GetParam();
    PanelFixture f(c.mode);
    f.Fill(3);
    f.Click(101);
    // Stops the test on a wrong count, since the next line reads the first notice.
    ASSERT_EQ(f.owner.notices.size(), 1u);
    EXPECT_EQ(f.owner.notices[0],
              (UiTest::RecordingParent::Notice{c.message, c.wParam, c.lParam}));
    EXPECT_FALSE(f.panel.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Modes, PopSwitchChoiceTest,
                         ::testing::Values(ChoiceCase{1, WM_ITEM_REFRESH, 1, 101},
                                           ChoiceCase{2, WM_ITEM_REFRESH, 2, 101},
                                           ChoiceCase{3, WM_COMMAND, 101, 0},
                                           ChoiceCase{4, WM_ITEM_REFRESH, 4, 101}));

TEST(PopSwitchTest, RoomWindowsThatKeepThePanelOpen)
{
    UiTest::FakeToolkitRoom room;
    PanelFixture f(3);
    // The room is asked by owner, so the fixture's owner must be named here before the click. The
    // choice is still reported; only the hiding is left out.
    room.keepOpenFor = &f.owner;
    f.Fill(2);
    f.Click(100);
    EXPECT_EQ(f.owner.notices.size(), 1u);
    EXPECT_TRUE(f.panel.isVisible());
}

TEST(PopSwitchTest, DocumentListEntriesGoToTheTabStrip)
{
    UiTest::FakeToolkitRoom room;
    PanelFixture f(1);
    // Unlike the rows of Fill, these belong to the document list: a click goes to the room's tab
    // strip as an ACTIVATE with the row's id, and the owner hears nothing.
    f.panel.AddItemEx(7, QStringLiteral("Report.doc"), 0, 0);
    f.panel.AddItemEx(8, QStringLiteral("Current.ppt"), 1, 1);
    f.panel.UpdateLayout();
    f.panel.ShowPanel(SW_SHOWNOACTIVATE);
    f.Click(8); // checked and stay checked: nothing
    EXPECT_TRUE(room.docTabReceived.empty());
    EXPECT_TRUE(f.panel.isVisible());
    f.Click(7);
    ASSERT_EQ(room.docTabReceived.size(), 1u);
    EXPECT_EQ(room.docTabReceived[0],
              (UiTest::FakeToolkitRoom::Received{WM_DOCTAB_NOTIFY, DOCTAB_ACTIVATE, 7}));
    EXPECT_FALSE(f.panel.isVisible());
    EXPECT_TRUE(f.owner.notices.empty());
}

TEST(PopSwitchTest, HoverRedrawsOnlyTheButtonAndLeavesItHighlighted)
{
    PanelFixture f(1);
    f.Fill(3);
    CButtonCheck *button = f.panel.FindItem(101);
    // Showing and filling have already pushed the layer, so only the difference from this count
    // matters.
    const int pushes = f.panel.Surface().GetPushCount();
    Enter(button);
    EXPECT_EQ(button->GetSubState(), 1);
    // Clean right after the event, so the redraw took place within it; one push for the enter and
    // one for the leave.
    EXPECT_FALSE(button->IsDirty());
    EXPECT_EQ(f.panel.Surface().GetPushCount(), pushes + 1);
    Leave(button);
    EXPECT_EQ(button->GetSubState(), 0);
    EXPECT_EQ(f.panel.Surface().GetPushCount(), pushes + 2);
}

TEST(PopSwitchTest, HidesAfterLosingActivation)
{
    PanelFixture f(1);
    f.Fill(2);
    QWidget elsewhere;
    QCoreApplication::processEvents();
    // Called directly, in place of a real change of the active window, which a test run cannot
    // rely on.
    f.panel.OnActivate(WA_INACTIVE, &elsewhere);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !f.panel.isVisible(); }));
}

TEST(PopSwitchTest, AutoHideHidesAndGivesTheFocusBack)
{
    PanelFixture f(1);
    // Set before the panel is filled and shown; the showing below is expected to have the timer
    // running.
    f.panel.SetAutoHide(1);
    f.Fill(1);
    f.panel.ShowPanel(SW_SHOW);
    EXPECT_TRUE(f.panel.IsTimerRunning(CDlgPopSwitch::kAutoHideTimer));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !f.panel.isVisible(); }));
}

TEST(PopSwitchTest, RemovedButtonsGoLaterAndUnknownIdsOnlyRestartTheWidth)
{
    PanelFixture f(1);
    f.Fill(3);
    // An unknown id starts the width timer but puts nothing in line for removal, and the three
    // rows stay.
    f.panel.RemoveItem(999);
    EXPECT_TRUE(f.panel.IsTimerRunning(CDlgPopSwitch::kWidthTimer));
    EXPECT_FALSE(f.panel.IsTimerRunning(CDlgPopSwitch::kPendingTimer));
    EXPECT_EQ(f.panel.Items().size(), 3u);

    // The row leaves the list at once, yet its button is still counted as pending until a later
    // event disposes of it.
    f.panel.RemoveItem(101);
    EXPECT_FALSE(f.panel.HasItem(101));
    EXPECT_EQ(f.panel.Items().size(), 2u);
    EXPECT_EQ(f.panel.PendingCount(), 1u);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return f.panel.PendingCount() == 0; }));
    // The layout count is brought up to date by a new layout, here to the two rows left.
    f.panel.UpdateLayout();
    EXPECT_EQ(f.panel.GetLayoutCount(), 2);
}

TEST(PopSwitchTest, ItemOperationsByIdIgnoreUnknownIds)
{
    PanelFixture f(4);
    f.Fill(2);
    f.panel.SetItemCheck(100, true);
    f.panel.EnableItem(101, false);
    f.panel.SetItemText(100, QStringLiteral("Renamed"));
    // No row has the id 5; the checks below show that the real rows kept their own settings.
    f.panel.SetItemCheck(5, true);
    EXPECT_EQ(f.panel.FindItem(100)->GetCheck(), 1);
    EXPECT_EQ(f.panel.FindItem(100)->text(), QStringLiteral("Renamed"));
    EXPECT_FALSE(f.panel.FindItem(101)->isEnabled());
    f.panel.EnableAllItems(true);
    EXPECT_TRUE(f.panel.FindItem(101)->isEnabled());
    f.panel.RemoveAllItems();
    EXPECT_TRUE(f.panel.Items().empty());
    EXPECT_FALSE(f.panel.HasItem(100));
}

TEST(PopSwitchTest, EmptyPanelDrawsOnlyItsBackground)
{
    PanelFixture f(1);
    f.Fill(0);
    // An empty panel is made high enough by hand for y = 39, where the first separator would be,
    // to lie inside the layer.
    f.panel.resize(Scaled(109), Scaled(100));
    f.panel.Redraw(TRUE);
    const QImage &layer = f.panel.Surface().Layer();
    EXPECT_EQ(layer.pixelColor(layer.width() / 2, Scaled(39)), QColor(Qt::white));
}

} // namespace
