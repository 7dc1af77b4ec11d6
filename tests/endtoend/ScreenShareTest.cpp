#include "ClientProcess.h"

#include "modules/LoopbackServerProcess.h"
#include "support/XvfbDisplay.h"

#include <QRect>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr int kServerTimeoutMs = 3000;
// The sharer's X screen, small enough to travel unscaled, and a red square on it.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
const QRect kSquare(200, 150, 80, 80);

QString JoinLine(const char *name, const char *password, int type)
{
    return QStringLiteral("ip=127.0.0.1&name=%1&pwd=%2&confid=10001&type=%3")
        .arg(QLatin1String(name), QLatin1String(password))
        .arg(type);
}

uint16_t WaitInRoom(ClientProcess &client)
{
    QByteArray state;
    client.WaitFor("state", [](const QByteArray &s) { return s.contains("ready=1"); },
                   ClientProcess::kReadyMs, &state);
    const qsizetype at = state.indexOf("self=");
    return state.contains("ready=1") && at >= 0 ? uint16_t(state.mid(at + 5).toUInt()) : 0;
}

bool Reddish(const QByteArray &colour)
{
    const QList<QByteArray> rgb = colour.split(',');
    return rgb.size() == 3 && rgb[0].toInt() > 200 && rgb[1].toInt() < 60 && rgb[2].toInt() < 60;
}

bool Near(QPoint a, QPoint b)
{
    return (a - b).manhattanLength() <= 4;
}

} // namespace

// Two clients on the loopback server; the user (A) runs on an X server of its own with a red
// square on it. A shares the desktop and the chair's (B) viewer shows the square where its
// pixels lie; then A grants B the control of its screen, a click in B's viewer moves A's
// pointer there, and once the control ends nothing moves any more.
TEST(ScreenShareTest, TheViewerShowsTheSharersScreenAndControlsItOnlyWhileGranted)
{
    XvfbDisplay display;
    if (const QString why = display.Start(kScreenWidth, kScreenHeight); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    XvfbDisplay::WindowLook square;
    square.x = kSquare.x();
    square.y = kSquare.y();
    square.width = kSquare.width();
    square.height = kSquare.height();
    square.colour = Qt::red;
    square.overrideRedirect = true;
    display.CreateWindow(square);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    LoopbackServerProcess server;
    ASSERT_TRUE(server.Start(kServerTimeoutMs)) << server.Log().constData();
    ClientProcess a;
    ClientProcess b;
    a.SetDisplay(display.Name());
    ASSERT_TRUE(a.Start(folder.filePath(QStringLiteral("a")), server.Port(),
                        JoinLine("user", "user123", 0)));
    ASSERT_TRUE(b.Start(folder.filePath(QStringLiteral("b")), server.Port(),
                        JoinLine("chair", "chair123", 2)));
    const uint16_t idA = WaitInRoom(a);
    ASSERT_NE(idA, 0) << a.ErrorOutput().constData();
    ASSERT_NE(WaitInRoom(b), 0) << b.ErrorOutput().constData();
    const QByteArray centre = QByteArray::number(kSquare.center().x()) + ' '
                              + QByteArray::number(kSquare.center().y());

    // The chair makes A the presenter, who may share his desktop.
    const QByteArray presenter = QByteArray::number(idA);
    EXPECT_EQ(b.Ask("panel-menu " + presenter + " 32809"), "done");
    EXPECT_TRUE(a.WaitFor("panel-user " + presenter,
                          [](const QByteArray &p) { return p.contains("presenter=2"); }, 10000));

    // A shares its desktop: B's viewer takes its size and shows the square.
    EXPECT_EQ(a.Ask("share-screen"), "done");
    QByteArray view;
    EXPECT_TRUE(b.WaitFor("screen-view",
                          [](const QByteArray &v) { return v.startsWith("remote=640x480 "); },
                          15000, &view))
        << view.constData();
    QByteArray colour;
    EXPECT_TRUE(b.WaitFor("screen-color " + centre, Reddish, 10000, &colour))
        << colour.constData() << " " << view.constData();
    EXPECT_FALSE(Reddish(b.Ask("screen-color 20 20")));
    // Without the grant a click in the viewer moves nothing.
    const QPoint before = display.Pointer();
    EXPECT_EQ(b.Ask("screen-click 600 400"), "done");
    QThread::msleep(500);
    EXPECT_EQ(display.Pointer(), before);
    EXPECT_EQ(a.Ask("stop-share"), "done");
    // Viewing ends: the viewer shows nothing of A's screen any more.
    EXPECT_TRUE(b.WaitFor("screen-view",
                          [](const QByteArray &v) { return v.startsWith("remote=0x0 "); }, 30000,
                          &view))
        << view.constData();
    EXPECT_EQ(b.Ask("screen-color " + centre), "none");

    // B asks for the control of A's screen and A agrees.
    EXPECT_EQ(a.Ask("answer-boxes 1"), "done");
    EXPECT_EQ(b.Ask("request-control " + QByteArray::number(idA) + " 1"), "done");
    EXPECT_TRUE(b.WaitFor("screen-view",
                          [](const QByteArray &v) { return v.contains(" control=1 "); }, 15000,
                          &view))
        << view.constData();
    EXPECT_TRUE(b.WaitFor("screen-color " + centre, Reddish, 10000, &colour))
        << colour.constData();
    // A click that reaches the sharer before it counts B as its viewer is dropped: click again.
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] {
            return b.Ask("screen-click 50 60") == "done"
                   && TestSupport::WaitFor([&] { return Near(display.Pointer(), QPoint(50, 60)); },
                                           1000);
        },
        15000))
        << "the pointer is at " << display.Pointer().x() << "," << display.Pointer().y();

    // B ends the control: its clicks no longer reach A.
    EXPECT_EQ(b.Ask("request-control " + QByteArray::number(idA) + " 0"), "done");
    EXPECT_TRUE(a.WaitFor("journal ScreenEndControlled",
                          [](const QByteArray &j) { return !j.startsWith("0 "); }, 10000));
    b.Ask("screen-click 300 300");
    QThread::msleep(500);
    EXPECT_TRUE(Near(display.Pointer(), QPoint(50, 60)));

    for (ClientProcess *client : {&a, &b}) {
        client->KillChecked();
    }
    EXPECT_TRUE(server.Stop());
}
