// The serial port and the move rules of the serial protocols on a real terminal line.

#include "camera/CameraTestSupport.h"
#include "camera/PtyLine.h"

#include "camera/CameraAction.h"
#include "camera/CameraFactory.h"
#include "camera/ICameraCtrl.h"
#include "camera/PelcoControler.h"
#include "camera/SerialCameraControler.h"
#include "camera/SerialPort.h"

#include <gtest/gtest.h>

#include <memory>

using CameraTest::Hex;
using CameraTest::ToHex;

namespace {

// The numbers show up in expected texts: port 3 is reported as "com3", and the error for port 7
// names "com7".
constexpr unsigned kPortA = 3;
constexpr unsigned kPortB = 4;
constexpr unsigned kMissingPort = 7;

// The release function wants the address of a pointer and sets it to null. Here that is the
// by-value parameter, which is enough because unique_ptr gives up its own pointer itself.
struct CameraDeleter
{
    void operator()(ICameraCtrl *c) const { ReleaseZNPTZ(&c); }
};
using CameraPtr = std::unique_ptr<ICameraCtrl, CameraDeleter>;

// Each test gets a fresh line, and SetUp maps port A to it again. That is necessary because the
// mapping is kept in a file, and one of the tests points port A at a path that does not exist.
class SerialLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_line.IsValid());
        ASSERT_TRUE(CameraTest::MapComPort(kPortA, m_line.DevicePath()));
    }

    // A failed Open is recorded as a test failure, but the controller is still returned. The
    // callers' check of the pointer therefore covers creation, not the open port.
    CameraPtr OpenCamera(int type, unsigned char address = 1)
    {
        CameraPtr camera(CreateZNPTZ(type, address, 0));
        if (camera) {
            EXPECT_EQ(camera->Open(kPortA), 1);
        }
        return camera;
    }

    // Reading consumes the bytes, so each call shows just what was sent since the previous one.
    // When nothing arrives it waits the full default time before returning an empty string.
    std::string Wire() { return ToHex(m_line.ReadAvailable()); }

    PtyLine m_line;
};

} // namespace

TEST_F(SerialLineTest, PelcoAddressByClass)
{
    // Pelco D puts the address on the wire one higher, 0 as 1 and 253 as 254. The other three
    // classes send it as given.
    const struct
    {
        int type;
        unsigned char address;
        unsigned char onWire;
    } cases[] = {
        {kCameraPelcoD, 0, 1},   {kCameraPelcoD, 253, 254}, {kCameraPelcoSd, 0, 0},
        {kCameraPelcoSd, 15, 15}, {kCameraPelcoP, 0, 0},     {kCameraPelcoP1, 253, 253},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << GetPTZName(c.type).toStdString() << " "
                                        << int(c.address));
        CameraPtr camera = OpenCamera(c.type, c.address);
        ASSERT_TRUE(camera);
        EXPECT_EQ(static_cast<CPelcoControler *>(camera.get())->GetAddress(), c.onWire);
        EXPECT_EQ(camera->TurnLeft(), 1);
        const QByteArray frame = m_line.ReadAvailable();
        ASSERT_GE(frame.size(), 2);
        // Byte 0 is the start byte of the frame and byte 1 the address.
        EXPECT_EQ(static_cast<unsigned char>(frame.at(1)), c.onWire);
        // All rows share one line, so the move is stopped and its frame drained before the next
        // controller opens the port.
        camera->Stop();
        m_line.ReadAvailable();
    }
}

TEST_F(SerialLineTest, MoveOfTheKindThatRunsIsRefusedUntilStop)
{
    CameraPtr camera = OpenCamera(kCameraPelcoD, 0);
    ASSERT_TRUE(camera);

    EXPECT_EQ(camera->Stop(), 1);
    EXPECT_EQ(Wire(), std::string()) << "stop with nothing running sends nothing";

    EXPECT_EQ(camera->TurnLeft(), 1);
    EXPECT_EQ(Wire(), ToHex(Hex("FF 01 00 04 20 00 25")));
    EXPECT_EQ(camera->TurnLeft(), 0);
    EXPECT_EQ(camera->TurnUp(), 0);
    EXPECT_EQ(Wire(), std::string()) << "pan and tilt are refused while a pan runs";

    // Zoom is tracked apart from pan and tilt, so it is accepted while the pan runs. A second zoom
    // is then refused, even in the other direction.
    EXPECT_EQ(camera->ZoomA(), 1);
    EXPECT_EQ(Wire(), ToHex(Hex("FF 01 00 40 0A 0A 55")));
    EXPECT_EQ(camera->ZoomB(), 0);

    EXPECT_EQ(camera->Stop(), 1);
    // The two frames are identical because one stop frame goes out for each kind of move that was
    // running.
    EXPECT_EQ(Wire(), ToHex(Hex("FF 01 00 00 00 00 01 FF 01 00 00 00 00 01")))
        << "pan/tilt stop, then zoom stop";
    // The same move was refused above while the pan ran; the stop has cleared that state.
    EXPECT_EQ(camera->TurnUp(), 1);
    EXPECT_EQ(Wire(), ToHex(Hex("FF 01 00 08 10 10 29")));
}

TEST_F(SerialLineTest, ViscaStopsOnlyWhatRuns)
{
    CameraPtr camera = OpenCamera(kCameraSonyEvi);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->Stop(), 1);
    EXPECT_EQ(Wire(), std::string());
    EXPECT_EQ(camera->ZoomA(), 1);
    EXPECT_EQ(camera->TurnRight(), 1);
    // Drops the two move frames, so that the comparison below sees the stop frames alone.
    m_line.ReadAvailable();
    EXPECT_EQ(camera->Stop(), 1);
    // Pan/tilt is stopped before zoom although the zoom was started first, so the order does not
    // depend on the order of the moves.
    EXPECT_EQ(Wire(), ToHex(Hex("81 01 06 01 10 10 03 03 FF 00 81 01 04 07 00 FF 00")));
}

TEST_F(SerialLineTest, VcC50iPreparesEachMoveAndClosesEachStop)
{
    CameraPtr camera = OpenCamera(kCameraVcC50i);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->TurnLeft(), 1);
    EXPECT_EQ(camera->TurnLeft(), 0);
    EXPECT_EQ(camera->Stop(), 1);
    // The first three frames belong to the accepted move: two that prepare it and the move itself.
    // The refused repeat adds nothing. The last two come from Stop: one that ends the move and the
    // closing frame, which the second Stop below sends on its own.
    EXPECT_EQ(Wire(), ToHex(Hex("FF 30 30 00 90 30 EF FF 30 30 00 A0 31 EF FF 30 30 00 53 32 EF "
                                "FF 30 30 00 53 30 EF FF 30 30 00 90 31 EF")));
    EXPECT_EQ(camera->Stop(), 1);
    EXPECT_EQ(Wire(), ToHex(Hex("FF 30 30 00 90 31 EF"))) << "the closing frame always";
}

TEST_F(SerialLineTest, PwtAlwaysSendsItsStopFrame)
{
    CameraPtr camera = OpenCamera(kCameraVideotrecPwt);
    ASSERT_TRUE(camera);
    // The result is 0 because nothing was running, yet the frame still goes out. A caller cannot
    // conclude from 0 that the line stayed silent.
    EXPECT_EQ(camera->Stop(), 0);
    EXPECT_EQ(Wire(), ToHex(Hex("FA 01 00 00 00 00 7B")));
    EXPECT_EQ(camera->ZoomB(), 1);
    EXPECT_EQ(camera->ZoomA(), 0);
    // One frame, since the opposite zoom was refused. The last byte is the low seven bits of the
    // sum of the others: FA + 0B + 60 = 165 hex, which leaves 65.
    EXPECT_EQ(Wire(), ToHex(Hex("FA 0B 00 00 60 00 65")));
}

TEST_F(SerialLineTest, TacSendsEveryOperation)
{
    CameraPtr camera = OpenCamera(kCameraTac);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->TurnLeft(), 1);
    // The repeat succeeds where the Pelco controllers refuse it, because this protocol does not
    // hold back a move that is already running.
    EXPECT_EQ(camera->TurnLeft(), 1);
    const QByteArray left = Hex("2A 30 30 36 03 30 30 32 00 35 35");
    EXPECT_EQ(Wire(), ToHex(left + left));
}

TEST_F(SerialLineTest, OpenKeepsTheOpenPortAndMovesToAnotherOne)
{
    CameraPtr camera = OpenCamera(kCameraPelcoP);
    ASSERT_TRUE(camera);

    // The same port again is not reopened: the mapping is not even looked at.
    ASSERT_TRUE(CameraTest::MapComPort(kPortA, QStringLiteral("/nonexistent/tty")));
    // The mapping now leads nowhere, so an attempt to reopen would return 0. The result 1 and the
    // frame that follows show that the first connection is still in use.
    EXPECT_EQ(camera->Open(kPortA), 1);
    EXPECT_EQ(camera->TurnDown(), 1);
    EXPECT_EQ(Wire(), ToHex(Hex("A0 01 00 10 00 30 AF 2E")));
    camera->Stop();
    m_line.ReadAvailable();

    PtyLine other;
    ASSERT_TRUE(other.IsValid());
    ASSERT_TRUE(CameraTest::MapComPort(kPortB, other.DevicePath()));
    EXPECT_EQ(camera->Open(kPortB), 1);
    EXPECT_EQ(static_cast<CCameraControler *>(camera.get())->GetPort(), kPortB);
    EXPECT_EQ(camera->TurnDown(), 1);
    EXPECT_EQ(ToHex(other.ReadAvailable()), ToHex(Hex("A0 01 00 10 00 30 AF 2E")));
    // The frame for the second port must not appear here as well; moving to another port leaves
    // the first one behind.
    EXPECT_EQ(Wire(), std::string()) << "the first line is closed";
}

TEST_F(SerialLineTest, OpeningAMissingPortFailsWithAReason)
{
    ASSERT_TRUE(CameraTest::MapComPort(kMissingPort, QStringLiteral("/nonexistent/ttyCAM")));
    CSerialPort port;
    EXPECT_EQ(port.Open(kMissingPort, 9600), 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.GetLastError().startsWith(QStringLiteral("open comm failed:com7")))
        << port.GetLastError().toStdString();
    EXPECT_TRUE(port.GetLastError().contains(QStringLiteral("/nonexistent/ttyCAM")));

    for (int type : {kCameraPelcoD, kCameraSonyEvi, kCameraTac}) {
        SCOPED_TRACE(type);
        // OpenCamera is no help here because it expects port A to open successfully.
        CameraPtr camera(CreateZNPTZ(type, 1, 0));
        EXPECT_EQ(camera->Open(kMissingPort), 0);
        EXPECT_FALSE(static_cast<CSerialCameraControler *>(camera.get())->IsPortOpen());
        EXPECT_EQ(camera->TurnLeft(), 0);
    }
    CameraPtr camera(CreateZNPTZ(kCameraPelcoD, 1, 0));
    EXPECT_EQ(camera->Open(0), 0) << "0 names no port";
}

TEST_F(SerialLineTest, WriteToAHungUpLineFails)
{
    CameraPtr camera = OpenCamera(kCameraPelcoD, 0);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->TurnLeft(), 1);
    // The pan has to be stopped before the line goes down. Otherwise the next turn would be
    // refused as a move already running, and its 0 would say nothing about the failed write.
    camera->Stop();
    m_line.HangUp();

    EXPECT_EQ(camera->TurnRight(), 0);
    // The failed move left nothing marked as running: the next press tries again.
    EXPECT_EQ(camera->TurnRight(), 0);
    EXPECT_FALSE(static_cast<const CSerialCameraControler *>(camera.get())
                     ->GetSerialPort()
                     .GetLastError()
                     .isEmpty());
}

TEST_F(SerialLineTest, SerialPortWriteReadAndClose)
{
    CSerialPort port;
    const char frame[] = "\x01\x02";
    EXPECT_EQ(port.Write(frame, 2), 0) << "not open";
    char buffer[8] = {};
    // A read on a closed port reports no bytes rather than an error value.
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);

    ASSERT_EQ(port.Open(kPortA, 4800), 1);
    EXPECT_EQ(port.GetPortName(), QStringLiteral("com3"));
    EXPECT_EQ(port.GetDevicePath(), m_line.DevicePath());
    // The port comes up with no parity, 8 data bits and 1 stop bit; Open takes nothing but the
    // port number and the rate.
    EXPECT_EQ(port.GetParity(), 0u);
    EXPECT_EQ(port.GetByteSize(), 8u);
    EXPECT_EQ(port.GetStopBits(), 1u);
    const termios tio = m_line.Settings();
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B4800));

    EXPECT_EQ(port.Write(frame, 2), 1);
    // The length is given explicitly because a frame is binary data and may contain zero bytes.
    EXPECT_EQ(m_line.ReadAvailable(), QByteArray(frame, 2));

    ASSERT_TRUE(m_line.Send(QByteArray("\x90\x41\xFF", 3)));
    // A read with no room must leave the bytes in the line, so the next read still finds all
    // three.
    EXPECT_EQ(port.Read(buffer, 0), 0u);
    // The buffer has room for 8 bytes, but Read returns with the 3 that are there instead of
    // waiting for it to fill.
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("\x90\x41\xFF", 3));

    // Reopening the same port closes it first and comes back at the new rate.
    ASSERT_EQ(port.Open(kPortA, 2400), 1);
    // The settings are fetched anew because tio above is a copy taken at the old rate.
    const termios again = m_line.Settings();
    EXPECT_EQ(cfgetospeed(&again), static_cast<speed_t>(B2400));

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Write(frame, 2), 0);
    // Nothing is expected here, so a shorter wait than the default keeps the test quick.
    EXPECT_EQ(m_line.ReadAvailable(100), QByteArray());
}
