/*
 * Defines the two process-wide module pointers, both null at start-up.
 */
#include "conference/ProcessModules.h"

IImManager *g_pImManager = nullptr;
IWebManager *g_pWebManager = nullptr;
