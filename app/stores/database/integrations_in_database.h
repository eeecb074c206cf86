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

} // namespace velmora
