#pragma once

// The scheduling of the threads that keep the time of sound: on a busy machine an ordinary
// thread may wait a tenth of a second and more for a core, which the listener hears as a gap.
namespace ThreadPriority {

// Asks the system to run the calling thread ahead of ordinary threads (round-robin real-time
// scheduling at a low priority, not handed on to processes it starts) where the system allows
// it: with the privilege, or within the user's real-time limit. False, and the thread stays as
// it was, where it does not.
bool RaiseForSound();

// As RaiseForSound, for every thread of this process that a library started under the name
// `name` (the name the system shows for it, at most 15 characters): a thread that carries sound
// but is not ours to start. Returns how many were raised.
int RaiseForSound(const char *name);

} // namespace ThreadPriority
