/*
 * Differs from its base only in what the constructor passes.
 */
#pragma once

#include "camera/PelcoControler.h"

class CCameraControler_PELCO_P : public CPelcoControler
{
public:
    CCameraControler_PELCO_P();
};
