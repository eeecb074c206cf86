#pragma once

// The wall between the program and its scripts: every script runs in a worker process that the
// operating system bounds, and the host owns its time. A worker that is killed or misbehaves is
// never used again; healthy workers wait warm in a small pool.

#include "models/script_wall/script_frames.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmora::script::wall {

class WorkerChannel;

// The answer to one host call the script waits for; any thread may give it, once. What is sent
// back is counted against the run's answer budget first.
class CallReply
{
public:
    void complete(const HostValue &value);
    void fail(const std::string &message);

    CallReply(std::shared_ptr<WorkerChannel> channel, uint64_t generation, uint64_t callId,
        size_t limitBytes)
        : m_channel(std::move(channel)), m_generation(generation), m_callId(callId),
          m_limit(limitBytes)
    {
    }

private:
    std::shared_ptr<WorkerChannel> m_channel;
    uint64_t m_generation;
    uint64_t m_callId;
    size_t m_limit;
    std::atomic<bool> m_sent {false};
};

struct WallHandlers
{
    // On the calling thread, for the run `item` of the request.
    std::function<void(size_t item, int slot, const HostCall &call)> notify;
    // Each run's result as it is read: what the caller takes of its value is all that stays
    // (the outcome keeps the status and the error). Its time is the run's: a result read and
    // taken past the run's deadline ends the request as timed out.
    std::function<void(size_t item, RunResult &result)> result;
    std::function<void(size_t item, int slot, const HostCall &call, std::shared_ptr<CallReply>)>
        call;
    // A run the host stops (a cancelled turn, too many calls): the worker is killed at once.
    std::shared_ptr<RunCancel> cancel;
};

// While a result handler runs on this thread, the deadline of the run whose result it takes
// (else the far future): a handler that converts a large value reads the clock as it goes and
// gives up once it passed, since the result then is a timeout.
std::chrono::steady_clock::time_point resultDeadline();

struct WallOutcome
{
    enum class End : uint8_t {
        Done, // every run gave its result (timeouts within the interpreter among them)
        CompileFailed,
        Timeout, // killed at its deadline
        Cancelled,
        Stopped, // the worker died or broke the protocol
    };
    End end = End::Done;
    std::optional<CompileError> compileError;
    std::vector<RunResult> results; // the runs that ended, in order (without their values when
                                    // the handlers took them)
    std::string cause; // why the worker stopped
    std::vector<std::string> unsetBounds; // the bounds the worker could not set
    int64_t workerPeakBytes = 0; // the worker's peak resident size, when known
};

// The run's deadline plus this, and the host kills the worker.
inline constexpr int64_t kKillGraceMs = 100;
// Resident memory of a worker above its heap cap that the host allows before it kills it.
inline constexpr size_t kResidentSlackBytes = size_t(256) << 20;

// Runs the request in a worker (the heap cap comes from its limits, what may cross from its
// budget) and waits for it on the calling thread. Each run of a batch has the request's
// deadline of its own. Never throws.
WallOutcome runInWorker(const Request &request, const WallHandlers &handlers);

// What the wall saw in this process, for the checks: the highest peak resident size of a
// worker, and how long after its deadline the latest-ending run ended (negative: before it).
struct WallStats
{
    int64_t peakWorkerBytes = 0;
    int64_t latestEndAfterDeadlineMs = INT64_MIN;
    uint64_t requests = 0;
    uint64_t killedAtDeadline = 0;
    uint64_t stopped = 0;
    int64_t serving = 0; // requests a worker serves now
};
WallStats wallStats();
// Ends the warm workers that wait (a test that changes the worker, a program closing down).
void clearIdleWorkers();
void resetWallStats();

// "The script stopped unexpectedly: <cause>" in the program's two languages is the callers'
// text; this is the cause's part, e.g. "killed by signal 9", "exited with status 2".
std::string describeExit(int waitStatus);

// Where the worker executable is: $VELMORA_SCRIPT_WORKER, beside this program, or in the
// installed program's ../lib/velmora.
std::string workerExecutablePath();

} // namespace velmora::script::wall
