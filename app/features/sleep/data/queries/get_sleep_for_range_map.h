#pragma once

#include "features/sleep/data/queries/sleep_metric_definitions.h"
#include "query/engine/metric_query_readers.h"

#include <QSet>

namespace velmora {

class VelmoraDatabase;

/// The sleep rows of the metric query: one map per night and source, keyed by
/// "sleep.<field>", "date", "id" and "integration". Apple Health, Polar and Oura read only
/// the columns the variables need; Garmin nights come through the night model.
/// Durations, latency and time in bed are seconds for every source.
Result<QueryRows> getSleepForRangeMap(VelmoraDatabase &database, const DateTime &start,
    const DateTime &end, const std::optional<QString> &integration = {},
    const QStringList &integrations = {}, bool longSleepOnly = false,
    const QStringList &variables = {});

Result<QueryRows> ouraSleepForRangeWithSampleFilter(VelmoraDatabase &database,
    const DateTime &start, const DateTime &end, bool longSleepOnly, const QStringList &fields);
Result<QueryRows> polarSleepForRangeWithSampleFilter(VelmoraDatabase &database,
    const DateTime &start, const DateTime &end, const QStringList &fields);
Result<QueryRows> appleHealthSleepForRangeWithSampleFilter(VelmoraDatabase &database,
    const DateTime &start, const DateTime &end, const QStringList &fields);

/// Second parts of two-part variables, whole one-part ones; longer ones are dropped.
QStringList extractFieldNamesFromVariables(const QStringList &variables);
/// "<x>.sleep.<field>" keys become "sleep.<field>".
ValueMap convertToDomainPrefixed(const ValueMap &map);
void addSleepProviderMetadata(ValueMap &row, const QString &integration,
    const std::optional<QString> &sourceId = {}, const std::optional<QString> &sourceName = {});
void addCommonComputedSleepFields(ValueMap &row, const QStringList &requestedFields);
/// minuteColumns are stored as whole minutes and read as seconds.
ValueMap buildCanonicalSleepRowFromQuery(const QHash<QString, QStringList> &columnMap,
    const QHash<QString, SleepMetricValueType> &columnTypes, const QStringList &selectedColumns,
    const QString &dateColumn, const QString &idColumn, const ValueMap &resultRow,
    const QSet<QString> &skippedColumns = {}, const QSet<QString> &minuteColumns = {});

/// The engine's sleep reader over this database.
MetricQueryReaders::RangeReader makeSleepMetricReader(VelmoraDatabase &database);

} // namespace velmora
