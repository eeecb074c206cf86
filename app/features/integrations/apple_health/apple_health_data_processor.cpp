/*
 * Filters, deduplicates and groups one window's health-store points, and lends two string helpers
 * to the row builders. The functions keep no state between calls and return new containers,
 * leaving their input untouched. The orchestrator validates first and removes duplicates from the
 * result, so an invalid point cannot claim an identifier and hide a later valid point that carries
 * the same one. Grouping comes last, on the cleaned list.
 */
#include "features/integrations/apple_health/apple_health_data_processor.h"

#include "core/foundation/logger.h"
#include "features/sleep/integrations/apple_health/apple_health_sleep_processor.h"

#include <QSet>

#include <algorithm>
#include <iterator>

#include <cmath>

namespace velmora {

QString AppleHealthDataProcessor::encodeJsonSafely(const Value &value)
{
    // One encoder for every Apple Health row: the sleep rows use it too.
    return AppleHealthSleepProcessor::encodeJsonSafely(value);
}

QString AppleHealthDataProcessor::sanitizeSourceId(QString sourceId)
{
    return sourceId.replace(QLatin1Char('.'), QLatin1Char('_'));
}

std::vector<HealthDataPoint> AppleHealthDataProcessor::validateDataPoints(
    const std::vector<HealthDataPoint> &points, const Clock &clock)
{
    std::vector<HealthDataPoint> kept;
    kept.reserve(points.size());
    int dropped = 0;
    for (const HealthDataPoint &p : points) {
        const DateTime now = clock.now();
        // Equal start and end pass, as does a start equal to now. With now at 10:00 today, an end
        // at 10:00 tomorrow is kept and one at 10:01 is dropped.
        bool ok = !p.uuid.isEmpty() && !p.dateFrom.isAfter(p.dateTo) && !p.dateFrom.isAfter(now)
            && !p.dateTo.isAfter(now.add(Duration::seconds(86400)));
        // A value that is not a number skips this test and is judged by its identifier and times
        // alone.
        if (ok && p.value.isNumber()) {
            const double v = p.value.toDouble();
            // The infinity test is needed because positive infinity would pass the comparison with
            // 0.
            ok = !std::isnan(v) && !std::isinf(v) && v >= 0;
        }
        if (ok)
            kept.push_back(p);
        else
            ++dropped;
    }
    if (dropped > 0)
        getLogger("integrations")
            .warning(QStringLiteral("AppleHealthDataProcessor: Filtered out %1 invalid data points")
                         .arg(dropped));
    return kept;
}

std::vector<HealthDataPoint> AppleHealthDataProcessor::removeDuplicates(
    const std::vector<HealthDataPoint> &points)
{
    std::vector<HealthDataPoint> kept;
    kept.reserve(points.size());
    QSet<QString> seen;
    seen.reserve(qsizetype(points.size()));
    for (const HealthDataPoint &p : points) {
        if (seen.contains(p.uuid))
            continue;
        seen.insert(p.uuid);
        kept.push_back(p);
    }
    if (kept.size() < points.size())
        getLogger("integrations")
            .debug(QStringLiteral("AppleHealthDataProcessor: Removed %1 duplicate data points")
                       .arg(points.size() - kept.size()));
    return kept;
}

std::vector<std::pair<HealthDataType, std::vector<HealthDataPoint>>>
AppleHealthDataProcessor::groupDataPointsByType(const std::vector<HealthDataPoint> &points)
{
    std::vector<std::pair<HealthDataType, std::vector<HealthDataPoint>>> groups;
    for (const HealthDataPoint &p : points) {
        auto it = std::find_if(
            groups.begin(), groups.end(), [&](const auto &g) { return g.first == p.type; });
        if (it == groups.end()) {
            groups.push_back({p.type, {}});
            // The push may have moved the groups and the old iterator stood at their end, so it is
            // taken again.
            it = std::prev(groups.end());
        }
        it->second.push_back(p);
    }
    return groups;
}

} // namespace velmora
