// The control bar's meeting clock and participant count, the more panel's items by role, and
// the bar as a widget at two display scales, with a test clock.
#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "room/ControlBarItems.h"
#include "room/DlgConfLayout.h"
#include "room/DlgLayout.h"
#include "room/DlgControlBar.h"
#include "room/MeetingClock.h"
#include "support/LookSettings.h"
#include "support/PictureCheck.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopSwitch.h"
#include "ui/QvPngButton.h"
#include "ui/StaticImage.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// ---- The clock and the count without widgets ----------------------------------------------

TEST(MeetingClock, CountWithinASecondWaitsAndShowsTheLastCount)
{
    CMeetingClock clock(10000);
    EXPECT_FALSE(clock.CountChanged(3, 10500)) << "within 1000 ms of construction";
    EXPECT_FALSE(clock.CountChanged(4, 10900));
    EXPECT_EQ(clock.CountText(), QStringLiteral("(4人 00:00)")) << "the deferred text shows the last";
    EXPECT_TRUE(clock.CountChanged(5, 11000));
    EXPECT_FALSE(clock.CountChanged(6, 11999));
    EXPECT_TRUE(clock.CountChanged(7, 12000));
}

TEST(MeetingClock, MinuteTickRewritesOnlyWhenTheTimeShownChanges)
{
    struct Case
    {
        uint32_t elapsed;
        bool changed;
        const char *text;
    };
    CMeetingClock clock(0);
    clock.CountChanged(12, 5000);
    clock.Start(5000);
    const Case cases[] = {
        {59999, false, "(12人 00:00)"},
        {60000, true, "(12人 00:01)"},
        {119999, false, "(12人 00:01)"},
        {3600000 + 5 * 60000, true, "(12人 01:05)"},
        {3600000 + 5 * 60000 + 30000, false, "(12人 01:05)"},
        {25 * 3600000u + 59 * 60000, true, "(12人 25:59)"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(clock.MinuteTick(5000 + c.elapsed), c.changed) << c.elapsed;
        EXPECT_EQ(clock.MinuteText(), QString::fromUtf8(c.text)) << c.elapsed;
    }
}

// Every language keeps the count beside the time after a minute tick.
TEST(MeetingClock, TickKeepsTheCountInEveryLanguageAndStopShowsZero)
{
    struct Case
    {
        int language;
        const char *ticked;
        const char *stopped;
    };
    const Case cases[] = {
        {0, "(9人 00:02)", "(9人 00:00)"},
        {1, "(9 P 00:02)", "(9 P 00:00)"},
        {2, "(9人 00:02)", "(9人 00:00)"},
    };
    for (const Case &c : cases) {
        CMeetingClock clock(0);
        clock.SetLanguage(c.language);
        clock.CountChanged(9, 2000);
        clock.Start(2000);
        ASSERT_TRUE(clock.MinuteTick(2000 + 2 * 60000)) << c.language;
        EXPECT_EQ(clock.MinuteText(), QString::fromUtf8(c.ticked)) << c.language;
        EXPECT_EQ(clock.CountText(), QString::fromUtf8(c.ticked)) << c.language;
        clock.Stop();
        EXPECT_FALSE(clock.IsRunning());
        EXPECT_FALSE(clock.MinuteTick(10 * 60000)) << "a stopped clock does not tick";
        EXPECT_EQ(clock.CountText(), QString::fromUtf8(c.stopped)) << c.language;
    }
}

// The tick count wraps after 49 days; the elapsed time is still right.
TEST(MeetingClock, ElapsedTimeAcrossTheTickWrap)
{
    CMeetingClock clock(0);
    clock.Start(0xFFFFFFFFu - 30000);
    ASSERT_TRUE(clock.MinuteTick(30000 + 30000));
    EXPECT_EQ(clock.Minutes(), 1u);
    EXPECT_EQ(clock.Hours(), 0u);
}

// ---- The more panel's items by role --------------------------------------------------------

TEST(ControlBarItems, ItemsAndEnablingByRole)
{
    using ControlBarItems::RoleState;
    struct Case
    {
        const char *name;
        RoleState role;
        uint32_t first;       // apply or give up the chair
        bool chairCommands;   // bulletin, roll call, settings, chat groups, call-in, dissolve
        bool stopAll;         // 32791
        bool record;          // 32783
        unsigned recordText;
        size_t count;
    };
    const Case cases[] = {
        {"participant", {}, 32772, false, false, false, 9700, 9},
        {"participant while the conference runs", {false, false, false, true}, 32772, false,
         false, true, 9700, 9},
        {"participant, server recording", {false, false, true, true}, 32772, false, false, false,
         9427, 9},
        {"participant recording", {false, false, false, false, true}, 32772, false, false, true,
         7924, 9},
        {"chair role without the chair kind", {false, true}, 32772, false, true, false, 9700, 9},
        {"chair kind", {true, true, true}, 32774, true, true, true, 9427, 9},
        {"chair kind with H.323", {true, true, false, false, false, true}, 32774, true, true, true,
         9700, 10},
    };
    for (const Case &c : cases) {
        const std::vector<ControlBarItems::Item> items = ControlBarItems::Items(c.role);
        ASSERT_EQ(items.size(), c.count) << c.name;
        EXPECT_EQ(items.front().id, c.first) << c.name;
        EXPECT_TRUE(items.front().enabled) << c.name;
        EXPECT_EQ(items.back().id, 32782u) << c.name << ": dissolving comes last";
        bool h323 = false;
        for (const ControlBarItems::Item &item : items) {
            switch (item.id) {
            case 32779: case 32780: case 32781: case 32782: case 32789: case 32790: case 32869:
                EXPECT_EQ(item.enabled, c.chairCommands) << c.name << " " << item.id;
                h323 |= item.id == 32789;
                break;
            case 32791:
                EXPECT_EQ(item.enabled, c.stopAll) << c.name;
                break;
            case 32783:
                EXPECT_EQ(item.enabled, c.record) << c.name;
                EXPECT_EQ(item.textId, c.recordText) << c.name;
                break;
            }
        }
        EXPECT_EQ(h323, c.role.h323) << c.name;
    }
    EXPECT_EQ(ControlBarItems::PanelHeight(10), 387);
}

// ---- The bar as a widget ----------------------------------------------------------------

class ControlBarWidget : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override
    {
        m_oldScale = g_fExchangePW;
        g_fExchangePW = GetParam();
        m_window = std::make_unique<QWidget>();
        m_window->resize(int(1280 * GetParam()), int(300 * GetParam()));
        m_bar = new CDlgControlBar(m_window.get());
        m_bar->SetTickSource([this] { return m_now; });
        // The room toggles the lock, which the controller holds, and has the bar show it.
        m_bar->SetCommandSink([this](UINT id) {
            m_commands.push_back(id);
            if (id == CDlgControlBar::IdViewLock || id == CDlgControlBar::IdReleaseViewLock) {
                m_locked = id == CDlgControlBar::IdViewLock && !m_locked;
                m_bar->UpdateLockText();
            }
        });
        m_bar->SetNoticeBox([this](const QString &, const QString &text) { m_notices << text; });
        m_bar->SetRoleSource([this] { return m_role; });
        m_bar->SetViewLockSource([this] { return m_locked; });
        m_bar->setGeometry(0, 0, m_window->width(), Scaled(70));
        m_window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        m_window.reset();
        g_fExchangePW = m_oldScale;
    }

    double m_oldScale = 1.0;
    uint32_t m_now = 100000;
    ControlBarItems::RoleState m_role;
    bool m_locked = false; // the controller's view lock
    std::vector<UINT> m_commands;
    QStringList m_notices;
    std::unique_ptr<QWidget> m_window;
    CDlgControlBar *m_bar = nullptr;
};

TEST_P(ControlBarWidget, ACountChangeWithinASecondIsShownLater)
{
    m_now += 5000;
    m_bar->UpdateMeetingTime(3);
    EXPECT_EQ(m_bar->TimeText(), QStringLiteral("(3人 00:00)"));
    m_now += 200;
    m_bar->UpdateMeetingTime(4);
    m_bar->UpdateMeetingTime(5);
    EXPECT_EQ(m_bar->TimeText(), QStringLiteral("(3人 00:00)")) << "not at once";
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] { return m_bar->TimeText() == QStringLiteral("(5人 00:00)"); }, 10000))
        << qPrintable(m_bar->TimeText());
}

TEST_P(ControlBarWidget, ButtonsSitWhereTheBarPutsThem)
{
    const int w = m_bar->width();
    struct Case
    {
        CDlgControlBar::ControlId id;
        QRect rect;
    };
    const Case cases[] = {
        {CDlgControlBar::IdClose, {w - Scaled(40), 0, Scaled(40), Scaled(30)}},
        {CDlgControlBar::IdMaximize, {w - Scaled(40) * 2, 0, Scaled(40), Scaled(30)}},
        {CDlgControlBar::IdMinimize, {w - Scaled(40) * 3, 0, Scaled(40), Scaled(30)}},
        {CDlgControlBar::IdSettings, {w - Scaled(40) * 4, 0, Scaled(40), Scaled(30)}},
        {CDlgControlBar::IdMorePanel, {w - Scaled(100), Scaled(31), Scaled(100), Scaled(38)}},
        {CDlgControlBar::IdViewLock,
         {w - Scaled(100) - Scaled(106), Scaled(31), Scaled(100), Scaled(38)}},
        {CDlgControlBar::IdLayout,
         {w - Scaled(100) - 2 * Scaled(106), Scaled(31), Scaled(100), Scaled(38)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_bar->Button(c.id)->geometry(), c.rect) << c.id;
    // Dark title band above, light band below, and the divider of the panel column.
    const QImage shot = Picture::Shot(*m_bar, QStringLiteral("control-bar-%1.png").arg(GetParam()));
    EXPECT_EQ(shot.pixelColor(Scaled(20), Scaled(28)), QColor(0x33, 0x33, 0x33));
    EXPECT_EQ(shot.pixelColor(Scaled(20), Scaled(60)), QColor(0xDD, 0xDD, 0xDD));
    EXPECT_EQ(shot.pixelColor(w - Scaled(320), Scaled(50)), QColor(0x99, 0x99, 0x99));
}

TEST_P(ControlBarWidget, LayoutAndViewLockByRole)
{
    m_bar->Button(CDlgControlBar::IdLayout)->click();
    EXPECT_EQ(m_bar->LayoutChooser() ? m_bar->LayoutChooser()->isVisible() : false, false);
    ASSERT_EQ(m_notices.size(), 1);
    EXPECT_EQ(m_notices.front(), GetLangString(9712));

    // An ordinary participant has no view lock.
    CQvPngButton *lock = m_bar->Button(CDlgControlBar::IdViewLock);
    m_bar->UpdateButtons();
    EXPECT_FALSE(lock->isEnabled()) << "the view lock is for the chair kinds";
    // An administrator without the chair's role toggles it once per click, its text and check
    // together.
    m_role.chairKind = true;
    m_bar->UpdateButtons();
    ASSERT_TRUE(lock->isEnabled());
    CTransparentStatic *hint = m_bar->Label(CDlgControlBar::IdHintLabel);
    ASSERT_TRUE(hint->isVisible());
    const QString openIcon = lock->ThemeIconName();
    lock->click();
    EXPECT_TRUE(m_bar->IsViewLocked());
    EXPECT_EQ(lock->GetCheck(), 1);
    EXPECT_EQ(lock->GetWindowText(), GetLangString(9709));
    EXPECT_NE(lock->ThemeIconName(), openIcon) << "a locked view shows the closed lock";
    EXPECT_FALSE(hint->isVisible()) << "the hint gives way to the view lock";
    lock->click();
    EXPECT_FALSE(m_bar->IsViewLocked());
    EXPECT_EQ(lock->GetCheck(), 0);
    EXPECT_EQ(lock->GetWindowText(), GetLangString(9706));
    EXPECT_EQ(lock->ThemeIconName(), openIcon);
    EXPECT_TRUE(hint->isVisible());

    // Locked, he loses the kind: the bar asks for the lock's release, and greyed, shows it
    // released.
    lock->click();
    ASSERT_TRUE(m_locked);
    m_role.chairKind = false;
    m_bar->UpdateButtons();
    EXPECT_FALSE(lock->isEnabled());
    EXPECT_EQ(m_commands.back(), UINT(CDlgControlBar::IdReleaseViewLock));
    EXPECT_FALSE(m_locked);
    EXPECT_EQ(lock->GetCheck(), 0);
    EXPECT_EQ(lock->GetWindowText(), GetLangString(9706));

    // The chair gets the chooser centred under the button, a second press hides it.
    m_role.chair = true;
    m_bar->Button(CDlgControlBar::IdLayout)->click();
    CDlgConfLayout *chooser = m_bar->LayoutChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    const QRect button = m_bar->Button(CDlgControlBar::IdLayout)->geometry()
                             .translated(m_bar->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(chooser->geometry(), QRect(button.center().x() + 1 - Scaled(109) / 2,
                                         button.bottom() + 1 + Scaled(4), Scaled(109),
                                         Scaled(165)));
    m_bar->Button(CDlgControlBar::IdLayout)->click();
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(m_notices.size(), 1);
    // The chair of the chair kind finds the lock released and is told it is not his.
    m_role.chairKind = true;
    m_bar->UpdateButtons();
    EXPECT_TRUE(lock->isEnabled());
    EXPECT_EQ(lock->GetCheck(), 0);
    EXPECT_EQ(lock->GetWindowText(), GetLangString(9706));
    lock->click();
    ASSERT_EQ(m_notices.size(), 2);
    EXPECT_EQ(m_notices.back(), GetLangString(9715));
    EXPECT_FALSE(m_bar->IsViewLocked());
}

// A click on a panel's button closes the panel that showed when the button went down, also
// when the panel hid itself before the release (the press took its activation, and a slow
// click outlasts its 100 ms) or before the press reached the program; a click that began with
// the panel hidden shows it.
TEST_P(ControlBarWidget, APanelsButtonClosesThePanelThatShowedAtItsPress)
{
    m_role.chair = true;
    struct Case
    {
        CDlgControlBar::ControlId button;
        std::function<QWidget *()> panel;
    };
    const Case cases[] = {
        {CDlgControlBar::IdMorePanel, [this] { return m_bar->MorePanel(); }},
        {CDlgControlBar::IdLayout, [this] { return m_bar->LayoutChooser(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.button));
        CQvPngButton *button = m_bar->Button(c.button);
        const QPoint centre = button->rect().center();
        button->click();
        ASSERT_NE(c.panel(), nullptr);
        ASSERT_TRUE(c.panel()->isVisible());

        auto *dialog = dynamic_cast<CQVDialogEx *>(c.panel());
        ASSERT_NE(dialog, nullptr);
        const QPoint onButton = button->mapToGlobal(centre);
        // A click, and the event loop's turn after it, as between two clicks of a user.
        const auto click = [&] {
            QTest::mouseClick(button, Qt::LeftButton, {}, centre);
            QCoreApplication::processEvents();
        };
        // The panel hides itself as on losing the activation to `to`, the pointer at `pointer`.
        const auto hideItself = [&](QWidget *to, QPoint pointer) {
            // The panel's own activation, still on its way, would end the hide that the loss
            // starts: it is handled first.
            if (!TestSupport::WaitSettled(dialog))
                return false;
            QCursor::setPos(pointer);
            dialog->OnActivate(WA_INACTIVE, to);
            return TestSupport::WaitFor([&] { return !dialog->isVisible(); });
        };

        // A quick click: the panel still shows at the release.
        click();
        EXPECT_FALSE(dialog->isVisible());

        // A click that began with the panel hidden shows it.
        click();
        EXPECT_TRUE(dialog->isVisible());

        // A slow click: the panel hides itself between the press and the release.
        QTest::mousePress(button, Qt::LeftButton, {}, centre);
        ASSERT_TRUE(hideItself(m_window.get(), onButton));
        QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog->isVisible()) << "the click showed the panel again";

        // The next click shows it again.
        click();
        EXPECT_TRUE(dialog->isVisible());

        // A press that comes after the panel hid itself on losing the activation to the
        // button's window, the pointer on the button (a loaded machine: the window manager
        // moves the activation on the press and passes the press on later) closed it.
        ASSERT_TRUE(hideItself(m_window.get(), onButton));
        click();
        EXPECT_FALSE(dialog->isVisible()) << "the late press showed the panel again";
        // That hide is used once: the next click shows it.
        click();
        EXPECT_TRUE(dialog->isVisible());

        // Hidden with the pointer elsewhere, or on losing the activation to another program's
        // window, it shows at the next click on its button.
        const QPoint elsewhere = m_window->mapToGlobal(QPoint(2, m_window->height() - 2));
        for (const auto &[to, pointer] : {std::pair<QWidget *, QPoint>{m_window.get(), elsewhere},
                                          std::pair<QWidget *, QPoint>{nullptr, onButton}}) {
            ASSERT_TRUE(hideItself(to, pointer));
            click();
            EXPECT_TRUE(dialog->isVisible()) << "the click did not show the panel";
        }
        c.panel()->hide();
    }
}

// The maximise button's steps: the room's half-screen and maximise flags first, then the
// toggle, where a room the bar made half the screen goes back over the work area.
TEST_P(ControlBarWidget, MaximiseFollowsTheRoomsFlagsThenToggles)
{
    RoomSizeFlags flags;
    m_bar->SetSizeFlags(&flags);
    CQvPngButton *button = m_bar->Button(CDlgControlBar::IdMaximize);
    QScreen *screen = m_window->screen();
    ASSERT_NE(screen, nullptr);
    const QRect whole = screen->geometry();
    QSize half(whole.width() / 2, whole.height() / 2);
    if (half.width() < 1024)
        half = QSize(1024, 600);
    const auto waitMaximized = [&](bool on) {
        return TestSupport::WaitFor([&] { return m_window->isMaximized() == on; }, 10000);
    };

    flags.restoreHalf = true;
    button->click();
    ASSERT_TRUE(waitMaximized(false));
    EXPECT_FALSE(flags.restoreHalf);
    EXPECT_EQ(m_window->size(), half);
    const QPoint off = m_window->geometry().center() - screen->availableGeometry().center();
    EXPECT_LE(off.manhattanLength(), 2) << "centred";
    EXPECT_EQ(button->GetCheck(), 1);

    flags.maximize = true;
    button->click();
    ASSERT_TRUE(waitMaximized(true));
    EXPECT_FALSE(flags.maximize);
    EXPECT_EQ(button->GetCheck(), 1);

    // Maximised after the bar made it half the screen: over the work area.
    button->click();
    ASSERT_TRUE(waitMaximized(false));
    EXPECT_EQ(m_window->geometry(), screen->availableGeometry());
    EXPECT_EQ(button->GetCheck(), 0);

    // Then the plain toggle.
    button->click();
    ASSERT_TRUE(waitMaximized(true));
    EXPECT_EQ(button->GetCheck(), 0);
    button->click();
    ASSERT_TRUE(waitMaximized(false));
    EXPECT_EQ(button->GetCheck(), 1);
}

// The logo before the title, the status label beside the time while the conference is
// locked, the video and spare labels hidden.
TEST_P(ControlBarWidget, LabelsByTheConferencesLock)
{
    EXPECT_EQ(m_bar->Logo()->geometry(), QRect(Scaled(10), Scaled(5), Scaled(22), Scaled(19)));
    CTransparentStatic *status = m_bar->Label(CDlgControlBar::IdStatusLabel);
    ASSERT_NE(status, nullptr);
    m_bar->UpdateButtons();
    EXPECT_FALSE(status->isVisible());
    m_role.confLocked = true;
    m_bar->UpdateButtons();
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->GetWindowText(), GetLangString(145));
    EXPECT_GT(status->x(), m_bar->Logo()->geometry().right());
    m_role.confLocked = false;
    m_bar->UpdateButtons();
    EXPECT_FALSE(status->isVisible());
    EXPECT_FALSE(m_bar->Label(CDlgControlBar::IdVideoLabel)->isVisible());
    EXPECT_FALSE(m_bar->Label(CDlgControlBar::IdSpareLabel)->isVisible());
}

TEST_P(ControlBarWidget, TheFullScreenButtonAsksTheRoomAndKeysAreSwallowed)
{
    m_bar->Button(CDlgControlBar::IdFullScreenButton)->click();
    ASSERT_EQ(m_commands.size(), 1u);
    EXPECT_EQ(m_commands.front(), UINT(CDlgControlBar::IdFullScreen));
    // Space on a focused button does not press it.
    CQvPngButton *layout = m_bar->Button(CDlgControlBar::IdLayout);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(layout, &space);
    }
    EXPECT_TRUE(m_notices.isEmpty()) << "the layout button was pressed";
    struct Case
    {
        int key;
        Qt::KeyboardModifiers mods;
        bool swallowed;
    };
    for (const Case c : {Case{Qt::Key_A, Qt::ControlModifier, true},
                         Case{Qt::Key_ScrollLock, Qt::ControlModifier, false},
                         Case{Qt::Key_A, {}, false}}) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.mods);
        event.ignore();
        QApplication::sendEvent(m_bar, &event);
        EXPECT_EQ(event.isAccepted(), c.swallowed) << c.key;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ControlBarWidget, ::testing::Values(1.0, 2.0));

// ---- The layout chooser and its split-layout panel ------------------------------------------

int CheckedCount(const CPopButtonPanel &panel)
{
    int n = 0;
    for (CButtonCheck *b : panel.Buttons())
        n += b->GetCheck() != 0;
    return n;
}

void Hover(CPopButtonPanel &panel, int id)
{
    CButtonCheck *button = panel.Button(id);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(button, &enter);
    QApplication::processEvents();
}

TEST(LayoutChooser, EveryLayoutNumberHasItsRow)
{
    const std::pair<uint8_t, int> cases[] = {{8, 1316}, {1, 1318}, {2, 1315}, {3, 1319},
                                             {4, 1320}, {5, 1321}, {6, 1316}, {7, 1316},
                                             {200, 1316}};
    for (const auto &[layout, control] : cases)
        EXPECT_EQ(CDlgLayout::ControlForLayout(layout), control) << int(layout);
}

// A choice hands over exactly one command and leaves both panels hidden with nothing checked;
// reopened, the split panel checks the current layout again, and in the floating modes none.
TEST(LayoutChooser, AChoiceIsOneCommandAndHidesBothPanels)
{
    // In English, whose longest row ("Automatic, 22 windows") must fit the split panel.
    const LookSettings english(1, 1.0);
    CDlgConfLayout chooser(nullptr);
    std::vector<int> told;
    chooser.SetCommandSink([&](int id) { told.push_back(id); });
    chooser.Create();
    chooser.setGeometry(100, 100, Scaled(109), Scaled(165));
    // The offscreen platform activates every window it shows, the split panel too, which a
    // window manager leaves inactive: the chooser would hide a tenth of a second after each
    // show of the split panel, whenever the test happens to let its timer run.
    chooser.SetHideGate(0);
    chooser.SplitPanel()->SetHideGate(0);
    chooser.SetMode(0, 3);
    chooser.ShowWindow(SW_SHOW);
    EXPECT_EQ(chooser.Button(CDlgConfLayout::IdSplit)->GetCheck(), 1);
    chooser.Press(CDlgConfLayout::IdSplit);
    CDlgLayout *split = chooser.SplitPanel();
    ASSERT_TRUE(split->isVisible());
    EXPECT_EQ(split->geometry().left(), chooser.geometry().right() + 1 + Scaled(2));
    EXPECT_EQ(split->Button(1319)->GetCheck(), 1) << "layout 3";
    EXPECT_EQ(CheckedCount(*split), 1);
    EXPECT_TRUE(told.empty()) << "opening the split panel is no choice";
    const QFontMetrics metrics(ToolkitTheme::DefaultFont());
    for (const CButtonCheck *row : split->Buttons())
        EXPECT_LE(metrics.horizontalAdvance(row->text()), row->width()) << row->text().toStdString();

    split->Press(1320);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front(), 32858);
    EXPECT_FALSE(split->isVisible());
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(CheckedCount(*split), 0);

    chooser.SetMode(0, 4);
    chooser.ShowWindow(SW_SHOW);
    chooser.ShowSplitPanel();
    EXPECT_EQ(split->Button(1320)->GetCheck(), 1);

    chooser.SetMode(2, 4);
    chooser.ShowSplitPanel();
    EXPECT_EQ(CheckedCount(*split), 0) << "floating mode 2";
    EXPECT_EQ(chooser.Button(CDlgConfLayout::IdMode2)->GetCheck(), 1);
    EXPECT_EQ(chooser.Button(CDlgConfLayout::IdSplit)->GetCheck(), 0);

    // The pointer over another row closes the split panel; over the split row opens it.
    Hover(chooser, CDlgConfLayout::IdMode1);
    EXPECT_FALSE(split->isVisible());
    Hover(chooser, CDlgConfLayout::IdSplit);
    EXPECT_TRUE(split->isVisible());

    chooser.Press(CDlgConfLayout::IdMode1);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told.back(), int(CDlgConfLayout::IdMode1));
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_FALSE(split->isVisible());
}

} // namespace
