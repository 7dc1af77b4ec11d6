/*
 * Answers with a fixed family code, without querying the system.
 */
#include "foundation/WindowsFamily.h"

int GetWindowsFamily()
{
    return 1;
}
