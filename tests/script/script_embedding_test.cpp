// The embedding: programs of several package files, a library's function called with host
// callbacks, pending results completed from other threads, values across the bridge and one
// program run on many threads at once.

#include "models/script/interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>

using namespace velmora::script;

namespace {

// Equal kinds and values; NaN equals NaN, so that a round trip can be checked.
bool same(const HostValue &a, const HostValue &b)
{
    // Kinds are compared first, so the int 1 and the double 1.0 differ. It also makes the std::get
    // calls below valid for b, as the kind of a then holds for both.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case HostValue::Double: {
        const double x = std::get<double>(a.v), y = std::get<double>(b.v);
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    case HostValue::List: {
        const HostList &x = *std::get<HostValue::List>(a.v), &y = *std::get<HostValue::List>(b.v);
        // Equal sizes keep y[k] in range in the loop below.
        if (x.size() != y.size())
            return false;
        for (size_t k = 0; k < x.size(); ++k)
            if (!same(x[k], y[k]))
                return false;
        return true;
    }
    case HostValue::Map: {
        // Entries are compared by position, so two maps with the same entries in another order are
        // not the same. The "map keeps its order" case depends on this.
        const HostMap &x = *std::get<HostValue::Map>(a.v), &y = *std::get<HostValue::Map>(b.v);
        if (x.size() != y.size())
            return false;
        for (size_t k = 0; k < x.size(); ++k)
            if (!same(x[k].first, y[k].first) || !same(x[k].second, y[k].second))
                return false;
        return true;
    }
    case HostValue::Opaque:
        // Only the type name counts for opaque values; their text is not compared.
        return a.opaque().type == b.opaque().type;
    default:
        return a.v == b.v;
    }
}

// Returns null after a failed compile. EXPECT is used because a fatal ASSERT cannot stand in a
// function that returns a value, so callers assert the pointer themselves before they dereference
// it.
std::shared_ptr<const CompiledScript> compileOne(const std::string &text)
{
    CompileResult c = compileScript({SourceSegment {text, "main.dart", 1}});
    EXPECT_TRUE(c.script) << (c.error ? c.error->text() : "");
    return c.script;
}

// Wraps the number depth in that many layers, a map for even k and a list for odd k. nested(1) is
// {"level": 1}; nested(10) gets its last layer at k = 9, a list, which is why its row in the table
// expects "List".
HostValue nested(int depth)
{
    HostValue v = HostValue(int64_t(depth));
    for (int k = 0; k < depth; ++k)
        v = k % 2 ? HostValue(HostList {v, HostValue("x")})
                  : HostValue(HostMap {{HostValue("level"), v}});
    return v;
}

struct RoundTrip
{
    const char *name;
    HostValue value;
    const char *kindInScript; // what `describe` sees
};

// Sends each value through the script twice. echo shows that it comes back unchanged, and describe
// shows that the script saw the right kind on the way, which echo alone could not prove.
TEST(Bridge, EveryKindRoundTrips)
{
    auto program
        = compileOne("dynamic echo(dynamic x) => x;\n"
                     "String describe(dynamic x) {\n"
                     "  if (x is int) return 'int';\n  if (x is double) return 'double';\n"
                     "  if (x is String) return 'String';\n  if (x is bool) return 'bool';\n"
                     "  if (x is DateTime) return x.isUtc ? 'utc' : 'local';\n"
                     "  if (x is List) return 'List';\n  if (x is Map) return 'Map';\n"
                     "  return x == null ? 'null' : 'other';\n}\n");
    ASSERT_TRUE(program);
    // The DateTime rows hold microseconds since 1970. -86400000001 is one microsecond more than a
    // day before that point, so both the sign and the last digit must survive. The double 2.0 must
    // not turn into an int merely because it is whole.
    const RoundTrip cases[] = {
        {"null", HostValue(), "null"},
        {"bool", HostValue(true), "bool"},
        {"int", HostValue(int64_t(1) << 62), "int"},
        {"negative int", HostValue(-7), "int"},
        {"double", HostValue(2.0), "double"},
        {"NaN", HostValue(std::nan("")), "double"},
        {"infinity", HostValue(-INFINITY), "double"},
        {"String", HostValue("päivä ☀ \xF0\x9F\x9A\xB4"), "String"},
        {"empty String", HostValue(""), "String"},
        {"utc DateTime", HostValue(HostDateTime {1711846800000000, true}), "utc"},
        {"local DateTime", HostValue(HostDateTime {-86400000001, false}), "local"},
        {"empty list", HostValue(HostList {}), "List"},
        {"empty map", HostValue(HostMap {}), "Map"},
        {"mixed list",
            HostValue(HostList {HostValue(1), HostValue(1.5), HostValue(), HostValue("a")}),
            "List"},
        {"map keeps its order",
            HostValue(HostMap {{HostValue("z"), HostValue(1)}, {HostValue("a"), HostValue(2)},
                {HostValue("m"), HostValue(HostList {HostValue(false)})}}),
            "Map"},
        {"ten deep", nested(10), "List"},
    };
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult back = runScript(*program, "echo", {c.value}, {});
        ASSERT_EQ(back.status, RunStatus::Ok) << back.error;
        EXPECT_TRUE(same(back.value, c.value));
        const RunResult kind = runScript(*program, "describe", {c.value}, {});
        ASSERT_EQ(kind.status, RunStatus::Ok) << kind.error;
        EXPECT_EQ(std::get<std::string>(kind.value.v), c.kindInScript);
    }
}

// Covers results that have no direct counterpart on the host side. Map keys become strings, a
// Duration becomes its seconds as a double, a set becomes a list, and functions, objects and
// futures become opaque values that carry their type name.
TEST(Bridge, ValuesWithoutAHostKindLeaveMarked)
{
    auto program = compileOne(
        "class Zone { String toString() => 'Z2'; }\n"
        "Future<int> later() async => 1;\n"
        "dynamic out() => {1: 'int key', true: 'bool key', null: 'null key', 2.5: 'double key', "
        "'d': const Duration(milliseconds: 1500), 'f': (int x) => x, 'i': Zone(), 'p': later(), "
        "'s': {1, 2}};\n");
    ASSERT_TRUE(program);
    const RunResult r = runScript(*program, "out", {}, {});
    ASSERT_EQ(r.status, RunStatus::Ok) << r.error;
    const HostMap &m = *std::get<HostValue::Map>(r.value.v);
    // Fatal, because the loop below indexes the nine entries of keys by the size of m.
    ASSERT_EQ(m.size(), 9u);
    const char *const keys[] = {"1", "true", "null", "2.5", "d", "f", "i", "p", "s"};
    for (size_t k = 0; k < m.size(); ++k)
        EXPECT_EQ(std::get<std::string>(m[k].first.v), keys[k]);
    // 1500 milliseconds leave as 1.5 seconds.
    EXPECT_EQ(std::get<double>(r.value.find("d")->v), 1.5);
    EXPECT_EQ(r.value.find("f")->opaque().type, "(int) => int");
    EXPECT_EQ(r.value.find("i")->opaque().type, "Zone");
    // The text of an opaque object comes from its own toString.
    EXPECT_EQ(r.value.find("i")->opaque().text, "Z2");
    // out is not async and the future sits inside the map, so it leaves as a future and is not
    // awaited.
    EXPECT_EQ(r.value.find("p")->opaque().type, "_Future<int>");
    EXPECT_EQ(r.value.find("s")->kind(), HostValue::List);
}

// The list contains itself, so copying it out would never end. The run must stop with an uncaught
// error about depth instead of recursing without limit.
TEST(Bridge, ACycleDoesNotLeave)
{
    auto program = compileOne("dynamic out() { final l = []; l.add(l); return l; }\n");
    ASSERT_TRUE(program);
    const RunResult r = runScript(*program, "out", {}, {});
    EXPECT_EQ(r.status, RunStatus::Uncaught);
    EXPECT_NE(r.error.find("nested too deep"), std::string::npos) << r.error;
}

// A program as the assistant's runner builds it: a prelude and the user's code in one file, a
// helper library beside it, the entry taking a log and a tool callback.
const char *const kPrelude = R"(import 'package:sandbox/helpers.dart';

class Logger {
  final Function _send;
  Logger(this._send);
  void log(dynamic message) => _send(message == null ? 'null' : message.toString());
}
Logger logger = Logger((m) {});
Function _toolExecutor = (String name, Map<String, dynamic> args) async {};

Future<dynamic> get_users_tags() async => await _toolExecutor('get_users_tags', <String, dynamic>{});
)";
const char *const kUser = R"(Future<dynamic> main() async {
  logger.log('start');
  final tags = await get_users_tags();
  logger.log(tags.length);
  try {
    await _toolExecutor('broken', {'x': 1});
  } catch (e) {
    logger.log('caught: $e');
  }
  return {'tags': tags, 'twice': twice(21), 'when': DateTime.utc(2024, 5, 1)};
}

Future<dynamic> runMain(Function logCallback, Function toolCallback) async {
  logger = Logger(logCallback);
  _toolExecutor = toolCallback;
  return await main();
}
)";
// The prelude reaches this through its import of package:sandbox/helpers.dart, which matches the
// keys "sandbox" and "helpers.dart" in the package map.
const char *const kHelpers = "int twice(int x) => x * 2;\n";

TEST(Embedding, APackageFunctionRunsWithLogAndToolCallbacks)
{
    Packages packages;
    // One library made of two segments. The user's part is numbered from 31, so positions in it
    // follow the segment's own start line and not the length of the prelude.
    packages["sandbox"]["main.dart"]
        = {SourceSegment {kPrelude, "main.dart", 1}, SourceSegment {kUser, "main.dart", 31}};
    packages["sandbox"]["helpers.dart"] = {SourceSegment {kHelpers, "helpers.dart", 1}};
    CompileResult compiled = compileProgram(packages);
    ASSERT_TRUE(compiled.script) << compiled.error->text();

    // Both vectors are filled from inside the callbacks and read after callFunction returns,
    // without a lock. The callbacks hold them by reference, so they must outlive the run.
    std::vector<std::string> logs;
    std::vector<std::thread> completers;
    HostFunction log = [&](const HostCall &call) {
        if (!call.positional.empty() && !call.positional[0].isNull())
            logs.push_back(std::get<std::string>(call.positional[0].v));
        return HostValue();
    };
    // Answers with a pending result at once and completes it from another thread. The thread
    // captures pending and name by value, because both locals are gone when the callback returns.
    HostFunction tool = [&](const HostCall &call) {
        auto pending = HostFuture::create();
        const std::string name = std::get<std::string>(call.positional.at(0).v);
        // Completed later, from a thread of its own, as the registry's answer arrives.
        completers.emplace_back([pending, name]() {
            // The delay lets the callback return first, so the script normally has to wait for the
            // answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (name == "get_users_tags")
                pending->complete(HostList {HostValue("easy"), HostValue("race")});
            else
                pending->fail("Tool " + name + " failed.");
        });
        return HostValue(pending);
    };
    RunOptions options;
    // A completion that got lost then ends the run with a failed status instead of hanging the
    // test.
    options.limits.timeoutMs = 5000;
    const RunResult r = callFunction(*compiled.script, "package:sandbox/main.dart", "runMain",
        {HostValue(log), HostValue(tool)}, options);
    // The joins come before the first assertion after the run: a failed ASSERT returns from the
    // test, and destroying a thread that is still joinable ends the whole process.
    for (auto &t : completers)
        t.join();
    ASSERT_EQ(r.status, RunStatus::Ok) << r.error << "\n" << r.stackTrace;
    // The text given to fail reaches the script's catch as an exception whose string form starts
    // with "Exception: ".
    EXPECT_EQ(
        logs, (std::vector<std::string> {"start", "2", "caught: Exception: Tool broken failed."}));
    EXPECT_TRUE(
        same(*r.value.find("tags"), HostValue(HostList {HostValue("easy"), HostValue("race")})));
    EXPECT_EQ(std::get<int64_t>(r.value.find("twice")->v), 42);
    // 1714521600 seconds after 1970 is 2024-05-01 00:00 UTC, here in microseconds.
    EXPECT_TRUE(same(*r.value.find("when"), HostValue(HostDateTime {1714521600000000, true})));

    // runMain is declared in main.dart, so asking helpers.dart for it must find nothing: the
    // lookup goes by library and does not cover the whole program. The answer is a status, not a
    // C++ exception.
    const RunResult wrong
        = callFunction(*compiled.script, "package:sandbox/helpers.dart", "runMain", {}, options);
    EXPECT_EQ(wrong.status, RunStatus::NoSuchFunction);
}

TEST(Embedding, ErrorsNameTheUsersFileAndLine)
{
    Packages packages;
    packages["sandbox"]["main.dart"] = {SourceSegment {"int helper() => 1;\n", "main.dart", 1},
        SourceSegment {"void main() {\n  final x = undefinedName;\n}\n", "main.dart", 31}};
    CompileResult bad = compileProgram(packages);
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(bad.error->text(),
        "CompileError: Could not find declaration \"undefinedName\" at \"undefinedName\" (file "
        "main.dart:32:13)");

    // Only the user's segment is replaced; the helper segment before it stays, so the numbering
    // from 31 is tested again, this time for a run-time error.
    packages["sandbox"]["main.dart"][1]
        = SourceSegment {"void main() {\n  throw StateError('no tags');\n}\n", "main.dart", 31};
    CompileResult good = compileProgram(packages);
    ASSERT_TRUE(good.script);
    const RunResult r = callFunction(*good.script, "package:sandbox/main.dart", "main", {}, {});
    EXPECT_EQ(r.status, RunStatus::Uncaught);
    EXPECT_EQ(r.error, "Bad state: no tags");
    // The check stops after the line number and leaves the column open.
    EXPECT_NE(r.stackTrace.find("main.dart:32:"), std::string::npos) << r.stackTrace;
}

TEST(Embedding, HostFunctionsRaiseAndAnswerEarly)
{
    auto program
        = compileOne("Future<dynamic> main(Function f, Function g) async { var out = [await g()]; "
                     "try { f(); } catch (e) { out.add('$e'); } return out; }\n");
    ASSERT_TRUE(program);
    // The return type has to be written out: a lambda that only throws would be deduced to return
    // void, which does not fit a callback that yields a HostValue.
    HostFunction failing = [](const HostCall &) -> HostValue { throw HostError {"no access"}; };
    HostFunction done = [](const HostCall &) {
        auto pending = HostFuture::create();
        pending->complete(HostValue(3)); // already complete when it reaches the script
        return HostValue(pending);
    };
    // g is awaited first and puts 3 in the list. Then f throws HostError, which the script catches
    // like one of its own exceptions and adds as text.
    const RunResult r = runScript(*program, "main", {HostValue(failing), HostValue(done)}, {});
    ASSERT_EQ(r.status, RunStatus::Ok) << r.error;
    EXPECT_TRUE(
        same(r.value, HostValue(HostList {HostValue(3), HostValue("Exception: no access")})));
}

TEST(Embedding, APlainResultWaitsForNoPendingHostResult)
{
    // No deadline: a wait for the future nobody awaits would never end.
    auto program = compileOne("int main(Function f) { f(); return 1; }\n");
    ASSERT_TRUE(program);
    HostFunction never = [](const HostCall &) { return HostValue(HostFuture::create()); };
    const RunResult r = runScript(*program, "main", {HostValue(never)}, {});
    ASSERT_EQ(r.status, RunStatus::Ok) << r.error;
    EXPECT_EQ(std::get<int64_t>(r.value.v), 1);
}

// A future that nothing can complete must be reported as such, whether it is returned from an
// async function, awaited inside one or returned directly by a plain function.
TEST(Embedding, AResultWhoseFutureNeverCompletesIsNoValue)
{
    struct Case
    {
        const char *text;
        RunStatus status;
    };
    const Case cases[] = {
        {"Future<dynamic> main() async { return Completer<int>().future; }\n",
            RunStatus::NeverCompleted},
        {"Future<dynamic> main() async { await Completer().future; return 5; }\n",
            RunStatus::NeverCompleted},
        {"Future<int> main() => Completer<int>().future;\n", RunStatus::NeverCompleted},
        // Completed later, by a timer: a value like any other.
        {"Future<dynamic> main() async { final c = Completer<int>(); Future.delayed(Duration("
         "milliseconds: 5), () => c.complete(4)); return c.future; }\n",
            RunStatus::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto program = compileOne(c.text);
        ASSERT_TRUE(program);
        RunOptions options;
        // This is only a backstop. The cases expect NeverCompleted, not Timeout, so the run has to
        // notice by itself that no work is left that could complete the future.
        options.limits.timeoutMs = 5000;
        const RunResult r = runScript(*program, "main", {}, options);
        EXPECT_EQ(int(r.status), int(c.status)) << r.error;
        if (c.status == RunStatus::NeverCompleted) {
            EXPECT_NE(r.error.find("never completed"), std::string::npos) << r.error;
            EXPECT_TRUE(r.value.isNull());
        } else {
            EXPECT_EQ(std::get<int64_t>(r.value.v), 4);
        }
    }
}

// Runs the same compiled program with a different seed on each thread. State leaking between runs
// would show in the result, for instance in sum: seed 0 adds only zeros and gives 0, while seed 1
// adds i % 2 over 2000 steps and gives 1000.
TEST(Embedding, OneProgramRunsOnEightThreadsAtOnce)
{
    auto program = compileOne(R"(import 'dart:convert';
class Acc { int sum = 0; void add(int x) { sum += x; } }
Future<int> slow(int x) async { await Future.delayed(const Duration(milliseconds: 1)); return x * 2; }
Future<dynamic> work(int seed) async {
  final acc = Acc();
  final words = <String>[];
  for (var i = 0; i < 2000; i++) {
    acc.add(i % (seed + 1));
    if (i % 400 == 0) words.add('w${i ~/ 400}');
  }
  final doubled = await Future.wait([for (var i = 0; i < 20; i++) slow(i)]);
  final d = DateTime.utc(2024, 1, 1).add(Duration(days: seed));
  return jsonDecode(jsonEncode({'seed': seed, 'sum': acc.sum, 'words': words.join(' '),
      'doubled': doubled.reduce((a, b) => a + b), 'day': d.toIso8601String()}));
}
)");
    ASSERT_TRUE(program);
    std::vector<HostValue> expected;
    // The reference results come from runs made one after another, before a thread exists.
    for (int seed = 0; seed < 8; ++seed)
        expected.push_back(runScript(*program, "work", {HostValue(seed)}, {}).value);
    // Sized before the threads start, so the outer vector never moves. Each thread appends only to
    // its own element and needs no lock.
    std::vector<std::vector<RunResult>> got(8);
    std::vector<std::thread> threads;
    // t is captured by value, since the loop changes it while earlier threads are still running.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t]() {
            for (int k = 0; k < 10; ++k)
                got[size_t(t)].push_back(runScript(*program, "work", {HostValue(t)}, {}));
        });
    // Results are read only after all threads have ended, and the assertions run on the test's own
    // thread.
    for (auto &t : threads)
        t.join();
    for (size_t t = 0; t < 8; ++t)
        for (const RunResult &r : got[t]) {
            ASSERT_EQ(r.status, RunStatus::Ok) << r.error;
            EXPECT_TRUE(same(r.value, expected[t]));
        }
}

} // namespace

namespace {

// zerosProgram(3) gives "int main() => [0, 0, 0].length;", so the program returns count. The first
// zero is fixed, so count must be at least 1 for that to hold.
std::string zerosProgram(int count)
{
    std::string text = "int main() => [0";
    for (int k = 1; k < count; ++k)
        text += ", 0";
    return text + "].length;\n";
}

} // namespace

// A compile for a run keeps to the run's limits and ends as the run would: the same status and
// text, whichever of the one text or the packages it compiles; within them it is the program
// the unlimited compile gives.
TEST(Embedding, CompilingForARunEndsAtItsHeapCapOrDeadlineAsTheRunWould)
{
    // 200000 zeros make about 600 KB of source: enough to go over the heap caps below, yet under
    // the 1 MiB that the parser accepts, so that the size check does not answer first.
    const std::string text = zerosProgram(200000);
    const std::vector<SourceSegment> segments {SourceSegment {text, "main.dart", 1}};
    Packages packages;
    packages["app"]["main.dart"] = segments;

    struct Case
    {
        const char *name;
        RunLimits limits;
        RunStatus status;
        std::string error;
    };
    RunLimits small;
    // 4 << 20 is 4194304 bytes, a whole number of MiB, and the message names it so. The 3000000
    // below is no multiple of 1048576 and is reported in bytes.
    small.maxHeapBytes = size_t(4) << 20;
    RunLimits odd;
    odd.maxHeapBytes = 3000000;
    RunLimits late;
    // Zero means a deadline that has already passed, not the absence of one.
    late.timeoutMs = 0;
    const Case cases[] = {
        {"a heap cap of 4 MiB", small, RunStatus::HeapLimit,
            "Out of memory: the script's heap is over 4 MiB"},
        {"a heap cap in bytes", odd, RunStatus::HeapLimit,
            "Out of memory: the script's heap is over 3000000 bytes"},
        {"a deadline that has passed", late, RunStatus::Timeout, "Script execution timed out"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Being stopped by a limit is a third outcome beside a script and a compile error, so the
        // other two must both be empty.
        for (const CompileResult &r :
            {compileScript(segments, {}, c.limits), compileProgram(packages, {}, c.limits)}) {
            EXPECT_FALSE(r.script);
            EXPECT_FALSE(r.error);
            ASSERT_TRUE(r.stopped);
            EXPECT_EQ(r.stopped->status, c.status);
            EXPECT_EQ(r.stopped->error, c.error);
        }
    }

    RunLimits roomy;
    // Ten minutes, so that a slow machine does not reach the deadline; the heap cap keeps its
    // default.
    roomy.timeoutMs = 600000;
    const CompileResult within = compileScript(segments, {}, roomy);
    ASSERT_TRUE(within.script);
    EXPECT_FALSE(within.stopped);
    RunOptions options;
    options.limits = roomy;
    const RunResult r = runScript(*within.script, "main", {}, options);
    ASSERT_EQ(r.status, RunStatus::Ok) << r.error;
    EXPECT_EQ(std::get<int64_t>(r.value.v), 200000);
    // A compile error stays a compile error under limits.
    const CompileResult bad
        = compileScript({SourceSegment {"int main() => ;", "main.dart", 1}}, {}, roomy);
    EXPECT_TRUE(bad.error);
    EXPECT_FALSE(bad.stopped);
}
