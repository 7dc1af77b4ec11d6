#include "camera/CameraControler_PELCO_D.h"

#include "camera/PelcoCommands.h"

// Pelco-D counts camera addresses from 1: the address of the settings (from 0) is raised by one.
CCameraControler_PELCO_D::CCameraControler_PELCO_D()
    : CPelcoControler(PelcoFraming::D, PelcoCommands::kPelcoD, 9600, 1)
{
}
