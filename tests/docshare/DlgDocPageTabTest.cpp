/*
 * Checks the tab bar of the shared documents against a fake host that records what the bar asks
 * for. Two tests feed tables to static rules; the others add, click, remove or close tabs and
 * compare the bar's state with the host's record. View id 1 is the board, and ids such as 0x20002
 * are documents. Time comes from a settable clock, so the spacing of activations is tested without
 * sleeping.
 */
#include "docshare/DlgDocPageTab.h"
#include "ui/DlgPopSwitch.h"
#include "ui/DocPageBtn.h"

#include "../support/FakeDocWindowHost.h"

#include <gtest/gtest.h>

namespace {

using Removal = CDlgDocPageTab::Removal;

struct TabsOnFakeClock
{
    // The order of the members matters: tabs is built from the addresses of host and bar, and is
    // destroyed before them.
    FakeDocWindowHost host;
    qint64 now = 10000;
    QWidget bar;
    CDlgDocPageTab tabs{&host, 3, &bar};

    TabsOnFakeClock()
    {
        bar.resize(2000, 40);
        // The lambda reads now at each call, so a test moves time on by changing the field.
        tabs.SetClock([this] { return now; });
    }
};

} // namespace

TEST(DlgDocPageTabTest, WhatARemovalDoesToTheLayout)
{
    DocRoomStates none;
    DocRoomStates sharing;
    sharing.mediaShare = 1;
    DocRoomStates otherShare;
    otherShare.mediaShare = 2;
    otherShare.productType = 1;
    DocRoomStates synced;
    synced.productType = 1;
    DocRoomStates monitored = synced;
    monitored.monitorMode = true;
    DocRoomStates screen = synced;
    screen.screenState = 2;
    DocRoomStates viewState = synced;
    viewState.viewState = 1;
    // Most rows differ from a neighbour in one input, which shows what decides. With one view
    // counted and document 5 going, control plus mediaShare 1 gives layout 8, while control
    // without a share gives 4. Without control, only the synced room (productType 1, no share, no
    // monitor mode) gets a layout. An empty Removal means that the layout stays as it is.
    const struct { uint16_t views; uint32_t view; bool control; DocRoomStates states; Removal expected; } cases[] = {
        // the last document view goes
        {1, 5, true, sharing, {8, false}},
        {1, 5, true, none, {4, true}},
        {1, 5, false, otherShare, {}},
        {1, 5, false, synced, {4, true}},
        {1, 5, false, monitored, {}},
        {1, 5, false, none, {}},
        // no view is left
        {0, 5, true, synced, {4, true}},
        {0, 1, false, synced, {4, true}},
        {0, 5, true, screen, {}},
        {0, 5, true, viewState, {}},
        {0, 5, true, monitored, {}},
        {0, 5, true, none, {}},
        // anything else
        {1, 1, true, synced, {}},
        {2, 5, true, synced, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CDlgDocPageTab::DecideRemoval(c.views, c.view, c.control, c.states), c.expected)
            << c.views << " " << c.view << " " << c.control;
    }
}

TEST(DlgDocPageTabTest, TheActivationRuleFollowsTheLayoutMode)
{
    // Mode 8 is the board layout and takes only view 1, mode 4 takes the document but not the
    // board, and mode 2 takes both.
    const struct { uint8_t mode; uint32_t view; bool activates; } cases[] = {
        {8, 1, true}, {8, 5, false}, {4, 1, false}, {4, 5, true},
        {2, 1, true}, {2, 5, true},  {1, 5, false}, {0, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CDlgDocPageTab::Activates(c.mode, c.view), c.activates) << int(c.mode) << c.view;
}

TEST(DlgDocPageTabTest, BoardFirstAndViewsBeyondThePoolGetNoTab)
{
    TabsOnFakeClock t;
    EXPECT_TRUE(t.tabs.IsTitleShown());
    EXPECT_TRUE(t.tabs.AddItem(QStringLiteral("a.pdf"), 0x20002));
    EXPECT_TRUE(t.tabs.AddItem(QStringLiteral("Board"), 1));
    EXPECT_TRUE(t.tabs.AddItem(QStringLiteral("b.pdf"), 0x20003));
    // The pool was made with three tabs, so the fourth view is refused and leaves the list
    // unchanged.
    EXPECT_FALSE(t.tabs.AddItem(QStringLiteral("c.pdf"), 0x20004));
    EXPECT_EQ(t.tabs.UsedViews(), (std::vector<uint32_t>{1, 0x20002, 0x20003}));
    EXPECT_FALSE(t.tabs.IsTitleShown());
    // In the document layout the last document became active.
    EXPECT_EQ(t.tabs.ActiveId(), 0x20003u);

    // Removing a view that is not the active one keeps the active id.
    const CDlgPopSwitch *overflow = t.tabs.findChild<CDlgPopSwitch *>();
    ASSERT_TRUE(overflow);
    EXPECT_EQ(overflow->GetLayoutCount(), 3);
    // Set by hand to the number of views that stay open after this removal: the board and 0x20003.
    t.host.openViews = 2;
    EXPECT_TRUE(t.tabs.RemoveItem(0x20002, false));
    EXPECT_EQ(t.tabs.ActiveId(), 0x20003u);
    // The overflow panel is sized for the tabs that are left.
    EXPECT_EQ(overflow->GetLayoutCount(), 2);
    EXPECT_FALSE(t.tabs.RemoveItem(0x20002, false));
    // The active one goes: with control the first remaining tab is activated.
    EXPECT_TRUE(t.tabs.RemoveItem(0x20003, false));
    EXPECT_EQ(t.tabs.ActiveId(), 1u);
    // The single entry also shows that neither the adds nor the earlier removals activated a view
    // through the host.
    EXPECT_EQ(t.host.activated, (std::vector<uint32_t>{1}));
    t.host.openViews = 0;
    EXPECT_TRUE(t.tabs.RemoveItem(1, false));
    EXPECT_TRUE(t.tabs.IsTitleShown());
    EXPECT_EQ(t.tabs.FreeTabs(), 3);
}

TEST(DlgDocPageTabTest, AnActivationWithinTwoSecondsWaitsForTheRest)
{
    TabsOnFakeClock t;
    t.tabs.AddItem(QStringLiteral("a.pdf"), 0x20002);     // at 10000
    t.tabs.AddItem(QStringLiteral("b.pdf"), 0x20003);
    t.now += 500;
    // Code 1 is a click on the tab and code 2, used in the next test, its close button. This click
    // comes at 10500, only 500 ms after the adds, so it is held back.
    t.tabs.OnHandlePageBtnInfo(1, 0x20002);
    EXPECT_TRUE(t.tabs.IsActivationPending());
    EXPECT_TRUE(t.host.activated.empty()) << "nothing before 2000 ms have passed";
    t.now += 1500;
    // The test fires the timer itself, at 12000, exactly 2000 ms after the adds.
    t.tabs.OnTimer(CDlgDocPageTab::TimerActivate);
    EXPECT_EQ(t.host.activated, (std::vector<uint32_t>{0x20002}));
    EXPECT_EQ(t.tabs.ActiveId(), 0x20002u);
    // Two seconds later an activation runs at once; view 1 switches to the board layout.
    t.now += 2000;
    t.tabs.AddItem(QStringLiteral("Board"), 1);
    // The click comes at 16000, clear of both the activation at 12000 and the add at 14000.
    t.now += 2000;
    t.tabs.OnHandlePageBtnInfo(1, 1);
    EXPECT_FALSE(t.tabs.IsActivationPending());
    EXPECT_EQ(t.host.layoutModes.back(), 8);
    EXPECT_EQ(t.tabs.ActiveId(), 1u);
}

TEST(DlgDocPageTabTest, ClosingAsksForDocumentsButNeverForTheBoard)
{
    TabsOnFakeClock t;
    t.tabs.AddItem(QStringLiteral("Board"), 1);
    t.tabs.AddItem(QStringLiteral("a.pdf"), 0x20002);
    t.tabs.OnHandlePageBtnInfo(2, 1);
    EXPECT_EQ(t.host.boardCloses, 1);
    EXPECT_EQ(t.host.closeQuestions, 0);
    t.host.confirmClose = false;
    t.tabs.OnHandlePageBtnInfo(2, 0x20002);
    EXPECT_TRUE(t.host.closed.empty());
    t.host.confirmClose = true;
    t.tabs.OnHandlePageBtnInfo(2, 0x20002);
    EXPECT_EQ(t.host.closed, (std::vector<uint32_t>{0x20002}));
    // One question was refused and one confirmed; closing the board added none.
    EXPECT_EQ(t.host.closeQuestions, 2);
    // Losing the connection closes every view but the board's.
    t.tabs.CloseAllViews();
    EXPECT_EQ(t.tabs.UsedViews(), (std::vector<uint32_t>{1}));
}

TEST(DlgDocPageTabTest, PoolSizeFromTheServerIsBounded)
{
    FakeDocWindowHost host;
    QWidget bar;
    // The count is clamped to between 1 and kMaxPool. The last row is 65537, which would turn into
    // 1 if it were cut to 16 bits before the clamp.
    const struct { int asked; int made; } cases[] = {
        {0, 1},
        {-5, 1},
        {12, 12},
        {CDlgDocPageTab::kMaxPool, CDlgDocPageTab::kMaxPool},
        {0xFFFF + 2, CDlgDocPageTab::kMaxPool},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        CDlgDocPageTab tabs(&host, c.asked, &bar);
        EXPECT_EQ(tabs.FreeTabs(), c.made);
    }
}
