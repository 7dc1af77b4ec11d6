#include "support/LoopbackRoomFixture.h"
#include "support/PictureCheck.h"

#include "controller/XMainFrameVideo.h"
#include "docshare/DlgScreenShareSet.h"
#include "foundation/AppSettings.h"
#include "interfaces/SubCommandCodes.h"
#include "ui/QvPngButton.h"
#include "video/DlgScreenPlay.h"
#include "video/XLayoutManager.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using XMainFrameScreenShareTest = XMainFrameRoomTest;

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
