#pragma once

#include "web/DlgWebConfList.h"
#include "web/DlgWebConflistChild.h"
#include "web/DlgWebMain.h"
#include "web/WebConfControl.h"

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
