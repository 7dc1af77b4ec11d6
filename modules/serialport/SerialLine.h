/*
 * Declares the serial line as a thin owner of one QSerialPort: Open comes before Read and Write,
 * and destroying the object closes a port that is still open.
 */
#pragma once

#include "interfaces/ISerialLine.h"

#include <QSerialPort>

// A serial line on Qt Serial Port.
class CSerialLine final : public ISerialLine
{
public:
    int Open(const QString &devicePath, std::uint32_t baudRate, std::uint32_t parity,
             std::uint32_t stopBits, int queueSize, QString *error) override;
    void ClearInput() override;
    bool Write(const void *bytes, std::uint32_t length, int timeoutMs, QString *error) override;
    std::uint32_t Read(void *buffer, std::uint32_t length, int timeoutMs) override;
    void ClearError() override;
    void Close() override;

private:
    QSerialPort m_port;
};
