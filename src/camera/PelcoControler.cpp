/*
 * Builds Pelco frames from a command table and the current address, and sends them through the
 * serial base class, whose move flags decide which stop frames are due.
 */
#include "camera/PelcoControler.h"

#include "camera/CameraFrames.h"

// The command set is kept by reference, so it must outlive the controller.
CPelcoControler::CPelcoControler(PelcoFraming framing, const PelcoCommandSet &commands,
                                 std::uint32_t baudRate, std::uint8_t addressOffset)
    : CSerialCameraControler(baudRate)
    , m_framing(framing)
    , m_commands(commands)
    , m_addressOffset(addressOffset)
{
}

int CPelcoControler::Stop()
{
    int result = 1;
    if (m_panTiltMoving && !Send(Frame(m_commands.panTiltStop)))
        result = 0;
    if (m_zoomMoving && !Send(Frame(m_commands.zoomStop)))
        result = 0;
    // The flags are cleared even when a stop frame failed, so the next move is not refused.
    m_panTiltMoving = false;
    m_zoomMoving = false;
    return result;
}

void CPelcoControler::SetAddress(unsigned char address)
{
    m_address = static_cast<std::uint8_t>(address + m_addressOffset);
}

QByteArray CPelcoControler::Frame(const PelcoCommand &c) const
{
    if (m_framing == PelcoFraming::D)
        return CameraFrames::PelcoD(m_address, c[0], c[1], c[2], c[3]);
    return CameraFrames::PelcoP(m_address, c[0], c[1], c[2], c[3]);
}
