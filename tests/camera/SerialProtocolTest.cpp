// The serial camera protocols on a real terminal line: what each operation puts on the wire,
// and the line settings each protocol opens with.

#include "camera/CameraTestSupport.h"
#include "camera/PtyLine.h"

#include "camera/CameraAction.h"
#include "camera/CameraFactory.h"
#include "camera/ICameraCtrl.h"

#include <gtest/gtest.h>

#include <memory>

using CameraTest::Hex;
using CameraTest::ToHex;

namespace {

// Used both to map the port and to open it; the two must agree, or the camera would not open the
// test line.
constexpr unsigned kTestPort = 3;

// One protocol with the frames expected from it, written as hex text that Hex turns into bytes for
// the comparison.
struct ProtocolCase
{
    int type;
    // A protocol need not send it: the Videotrec row passes 7, and none of its frames holds that
    // value.
    unsigned char address; // given to the factory
    int defaultBaud;
    const char *up;
    const char *down;
    const char *left;
    const char *right;
    const char *zoomA;
    const char *zoomB;
    // Stop has two expected frames because some protocols end a pan or tilt differently from a
    // zoom. The Sony row expects 81 01 06 01 10 10 03 03 FF 00 after a direction but 81 01 04 07
    // 00 FF 00 after a zoom.
    const char *panTiltStop;
    const char *zoomStop;
};

// Joins two fixed frames and a third one carrying c and p, so a single move is expected to write
// all three. Both arguments must be string literals, since adjacent literals are what the compiler
// joins.
#define VC(c, p) "FF 30 30 00 90 30 EF FF 30 30 00 A0 31 EF FF 30 30 00 " c " " p " EF"

// The check bytes can be worked out by hand when a row changes. Pelco-D adds the bytes after FF:
// 01+00+08+10+10 = 29. Pelco-P XORs everything before the last byte: A0^01^00^08^00^30^AF = 36.
// Videotrec keeps the low seven bits of the sum: FA+01 = FB gives 7B. Tac writes the low byte of
// its sum as two hex digits in ASCII: a sum of 153 gives 53, sent as 35 33.
const ProtocolCase kProtocols[] = {
    // Pelco-D raises the address of the settings by one.
    {kCameraPelcoD, 0, 9600, "FF 01 00 08 10 10 29", "FF 01 00 10 10 10 31",
     "FF 01 00 04 20 00 25", "FF 01 00 02 20 00 23", "FF 01 00 40 0A 0A 55",
     "FF 01 00 20 0A 0A 35", "FF 01 00 00 00 00 01", "FF 01 00 00 00 00 01"},
    {kCameraPelcoSd, 1, 2400, "FF 01 00 08 10 10 29", "FF 01 00 10 10 10 31",
     "FF 01 00 04 20 00 25", "FF 01 00 02 20 00 23", "FF 01 00 40 0A 0A 55",
     "FF 01 00 20 0A 0A 35", "FF 01 00 00 00 00 01", "FF 01 00 00 00 00 01"},
    {kCameraPelcoP, 1, 9600, "A0 01 00 08 00 30 AF 36", "A0 01 00 10 00 30 AF 2E",
     "A0 01 00 04 10 00 AF 1A", "A0 01 00 02 10 00 AF 1C", "A0 01 00 40 00 00 AF 4E",
     "A0 01 00 20 00 00 AF 2E", "A0 01 00 00 00 00 AF 0E", "A0 01 00 00 00 00 AF 0E"},
    {kCameraPelcoP1, 1, 9600, "A0 01 10 00 00 30 AF 2E", "A0 01 40 00 00 30 AF 7E",
     "A0 01 00 08 10 00 AF 16", "A0 01 00 10 10 00 AF 0E", "A0 01 00 40 00 00 AF 4E",
     "A0 01 00 20 00 00 AF 2E", "A0 01 00 00 00 00 AF 0E", "A0 01 00 00 00 00 AF 0E"},
    {kCameraSonyEvi, 7, 9600, "81 01 06 01 03 07 03 01 FF 00", "81 01 06 01 03 07 03 02 FF 00",
     "81 01 06 01 09 10 01 03 FF 00", "81 01 06 01 09 10 02 03 FF 00", "81 01 04 07 24 FF 00",
     "81 01 04 07 34 FF 00", "81 01 06 01 10 10 03 03 FF 00", "81 01 04 07 00 FF 00"},
    {kCameraVcC50i, 7, 9600, VC("53", "33"), VC("53", "34"), VC("53", "32"), VC("53", "31"),
     VC("A2", "32"), VC("A2", "31"), "FF 30 30 00 53 30 EF FF 30 30 00 90 31 EF",
     "FF 30 30 00 A2 30 EF FF 30 30 00 90 31 EF"},
    {kCameraVideotrecPwt, 7, 9600, "FA 01 00 00 60 00 5B", "FA 02 00 00 60 00 5C",
     "FA 03 00 00 60 00 5D", "FA 04 00 00 60 00 5E", "FA 0C 00 00 60 00 66",
     "FA 0B 00 00 60 00 65", "FA 01 00 00 00 00 7B", "FA 01 00 00 00 00 7B"},
    {kCameraTac, 7, 9600, "2A 30 30 36 01 32 00 30 30 35 33", "2A 30 30 36 02 32 00 30 30 35 34",
     "2A 30 30 36 03 30 30 32 00 35 35", "2A 30 30 36 04 30 30 32 00 35 36",
     "2A 30 30 37 35 30 32 30 30 42 38", "2A 30 30 37 35 30 34 30 30 42 41",
     "2A 30 30 37 35 30 39 30 30 42 46", "2A 30 30 37 35 30 39 30 30 42 46"},
};

#undef VC

// termios reports speeds as B constants, not as plain numbers. A rate not listed here becomes B0,
// so a new default rate in the table needs its own case.
speed_t SpeedConstant(int baud)
{
    switch (baud) {
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    default: return B0;
    }
}

struct CameraDeleter
{
    // ReleaseZNPTZ wants the address of a pointer, so it gets that of the local parameter; the
    // unique_ptr's own pointer is out of its reach.
    void operator()(ICameraCtrl *c) const { ReleaseZNPTZ(&c); }
};
using CameraPtr = std::unique_ptr<ICameraCtrl, CameraDeleter>;

class SerialProtocolTest : public ::testing::TestWithParam<std::tuple<ProtocolCase, int>>
{
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no camera is opened on an
    // unmapped port.
    void SetUp() override
    {
        ASSERT_TRUE(m_line.IsValid());
        ASSERT_TRUE(CameraTest::MapComPort(kTestPort, m_line.DevicePath()));
    }

    // Runs an action and returns what reached the far end.
    QByteArray Run(ICameraCtrl &camera, int action)
    {
        PerformCameraAction(camera, action);
        // Reading after each action keeps the bytes of one frame out of the next comparison.
        return m_line.ReadAvailable();
    }

    // Outlives the camera, which is local to the test body and so is released while the line still
    // exists.
    PtyLine m_line;
};

} // namespace

// Every operation of every serial protocol, each move followed by Stop, at the protocol's own
// baud rate and at another one.
TEST_P(SerialProtocolTest, EveryOperationWritesItsFrameAtTheConfiguredLineSettings)
{
    const auto &[pc, baudChoice] = GetParam();
    // No row has 19200 as its default, so the second choice always differs from the protocol's own
    // rate.
    const int baud = baudChoice == 0 ? pc.defaultBaud : 19200;

    CameraPtr camera(CreateZNPTZ(pc.type, pc.address, 0));
    ASSERT_TRUE(camera);
    // Skipped for choice 0, so that run proves the default rate; otherwise the rate is set before
    // Open, which has to apply it.
    if (baudChoice != 0) {
        EXPECT_EQ(camera->SetBaudRate(baud), baud);
    }
    ASSERT_EQ(camera->Open(kTestPort), 1);

    const termios tio = m_line.Settings();
    EXPECT_EQ(cfgetospeed(&tio), SpeedConstant(baud));
    EXPECT_EQ(cfgetispeed(&tio), SpeedConstant(baud));
    // The character size is a field of several bits, so the whole CSIZE mask is compared instead
    // of testing one flag.
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & PARENB, 0u) << "no parity";
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u) << "one stop bit";

    const struct
    {
        int action;
        const char *frame;
        const char *stop;
    } moves[] = {
        {kCameraUp, pc.up, pc.panTiltStop},       {kCameraDown, pc.down, pc.panTiltStop},
        {kCameraLeft, pc.left, pc.panTiltStop},   {kCameraRight, pc.right, pc.panTiltStop},
        {kCameraZoomA, pc.zoomA, pc.zoomStop},    {kCameraZoomB, pc.zoomB, pc.zoomStop},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(CameraActionName(m.action));
        EXPECT_EQ(ToHex(Run(*camera, m.action)), ToHex(Hex(m.frame)));
        // Stop must directly follow its move, because the expected frame depends on which move
        // came before.
        EXPECT_EQ(ToHex(Run(*camera, kCameraStop)), ToHex(Hex(m.stop)));
    }
}

// Eight protocols times two baud choices make sixteen tests.
INSTANTIATE_TEST_SUITE_P(
    AllSerialProtocols, SerialProtocolTest,
    ::testing::Combine(::testing::ValuesIn(kProtocols), ::testing::Values(0, 1)),
    [](const ::testing::TestParamInfo<SerialProtocolTest::ParamType> &info) {
        // The name becomes part of the test name, so it must be unique per protocol and hold only
        // letters, digits and underscores.
        return GetPTZName(std::get<0>(info.param).type).toStdString()
               + (std::get<1>(info.param) == 0 ? "_OwnBaud" : "_19200");
    });
