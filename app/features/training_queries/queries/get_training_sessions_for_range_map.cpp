/*
 * Builds the enriched rows of all training sessions in a time range. A plan derived from the
 * requested variables decides the SQL statement and which extra data is read: samples, seconds per
 * value, splits and efforts. Each of these, like the device names, is fetched once for the whole
 * set of ids and kept in a map, and the final loop joins the maps to the rows by session or device
 * id. A failed session query or an exception while mapping fails the call, whereas failed
 * enrichment reads are logged and leave their figures out. Two factories wrap this in a callable
 * operation.
 */
#include "features/training_queries/queries/get_training_sessions_for_range_map.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/analytics/split_analysis/split_analysis_repository.h"
#include "features/training_queries/queries/get_training_samples.h"
#include "features/training_queries/queries/session_row_enrichment.h"
#include "features/training_queries/queries/training_range_plan.h"
#include "features/training_queries/queries/training_sample_columns.h"
#include "stores/database/sql_value.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_load_repository.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"

#include <QSet>

namespace velmora {

namespace {

// Lists the enum's numeric values in ascending order, as the set keeps them: values 0 and 3 give
// "{0, 3}", and an empty set gives "{}".
QString describeColumns(const std::set<SampleColumn> &columns)
{
    QStringList names;
    for (SampleColumn c : columns)
        names << QString::number(int(c));
    return QLatin1Char('{') + names.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// Keeps the log line short: of 18 names the first 15 are shown, followed by " ... +3". An absent
// list gives an empty text.
QString describeVariables(const std::optional<QStringList> &variables)
{
    if (!variables)
        return {};
    const QStringList shown = variables->mid(0, 15);
    QString text = shown.join(QStringLiteral(", "));
    if (variables->size() > 15)
        text += QStringLiteral(" ... +") + QString::number(variables->size() - 15);
    return text;
}

Result<std::map<int64_t, SessionDeviceNames>> loadDevices(
    VelmoraDatabase &db, const std::vector<ValueMap> &rows)
{
    std::map<int64_t, SessionDeviceNames> out;
    // A set, because many sessions share a device: rows with the ids 3, 3, 7 and 0 ask for two
    // devices only, as ids below 1 are passed over.
    QSet<int64_t> ids;
    for (const ValueMap &row : rows)
        if (auto id = row.value(u"device_id").asInt(); id && *id >= 1)
            ids.insert(*id);
    // Without ids the statement would end in "IN ()", so the query is skipped.
    if (ids.isEmpty())
        return out;
    QStringList marks;
    ValueList params;
    // The set has no fixed order, but marks and values grow in the same loop, so their counts
    // always agree.
    for (int64_t id : ids) {
        marks << QStringLiteral("?");
        params.push_back(Value(id));
    }
    auto found
        = db.select(QStringLiteral("SELECT id, product, device_type, manufacturer FROM devices "
                                   "WHERE id IN (%1)")
                        .arg(marks.join(QLatin1Char(','))),
            params);
    if (found.isFailure()) {
        // Device names are enrichment: the rows go out without them.
        getLogger("training")
            .warning(QStringLiteral("[getTrainingSessionsForRangeMap] Could not read devices"),
                found.error().message);
        return out;
    }
    for (const ValueMap &d : found.value())
        out[d.value(u"id").toInt()] = {d.value(u"product").toString(),
            d.value(u"device_type").toString(), d.value(u"manufacturer").toString()};
    return out;
}

AthleteSettings settingsFor(const TrainingRangeQueryOptions &options,
    const std::shared_ptr<AbstractAthleteSettingsRepository> &repository)
{
    // Settings passed with the query win over stored ones, and the repository is then not asked at
    // all. Defaults are the last resort, with a warning that tells a failed load from a missing
    // repository.
    if (options.athleteSettings)
        return *options.athleteSettings;
    if (repository) {
        auto loaded = repository->loadAthleteSettings();
        if (loaded.isSuccess())
            return loaded.value();
        getLogger("training")
            .warning(QStringLiteral("[getTrainingSessionsForRangeMap] Could not load athlete "
                                    "settings; using default athlete settings"),
                loaded.error().message);
        return AthleteSettings::defaultSettings();
    }
    getLogger("training")
        .warning(
            QStringLiteral("[getTrainingSessionsForRangeMap] AbstractAthleteSettingsRepository "
                           "not registered; using default athlete settings"));
    return AthleteSettings::defaultSettings();
}

/// The sample series the query needs for zone times only: no variable lists its samples and
/// no other figure reads it (the slowest pace needs the speeds themselves).
std::vector<SampleColumn> zoneOnlySampleColumns(
    const TrainingRangePlan &plan, const std::optional<QStringList> &variables)
{
    // Compares only the end of a name, so a variable counts whatever prefix it carries. Without a
    // variable list nothing counts as asked for.
    auto asks = [&](const char *ending) {
        if (variables)
            for (const QString &v : *variables)
                if (v.endsWith(QLatin1String(ending)))
                    return true;
        return false;
    };
    std::vector<SampleColumn> out;
    if (plan.heartRate && !asks("hr_samples"))
        out.push_back(SampleColumn::hr);
    // Speed has one more condition than the other two: a plan that wants the slowest pace keeps
    // the speed series, since summed seconds cannot replace it.
    if (plan.speed && !plan.maxPace && !asks("speed_samples"))
        out.push_back(SampleColumn::speed);
    if (plan.power && !asks("power_samples"))
        out.push_back(SampleColumn::power);
    return out;
}

Result<std::vector<ValueMap>> runRangeQuery(VelmoraDatabase &db,
    const TrainingRangeServices &services, const DateTime &start, const DateTime &end,
    const TrainingRangeQueryOptions &options)
{
    // The plan depends on the variables alone; the range, integrations and types only go into the
    // statement.
    const TrainingRangePlan plan = planTrainingRangeQuery(options.variables);
    const TrainingRangeStatement statement
        = trainingRangeStatement(plan, start, end, options.integrations, options.types);
    auto selected = db.select(statement.sql, statement.params);
    if (selected.isFailure())
        return selected.error();
    std::vector<ValueMap> rows(selected.value().begin(), selected.value().end());
    // Ends here for an empty range, so the sample store, the devices and the settings are not
    // touched.
    if (rows.empty())
        return std::vector<ValueMap>();

    QStringList ids;
    ids.reserve(qsizetype(rows.size()));
    for (const ValueMap &row : rows)
        ids << row.value(u"id").toString();

    std::map<QString, TrainingSamplesData> samples;
    // Without a value here, neither the summing nor the sample read below takes place.
    auto columns = trainingSampleColumnsForRangeQuery(
        trainingDomainVariables(options.variables), plan.heartRate, plan.position, plan.speed);
    // A series wanted for its zones alone is summed per value straight from its column: a year
    // of sessions then builds no series of samples.
    std::map<QString, std::map<SampleColumn, SecondsAtValues>> secondsAt;
    if (columns && services.samples && services.samples->isInitialized())
        for (const SampleColumn column : zoneOnlySampleColumns(plan, options.variables)) {
            auto summed = getSecondsAtValuesFromDuckDB(*services.samples, ids, column);
            if (summed.isFailure()) {
                getLogger("training")
                    .warning(
                        QStringLiteral("[getTrainingSessionsForRangeMap] zone seconds not summed"),
                        summed.error().message);
                // The column stays in the set after a failure, so its full series is loaded below
                // and the zone times can still come from the samples.
                continue;
            }
            // Turns the result around: it arrives per column and is stored per session, which is
            // how the row loop looks it up.
            for (auto &[id, values] : summed.value())
                secondsAt[id][column] = std::move(values);
            // Removed only once the sums are there. If this empties the set, the sample read is
            // skipped altogether.
            columns->erase(column);
        }
    if (columns && !columns->empty()) {
        getLogger("training")
            .debug(QStringLiteral("[getTrainingSessionsForRangeMap] DuckDB training_samples: ")
                + QString::number(ids.size()) + QStringLiteral(" sessions, sampleColumns=")
                + describeColumns(*columns) + QStringLiteral(", variables=[")
                + describeVariables(options.variables) + QStringLiteral("]"));
        // No check of the store is needed first: a missing or unopened one gives a logged warning
        // and an empty map, and the rows go out without samples.
        samples = getTrainingSamples(services.samples.get(), ids, *columns);
    }

    std::map<QString, SplitAnalysis> splits;
    if (plan.splits && services.samples)
        splits = SplitAnalysisRepository(*services.samples).getSplitsForSessions(ids);

    std::map<QString, double> efforts;
    if (plan.effort && services.samples && services.samples->isInitialized()) {
        auto read = TrainingLoadRepository(*services.samples).getSessionEfforts(ids);
        if (read.isSuccess())
            efforts = std::move(read.value());
        else // The effort is enrichment: the rows go out without it.
            getLogger("training")
                .warning(QStringLiteral("[getTrainingSessionsForRangeMap] efforts not read"),
                    read.error().message);
    }

    auto devices = loadDevices(db, rows);
    if (devices.isFailure())
        return devices.error();
    // Resolved once before the loop, so all rows are computed with the same settings and a failed
    // load is logged once per query.
    const AthleteSettings settings = settingsFor(options, services.athleteSettings);

    std::vector<ValueMap> out;
    out.reserve(rows.size());
    // One row that throws fails the whole query; the rows already mapped are discarded rather than
    // returned as a partial list.
    try {
        for (const ValueMap &row : rows) {
            const QString id = row.value(u"id").toString();
            auto s = samples.find(id);
            auto split = splits.find(id);
            // A row without a device id gets -1, which finds no entry because loadDevices asks
            // only for ids from 1 up.
            const int64_t deviceId = row.value(u"device_id").toInt(-1);
            auto device = devices.value().find(deviceId);
            auto summed = secondsAt.find(id);
            auto effort = efforts.find(id);
            // The pointers lead into the maps above, which stay unchanged while the loop runs;
            // null means there is nothing for this session. The effort is passed as an optional,
            // so a missing effort stays distinct from an effort of 0.
            out.push_back(mapRangeRow(row, plan, settings,
                {.samples = s == samples.end() ? nullptr : &s->second,
                    .split = split == splits.end() ? nullptr : &split->second,
                    .device = device == devices.value().end() ? nullptr : &device->second,
                    .secondsAt = summed == secondsAt.end() ? nullptr : &summed->second,
                    .effort
                    = effort == efforts.end() ? std::nullopt : std::optional(effort->second)}));
        }
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        getLogger("training")
            .error(
                QStringLiteral("[getTrainingSessionsForRangeMap] Error mapping rows: ") + message);
        return Failure(message, FailureKind::mapping);
    }
    return out;
}

} // namespace

// The operation keeps its own copy of the services, fixed at this point, but only a reference to
// the database, which must outlive it.
TrainingRangeOperation getTrainingSessionsForRangeMap(
    VelmoraDatabase &database, TrainingRangeServices services)
{
    return [&database, services](const DateTime &start, const DateTime &end,
               const TrainingRangeQueryOptions &options) {
        return runRangeQuery(database, services, start, end, options);
    };
}

// Looks the services up on each call, so one registered after the operation was made is still
// used, and one not registered is simply null. Database and registry are held by reference and
// must outlive the operation.
TrainingRangeOperation getTrainingSessionsForRangeMap(
    VelmoraDatabase &database, ServiceRegistry &registry)
{
    return [&database, &registry](const DateTime &start, const DateTime &end,
               const TrainingRangeQueryOptions &options) {
        TrainingRangeServices services {registry.tryFind<DuckDBService>(),
            registry.tryFind<AbstractAthleteSettingsRepository>()};
        return runRangeQuery(database, services, start, end, options);
    };
}

} // namespace velmora
