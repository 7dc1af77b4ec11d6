/*
 * Drives the zoom steps, the tool box, its palette and the page box through direct calls and
 * clicks, against a host that records what they send. A command arrives as a triple whose first
 * number is 6 for a zoom step, 7 for a page, and the tool's own number for a tool. Two tests
 * compare the whole recorded list, so an extra command fails them just as a lost one does. The
 * layout and picture tests change the global scale and put it back for the tests after them.
 */
#include "docshare/DlgDocTool.h"
#include "docshare/DlgToolBox.h"
#include "docshare/DlgToolText.h"
#include "docshare/DocZoomSteps.h"
#include "foundation/DisplayScale.h"
#include "ui/QVEditEx.h"
#include "ui/QvPngButton.h"

#include "../support/FakeDocWindowHost.h"
#include "../support/PictureCheck.h"

#include <QCoreApplication>
#include <QFocusEvent>

#include <gtest/gtest.h>

using Triples = std::vector<FakeDocWindowHost::Triple>;

TEST(DocToolsTest, ZoomStepsFromBestFitFollowTheViewsZoom)
{
    // (view percent) → (zoom in, zoom out) from best fit.
    const struct { int percent; int in; int out; } cases[] = {
        {0, 4, 4},      {1, 1, 1},      {24, 1, 1},     {25, 2, 1},     {50, 3, 1},
        {51, 3, 2},     {75, 4, 2},     {76, 4, 3},     {100, 5, 3},    {101, 5, 4},
        {125, 6, 4},    {126, 6, 5},    {150, 6, 5},    {151, 6, 6},    {400, 6, 6},
    };
    // Steps 1 to 6 stand for 25 to 150 % in steps of 25. Zooming in takes the first step above the
    // view's percent, zooming out the last one below it: 50 is step 2 itself and gives 3 and 1,
    // while 51 gives 3 and 2. Results are held within 1 to 6, and a percent of 0 gives step 4 both
    // ways.
    for (const auto &c : cases) {
        EXPECT_EQ(DocZoomSteps::ZoomIn(0, c.percent), c.in) << c.percent;
        EXPECT_EQ(DocZoomSteps::ZoomOut(0, c.percent), c.out) << c.percent;
    }
    // From a step the view's zoom does not count; the steps stop at 1 and 6.
    EXPECT_EQ(DocZoomSteps::ZoomIn(3, 10), 4);
    EXPECT_EQ(DocZoomSteps::ZoomIn(6, 10), 6);
    EXPECT_EQ(DocZoomSteps::ZoomOut(1, 500), 1);
    EXPECT_EQ(DocZoomSteps::ZoomOut(5, 0), 4);
}

TEST(DocToolsTest, ToolButtonsZoomAndPaletteSendTheirViewCommands)
{
    FakeDocWindowHost host;
    QWidget room;
    CDlgToolBox box(&room);
    box.SetHost(&host);
    host.viewValue = 100;
    box.ZoomIn();           // best fit at 100 % → 125 %
    box.ZoomIn();
    box.ZoomIn();           // already at the top: nothing sent
    box.ZoomLabelClicked(); // back to best fit
    box.ZoomOut();          // 100 % → 75 %
    box.Button(CDlgToolBox::IdPointer)->click();
    box.Button(CDlgToolBox::IdEraser)->click();
    box.Button(CDlgToolBox::IdPen)->click();        // a drawing tool is taken with its choice
    box.Button(CDlgToolBox::IdRectangle)->click();
    // Colour ids start at 1253 for index 0, so 1257 is index 4.
    box.SubPalette()->Choose(1252 + 5);              // colour 4 for the rectangle
    box.SubPalette()->Choose(1286);                  // size 1
    box.Button(CDlgToolBox::IdPen)->click();         // the pen again, with its own choice
    box.Button(CDlgToolBox::IdRectangle)->click();   // and the rectangle with its own
    // A drawing tool's triple is tool, size, colour. The rectangle starts as {3, 0, 0}, the colour
    // makes it {3, 0, 4} and the size {3, 1, 4}, each choice being sent at once.
    EXPECT_EQ(host.commands, (Triples{{6, 5, 0}, {6, 6, 0}, {6, 0, 0}, {6, 3, 0}, {0, 0, 0},
                                      {5, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 0, 4}, {3, 1, 4},
                                      {1, 0, 0}, {3, 1, 4}}));
    EXPECT_EQ(box.ToolMode(), 3);
    EXPECT_EQ(box.Button(CDlgToolBox::IdRectangle)->GetCheck(), 1);
    EXPECT_EQ(box.Button(CDlgToolBox::IdPen)->GetCheck(), 0);
    // Each tool keeps its own choice.
    EXPECT_EQ(box.SubPalette()->ColourIndex(1), 0);
    EXPECT_EQ(box.SubPalette()->ColourIndex(3), 4);
    EXPECT_EQ(CDlgToolBox::ZoomText(box.ZoomStep()), QStringLiteral("75%"));
}

TEST(DocToolsTest, ToolsNeedADocumentAndTheRightToDraw)
{
    FakeDocWindowHost host;
    QWidget room;
    CDlgToolBox box(&room);
    box.SetHost(&host);
    host.openViews = 1;
    box.EnableTools(0);
    EXPECT_FALSE(box.Button(CDlgToolBox::IdPen)->isEnabled());
    EXPECT_TRUE(box.Button(CDlgToolBox::IdZoomIn)->isEnabled());
    EXPECT_TRUE(box.Button(CDlgToolBox::IdEllipse)->isEnabled());
    // The right to draw does not help without an open view: EnableTools(1) leaves even the zoom
    // button off.
    host.openViews = 0;
    box.EnableTools(1);
    EXPECT_FALSE(box.Button(CDlgToolBox::IdPen)->isEnabled());
    EXPECT_FALSE(box.Button(CDlgToolBox::IdZoomIn)->isEnabled());
}

TEST(DocToolsTest, FullScreenFadesWhenThePointerLeaves)
{
    QWidget room;
    CDlgToolBox box(&room);
    box.SetFull(true);
    box.OnTimer(CDlgToolBox::TimerFade);
    EXPECT_EQ(box.Alpha(), 30);
    box.SetFull(false);
    EXPECT_EQ(box.Alpha(), 100);
}

TEST(DocToolsTest, ToolBoxButtonsAtScaleOneAndTwo)
{
    // The checks up to the restoring line are EXPECTs, which carry on after a failure. An ASSERT
    // would return early and leave the changed scale to later tests.
    const double saved = g_fExchangePW;
    for (const double scale : {1.0, 2.0}) {
        g_fExchangePW = scale;
        QWidget room;
        CDlgToolBox box(&room);
        box.resize(Scaled(47), Scaled(416));
        box.show();
        const QRect pen = box.Button(CDlgToolBox::IdPen)->geometry();
        // The centring is worked out on scaled sizes: at scale 2 it is (94 - 32) / 2 = 31, not
        // twice the 15 of scale 1.
        EXPECT_EQ(pen, QRect((Scaled(47) - Scaled(16)) / 2, Scaled(59), Scaled(16), Scaled(16)))
            << scale;
        EXPECT_EQ(box.Button(CDlgToolBox::IdEllipse)->geometry().top(), Scaled(377)) << scale;
        EXPECT_EQ(box.Button(CDlgToolBox::IdNothing)->geometry(),
                  QRect(Scaled(33), Scaled(2), Scaled(12), Scaled(12)))
            << scale;
    }
    g_fExchangePW = saved;
}

// The palette shows each colour as its swatch and the sizes as growing marks; the chosen ones
// sit on the accent ring, at both scales.
TEST(DocToolsTest, PaletteShowsItsColoursAndTheChoice)
{
    const double saved = g_fExchangePW;
    const QColor accent(0x33, 0x85, 0xED);
    const struct { int id; QColor colour; } swatches[] = {
        {1253, QColor(0xE5, 0x39, 0x35)}, {1254, QColor(0xFD, 0xD8, 0x35)},
        {1255, QColor(0x1E, 0x88, 0xE5)}, {1256, QColor(0x43, 0xA0, 0x47)},
        {1257, QColor(0x21, 0x21, 0x21)}, {1258, QColor(0xFF, 0xFF, 0xFF)},
    };
    for (const double scale : {1.0, 2.0}) {
        g_fExchangePW = scale;
        QWidget room;
        // The grey matches none of the six swatches, so a colour found in a button's centre cannot
        // be the background.
        room.setStyleSheet(QStringLiteral("background: #808080"));
        CDlgToolText palette(&room);
        palette.SetMode(1, true);
        palette.Choose(1257); // black
        palette.Choose(1286); // medium line
        palette.show();
        const QImage shot = Picture::Shot(
            palette, QStringLiteral("tool-palette-x%1.png").arg(int(scale)));
        for (const auto &s : swatches) {
            const QRect button = Picture::RectIn(palette.Button(s.id), &palette);
            const QPoint centre = button.center();
            EXPECT_TRUE(Picture::HasColour(shot, QRect(centre - QPoint(1, 1), QSize(3, 3)),
                                           s.colour, 12))
                << s.id << " at scale " << scale;
            // The ring shows on the chosen colour only.
            const QRect edge(button.left(), button.top() + button.height() / 2 - 1, 2, 3);
            // The strip covers two pixels at the middle of the button's left side. It has to stay
            // clear of the swatch, because the blue of 1255 differs from the accent by only 21, 3
            // and 8, which the tolerance of 40 would accept as a ring.
            EXPECT_EQ(bool(Picture::HasColour(shot, edge, accent, 40)), s.id == 1257)
                << s.id << " at scale " << scale;
        }
        const QRect medium = Picture::RectIn(palette.Button(1286), &palette);
        EXPECT_TRUE(Picture::HasColour(shot, medium, accent, 12)) << scale;
        EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(palette.Button(1259), &palette)))
            << scale;
    }
    g_fExchangePW = saved;
}

namespace {

// Setting the text alone sends nothing; the page is taken when the edit loses the focus. sendEvent
// delivers that event before it returns, so callers can check the result straight away.
void TypePage(CDlgDocTool &tool, const QString &text)
{
    tool.PageEdit()->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(tool.PageEdit(), &out);
}

} // namespace

TEST(DocToolsTest, TypedPagesGoToTheViewOnlyWithinTheDocument)
{
    FakeDocWindowHost host;
    CDlgDocTool tool(&host, nullptr);
    tool.SetPageInfo(10, 1);
    TypePage(tool, QStringLiteral("5"));
    EXPECT_EQ(host.commands, (Triples{{7, 5, 0}}));
    EXPECT_EQ(tool.CurrentPage(), 5);
    TypePage(tool, QStringLiteral("11"));
    EXPECT_EQ(tool.EditText(), QStringLiteral("5")) << "beyond the count restores the edit";
    TypePage(tool, QStringLiteral("0"));
    EXPECT_EQ(tool.EditText(), QStringLiteral("0")) << "page 0 stays as typed";
    TypePage(tool, QStringLiteral("x"));
    EXPECT_EQ(tool.EditText(), QStringLiteral("5"));
    tool.Step(1);
    tool.Step(0);
    // A reported page moves the current page without sending a command, as the full list below
    // shows.
    tool.SetPageInfo(10, 10);
    tool.Step(1);   // past the last page: nothing
    EXPECT_EQ(host.commands, (Triples{{7, 5, 0}, {7, 6, 0}, {7, 5, 0}}));
    // Without document control nothing is sent and the edit comes back.
    host.control = false;
    TypePage(tool, QStringLiteral("3"));
    tool.Step(0);
    EXPECT_EQ(host.commands.size(), 3u);
    // The edit returns to 10, the page last reported, not to the 5 that was last sent.
    EXPECT_EQ(tool.EditText(), QStringLiteral("10"));
}

TEST(DocToolsTest, PageReportsUpdateCountAndPage)
{
    CDlgDocTool tool(nullptr, nullptr);
    std::vector<std::pair<int, int>> told;
    tool.SetPageListener([&](int count, int current) { told.emplace_back(count, current); });
    tool.SetPageInfo(0, 4);
    EXPECT_EQ(tool.PageCount(), 1) << "a count of 0 changes only the page";
    EXPECT_EQ(tool.CurrentPage(), 4);
    // A page of 0 changes only the count; page 4 stays, as the {999, 4} entry below confirms.
    tool.SetPageInfo(999, 0);
    EXPECT_EQ(tool.CountText(), QStringLiteral("/ 999"));
    tool.SetPageInfo(1000, 2);
    EXPECT_EQ(tool.CountText(), QStringLiteral("/1000"));
    EXPECT_EQ(tool.PageLabelText(), QStringLiteral("2"));
    // A report that changes both values tells the listener twice, the count first. It therefore
    // sees {1000, 4}, the new count with the old page, before {1000, 2}.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 4}, {999, 4}, {1000, 4}, {1000, 2}}));
    tool.SetEditable(false);
    EXPECT_TRUE(tool.PageEdit()->isReadOnly());
    EXPECT_FALSE(tool.PageEdit()->isEnabled());
}
