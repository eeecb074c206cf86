#include "features/training_queries/queries/session_route_cache.h"

#include "core/foundation/common/stored_data_changes.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <QCoreApplication>
#include <QObject>

#include <deque>
#include <mutex>
#include <utility>

namespace velmora {

namespace {

template<typename T> bool sameOwner(const std::weak_ptr<T> &a, const std::shared_ptr<T> &b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

// The tables a session's lines are made of (its laps split the track) or found through.
bool touchesRoutes(const QSet<QString> &tables)
{
    return tables.contains(QStringLiteral("training_sessions"))
        || tables.contains(QStringLiteral("training_session_sessions"))
        || tables.contains(QStringLiteral("training_session_laps"));
}

} // namespace

struct SessionRouteCache::State
{
    mutable std::mutex mutex;
    // Bumped by every change that may touch a line and by every new store: a reading whose
    // ticket holds an older one keeps nothing.
    quint64 generation = 0;
    uint64_t samplesSerial = 0;
    std::weak_ptr<VelmoraDatabase> database;
    std::weak_ptr<DuckDBService> samples;
    int listener = -1;
    std::map<QString, RouteSegments> lines;
    std::deque<QString> order; // oldest kept first

    void dropAll()
    {
        ++generation;
        lines.clear();
        order.clear();
    }
};

SessionRouteCache::SessionRouteCache() : m_state(std::make_shared<State>())
{
    if (!QCoreApplication::instance())
        return;
    std::weak_ptr<State> weak = m_state;
    // Imports, syncs and deletes announce themselves; the commits and the sample store's
    // counter catch every other write, this catches the rest.
    m_announcements = QObject::connect(&StoredDataChanges::instance(), &StoredDataChanges::changed,
        &StoredDataChanges::instance(), [weak] {
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                state->dropAll();
            }
        });
}

SessionRouteCache::~SessionRouteCache()
{
    QObject::disconnect(m_announcements);
    std::shared_ptr<VelmoraDatabase> database;
    int listener = -1;
    {
        std::lock_guard lock(m_state->mutex);
        database = m_state->database.lock();
        listener = std::exchange(m_state->listener, -1);
    }
    // Outside the lock: the removal waits for a running listener, which takes it.
    if (database && listener >= 0)
        database->removeTableChangeListener(listener);
}

void SessionRouteCache::follow(
    const std::shared_ptr<VelmoraDatabase> &database, const std::shared_ptr<DuckDBService> &samples)
{
    std::shared_ptr<VelmoraDatabase> previous;
    int previousListener = -1;
    {
        std::lock_guard lock(m_state->mutex);
        if (sameOwner(m_state->database, database) && sameOwner(m_state->samples, samples))
            return;
        if (!sameOwner(m_state->database, database)) {
            previous = m_state->database.lock();
            previousListener = std::exchange(m_state->listener, -1);
        }
        m_state->database = database;
        m_state->samples = samples;
        m_state->dropAll();
    }
    if (previous && previousListener >= 0)
        previous->removeTableChangeListener(previousListener);
    if (!database)
        return;
    std::weak_ptr<State> weak = m_state;
    const int id = database->addTableChangeListener([weak](const QSet<QString> &tables) {
        if (!touchesRoutes(tables))
            return;
        if (auto state = weak.lock()) {
            std::lock_guard lock(state->mutex);
            state->dropAll();
        }
    });
    bool kept = false;
    {
        std::lock_guard lock(m_state->mutex);
        if (sameOwner(m_state->database, database) && m_state->listener < 0) {
            m_state->listener = id;
            // A commit before the listener went unseen: nothing read before it is kept.
            m_state->dropAll();
            kept = true;
        }
    }
    if (!kept)
        database->removeTableChangeListener(id);
}

SessionRouteCache::Ticket SessionRouteCache::begin(const DuckDBService &samples)
{
    const uint64_t serial = samples.contentSerial();
    std::lock_guard lock(m_state->mutex);
    const auto followed = m_state->samples.lock();
    if (followed.get() != &samples || m_state->listener < 0)
        return {};
    if (serial != m_state->samplesSerial) {
        m_state->dropAll();
        m_state->samplesSerial = serial;
    }
    return {m_state->generation, serial, true};
}

std::optional<RouteSegments> SessionRouteCache::find(
    const Ticket &ticket, const QString &sessionId) const
{
    if (!ticket.usable)
        return std::nullopt;
    std::lock_guard lock(m_state->mutex);
    if (ticket.generation != m_state->generation || ticket.samplesSerial != m_state->samplesSerial)
        return std::nullopt;
    auto it = m_state->lines.find(sessionId);
    if (it == m_state->lines.end())
        return std::nullopt;
    return it->second;
}

void SessionRouteCache::keep(const Ticket &ticket, const DuckDBService &samples,
    const QStringList &asked, const std::map<QString, RouteSegments> &read)
{
    if (!ticket.usable)
        return;
    // A write during the reading may or may not be in it: such a reading is shown, never kept.
    const uint64_t serial = samples.contentSerial();
    std::lock_guard lock(m_state->mutex);
    if (ticket.generation != m_state->generation || ticket.samplesSerial != serial
        || serial != m_state->samplesSerial)
        return;
    for (const QString &id : asked) {
        auto found = read.find(id);
        auto [it, inserted] = m_state->lines.try_emplace(
            id, found == read.end() ? RouteSegments {} : found->second);
        if (inserted)
            m_state->order.push_back(id);
    }
    while (m_state->order.size() > kMaxSessions) {
        m_state->lines.erase(m_state->order.front());
        m_state->order.pop_front();
    }
}

void SessionRouteCache::clear()
{
    std::lock_guard lock(m_state->mutex);
    m_state->dropAll();
}

size_t SessionRouteCache::keptSessionCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lines.size();
}

} // namespace velmora
