/*
 * Builds the VISCA commands of the camera and sends them over the serial port. Turns share one
 * moving flag and zooms have another; Stop reads both flags to decide which stop commands to send,
 * then clears them.
 */
#include "camera/CameraControler_EVI_D31.h"

namespace {

QByteArray Visca(std::initializer_list<unsigned char> bytes)
{
    QByteArray frame;
    for (unsigned char b : bytes)
        frame.append(static_cast<char>(b));
    // The zero counts in the array's size: the six-byte zoom command goes out as seven bytes.
    frame.append('\0');
    return frame;
}

} // namespace

CCameraControler_EVI_D31::CCameraControler_EVI_D31() : CSerialCameraControler(9600) {}

int CCameraControler_EVI_D31::TurnLeft()
{
    // After 06 01 come pan speed, tilt speed, pan direction and tilt direction; a direction of 03
    // means no movement on that axis.
    return Move(m_panTiltMoving, Visca({0x81, 0x01, 0x06, 0x01, 0x09, 0x10, 0x01, 0x03, 0xFF}));
}

int CCameraControler_EVI_D31::TurnRight()
{
    return Move(m_panTiltMoving, Visca({0x81, 0x01, 0x06, 0x01, 0x09, 0x10, 0x02, 0x03, 0xFF}));
}

int CCameraControler_EVI_D31::TurnUp()
{
    return Move(m_panTiltMoving, Visca({0x81, 0x01, 0x06, 0x01, 0x03, 0x07, 0x03, 0x01, 0xFF}));
}

int CCameraControler_EVI_D31::TurnDown()
{
    return Move(m_panTiltMoving, Visca({0x81, 0x01, 0x06, 0x01, 0x03, 0x07, 0x03, 0x02, 0xFF}));
}

int CCameraControler_EVI_D31::ZoomA()
{
    return Move(m_zoomMoving, Visca({0x81, 0x01, 0x04, 0x07, 0x24, 0xFF}));
}

int CCameraControler_EVI_D31::ZoomB()
{
    return Move(m_zoomMoving, Visca({0x81, 0x01, 0x04, 0x07, 0x34, 0xFF}));
}

// With neither flag set nothing is sent and the result is 1. The flags are cleared even when a
// send fails, which the result 0 reports.
int CCameraControler_EVI_D31::Stop()
{
    int result = 1;
    if (m_panTiltMoving
        && !Send(Visca({0x81, 0x01, 0x06, 0x01, 0x10, 0x10, 0x03, 0x03, 0xFF})))
        result = 0;
    if (m_zoomMoving && !Send(Visca({0x81, 0x01, 0x04, 0x07, 0x00, 0xFF})))
        result = 0;
    m_panTiltMoving = false;
    m_zoomMoving = false;
    return result;
}
