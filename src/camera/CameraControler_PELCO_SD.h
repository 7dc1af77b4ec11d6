/*
 * Declares just the constructor, which picks framing, commands and speed.
 */
#pragma once

#include "camera/PelcoControler.h"

class CCameraControler_PELCO_SD : public CPelcoControler
{
public:
    CCameraControler_PELCO_SD();
};
