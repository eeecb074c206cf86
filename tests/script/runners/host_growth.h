#pragma once

// The host's peak resident growth over a piece of work, as the kernel counts it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <malloc.h>

namespace velmora::test {

inline int64_t statusBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0)
            return std::atoll(line.c_str() + n) * 1024;
    return 0;
}

struct Growth
{
    int64_t peak = 0; // the highest resident size above what the process held before
    int64_t beyondKept = 0; // the peak above what stays once the work is done
};

// The peak is reset first, and memory freed before is given back, so that none of it hides what
// the work takes; what the caller keeps is what stays resident once the freed is given back.
template<typename F> inline Growth hostGrowth(F &&work)
{
    malloc_trim(0);
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const int64_t before = statusBytes("VmRSS:");
    work();
    const int64_t peak = statusBytes("VmHWM:");
    malloc_trim(0);
    const int64_t after = statusBytes("VmRSS:");
    return {peak - before, peak - std::max(before, after)};
}

} // namespace velmora::test
