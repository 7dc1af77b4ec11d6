/*
 * Runs the layout synchronisation against a loopback conference service, so that records pass
 * through a real client object, its command queue and the 100-byte wire form. Incoming records are
 * sent by the service under a simulated chair's id, popped from the queue by ApplyLayouts and
 * handed to the sync object. Outgoing ones leave through the fake controller's send hook and are
 * read back from the service's log of sent commands. A test has to log in first, and has to wait
 * until the service is idle before it counts what was sent.
 */
#include "support/LayoutTestSupport.h"

#include "LoopbackService.h"

#include "interfaces/CsCommandQueue.h"
#include "interfaces/CsPayload.h"
#include "interfaces/ICsManager.h"
#include "interfaces/ModuleLoader.h"
#include "interfaces/ModuleObject.h"

#include "common/TestSupport.h"
#include "foundation/Md5Hex.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr uint32_t kConf = 10001;
// Used only as the sender of simulated records; no client logs in with it.
constexpr uint16_t kSimulatedChair = 2000;

// Holds one client and one fake room joined together. The service is a shared singleton, so it is
// reset both before and after each test.
class LayoutLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoopbackService &service = LoopbackService::Instance();
        service.Reset();
        service.AddServer(Loopback::Server{});
        Loopback::Conference conference;
        conference.id = kConf;
        conference.name = QStringLiteral("Layout room");
        conference.chairPassword = "chair123";
        service.AddConference(conference);
        ModuleLoader loader(ModuleTraits<ICsManager>::kind, QString());
        m_cs = CreateModuleObject<ICsManager>(loader);
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks the pointer again.
        ASSERT_TRUE(m_cs.Get());
        // Layouts go out through this client's conference-server stand-in, as the conference
        // manager sends them.
        c.sendThrough = [cs = m_cs.Get()](uint16_t toUser, uint16_t code, const void *data,
                                          uint16_t length) {
            return cs->SendData(toUser, code, data, length) == 0;
        };
        c.CreateRoom();
    }
    void TearDown() override
    {
        if (m_cs.Get())
            m_cs->Logout();
        LoopbackService::Instance().Reset();
    }

    // Connects and then logs in to the test conference. A negative connect result is passed on, so
    // a caller that compares with 0 notices a failure of either step.
    int Login(const char *name, const char *password, uint8_t role)
    {
        // Connect needs somewhere to write its texts; the tests do not look at them.
        char version[ICsManager::kConnectTextSize];
        char url[ICsManager::kConnectTextSize];
        char digest[ICsManager::kConnectTextSize];
        const ST_UPDATE_SERVER *updates = nullptr;
        const int connected = m_cs->Connect(ST_CLIENT_ID{}, "127.0.0.1", 8876, "1.0.0", version,
                                            url, digest, &updates);
        if (connected < 0)
            return connected;
        // The password travels as its MD5 hex digest, while the conference was set up with the
        // plain text.
        return m_cs->Login("127.0.0.1", 8876, kConf, name, MD5HexString(password).constData(),
                           role);
    }

    // Drains this client's queue and hands every 0x102 to the layout synchronisation.
    bool ApplyLayouts(int wanted)
    {
        // Lives outside the lambda, so the count adds up over repeated polls.
        int applied = 0;
        return TestSupport::WaitFor([&] {
            CsCommandEntry entry;
            // Empties the queue on each poll. Commands that are not layout records are popped and
            // dropped.
            while (m_cs->GetCommandQueue() && m_cs->GetCommandQueue()->TryPop(entry)) {
                CsPayload::Transmit transmit;
                if (entry.code == CsCommand::Transmit &&
                    CsPayload::ReadTransmit(entry.block, transmit) &&
                    transmit.header.subCommand == SUBCOMMAND_SYNCWNDLAYOUT) {
                    // The result is ignored and the record is counted anyway, so a rejected record
                    // also counts towards the number wanted.
                    c.Sync().OnNetSyncLayout(transmit.data, size_t(transmit.length), true);
                    ++applied;
                }
            }
            return applied >= wanted;
        });
    }

    // Counts the layout commands in the service's log; other commands a client sends do not matter
    // here.
    int LayoutsSent() const
    {
        const auto sent = LoopbackService::Instance().SentCommands();
        return int(std::count_if(sent.begin(), sent.end(), [](const Loopback::SentCommand &s) {
            return s.code == SUBCOMMAND_SYNCWNDLAYOUT;
        }));
    }

    LayoutTest::FakeController c;
    ModuleObject<ICsManager> m_cs;
};

} // namespace

// The receiving side: a guest follows the chair's record and sends nothing back.
TEST_F(LayoutLoopbackTest, ChairsLayoutChangeRearrangesThisClientsWindows)
{
    ASSERT_EQ(Login("guest", "", 0), 0);
    for (uint16_t id : {16, 24, 32})
        c.Sync().UpdateVideoWnd(id);

    ST_SYNCWNDLAYOUT chair = XLayoutSync::EmptyRecord();
    // The wire uses other numbers for the modes: 5 goes out as 9 and is turned back into 5 on
    // arrival.
    chair.winmode = 5; // 4 x 4
    chair.mainDisplay = 2;
    chair.wVideoUserID[0] = 24;
    chair.wVideoUserID[1] = 48;
    chair.wVideoUserID[5] = 16;
    ST_SYNCWNDLAYOUT wire;
    XLayoutSync::LayoutRecordToWire(&chair, &wire);
    LoopbackService::Instance().SendSubCommand(
        kConf, kSimulatedChair, 0, SUBCOMMAND_SYNCWNDLAYOUT,
        QByteArray(reinterpret_cast<const char *>(&wire), sizeof(wire)));
    // A record cut short on the way changes nothing.
    LoopbackService::Instance().SendSubCommand(
        kConf, kSimulatedChair, 0, SUBCOMMAND_SYNCWNDLAYOUT,
        QByteArray(reinterpret_cast<const char *>(&wire), 99), 20);
    // Waits for both records, the whole one and the short one, so the checks below also prove that
    // the short one had no effect.
    ASSERT_TRUE(ApplyLayouts(2));

    EXPECT_EQ(c.Layout().GetSplitMode(), LayoutGeometry::Split16);
    std::vector<uint16_t> shown;
    for (int i = 0; i < 6; ++i)
        shown.push_back(c.Layout().GetMediaIdAt(i));
    // Slots keep their positions: 24 moves to the front, 48 is new, 32 is dropped, and the zeros
    // between are empty windows.
    EXPECT_EQ(shown, (std::vector<uint16_t>{24, 48, 0, 0, 0, 16}));
    // A cell of the 4 x 4 split is 250 x 150 here, and window 5 is the second in the second row.
    EXPECT_EQ(c.Layout().GetVideoWnd(5)->geometry(), QRect(250, 150, 250, 150));
    EXPECT_EQ(LayoutsSent(), 0) << "a guest never sends";
}

TEST_F(LayoutLoopbackTest, ChairSendsOneLayoutPerChange)
{
    ASSERT_EQ(Login("chair", "chair123", 2), 0);
    c.chair = true;
    // The room's layout command: split 2 x 2 in the record and in the video area.
    c.Sync().Current().winmode = LayoutGeometry::Split4;
    c.Sync().Current().mainDisplay = 2;
    c.Layout().SetWinMode(0, LayoutGeometry::Split4, 2, 0);
    c.Layout().Relayout(true);
    for (uint16_t id : {16, 24})
        c.Sync().UpdateVideoWnd(id);
    c.Sync().SendSyncWndLayout(true);
    ASSERT_TRUE(LoopbackService::Instance().WaitIdle(0));
    // The set-up may send more than one record, so the later checks compare with this count
    // instead of a fixed number.
    const int before = LayoutsSent();
    ASSERT_GE(before, 1);

    EXPECT_FALSE(c.Sync().SendSyncWndLayout(true));
    EXPECT_EQ(LayoutsSent(), before) << "unchanged";

    // In the 2 x 2 split the first point lies in window 0 and the second in window 1. The swap
    // sends the layout itself; no separate send call follows.
    ASSERT_TRUE(c.Layout().SwapVideoByPoint(100, 100, 700, 100, &c.Sync().Current()));
    ASSERT_TRUE(LoopbackService::Instance().WaitIdle(0));
    ASSERT_EQ(LayoutsSent(), before + 1);
    const Loopback::SentCommand last = LoopbackService::Instance().SentCommands().back();
    // Guards the copy below, which reads exactly 100 bytes.
    ASSERT_EQ(last.data.size(), 100);
    ST_SYNCWNDLAYOUT wire;
    std::memcpy(&wire, last.data.constData(), 100);
    EXPECT_EQ(wire.winmode, 1) << "split 2 x 2 on the wire";
    EXPECT_EQ(wire.wVideoUserID[0], 24);
    EXPECT_EQ(wire.wVideoUserID[1], 16);
    EXPECT_EQ(wire.noValue, 0xFFFF);
}

// The room's layout command sets the mode on the layout manager only: the chair's record on the
// wire carries that mode, not the one the sync record held before.
TEST_F(LayoutLoopbackTest, ChairSendsTheModeTheWindowsArePlacedIn)
{
    ASSERT_EQ(Login("chair", "chair123", 2), 0);
    c.chair = true;
    for (uint16_t id : {16, 24})
        c.Sync().UpdateVideoWnd(id);
    c.Layout().SetWinMode(0, LayoutGeometry::Split16, 2, 0);
    // No explicit send follows: laying the room out with true is enough to get the record on its
    // way.
    c.Layout().Relayout(true);
    ASSERT_TRUE(LoopbackService::Instance().WaitIdle(0));
    ASSERT_GE(LayoutsSent(), 1);
    const Loopback::SentCommand last = LoopbackService::Instance().SentCommands().back();
    ASSERT_EQ(last.data.size(), 100);
    ST_SYNCWNDLAYOUT wire;
    std::memcpy(&wire, last.data.constData(), 100);
    EXPECT_EQ(wire.winmode, 9) << "split 4 x 4 on the wire";
    // Sending also brings the sync record into line with the layout manager.
    EXPECT_EQ(c.Sync().Current().winmode, LayoutGeometry::Split16);
}
