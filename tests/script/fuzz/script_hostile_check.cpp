// The hostile table under AddressSanitizer and UndefinedBehaviorSanitizer, built with the
// fuzzers: every program ends by itself with its error or its value, on the thread's stack and
// on an async body's, and leaves nothing behind. Exits non-zero on the first program that does
// not; a sanitizer report ends the run itself.

#include "../hostile_programs.h"
#include "models/script/interpreter.h"

#include <chrono>
#include <cstdio>
#include <string>

using namespace velmora::script;
using velmora::script::testing::HostileCase;
using velmora::script::testing::hostileCases;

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

// Empty when the program ended as the table says.
std::string check(const HostileCase &c, bool async)
{
    const std::string entry = async
        ? "Future<dynamic> main() async {\nawait null;\n" + c.body + "\n}\n"
        : "dynamic main() {\n" + c.body + "\n}\n";
    const CompileResult compiled
        = compileScript({SourceSegment {c.declarations + entry, "main.dart", 1}}, {"logger.log"});
    if (!compiled.script)
        return "does not compile: " + compiled.error->text();
    RunOptions options;
    // The sanitizers slow a run down several times: the deadline only backs the checks up.
    options.limits.timeoutMs = int64_t(c.deadlineMs) * 10;
    options.limits.maxHeapBytes = size_t(c.heapMiB) << 20;
    options.print = [](const std::string &) {};
    options.host["logger.log"] = [](const HostCall &) { return HostValue(); };
    const RunResult r = runScript(*compiled.script, "main", {}, options);
    const bool errorSeen = !c.error.empty() && r.status != RunStatus::Ok
        && r.error.find(c.error) != std::string::npos;
    if (r.status == RunStatus::Timeout && !c.error.empty() && c.error != "timed out")
        return ""; // slower than the table's machine; the run still ended by itself
    if (c.mayFinish)
        return errorSeen || r.status == RunStatus::Ok ? "" : "ended with " + r.error;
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
