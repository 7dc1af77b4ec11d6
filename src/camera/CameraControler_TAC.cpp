/*
 * Sends one six-character command body per operation, framed by CameraFrames::Tac. All operations
 * share SendCommand, which returns 0 at once when the send fails and otherwise pauses, reads the
 * line and returns 1.
 */
#include "camera/CameraControler_TAC.h"

#include "camera/CameraFrames.h"

#include <QThread>

CCameraControler_TAC::CCameraControler_TAC() : CSerialCameraControler(9600) {}

int CCameraControler_TAC::TurnLeft()
{
    // Pan carries its '2' and 0x00 in the last two places; tilt carries them in the third and
    // fourth.
    return SendCommand({'6', 0x03, '0', '0', '2', 0x00});
}

int CCameraControler_TAC::TurnRight()
{
    return SendCommand({'6', 0x04, '0', '0', '2', 0x00});
}

int CCameraControler_TAC::TurnUp()
{
    return SendCommand({'6', 0x01, '2', 0x00, '0', '0'});
}

int CCameraControler_TAC::TurnDown()
{
    return SendCommand({'6', 0x02, '2', 0x00, '0', '0'});
}

int CCameraControler_TAC::ZoomA()
{
    return SendCommand({'7', '5', '0', '2', '0', '0'});
}

int CCameraControler_TAC::ZoomB()
{
    return SendCommand({'7', '5', '0', '4', '0', '0'});
}

int CCameraControler_TAC::Stop()
{
    // Shares the form of the zoom commands and differs in the fourth character: '2' and '4' zoom,
    // '9' stops.
    return SendCommand({'7', '5', '0', '9', '0', '0'});
}

int CCameraControler_TAC::SendCommand(const std::array<char, 6> &body)
{
    if (!Send(CameraFrames::Tac(body)))
        return 0;
    // The controller answers nothing we use; the read only drains the line's error state.
    QThread::msleep(2);
    m_serial.Read(nullptr, 0);
    return 1;
}
