#include "LoopbackService.h"
#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "login/DlgLogin.h"
#include "room/QVClientDlg.h"
#include "support/StartupOnLoopback.h"
#include "support/PortalSteps.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"
#include "web/DlgWebConfDetail.h"
#include "web/DlgWebConfList.h"
#include "web/DlgWebConflistChild.h"
#include "web/DlgWebMain.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using PortalSteps::AcknowledgeRepeatLogin;
using PortalSteps::CardOf;
using PortalSteps::Drive;
using PortalSteps::LogInAsUser;
using PortalSteps::RunUntilDone;

// A new user logs in with a web account: the portal shows the booked conferences as cards,
// a conference booked meanwhile appears after one refresh, a card's join enters the room and
// leaving it brings the portal back; the same account logging in elsewhere closes the portal
// and the log-in window shows again, with the notice of it.
TEST(WebPortalLoopback, CardsBookingJoinAndRepeatedLogIn)
{
    CConfigManger::Instance().LoadLanguage();
    CConfigManger::Instance().LoadSkinConfig();
    LoopbackService &service = LoopbackService::Instance();
    ASSERT_TRUE(service.LoadScenario(LoopbackService::DefaultScenarioPath()));
    StartupOnLoopback run;
    XMainFrame &frame = run.frame;
    CJoinConfHander *handler = run.Handler();
    if (!handler->GetDsManager())
        GTEST_SKIP() << "data-server stand-in not beside the tests";

    int stage = 0;
    uint32_t booked = 0;
    QString failure;
    QTimer driver;
    Drive(driver, [&] {
        CDlgWebMain *web = handler->WebMainDialog();
        switch (stage) {
        case 0:
            return LogInAsUser(handler->LoginDialog(), stage);
        case 1: {
            if (!web->isVisible() || web->ListPage()->Child()->CardCount() != 3)
                return false;
            const QImage shot = web->grab().toImage();
            shot.save(TestSupport::OutputDir() + "/web-portal-loopback.png");
            if (shot.pixelColor(400, 15) != QColor(51, 51, 51))
                failure = "the title strip is not drawn";
            CWebConfControl *weekly = web->ListPage()->Child()->Card(CardOf(web, 10002));
            if (!weekly || !weekly->Label(CWebConfControl::TimeLabel)->GetWindowText().endsWith("09:30"))
                failure = "the weekly conference's card has no time";
            Loopback::Conference conference;
            conference.name = "Booked just now";
            conference.webKind = 1;
            conference.startTime = "2027-02-01 10:00:00";
            conference.endTime = "2027-02-01 11:00:00";
            booked = service.WebCreateConf(conference);
            // The conference tab asks for a refresh, as a user's click does.
            web->OnCommand(CDlgWebMain::IdTabConfs);
            stage = 2;
            return false;
        }
        case 2: {
            if (CardOf(web, booked) < 0)
                return false;
            // The data server learns of the booking through the start-up window's refresh.
            if (!handler->HasConf(booked))
                return false;
            // The one-off conference's details: its administrator sees the passwords and
            // the members that the web manager reports.
            const int once = CardOf(web, 10003);
            web->ListPage()->Child()->OnCommand(once * CWebConfControl::kIdsPerCard
                                                + CWebConfControl::DetailButton);
            CDlgWebConfDetail *detail = web->ListPage()->Detail();
            if (!detail || !detail->isVisible() || !detail->Model().IsAdmin()
                || detail->Label(CDlgWebConfDetail::IdChairValue)->GetWindowText() != "chair123"
                || !detail->Model().MemberText().startsWith("Demo ")
                || detail->Model().Members().size() != 4) {
                failure = "the details of the one-off conference";
            }
            detail->grab().save(TestSupport::OutputDir() + "/web-detail-loopback.png");
            detail->OnCommand(CDlgWebConfDetail::IdClose);
            const int card = CardOf(web, 10001);
            stage = 3;
            QTimer::singleShot(0, [web, card] {
                web->ListPage()->Child()->OnCommand(card * CWebConfControl::kIdsPerCard
                                                    + CWebConfControl::JoinButton);
            });
            return false;
        }
        case 3:
            if (!frame.IsRoomVisible())
                return false;
            if (frame.GetRoomConfId() != 10001)
                failure = "the room is not the card's conference";
            stage = 4;
            frame.GetRoomWindow()->Leave();
            return false;
        case 4:
            if (!web->isVisible() || web->ListPage()->Child()->CardCount() < 3)
                return false;
            stage = 5;
            service.SendRepeatLogin();
            return false;
        case 5:
            if (web->isVisible() || !handler->LoginDialog()->isVisible()
                || !AcknowledgeRepeatLogin())
                return false;
            if (handler->WebLists().IsRunning())
                failure = "the refresh threads still run after the portal closed";
            stage = 6;
            QTimer::singleShot(0, [handler] {
                CDlgLogin *login = handler->LoginDialog();
                login->UserNameEdit()->setText("user");
                login->PasswordEdit()->setText("user123");
                login->OnLogin();
            });
            return false;
        case 6:
            // Logged in again: the portal runs with its threads and watches again (the
            // conference booked before is still there).
            if (!web->isVisible() || web->ListPage()->Child()->CardCount() != 4)
                return false;
            if (!handler->WebLists().IsRunning())
                failure = "no refresh after the second log-in";
            stage = 7;
            service.SendRepeatLogin();
            return false;
        case 7:
            if (web->isVisible() || !handler->LoginDialog()->isVisible()
                || !AcknowledgeRepeatLogin())
                return false;
            stage = 8;
            run.startup.ExitRun();
            return true;
        }
        return true;
    });
    RunUntilDone(run.startup, driver, stage, failure, 30000);
    EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
    EXPECT_EQ(stage, 8);
    service.Reset();
}
