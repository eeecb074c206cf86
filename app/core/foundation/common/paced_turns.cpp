#include "core/foundation/common/paced_turns.h"

#include "core/foundation/common/error_guard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <deque>

namespace velmora::pacedTurns {
namespace {

struct Job
{
    QPointer<QObject> context;
    std::function<void()> run;
};

class Runner : public QObject
{
public:
    void post(QObject *context, std::function<void()> job)
    {
        m_jobs.push_back({context, std::move(job)});
        schedule();
    }
    int pending() const { return int(m_jobs.size()); }

private:
    void schedule()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        // A posted call: the layout and paint requests of the jobs just run are handled before it.
        QMetaObject::invokeMethod(
            this, [this] { runSome(); }, Qt::QueuedConnection);
    }
    void runSome()
    {
        m_scheduled = false;
        QElapsedTimer spent;
        spent.start();
        while (!m_jobs.empty()) {
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            if (job.context)
                ErrorGuard::runVoid(job.run);
            if (spent.elapsed() >= kBudgetMs)
                break;
        }
        if (!m_jobs.empty())
            schedule();
    }

    std::deque<Job> m_jobs;
    bool m_scheduled = false;
};

Runner &runner()
{
    // Lives as long as the program, on the thread that first posts (the interface thread).
    static Runner *r = new Runner;
    return *r;
}

} // namespace

void post(QObject *context, std::function<void()> job)
{
    if (!context || !job)
        return;
    runner().post(context, std::move(job));
}

int pendingCount()
{
    return runner().pending();
}

} // namespace velmora::pacedTurns
