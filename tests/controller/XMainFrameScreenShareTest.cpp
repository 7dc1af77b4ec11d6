#include "support/LoopbackRoomFixture.h"
#include "common/TestSupport.h"
#include "support/FakeShareWindowSource.h"
#include "support/PictureCheck.h"

#include "controller/XMainFrameVideo.h"
#include "docshare/DlgScreenShareSet.h"
#include "interfaces/IScreenBoard.h"
#include "login/DlgSysSet.h"
#include "login/DlgSysSetChild.h"
#include "room/DlgFullDockX.h"
#include "ui/ButtonCheck.h"
#include "video/DlgMediaControl.h"
#include "video/DlgMediaPlay.h"
#include "foundation/AppSettings.h"
#include "interfaces/SubCommandCodes.h"
#include "ui/QvPngButton.h"
#include "video/DlgScreenPlay.h"
#include "video/XLayoutManager.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using XMainFrameScreenShareTest = XMainFrameRoomTest;

// A participant of the shipped scenario who shares his screen.
constexpr uint16_t kSharer = 1000;

} // namespace

// The room's share command opens the choice; its OK configures and starts the screen-share
// object; the library's answer makes the controller share (the conference is told); the choice
// made again while sharing asks first and reconfigures without starting again.
TEST_F(XMainFrameScreenShareTest, TheChoiceStartsAndRetargetsTheOwnScreenSharing)
{
    int questions = 0;
    m_room->SetMessageBox([&](const QString &, const QString &, unsigned, unsigned, QWidget *,
                              bool) {
        ++questions;
        return IDOK;
    });
    ASSERT_TRUE(BecomePresenter());
    m_room->OnCommand(CQVClientDlg::IdShareDesktop);
    CDlgScreenShareSet *choice = m_room->GetScreenShareSet();
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->isVisible());
    m_screen.calls.clear();
    choice->Button(CDlgScreenShareSet::IdOk)->click();
    EXPECT_EQ(m_screen.calls, (QStringList{QStringLiteral("Configure 3 0 5 0"),
                                           QStringLiteral("Start 0")}));
    EXPECT_FALSE(choice->isVisible());

    // The library reports that sharing runs.
    m_frame->OnScreenShare(0);
    DrainPostedEvents();
    EXPECT_EQ(m_frame->GetStateByte(), 1);
    EXPECT_FALSE(Sent(SUBCOMMAND_SCREEN).empty());

    // The room's command refuses while a screen is shared (its own message); the choice asks.
    questions = 0;
    choice->ShowDialog();
    m_screen.calls.clear();
    choice->Button(CDlgScreenShareSet::IdOption)->click();
    choice->Button(CDlgScreenShareSet::IdOk)->click();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(m_screen.calls, QStringList{QStringLiteral("Configure 3 0 10 1")});
}

// The choice's OK also tidies the room for the sharing: the media player's control panel
// hides, the full-screen bar's drawing board is aimed at what is shared (0 the desktop), and a
// retarget while sharing runs refreshes the bar's buttons (the board shown meanwhile is shown
// on its button).
TEST_F(XMainFrameScreenShareTest, TheChoiceHidesThePlayerPanelAndAimsTheBoardAndTheBar)
{
    m_room->SetMessageBox(
        [](const QString &, const QString &, unsigned, unsigned, QWidget *, bool) { return IDOK; });
    // Sharing is the presenter's.
    ASSERT_TRUE(BecomePresenter());
    CDlgMediaPlay *play = m_frame->GetMediaPlayWindow();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->Panel(), nullptr);
    CDlgFullDockX *dock = m_room->GetFullDock();
    ASSERT_NE(dock, nullptr);
    ASSERT_NE(dock->Board(), nullptr) << "the stand-in drawing board library is beside the tests";

    m_room->OnCommand(CQVClientDlg::IdShareDesktop);
    CDlgScreenShareSet *choice = m_room->GetScreenShareSet();
    ASSERT_NE(choice, nullptr);
    FakeShareWindowSource windows;
    windows.paths = {{101, QStringLiteral("/usr/bin/editor")}};
    ShareWindowInfo editor;
    editor.window = 0x4200;
    editor.processId = 101;
    editor.title = QStringLiteral("Notes - Editor");
    editor.viewable = true;
    windows.windows.push_back(editor);
    choice->SetWindowSource(&windows);
    choice->ShowDialog();

    dock->SetBoardTarget(0x77);
    play->Panel()->show();
    ASSERT_TRUE(play->Panel()->isVisible());
    choice->Button(CDlgScreenShareSet::IdOk)->click();
    EXPECT_FALSE(play->Panel()->isVisible());
    EXPECT_EQ(dock->BoardTarget(), 0u);

    m_frame->OnScreenShare(0);
    DrainPostedEvents();
    ASSERT_EQ(m_frame->GetStateByte(), 1);
    CButtonCheck *board = dock->Button(CDlgFullDockX::IdBoard);
    dock->RefreshButtons();
    ASSERT_EQ(board->GetCheck(), 0);
    dock->Board()->Show(true);
    ASSERT_EQ(board->GetCheck(), 0) << "the board itself does not touch the bar's button";

    choice->ShowDialog();
    choice->ClickRow(0);
    play->Panel()->show();
    ASSERT_TRUE(play->Panel()->isVisible());
    choice->Button(CDlgScreenShareSet::IdOk)->click();
    EXPECT_FALSE(choice->isVisible());
    EXPECT_FALSE(play->Panel()->isVisible());
    EXPECT_EQ(dock->BoardTarget(), 0x4200u);
    EXPECT_EQ(board->GetCheck(), 1);
    EXPECT_EQ(board->text(), GetLangString(9754));
    dock->Board()->Show(false);
    choice->SetWindowSource(nullptr);
}

// The room's screen view is the remote-screen viewer on the controller's screen-share object:
// it sends input only after the controller set remote control.
TEST_F(XMainFrameScreenShareTest, TheViewerSendsInputOnlyInControlMode)
{
    CDlgScreenPlay *view = m_frame->GetVideo()->Layout().GetScreenPlay();
    ASSERT_NE(view, nullptr);
    view->resize(400, 300);
    view->OnInitScrollbars(800, 600);
    EXPECT_TRUE(m_screen.calls.contains(QStringLiteral("SetFitMode %1").arg(g_AppInfo.bAutoScreen)));
    const auto click = [&] {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(100, 150), view->mapToGlobal(QPointF(100, 150)),
                              Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
    };
    m_screen.calls.clear();
    click();
    EXPECT_TRUE(m_screen.calls.filter(QStringLiteral("Send")).isEmpty());
    m_frame->SetScreenPlayControlMode(1);
    click();
    EXPECT_EQ(m_screen.calls.filter(QStringLiteral("Send")).size(), 2);
    m_frame->SetScreenPlayControlMode(0);
    m_screen.calls.clear();
    click();
    EXPECT_TRUE(m_screen.calls.filter(QStringLiteral("Send")).isEmpty());
}

// A remote screen on view follows what the user changes while it is open: the fit mode chosen
// in the system settings and the room going into and out of full screen.
TEST_F(XMainFrameScreenShareTest, AnOpenViewerFollowsTheFitModeAndFullScreen)
{
    CDlgScreenPlay *view = m_frame->GetVideo()->Layout().GetScreenPlay();
    ASSERT_NE(view, nullptr);
    view->show();
    view->resize(400, 300);
    view->OnInitScrollbars(800, 600);
    const uint8_t saved = g_AppInfo.bAutoScreen;
    const int wanted = saved == 1 ? 2 : 1;

    CDlgSysSet *settings = m_room->GetSysSetDialog();
    ASSERT_NE(settings, nullptr);
    auto *fit = static_cast<QComboBox *>(settings->Page()->Control(CDlgSysSetChild::IdFitMode));
    ASSERT_NE(fit, nullptr);
    m_screen.calls.clear();
    fit->setCurrentIndex(wanted);
    EXPECT_EQ(view->GetFitMode(), wanted);
    EXPECT_TRUE(m_screen.calls.contains(QStringLiteral("SetFitMode %1").arg(wanted)));
    fit->setCurrentIndex(saved);
    EXPECT_EQ(view->GetFitMode(), saved);

    m_screen.calls.clear();
    m_room->OnFullScreen();
    EXPECT_TRUE(view->IsFull());
    EXPECT_FALSE(m_screen.calls.filter(QStringLiteral("Paint 0 0 1")).isEmpty());
    m_room->OnFullScreen();
    EXPECT_FALSE(view->IsFull());
    EXPECT_FALSE(m_screen.calls.filter(QStringLiteral("Paint 0 0 0")).isEmpty());
    EXPECT_TRUE(view->HintLabel()->isHidden()) << "no remote screen on view, no hint";
}

// A participant's screen on view: leaving full screen shows the hint over the viewer (the
// scroll bars go), and going into full screen again takes the hint away.
TEST_F(XMainFrameScreenShareTest, LeavingFullScreenOverARemoteScreenShowsTheHint)
{
    CDlgScreenPlay *view = m_frame->GetVideo()->Layout().GetScreenPlay();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->TreeHasUser(kSharer); }, 10000));
    QByteArray started(7, '\0');
    started[0] = 1;
    started[1] = char(kSharer & 0xFF);
    started[2] = char(kSharer >> 8);
    started[3] = 0x2A;
    Service().SendSubCommand(kOpenConf, kSharer, 0, SUBCOMMAND_SCREEN, started);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->GetStateByte() == 2 && view->isVisible(); }, 10000))
        << "state " << int(m_frame->GetStateByte()) << " shown " << view->isVisible();
    EXPECT_TRUE(m_screen.calls.contains(QStringLiteral("StartView %1 42").arg(kSharer)))
        << m_screen.calls.join('|').toStdString();
    view->OnInitScrollbars(1920, 1080);

    m_room->OnFullScreen();
    ASSERT_TRUE(view->IsFull());
    EXPECT_TRUE(view->HintLabel()->isHidden());
    m_room->OnFullScreen();
    ASSERT_FALSE(view->IsFull());
    EXPECT_TRUE(view->HintLabel()->isVisible());
    EXPECT_EQ(view->HintLabel()->text(), GetLangString(2314));
    EXPECT_FALSE(view->HintLabel()->geometry().isEmpty());
    EXPECT_TRUE(view->HorizontalBar()->isHidden());
    EXPECT_TRUE(view->VerticalBar()->isHidden());

    m_room->OnFullScreen();
    EXPECT_TRUE(view->IsFull());
    EXPECT_TRUE(view->HintLabel()->isHidden());
    m_room->OnFullScreen();
}
