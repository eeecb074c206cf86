#include "core/foundation/common/paced_turns.h"

#include "core/foundation/common/error_guard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <deque>

namespace velmora::pacedTurns {
namespace {

struct Job
{
    QPointer<QObject> context;
    std::function<void()> run;
    bool ownTurn = false;
};

class Runner : public QObject
{
public:
    Runner()
    {
        // A zero-interval timer, not a posted call: calls posted while the loop hands out posted
        // events run in that same pass, so several turns' jobs ran back to back in one.
        m_turn.setObjectName(QStringLiteral("paced_turn"));
        m_turn.setSingleShot(true);
        m_turn.setInterval(0);
        connect(&m_turn, &QTimer::timeout, this, [this] { runSome(); });
    }
    void post(QObject *context, std::function<void()> job, bool ownTurn)
    {
        m_jobs.push_back({context, std::move(job), ownTurn});
        // Posted by a job of the turn: the turn runs it or schedules the rest when it ends.
        if (!m_running)
            schedule();
    }
    int pending() const { return int(m_jobs.size()); }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != kAfterPaint)
            return QObject::event(event);
        m_scheduled = false;
        schedule();
        return true;
    }

private:
    static constexpr QEvent::Type kAfterPaint = QEvent::User;

    void schedule()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        // The layout requests of the jobs run before are handled before it.
        m_turn.start();
    }
    // A window's paint request waits at low priority, behind every posted call: the rest run
    // in the pass after the one that paints what the turn's jobs changed.
    void scheduleAfterPaint()
    {
        m_scheduled = true;
        QCoreApplication::postEvent(this, new QEvent(kAfterPaint), Qt::LowEventPriority);
    }
    void runSome()
    {
        m_scheduled = false;
        m_running = true;
        QElapsedTimer spent;
        spent.start();
        // Jobs posted by this turn's jobs wait for the next turn: a job that stops short of the
        // budget and posts its rest would otherwise start a second share in the same turn.
        // A part takes a turn of its own: it runs first in a turn and ends it. Jobs whose
        // context is gone are dropped on the way and take no time.
        bool ranAny = false;
        for (size_t queued = m_jobs.size(); queued > 0 && !m_jobs.empty(); --queued) {
            if (!m_jobs.front().context) {
                m_jobs.pop_front();
                continue;
            }
            if (ranAny && m_jobs.front().ownTurn)
                break;
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            ErrorGuard::runVoid(job.run);
            ranAny = true;
            if (job.ownTurn || spent.elapsed() >= kBudgetMs)
                break;
        }
        m_running = false;
        if (!m_jobs.empty())
            scheduleAfterPaint();
    }

    std::deque<Job> m_jobs;
    bool m_scheduled = false;
    bool m_running = false;
    QTimer m_turn;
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
    runner().post(context, std::move(job), false);
}

void postPart(QObject *context, std::function<void()> part)
{
    if (!context || !part)
        return;
    runner().post(context, std::move(part), true);
}

int pendingCount()
{
    return runner().pending();
}

} // namespace velmora::pacedTurns

namespace velmora {

PartsByTurn::PartsByTurn(std::function<void()> finished, QObject *parent)
    : QObject(parent), m_finished(std::move(finished))
{
}

void PartsByTurn::next()
{
    if (m_parts.empty()) {
        if (m_finished)
            m_finished();
        return;
    }
    // One part waits in the queue at a time: a part that asks for the next, and a rebuild that
    // starts again meanwhile, do not start a second chain.
    if (m_posted)
        return;
    m_posted = true;
    pacedTurns::postPart(this, [this] {
        m_posted = false;
        // Cleared since: the view being replaced starts its own parts.
        if (m_parts.empty())
            return;
        std::function<void()> part = std::move(m_parts.front());
        m_parts.pop_front();
        part();
        next();
    });
}

} // namespace velmora
