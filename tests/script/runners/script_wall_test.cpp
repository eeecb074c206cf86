// The wall around scripts: a worker that misbehaves in any way ends its run with the cause and
// is replaced, the host's answers to a script's calls keep to their budget, and a batch comes
// back run by run.

#include "models/script_wall/script_wall.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::script::wall {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

bool trySeccomp()
{
    if (prctl(PR_GET_SECCOMP, 0, 0, 0, 0) < 0 || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    sock_fprog program {1, &allow};
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

bool tryAddressSpace()
{
    const rlimit space {rlim_t(1) << 40, rlim_t(1) << 40};
    return setrlimit(RLIMIT_AS, &space) == 0;
}

// Why this machine does not let a process set a bound the worker sets, asked of the kernel by a
// child that sets it (its errno comes back as the exit status); empty when it does. A test of a
// bound skips only for this reason, in the words "bound <name> not set: …" that CI reads; where
// the machine allows the bound and the worker has not set it, the test fails.
std::string whyTheMachineRefuses(const char *bound, bool (*trial)())
{
    if (kSanitized)
        return std::string("bound ") + bound + " not set: a sanitized build's worker leaves it";
    const pid_t child = fork();
    if (child == 0)
        _exit(trial() ? 0 : (errno > 0 && errno < 255 ? errno : 255));
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return std::string("bound ") + bound + " not set: the trial did not end";
    if (WEXITSTATUS(status) == 0)
        return {};
    return std::string("bound ") + bound + " not set: the kernel refuses it here ("
        + std::strerror(WEXITSTATUS(status)) + ")";
}

// The bound in the worker's list of those it could not set, or empty.
std::string unsetBound(const WallOutcome &out, const char *bound)
{
    for (const std::string &b : out.unsetBounds)
        if (b.starts_with(bound))
            return b;
    return {};
}

Request plainRequest(const std::string &text, int64_t deadlineMs = 20000)
{
    Request q;
    q.segments = {Segment {text, "main.dart", 1, {}}};
    q.entry = "main";
    q.runs = {{}};
    q.limits.timeoutMs = deadlineMs;
    return q;
}

// The runs of a batch whose one argument is its index, `count` of them.
std::vector<std::vector<Argument>> numberedRuns(int count)
{
    std::vector<std::vector<Argument>> runs;
    for (int n = 0; n < count; ++n) {
        Argument value;
        value.value = HostValue(n);
        runs.push_back({value});
    }
    return runs;
}

std::string textOf(const HostValue &v)
{
    return v.kind() == HostValue::String ? std::get<std::string>(v.v) : std::string("<other>");
}

// The test build's worker that misbehaves on a marker; every other request it serves as usual.
class FaultyWorker
{
public:
    explicit FaultyWorker(const std::string &fault)
    {
        setenv("VELMORA_SCRIPT_WORKER", VELMORA_FAULTS_WORKER, 1);
        setenv("VELMORA_WORKER_FAULT", (fault + ":FAULT_HERE").c_str(), 1);
        clearIdleWorkers();
    }
    ~FaultyWorker()
    {
        unsetenv("VELMORA_SCRIPT_WORKER");
        unsetenv("VELMORA_WORKER_FAULT");
        clearIdleWorkers();
    }
};

// The workers this process started that still have an entry under /proc: running, or ended and
// not yet reaped.
std::vector<pid_t> childWorkers()
{
    std::vector<pid_t> found;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "<pid> (<comm>) <state> <ppid> ..."
        const size_t close = line.rfind(')');
        if (close == std::string::npos || line.find("(velmora-script") == std::string::npos)
            continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2
            && ppid == long(getpid()))
            found.push_back(pid_t(std::stol(name)));
    }
    return found;
}

bool exists(pid_t pid)
{
    return std::filesystem::exists("/proc/" + std::to_string(pid));
}

// Waits for a state, however long a loaded machine takes to reach it, up to a bound far past.
template<typename F> bool waitFor(F &&done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(ScriptWall, idle_workers_killed_from_outside_are_reaped_at_once)
{
    clearIdleWorkers();
    const WallOutcome first = runInWorker(plainRequest("int main() => 1;\n"), {});
    ASSERT_EQ(int(first.end), int(WallOutcome::End::Done)) << first.cause;
    // The worker that served the run and the spare started beside it wait warm.
    const std::vector<pid_t> idle = childWorkers();
    ASSERT_GE(idle.size(), size_t(2));
    for (const pid_t pid : idle)
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
    // Reaped without the pool being used again: no entry left, not even a zombie's.
    for (const pid_t pid : idle)
        EXPECT_TRUE(waitFor([pid] { return !exists(pid); })) << "worker " << pid << " not reaped";
    const WallOutcome next = runInWorker(plainRequest("int main() => 2;\n"), {});
    ASSERT_EQ(int(next.end), int(WallOutcome::End::Done)) << next.cause;
    EXPECT_EQ(std::get<int64_t>(next.results.at(0).value.v), 2);
}

TEST(ScriptWall, a_worker_that_misbehaves_ends_its_run_with_the_cause_and_is_replaced)
{
    struct Case
    {
        const char *fault;
        WallOutcome::End end;
        const char *cause; // a part of the cause
    };
    const Case cases[] = {
        {"crash", WallOutcome::End::Stopped, "killed by signal 11"},
        {"exit", WallOutcome::End::Stopped, "exited with status 7"},
        {"garbage", WallOutcome::End::Stopped, "unknown type"},
        {"huge", WallOutcome::End::Stopped, "bytes, over the"},
        {"bad-item", WallOutcome::End::Stopped, "malformed result"},
        {"wrong-index", WallOutcome::End::Stopped, "malformed result"},
        {"hang", WallOutcome::End::Timeout, "deadline"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        FaultyWorker faulty(c.fault);
        resetWallStats();
        const WallOutcome bad
            = runInWorker(plainRequest("String main() => 'FAULT_HERE';\n", 1500), {});
        EXPECT_EQ(int(bad.end), int(c.end)) << bad.cause;
        EXPECT_NE(bad.cause.find(c.cause), std::string::npos) << bad.cause;
        EXPECT_TRUE(bad.results.empty());
        // Measured by the host from its own start of the run: a hung worker is killed at the
        // deadline plus the grace, and its end follows the kill at once (recorded below; the
        // bound leaves room for a watchdog that wakes late on a machine with every core held).
        EXPECT_LE(wallStats().latestEndAfterDeadlineMs, 1500);
        if (c.end == WallOutcome::End::Timeout)
            RecordProperty(
                "killed_run_end_after_deadline_ms", int(wallStats().latestEndAfterDeadlineMs));
        // The next run gets a worker of its own and works.
        const WallOutcome next = runInWorker(plainRequest("String main() => 'fine';\n"), {});
        ASSERT_EQ(int(next.end), int(WallOutcome::End::Done)) << next.cause;
        ASSERT_EQ(next.results.size(), size_t(1));
        EXPECT_EQ(textOf(next.results[0].value), "fine");
    }
}

TEST(ScriptWall, memory_past_the_bound_ends_the_worker_not_the_host)
{
    const WallOutcome probe = runInWorker(plainRequest("int main() => 1;\n"), {});
    ASSERT_EQ(int(probe.end), int(WallOutcome::End::Done)) << probe.cause;
    if (const std::string why = whyTheMachineRefuses("RLIMIT_AS", tryAddressSpace); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_EQ(unsetBound(probe, "RLIMIT_AS"), "") << "the machine allows it";
    FaultyWorker faulty("eat");
    Request q = plainRequest("int main() => 'FAULT_HERE'.length;\n", 20000);
    q.limits.maxHeapBytes = size_t(64) << 20;
    const WallOutcome eaten = runInWorker(q, {});
    EXPECT_EQ(int(eaten.end), int(WallOutcome::End::Stopped)) << eaten.cause;
    EXPECT_NE(eaten.cause.find("resident memory went over"), std::string::npos) << eaten.cause;
    // Looked at each millisecond near its cap, it passes the cap by a few MiB (looked at every
    // 10 ms, 8 to 10 MiB): that figure is printed. How far depends on when the host's thread
    // runs, so the gate is only the backstop: the 64 MiB near the cap where it looks each
    // millisecond, which the worker touches in some 10 ms at full speed.
    const int64_t cap = int64_t(64 << 20) + int64_t(kResidentSlackBytes);
    EXPECT_GT(eaten.workerPeakBytes, 0);
    EXPECT_LT(eaten.workerPeakBytes, cap + (int64_t(64) << 20));
    RecordProperty("past_the_cap_kb", int((eaten.workerPeakBytes - cap) >> 10));
    std::printf("memory past the bound: the worker went %lld KiB past the cap\n",
        static_cast<long long>((eaten.workerPeakBytes - cap) >> 10));
}

// After the worker has bounded itself, every way out is refused: a file, a socket, a process,
// memory that runs as code.
TEST(ScriptWall, a_worker_that_tries_to_leave_its_bounds_is_refused_each_time)
{
    const WallOutcome probe = runInWorker(plainRequest("int main() => 1;\n"), {});
    ASSERT_EQ(int(probe.end), int(WallOutcome::End::Done)) << probe.cause;
    if (const std::string why = whyTheMachineRefuses("seccomp", trySeccomp); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_EQ(unsetBound(probe, "seccomp"), "") << "the machine allows the system-call filter";
    FaultyWorker faulty("escape");
    const WallOutcome out = runInWorker(plainRequest("String main() => 'FAULT_HERE';\n"), {});
    ASSERT_EQ(int(out.end), int(WallOutcome::End::Done)) << out.cause;
    ASSERT_EQ(out.results.size(), size_t(1));
    const std::string seen = textOf(out.results[0].value);
    for (const char *way : {"open a file", "open a socket", "start a process",
             "map memory executable", "make memory executable"}) {
        EXPECT_NE(seen.find(std::string(way) + ": refused"), std::string::npos) << way << "\n"
                                                                                << seen;
    }
}

TEST(ScriptWall, the_bounds_the_worker_could_not_set_are_named)
{
    const WallOutcome out = runInWorker(plainRequest("int main() => 1;\n"), {});
    ASSERT_EQ(int(out.end), int(WallOutcome::End::Done)) << out.cause;
    for (const std::string &b : out.unsetBounds) {
        const bool named
            = b.starts_with("RLIMIT_") || b.starts_with("seccomp") || b.starts_with("descriptors");
        EXPECT_TRUE(named) << b;
    }
    // What the machine allows the worker must have set; the line is CI's word for it.
    std::string allowed;
    using Trial = bool (*)();
    for (const auto &[bound, trial] : {std::pair<const char *, Trial> {"seccomp", trySeccomp},
             std::pair<const char *, Trial> {"RLIMIT_AS", tryAddressSpace}}) {
        if (!whyTheMachineRefuses(bound, trial).empty())
            continue;
        allowed += std::string(" ") + bound;
        EXPECT_EQ(unsetBound(out, bound), "") << "the machine allows " << bound;
    }
    std::printf("bounds this machine allows:%s\n", allowed.c_str());
    RecordProperty("unset_bounds", std::to_string(out.unsetBounds.size()));
}

TEST(ScriptWall, answers_to_a_scripts_calls_keep_to_the_budget)
{
    const std::string program = "Future<String> main(dynamic ask, int times) async {\n"
                                "  final List<String> seen = <String>[];\n"
                                "  for (int i = 0; i < times; i++) {\n"
                                "    try {\n"
                                "      final dynamic v = await ask(i);\n"
                                "      seen.add('${v.length}');\n"
                                "    } catch (e) {\n"
                                "      seen.add('$e');\n"
                                "    }\n"
                                "  }\n"
                                "  return seen.join('|');\n"
                                "}\n";
    // Every call asked before any answer is awaited: the answers wait on the host together.
    // Each future has its handlers from the start: a refusal that comes while an earlier answer
    // is awaited is then that call's, never an error nobody handles.
    const std::string together
        = "Future<String> main(dynamic ask, int times) async {\n"
          "  final List<Future<dynamic>> asked = <Future<dynamic>>[];\n"
          "  for (int i = 0; i < times; i++) {\n"
          "    asked.add(ask(i).then((dynamic v) => '${v.length}', onError: (e) => '$e'));\n"
          "  }\n"
          "  final List<String> seen = <String>[];\n"
          "  for (final Future<dynamic> f in asked) seen.add(await f);\n"
          "  return seen.join('|');\n"
          "}\n";
    struct Case
    {
        const char *name;
        size_t answerBytes;
        int times;
        std::vector<std::string> parts; // each in the result, in this order
        bool held = false; // the answers are given once every call came, all at once
    };
    const size_t kib = 1024;
    const Case cases[] = {
        {"small answers pass", 10 * kib, 3, {"10240|10240|10240"}},
        {"one answer over its own cap", 300 * kib, 1, {"too large for the program"}},
        // What was written to the worker is no longer the host's: the budget counts what waits.
        {"answers written one by one pass", 200 * kib, 3, {"204800|204800|204800"}},
        {"answers held at once over the budget", 200 * kib, 3,
            {"204800|204800|", "too large together"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Request q = plainRequest(c.held ? together : program);
        q.slots = {FunctionSlot {"ask", true}};
        Argument ask;
        ask.slot = 0;
        Argument times;
        times.value = HostValue(c.times);
        q.runs = {{ask, times}};
        q.budget.answerBytes = 256 * kib;
        q.budget.answersBytes = 500 * kib;
        WallHandlers handlers;
        const size_t size = c.answerBytes;
        std::vector<std::shared_ptr<CallReply>> waiting;
        handlers.call = [&, size](size_t, int, const HostCall &, std::shared_ptr<CallReply> reply) {
            waiting.push_back(std::move(reply));
            if (c.held && int(waiting.size()) < c.times)
                return;
            for (const auto &r : waiting)
                r->complete(HostValue(std::string(size, 'a')));
            waiting.clear();
        };
        const WallOutcome out = runInWorker(q, handlers);
        ASSERT_EQ(int(out.end), int(WallOutcome::End::Done)) << out.cause;
        ASSERT_EQ(out.results.size(), size_t(1));
        const std::string got = textOf(out.results[0].value);
        size_t at = 0;
        for (const std::string &part : c.parts) {
            const size_t found = got.find(part, at);
            EXPECT_NE(found, std::string::npos) << got.substr(0, 300);
            at = found == std::string::npos ? at : found + part.size();
        }
    }
}

TEST(ScriptWall, a_batch_comes_back_run_by_run_with_each_runs_lines)
{
    Request q = plainRequest("int main(dynamic send, int n) {\n"
                             "  send('line $n');\n"
                             "  if (n == 2) { while (true) {} }\n"
                             "  return n * 10;\n"
                             "}\n",
        1000);
    q.slots = {FunctionSlot {"send", false}};
    for (int n = 0; n < 4; ++n) {
        Argument send;
        send.slot = 0;
        Argument value;
        value.value = HostValue(n);
        q.runs.push_back({send, value});
    }
    q.runs.erase(q.runs.begin()); // the plain request's empty run
    std::vector<std::vector<std::string>> lines(4);
    WallHandlers handlers;
    handlers.notify = [&](size_t item, int, const HostCall &call) {
        ASSERT_LT(item, lines.size());
        lines[item].push_back(textOf(call.positional.at(0)));
    };
    const WallOutcome out = runInWorker(q, handlers);
    ASSERT_EQ(int(out.end), int(WallOutcome::End::Done)) << out.cause;
    // The third run timed out: the batch stops there.
    ASSERT_EQ(out.results.size(), size_t(3));
    EXPECT_EQ(std::get<int64_t>(out.results[0].value.v), 0);
    EXPECT_EQ(std::get<int64_t>(out.results[1].value.v), 10);
    EXPECT_EQ(int(out.results[2].status), int(RunStatus::Timeout));
    EXPECT_EQ(lines[0], std::vector<std::string> {"line 0"});
    EXPECT_EQ(lines[1], std::vector<std::string> {"line 1"});
    EXPECT_EQ(lines[2], std::vector<std::string> {"line 2"});
    EXPECT_TRUE(lines[3].empty());
}

TEST(ScriptWall, a_batchs_finished_runs_reach_the_host_while_a_later_run_hangs)
{
    FaultyWorker faulty("hang-after-first");
    Request q = plainRequest("int main(int n) => n + 0 * 'FAULT_HERE'.length;\n", 1000);
    q.runs = numberedRuns(3);
    const WallOutcome out = runInWorker(q, {});
    EXPECT_EQ(int(out.end), int(WallOutcome::End::Timeout)) << out.cause;
    // The first run's result went out while the second hung, before the host killed it.
    ASSERT_EQ(out.results.size(), size_t(1));
    EXPECT_EQ(std::get<int64_t>(out.results[0].value.v), 0);
}

// A result is the run's only when the host took it within the run's deadline: a handler held
// until the deadline has passed makes the request a timeout, whatever the worker sent.
TEST(ScriptWall, a_result_taken_past_its_runs_deadline_is_a_timeout)
{
    struct Row
    {
        int held; // the run whose result the handler holds, or -1
        WallOutcome::End end;
        size_t results;
    };
    for (const Row &row : {Row {-1, WallOutcome::End::Done, 3},
             Row {0, WallOutcome::End::Timeout, 0}, Row {1, WallOutcome::End::Timeout, 1}}) {
        SCOPED_TRACE(row.held);
        Request q = plainRequest("int main(int n) => n * 10;\n", 1500);
        q.runs = numberedRuns(3);
        WallHandlers handlers;
        std::vector<int64_t> taken;
        handlers.result = [&](size_t item, RunResult &result) {
            if (int(item) == row.held)
                while (std::chrono::steady_clock::now() <= resultDeadline())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            taken.push_back(std::get<int64_t>(result.value.v));
        };
        const WallOutcome out = runInWorker(q, handlers);
        EXPECT_EQ(int(out.end), int(row.end)) << out.cause;
        EXPECT_EQ(out.results.size(), row.results);
        for (size_t i = 0; i < out.results.size(); ++i)
            EXPECT_EQ(taken.at(i), int64_t(i) * 10);
    }
}

// Runs that end themselves at their deadline: each is measured from its own window, so the
// latest end reads at its deadline (a little after), not a deadline early.
TEST(ScriptWall, the_latest_end_after_the_deadline_is_the_latest_of_all_runs)
{
    constexpr int64_t kDeadlineMs = 1000;
    Request q = plainRequest("int main(int n) { while (true) {} }\n", kDeadlineMs);
    q.stopAtTimeout = false;
    q.runs = numberedRuns(2);
    resetWallStats();
    const WallOutcome out = runInWorker(q, {});
    const int64_t latest = wallStats().latestEndAfterDeadlineMs;
    std::printf("[ figure ] runs ending at their deadline: latest end %lld ms after it\n",
        static_cast<long long>(latest));
    RecordProperty("latest_end_after_deadline_ms", int(latest));
    if (out.end == WallOutcome::End::Done) {
        ASSERT_EQ(out.results.size(), size_t(2));
        EXPECT_EQ(int(out.results[1].status), int(RunStatus::Timeout));
    }
    // The worker's clock starts after the host's, so no run ends before its deadline; a figure
    // taken from the last result's arrival would read about a whole deadline early.
    EXPECT_GT(latest, -kDeadlineMs / 2);
    EXPECT_LE(latest, 1500);
}

TEST(ScriptWall, a_line_longer_than_a_frame_carries_arrives_cut_and_the_run_goes_on)
{
    Request q = plainRequest("int main(dynamic send) {\n"
                             "  send('\u00e4' * 3000000);\n"
                             "  send('after');\n"
                             "  return 1;\n"
                             "}\n");
    q.slots = {FunctionSlot {"send", false}};
    Argument send;
    send.slot = 0;
    q.runs = {{send}};
    std::vector<std::string> lines;
    WallHandlers handlers;
    handlers.notify = [&](size_t, int, const HostCall &call) {
        lines.push_back(textOf(call.positional.at(0)));
    };
    const WallOutcome out = runInWorker(q, handlers);
    ASSERT_EQ(int(out.end), int(WallOutcome::End::Done)) << out.cause;
    ASSERT_EQ(lines.size(), size_t(2));
    EXPECT_LE(lines[0].size(), kMaxNotifyPayload);
    EXPECT_GT(lines[0].size(), size_t(0));
    EXPECT_EQ(lines[0].size() % 2, size_t(0)); // cut between characters, never inside one
    EXPECT_EQ(lines[1], "after");
}

TEST(ScriptWall, frames_refuse_what_they_cannot_hold)
{
    // Truncated or padded payloads of every reader are refused, never read past their end.
    Request q = plainRequest("int main() => 1;\n");
    q.slots = {FunctionSlot {"f", true}};
    const std::string request = requestFrame(q).substr(kFrameHeader);
    ASSERT_TRUE(readRequest(request).has_value());
    for (size_t cut = 0; cut < request.size(); ++cut)
        EXPECT_FALSE(readRequest(request.substr(0, cut)).has_value()) << cut;
    EXPECT_FALSE(readRequest(request + "x").has_value());
    RunResult r;
    r.value
        = HostValue(HostList {HostValue(1), HostValue(HostMap {{HostValue("k"), HostValue()}})});
    const std::string item = itemFrame(0, r).substr(kFrameHeader);
    ASSERT_TRUE(readItem(item).has_value());
    for (size_t cut = 0; cut < item.size(); ++cut)
        EXPECT_FALSE(readItem(item.substr(0, cut)).has_value()) << cut;
    // A count larger than the bytes behind it is refused before anything is reserved.
    std::string lying = item;
    lying[6] = '\xff';
    lying[7] = '\xff';
    lying[8] = '\xff';
    lying[9] = '\x7f';
    EXPECT_FALSE(readItem(lying).has_value());
    // What a value costs the host is counted alike on both sides: a reader allowed less stops.
    size_t written = 0;
    size_t read = 0;
    itemFrame(0, r, &written);
    ASSERT_TRUE(readItem(item, written, &read).has_value());
    EXPECT_EQ(read, written);
    EXPECT_FALSE(readItem(item, written - 1).has_value());
    // A compile's end carries only a limit's status and its text.
    RunResult stopped;
    stopped.status = RunStatus::HeapLimit;
    stopped.error = "Out of memory";
    const std::string end = compileStoppedFrame(stopped).substr(kFrameHeader);
    ASSERT_TRUE(readCompileStopped(end).has_value());
    EXPECT_EQ(readCompileStopped(end)->error, "Out of memory");
    for (size_t cut = 0; cut < end.size(); ++cut)
        EXPECT_FALSE(readCompileStopped(end.substr(0, cut)).has_value()) << cut;
    stopped.status = RunStatus::Ok;
    EXPECT_FALSE(readCompileStopped(compileStoppedFrame(stopped).substr(kFrameHeader)));
    // A function cannot cross.
    RunResult f;
    f.value = HostValue(HostFunction([](const HostCall &) { return HostValue(); }));
    EXPECT_THROW(itemFrame(0, f), EncodeError);
}

// A compile in the worker is the runs' own work: past their heap cap or deadline every run
// ends as it would had it got there itself, and the worker serves the next request.
TEST(ScriptWall, a_compile_past_the_requests_limits_ends_each_run_as_that_limit)
{
    std::string text = "int main() => [0";
    for (int k = 0; k < 300000; ++k)
        text += ", 0";
    text += "].length;\n";
    struct Case
    {
        const char *name;
        size_t heapBytes;
        int64_t deadlineMs;
        bool compileOnly;
        bool stopAtTimeout;
        RunStatus status;
        size_t results;
    };
    const Case cases[] = {
        {"heap cap, a batch of three", size_t(16) << 20, 20000, false, true, RunStatus::HeapLimit,
            3},
        {"heap cap, compile only", size_t(16) << 20, 20000, true, true, RunStatus::HeapLimit, 1},
        {"deadline, a batch that stops at a timeout", size_t(256) << 20, 1, false, true,
            RunStatus::Timeout, 1},
        {"deadline, a batch that goes on", size_t(256) << 20, 1, false, false, RunStatus::Timeout,
            3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Request q = plainRequest(text, c.deadlineMs);
        q.runs = {{}, {}, {}};
        q.compileOnly = c.compileOnly;
        q.stopAtTimeout = c.stopAtTimeout;
        q.limits.maxHeapBytes = c.heapBytes;
        const WallOutcome out = runInWorker(q, {});
        // A machine too loaded to give the worker its turn within the grace: the host's kill at
        // the deadline, the same end for the script.
        if (c.status == RunStatus::Timeout && out.end == WallOutcome::End::Timeout)
            continue;
        ASSERT_EQ(int(out.end), int(WallOutcome::End::Done)) << out.cause;
        EXPECT_FALSE(out.compileError);
        ASSERT_EQ(out.results.size(), c.results);
        for (const RunResult &r : out.results) {
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.error,
                c.status == RunStatus::Timeout ? "Script execution timed out"
                                               : "Out of memory: the script's heap is over 16 MiB");
        }
    }
    // The same text within the limits compiles and runs.
    Request fits = plainRequest(text);
    const WallOutcome out = runInWorker(fits, {});
    ASSERT_EQ(int(out.end), int(WallOutcome::End::Done)) << out.cause;
    ASSERT_EQ(out.results.size(), 1u);
    EXPECT_EQ(out.results[0].status, RunStatus::Ok) << out.results[0].error;
    EXPECT_EQ(std::get<int64_t>(out.results[0].value.v), 300001);
}

} // namespace
} // namespace velmora::script::wall
