#include "common/TestSupport.h"
#include "support/XvfbDisplay.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Once the desktop counts openbox as ready, a window shown at once is framed. openbox takes the
// screen a moment before it handles the windows that ask to be shown, and left most windows
// that asked in that moment neither framed nor shown: a client's log-in window waited unseen.
// Each round starts a new display, as each client's desktop does.
TEST(UserDesktopTest, AWindowShownOnceTheWindowManagerIsReadyIsFramed)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        XvfbDisplay display;
        if (const QString error = display.Start(640, 480); !error.isEmpty())
            GTEST_SKIP() << error.toStdString();
        QTemporaryDir config;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.Name()));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        QProcess manager;
        manager.setProcessEnvironment(env);
        manager.start(openbox, {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(manager.waitForStarted(10000));
        ASSERT_TRUE(display.WaitWindowManager());
        const xcb_window_t window = display.CreateWindow({});
        EXPECT_TRUE(TestSupport::WaitFor([&] { return display.Framed(window); }, 20000));
        manager.terminate();
        manager.waitForFinished(5000);
    }
}
