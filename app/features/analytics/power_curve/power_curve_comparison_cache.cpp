#include "features/analytics/power_curve/power_curve_comparison_cache.h"

#include "core/foundation/types/clock.h"
#include "features/analytics/power_curve/power_curve_repository.h"
#include "stores/database/velmora_database.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace velmora {

namespace {

constexpr qint64 kRecentWindowSeconds = 7'776'000; // 90 days, as the comparison reads them
// A session stored with a start ahead of the clock enters the last 90 days only as time
// passes; no kept curve outlives this, so such a session shows within the hour.
constexpr qint64 kLongestKeepSeconds = 3600;

bool sameOwner(const std::weak_ptr<VelmoraDatabase> &a, const std::shared_ptr<VelmoraDatabase> &b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

struct PowerCurveComparisonCache::State
{
    struct Kept
    {
        Read read;
        DateTime readAt;
    };
    std::mutex mutex;
    // Bumped by every commit that changed the best efforts and by every new listener: a read
    // that began before either is not kept.
    quint64 generation = 0;
    // Told apart by their owner, not their address: a restored database may take the address
    // of the one it replaced.
    std::weak_ptr<VelmoraDatabase> databaseAlive;
    int listener = -1;
    std::map<QString, Kept> curves;
};

PowerCurveComparisonCache::PowerCurveComparisonCache() : m_state(std::make_shared<State>())
{
}

PowerCurveComparisonCache::~PowerCurveComparisonCache()
{
    std::shared_ptr<VelmoraDatabase> database;
    int listener = -1;
    {
        std::lock_guard lock(m_state->mutex);
        database = m_state->databaseAlive.lock();
        listener = std::exchange(m_state->listener, -1);
    }
    // Outside the lock: the removal waits for a running listener, which takes it.
    if (database && listener >= 0)
        database->removeTableChangeListener(listener);
}

Result<PowerCurveComparisonCache::Read> PowerCurveComparisonCache::read(
    VelmoraDatabase &database, const QString &sport, const DateTime &now)
{
    PowerCurveRepository repository(database);
    auto allTime = repository.getCurve(sport);
    if (!allTime)
        return allTime.error();
    auto recent = repository.getCurve(sport, now.subtract(Duration::seconds(kRecentWindowSeconds)),
        now.add(Duration::seconds(1)));
    if (!recent)
        return recent.error();
    auto previous
        = repository.getCurve(sport, DateTime::utc(now.year() - 1), DateTime::utc(now.year()));
    if (!previous)
        return previous.error();
    Read out;
    out.validUntil
        = std::min(DateTime::utc(now.year() + 1), now.add(Duration::seconds(kLongestKeepSeconds)));
    // The recent curve changes when one of its bests leaves the window; the others' leaving
    // changes nothing shown.
    for (const PowerCurvePoint &p : recent.value().points)
        out.validUntil = std::min(
            out.validUntil, p.sessionStartAt.toUtc().add(Duration::seconds(kRecentWindowSeconds)));
    out.curves
        = {std::move(allTime.value()), std::move(recent.value()), std::move(previous.value())};
    return out;
}

Result<PowerCurveComparisonResult> PowerCurveComparisonCache::get(
    const std::shared_ptr<VelmoraDatabase> &database, const QString &sport, const Clock &clock)
{
    if (!database)
        return Failure(QStringLiteral("The database is not open"), FailureKind::unavailable);
    const QString key = normalizePowerCurveSportType(sport);
    const DateTime now = clock.nowUtc();
    std::shared_ptr<VelmoraDatabase> previous;
    int previousListener = -1;
    bool bind = false;
    quint64 generation = 0;
    {
        std::lock_guard lock(m_state->mutex);
        if (!sameOwner(m_state->databaseAlive, database)) {
            previous = m_state->databaseAlive.lock();
            previousListener = std::exchange(m_state->listener, -1);
            m_state->curves.clear();
            ++m_state->generation;
            m_state->databaseAlive = database;
            bind = true;
        } else if (auto it = m_state->curves.find(key); it != m_state->curves.end()) {
            // A clock set back (a test's, the user's) reads again too.
            if (now < it->second.read.validUntil && it->second.readAt <= now)
                return it->second.read.curves;
            m_state->curves.erase(it);
        }
        generation = m_state->generation;
    }
    // The listeners are added and removed outside the lock: a commit's listener takes it.
    if (previous && previousListener >= 0)
        previous->removeTableChangeListener(previousListener);
    if (bind) {
        std::weak_ptr<State> weak = m_state;
        const int id = database->addTableChangeListener([weak](const QSet<QString> &tables) {
            if (!tables.contains(QStringLiteral("power_best_efforts")))
                return;
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                ++state->generation;
                state->curves.clear();
            }
        });
        bool kept = false;
        {
            std::lock_guard lock(m_state->mutex);
            if (sameOwner(m_state->databaseAlive, database) && m_state->listener < 0) {
                m_state->listener = id;
                // A commit before the listener went unseen: nothing read before it is kept.
                generation = ++m_state->generation;
                kept = true;
            }
        }
        if (!kept)
            database->removeTableChangeListener(id);
    }
    auto read = PowerCurveComparisonCache::read(*database, key, now);
    if (!read)
        return read.error();
    std::lock_guard lock(m_state->mutex);
    // A commit during the read may or may not be in it: such a read is shown, never kept.
    if (m_state->generation == generation && sameOwner(m_state->databaseAlive, database)
        && m_state->listener >= 0)
        m_state->curves[key] = {read.value(), now};
    return read.value().curves;
}

} // namespace velmora
