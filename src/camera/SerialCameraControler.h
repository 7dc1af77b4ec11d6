#pragma once

#include "camera/CameraControler.h"
#include "camera/SerialPort.h"

#include <QByteArray>

// Base of the protocols that write frames to a serial port: the port, whether it is open, and
// the move flags of the protocols that refuse a second move of the same kind until Stop.
class CSerialCameraControler : public CCameraControler
{
public:
    ~CSerialCameraControler() override;

    // Opens `port` at the stored baud rate; the port already open returns 1 at once.
    int Open(int port) override;

    bool IsPortOpen() const { return m_isOpen; }
    const CSerialPort &GetSerialPort() const { return m_serial; }

protected:
    explicit CSerialCameraControler(std::uint32_t baudRate);

    void ClosePort();
    // Writes one frame: 1 when written, 0 when the port is not open or the write failed.
    int Send(const QByteArray &frame);
    // A move with a flag: refused with 0 while the flag is set; otherwise sets it and sends.
    // A frame that was not written leaves the flag clear, so the next press tries again.
    int Move(bool &flag, const QByteArray &frame);

    CSerialPort m_serial;
    bool m_isOpen = false;
    bool m_panTiltMoving = false;
    bool m_zoomMoving = false;
};
