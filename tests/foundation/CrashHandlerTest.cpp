#include "common/TestSupport.h"
#include "foundation/CrashHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

// The child of a death test runs the test again from its start, so both sides must agree on
// the data directory: one per test below the test output folder, emptied by the parent.
QString SharedDataDir(bool clear)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name());
    name.replace(u'/', u'_');
    const QString dir = TestSupport::OutputDir() + QStringLiteral("/crash/") + name + u'/';
    if (clear)
        QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

// Calls itself until the thread's stack is used up: the recursion without end is the point.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) int Recurse(int depth)
{
    volatile char frame[512];
    frame[0] = char(depth);
    return Recurse(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

// Crashes in the ways the handler covers. Noinline keeps the function in the backtrace.
// Signal 0 overflows the stack.
__attribute__((noinline)) void CrashNow(int sig)
{
    if (sig == 0)
        Recurse(0);
    if (sig == SIGSEGV) {
        volatile int *bad = reinterpret_cast<volatile int *>(std::uintptr_t(0x10));
        *bad = 1;
    }
    if (sig == SIGABRT)
        std::abort();
    std::raise(sig);
}

struct CrashCase
{
    const char *name;
    int sig;
    bool onThread;
    bool overflow = false;   // the stack runs out, and the kernel reports SIGSEGV
    bool earlyThread = false;   // on a thread made before the handler was installed
};

class CrashHandlerTest : public ::testing::TestWithParam<CrashCase>
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    QString dataDir() const { return SharedDataDir(false); }
    QString dumpPath() const { return dataDir() + QStringLiteral("Client.dmp"); }
    QString logPath() const { return dataDir() + QStringLiteral("QVClient.log"); }

    // Runs a child that installs the handler and crashes; returns the dump it left.
    QByteArray crashChild(const CrashCase &c)
    {
        const QString dir = SharedDataDir(true);
        const QString log = logPath();
        EXPECT_TRUE(TestSupport::WriteFile(log, "an earlier line\n"));
        // The sanitizer gives each thread an alternate stack of its own; the child goes
        // without, so that only the handler's can serve the overflow.
        const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
        if (c.overflow)
            qputenv("ASAN_OPTIONS", sanitizer + ":use_sigaltstack=0");
        // The child ends by the signal, or by the sanitizer's report that the handler chains to.
        EXPECT_EXIT(
            {
                const int sig = c.overflow ? 0 : c.sig;
                if (c.earlyThread) {
                    // As the start-up pool: made before the handler, at the program's start.
                    CrashHandler::GuardThreads();
                    std::atomic<bool> go{false};
                    std::thread worker([&] {
                        while (!go.load())
                            std::this_thread::yield();
                        CrashNow(sig);
                    });
                    if (!CrashHandler::Install(dir))
                        std::_Exit(42);
                    CrashHandler::SetLogFile(log);
                    go = true;
                    worker.join();
                    std::_Exit(43);
                }
                if (!CrashHandler::Install(dir))
                    std::_Exit(42);
                CrashHandler::SetLogFile(log);
                if (c.onThread) {
                    std::thread worker([&] { CrashNow(sig); });
                    worker.join();
                } else {
                    CrashNow(sig);
                }
                std::_Exit(43);
            },
            [](int status) {
                return (WIFSIGNALED(status))
                       || (WIFEXITED(status) && WEXITSTATUS(status) != 42
                           && WEXITSTATUS(status) != 43);
            },
            "");
        qputenv("ASAN_OPTIONS", sanitizer);
        return TestSupport::ReadFile(dumpPath());
    }
};

} // namespace

TEST_P(CrashHandlerTest, WritesDumpWithBacktrace)
{
    const CrashCase &c = GetParam();
    const QByteArray dump = crashChild(c);
    ASSERT_FALSE(dump.isEmpty()) << "no Client.dmp";
    EXPECT_TRUE(dump.startsWith("Client.dmp\n"));
    EXPECT_TRUE(dump.contains("signal: " + QByteArray::number(c.sig) + " (")) << dump.constData();
    EXPECT_TRUE(dump.contains("address: 0x"));
    EXPECT_TRUE(dump.contains("backtrace:\n"));
    EXPECT_TRUE(dump.contains("end of dump\n"));
    // At least a few frames of this program.
    const QByteArray trace = dump.mid(dump.indexOf("backtrace:\n"));
    EXPECT_GE(trace.count('\n'), 4) << trace.constData();
    EXPECT_TRUE(trace.contains("test_foundation")) << trace.constData();
#if defined(__x86_64__)
    EXPECT_TRUE(dump.contains("rip = 0x"));
#endif
    // The fatal line follows what the log held, in the log's own form.
    const QByteArray log = TestSupport::ReadFile(logPath());
    EXPECT_TRUE(log.startsWith("an earlier line\n")) << log.constData();
    const QByteArray fatal = "[FATAL] [CrashHandler.cpp:";
    EXPECT_TRUE(log.contains(fatal)) << log.constData();
    EXPECT_TRUE(log.contains("<进程退出产生dump文件 ExceptionCode 0x"
                             + QByteArray::number(c.sig, 16) + ">\n"))
        << log.constData();
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashHandlerTest,
                         ::testing::Values(CrashCase{"Segv", SIGSEGV, false},
                                           CrashCase{"Abort", SIGABRT, false},
                                           CrashCase{"Fpe", SIGFPE, false},
                                           CrashCase{"Ill", SIGILL, false},
                                           CrashCase{"Bus", SIGBUS, false},
                                           CrashCase{"SegvOnThread", SIGSEGV, true},
                                           CrashCase{"StackOverflow", SIGSEGV, false, true},
                                           CrashCase{"StackOverflowOnThread", SIGSEGV, true,
                                                     true},
                                           CrashCase{"StackOverflowOnEarlyThread", SIGSEGV,
                                                     false, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CrashHandlerDump, SecondCrashOverwritesTheFirstDump)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString data = SharedDataDir(true);
    ASSERT_TRUE(TestSupport::WriteFile(data + "Client.dmp", QByteArray(100000, 'x')));
    EXPECT_EXIT(
        {
            CrashHandler::Install(SharedDataDir(false));
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const QByteArray dump = TestSupport::ReadFile(data + "Client.dmp");
    EXPECT_TRUE(dump.startsWith("Client.dmp\n"));
    EXPECT_FALSE(dump.contains("xxxx"));
}

TEST(CrashHandlerDump, InstallAndUninstall)
{
    QTemporaryDir dir;
    EXPECT_FALSE(CrashHandler::Install(QString()));
    EXPECT_FALSE(CrashHandler::IsInstalled());

    struct sigaction before{};
    sigaction(SIGSEGV, nullptr, &before);
    ASSERT_TRUE(CrashHandler::Install(dir.path() + u'/'));
    EXPECT_TRUE(CrashHandler::IsInstalled());
    EXPECT_EQ(CrashHandler::DumpPath(), dir.path() + "/Client.dmp");
    CrashHandler::Uninstall();
    EXPECT_FALSE(CrashHandler::IsInstalled());
    struct sigaction after{};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/Client.dmp"));
}
