/*
 * Loads the chosen nights for the workbench and turns them into the flat maps that the graph
 * reads. getSleepForWorkbench() fetches sample series from DuckDB first, then reads the rows of
 * four source tables, joins both through the sleep mappers and copies the result with fromSleep().
 * toMapDomainPrefixed() later flattens such a night, with its cached series, under keys that start
 * with its integration. A night without stored samples still loads, only without series.
 */
#include "views/sleep_explorer/sleep_workbench_data.h"

#include "core/foundation/logger.h"
#include "features/sleep/domain/mappers/sleep_mappers.h"
#include "features/sleep/domain/models/sleep.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sleep/get_sleep_samples.h"

namespace velmora {
namespace {

// Marks the ids of Polar nights; what stands before it is the night's date, the value looked up in
// the table and in the sample store.
const QString kPolarSuffix = QStringLiteral("-polar");

// Makes a map from time to value, with the time as decimal text of milliseconds since the epoch: a
// sample one minute after the epoch gets the key 60000. Sleep phases are stored as their integer
// code, other values as they are.
template<typename V> Value workbenchSeries(const std::map<DateTime, V> &samples)
{
    ValueMap out;
    out.reserve(samples.size());
    for (const auto &[time, value] : samples) {
        const QString key = QString::number(time.millisecondsSinceEpoch());
        if constexpr (std::is_same_v<V, SleepPhase>)
            out.insert(key, int64_t(sleepPhaseToCode(value)));
        else
            out.insert(key, value);
    }
    return Value(std::move(out));
}

// Builds one placeholder per id and binds the ids as parameters: three ids on the column date give
// "date" IN (?, ?, ?). The column name goes into the SQL text itself, so it must come from a fixed
// list such as sources below. An empty list would give IN (), which is why the caller skips it.
Where workbenchIdsIn(const char *column, const QStringList &ids)
{
    Where where;
    QStringList marks;
    for (const QString &id : ids) {
        marks << QStringLiteral("?");
        where.params.emplace_back(id);
    }
    where.sql = QStringLiteral("\"%1\" IN (%2)")
                    .arg(QString::fromLatin1(column), marks.join(QStringLiteral(", ")));
    return where;
}

} // namespace

SleepWorkbenchData SleepWorkbenchData::fromSleep(const Sleep &sleep)
{
    SleepWorkbenchData d;
    d.id = sleep.id;
    d.integration = sleep.integration;
    d.providerKey = sleep.providerKey();
    d.providerLabel = sleep.providerLabel();
    d.type = sleep.type;
    d.date = sleep.date;
    d.startTime = sleep.startTime;
    d.endTime = sleep.endTime;
    d.duration = sleep.duration;
    d.hrAverage = sleep.hrAvg;
    d.hrvAverage = sleep.hrvAvg;
    d.breathingAverage = sleep.breathingAvg;
    d.sleepScore = sleep.sleepScore;
    d.readinessScore = sleep.readinessScore;
    d.remSleepDuration = sleep.remDuration;
    d.deepSleepDuration = sleep.deepSleepDuration;
    d.lightSleepDuration = sleep.lightSleepDuration;
    d.awakeDuration = sleep.awakeDuration;
    // Empty series are not cached, so their keys are missing from the map instead of holding an
    // empty map.
    if (!sleep.hrSamples.empty())
        d.cacheSamples(QStringLiteral("hr"), workbenchSeries(sleep.hrSamples));
    if (!sleep.hrvSamples.empty())
        d.cacheSamples(QStringLiteral("hrv"), workbenchSeries(sleep.hrvSamples));
    if (!sleep.breathingSamples.empty())
        d.cacheSamples(QStringLiteral("breathing"), workbenchSeries(sleep.breathingSamples));
    if (!sleep.hypnogram.empty())
        d.cacheSamples(QStringLiteral("hypnogram"), workbenchSeries(sleep.hypnogram));
    return d;
}

void SleepWorkbenchData::cacheSamples(const QString &key, Value series)
{
    // A second series under the same key replaces the first.
    sampleCache[key] = std::move(series);
}

ValueMap SleepWorkbenchData::toMapDomainPrefixed() const
{
    // With the integration oura, the average heart rate lands under oura.sleep.hr_average. Only
    // domainType and the first id go without the prefix, so they can be read before the
    // integration is known.
    const QString p = integration + QStringLiteral(".sleep.");
    auto ms = [](const DateTime &t) { return Value(t.millisecondsSinceEpoch()); };
    ValueMap out {
        {QStringLiteral("domainType"), QStringLiteral("sleep")},
        {QStringLiteral("id"), id},
        {p + QStringLiteral("id"), id},
        {p + QStringLiteral("integration"), integration},
        {p + QStringLiteral("provider_key"), providerKey},
        {p + QStringLiteral("provider_label"), providerLabel},
        {p + QStringLiteral("type"), type},
        {p + QStringLiteral("date"), ms(date)},
        {p + QStringLiteral("start_time"), ms(startTime)},
        {p + QStringLiteral("end_time"), ms(endTime)},
        {p + QStringLiteral("duration"), duration},
        {p + QStringLiteral("hr_average"), hrAverage},
        {p + QStringLiteral("hrv_average"), hrvAverage},
        {p + QStringLiteral("breathing_average"), Value(breathingAverage)},
        {p + QStringLiteral("sleep_score"), Value(sleepScore)},
        {p + QStringLiteral("readiness_score"), Value(readinessScore)},
        {p + QStringLiteral("rem_sleep_duration"), Value(remSleepDuration)},
        {p + QStringLiteral("deep_sleep_duration"), Value(deepSleepDuration)},
        {p + QStringLiteral("light_sleep_duration"), Value(lightSleepDuration)},
        {p + QStringLiteral("awake_duration"), Value(awakeDuration)},
    };
    // Pairs the cache key used in fromSleep() with the suffix in the map. The two lists must
    // agree: a series cached under a key that is missing here never reaches the map.
    static const std::pair<const char *, const char *> kSeries[] = {{"hr", "hr_samples"},
        {"hrv", "hrv_samples"}, {"breathing", "breathing_samples"}, {"hypnogram", "hypnogram"}};
    for (const auto &[cache, suffix] : kSeries)
        if (auto it = sampleCache.find(QString::fromLatin1(cache)); it != sampleCache.end())
            out.insert(p + QString::fromLatin1(suffix), it->second); // shared, not copied
    return out;
}

// A failed table read or mapping ends the whole call with its error, and nights already collected
// are dropped. Failed sample reads are only logged. An id that matches no row is left out without
// an error, so the result can be shorter than ids.
Result<std::vector<SleepWorkbenchData>> getSleepForWorkbench(
    VelmoraDatabase &database, DuckDBService *samples, const QStringList &ids)
{
    std::vector<SleepWorkbenchData> out;
    if (ids.isEmpty())
        return out;
    // Polar ids are stripped to their dates here, but they also stay in ids.
    QStringList polarDates;
    for (const QString &id : ids)
        if (id.endsWith(kPolarSuffix))
            polarDates << id.left(id.size() - kPolarSuffix.size());

    // The sample store keys a Polar night by its date, the other sources by their row id.
    std::map<SleepKey, SleepSamplesData> stored;
    if (samples && samples->isInitialized()) {
        std::vector<SleepKey> keys;
        // An id does not tell which of these three sources it belongs to, so it is asked for under
        // each of them. Two ids, one of them Polar, give 3 * 2 + 1 = 7 keys.
        for (const char *source : {"oura", "garmin", "apple_health"})
            for (const QString &id : ids)
                keys.push_back({QString::fromLatin1(source), id});
        for (const QString &date : polarDates)
            keys.push_back({QStringLiteral("polar"), date});
        auto read = getMultipleSleepSamplesFromDuckDB(*samples, keys);
        if (read.isFailure())
            getLogger("sleep_explorer")
                .warning(QStringLiteral("Failed to fetch DuckDB sleep samples for workbench"),
                    read.error().message);
        else
            stored = std::move(read).value();
    }
    // A missing entry and an empty one both give nullopt, so the mappers see a single form of "no
    // samples".
    auto samplesOf = [&](const char *source, const QString &id) -> std::optional<SleepSamplesData> {
        auto it = stored.find({QString::fromLatin1(source), id});
        if (it == stored.end() || it->second.isEmpty())
            return std::nullopt;
        return it->second;
    };

    struct Source
    {
        const char *key;
        const TableDescriptor &table;
        const char *column;
        // A reference to ids or polarDates, both of which outlive the table below.
        const QStringList &wanted;
    };
    // The column serves twice: it selects the rows, and its value in a row is the id for
    // samplesOf(). It must therefore hold the same value the sample keys were made from.
    const Source sources[] = {
        {"oura", VelmoraDatabase::ouraSleeps(), "id", ids},
        {"polar", VelmoraDatabase::polarSleeps(), "date", polarDates},
        {"garmin", VelmoraDatabase::garminSleeps(), "summary_id", ids},
        {"apple_health", VelmoraDatabase::appleHealthSleeps(), "id", ids},
    };
    for (const Source &source : sources) {
        if (source.wanted.isEmpty())
            continue;
        auto rows = database.selectRows(source.table, workbenchIdsIn(source.column, source.wanted));
        if (rows.isFailure())
            return rows.error();
        const QString key = QString::fromLatin1(source.key);
        for (const TableRow &row : rows.value()) {
            const QString rowId = rowColumn(row, QString::fromLatin1(source.column)).toString();
            const auto nightSamples = samplesOf(source.key, rowId);
            // Apple Health is the fallthrough case, so a new entry in sources needs its own branch
            // here or its rows would go to the Apple Health mapper.
            Result<Sleep> sleep = key == u"oura" ? sleepFromOura(row, nightSamples)
                : key == u"polar"                ? sleepFromPolar(row, nightSamples)
                : key == u"garmin"               ? sleepFromGarmin(row, nightSamples)
                                                 : sleepFromAppleHealth(row, nightSamples, true);
            if (sleep.isFailure())
                return sleep.error();
            out.push_back(SleepWorkbenchData::fromSleep(sleep.value()));
        }
    }
    // Nights come grouped by source in the order of the table above, not in the order of ids; a
    // caller that needs that order has to match them by id.
    return out;
}

} // namespace velmora
