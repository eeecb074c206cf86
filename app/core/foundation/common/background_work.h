#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class QThread;
class QThreadPool;

namespace velmora {

class CancelToken;

/// The owner of the application's background work on its shared thread pool. Results come back
/// to the interface thread only for a live context and only for its latest request; shutdown
/// drops what is still queued and waits for what runs, so the stores can close after it.
/// Writes are the exception: each goes to the serial lane of what it writes (a file, a store's
/// setting), runs after the lane's earlier writes, and is never dropped: a drain waits for them.
class BackgroundWork
{
public:
    /// Made on the interface thread: deliveries run on the thread that made the owner.
    BackgroundWork();
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork &) = delete;
    BackgroundWork &operator=(const BackgroundWork &) = delete;

    /// The application's owner (first made on the interface thread).
    static BackgroundWork &instance();

    /// Runs task on a worker. A task still queued when the owner drains is dropped unrun.
    void start(std::function<void()> task);
    /// Runs write on a worker after every earlier write of lane, in the order asked. A drain or
    /// the shutdown runs the queued writes and waits for them; after the shutdown it runs here.
    void write(const QString &lane, std::function<void()> write);
    /// Inside a task: the token its owner cancels when it drains while the task runs, so that a
    /// wait on the network ends instead of holding the drain (the HTTP transport heeds it).
    /// Null outside a task.
    static std::shared_ptr<CancelToken> currentStopToken();
    /// Inside a task: runs work without that token, for a request whose answer the user must
    /// get (its own time-out bounds it): a drain then waits for it instead of cutting it off.
    static void runUncancelled(const std::function<void()> &work);

    /// Interface thread: the next generation of context's requests; older ones are then stale.
    uint64_t nextGeneration(QObject *context);
    /// Interface thread: true while generation is the latest request of a live context.
    bool isCurrent(const QPointer<QObject> &context, uint64_t generation) const;
    /// From any thread: runs delivery on the interface thread unless the owner has shut down.
    void deliver(std::function<void()> delivery);
    /// Interface thread: frees held on a worker. What a worker made (a delivered call, the
    /// result it holds, one whose request went stale) is let go of there, so the interface
    /// thread does not wait for that worker's heap while the worker allocates.
    void letGo(std::shared_ptr<void> held);

    /// Drops the queued tasks, runs the queued writes and waits for both; new work is accepted
    /// afterwards.
    void drain();
    /// drain(), and from then on nothing runs and nothing is delivered (but a write, in place).
    void shutdown();
    bool isShutDown() const { return m_shutDown.load(); }
    /// True while thread waits in drain(): a call posted to it does not run before the tasks end.
    bool isDraining(const QThread *thread) const { return thread && m_drainer.load() == thread; }
    /// The workers, for tests and benchmarks that wait for them to be idle or widen them.
    QThreadPool &pool() const { return *m_pool; }

private:
    std::unique_ptr<QObject> m_receiver; // lives on the interface thread
    // Our own pool, not Qt's global one: Qt paints and scales images on the global pool while the
    // interface thread waits, and a worker of ours may be waiting for the interface thread.
    std::unique_ptr<QThreadPool> m_pool;
    std::atomic<uint64_t> m_epoch {0}; // a task of an older epoch is dropped when it starts
    std::atomic<bool> m_shutDown {false};
    std::atomic<bool> m_closed {false}; // the shutdown's drain has ended
    std::atomic<const QThread *> m_drainer {nullptr};
    mutable std::mutex m_mutex;
    std::vector<QFuture<void>> m_futures;
    std::vector<std::shared_ptr<void>> m_toLetGo; // interface thread
    std::set<std::shared_ptr<CancelToken>> m_running; // the stop tokens of the running tasks
    // The writes waiting in each lane; a lane present here has a worker running its writes.
    std::map<QString, std::deque<std::function<void()>>> m_lanes;

    void runTask(const std::function<void()> &task);
    void runLane(const QString &lane);
};

} // namespace velmora
