// Closing the log-in window ends this user's other copies of the program too: the test runs a
// second copy of its own executable and clicks the window's close button.
#include "FakeSecretStore.h"

#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/SameProgramProcesses.h"
#include "login/DlgLogin.h"
#include "ui/QvPngButton.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Tells the two processes apart: the parent sets it only in the copy's environment, and each test
// below skips itself in the wrong process.
constexpr const char *kCopyVariable = "QV_OTHER_COPY";

bool Lists(qint64 pid)
{
    // The list holds plain ints, hence the cast of the process id.
    const std::vector<int> others = SameProgramProcesses::List();
    return std::find(others.begin(), others.end(), int(pid)) != others.end();
}

} // namespace

// The other copy: it runs until it is ended.
TEST(LoginExit, OtherCopy)
{
    if (qEnvironmentVariableIsEmpty(kCopyVariable))
        GTEST_SKIP() << "runs only as the other copy the test below starts";
    // The condition never holds, so this keeps the copy alive for up to 60 s; getting past it
    // means that nobody ended the copy.
    TestSupport::WaitFor([] { return false; }, 60000);
    ADD_FAILURE() << "the copy was not ended";
}

TEST(LoginExit, CloseButtonEndsTheOtherCopies)
{
    if (!qEnvironmentVariableIsEmpty(kCopyVariable))
        GTEST_SKIP() << "the copy runs only its own part";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCopyVariable), QStringLiteral("1"));
    QProcess copy;
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=LoginExit.OtherCopy")});
    ASSERT_TRUE(copy.waitForStarted());
    // The copy must be listed before the click, or closing the window could find nothing to end.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Lists(copy.processId()); }, 10000));

    CConfigManger::Instance().LoadLanguage();
    CDlgLogin login;
    login.SetSecretStore(std::make_unique<FakeSecretStore>());
    login.show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return login.isVisible(); }));
    QTest::mouseClick(login.CloseButton(), Qt::LeftButton);
    const bool ended = TestSupport::WaitFor(
        [&] { return copy.state() == QProcess::NotRunning; }, 10000);
    // A surviving copy is killed here so that it doesn't outlast the test; the verdict was already
    // taken in ended.
    if (!ended) {
        copy.kill();
        copy.waitForFinished();
    }
    EXPECT_TRUE(ended) << "the other copy still runs";
    EXPECT_FALSE(login.isVisible());
}
