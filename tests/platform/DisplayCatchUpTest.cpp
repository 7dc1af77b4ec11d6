#include "platform/DisplayCatchUp.h"

#include "common/TestSupport.h"
#include "support/XvfbDisplay.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// An X server of the test's own, reached through the test's own connection.
class DisplayCatchUpOnX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString why = m_display.Start(320, 240); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        m_connection = m_display.Connection();
    }

    XvfbDisplay m_display;
    xcb_connection_t *m_connection = nullptr;
};

// Runs the event loop for `ms`.
void Spin(int ms)
{
    QElapsedTimer since;
    since.start();
    TestSupport::WaitFor([&] { return since.elapsed() >= ms; }, ms + 1000);
}

} // namespace

// The unit tests draw offscreen: there is no server to wait for, and the caller goes on itself.
TEST(DisplayCatchUpTest, OffX11NothingWaits)
{
    DisplayCatchUp catchUp;
    int runs = 0;
    EXPECT_FALSE(catchUp.Start([&] { ++runs; }));
    EXPECT_FALSE(catchUp.IsWaiting());
    EXPECT_FALSE(catchUp.Start(nullptr, [&] { ++runs; }));
    Spin(20);
    EXPECT_EQ(runs, 0);
}

TEST_F(DisplayCatchUpOnX, CallsBackOnceTheServerHasAnsweredAndNotAfterACancel)
{

    DisplayCatchUp catchUp;
    int first = 0;
    int second = 0;
    ASSERT_TRUE(catchUp.Start(m_connection, [&] { ++first; }));
    EXPECT_TRUE(catchUp.IsWaiting());
    // Asked again while it waits: the later call back replaces the earlier one.
    ASSERT_TRUE(catchUp.Start(m_connection, [&] { ++second; }));
    EXPECT_EQ(first + second, 0) << "called back before the event loop ran";
    EXPECT_TRUE(TestSupport::WaitFor([&] { return second == 1; }, 5000));
    EXPECT_FALSE(catchUp.IsWaiting());
    Spin(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    int cancelled = 0;
    ASSERT_TRUE(catchUp.Start(m_connection, [&] { ++cancelled; }));
    catchUp.Cancel();
    EXPECT_FALSE(catchUp.IsWaiting());
    Spin(2 * DisplayCatchUp::kGiveUpMs);
    EXPECT_EQ(cancelled, 0);

    // The connection still answers in order: the dropped answer was let go.
    int again = 0;
    ASSERT_TRUE(catchUp.Start(m_connection, [&] { ++again; }));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return again == 1; }, 5000));
}

// A server that does not answer holds a window back for a few frames at most.
TEST_F(DisplayCatchUpOnX, GivesUpOnAServerThatDoesNotAnswer)
{

    const pid_t server = pid_t(m_display.ProcessId());
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    DisplayCatchUp catchUp;
    int runs = 0;
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(catchUp.Start(m_connection, [&] { ++runs; }));
    const bool ran = TestSupport::WaitFor([&] { return runs > 0; }, 5000);
    const qint64 waited = since.elapsed();
    ::kill(server, SIGCONT);
    EXPECT_TRUE(ran);
    EXPECT_GE(waited, DisplayCatchUp::kGiveUpMs);
    EXPECT_FALSE(catchUp.IsWaiting());
    Spin(20);
    EXPECT_EQ(runs, 1);
}
