#pragma once

#include "features/training_queries/queries/stored_content_watch.h"
#include "stores/training/model/session_with_route.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace velmora {

class DuckDBService;
class VelmoraDatabase;

/// The map lines of each session (its thinned track split into laps), kept between readings:
/// a dashboard's map reads the same few hundred thousand positions at every switch to it.
/// Which sessions a map shows is read every time (its range rolls with the clock); only the
/// lines of a session are kept, and all of them are dropped by a commit to the sessions, their
/// parts or laps, by any committed write to or reopening of the sample store, and by every
/// announcement of changed data. Holds the lines of at most kMaxSessions sessions and
/// kMaxPositions positions (the tile's lines are simplified, so a year of runs fits many times),
/// the oldest kept dropped first. Thread-safe; read from workers.
class SessionRouteCache
{
public:
    static constexpr size_t kMaxSessions = 10'000;
    static constexpr size_t kMaxPositions = 2'000'000;

    SessionRouteCache();
    ~SessionRouteCache();
    SessionRouteCache(const SessionRouteCache &) = delete;
    SessionRouteCache &operator=(const SessionRouteCache &) = delete;

    /// The stores the next readings come from; others than the last (a restored store) drop
    /// what was kept.
    void follow(const std::shared_ptr<VelmoraDatabase> &database,
        const std::shared_ptr<DuckDBService> &samples);

    /// What one reading may use: taken before it reads, handed back with what it read.
    using Ticket = StoredContentWatch::Ticket;
    Ticket begin(const DuckDBService &samples);
    /// The kept lines of a session (empty: it has no route); none when not kept.
    std::optional<RouteSegments> find(const Ticket &ticket, const QString &sessionId) const;
    /// Keeps what a reading found for `asked` (the sessions missing from `read` have no route),
    /// unless anything changed since its ticket was taken.
    void keep(const Ticket &ticket, const DuckDBService &samples, const QStringList &asked,
        const std::map<QString, RouteSegments> &read);
    void clear();

    size_t keptSessionCount() const;
    size_t keptPositionCount() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    StoredContentWatch m_watch;
};

} // namespace velmora
