/*
 * Runs three speed tests side by side against a loopback server process and checks the delay, loss
 * and throughput they report. A control connection first sets up the relays, then the in-process
 * service is given the server's port, and only then are the test objects created and started.
 * Results are polled through ResultOf until each test has sent three probes. The service instance
 * is shared by the whole process, so its port goes back to 0 at the end.
 */
#include "LoopbackServerProcess.h"

#include "LoopbackService.h"

#include "common/TestSupport.h"
#include "interfaces/IVRDSpeedTest.h"
#include "interfaces/ModuleLoader.h"

#include <gtest/gtest.h>

namespace {

// Returns a snapshot by value; the record starts zeroed, so a field that GetResult leaves alone
// reads as 0.
SpeedTestResult ResultOf(IVRDSpeedTest *test)
{
    SpeedTestResult result{};
    test->GetResult(&result);
    return result;
}

} // namespace

// The scenario's relays measured through a loopback server process over 127.0.0.1: the round
// trip of the slowed one covers its delay, the fast one answers well within it and reports a
// throughput, the unreachable one loses every probe.
TEST(SpeedTestStandIn, MeasuresEachRelayThroughTheServer)
{
    LoopbackServerProcess server;
    ASSERT_TRUE(server.Start(3000)) << server.Log().constData();
    const std::unique_ptr<LoopbackControl> control = LoopbackControl::Open(server.Port());
    ASSERT_TRUE(control);
    ASSERT_EQ(control->SetRelay(QStringLiteral("127.0.0.1"), 150, true), 0);
    ASSERT_EQ(control->SetRelay(QStringLiteral("127.0.0.3"), 0, false), 0);
    EXPECT_EQ(control->SetRelay(QStringLiteral("127.0.0.9"), 0, false), -1);

    ModuleLoader loader(ModuleKind::SpeedTest, QString());
    const auto create = reinterpret_cast<VRDSpeed_CreateTestFn>(
        loader.Resolve(ModuleExportFor(ModuleKind::SpeedTest).createName));
    const auto destroy = reinterpret_cast<VRDSpeed_DestroyTestFn>(
        loader.Resolve(ModuleExportFor(ModuleKind::SpeedTest).destroyName));
    ASSERT_TRUE(create && destroy) << loader.ErrorString().toStdString();

    LoopbackService::Instance().SetServerPort(server.Port());
    const char *addresses[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
    IVRDSpeedTest *tests[3] = {};
    for (int i = 0; i < 3; ++i) {
        tests[i] = create();
        ASSERT_NE(tests[i], nullptr);
        EXPECT_EQ(tests[i]->Start(addresses[i], 8000, 3000), 0);
    }
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        for (IVRDSpeedTest *test : tests) {
            // Counts probes sent, not answered: the unreachable relay answers none, so waiting for
            // answers would run until the time is up.
            const uint32_t sent = ResultOf(test).probesSent;
            if (sent < 3)
                return false;
        }
        return true;
    }, 10000));
    // Read out of the packed record before comparing.
    const SpeedTestResult slow = ResultOf(tests[0]);
    const SpeedTestResult fast = ResultOf(tests[1]);
    const SpeedTestResult unreachable = ResultOf(tests[2]);
    // The gtest macros take their arguments by reference, which cannot be bound to a packed field,
    // hence the local copies.
    const int slowDelay = slow.delayMs, slowLoss = slow.lossPercent;
    const int fastDelay = fast.delayMs, fastLoss = fast.lossPercent;
    const unsigned fastThroughput = fast.throughputKBps;
    const int lostLoss = unreachable.lossPercent;
    const unsigned lostAnswered = unreachable.probesAnswered;
    EXPECT_GE(slowDelay, 150);
    EXPECT_EQ(slowLoss, 0);
    EXPECT_LT(fastDelay, 150);
    EXPECT_EQ(fastLoss, 0);
    EXPECT_GT(fastThroughput, 0u);
    EXPECT_EQ(lostLoss, 100);
    EXPECT_EQ(lostAnswered, 0u);
    // The objects go back through the module's own destroy function, while the loader it was
    // resolved from is still in scope and the server still runs.
    for (IVRDSpeedTest *test : tests)
        destroy(test);
    LoopbackService::Instance().SetServerPort(0);
    EXPECT_TRUE(server.Stop());
}
