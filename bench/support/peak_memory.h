// Peak resident memory since the last reset, in MB. Linux lets a process reset its high-water
// mark; elsewhere the figure is the process's peak so far.
#pragma once

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace velmora::bench {

inline void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline double peakMemoryMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace velmora::bench
