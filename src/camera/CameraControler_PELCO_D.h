/*
 * Adds only a constructor; the operations come from CPelcoControler.
 */
#pragma once

#include "camera/PelcoControler.h"

class CCameraControler_PELCO_D : public CPelcoControler
{
public:
    CCameraControler_PELCO_D();
};
