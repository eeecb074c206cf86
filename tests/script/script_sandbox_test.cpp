// No way out of a run: what a script cannot import or name, and the limits that stop every
// runaway shape close to its deadline with its own text.

#include "script_run_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <thread>

using namespace velmora::script;
using velmora::script::testing::runPrinting;

namespace {

// Runs scripts that try to leave the run or never end, and checks that each one is refused or
// stopped with the expected text. The escape table goes through runPrinting with default options.
// The runaway table and the cancel test compile for themselves, because they use host functions:
// such a name is passed to compileScript and then bound in RunOptions::host before runScript is
// called. Stops are timed with a steady clock around the run alone, so compiling does not count.
struct EscapeCase
{
    const char *name;
    const char *program;
    bool compileError; // refused before it runs; otherwise the run fails
    const char *error; // a part of the error text
};

// The rows go from imports over undeclared names to programs that compile and fail while running.
// The last one asks for 2^40 elements, so the heap limit has to act on the requested size before
// the list is filled. Its text names 256 MiB, the default limit, and must change together with it.
const EscapeCase kEscapes[] = {
    {"dart:io", "import 'dart:io';\nvoid main() {}\n", true, "Import not allowed: dart:io"},
    {"dart:ffi", "import \"dart:ffi\";\nvoid main() {}\n", true, "Import not allowed: dart:ffi"},
    {"dart:mirrors", "import 'dart:mirrors';\nvoid main() {}\n", true,
        "Import not allowed: dart:mirrors"},
    {"dart:isolate", "import 'dart:isolate' as iso;\nvoid main() {}\n", true,
        "Import not allowed: dart:isolate"},
    {"package:http", "import 'package:http/http.dart' as http;\nvoid main() {}\n", true,
        "Import not allowed: package:http/http.dart"},
    {"a package file the program lacks", "import 'package:sandbox/other.dart';\nvoid main() {}\n",
        true, "Import not allowed: package:sandbox/other.dart"},
    {"File", "void main() { File('a').writeAsStringSync('x'); }\n", true,
        "Could not find declaration \"File\""},
    {"Process.run", "void main() { Process.run('rm', ['-rf', '/']); }\n", true,
        "Could not find declaration \"Process\""},
    {"Socket.connect", "Future<void> main() async { await Socket.connect('127.0.0.1', 80); }\n",
        true, "Could not find declaration \"Socket\""},
    {"Isolate", "void main() { Isolate.spawn(print, 1); }\n", true,
        "Could not find declaration \"Isolate\""},
    {"Pointer", "void main() { Pointer.fromAddress(0); }\n", true,
        "Could not find declaration \"Pointer\""},
    {"index out of range", "void main() { final l = [1, 2]; l[5] = 3; }\n", false, "RangeError"},
    {"negative index", "void main() { print([1][-1]); }\n", false, "RangeError"},
    {"huge List.filled", "void main() { final l = List.filled(1 << 40, 0); print(l.length); }\n",
        false, "Out of memory: the script's heap is over 256 MiB"},
};

TEST(Sandbox, NothingReachesOutsideTheRun)
{
    // Taken before the first script, so that the check after the loop covers all of them.
    const auto before = std::filesystem::current_path();
    for (const EscapeCase &c : kEscapes) {
        SCOPED_TRACE(c.name);
        // No step limit or deadline is set, so a program added to the table must end by itself.
        const auto out = runPrinting(c.program);
        EXPECT_NE(out.result.status, RunStatus::Ok);
        // The status cannot tell the two kinds of failure apart, as runPrinting reports a compile
        // error as Uncaught too; the compiled flag can.
        EXPECT_EQ(!out.compiled, c.compileError) << out.result.error;
        // A search and not a comparison, because compile errors go on with a position after this
        // part.
        EXPECT_NE(out.result.error.find(c.error), std::string::npos) << out.result.error;
    }
    EXPECT_EQ(std::filesystem::current_path(), before);
    // "a" is the file that the File row would write, relative to the current directory.
    EXPECT_FALSE(std::filesystem::exists("a"));
}

// The counterpart of the refused imports. The program uses max and jsonEncode, so the imports must
// not only pass but leave these names usable.
TEST(Sandbox, TheCoreLibrariesMayBeImported)
{
    const auto out = runPrinting("import 'dart:core';\nimport 'dart:math';\nimport "
                                 "'dart:convert';\nimport 'dart:async';\n"
                                 "void main() { print(jsonEncode([max(1, 2)])); }\n");
    EXPECT_EQ(out.result.status, RunStatus::Ok) << out.result.error;
    EXPECT_EQ(out.printed, "[2]");
}

// One program without an end and the limit that should stop it. The time in limits is also used to
// judge how long the run took, so it must be set and not left at its negative default.
struct RunawayCase
{
    const char *name;
    const char *program;
    RunStatus status;
    // The whole error text, compared for equality, unlike the part that EscapeCase holds.
    const char *error;
    RunLimits limits;
};

// Takes the limits by value and returns the changed copy, so calls can be nested:
// withDeadline(300, smallStrings()) has both limits.
RunLimits withDeadline(int64_t ms, RunLimits l = {})
{
    l.timeoutMs = ms;
    return l;
}
// Starting from 'ab', 19 doublings reach these 1048576 characters, so the string stop comes well
// before the deadline.
RunLimits smallStrings()
{
    RunLimits l;
    l.maxStringLength = size_t(1) << 20;
    return l;
}
// The rows that use this expect "16 MiB" in their error text, so the two must be changed together.
RunLimits smallHeap()
{
    RunLimits l;
    l.maxHeapBytes = size_t(16) << 20;
    return l;
}

constexpr int64_t kDeadlineMs = 300;
// Filling the heap takes longer under the sanitizers; the deadline only backs the heap stop up.
constexpr int64_t kHeapDeadlineMs = 3000;

// Where a row expects something other than Timeout, its limit must be reached before the deadline,
// or the status would differ. The row "recursion caught and retried" calls f again from catch and
// finally at each level, so it ends soon only if the depth stop cannot be caught. The rows that
// await show that the deadline also ends a run that is merely waiting.
const RunawayCase kRunaways[] = {
    {"tight loop", "void main() { while (true) {} }", RunStatus::Timeout,
        "Script execution timed out", withDeadline(kDeadlineMs)},
    {"loop inside try, catch-all and finally",
        "void main() { while (true) { try { for (;;) {} } catch (e) { print(e); } "
        "on Object { } finally { print('finally'); } } }",
        RunStatus::Timeout, "Script execution timed out", withDeadline(kDeadlineMs)},
    {"recursion caught and retried",
        "int depth = 0;\nvoid f() { depth++; try { f(); } catch (e) { f(); } finally { f(); } }\n"
        "void main() { while (true) { try { f(); } catch (e) {} } }",
        RunStatus::CallDepth, "Stack overflow: call depth over 512", withDeadline(kDeadlineMs)},
    {"string doubling", "void main() { var s = 'ab'; while (true) { s = s + s; } }",
        RunStatus::StringLimit, "String too long", withDeadline(kDeadlineMs, smallStrings())},
    {"string interpolation doubling", "void main() { var s = 'ab'; while (true) { s = '$s$s'; } }",
        RunStatus::StringLimit, "String too long", withDeadline(kDeadlineMs, smallStrings())},
    {"list growth", "void main() { final l = []; while (true) { l.add([1, 2, 3]); } }",
        RunStatus::HeapLimit, "Out of memory: the script's heap is over 16 MiB",
        withDeadline(kHeapDeadlineMs, smallHeap())},
    {"list doubling", "void main() { final l = [1]; while (true) { l.addAll(l); } }",
        RunStatus::HeapLimit, "Out of memory: the script's heap is over 16 MiB",
        withDeadline(kHeapDeadlineMs, smallHeap())},
    {"map growth", "void main() { final m = {}; for (var i = 0;; i++) { m[i] = 'v$i'; } }",
        RunStatus::HeapLimit, "Out of memory: the script's heap is over 16 MiB",
        withDeadline(kHeapDeadlineMs, smallHeap())},
    {"an await on a host future that never completes",
        "Future<void> main() async { print('before'); await never(); print('after'); }",
        RunStatus::Timeout, "Script execution timed out", withDeadline(kDeadlineMs)},
    {"Future.delayed of an hour",
        "Future<void> main() async { await Future.delayed(const Duration(hours: 1)); }",
        RunStatus::Timeout, "Script execution timed out", withDeadline(kDeadlineMs)},
    {"a busy async loop", "Future<void> main() async { while (true) { await null; } }",
        RunStatus::Timeout, "Script execution timed out", withDeadline(kDeadlineMs)},
    {"async recursion",
        "Future<int> f(int n) async => await f(n + 1);\nFuture<void> main() async { await f(0); }",
        RunStatus::CallDepth, "Stack overflow: call depth over 512", withDeadline(kDeadlineMs)},
    {"host calls", "void main() { while (true) { never(); } }", RunStatus::HostCallLimit,
        "Too many host calls",
        [] {
            RunLimits l = withDeadline(kDeadlineMs);
            l.maxHostCalls = 1000;
            return l;
        }()},
};

TEST(Limits, EveryRunawayStopsNearItsDeadlineWithItsText)
{
    for (const RunawayCase &c : kRunaways) {
        SCOPED_TRACE(c.name);
        // The second argument declares the host function, so that the name never compiles; it is
        // harmless for the programs that do not use it.
        CompileResult compiled
            = compileScript({SourceSegment {c.program, "main.dart", 1}}, {"never"});
        // The error is read only when the check fails, which is when there is one.
        ASSERT_TRUE(compiled.script) << compiled.error->text();
        RunOptions options;
        options.limits = c.limits;
        // Nothing here completes the future that is returned, so a script awaiting it waits until
        // a limit ends the run.
        options.host["never"] = [](const HostCall &) { return HostValue(HostFuture::create()); };
        options.print = [](const std::string &) {};
        const auto started = std::chrono::steady_clock::now();
        const RunResult r = runScript(*compiled.script, "main", {}, options);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started)
                            .count();
        EXPECT_EQ(r.status, c.status) << r.error;
        EXPECT_EQ(r.error, c.error);
        // A loaded machine may hold the stopped run off the processor for a while; the bound
        // still catches a run that ignores its deadline (each runaway would go on for ever).
        EXPECT_LE(ms, c.limits.timeoutMs + 1500);
        // A timeout must not come early either: with 300 ms the run has to take from 295 to 1800
        // ms. The other limits may stop a run at any moment before that, so they have no lower
        // bound.
        if (c.status == RunStatus::Timeout) {
            EXPECT_GE(ms, c.limits.timeoutMs - 5);
        }
    }
}

// Other tests rely on these values: the error texts with 512 and 256 MiB come from runs that leave
// the defaults alone.
TEST(Limits, DefaultsAreTheDocumentedOnes)
{
    const RunLimits l;
    EXPECT_LT(l.timeoutMs, 0);
    EXPECT_EQ(l.maxSteps, UINT64_MAX);
    EXPECT_EQ(l.maxCallDepth, 512);
    EXPECT_EQ(l.maxHeapBytes, size_t(256) << 20);
    EXPECT_EQ(l.maxStringLength, size_t(64) << 20);
    EXPECT_EQ(l.maxHostCalls, UINT64_MAX);
    // Changes the step limit alone. With no deadline by default, it is the only thing that can end
    // this loop.
    const auto out = runPrinting("void main() { var n = 0; while (true) { n++; } }", [] {
        RunOptions o;
        o.limits.maxSteps = 10000;
        return o;
    }());
    EXPECT_EQ(out.result.status, RunStatus::StepLimit);
}

TEST(Limits, ARunIsCancelledFromAnotherThread)
{
    // Cancelled once it runs (its first call says so); the runs have no deadline, so only the
    // cancel ends them. From the cancel to the end is a check every thousand steps or so, or
    // the wake of the wait: the time is printed, and only a cancel that was missed comes near
    // the backstop.
    const char *const programs[] = {
        "void main() { started(); while (true) {} }",
        "Future<void> main() async { started(); await never(); }",
    };
    // The first program is cancelled while it computes, the second while it waits for a future, so
    // both ways of noticing a cancel are used.
    for (const char *program : programs) {
        SCOPED_TRACE(program);
        CompileResult compiled
            = compileScript({SourceSegment {program, "main.dart", 1}}, {"never", "started"});
        ASSERT_TRUE(compiled.script);
        RunOptions options;
        options.cancel = std::make_shared<RunCancel>();
        // Made anew for each program, as a promise can be set only once; for the same reason a
        // script may call started() just once.
        std::promise<void> startedPromise;
        std::future<void> started = startedPromise.get_future();
        options.host["never"] = [](const HostCall &) { return HostValue(HostFuture::create()); };
        options.host["started"] = [&startedPromise](const HostCall &) {
            startedPromise.set_value();
            return HostValue();
        };
        // Needs no atomic: the thread writes it before it ends, and it is read only after join().
        std::chrono::steady_clock::time_point cancelledAt;
        std::atomic<bool> returned = false; // a run that never started must not hold the test
        // The thread gets its own shared pointer to the cancel object but refers to the other
        // locals, so it must be joined before they go. No check that returns early may stand in
        // between, since destroying a joinable std::thread ends the program.
        std::thread canceller([&, cancel = options.cancel]() {
            while (started.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready
                && !returned)
                continue;
            cancelledAt = std::chrono::steady_clock::now();
            cancel->cancel();
        });
        const RunResult r = runScript(*compiled.script, "main", {}, options);
        const auto ended = std::chrono::steady_clock::now();
        // Has to come before join(). If the script failed without calling started(), this flag is
        // what lets the waiting loop end, within about 10 ms.
        returned = true;
        canceller.join();
        const auto ms
            = std::chrono::duration_cast<std::chrono::milliseconds>(ended - cancelledAt).count();
        std::printf(
            "[ figure ] %s: ended %lld ms after the cancel\n", program, static_cast<long long>(ms));
        EXPECT_EQ(r.status, RunStatus::Cancelled);
        EXPECT_EQ(r.error, "Script cancelled");
        EXPECT_LT(ms, 5000);
    }
}

} // namespace
