#pragma once
// Timing of the benchmarks: elapsed and CPU time, in milliseconds, as medians.
#include <algorithm>
#include <cstdint>
#include <time.h>
#include <vector>

namespace MesureTemps {

inline double Ms(std::int64_t ns) { return double(ns) / 1e6; }

// CPU time of the whole process (every thread of the embedded engine too).
inline std::int64_t CpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// In milliseconds; 0 for none.
inline double Mediane(std::vector<std::int64_t> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : Ms(v[v.size() / 2]);
}

} // namespace MesureTemps
