/*
 * Starts a move with three frames and ends it with a stop frame for each group that is moving,
 * plus a closing one. MoveWithPreparation sets the flag of pan and tilt or of zoom, and Stop
 * relies on these flags and clears them.
 */
#include "camera/CameraControler_VC_C50i.h"

#include "camera/CameraFrames.h"

using CameraFrames::VcC50i;

CCameraControler_VC_C50i::CCameraControler_VC_C50i() : CSerialCameraControler(9600) {}

int CCameraControler_VC_C50i::TurnLeft()
{
    return MoveWithPreparation(m_panTiltMoving, 0x53, 0x32);
}

int CCameraControler_VC_C50i::TurnRight()
{
    return MoveWithPreparation(m_panTiltMoving, 0x53, 0x31);
}

int CCameraControler_VC_C50i::TurnUp()
{
    return MoveWithPreparation(m_panTiltMoving, 0x53, 0x33);
}

int CCameraControler_VC_C50i::TurnDown()
{
    return MoveWithPreparation(m_panTiltMoving, 0x53, 0x34);
}

int CCameraControler_VC_C50i::ZoomA()
{
    return MoveWithPreparation(m_zoomMoving, 0xA2, 0x32);
}

int CCameraControler_VC_C50i::ZoomB()
{
    return MoveWithPreparation(m_zoomMoving, 0xA2, 0x31);
}

int CCameraControler_VC_C50i::Stop()
{
    int result = 1;
    if (m_panTiltMoving && !Send(VcC50i(0x53, 0x30)))
        result = 0;
    if (m_zoomMoving && !Send(VcC50i(0xA2, 0x30)))
        result = 0;
    // Sent even when nothing was moving; it is the counterpart of the 0x90 frame with 0x30 that
    // opens a move.
    if (!Send(VcC50i(0x90, 0x31)))
        result = 0;
    m_panTiltMoving = false;
    m_zoomMoving = false;
    return result;
}

int CCameraControler_VC_C50i::MoveWithPreparation(bool &flag, std::uint8_t command,
                                                   std::uint8_t parameter)
{
    // A group already moving refuses a second move until Stop: left followed by up returns 0 and
    // sends nothing, while a zoom may still start.
    if (flag)
        return 0;
    flag = true;
    // The order matters, and the first failed send skips the rest. The flag is then taken back so
    // that the move can be tried again.
    const bool sent = Send(VcC50i(0x90, 0x30)) && Send(VcC50i(0xA0, 0x31))
                      && Send(VcC50i(command, parameter));
    if (!sent)
        flag = false;
    return sent ? 1 : 0;
}
