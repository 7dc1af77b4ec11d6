// The log-in window with its server settings and a question box under a real window manager:
// the test starts Xvfb and openbox (skipped when either is missing) and runs itself on that
// display, where the first windows a user meets are shown as the program shows them. Each
// screenshot is checked against the window's own picture, so a window that stands behind
// another, or that the window manager did not show, fails.
#include "FakeSecretStore.h"

#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "login/DlgLogin.h"
#include "login/DlgLoginInput.h"
#include "login/DlgNetSet.h"
#include "support/XvfbDisplay.h"
#include "ui/DlgPopMsg.h"
#include "ui/QvPngButton.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

constexpr const char *kChildVariable = "QV_WM_SHOTS_CHILD";

QImage ScreenShot()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32)
                  : QImage();
}

// The share of the window's pixels that the screen shows as the window paints them: near 1
// when the window is shown in front, low when another window covers it.
double ShownShare(const QImage &screen, QWidget &window)
{
    const QImage own = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    int same = 0;
    int total = 0;
    for (int y = 0; y < own.height(); y += 3) {
        for (int x = 0; x < own.width(); x += 3) {
            const QPoint at = origin + QPoint(x, y);
            if (!screen.rect().contains(at))
                continue;
            ++total;
            if (screen.pixel(at) == own.pixel(x, y))
                ++same;
        }
    }
    return total ? double(same) / double(total) : 0.0;
}

// Processes events until the window is mapped and the window manager has had a moment.
bool WaitShown(QWidget &window)
{
    const bool shown = TestSupport::WaitFor([&] {
        return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed();
    });
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return shown;
}

QString Shot(const char *name)
{
    return TestSupport::OutputDir() + QLatin1Char('/') + QLatin1String(name);
}

// Runs on the display that the parent test made, with the xcb platform.
TEST(WindowManagerShots, ChildOnTheDisplay)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs only under the window manager the parent test starts";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CConfigManger::Instance().LoadLanguage();
    CConfigManger::Instance().LoadSkinConfig();

    CDlgLogin login;
    login.SetSecretStore(std::make_unique<FakeSecretStore>());
    bool checked = false;
    QTimer::singleShot(0, &login, [&] {
        // The log-in window, in front.
        ASSERT_TRUE(WaitShown(login));
        QImage screen = ScreenShot();
        screen.save(Shot("wm-login.png"));
        EXPECT_GT(ShownShare(screen, login), 0.95);

        // The server settings open in front of the log-in window, take clicks while the
        // log-in window runs modally, and close.
        login.OnSettings();
        CDlgNetSet *settings = login.NetSet();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(WaitShown(*settings));
        EXPECT_EQ(settings->parentWidget(), &login);
        screen = ScreenShot();
        screen.save(Shot("wm-server-settings.png"));
        EXPECT_GT(ShownShare(screen, *settings), 0.95);
        EXPECT_TRUE(login.frameGeometry().contains(settings->geometry().center()));
        ASSERT_TRUE(settings->CloseButton()->isVisible());
        QTest::mouseClick(settings->CloseButton(), Qt::LeftButton);
        EXPECT_TRUE(TestSupport::WaitFor([&] { return !settings->isVisible(); }, 10000))
            << "the settings took no click";

        // A question with OK and Cancel over the log-in window.
        CDlgPopMsg box(GetLangString(1), GetLangString(3301), 0, 1, &login, true);
        QTimer::singleShot(0, &box, [&] {
            EXPECT_TRUE(WaitShown(box));
            const QImage question = ScreenShot();
            question.save(Shot("wm-message-box.png"));
            EXPECT_GT(ShownShare(question, box), 0.95);
            EXPECT_TRUE(box.OkButton()->isVisible());
            EXPECT_TRUE(box.CancelButton()->isVisible());
            EXPECT_FALSE(box.OkButton()->geometry().intersects(box.CancelButton()->geometry()));
            QTest::mouseClick(box.OkButton(), Qt::LeftButton);
        });
        EXPECT_EQ(box.DoModal(), IDOK) << "the box took no click";
        checked = true;
        login.EndDialog(IDCANCEL);
    });
    login.DoModal();
    EXPECT_TRUE(checked);
}

// Starts Xvfb (on a display it picks) and openbox, and runs the test above there.
TEST(WindowManagerShots, LogInSettingsAndQuestion)
{
    if (!qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "the child runs only its own part";
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    XvfbDisplay display;
    if (const QString error = display.Start(1280, 800); !error.isEmpty())
        GTEST_SKIP() << error.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.Name()));
    QProcess manager;
    manager.setProcessEnvironment(env);
    manager.start(openbox, {});
    ASSERT_TRUE(manager.waitForStarted());
    // The child's windows are shown once the window manager frames them.
    ASSERT_TRUE(display.WaitWindowManager())
        << "openbox did not take the screen or frames no window";

    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QV_TEST_OUTPUT"), TestSupport::OutputDir());
    // The X11 platform's D-Bus library keeps a buffer to the end; the offscreen runs of the
    // same windows check for leaks.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=WindowManagerShots.ChildOnTheDisplay")});
    const bool finished = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    if (!finished)
        child.kill();
    manager.terminate();
    manager.waitForFinished(5000);
    ASSERT_TRUE(finished) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_FALSE(output.contains("SKIPPED")) << output.constData();
    for (const char *file : {"wm-login.png", "wm-server-settings.png", "wm-message-box.png"})
        EXPECT_FALSE(QImage(Shot(file)).isNull()) << file;
}

} // namespace
