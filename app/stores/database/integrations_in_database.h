#pragma once

#include "core/foundation/types/result.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace velmora {

class Clock;
class DatabaseExecutor;

/// The integration source keys ("oura", "polar", "garmin", "intervals", "apple_health", in that
/// order) that have at least one row in the store. Reads only.
Result<QStringList> getIntegrationsBasedOnDbData(DatabaseExecutor &database);

/// The same answer, kept for 30 seconds after a successful read. Concurrent callers wait for
/// a fetch in flight instead of getting a stale or empty list.
class IntegrationsCache
{
public:
    explicit IntegrationsCache(const Clock &clock);
    Result<QStringList> get(DatabaseExecutor &database);

private:
    const Clock &m_clock;
    std::mutex m_mutex;
    QStringList m_cachedIntegrations;
    std::optional<int64_t> m_lastFetchUs;
};

/// The process-wide cache on the system clock.
Result<QStringList> cachedGetIntegrationsBasedOnDbData(DatabaseExecutor &database);

/// Every distinct sport type of the stored sessions, sorted.
Result<QStringList> getAllSportTypes(DatabaseExecutor &database);

/// getAllSportTypes kept for 30 seconds after a successful read. Callers during a fetch wait
/// for it; a failed fetch is not kept; an answer read for another owner (the database of an
/// earlier start-up) is read again.
class SportTypesCache
{
public:
    explicit SportTypesCache(const Clock &clock);
    Result<QStringList> get(
        DatabaseExecutor &database, const std::shared_ptr<const void> &owner = {});

private:
    const Clock &m_clock;
    std::mutex m_mutex;
    QStringList m_cached;
    std::optional<int64_t> m_lastFetchUs;
    std::weak_ptr<const void> m_cachedFor;
};

/// The process-wide cache on the system clock, for the database owner holds.
Result<QStringList> cachedGetAllSportTypes(
    DatabaseExecutor &database, const std::shared_ptr<const void> &owner = {});

} // namespace velmora
