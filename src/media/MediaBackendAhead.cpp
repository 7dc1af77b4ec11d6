#include "media/MediaBackendAhead.h"

#include "interfaces/IMultimedia.h"
#include "interfaces/MultimediaLibrary.h"

std::jthread LoadMediaBackendAhead()
{
    return std::jthread([] {
        // Any device list loads the backend; the sound devices' is the one the library offers.
        if (IMultimedia *multimedia = MultimediaLibrary::Get())
            multimedia->AudioDeviceIds(1);
    });
}
