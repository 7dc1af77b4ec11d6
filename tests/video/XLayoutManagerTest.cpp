/*
 * Checks how video ids are spread over the room's windows and how the windows are placed, using a
 * real layout manager with a fake controller behind it. Ids go in through AddVideo and come out
 * through DelVideo or swaps; each of these also updates the layout record held by c.Sync(), which
 * the chair sends to the others. Tests therefore compare two views that must agree: the ids the
 * windows report and wVideoUserID in the record. The placement tests set a mode first and then
 * read window geometry in a 1000 x 600 room.
 */
#include "support/LayoutTestSupport.h"

#include "video/DlgVideo.h"

#include <gtest/gtest.h>

using LayoutTest::FakeController;

namespace {

class LayoutManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { c.CreateRoom(); }

    // Passes the synchroniser's current record, so an added id shows up in the record as well as
    // in a window. The result is null when no window was given.
    HWND Add(uint16_t id)
    {
        return c.Layout().AddVideo(id, 0, &c.Sync().Current(), c.Sync().Received());
    }
    // Lists the ids of the first windows in order; a window without a video counts as 0.
    std::vector<uint16_t> Shown(int count)
    {
        std::vector<uint16_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(c.Layout().GetMediaIdAt(i));
        return ids;
    }

    FakeController c;
};

} // namespace

TEST_F(LayoutManagerTest, SourcesTakeTheFirstFreeWindowAndKeepTheirWindow)
{
    // Id 0 marks an empty window, so it can never be added as a source.
    EXPECT_EQ(Add(0), nullptr);
    const HWND first = Add(16);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, c.Layout().GetVideoWnd(0)->GetSafeHwnd());
    EXPECT_TRUE(c.Layout().IsHandleInUse(first));
    const HWND second = Add(24);
    EXPECT_EQ(second, c.Layout().GetVideoWnd(1)->GetSafeHwnd());
    // Adding a shown id again gives its window back untouched.
    c.Layout().GetVideoWnd(0)->SetRenderTag(77);
    EXPECT_EQ(Add(16), first);
    EXPECT_EQ(c.Layout().GetVideoWnd(0)->GetRenderTag(), 77u);
    EXPECT_EQ(c.Sync().Current().wVideoUserID[0], 16);
    EXPECT_EQ(c.Sync().Current().wVideoUserID[1], 24);
}

TEST_F(LayoutManagerTest, BroadcastGoesToTheMediaPlayWindow)
{
    // Channel 7 of a user goes to the media-play window instead of taking a numbered one.
    const HWND play = Add(16 + 7);
    EXPECT_EQ(play, c.Layout().GetMediaPlayDlg()->GetSafeHwnd());
    // The id is read as bytes 86 and 87, low byte first, because its place in the record matters:
    // the record is sent to others as raw bytes.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&c.Sync().Current());
    EXPECT_EQ(bytes[86] | (bytes[87] << 8), 16 + 7);
    EXPECT_FALSE(c.Layout().DelVideo(16 + 7, &c.Sync().Current()));
    EXPECT_EQ(c.Layout().IndexOfMediaId(0, 16 + 7), -1);
}

// The media-play window, hidden until a file plays, is made when first asked for: at the
// place the layout gives it, and among the room's windows where it stands when made with the
// others (right under the screen-view window, whatever was made or raised since).
TEST_F(LayoutManagerTest, MediaPlayWindowMadeWhenFirstAskedFor)
{
    XLayoutManager &layout = c.Layout();
    // True before this test has asked for the window: the answer says that one can be had, not
    // that it was already made.
    EXPECT_TRUE(layout.HasMediaPlayDlg());
    layout.SetWinMode(LayoutGeometry::PictureStrip, LayoutGeometry::Auto17,
                      LayoutGeometry::kMainDisplayMediaPlay, 0);
    layout.Relayout(false);
    // The extra child and the raised video window disturb the stacking order, so a window merely
    // added on top would fail the check below. The room owns the new widget and deletes it.
    new QWidget(c.Room());
    layout.GetVideoWnd(1)->raise();

    CDlgMediaPlay *play = layout.GetMediaPlayDlg();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(layout.GetMediaPlayDlg(), play) << "made once";
    const QRect placed = layout.GetTargetRect(LayoutGeometry::kMediaPlayWindow).ToQRect();
    EXPECT_FALSE(placed.isEmpty());
    EXPECT_EQ(play->geometry(), placed);
    EXPECT_TRUE(play->isVisibleTo(c.Room()));
    // Qt keeps a widget's children in stacking order, lowest first, so the index just before the
    // screen-view window means directly beneath it.
    const QObjectList &stacked = c.Room()->children();
    EXPECT_EQ(stacked.indexOf(play) + 1, stacked.indexOf(layout.GetScreenPlayDlg()));

    layout.Destroy();
    EXPECT_FALSE(layout.HasMediaPlayDlg());
    EXPECT_EQ(layout.GetMediaPlayDlg(), nullptr) << "none made for a room being closed";
}

TEST_F(LayoutManagerTest, ThirtySevenWindowsThenNone)
{
    // The ids run from 16 to 304 in steps of 8, each a different user's channel 0, and take
    // indices 0 to 36.
    for (int i = 0; i < 37; ++i)
        ASSERT_NE(Add(uint16_t(8 * (i + 2))), nullptr) << i;
    EXPECT_EQ(Add(8 * 100), nullptr);
    EXPECT_EQ(c.Layout().GetWinCount(), 37);
    EXPECT_EQ(c.Layout().LastUsedIndex(), 36);
}

TEST_F(LayoutManagerTest, DeletingFillsTheHoleWithTheLastVideo)
{
    for (uint16_t id : {16, 24, 32, 40, 48, 56})
        Add(id);
    EXPECT_TRUE(c.Layout().DelVideo(32, &c.Sync().Current()));
    // Only the last video moves: 56 goes from index 5 to the hole at 2, and the others stay where
    // they are. The record must show the same move, and a second delete of 32 finds nothing.
    EXPECT_EQ(Shown(6), (std::vector<uint16_t>{16, 24, 56, 40, 48, 0}));
    EXPECT_EQ(c.Sync().Current().wVideoUserID[2], 56);
    EXPECT_EQ(c.Sync().Current().wVideoUserID[5], 0);
    EXPECT_FALSE(c.Layout().DelVideo(32, &c.Sync().Current()));
    // The freed window is free again.
    EXPECT_EQ(Add(64), c.Layout().GetVideoWnd(5)->GetSafeHwnd());
}

TEST_F(LayoutManagerTest, SwapIndicesOutsideTheWindowsAreRefused)
{
    for (uint16_t id : {16, 24})
        Add(id);
    const ST_SYNCWNDLAYOUT before = c.Sync().Current();
    struct Case
    {
        int i;
        int j;
        bool swapped;
    };
    // Valid indices are 0 to 36, and a window cannot be swapped with itself. Only the last row
    // changes anything, so the order checked afterwards comes from that single swap.
    const std::vector<Case> cases{{-1, 0, false}, {0, 37, false}, {37, 0, false},
                                  {1, 1, false},  {0, 99, false}, {0, 1, true}};
    for (const Case &k : cases) {
        EXPECT_EQ(c.Layout().SwapVideoWnd(k.i, k.j, &c.Sync().Current()), k.swapped)
            << k.i << "," << k.j;
    }
    EXPECT_EQ(Shown(2), (std::vector<uint16_t>{24, 16}));
    EXPECT_EQ(c.Sync().Current().wVideoUserID[0], before.wVideoUserID[1]);
    // An empty window is a valid partner here, and 24 moves to the last index. Dragging by points
    // is stricter and refuses an empty target.
    EXPECT_TRUE(c.Layout().SwapVideoWnd(0, 36, &c.Sync().Current()));
    EXPECT_EQ(c.Layout().GetMediaIdAt(36), 24);
}

TEST_F(LayoutManagerTest, AutomaticLayoutFollowsTheActiveCount)
{
    c.Layout().SetWinMode(0, LayoutGeometry::Auto17, 2, 0);
    c.Layout().Relayout(false);
    for (uint16_t id : {16, 24, 32})
        Add(id);
    // Three videos: the large one takes three quarters of each side, 750 x 450, centred at y (600
    // - 450) / 2 = 75. The two small ones, 250 x 150 each, are stacked beside it from y 150, so
    // the second starts at 300. After a delete the two left share the width, 500 x 300 each.
    // Adding and deleting must place the windows again without a call to Relayout.
    EXPECT_EQ(c.Layout().GetVideoWnd(0)->geometry(), QRect(0, 75, 750, 450));
    EXPECT_EQ(c.Layout().GetVideoWnd(2)->geometry(), QRect(750, 300, 250, 150));
    EXPECT_EQ(c.Layout().GetVideoWnd(3)->geometry(), QRect(0, 0, 0, 0));
    EXPECT_EQ(c.Layout().GetAutoSubLayout(), 3);
    c.Layout().DelVideo(24, &c.Sync().Current());
    EXPECT_EQ(c.Layout().GetAutoSubLayout(), 2);
    EXPECT_EQ(c.Layout().GetVideoWnd(1)->geometry(), QRect(500, 150, 500, 300));
}

TEST_F(LayoutManagerTest, PictureInPictureWithOneVideoShowsOneWindow)
{
    c.Layout().SetWinMode(0, LayoutGeometry::SplitPip, 2, 0);
    Add(16);
    EXPECT_EQ(c.Layout().GetVideoWnd(0)->geometry(), QRect(0, 0, 1000, 600));
    EXPECT_EQ(c.Layout().GetVideoWnd(1)->geometry().width(), 0);
    // The chosen mode is kept although only one window shows, so the inset appears as soon as a
    // second video comes.
    EXPECT_EQ(c.Layout().GetSplitMode(), LayoutGeometry::SplitPip);
    EXPECT_EQ(c.Layout().GetNominalCapacity(), 1);
    Add(24);
    // The inset takes a fifth of the width and a quarter of the height, in the lower right corner.
    EXPECT_EQ(c.Layout().GetVideoWnd(1)->geometry(), QRect(800, 450, 200, 150));
    // The inset wins the hit test where it lies over window 0.
    EXPECT_EQ(c.Layout().HitTest(900, 500), c.Layout().GetVideoWnd(1));
    EXPECT_EQ(c.Layout().HitTest(100, 100), c.Layout().GetVideoWnd(0));
}

TEST_F(LayoutManagerTest, LeadVideoTakesWindowZero)
{
    Add(16);
    Add(24);
    // Set before the id is added. 40 would get the free window 2, but the lead changes places with
    // window 0, which sends 16 to index 2 and leaves 24 alone.
    c.leadId = 40;
    Add(40);
    EXPECT_EQ(Shown(3), (std::vector<uint16_t>{40, 24, 16}));
}

TEST_F(LayoutManagerTest, FullScreenShowsOneWindowOverTheScreen)
{
    Add(16);
    Add(24);
    c.Layout().SetFullScreen(24, true, -1);
    EXPECT_TRUE(c.Layout().IsFullScreen());
    EXPECT_EQ(c.Layout().GetMainDisplayWnd(), c.Layout().GetVideoWnd(1));
    EXPECT_EQ(c.Layout().GetMainDisplayId(), 24);
    // The full size depends on the screen the test runs on, so only a non-zero width is asked for;
    // the other window must shrink to 0.
    EXPECT_GT(c.Layout().GetVideoWnd(1)->width(), 0);
    EXPECT_EQ(c.Layout().GetVideoWnd(0)->width(), 0);
    c.Layout().SetFullScreen(0, false, -1);
    EXPECT_EQ(c.Layout().GetMainDisplayWnd(), nullptr);
    EXPECT_FALSE(c.Layout().GetVideoWnd(1)->GetMainFlag());
}

TEST_F(LayoutManagerTest, ChairDragSwapSendsOneLayoutAndAnUnchangedOneNothing)
{
    c.chair = true;
    c.Layout().SetWinMode(0, LayoutGeometry::Split4, 2, 0);
    c.Layout().Relayout(false);
    for (uint16_t id : {16, 24})
        Add(id);
    // The first send sets what later layouts are compared with. It is cleared from the list so
    // that the drag's own message is the only one counted.
    ASSERT_TRUE(c.Sync().SendSyncWndLayout(true));
    c.sent.clear();
    EXPECT_FALSE(c.Sync().SendSyncWndLayout(true)) << "unchanged";
    EXPECT_TRUE(c.sent.empty());

    // Drag window 0 onto window 1 (split 2 x 2 in 1000 x 600).
    EXPECT_TRUE(c.Layout().SwapVideoByPoint(100, 100, 700, 100, &c.Sync().Current()));
    ASSERT_EQ(c.sent.size(), 1u);
    EXPECT_EQ(c.sent[0].code, SUBCOMMAND_SYNCWNDLAYOUT);
    EXPECT_EQ(c.sent[0].toUser, 0);
    // The size is asserted before the copy, which reads exactly 100 bytes.
    ASSERT_EQ(c.sent[0].data.size(), 100);
    ST_SYNCWNDLAYOUT wire;
    std::memcpy(&wire, c.sent[0].data.constData(), 100);
    EXPECT_EQ(wire.wVideoUserID[0], 24);
    EXPECT_EQ(wire.wVideoUserID[1], 16);
    // A drop onto an empty window swaps nothing and sends nothing.
    EXPECT_FALSE(c.Layout().SwapVideoByPoint(100, 100, 100, 500, &c.Sync().Current()));
    EXPECT_EQ(c.sent.size(), 1u);
}
