#include "core/foundation/common/background_work.h"

#include "core/foundation/common/error_guard.h"
#include "core/foundation/http/cancel_token.h"
#include "core/foundation/logger.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace velmora {
namespace {

constexpr char kGenerationProperty[] = "_velmora_background_generation";

// A task that drains its own owner must not wait for itself.
thread_local bool t_insideTask = false;
thread_local std::shared_ptr<CancelToken> t_stopToken;

// Workers yield the processor to the interface thread: on a busy machine the scheduler otherwise
// hands the cores to them (and the store's threads they start, which inherit the value) for whole
// frames while a paint or a landed result waits.
constexpr int kWorkerNice = 5;
thread_local bool t_niced = false;

void lowerThisWorkersPriority()
{
    if (t_niced)
        return;
    t_niced = true;
#ifdef Q_OS_LINUX
    const id_t self = id_t(::gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, self);
    if (errno == 0 && current < kWorkerNice)
        setpriority(PRIO_PROCESS, self, kWorkerNice);
#endif
}

} // namespace

BackgroundWork::BackgroundWork()
    : m_receiver(std::make_unique<QObject>()), m_pool(std::make_unique<QThreadPool>())
{
    // A few threads even on one or two cores: a worker waiting for the interface thread holds one.
    m_pool->setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
    if (auto *app = QCoreApplication::instance(); app && m_receiver->thread() != app->thread())
        m_receiver->moveToThread(app->thread());
}

BackgroundWork::~BackgroundWork()
{
    shutdown();
}

BackgroundWork &BackgroundWork::instance()
{
    // Never destroyed: the program shuts it down before the stores close, and static
    // destruction must not wait on workers.
    static BackgroundWork *owner = [] {
        auto *made = new BackgroundWork;
        // As Qt waits for its own pool: a worker still running when the application object goes
        // would otherwise meet the statics being destroyed under it.
        qAddPostRoutine([] { BackgroundWork::instance().shutdown(); });
        return made;
    }();
    return *owner;
}

void BackgroundWork::runTask(const std::function<void()> &task)
{
    lowerThisWorkersPriority();
    auto stop = std::make_shared<CancelToken>();
    {
        std::lock_guard lock(m_mutex);
        m_running.insert(stop);
    }
    // Begun after a waiting drain looked at the running tasks (it marks itself before it
    // looks): that drain would not stop it.
    if (m_drainer.load())
        stop->cancel(QStringLiteral("Background work stopped"));
    t_insideTask = true;
    t_stopToken = stop;
    ErrorGuard::runVoid(task);
    t_stopToken.reset();
    t_insideTask = false;
    std::lock_guard lock(m_mutex);
    m_running.erase(stop);
}

void BackgroundWork::start(std::function<void()> task)
{
    if (m_shutDown.load() || !task)
        return;
    const uint64_t epoch = m_epoch.load();
    QFuture<void> future = QtConcurrent::run(m_pool.get(), [this, epoch, task = std::move(task)] {
        if (m_shutDown.load() || m_epoch.load() != epoch)
            return; // queued before a drain: dropped unrun
        runTask(task);
    });
    std::lock_guard lock(m_mutex);
    std::erase_if(m_futures, [](const QFuture<void> &f) { return f.isFinished(); });
    m_futures.push_back(std::move(future));
}

void BackgroundWork::write(const QString &lane, std::function<void()> write)
{
    if (!write)
        return;
    if (m_closed.load()) {
        // Asked after the shutdown's last wait: the stores are still open while its caller goes
        // on, and losing the write is worse than running it here.
        ErrorGuard::runVoid(write);
        return;
    }
    std::lock_guard lock(m_mutex);
    auto [queue, idle] = m_lanes.try_emplace(lane);
    queue->second.push_back(std::move(write));
    if (!idle)
        return; // the lane's worker takes it after the ones before it
    std::erase_if(m_futures, [](const QFuture<void> &f) { return f.isFinished(); });
    m_futures.push_back(QtConcurrent::run(m_pool.get(), [this, lane] { runLane(lane); }));
}

void BackgroundWork::runLane(const QString &lane)
{
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard lock(m_mutex);
            auto queue = m_lanes.find(lane);
            if (queue->second.empty()) {
                m_lanes.erase(queue);
                break;
            }
            next = std::move(queue->second.front());
            queue->second.pop_front();
        }
        runTask(next);
    }
}

std::shared_ptr<CancelToken> BackgroundWork::currentStopToken()
{
    return t_stopToken;
}

void BackgroundWork::runUncancelled(const std::function<void()> &work)
{
    std::shared_ptr<CancelToken> held = std::exchange(t_stopToken, nullptr);
    ErrorGuard::runVoid(work);
    t_stopToken = std::move(held);
}

uint64_t BackgroundWork::nextGeneration(QObject *context)
{
    if (!context)
        return 0;
    const uint64_t next = context->property(kGenerationProperty).toULongLong() + 1;
    context->setProperty(kGenerationProperty, QVariant::fromValue<qulonglong>(next));
    return next;
}

bool BackgroundWork::isCurrent(const QPointer<QObject> &context, uint64_t generation) const
{
    return context && context->property(kGenerationProperty).toULongLong() == generation;
}

void BackgroundWork::deliver(std::function<void()> delivery)
{
    if (m_shutDown.load())
        return;
    QMetaObject::invokeMethod(
        m_receiver.get(),
        [this, delivery = std::move(delivery)]() mutable {
            if (m_shutDown.load())
                return;
            ErrorGuard::runVoid(delivery);
            // The call and what it holds (the result) were made on the worker: freed there.
            letGo(std::make_shared<std::function<void()>>(std::move(delivery)));
        },
        Qt::QueuedConnection);
}

void BackgroundWork::letGo(std::shared_ptr<void> held)
{
    if (!held)
        return;
    // Gathered over the turn and let go of in one task: a task for each would wake a worker for
    // each delivery.
    m_toLetGo.push_back(std::move(held));
    if (m_toLetGo.size() > 1)
        return;
    QMetaObject::invokeMethod(
        m_receiver.get(),
        [this] {
            std::vector<std::shared_ptr<void>> gathered;
            gathered.swap(m_toLetGo);
            start([gathered = std::move(gathered)]() mutable { gathered.clear(); });
        },
        Qt::QueuedConnection);
}

void BackgroundWork::drain()
{
    ++m_epoch;
    if (t_insideTask) {
        getLogger("core").warning(
            QStringLiteral("Background work drained from a worker: running tasks not awaited"));
        return;
    }
    // A task waiting for a call on this thread gives up while it waits here (see isDraining).
    const QThread *previous = m_drainer.exchange(QThread::currentThread());
    struct Restore
    {
        std::atomic<const QThread *> &drainer;
        const QThread *previous;
        ~Restore() { drainer.store(previous); }
    } restore {m_drainer, previous};
    // A running task may start another one; repeat until nothing is left.
    for (;;) {
        std::vector<QFuture<void>> futures;
        std::vector<std::shared_ptr<CancelToken>> running;
        {
            std::lock_guard lock(m_mutex);
            futures.swap(m_futures);
            running.assign(m_running.begin(), m_running.end());
        }
        if (futures.empty())
            return;
        // A fetch from a server that never answers would otherwise hold the quit for its limits.
        for (const auto &stop : running)
            stop->cancel(QStringLiteral("Background work stopped"));
        for (QFuture<void> &future : futures)
            future.waitForFinished();
    }
}

void BackgroundWork::shutdown()
{
    m_shutDown.store(true);
    drain();
    m_closed.store(true);
}

} // namespace velmora
