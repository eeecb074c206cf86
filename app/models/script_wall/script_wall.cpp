#include "models/script_wall/script_wall.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace velmora::script::wall {

using Clock = std::chrono::steady_clock;

// One worker process and its socket. The calling thread of a request owns the reading; answers
// from other threads queue in the outbox and wake it.
class WorkerChannel
{
public:
    pid_t pid = -1;
    int fd = -1;
    int wake[2] = {-1, -1};
    size_t heapMiB = 256;
    std::vector<std::string> unsetBounds;
    bool readySeen = false;
    FrameReader reader {0};

    std::mutex mutex; // the outbox, the generation and the budget
    std::string outbox;
    uint64_t generation = 0; // one per request; a stale answer is dropped
    // Answer bytes the host holds: queued here, or taken by the reading thread and not yet
    // written to the worker. What was written is no longer the host's.
    size_t unsentBytes = 0;
    size_t budgetTotal = 0;
    bool dead = false;

    size_t totalBudget()
    {
        std::lock_guard lock(mutex);
        return budgetTotal;
    }
    ~WorkerChannel()
    {
        for (int f : {fd, wake[0], wake[1]})
            if (f >= 0)
                ::close(f);
    }

    // Queues an answer frame of the current request; false when it is over or the budget
    // would be spent.
    enum class Queued { Sent, Stale, OverBudget };
    Queued queue(uint64_t forGeneration, std::string frame, bool counted)
    {
        std::lock_guard lock(mutex);
        if (dead || forGeneration != generation)
            return Queued::Stale;
        // One answer alone is bounded by its own cap; this bounds what waits beside it.
        const size_t held = outbox.size() + unsentBytes;
        if (counted && held > 0 && held + frame.size() > budgetTotal)
            return Queued::OverBudget;
        if (outbox.empty())
            outbox = std::move(frame);
        else
            outbox += frame;
        const char one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake[1], &one, 1);
        return Queued::Sent;
    }
};

namespace {

thread_local std::chrono::steady_clock::time_point tResultDeadline
    = std::chrono::steady_clock::time_point::max();

std::string errnoText(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

int64_t peakResidentBytes(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE *f = std::fopen(path, "r");
    if (!f)
        return 0;
    char line[256];
    int64_t kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::atoll(line + 6);
            break;
        }
    std::fclose(f);
    return kb * 1024;
}

int64_t residentBytes(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", int(pid));
    FILE *f = std::fopen(path, "r");
    if (!f)
        return 0;
    long long size = 0, resident = 0;
    if (std::fscanf(f, "%lld %lld", &size, &resident) != 2)
        resident = 0;
    std::fclose(f);
    return resident * int64_t(sysconf(_SC_PAGESIZE));
}

size_t maxFrameFor(size_t heapMiB)
{
    return (heapMiB << 20) + (size_t(16) << 20);
}

std::shared_ptr<WorkerChannel> spawnWorker(size_t heapMiB, std::string &problem)
{
    const std::string path = workerExecutablePath();
    if (path.empty()) {
        problem = "the script worker was not found";
        return nullptr;
    }
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
        problem = errnoText("socketpair");
        return nullptr;
    }
    auto channel = std::make_shared<WorkerChannel>();
    channel->fd = sv[0];
    channel->heapMiB = heapMiB;
    channel->reader = FrameReader(maxFrameFor(heapMiB));
    if (::pipe2(channel->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(sv[1]);
        problem = errnoText("pipe");
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sv[1], 0);
    posix_spawn_file_actions_adddup2(&actions, sv[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const std::string heap = std::to_string(heapMiB);
    char *argv[] = {const_cast<char *>(path.c_str()), const_cast<char *>(heap.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(sv[1]);
    if (spawned != 0) {
        errno = spawned;
        problem = errnoText("the script worker could not start: " + path);
        return nullptr;
    }
    channel->pid = pid;
    return channel;
}

void endWorker(WorkerChannel &channel, int *status = nullptr)
{
    {
        std::lock_guard lock(channel.mutex);
        channel.dead = true;
    }
    if (channel.pid > 0) {
        ::kill(channel.pid, SIGKILL);
        int st = 0;
        while (::waitpid(channel.pid, &st, 0) < 0 && errno == EINTR) { }
        if (status)
            *status = st;
        channel.pid = -1;
    }
}

// The warm workers, by heap cap. Kept for the process's life. A watcher sees an idle worker's
// socket close when it dies (killed from outside, say) and reaps it at once.
class Pool
{
public:
    std::shared_ptr<WorkerChannel> acquire(size_t heapMiB, std::string &problem)
    {
        std::shared_ptr<WorkerChannel> taken;
        bool refill = false;
        {
            std::lock_guard lock(m_mutex);
            auto &idle = m_idle[heapMiB];
            while (!idle.empty() && !taken) {
                taken = std::move(idle.back());
                idle.pop_back();
                int st = 0;
                if (::waitpid(taken->pid, &st, WNOHANG) != 0) {
                    taken->pid = -1; // it is gone; never reused
                    taken.reset();
                }
            }
            refill = idle.empty();
        }
        if (!taken)
            taken = spawnWorker(heapMiB, problem);
        // A spare starts while this run goes on, so the next run does not pay a start.
        if (refill && taken) {
            std::string ignored;
            if (auto spare = spawnWorker(heapMiB, ignored))
                give(std::move(spare));
        }
        return taken;
    }
    void give(std::shared_ptr<WorkerChannel> channel)
    {
        {
            std::lock_guard lock(m_mutex);
            auto &idle = m_idle[channel->heapMiB];
            if (idle.size() < kMaxIdle) {
                idle.push_back(std::move(channel));
                watchLocked();
                return;
            }
        }
        endWorker(*channel);
    }

    void clear()
    {
        std::map<size_t, std::vector<std::shared_ptr<WorkerChannel>>> idle;
        {
            std::lock_guard lock(m_mutex);
            idle.swap(m_idle);
        }
        for (auto &[heap, channels] : idle)
            for (auto &channel : channels)
                endWorker(*channel);
    }

private:
    // Starts the watcher, or tells it the idle workers changed.
    void watchLocked()
    {
        if (m_wake[1] < 0) {
            if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
                m_wake[0] = m_wake[1] = -1;
                return; // reaped when next taken, as before
            }
            std::thread([this] { watch(); }).detach();
            return;
        }
        const char one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &one, 1);
    }
    [[noreturn]] void watch()
    {
        for (;;) {
            std::vector<std::shared_ptr<WorkerChannel>> watched;
            {
                std::lock_guard lock(m_mutex);
                for (const auto &[heap, channels] : m_idle)
                    watched.insert(watched.end(), channels.begin(), channels.end());
            }
            // No events asked: a hang-up is always told, and a worker's first frame, still
            // unread, is left to the request that takes it.
            std::vector<pollfd> fds {{m_wake[0], POLLIN, 0}};
            for (const auto &channel : watched)
                fds.push_back({channel->fd, 0, 0});
            if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0)
                continue;
            char drain[64];
            while (::read(m_wake[0], drain, sizeof drain) > 0) { }
            for (size_t i = 0; i < watched.size(); ++i) {
                if (!(fds[i + 1].revents & (POLLHUP | POLLERR | POLLNVAL)))
                    continue;
                bool wasIdle = false;
                {
                    std::lock_guard lock(m_mutex);
                    auto &idle = m_idle[watched[i]->heapMiB];
                    const auto it = std::find(idle.begin(), idle.end(), watched[i]);
                    if (it != idle.end()) {
                        idle.erase(it);
                        wasIdle = true;
                    }
                }
                if (wasIdle)
                    endWorker(*watched[i]);
            }
        }
    }

    static constexpr size_t kMaxIdle = 3;
    std::mutex m_mutex;
    std::map<size_t, std::vector<std::shared_ptr<WorkerChannel>>> m_idle;
    int m_wake[2] = {-1, -1};
};

Pool &pool()
{
    static Pool *p = new Pool; // never destroyed: workers see their socket close at exit
    return *p;
}

std::mutex gStatsMutex;
WallStats gStats;

void noteServing(int64_t change)
{
    std::lock_guard lock(gStatsMutex);
    gStats.serving += change;
}

void noteEnd(const WallOutcome &out, int64_t endAfterDeadlineMs, bool hadDeadline)
{
    std::lock_guard lock(gStatsMutex);
    --gStats.serving;
    ++gStats.requests;
    gStats.peakWorkerBytes = std::max(gStats.peakWorkerBytes, out.workerPeakBytes);
    if (hadDeadline)
        gStats.latestEndAfterDeadlineMs
            = std::max(gStats.latestEndAfterDeadlineMs, endAfterDeadlineMs);
    if (out.end == WallOutcome::End::Timeout)
        ++gStats.killedAtDeadline;
    if (out.end == WallOutcome::End::Stopped)
        ++gStats.stopped;
}

bool sendAll(int fd, const std::string &bytes, size_t &offset)
{
    while (offset < bytes.size()) {
        const ssize_t n
            = ::send(fd, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0)
            return false;
        offset += size_t(n);
    }
    return true;
}

} // namespace

void CallReply::complete(const HostValue &value)
{
    if (m_sent.exchange(true))
        return;
    std::string frame;
    try {
        frame = answerFrame(m_callId, true, value, {});
    } catch (const EncodeError &e) {
        frame = answerFrame(m_callId, false, {}, e.message);
    }
    if (frame.size() > m_limit) {
        frame = answerFrame(m_callId, false, {},
            "The answer is too large for the program: " + std::to_string(frame.size())
                + " bytes, over the " + std::to_string(m_limit) + " allowed");
    }
    const uint64_t generation = m_generation;
    if (m_channel->queue(generation, std::move(frame), true) == WorkerChannel::Queued::OverBudget)
        m_channel->queue(generation,
            answerFrame(m_callId, false, {},
                "The answers to the program's calls are too large together: over the "
                    + std::to_string(m_channel->totalBudget()) + " bytes allowed"),
            false);
}

void CallReply::fail(const std::string &message)
{
    if (m_sent.exchange(true))
        return;
    m_channel->queue(
        m_generation, answerFrame(m_callId, false, {}, message.substr(0, size_t(64) << 10)), false);
}

std::string describeExit(int status)
{
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const char *name = strsignal(sig);
        return "killed by signal " + std::to_string(sig)
            + (name ? std::string(" (") + name + ")" : "");
    }
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "ended";
}

std::string workerExecutablePath()
{
    if (const char *env = std::getenv("VELMORA_SCRIPT_WORKER"); env && *env)
        return env;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    std::string dir(self, size_t(n));
    dir = dir.substr(0, dir.rfind('/') + 1);
    // Beside the program (a build, whose programs each have a link to it), else where the
    // installed program's own files are.
    for (const std::string &candidate :
        {dir + "velmora-script-worker", dir + "../lib/velmora/velmora-script-worker"})
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    return {};
}

namespace {

// Each run of a request against its own deadline, as the host sees it: a run's window begins
// when the one before it ended, and the figure is the latest of all the runs' ends.
struct RunEnds
{
    int64_t timeoutMs = -1;
    Clock::time_point window = Clock::now(); // the open run's window began here
    bool open = true; // a run (or the compile) has not ended yet
    int64_t latestAfterDeadlineMs = INT64_MIN;

    void end(Clock::time_point at)
    {
        latestAfterDeadlineMs = std::max(latestAfterDeadlineMs,
            std::chrono::duration_cast<std::chrono::milliseconds>(
                at - (window + std::chrono::milliseconds(std::max<int64_t>(0, timeoutMs))))
                .count());
        open = false;
    }
};

WallOutcome serveRequest(const std::shared_ptr<WorkerChannel> &channel, const Request &request,
    const WallHandlers &handlers, bool &healthy, RunEnds &ends)
{
    WallOutcome out;
    healthy = false;
    const WallBudget &budget = request.budget;
    uint64_t generation;
    {
        std::lock_guard lock(channel->mutex);
        generation = ++channel->generation;
        channel->unsentBytes = 0;
        channel->budgetTotal = budget.answersBytes;
        channel->outbox.clear();
    }
    std::string frame;
    try {
        frame = requestFrame(request);
    } catch (const EncodeError &e) {
        out.end = WallOutcome::End::Stopped;
        out.cause = e.message;
        healthy = true; // nothing was sent
        return out;
    }
    size_t sent = 0;
    const int64_t timeoutMs = request.limits.timeoutMs;
    ends.window = Clock::now();
    auto killAt = [&] {
        return timeoutMs < 0 ? Clock::time_point::max()
                             : ends.window + std::chrono::milliseconds(timeoutMs + kKillGraceMs);
    };
    std::string answers;
    size_t answersSent = 0;
    // The worker's resident size is looked at every 10 ms, and every millisecond once it is
    // within 64 MiB of its cap: a process touches a few MiB of new memory in a millisecond.
    constexpr int64_t kCheckEveryMs = 10;
    constexpr int64_t kNearCapEveryMs = 1;
    constexpr int64_t kNearCapBytes = int64_t(64) << 20;
    const int64_t maxResident = int64_t(channel->heapMiB << 20) + int64_t(kResidentSlackBytes);
    auto nextMemoryCheck = Clock::now() + std::chrono::milliseconds(kCheckEveryMs);
    std::string chunk(size_t(256) << 10, '\0');
    const size_t runs = request.compileOnly ? 0 : request.runs.size();
    bool compileStopped = false;
    // What came across, counted before it is kept. A run that the worker ended for passing the
    // results' budget still gives a short error of its own.
    constexpr size_t kErrorItemCost = 1024;
    channel->reader.limit(budget.resultCost + kFrameHeader + 64, budget.callCost + 64);
    const size_t resultsLimit = budget.resultsCost + runs * kErrorItemCost;
    size_t resultsCost = 0;
    size_t callsCost = 0; // of the current run
    size_t noticeBytes = 0;

    auto stop = [&](WallOutcome::End end, std::string cause) {
        out.workerPeakBytes = peakResidentBytes(channel->pid);
        endWorker(*channel);
        out.end = end;
        out.cause = std::move(cause);
        return out;
    };
    auto died = [&]() {
        out.workerPeakBytes = peakResidentBytes(channel->pid);
        int status = 0;
        {
            std::lock_guard lock(channel->mutex);
            channel->dead = true;
        }
        // It closed its end: it exited or is about to; a kill makes sure.
        ::kill(channel->pid, SIGKILL);
        while (::waitpid(channel->pid, &status, 0) < 0 && errno == EINTR) { }
        channel->pid = -1;
        out.end = WallOutcome::End::Stopped;
        // A kill of our own reads as signal 9 only when the worker had not ended by itself.
        out.cause = describeExit(status);
        return out;
    };

    for (;;) {
        {
            std::lock_guard lock(channel->mutex);
            if (!channel->outbox.empty()) {
                if (answersSent == answers.size()) {
                    // The written answers' bytes go back; the queued ones are taken whole.
                    std::string().swap(answers);
                    answers.swap(channel->outbox);
                    answersSent = 0;
                } else {
                    // What was written goes first, so that only what waits is held.
                    answers.erase(0, answersSent);
                    answersSent = 0;
                    answers += channel->outbox;
                    std::string().swap(channel->outbox);
                }
            }
        }
        char drain[64];
        while (::read(channel->wake[0], drain, sizeof drain) > 0) { }
        if (sent < frame.size() && !sendAll(channel->fd, frame, sent))
            return died();
        if (sent == frame.size() && answersSent < answers.size()) {
            if (!sendAll(channel->fd, answers, answersSent))
                return died();
            if (answersSent == answers.size()) {
                std::string().swap(answers);
                answersSent = 0;
            }
        }
        {
            std::lock_guard lock(channel->mutex);
            channel->unsentBytes = answers.size() - answersSent;
        }

        const auto now = Clock::now();
        if (now >= killAt())
            return stop(WallOutcome::End::Timeout, "deadline");
        if (handlers.cancel && handlers.cancel->isCancelled())
            return stop(WallOutcome::End::Cancelled, "cancelled");
        if (now >= nextMemoryCheck) {
            const int64_t resident = residentBytes(channel->pid);
            if (resident > maxResident)
                return stop(WallOutcome::End::Stopped,
                    "Out of memory: its resident memory went over "
                        + std::to_string(maxResident >> 20) + " MiB");
            nextMemoryCheck = now
                + std::chrono::milliseconds(
                    maxResident - resident < kNearCapBytes ? kNearCapEveryMs : kCheckEveryMs);
        }
        int64_t waitMs = -1;
        if (timeoutMs >= 0)
            waitMs
                = std::chrono::duration_cast<std::chrono::milliseconds>(killAt() - now).count() + 1;
        // A cancel has no descriptor to wait on, nor has the worker's memory.
        const int64_t untilMemoryCheck = std::max<int64_t>(
            1, std::chrono::ceil<std::chrono::milliseconds>(nextMemoryCheck - now).count());
        if (waitMs < 0 || waitMs > untilMemoryCheck)
            waitMs = std::min(untilMemoryCheck, kCheckEveryMs);
        pollfd fds[2] = {{channel->fd, short(POLLIN), 0}, {channel->wake[0], POLLIN, 0}};
        if (sent < frame.size() || answersSent < answers.size())
            fds[0].events |= POLLOUT;
        const int ready = ::poll(fds, 2, int(std::min<int64_t>(waitMs, INT32_MAX)));
        if (ready < 0 && errno != EINTR)
            return stop(WallOutcome::End::Stopped, errnoText("poll"));
        if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = ::recv(channel->fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return died();
        channel->reader.append(chunk.data(), size_t(n));
        FrameType type;
        std::string_view payload;
        for (;;) {
            // Reading and taking what came counts against the run's deadline too, while a run
            // is still to come.
            if (out.results.size() < runs && !out.compileError && !compileStopped
                && Clock::now() >= killAt())
                return stop(WallOutcome::End::Timeout, "deadline");
            const FrameReader::Next next = channel->reader.next(type, payload);
            if (next == FrameReader::Next::More)
                break;
            if (next == FrameReader::Next::Malformed)
                return stop(WallOutcome::End::Stopped, "it sent " + channel->reader.problem());
            const auto malformed = [&](const char *what) {
                return stop(WallOutcome::End::Stopped, std::string("it sent a malformed ") + what);
            };
            switch (type) {
            case FrameType::Ready: {
                auto bounds = readReady(payload);
                if (!bounds || channel->readySeen)
                    return malformed("start");
                channel->readySeen = true;
                channel->unsetBounds = std::move(*bounds);
                break;
            }
            case FrameType::Notify: {
                // Past the request's budget a line is left unread.
                if (payload.size() > budget.noticeBytes - std::min(noticeBytes, budget.noticeBytes))
                    break;
                noticeBytes += payload.size();
                auto call = readNotify(payload);
                if (!call || !channel->readySeen || call->slot < 0
                    || call->slot >= int(request.slots.size())
                    || request.slots[size_t(call->slot)].answers || out.results.size() >= runs)
                    return malformed("notification");
                if (handlers.notify)
                    handlers.notify(out.results.size(), call->slot, call->call);
                break;
            }
            case FrameType::Call: {
                size_t cost = 0;
                auto call = readCall(payload,
                    std::min(
                        budget.callCost, budget.callsCost - std::min(callsCost, budget.callsCost)),
                    &cost);
                callsCost += cost;
                if (!call || !channel->readySeen || call->slot < 0
                    || call->slot >= int(request.slots.size())
                    || !request.slots[size_t(call->slot)].answers || out.results.size() >= runs)
                    return malformed("call");
                auto reply = std::make_shared<CallReply>(
                    channel, generation, call->callId, budget.answerBytes);
                if (handlers.call)
                    handlers.call(out.results.size(), call->slot, call->call, reply);
                else
                    reply->fail("No such host function");
                break;
            }
            case FrameType::Item: {
                const auto received = Clock::now();
                size_t cost = 0;
                auto item = readItem(payload,
                    std::min(budget.resultCost, resultsLimit - std::min(resultsCost, resultsLimit)),
                    &cost);
                resultsCost += cost;
                if (!item || !channel->readySeen || item->index != out.results.size()
                    || item->index >= runs || out.compileError || compileStopped)
                    return malformed("result");
                if (payload.size() > (size_t(1) << 20))
                    channel->reader.release();
                if (handlers.result) {
                    struct Within
                    {
                        Within(Clock::time_point at) { tResultDeadline = at; }
                        ~Within() { tResultDeadline = Clock::time_point::max(); }
                    } within(timeoutMs < 0 ? Clock::time_point::max()
                                           : ends.window + std::chrono::milliseconds(timeoutMs));
                    handlers.result(item->index, item->result);
                    item->result.value = HostValue();
                }
                // A result is the run's only once it was read and taken within the run's own
                // deadline: whenever the host got to it, a late one is a timeout.
                if (timeoutMs >= 0
                    && Clock::now() > ends.window + std::chrono::milliseconds(timeoutMs))
                    return stop(WallOutcome::End::Timeout, "deadline");
                out.results.push_back(std::move(item->result));
                // The run ended once its result was taken; the next run of a batch, which the
                // worker began as it sent this one, has its own deadline from the result's arrival.
                ends.end(Clock::now());
                ends.window = received;
                ends.open = out.results.size() < runs;
                callsCost = 0;
                break;
            }
            case FrameType::CompileFailed: {
                auto error = readCompileFailed(payload);
                if (!error || !channel->readySeen || out.compileError || !out.results.empty()
                    || compileStopped)
                    return malformed("compile error");
                out.compileError = std::move(*error);
                ends.end(Clock::now());
                break;
            }
            case FrameType::CompileStopped: {
                // Each run ends as the compile did, as it would had it reached the limit itself;
                // a compile-only request gets that end as its one result.
                auto stopped = readCompileStopped(payload);
                if (!stopped || !channel->readySeen || out.compileError || !out.results.empty()
                    || compileStopped)
                    return malformed("compile end");
                compileStopped = true;
                ends.end(Clock::now());
                const bool once
                    = runs == 0 || (stopped->status == RunStatus::Timeout && request.stopAtTimeout);
                out.results.assign(once ? 1 : runs, *stopped);
                break;
            }
            case FrameType::Done: {
                const bool stoppedAtTimeout = !out.results.empty()
                    && (out.results.back().status == RunStatus::Timeout
                        || out.results.back().status == RunStatus::HeapLimit)
                    && request.stopAtTimeout;
                if (!payload.empty() || !channel->readySeen
                    || (!out.compileError && out.results.size() != runs && !stoppedAtTimeout
                        && !compileStopped))
                    return malformed("end");
                out.end
                    = out.compileError ? WallOutcome::End::CompileFailed : WallOutcome::End::Done;
                out.unsetBounds = channel->unsetBounds;
                out.workerPeakBytes = peakResidentBytes(channel->pid);
                std::lock_guard lock(channel->mutex);
                ++channel->generation; // late answers to this request are dropped
                healthy = channel->reader.next(type, payload) == FrameReader::Next::More;
                return out;
            }
            default:
                return malformed("frame");
            }
        }
    }
}

} // namespace

WallOutcome runInWorker(const Request &request, const WallHandlers &handlers)
{
    const size_t heapMiB = std::max<size_t>(16, request.limits.maxHeapBytes >> 20);
    std::string problem;
    std::shared_ptr<WorkerChannel> channel;
    try {
        channel = pool().acquire(heapMiB, problem);
    } catch (const std::exception &e) {
        problem = e.what();
    }
    if (!channel) {
        WallOutcome out;
        out.end = WallOutcome::End::Stopped;
        out.cause = problem;
        return out;
    }
    bool healthy = false;
    WallOutcome out;
    RunEnds ends;
    ends.timeoutMs = request.limits.timeoutMs;
    noteServing(1);
    try {
        out = serveRequest(channel, request, handlers, healthy, ends);
    } catch (const std::exception &e) {
        healthy = false;
        out.end = WallOutcome::End::Stopped;
        out.cause = std::string("the host ran out of memory: ") + e.what();
    }
    if (out.unsetBounds.empty())
        out.unsetBounds = channel->unsetBounds;
    if (healthy)
        pool().give(std::move(channel));
    else
        endWorker(*channel);
    // The run still open (killed, stopped, or a compile-only request) ends here.
    if (ends.open)
        ends.end(Clock::now());
    noteEnd(out, ends.latestAfterDeadlineMs, request.limits.timeoutMs >= 0);
    return out;
}

std::chrono::steady_clock::time_point resultDeadline()
{
    return tResultDeadline;
}

WallStats wallStats()
{
    std::lock_guard lock(gStatsMutex);
    return gStats;
}

void clearIdleWorkers()
{
    pool().clear();
}

void resetWallStats()
{
    std::lock_guard lock(gStatsMutex);
    const int64_t serving = gStats.serving; // those still being served end later
    gStats = WallStats();
    gStats.serving = serving;
}

} // namespace velmora::script::wall
