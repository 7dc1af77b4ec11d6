/*
 * Writes a debug log line at creation and at release.
 */
#include "core/XMediaManager.h"

#include "foundation/Log.h"

XMediaManager::XMediaManager()
{
    QV_LOG_DEBUG("XMediaManager created");
}

XMediaManager::~XMediaManager()
{
    QV_LOG_DEBUG("XMediaManager released");
}
