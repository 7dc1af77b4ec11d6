/*
 * Tests the document window together with its page strip, the room's tool box and the page frame,
 * all wired to one fake host. Page reports enter through the frame and reach the strip; clicks,
 * typed pages and keys leave as page commands, which the host records as {7, page, 0}. The host's
 * control, openViews and fullScreen fields stand for the state of the room, and tests set them
 * before the action that depends on them. The placement rules are also tested as static functions,
 * with plain rectangles and two display scales.
 */
#include "docshare/DlgDoc.h"
#include "docshare/DlgDocControl.h"
#include "docshare/DlgDocTool.h"
#include "docshare/DlgFrame.h"
#include "docshare/DlgToolBox.h"
#include "foundation/DisplayScale.h"
#include "interfaces/IDocShare.h"
#include "ui/QVEditEx.h"
#include "ui/QvPngButton.h"

#include "../support/FakeDocWindowHost.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <gtest/gtest.h>

using Triples = std::vector<FakeDocWindowHost::Triple>;

namespace {

// The library's view as the document window places it.
class RecordingView final : public IDocView
{
public:
    QRect placed;
    void Enable(bool) override {}
    void Reset() override {}
    void SetRights(uint32_t) override {}
    void Command(uint16_t, uint16_t, uint16_t) override {}
    int32_t Value() override { return 0; }
    void Move(int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        // Right and bottom are exclusive edges, but this QRect constructor takes the last pixel
        // inside, hence the - 1. With left 47 and right 800 the width comes out as 799 - 47 + 1 =
        // 753.
        placed = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
};

// The room's document window with the room's tool box and page frame, no room controller but
// the fake host.
struct DocWindow
{
    FakeDocWindowHost host;
    QWidget room;
    CDlgFrame frame{&room};
    CDlgToolBox box{&room};
    CDlgDoc doc{&room};
    RecordingView view;

    DocWindow()
    {
        // All three share one host, so commands land in a single list in the order they were sent.
        frame.SetHost(&host);
        box.SetHost(&host);
        doc.SetHost(&host);
        doc.SetTools(&box, &frame);
        doc.setGeometry(0, 0, 800, 600);
        doc.SetView(&view);
    }
    // Dereferences the strip, so it must not be called after DestroyPageStrip, when PageStrip
    // returns null.
    CDlgDocControl &Strip() { return *doc.PageStrip(); }
    // Enters a page as a user would: setText alone turns nothing, and the focus-out event makes
    // the strip take the text. The event is sent directly, so the edit need not have the real
    // focus.
    void Type(const QString &text)
    {
        Strip().PageEdit()->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(Strip().PageEdit(), &out);
    }
    void Key(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&doc, &press);
    }
};

} // namespace

TEST(DlgDocTest, PageReportsReachTheStripAndItsTurnsGoThroughThePageTool)
{
    DocWindow w;
    w.frame.SetPageInfo(5, 1);
    EXPECT_EQ(w.Strip().CountText(), QStringLiteral("/ 5"));
    EXPECT_EQ(w.Strip().EditText(), QStringLiteral("1"));

    // No report arrives between the clicks, so the strip has to advance its own page: from 1 to 2,
    // to 3, and back to 2. If it waited for a report, the second click would send page 2 again.
    w.Strip().Button(CDlgDocControl::IdNext)->click();
    w.Strip().Button(CDlgDocControl::IdNext)->click();
    w.Strip().Button(CDlgDocControl::IdPrevious)->click();
    EXPECT_EQ(w.host.commands, (Triples{{7, 2, 0}, {7, 3, 0}, {7, 2, 0}}));
    EXPECT_EQ(w.Strip().EditText(), QStringLiteral("2"));
    EXPECT_EQ(w.Strip().PageLabelText(), QStringLiteral("2"));
    EXPECT_EQ(w.frame.Tool()->CurrentPage(), 2);

    // A report with count 0 changes only the page; 1000 pages keep the strip's "/ %d".
    w.frame.SetPageInfo(0, 4);
    EXPECT_EQ(w.Strip().CountText(), QStringLiteral("/ 5"));
    EXPECT_EQ(w.Strip().EditText(), QStringLiteral("4"));
    w.frame.SetPageInfo(1000, 0);
    EXPECT_EQ(w.Strip().CountText(), QStringLiteral("/ 1000"));
    EXPECT_EQ(w.frame.Tool()->CountText(), QStringLiteral("/1000"));
}

TEST(DlgDocTest, ATypedPageIsTakenWhenTheEditLosesTheFocus)
{
    // (typed, paging allowed) → the page command sent (0: none) and the edit afterwards.
    const struct { const char *typed; bool allowed; int sent; const char *edit; } cases[] = {
        {"4", true, 4, "4"},
        {" 5 ", true, 5, "5"},
        {"6", true, 0, "1"},      // beyond the count: back to the page shown
        {"0", true, 0, "1"},
        {"-2", true, 0, "1"},
        {"abc", true, 0, "1"},
        {"1", true, 0, "1"},      // the page shown: nothing to turn
        {"3", false, 0, "1"},     // not the presenter
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // A new window for each row, so that the command list starts empty and page 1 is shown.
        DocWindow w;
        w.frame.SetPageInfo(5, 1);
        w.host.control = c.allowed;
        w.Type(QString::fromLatin1(c.typed));
        // A sent value of 0 stands for an empty list, not for a command with page 0.
        const Triples expected = c.sent ? Triples{{7, uint16_t(c.sent), 0}} : Triples{};
        EXPECT_EQ(w.host.commands, expected);
        EXPECT_EQ(w.Strip().EditText(), QString::fromLatin1(c.edit));
    }
}

TEST(DlgDocTest, EditabilityFollowsTheRightsAndTheOpenViews)
{
    // (editable, open views) → buttons enabled, edit shown, edit enabled, label shown.
    const struct { bool editable; uint16_t views; bool buttons, edit, editEnabled, label; } cases[] = {
        {true, 2, true, true, true, false},
        {false, 2, false, false, true, true},
        {true, 0, false, true, false, false},
        {false, 0, false, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.editable << " views " << c.views);
        DocWindow w;
        w.host.openViews = c.views;
        w.doc.UpdatePageInfo(c.editable);
        EXPECT_EQ(w.Strip().Button(CDlgDocControl::IdPrevious)->isEnabled(), c.buttons);
        EXPECT_EQ(w.Strip().Button(CDlgDocControl::IdNext)->isEnabled(), c.buttons);
        EXPECT_EQ(w.Strip().IsEditShown(), c.edit);
        EXPECT_EQ(w.Strip().PageEdit()->isEnabled(), c.editEnabled);
        EXPECT_EQ(w.Strip().PageEdit()->isReadOnly(), !c.editable);
    }
}

TEST(DlgDocTest, PageKeysTurnPagesOnlyForThePresenter)
{
    DocWindow w;
    w.frame.SetPageInfo(5, 3);
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_Left,
                        Qt::Key_Left, Qt::Key_Escape})
        w.Key(key);
    // Starting at page 3, the keys give 4, 5, 4, 3 and 2. Escape sends nothing, so six keys leave
    // five commands.
    EXPECT_EQ(w.host.commands, (Triples{{7, 4, 0}, {7, 5, 0}, {7, 4, 0}, {7, 3, 0}, {7, 2, 0}}));
    w.host.control = false;
    w.Key(Qt::Key_PageDown);
    w.Strip().Button(CDlgDocControl::IdNext)->click();
    // Neither the key nor the button added a command, and the page stays at 2.
    EXPECT_EQ(w.host.commands.size(), 5u);
    EXPECT_EQ(w.Strip().EditText(), QStringLiteral("2"));
}

TEST(DlgDocTest, StripViewAndToolsAtScaleOneAndTwo)
{
    // The scale is a global that other tests read too, so it is put back after the loop. The
    // checks in between are EXPECTs, because a failing ASSERT would leave the test before the
    // restore.
    const double saved = g_fExchangePW;
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        g_fExchangePW = scale;
        const int s = int(scale);
        const CDlgDoc::Children normal = CDlgDoc::PlaceChildren(QSize(800, 600), false);
        // The view starts on the row right below the strip. At scale 1 the strip is 753 x 37 at
        // (47, 0) and the view 753 x 563 at (47, 37); at scale 2 the strip is 706 x 73 and the
        // view 706 x 527.
        EXPECT_EQ(normal.strip, QRect(47 * s, 0, 800 - 47 * s, 36 * s + 1));
        EXPECT_EQ(normal.view, QRect(47 * s, 36 * s + 1, 800 - 47 * s, 600 - 36 * s - 1));
        const CDlgDoc::Children full = CDlgDoc::PlaceChildren(QSize(800, 600), true);
        EXPECT_TRUE(full.strip.isEmpty());
        EXPECT_EQ(full.view, QRect(1, 0, 799, 600));

        // The document window at (100, 50) on the screen, 800 x 900.
        const QRect window(100, 50, 800, 900);
        // The flags after the rectangle are, in order: window visible, full screen, presenter.
        const CDlgDoc::Tools beside = CDlgDoc::PlaceTools(window, true, false, false);
        EXPECT_TRUE(beside.toolBoxShown) << "beside the document it shows for everybody";
        // Only the width scales, to 45 or 92. The offsets of 1 and 21 pixels stay fixed, and 71 +
        // 879 = 950 is the bottom of the window.
        EXPECT_EQ(beside.toolBox, QRect(101, 71, 47 * s - 2, 879));
        EXPECT_FALSE(beside.frameShown);
        EXPECT_EQ(beside.frame, CDlgDoc::OffScreen());
        const CDlgDoc::Tools fullTools = CDlgDoc::PlaceTools(window, true, true, true);
        // The box is centred vertically: at scale 1 its top is (900 - 416) / 2 + 50 = 292, at
        // scale 2 it is 34 + 50 = 84.
        EXPECT_EQ(fullTools.toolBox, QRect(100 + 50 * s, (900 - 416 * s) / 2 + 50, 47 * s, 416 * s));
        // Centred horizontally, with a gap of 30 * s below it. At scale 1 the division drops the
        // half pixel: 100 + 665 / 2 = 432, and the top is 950 - 60 = 890.
        EXPECT_EQ(fullTools.frame, QRect(100 + (800 - 135 * s) / 2, 950 - 60 * s, 135 * s, 30 * s));
        EXPECT_TRUE(fullTools.frameShown);
    }
    g_fExchangePW = saved;
    // In full screen the tool box is the presenter's; a hidden window or no area shows neither.
    const QRect window(0, 0, 800, 600);
    EXPECT_FALSE(CDlgDoc::PlaceTools(window, true, true, false).toolBoxShown);
    EXPECT_TRUE(CDlgDoc::PlaceTools(window, true, true, false).frameShown);
    // The last rectangle has a full-sized area, but its top is at -30, and that alone is enough to
    // hide the tool box.
    for (const CDlgDoc::Tools &t : {CDlgDoc::PlaceTools(window, false, true, true),
                                    CDlgDoc::PlaceTools(QRect(0, 0, 10, 600), true, true, true),
                                    CDlgDoc::PlaceTools(QRect(0, 0, 800, 10), true, false, true),
                                    CDlgDoc::PlaceTools(QRect(0, -30, 800, 600), true, false, true)}) {
        EXPECT_FALSE(t.toolBoxShown);
        EXPECT_EQ(t.toolBox, CDlgDoc::OffScreen());
    }
}

TEST(DlgDocTest, TheWindowPlacesTheViewAndFollowsFullScreen)
{
    DocWindow w;
    w.room.resize(1000, 800);
    // A child widget counts as visible only once its parent is shown, so the room must be shown
    // before the checks below.
    w.room.show();
    const int s = Scaled(1);
    EXPECT_EQ(w.view.placed, QRect(47 * s, 36 * s + 1, 800 - 47 * s, 600 - 36 * s - 1));
    EXPECT_EQ(w.Strip().geometry(), QRect(47 * s, 0, 800 - 47 * s, 36 * s + 1));
    EXPECT_TRUE(w.box.isVisible());
    EXPECT_FALSE(w.frame.isVisible());

    w.host.fullScreen = true;
    // The test changed only a field of the fake host, so it asks for the new layout itself.
    w.doc.LayoutChildren();
    EXPECT_EQ(w.view.placed, QRect(1, 0, 799, 600));
    EXPECT_TRUE(w.Strip().geometry().isEmpty());
    EXPECT_TRUE(w.frame.isVisible());
    EXPECT_TRUE(w.box.IsFull());

    // Hiding the document window takes both tools away.
    w.doc.hide();
    EXPECT_FALSE(w.box.isVisible());
    EXPECT_FALSE(w.frame.isVisible());
    w.doc.DestroyPageStrip();
    EXPECT_EQ(w.doc.PageStrip(), nullptr);
    w.doc.UpdatePageInfo(true);    // harmless without the strip
    w.doc.SetCurrentPage(2);
}
