#include "media/MediaBackendAhead.h"

#include <QCameraDevice>
#include <QMediaDevices>

std::jthread LoadMediaBackendAhead()
{
    return std::jthread([] { QMediaDevices::videoInputs(); });
}
