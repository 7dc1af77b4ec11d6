#pragma once

#include "camera/ICameraCtrl.h"

#include <cstdint>

// Common base of the protocol classes: the port last opened and the baud rate of the next Open.
class CCameraControler : public ICameraCtrl
{
public:
    static constexpr std::uint32_t kNoPort = 0xFFFFFFFFu;

    int SetBaudRate(int baudRate) override;
    int Open(int port) override { return 1; }
    void Close() override {}
    int TurnLeft() override { return 1; }
    int TurnRight() override { return 1; }
    int TurnUp() override { return 1; }
    int TurnDown() override { return 1; }
    int ZoomA() override { return 1; }
    int ZoomB() override { return 1; }
    int Stop() override { return 0; }
    int Init(int param) override { return 1; }
    void SetAddress(unsigned char address) override {}

    std::uint32_t GetPort() const { return m_port; }
    std::uint32_t GetBaudRate() const { return m_baudRate; }

protected:
    std::uint32_t m_port = kNoPort;
    std::uint32_t m_baudRate = 9600;
};
