#pragma once

// The script worker process: it bounds itself (address space, no core files, no new processes,
// no descriptors beyond its pipes, a system-call filter), then runs the requests it reads on its
// standard input and writes what they give on its standard output. Scripts run only here.

#include <string>
#include <vector>

namespace velmora::script::wall {

// The worker's main: argv[1] is the heap cap of its runs in MiB.
int scriptWorkerMain(int argc, char **argv);

// Sets the operating system's bounds on this process. `extraBytes` of address space are allowed
// above what the process maps now. Gives the bounds it could not set, each with its reason.
std::vector<std::string> boundThisProcess(size_t extraBytes);

} // namespace velmora::script::wall
