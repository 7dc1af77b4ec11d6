#pragma once

#include "interfaces/IVRDSpeedTest.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// One speed test: a thread sends probes of the given size to the relay server named by its
// media address, through the loopback server that gave the client its servers (or the
// embedded service), and measures each round trip. A refused or timed-out probe is lost. The
// run is bounded: kMaxProbes probes, kProbeGapMs apart.
class SpeedTestStandIn final : public IVRDSpeedTest
{
public:
    static constexpr int kMaxProbes = 40;
    static constexpr int kProbeGapMs = 200;
    static constexpr int kMaxProbeBytes = 64 * 1024;

    SpeedTestStandIn() = default;
    ~SpeedTestStandIn();

    int Start(const char *address, int probeBytes, int timeoutMs) override;
    int Slot2() override { return 0; }
    int GetResult(SpeedTestResult *result) override;

private:
    void Run(QByteArray address, int probeBytes, int timeoutMs);
    // One probe: its round trip in ms, or -1 when it was lost.
    int Probe(class LoopbackLink *link, const QByteArray &address, const QByteArray &bytes,
              int timeoutMs);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    SpeedTestResult m_result{};
    uint64_t m_totalMs = 0;
    std::thread m_thread;
};
