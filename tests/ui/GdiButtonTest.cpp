/*
 * Checks the GDI-style buttons in two ways. The choice of plate colour, text brush, image
 * rectangle, bar and dot is tested by passing plain values and comparing the answer, and the rest
 * runs on live widgets that are sent events, repainted or grabbed into an image. The value tables
 * are parameterised suites in which each row carries a name for the failure message. The image
 * tests share one global, the scale factor g_fExchangePW, which has to be put back after use.
 */
#include "UiTestSupport.h"

#include "common/TestSupport.h"
#include "foundation/DisplayScale.h"
#include "ui/QVTabButtonGDI.h"
#include "ui/ZNGdiBtn.h"
#include "ui/ZNGdiBtnImage.h"

#include <QApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

namespace {

// Three different values, so an expected colour tells which of the three sources the plate took it
// from.
constexpr COLORREF kBorder = 0x111111;
constexpr COLORREF kBack = 0x222222;
constexpr COLORREF kHover = 0x333333;

struct PlateCase
{
    const char *name;
    CZNGdiBtn::PlateInput in;
    std::optional<COLORREF> expected;
};

// Fills PlateInput by position, so the order of the five flags here must stay that of the struct's
// fields. Swapped bools would still compile and only change which case is tested.
CZNGdiBtn::PlateInput Plate(bool focused, bool hovered, bool border, bool back, bool hoverBack)
{
    return {focused, hovered, border, back, hoverBack, kBorder, kBack, kHover};
}

class GdiBtnPlateTest : public ::testing::TestWithParam<PlateCase>
{
};

TEST_P(GdiBtnPlateTest, ChoosesThePlateColour)
{
    EXPECT_EQ(CZNGdiBtn::PlateColor(GetParam().in), GetParam().expected) << GetParam().name;
}

// The rows pin down the order of choice. Idle, only the frame counts: the first row has both back
// colours set and still gives nothing. Hovered, the order is hover back, back, frame. Focused,
// back comes first, and hover back counts only if the button is hovered too, so the last row skips
// it and ends at kBorder.
INSTANTIATE_TEST_SUITE_P(
    States, GdiBtnPlateTest,
    ::testing::Values(
        PlateCase{"idle, nothing set", Plate(false, false, false, true, true), std::nullopt},
        PlateCase{"idle, frame", Plate(false, false, true, true, true), kBorder},
        PlateCase{"hover prefers hover back", Plate(false, true, true, true, true), kHover},
        PlateCase{"hover falls to back", Plate(false, true, true, true, false), kBack},
        PlateCase{"hover falls to frame", Plate(false, true, true, false, false), kBorder},
        PlateCase{"hover, nothing set", Plate(false, true, false, false, false), std::nullopt},
        PlateCase{"focus prefers back", Plate(true, true, true, true, true), kBack},
        PlateCase{"focus and hover", Plate(true, true, true, false, true), kHover},
        PlateCase{"focus without hover", Plate(true, false, true, false, true), kBorder}));

TEST(GdiBtnTest, TextBrushNeedsTheBrushesItUses)
{
    using B = CZNGdiBtn;
    // The first two calls differ only in the third argument and the last two only in the fifth.
    // Each pair shows the choice falling back to BrushNormal when the special brush is not there.
    EXPECT_EQ(B::ChooseTextBrush(false, false, true, false, false), B::BrushDisabled);
    EXPECT_EQ(B::ChooseTextBrush(false, false, false, false, false), B::BrushNormal);
    EXPECT_EQ(B::ChooseTextBrush(true, true, false, true, true), B::BrushHover);
    EXPECT_EQ(B::ChooseTextBrush(true, true, false, true, false), B::BrushNormal);
}

TEST(GdiBtnTest, WithoutHoverTrackingThePlateShowsOnlyWithFocus)
{
    QWidget parent;
    auto *button = new CZNGdiBtn(&parent);
    parent.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button, &enter);
    EXPECT_FALSE(button->IsHovered());
    // PlateColor returns an optional, so this asks whether there is a colour at all, not whether
    // the colour is zero.
    EXPECT_FALSE(CZNGdiBtn::PlateColor(button->CurrentPlateInput()));
    button->EnableHoverTracking(true);
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->IsHovered());
}

TEST(GdiBtnTest, SameAlignmentTwiceDoesNotRepaint)
{
    CZNGdiBtn button;
    // Counts are compared with this starting value, so repaints asked for during construction do
    // not matter.
    const int before = button.GetRedrawCount();
    button.SetTextAlign(0, 1);
    EXPECT_EQ(button.GetRedrawCount(), before + 1);
    button.SetTextAlign(0, 1);
    EXPECT_EQ(button.GetRedrawCount(), before + 1);
}

TEST(GdiBtnTest, DisablingUsesTheDisabledBrushOnlyWhenSet)
{
    QWidget parent;
    auto *button = new CZNGdiBtn(&parent);
    button->SetText(QStringLiteral("Go"));
    button->setEnabled(false);
    // Grabbed when already disabled, so the disabled colour is the only thing that changes between
    // the two pictures.
    const QImage plain = button->grab().toImage();
    button->SetDisabledTextColor(255, 0, 0);
    const QImage red = button->grab().toImage();
    EXPECT_NE(plain, red);
}

struct ImageRectCase
{
    const char *name;
    QSize client;
    QSize image;
    bool half;
    bool stretch;
    QRect expected;
};

class GdiBtnImageRectTest : public ::testing::TestWithParam<ImageRectCase>
{
};

TEST_P(GdiBtnImageRectTest, CentresOrStretches)
{
    const ImageRectCase &c = GetParam();
    // The scale is a global that other tests see as well. The check below is an EXPECT, which goes
    // on after a failure; an ASSERT would return before the old value is restored.
    const double saved = g_fExchangePW;
    g_fExchangePW = 1.0;
    EXPECT_EQ(CZNGdiBtnImage::ImageRect(c.client, c.image, c.half, c.stretch), c.expected)
        << c.name;
    g_fExchangePW = saved;
}

// Centring splits the space left over: 40x20 halved is 20x10, so x = (40 - 20) / 2 = 10 and y =
// (40 - 10) / 2 = 15. An image 60 wide does not fit into 40 and fills the whole client area,
// unless stretching is off: then x = (40 - 60) / 2 = -10.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GdiBtnImageRectTest,
    ::testing::Values(
        ImageRectCase{"half size centred", {40, 40}, {40, 20}, true, true, {10, 15, 20, 10}},
        ImageRectCase{"full size centred", {40, 40}, {20, 20}, false, true, {10, 10, 20, 20}},
        ImageRectCase{"too wide is stretched", {40, 40}, {60, 20}, false, true, {0, 0, 40, 40}},
        ImageRectCase{"second image may overhang", {40, 40}, {60, 20}, false, false,
                      {-10, 10, 60, 20}}));

TEST(GdiBtnImageTest, ReleasingACacheImageNeverDeletesIt)
{
    // A stack image stands for one owned by the cache: deleting it would be caught.
    QImage cached = UiTest::SolidImage(Qt::red, QSize(8, 8));
    CZNGdiBtnImage button;
    button.SetImagePointers(&cached, nullptr);
    button.ReleaseImage();
    EXPECT_EQ(button.GetFirstImage(), nullptr);
    EXPECT_EQ(cached.pixelColor(0, 0), QColor(Qt::red));
}

TEST(GdiBtnImageTest, ReleasingAFileImageFreesIt)
{
    const QString path = TestSupport::OutputDir() + QStringLiteral("/gdi-btn-image.png");
    ASSERT_TRUE(UiTest::SolidImage(Qt::green, QSize(8, 8)).save(path));
    CZNGdiBtnImage button;
    EXPECT_TRUE(button.LoadImageFiles(path, QString(), false, 0));
    ASSERT_NE(button.GetFirstImage(), nullptr);
    button.ReleaseImage();
    EXPECT_EQ(button.GetFirstImage(), nullptr);
    EXPECT_FALSE(button.LoadImageFiles(path + QStringLiteral(".missing"), QString(), false, 0));
}

TEST(GdiBtnImageTest, TheBackgroundColourCanBeSwitchedOffAgain)
{
    QWidget parent;
    auto *button = new CZNGdiBtnImage(&parent);
    button->resize(30, 30);
    // A COLORREF holds red in its lowest byte, so 0x0000FF is the pure red that the grabbed pixel
    // is compared with.
    button->SetBackColor(true, 0x0000FF);
    EXPECT_EQ(button->GetBackColor(), 0x0000FFu);
    EXPECT_EQ(button->grab().toImage().pixelColor(15, 15), QColor(255, 0, 0));
    button->SetBackColor(false, 0x0000FF);
    EXPECT_EQ(button->GetBackColor(), 0u);
    EXPECT_NE(button->grab().toImage().pixelColor(15, 2), QColor(255, 0, 0));
}

TEST(TabButtonGdiTest, SelectingClearsTheNoticeAndHidesTheDot)
{
    CQVTabButtonGDI tab;
    tab.resize(80, 30);
    tab.SetNotice(1);
    EXPECT_TRUE(tab.ShowsDot());
    tab.Select();
    EXPECT_TRUE(tab.IsSelected());
    EXPECT_EQ(tab.GetNotice(), 0u);
    // A notice that arrives while the tab is selected is kept but not shown: the dot appears after
    // Unselect without another SetNotice.
    tab.SetNotice(1);
    EXPECT_FALSE(tab.ShowsDot());
    tab.Unselect();
    EXPECT_TRUE(tab.ShowsDot());
    // The bar is 24 wide and centred in 80: (80 - 24) / 2 = 28. The dot's x fits a text 20 wide
    // centred in the tab, which ends at 40 + 10 = 50, and its y is (30 - 5) / 2 = 12 in whole
    // numbers.
    EXPECT_EQ(tab.BarRect(), QRect(28, 30 - Scaled(2), 24, Scaled(2)));
    EXPECT_EQ(tab.DotRect(20), QRect(50 + Scaled(2), 12, 5, 5));
}

} // namespace
