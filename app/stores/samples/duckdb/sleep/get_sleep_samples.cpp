/*
 * Reads the samples of many nights with one joined query and sorts the rows into one set of
 * time-keyed maps per night. The columns asked for decide the SELECT list, and the same list later
 * decides which map each result value goes into. The query filters by id only; the source is
 * matched afterwards, while the rows are read.
 */
#include "stores/samples/duckdb/sleep/get_sleep_samples.h"

#include "core/foundation/logger.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_codes.h"

#include <QSet>

namespace velmora {

Result<std::map<SleepKey, SleepSamplesData>> getMultipleSleepSamplesFromDuckDB(
    DuckDBService &service, const std::vector<SleepKey> &nights,
    const std::set<SleepSampleColumn> &columns)
{
    if (!service.isInitialized())
        return Failure(QStringLiteral("DuckDB is not initialized"), FailureKind::state);
    std::map<SleepKey, SleepSamplesData> out;
    if (nights.empty())
        return out;

    struct Wanted
    {
        SleepSampleColumn column;
        const char *sql;
    };
    // The fixed order ties the SQL text to the reading loop: `select` and `selected` grow
    // together, so value column i of the query is always selected[i]. Asking for hrv and movement
    // gives row[3] as hrv and row[4] as movement.
    static const Wanted kOrder[] = {
        {SleepSampleColumn::hr, "ss.hr"},
        {SleepSampleColumn::hrv, "ss.hrv"},
        {SleepSampleColumn::breathingRate, "ss.breathing_rate"},
        {SleepSampleColumn::sleepPhase, "ss.sleep_phase"},
        {SleepSampleColumn::spo2, "ss.spo2"},
        {SleepSampleColumn::stress, "ss.stress"},
        {SleepSampleColumn::movement, "ss.movement"},
    };
    // These three columns come first and are read as row[0] to row[2]; adding one here means
    // changing the 3 in the log line and in the reading loop too.
    QStringList select {QStringLiteral("sm.sqlite_sleep_id"), QStringLiteral("sm.source"),
        QStringLiteral("ss.timestamp")};
    std::vector<SleepSampleColumn> selected;
    for (const Wanted &w : kOrder)
        if (columns.count(w.column)) {
            select << QString::fromLatin1(w.sql);
            selected.push_back(w.column);
        }
    ValueList params;
    QStringList marks;
    QSet<QString> ids;
    for (const SleepKey &key : nights) {
        // Creates the entry before the query runs, so a night without samples is still returned,
        // and rows of nights not asked for can be told apart by a missing entry.
        out.try_emplace(key);
        // Nights of two sources may share an id. Garmin "7" and Oura "7" make two entries in `out`
        // but one placeholder and one parameter, which keeps marks and params equal in number.
        if (!ids.contains(key.id)) {
            ids.insert(key.id);
            params.emplace_back(key.id);
            marks << QStringLiteral("?");
        }
    }
    const QString sql
        = QStringLiteral("SELECT %1\nFROM sleep_samples ss\n"
                         "INNER JOIN sleep_mapping sm ON ss.duckdb_sleep_id = sm.duckdb_sleep_id\n"
                         "WHERE sm.sqlite_sleep_id IN (%2)\n"
                         "ORDER BY sm.sqlite_sleep_id, ss.timestamp ASC")
              .arg(select.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const int64_t t0 = DuckDBProfiler::nowMs();
    auto rows
        = service.executeWithConnection([&](DuckDBConnection &c) { return c.query(sql, params); });
    if (rows.isFailure()) {
        getLogger("samples").error(
            QStringLiteral("Failed to get multiple sleep samples from DuckDB"),
            rows.error().message);
        return rows.error();
    }
    getLogger("samples").debug(
        QStringLiteral("⏱️  [Multiple Sleep Samples] DuckDB: %1ms (%2 sleeps, %3 columns)")
            .arg(DuckDBProfiler::nowMs() - t0)
            .arg(nights.size())
            .arg(select.size() - 3));
    for (const ValueList &row : rows.value().rows) {
        // Rebuilds the key from the stored source code, so a night is found only if its source is
        // spelled as intToSource gives it.
        auto it = out.find(SleepKey {intToSource(int(row[1].toInt())), row[0].toString()});
        if (it == out.end())
            continue; // the same id of a source that was not asked for
        SleepSamplesData &night = it->second;
        const DateTime t = row[2].toDateTime().toLocal();
        for (size_t i = 0; i < selected.size(); ++i) {
            const Value &v = row[3 + i];
            // A row holds all columns for one time, and those without a value are skipped; a row
            // with only a heart rate adds nothing to the other maps.
            if (!v.isNumber())
                continue;
            switch (selected[i]) {
            case SleepSampleColumn::hr:
                night.hrSamples[t] = v.toInt();
                break;
            case SleepSampleColumn::hrv:
                night.hrvSamples[t] = v.toInt();
                break;
            case SleepSampleColumn::breathingRate:
                night.breathingSamples[t] = v.toDouble();
                break;
            case SleepSampleColumn::sleepPhase:
                // Numbers outside 1 to 4 become awake here and are not dropped.
                night.sleepPhaseSamples[t] = sleepPhaseFromCode(v.toInt());
                break;
            case SleepSampleColumn::spo2:
                night.spo2Samples[t] = v.toInt();
                break;
            case SleepSampleColumn::stress:
                night.stressSamples[t] = v.toInt();
                break;
            case SleepSampleColumn::movement:
                night.movementSamples[t] = v.toDouble();
                break;
            }
        }
    }
    getLogger("samples").debug(
        QStringLiteral("Loaded samples for %1 sleeps from DuckDB").arg(nights.size()));
    return out;
}

} // namespace velmora
