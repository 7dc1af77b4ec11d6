#include "camera/CameraControler_PELCO_P.h"

#include "camera/PelcoCommands.h"

// Pelco-P counts camera addresses from 0, as the settings do.
CCameraControler_PELCO_P::CCameraControler_PELCO_P()
    : CPelcoControler(PelcoFraming::P, PelcoCommands::kPelcoP, 9600, 0)
{
}
