/*
 * Saves and reads per-source time series in DuckDB through one code path, steered by a record of
 * SQL and column facts for each series. A save turns maps into readings, drops the unusable ones,
 * keeps one value per source and time, and streams the rows inside one transaction. A range read
 * runs the series' select and turns its rows back into maps. The functions that take the registry
 * look the store up themselves and treat a missing one as nothing to do, while those below them
 * take the service from the caller and report failures.
 */
#include "stores/samples/duckdb/hr/period_samples_store.h"

#include "core/foundation/logger.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/duckdb_util.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace velmora {
namespace {

struct SeriesTable
{
    // Keyed tables upsert with ON CONFLICT. A table without a key (`table` set) has the saved
    // times' rows deleted through `upsert`, then the readings appended in time order.
    const char *table;
    // Runs over `appended_data`, the streamed rows, whose columns are named source, timestamp and
    // value whatever the target table calls its own.
    const char *upsert;
    // Binds source, start and end in that order and returns source, time and value in that order;
    // the reader takes them by position.
    const char *select;
    // Serves as the key in the maps a read returns and, for a table without a key, as the column
    // name for the append.
    const char *sourceKey;
    const char *valueKey;
    // Must match the target column: it declares the streamed value column and selects the append
    // call for each row.
    DuckDBColumnType valueType;
    int64_t maxValue; // 0: any finite value
};

// The entries are function-local statics, so the returned reference stays valid for the life of
// the program.
const SeriesTable &tableOf(PeriodSeries series)
{
    static const SeriesTable hr {"hr_samples",
        "DELETE FROM hr_samples USING appended_data WHERE hr_samples.source = "
        "appended_data.source AND hr_samples.timestamp = appended_data.timestamp",
        "SELECT source, timestamp, hr FROM hr_samples WHERE source = ? AND timestamp >= ? "
        "AND timestamp < ? ORDER BY timestamp",
        "source", "hr", DuckDBColumnType::UTinyInt, 255};
    static const SeriesTable met {nullptr,
        "INSERT INTO met_samples (integration, timestamp, met) SELECT source, timestamp, value "
        "FROM appended_data ON CONFLICT (integration, timestamp) DO UPDATE SET met = EXCLUDED.met",
        "SELECT integration, timestamp, met FROM met_samples WHERE integration = ? "
        "AND timestamp >= ? AND timestamp < ? ORDER BY timestamp",
        "integration", "met", DuckDBColumnType::Real, 0};
    static const SeriesTable steps {nullptr,
        "INSERT INTO step_samples (integration, timestamp, steps) SELECT source, timestamp, value "
        "FROM appended_data ON CONFLICT (integration, timestamp) DO UPDATE SET steps = "
        "EXCLUDED.steps",
        "SELECT integration, timestamp, steps FROM step_samples WHERE integration = ? "
        "AND timestamp >= ? AND timestamp < ? ORDER BY timestamp",
        "integration", "steps", DuckDBColumnType::USmallInt, 65535};
    switch (series) {
    case PeriodSeries::hr:
        return hr;
    case PeriodSeries::met:
        return met;
    case PeriodSeries::steps:
        return steps;
    }
    // Reached only by a value outside the three enumerators.
    return hr;
}

} // namespace

// The shared pointer keeps the service alive while the caller uses it, even if the registry gets
// another one meanwhile.
std::shared_ptr<DuckDBService> registeredSampleStore(ServiceRegistry &registry)
{
    auto service = registry.tryFind<DuckDBService>();
    if (!service || !service->isInitialized())
        return nullptr;
    return service;
}

// Filters and merges in memory first, so the database sees clean, distinct rows. Heart rates 70,
// 300 and 72 from one source at times 1, 2 and 1 become a single row of 72 at time 1, and the call
// returns 1, not 3.
Result<size_t> upsertPeriodReadings(
    DuckDBService &service, PeriodSeries series, const std::vector<PeriodReading> &readings)
{
    const SeriesTable &table = tableOf(series);
    // ON CONFLICT cannot update one row twice in a statement: keep the last value per key,
    // in the order the keys first appeared.
    std::vector<PeriodReading> unique;
    unique.reserve(readings.size());
    std::unordered_map<int64_t, size_t> seen;
    seen.reserve(readings.size());
    for (const PeriodReading &r : readings) {
        std::optional<double> value;
        if (table.maxValue > 0) {
            if (auto v = fitUnsigned(r.value, table.maxValue))
                value = double(*v);
        } else if (std::isfinite(r.value) && std::isfinite(float(r.value))) {
            // Tested at both widths because the column is REAL: 1e39 is finite as a double but
            // becomes infinite as a float.
            value = r.value;
        }
        // Skipped before the key is looked up, so a bad reading never replaces a good one: 70
        // followed by 300 at the same time keeps 70.
        if (!value)
            continue;
        // Packs time and source into one integer: time 1000 with source 2 gives 8002, time 1001
        // gives 8010. The source has three bits, so codes 0 to 7 keep their keys apart.
        const int64_t key = r.timeUs * 8 + (r.source & 7);
        // The map holds each key's place in `unique`; the current size is the index the push below
        // will fill.
        auto [it, inserted] = seen.try_emplace(key, unique.size());
        if (inserted)
            unique.push_back({r.source, r.timeUs, *value});
        else
            unique[it->second].value = *value;
    }
    if (unique.empty())
        return size_t(0);
    // In time order, so the rows a range read wants sit together and their row groups' time
    // statistics stay narrow.
    if (table.table)
        std::sort(unique.begin(), unique.end(), [](const PeriodReading &a, const PeriodReading &b) {
            return a.source != b.source ? a.source < b.source : a.timeUs < b.timeUs;
        });
    // Runs once for a keyed table and twice for one without a key. The order of the append calls
    // must follow the column lists given to both appenders.
    auto appendAll = [&](DuckDBAppender &a) {
        for (const PeriodReading &r : unique) {
            a.appendUInt8(uint8_t(r.source));
            a.appendTimestampUs(r.timeUs);
            // The narrowing casts lose no range, since the filter above capped the values at 255
            // for the 8-bit column and 65535 for the 16-bit one.
            if (table.valueType == DuckDBColumnType::Real)
                a.appendFloat(float(r.value));
            else if (table.valueType == DuckDBColumnType::UTinyInt)
                a.appendUInt8(uint8_t(r.value));
            else
                a.appendUInt16(uint16_t(r.value));
            a.endRow();
        }
        return a.close();
    };
    // Delete and append share the transaction, so the old readings are not given up unless the new
    // ones go in.
    auto written = service.executeInTransaction([&](DuckDBConnection &c) -> VoidResult {
        auto app = c.queryAppender(QString::fromLatin1(table.upsert),
            {DuckDBColumnType::UTinyInt, DuckDBColumnType::Timestamp, table.valueType},
            {QStringLiteral("source"), QStringLiteral("timestamp"), QStringLiteral("value")});
        if (app.isFailure())
            return app.error();
        // A keyed table is finished here. Without a key this pass has only deleted, and it must be
        // closed before the second pass, or the delete could take the new rows as well.
        if (VoidResult r = appendAll(*app.value()); r.isFailure() || !table.table)
            return r;
        auto rows = c.appender(QString::fromLatin1(table.table),
            {QString::fromLatin1(table.sourceKey), QStringLiteral("timestamp"),
                QString::fromLatin1(table.valueKey)});
        if (rows.isFailure())
            return rows.error();
        return appendAll(*rows.value());
    });
    if (written.isFailure())
        return written.error();
    return unique.size();
}

Result<std::vector<ValueMap>> readPeriodReadings(DuckDBService &service, PeriodSeries series,
    int source, const DateTime &from, const DateTime &to)
{
    const SeriesTable &table = tableOf(series);
    auto rows = service.executeWithConnection([&](DuckDBConnection &c) {
        return c.query(QString::fromLatin1(table.select), {Value(source), Value(from), Value(to)});
    });
    if (rows.isFailure())
        return rows.error();
    std::vector<ValueMap> out;
    out.reserve(rows.value().rows.size());
    const QString sourceKey = QString::fromLatin1(table.sourceKey);
    const QString valueKey = QString::fromLatin1(table.valueKey);
    for (const ValueList &row : rows.value().rows) {
        ValueMap m;
        m.insert(sourceKey, Value(intToSource(int(row[0].toInt()))));
        m.insert(QStringLiteral("timestamp"), row[1]);
        // MET keeps its fraction; heart rate and steps are whole numbers in the store and stay so
        // in the map.
        m.insert(valueKey,
            series == PeriodSeries::met ? Value(row[2].toDouble()) : Value(row[2].toInt()));
        out.push_back(std::move(m));
    }
    return out;
}

void printPeriodTiming(const QString &label, int64_t ms, size_t rows)
{
    QString line
        = QStringLiteral("⏱️  [%1] DuckDB: %2ms (%3 samples)\n").arg(label).arg(ms).arg(rows);
    std::fputs(line.toUtf8().constData(), stdout);
}

// A missing store counts as success, so callers cannot tell it from a completed save by the
// result.
VoidResult savePeriodItems(ServiceRegistry &registry, PeriodSeries series, QStringView valueKey,
    const QString &label, const std::vector<ValueMap> &items)
{
    Logger &log = getLogger("samples");
    auto service = registeredSampleStore(registry);
    if (service) {
        std::vector<PeriodReading> readings;
        readings.reserve(items.size());
        for (const ValueMap &item : items) {
            // The time may be a date-time or text that parses as one; anything else leaves `time`
            // empty and the item is skipped below.
            const Value &t = item.value(u"timestamp");
            std::optional<DateTime> time;
            if (t.isDateTime())
                time = t.toDateTime();
            else if (t.isString())
                time = DateTime::tryParse(t.toString());
            auto value = item.value(valueKey).asNumber();
            if (!time || !value)
                continue;
            readings.push_back({sourceToInt(item.value(u"integration").toString()),
                time->microsecondsSinceEpoch(), *value});
        }
        auto written = upsertPeriodReadings(*service, series, readings);
        if (written.isFailure()) {
            log.warning(QStringLiteral("Failed to write %1 samples to DuckDB: ").arg(label)
                + written.error().message);
            log.error(
                QStringLiteral("Error saving %1 samples").arg(label), written.error().message);
            return written.error();
        }
        log.debug(QStringLiteral("Saved %1 %2 samples to DuckDB").arg(written.value()).arg(label));
    }
    // Also logged when the store is missing; the line with a count above shows that the store was
    // written.
    log.debug(QStringLiteral("Saved %1 samples").arg(label));
    return {};
}

std::vector<ValueMap> readPolarPeriodItems(ServiceRegistry &registry, PeriodSeries series,
    const QString &label, const QString &timingLabel, const DateTime &from, const DateTime &to)
{
    auto service = registeredSampleStore(registry);
    if (!service) {
        getLogger("samples").debug(
            QStringLiteral("DuckDB not available, would query SQLite instead"));
        return {};
    }
    // The measured span covers the query and the building of the maps.
    const int64_t t0 = DuckDBProfiler::nowMs();
    auto rows
        = readPeriodReadings(*service, series, sourceToInt(QStringLiteral("polar")), from, to);
    if (rows.isFailure()) {
        getLogger("samples").warning(
            QStringLiteral("DuckDB %1 query failed: ").arg(label) + rows.error().message);
        return {};
    }
    printPeriodTiming(timingLabel, DuckDBProfiler::nowMs() - t0, rows.value().size());
    // The explicit move is needed because the vector sits inside the Result; returning it plainly
    // would copy every map.
    return std::move(rows.value());
}

} // namespace velmora
