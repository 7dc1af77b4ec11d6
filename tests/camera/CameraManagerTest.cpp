// The camera thread of the own cameras, the routing of camera requests and the 0x107 payload.

#include "camera/CameraTestSupport.h"
#include "camera/PtyLine.h"

#include "camera/CameraAction.h"
#include "camera/CameraFactory.h"
#include "camera/CameraRequest.h"
#include "camera/CameraSettings.h"
#include "camera/XCameraManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

using CameraTest::Hex;
using CameraTest::ToHex;

namespace {

// One call of the result handler. The thread id is taken inside the handler, which lets a test
// prove that the work left the calling thread.
struct Result
{
    unsigned channel;
    int action;
    int result;
    std::thread::id thread;
};

// The manager reaches back into this fixture through two callbacks, the settings source and the
// result handler. Both take m_mutex because the test body uses the same map and list from its own
// thread. Tests create the manager as a local variable, so it is destroyed before the fixture
// members that the callbacks use through their captured this pointer.
class CameraManagerTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs without a
    // working line.
    void SetUp() override { ASSERT_TRUE(m_line.IsValid()); }

    XCameraManager::SettingsSource Source()
    {
        // Settings are returned by value, so nothing refers into the map once the lock is
        // released. A channel without an entry yields default settings, which stand for a camera
        // that is not configured.
        return [this](unsigned channel) {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_settings.find(channel);
            return it == m_settings.end() ? CameraSettings {} : it->second;
        };
    }

    void SetChannel(unsigned channel, const CameraSettings &s)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_settings[channel] = s;
    }

    // Results are collected from this call on, so a test installs the handler before its first
    // request.
    void Record(XCameraManager &manager)
    {
        manager.SetResultHandler([this](unsigned channel, int action, int result) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_results.push_back({channel, action, result, std::this_thread::get_id()});
        });
    }

    // Swaps the list for an empty one under the lock, so a later call returns just the newer
    // results. Call Flush on the manager first, otherwise requests still waiting would be missing
    // from the list.
    std::vector<Result> TakeResults()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_results, {});
    }

    PtyLine m_line;
    std::mutex m_mutex;
    std::map<unsigned, CameraSettings> m_settings;
    std::vector<Result> m_results;
};

} // namespace

TEST_F(CameraManagerTest, ActionsRunOnTheCameraThreadInOrder)
{
    ASSERT_TRUE(CameraTest::MapComPort(5, m_line.DevicePath()));
    // The values are port, camera type, address and baud rate, in that order. Address 0 appears as
    // 01 in the Pelco D frames below.
    SetChannel(2, {5, kCameraPelcoD, 0, 9600});
    XCameraManager manager(Source());
    Record(manager);

    manager.ControlCamera(2, kCameraLeft);
    manager.ControlCamera(2, kCameraStop);
    manager.ControlCamera(2, 77); // unknown actions stop
    manager.Flush();

    // Three requests give two frames: the left move and its stop. Action 77 is handled as another
    // stop, and by then nothing is running, so it sends nothing. In the first frame the last byte
    // is the sum of the five before it: 01 + 00 + 04 + 20 + 00 = 25 hex.
    EXPECT_EQ(ToHex(m_line.ReadAvailable()),
              ToHex(Hex("FF 01 00 04 20 00 25 FF 01 00 00 00 00 01")));
    const std::vector<Result> results = TakeResults();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].action, kCameraLeft);
    EXPECT_EQ(results[0].result, 1);
    // The handler receives the number that was requested, not the stop that was carried out in its
    // place.
    EXPECT_EQ(results[2].action, 77);
    for (const Result &r : results) {
        EXPECT_EQ(r.channel, 2u);
        EXPECT_NE(r.thread, std::this_thread::get_id()) << "serial I/O stays off this thread";
    }
}

TEST_F(CameraManagerTest, AnotherChannelGetsItsOwnCamera)
{
    PtyLine second;
    ASSERT_TRUE(second.IsValid());
    ASSERT_TRUE(CameraTest::MapComPort(5, m_line.DevicePath()));
    ASSERT_TRUE(CameraTest::MapComPort(6, second.DevicePath()));
    SetChannel(0, {5, kCameraPelcoP, 1, 9600});
    SetChannel(1, {6, kCameraPelcoSd, 3, 0}); // 0: the protocol's own rate
    XCameraManager manager(Source());

    manager.ControlCamera(0, kCameraZoomB);
    manager.ControlCamera(1, kCameraZoomB);
    manager.Flush();
    // Here the check byte is the exclusive or of the bytes before it: A0, 01, 20 and AF give 2E.
    EXPECT_EQ(ToHex(m_line.ReadAvailable()), ToHex(Hex("A0 01 00 20 00 00 AF 2E")));
    EXPECT_EQ(ToHex(second.ReadAvailable()), ToHex(Hex("FF 03 00 20 0A 0A 37")));
    // The port is opened on the camera thread, so the line settings are meaningful only after
    // Flush. The configured rate of 0 must have become 2400.
    const termios tio = second.Settings();
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B2400));
}

TEST_F(CameraManagerTest, UnusableCameraReportsFailureAndIsTriedAgain)
{
    XCameraManager manager(Source());
    Record(manager);

    manager.ControlCamera(3, kCameraUp); // nothing configured
    SetChannel(4, {8, kCameraTac, 0, 9600});
    ASSERT_TRUE(CameraTest::MapComPort(8, QStringLiteral("/nonexistent/ttyCAM")));
    manager.ControlCamera(4, kCameraUp); // port missing
    // This Flush must come before the port is mapped again. Otherwise the camera thread might
    // handle the first request with the new path and succeed where a failure is expected.
    manager.Flush();

    ASSERT_TRUE(CameraTest::MapComPort(8, m_line.DevicePath()));
    // Same channel and same settings as the failed request; just the device behind port 8 has
    // changed. Success shows that the earlier failure is not remembered.
    manager.ControlCamera(4, kCameraDown);
    manager.Flush();

    const std::vector<Result> results = TakeResults();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].result, 0);
    EXPECT_EQ(results[1].result, 0);
    EXPECT_EQ(results[2].result, 1);
    // One frame is on the wire, from the third request. Its last two bytes are the low byte of the
    // sum of the others, written as hex digits in ASCII: the sum is 154 hex, so 54 becomes 35 34.
    EXPECT_EQ(ToHex(m_line.ReadAvailable()), ToHex(Hex("2A 30 30 36 02 32 00 30 30 35 34")));
}

TEST_F(CameraManagerTest, HeldButtonRepeatsDoNotPileUp)
{
    ASSERT_TRUE(CameraTest::MapComPort(5, m_line.DevicePath()));
    SetChannel(0, {5, kCameraTac, 0, 9600}); // TAC sends every repeat
    XCameraManager manager(Source());

    for (int i = 0; i < 20; ++i)
        manager.ControlCamera(0, kCameraLeft);
    manager.Flush();
    const QByteArray wire = m_line.ReadAvailable();
    // A TAC frame is 11 bytes long, so 20 separate moves would put 220 bytes on the line. Up to
    // two frames are accepted because the first request may already be running when the repeats
    // arrive, and the exact timing between the two threads is not fixed.
    const int frames = static_cast<int>(wire.size() / 11);
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 2);
}

TEST_F(CameraManagerTest, RemoteCommandSteersTheNamedChannel)
{
    ASSERT_TRUE(CameraTest::MapComPort(5, m_line.DevicePath()));
    SetChannel(1, {5, kCameraPelcoD, 0, 9600});
    XCameraManager manager(Source());
    Record(manager);

    // The payload is two bytes, the channel and then the action.
    const char up[] = {1, kCameraUp};
    EXPECT_TRUE(manager.OnRemoteCameraCommand(up, 2));
    const char shortPayload[] = {1};
    EXPECT_FALSE(manager.OnRemoteCameraCommand(shortPayload, 1));
    const char badChannel[] = {static_cast<char>(-1), kCameraUp};
    EXPECT_FALSE(manager.OnRemoteCameraCommand(badChannel, 2));
    // The length alone would be acceptable here, so this shows that the null data pointer is
    // checked as well.
    EXPECT_FALSE(manager.OnRemoteCameraCommand(nullptr, 2));
    manager.Flush();

    EXPECT_EQ(ToHex(m_line.ReadAvailable()), ToHex(Hex("FF 01 00 08 10 10 29")));
    // The three rejected payloads must not reach the camera thread, so they leave no result
    // either.
    EXPECT_EQ(TakeResults().size(), 1u);

    // Releasing closes the port; the next request opens it again.
    manager.ReleaseCamera();
    // The upward move was never stopped, yet this stop sends nothing: the record of the running
    // move went away with the old controller. Since the line was last read before ReleaseCamera,
    // the empty read also shows that releasing sent no frame.
    const char stop[] = {1, kCameraStop};
    EXPECT_TRUE(manager.OnRemoteCameraCommand(stop, 2));
    manager.Flush();
    EXPECT_EQ(ToHex(m_line.ReadAvailable(100)), std::string()) << "a new controller runs nothing";
}

TEST(CameraRequestTest, RoutesToTheOwnerOrTheOwnCamera)
{
    // A media id carries the channel in its low three bits and the user in the rest. For example
    // 0x004B is channel 3 of user 0x0048, and 0xFFFF is channel 7 of user 0xFFF8. The request
    // stays local when that user equals ownUser.
    const struct
    {
        std::uint16_t mediaId;
        std::uint8_t action;
        std::uint16_t ownUser;
        bool remote;
        std::uint16_t target;
        unsigned channel;
    } cases[] = {
        {0x0048, 3, 0x0048, false, 0, 0}, {0x004B, 6, 0x0048, false, 0, 3},
        {0x0051, 1, 0x0048, true, 0x0050, 1}, {0xFFFF, 0, 0x0048, true, 0xFFF8, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mediaId);
        std::vector<std::pair<std::uint16_t, QByteArray>> sent;
        std::vector<std::pair<unsigned, int>> local;
        RouteCameraRequest(
            c.mediaId, c.action, c.ownUser,
            [&](std::uint16_t target, std::uint16_t sub, const QByteArray &data) {
                EXPECT_EQ(sub, SUBCOMMAND_CAMERA);
                sent.emplace_back(target, data);
                return true;
            },
            [&](unsigned channel, int action) { local.emplace_back(channel, action); });
        // Exactly one of the two callbacks may fire, so each branch also checks that the other
        // list stayed empty.
        if (c.remote) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_TRUE(local.empty());
            EXPECT_EQ(sent[0].first, c.target);
            const char expected[] = {char(c.channel), char(c.action)};
            EXPECT_EQ(sent[0].second, QByteArray(expected, 2));
            RemoteCameraCommand parsed;
            // Feeding the sent bytes to the parser ties both ends of the message together: what
            // routing packs, the receiver must read back unchanged.
            ASSERT_TRUE(ParseCameraCommand(sent[0].second.constData(), 2, &parsed));
            EXPECT_EQ(parsed.channel, int(c.channel));
            EXPECT_EQ(parsed.action, int(c.action));
        } else {
            ASSERT_EQ(local.size(), 1u);
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(local[0], std::make_pair(c.channel, int(c.action)));
        }
    }
}

TEST(CameraSettingsTest, ReadsTheChannelSectionOfTheVideoSettings)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ConfigVideo.ini"));
    EXPECT_FALSE(ReadCameraSettings(ini, 0).IsConfigured()) << "missing file";

    ASSERT_TRUE(WriteCameraSettings(ini, 2, {3, kCameraPelcoP1, 253, 4800}));
    const CameraSettings s = ReadCameraSettings(ini, 2);
    EXPECT_TRUE(s.IsConfigured());
    EXPECT_EQ(s.port, 3);
    EXPECT_EQ(s.cameraType, kCameraPelcoP1);
    EXPECT_EQ(s.address, 253);
    EXPECT_EQ(s.baudRate, 4800);

    ASSERT_TRUE(WriteCameraSettings(ini, 1, {3, -1, 0, 9600}));
    EXPECT_FALSE(ReadCameraSettings(ini, 1).IsConfigured()) << "no camera type";
    // The section of channel 1 is written again with a valid camera type, which leaves port 0 as
    // the sole reason for not being configured.
    ASSERT_TRUE(WriteCameraSettings(ini, 1, {0, kCameraTac, 0, 9600}));
    EXPECT_FALSE(ReadCameraSettings(ini, 1).IsConfigured()) << "no port";
}
