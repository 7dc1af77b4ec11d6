#pragma once

#include "interfaces/ISerialLine.h"
#include "interfaces/ModuleObject.h"

#include <QString>

#include <cstdint>

// A blocking serial line for the camera protocols: each write waits until its bytes are out
// and pauses around them (20 ms before, 120 ms after) so that slow camera controllers keep
// up; each read pauses 50 ms first. The object belongs to the thread that opens it. The line is
// one of the serial-port library's, loaded when a line is first opened.
class CSerialPort
{
public:
    static constexpr int kPauseBeforeWriteMs = 20;
    static constexpr int kPauseAfterWriteMs = 120;
    static constexpr int kPauseBeforeReadMs = 50;
    static constexpr int kReadTimeoutMs = 500;
    static constexpr int kWriteTimeoutMs = 2000;
    static constexpr int kQueueSize = 4096;

    CSerialPort();
    ~CSerialPort();

    CSerialPort(const CSerialPort &) = delete;
    CSerialPort &operator=(const CSerialPort &) = delete;

    // Opens COM port portNumber (see SerialPortDevice) at baudRate, 8 data bits, no parity,
    // one stop bit; an open port is closed first. 1 on success, 0 on failure (GetLastError
    // says why).
    int Open(std::uint16_t portNumber, std::uint32_t baudRate);
    // The same on a device path; portName is the name used in messages ("com3").
    int OpenDevice(const QString &devicePath, const QString &portName, std::uint32_t baudRate);

    // Writes all bytes: 1 when they were written, 0 when the port is not open (returns at
    // once) or the write failed.
    int Write(const void *bytes, std::uint32_t length);
    // Reads up to length bytes (waiting up to 500 ms for the first); the count read. 0 when
    // the port is not open; a length of 0 reads nothing and gives 0.
    std::uint32_t Read(void *buffer, std::uint32_t length);
    void Close();

    bool IsOpen() const { return m_isOpen; }
    const QString &GetPortName() const { return m_portName; }
    const QString &GetDevicePath() const { return m_devicePath; }
    const QString &GetLastError() const { return m_lastError; }
    std::uint32_t GetBaudRate() const { return m_baudRate; }
    std::uint32_t GetParity() const { return m_parity; }
    std::uint32_t GetByteSize() const { return m_byteSize; }
    std::uint32_t GetStopBits() const { return m_stopBits; }

private:
    bool Fail(const QString &text);

    ModuleObject<ISerialLine> m_line;
    bool m_isOpen = false;
    QString m_portName;
    QString m_devicePath;
    QString m_lastError;
    std::uint32_t m_baudRate = 0;
    std::uint32_t m_parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint32_t m_byteSize = 0;
    std::uint32_t m_stopBits = 0; // 1 one, 2 two, anything else one and a half
};
