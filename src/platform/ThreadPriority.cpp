/*
 * Moves threads to round-robin real-time scheduling: the calling one, or those whose name under
 * /proc/self/task matches. Both ways take their priority from SoundPriority, and a refusal shows
 * only in the result.
 */
#include "platform/ThreadPriority.h"

#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace ThreadPriority {

namespace {

sched_param SoundPriority()
{
    // Low among real-time threads: a sound server's own threads stay ahead.
    constexpr int kWanted = 10;
    int priority = kWanted;
    rlimit limit{};
    // A limit of 5 gives min(10, 5) = 5, as asking above the limit would be refused without
    // privilege. With no limit or a limit of 0 the wanted 10 stays.
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && limit.rlim_cur > 0)
        priority = std::min<int>(kWanted, int(limit.rlim_cur));
    sched_param param{};
    param.sched_priority = priority;
    return param;
}

} // namespace

bool RaiseForSound()
{
    const sched_param param = SoundPriority();
    return pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
}

int RaiseForSound(const char *name)
{
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    const sched_param param = SoundPriority();
    int raised = 0;
    while (const dirent *entry = readdir(tasks)) {
        char *end = nullptr;
        const long tid = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are no numbers.
        if (tid <= 0 || *end != '\0')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string threadName;
        // A thread may end between the listing and this read; it is then passed over.
        if (!std::getline(comm, threadName) || threadName != name)
            continue;
        if (sched_setscheduler(pid_t(tid), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0)
            ++raised;
    }
    closedir(tasks);
    return raised;
}

} // namespace ThreadPriority
