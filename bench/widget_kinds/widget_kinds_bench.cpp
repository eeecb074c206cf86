/*
 * Times the work behind two dashboard widgets, a training table and a stat card, against sessions
 * in real temporary stores. SessionStore writes the sessions and tags and provides the readers
 * through which the queries reach them. The two table benchmarks share one year of data from
 * yearStore() and the request from yearTable(), while the stat card has its own ten-year store.
 * The stores are static, so each is filled once and before the timed loop of the benchmark that
 * first needs it.
 */
#include "core/foundation/registry/service_registry.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/tag_entity.h"
#include "features/training_queries/queries/training_metric_reader.h"
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"
#include "query/engine/metric_query.h"
#include "stores/database/sql_value.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "views/widget_kinds/data_table/data_table_with_data_query_controller.h"
#include "views/widget_kinds/query/text_query_widget_with_query.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmora {
namespace {

/// Sessions in a fresh store: a run every morning from first for `days` days, with a ride on
/// the afternoons whose day of the year divides by `rideEvery`; every fifth run tagged.
struct SessionStore
{
    // Declared first and so destroyed last: the readers, the sample store and the database are
    // gone before the temporary folder is removed.
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::unique_ptr<VelmoraDatabase> db;
    std::shared_ptr<DuckDBService> samples;
    MetricQueryReaders readers;
    int sessions = 0;

    // rideEvery is used as a divisor and must not be zero. The data depends only on the three
    // arguments, so every run measures the same sessions.
    SessionStore(QDate first, int days, int rideEvery)
    {
        db = std::make_unique<VelmoraDatabase>(dir.filePath("db"));
        samples = initializeSampleStore(registry, dir.filePath("samples")).value();
        (void)insertAbstractTag(
            *db, AbstractTag {"race", "race", QString("Race"), "velmora", "0xFFE53935"});
        (void)db->transaction([&](DatabaseExecutor &) -> VoidResult {
            for (int i = 0; i < days; ++i) {
                const QDate d = first.addDays(i);
                // Writes one session row and counts it. The end time is derived from the start and
                // the duration, so the three columns agree.
                auto add = [&](const QString &id, QTime at, int64_t seconds, double metres, int hr,
                               const char *type) {
                    const int64_t start = storedSeconds(DateTime::fromLocalDate(d, at));
                    (void)db->execute(
                        QStringLiteral(
                            "INSERT INTO training_sessions (id, type, "
                            "integration, start_time, end_time, duration_seconds, "
                            "total_distance, hr_average) VALUES (?, ?, 'garmin', ?, ?, ?, ?, ?)"),
                        {Value(id), Value(type), Value(start), Value(start + seconds),
                            Value(seconds), Value(metres), Value(hr)});
                    ++sessions;
                };
                const QString run = "run-" + d.toString(Qt::ISODate);
                // The remainders 9, 13 and 7 share no factor, so the same mix of duration,
                // distance and heart rate returns only after 819 days. For i = 10 the run lasts
                // 1,860 seconds over 5,370 metres at a heart rate of 143.
                add(run, QTime(7, 0), 1800 + 60 * (i % 9), 5000.0 + 37 * (i % 13), 140 + i % 7,
                    "running");
                // Counted by day of the year, so the rhythm starts again each January: with 7, a
                // ride on 30 December (day 364 of a normal year) is followed by one on 7 January.
                if (d.dayOfYear() % rideEvery == 0)
                    add("ride-" + d.toString(Qt::ISODate), QTime(17, 0), 5400, 40000.0 + i, 125,
                        "cycling");
                if (i % 5 == 0) {
                    // The tag starts and ends at the run's own start time and names both the run's
                    // id and the abstract tag "race" inserted above, so those ids have to stay in
                    // step.
                    const DateTime t = DateTime::fromLocalDate(d, QTime(7, 0));
                    (void)insertTag(
                        *db, Tag {"tag-" + run, "race", t, t, t, t, run, std::nullopt, "velmora"});
                }
            }
            return {};
        });
        readers.training = makeTrainingMetricReader(*db, {samples, nullptr});
        // Turns tag models into the generic rows the query engine reads, and passes an error
        // through unchanged. The key strings are what the receiving code looks up, so renaming one
        // here breaks that link without a compile error.
        auto rows = [](Result<std::vector<TagModel>> tags) -> Result<QueryRows> {
            if (!tags)
                return tags.error();
            QueryRows out;
            for (const TagModel &t : tags.value())
                out.push_back(ValueMap {{"id", t.id}, {"customName", Value(t.customName)},
                    {"tagTypeCode", t.tagTypeCode}, {"color", t.color},
                    {"sessionId", Value(t.sessionId)}, {"startDay", t.startDay},
                    {"endDay", t.endDay}, {"abstractTagId", t.abstractTagId}});
            return out;
        };
        // The readers hold this raw pointer, so they may be used only as long as the store that
        // owns the database exists. The row converter is copied into both lambdas and needs no
        // such care.
        VelmoraDatabase *raw = db.get();
        readers.sessionTags
            = [raw, rows](const QStringList &ids) { return rows(getTagsForSessions(*raw, ids)); };
        readers.dateRangeTags = [raw, rows](QDate from, QDate to) {
            return rows(getTagsOverlappingDays(*raw, from, to));
        };
    }
};

/// A year of 365 runs and a ride every third day: about 500 sessions.
SessionStore &yearStore()
{
    // Day numbers divisible by 3 run from 3 to 363, which gives 121 rides and 486 sessions in all.
    static SessionStore store(QDate(2025, 1, 1), 365, 3);
    return store;
}

// The request both table benchmarks start from. It asks for the 100 longest or shortest of the
// year's sessions by distance, with their tags, and the range reaches to the last minute of 31
// December.
DataTableFetchInput yearTable()
{
    DataTableFetchInput input;
    input.columns = {"training.start_time", "training.type", "training.distance",
        "training.duration", "training.hr_average", "training.integration"};
    input.dateRange = {DateTime::local(2025, 1, 1), DateTime::local(2025, 12, 31, 23, 59)};
    input.orderBy = "training.distance";
    input.maxItems = 100;
    input.showTags = true;
    return input;
}

// A training table over a year (500 sessions, six columns, tags): the fetch a worker runs,
// through the real query engine, ordered and limited. Aim: under 150 ms.
void BM_TrainingTableYearFetch(benchmark::State &state)
{
    SessionStore &sparse = yearStore();
    const DataTableFetchInput input = yearTable();
    size_t rows = 0;
    for (auto _ : state) {
        Result<DataTableFetchOutcome> out = runDataTableFetch(sparse.readers, input);
        // A failed fetch shows up as 0 in the "rows" counter.
        rows = out ? out.value().rows.size() : 0;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["sessions"] = sparse.sessions;
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TrainingTableYearFetch)->Unit(benchmark::kMillisecond);

// A header tap on that table: the rows re-sorted by a metric column and the table redrawn.
// Aim: under 20 ms.
void BM_TrainingTableHeaderTap(benchmark::State &state)
{
    SessionStore &sparse = yearStore();
    DataTableFetchInput input = yearTable();
    // Without the limit of 100 the table holds every session of the range, which makes the sort
    // and the redraw work on the full year.
    input.maxItems.reset();
    Result<DataTableFetchOutcome> out = runDataTableFetch(sparse.readers, input);
    VelmoraDataTableOptions options;
    options.rows = out.value().rows;
    options.columns = input.columns;
    // The tags column is added to the table's own copy of the list; the fetch asked for tags
    // through showTags instead.
    options.columns << QStringLiteral("tags");
    VelmoraDataTable table(std::move(options));
    table.resize(1200, 800);
    // A hidden widget ignores repaint(), so the table has to be shown before the loop.
    table.show();
    // Looked up by key in the table's own column list, so the tap still hits distance if the
    // columns are reordered.
    const int distance = int(table.columnKeys().indexOf(QStringLiteral("training.distance")));
    for (auto _ : state) {
        table.tapHeader(distance);
        // repaint() draws at once. An update() would only queue a paint event, and this loop never
        // processes events.
        table.viewport()->repaint();
    }
    state.counters["rows"] = double(table.rows().size());
}
BENCHMARK(BM_TrainingTableHeaderTap)->Unit(benchmark::kMillisecond);

// A "this year" stat card over ten years of sessions: the query of the current calendar year
// and the weekly maximum. Aim: under 100 ms.
void BM_ThisYearStatCardOverTenYears(benchmark::State &state)
{
    // 3,653 days are ten years with the three leap days of 2016, 2020 and 2024, so the data ends
    // on 31 December 2025. With 52 rides a year that makes 4,173 sessions.
    static SessionStore store(QDate(2016, 1, 1), 3653, 7);
    // Lies in the last stored year, so "this year" selects 2025 whenever the benchmark is run. A
    // date outside the stored years would leave the query nothing to find.
    const FixedClock clock(DateTime::local(2025, 11, 15, 12));
    const WidgetQueryScope scope {{},
        velmoraWidgetTimeRangeFromQuickSelection(
            VelmoraTimeRangeQuickSelection::currentCalendarYear)};
    const QueryValueMetric metric {
        "training.distance", CalculationType::max, CalculationTimeType::weekly};
    double value = 0;
    for (auto _ : state) {
        // The range is worked out inside the loop, so its cost counts along with the query and the
        // weekly maximum.
        const DateTimeRange range = scope.toDateTimeRange(clock);
        Result<QueryRows> rows
            = velmoraMetricQuery(store.readers, {metric.metric}, range.start, range.end);
        Result<TextQueryVariableResult> r = computeTextQueryResult(rows.value(), metric);
        // A failed computation gives -1, a value no distance in this store has.
        value = r ? r.value().resultValue : -1;
        benchmark::DoNotOptimize(value);
    }
    state.counters["sessions"] = store.sessions;
}
BENCHMARK(BM_ThisYearStatCardOverTenYears)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
