#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>

namespace ThreadPriority {

bool RaiseForSound()
{
    // Low among real-time threads: a sound server's own threads stay ahead.
    constexpr int kWanted = 10;
    int priority = kWanted;
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && limit.rlim_cur > 0)
        priority = std::min<int>(kWanted, int(limit.rlim_cur));
    sched_param param{};
    param.sched_priority = priority;
    return pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
}

} // namespace ThreadPriority
