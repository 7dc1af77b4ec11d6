// What a client's start-up may do on its desktop. The D-Bus library starts a session bus with
// dbus-launch when the client has no bus address, forking from its D-Bus thread while the
// log-in window waits; in the sanitizer build such a child can hang before its exec, and the
// window never shows (seen under load). A client started by the tests has no bus, and never
// forks a dbus-launch.
#include "MeetingTest.h"

#include <QDir>
#include <QFile>

namespace {

using ClientStartTest = MeetingTest;

} // namespace

TEST_F(ClientStartTest, TheLogInWindowShowsWithoutStartingADesktopBus)
{
    // A dbus-launch ahead of the system's on the client's PATH notes each start. (The library
    // tries its own folder's dbus-launch first: where that one is installed, this one is not
    // reached and the test cannot tell.)
    const QString bin = m_folder.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString marker = QDir(bin).filePath(QStringLiteral("started"));
    QFile launcher(QDir(bin).filePath(QStringLiteral("dbus-launch")));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.write(QStringLiteral("#!/bin/sh\n: > '%1'\nexit 1\n").arg(marker).toUtf8());
    launcher.close();
    launcher.setPermissions(launcher.permissions() | QFileDevice::ExeOwner);

    m_clients.push_back(std::make_unique<UserClient>(QStringLiteral("user")));
    UserClient &client = *m_clients.back();
    client.Process().SetEnvironment(QStringLiteral("PATH"),
                                    bin + u':' + qEnvironmentVariable("PATH"));
    ASSERT_TRUE(client.Start(m_folder.filePath(QStringLiteral("user")), m_server.Port()));
    ASSERT_TRUE(client.WaitVisible(QStringLiteral("LoginWindow/UserName")));
    // The store's place on the form says that no password is remembered here.
    EXPECT_TRUE(client.WaitVisible(QStringLiteral("LoginWindow/NoSecretStoreLine")));
    EXPECT_FALSE(QFile::exists(marker)) << "the client started a desktop bus of its own";
}
