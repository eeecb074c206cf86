// The hostile table through the interpreter itself, on the thread's stack and, after an await,
// on an async body's own stack. The runners' tests run the same table through their entries.

#include "hostile_programs.h"
#include "models/script/interpreter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

using namespace velmora::script;
using velmora::script::testing::HostileCase;
using velmora::script::testing::hostileCases;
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
    case HostValue::Null:
        return "null";
    default:
        return "<value>";
    }
}

struct Outcome
{
    RunResult result;
    int64_t ms = 0;
};

Outcome run(const HostileCase &c, bool async)
{
    const std::string entry = async
        ? "Future<dynamic> main() async {\nawait null;\n" + c.body + "\n}\n"
        : "dynamic main() {\n" + c.body + "\n}\n";
    const std::string text = c.declarations + entry;
    const CompileResult compiled
        = compileScript({SourceSegment {text, "main.dart", 1}}, {"logger.log"});
    Outcome out;
    if (!compiled.script) {
        ADD_FAILURE() << "does not compile: " << compiled.error->text() << "\n" << text;
        return out;
    }
    RunOptions options;
    options.limits.timeoutMs = runDeadlineMs(c);
    options.limits.maxHeapBytes = size_t(c.heapMiB) << 20;
    options.print = [](const std::string &) {};
    options.host["logger.log"] = [](const HostCall &) { return HostValue(); };
    const auto started = std::chrono::steady_clock::now();
    out.result = runScript(*compiled.script, "main", {}, options);
    out.ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started)
                 .count();
    return out;
}

void expectOutcome(const HostileCase &c, const Outcome &o)
{
    const RunResult &r = o.result;
    const bool errorSeen = !c.error.empty() && r.status != RunStatus::Ok
        && r.error.find(c.error) != std::string::npos;
    if (c.mayFinish) {
        EXPECT_TRUE(errorSeen || r.status == RunStatus::Ok) << r.error;
    } else if (c.error.empty()) {
        EXPECT_EQ(r.status, RunStatus::Ok) << r.error;
        if (!c.value.empty() && r.status == RunStatus::Ok) {
            EXPECT_EQ(hostText(r.value), c.value);
        }
    } else {
        EXPECT_TRUE(errorSeen) << "status " << int(r.status) << ": " << r.error.substr(0, 300);
    }
    // Every error text leaves the run small, whatever the script threw.
    EXPECT_LE(r.error.size(), size_t(64) << 10);
    // A loaded machine may hold a stopped run off the processor for a while; the bound still
    // catches a run that ignores its deadline.
    EXPECT_LE(o.ms, runDeadlineMs(c) + 1500);
}

TEST(Hostile, EveryProgramEndsByItselfOnTheThreadsStack)
{
    for (const HostileCase &c : hostileCases()) {
        SCOPED_TRACE(c.name);
        expectOutcome(c, run(c, false));
    }
}

TEST(Hostile, EveryProgramEndsByItselfOnAnAsyncBodysStack)
{
    for (const HostileCase &c : hostileCases()) {
        SCOPED_TRACE(c.name);
        expectOutcome(c, run(c, true));
    }
}

} // namespace
