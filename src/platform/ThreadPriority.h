#pragma once

// The scheduling of the threads that keep the time of sound: on a busy machine an ordinary
// thread may wait a tenth of a second and more for a core, which the listener hears as a gap.
namespace ThreadPriority {

// Asks the system to run the calling thread ahead of ordinary threads (round-robin real-time
// scheduling at a low priority, not handed on to processes it starts) where the system allows
// it: with the privilege, or within the user's real-time limit. False, and the thread stays as
// it was, where it does not.
bool RaiseForSound();

} // namespace ThreadPriority
