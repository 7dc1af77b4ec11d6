/*
 * Returns g_pMediaManager, creating it when missing and allowed; withdrawing the permission later
 * leaves an existing manager in place.
 */
#include "media/MediaManagerOnFirstUse.h"

#include "media/XMediaManager.h"

namespace {
bool g_bMediaManagerOnFirstUse = false;
}

XMediaManager *TheMediaManager()
{
    if (!g_pMediaManager && g_bMediaManagerOnFirstUse)
        g_pMediaManager = new XMediaManager();
    return g_pMediaManager;
}

void SetMediaManagerMadeOnFirstUse(bool allowed)
{
    g_bMediaManagerOnFirstUse = allowed;
}
