#pragma once

#include "app/DlgStartup.h"
#include "foundation/ConfigManger.h"
#include "login/DlgLogin.h"
#include "login/LoginTexts.h"
#include "ui/DlgPopMsg.h"
#include "ui/EditXP.h"
#include "ui/TransparentStatic.h"
#include "web/DlgWebConfList.h"
#include "web/DlgWebConflistChild.h"
#include "web/DlgWebMain.h"
#include "web/WebConfControl.h"

#include <QApplication>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

// Steps of the start-up flow tests that drive the windows as a user does.
namespace PortalSteps {

// Polls every 50 ms until the step returns true; the timer ends with the test's scope.
inline void Drive(QTimer &timer, std::function<bool()> step)
{
    QObject::connect(&timer, &QTimer::timeout, [&timer, step] {
        if (step())
            timer.stop();
    });
    timer.start(50);
}

// Runs the start-up window until the steps end it; after limitMs the run ends with the stage
// it was stuck at as the failure. The driver stops with the run.
inline void RunUntilDone(CDlgStartup &startup, QTimer &driver, const int &stage,
                         QString &failure, int limitMs)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        failure = QString("stuck at stage %1").arg(stage);
        startup.ExitRun();
    });
    watchdog.start(limitMs);
    startup.Run();
    driver.stop();
}

// The first stage of the flows: once the log-in window shows, the scenario's user logs in and
// the flow goes on to stage 1. The driver's answer (false: go on).
inline bool LogInAsUser(CDlgLogin *login, int &stage)
{
    if (!login->isVisible())
        return false;
    login->UserNameEdit()->setText("user");
    login->PasswordEdit()->setText("user123");
    stage = 1;
    QTimer::singleShot(0, [login] { login->OnLogin(); });
    return false;
}

// The notice that the account logged in elsewhere, which the log-in window shows a moment after
// it comes back: read and closed with its OK, as the user does before he logs in again (the box
// is modal; a step that went on under it would leave it waiting with the run's end behind it).
// False while it has not come.
inline bool AcknowledgeRepeatLogin()
{
    const QString notice = GetLangString(kTextRepeatLogin);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = dynamic_cast<CDlgPopMsg *>(widget);
        if (box && box->isVisible() && box->MessageLabel()->GetWindowText() == notice) {
            box->OnOK();
            return true;
        }
    }
    return false;
}

// The card of a conference on the portal's page, or -1.
inline int CardOf(CDlgWebMain *web, uint32_t confId)
{
    CDlgWebConflistChild *child = web->ListPage()->Child();
    for (int i = 0; i < child->CardCount(); ++i) {
        if (child->Card(i) && child->Card(i)->ConfId() == confId)
            return i;
    }
    return -1;
}

} // namespace PortalSteps
