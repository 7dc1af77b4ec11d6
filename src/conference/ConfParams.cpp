/*
 * Defines the one shared parameter object, which starts with the header's defaults.
 */
#include "conference/ConfParams.h"

ConfParams g_ConfParams;
