#pragma once

#include "camera/SerialCameraControler.h"

// Sony EVI cameras over VISCA (camera address 1). Each command goes out with one 0x00 byte
// after its terminator.
class CCameraControler_EVI_D31 : public CSerialCameraControler
{
public:
    CCameraControler_EVI_D31();

    void Close() override { ClosePort(); }
    int TurnLeft() override;
    int TurnRight() override;
    int TurnUp() override;
    int TurnDown() override;
    // Zoom tele, speed 4.
    int ZoomA() override;
    // Zoom wide, speed 4.
    int ZoomB() override;
    int Stop() override;
};
