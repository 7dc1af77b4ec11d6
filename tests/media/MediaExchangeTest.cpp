// The device-parameter exchange between two clients over the loopback service: a simulated
// participant asks for this client's devices and changes them; this client answers through
// the conference-server stand-in.
#include "support/FakeMediaLibrary.h"

#include "LoopbackService.h"

#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/Md5Hex.h"
#include "interfaces/CsCommandQueue.h"
#include "interfaces/CsPayload.h"
#include "interfaces/ICsManager.h"
#include "interfaces/ModuleObject.h"
#include "media/DeviceNameList.h"
#include "media/DeviceParamCheck.h"
#include "media/MediaCommandHandler.h"
#include "media/XMediaManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr std::uint32_t kOpenConf = 10001;
constexpr std::uint16_t kAlice = 1000;     // simulated, acts as the chair here
constexpr std::uint16_t kBob = 1008;

// The room controller's part: sends through the conference-server object.
class CsHost final : public FakeMedia::Host
{
public:
    // Borrowed from m_cs. SetUp fills it in before the manager exists, because SendConfCommand
    // goes through it for each command the media side sends.
    ICsManager *cs = nullptr;
    int SendConfCommand(std::uint16_t target, std::uint16_t code, const void *data,
                        std::uint16_t length) override
    {
        return cs->SendData(target, code, data, length);
    }
};

// Puts an XMediaManager on fake devices and a logged-in conference connection. GoogleTest skips
// the test body when an ASSERT in SetUp fails but still runs TearDown, so TearDown has to cope
// with objects that were not yet created.
class MediaExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance();      // reads its settings first, so they do not override ours
        m_saved = g_AppInfo;
        g_AppInfo.bVideoCapMode = 0;
        ASSERT_TRUE(Service().LoadScenario(LoopbackService::DefaultScenarioPath()));
        ModuleLoader loader(ModuleKind::CsManager, QString());
        m_cs = CreateModuleObject<ICsManager>(loader);
        ASSERT_TRUE(m_cs);
        char version[ICsManager::kConnectTextSize];
        char url[ICsManager::kConnectTextSize];
        char digest[ICsManager::kConnectTextSize];
        const ST_UPDATE_SERVER *updates = nullptr;
        ASSERT_GE(m_cs->Connect(ST_CLIENT_ID{}, "127.0.0.1", 8876, "1.0.0", version, url, digest,
                                &updates),
                  0);
        ASSERT_EQ(m_cs->Login("127.0.0.1", 8876, kOpenConf, "user",
                              MD5HexString("user123").constData(), 0),
                  0);
        ST_CONF_LOGIN_INFO info{};
        ASSERT_EQ(m_cs->GetConfRecord(&info), 0);
        m_ownId = info.selfUserId;
        ASSERT_NE(m_ownId, 0);

        // The fake machine is reached through a static accessor and outlasts a single test, so it
        // is reset first and given its cameras before the manager is initialised.
        FakeMedia::ResetMachine();
        TheMachine().cameras = 2;
        m_host.cs = m_cs.Get();
        m_media = std::make_unique<XMediaManager>(
            FakeMedia::MakeLibrary(),
            CMediaConfig::Paths{m_dir.filePath(QStringLiteral("Client.ini")),
                                m_dir.filePath(QStringLiteral("ConfigVideo.ini"))});
        m_media->SetHost(&m_host);
        m_media->InitModule(nullptr);
        m_media->StartVideoCapture();
        m_media->Login(m_ownId, "127.0.0.1", 9000, 0, 0);
        m_handler = std::make_unique<CMediaCommandHandler>(*m_media);
        // Gives the right to change settings to kAlice alone; the refusal test relies on kBob
        // failing this check.
        m_handler->SetRightsPredicate([](std::uint16_t sender) { return sender == kAlice; });
    }
    void TearDown() override
    {
        // Users go before what they use: the handler was built on the manager, and the manager
        // sends through m_host into m_cs, so both are gone before m_cs is logged out and released.
        m_handler.reset();
        m_media.reset();
        if (m_cs)
            m_cs->Logout();
        m_cs.Reset();
        Service().Reset();
        g_AppInfo = m_saved;
    }
    static LoopbackService &Service() { return LoopbackService::Instance(); }
    static FakeMedia::Machine &TheMachine() { return FakeMedia::TheMachine(); }

    // The controller's dispatch: relayed sub-commands of the queue go to the handler until
    // one with `code` was handled.
    bool DispatchUntil(std::uint16_t code)
    {
        bool seen = false;
        TestSupport::WaitFor([&] {
            CsCommandEntry entry;
            // Each pass empties the queue and does not stop at the wanted code. Entries that are
            // not a readable relayed command are taken off and dropped.
            while (m_cs->GetCommandQueue()->TryPop(entry)) {
                CsPayload::Transmit transmit;
                if (entry.code != CsCommand::Transmit
                    || !CsPayload::ReadTransmit(entry.block, transmit))
                    continue;
                m_handler->OnSubCommand(transmit.header.fromUser, transmit.header.toUser,
                                        transmit.header.subCommand, transmit.data,
                                        transmit.length);
                // Marked after OnSubCommand has returned, so its effects can be checked at once.
                // Only the code counts: a set that the handler refuses is also seen, which lets
                // the refusal test wait for it.
                seen = seen || transmit.header.subCommand == code;
            }
            return seen;
        });
        return seen;
    }
    std::vector<Loopback::SentCommand> SentWithCode(std::uint16_t code) const
    {
        std::vector<Loopback::SentCommand> found;
        for (const auto &sent : Service().SentCommands()) {
            if (sent.code == code)
                found.push_back(sent);
        }
        return found;
    }
    QByteArray ParamBytes(const ST_DEVICE_PARAM &p) const
    {
        // Copies the raw memory of the struct, 207 bytes, so sender and receiver must share its
        // exact layout.
        return QByteArray(reinterpret_cast<const char *>(&p), sizeof p);
    }

    AppSettings m_saved;
    QTemporaryDir m_dir;
    ModuleObject<ICsManager> m_cs;
    std::uint16_t m_ownId = 0;
    CsHost m_host;
    std::unique_ptr<XMediaManager> m_media;
    std::unique_ptr<CMediaCommandHandler> m_handler;
};

TEST_F(MediaExchangeTest, RequestIsAnsweredWithTheBlockAndASetIsApplied)
{
    // 0x103 -> 0x104 with the whole block, to the requester only.
    Service().SendSubCommand(kOpenConf, kAlice, m_ownId, SUBCOMMAND_GETDEVPARAM, {});
    ASSERT_TRUE(DispatchUntil(SUBCOMMAND_GETDEVPARAM));
    const auto answers = SentWithCode(SUBCOMMAND_DEVPARAM);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].fromUser, m_ownId);
    EXPECT_EQ(answers[0].target, kAlice);
    // The size must hold before the next call reads 4481 bytes through the raw pointer.
    ASSERT_EQ(answers[0].data.size(), 4481);
    ST_DEVICE_PARAM_BLOCK block;
    ASSERT_TRUE(ReadDeviceParamBlock(answers[0].data.constData(), 4481, block));
    EXPECT_EQ(block.param.VideoCount, 2);
    EXPECT_EQ(CDeviceNameList::Read(block.cameraNames, sizeof block.cameraNames),
              (QList<QByteArray>{"Cam 0", "Cam 1"}));

    // The viewer edits the received block and sends the 207 bytes back: 0x105.
    ST_DEVICE_PARAM edited = block.param;
    edited.channels[1].Size = 7;
    edited.channels[1].FrameRate = 30;
    Service().SendSubCommand(kOpenConf, kAlice, m_ownId, SUBCOMMAND_SETDEVPARAM,
                             ParamBytes(edited));
    ASSERT_TRUE(DispatchUntil(SUBCOMMAND_SETDEVPARAM));
    EXPECT_EQ(m_media->Params().channels[1].Size, 7);
    EXPECT_EQ(m_media->Params().channels[1].FrameRate, 30);
    // The cast relies on the manager having been built with FakeMedia::MakeLibrary, whose channels
    // are FakeMedia::Channel objects.
    auto *channel1 = static_cast<FakeMedia::Channel *>(m_media->Channel(1));
    ASSERT_FALSE(channel1->capture.starts.empty());
    // The latest start shows that the set reached the camera and did not just change stored
    // numbers: Size 7 means a width of 640.
    EXPECT_EQ(channel1->capture.starts.back().width, 640);
    EXPECT_EQ(channel1->capture.starts.back().frameRate, 30);
}

TEST_F(MediaExchangeTest, SetsFromParticipantsWithoutTheRightOrWithBadCountsAreRefused)
{
    // A copy, so the edits do not reach the manager. Size 7 serves as the mark: the test above
    // shows that it is applied when the sender has the right and the counts are good.
    ST_DEVICE_PARAM edited = m_media->Params();
    edited.channels[0].Size = 7;
    Service().SendSubCommand(kOpenConf, kBob, m_ownId, SUBCOMMAND_SETDEVPARAM,
                             ParamBytes(edited));
    ASSERT_TRUE(DispatchUntil(SUBCOMMAND_SETDEVPARAM));
    EXPECT_NE(m_media->Params().channels[0].Size, 7);

    // Size is still 7 in this block and the sender now has the right, so the count of 40 is the
    // reason for refusal, and the Size sent with it must not be applied either.
    edited.VideoCount = 40;
    Service().SendSubCommand(kOpenConf, kAlice, m_ownId, SUBCOMMAND_SETDEVPARAM,
                             ParamBytes(edited));
    ASSERT_TRUE(DispatchUntil(SUBCOMMAND_SETDEVPARAM));
    EXPECT_NE(m_media->Params().channels[0].Size, 7);

    // A short block is no set at all.
    Service().SendSubCommand(kOpenConf, kAlice, m_ownId, SUBCOMMAND_SETDEVPARAM,
                             ParamBytes(m_media->Params()).left(200));
    // Cutting 207 bytes to 200 leaves the record incomplete, yet the command is still dispatched,
    // so the wait succeeds.
    ASSERT_TRUE(DispatchUntil(SUBCOMMAND_SETDEVPARAM));
    EXPECT_NE(m_media->Params().channels[0].Size, 7);
}

} // namespace
