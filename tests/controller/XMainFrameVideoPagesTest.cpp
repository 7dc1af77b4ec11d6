// The control bar's video page tabs through the real controller on the loopback service: the
// strip appears when the chair's layout is followed, counts the participants' pages, takes a
// layout from its tabs, and a page turn shows the next participants' videos.
#include "support/LoopbackRoomFixture.h"
#include "support/PictureCheck.h"
#include "support/RoomPicture.h"

#include "common/TestSupport.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/AppSettings.h"
#include "foundation/DisplayScale.h"
#include "interfaces/SubCommandCodes.h"
#include "room/DlgControlBar.h"
#include "room/DlgUserList.h"
#include "room/DlgVideoPageTab.h"
#include "room/QVClientDlg.h"
#include "ui/QvPngButton.h"
#include "video/DlgVideo.h"
#include "video/LayoutSync.h"
#include "video/XLayoutManager.h"

#include <QApplication>

#include <algorithm>
#include <vector>

namespace {

class VideoPagesTest : public XMainFrameRoomTest
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        XMainFrameRoomTest::SetUp();
        m_room->resize(1920, 1080);
        m_room->show();
        m_bar = m_room->GetControlBar();
        ASSERT_NE(m_bar, nullptr);
        m_tab = m_bar->VideoPageTab();
        ASSERT_TRUE(WaitVideosShown({kAlice, kBob, kCarol}));
        // Seven more participants with a camera each: ten videos in the ordered list.
        JoinGuests(1024, 7);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->PageIdCount() == 10; }, 10000))
            << m_frame->PageIdCount();
        m_ids = m_frame->m_shownIds.Ids();
    }

    XLayoutManager &Layout() { return m_frame->GetVideo()->Layout(); }
    bool Shown(uint16_t id) { return Layout().IndexOfMediaId(0, id) >= 0; }
    // The ids of the ordered list from `first`, `count` of them, that the room shows in the
    // layout's windows / shows nowhere.
    bool AllShown(size_t first, size_t count, bool shown)
    {
        for (size_t i = first; i < std::min(m_ids.size(), first + count); ++i) {
            const int at = Layout().IndexOfMediaId(0, m_ids[i]);
            const bool inLayout = at >= 0 && at < Layout().GetNominalCapacity();
            if (shown ? !inLayout : at >= 0)
                return false;
        }
        return true;
    }

    // Alice, given the chair's rights by the service, sends her 3 x 3 layout of the first nine.
    void ChairSendsNineWindows() { ChairSendsLayout(4, 9); }
    // Alice sends a split layout (1, 3, 4, 5) with the first `windows` ids of the list.
    void ChairSendsLayout(uint8_t winmode, size_t windows)
    {
        ST_SYNCWNDLAYOUT layout = XLayoutSync::EmptyRecord();
        layout.winmode = winmode;
        layout.mainDisplay = 2;
        for (size_t i = 0; i < windows && i < m_ids.size(); ++i)
            layout.wVideoUserID[i] = m_ids[i];
        Service().ChangeRights(kOpenConf, kAlice, 0, 5);
        ST_SYNCWNDLAYOUT wire;
        XLayoutSync::LayoutRecordToWire(&layout, &wire);
        Service().SendSubCommand(kOpenConf, kAlice, m_self, SUBCOMMAND_SYNCWNDLAYOUT,
                                 QByteArray(reinterpret_cast<const char *>(&wire), sizeof(wire)));
    }

    CDlgControlBar *m_bar = nullptr;
    CDlgVideoPageTab *m_tab = nullptr;
    std::vector<uint16_t> m_ids;
};

TEST_F(VideoPagesTest, APageTurnShowsTheNextParticipantsVideos)
{
    EXPECT_TRUE(m_tab->isHidden()) << "no chair's layout followed yet";
    ChairSendsNineWindows();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_tab->isVisible(); }, 10000));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_tab->TotalText() == "/2"; }, 10000))
        << qPrintable(m_tab->TotalText()) << " with " << Layout().GetNominalCapacity();

    // The 2 x 2 tab: the room takes the layout, and ten videos make three pages.
    m_tab->Button(CDlgVideoPageTab::IdTab4)->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room->CurrentRecord().winmode == 3; }, 10000));
    EXPECT_EQ(m_tab->TotalText(), QStringLiteral("/3"));
    EXPECT_EQ(m_tab->CheckedLayout(), 3);

    m_tab->Button(CDlgVideoPageTab::IdNext)->click();
    EXPECT_EQ(m_tab->PageText(), QStringLiteral("2"));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return AllShown(4, 4, true) && AllShown(0, 4, false); },
                                     10000))
        << "the second page's four videos replace the first page's";
    EXPECT_EQ(m_frame->PagePosition(), 8);
    // The participant list marks the page's videos as the ones the room shows.
    QList<uint16_t> flagged;
    m_list->CollectFlaggedChannels(flagged);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(flagged.contains(m_ids[i]), i >= 4) << m_ids[i];

    // From the last page the next turn wraps to the first.
    m_tab->Button(CDlgVideoPageTab::IdNext)->click();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return AllShown(8, 2, true) && AllShown(4, 4, false); },
                                     10000));
    m_tab->Button(CDlgVideoPageTab::IdNext)->click();
    EXPECT_EQ(m_tab->PageText(), QStringLiteral("1"));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return AllShown(0, 4, true) && AllShown(4, 6, false); },
                                     10000));
}

// The participant's tabs show the layout the chair's room shows, also when it is not the
// 3 x 3 one the strip first appears with, and follow the chair's changes.
TEST_F(VideoPagesTest, TheCheckedTabIsTheChairsLayout)
{
    const std::pair<uint8_t, size_t> layouts[] = {{3, 4}, {4, 9}, {1, 1}, {5, 10}, {3, 4}};
    for (const auto &[winmode, windows] : layouts) {
        ChairSendsLayout(winmode, windows);
        EXPECT_TRUE(TestSupport::WaitFor(
            [&] {
                return m_tab->isVisible() && Layout().GetSplitMode() == winmode
                       && m_tab->CheckedLayout() == winmode;
            },
            10000))
            << int(winmode) << ": the room shows " << int(Layout().GetSplitMode())
            << ", the tab " << m_tab->CheckedLayout();
    }
}

// The auto-turn button asks for the page-turn settings; their OK (the room's command 32787)
// starts the turning at the configured interval, and the same command stops it again.
TEST_F(VideoPagesTest, ThePageTurnSettingsSwitchTheAutoTurn)
{
    ChairSendsNineWindows();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_tab->isVisible(); }, 10000));
    const uint8_t saved = g_AppInfo.bWatchAutoTime;
    g_AppInfo.bWatchAutoTime = 30;
    m_tab->Button(CDlgVideoPageTab::IdAutoTurn)->click();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_room->GetCycleSetDialog() != nullptr; }, 10000))
        << "the page-turn settings open";
    EXPECT_FALSE(m_tab->GetAutoTurn());
    m_room->OnCommand(CQVClientDlg::IdAutoPageTurn);
    EXPECT_TRUE(m_tab->GetAutoTurn());
    EXPECT_EQ(m_tab->AutoTurnPeriodMs(), 30000u);
    m_room->OnCommand(CQVClientDlg::IdAutoPageTurn);
    EXPECT_FALSE(m_tab->GetAutoTurn());
    g_AppInfo.bWatchAutoTime = saved;
}

// The room at 1920x1080 with the control bar and its video page tabs on the second page.
TEST_F(VideoPagesTest, RoomScreenshotWithTheVideoPageTabs)
{
    ChairSendsNineWindows();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_tab->isVisible(); }, 10000));
    m_tab->Button(CDlgVideoPageTab::IdTab4)->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_tab->TotalText() == "/3"; }, 10000));
    m_tab->Button(CDlgVideoPageTab::IdNext)->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return AllShown(4, 4, true); }, 10000));
    // The second page's pictures arrive.
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] {
            for (size_t i = 4; i < 8; ++i) {
                const int at = Layout().IndexOfMediaId(0, m_ids[i]);
                if (at < 0 || !Layout().GetVideoWnd(at)->HasFrame())
                    return false;
            }
            return true;
        },
        10000));
    m_room->resize(1920, 1080);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_bar->width() == 1920; }, 10000))
        << m_bar->width() << " in " << m_room->width();
    const QImage shot = Picture::Shot(*m_room, QStringLiteral("room-video-page-tabs.png"));
    ASSERT_EQ(shot.size(), QSize(1920, 1080));
    const QRect bar = Picture::RectIn(m_bar, m_room);
    const QRect strip = Picture::RectIn(m_tab, m_room);
    EXPECT_EQ(strip.bottom(), bar.bottom() - 1) << "along the bar's bottom edge";
    EXPECT_EQ(strip.height(), Scaled(38));
    const QRect four = Picture::RectIn(m_tab->Button(CDlgVideoPageTab::IdTab4), m_room);
    EXPECT_EQ(shot.pixelColor(four.topLeft() + QPoint(2, 2)), QColor(0x33, 0x85, 0xED))
        << "the 2 x 2 tab is checked";
    EXPECT_TRUE(Picture::ShowsDetail(shot, four));
    EXPECT_TRUE(Picture::ShowsDetail(
        shot, Picture::RectIn(m_tab->Button(CDlgVideoPageTab::IdAutoTurn), m_room)));
    EXPECT_EQ(shot.pixelColor(strip.right() - 2, strip.center().y()), QColor(0xDD, 0xDD, 0xDD));
    // The second page's participants in the four windows, with their pictures.
    for (size_t i = 4; i < 8; ++i) {
        CDlgVideo *window = Layout().GetVideoWnd(Layout().IndexOfMediaId(0, m_ids[i]));
        EXPECT_TRUE(Picture::ShowsVideo(shot, Picture::PictureIn(window, m_room))) << m_ids[i];
    }
}

} // namespace
