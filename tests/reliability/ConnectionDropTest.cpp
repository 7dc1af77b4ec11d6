#include "ReliabilityRoom.h"

#include <algorithm>

using namespace Reliability;

namespace {

constexpr int kDrops = 100;
// The reconnect dialog's pause between log-ins once it exists; the first drop waits the
// dialog's own pause, since the dialog is made then.
constexpr int kRetryMs = 20;
constexpr uint16_t kAlice = 1000;
constexpr uint16_t kCarol = 1016;
// The room's layout menu command for sixteen windows.
constexpr QByteArrayView kSixteenWindowsCommand = "32859";

// What the room shows: who is in the participant panel, the layout with its windows, and
// the floor as the panel shows it on Alice's and Carol's rows.
struct RoomState
{
    QByteArray users;
    QByteArray windows;
    QByteArray alice;
    QByteArray carol;

    bool operator==(const RoomState &) const = default;
};

std::ostream &operator<<(std::ostream &out, const RoomState &s)
{
    return out << "users=[" << s.users.constData() << "] windows=[" << s.windows.constData()
               << "] alice=[" << s.alice.constData() << "] carol=[" << s.carol.constData() << "]";
}

class ConnectionDropTest : public ReliabilityRoomTest
{
protected:
    RoomState Read()
    {
        QList<QByteArray> users = m_client.Ask("users").split(';');
        std::sort(users.begin(), users.end());
        return {users.join(';'), m_client.Ask("windows"),
                m_client.Ask("panel-user " + QByteArray::number(kAlice)),
                m_client.Ask("panel-user " + QByteArray::number(kCarol))};
    }

    // The state once it is `wanted`, or the last one read within timeoutMs.
    RoomState WaitState(const RoomState &wanted, int timeoutMs)
    {
        const auto deadline = Now() + std::chrono::milliseconds(timeoutMs);
        RoomState state = Read();
        while (!(state == wanted) && Now() < deadline && m_client.Running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            state = Read();
        }
        return state;
    }
};

} // namespace

// The server's connection drops and comes back a hundred times during a room in which a
// participant joined, another holds the floor and the chair chose sixteen windows: each drop
// is noticed, the client logs in again by itself, and the room shows what it showed before.
TEST_F(ConnectionDropTest, EveryDropReconnectsAndTheRoomIsAsBefore)
{
    ASSERT_EQ(m_control->Join(kConf, kCarol, QStringLiteral("Carol"), 1), 0);
    ASSERT_EQ(m_control->GrantFloor(kConf, kAlice), 0);
    EXPECT_EQ(m_client.Ask("layout " + kSixteenWindowsCommand.toByteArray()), "done");
    ASSERT_TRUE(m_client.WaitFor("users",
                                 [](const QByteArray &u) { return u.contains(":Carol"); }, 10000));
    ASSERT_TRUE(m_client.WaitFor("panel-user " + QByteArray::number(kAlice),
                                 [](const QByteArray &p) { return !p.startsWith("speak=0 "); },
                                 10000));
    Settled("windows", 500);
    const RoomState before = Read();
    ASSERT_TRUE(before.windows.startsWith("split=5 ")) << before;
    ASSERT_TRUE(before.windows.contains(QByteArray::number(kAlice) + "@")) << before;
    ASSERT_TRUE(before.carol.contains("trees=1")) << before;

    const auto start = Now();
    for (int drop = 1; drop <= kDrops; ++drop) {
        SCOPED_TRACE(testing::Message() << "drop " << drop);
        ASSERT_EQ(m_control->DropConnection(), 0);
        ASSERT_EQ(WaitAnswer("connection", "lost=1 enabled=0", 5000), "lost=1 enabled=0");
        if (drop == 1) {
            ASSERT_EQ(m_client.Ask("retry-ms " + QByteArray::number(kRetryMs)), "done");
        }
        ASSERT_EQ(m_control->RestoreConnection(), 0);
        ASSERT_EQ(WaitAnswer("connection", "lost=0 enabled=1", 10000), "lost=0 enabled=1");
        ASSERT_EQ(m_control->SessionCount(kConf), 1);
        ASSERT_EQ(WaitState(before, 10000), before);
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(Now() - start).count();
    std::printf("%d drops in %lld s\n", kDrops, static_cast<long long>(seconds));
}
