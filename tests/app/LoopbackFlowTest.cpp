/*
 * Runs the start-up window against the loopback service the way a person would: log in, wait for
 * the portal's list, join a conference, leave it and exit. A timer callback moves the run through
 * numbered stages, each waiting for its window before acting and taking pictures on the way. A
 * second test needs no service and fills the conference list dialog with records made by hand.
 */
#include "LoopbackService.h"
#include "app/CoreGlobals.h"
#include "app/DlgStartup.h"
#include "app/JoinConfHander.h"
#include "app/XHandleManager.h"
#include "common/TestSupport.h"
#include "support/PortalSteps.h"
#include "controller/XMainFrame.h"
#include "login/ConfListRow.h"
#include "login/DlgConfList.h"
#include "login/DlgConfListChild.h"
#include "login/DlgLogin.h"
#include "login/DlgLoginInput.h"
#include "login/FrontDialogKit.h"
#include "room/QVClientDlg.h"
#include "support/RoomPicture.h"
#include "support/StartupOnLoopback.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"
#include "web/DlgWebConfList.h"
#include "web/DlgWebMain.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using PortalSteps::Drive;
using PortalSteps::RunUntilDone;

// A person logs in to the loopback service by typing, sees the conferences, joins the open
// one and leaves it again; the run then ends from the list.
TEST(LoopbackFlow, LogInPickAConferenceAndLeave)
{
    // Other tests of this program script their own scenarios; this one is the shipped one.
    ASSERT_TRUE(LoopbackService::Instance().LoadScenario(LoopbackService::DefaultScenarioPath()));
    StartupOnLoopback run;
    XMainFrame &frame = run.frame;
    CDlgStartup &startup = run.startup;
    CJoinConfHander *handler = run.Handler();
    if (!handler->GetDsManager())
        GTEST_SKIP() << "data-server stand-in not beside the tests";

    // The stage is the only progress kept between ticks. The callback gives false to be called
    // again and true when the run is finished, and the number reached shows where a stuck run
    // stopped.
    int stage = 0;
    QString failure;
    QTimer driver;
    Drive(driver, [&] {
        switch (stage) {
        case 0: {
            CDlgLogin *login = handler->LoginDialog();
            if (!login->isVisible())
                return false;
            login->UserNameEdit()->setText("user");
            login->PasswordEdit()->setText("user123");
            {
                // The typed name and the password's dots in their fields, the blue button.
                const QImage shot = Picture::Shot(*login, QStringLiteral("startup-login.png"));
                // The casts give both fields one pointer type, which the braced list needs for the
                // loop.
                for (QWidget *field : {static_cast<QWidget *>(login->UserNameEdit()),
                                       static_cast<QWidget *>(login->PasswordEdit())})
                    EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(field, login), 3));
                EXPECT_TRUE(Picture::MostlyColour(
                    shot, Picture::RectIn(login->Form()->LoginButton(), login),
                    QColor(51, 133, 237), 0.5, 24));
            }
            // The stage moves on before the log-in is posted, so a tick that comes while OnLogin
            // is still at work already waits for the portal and does not type and log in again.
            stage = 1;
            QTimer::singleShot(0, [login] { login->OnLogin(); });
            return false;
        }
        case 1: {
            CDlgWebMain *web = handler->WebMainDialog();
            // The window can show before its records have arrived, so the join waits for at least
            // two of them.
            if (!web->isVisible() || web->ListPage()->Records().size() < 2)
                return false;
            {
                const QImage shot = Picture::Shot(*web, QStringLiteral("startup-webmain.png"));
                EXPECT_TRUE(Picture::ShowsDetail(
                    shot, Picture::RectIn(web->ListPage(), web), 3));
            }
            stage = 2;
            // The room, online with the IM service, marks the start-up window's state so.
            handler->SetImState(0);
            // Posted for the same reason as the log-in: this tick returns first, and joining runs
            // on its own from the event loop.
            QTimer::singleShot(0, [web] { web->JoinConference(10001); });
            return false;
        }
        case 2:
            if (!frame.IsRoomVisible())
                return false;
            Picture::RoomShot(*frame.GetRoomWindow(), QStringLiteral("startup-room.png"));
            // The state was set to 0 before joining, so a 2 here can only have been set since
            // then, not left over from the log-in.
            EXPECT_EQ(handler->GetImState(), 2);
            stage = 3;
            // Called last in this stage, with the stage already at 3, so ticks during the leaving
            // look for the portal and not for the room.
            frame.GetRoomWindow()->Leave();
            return false;
        case 3:
            // The portal coming back into view is the sign that the room has been left; ending the
            // run earlier would not test the way back to the list.
            if (!handler->WebMainDialog()->isVisible())
                return false;
            stage = 4;
            startup.ExitRun();
            return true;
        }
        return true;
    });
    // The whole run has 20 seconds. The stage is checked as well as the failure text, since only
    // stage 4 shows that every step was reached.
    RunUntilDone(startup, driver, stage, failure, 20000);
    EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
    EXPECT_EQ(stage, 4);
    EXPECT_EQ(handler->IsLoginWeb(), 1);
    EXPECT_EQ(handler->GetLoginIm(), 2);
    EXPECT_TRUE(handler->IsShutDown());
}

TEST(LoopbackFlow, ConferenceListShowsItsRecords)
{
    CDlgConfList list;
    std::vector<ST_CONF_ITEM> items(3);
    const char *names[] = {"Open conference", "Password conference", "Closed conference"};
    for (int i = 0; i < 3; ++i) {
        // The record is cleared first so that the fields not set below read as zero.
        std::memset(&items[std::size_t(i)], 0, sizeof(ST_CONF_ITEM));
        items[std::size_t(i)].confId = 10001u + uint32_t(i);
        // Only the third record, 10003, is closed. It is still listed, and the loop below expects
        // a drawn join button in its row as well.
        items[std::size_t(i)].joinable = i == 2 ? 0 : 1;
        SetConfItemName(items[std::size_t(i)], names[i]);
    }
    list.SetConfData(items, 3, "user");
    list.InitDialog();
    list.show();
    ASSERT_EQ(list.Panel()->EntryCount(), 3);
    EXPECT_EQ(list.Panel()->Entry(0)->Name(), QStringLiteral("Open conference"));
    // Every conference's row shows its name, number and join button.
    const QImage shot = Picture::Shot(list, QStringLiteral("startup-conflist.png"));
    for (int i = 0; i < 3; ++i) {
        ConfListRow *row = list.Panel()->Entry(i);
        for (QWidget *part : {static_cast<QWidget *>(row->NameLabel()),
                              static_cast<QWidget *>(row->IdLabel()),
                              static_cast<QWidget *>(row->JoinButton())})
            EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(part, &list), 3)) << i;
    }
    // No record has the number 0, so the list refuses it with -1.
    EXPECT_EQ(list.JoinConference(0), -1);
}

} // namespace
