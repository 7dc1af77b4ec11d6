#pragma once

#include "camera/SerialCameraControler.h"

#include <array>

// TAC cameras: an 11-byte text frame per operation with a hexadecimal checksum; every
// operation is sent (no move flags), then the line is read once.
class CCameraControler_TAC : public CSerialCameraControler
{
public:
    CCameraControler_TAC();

    // The port stays open until the object is deleted.
    void Close() override {}
    int TurnLeft() override;
    int TurnRight() override;
    int TurnUp() override;
    int TurnDown() override;
    int ZoomA() override;
    int ZoomB() override;
    int Stop() override;

private:
    int SendCommand(const std::array<char, 6> &body);
};
