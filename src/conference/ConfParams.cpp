#include "core/ConfParams.h"

ConfParams g_ConfParams;
