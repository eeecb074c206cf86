#pragma once

// What compiling one program spends, counted against the limits of the run it is for: the memory
// of its tokens, tree and tables against the heap cap, its time against the deadline. Internal to
// the script model; compiling without limits counts nothing.

#include "models/script/interpreter.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace velmora::script::detail {

// Thrown out of the lexer, parser or resolver when a limit is reached; compileScript ends there.
struct CompileStop
{
    RunStatus status;
};

class CompileMeter
{
public:
    explicit CompileMeter(const RunLimits &limits)
        : maxBytes_(limits.maxHeapBytes), hasDeadline_(limits.timeoutMs >= 0),
          deadline_(std::chrono::steady_clock::now()
              + std::chrono::milliseconds(limits.timeoutMs < 0 ? 0 : limits.timeoutMs))
    {
    }

    void charge(size_t bytes)
    {
        used_ += bytes;
        if (used_ > maxBytes_)
            throw CompileStop {RunStatus::HeapLimit};
        step();
    }
    void step()
    {
        if ((++steps_ & 1023) == 0)
            checkClock();
    }
    void checkClock() const
    {
        if (hasDeadline_ && std::chrono::steady_clock::now() > deadline_)
            throw CompileStop {RunStatus::Timeout};
    }

private:
    size_t used_ = 0;
    size_t maxBytes_;
    uint64_t steps_ = 0;
    bool hasDeadline_;
    std::chrono::steady_clock::time_point deadline_;
};

// The compile under way on this thread, if it has limits.
__attribute__((tls_model("initial-exec"))) inline thread_local CompileMeter *tCompileMeter
    = nullptr;

inline void compileCharge(size_t bytes)
{
    if (CompileMeter *m = tCompileMeter) [[unlikely]]
        m->charge(bytes);
}

inline void compileStep()
{
    if (CompileMeter *m = tCompileMeter) [[unlikely]]
        m->step();
}

// For work checked by its size rather than step by step (the lexer's text, the parser's blocks).
inline void compileClock()
{
    if (CompileMeter *m = tCompileMeter) [[unlikely]]
        m->checkClock();
}

// The text a run gives for reaching `status` under `limits`.
std::string limitText(RunStatus status, const RunLimits &limits);

} // namespace velmora::script::detail
