#pragma once

#include <thread>

// Qt Multimedia loads its backend (with GStreamer, some twenty libraries and their plug-in
// registry) the first time a device list is asked for, which the room's media manager does
// while the room window is made. This loads it on a thread of its own instead; a device list
// asked for meanwhile waits for the backend there. The thread is joined when the result goes.
std::jthread LoadMediaBackendAhead();
