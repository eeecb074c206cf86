/*
 * Adds vitals to sleep nights by loading the rows for all nights with one query, sharing them out
 * in memory by time, and then computing samples and statistics per night. The nights come back in
 * the order given, and those without matching rows are unchanged. The single-night function is a
 * batch of one, so both follow the same rules.
 */
#include "features/sleep/integrations/apple_health/apple_health_sleep_queries.h"

#include "stores/database/velmora_database.h"

#include <cmath>
#include <limits>

namespace velmora {
namespace {

// The infinite start values let the first reading become both minimum and maximum. Until something
// is added they remain infinite, and converting that to an integer is undefined, which is why
// callers test count first.
struct Stats
{
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    double sum = 0;
    int64_t count = 0;
    void add(double v)
    {
        min = std::min(min, v);
        max = std::max(max, v);
        sum += v;
        ++count;
    }
};

struct VitalRow
{
    DateTime time;
    QString type;
    double value;
};

} // namespace

Result<std::vector<Sleep>> enrichSleepWithVitalsBatch(
    VelmoraDatabase &database, std::vector<Sleep> sleeps)
{
    if (sleeps.empty())
        return sleeps;
    QStringList conditions;
    ValueList params;
    for (const Sleep &s : sleeps) {
        // Every night adds one condition with two placeholders, so the parameters must be pushed
        // as start, then end, in the same order as the nights.
        conditions << QStringLiteral("(timestamp BETWEEN ? AND ?)");
        params.push_back(s.startTime);
        params.push_back(s.endTime);
    }
    auto rows = database.select(
        QStringLiteral("SELECT timestamp, data_type, value FROM apple_health_vitals WHERE ")
            + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY timestamp ASC"),
        params);
    if (rows.isFailure())
        return rows.error();
    if (rows.value().isEmpty())
        return sleeps;
    QHash<QString, std::vector<VitalRow>> byNight;
    for (const ValueMap &row : rows.value()) {
        const int64_t seconds = row.value(u"timestamp").toInt();
        const DateTime time = DateTime::fromSecondsSinceEpoch(seconds);
        for (const Sleep &s : sleeps) {
            // The query returns the rows of all nights mixed together, so each is matched again
            // here, in whole seconds and with both ends included.
            if (seconds >= s.startTime.secondsSinceEpoch()
                && seconds <= s.endTime.secondsSinceEpoch()) {
                // Lower-casing the type lets the comparisons below match however the stored name
                // is capitalised. Rows are filed by night id, so the ids in a batch need to be
                // distinct.
                byNight[s.id].push_back({time, row.value(u"data_type").toString().toLower(),
                    row.value(u"value").toDouble()});
                // Stopping at the first match keeps a row from being counted in two overlapping
                // nights; the order of the input decides which one gets it.
                break;
            }
        }
    }
    for (Sleep &s : sleeps) {
        auto it = byNight.find(s.id);
        if (it == byNight.end())
            continue;
        // Keyed by time, so a later row for the same moment replaces the earlier sample, while the
        // statistics count both. Heart rates of 58 and 60 at one time leave the sample 60 and the
        // average 59.
        IntSamples hr, hrv, spo2;
        RealSamples breathing;
        Stats hrStats, hrvStats, breathingStats;
        for (const VitalRow &v : *it) {
            if (v.type == QLatin1String("heart_rate")) {
                // Rounded before it enters the statistics, so minimum and maximum are whole
                // numbers and lose nothing in the later conversion.
                const auto r = int64_t(std::round(v.value));
                hr[v.time] = r;
                hrStats.add(double(r));
            } else if (v.type == QLatin1String("hrv_sdnn")
                || v.type == QLatin1String("heart_rate_variability_sdnn")) {
                const auto r = int64_t(std::round(v.value));
                hrv[v.time] = r;
                hrvStats.add(double(r));
            } else if (v.type == QLatin1String("respiratory_rate")) {
                // Breathing rate keeps its fraction in samples and statistics alike, unlike heart
                // rate and HRV.
                breathing[v.time] = v.value;
                breathingStats.add(v.value);
            } else if (v.type == QLatin1String("blood_oxygen")) {
                // Blood oxygen gets samples only, no average or range.
                spo2[v.time] = int64_t(std::round(v.value));
            }
        }
        // Each group of fields is set only when the night has readings of that kind; otherwise the
        // values already in the Sleep stay.
        if (!hr.empty())
            s.hrSamples = hr;
        if (hrStats.count > 0) {
            // Readings of 55, 56 and 58 add up to 169, so the average 56.33 is stored as 56.
            s.hrAvg = int64_t(std::round(hrStats.sum / double(hrStats.count)));
            s.hrMin = int64_t(hrStats.min);
            s.hrMax = int64_t(hrStats.max);
        }
        if (!hrv.empty())
            s.hrvSamples = hrv;
        if (hrvStats.count > 0) {
            s.hrvAvg = int64_t(std::round(hrvStats.sum / double(hrvStats.count)));
            s.hrvMin = int64_t(hrvStats.min);
            s.hrvMax = int64_t(hrvStats.max);
        }
        if (!breathing.empty())
            s.breathingSamples = breathing;
        if (breathingStats.count > 0) {
            s.breathingAvg = breathingStats.sum / double(breathingStats.count);
            s.breathingMin = breathingStats.min;
            s.breathingMax = breathingStats.max;
        }
        if (!spo2.empty())
            s.spo2Samples = spo2;
    }
    return sleeps;
}

Result<Sleep> enrichAppleHealthSleepWithVitals(VelmoraDatabase &database, Sleep sleep)
{
    std::vector<Sleep> one {std::move(sleep)};
    auto r = enrichSleepWithVitalsBatch(database, std::move(one));
    if (r.isFailure())
        return r.error();
    // A successful batch returns as many nights as it was given, so front() exists here.
    return std::move(r.value().front());
}

} // namespace velmora
