#pragma once
// Wall-clock and CPU time of a piece of work, for the benchmarks that print their own tables.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <sys/time.h>

struct TTiming {
    double Wall = 0; // milliseconds
    double Cpu = 0;
};

inline double Ms(const timeval& t) {
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// CPU time (user and system) so far, in milliseconds, of this process (RUSAGE_SELF) or of its
// waited-for children (RUSAGE_CHILDREN).
inline double CpuMs(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return Ms(usage.ru_utime) + Ms(usage.ru_stime);
}

// Times work in this process.
inline TTiming Time(const std::function<void()>& work) {
    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(end - start).count(), CpuMs() - cpu};
}

// The best wall-clock and the best CPU time over runs (not necessarily of the same run).
inline TTiming Best(const std::vector<TTiming>& runs) {
    TTiming best = runs.front();
    for (const TTiming& t : runs) {
        best.Wall = std::min(best.Wall, t.Wall);
        best.Cpu = std::min(best.Cpu, t.Cpu);
    }
    return best;
}
