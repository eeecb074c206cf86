#pragma once

#include <QObject>

#include <deque>
#include <functional>

class QTimer;

namespace velmora {

/// Interface-thread work that may wait for a later event-loop turn, such as building a chart
/// for a result that has just landed. Jobs run first in, first out; a turn runs them until
/// kBudgetMs are spent (at least one), then lets the loop lay out and paint before the rest (a
/// pass of the posted events later, behind the window's paint request), so that many results
/// landing together are shown over a few frames instead of stalling one. A job posted by a job
/// waits for the next turn.
namespace pacedTurns {

/// A turn and the window's paint of what it changed share one frame (16 ms); the paint often
/// takes more than the turn.
inline constexpr int kBudgetMs = 4;

/// Runs job on the interface thread in a later turn, unless context has been destroyed by then.
/// Call on the interface thread.
void post(QObject *context, std::function<void()> job);

/// As post, for a part that takes a turn of its own (a page's section): no other job runs in its
/// turn, so two parts, or a part and small jobs, never add up in one pass of the event loop.
void postPart(QObject *context, std::function<void()> part);

/// Jobs waiting for their turn; tests read it.
int pendingCount();

} // namespace pacedTurns

/// A view's parts built one a turn of the event loop, in order, so painting and input go on
/// between them. Each part is a paced part (`pacedTurns::postPart`): the parts of every view
/// share one queue with the paced jobs, a turn runs one part, and the next turn waits for the
/// paint of what the part changed.
class PartsByTurn : public QObject
{
public:
    /// `finished` runs when `next` finds no part left.
    PartsByTurn(std::function<void()> finished, QObject *parent);

    void add(std::function<void()> part) { m_parts.push_back(std::move(part)); }
    /// Parts still waiting belong to a view being replaced.
    void clear() { m_parts.clear(); }
    bool empty() const { return m_parts.empty(); }
    /// The next part in a later turn, then the one after; `finished` now when none is left.
    void next();

private:
    std::deque<std::function<void()>> m_parts;
    std::function<void()> m_finished;
    bool m_posted = false;
};

} // namespace velmora
