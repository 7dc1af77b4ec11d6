/*
 * Runs the client from log-in to the conference list, into a room and back, against the loopback
 * service in the same process. startup.Run blocks, so a 50 ms timer drives the flow as a small
 * state machine: each tick looks at the stage, returns if the awaited window is not there yet, and
 * otherwise acts and moves on. A watchdog ends a run that hangs. The captured log then shows
 * whether opening and closing went through their steps in order.
 */
#include "LoopbackService.h"
#include "app/CoreGlobals.h"
#include "app/DlgStartup.h"
#include "app/JoinConfHander.h"
#include "app/XHandleManager.h"
#include "common/TestSupport.h"
#include "controller/XMainFrame.h"
#include "interfaces/LogCapture.h"
#include "login/DlgLogin.h"
#include "web/DlgWebConfList.h"
#include "web/DlgWebMain.h"
#include "login/FrontDialogKit.h"
#include "room/QVClientDlg.h"
#include "support/RoomPicture.h"
#include "support/StartupOnLoopback.h"
#include "ui/EditXP.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Other text may stand between the steps. The next search starts at the previous hit and not
// behind it, so one occurrence would satisfy a step listed twice; an empty list is in order.
bool InOrder(const std::string &text, std::initializer_list<const char *> steps)
{
    std::size_t at = 0;
    for (const char *step : steps) {
        const std::size_t found = text.find(step, at);
        if (found == std::string::npos)
            return false;
        at = found;
    }
    return true;
}

// The last lines of a log, to say where a flow stood when it stopped.
std::string Tail(const std::string &text, int lines)
{
    std::size_t from = text.size();
    while (lines-- > 0 && from > 0) {
        // Searching from one before the last hit finds the newline ahead of it; the test for from
        // > 0 keeps that subtraction from wrapping round.
        const std::size_t newline = text.rfind('\n', from - 1);
        from = newline == std::string::npos ? 0 : newline;
    }
    return text.substr(from);
}

// Joining the shipped scenario's open conference opens the room; Cancel at the close keeps it,
// OK releases it in order and the conference list shows again.
TEST(RoomLoopback, JoinOpenTheRoomAndLeaveAfterTheQuestion)
{
    ASSERT_TRUE(LoopbackService::Instance().LoadScenario(LoopbackService::DefaultScenarioPath()));
    LogCapture log;
    StartupOnLoopback run;
    XMainFrame &frame = run.frame;
    CDlgStartup &startup = run.startup;
    CJoinConfHander *handler = run.Handler();
    if (!handler->GetDsManager())
        GTEST_SKIP() << "data-server stand-in not beside the tests";

    int stage = 0;
    int answer = IDCANCEL;
    int questions = 0;
    QString failure;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        switch (stage) {
        case 0: {
            CDlgLogin *login = handler->LoginDialog();
            if (!login->isVisible())
                return;
            login->UserNameEdit()->setText("user");
            login->PasswordEdit()->setText("user123");
            // The stage moves on before the log-in is queued, so a later tick cannot log in twice.
            // The call runs from its own event, which lets this callback return at once instead of
            // holding up the driver while the log-in works.
            stage = 1;
            QTimer::singleShot(0, [login] { login->OnLogin(); });
            return;
        }
        case 1: {
            CDlgWebMain *web = handler->WebMainDialog();
            if (!web->isVisible() || web->ListPage()->Records().size() < 2)
                return;
            stage = 2;
            QTimer::singleShot(0, [web] { web->JoinConference(10001); });
            return;
        }
        case 2: {
            if (!frame.IsRoomVisible())
                return;
            CQVClientDlg *room = frame.GetRoomWindow();
            Picture::RoomShot(*room, QStringLiteral("room-loopback.png"));
            // The replacement box reads answer by reference at the time of the question, so stage
            // 3 can turn the reply from Cancel to OK without setting a new handler.
            room->SetMessageBox([&](const QString &, const QString &, unsigned, unsigned, QWidget *,
                                    bool) {
                ++questions;
                return answer;
            });
            room->PostMessage(WM_CLOSE);
            stage = 3;
            return;
        }
        case 3:
            // A counted question means that the posted close has arrived and been asked about;
            // looking at the room sooner would prove nothing.
            if (questions < 1)
                return;
            if (!frame.IsRoomVisible() || frame.GetRoomWindow()->HasLeft()) {
                failure = "Cancel closed the room";
                // No case handles 9, so ticks that still come before the run ends do nothing.
                stage = 9;
                startup.ExitRun();
                return;
            }
            answer = IDOK;
            frame.GetRoomWindow()->PostMessage(WM_CLOSE);
            stage = 4;
            return;
        case 4:
            if (!handler->WebMainDialog()->isVisible())
                return;
            stage = 5;
            startup.ExitRun();
            return;
        }
    });
    driver.start(50);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        // After a minute the stage reached is put into the failure text, which together with the
        // log's tail tells which window never came.
        failure = QString("stuck at stage %1").arg(stage);
        startup.ExitRun();
    });
    watchdog.start(60000);
    startup.Run();
    driver.stop();
    EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure) << "; the log ends:"
                                   << Tail(log.Text(), 40);
    EXPECT_EQ(stage, 5);
    // One question was answered with Cancel and one with OK.
    EXPECT_EQ(questions, 2);
    const std::string text = log.Text();
    EXPECT_TRUE(InOrder(text, {"initdialog start", "init window over", "init dialog over"}));
    EXPECT_TRUE(InOrder(text, {"主窗体收到WM_CLOSE消息，m_bExit=0", "停止工作结束 开始释放窗体",
                               "release window over", "释放窗体结束，开始关闭设备",
                               "关闭设备结束", "退出会议室结束，重新显示会议列表"}));
}

} // namespace
