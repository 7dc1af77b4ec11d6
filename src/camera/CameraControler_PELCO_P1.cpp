#include "camera/CameraControler_PELCO_P1.h"

#include "camera/PelcoCommands.h"

// Pelco-P with the pan and tilt bits of the variant that takes tilt in data 1.
CCameraControler_PELCO_P1::CCameraControler_PELCO_P1()
    : CPelcoControler(PelcoFraming::P, PelcoCommands::kPelcoP1, 9600, 0)
{
}
