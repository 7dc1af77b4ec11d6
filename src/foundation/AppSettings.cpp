/*
 * Defines the single settings object that exists for the program's lifetime.
 */
#include "foundation/AppSettings.h"

AppSettings g_AppInfo;
