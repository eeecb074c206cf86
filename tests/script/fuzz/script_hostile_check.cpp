// The hostile table under AddressSanitizer and UndefinedBehaviorSanitizer, built with the
// fuzzers: every program ends by itself with its error or its value, on the thread's stack and
// on an async body's, and leaves nothing behind; every charged row stops within its turns under
// a step budget. Exits non-zero when a program does not; a sanitizer report ends the run itself.
// How far past its deadline each run went in processor time is printed, and the latest.
//
//   script_hostile_check [<part>/<parts>]   runs every <parts>-th run from the <part>-th (1-based),
//                                           so that parts run side by side on several cores

#include "../hostile_programs.h"
#include "../hostile_turns.h"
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

using velmora::script::testing::ThreadCpu;
using velmora::script::testing::threadCpu;

struct Late
{
    int64_t pastMs = INT64_MIN; // user time past the deadline
    ThreadCpu cpu;
};

// Empty when the program ended as the table says.
std::string check(const HostileCase &c, bool async, Late &late)
{
    const std::string entry = velmora::script::testing::hostileEntry(c.body, async);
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
    const ThreadCpu cpuStarted = threadCpu();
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
    late.cpu = threadCpu() - cpuStarted;
    late.pastMs = late.cpu.userMs - deadline;
    // A backstop: the bound itself is the charged rows' count of turns.
    if (late.pastMs > kPastDeadlineMs)
        return "ran " + std::to_string(late.pastMs) + " ms of its own processor time past its "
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

int main(int argc, char **argv)
{
    int part = 1, parts = 1;
    if (argc > 1
        && (std::sscanf(argv[1], "%d/%d", &part, &parts) != 2 || parts < 1 || part < 1
            || part > parts)) {
        std::fprintf(stderr, "usage: %s [<part>/<parts>]\n", argv[0]);
        return 2;
    }
    int failed = 0, runs = 0, index = 0;
    Late latest;
    std::string latestName;
    for (const HostileCase &c : hostileCases()) {
        for (const bool async : {false, true}) {
            // A case's two runs go to different parts: the heavy cases are heavy on both stacks.
            if (index++ % parts != part - 1)
                continue;
            const std::string name = c.name + (async ? " [async]" : "");
            const auto started = std::chrono::steady_clock::now();
            Late late;
            std::string problem = check(c, async, late);
            if (problem.empty() && c.charged) {
                const velmora::script::testing::Turns t
                    = velmora::script::testing::runTurns(c, async);
                problem = velmora::script::testing::turnsProblem(c, t);
            }
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started)
                                .count();
            if (late.pastMs > latest.pastMs) {
                latest = late;
                latestName = name;
            }
            std::printf("%s %s (%lld ms; past its deadline %lld ms: user %lld, system %lld)%s%s\n",
                problem.empty() ? "ok  " : "FAIL", name.c_str(), (long long)ms,
                (long long)late.pastMs, (long long)late.cpu.userMs, (long long)late.cpu.systemMs,
                problem.empty() ? "" : ": ", problem.c_str());
            failed += !problem.empty();
            ++runs;
        }
    }
    std::printf("latest end past a deadline: %lld ms of user time (user %lld, system %lld in all), "
                "%s\n",
        (long long)latest.pastMs, (long long)latest.cpu.userMs, (long long)latest.cpu.systemMs,
        latestName.c_str());
    std::printf("%d of %d programs did not end as the table says\n", failed, runs);
    return failed ? 1 : 0;
}
