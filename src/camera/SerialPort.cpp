#include "camera/SerialPort.h"

#include "camera/SerialPortDevice.h"
#include "foundation/Log.h"

#include <QSerialPort>
#include <QThread>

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

QSerialPort::StopBits ToStopBits(std::uint32_t stopBits)
{
    if (stopBits == 1)
        return QSerialPort::OneStop;
    if (stopBits == 2)
        return QSerialPort::TwoStop;
    return QSerialPort::OneAndHalfStop;
}

} // namespace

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
    m_port.reset();
    m_lastError.clear();

    m_portName = portName;
    m_devicePath = devicePath;
    m_baudRate = baudRate;
    m_parity = 0;
    m_byteSize = 8;
    m_stopBits = 1;

    if (devicePath.isEmpty())
        return Fail(QStringLiteral("open comm failed:%1 (no device for this port)").arg(portName));

    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(devicePath);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QString reason = m_port->errorString();
        m_port.reset();
        return Fail(QStringLiteral("open comm failed:%1 (%2: %3)")
                        .arg(portName, devicePath, reason));
    }

    m_port->setReadBufferSize(kQueueSize);
    m_port->clear(QSerialPort::AllDirections);

    const bool applied = m_port->setBaudRate(static_cast<qint32>(baudRate))
                         && m_port->setDataBits(QSerialPort::Data8)
                         && m_port->setStopBits(ToStopBits(m_stopBits))
                         && m_port->setParity(ToParity(m_parity))
                         && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!applied) {
        const QString reason = m_port->errorString();
        m_port->close();
        m_port.reset();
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

    m_port->clear(QSerialPort::Input);
    QThread::msleep(kPauseBeforeWriteMs);

    const qint64 written = m_port->write(static_cast<const char *>(bytes), length);
    bool ok = written == static_cast<qint64>(length);
    while (ok && m_port->bytesToWrite() > 0)
        ok = m_port->waitForBytesWritten(kWriteTimeoutMs);
    if (!ok) {
        m_lastError = QStringLiteral("write comm failed:%1 (%2)")
                          .arg(m_portName, m_port->errorString());
        QV_LOG_WARN("%s", qUtf8Printable(m_lastError));
        m_port->clearError();
        m_port->clear(QSerialPort::Output);
    }

    QThread::msleep(kPauseAfterWriteMs);
    return ok ? 1 : 0;
}

std::uint32_t CSerialPort::Read(void *buffer, std::uint32_t length)
{
    if (!m_isOpen)
        return 0;

    QThread::msleep(kPauseBeforeReadMs);
    m_port->clearError();
    if (length == 0)
        return 0;

    if (m_port->bytesAvailable() == 0 && !m_port->waitForReadyRead(kReadTimeoutMs)) {
        m_port->clearError();
        return 0;
    }
    const qint64 got = m_port->read(static_cast<char *>(buffer), length);
    if (got < 0) {
        m_port->clearError();
        return 0;
    }
    return static_cast<std::uint32_t>(got);
}

void CSerialPort::Close()
{
    if (!m_isOpen)
        return;
    m_port->clear(QSerialPort::AllDirections);
    m_port->close();
    m_port.reset();
    m_isOpen = false;
}

bool CSerialPort::Fail(const QString &text)
{
    m_lastError = text;
    QV_LOG_WARN("%s", qUtf8Printable(text));
    return false;
}
