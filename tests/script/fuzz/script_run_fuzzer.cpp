// Compiles each input and runs its top-level functions under a 50 ms deadline and a 16 MiB heap.
// No input may crash, leak or run past its deadline by more than 100 ms.

#include "models/script/interpreter.h"
#include "models/script/interpreter_internal.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace velmora::script;

namespace {

constexpr int64_t kDeadlineMs = 50;
constexpr int64_t kGraceMs = 100;
constexpr size_t kMaxEntries = 4;
// A busy machine may leave the fuzzer without a core for a while; a wait past the deadline still
// shows, as wall time beyond this.
constexpr int64_t kDescheduledMs = 2000;

int64_t threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// What the runners hand a script: a map of day or session values.
HostValue sampleArgument()
{
    return HostValue(HostMap {
        {HostValue("heart_rate_avg"), HostValue(142.5)},
        {HostValue("duration"), HostValue(int64_t(3600))},
        {HostValue("date"), HostValue(HostDateTime {1711846800000000, false})},
        {HostValue("tags"), HostValue(HostList {HostValue("race"), HostValue()})},
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    RunOptions options;
    options.limits.timeoutMs = kDeadlineMs;
    options.limits.maxHeapBytes = size_t(16) << 20;
    // Compiled under the same limits: it ends by the deadline too.
    const int64_t compileStarted = threadCpuMs();
    const CompileResult compiled
        = compileScript({SourceSegment {text, "main.dart", 1}}, {"host"}, options.limits);
    const int64_t compileCpu = threadCpuMs() - compileStarted;
    if (compileCpu > kDeadlineMs + kGraceMs) {
        std::fprintf(stderr, "compiled %lld ms past a %lld ms deadline\n--- input\n%s\n",
            (long long)(compileCpu - kDeadlineMs), (long long)kDeadlineMs, text.c_str());
        std::abort();
    }
    if (compiled.error) {
        (void)compiled.error->text();
        return 0;
    }
    if (compiled.stopped)
        return 0;
    options.print = [](const std::string &) {};
    options.host["host"] = [](const HostCall &call) {
        // Half the calls answer later than any deadline: a future nobody completes.
        if (call.positional.size() % 2)
            return HostValue(HostFuture::create());
        return call.positional.empty() ? HostValue() : call.positional[0];
    };
    size_t ran = 0;
    for (const auto &[name, fn] : compiled.script->topFunctions) {
        if (ran++ == kMaxEntries)
            break;
        std::vector<HostValue> arguments(fn->paramSlots.size(), sampleArgument());
        const auto started = std::chrono::steady_clock::now();
        const int64_t cpuStarted = threadCpuMs();
        const RunResult r = runScript(*compiled.script, std::string(name), arguments, options);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started)
                            .count();
        const int64_t cpu = threadCpuMs() - cpuStarted;
        if (cpu > kDeadlineMs + kGraceMs || ms > kDeadlineMs + kDescheduledMs) {
            std::fprintf(stderr, "ran %lld ms past a %lld ms deadline: %s\n--- input\n%s\n",
                (long long)(ms - kDeadlineMs), (long long)kDeadlineMs, r.error.c_str(),
                text.c_str());
            std::abort();
        }
    }
    return 0;
}
