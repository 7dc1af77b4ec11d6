/*
 * Drives a serial port with blocking calls on top of QSerialPort's buffered I/O. Open must succeed
 * before bytes can move; Write then waits until the output buffer is empty and Read waits only
 * when no input is buffered. Failed reads and writes clear the port's error, so the next call
 * starts without it.
 */
#include "SerialLine.h"

namespace {

QSerialPort::Parity ToParity(std::uint32_t parity)
{
    switch (parity) {
    case 0: return QSerialPort::NoParity;
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    default: return QSerialPort::SpaceParity;
    }
}

// Values other than 1 and 2, 0 included, select one and a half stop bits.
QSerialPort::StopBits ToStopBits(std::uint32_t stopBits)
{
    if (stopBits == 1)
        return QSerialPort::OneStop;
    if (stopBits == 2)
        return QSerialPort::TwoStop;
    return QSerialPort::OneAndHalfStop;
}

} // namespace

// Returns 0 when the line is ready, 1 when the device can't be opened and 2 when it refuses a
// setting. `error` is written only on failure and must not be null.
int CSerialLine::Open(const QString &devicePath, std::uint32_t baudRate, std::uint32_t parity,
                      std::uint32_t stopBits, int queueSize, QString *error)
{
    m_port.setPortName(devicePath);
    if (!m_port.open(QIODevice::ReadWrite)) {
        *error = m_port.errorString();
        return 1;
    }
    m_port.setReadBufferSize(queueSize);
    m_port.clear(QSerialPort::AllDirections);
    // The chain stops at the first refused setting, so errorString describes that one. Closing
    // afterwards keeps a half-configured port from staying open.
    const bool applied = m_port.setBaudRate(static_cast<qint32>(baudRate))
                         && m_port.setDataBits(QSerialPort::Data8)
                         && m_port.setStopBits(ToStopBits(stopBits))
                         && m_port.setParity(ToParity(parity))
                         && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!applied) {
        *error = m_port.errorString();
        m_port.close();
        return 2;
    }
    return 0;
}

void CSerialLine::ClearInput()
{
    m_port.clear(QSerialPort::Input);
}

bool CSerialLine::Write(const void *bytes, std::uint32_t length, int timeoutMs, QString *error)
{
    const qint64 written = m_port.write(static_cast<const char *>(bytes), length);
    bool ok = written == static_cast<qint64>(length);
    // Each wait gets the full timeoutMs, so a long block sent in several pieces may take longer
    // than that in total.
    while (ok && m_port.bytesToWrite() > 0)
        ok = m_port.waitForBytesWritten(timeoutMs);
    if (!ok) {
        *error = m_port.errorString();
        m_port.clearError();
        // Drops the unsent rest, which would otherwise go out ahead of the next write.
        m_port.clear(QSerialPort::Output);
    }
    return ok;
}

// Returns what has arrived, up to `length`, without waiting for the buffer to fill: with 3 bytes
// buffered and 10 asked for, it returns 3 at once. 0 stands for both a timeout and an error.
std::uint32_t CSerialLine::Read(void *buffer, std::uint32_t length, int timeoutMs)
{
    if (m_port.bytesAvailable() == 0 && !m_port.waitForReadyRead(timeoutMs)) {
        m_port.clearError();
        return 0;
    }
    const qint64 got = m_port.read(static_cast<char *>(buffer), length);
    if (got < 0) {
        m_port.clearError();
        return 0;
    }
    return static_cast<std::uint32_t>(got);
}

void CSerialLine::ClearError()
{
    m_port.clearError();
}

void CSerialLine::Close()
{
    m_port.clear(QSerialPort::AllDirections);
    m_port.close();
}

extern "C" Q_DECL_EXPORT ISerialLine *QV_CreateSerialLine()
{
    return new CSerialLine;
}

extern "C" Q_DECL_EXPORT void QV_ReleaseSerialLine(ISerialLine *line)
{
    delete static_cast<CSerialLine *>(line);
}
