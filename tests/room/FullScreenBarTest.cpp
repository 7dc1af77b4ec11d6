// The full-screen bar and its slide tab over a fake room, at two display scales: the bar's
// buttons and places, what leaving asks of the room in each state, the drawing board of the
// stand-in library, the floating participant list, and the tab's slides stepped by hand.
#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "interfaces/IScreenBoard.h"
#include "room/DlgExpand.h"
#include "room/DlgFullDockX.h"
#include "room/DlgPopMore.h"
#include "room/DlgPopShare.h"
#include "room/DlgUserList.h"
#include "room/SlideMotion.h"
#include "support/FakeFullDockHost.h"
#include "support/LookSettings.h"
#include "support/PictureCheck.h"
#include "ui/ButtonCheck.h"
#include "ui/CountBadge.h"
#include "ui/ToolkitTheme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QRect Screen()
{
    return QGuiApplication::primaryScreen()->geometry();
}

// ---- The slide's steps -----------------------------------------------------------------------

TEST(SlideMotion, StepsDownAndUpAtEachScale)
{
    struct Case
    {
        double scale;
        int downSteps, lastBarY;
        int upSteps, firstTabY;
    };
    const Case cases[] = {
        {1.0, 70, 9, 63, 68},   // bar -60 ... 9; tab 68 ... 6
        {1.6, 106, 9, 99, 104}, // one pixel a step (1.6 truncates), bar -96 ... 9
        {2.0, 65, 8, 62, 128},  // two pixels a step, bar -120 ... 8
    };
    for (const Case &c : cases) {
        CSlideMotion motion;
        motion.Start(CSlideMotion::Direction::Down, c.scale);
        EXPECT_EQ(motion.PeriodMs(), 5);
        CSlideMotion::Position p, first, last;
        int steps = 0;
        while (motion.Step(p)) {
            if (steps++ == 0)
                first = p;
            last = p;
        }
        EXPECT_EQ(steps, c.downSteps) << c.scale;
        EXPECT_EQ(first.tabY, -2) << c.scale;
        EXPECT_EQ(first.barY, -int(60 * c.scale)) << c.scale;
        EXPECT_EQ(last.barY, c.lastBarY) << c.scale;
        EXPECT_EQ(motion.Running(), CSlideMotion::Direction::None);

        motion.Start(CSlideMotion::Direction::Up, c.scale);
        EXPECT_EQ(motion.PeriodMs(), 7);
        steps = 0;
        while (motion.Step(p)) {
            if (steps++ == 0)
                first = p;
            last = p;
        }
        EXPECT_EQ(steps, c.upSteps) << c.scale;
        EXPECT_EQ(first.tabY, c.firstTabY) << c.scale;
        EXPECT_EQ(first.barY, 10) << c.scale;
        const int delta = std::max(1, int(c.scale));
        EXPECT_GE(last.tabY, 6) << c.scale;
        EXPECT_LT(last.tabY - delta, 6) << c.scale;
    }
}

// ---- The bar and the tab as widgets ----------------------------------------------------------

class FullScreenBar : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        m_oldScale = g_fExchangePW;
        g_fExchangePW = GetParam();
        m_bar = std::make_unique<CDlgFullDockX>(&m_host);
        m_bar->Create();
        m_tab = std::make_unique<CDlgExpand>(&m_host, m_bar.get());
        m_tab->Create();
    }
    void TearDown() override
    {
        m_tab.reset();
        m_bar.reset();
        g_fExchangePW = m_oldScale;
    }
    // Runs the slide to its end; the number of steps.
    int Slide()
    {
        int steps = 0;
        while (m_tab->SlideStep())
            ++steps;
        QApplication::processEvents(); // the posted expand / collapse
        return steps;
    }

    double m_oldScale = 1.0;
    FakeFullDockHost m_host;
    std::unique_ptr<CDlgFullDockX> m_bar;
    std::unique_ptr<CDlgExpand> m_tab;
};

TEST_P(FullScreenBar, ButtonsAtTheirScaledPlacesAndDockedAtTheTop)
{
    EXPECT_EQ(m_bar->size(), QSize(Scaled(448), Scaled(60)));
    struct Case
    {
        CDlgFullDockX::ControlId id;
        int x, w, h;
    };
    const Case cases[] = {
        {CDlgFullDockX::IdExit, 24, 88, 30},
        {CDlgFullDockX::IdMore, 395, 23, 20},
    };
    for (const Case &c : cases) {
        const QRect r = m_bar->Button(c.id)->geometry();
        EXPECT_EQ(r, QRect(Scaled(c.x), (Scaled(60) - Scaled(c.h)) / 2, Scaled(c.w), Scaled(c.h)))
            << c.id;
    }
    // Between them the captioned buttons in their order and apart, each caption within its
    // own button (drawn at no less than two thirds of the font where the bar is short of room).
    const QFontMetrics metrics(ToolkitTheme::DefaultFont());
    const auto fits = [&metrics](const QString &caption, const QRect &r) {
        return metrics.horizontalAdvance(caption) * 2 / 3 <= r.width() + Scaled(4);
    };
    int left = m_bar->Button(CDlgFullDockX::IdExit)->geometry().right();
    for (const auto id : {CDlgFullDockX::IdBoard, CDlgFullDockX::IdDevice,
                          CDlgFullDockX::IdUserPage, CDlgFullDockX::IdOtherPage}) {
        const QRect r = m_bar->Button(id)->geometry();
        EXPECT_EQ(r.height(), Scaled(54)) << id;
        EXPECT_GE(r.left() - left, Scaled(6)) << id;
        EXPECT_TRUE(fits(m_bar->Button(id)->text(), r)) << id;
        left = r.right();
    }
    EXPECT_EQ(m_bar->Button(CDlgFullDockX::IdStopView)->geometry(),
              m_bar->Button(CDlgFullDockX::IdBoard)->geometry());
    EXPECT_GE(m_bar->Button(CDlgFullDockX::IdMore)->geometry().left() - left, Scaled(6));
    for (const int mode : {0, 1, 4, 5, 6}) {
        m_bar->SetDeviceMode(mode);
        const QRect device = m_bar->Button(CDlgFullDockX::IdDevice)->geometry();
        EXPECT_TRUE(fits(m_bar->Button(CDlgFullDockX::IdDevice)->text(), device)) << mode;
    }
    m_bar->SetDeviceMode(0);
    // Outside full screen, sharing and viewing the bar does not show.
    m_bar->DockAtTop();
    EXPECT_FALSE(m_bar->isVisible());
    m_host.fullScreen = true;
    m_bar->DockAtTop();
    EXPECT_TRUE(m_bar->isVisible());
    EXPECT_TRUE(m_bar->IsDocked());
    EXPECT_EQ(m_bar->geometry(),
              QRect((Screen().width() - Scaled(448)) / 2, Scaled(10), Scaled(448), Scaled(60)));
    m_bar->ShowAtTop();
    EXPECT_EQ(m_bar->y(), 10) << "ShowAtTop's 10 pixels are not scaled";
    // With the room minimised ShowAtTop hides it.
    m_host.minimized = true;
    m_bar->ShowAtTop();
    EXPECT_FALSE(m_bar->isVisible());
    // Its picture: the exit plate in blue with its caption.
    m_host.minimized = false;
    m_bar->DockAtTop();
    m_bar->RefreshButtons();
    const QImage picture = Picture::Save(m_bar->Surface().Layer(),
                                         QStringLiteral("full-screen-bar-%1.png").arg(GetParam()));
    const QRect exit = m_bar->Button(CDlgFullDockX::IdExit)->geometry();
    EXPECT_EQ(picture.pixelColor(exit.left() + Scaled(6), exit.center().y()), QColor(0x33, 0x85, 0xED));
    EXPECT_TRUE(Picture::ShowsDetail(picture, exit));
    EXPECT_EQ(m_bar->Button(CDlgFullDockX::IdExit)->text(), GetLangString(9742));
    // The watch timer hides the bar and the tab once full screen has ended.
    m_host.fullScreen = false;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_bar->isVisible(); }, 10000));
    EXPECT_TRUE(m_host.calls.contains(QStringLiteral("hide-tab")));
}

// Each picture button of a docked bar shows its theme icon above its caption, and the device
// button's icon follows its mode: the speaker, muted, the hand to raise, waiting, on the air.
void CheckIconsAndDeviceModes(FakeFullDockHost &host, CDlgFullDockX &bar, const QString &name)
{
    host.fullScreen = true;
    bar.DockAtTop();
    bar.RefreshButtons();
    const auto iconArea = [&bar](CDlgFullDockX::ControlId id) {
        const QRect r = bar.Button(id)->geometry();
        return QRect(r.center().x() - Scaled(12),
                     r.top() + (r.height() - Scaled(15) - Scaled(24)) / 2, Scaled(24), Scaled(24));
    };
    const QImage picture = Picture::Save(bar.Surface().Layer(), name);
    for (CDlgFullDockX::ControlId id : {CDlgFullDockX::IdBoard, CDlgFullDockX::IdDevice,
                                        CDlgFullDockX::IdUserPage, CDlgFullDockX::IdOtherPage})
        EXPECT_TRUE(Picture::ShowsDetail(picture, iconArea(id), 3)) << id;
    EXPECT_TRUE(Picture::ShowsDetail(picture, bar.Button(CDlgFullDockX::IdMore)->geometry(), 3));
    QImage previous;
    for (int mode : {0, 1, 4, 5, 6}) {
        bar.SetDeviceMode(mode);
        const QImage icon = Picture::Normalised(bar.Surface().Layer())
                                .copy(iconArea(CDlgFullDockX::IdDevice));
        EXPECT_NE(icon, previous) << mode;
        previous = icon;
    }
}

TEST_P(FullScreenBar, ButtonsShowIconsAndTheDeviceModeSwapsItsIcon)
{
    CheckIconsAndDeviceModes(m_host, *m_bar,
                             QStringLiteral("full-screen-bar-icons-%1.png").arg(GetParam()));
}

// The same in English and in traditional Chinese, at both scales.
struct BarLook
{
    int language; // 1 English, 2 traditional Chinese
    double scale;
};

class FullScreenBarLook : public ::testing::TestWithParam<BarLook>
{
};

TEST_P(FullScreenBarLook, ButtonsShowIconsAndTheDeviceModeSwapsItsIcon)
{
    const LookSettings look(GetParam().language, GetParam().scale);
    FakeFullDockHost host;
    CDlgFullDockX bar(&host);
    bar.Create();
    CheckIconsAndDeviceModes(host, bar,
                             QStringLiteral("full-screen-bar-icons-%1-%2.png")
                                 .arg(GetParam().language == 1 ? "en" : "tw")
                                 .arg(GetParam().scale));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScales, FullScreenBarLook,
                         ::testing::Values(BarLook{1, 1.0}, BarLook{1, 2.0}, BarLook{2, 1.0},
                                           BarLook{2, 2.0}),
                         [](const ::testing::TestParamInfo<BarLook> &info) {
                             return std::string(info.param.language == 1 ? "English"
                                                                         : "Traditional")
                                    + (info.param.scale > 1.5 ? "Scale2" : "Scale1");
                         });

// What the exit button does in each state of the room.
TEST_P(FullScreenBar, LeavingAsksTheRoomByState)
{
    struct Case
    {
        uint8_t state, view;
        bool screenView, fullScreen;
        const char *call; // empty: nothing asked
        unsigned exitText;
    };
    const Case cases[] = {
        {0, 1, true, true, "apply-control", 9748},
        {1, 0, false, true, "stop-sharing", 9745},
        {2, 0, true, true, "relayout", 9751},
        {2, 0, false, false, "", 9742},
        {0, 0, false, false, "", 9742},
        {0, 0, false, true, "leave-full-screen", 9742},
    };
    for (const Case &c : cases) {
        m_host = FakeFullDockHost();
        m_host.stateByte = c.state;
        m_host.viewState = c.view;
        m_host.screenView = c.screenView;
        m_host.fullScreen = c.fullScreen;
        m_bar->RefreshButtons();
        EXPECT_EQ(m_bar->Button(CDlgFullDockX::IdExit)->text(), GetLangString(c.exitText))
            << int(c.state) << int(c.view);
        m_bar->Button(CDlgFullDockX::IdExit)->click();
        EXPECT_EQ(m_host.calls.join(','), QString::fromUtf8(c.call)) << int(c.state) << int(c.view);
        EXPECT_FALSE(m_bar->IsDocked());
    }
    // Viewing shows the stop-view button in the board button's place.
    m_host.viewState = 1;
    m_host.screenView = true;
    m_bar->RefreshButtons();
    EXPECT_FALSE(m_bar->Button(CDlgFullDockX::IdBoard)->isVisibleTo(m_bar.get()));
    EXPECT_TRUE(m_bar->Button(CDlgFullDockX::IdStopView)->isVisibleTo(m_bar.get()));
}

// While the own screen is shared the board button toggles the stand-in library's board;
// otherwise it opens the share panel under it.
TEST_P(FullScreenBar, BoardInSharingShareOtherwise)
{
    ASSERT_NE(m_bar->Board(), nullptr) << "the stand-in drawing board library is beside the tests";
    CButtonCheck *board = m_bar->Button(CDlgFullDockX::IdBoard);
    m_bar->Button(CDlgFullDockX::IdBoard)->click();
    EXPECT_TRUE(m_bar->SharePanel()->isVisible());
    EXPECT_EQ(m_bar->SharePanel()->width(), Scaled(109));
    const QRect button(board->mapToGlobal(QPoint(0, 0)), board->size());
    EXPECT_EQ(m_bar->SharePanel()->y(), button.bottom() + 1 + Scaled(10));
    EXPECT_FALSE(m_bar->Board()->IsShown());
    m_bar->SharePanel()->ShowWindow(SW_HIDE);

    m_host.stateByte = 1;
    m_bar->RefreshButtons();
    EXPECT_EQ(board->text(), GetLangString(9757));
    board->click();
    EXPECT_TRUE(m_bar->Board()->IsShown());
    EXPECT_EQ(board->GetCheck(), 1);
    EXPECT_EQ(board->text(), GetLangString(9754));
    EXPECT_FALSE(m_bar->SharePanel()->isVisible());
    board->click();
    EXPECT_FALSE(m_bar->Board()->IsShown());
    EXPECT_EQ(board->GetCheck(), 0);
    // The board's own commands: the tab's expand and collapse, and a sync of the button.
    for (int command : {1, 2, 99})
        m_bar->OnBoardCommand(command);
    EXPECT_EQ(m_host.calls.filter(QStringLiteral("tab ")),
              QStringList({QStringLiteral("tab 1388"), QStringLiteral("tab 1389")}));
}

// The device button mirrors the status bar and sends it the matching tool command.
TEST_P(FullScreenBar, DeviceButtonByMode)
{
    struct Case
    {
        int mode;
        unsigned text; // 0: the text stays
        const char *call;
    };
    const Case cases[] = {
        {0, 9760, "tool 1"}, {1, 9763, "tool 1"}, {4, 871, "tool 3"},
        {5, 874, "tool 3"},  {6, 2359, "tool 3"}, {7, 0, ""},
    };
    CButtonCheck *device = m_bar->Button(CDlgFullDockX::IdDevice);
    for (const Case &c : cases) {
        m_host.calls.clear();
        const QString before = device->text();
        m_bar->SetDeviceMode(c.mode);
        EXPECT_EQ(device->text(), c.text ? GetLangString(c.text) : before) << c.mode;
        device->click();
        EXPECT_EQ(m_host.calls.join(','), QString::fromUtf8(c.call)) << c.mode;
    }
}

// The page buttons float the participant list at the right of the screen; the same button
// again hides it, and once more shows it.
TEST_P(FullScreenBar, UserPageFloatsAndTogglesTheList)
{
    CDlgUserList list(nullptr);
    m_host.userList = &list;
    CButtonCheck *users = m_bar->Button(CDlgFullDockX::IdUserPage);
    CButtonCheck *chat = m_bar->Button(CDlgFullDockX::IdOtherPage);
    users->click();
    EXPECT_TRUE(list.IsFloating());
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.GetPage(), CDlgUserList::UsersPage);
    const int right = Screen().width() - int(61 * g_fExchangePW * 0.8);
    EXPECT_EQ(list.geometry(),
              QRect(right - Scaled(320), Scaled(70), Scaled(320),
                    std::min(Screen().height() - Scaled(140), Scaled(640))));
    EXPECT_EQ(users->GetState(), 1u);
    users->click();
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(users->GetState(), 0u);
    users->click();
    EXPECT_TRUE(list.isVisible());
    chat->click();
    EXPECT_EQ(list.GetPage(), CDlgUserList::ChatPage);
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(chat->GetState(), 1u);
    EXPECT_EQ(users->GetState(), 0u);
    m_host.userList = nullptr;
}

// The chat button's badge counts the lines that arrive while the chat is not on the screen,
// also while the floating list is closed on its chat page, and opening the chat clears it;
// the participants button's badge follows the count as people join and leave.
TEST_P(FullScreenBar, BadgesCountUnreadChatAndParticipants)
{
    CDlgUserList list(nullptr);
    m_host.userList = &list;
    m_host.fullScreen = true;
    m_bar->DockAtTop();
    CButtonCheck *users = m_bar->Button(CDlgFullDockX::IdUserPage);
    CButtonCheck *chat = m_bar->Button(CDlgFullDockX::IdOtherPage);
    // The badge's disc, read from the bar's picture; null while no disc is drawn there.
    const auto badge = [this](CButtonCheck *button, int count) {
        const QRect r = CountBadge::Rect(m_bar->IconRect(button), count, GetParam());
        const QImage picture = Picture::Normalised(m_bar->Surface().Layer());
        const QColor centre = picture.pixelColor(r.left() + Scaled(2), r.center().y());
        return centre.red() > 180 && centre.green() < 80 ? picture.copy(r) : QImage();
    };
    const auto waitForBadge = [&](CButtonCheck *button, int count) {
        return TestSupport::WaitFor([&] { return !badge(button, count).isNull(); });
    };
    const auto waitForNoBadge = [&](CButtonCheck *button) {
        return TestSupport::WaitFor([&] { return badge(button, 1).isNull(); });
    };

    EXPECT_TRUE(waitForNoBadge(chat));
    list.NotifyChat();
    EXPECT_EQ(m_bar->BadgeCount(chat), 1);
    EXPECT_TRUE(waitForBadge(chat, 1));
    const QImage one = badge(chat, 1);
    list.NotifyChat();
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        const QImage two = badge(chat, 2);
        return !two.isNull() && two != one;
    }));
    chat->click();
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(m_bar->BadgeCount(chat), 0);
    EXPECT_TRUE(waitForNoBadge(chat));
    // A line while the chat shows is read; closed on its chat page, the list counts again.
    list.NotifyChat();
    EXPECT_EQ(m_bar->BadgeCount(chat), 0);
    chat->click();
    ASSERT_FALSE(list.isVisible());
    list.NotifyChat();
    EXPECT_TRUE(waitForBadge(chat, 1));
    chat->click();
    EXPECT_TRUE(waitForNoBadge(chat));

    // The room writes the conference's count into the list on each join and leave.
    list.SetUserCount(3);
    EXPECT_TRUE(waitForBadge(users, 3));
    const QImage three = badge(users, 3);
    list.SetUserCount(4);
    EXPECT_EQ(m_bar->BadgeCount(users), 4);
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        const QImage four = badge(users, 4);
        return !four.isNull() && four != three;
    }));
    list.SetUserCount(3);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return badge(users, 3) == three; }));
    chat->click();
    list.NotifyChat();
    EXPECT_TRUE(waitForBadge(chat, 1));
    Picture::Save(m_bar->Surface().Layer(),
                  QStringLiteral("full-screen-bar-badges-%1.png").arg(GetParam()));
    m_host.userList = nullptr;
}

// The tab slides the bar down in its steps and ends expanded under it; the slide up ends
// collapsed with the bar away.
TEST_P(FullScreenBar, TabSlidesDownAndUp)
{
    m_host.fullScreen = true;
    m_tab->OnCollapse();
    ASSERT_TRUE(m_tab->isVisible());
    EXPECT_EQ(m_tab->y(), Scaled(2));
    EXPECT_EQ(m_tab->GetTabState(), CDlgExpand::Collapsed);
    m_tab->BeginSlideDown();
    EXPECT_EQ(m_tab->SlidePeriodMs(), 5);
    // A second touch of the edge during the slide starts nothing new.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(m_tab->SlideStep());
    m_tab->BeginSlideDown();
    const int scale = GetParam() == 1.0 ? 1 : 2;
    EXPECT_EQ(10 + Slide(), scale == 1 ? 70 : 65);
    EXPECT_EQ(m_tab->GetTabState(), CDlgExpand::Expanded);
    EXPECT_EQ(m_tab->y(), Scaled(60) + 8);
    EXPECT_EQ(m_tab->x(), (Screen().width() - Scaled(81)) / 2);
    EXPECT_TRUE(m_bar->isVisible());
    EXPECT_EQ(m_bar->y(), 10);
    // A panel of the bar open keeps it out.
    m_bar->Button(CDlgFullDockX::IdMore)->click();
    ASSERT_TRUE(m_bar->MorePanel()->isVisible());
    m_tab->OnAutoHide();
    EXPECT_EQ(m_tab->Sliding(), CSlideMotion::Direction::None);
    m_bar->MorePanel()->ShowWindow(SW_HIDE);
    m_tab->SetPointerSource([] { return QPoint(-100, -100); });
    m_tab->OnAutoHide();
    EXPECT_EQ(m_tab->Sliding(), CSlideMotion::Direction::Up);
    EXPECT_EQ(m_tab->SlidePeriodMs(), 7);
    EXPECT_EQ(Slide(), scale == 1 ? 63 : 62);
    EXPECT_EQ(m_tab->GetTabState(), CDlgExpand::Collapsed);
    EXPECT_FALSE(m_bar->isVisible());
    EXPECT_EQ(m_tab->y(), Scaled(2));
}

// Collapsed, the tab keeps off the room's title band (its window buttons and title) while the
// room is a window, as when a participant views a shared screen; in full screen there is no
// band and the tab stands at the top edge.
TEST_P(FullScreenBar, CollapsedTabKeepsBelowTheRoomsTitleBand)
{
    const int width = Screen().width();
    const int band = Scaled(31);
    const struct
    {
        const char *name;
        bool fullScreen;
        QRect titleBand;
        int tabY;
    } cases[] = {
        {"maximised room", false, QRect(0, 0, width, band), band},
        {"room lower on the screen", false, QRect(0, 300, width, band), Scaled(2)},
        {"narrow room left of the tab", false, QRect(0, 0, width / 4, band), Scaled(2)},
        {"full screen", true, QRect(0, 0, width, band), Scaled(2)},
    };
    m_host.stateByte = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_host.fullScreen = c.fullScreen;
        m_host.titleBand = c.titleBand;
        m_tab->OnCollapse();
        ASSERT_TRUE(m_tab->isVisible());
        EXPECT_EQ(m_tab->y(), c.tabY);
        EXPECT_EQ(m_tab->x(), (width - Scaled(81)) / 2);
        EXPECT_EQ(m_tab->GetTabState(), CDlgExpand::Collapsed);
    }
}

// The pointer at the top edge beside the tab slides the bar out; over the tab it does not. A
// stop during the slide ends it at once: no further step moves anything.
TEST_P(FullScreenBar, EdgeStartsTheSlideAndAStopEndsIt)
{
    m_host.fullScreen = true;
    m_tab->OnCollapse();
    const int tabX = (Screen().width() - Scaled(81)) / 2;
    const int barX = (Screen().width() - Scaled(448)) / 2;
    m_tab->SetPointerSource([&] { return QPoint(tabX + 5, 3); });
    m_tab->OnEdge();
    EXPECT_EQ(m_tab->Sliding(), CSlideMotion::Direction::None);
    m_tab->SetPointerSource([&] { return QPoint(barX + 5, 3); });
    m_tab->OnEdge();
    ASSERT_EQ(m_tab->Sliding(), CSlideMotion::Direction::Down);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(m_tab->SlideStep());
    const QRect tab = m_tab->geometry(), bar = m_bar->geometry();
    m_tab->QuitThread();
    EXPECT_FALSE(m_tab->SlideStep());
    QApplication::processEvents();
    EXPECT_EQ(m_tab->geometry(), tab);
    EXPECT_EQ(m_bar->geometry(), bar);
    EXPECT_EQ(m_tab->GetTabState(), CDlgExpand::Collapsed);
}

INSTANTIATE_TEST_SUITE_P(Scales, FullScreenBar, ::testing::Values(1.0, 2.0));

} // namespace
