#include "app/SingleInstance.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

#include <thread>

#include <gtest/gtest.h>

#include <sys/file.h>

namespace {

constexpr const char *kSecondCopyVariable = "QV_SINGLE_INSTANCE_SECOND";

QString NewName()
{
    return "qv-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TEST(SingleInstance, SecondCopyAsksTheFirstToComeForward)
{
    const QString name = NewName();
    CSingleInstance first(name);
    int asked = 0;
    first.SetOnActivate([&] { ++asked; });
    EXPECT_TRUE(first.ActivateRunningInstance());   // nobody runs yet
    EXPECT_FALSE(first.IsSecondInstance());

    CSingleInstance second(name);
    EXPECT_TRUE(second.IsSecondInstance());
    // The request is sent from a blocking socket: let the first copy answer meanwhile.
    bool none = true;
    std::thread asker([&] { none = second.ActivateRunningInstance(); });
    EXPECT_TRUE(TestSupport::WaitFor([&] { return asked == 1; }));
    asker.join();
    EXPECT_FALSE(none);
}

TEST(SingleInstance, LockIsFreeAfterTheFirstEnds)
{
    const QString name = NewName();
    {
        CSingleInstance first(name);
        EXPECT_FALSE(first.IsSecondInstance());
    }
    CSingleInstance next(name);
    EXPECT_FALSE(next.IsSecondInstance());
}

// The second copy of the test below, a process of its own: it loads the network library
// itself and passes when it found a running copy that took its request.
TEST(SingleInstance, SecondCopyProcess)
{
    const QString name = qEnvironmentVariable(kSecondCopyVariable);
    if (name.isEmpty())
        GTEST_SKIP() << "runs only as the second copy the test below starts";
    CSingleInstance second(name);
    EXPECT_FALSE(second.ActivateRunningInstance());
    EXPECT_TRUE(second.IsSecondInstance());
}

// A copy started while the first has its lock but does not listen yet (its network library is
// still loading) asks until the first listens, brings it forward and ends.
TEST(SingleInstance, CopyStartedBeforeTheFirstListensBringsItForward)
{
    if (!qEnvironmentVariableIsEmpty(kSecondCopyVariable))
        GTEST_SKIP() << "the second copy runs only its own part";
    const QString name = NewName();
    CSingleInstance first(name);
    int asked = 0;
    first.SetOnActivate([&] { ++asked; });
    ASSERT_FALSE(first.IsSecondInstance());
    // The first copy listens only once this thread's event loop runs (after a window's first
    // frame, here after its time-out without one): the copy comes first.
    EXPECT_FALSE(first.IsListening());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSecondCopyVariable), name);
    // The copy runs its one test whichever shard of the program runs this one.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    QProcess copy;
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=SingleInstance.SecondCopyProcess")});
    ASSERT_TRUE(copy.waitForStarted());
    // The copy ends once it has asked, or has given up asking (after its own deadline). Its
    // start and end (a test program with sanitizers) take a loaded machine tens of seconds,
    // which no wait for the request may count: the first copy serves its events meanwhile,
    // listens and takes the request; it has it at the latest once the copy has ended.
    const bool ended = TestSupport::WaitFor(
        [&] { return copy.state() == QProcess::NotRunning; }, 180000);
    if (!ended) {
        copy.kill();
        copy.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the second copy still runs";
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.exitCode(), 0);
    EXPECT_TRUE(first.IsListening());
    EXPECT_TRUE(TestSupport::WaitFor([&] { return asked == 1; }, 30000));
}

// A copy that holds the lock but ends before it ever listened leaves its place to the copy
// that was asking it.
TEST(SingleInstance, CopyThatEndsBeforeListeningLeavesItsPlace)
{
    const QString name = NewName();
    CSingleInstance probe(name);
    QString lockPath = probe.SocketName();
    lockPath.replace(QStringLiteral(".sock"), QStringLiteral(".lock"));
    QFile running(lockPath);
    ASSERT_TRUE(running.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(running.handle(), LOCK_EX | LOCK_NB), 0);

    CSingleInstance next(name);
    bool none = false;
    std::thread asker([&] { none = next.ActivateRunningInstance(); });
    running.close();   // the running copy ends
    asker.join();
    EXPECT_TRUE(none);
    EXPECT_FALSE(next.IsSecondInstance());
}
