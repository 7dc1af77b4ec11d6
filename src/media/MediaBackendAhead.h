#pragma once

#include "foundation/AheadWork.h"

// Qt Multimedia loads its backend (with GStreamer, some twenty libraries and their plug-in
// registry) the first time a device list is asked for, and lists the cameras the first time
// they are asked for; the room's media manager asks for both while the room window is made.
// This loads the program's multimedia library and the backend and lists the sound devices and
// the cameras beside the UI thread instead; a device list asked for meanwhile waits for
// the backend there. The work is waited for when the result goes.
AheadWork LoadMediaBackendAhead();
