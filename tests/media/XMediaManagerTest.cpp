/*
 * Checks XMediaManager, and the handler for remote commands in front of it, against a fake media
 * library and host that record what reaches them. The fixtures build on one another: the first
 * resets the fake machine and makes a manager, the next logs it in with two captures running and
 * clears their records, and the last adds the command handler. Tests steer the manager through
 * g_AppInfo, ini files in a temporary folder, host limits or a parameter block, then compare the
 * records. Settings that decide which channels exist have to be in place before InitModule, which
 * makes the channels.
 */
#include "support/FakeMediaLibrary.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "media/DeviceNameList.h"
#include "media/MediaCommandHandler.h"
#include "media/MediaManagerOnFirstUse.h"
#include "media/XMediaManager.h"
#include "platform/Profile.h"

#include "camera/CameraRequest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

namespace {

using FakeMedia::Channel;
using FakeMedia::TheMachine;

class XMediaManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeMedia::ResetMachine();
        CConfigManger::Instance();      // reads its settings first, so they do not override ours
        m_saved = g_AppInfo;
        g_AppInfo.bVideoCapMode = 0;
        g_AppInfo.bUseTCP = 0;
        g_AppInfo.nCurCapVideoID = 0;
    }
    void TearDown() override
    {
        m_media.reset();
        g_AppInfo = m_saved;
    }

    // Leaves InitModule to the caller, who can still change host limits or ini files first. The
    // manager gets the address of m_host, which is declared before m_media and so outlives it.
    XMediaManager &Make(int cameras, int limit = 8)
    {
        TheMachine().cameras = cameras;
        m_host.limits.maxVideoChannels = limit;
        m_media = std::make_unique<XMediaManager>(
            FakeMedia::MakeLibrary(),
            CMediaConfig::Paths{m_dir.filePath(QStringLiteral("Client.ini")),
                                m_dir.filePath(QStringLiteral("ConfigVideo.ini"))});
        m_media->SetHost(&m_host);
        return *m_media;
    }

    // Channels that have an object, by channel number.
    std::set<int> MadeChannels() const
    {
        std::set<int> channels;
        for (int c = 0; c < kMediaChannelCount; ++c) {
            if (m_media->Channel(c))
                channels.insert(c);
        }
        return channels;
    }
    // The cast holds because the manager was built on MakeLibrary(), whose channels are fakes. For
    // a channel that was not made the result is null, so tests follow it only for made ones.
    Channel *FakeChannel(int c) const { return static_cast<Channel *>(m_media->Channel(c)); }

    AppSettings m_saved;
    QTemporaryDir m_dir;
    FakeMedia::Host m_host;
    std::unique_ptr<XMediaManager> m_media;
};

struct TableCase
{
    const char *name;
    int cameras;
    int limit;
    bool single;
    std::set<int> channels;
    std::set<int> started;      // channels whose capture was started
};

class ChannelTableTest : public XMediaManagerTest, public ::testing::WithParamInterface<TableCase>
{
};

// InitModule makes the channels and StartVideoCapture starts the cameras, so the two sets are
// checked apart. A channel counts as started when its fake recorded at least one start.
TEST_P(ChannelTableTest, ChannelsAndCapturesFollowCamerasAndLimits)
{
    const TableCase &c = GetParam();
    g_AppInfo.bVideoCapMode = c.single ? 1 : 0;
    XMediaManager &media = Make(c.cameras, c.limit);
    ASSERT_EQ(media.InitModule(nullptr), 1);
    EXPECT_EQ(MadeChannels(), c.channels);
    EXPECT_EQ(FakeChannel(0)->kind, 0);
    EXPECT_NE(media.GetAudioEngine(), nullptr);

    media.StartVideoCapture();
    std::set<int> started;
    for (int ch : MadeChannels()) {
        if (!FakeChannel(ch)->capture.starts.empty())
            started.insert(ch);
    }
    EXPECT_EQ(started, c.started);
    EXPECT_EQ(media.VideoCaptureCount(), int(c.started.size()));
    // The broadcast channel never carries a camera.
    EXPECT_TRUE(FakeChannel(kBroadcastChannel)->capture.starts.empty());
}

// Channel 7, the broadcast channel, is made in every case and takes no camera: eight cameras
// therefore give seven captures, on 0 to 6. Four cameras under a limit of two give captures on 0
// and 1. Channel 0 is made even without a camera.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelTableTest,
    ::testing::Values(
        TableCase{"FourCamerasLimitTwo", 4, 2, false, {0, 1, 7}, {0, 1}},
        TableCase{"EightCameras", 8, 8, false, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6}},
        TableCase{"SingleCameraMode", 3, 8, true, {0, 7}, {0}},
        TableCase{"NoCamera", 0, 8, false, {0, 7}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Three cameras give channels 0, 1, 2 and 7. After log-in as 1000 the ids 1000 to 1007 are the own
// ones: 1002 is channel 2, and 1003 finds nothing. Ids just outside, 999 and 1008, belong to
// others and go to channel 0.
TEST_F(XMediaManagerTest, MediaIdsAreUserIdPlusChannel)
{
    XMediaManager &media = Make(3);
    ASSERT_EQ(media.InitModule(nullptr), 1);
    EXPECT_EQ(media.GetVideoSource(1002), media.Channel(0));   // nothing is own before log-in
    media.Login(1000, "10.0.0.1", 9000, 0, 0);
    EXPECT_EQ(FakeChannel(0)->logins, (std::vector<std::uint16_t>{1000}));
    EXPECT_EQ(FakeChannel(2)->logins, (std::vector<std::uint16_t>{1002}));
    EXPECT_EQ(FakeChannel(7)->logins, (std::vector<std::uint16_t>{1007}));

    EXPECT_EQ(media.GetVideoSource(1000), media.Channel(0));
    EXPECT_EQ(media.GetVideoSource(1002), media.Channel(2));
    EXPECT_EQ(media.GetVideoSource(1003), nullptr);              // channel 3 was not made
    EXPECT_EQ(media.GetVideoSource(1007), media.Channel(7));
    EXPECT_EQ(media.GetVideoSource(1008), media.Channel(0));     // another participant
    EXPECT_EQ(media.GetVideoSource(999), media.Channel(0));
    EXPECT_EQ(media.GetVideoSlot(8), nullptr);
    EXPECT_EQ(media.GetVideoSlot(-1), nullptr);

    media.Exit();
    EXPECT_TRUE(MadeChannels().empty());
    EXPECT_EQ(media.OwnMediaId(), 0);
}

// Index 5 is out of range with three cameras. The fallback is also written back to g_AppInfo, so
// the stored choice matches the camera that runs. The capture on channel 0 alone gives the bits
// value 1.
TEST_F(XMediaManagerTest, SingleCameraIndexBeyondTheCamerasFallsBackToTheFirst)
{
    g_AppInfo.bVideoCapMode = 1;
    g_AppInfo.nCurCapVideoID = 5;
    XMediaManager &media = Make(3);
    media.InitModule(nullptr);
    media.StartVideoCapture();
    EXPECT_EQ(g_AppInfo.nCurCapVideoID, 0);
    ASSERT_EQ(FakeChannel(0)->capture.starts.size(), 1u);
    EXPECT_EQ(FakeChannel(0)->capture.starts[0].device, 0);
    EXPECT_EQ(media.VideoCaptureBits(), 1);
}

// For a poor network the running capture starts again at half its bit rates and half its
// sides; a capture started while it lasts starts lowered too; restoring gives the channel's own
// settings back. Nothing is started again while the state stays.
TEST_F(XMediaManagerTest, SentVideoIsLoweredAndRestoredForThePoorNetwork)
{
    // The size has to be in the ini file before the capture starts. Section VideoConfig-1 belongs
    // to channel 0, and size 21 gives 1280 x 720, which halves to 640 x 360.
    const QString ini = m_dir.filePath(QStringLiteral("ConfigVideo.ini"));
    Profile::WritePrivateProfileString(QStringLiteral("VideoConfig-1"), QStringLiteral("Size"),
                                       QStringLiteral("21"), ini);
    XMediaManager &media = Make(1);
    media.InitModule(nullptr);
    media.StartVideoCapture();
    const auto &starts = FakeChannel(0)->capture.starts;
    ASSERT_EQ(starts.size(), 1u);
    // A copy, since starts refers to the fake's own list: the list grows with every restart, which
    // can move its entries.
    const FakeMedia::StartCall full = starts[0];
    EXPECT_EQ(full.width, 1280);
    // With both rates above twice kLeastBitRate, their halves stay over that value and can be
    // expected exactly.
    ASSERT_GT(full.bitRateBig, 2 * XMediaManager::kLeastBitRate);
    ASSERT_GT(full.bitRateNormal, 2 * XMediaManager::kLeastBitRate);

    EXPECT_EQ(media.SetSendReduced(true), 1);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].width, 640);
    EXPECT_EQ(starts[1].height, 360);
    EXPECT_EQ(starts[1].bitRateBig, full.bitRateBig / 2);
    EXPECT_EQ(starts[1].bitRateNormal, full.bitRateNormal / 2);
    EXPECT_EQ(media.SetSendReduced(true), 0);
    EXPECT_EQ(starts.size(), 2u);

    // The camera started again (after a device change) while the network is poor.
    media.StartCaptureChannel(0);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[2].width, 640);
    EXPECT_EQ(starts[2].bitRateBig, full.bitRateBig / 2);

    EXPECT_EQ(media.SetSendReduced(false), 1);
    // Compared with the copy of the first start: the lowered values must not have replaced the
    // channel's own settings on the way.
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[3].width, full.width);
    EXPECT_EQ(starts[3].height, full.height);
    EXPECT_EQ(starts[3].bitRateBig, full.bitRateBig);
    EXPECT_EQ(starts[3].bitRateNormal, full.bitRateNormal);
}

TEST_F(XMediaManagerTest, CaptureStartLimitsTheSizeAndFillsTheNameLists)
{
    Profile::WritePrivateProfileString(QStringLiteral("VideoConfig-1"), QStringLiteral("Size"),
                                       QStringLiteral("23"),
                                       m_dir.filePath(QStringLiteral("ConfigVideo.ini")));
    XMediaManager &media = Make(1);
    // The host's limits cap the size from the ini file and have to be in place before the capture
    // starts, which here comes out at 640 x 480.
    m_host.limits.maxWidth = 640;
    m_host.limits.maxHeight = 480;
    media.InitModule(nullptr);
    media.StartVideoCapture();
    const auto &start = FakeChannel(0)->capture.starts.at(0);
    EXPECT_EQ(start.width, 640);
    EXPECT_EQ(start.height, 480);
    EXPECT_EQ(FakeChannel(0)->capture.netMode, 1);
    EXPECT_EQ(media.InputNames(0), (QList<QByteArray>{"Input 0", "Input 1"}));
    EXPECT_EQ(media.SizeNames(0), (QList<QByteArray>{"320 X 240", "640 X 480"}));

    const ST_DEVICE_PARAM_BLOCK &block = media.DeviceBlock();
    EXPECT_EQ(block.param.VideoCount, 1);
    EXPECT_EQ(CDeviceNameList::Read(block.captureNames, sizeof block.captureNames),
              (QList<QByteArray>{"Mic A", "Mic B"}));
    // The raw bytes pin the layout: each name ends in a zero and one more zero closes the list.
    // That makes 5 + 1 + 5 + 1 + 1 = 13 bytes to compare.
    EXPECT_EQ(std::memcmp(block.captureNames, "Mic A\0Mic B\0\0", 13), 0);
    EXPECT_EQ(CDeviceNameList::Read(block.formatNames, sizeof block.formatNames),
              (QList<QByteArray>{"001PCM", "006AAC"}));
    EXPECT_EQ(CDeviceNameList::Read(block.cameraNames, sizeof block.cameraNames),
              (QList<QByteArray>{"Cam 0"}));
    EXPECT_EQ(CDeviceNameList::Read(block.inputNames[0], sizeof block.inputNames[0]),
              (QList<QByteArray>{"Input 0", "Input 1"}));
    EXPECT_EQ(CDeviceNameList::Read(block.sizeNames[0], sizeof block.sizeNames[0]),
              (QList<QByteArray>{"320 X 240", "640 X 480"}));
}

TEST_F(XMediaManagerTest, FilteredFrameSizesKeepOnlyTheAllowedOnes)
{
    const QString client = m_dir.filePath(QStringLiteral("Client.ini"));
    Profile::WritePrivateProfileString(QStringLiteral("VideoFormat"), QStringLiteral("filter"),
                                       QStringLiteral("1"), client);
    XMediaManager &media = Make(1);
    media.InitModule(nullptr);
    media.StartVideoCapture();
    EXPECT_TRUE(media.SizeNames(0).isEmpty());     // no allowed size named

    // The filter is read anew at each capture start, so the same manager picks up the change. Here
    // nformatnum gives the number of allowed sizes and the keys count from 0; 640*480 in the file
    // matches the camera's 640 X 480 and leaves 320 X 240 out.
    Profile::WritePrivateProfileString(QStringLiteral("VideoFormat"), QStringLiteral("nformatnum"),
                                       QStringLiteral("1"), client);
    Profile::WritePrivateProfileString(QStringLiteral("VideoFormat"), QStringLiteral("0"),
                                       QStringLiteral("640*480"), client);
    media.StartCaptureChannel(0);
    EXPECT_EQ(media.SizeNames(0), (QList<QByteArray>{"640 X 480"}));
}

// Starts each test with channels 0 and 1 capturing and the client logged in as 1000. The capture
// records are emptied afterwards, so whatever a test finds there was caused by its own Apply().
class ApplyTest : public XMediaManagerTest
{
protected:
    void SetUp() override
    {
        XMediaManagerTest::SetUp();
        Make(2);
        m_media->InitModule(nullptr);
        m_media->StartVideoCapture();
        m_media->Login(1000, "10.0.0.1", 9000, 0, 0);
        for (int c = 0; c < 2; ++c)
            FakeChannel(c)->capture = FakeMedia::Capture();
    }
    void Apply(const ST_DEVICE_PARAM &p)
    {
        m_media->ApplyDeviceParams(reinterpret_cast<const std::uint8_t *>(&p), sizeof p);
    }
};

TEST_F(ApplyTest, IdenticalBlockRestartsAndWritesNothing)
{
    const QString video = m_dir.filePath(QStringLiteral("ConfigVideo.ini"));
    const QByteArray before = QFile(video).exists() ? QByteArray("exists") : QByteArray();
    Apply(m_media->Params());
    EXPECT_TRUE(FakeChannel(0)->capture.starts.empty());
    EXPECT_TRUE(FakeChannel(1)->capture.starts.empty());
    // The default -5 is no frame rate that would be written, so getting it back shows the key is
    // still missing.
    EXPECT_EQ(Profile::GetPrivateProfileInt(QStringLiteral("VideoConfig-1"),
                                            QStringLiteral("FrameRate"), -5, video),
              -5);
    Q_UNUSED(before);
}

// An input can be switched on the running capture: the fake records one selection and no start,
// and the new input is kept in the parameters.
TEST_F(ApplyTest, InputChangeReselectsWithoutRestart)
{
    ST_DEVICE_PARAM p = m_media->Params();
    p.channels[1].Input = 1;
    Apply(p);
    EXPECT_TRUE(FakeChannel(1)->capture.starts.empty());
    EXPECT_EQ(FakeChannel(1)->capture.selected, (std::vector<int>{1}));
    EXPECT_EQ(m_media->Params().channels[1].Input, 1);
}

TEST_F(ApplyTest, SizeChangeRestartsAtTheNewSizeAndLevelSet)
{
    ST_DEVICE_PARAM p = m_media->Params();
    // The level set follows the last record applied, so both channels go to 1280 x 720.
    p.channels[0].Size = 21;
    p.channels[0].FrameRate = 25;
    p.channels[1].Size = 21;
    Apply(p);
    ASSERT_EQ(FakeChannel(0)->capture.starts.size(), 1u);
    EXPECT_EQ(FakeChannel(0)->capture.starts[0].width, 1280);
    EXPECT_EQ(FakeChannel(0)->capture.starts[0].height, 720);
    EXPECT_EQ(FakeChannel(0)->capture.starts[0].frameRate, 25);
    EXPECT_EQ(m_media->Config().LevelSet(), 3);
    // The applied values are saved too: channel 0 writes to section VideoConfig-1, one above its
    // own number.
    EXPECT_EQ(Profile::GetPrivateProfileInt(QStringLiteral("VideoConfig-1"),
                                            QStringLiteral("FrameRate"), 0,
                                            m_dir.filePath(QStringLiteral("ConfigVideo.ini"))),
              25);
}

TEST_F(ApplyTest, FailedRestartsAreReportedOnceAllFailed)
{
    ST_DEVICE_PARAM p = m_media->Params();
    for (int c = 0; c < 2; ++c) {
        // A start result of 0 makes the fake's capture fail, and the size change forces a restart.
        // Each failure gives a state notice with its media id, 1000 + 0 and 1000 + 1, while the
        // failure report comes once for both.
        FakeChannel(c)->capture.startResult = 0;
        p.channels[c].Size = 3;
    }
    Apply(p);
    EXPECT_EQ(m_host.stateNotifies, (std::vector<std::uint16_t>{1000, 1001}));
    EXPECT_EQ(m_host.startFailures, 1);
    EXPECT_EQ(m_media->VideoCaptureBits(), 0);
}

TEST_F(ApplyTest, WrongLengthIsIgnored)
{
    // Size 21 is a real change, so the empty start list shows that the block was refused and not
    // merely found equal. One call is a byte short, the other has the right length but no data.
    ST_DEVICE_PARAM p = m_media->Params();
    p.channels[0].Size = 21;
    m_media->ApplyDeviceParams(reinterpret_cast<const std::uint8_t *>(&p), sizeof p - 1);
    m_media->ApplyDeviceParams(nullptr, sizeof p);
    EXPECT_TRUE(FakeChannel(0)->capture.starts.empty());
}

// ---- Remote commands --------------------------------------------------------------------

class RemoteCommandTest : public ApplyTest
{
protected:
    static constexpr std::uint16_t kOwn = 1000;
    static constexpr std::uint16_t kChair = 1008;
    static constexpr std::uint16_t kOther = 1016;

    void SetUp() override
    {
        ApplyTest::SetUp();
        // The handler works on the manager it is given here, hence TearDown drops it before the
        // manager goes. The predicate replaces the default rule and gives device rights to kChair
        // alone.
        m_handler = std::make_unique<CMediaCommandHandler>(*m_media);
        m_handler->SetRightsPredicate([](std::uint16_t sender) { return sender == kChair; });
    }
    void TearDown() override
    {
        m_handler.reset();
        ApplyTest::TearDown();
    }
    void SendSet(std::uint16_t from, std::uint16_t to, const ST_DEVICE_PARAM &p)
    {
        m_handler->OnSubCommand(from, to, SUBCOMMAND_SETDEVPARAM, &p, sizeof p);
    }
    void SendCamera(std::uint16_t from, std::uint16_t to, std::int8_t channel, std::int8_t action)
    {
        const std::int8_t payload[2] = {channel, action};
        m_handler->OnSubCommand(from, to, SUBCOMMAND_CAMERA, payload, 2);
    }
    void GiveChannelACamera(int channel)
    {
        // CommPort and CameraType describe the camera to steer. Starting from the current
        // parameters leaves the other channels' records as they are.
        ST_DEVICE_PARAM p = m_media->Params();
        p.channels[channel].CommPort = 9;
        p.channels[channel].CameraType = 6;
        Apply(p);
    }

    std::unique_ptr<CMediaCommandHandler> m_handler;
};

TEST_F(RemoteCommandTest, DeviceRequestIsAnsweredWithTheWholeBlock)
{
    // The sender has no device rights but still gets its answer: reading the parameters needs
    // none, unlike setting them.
    EXPECT_TRUE(m_handler->OnSubCommand(kOther, kOwn, SUBCOMMAND_GETDEVPARAM, nullptr, 0));
    ASSERT_EQ(m_host.sent.size(), 1u);
    EXPECT_EQ(m_host.sent[0].target, kOther);
    EXPECT_EQ(m_host.sent[0].code, SUBCOMMAND_DEVPARAM);
    ASSERT_EQ(m_host.sent[0].data.size(), 4481);
    ST_DEVICE_PARAM_BLOCK block;
    std::memcpy(&block, m_host.sent[0].data.constData(), sizeof block);
    EXPECT_EQ(std::memcmp(&block.param, &m_media->Params(), sizeof block.param), 0);
    EXPECT_FALSE(m_handler->OnSubCommand(kOther, kOwn, 0x101, nullptr, 0));
}

struct SetCase
{
    const char *name;
    std::uint16_t from;
    std::uint16_t to;
    std::function<void(ST_DEVICE_PARAM &)> change;
    bool applied;
};

class RemoteSetTest : public RemoteCommandTest, public ::testing::WithParamInterface<SetCase>
{
};

// Every case asks for size 21 on channel 0 and then makes its own change. A refused block may
// neither restart the capture nor reach the stored parameters.
TEST_P(RemoteSetTest, OnlyCheckedBlocksFromTheRightSenderForThisClientApply)
{
    const SetCase &c = GetParam();
    ST_DEVICE_PARAM p = m_media->Params();
    p.channels[0].Size = 21;
    c.change(p);
    SendSet(c.from, c.to, p);
    EXPECT_EQ(!FakeChannel(0)->capture.starts.empty(), c.applied);
    EXPECT_EQ(m_media->Params().channels[0].Size == 21, c.applied);
}

// Each refused case differs from FromTheChair in one point, which makes that point the reason. A
// bad field refuses the whole block: the bad MaxBitrate sits in channel 1, yet the valid size for
// channel 0 is dropped too.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteSetTest,
    ::testing::Values(
        SetCase{"FromTheChair", 1008, 1000, [](ST_DEVICE_PARAM &) {}, true},
        SetCase{"FromAnotherParticipant", 1016, 1000, [](ST_DEVICE_PARAM &) {}, false},
        SetCase{"ToEverybody", 1008, 0, [](ST_DEVICE_PARAM &) {}, false},
        SetCase{"ToAnotherClient", 1008, 1016, [](ST_DEVICE_PARAM &) {}, false},
        SetCase{"BadVideoCount", 1008, 1000, [](ST_DEVICE_PARAM &p) { p.VideoCount = 9; }, false},
        SetCase{"BadMaxBitrate", 1008, 1000,
                [](ST_DEVICE_PARAM &p) { p.channels[1].MaxBitrate = 300; }, false},
        SetCase{"BadCaptureDevice", 1008, 1000, [](ST_DEVICE_PARAM &p) { p.Capture = 7; },
                false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RemoteCommandTest, WithoutARuleOnlyTheOwnClientMayChangeDevices)
{
    CMediaCommandHandler plain(*m_media);
    EXPECT_TRUE(plain.HasDeviceRights(kOwn));
    EXPECT_FALSE(plain.HasDeviceRights(kChair));
    EXPECT_FALSE(plain.HasDeviceRights(0));
}

TEST_F(RemoteCommandTest, CameraCommandsNeedTheRightAndAnOwnCamera)
{
    SendCamera(kChair, kOwn, 0, 1);
    EXPECT_EQ(m_media->CameraChannel(), -1);         // channel 0 has no camera: dropped

    // Both channels get a camera first, so the refusals that follow come from the sender, the
    // target or the channel number and not from a missing camera. CameraChannel stays -1 until a
    // command is accepted.
    GiveChannelACamera(0);
    GiveChannelACamera(1);
    SendCamera(kOther, kOwn, 0, 1);
    EXPECT_EQ(m_media->CameraChannel(), -1);         // no right
    SendCamera(kChair, kOther, 0, 1);
    EXPECT_EQ(m_media->CameraChannel(), -1);         // not this client's camera
    SendCamera(kChair, kOwn, 7, 1);
    EXPECT_EQ(m_media->CameraChannel(), -1);         // the broadcast channel has no camera
    SendCamera(kChair, kOwn, -3, 1);
    EXPECT_EQ(m_media->CameraChannel(), -1);

    SendCamera(kChair, kOwn, 0, 1);
    SendCamera(kChair, kOwn, 0, 9);
    EXPECT_EQ(m_media->CameraChannel(), 0);
    SendCamera(kChair, kOwn, 1, 3);
    EXPECT_EQ(m_media->CameraChannel(), 1);
    m_media->FlushCamera();

    // A camera change on another channel leaves the controller of channel 1 alone; one on its
    // own channel drops it for a new one.
    ST_DEVICE_PARAM p = m_media->Params();
    p.channels[0].CommPort = 8;
    p.channels[0].Size = 3;
    Apply(p);
    EXPECT_EQ(m_media->CameraChannel(), 1);
    // CommPort 0 takes the camera away, so no new controller follows the dropped one and
    // CameraChannel is -1 again.
    p.channels[1].CommPort = 0;
    p.channels[1].Size = 3;
    Apply(p);
    EXPECT_EQ(m_media->CameraChannel(), -1);
    m_media->FlushCamera();
}

} // namespace

// The network samples come from channel 0 as whole 6-byte records; a channel that reports
// more than the buffer or a torn record never makes the room read beyond the buffer.
TEST_F(XMediaManagerTest, NetworkSamplesAreWholeRecordsOfChannelZero)
{
    XMediaManager &media = Make(1);
    EXPECT_TRUE(media.QueryAudioLevels().empty()) << "no channel object yet";
    ASSERT_EQ(media.InitModule(nullptr), 1);
    const QByteArray two = QByteArray::fromHex("e803" "20030000" "f003" "c8000000");
    struct Case
    {
        const char *name;
        QByteArray written;
        std::int64_t reported;   // -1: what was written
        QByteArray prefix;       // what the samples start with
        bool wholeBuffer;        // capped at the buffer instead of ending after the prefix
    };
    // The torn case writes 12 + 2 = 14 bytes and gets 12 back. The last case writes 12 but reports
    // 1 << 30: the result is cut to whole records within the buffer and still starts with the 12
    // bytes written.
    const std::vector<Case> cases = {
        {"TwoRecords", two, -1, two, false},
        {"TornRecordDropped", two + QByteArray::fromHex("f803"), -1, two, false},
        {"NothingReceived", QByteArray(), -1, QByteArray(), false},
        {"OverReportedLengthIsCapped", two, 1 << 30, two, true},
    };
    for (const Case &c : cases) {
        FakeChannel(0)->netSamples = c.written;
        FakeChannel(0)->reportedLength = c.reported;
        const std::vector<std::uint8_t> got = media.QueryAudioLevels();
        const QByteArray bytes(reinterpret_cast<const char *>(got.data()), qsizetype(got.size()));
        EXPECT_TRUE(bytes.startsWith(c.prefix)) << c.name;
        EXPECT_EQ(bytes.size() % 6, 0) << c.name;
        if (c.wholeBuffer)
            EXPECT_GT(bytes.size(), c.prefix.size()) << c.name;
        else
            EXPECT_EQ(bytes, c.prefix) << c.name;
    }
}

// The program makes the process-wide manager when the room or the settings first ask for it,
// once; before the application allows it (and after its exit has begun) nothing is made.
TEST(MediaManagerOnFirstUse, MadeOnceWhileAllowedAndNeverOtherwise)
{
    CConfigManger::Instance();
    // The process-wide pointer is set aside so the test starts without a manager, and put back at
    // the end for the tests that follow.
    XMediaManager *saved = std::exchange(g_pMediaManager, nullptr);
    EXPECT_EQ(TheMediaManager(), nullptr);

    SetMediaManagerMadeOnFirstUse(true);
    XMediaManager *made = TheMediaManager();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(g_pMediaManager, made);
    EXPECT_EQ(TheMediaManager(), made);

    // Making is switched off before the delete, or the next TheMediaManager() call would create
    // another. std::exchange clears the pointer before the destructor runs, so nothing can reach a
    // half-destroyed manager through it.
    SetMediaManagerMadeOnFirstUse(false);
    delete std::exchange(g_pMediaManager, nullptr);
    EXPECT_EQ(TheMediaManager(), nullptr);
    g_pMediaManager = saved;
}
