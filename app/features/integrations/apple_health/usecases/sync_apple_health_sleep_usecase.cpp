/*
 * Turns sleep points into one row per night and writes the rows to the database, then each night's
 * stages and vitals to the sample store. The call has the processor group the points, reads the
 * stored vitals once for the whole span of nights, and derives each night's aggregates and sample
 * series from that one list. Database writes run through two callbacks, one for a slice and one
 * for a single row, which leave the ids of the nights they displaced in a shared list. The sample
 * step empties that list before it writes a night's own samples.
 */
#include "features/integrations/apple_health/usecases/sync_apple_health_sleep_usecase.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "features/daily/wellness/apple_health/apple_health_daily.h"
#include "features/integrations/apple_health/usecases/apple_health_use_case_support.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "features/sleep/integrations/apple_health/apple_health_sleep_processor.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/sample_codes.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// Margin on both sides of a night within which a vital still belongs to it. Changing it moves the
// aggregates, the stored series and the start of the vitals read together.
const Duration kNightSlack = Duration::seconds(300);

// Maps a point's type to the processor's category. A type outside the sleep family becomes "other"
// rather than being dropped, so the processor receives one sample for each point.
AppleHealthSleepCategory categoryOf(HealthDataType type)
{
    using C = AppleHealthSleepCategory;
    switch (type) {
    case HealthDataType::sleepAsleep:
        return C::asleep;
    case HealthDataType::sleepAwake:
        return C::awake;
    case HealthDataType::sleepDeep:
        return C::deep;
    case HealthDataType::sleepLight:
        return C::light;
    case HealthDataType::sleepRem:
        return C::rem;
    case HealthDataType::sleepInBed:
        return C::inBed;
    case HealthDataType::sleepUnknown:
        return C::unknown;
    case HealthDataType::sleepSession:
        return C::session;
    case HealthDataType::sleepAwakeInBed:
        return C::awakeInBed;
    case HealthDataType::sleepOutOfBed:
        return C::outOfBed;
    default:
        return C::other;
    }
}

enum class VitalKind { heartRate, hrv, breathing, other };

// Sorts a vital by its stored type name. HRV is accepted under two spellings, and an unlisted name
// becomes "other", which the callers skip when they collect values.
VitalKind kindOf(const TableRow &vital)
{
    const QString type = vital.value(u"dataType").toString();
    if (type == u"heart_rate")
        return VitalKind::heartRate;
    if (type == u"hrv_sdnn" || type == u"heart_rate_variability_sdnn")
        return VitalKind::hrv;
    if (type == u"respiratory_rate")
        return VitalKind::breathing;
    return VitalKind::other;
}

// Both bounds are exclusive: a night from 23:00 to 07:00 takes vitals later than 22:55:00 and
// earlier than 07:05:00, so one stamped exactly 07:05:00 is left out. The aggregates and the
// sample series share this test, so they cover the same vitals.
bool inNight(const TableRow &vital, const DateTime &from, const DateTime &to)
{
    const Value &t = vital.value(u"timestamp");
    // A row whose timestamp is not a date-time belongs to no night; testing here lets the callers
    // convert the column without a check of their own.
    if (!t.isDateTime())
        return false;
    const DateTime at = t.toDateTime();
    return at.isAfter(from.subtract(kNightSlack)) && at.isBefore(to.add(kNightSlack));
}

DateTime timeColumn(const ValueMap &record, const char *column)
{
    return record.value(QString::fromLatin1(column)).toDateTime();
}

// "apple_health_<source key>_" of a night id "apple_health_<source key>_<start>_<end>".
QString sourcePrefixOf(const QString &id)
{
    // Cuts at the second underscore from the end, so underscores inside the source key do no harm:
    // "apple_health_my_watch_100_200" gives "apple_health_my_watch_". An id with fewer than two
    // underscores comes back whole.
    const qsizetype last = id.lastIndexOf(u'_');
    const qsizetype beforeLast = last > 0 ? id.lastIndexOf(u'_', last - 1) : -1;
    return beforeLast > 0 ? id.left(beforeLast + 1) : id;
}

// Removes the stored nights of the same source that the new night overlaps (not the night
// itself, which insert-or-replace updates); their ids, so their samples can go too.
Result<QStringList> removeOverlappedNights(DatabaseExecutor &tx, const Companion &night)
{
    const QString id = night.slot(u"id").value_or(Value()).toString();
    const QString prefix = sourcePrefixOf(id);
    // The prefix is compared with substr because an underscore is a wildcard in LIKE. The strict
    // time comparisons mean that a night ending at 07:00 and one starting at 07:00 do not overlap,
    // while 23:00 to 07:00 and 06:30 to 08:00 do.
    auto found = tx.select(
        QStringLiteral("SELECT id FROM apple_health_sleeps WHERE substr(id, 1, ?) = ? AND id <> ? "
                       "AND bedtime_start < ? AND bedtime_end > ?"),
        {int64_t(prefix.size()), prefix, id, night.slot(u"bedtimeEnd").value_or(Value()),
            night.slot(u"bedtimeStart").value_or(Value())});
    if (found.isFailure())
        return found.error();
    QStringList ids;
    for (const ValueMap &r : found.value())
        ids << r.value(u"id").toString();
    // The deletes run in the caller's transaction, and the first failure is returned so that the
    // caller can abandon its work. Since a removed night is gone at once, a later night of the
    // same slice does not find and report it again.
    for (const QString &old : ids) {
        auto removed
            = tx.execute(QStringLiteral("DELETE FROM apple_health_sleeps WHERE id = ?"), {old});
        if (removed.isFailure())
            return removed.error();
    }
    return ids;
}

} // namespace

std::map<QString, std::optional<double>> SyncAppleHealthSleepUseCase::calculateAggregatesForSleep(
    const DateTime &bedtimeStart, const DateTime &bedtimeEnd, const QList<TableRow> &vitals)
{
    std::vector<double> hr, hrv, breathing;
    // Set by a vital of whatever kind inside the window. A night with only "other" vitals
    // therefore yields all nine keys without values, while a night with no vitals yields an empty
    // map; the save loop skips both cases.
    bool any = false;
    for (const TableRow &v : vitals) {
        if (!inNight(v, bedtimeStart, bedtimeEnd))
            continue;
        any = true;
        const double value = v.value(u"value").toDouble();
        switch (kindOf(v)) {
        case VitalKind::heartRate:
            hr.push_back(value);
            break;
        case VitalKind::hrv:
            hrv.push_back(value);
            break;
        case VitalKind::breathing:
            breathing.push_back(value);
            break;
        case VitalKind::other:
            break;
        }
    }
    if (!any)
        return {};
    std::map<QString, std::optional<double>> out;
    // Writes the three entries of one series. An empty series gets explicit empty values, which
    // also keeps min_element and max_element from being dereferenced on an empty range.
    auto stats = [&](const std::vector<double> &values, const QString &prefix, bool whole) {
        if (values.empty()) {
            out[prefix + QStringLiteral("Avg")] = std::nullopt;
            out[prefix + QStringLiteral("Min")] = std::nullopt;
            out[prefix + QStringLiteral("Max")] = std::nullopt;
            return;
        }
        double sum = 0;
        for (double v : values)
            sum += v;
        // Rounding comes after the mean is taken from the raw values. Heart rates 50, 55 and 61
        // give 166 / 3 = 55.33, stored as 55, with minimum 50 and maximum 61; breathing keeps its
        // fraction.
        auto shape = [whole](double v) { return whole ? std::round(v) : v; };
        out[prefix + QStringLiteral("Avg")] = shape(sum / double(values.size()));
        out[prefix + QStringLiteral("Min")]
            = shape(*std::min_element(values.begin(), values.end()));
        out[prefix + QStringLiteral("Max")]
            = shape(*std::max_element(values.begin(), values.end()));
    };
    stats(hr, QStringLiteral("hr"), true);
    stats(hrv, QStringLiteral("hrv"), true);
    stats(breathing, QStringLiteral("breathing"), false);
    return out;
}

// Being static, this has no access to the injected logger and asks for the shared one. Input that
// is absent, empty or not an object gives an empty list, not an error, so a night with a bad
// hypnogram can still be saved.
std::vector<TimedValue<int64_t>> SyncAppleHealthSleepUseCase::parseAppleHealthHypnogram(
    const std::optional<QString> &json)
{
    Logger &log = getLogger("integrations");
    std::vector<TimedValue<int64_t>> out;
    if (!json || json->isEmpty())
        return out;
    auto parsed = parseJson(*json);
    // A JSON null passes this test and so is not logged as a parse failure.
    if (parsed.isFailure() || !(parsed.value().isMap() || parsed.value().isNull())) {
        log.debug(QStringLiteral("SyncAppleHealthSleepUseCase: Failed to parse hypnogram JSON: %1")
                      .arg(parsed.isFailure() ? parsed.error().message
                                              : QStringLiteral("not an object")));
        return out;
    }
    // This set guards the dereference of sleepPhaseFromName below. A name added here must also be
    // known to that function, or the dereference has no value to read.
    static const QSet<QString> stages {QStringLiteral("rem"), QStringLiteral("deep"),
        QStringLiteral("light"), QStringLiteral("awake")};
    for (const auto &[key, value] : parsed.value().toMap()) {
        const auto time = DateTime::tryParse(key);
        if (!time) {
            log.debug(
                QStringLiteral("SyncAppleHealthSleepUseCase: Failed to parse hypnogram entry: ")
                + key);
            continue;
        }
        // Lowercasing lets "REM" and "rem" match the same stage. An unknown stage is skipped
        // silently, whereas an unreadable time is logged.
        const QString stage = value.toDisplayString().toLower();
        if (!stages.contains(stage))
            continue;
        // The one phase table: the sample writer takes SleepPhase positions.
        out.push_back({int64_t(*sleepPhaseFromName(stage)), *time});
    }
    return out;
}

// Uses the same window and kinds as the aggregates but rounds each sample by itself, so the two
// may differ slightly. Heart rates 60.5 and 61.5 are stored as 61 and 62, while their aggregate
// mean is 61.
AppleHealthNightVitals SyncAppleHealthSleepUseCase::extractVitalsSamples(
    const DateTime &bedtimeStart, const DateTime &bedtimeEnd, const QList<TableRow> &vitals)
{
    AppleHealthNightVitals out;
    for (const TableRow &v : vitals) {
        if (!inNight(v, bedtimeStart, bedtimeEnd))
            continue;
        const double value = v.value(u"value").toDouble();
        const DateTime at = v.value(u"timestamp").toDateTime();
        switch (kindOf(v)) {
        case VitalKind::heartRate:
            out.heartRate.push_back({int64_t(std::round(value)), at});
            break;
        case VitalKind::hrv:
            out.hrv.push_back({int64_t(std::round(value)), at});
            break;
        case VitalKind::breathing:
            out.breathingRate.push_back({value, at});
            break;
        case VitalKind::other:
            break;
        }
    }
    return out;
}

Result<int> SyncAppleHealthSleepUseCase::call(const SyncAppleHealthSleepParams &params)
{
    Logger &log = m_log;
    if (params.dataPoints.empty())
        return 0;
    std::vector<AppleHealthSleepSample> samples;
    samples.reserve(params.dataPoints.size());
    for (const HealthDataPoint &p : params.dataPoints)
        samples.push_back(
            {categoryOf(p.type), p.dateFrom, p.dateTo, p.sourceDeviceId, p.sourceId, p.sourceName,
                p.recordingMethod.isEmpty() ? QStringLiteral("unknown") : p.recordingMethod});
    // The processor decides which samples form a night, so points may go in and no record come
    // out; that is a success with nothing saved.
    std::vector<ValueMap> records = AppleHealthSleepProcessor::processSleepData(samples);
    if (records.empty())
        return 0;

    // Seeding from the first record is valid because the empty case has already returned. The loop
    // widens the span to cover all nights, so one read serves them all.
    DateTime earliest = timeColumn(records.front(), "bedtime_start");
    DateTime latest = timeColumn(records.front(), "bedtime_end");
    for (const ValueMap &r : records) {
        earliest = std::min(earliest, timeColumn(r, "bedtime_start"));
        latest = std::max(latest, timeColumn(r, "bedtime_end"));
    }
    QList<TableRow> vitals;
    // From the widened start of the first night: its window reaches 300 s before its bedtime.
    if (auto read
        = getAppleHealthVitalsForRange(m_database, earliest.subtract(kNightSlack), latest);
        read.isSuccess()) {
        vitals = std::move(read.value());
        log.debug(QStringLiteral(
            "SyncAppleHealthSleepUseCase: Fetched %1 vitals for aggregate calculation")
                      .arg(vitals.size()));
    } else {
        // A failed read does not stop the sync: the list stays empty, and the nights are saved
        // without aggregates from here and with empty vital series.
        log.warning(
            QStringLiteral("SyncAppleHealthSleepUseCase: Failed to fetch vitals for aggregates"),
            read.error().message);
    }

    // Pairs the keys produced by calculateAggregatesForSleep with the record's column names. A key
    // that matches none of them is skipped without a message, so the two spellings must stay in
    // step.
    static const std::vector<std::pair<const char *, const char *>> kAggregateColumns {
        {"hrAvg", "heart_rate_avg"}, {"hrMin", "heart_rate_min"}, {"hrMax", "heart_rate_max"},
        {"hrvAvg", "hrv_avg"}, {"hrvMin", "hrv_min"}, {"hrvMax", "hrv_max"},
        {"breathingAvg", "breathing_rate_avg"}, {"breathingMin", "breathing_rate_min"},
        {"breathingMax", "breathing_rate_max"}};
    std::vector<Companion> rows;
    rows.reserve(records.size());
    for (ValueMap &r : records) {
        const auto aggregates = calculateAggregatesForSleep(
            timeColumn(r, "bedtime_start"), timeColumn(r, "bedtime_end"), vitals);
        for (const auto &[key, column] : kAggregateColumns) {
            auto it = aggregates.find(QString::fromLatin1(key));
            if (it == aggregates.end() || !it->second)
                continue;
            // The test covers both the "hr" and the "hrv" keys. Their values are already rounded,
            // so the cast to an integer loses nothing; breathing stays a double.
            const bool whole = QLatin1String(key).startsWith(QLatin1String("hr"));
            r.insert(QString::fromLatin1(column),
                whole ? Value(int64_t(*it->second)) : Value(*it->second));
        }
        auto device = params.deviceService.getOrCreateAppleHealthDevice(
            r.value(u"source_device_id").toString(), r.value(u"source_name").toString());
        // A device failure ends the call for all nights, but at this point no sleep row has been
        // written, since saving starts only after the loop.
        if (device.isFailure()) {
            log.error(QStringLiteral("SyncAppleHealthSleepUseCase: Failed to process sleep data"),
                device.error().message);
            return Failure(
                QStringLiteral("Failed to process sleep data: ") + device.error().message,
                FailureKind::databaseSaveFailure);
        }
        r.insert(QStringLiteral("device_id"), device.value());
        // From here the values are read by slot name instead of column name: "bedtime_start" in
        // the record becomes "bedtimeStart" in the row.
        rows.push_back(sleepCompanionFromColumns(VelmoraDatabase::appleHealthSleeps(), r));
    }

    QStringList replaced; // overlapped nights removed in a committed transaction
    auto writeSamples = [&](const Companion &row) {
        // Clearing comes before writing because one night of a slice can displace a stored night
        // that the same slice inserts again under the same id. Clearing later would wipe the
        // samples just written for it.
        for (const QString &old : std::as_const(replaced))
            if (auto cleared = m_samples.saveAppleHealthSleepSamples(old, {}, {}, {}, {});
                cleared.isFailure())
                log.error(
                    QStringLiteral(
                        "SyncAppleHealthSleepUseCase: Failed to save sleep samples to DuckDB"),
                    cleared.error().message);
        // Emptied after the first row, so the following rows of the slice do not clear the same
        // ids again.
        replaced.clear();
        const QString id = row.slot(u"id").value_or(Value()).toString();
        const DateTime from = row.slot(u"bedtimeStart").value_or(Value()).toDateTime();
        const DateTime to = row.slot(u"bedtimeEnd").value_or(Value()).toDateTime();
        const Value hypnogram = row.slot(u"hypnogramJson").value_or(Value());
        const AppleHealthNightVitals series = extractVitalsSamples(from, to, vitals);
        const VoidResult written = m_samples.saveAppleHealthSleepSamples(id,
            parseAppleHealthHypnogram(
                hypnogram.isString() ? std::optional(hypnogram.toString()) : std::nullopt),
            series.breathingRate, series.heartRate, series.hrv);
        // A sample failure is only logged. The night's row is already saved and still counts.
        if (written.isFailure())
            log.error(QStringLiteral(
                          "SyncAppleHealthSleepUseCase: Failed to save sleep samples to DuckDB")
                    + QStringLiteral(" (%1)").arg(id),
                written.error().message);
    };
    SliceWriter writer {
        [&](DatabaseExecutor &tx, const std::vector<Companion> &slice) -> VoidResult {
            QStringList removed;
            // All removals come before the insert, so a night of this slice is not deleted by an
            // overlapping neighbour inserted with it.
            for (const Companion &night : slice) {
                auto ids = removeOverlappedNights(tx, night);
                if (ids.isFailure())
                    return ids.error();
                removed << ids.value();
            }
            if (auto r = tx.insertBatch(slice, InsertMode::OrReplace); r.isFailure())
                return r;
            // Assigned only once the removals and the insert have succeeded, so an error on the
            // way leaves the shared list untouched.
            replaced = removed;
            return {};
        },
        [&](const Companion &row) -> VoidResult {
            QStringList removed;
            // The retry gives each night a transaction of its own: the removals and the upsert
            // stand or fall together, and one bad night does not undo the others.
            VoidResult one = m_database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
                auto ids = removeOverlappedNights(tx, row);
                if (ids.isFailure())
                    return ids.error();
                removed = ids.value();
                auto r = tx.upsert(row);
                return r.isFailure() ? VoidResult(r.error()) : VoidResult();
            });
            // The ids are published only after the transaction has succeeded; after a rollback the
            // old nights still exist and need their samples.
            if (one.isSuccess())
                replaced = removed;
            return one;
        },
        writeSamples, QStringLiteral("SyncAppleHealthSleepUseCase: Failed to save sleep batch"),
        QStringLiteral("SyncAppleHealthSleepUseCase: Failed to save individual sleep record")};
    // Nights that cannot be saved do not turn the result into a failure; they are missing from the
    // count, which may be 0.
    const int count = saveInSlices(m_database, rows, 20, writer, log);
    log.info(QStringLiteral("SyncAppleHealthSleepUseCase: Successfully saved %1 sleep sessions")
                 .arg(count));
    return count;
}

} // namespace velmora
