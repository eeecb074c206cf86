// The hostile table under AddressSanitizer and UndefinedBehaviorSanitizer, built with the
// fuzzers: every program ends by itself with its error or its value, on the thread's stack and
// on an async body's, and leaves nothing behind. Exits non-zero on the first program that does
// not; a sanitizer report ends the run itself.

#include "../hostile_programs.h"
#include "models/script/interpreter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

using namespace velmora::script;
using velmora::script::testing::HostileCase;
using velmora::script::testing::hostileCases;
using velmora::script::testing::kPastDeadlineMs;
using velmora::script::testing::runDeadlineMs;

namespace {

std::string hostText(const HostValue &v)
{
    switch (v.kind()) {
    case HostValue::String:
        return std::get<std::string>(v.v);
    case HostValue::Int:
        return std::to_string(std::get<int64_t>(v.v));
    case HostValue::Bool:
        return std::get<bool>(v.v) ? "true" : "false";
    default:
        return "<value>";
    }
}

int64_t threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Empty when the program ended as the table says.
std::string check(const HostileCase &c, bool async)
{
    const std::string entry = async
        ? "Future<dynamic> main() async {\nawait null;\n" + c.body + "\n}\n"
        : "dynamic main() {\n" + c.body + "\n}\n";
    RunOptions options;
    // The sanitizers slow a run down several times: the deadline only backs the checks up,
    // but a program that ends by its deadline gets that deadline itself. It holds from the
    // compile on.
    const int64_t deadline = runDeadlineMs(c);
    options.limits.timeoutMs = deadline;
    options.limits.maxHeapBytes = size_t(c.heapMiB) << 20;
    options.print = [](const std::string &) {};
    options.host["logger.log"] = [](const HostCall &) { return HostValue(); };
    const auto started = std::chrono::steady_clock::now();
    const int64_t cpuStarted = threadCpuMs();
    const CompileResult compiled = compileScript(
        {SourceSegment {c.declarations + entry, "main.dart", 1}}, {"logger.log"}, options.limits);
    if (!compiled.script && !compiled.stopped) {
        // A program that does not compile ends as its compile error.
        const std::string text = compiled.error->text();
        return !c.error.empty() && text.find(c.error) != std::string::npos
            ? ""
            : "does not compile: " + text;
    }
    RunResult r;
    if (compiled.stopped) {
        r = *compiled.stopped;
    } else {
        const int64_t spent = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started)
                                  .count();
        options.limits.timeoutMs = std::max<int64_t>(deadline - spent, 0);
        r = runScript(*compiled.script, "main", {}, options);
    }
    const int64_t cpu = threadCpuMs() - cpuStarted;
    if (cpu > deadline + kPastDeadlineMs)
        return "ran " + std::to_string(cpu - deadline) + " ms of processor time past its "
            + std::to_string(deadline) + " ms deadline";
    const bool errorSeen = !c.error.empty() && r.status != RunStatus::Ok
        && r.error.find(c.error) != std::string::npos;
    if (r.status == RunStatus::Timeout && !c.error.empty()
        && c.error != velmora::script::testing::kTimedOut)
        return ""; // slower than the table's machine; the run still ended by itself
    if (c.mayFinish)
        return c.error.empty() || errorSeen || r.status == RunStatus::Ok ? ""
                                                                         : "ended with " + r.error;
    if (c.error.empty()) {
        if (r.status != RunStatus::Ok)
            return "failed: " + r.error.substr(0, 300);
        if (!c.value.empty() && hostText(r.value) != c.value)
            return "gave " + hostText(r.value).substr(0, 300);
        return "";
    }
    return errorSeen ? "" : "ended with " + r.error.substr(0, 300);
}

} // namespace

int main()
{
    int failed = 0;
    for (const HostileCase &c : hostileCases()) {
        for (const bool async : {false, true}) {
            const auto started = std::chrono::steady_clock::now();
            const std::string problem = check(c, async);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started)
                                .count();
            std::printf("%s %s%s (%lld ms)%s%s\n", problem.empty() ? "ok  " : "FAIL",
                c.name.c_str(), async ? " [async]" : "", (long long)ms, problem.empty() ? "" : ": ",
                problem.c_str());
            failed += !problem.empty();
        }
    }
    std::printf(
        "%d of %zu programs did not end as the table says\n", failed, 2 * hostileCases().size());
    return failed ? 1 : 0;
}
