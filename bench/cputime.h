#pragma once
// How the benches time a solve against another solver's: by the process's
// CPU time, the process held on one core.

#include <sched.h>

#include <ctime>

namespace zeva::bench {

// The process's CPU time so far, in seconds.
inline double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Keeps the process on the core it runs on now.
inline void pinToOneCore()
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
}

}  // namespace zeva::bench
