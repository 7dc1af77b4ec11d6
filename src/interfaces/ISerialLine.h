#pragma once

#include <QString>

#include <cstdint>

// One serial line of the program's serial-port library (QV_CreateSerialLine, released with
// QV_ReleaseSerialLine; on Qt Serial Port, which brings libudev with it), for the cameras'
// control protocols. Blocking; the object belongs to the thread that opens it.
class ISerialLine
{
public:
    // Opens the device at baudRate with 8 data bits, the parity (0 none, 1 odd, 2 even, 3 mark,
    // 4 space) and stop bits (1 one, 2 two, anything else one and a half), no flow control and a
    // read queue of queueSize bytes, both directions cleared. 0 when open, 1 when the device
    // cannot be opened, 2 when it takes not the settings (it is closed again), with the reason
    // in error.
    virtual int Open(const QString &devicePath, std::uint32_t baudRate, std::uint32_t parity,
                     std::uint32_t stopBits, int queueSize, QString *error) = 0;
    // Drops what was received and not read yet.
    virtual void ClearInput() = 0;
    // Writes all bytes and waits until they are out (each wait up to timeoutMs). On a failure,
    // false with the reason in error; the line's error is cleared with what was not sent.
    virtual bool Write(const void *bytes, std::uint32_t length, int timeoutMs,
                       QString *error) = 0;
    // Reads up to length bytes, waiting up to timeoutMs for the first; the count read, 0 on
    // a time-out or failure (the error cleared).
    virtual std::uint32_t Read(void *buffer, std::uint32_t length, int timeoutMs) = 0;
    virtual void ClearError() = 0;
    // Clears both directions and closes the device.
    virtual void Close() = 0;

protected:
    ~ISerialLine() = default;
};
