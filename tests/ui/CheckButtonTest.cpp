/*
 * Sends synthetic mouse events to two button classes and compares the notices, redraw marks and
 * pictures that result. A recording parent collects notices as message, wParam and lParam. A fake
 * room, which takes effect by existing and is not handed to the button, collects what goes to the
 * button panel and the document tabs. Click results are posted, so the event queue has to be
 * flushed before they are compared. The choice of bitmap is also tested without a widget, as a
 * function of state and available bitmaps.
 */
#include "ToolkitRoomFake.h"
#include "UiTestSupport.h"

#include "common/TestSupport.h"
#include "ui/ButtonCheck.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitMessages.h"
#include "ui/XEBmpButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sent straight to the widget, so the result does not depend on where the real cursor is.
void Enter(QWidget *w)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(w, &enter);
}

void Leave(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

struct CheckFixture
{
    // The parent records just the messages listed here. The id 1201 and the state 77 come back as
    // wParam and lParam of the button's notices.
    CheckFixture() : parent({WM_POPBUTTON_NOTIFY, WM_POPBUTTON_CLICK})
    {
        button = new CButtonCheck(&parent, 1201);
        button->setGeometry(0, 0, 60, 24);
        button->SetState(77);
        parent.show();
    }
    void Press()
    {
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        // Delivers what the click posted, so that a test can compare the notices as soon as Press
        // returns.
        QCoreApplication::sendPostedEvents();
    }
    UiTest::RecordingParent parent;
    CButtonCheck *button;
};

TEST(CheckButtonTest, NotifiesOnceOnEnteringAndOnceOnLeaving)
{
    CheckFixture f;
    // Turns on hover notices. The five moves inside the button must add none, and the two notices
    // that remain are identical, so the parent cannot tell entering from leaving by their content.
    // Nothing is flushed after Leave, so the second notice has to arrive during the event itself.
    f.button->SetSubFlag(1);
    Enter(f.button);
    for (int i = 0; i < 5; ++i)
        QTest::mouseMove(f.button, QPoint(5 + i, 5));
    Leave(f.button);
    const UiTest::RecordingParent::Notice notice{WM_POPBUTTON_NOTIFY, 1201, 77};
    EXPECT_EQ(f.parent.notices,
              (std::vector<UiTest::RecordingParent::Notice>{notice, notice}));
}

TEST(CheckButtonTest, WithoutHoverNoticesNothingIsTracked)
{
    CheckFixture f;
    Enter(f.button);
    EXPECT_EQ(f.button->GetSubState(), 0);
    EXPECT_TRUE(f.parent.notices.empty());
}

TEST(CheckButtonTest, CheckingMarksForRedrawOnlyOnAChange)
{
    CheckFixture f;
    f.button->SetCheck(0);
    EXPECT_FALSE(f.button->IsDirty());
    f.button->SetCheck(1);
    EXPECT_TRUE(f.button->IsDirty());
    EXPECT_EQ(f.button->GetCheck(), 1);
    f.button->SetDirty(false);
    // Any change from 1 to another non-zero value leaves the button checked, so 5 must not ask for
    // a redraw.
    f.button->SetCheck(5);
    EXPECT_FALSE(f.button->IsDirty());
    f.button->SetState(9); // no redraw
    EXPECT_FALSE(f.button->IsDirty());
    f.button->SetWindowText(QStringLiteral("x"));
    EXPECT_TRUE(f.button->IsDirty());
}

// A click is reported unless the button is disabled or is both checked and set to stay checked;
// either of those last two alone does not suppress it.
struct ClickCase
{
    const char *name;
    bool enabled;
    int check;
    BYTE stay;
    bool reported;
};

class CheckButtonClickTest : public ::testing::TestWithParam<ClickCase>
{
};

TEST_P(CheckButtonClickTest, PostsTheChoiceToTheParent)
{
    const ClickCase &c = GetParam();
    CheckFixture f;
    f.button->SetClickNotify(1);
    f.button->setEnabled(c.enabled);
    f.button->SetCheck(c.check);
    f.button->SetStayChecked(c.stay);
    f.Press();
    if (c.reported) {
        EXPECT_EQ(f.parent.notices, (std::vector<UiTest::RecordingParent::Notice>{
                                        {WM_POPBUTTON_CLICK, 1201, 77}}))
            << c.name;
    } else {
        EXPECT_TRUE(f.parent.notices.empty()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Conditions, CheckButtonClickTest,
                         ::testing::Values(ClickCase{"plain", true, 0, 0, true},
                                           ClickCase{"checked", true, 1, 0, true},
                                           ClickCase{"stay checked, not checked", true, 0, 1, true},
                                           ClickCase{"checked and stay checked", true, 1, 1, false},
                                           ClickCase{"disabled", false, 0, 0, false}));

TEST(CheckButtonTest, PressAndReleaseGoToTheRoomButtonPanel)
{
    UiTest::FakeToolkitRoom room;
    CheckFixture f;
    f.button->SetPressForward(1);
    f.Press();
    using R = UiTest::FakeToolkitRoom::Received;
    EXPECT_EQ(room.panelReceived,
              (std::vector<R>{{WM_BUTTON_DOWN, CButtonCheck::kPressForwardCode, 0},
                              {WM_BUTTON_UP, CButtonCheck::kPressForwardCode, 0}}));
    // Click notices were not turned on, so the empty list shows that forwarding a press sends the
    // parent nothing by itself.
    EXPECT_TRUE(f.parent.notices.empty());
}

TEST(CheckButtonTest, WithoutARoomForwardedPressesGoNowhere)
{
    // No fake room exists here, so the press has no panel to go to and must pass without effect.
    CheckFixture f;
    f.button->SetPressForward(1);
    f.Press();
    EXPECT_TRUE(f.parent.notices.empty());
}

TEST(CheckButtonTest, DoubleClickOnTheCurrentDocumentClosesItsTab)
{
    UiTest::FakeToolkitRoom room;
    CheckFixture f;
    f.button->SetClickNotify(1);
    QTest::mouseDClick(f.button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(room.docTabReceived.empty());

    // The same double click now closes the tab, because the button is checked and stays checked
    // like the tab of the current document. Exactly one close is expected, with the button's state
    // 77 telling which document.
    f.button->SetCheck(1);
    f.button->SetStayChecked(1);
    QTest::mouseDClick(f.button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCoreApplication::sendPostedEvents();
    using R = UiTest::FakeToolkitRoom::Received;
    EXPECT_EQ(room.docTabReceived, (std::vector<R>{{WM_DOCTAB_NOTIFY, DOCTAB_CLOSE, 77}}));
}

using Bmp = CXEBmpButton;

std::array<bool, Bmp::BitmapCount> Has(std::initializer_list<int> bitmaps)
{
    std::array<bool, Bmp::BitmapCount> has{};
    for (int b : bitmaps)
        has[size_t(b)] = true;
    return has;
}

// The State initialisers in the table list pressed, disabled, hover and checked, in that order.
struct BmpCase
{
    const char *name;
    Bmp::State state;
    std::array<bool, Bmp::BitmapCount> has;
    Bmp::Choice expected;
};

class BmpButtonStateTest : public ::testing::TestWithParam<BmpCase>
{
};

TEST_P(BmpButtonStateTest, PicksBitmapAndLook)
{
    EXPECT_EQ(Bmp::Choose(GetParam().state, GetParam().has), GetParam().expected)
        << GetParam().name;
}

const auto kAllBmps = Has({Bmp::BmpNormal, Bmp::BmpPressed, Bmp::BmpHover, Bmp::BmpCheckedNormal,
                           Bmp::BmpCheckedPressed, Bmp::BmpCheckedHover, Bmp::BmpDisabled});
const auto kNormalOnly = Has({Bmp::BmpNormal});

// Bitmap and look are chosen separately: when the bitmap for a state is missing, the normal one
// stands in, but the look still follows the state. Pressed wins over hover, as the pressed row
// sets both, and disabled wins over checked in the row without a disabled bitmap.
INSTANTIATE_TEST_SUITE_P(
    States, BmpButtonStateTest,
    ::testing::Values(
        BmpCase{"normal", {}, kAllBmps, {Bmp::BmpNormal, Bmp::LookNormal}},
        BmpCase{"hover", {false, false, true, false}, kAllBmps, {Bmp::BmpHover, Bmp::LookHover}},
        BmpCase{"hover without bitmap", {false, false, true, false}, kNormalOnly,
                {Bmp::BmpNormal, Bmp::LookHover}},
        BmpCase{"pressed", {true, false, true, false}, kAllBmps,
                {Bmp::BmpPressed, Bmp::LookPressed}},
        BmpCase{"checked pressed", {true, false, false, true}, kAllBmps,
                {Bmp::BmpCheckedPressed, Bmp::LookPressed}},
        BmpCase{"disabled", {false, true, false, false}, kAllBmps,
                {Bmp::BmpDisabled, Bmp::LookDisabled}},
        BmpCase{"disabled without bitmap", {false, true, false, true}, kNormalOnly,
                {Bmp::BmpNormal, Bmp::LookDisabled}},
        BmpCase{"checked hover", {false, false, true, true}, kAllBmps,
                {Bmp::BmpCheckedHover, Bmp::LookHover}},
        BmpCase{"checked", {false, false, false, true}, kAllBmps,
                {Bmp::BmpCheckedNormal, Bmp::LookNormal}},
        BmpCase{"checked without bitmap", {false, false, false, true}, kNormalOnly,
                {Bmp::BmpNormal, Bmp::LookNormal}}));

TEST(BmpButtonTest, HoverWithoutHoverBitmapUsesNormalBitmapAndHoverColour)
{
    QWidget parent;
    auto *button = new CXEBmpButton(false, &parent);
    button->setGeometry(0, 0, 40, 20);
    button->SetBitmap(Bmp::BmpNormal, UiTest::SolidImage(QColor(20, 20, 120), QSize(40, 20)));
    button->m_bText = true;
    button->setText(QStringLiteral("OK"));
    parent.show();
    Enter(button);
    EXPECT_EQ(button->CurrentChoice(), (Bmp::Choice{Bmp::BmpNormal, Bmp::LookHover}));
    const QImage shot = button->grab().toImage();
    // A pixel near the corner is read, away from the caption, so it shows the bitmap's own colour.
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(20, 20, 120));
}

TEST(BmpButtonTest, ShapedButtonIgnoresClicksOnTransparentPixels)
{
    QWidget parent;
    parent.resize(100, 100);
    QImage bitmap(40, 20, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            bitmap.setPixelColor(x, y, QColor(200, 0, 0));
    auto *button = new CXEBmpButton(true, &parent);
    button->move(10, 10);
    button->SetBitmap(Bmp::BmpNormal, bitmap);
    parent.show();
    EXPECT_EQ(button->size(), QSize(40, 20));
    // The button sits at (10, 10), so (15, 15) is its pixel (5, 5) in the transparent left half,
    // and (35, 15) is its pixel (25, 5) in the opaque right half. The mask makes Qt pass over the
    // first.
    EXPECT_NE(parent.childAt(QPoint(15, 15)), button);
    EXPECT_EQ(parent.childAt(QPoint(35, 15)), button);
}

TEST(BmpButtonTest, TwentyFourBitButtonsCutTheKeyColour)
{
    QWidget parent;
    QImage bitmap(30, 10, QImage::Format_RGB888);
    // RGB888 has no alpha, so transparency comes from this key colour. Ten black pixels in row 5
    // are all that should remain in the mask: x = 3 is inside it, x = 20 is not.
    bitmap.fill(QColor(255, 74, 255));
    for (int x = 0; x < 10; ++x)
        bitmap.setPixelColor(x, 5, QColor(0, 0, 0));
    auto *button = new CXEBmpButton(true, &parent);
    button->SetBitmap(Bmp::BmpNormal, bitmap);
    EXPECT_TRUE(button->mask().contains(QPoint(3, 5)));
    EXPECT_FALSE(button->mask().contains(QPoint(20, 5)));
}

TEST(BmpButtonTest, HoverAndLeaveNotices)
{
    UiTest::RecordingParent parent({WM_BUTTON_HOVER, WM_BUTTON_LEAVE});
    auto *button = new CXEBmpButton(false, &parent);
    button->m_bHoverNotify = true;
    button->m_bLeaveNotify = true;
    button->m_nNotifyValue = 42;
    parent.show();
    Enter(button);
    // The hover notice may need the event loop, so it is awaited before the pointer leaves; this
    // also fixes the order of the two. The leave notice is compared at once and has to be there
    // when Leave returns.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !parent.notices.empty(); }));
    Leave(button);
    using N = UiTest::RecordingParent::Notice;
    EXPECT_EQ(parent.notices, (std::vector<N>{{WM_BUTTON_HOVER, 42, 0}, {WM_BUTTON_LEAVE, 42, 0}}));
}

} // namespace
