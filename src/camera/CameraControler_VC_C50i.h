#pragma once

#include "camera/SerialCameraControler.h"

#include <cstdint>

// Canon VC-C50i: every move is preceded by the two preparation frames; Stop ends with the
// closing frame.
class CCameraControler_VC_C50i : public CSerialCameraControler
{
public:
    CCameraControler_VC_C50i();

    // The port stays open until the object is deleted.
    void Close() override {}
    int TurnLeft() override;
    int TurnRight() override;
    int TurnUp() override;
    int TurnDown() override;
    int ZoomA() override;
    int ZoomB() override;
    // 1 when every frame it had to send was written.
    int Stop() override;

private:
    int MoveWithPreparation(bool &flag, std::uint8_t command, std::uint8_t parameter);
};
