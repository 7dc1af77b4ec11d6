/*
 * Keeps one serial port open across operations and lets a move through only while its flag is
 * clear.
 */
#include "camera/SerialCameraControler.h"

#include "foundation/Log.h"

CSerialCameraControler::CSerialCameraControler(std::uint32_t baudRate)
{
    m_baudRate = baudRate;
}

CSerialCameraControler::~CSerialCameraControler()
{
    // Calls the non-virtual ClosePort because the derived part, with its Close, is already
    // destroyed here.
    ClosePort();
}

int CSerialCameraControler::Open(int port)
{
    if (m_isOpen && m_port == static_cast<std::uint32_t>(port))
        return 1;
    m_port = static_cast<std::uint32_t>(port);
    // The cast below keeps only 16 bits; without this test 65537 would open COM1.
    if (port <= 0 || port > 0xFFFF) {
        m_serial.Close();
        m_isOpen = false;
        QV_LOG_WARN("camera port %d is not a COM port number", port);
        return 0;
    }
    m_isOpen = m_serial.Open(static_cast<std::uint16_t>(port), m_baudRate) != 0;
    return m_isOpen ? 1 : 0;
}

void CSerialCameraControler::ClosePort()
{
    m_serial.Close();
    m_isOpen = false;
}

int CSerialCameraControler::Send(const QByteArray &frame)
{
    if (!m_isOpen)
        return 0;
    return m_serial.Write(frame.constData(), static_cast<std::uint32_t>(frame.size()));
}

int CSerialCameraControler::Move(bool &flag, const QByteArray &frame)
{
    if (flag)
        return 0;
    // Set before sending and taken back on failure, so a set flag means a written frame.
    flag = true;
    const int sent = Send(frame);
    if (!sent)
        flag = false;
    return sent;
}
