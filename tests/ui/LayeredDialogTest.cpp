/*
 * Checks two kinds of shaped dialog and the surface that the first of them draws on. The layered
 * dialog gathers its background and child pictures in a layer, pushes that out with a constant
 * alpha and cuts clear pixels out of the window. The stand dialog uses a colour key, so that only
 * its child shows. Small subclasses place a child at a known spot and count the calls they
 * receive, and the tests then read pixels, masks, push counts and timers. Activation and key
 * events are delivered directly, so those results do not depend on the window system.
 */
#include "support/PictureCheck.h"
#include "UiTestSupport.h"

#include "common/TestSupport.h"
#include "ui/LayeredSurface.h"
#include "ui/QVDialogEx.h"
#include "ui/QVDialogStand.h"
#include "ui/ToolkitMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

namespace {

// A layered dialog with one child control that it draws into its layer.
class TestLayeredDialog : public CQVDialogEx
{
public:
    explicit TestLayeredDialog(QWidget *parent = nullptr) : CQVDialogEx(500, parent)
    {
        // Made with the dialog as parent, which therefore deletes it.
        child = new QWidget(this);
    }

    // Counters for the two overrides below, which let a test tell a full redraw from a partial one
    // and see that a layout took place.
    int layouts = 0;
    int fullDraws = 0;
    int partialDraws = 0;
    QWidget *child;
    QImage childImage = UiTest::SolidImage(QColor(200, 30, 30), QSize(20, 10));
    // Starts dirty, so the first drawing has something to paint. PaintChildToLayer gets its
    // address and sets it to 0 when done.
    BYTE childDirty = 1;

protected:
    void DrawChildControls(BOOL redrawAll) override
    {
        ++(redrawAll ? fullDraws : partialDraws);
        PaintChildToLayer(child, &childImage, &childDirty, redrawAll);
    }
    void LayoutChildControls() override
    {
        ++layouts;
        // The child covers x 10 to 29 and y 10 to 19. The tests read the layer at (15, 15) because
        // that lies inside it.
        child->setGeometry(10, 10, 20, 10);
    }
};

// A skin image with fully transparent corners.
QImage RoundedSkin()
{
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before the rounded shape is
    // drawn; otherwise the corners would hold chance values.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 200));
    p.drawRoundedRect(QRectF(0, 0, 60, 40), 12, 12);
    return image;
}

struct AlphaCase
{
    int percent;
    BYTE alpha;
};

class LayeredAlphaTest : public ::testing::TestWithParam<AlphaCase>
{
};

TEST_P(LayeredAlphaTest, PercentBecomesConstantAlpha)
{
    EXPECT_EQ(CLayeredSurface::AlphaFromPercent(GetParam().percent), GetParam().alpha);
}

// The scale ends at 254, and fractions are dropped: 1 percent is 2.54 and gives 2, 99 percent is
// 251.46 and gives 251. Values outside 0 to 100 count as fully opaque, so -1 gives 254 while 0
// gives 0.
INSTANTIATE_TEST_SUITE_P(Scale, LayeredAlphaTest,
                         ::testing::Values(AlphaCase{100, 254}, AlphaCase{101, 254},
                                           AlphaCase{-1, 254}, AlphaCase{0, 0},
                                           AlphaCase{50, 127}, AlphaCase{1, 2},
                                           AlphaCase{99, 251}));

TEST(LayeredDialogTest, CreatePlacesTheDialogAtTheOriginTenByTen)
{
    TestLayeredDialog dialog;
    dialog.Create();
    EXPECT_EQ(dialog.geometry(), QRect(0, 0, 10, 10));
}

TEST(LayeredDialogTest, NothingIsPushedBeforeTheFirstFullRedraw)
{
    TestLayeredDialog dialog;
    dialog.resize(80, 50);
    // A partial update has no drawn layer to build on yet, so it returns 0 and leaves the push
    // count alone.
    EXPECT_EQ(dialog.UpdateLayered(FALSE, 100), 0);
    EXPECT_EQ(dialog.Surface().GetPushCount(), 0);

    // The full redraw creates the layer. 50 percent becomes alpha 127, as in the table above.
    EXPECT_EQ(dialog.UpdateLayered(TRUE, 50), 1);
    EXPECT_EQ(dialog.Surface().GetConstantAlpha(), 127);
    EXPECT_EQ(dialog.Surface().GetPushedSize(), QSize(80, 50));
    EXPECT_EQ(dialog.Surface().GetPushedPos(), dialog.pos());
    EXPECT_EQ(dialog.fullDraws, 1);

    // A partial update draws only what is dirty, at the new opacity.
    EXPECT_EQ(dialog.UpdateLayered(FALSE, 0), 1);
    // Opacity 0 is still pushed; it is a valid value and does not mean "nothing to do".
    EXPECT_EQ(dialog.Surface().GetConstantAlpha(), 0);
    EXPECT_EQ(dialog.partialDraws, 1);
}

TEST(LayeredDialogTest, ResizeWithoutBackgroundLaysOutButPushesNothing)
{
    TestLayeredDialog dialog;
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    dialog.resize(60, 40);
    // At least one, because showing the dialog and resizing it may each cause a layout.
    EXPECT_GE(dialog.layouts, 1);
    EXPECT_EQ(dialog.Surface().GetPushCount(), 0);

    const QImage skin = RoundedSkin();
    dialog.SetBackgroundImage(&skin);
    // One pixel wider than before on purpose: Qt sends no resize event when the size stays the
    // same, and the push hangs on that event.
    dialog.resize(61, 40);
    EXPECT_EQ(dialog.Surface().GetPushCount(), 1);
    EXPECT_EQ(dialog.Surface().GetConstantAlpha(), 254);
}

TEST(LayeredDialogTest, TransparentPixelsOfTheSkinAreCutOutOfTheWindow)
{
    TestLayeredDialog dialog;
    const QImage skin = RoundedSkin();
    dialog.SetBackgroundImage(&skin);
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    dialog.resize(60, 40);
    dialog.Redraw(TRUE);
    // (0, 0) lies outside the skin's rounded corner and (30, 20) in its solid middle.
    EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(dialog.mask().contains(QPoint(30, 20)));
    // The child's picture lies over the background in the layer.
    EXPECT_EQ(dialog.Surface().Layer().pixelColor(15, 15), QColor(200, 30, 30));
    EXPECT_EQ(dialog.childDirty, 0);
    Picture::Shot(dialog, QStringLiteral("layered-dialog.png"));
}

// The shapes keep exactly the pixels that show, at every place of a line (a width that is no
// multiple of 8), from a premultiplied picture as from a plain one.
TEST(LayeredDialogTest, ShapesKeepExactlyThePixelsThatShow)
{
    const QRgb key = qRgb(255, 0, 255);
    QImage picture(13, 3, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int kind = (x + y) % 3;
            picture.setPixel(x, y, kind == 0 ? qRgba(0, 0, 0, 0)
                                   : kind == 1 ? key
                                               : qRgba(40, 80, 120, 128));
        }
    }
    for (const QImage::Format format :
         {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage image = picture.convertToFormat(format);
        // Both flags start as true, so finding false proves that the mask functions wrote them.
        bool allOpaque = true;
        bool allOffKey = true;
        const QRegion opaque(CLayeredSurface::OpaqueMask(image, &allOpaque));
        const QRegion keyed(CLayeredSurface::KeyColorMask(image, key, &allOffKey));
        EXPECT_FALSE(allOpaque);
        EXPECT_FALSE(allOffKey);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const int kind = (x + y) % 3;
                SCOPED_TRACE(testing::Message() << "format " << format << " at " << x << "," << y);
                // The opaque mask drops only pixels of alpha 0: key-coloured and half-clear ones
                // stay. The key mask below drops only the key colour, so a fully clear pixel stays
                // in it.
                EXPECT_EQ(opaque.contains(QPoint(x, y)), kind != 0);
                EXPECT_EQ(keyed.contains(QPoint(x, y)), kind != 1);
            }
        }
    }
    // Starts as false this time, the opposite of the answer expected for a picture without clear
    // pixels.
    bool all = false;
    CLayeredSurface::OpaqueMask(UiTest::SolidImage(Qt::red, QSize(9, 2)), &all);
    EXPECT_TRUE(all);
}

TEST(LayeredDialogTest, PaintChildToLayerErasesWithTheBackgroundSample)
{
    TestLayeredDialog dialog;
    // One colour all over, so the erased spot has the same expected colour wherever the background
    // sample is taken from.
    const QImage skin = UiTest::SolidImage(QColor(10, 120, 40), QSize(40, 40));
    dialog.SetBackgroundImage(&skin);
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    dialog.resize(60, 40);
    dialog.Redraw(TRUE);
    // The full redraw has already cleared the flag, so it is set again to make the partial call
    // paint.
    dialog.childDirty = 1;
    // Without a child picture the child's place is filled from the background: the red drawn by
    // Redraw at (15, 15) turns into the skin's green, and the flag is cleared.
    dialog.PaintChildToLayer(dialog.child, nullptr, &dialog.childDirty, false);
    EXPECT_EQ(dialog.childDirty, 0);
    EXPECT_EQ(dialog.Surface().Layer().pixelColor(15, 15), QColor(10, 120, 40));
    // With no child the call does nothing, and the flag must stay set.
    BYTE untouched = 1;
    dialog.PaintChildToLayer(nullptr, nullptr, &untouched, false);
    EXPECT_EQ(untouched, 1);
}

TEST(LayeredDialogTest, ShowWindowTakesTheCompanionAlong)
{
    TestLayeredDialog dialog;
    QWidget companion;
    dialog.SetCompanionWindow(&companion);
    // As with the Win32 call, the result tells whether the window was visible before: false on the
    // first show, true on the hide that follows.
    EXPECT_FALSE(dialog.ShowWindow(SW_SHOWNOACTIVATE));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(companion.isVisible());
    EXPECT_TRUE(dialog.ShowWindow(SW_HIDE));
    EXPECT_FALSE(companion.isVisible());

    // Shows the companion alone; the link works only from the dialog to the companion.
    dialog.ShowCompanionWindow(SW_SHOW);
    EXPECT_TRUE(companion.isVisible());
    EXPECT_FALSE(dialog.isVisible());
}

struct DeactivateCase
{
    const char *name;
    DWORD keepWithParent;
    bool toParent;
    bool hides;
};

class LayeredDeactivateTest : public ::testing::TestWithParam<DeactivateCase>
{
};

TEST_P(LayeredDeactivateTest, HidesAfterLosingActivation)
{
    const DeactivateCase &c = GetParam();
    QWidget parent;
    QWidget other;
    QWidget companion;
    TestLayeredDialog dialog(&parent);
    // Hiding on deactivation works only with this style flag set; a later test shows that no timer
    // starts without it.
    dialog.SetStyleFlag(1);
    dialog.SetKeepWithParent(c.keepWithParent);
    dialog.SetCompanionWindow(&companion);
    dialog.ShowWindow(SW_SHOWNOACTIVATE);

    dialog.OnActivate(WA_INACTIVE, c.toParent ? &parent : &other);
    // Losing activation does not hide the dialog at once but starts a timer. That is why the
    // hiding cases wait below, while the others can check visibility straight away.
    EXPECT_EQ(dialog.IsTimerRunning(CQVDialogEx::kHideTimer), c.hides) << c.name;
    if (c.hides) {
        EXPECT_TRUE(TestSupport::WaitFor([&] { return !dialog.isVisible(); })) << c.name;
        EXPECT_FALSE(companion.isVisible()) << c.name;
    } else {
        EXPECT_TRUE(dialog.isVisible()) << c.name;
    }
}

// The dialog stays only if both conditions hold: it is kept with the parent, and activation goes
// to the parent. Each of the other three combinations hides it.
INSTANTIATE_TEST_SUITE_P(
    Rules, LayeredDeactivateTest,
    ::testing::Values(DeactivateCase{"to the parent, kept with it", 1, true, false},
                      DeactivateCase{"to another window, kept with parent", 1, false, true},
                      DeactivateCase{"to the parent, not kept", 0, true, true},
                      DeactivateCase{"to another window", 0, false, true}));

TEST(LayeredDialogTest, ReactivatingWithinTheDelayKeepsTheDialog)
{
    TestLayeredDialog dialog;
    dialog.SetStyleFlag(1);
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    dialog.OnActivate(WA_INACTIVE, nullptr);
    // Plain activation stops the pending hide, so the user can come back within the delay.
    dialog.OnActivate(WA_ACTIVE, nullptr);
    EXPECT_FALSE(dialog.IsTimerRunning(CQVDialogEx::kHideTimer));
    // Click activation does not stop a pending hide.
    dialog.OnActivate(WA_INACTIVE, nullptr);
    dialog.OnActivate(WA_CLICKACTIVE, nullptr);
    EXPECT_TRUE(dialog.IsTimerRunning(CQVDialogEx::kHideTimer));
}

TEST(LayeredDialogTest, ClosedGateOrNoStyleFlagNeverHides)
{
    // No style flag here. The second dialog has the flag but a closed gate, so each of the two
    // conditions is shown to stop the timer by itself.
    TestLayeredDialog plain;
    plain.OnActivate(WA_INACTIVE, nullptr);
    EXPECT_FALSE(plain.IsTimerRunning(CQVDialogEx::kHideTimer));

    TestLayeredDialog gated;
    gated.SetStyleFlag(1);
    gated.SetHideGate(0);
    gated.OnActivate(WA_INACTIVE, nullptr);
    EXPECT_FALSE(gated.IsTimerRunning(CQVDialogEx::kHideTimer));
}

TEST(LayeredDialogTest, EnterEscapeAndSpaceNeverReachTheDialogOrItsControls)
{
    TestLayeredDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    dialog.ShowWindow(SW_SHOW);
    for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
        // Space carries its text, as a real key press does. Without it the edit would stay empty
        // even if the key got through, and the check below would prove nothing.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                        key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(edit, &press);
        QKeyEvent pressDialog(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &pressDialog);
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(edit->text().isEmpty());
    // The counter-check: an ordinary letter does reach the edit, so the empty text above comes
    // from the filtering and not from an edit that takes no input.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(edit, &letter);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
}

// A colour-key dialog with one opaque child in its middle.
class TestStandDialog : public CQVDialogStand
{
public:
    TestStandDialog() : CQVDialogStand(600)
    {
        child = new QWidget(this);
        // The child needs a solid fill of its own in a colour other than the key, or its area
        // would be cut out along with the background.
        child->setAutoFillBackground(true);
        QPalette pal = child->palette();
        pal.setColor(QPalette::Window, QColor(30, 160, 90));
        child->setPalette(pal);
    }
    QWidget *child;
    int layouts = 0;

protected:
    void LayoutChildControls() override
    {
        ++layouts;
        // Covers x 20 to 49 and y 10 to 29, so of the two points tested in the mask (30, 20) is
        // inside and (5, 5) outside.
        child->setGeometry(20, 10, 30, 20);
    }
};

TEST(LayeredStandTest, OnlyTheChildControlsShow)
{
    TestStandDialog dialog;
    dialog.Create();
    dialog.show();
    dialog.resize(90, 40);
    EXPECT_GE(dialog.layouts, 1);
    // Called after the last resize, so that the mask is taken from the final layout.
    dialog.ApplyColorKey();
    EXPECT_FALSE(dialog.mask().contains(QPoint(5, 5)));
    EXPECT_TRUE(dialog.mask().contains(QPoint(30, 20)));
    // All three bytes are equal, so the value reads the same in COLORREF and in RGB order.
    EXPECT_EQ(dialog.GetColorKey(), 0xF7F7F7u);
    EXPECT_EQ(dialog.GetAlpha(), 255);
}

TEST(LayeredStandTest, EnterAndEscapeDoNotCloseIt)
{
    TestStandDialog dialog;
    dialog.resize(90, 40);
    dialog.Create();
    dialog.show();
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &press);
    }
    // Visibility is what would show a rejected dialog, since rejecting also leaves the result at
    // 0. The result check below catches an accepted one.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}

} // namespace

// Without a compositing manager the layer is painted over an opaque colour: the plate's own,
// so that the half-clear pixels of a rounded corner come out light on a light plate, never
// near black (the volume pop-up's top corners were).
TEST(LayeredDialogTest, HalfClearCornersOfAnOpaqueWindowBlendWithThePlate)
{
    CLayeredSurface surface;
    surface.Reset(QSize(40, 40));
    {
        // The inner block ends this painter before the layer is read, as a picture must not be
        // read while a painter is still active on it.
        QPainter painter(&surface.Layer());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xF6, 0xF8, 0xFB));
        painter.drawRoundedRect(QRectF(0, 0, 40, 40), 8, 8);
    }
    EXPECT_EQ(surface.BodyColor(), QColor(0xF6, 0xF8, 0xFB));
    QImage shown(40, 40, QImage::Format_RGB32);
    QPainter painter(&shown);
    surface.Paint(painter, surface.BodyColor());
    painter.end();
    // Starts at the brightest grey, so any pixel can lower it. Pixels with alpha 0 are passed
    // over.
    int darkest = 255;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (qAlpha(surface.Layer().pixel(x, y)) != 0)   // what the window's shape keeps
                darkest = std::min(darkest, qGray(shown.pixel(x, y)));
        }
    }
    // The plate's own grey is about 247. A half-clear pixel blended with black would come to about
    // 124 and fail, while one blended with the plate's colour stays near 247.
    EXPECT_GT(darkest, 200);

    // With nothing drawn there is no plate to take a colour from, and the answer is black.
    CLayeredSurface clear;
    clear.Reset(QSize(4, 4));
    EXPECT_EQ(clear.BodyColor(), QColor(Qt::black));
}
