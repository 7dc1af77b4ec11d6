/*
 * Checks a picture button from its bare state rules up to its painted pixels. The first cases hand
 * four input flags and a set of present images to ChooseButton or ChooseDocTab and compare the
 * whole Choice, with no widget involved. The fixture cases then drive real widgets with made-up
 * enter, leave and mouse events and read the outcome from a recording parent, from grabbed pixels
 * or from geometry. The document tab cases build on the same fixture, so fonts are set up before
 * each widget test. Two tests depend on the machine and skip themselves when the pointer cannot be
 * moved or the icon theme is absent.
 */
#include "UiTestSupport.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"
#include "foundation/DisplayScale.h"
#include "ui/DocPageBtn.h"
#include "ui/PngButtonState.h"
#include "ui/QvPngButton.h"
#include "ui/ThemeIcons.h"
#include "ui/ToolkitTheme.h"
#include "ui/ToolkitMessages.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace PngButtonState;

namespace {

// Turns a list of image constants into the presence mask the choosers take: the constant is the
// index, so Has({ImgNormal}) has one true entry. A repeated constant does no harm, but one outside
// 0 to ImageCount - 1 would write past the array.
std::array<bool, ImageCount> Has(std::initializer_list<int> images)
{
    // The empty braces clear the array; without them the entries not listed would hold arbitrary
    // values.
    std::array<bool, ImageCount> has{};
    for (int i : images)
        has[size_t(i)] = true;
    return has;
}

// One row of the state table. Rows are filled by position, so a new field has to go at the end or
// all rows must change with it.
struct StateCase
{
    const char *name;
    // Four flags in the order pressed, disabled, hover, checked: {false, false, true, false} is a
    // plain hover.
    Input input;
    std::array<bool, ImageCount> has;
    // The image comes first, then two looks that are chosen separately: a checked button expects
    // LookPressed followed by LookNormal.
    Choice expected;
};

class PngButtonStateTest : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(PngButtonStateTest, PicksImageColourAndFont)
{
    const StateCase &c = GetParam();
    // The Choice is compared as a whole, so a right image with a wrong look still fails; the row's
    // name tells which case it was.
    EXPECT_EQ(ChooseButton(c.input, c.has), c.expected) << c.name;
}

// With these eight images present, no row of the table needs a substitute image.
const auto kAll = Has({ImgNormal, ImgPressed, ImgHover, ImgChecked, ImgCheckedPressed,
                       ImgCheckedHover, ImgDisabled, ImgCheckedDisabled});
// Only the normal image, to show which states fall back to it.
const auto kPlain = Has({ImgNormal});

// Pressed wins over hover when both flags are set. Hover and disabled borrow the normal image but
// keep their own looks, while pressed stays ImgPressed even when that image is absent. A checked
// button without a checked image loses its looks as well and is wholly normal. The last row has
// ImgCheckedPressed present, yet the disabled button takes ImgNormal: the fallback does not go to
// some other checked image.
INSTANTIATE_TEST_SUITE_P(
    States, PngButtonStateTest,
    ::testing::Values(
        StateCase{"normal", {}, kAll, {ImgNormal, LookNormal, LookNormal}},
        StateCase{"hover", {false, false, true, false}, kAll, {ImgHover, LookHover, LookHover}},
        StateCase{"hover falls back to normal", {false, false, true, false}, kPlain,
                  {ImgNormal, LookHover, LookHover}},
        StateCase{"pressed", {true, false, true, false}, kAll,
                  {ImgPressed, LookPressed, LookPressed}},
        StateCase{"pressed has no fallback", {true, false, false, false}, kPlain,
                  {ImgPressed, LookPressed, LookPressed}},
        StateCase{"disabled", {false, true, false, false}, kAll,
                  {ImgDisabled, LookDisabled, LookDisabled}},
        StateCase{"disabled falls back", {false, true, false, false}, kPlain,
                  {ImgNormal, LookDisabled, LookDisabled}},
        StateCase{"checked", {false, false, false, true}, kAll,
                  {ImgChecked, LookPressed, LookNormal}},
        StateCase{"checked without image", {false, false, false, true}, kPlain,
                  {ImgNormal, LookNormal, LookNormal}},
        StateCase{"checked hover", {false, false, true, true}, kAll,
                  {ImgCheckedHover, LookPressed, LookHover}},
        StateCase{"checked pressed", {true, false, false, true}, kAll,
                  {ImgCheckedPressed, LookPressed, LookPressed}},
        StateCase{"checked disabled", {false, true, false, true}, kAll,
                  {ImgCheckedDisabled, LookDisabled, LookDisabled}},
        StateCase{"checked disabled falls back", {false, true, false, true},
                  Has({ImgNormal, ImgCheckedPressed}), {ImgNormal, LookDisabled, LookDisabled}}));

// A document tab uses the same four flags under different rules; the fourth marks the current tab,
// whose looks stay LookPressed in each case tried here.
TEST(DocTabState, CurrentTabUsesPressedLook)
{
    EXPECT_EQ(ChooseDocTab({true, false, false, true}, kAll),
              (Choice{ImgCheckedPressed, LookPressed, LookPressed}));
    // No checked image is present, so the current tab takes the pressed one instead of the normal
    // one.
    EXPECT_EQ(ChooseDocTab({false, false, false, true}, Has({ImgNormal, ImgPressed})),
              (Choice{ImgPressed, LookPressed, LookPressed}));
    // The current tab does not turn grey when disabled: it gets the checked hover image with
    // pressed looks.
    EXPECT_EQ(ChooseDocTab({false, true, false, true}, kAll),
              (Choice{ImgCheckedHover, LookPressed, LookPressed}));
    // A press on a tab that is not current changes nothing in its picture; a plain button with the
    // same flags would give ImgPressed.
    EXPECT_EQ(ChooseDocTab({true, false, false, false}, kAll),
              (Choice{ImgNormal, LookNormal, LookNormal}));
    EXPECT_EQ(ChooseDocTab({false, false, true, false}, kAll),
              (Choice{ImgHover, LookHover, LookHover}));
    // Disabled shows only on a tab that is not current, in contrast to the case with the fourth
    // flag set.
    EXPECT_EQ(ChooseDocTab({false, true, false, false}, kAll),
              (Choice{ImgDisabled, LookDisabled, LookDisabled}));
}

// Base of the widget tests. Its helpers send events straight to the widget, so the widget need not
// be shown and the real pointer does not move.
class PngButtonTest : public ::testing::Test
{
protected:
    void SetUp() override { UiTest::EnsureFonts(); }

    static void Enter(QWidget *w)
    {
        // The event wants a local, a scene and a global point; the global one serves for the scene
        // too. sendEvent returns after the widget has handled it, so the state can be checked on
        // the next line.
        QEnterEvent enter(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(w, &enter);
    }
    static void Leave(QWidget *w)
    {
        // A leave event carries no position. Whether it ends the hover therefore also depends on
        // where the real pointer is, as the test with the moved pointer shows.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
};

TEST_F(PngButtonTest, NoticesInOrder)
{
    // Only the messages listed here are of interest to the test; each notice is kept as message,
    // button id and a last value, which is 0 for these.
    UiTest::RecordingParent parent(
        {WM_BUTTON_HOVER, WM_BUTTON_LEAVE, WM_BUTTON_DOWN, WM_BUTTON_UP});
    // The parent deletes the button when it goes out of scope, so the test must not.
    auto *button = new CQvPngButton(&parent, 1200);
    button->setGeometry(0, 0, 60, 24);
    // Hover and press notices are asked for separately, and neither comes without its flag.
    button->m_bNotifyHover = true;
    button->m_bNotifyPress = true;
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });

    Enter(button);
    EXPECT_TRUE(button->IsHovering());
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // Has to be read between press and release. The hover is still on at this point, so this also
    // shows pressed winning over hover in a live widget.
    EXPECT_EQ(button->CurrentChoice().image, ImgPressed);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    Leave(button);
    EXPECT_FALSE(button->IsHovering());

    using N = UiTest::RecordingParent::Notice;
    // The release is reported before the leave, in the order of the events above.
    const std::vector<N> expected = {{WM_BUTTON_HOVER, 1200, 0}, {WM_BUTTON_DOWN, 1200, 0},
                                     {WM_BUTTON_UP, 1200, 0}, {WM_BUTTON_LEAVE, 1200, 0}};
    EXPECT_EQ(parent.notices, expected);
    // The notices come in addition to Qt's own signal: one press and release inside the button is
    // one click.
    EXPECT_EQ(clicks, 1);
}

// Another window can take the pointer from the room's window while the pointer rests on a
// button: that leave ends neither the hover nor the hint; the pointer's going does.
TEST_F(PngButtonTest, ALeaveWithThePointerStillOverTheButtonKeepsTheHover)
{
    UiTest::RecordingParent parent({WM_BUTTON_HOVER, WM_BUTTON_LEAVE});
    parent.setGeometry(100, 100, 200, 100);
    auto *button = new CQvPngButton(&parent, 1200);
    button->setGeometry(10, 10, 60, 24);
    button->m_bNotifyHover = true;
    parent.show();
    // The global position of the button is reliable only once the window is on the screen, so the
    // mapping below must wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    const QPoint inside = button->mapToGlobal(QPoint(30, 12));
    // The middle of the 60 by 24 button. Some platforms ignore a request to move the pointer, so
    // the position is read back and the test skipped if it did not take.
    QCursor::setPos(inside);
    if (QCursor::pos() != inside)
        GTEST_SKIP() << "the platform does not move the pointer";

    Enter(button);
    Leave(button);
    EXPECT_TRUE(button->IsHovering());
    // Waits for three check periods, so that a hover ending late, and not just at once, would be
    // caught.
    QTest::qWait(3 * CQvPngButton::kLeaveCheckMs);
    EXPECT_TRUE(button->IsHovering()) << "the pointer is still over it";

    // x = 100 lies outside the 60 wide button but, at 10 + 100 = 110, still inside the 200 wide
    // parent: the pointer leaves the button without leaving the window.
    QCursor::setPos(button->mapToGlobal(QPoint(100, 12)));
    // The test sends no leave of its own here, and the end of the hover may take a moment, so it
    // is waited for up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->IsHovering(); }, 2000));
    using N = UiTest::RecordingParent::Notice;
    // Just one pair of notices: the leave that was held back must not have reported anything.
    EXPECT_EQ(parent.notices, (std::vector<N>{{WM_BUTTON_HOVER, 1200, 0},
                                              {WM_BUTTON_LEAVE, 1200, 0}}));

    // A leave with the pointer elsewhere ends the hover at once.
    Enter(button);
    Leave(button);
    EXPECT_FALSE(button->IsHovering());
}

TEST_F(PngButtonTest, NoNoticesUnlessAskedFor)
{
    // The parent would record all four messages, so an empty list means that the button sent none
    // of them.
    UiTest::RecordingParent parent(
        {WM_BUTTON_HOVER, WM_BUTTON_LEAVE, WM_BUTTON_DOWN, WM_BUTTON_UP});
    // Neither notify flag is set on this button; the rest matches the events of the test with
    // notices.
    auto *button = new CQvPngButton(&parent, 7);
    button->setGeometry(0, 0, 60, 24);
    Enter(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    Leave(button);
    EXPECT_TRUE(parent.notices.empty());
}

TEST_F(PngButtonTest, StatesFollowTheButton)
{
    // Four different plain colours, so that one pixel from the middle of the button tells which
    // image was painted.
    QImage normal = UiTest::SolidImage(Qt::blue);
    QImage hover = UiTest::SolidImage(Qt::cyan);
    QImage pressed = UiTest::SolidImage(Qt::darkBlue);
    QImage disabled = UiTest::SolidImage(Qt::gray);
    CQvPngButton button;
    button.resize(60, 24);
    // The order is normal, pressed, hover, disabled, which differs from the order of the
    // declarations above. The images are declared before the button and so outlive it.
    button.SetImages(&normal, &pressed, &hover, &disabled);
    EXPECT_EQ(button.grab().toImage().pixelColor(30, 12), QColor(Qt::blue));
    Enter(&button);
    EXPECT_EQ(button.grab().toImage().pixelColor(30, 12), QColor(Qt::cyan));
    // The hover has not ended, so the pressed image has to win over it.
    button.setDown(true);
    EXPECT_EQ(button.grab().toImage().pixelColor(30, 12), QColor(Qt::darkBlue));
    button.setDown(false);
    Leave(&button);
    // Press and hover were undone first, which leaves disabled as the one state that can choose
    // the image.
    button.EnableWindow(false);
    EXPECT_EQ(button.grab().toImage().pixelColor(30, 12), QColor(Qt::gray));
}

TEST_F(PngButtonTest, ImagesStayWithTheirOwner)
{
    // The images outlive the button and are not freed by it (the sanitizer would see it).
    auto image = std::make_unique<QImage>(UiTest::SolidImage(Qt::red));
    {
        // The inner scope destroys the button while the image is still held outside.
        CQvPngButton button;
        // One pointer fills three places; a button that freed its images would free this one
        // several times.
        button.SetImages(image.get(), image.get(), image.get());
        // Loading with zeros must not drop the images set before: the next line still finds the
        // same pointer, not a copy.
        button.LoadImages(0, 0, 0);
        EXPECT_EQ(button.GetImage(ImgNormal), image.get());
    }
    EXPECT_EQ(image->pixelColor(1, 1), QColor(Qt::red));
}

TEST_F(PngButtonTest, SetCheckAndCaptions)
{
    CQvPngButton button;
    button.SetCheck(1);
    EXPECT_EQ(button.GetCheck(), 1);
    // Setting the same value again keeps it; SetCheck is no toggle.
    button.SetCheck(1);
    EXPECT_EQ(button.GetCheck(), 1);
    button.SetWindowText(QStringLiteral("Share"));
    EXPECT_EQ(button.GetWindowText(), QStringLiteral("Share"));
}

// The caption's width is kept between layouts: whatever changes the caption or a state font
// after a measurement is measured anew, as a fresh button with the same setting is.
TEST_F(PngButtonTest, PreferredWidthFollowsCaptionAndFonts)
{
    // At 30 pixels this font is large enough to alter the caption's width, which the comparison
    // with the earlier width relies on.
    QFont wide = ToolkitTheme::DefaultFont();
    wide.setPixelSize(30);
    // Each case is one change, applied once to a button that was measured before and once to a
    // button that was not.
    const struct
    {
        const char *name;
        std::function<void(CQvPngButton &)> change;
    } cases[] = {
        {"window text", [](CQvPngButton &b) { b.SetWindowText(QStringLiteral("A much longer caption")); }},
        {"short caption", [](CQvPngButton &b) { b.SetShortCaption(QStringLiteral("W")); }},
        {"one font", [&](CQvPngButton &b) { b.SetStateFont(wide); }},
        {"hover font only",
         [&](CQvPngButton &b) {
             // Just the second of the four fonts is wide. The width has to change all the same, so
             // measuring with the first font alone would fail here.
             const QFont normal = ToolkitTheme::DefaultFont();
             b.SetStateFonts(normal, wide, normal, normal);
         }},
    };
    for (const auto &c : cases) {
        CQvPngButton measured;
        measured.SetWindowText(QStringLiteral("Camera"));
        // This measurement gives the button a width to keep; without it an outdated width could
        // never show up.
        const int before = measured.PreferredWidth(true);
        c.change(measured);
        // Never measured before the change, so its width can only come from the new setting.
        CQvPngButton fresh;
        fresh.SetWindowText(QStringLiteral("Camera"));
        c.change(fresh);
        EXPECT_EQ(measured.PreferredWidth(true), fresh.PreferredWidth(true)) << c.name;
        // Guards the comparison above: if the change had no effect on the width, both buttons
        // would agree without proving anything.
        EXPECT_NE(measured.PreferredWidth(true), before) << c.name;
        EXPECT_EQ(measured.FitWidthToText(0), fresh.FitWidthToText(0)) << c.name;
    }
}

// Icons drawn ahead on a thread are the icons drawn on demand, whether the thread drew them
// already or a paint took them back first; a name the theme lacks gives no icon either way.
TEST_F(PngButtonTest, ThemeIconsDrawnAheadAreTheSame)
{
    const ThemeIcons theme = ThemeIcons::Installed();
    // One known icon name serves as the probe for the theme; an empty path means there is nothing
    // to compare with.
    if (theme.FilePath(QStringLiteral("camera-web")).isEmpty())
        GTEST_SKIP() << "no Adwaita icon theme installed";
    const QColor ink(0x40, 0x40, 0x40);
    // The list holds one entry twice and one unknown name on purpose; neither may disturb the
    // icons around them.
    ThemeIcons::DrawAhead({{QStringLiteral("camera-web"), 20, ink},
                           {QStringLiteral("no-such-icon-here"), 20, ink},
                           {QStringLiteral("camera-web"), 20, ink},
                           {QStringLiteral("view-more"), 18, Qt::white}});
    // A second list waits for the first thread: all of the first list is drawn ahead now.
    ThemeIcons::DrawAhead({{QStringLiteral("audio-volume-high"), 20, ink}});
    // The pixmap is turned into an image and compared with one drawn directly from the theme.
    EXPECT_EQ(ThemeIcons::InstalledPixmap(QStringLiteral("audio-volume-high"), 20, ink).toImage(),
              theme.Image(QStringLiteral("audio-volume-high"), 20, ink));
    EXPECT_EQ(ThemeIcons::InstalledPixmap(QStringLiteral("camera-web"), 20, ink).toImage(),
              theme.Image(QStringLiteral("camera-web"), 20, ink));
    EXPECT_TRUE(ThemeIcons::InstalledPixmap(QStringLiteral("no-such-icon-here"), 20, ink).isNull());
    EXPECT_EQ(ThemeIcons::InstalledPixmap(QStringLiteral("view-more"), 18, Qt::white).toImage(),
              theme.Image(QStringLiteral("view-more"), 18, Qt::white));
    // Not asked for ahead: drawn when asked for.
    EXPECT_EQ(ThemeIcons::InstalledPixmap(QStringLiteral("view-more"), 24, ink).toImage(),
              theme.Image(QStringLiteral("view-more"), 24, ink));
    // A list stopped at once (its window went) leaves no drawing behind; what it did not draw is
    // drawn when asked for.
    ThemeIcons::DrawAhead({{QStringLiteral("camera-web"), 22, ink},
                           {QStringLiteral("view-more"), 22, ink}});
    // The 22 pixel size was not used earlier in this test, so a picture left from a former list
    // cannot satisfy the checks below.
    ThemeIcons::StopDrawingAhead();
    EXPECT_EQ(ThemeIcons::InstalledPixmap(QStringLiteral("camera-web"), 22, ink).toImage(),
              theme.Image(QStringLiteral("camera-web"), 22, ink));
    EXPECT_EQ(ThemeIcons::InstalledPixmap(QStringLiteral("view-more"), 22, ink).toImage(),
              theme.Image(QStringLiteral("view-more"), 22, ink));
}

TEST_F(PngButtonTest, MoveEnlargesExceptFixedIds)
{
    // The margin added on each side. At a scale of 1, MoveWindow(20, 30, 40, 20) gives the
    // geometry (15, 25, 50, 30), and the drawn part within it is (5, 5, 40, 20), right where the
    // caller asked for it.
    const int m = Scaled(5);
    CQvPngButton plain(nullptr, 1100);
    plain.MoveWindow(20, 30, 40, 20);
    EXPECT_TRUE(plain.IsEnlarged());
    // The growth is Scaled(10) and not 2 * m, because the two can differ after rounding: at 1.5
    // the one is 15, the other 14 or 16.
    EXPECT_EQ(plain.geometry(), QRect(20 - m, 30 - m, 40 + Scaled(10), 20 + Scaled(10)));
    EXPECT_EQ(plain.DrawnRect(), QRect(m, m, 40, 20));

    // Buttons with these ids keep the exact rectangle they are given.
    for (int id : {1035, 1036, 1039, 1040, 1041, 1043, 1051, 1251, 1305}) {
        CQvPngButton fixed(nullptr, id);
        fixed.MoveWindow(20, 30, 40, 20);
        EXPECT_FALSE(fixed.IsEnlarged()) << id;
        EXPECT_EQ(fixed.geometry(), QRect(20, 30, 40, 20)) << id;
    }
    CQvPngButton noExpand(nullptr, 1100);
    // Turns the margin off for an id that was enlarged above; the switch has to be set before the
    // move.
    noExpand.SetExpandOnMove(false);
    noExpand.MoveWindow(20, 30, 40, 20);
    EXPECT_EQ(noExpand.geometry(), QRect(20, 30, 40, 20));
    // The overload that takes a rectangle obeys the same switch.
    noExpand.MoveWindow(QRect(1, 2, 3, 4));
    EXPECT_EQ(noExpand.geometry(), QRect(1, 2, 3, 4));
}

TEST_F(PngButtonTest, WithoutImagesOnlyBackgroundAndText)
{
    CQvPngButton button;
    button.resize(60, 24);
    // Pure green reads the same with red or blue in the low byte, so this check does not depend on
    // the byte order of the colour.
    button.m_clrBackground = 0x00FF00;
    const QImage image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(30, 12), QColor(Qt::green));
}

TEST_F(PngButtonTest, Screenshot)
{
    QImage normal = UiTest::SolidImage(QColor(51, 133, 237));
    QImage hover = UiTest::SolidImage(QColor(90, 160, 245));
    QImage pressed = UiTest::SolidImage(QColor(30, 100, 200));
    QImage disabled = UiTest::SolidImage(QColor(200, 200, 200));
    QWidget sheet;
    // Room for four columns 100 apart and two rows 50 apart: the last button ends at 310 + 90 =
    // 400 across and 60 + 28 = 88 down.
    sheet.resize(420, 110);
    sheet.setStyleSheet("background: white");
    const char *names[] = {"Normal", "Hover", "Pressed", "Disabled"};
    for (int i = 0; i < 4; ++i) {
        for (int row = 0; row < 2; ++row) {
            auto *b = new CQvPngButton(&sheet);
            b->setGeometry(10 + i * 100, 10 + row * 50, 90, 28);
            b->SetWindowText(QString::fromLatin1(names[i]));
            b->SetShowText(true);
            if (row == 0) {
                b->SetImages(&normal, &pressed, &hover, &disabled);
                b->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x888888);
            } else {
                b->SetImages(nullptr);   // the skin has none: the plain face
                b->SetTextColors(0x333333, 0x333333, 0x333333, 0x999999);
            }
            // Each state is brought about as in use, by an event or a call, and not by choosing an
            // image directly.
            if (i == 1)
                Enter(b);
            if (i == 2)
                b->setDown(true);
            if (i == 3)
                b->EnableWindow(false);
        }
    }
    const QImage shot = Picture::Shot(sheet, QStringLiteral("pngbuttons.png"));
    // Upper row: each state's plate with its caption on it; lower row: the plain face with
    // dark text.
    const QColor plates[] = {QColor(51, 133, 237), QColor(90, 160, 245), QColor(30, 100, 200),
                             QColor(200, 200, 200)};
    for (int i = 0; i < 4; ++i) {
        // Repeats the positions given to the buttons above, with y = 10 for the first row and 60
        // for the second; change them together.
        const QRect upper(10 + i * 100, 10, 90, 28);
        EXPECT_TRUE(Picture::MostlyColour(shot, upper, plates[i], 0.5)) << names[i];
        // The plate alone would pass the colour check, so this one makes sure that a caption is
        // drawn on it.
        EXPECT_TRUE(Picture::ShowsDetail(shot, upper, 3)) << names[i];
        EXPECT_TRUE(Picture::ShowsDetail(shot, QRect(10 + i * 100, 60, 90, 28), 3)) << names[i];
    }
}

// Adds nothing but a suite name of its own, which also lets it have a test called Screenshot
// beside the one of the base.
class DocPageBtnTest : public PngButtonTest
{
};

TEST_F(DocPageBtnTest, ActivateAndCloseNotices)
{
    UiTest::RecordingParent parent({WM_DOCTAB_NOTIFY});
    auto *tab = new CDocPageBtn(&parent, 3000);
    tab->setGeometry(0, 0, Scaled(130), Scaled(26));
    tab->SetWindowText(QStringLiteral("Plan.pdf"));
    // The view id is what the notices carry as their last value; the control id 3000 does not
    // appear in them.
    tab->SetViewId(42);
    const QPoint inClose = CDocPageBtn::CloseArea().center();
    const QPoint elsewhere(Scaled(10), Scaled(10));
    using N = UiTest::RecordingParent::Notice;

    // Another tab: any press activates.
    QTest::mouseClick(tab, Qt::LeftButton, {}, inClose);
    // Two clicks, in the close area and outside it, give two ACTIVATE notices as long as the tab
    // is not current.
    QTest::mouseClick(tab, Qt::LeftButton, {}, elsewhere);
    // The current tab: the close area closes, elsewhere activates, a double click closes.
    tab->SetCurrent(42);
    QTest::mouseClick(tab, Qt::LeftButton, {}, inClose);
    QTest::mouseClick(tab, Qt::LeftButton, {}, elsewhere);
    // QTest sends ordinary presses and releases as part of a double click, so further notices can
    // come before the closing one.
    QTest::mouseDClick(tab, Qt::LeftButton, {}, elsewhere);
    const std::vector<N> expected = {{WM_DOCTAB_NOTIFY, DOCTAB_ACTIVATE, 42},
                                     {WM_DOCTAB_NOTIFY, DOCTAB_ACTIVATE, 42},
                                     {WM_DOCTAB_NOTIFY, DOCTAB_CLOSE, 42},
                                     {WM_DOCTAB_NOTIFY, DOCTAB_ACTIVATE, 42}};
    // std::equal walks the expected range without looking at the length of the other, so a shorter
    // list has to stop the test here.
    ASSERT_GE(parent.notices.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), parent.notices.begin()));
    // Only the first four notices and the very last are fixed; what the double click reports in
    // between is left open.
    EXPECT_EQ(parent.notices.back(), (N{WM_DOCTAB_NOTIFY, DOCTAB_CLOSE, 42}));

    // Emptied so that the next check sees only the click on the disabled tab.
    parent.notices.clear();
    tab->EnableWindow(false);
    QTest::mouseClick(tab, Qt::LeftButton, {}, inClose);
    EXPECT_TRUE(parent.notices.empty());
}

TEST_F(DocPageBtnTest, NameWidthAndHint)
{
    CDocPageBtn tab;
    tab.SetWindowText(QString(60, QLatin1Char('W')));
    // With the id -1 the tab counts as having no name: the width is 0 and no hint is wanted,
    // however long the caption is.
    tab.SetViewId(-1);
    EXPECT_EQ(tab.GetNameWidth(), 0);
    EXPECT_FALSE(tab.WantsNameTip());
    tab.SetViewId(5);
    // The same caption is measured once there is a real id, and it is now long enough to want the
    // hint.
    EXPECT_GT(tab.GetNameWidth(), 144);
    EXPECT_TRUE(tab.WantsNameTip());
    EXPECT_EQ(tab.GetTipText(), tab.GetWindowText());

    tab.SetWindowText(QStringLiteral("a.pdf"));
    tab.SetViewId(6);
    EXPECT_FALSE(tab.WantsNameTip());
    // The argument is the id of the current view, not a flag: 7 differs from this tab's 6 and
    // leaves it unchecked, 6 checks it.
    tab.SetCurrent(7);
    EXPECT_EQ(tab.GetCheck(), 0);
    tab.SetCurrent(6);
    EXPECT_EQ(tab.GetCheck(), 1);
}

TEST_F(DocPageBtnTest, Screenshot)
{
    QWidget bar;
    bar.resize(Scaled(420), Scaled(40));
    bar.setStyleSheet("background: #dddddd");
    const char *names[] = {"Quarterly report.pptx",
                           "A very long document name that does not fit.docx", "Notes.txt"};
    for (int i = 0; i < 3; ++i) {
        auto *tab = new CDocPageBtn(&bar, 3000 + i);
        // Tabs 130 wide at steps of 135 start at 5, 140 and 275 and end at 405, inside the 420
        // wide bar, all before scaling.
        tab->setGeometry(Scaled(5 + i * 135), Scaled(6), Scaled(130), Scaled(28));
        tab->SetWindowText(QString::fromLatin1(names[i]));
        tab->SetImages(nullptr);
        tab->SetTextColors(0x666666, 0x333333, 0x000000, 0xAAAAAA);
        tab->SetViewId(10 + i);
        // Each tab is told the same current id, so only the first, with 10 + 0, becomes current.
        tab->SetCurrent(10);
    }
    const QImage shot = Picture::Shot(bar, QStringLiteral("doctabs.png"));
    // Every tab shows its name on the bar.
    for (QObject *child : bar.children()) {
        // children() can hold objects that are not widgets; the cast leaves those out.
        if (auto *tab = qobject_cast<QWidget *>(child)) {
            EXPECT_TRUE(Picture::ShowsDetail(shot, tab->geometry(), 3));
        }
    }
}

} // namespace
