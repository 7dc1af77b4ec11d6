#include "ReliabilityRoom.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Reliability;

namespace {

// Seconds of churn: QV_CHURN_SECONDS, one minute by default (`make soak` asks for 30).
int ChurnSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("QV_CHURN_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 60;
}

constexpr int kTickMs = 100;
constexpr int kLatencyBoundMs = 100;
constexpr double kGrowthBound = 0.05;
// Memory is compared from the end of the warm-up on: a third of the run, at most 5 minutes.
constexpr int kLongestWarmUpSeconds = 300;
// Participants who come and go, four ids in turn.
constexpr uint16_t kFirstGuest = 1024;
constexpr int kGuestIds = 4;
constexpr uint32_t kLayoutCommands[] = {32859, 32856, 32857};

class ChurnTest : public ReliabilityRoomTest
{
protected:
    void SetUp() override
    {
        // The sanitizer holds freed blocks back for a while (256 MB by default), which would
        // read as growth: a small hold-back keeps the resident size a measure of the client.
        qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":quarantine_size_mb=8");
        ReliabilityRoomTest::SetUp();
    }

    // One scripted step of the n-th tick; false when the server refused it.
    bool Step(int n)
    {
        const uint16_t guest = uint16_t(kFirstGuest + 8 * ((n / 10) % kGuestIds));
        switch (n % 10) {
        case 0:
            return m_control->Join(kConf, guest, QStringLiteral("Guest %1").arg(n / 10), 1) == 0;
        case 1:
            return m_control->GrantFloor(kConf, kAlice) == 0;
        case 2:
            return m_control->SendChat(kConf, kBob, 0, QStringLiteral("churn %1").arg(n)) == 0;
        case 3:
            return m_client.Ask("layout "
                                + QByteArray::number(kLayoutCommands[(n / 10) % 3]))
                   == "done";
        case 4:
            return m_control->SetPresenter(kConf, kBob, 1, 0) == 0;
        case 5:
            return m_control->ReleaseFloor(kConf, kAlice) == 0;
        case 6:
            return m_control->Leave(kConf, guest) == 0;
        case 7:
            return m_control->SetPresenter(kConf, kBob, 0, 0) == 0;
        case 8:
            return m_control->GrantFloor(kConf, kBob) == 0;
        default:
            return m_control->ReleaseFloor(kConf, kBob) == 0;
        }
    }

    long long Resident()
    {
        return m_client.Ask("rss").toLongLong();
    }
};

} // namespace

// Participants join and leave, take and give back the floor, become presenter and stop, chat,
// and the chair changes the layout, ten steps a second: the client keeps answering its
// messages within the bound, its memory stays flat after the warm-up, and it is still in the
// room with the participants that stayed.
TEST_F(ChurnTest, TheRoomKeepsAnsweringAndItsMemoryStaysFlat)
{
    const int seconds = ChurnSeconds();
    const int warmUpSeconds = std::min(kLongestWarmUpSeconds, seconds / 3);
    ASSERT_EQ(m_client.Ask("latency"), "0");

    const auto start = Now();
    const auto end = start + std::chrono::seconds(seconds);
    const auto warmUpEnd = start + std::chrono::seconds(warmUpSeconds);
    long long baseline = 0;
    long long highest = 0;
    int longestWaitMs = 0;
    int warmUpWaitMs = 0;
    int refused = 0;
    int n = 0;
    auto nextTick = start;
    for (; Now() < end && m_client.Running(); ++n) {
        refused += Step(n) ? 0 : 1;
        if (n % 10 == 9) {
            // The first pass of each layout makes its windows: the wait counts from the end
            // of the warm-up on, like the memory.
            const int waitMs = m_client.Ask("latency").toInt();
            int &longest = Now() >= warmUpEnd ? longestWaitMs : warmUpWaitMs;
            longest = std::max(longest, waitMs);
            if (Now() >= warmUpEnd && (n / 10) % 5 == 0) {
                const long long resident = Resident();
                if (baseline == 0)
                    baseline = resident;
                highest = std::max(highest, resident);
            }
        }
        nextTick += std::chrono::milliseconds(kTickMs);
        std::this_thread::sleep_until(nextTick);
    }
    ASSERT_TRUE(m_client.Running()) << m_client.Ending().constData() << '\n'
                                    << m_client.ErrorOutput().constData();
    longestWaitMs = std::max(longestWaitMs, m_client.Ask("latency").toInt());
    const long long last = Resident();
    highest = std::max(highest, last);
    std::printf("%d steps in %d s; resident %lld KiB after the warm-up, %lld KiB at most, "
                "%lld KiB at the end; longest message wait %d ms (%d ms in the warm-up)\n",
                n, seconds, baseline, highest, last, longestWaitMs, warmUpWaitMs);

    EXPECT_EQ(refused, 0);
    // The message-wait bound is a speed goal: `make soak` holds the client to it; the minute
    // in `make test` shares a loaded machine with every other test and only reports it.
    if (qEnvironmentVariableIsSet("QV_CHURN_SECONDS")) {
        EXPECT_LE(longestWaitMs, kLatencyBoundMs);
    }
    ASSERT_GT(baseline, 0);
    EXPECT_LT(double(highest - baseline), kGrowthBound * double(baseline))
        << "grew from " << baseline << " KiB to " << highest << " KiB";

    // Still in the room, connected, with the participants that stayed and no guest.
    EXPECT_EQ(m_client.Ask("connection"), "lost=0 enabled=1");
    for (int g = 0; g < kGuestIds; ++g)
        m_control->Leave(kConf, uint16_t(kFirstGuest + 8 * g));
    QByteArray users;
    EXPECT_TRUE(m_client.WaitFor("users",
                                 [](const QByteArray &u) {
                                     return u.contains(":Alice") && u.contains(":Bob")
                                            && !u.contains(":Guest");
                                 },
                                 10000, &users))
        << users.constData();
    // The client's log holds no error: nothing here is one.
    QFile log(m_folder.filePath(QStringLiteral("client/data/MorvantiData/loglog/QVClient.log")));
    if (log.open(QIODevice::ReadOnly)) {
        const QByteArray text = log.readAll();
        EXPECT_FALSE(text.contains("[ERROR]")) << text.constData();
    }
}
