/*
 * Measures delay, loss and throughput to a relay by sending probes from a background thread. Start
 * launches Run, which calls Probe repeatedly and folds each outcome into m_result, while GetResult
 * copies that record at any time. m_mutex guards the result and the stop flag, and m_wake lets the
 * destructor cut waits short.
 */
#include "SpeedTestStandIn.h"

#include "LoopbackLink.h"
#include "LoopbackRemote.h"
#include "LoopbackService.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

} // namespace

SpeedTestStandIn::~SpeedTestStandIn()
{
    {
        // The flag is set under the mutex so that a thread about to wait can't miss the wake-up.
        // The join must follow, since Run uses the members until it returns.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

int SpeedTestStandIn::Start(const char *address, int probeBytes, int timeoutMs)
{
    // The thread stays joinable after its run ends, so one object runs one test and a second Start
    // returns -1.
    if (!address || m_thread.joinable())
        return -1;
    // Reads at most 64 characters and copies them, so the caller's string need not outlive this
    // call.
    const QByteArray text(address, qsizetype(strnlen(address, 64)));
    const int bytes = std::clamp(probeBytes, 1, kMaxProbeBytes);
    const int timeout = std::clamp(timeoutMs, 100, 10000);
    m_thread = std::thread([this, text, bytes, timeout] { Run(text, bytes, timeout); });
    return 0;
}

int SpeedTestStandIn::GetResult(SpeedTestResult *result)
{
    if (!result)
        return -1;
    std::lock_guard lock(m_mutex);
    *result = m_result;
    return 0;
}

int SpeedTestStandIn::Probe(LoopbackLink *link, const QByteArray &address, const QByteArray &bytes,
                            int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    if (link) {
        if (!LoopbackRemote::SpeedProbe(*link, QString::fromLatin1(address), bytes, timeoutMs))
            return -1;
    } else {
        // The embedded service: the relay's delay passes here.
        const int delay = Service().RelayProbeDelay(QString::fromLatin1(address));
        if (delay < 0 || delay > timeoutMs)
            return -1;
        std::unique_lock lock(m_mutex);
        // Waiting on m_wake instead of sleeping lets the destructor end the delay at once; a wait
        // cut off that way counts as no answer.
        if (m_wake.wait_for(lock, std::chrono::milliseconds(delay), [this] { return m_stop; }))
            return -1;
    }
    return int(clock.elapsed());
}

void SpeedTestStandIn::Run(QByteArray address, int probeBytes, int timeoutMs)
{
    const QByteArray bytes(probeBytes, '\x5a');
    std::unique_ptr<LoopbackLink> link;
    // Without a server port the link stays null, which sends Probe to the embedded service.
    if (const uint16_t port = Service().ServerPort())
        link = LoopbackLink::Open(QStringLiteral("127.0.0.1"), port, LoopbackWire::RoleClient);
    for (int n = 0; n < kMaxProbes; ++n) {
        const int rtt = Probe(link.get(), address, bytes, timeoutMs);
        std::unique_lock lock(m_mutex);
        // Checked before counting, so a probe interrupted by the stop doesn't show up as lost.
        if (m_stop)
            return;
        SpeedTestResult &r = m_result;
        r.state = 1;
        ++r.probesSent;
        if (rtt >= 0) {
            ++r.probesAnswered;
            m_totalMs += uint64_t(rtt);
            // The delay is the mean over answered probes only: 10 ms and 20 ms give 15.
            r.delayMs = int32_t(m_totalMs / r.probesAnswered);
            // Both ways over the measured time.
            r.throughputKBps = uint32_t(2ull * uint64_t(probeBytes) / uint64_t(std::max(rtt, 1)));
        }
        // Whole percent, rounded down: 3 sent and 2 answered give 100 * 1 / 3 = 33.
        r.lossPercent = int32_t(100 * (r.probesSent - r.probesAnswered) / r.probesSent);
        // The wait releases m_mutex, so GetResult can read between probes.
        if (m_wake.wait_for(lock, std::chrono::milliseconds(kProbeGapMs), [this] { return m_stop; }))
            return;
    }
}

extern "C" IVRDSpeedTest *VRDSpeed_CreateTestA()
{
    return new SpeedTestStandIn;
}

extern "C" void VRDSpeed_DestroyTestA(IVRDSpeedTest *test)
{
    delete static_cast<SpeedTestStandIn *>(test);
}

extern "C" IVRDSpeedTest *VRDSpeed_CreateTestB()
{
    return new SpeedTestStandIn;
}

extern "C" void VRDSpeed_DestroyTestB(IVRDSpeedTest *test)
{
    delete static_cast<SpeedTestStandIn *>(test);
}
