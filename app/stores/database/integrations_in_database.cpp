#include "stores/database/integrations_in_database.h"

#include "core/foundation/types/clock.h"
#include "stores/database/database_executor.h"
#include "stores/database/velmora_database.h"

#include <array>

namespace velmora {

namespace {

constexpr int64_t kCacheLifetimeUs = 30LL * 1000 * 1000;

struct Question
{
    const TableDescriptor &(*table)();
    const char *integrationEquals; // nullptr: any row counts
    int key; // index into kKeys
};

constexpr std::array<const char *, 5> kKeys
    = {"oura", "polar", "garmin", "intervals", "apple_health"};

// Every question is asked on each call, in this order; only then is the list built.
const std::array<Question, 17> kQuestions = {{
    {&VelmoraDatabase::ouraSleeps, nullptr, 0},
    {&VelmoraDatabase::ouraActivitySummary, nullptr, 0},
    {&VelmoraDatabase::ouraStressEntities, nullptr, 0},
    {&VelmoraDatabase::ouraSensingEntities, nullptr, 0},
    {&VelmoraDatabase::polarSleeps, nullptr, 1},
    {&VelmoraDatabase::polarActivitySummary, nullptr, 1},
    {&VelmoraDatabase::polarCardioLoadEntities, nullptr, 1},
    {&VelmoraDatabase::polarSensingEntities, nullptr, 1},
    {&VelmoraDatabase::garminSleeps, nullptr, 2},
    {&VelmoraDatabase::garminDailyActivityEntities, nullptr, 2},
    {&VelmoraDatabase::garminStressEntities, nullptr, 2},
    {&VelmoraDatabase::trainingSessions, "garmin", 2},
    {&VelmoraDatabase::trainingSessions, "intervals", 3},
    {&VelmoraDatabase::appleHealthSleeps, nullptr, 4},
    {&VelmoraDatabase::appleHealthVitals, nullptr, 4},
    {&VelmoraDatabase::appleHealthActivities, nullptr, 4},
    {&VelmoraDatabase::trainingSessions, "apple_health", 4},
}};

} // namespace

Result<QStringList> getIntegrationsBasedOnDbData(DatabaseExecutor &database)
{
    std::array<bool, kKeys.size()> present {};
    for (const Question &q : kQuestions) {
        Where where;
        if (q.integrationEquals)
            where = Where::equals(
                {{QStringLiteral("integration"), QString::fromUtf8(q.integrationEquals)}});
        auto any = database.exists(q.table(), where);
        if (!any)
            return any.error();
        present[size_t(q.key)] = present[size_t(q.key)] || any.value();
    }
    QStringList keys;
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (present[i])
            keys << QString::fromUtf8(kKeys[i]);
    return keys;
}

IntegrationsCache::IntegrationsCache(const Clock &clock) : m_clock(clock)
{
}

Result<QStringList> IntegrationsCache::get(DatabaseExecutor &database)
{
    // Held across the fetch: a second caller waits for the first answer rather than
    // receiving the empty list of a cache that has not been filled yet.
    std::lock_guard lock(m_mutex);
    const int64_t nowUs = m_clock.now().microsecondsSinceEpoch();
    if (m_lastFetchUs && *m_lastFetchUs >= nowUs - kCacheLifetimeUs)
        return m_cachedIntegrations;
    auto fetched = getIntegrationsBasedOnDbData(database);
    if (!fetched)
        return fetched.error();
    m_cachedIntegrations = fetched.value();
    // Stamped with the time the fetch started, and only after it succeeded.
    m_lastFetchUs = nowUs;
    return m_cachedIntegrations;
}

Result<QStringList> cachedGetIntegrationsBasedOnDbData(DatabaseExecutor &database)
{
    static IntegrationsCache cache(Clock::system());
    return cache.get(database);
}

} // namespace velmora
