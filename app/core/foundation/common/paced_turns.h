#pragma once

#include <QObject>

#include <functional>

namespace velmora {

/// Interface-thread work that may wait for a later event-loop turn, such as building a chart
/// for a result that has just landed. Jobs run first in, first out; a turn runs them until
/// kBudgetMs are spent (at least one), then lets the loop lay out and paint before the rest (a
/// pass of the posted events later, behind the window's paint request), so that many results
/// landing together are shown over a few frames instead of stalling one.
namespace pacedTurns {

inline constexpr int kBudgetMs = 8;

/// Runs job on the interface thread in a later turn, unless context has been destroyed by then.
/// Call on the interface thread.
void post(QObject *context, std::function<void()> job);

/// Jobs waiting for their turn; tests read it.
int pendingCount();

} // namespace pacedTurns
} // namespace velmora
