// The room's control bar in a room open on the loopback service's open conference: its title,
// the participant count, the more panel's items by role, the layout button's chair check and
// the view lock, through the real controller.
#include "support/LoopbackRoomFixture.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "interfaces/SubCommandCodes.h"
#include "room/DlgConfLayout.h"
#include "room/DlgControlBar.h"
#include "room/DlgExpand.h"
#include "room/DlgFullDockX.h"
#include "room/DlgLayout.h"
#include "room/QVClientDlg.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopSwitch.h"
#include "ui/ToolkitTheme.h"
#include "ui/QvPngButton.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>

namespace {

// A left click as the mouse gives it (the panel's buttons act on the press).
void Press(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
}

class ControlBarRoomTest : public XMainFrameLoopbackTest
{
protected:
    void Enter(const char *name, const char *password, uint8_t role)
    {
        ASSERT_EQ(LogIn(QString::fromUtf8(name), QString::fromUtf8(password), role), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        m_room = m_frame->GetRoomWindow();
        ASSERT_NE(m_room, nullptr);
        m_room->SetMessageBox(
            [this](const QString &, const QString &text, unsigned, unsigned, QWidget *, bool) {
                m_boxes << text;
                return IDOK;
            });
        m_bar = m_room->GetControlBar();
        ASSERT_NE(m_bar, nullptr);
    }

    CQVClientDlg *m_room = nullptr;
    CDlgControlBar *m_bar = nullptr;
    QStringList m_boxes;
};

TEST_F(ControlBarRoomTest, TitleAndParticipantCount)
{
    Enter("user", "user123", 0);
    EXPECT_EQ(m_bar->RoomTitle(),
              QStringLiteral("%1-Open conference(ID:%2)").arg(GetLangString(1)).arg(kOpenConf));
    // The conference's participant count reaches the time label (at once or 900 ms later).
    const QRegularExpression form(QStringLiteral("^\\((\\d+)人 00:00\\)$"));
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] {
            const QRegularExpressionMatch m = form.match(m_bar->TimeText());
            return m.hasMatch() && m.captured(1).toInt() == m_bar->GetParticipantCount()
                && m_bar->GetParticipantCount() > 0;
        },
        10000))
        << qPrintable(m_bar->TimeText());
}

// The more panel lists the conference's commands in the order and with the enabling that the
// own user's kind and role give (the loopback service gives the chair kind 0, a chair kind, and
// everybody else kind 1; its conferences offer H.323 dialling).
// A choice reaches the room: "become administrator" asks for the chair's password.
TEST_F(ControlBarRoomTest, MorePanelItemsByRole)
{
    struct Case
    {
        const char *name;
        const char *password;
        uint8_t role;
        bool chair;
    };
    for (const Case c : {Case{"user", "user123", 0, false}, Case{"chair", "chair123", 2, true}}) {
        SCOPED_TRACE(c.name);
        if (m_room) {
            m_frame->CloseRoom(false);
            Service().Reset();
            m_frame = MakeLoopbackController();
            ASSERT_TRUE(m_frame);
            m_frame->SetMediaManager(&m_media);
            g_pdlgMain = m_frame.get();
        }
        Enter(c.name, c.password, c.role);
        ASSERT_EQ(m_frame->IsConfMode2(), c.chair);
        ControlBarItems::RoleState role;
        role.chairKind = m_frame->IsConfOpen();
        role.chair = c.chair;
        role.serverRecord = m_frame->GetOnlineRecordSetting() != 0;
        role.confStarted = true;
        role.h323 = m_frame->OffersH323Call();
        ASSERT_TRUE(role.h323);
        const std::vector<ControlBarItems::Item> expected = ControlBarItems::Items(role);

        m_bar->Button(CDlgControlBar::IdMorePanel)->click();
        CDlgPopSwitch *panel = m_bar->MorePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        const std::vector<CButtonCheck *> items = panel->Items();
        ASSERT_EQ(items.size(), expected.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(panel->FindItem(expected[i].id), items[i]) << i;
            EXPECT_EQ(items[i]->text(), GetLangString(expected[i].textId)) << i;
            EXPECT_EQ(items[i]->isEnabled(), expected[i].enabled) << i;
        }
        EXPECT_EQ(panel->height(), Scaled(ControlBarItems::PanelHeight(int(items.size()))));
        // Every item is drawn on the panel's plate (the window shows only its drawn layer).
        const QImage shot = Picture::Shot(*panel, 
                                           QStringLiteral("control-bar-more-%1.png").arg(QLatin1String(c.name)));
        // Measured on the panel's picture: its resolution is the one the panel paints in.
        const QFontMetrics metrics(ToolkitTheme::DefaultFont(), &shot);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_TRUE(Picture::ShowsDetail(shot, items[i]->geometry(), 3)) << i;
            // No item is cut short.
            EXPECT_GE(items[i]->geometry().width(), metrics.horizontalAdvance(items[i]->text()))
                << i;
        }
        // What shows is the panel drawn at its size, not a picture of an earlier layout.
        panel->Redraw(TRUE);
        EXPECT_TRUE(Picture::Normalised(panel->grab().toImage()) == shot)
            << "the panel shows a picture of an earlier layout";
        const QRect more = Picture::RectIn(m_bar->Button(CDlgControlBar::IdMorePanel), m_bar)
                               .translated(m_bar->mapToGlobal(QPoint(0, 0)));
        EXPECT_EQ(panel->geometry().right(), more.right());

        // Item 32772 or 32774 comes first; for a chair kind the chair's rights are given up.
        const UINT first = expected.front().id;
        if (first == CQVClientDlg::IdApplyAdmin) {
            int asked = 0;
            m_room->SetChairPrompt([&](QString &) {
                ++asked;
                return IDCANCEL;
            });
            Press(items.front());
            EXPECT_TRUE(TestSupport::WaitFor([&] { return asked == 1; }, 10000));
        } else {
            Press(items[5]); // stop all speakers, enabled for both
        }
        EXPECT_TRUE(TestSupport::WaitFor([&] { return !panel->isVisible(); }, 10000));
    }
}

TEST_F(ControlBarRoomTest, LayoutButtonIsTheChairs)
{
    Enter("user", "user123", 0);
    m_bar->Button(CDlgControlBar::IdLayout)->click();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes.front(), GetLangString(9712));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // The view lock is an administrator's: greyed for a participant, it opens when the server
    // makes him one (without the chair's role), shows the one-window layout and toggles once
    // per click.
    CQvPngButton *lock = m_bar->Button(CDlgControlBar::IdViewLock);
    EXPECT_FALSE(lock->isEnabled());
    Service().ChangeRights(kOpenConf, m_frame->GetSelfUserId(), 0, 5);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return lock->isEnabled(); }, 10000));
    m_room->CurrentRecord().winmode = 6;
    lock->click();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_room->CurrentRecord().winmode == 4; }, 10000));
    EXPECT_EQ(lock->GetCheck(), 1);
    lock->click();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return lock->GetCheck() == 0; }, 10000));
    EXPECT_EQ(lock->GetWindowText(), GetLangString(9706));
}

// The chair picks a split layout in the chooser: the room shows it, and one layout goes to the
// others; both panels are hidden afterwards.
TEST_F(ControlBarRoomTest, ChairChoosesALayoutForEverybody)
{
    Enter("chair", "chair123", 2);
    m_room->resize(1280, 800);
    m_room->show();
    QApplication::processEvents();
    // The chair's layout also goes out as the participants' videos come in: wait until that
    // has settled (no new layout for 600 ms).
    EXPECT_TRUE(TestSupport::WaitSteady(
        [&] { return qint64(Sent(SUBCOMMAND_SYNCWNDLAYOUT).size()); }, 600, 20000));
    const size_t before = Sent(SUBCOMMAND_SYNCWNDLAYOUT).size();
    m_bar->Button(CDlgControlBar::IdLayout)->click();
    EXPECT_TRUE(m_boxes.isEmpty());
    CDlgConfLayout *chooser = m_bar->LayoutChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->isVisible());
    chooser->Press(CDlgConfLayout::IdSplit);
    CDlgLayout *split = chooser->SplitPanel();
    ASSERT_TRUE(split->isVisible());
    split->Press(1319); // four windows
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_FALSE(split->isVisible());
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_room->CurrentRecord().winmode == 3; }, 10000));
    // One layout goes out for the choice: among the layouts sent since, the layout number
    // changes once (the others carry the videos placed as they come in).
    const auto sent = Sent(SUBCOMMAND_SYNCWNDLAYOUT);
    ASSERT_GE(sent.size(), before + 1);
    int changes = 0;
    for (size_t i = std::max<size_t>(before, 1); i < sent.size(); ++i)
        changes += sent[i].data.at(0) != sent[i - 1].data.at(0) ? 1 : 0;
    EXPECT_EQ(changes, before == 0 ? 0 : 1);

    // The picture with the chooser open under the layout button.
    m_bar->Button(CDlgControlBar::IdLayout)->click();
    ASSERT_TRUE(chooser->isVisible());
    const QImage panel = Picture::Shot(*chooser, QStringLiteral("layout-chooser.png"));
    EXPECT_TRUE(Picture::ShowsDetail(panel, chooser->Button(CDlgConfLayout::IdSplit)->geometry()));
    // The chair's lock is at hand, and refused with a notice.
    m_bar->UpdateButtons();
    ASSERT_TRUE(m_bar->Button(CDlgControlBar::IdViewLock)->isEnabled());
    m_boxes.clear();
    m_bar->Button(CDlgControlBar::IdViewLock)->click();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes.front(), GetLangString(9715));
    EXPECT_FALSE(m_bar->IsViewLocked());
}

// A participant enters full screen with the bar's button and leaves it with Escape (the room
// test covers one who is not privileged; the loopback service gives every user a chair kind).
TEST_F(ControlBarRoomTest, ParticipantLeavesFullScreenWithEscape)
{
    Enter("user", "user123", 0);
    m_room->resize(1280, 800);
    m_room->show();
    QApplication::processEvents();
    m_bar->Button(CDlgControlBar::IdFullScreenButton)->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room->IsFullScreen(); }, 10000));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m_room, &esc);
    EXPECT_FALSE(m_room->IsFullScreen());
    EXPECT_TRUE(m_bar->isVisible());
}

// In full screen the full-screen bar stands centred at the top of the screen with the slide
// tab under it; its exit button takes the participant out of full screen, and both go away.
TEST_F(ControlBarRoomTest, ParticipantLeavesFullScreenWithTheFullScreenBar)
{
    CConfigManger::Instance().LoadLanguage();
    Enter("user", "user123", 0);
    m_room->resize(1280, 800);
    m_room->show();
    QApplication::processEvents();
    CDlgFullDockX *dock = m_room->GetFullDock();
    CDlgExpand *tab = m_room->GetExpand();
    ASSERT_NE(dock, nullptr);
    ASSERT_NE(tab, nullptr);
    EXPECT_FALSE(dock->isVisible());
    m_bar->Button(CDlgControlBar::IdFullScreenButton)->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room->IsFullScreen(); }, 10000));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return dock->isVisible(); }, 10000));
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    EXPECT_EQ(dock->geometry(),
              QRect((screenWidth - Scaled(448)) / 2, 10, Scaled(448), Scaled(60)));
    EXPECT_TRUE(tab->isVisible());
    EXPECT_EQ(tab->y(), Scaled(60) + 8);
    EXPECT_EQ(dock->Button(CDlgFullDockX::IdExit)->text(), GetLangString(9742));
    // The status bar's speak-request button is mirrored on the bar's device button.
    EXPECT_EQ(dock->GetDeviceMode(), 4);
    EXPECT_EQ(dock->Button(CDlgFullDockX::IdDevice)->text(), GetLangString(871));
    dock->Button(CDlgFullDockX::IdExit)->click();
    EXPECT_FALSE(m_room->IsFullScreen());
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(tab->isVisible());
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_bar->isVisible(); }, 10000));
}

// The room at 1920x1080 in full screen with the full-screen bar docked at the top. The test
// screen is smaller than that, so the bar's picture goes where DockAtTop puts it on a screen
// 1920 wide.
TEST_F(ControlBarRoomTest, RoomScreenshotWithTheFullScreenBarAtTheTop)
{
    CConfigManger::Instance().LoadLanguage();
    Enter("user", "user123", 0);
    m_room->show();
    QApplication::processEvents();
    m_bar->Button(CDlgControlBar::IdFullScreenButton)->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room->IsFullScreen(); }, 10000));
    CDlgFullDockX *dock = m_room->GetFullDock();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return dock->isVisible(); }, 10000));
    m_room->resize(1920, 1080);
    QApplication::processEvents();
    EXPECT_FALSE(m_bar->isVisible()) << "full screen hides the control bar";
    QImage shot = m_room->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(1920, 1080));
    const QPoint at((1920 - Scaled(448)) / 2, 10);
    {
        QPainter painter(&shot);
        painter.drawImage(at, dock->Surface().Layer());
    }
    shot = Picture::Save(shot, QStringLiteral("room-full-screen-bar.png"));
    const QRect exit = dock->Button(CDlgFullDockX::IdExit)->geometry().translated(at);
    EXPECT_EQ(shot.pixelColor(exit.left() + Scaled(6), exit.center().y()), QColor(0x33, 0x85, 0xED));
    EXPECT_TRUE(Picture::ShowsDetail(shot, exit));
    EXPECT_TRUE(Picture::ShowsDetail(
        shot, dock->Button(CDlgFullDockX::IdUserPage)->geometry().translated(at)));
    m_room->ExitFullScreen();
}

// The room at 1920x1080 with its control bar: dark title band with the title, light row with
// the room buttons.
TEST_F(ControlBarRoomTest, RoomScreenshotShowsTheBar)
{
    Enter("user", "user123", 0);
    m_room->resize(1920, 1080);
    m_room->show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_bar->width() == 1920; }, 10000))
        << m_bar->width();
    const QImage shot = Picture::Shot(*m_room, QStringLiteral("room-control-bar.png"));
    const QRect bar = Picture::RectIn(m_bar, m_room);
    ASSERT_EQ(bar.width(), 1920);
    ASSERT_EQ(bar.height(), Scaled(70));
    EXPECT_EQ(shot.pixelColor(bar.left() + 5, bar.top() + 5), QColor(0x33, 0x33, 0x33));
    EXPECT_EQ(shot.pixelColor(bar.left() + 5, bar.top() + Scaled(60)), QColor(0xDD, 0xDD, 0xDD));
    const QRect close = Picture::RectIn(m_bar->Button(CDlgControlBar::IdClose), m_room);
    EXPECT_EQ(close.right(), bar.right());
    EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(m_bar->Button(CDlgControlBar::IdLayout), m_room)));
}

} // namespace
