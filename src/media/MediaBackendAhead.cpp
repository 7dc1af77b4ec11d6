#include "media/MediaBackendAhead.h"

#include "interfaces/IMultimedia.h"
#include "interfaces/MultimediaLibrary.h"

AheadWork LoadMediaBackendAhead()
{
    return AheadWork([] {
        // Any device list loads the backend. The cameras' list is made apart from the sound
        // devices' (GStreamer's device monitor probes its providers: tens of milliseconds), and
        // the room's media manager asks for both.
        if (IMultimedia *multimedia = MultimediaLibrary::Get()) {
            multimedia->AudioDeviceIds(1);
            multimedia->CameraIds();
        }
    });
}
