/*
 * Drives the camera with frames made of a command code and a speed. Turns and zooms go through
 * Move with the flag of their group, while Stop sends directly and resets both flags.
 */
#include "camera/CameraControler_PWT.h"

#include "camera/CameraFrames.h"

using CameraFrames::Pwt;

namespace {
constexpr std::uint8_t kMoveSpeed = 0x60;
}

CCameraControler_PWT::CCameraControler_PWT() : CSerialCameraControler(9600) {}

int CCameraControler_PWT::TurnLeft()
{
    return Move(m_panTiltMoving, Pwt(0x03, kMoveSpeed));
}

int CCameraControler_PWT::TurnRight()
{
    return Move(m_panTiltMoving, Pwt(0x04, kMoveSpeed));
}

int CCameraControler_PWT::TurnUp()
{
    return Move(m_panTiltMoving, Pwt(0x01, kMoveSpeed));
}

int CCameraControler_PWT::TurnDown()
{
    return Move(m_panTiltMoving, Pwt(0x02, kMoveSpeed));
}

int CCameraControler_PWT::ZoomA()
{
    return Move(m_zoomMoving, Pwt(0x0C, kMoveSpeed));
}

int CCameraControler_PWT::ZoomB()
{
    return Move(m_zoomMoving, Pwt(0x0B, kMoveSpeed));
}

int CCameraControler_PWT::Stop()
{
    // The stop frame is the up command, 0x01, with speed 0 in place of 0x60.
    Send(Pwt(0x01, 0x00));
    m_panTiltMoving = false;
    m_zoomMoving = false;
    return 0;
}
