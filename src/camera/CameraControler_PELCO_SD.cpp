#include "camera/CameraControler_PELCO_SD.h"

#include "camera/PelcoCommands.h"

// Pelco-D frames at 2400 baud, addressed with the address as it is given.
CCameraControler_PELCO_SD::CCameraControler_PELCO_SD()
    : CPelcoControler(PelcoFraming::D, PelcoCommands::kPelcoD, 2400, 0)
{
}
