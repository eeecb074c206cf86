/*
 * Parses the day texts of three providers into timed rows and writes them to activity_samples, and
 * reads a time range back grouped by local day. Each save method differs only in its text format,
 * its way of finding sample times and its record id; all end in writeDay, which looks up the
 * DuckDB service and replaces the record's samples. Reading takes each wide table row apart into
 * one entry for each value present. A missing or uninitialized service counts as nothing to do,
 * not as a failure.
 */
#include "stores/samples/duckdb/activity/activity_samples_repository.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/hr/period_samples_store.h"
#include "stores/samples/duckdb/mapping/sample_mapping.h"
#include "stores/samples/duckdb/record_samples_writer.h"
#include "stores/samples/duckdb/sample_codes.h"

#include <cmath>

namespace velmora {
namespace {

// Positions in kActivityColumns, so both lists must keep the same order; a new column goes to the
// same place in each.
enum ActivityCol {
    activityMet,
    activityClass,
    activitySteps,
    activityZoneIndex,
    activityZoneDuration,
    activityHr
};

const std::vector<RecordColumn> kActivityColumns = {
    {"met", SampleColumnKind::Real},
    {"activity_class", SampleColumnKind::UInt8},
    {"steps", SampleColumnKind::UInt16},
    {"zone_index", SampleColumnKind::UInt8},
    {"zone_duration", SampleColumnKind::Int32},
    {"hr", SampleColumnKind::UInt8},
};

// Same order as the columns after the timestamp in the SELECT of getActivitySamplesForRange, which
// pairs name i with row value 1 + i.
const char *const kMetricNames[]
    = {"met", "activity_class", "steps", "zone_index", "zone_duration", "hr"};

// Epoch seconds from about 1973 on; smaller starts are offsets within the day.
constexpr int64_t kEpochStartThresholdSec = 100000000;

// The whole text must be an integer: "12.5", "12a" and an empty text give nothing, so a real 0
// stays distinct from bad input.
std::optional<int64_t> parseInteger(const QString &text)
{
    bool ok = false;
    qlonglong v = text.toLongLong(&ok);
    return ok ? std::optional<int64_t>(v) : std::nullopt;
}

// Runs even when the parser found no rows. A failed write is logged here and also returned, while
// a service that is absent or not initialized returns success, so success does not prove that
// samples were stored.
VoidResult writeDay(ServiceRegistry &registry, const QString &sourceKey, const QString &activityId,
    const RecordRowBuilder &day, const QString &sourceName)
{
    auto service = registry.tryFind<DuckDBService>();
    if (!service) {
        getLogger("samples").debug(
            QStringLiteral("DuckDB service not registered - skipping activity samples write"));
        return {};
    }
    if (!service->isInitialized())
        return {};
    VoidResult written = replaceRecordSamples(
        *service,
        [&](DuckDBConnection &c, bool *created) {
            return getOrCreateDuckDbActivityId(c, sourceKey, activityId, created);
        },
        "activity_samples", "duckdb_activity_id", kActivityColumns, day.rows());
    if (written.isFailure())
        getLogger("samples").warning(
            QStringLiteral("Failed to write %1 samples to DuckDB: ").arg(sourceName)
            + written.error().message);
    return written;
}

} // namespace

ActivitySamplesRepository::ActivitySamplesRepository(ServiceRegistry &registry)
    : m_registry(registry)
{
}

// Keys of the heart rate map are seconds after the base time. A start of 1700000000 is taken as an
// instant; a start of 3600 with offset 1800 means 5400 seconds after the local midnight of the
// given day. Text that is not a JSON map adds no rows, but the write still takes place.
VoidResult ActivitySamplesRepository::saveGarminActivitySamples(const QString &summaryId,
    const DateTime &day, const QString &heartRateText, int64_t startTimeInSeconds,
    int64_t startTimeOffsetInSeconds)
{
    // The feeds give the start as epoch seconds and the zone offset separately; the offset only
    // names the wall-clock time of that instant, so it is not added again.
    const DateTime base = startTimeInSeconds >= kEpochStartThresholdSec
        ? DateTime::fromSecondsSinceEpoch(startTimeInSeconds, false)
        : day.toLocal().startOfDay().add(
            Duration::seconds(startTimeInSeconds + startTimeOffsetInSeconds));
    RecordRowBuilder rows;
    const QString text = heartRateText.trimmed();
    if (!text.isEmpty() && text != QLatin1String("{}")) {
        Result<Value> parsed = parseJson(text);
        if (parsed.isSuccess() && parsed.value().isMap()) {
            for (const auto &[key, value] : parsed.value().toMap()) {
                // Entries read before the first bad one stay in the rows and are written.
                auto sec = parseInteger(key);
                if (!sec || !value.isNumber())
                    break; // the rest of a malformed map is not trusted
                // Fractions are cut off, not rounded: 71.9 becomes 71.
                const double bpm
                    = value.isInt() ? double(value.toInt()) : std::trunc(value.toDouble());
                rows.set(base.add(Duration::seconds(*sec)), activityHr, bpm);
            }
        }
    }
    return writeDay(
        m_registry, QStringLiteral("garmin"), summaryId, rows, QStringLiteral("Garmin"));
}

// Steps come as "milliseconds;steps" and zones as "milliseconds;zone;seconds", items separated by
// commas. A malformed item is skipped and the following ones are still read, unlike the Garmin
// map, where reading stops.
VoidResult ActivitySamplesRepository::savePolarActivitySamples(
    const DateTime &day, const QString &stepsText, const QString &zonesText)
{
    RecordRowBuilder rows;
    auto items = [](const QString &text) {
        // Splitting an empty text would give one empty item, so it is turned into an empty list
        // first.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
    };
    for (const QString &item : items(stepsText)) {
        const QStringList parts = item.split(QLatin1Char(';'));
        if (parts.size() != 2)
            continue;
        auto ms = parseInteger(parts[0]);
        auto steps = parseInteger(parts[1]);
        if (ms && steps)
            rows.set(
                DateTime::fromMillisecondsSinceEpoch(*ms, false), activitySteps, double(*steps));
    }
    for (const QString &item : items(zonesText)) {
        const QStringList parts = item.split(QLatin1Char(';'));
        if (parts.size() != 3)
            continue;
        auto ms = parseInteger(parts[0]);
        auto zone = parseInteger(parts[1]);
        auto seconds = parseInteger(parts[2]);
        if (!ms || !zone || !seconds)
            continue;
        const DateTime t = DateTime::fromMillisecondsSinceEpoch(*ms, false);
        // Index and duration share one timestamp, which ties them together: "1700000000000;2;300"
        // means zone 2 for 300 seconds from that instant.
        rows.set(t, activityZoneIndex, double(*zone));
        rows.set(t, activityZoneDuration, double(*seconds));
    }
    // No record id is passed in, so the local start of the day as text takes its place. Any time
    // within the same local day gives the same id.
    const QString id = day.toLocal().startOfDay().toIso8601String();
    return writeDay(m_registry, QStringLiteral("polar"), id, rows, QStringLiteral("Polar"));
}

VoidResult ActivitySamplesRepository::saveOuraActivitySamples(const QString &activityId,
    const QString &metText, const QString &classText, const DateTime &start, double metIntervalSec)
{
    RecordRowBuilder rows;
    if (!metText.isEmpty()) {
        const QStringList items = metText.split(QLatin1Char(','));
        for (qsizetype i = 0; i < items.size(); ++i) {
            bool ok = false;
            // The text "nan" or "inf" converts successfully, hence the separate test for a finite
            // number.
            const double met = items[i].trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(met))
                continue;
            // Time follows from the position in the list, so a skipped item leaves a gap and does
            // not move later ones. With an interval of 60 seconds, item 3 lies 180 seconds after
            // the start; fractions of a second are cut off.
            rows.set(start.add(Duration::seconds(int64_t(std::trunc(double(i) * metIntervalSec)))),
                activityMet, met);
        }
    }
    // The provider's "class_5_min" is one digit per five minutes; a comma-separated list of
    // names or digits is read too. Both end up as the same ActivityClass codes.
    QStringList classes;
    // The comma alone decides the format: "1,2" is split into items, while "1123" is read as four
    // digits covering 20 minutes.
    if (classText.contains(QLatin1Char(',')))
        classes = classText.split(QLatin1Char(','));
    else
        for (QChar c : classText)
            classes << QString(c);
    for (qsizetype i = 0; i < classes.size(); ++i) {
        auto cls = activityClassFromText(classes[i]);
        if (!cls)
            continue;
        // Slot 3 starts 15 minutes after the start. An unknown class leaves its slot empty, and
        // the later slots keep their times.
        rows.set(start.add(Duration::minutes(5 * i)), activityClass, activityClassToCode(*cls));
    }
    return writeDay(m_registry, QStringLiteral("oura"), activityId, rows, QStringLiteral("Oura"));
}

// The range includes `from` and excludes `to`, so adjoining ranges never return a row twice. It
// covers all records of the source, not a single one. A failed query is logged and gives the same
// empty map as a range without samples.
std::map<DateTime, std::vector<ValueMap>> ActivitySamplesRepository::getActivitySamplesForRange(
    const DateTime &from, const DateTime &to, const QString &sourceKey)
{
    std::map<DateTime, std::vector<ValueMap>> out;
    auto service = m_registry.tryFind<DuckDBService>();
    if (!service) {
        getLogger("samples").debug(
            QStringLiteral("DuckDB service not registered - returning empty activity samples"));
        return out;
    }
    if (!service->isInitialized())
        return out;
    auto rows = service->executeWithConnection([&](DuckDBConnection &c) {
        return c.query(
            QStringLiteral(
                "SELECT ass.timestamp, ass.met, ass.activity_class, ass.steps, ass.zone_index, "
                "ass.zone_duration, ass.hr\nFROM activity_samples ass\n"
                "INNER JOIN activity_mapping am ON ass.duckdb_activity_id = am.duckdb_activity_id "
                "WHERE am.source = ? AND ass.timestamp >= ?\nAND ass.timestamp < ?\n"
                "ORDER BY ass.timestamp"),
            {Value(sourceToInt(sourceKey)), Value(from), Value(to)});
    });
    if (rows.isFailure()) {
        getLogger("samples").error(
            QStringLiteral("Failed to get activity samples range from DuckDB"),
            rows.error().message);
        return {};
    }
    for (const ValueList &row : rows.value().rows) {
        const DateTime t = row[0].toDateTime().toLocal();
        // The day key is the local start of day. It is created before the values are looked at, so
        // a row whose values are all null still yields a day with an empty list.
        auto &list = out[t.startOfDay()];
        for (size_t i = 0; i < 6; ++i) {
            if (row[1 + i].isNull())
                continue;
            // A row with 10 steps and heart rate 62 becomes two entries with the same timestamp,
            // "steps" first. Within a day the entries follow the query's time order, then the
            // order of kMetricNames.
            list.push_back(ValueMap {{"timestamp", Value(t)}, {"metric", Value(kMetricNames[i])},
                {"value", row[1 + i]}});
        }
    }
    return out;
}

} // namespace velmora
