/*
 * Opens a serial line from a loadable library and puts fixed pauses around its writes and before
 * its reads. Open finds the device path and leaves the rest to OpenDevice, which records the
 * settings, creates the line object and opens it. m_isOpen is set last, and Write, Read and Close
 * test it before they touch the line.
 */
#include "camera/SerialPort.h"

#include "camera/SerialPortDevice.h"
#include "foundation/Log.h"

#include <QThread>

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort()
{
    Close();
}

int CSerialPort::Open(std::uint16_t portNumber, std::uint32_t baudRate)
{
    return OpenDevice(SerialPortDevice(portNumber), QStringLiteral("com%1").arg(portNumber),
                      baudRate);
}

int CSerialPort::OpenDevice(const QString &devicePath, const QString &portName,
                            std::uint32_t baudRate)
{
    if (m_isOpen)
        Close();
    m_line.Reset();
    m_lastError.clear();

    // Recorded before the first way to fail, so the getters describe the last attempt even when no
    // port is open.
    m_portName = portName;
    m_devicePath = devicePath;
    m_baudRate = baudRate;
    m_parity = 0;
    m_byteSize = 8;
    m_stopBits = 1;

    if (devicePath.isEmpty())
        return Fail(QStringLiteral("open comm failed:%1 (no device for this port)").arg(portName));

    m_line = CreateModuleObject<ISerialLine>();
    if (!m_line) {
        return Fail(QStringLiteral("open comm failed:%1 (%2: the serial-port library cannot be "
                                   "loaded)")
                        .arg(portName, devicePath));
    }
    QString reason;
    const int opened = m_line->Open(devicePath, baudRate, m_parity, m_stopBits, kQueueSize,
                                    &reason);
    // Zero is success and 1 is reported as a failed open; other values are reported as refused
    // line settings.
    if (opened != 0) {
        m_line.Reset();
        if (opened == 1) {
            return Fail(QStringLiteral("open comm failed:%1 (%2: %3)")
                            .arg(portName, devicePath, reason));
        }
        return Fail(QStringLiteral("set comm state failed:%1 (%2 baud: %3)")
                        .arg(portName)
                        .arg(baudRate)
                        .arg(reason));
    }

    m_isOpen = true;
    QV_LOG_INFO("open comm %s (%s) at %u baud", qUtf8Printable(portName),
                qUtf8Printable(devicePath), baudRate);
    return 1;
}

int CSerialPort::Write(const void *bytes, std::uint32_t length)
{
    if (!m_isOpen)
        return 0;

    m_line->ClearInput();
    QThread::msleep(kPauseBeforeWriteMs);

    QString reason;
    const bool ok = m_line->Write(bytes, length, kWriteTimeoutMs, &reason);
    if (!ok) {
        // The port stays open after a failed write, and this text remains until the next open or
        // failure replaces it.
        m_lastError = QStringLiteral("write comm failed:%1 (%2)").arg(m_portName, reason);
        QV_LOG_WARN("%s", qUtf8Printable(m_lastError));
    }

    // Also waited after a failed write, so a call on an open port takes 140 ms plus the write
    // itself.
    QThread::msleep(kPauseAfterWriteMs);
    return ok ? 1 : 0;
}

std::uint32_t CSerialPort::Read(void *buffer, std::uint32_t length)
{
    if (!m_isOpen)
        return 0;

    QThread::msleep(kPauseBeforeReadMs);
    m_line->ClearError();
    // Tested only here, so a zero-length read still pauses and calls ClearError.
    if (length == 0)
        return 0;
    return m_line->Read(buffer, length, kReadTimeoutMs);
}

void CSerialPort::Close()
{
    if (!m_isOpen)
        return;
    m_line->Close();
    m_line.Reset();
    m_isOpen = false;
}

// Returns false so that callers can leave with one statement; converted to int it is their failure
// result 0.
bool CSerialPort::Fail(const QString &text)
{
    m_lastError = text;
    QV_LOG_WARN("%s", qUtf8Printable(text));
    return false;
}
