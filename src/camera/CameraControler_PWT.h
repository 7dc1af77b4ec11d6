#pragma once

#include "camera/SerialCameraControler.h"

// Videotrec PWT: fixed 7-byte frames; Stop always sends its one stop frame.
class CCameraControler_PWT : public CSerialCameraControler
{
public:
    CCameraControler_PWT();

    // The port stays open until the object is deleted.
    void Close() override {}
    int TurnLeft() override;
    int TurnRight() override;
    int TurnUp() override;
    int TurnDown() override;
    int ZoomA() override;
    int ZoomB() override;
    // Sends the stop frame, clears the move flags and returns 0.
    int Stop() override;
};
