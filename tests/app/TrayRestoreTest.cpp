// A conference list hidden to the tray keeps its run, and a second start of the program brings
// it back. The test plays the desktop's tray on an X server of its own and runs its child part
// there with the X11 platform, where the program's tray icons and windows behave as for a user.
#include "app/SingleInstance.h"
#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "login/DlgConfList.h"
#include "login/DlgConfListChild.h"
#include "support/XvfbDisplay.h"
#include "ui/QvPngButton.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

constexpr const char *kChildVariable = "QV_TRAY_RESTORE_CHILD";

std::vector<ST_CONF_ITEM> TwoConferences()
{
    std::vector<ST_CONF_ITEM> items(2);
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::memset(&items[i], 0, sizeof(ST_CONF_ITEM));
        items[i].confId = 10001u + uint32_t(i);
        items[i].joinable = 1;
    }
    return items;
}

} // namespace

TEST(TrayRestore, ChildOnTheDisplay)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs only on the display the parent test makes";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CConfigManger::Instance().LoadLanguage();
    CConfigManger::Instance().LoadSkinConfig();
    const QString name = "qv-tray-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    CSingleInstance running(name);
    ASSERT_FALSE(running.IsSecondInstance());
    running.SetOnActivate([] { BringCurrentWindowForward(); });

    CDlgConfList list;
    list.SetConfData(TwoConferences(), 2, QStringLiteral("user"));
    int stage = 0;
    std::thread secondStart;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        switch (stage) {
        case 0:
            if (!list.isVisible() || !list.HasTrayIcon())
                return;
            ++stage;
            QTest::mouseClick(list.findChild<QWidget *>(QStringLiteral("ConfListHide")),
                              Qt::LeftButton);
            return;
        case 1:
            if (list.isVisible())
                return;
            ++stage;
            // The program started again: it asks this copy to come forward and ends.
            secondStart = std::thread([name] {
                CSingleInstance second(name);
                EXPECT_TRUE(second.IsSecondInstance());
                EXPECT_FALSE(second.ActivateRunningInstance());
            });
            return;
        case 2:
            if (!list.isVisible() || list.isMinimized())
                return;
            ++stage;
            list.EndDialog(IDCANCEL);
            return;
        }
    });
    driver.start(50);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "stuck at stage " << stage;
        list.EndDialog(IDABORT);
    });
    watchdog.start(20000);
    const int result = list.DoModal();
    driver.stop();
    if (secondStart.joinable())
        secondStart.join();
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(result, IDCANCEL) << "the run of the list ended when it was hidden";
}

TEST(TrayRestore, HiddenListComesBackOnASecondStart)
{
    if (!qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "the child runs only its own part";
    XvfbDisplay display;
    const QString why = display.Start(1280, 800);
    if (!why.isEmpty())
        GTEST_SKIP() << qPrintable(why);
    display.ClaimTray();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.Name()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    // No desktop bus: the tray is the X11 one the test plays.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // The X11 platform's libraries keep buffers to the end; offscreen runs check for leaks.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TrayRestore.ChildOnTheDisplay")});
    const bool finished = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_FALSE(output.contains("SKIPPED")) << output.constData();
}
