// The video page tabs of the control bar with a fake controller and a test clock: the page
// count and its wrap-around, the layout tabs, the automatic turn at the configured interval,
// and the strip's place in the bar beside the bar's other rules (hot line, layout chooser).
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "room/DlgConfLayout.h"
#include "room/DlgControlBar.h"
#include "room/DlgVideoPageTab.h"
#include "support/FakeVideoPageHost.h"
#include "support/PictureCheck.h"
#include "ui/ButtonCheck.h"
#include "ui/QvPngButton.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The strip with its turn timer reachable, so that a test clock can fire it.
class TestPageTab : public CDlgVideoPageTab
{
public:
    using CDlgVideoPageTab::CDlgVideoPageTab;
    void FireTurnTimer() { OnTimer(kTurnTimer); }
};

// A clock for the turn timer: time moves in steps of 100 ms and the timer fires whenever its
// period has passed since it was armed or last fired.
class TurnClock
{
public:
    explicit TurnClock(TestPageTab &tab) : m_tab(tab) {}
    void Arm() { m_last = m_now; }
    void Advance(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += kStep) {
            m_now += kStep;
            const uint32_t period = m_tab.AutoTurnPeriodMs();
            if (m_tab.IsTimerRunning(CDlgVideoPageTab::kTurnTimer) && period != 0 &&
                m_now - m_last >= period) {
                m_last = m_now;
                m_tab.FireTurnTimer();
            }
        }
    }

private:
    static constexpr uint32_t kStep = 100;
    TestPageTab &m_tab;
    uint32_t m_now = 0;
    uint32_t m_last = 0;
};

class VideoPageTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedTurn = g_AppInfo.bWatchAutoTime;
        m_parent = std::make_unique<QWidget>();
        m_tab = new TestPageTab(m_parent.get());
        m_tab->SetHost(&m_host);
        m_tab->SetCommandSink([this](UINT id) { m_commands.push_back(id); });
    }
    void TearDown() override
    {
        m_parent.reset();
        g_AppInfo.bWatchAutoTime = m_savedTurn;
    }
    // The pager over `ids` ids in pages of `capacity`.
    void Pages(int ids, int capacity)
    {
        m_host.ids = ids;
        m_host.capacity = capacity;
        m_tab->UpdatePager();
    }
    void Click(CDlgVideoPageTab::ControlId id) { m_tab->Button(id)->click(); }

    uint8_t m_savedTurn = 0;
    FakeVideoPageHost m_host;
    std::unique_ptr<QWidget> m_parent;
    TestPageTab *m_tab = nullptr;
    std::vector<UINT> m_commands;
};

TEST_F(VideoPageTab, PageCountFromTheIdsAndTheLayoutsWindows)
{
    struct Case
    {
        int ids;
        int capacity;
        int count;
    };
    const Case cases[] = {{10, 4, 3}, {10, 9, 2}, {8, 4, 2}, {4, 4, 1}, {1, 16, 1}, {0, 4, 1}};
    for (const Case &c : cases) {
        Pages(c.ids, c.capacity);
        EXPECT_EQ(m_tab->PageCount(), c.count) << c.ids << " ids, " << c.capacity << " windows";
        EXPECT_EQ(m_tab->TotalText(), QStringLiteral("/%1").arg(c.count));
    }
    // A layout without windows leaves the count as it was.
    Pages(10, 4);
    Pages(20, 0);
    EXPECT_EQ(m_tab->TotalText(), QStringLiteral("/3"));
}

TEST_F(VideoPageTab, ShownOnlyWhileTheChairsLayoutIsFollowed)
{
    m_host.synced = false;
    Pages(10, 4);
    EXPECT_TRUE(m_tab->isHidden());
    m_host.synced = true;
    m_tab->CheckTab(1);
    m_host.layout = 3;
    Pages(10, 4);
    EXPECT_FALSE(m_tab->isHidden());
    EXPECT_EQ(m_tab->CheckedLayout(), 3) << "showing checks the tab of the layout in use";
    EXPECT_EQ(m_tab->PageText(), QStringLiteral("1"));
    m_tab->SetAutoTurn(true);
    m_host.synced = false;
    m_tab->UpdatePager();
    EXPECT_TRUE(m_tab->isHidden());
    EXPECT_FALSE(m_tab->GetAutoTurn()) << "leaving the chair's layout stops the turning";
    EXPECT_FALSE(m_tab->IsTimerRunning(CDlgVideoPageTab::kTurnTimer));
}

// Ten ids in pages of four: the arrows wrap round both ways and each turn asks for the videos
// from the first id of the page; a single page does not turn.
TEST_F(VideoPageTab, ArrowsWrapRoundAndReceiveThePage)
{
    Pages(10, 4);
    EXPECT_EQ(m_tab->TotalText(), QStringLiteral("/3"));
    Click(CDlgVideoPageTab::IdNext);
    Click(CDlgVideoPageTab::IdNext);
    EXPECT_EQ(m_tab->PageText(), QStringLiteral("3"));
    Click(CDlgVideoPageTab::IdNext);
    EXPECT_EQ(m_tab->PageText(), QStringLiteral("1")) << "after the last page the first";
    Click(CDlgVideoPageTab::IdPrevious);
    EXPECT_EQ(m_tab->PageText(), QStringLiteral("3")) << "before the first page the last";
    EXPECT_EQ(m_host.received, (std::vector<int>{4, 8, 0, 8}));

    // The list shrinks under the last page: the last page that is left becomes current.
    Pages(6, 4);
    EXPECT_EQ(m_tab->PageText(), QStringLiteral("2"));

    m_host.received.clear();
    Pages(3, 4);
    Click(CDlgVideoPageTab::IdNext);
    Click(CDlgVideoPageTab::IdPrevious);
    EXPECT_EQ(m_tab->PageText(), QStringLiteral("1"));
    EXPECT_TRUE(m_host.received.empty());
}

TEST_F(VideoPageTab, EachTabPostsItsLayoutAndIsChecked)
{
    struct Case
    {
        CDlgVideoPageTab::ControlId id;
        UINT command;
        int layout;
    };
    const Case cases[] = {{CDlgVideoPageTab::IdTab1, 32855, 1},
                          {CDlgVideoPageTab::IdTab4, 32857, 3},
                          {CDlgVideoPageTab::IdTab9, 32858, 4},
                          {CDlgVideoPageTab::IdTab16, 32859, 5}};
    for (const Case &c : cases) {
        m_commands.clear();
        Click(c.id);
        EXPECT_EQ(m_commands, std::vector<UINT>{c.command}) << c.id;
        EXPECT_EQ(m_tab->CheckedLayout(), c.layout);
        for (const Case &other : cases)
            EXPECT_EQ(m_tab->Button(other.id)->GetCheck(), other.id == c.id ? 1 : 0);
    }
    m_tab->CheckTab(2);
    EXPECT_EQ(m_tab->CheckedLayout(), 0) << "layout 2 has no tab";
}

// The checked tab is the layout the room shows, whoever changed it: the chair's layout, the
// layout chooser, a layout without a tab (none checked).
TEST_F(VideoPageTab, TheCheckedTabFollowsTheLayoutInUse)
{
    for (const int layout : {4, 3, 1, 5, 2, 8, 3}) {
        m_host.layout = layout;
        Pages(10, 4);
        EXPECT_EQ(m_tab->CheckedLayout(), layout == 2 || layout == 8 ? 0 : layout) << layout;
    }
}

// The auto-turn button asks for the page-turn settings; their OK switches the turning on, and
// the pages then turn every configured interval on the test clock.
TEST_F(VideoPageTab, AutoTurnAtTheConfiguredInterval)
{
    Pages(10, 4);
    Click(CDlgVideoPageTab::IdAutoTurn);
    EXPECT_EQ(m_commands, std::vector<UINT>{CDlgVideoPageTab::kCommandPageTurnSettings});
    EXPECT_FALSE(m_tab->GetAutoTurn()) << "only the settings' OK starts it";

    g_AppInfo.bWatchAutoTime = 30;
    TurnClock clock(*m_tab);
    m_tab->SetAutoTurn(true);
    clock.Arm();
    EXPECT_EQ(m_tab->AutoTurnPeriodMs(), 30000u);
    EXPECT_EQ(m_tab->Button(CDlgVideoPageTab::IdAutoTurn)->GetCheck(), 1);
    EXPECT_EQ(m_tab->Button(CDlgVideoPageTab::IdAutoTurn)->GetWindowText(), GetLangString(10615));
    clock.Advance(29900);
    EXPECT_TRUE(m_host.received.empty()) << "not before the interval";
    clock.Advance(100);
    EXPECT_EQ(m_host.received, std::vector<int>{4});
    clock.Advance(60000);
    EXPECT_EQ(m_host.received, (std::vector<int>{4, 8, 0}));
    EXPECT_EQ(m_tab->PageText(), QStringLiteral("1"));

    // A second press stops it; nothing turns any more.
    Click(CDlgVideoPageTab::IdAutoTurn);
    EXPECT_FALSE(m_tab->GetAutoTurn());
    EXPECT_FALSE(m_tab->IsTimerRunning(CDlgVideoPageTab::kTurnTimer));
    EXPECT_EQ(m_tab->Button(CDlgVideoPageTab::IdAutoTurn)->GetWindowText(), GetLangString(10612));
    clock.Advance(60000);
    EXPECT_EQ(m_host.received.size(), 3u);
}

TEST_F(VideoPageTab, OnOnePageTheTurnOnlyFetchesWhatIsMissing)
{
    g_AppInfo.bWatchAutoTime = 0; // never chosen: the settings' first offer
    Pages(3, 4);
    TurnClock clock(*m_tab);
    m_tab->SetAutoTurn(true);
    clock.Arm();
    EXPECT_EQ(m_tab->AutoTurnPeriodMs(), uint32_t(CDlgVideoPageTab::kDefaultTurnSeconds) * 1000);
    m_host.shown = 2;
    clock.Advance(15000);
    EXPECT_EQ(m_host.received, std::vector<int>{0}) << "fewer shown than listed: from the start";
    m_host.shown = 3;
    clock.Advance(15000);
    EXPECT_EQ(m_host.received, std::vector<int>{0}) << "all shown: nothing";
    EXPECT_EQ(m_tab->PageText(), QStringLiteral("1"));
}

// ---- The strip and the bar's other rules inside the control bar, at two scales ---------------

class PageTabInBar : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        m_oldScale = g_fExchangePW;
        g_fExchangePW = GetParam();
        m_savedHotLine = g_AppInfo.strHotLine;
        m_window = std::make_unique<QWidget>();
        m_window->resize(int(1280 * GetParam()), int(300 * GetParam()));
        m_bar = new CDlgControlBar(m_window.get());
        m_bar->SetCommandSink([this](UINT id) { m_commands.push_back(id); });
        m_bar->SetRoleSource([] {
            ControlBarItems::RoleState role;
            role.chair = true;
            return role;
        });
        m_bar->SetMainDisplaySource([this] { return m_mainDisplay; });
        m_bar->setGeometry(0, 0, m_window->width(), Scaled(70));
        m_bar->VideoPageTab()->SetHost(&m_host);
        m_window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        m_window.reset();
        g_fExchangePW = m_oldScale;
        g_AppInfo.strHotLine = m_savedHotLine;
    }

    double m_oldScale = 1.0;
    QString m_savedHotLine;
    bool m_mainDisplay = false;
    FakeVideoPageHost m_host;
    std::vector<UINT> m_commands;
    std::unique_ptr<QWidget> m_window;
    CDlgControlBar *m_bar = nullptr;
};

TEST_P(PageTabInBar, TheStripLiesAlongTheBottomAndGivesWayToTheFloatingModes)
{
    m_host.ids = 10;
    m_host.capacity = 4;
    m_bar->UpdateVideoPager();
    CDlgVideoPageTab *tab = m_bar->VideoPageTab();
    ASSERT_TRUE(tab->isVisible());
    const int w = m_bar->width();
    EXPECT_EQ(tab->geometry(), QRect(Scaled(5), Scaled(70) - Scaled(38) - 1,
                                     w - Scaled(320) - Scaled(51), Scaled(38)));
    const QImage shot =
        Picture::Shot(*m_bar, QStringLiteral("control-bar-pages-%1.png").arg(GetParam()));
    const QRect next = Picture::RectIn(tab->Button(CDlgVideoPageTab::IdNext), m_bar);
    EXPECT_LT(next.right(), w - Scaled(320)) << "left of the panel column";
    EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(tab->Button(CDlgVideoPageTab::IdTab9), m_bar)));
    EXPECT_EQ(shot.pixelColor(Picture::RectIn(tab->Button(CDlgVideoPageTab::IdTab9), m_bar)
                                  .topLeft() + QPoint(2, 2)),
              QColor(0x33, 0x85, 0xED))
        << "the checked tab";

    // The tool strip's page turn is the strip's auto-turn.
    m_bar->SetToolbarValue(1);
    EXPECT_TRUE(tab->GetAutoTurn());
    EXPECT_EQ(m_bar->GetToolbarHeight(), 1);
    m_bar->SetToolbarFlag(1);
    EXPECT_EQ(m_bar->GetToolbarHeight(), 1) << "the refill flag is another value";
    m_bar->SetToolbarValue(0);
    EXPECT_EQ(m_bar->GetToolbarHeight(), 0);

    m_bar->SetFullScreenMode(1);
    EXPECT_FALSE(tab->isVisible());
    m_bar->SetFullScreenMode(0);
    EXPECT_TRUE(tab->isVisible());
}

TEST_P(PageTabInBar, TheHotLineButtonShowsOnlyWithAHotLine)
{
    for (const QString &hotLine : {QString(), QStringLiteral("400-800-1234")}) {
        g_AppInfo.strHotLine = hotLine;
        m_bar->RefreshAll();
        EXPECT_EQ(m_bar->Button(CDlgControlBar::IdHotLine)->isVisible(), !hotLine.isEmpty())
            << qPrintable(hotLine);
    }
}

// The chooser's main-display row opens the rotation settings, or, in the main display mode,
// restores the normal layout; with automatic rotation configured the chooser is 133 px high and
// that row lies below its edge.
TEST_P(PageTabInBar, TheChoosersMainDisplayRowAndItsShortForm)
{
    for (const bool mainDisplay : {false, true}) {
        m_mainDisplay = mainDisplay;
        m_commands.clear();
        m_bar->Button(CDlgControlBar::IdLayout)->click();
        CDlgConfLayout *chooser = m_bar->LayoutChooser();
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->isVisible());
        EXPECT_EQ(chooser->height(), Scaled(165));
        EXPECT_EQ(chooser->Button(CDlgConfLayout::IdMainDisplay)->text(),
                  GetLangString(mainDisplay ? 10624 : 9733));
        chooser->Press(CDlgConfLayout::IdMainDisplay);
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_EQ(m_commands, std::vector<UINT>{mainDisplay ? 32784u : 32785u});
    }
    m_bar->SetAutoCycle(true);
    m_bar->Button(CDlgControlBar::IdLayout)->click();
    CDlgConfLayout *chooser = m_bar->LayoutChooser();
    ASSERT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->height(), Scaled(133));
    EXPECT_GE(chooser->Button(CDlgConfLayout::IdMainDisplay)->geometry().top(), chooser->height());
    EXPECT_LT(chooser->Button(CDlgConfLayout::IdMode2)->geometry().bottom(), chooser->height());
}

INSTANTIATE_TEST_SUITE_P(Scales, PageTabInBar, ::testing::Values(1.0, 2.0));

} // namespace
