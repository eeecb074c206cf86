/*
 * Answers three kinds of tool call from a map of arguments: metric queries through the query
 * engine, raw SQL reads on the database file, and a listing of the metrics that can be queried.
 * Metric queries turn loosely typed arguments into paths, filters, a date range and options, then
 * trim the resulting rows to what was asked. SQL passes a textual column check that only produces
 * warnings, then runs on a separate read-only connection guarded by an authorizer, a deadline and
 * size limits. The metric and listing tools log a failure and rethrow it, whereas the SQL tool
 * returns the failure as a map. The SQL limits are one process-wide object, and the schema used by
 * the column check is built once and kept.
 */
#include "views/agent_tools/query_tools.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/utils/enum_parsing.h"
#include "models/widget_models/velmora_filter.h"
#include "models/widget_models/velmora_time_range.h"
#include "query/engine/metric_query.h"
#include "query/engine/metric_query_services.h"
#include "query/engine/queryable_metric_catalogue.h"
#include "query/engine/queryable_metrics_provider.h"
#include "stores/database/table_descriptor.h"
#include "stores/database/velmora_database.h"
#include "views/agent_tools/tool_support.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

namespace velmora {
namespace {

// ---- velmora_query ----

const QStringList kIntegrationPrefixes {QStringLiteral("garmin"), QStringLiteral("polar"),
    QStringLiteral("oura"), QStringLiteral("apple_health"), QStringLiteral("intervals")};

// Result of normalizeMetricPath: the path the query engine is given, kept apart from the
// integration that was written in front of it.
struct NormalizedMetric
{
    // Empty when the given text was blank; velmoraQuery leaves such entries out of its path list.
    QString path;
    // Set when a known prefix was cut off, and the source of the automatic integration filter.
    std::optional<QString> integration;
};

// A prefix is cut off only when at least two parts remain after it. "garmin.sleep.duration" gives
// the path "sleep.duration" and the integration "garmin", while the two-part "garmin.sleep" stays
// whole and infers nothing. The comparison is case-sensitive, so "Garmin.sleep.duration" stays
// whole too.
NormalizedMetric normalizeMetricPath(const QString &given)
{
    const QString trimmed = given.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QStringList parts = trimmed.split(u'.');
    if (parts.size() >= 3 && kIntegrationPrefixes.contains(parts[0]))
        return {parts.mid(1).join(u'.'), parts[0]};
    return {trimmed, std::nullopt};
}

// Keeps the list free of duplicates and in order of first mention, so two metrics with the same
// prefix add one entry to the filter.
void addIntegration(QStringList &inferred, const std::optional<QString> &integration)
{
    if (integration && !inferred.contains(*integration))
        inferred << *integration;
}

// A wrong type raises ToolFailure here; a string with an unsupported value is left to the caller,
// and rollupTypeOf, for instance, raises ToolArgumentError for it. `what` names the argument in
// the message.
QString requireText(const Value &value, const QString &what)
{
    if (!value.isString())
        throw ToolFailure(what + QStringLiteral(" must be a string, got: ") + jsonTypeName(value));
    return value.toString();
}

// Turns the prefixes cut from metric paths into one filter on "integration". An existing filter on
// that metric wins and nothing is added, which also makes a second call harmless once the first
// has added its filter.
void ensureIntegrationFilter(std::vector<VelmoraFilter> &filters, const QStringList &inferred)
{
    if (inferred.isEmpty())
        return;
    for (const VelmoraFilter &filter : filters)
        if (filter.metric() == u"integration")
            return;
    ValueList values;
    for (const QString &integration : inferred)
        values.push_back(integration);
    // One filter carries the whole list of integrations; its id is built from the current time in
    // microseconds.
    filters.emplace_back(QStringLiteral("integration"), QuerableItemFilterComparison::equal,
        std::move(values),
        QStringLiteral("auto_integration_filter_")
            + QString::number(DateTime::nowUtc().microsecondsSinceEpoch()));
}

// Null means that no rollup was asked for and gives nullopt, which velmoraQuery later reads as
// permission to choose one itself. Other text is matched without regard to case, so "Average" and
// "avg" both give RollupType::avg.
std::optional<RollupType> rollupTypeOf(const Value &value)
{
    if (value.isNull())
        return std::nullopt;
    const QString given = requireText(value, QStringLiteral("rollup type"));
    const QString text = given.toLower();
    static const QHash<QString, RollupType> types {{"avg", RollupType::avg},
        {"average", RollupType::avg}, {"min", RollupType::min}, {"minimum", RollupType::min},
        {"max", RollupType::max}, {"maximum", RollupType::max}, {"sum", RollupType::sum},
        {"count", RollupType::count}};
    // The lookup has to be preceded by this test, because QHash::value would return a
    // default-constructed enum value for an unknown key. The message quotes the text as it was
    // given, not its lower-case form.
    if (!types.contains(text))
        throw ToolArgumentError(
            QStringLiteral("Invalid rollup type: %1. Supported types: avg, min, max, sum, count")
                .arg(given));
    return types.value(text);
}

// Works like rollupTypeOf, but "min" means a minute here and the minimum there. The keys are in
// lower case because the input is lowered first: "fiveSecond" is found as "fivesecond".
std::optional<RollupTimeframe> rollupTimeframeOf(const Value &value)
{
    if (value.isNull())
        return std::nullopt;
    const QString given = requireText(value, QStringLiteral("rollup timeframe"));
    const QString text = given.toLower();
    static const QHash<QString, RollupTimeframe> frames {{"record", RollupTimeframe::record},
        {"second", RollupTimeframe::second}, {"fivesecond", RollupTimeframe::fiveSecond},
        {"5second", RollupTimeframe::fiveSecond}, {"min", RollupTimeframe::min},
        {"minute", RollupTimeframe::min}, {"fivemin", RollupTimeframe::fiveMin},
        {"5min", RollupTimeframe::fiveMin}, {"hour", RollupTimeframe::hour},
        {"day", RollupTimeframe::day}, {"week", RollupTimeframe::week},
        {"month", RollupTimeframe::month}, {"year", RollupTimeframe::year}};
    if (!frames.contains(text))
        throw ToolArgumentError(QStringLiteral("Invalid rollup timeframe: %1. Supported "
                                               "timeframes: record, second, fiveSecond, min, "
                                               "fiveMin, hour, day, week, month, year")
                                    .arg(given));
    return frames.value(text);
}

// Decides which row fields are kept without being asked for. "date", "date_local", "start_date"
// and "timestamp" all match, while "daterange" does not, since "date" counts only as the whole key
// or when set off by an underscore.
bool isDateTimeField(const QString &key)
{
    const QString lower = key.toLower();
    return lower == u"date" || lower.startsWith(u"date_") || lower.endsWith(u"_date")
        || lower.contains(u"time");
}

// Checks and converts the arguments in a fixed order, then runs one metric query. The answer has
// two shapes: a plain list of rows, or, when rows had to be cut, a map with the rows under "data"
// and the counts under "metadata". Invalid input leaves by exception, which velmoraQueryTool logs
// and passes on.
Value velmoraQuery(ServiceRegistry &registry, const ValueMap &arguments)
{
    // 1. The metric list, tested as given.
    Value metricsValue = arguments.value(u"metrics");
    // The legacy name is read only when `metrics` is null. An empty `metrics` list does not fall
    // back to `variables`; it ends in the error for an empty list.
    if (metricsValue.isNull())
        metricsValue = arguments.value(u"variables");
    if (!metricsValue.isNull() && !metricsValue.isList())
        throw ToolFailure(
            QStringLiteral("metrics must be a list, got: ") + jsonTypeName(metricsValue));
    QStringList given;
    for (const Value &entry : metricsValue.toList())
        given << requireText(entry, QStringLiteral("metric"));
    if (given.isEmpty())
        throw ToolArgumentError(QStringLiteral(
            "Metrics list cannot be empty (provide `metrics` or legacy `variables`)"));

    // 2. Paths without their integration prefix.
    QStringList paths;
    // Collects integrations from metrics, filters and the ordering, which is why it outlives this
    // loop.
    QStringList inferred;
    for (const QString &metric : given) {
        const NormalizedMetric normalized = normalizeMetricPath(metric);
        if (!normalized.path.isEmpty())
            paths << normalized.path;
        addIntegration(inferred, normalized.integration);
    }

    // 3. The date range.
    const Value &rangeValue = arguments.value(u"dateRange");
    // The type is tested before toMap so that a range sent as a string or a list is reported as
    // such, and not as missing fields.
    if (!rangeValue.isNull() && !rangeValue.isMap())
        throw ToolFailure(
            QStringLiteral("dateRange must be a map, got: ") + jsonTypeName(rangeValue));
    const ValueMap range = rangeValue.toMap();
    std::optional<QString> rangeType;
    if (range.contains(u"type"))
        rangeType = requireText(range.value(u"type"), QStringLiteral("dateRange type"));
    DateTime start, end;
    // A range without a type is treated as "custom" and needs both ends. With a predefined type,
    // `start` and `end` are not read, even when they are given.
    if (!rangeType || *rangeType == u"custom") {
        const Value &startValue = range.value(u"start");
        const Value &endValue = range.value(u"end");
        if (!startValue.isString() || !endValue.isString())
            throw ToolArgumentError(
                QStringLiteral("Date range must have either a predefined \"type\" or both "
                               "\"start\" and \"end\" fields"));
        const auto parsedStart = DateTime::tryParse(startValue.toString());
        const auto parsedEnd = DateTime::tryParse(endValue.toString());
        if (!parsedStart || !parsedEnd)
            throw ToolArgumentError(QStringLiteral(
                "Invalid date format. Use ISO8601 format (e.g., \"2025-01-01T00:00:00Z\")"));
        // Equal start and end pass this test; only a reversed range is refused.
        if (parsedEnd->isBefore(*parsedStart))
            throw ToolArgumentError(QStringLiteral("End date cannot be before start date"));
        start = *parsedStart;
        end = *parsedEnd;
    } else {
        // The two null arguments of VelmoraTimeRange leave the range to the quick selection alone,
        // with pastRolling28Days handed in as the fallback for the parse.
        const auto selection = attemptToParseEnum<VelmoraTimeRangeQuickSelection>(
            Value(*rangeType), VelmoraTimeRangeQuickSelection::pastRolling28Days);
        const DateTimeRange resolved
            = VelmoraTimeRange(std::nullopt, std::nullopt, selection).toDateTimeRange();
        start = resolved.start;
        end = resolved.end;
    }

    // 4-6. Filters with their paths normalised, then the integration filter.
    std::vector<VelmoraFilter> filters;
    const Value &filtersValue = arguments.value(u"filters");
    if (!filtersValue.isNull()) {
        // A single filter given as a bare map is accepted as a list of one. Any other value that
        // is not a list also becomes one element, and the map test in the loop then refuses it.
        const ValueList elements
            = filtersValue.isList() ? filtersValue.toList() : ValueList {filtersValue};
        for (const Value &element : elements) {
            if (!element.isMap()) {
                toolLog().error(QStringLiteral("Error parsing filters"));
                throw ToolArgumentError(QStringLiteral("Invalid filters format: a filter is no "
                                                       "map but ")
                    + jsonTypeName(element));
            }
            Result<VelmoraFilter> filter = VelmoraFilter::fromMap(element.toMap());
            if (filter.isFailure()) {
                toolLog().error(QStringLiteral("Error parsing filters"), filter.error().message);
                throw ToolArgumentError(
                    QStringLiteral("Invalid filters format: ") + filter.error().message);
            }
            VelmoraFilter read = filter.value();
            // Filter metrics may carry a prefix just like the queried ones. For
            // "polar.sleep.duration" the filter is copied with the metric "sleep.duration",
            // keeping its other settings, and "polar" joins the inferred integrations.
            const NormalizedMetric normalized = normalizeMetricPath(read.metric());
            if (normalized.integration) {
                read = read.copyWith({.metric = normalized.path});
                addIntegration(inferred, normalized.integration);
            }
            filters.push_back(std::move(read));
        }
    }
    // Has to follow the filter loop: only then are the prefixes found in filters known, and only
    // then can a caller's own "integration" filter be seen and respected.
    ensureIntegrationFilter(filters, inferred);

    // 7. Limit.
    std::optional<int64_t> limit;
    // Null leaves the limit unset. Whatever limit applies here, the answer is still cut to
    // kVelmoraQueryMaxRows further down.
    if (const Value &limitValue = arguments.value(u"limit"); !limitValue.isNull()) {
        if (!limitValue.isInt())
            throw ToolFailure(
                QStringLiteral("limit must be an integer, got: ") + jsonTypeName(limitValue));
        limit = limitValue.toInt();
    }

    // 8. Ordering.
    std::optional<QString> orderBy;
    if (const Value &orderValue = arguments.value(u"orderBy"); !orderValue.isNull()) {
        const NormalizedMetric normalized
            = normalizeMetricPath(requireText(orderValue, QStringLiteral("orderBy")));
        // A prefix in the ordering can be the first mention of an integration, as with plain
        // metrics and orderBy "oura.sleep.score". The filter has to be ensured again because the
        // earlier call had nothing to add in that case.
        if (normalized.integration) {
            addIntegration(inferred, normalized.integration);
            ensureIntegrationFilter(filters, inferred);
        }
        orderBy = normalized.path;
    }
    // Descending unless the caller says otherwise, so a limit without a direction keeps the
    // largest values of the ordering field.
    OrderType direction = OrderType::descending;
    if (const Value &directionValue = arguments.value(u"orderDirection");
        !directionValue.isNull()) {
        const QString text = requireText(directionValue, QStringLiteral("orderDirection"));
        const QString lower = text.toLower();
        if (lower == u"asc" || lower == u"ascending")
            direction = OrderType::ascending;
        else if (lower == u"desc" || lower == u"descending")
            direction = OrderType::descending;
        else
            throw ToolArgumentError(
                QStringLiteral("Invalid orderDirection: %1. Supported: asc, desc").arg(text));
    }

    // 9. Rollup.
    std::optional<RollupType> rollupType;
    std::optional<RollupTimeframe> rollupTimeframe;
    // A `rollup` map takes precedence, and the flat arguments `rollupType` and `rollupTimeframe`
    // are read only when it is null. The two forms are not mixed: a map without a timeframe leaves
    // the timeframe unset even if `rollupTimeframe` is given.
    if (const Value &rollup = arguments.value(u"rollup"); !rollup.isNull()) {
        if (!rollup.isMap())
            throw ToolFailure(QStringLiteral("rollup must be a map, got: ") + jsonTypeName(rollup));
        rollupType = rollupTypeOf(rollup.toMap().value(u"type"));
        rollupTimeframe = rollupTimeframeOf(rollup.toMap().value(u"timeframe"));
    } else {
        rollupType = rollupTypeOf(arguments.value(u"rollupType"));
        rollupTimeframe = rollupTimeframeOf(arguments.value(u"rollupTimeframe"));
    }

    // 10. Long ranges of several metrics come as weekly averages.
    if (!rollupType && !rollupTimeframe && paths.size() >= 2) {
        // These selections count as long by name, whatever dates they resolve to, so the current
        // calendar year qualifies even in its first week.
        static const QStringList longTypes {QStringLiteral("currentCalendarYear"),
            QStringLiteral("previousCalendarYear"), QStringLiteral("pastRolling365Days"),
            QStringLiteral("allTime")};
        // For other ranges whole days decide, since the integer division drops the remainder: 60
        // days and 23 hours give 60 and stay as they are, while 61 days are rolled up. A caller
        // who set a rollup type or timeframe, or who asked for one metric, does not get here.
        const bool isLong = rangeType && longTypes.contains(*rangeType)
            ? true
            : end.difference(start).inMicroseconds() / 86'400'000'000LL > 60;
        if (isLong) {
            rollupType = RollupType::avg;
            rollupTimeframe = RollupTimeframe::week;
            toolLog().info(QStringLiteral("Auto-applying weekly average rollup for long date "
                                          "range query with %1 metrics")
                               .arg(paths.size()));
        }
    }

    // Date combining: on, a day of two sessions is one row of their sums; a question about
    // sessions (the longest, the fastest) asks for it off, as the metrics page does.
    bool combineDays = true;
    if (const Value &combine = arguments.value(u"performDateCombining"); !combine.isNull()) {
        if (!combine.isBool())
            throw ToolFailure(QStringLiteral("performDateCombining must be a boolean, got: ")
                + jsonTypeName(combine));
        combineDays = combine.toBool();
    }

    // 11. The query.
    toolLog().debug(QStringLiteral("Executing Velmora query with %1 metrics").arg(paths.size()));
    MetricQueryOptions options;
    options.filters = filters;
    options.limit = limit;
    options.orderBy = orderBy;
    options.orderDirection = direction;
    options.rollupType = rollupType;
    options.rollupTimeframe = rollupTimeframe;
    options.performDateCombining = combineDays;
    // valueOrThrow turns a failed query into an exception, so the code below works on real rows
    // only.
    const QueryRows rows = valueOrThrow(
        velmoraMetricQuery(metricQueryReadersFromRegistry(registry), paths, start, end, options));
    toolLog().debug(QStringLiteral("Velmora query returned %1 data points").arg(rows.size()));

    // 12. Date fields, the asked metrics, then the identity fields; at most 5,000 rows.
    ValueList out;
    // The cut is made here and not through `limit`, so rows.size() still tells how many rows the
    // query produced and can be reported.
    const size_t kept = std::min<size_t>(rows.size(), kVelmoraQueryMaxRows);
    out.reserve(kept);
    for (size_t i = 0; i < kept; ++i) {
        const ValueMap &row = rows[i];
        ValueMap reduced;
        // The insertion order sets the precedence: date fields first, then asked metrics, then
        // identity fields. The contains tests keep a metric that is itself a date field, or an
        // asked "id", from being inserted twice.
        for (const auto &[key, value] : row)
            if (isDateTimeField(key))
                reduced.insert(key, value);
        // A metric that is absent from a row is left out of it and not sent as null, so rows of
        // one answer can have different keys.
        for (const QString &path : paths)
            if (row.contains(path) && !reduced.contains(path))
                reduced.insert(path, row.value(path));
        for (const char *key : {"id", "source", "type"}) {
            const QString name = QString::fromLatin1(key);
            if (row.contains(name) && !reduced.contains(name))
                reduced.insert(name, row.value(name));
        }
        // A combined day says how many records it holds.
        for (const QString &path : paths) {
            // The count is kept per domain, the part before the first dot: "sleep.duration" and
            // "sleep.score" both look up the key for "sleep", and the contains test lets it in
            // once. QString::left returns the whole string for -1, so a path without a dot serves
            // as its own domain.
            const QString count = combinedCountKey(path.left(path.indexOf(u'.')));
            if (row.contains(count) && !reduced.contains(count))
                reduced.insert(count, row.value(count));
        }
        out.push_back(std::move(reduced));
    }
    // A caller sees the plain list when nothing was cut, including when the row count equals the
    // maximum exactly.
    if (rows.size() <= size_t(kVelmoraQueryMaxRows))
        return out;
    toolLog().info(QStringLiteral("Velmora query cut at %1 of %2 rows")
                       .arg(kVelmoraQueryMaxRows)
                       .arg(rows.size()));
    // "rowCount" is the number of rows before the cut and "returnedRows" the number sent, so the
    // caller can tell how much is missing.
    return ValueMap {{QStringLiteral("success"), true}, {QStringLiteral("data"), out},
        {QStringLiteral("metadata"),
            ValueMap {{QStringLiteral("truncated"), true},
                {QStringLiteral("rowCount"), int64_t(rows.size())},
                {QStringLiteral("returnedRows"), int64_t(kept)}}}};
}

// ---- sqlite_query ----

const QString kOnlyReading = QStringLiteral("Only SELECT, WITH, and PRAGMA queries are allowed");

// Pragmas whose argument names what they describe (a table or an index).
const QSet<QString> kDescribingPragmas {QStringLiteral("table_info"), QStringLiteral("table_xinfo"),
    QStringLiteral("table_list"), QStringLiteral("index_list"), QStringLiteral("index_info"),
    QStringLiteral("index_xinfo"), QStringLiteral("foreign_key_list")};
// Pragmas that only read while they are given no value.
const QSet<QString> kReadingPragmas {QStringLiteral("user_version"),
    QStringLiteral("schema_version"), QStringLiteral("page_count"), QStringLiteral("page_size"),
    QStringLiteral("freelist_count"), QStringLiteral("encoding"), QStringLiteral("collation_list"),
    QStringLiteral("function_list"), QStringLiteral("pragma_list"),
    QStringLiteral("compile_options"), QStringLiteral("data_version"),
    QStringLiteral("application_id"), QStringLiteral("query_only")};

// SQLite calls this while it compiles a statement, once for every action the statement would take.
// A denial makes the compile fail with SQLITE_AUTH, which ReadOnlyConnection::run turns into the
// kOnlyReading message. It is an allow list: inserts, schema changes, transactions and attachments
// are refused by falling through to the default. The first two strings depend on the action, and
// either may be null.
int readOnlyAuthorizer(
    void *, int action, const char *first, const char *second, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    // Needed for WITH RECURSIVE queries, which SQLite reports as an action of their own.
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    // For this action the function name arrives in the second string; the first is unused.
    case SQLITE_FUNCTION: {
        // fts3_tokenizer hands back (and takes) a pointer into the library.
        const QByteArray function = QByteArray(second ? second : "").toLower();
        return function == "load_extension" || function == "fts3_tokenizer" ? SQLITE_DENY
                                                                            : SQLITE_OK;
    }
    case SQLITE_PRAGMA: {
        const QString pragma = QString::fromUtf8(first ? first : "").toLower();
        if (kDescribingPragmas.contains(pragma))
            return SQLITE_OK;
        return !second && kReadingPragmas.contains(pragma) ? SQLITE_OK : SQLITE_DENY;
    }
    default:
        return SQLITE_DENY;
    }
}

// Shared between run and the progress callback, which reaches it through a plain pointer.
struct Deadline
{
    std::chrono::steady_clock::time_point end;
    // Tells a stop caused by the time limit apart from other errors of sqlite3_step.
    bool passed = false;
};

// A result other than zero makes SQLite abandon the running statement, and sqlite3_step then
// returns an error. The flag is set first so that run can report a timeout and not a generic
// interruption.
int stopAfterDeadline(void *context)
{
    auto *deadline = static_cast<Deadline *>(context);
    if (std::chrono::steady_clock::now() < deadline->end)
        return 0;
    deadline->passed = true;
    return 1;
}

// Maps SQLite's storage classes to Value by the type of this very cell, since a column can hold
// different types from row to row. The default case is SQL NULL, which becomes a null Value.
Value columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return Value(int64_t(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return Value(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB: {
        // Binary data travels as base64 text, three bytes becoming four characters; run allows for
        // that growth when it sizes a row.
        const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(statement, column)),
            sqlite3_column_bytes(statement, column));
        return Value(QString::fromLatin1(bytes.toBase64()));
    }
    default:
        return Value();
    }
}

// Indexes start at 1, as SQLite counts them. Booleans are bound as 0 or 1 because SQLite has no
// boolean storage class, and the types without a case of their own go in as the text that textForm
// makes of them.
void bindValue(sqlite3_stmt *statement, int index, const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null:
        sqlite3_bind_null(statement, index);
        break;
    case Value::Type::Bool:
        sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
        break;
    case Value::Type::Int:
        sqlite3_bind_int64(statement, index, value.toInt());
        break;
    case Value::Type::Double:
        sqlite3_bind_double(statement, index, value.toDouble());
        break;
    default: {
        const QByteArray text = textForm(value).toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; `text` is gone when this function
        // returns, long before the statement is stepped.
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// Rows that fitted the limits; `truncated` is set when a further row was available but exceeded
// the row count or the size of the answer.
struct SqlAnswer
{
    ValueList rows;
    bool truncated = false;
};

// A read-only connection of the tool's own: the application's writer never sees the statement.
class ReadOnlyConnection
{
public:
    explicit ReadOnlyConnection(const QString &path)
    {
        // NOMUTEX leaves out SQLite's own locking of the connection, so an instance must not be
        // used by two threads at once. sqliteQuery creates one per call as a local object, which
        // satisfies this.
        const int opened = sqlite3_open_v2(
            path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (opened != SQLITE_OK)
            throw ToolFailure(QStringLiteral("Cannot open the database for reading: ")
                + QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_extended_result_codes(m_db, 1);
        // Extension loading is switched off for the connection as a whole, in addition to the
        // authorizer's refusal of the SQL function load_extension.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // With no attachments permitted, a statement cannot reach a second database file by
        // ATTACH.
        sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, 0);
        // No value the statement makes may be larger than an answer may hold of it.
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, kMaxSqlValueBytes);
        sqlite3_exec(m_db, "PRAGMA query_only = ON", nullptr, nullptr, nullptr);
        sqlite3_set_authorizer(m_db, &readOnlyAuthorizer, nullptr);
    }
    // run finalizes its statement before it returns or throws, so none is left open when the
    // connection closes.
    ~ReadOnlyConnection() { sqlite3_close_v2(m_db); }
    ReadOnlyConnection(const ReadOnlyConnection &) = delete;
    ReadOnlyConnection &operator=(const ReadOnlyConnection &) = delete;

    // Compiles one statement, checks it, binds the parameters by position and collects rows until
    // the result ends or a limit is reached. Reaching the row or size limit returns what was
    // gathered with `truncated` set; running out of time throws and discards the rows.
    SqlAnswer run(const QString &sql, const ValueList &parameters, const SqlToolLimits &limits)
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt *statement = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, &tail)
            != SQLITE_OK) {
            // The authorizer refused a write, an attachment, a writing pragma or an extension.
            if ((sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_AUTH)
                throw ToolArgumentError(kOnlyReading);
            throw ToolFailure(message());
        }
        // Takes ownership right after the compile, so the checks below can throw without leaking
        // the statement.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(statement, &sqlite3_finalize);
        // SQLite reports success with a null statement when the text holds nothing but blanks,
        // comments or a semicolon.
        if (!statement)
            throw ToolArgumentError(QStringLiteral("SQL query cannot be empty"));
        if (tail && *tail) {
            // Only blanks and comments may follow the one statement.
            sqlite3_stmt *next = nullptr;
            // The remainder is compiled to see whether it contains anything. "SELECT 1; SELECT 2"
            // yields a second statement and is refused, while "SELECT 1; -- done" yields null and
            // passes. The length -1 reads up to the terminating zero that QByteArray keeps after
            // its data.
            const int rest = sqlite3_prepare_v2(m_db, tail, -1, &next, nullptr);
            sqlite3_finalize(next);
            if (rest != SQLITE_OK || next)
                throw ToolArgumentError(QStringLiteral("Only one statement is allowed"));
        }
        // A second barrier, independent of the authorizer: SQLite itself states whether the
        // compiled statement writes to the database file directly.
        if (!sqlite3_stmt_readonly(statement))
            throw ToolArgumentError(kOnlyReading);
        for (int i = 0; i < int(parameters.size()); ++i)
            bindValue(statement, i + 1, parameters[size_t(i)]);

        // The clock starts here, so compiling and binding do not count towards the limit.
        Deadline deadline {std::chrono::steady_clock::now() + limits.maxDuration};
        // The callback runs about every 1000 virtual machine instructions. That also stops a query
        // that works for a long time without producing a row, which the check inside the loop
        // could not reach.
        sqlite3_progress_handler(m_db, 1000, &stopAfterDeadline, &deadline);
        SqlAnswer answer;
        const int columns = sqlite3_column_count(statement);
        int step = SQLITE_ROW;
        qsizetype bytes = 0;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            // Tested after a further row has been fetched, so `truncated` means that more rows
            // exist. With a limit of 3, a result of exactly 3 rows ends with SQLITE_DONE and is
            // complete; a fourth row sets the flag and is dropped.
            if (int(answer.rows.size()) >= limits.maxRows) {
                answer.truncated = true;
                break;
            }
            // The time limit covers turning values into the answer, and the answer's size is
            // bounded as a whole, not only per value.
            if (std::chrono::steady_clock::now() >= deadline.end) {
                deadline.passed = true;
                break;
            }
            // Counted as the answer holds them: text in UTF-16, blobs in base64 of UTF-16.
            qsizetype rowBytes = 0;
            for (int c = 0; c < columns; ++c) {
                const int type = sqlite3_column_type(statement, c);
                const qsizetype bytes = sqlite3_column_bytes(statement, c);
                // The 16 is a flat charge per value. A text of 10 bytes counts 16 + 20 = 36, a
                // blob of 300 bytes 16 + 800 = 816 (400 base64 characters of two bytes), and a
                // number 16.
                rowBytes += 16
                    + (type == SQLITE_BLOB        ? bytes * 8 / 3
                            : type == SQLITE_TEXT ? bytes * 2
                                                  : 0);
            }
            // Checked before the row is built, so an oversized row is not copied into the answer.
            // A first row that is too large on its own gives an empty answer with `truncated` set.
            if (bytes + rowBytes > limits.maxAnswerBytes) {
                answer.truncated = true;
                break;
            }
            bytes += rowBytes;
            ValueMap row;
            for (int c = 0; c < columns; ++c)
                row.insert(QString::fromUtf8(sqlite3_column_name(statement, c)),
                    columnValue(statement, c));
            answer.rows.push_back(std::move(row));
        }
        // The handler holds a pointer to the local `deadline`, so it must be removed before that
        // variable goes out of scope.
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        // Comes before the check of `step`, because an interrupted statement also ends with an
        // error code and would otherwise be reported with SQLite's own text.
        if (deadline.passed)
            throw ToolFailure(QStringLiteral("Query stopped after %1 s")
                                  .arg(double(limits.maxDuration.count()) / 1000.0));
        // Leaving the loop at a limit leaves `step` at SQLITE_ROW, which is no error; any code
        // besides that and SQLITE_DONE is.
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            throw ToolFailure(message());
        return answer;
    }

private:
    // The text belongs to the latest call on this connection, so read it before making another
    // one.
    QString message() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    sqlite3 *m_db = nullptr;
};

// Validates the arguments, collects column warnings, makes sure the database file is ready and
// runs the statement on a connection of its own. `metadata` is filled step by step, so when a
// later step throws, sqliteQueryTool still returns what was known by then.
Value sqliteQuery(ServiceRegistry &registry, const ValueMap &arguments, ValueMap &metadata)
{
    const Value &sqlValue = arguments.value(u"sql");
    if (!sqlValue.isNull() && !sqlValue.isString())
        throw ToolFailure(QStringLiteral("sql must be a string, got: ") + jsonTypeName(sqlValue));
    const QString sql = sqlValue.toString();
    const Value &parametersValue = arguments.value(u"parameters");
    if (!parametersValue.isNull() && !parametersValue.isList())
        throw ToolFailure(
            QStringLiteral("parameters must be a list, got: ") + jsonTypeName(parametersValue));
    const bool skipValidation
        = optionalBool(arguments, QStringLiteral("skipValidation")).value_or(false);
    if (sql.isEmpty())
        throw ToolArgumentError(QStringLiteral("SQL query cannot be empty"));
    // An early refusal by first word. What a statement may really do is decided later by the
    // authorizer and by sqlite3_stmt_readonly; a WITH that leads into a DELETE passes here and
    // fails there. Text of blanks alone, or with a leading comment, is refused here too.
    const QString head = sql.trimmed().toUpper();
    if (!head.startsWith(u"SELECT") && !head.startsWith(u"WITH") && !head.startsWith(u"PRAGMA"))
        throw ToolArgumentError(kOnlyReading);

    QStringList warnings;
    // Warnings do not stop the query. They go into the metadata, so a caller can relate an SQLite
    // error to a misspelt column.
    if (!skipValidation) {
        warnings = validateColumnReferences(sql);
        if (!warnings.isEmpty())
            toolLog().warning(
                QStringLiteral("Invalid column references found: %1").arg(warnings.size()));
    }
    // Inserted before the database is touched, so the warnings also reach the caller of a query
    // that then fails. With skipValidation the list is present but empty.
    metadata.insert(QStringLiteral("validationWarnings"), Value(warnings));

    auto database = registry.tryFind<VelmoraDatabase>();
    if (!database)
        throw ToolFailure(QStringLiteral("The database is not available"));
    // The first statement of the store creates and migrates its file; read only after that.
    if (auto opened = database->select(QStringLiteral("SELECT 1")); opened.isFailure())
        throw ToolFailure(opened.error().message);
    toolLog().debug(QStringLiteral("Executing SQLite query"));
    // Opened per call and closed when this function is left, whether by return or by exception.
    ReadOnlyConnection connection(database->databaseFilePath());
    const SqlAnswer answer = connection.run(sql, parametersValue.toList(), sqlToolLimits());
    toolLog().debug(QStringLiteral("SQLite query returned %1 rows").arg(answer.rows.size()));
    metadata.insert(QStringLiteral("rowCount"), int64_t(answer.rows.size()));
    metadata.insert(QStringLiteral("truncated"), answer.truncated);
    return answer.rows;
}

// ---- column check ----

struct ColumnReference
{
    // Alias or table name as written before the dot; nullopt for a bare column, which is then
    // looked for in all tables found in the query.
    std::optional<QString> table;
    QString column;
    // The piece of SQL quoted in a warning.
    QString text;
};

// Returns nullopt for whatever is not a plain column, and such pieces go unchecked: "*", function
// calls, literals, arithmetic and CASE expressions. "s.name" gives table "s" and column "name",
// and "name" gives no table. Three parts, as in "main.t.name", are skipped as well.
std::optional<ColumnReference> parseColumnName(const QString &given)
{
    const QString piece = given.trimmed();
    if (piece.isEmpty() || piece == u"*")
        return std::nullopt;
    if (piece.contains(u'(') && piece.contains(u')'))
        return std::nullopt;
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (piece.startsWith(u'\'') || piece.startsWith(u'"') || digits.match(piece).hasMatch())
        return std::nullopt;
    // Any of these marks an expression, such as "distance / 1000". The star also covers "s.*",
    // which would otherwise be looked up as a column named "*".
    for (const QString &op : {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
             QStringLiteral("/"), QStringLiteral("case")})
        if (piece.contains(op))
            return std::nullopt;
    const QStringList parts = piece.split(u'.');
    if (parts.size() == 1)
        return ColumnReference {std::nullopt, piece, piece};
    if (parts.size() == 2)
        return ColumnReference {parts[0], parts[1], piece};
    return std::nullopt;
}

// Splits at commas outside parentheses: "id, max(a, b), name" gives "id", "max(a, b)" and "name".
// An empty list gives one empty piece, which parseColumnName drops.
QStringList splitSelectColumns(const QString &list)
{
    QStringList pieces;
    QString current;
    int depth = 0;
    for (const QChar c : list) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        // A comma at a greater depth separates function arguments and stays part of the piece.
        if (c == u',' && depth == 0) {
            pieces << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    pieces << current.trimmed();
    return pieces;
}

// Lower-case table names mapped to their lower-case columns, matching the lowered SQL they are
// compared with. Built from the table descriptors on the first call and kept for the life of the
// process, so no database has to be open.
const QHash<QString, QSet<QString>> &schemaColumns()
{
    static const QHash<QString, QSet<QString>> schema = [] {
        QHash<QString, QSet<QString>> tables;
        for (const TableDescriptor *table : VelmoraDatabase::schemaTables()) {
            QSet<QString> columns;
            for (const auto &column : table->columns())
                columns.insert(column.name.toLower());
            tables.insert(table->sqlName().toLower(), columns);
        }
        return tables;
    }();
    return schema;
}

} // namespace

// A check by regular expressions, not a full SQL parser. It gathers tables and aliases from FROM
// and JOIN, gathers column references from the SELECT list, WHERE and ORDER BY, and returns one
// warning for each reference it cannot find in the schema. The result is advice, which sqliteQuery
// passes on without blocking the query.
QStringList validateColumnReferences(const QString &sql)
{
    const auto &schema = schemaColumns();
    if (schema.isEmpty())
        return {};
    try {
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        // Besides matching the schema's lower-case keys, this turns line breaks into blanks. The
        // dot in the patterns below does not match a line break, so a query written over several
        // lines would otherwise not be recognised.
        const QString text = sql.toLower().replace(spaces, QStringLiteral(" ")).trimmed();
        QStringList tables;
        QHash<QString, QString> aliases;
        const auto addTable = [&](const QRegularExpressionMatch &match) {
            const QString table = match.captured(1);
            tables << table;
            const QString alias = match.captured(2);
            // With "from sessions as s", the table "sessions" is listed and "s" points to it, so
            // "s.id" can be resolved further down.
            if (!alias.isEmpty() && alias != table)
                aliases.insert(alias, table);
        };
        static const QRegularExpression from(
            QStringLiteral("\\bfrom\\s+(\\w+)(?:\\s+(?:as\\s+)?(\\w+))?"));
        static const QRegularExpression join(
            QStringLiteral("\\bjoin\\s+(\\w+)(?:\\s+(?:as\\s+)?(\\w+))?"));
        // Takes the first FROM only, whereas the JOIN pattern is applied throughout the text.
        if (const auto match = from.match(text); match.hasMatch())
            addTable(match);
        for (auto it = join.globalMatch(text); it.hasNext();)
            addTable(it.next());

        std::vector<ColumnReference> references;
        static const QRegularExpression select(QStringLiteral("\\bselect\\s+(.*?)\\s+from"));
        // A bare star names no column to check, so the list is skipped. Otherwise the lazy pattern
        // ends the list at the first " from".
        if (const auto match = select.match(text); match.hasMatch() && match.captured(1) != u"*")
            for (const QString &piece : splitSelectColumns(match.captured(1)))
                if (auto reference = parseColumnName(piece))
                    references.push_back(*reference);
        static const QRegularExpression where(
            QStringLiteral("\\bwhere\\b(.*?)(?:\\s+group by|\\s+order by|\\s+limit|$)"));
        if (const auto match = where.match(text); match.hasMatch()) {
            // Finds the name on the left of a comparison. "s.distance > 1000" gives table "s",
            // column "distance" and the warning text "s.distance >".
            static const QRegularExpression condition(
                QStringLiteral("\\b(?:(\\w+)\\.)?(\\w+)\\s*(?:[=<>!]+|is|in|like|between)"),
                QRegularExpression::CaseInsensitiveOption);
            for (auto it = condition.globalMatch(match.captured(1)); it.hasNext();) {
                const auto found = it.next();
                // The table group is optional, and an empty capture means a bare column; it must
                // become nullopt, since an empty table name would be looked up in the schema and
                // fail.
                references.push_back(
                    {found.captured(1).isEmpty() ? std::nullopt
                                                 : std::optional<QString>(found.captured(1)),
                        found.captured(2), found.captured(0)});
            }
        }
        static const QRegularExpression orderBy(
            QStringLiteral("\\border by\\b(.*?)(?:\\s+limit|$)"));
        if (const auto match = orderBy.match(text); match.hasMatch()) {
            static const QRegularExpression direction(
                QStringLiteral("\\s+(asc|desc)$"), QRegularExpression::CaseInsensitiveOption);
            for (QString piece : match.captured(1).split(u',')) {
                // Trimming first lets the pattern, which is anchored at the end, find the
                // direction: " s.date desc" becomes "s.date".
                piece = piece.trimmed().remove(direction);
                if (auto reference = parseColumnName(piece))
                    references.push_back(*reference);
            }
        }

        QStringList warnings;
        for (const ColumnReference &reference : references) {
            bool valid = false;
            if (!reference.table) {
                // A bare column is accepted when any table of the query has it; whether it is
                // ambiguous between tables is left to SQLite.
                for (const QString &table : tables)
                    if (schema.contains(table) && schema.value(table).contains(reference.column))
                        valid = true;
            } else {
                // An alias is replaced by its table, and a name that is no alias is taken as the
                // table itself. With "s" standing for "sessions", "s.pace" is looked up in
                // "sessions".
                const QString table = aliases.value(*reference.table, *reference.table);
                valid = schema.contains(table) && schema.value(table).contains(reference.column);
            }
            if (!valid)
                warnings << QStringLiteral("Column not found: ") + reference.text;
        }
        return warnings;
    } catch (const std::exception &e) {
        toolLog().warning(
            QStringLiteral("Error parsing SQL for column validation"), QString::fromUtf8(e.what()));
        // A failure in this check must not cost the caller the query, so it is logged and treated
        // as no warnings.
        return {};
    }
}

// Returns the shared object by reference, so a change applies to later queries in the whole
// process. run reads the limits through a reference for the length of a query, so change them only
// while none is running.
SqlToolLimits &sqlToolLimits()
{
    static SqlToolLimits limits;
    return limits;
}

// Logs the failure and rethrows the same exception, so its type, ToolArgumentError or ToolFailure,
// stays visible to the caller.
Value velmoraQueryTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    try {
        return velmoraQuery(registry, arguments);
    } catch (...) {
        toolLog().error(QStringLiteral("Error executing Velmora query"),
            toolFailureText(std::current_exception()));
        throw;
    }
}

// Unlike velmoraQueryTool, this reports a failure in its return value: "success" is false and
// "error" holds the text. A caller therefore has to test "success" and cannot rely on an exception
// from the query.
Value sqliteQueryTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    // Echoes the request before anything is checked, so it is present in failed answers too. A
    // missing or non-string `sql` is echoed as an empty string, and missing parameters as an empty
    // list.
    ValueMap metadata {
        {QStringLiteral("query"),
            arguments.value(u"sql").isString() ? arguments.value(u"sql") : Value(QString())},
        {QStringLiteral("parameters"),
            arguments.value(u"parameters").isNull() ? Value(ValueList {})
                                                    : arguments.value(u"parameters")}};
    try {
        Value rows = sqliteQuery(registry, arguments, metadata);
        metadata.insert(QStringLiteral("executedAt"), DateTime::nowLocal().toIso8601String());
        return ValueMap {{QStringLiteral("success"), true}, {QStringLiteral("data"), rows},
            {QStringLiteral("metadata"), metadata}};
    } catch (...) {
        const QString text = toolFailureText(std::current_exception());
        // The failure text goes into the answer, while the log line records only that a query
        // failed.
        toolLog().error(QStringLiteral("Error executing SQLite query"));
        metadata.insert(QStringLiteral("executedAt"), DateTime::nowLocal().toIso8601String());
        return ValueMap {{QStringLiteral("success"), false}, {QStringLiteral("error"), text},
            {QStringLiteral("metadata"), metadata}};
    }
}

// ---- get_users_metrics ----

namespace {

// The part before the first dot, as in "sleep" for "sleep.duration"; a name without a dot is its
// own domain.
QString domainOf(const QString &variable)
{
    return variable.section(u'.', 0, 0);
}

// Takes the list by value, so the metric's own order is left untouched.
QStringList sortedIntegrations(QStringList integrations)
{
    std::sort(integrations.begin(), integrations.end());
    return integrations;
}

ValueList rollupNames(const VelmoraQuerableMetric &metric)
{
    ValueList names;
    for (const RollupType type : metric.validRollupTypes())
        names.push_back(rollupTypeName(type));
    return names;
}

} // namespace

// Lists the metrics that pass the optional filters, grouped by domain, with counts and a one-line
// summary. The filters are combined, so a metric must satisfy all that are given, and the text
// filters ignore case.
Value getUsersMetricsTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    try {
        const QString domain
            = optionalText(arguments, QStringLiteral("domain")).value_or(QString()).toLower();
        const QString integration
            = optionalText(arguments, QStringLiteral("integration")).value_or(QString()).toLower();
        const QString search
            = optionalText(arguments, QStringLiteral("search")).value_or(QString()).toLower();
        const bool onlyAvailable
            = optionalBool(arguments, QStringLiteral("onlyAvailable")).value_or(true);

        // A provider from the registry is preferred, and the process-wide instance serves when
        // none is registered. `registered` stays in scope for the whole block, as `provider` may
        // refer to the object it points to.
        auto registered = registry.tryFind<QueryableMetricsProvider>();
        QueryableMetricsProvider &provider
            = registered ? *registered : QueryableMetricsProvider::instance();
        if (!provider.isInitialized())
            provider.initialize();
        // The full catalogue is kept beside the filtered list because the totals per domain are
        // counted from it.
        const std::vector<VelmoraQuerableMetric> all = provider.allMetrics();
        const QHash<QString, bool> availability = provider.metricAvailability();

        std::vector<VelmoraQuerableMetric> listed
            = onlyAvailable ? provider.availableMetrics() : all;
        // An empty filter text counts as not given. The integration has to match a supported one
        // in full, whereas the search text may occur anywhere in the variable or the description.
        const auto keep = [&](const VelmoraQuerableMetric &m) {
            if (!domain.isEmpty() && domainOf(m.variable).toLower() != domain)
                return false;
            if (!integration.isEmpty()
                && std::none_of(m.supportedIntegrations.begin(), m.supportedIntegrations.end(),
                    [&](const QString &i) { return i.toLower() == integration; }))
                return false;
            if (!search.isEmpty() && !m.variable.toLower().contains(search)
                && !m.description.toLower().contains(search))
                return false;
            return true;
        };
        listed.erase(
            std::remove_if(listed.begin(), listed.end(), [&](const auto &m) { return !keep(m); }),
            listed.end());

        // std::map sorts its keys, so the order in which domains first appear is remembered
        // separately and used for the summary.
        QStringList domainOrder;
        std::map<QString, ValueList> groups;
        std::set<QString> active;
        for (const VelmoraQuerableMetric &metric : listed) {
            const QString metricDomain = domainOf(metric.variable);
            if (!groups.count(metricDomain))
                domainOrder << metricDomain;
            // A metric that the availability map does not know counts as having no data. This
            // matters with onlyAvailable off, when metrics without data are listed too.
            const bool hasData = availability.value(metric.variable, false);
            QStringList integrations;
            // Integrations are named only for metrics with data; for the others the list stays
            // empty, and they add nothing to the active integrations.
            if (hasData)
                for (const QString &supported : sortedIntegrations(metric.supportedIntegrations)) {
                    integrations << supported;
                    active.insert(supported);
                }
            groups[metricDomain].push_back(ValueMap {{QStringLiteral("variable"), metric.variable},
                {QStringLiteral("description"), metric.description},
                {QStringLiteral("hasData"), hasData},
                {QStringLiteral("integrations"), Value(integrations)},
                {QStringLiteral("isIntraDay"), metric.isIntraDay},
                {QStringLiteral("isCategorizable"), metric.isCategorizable()},
                {QStringLiteral("kind"), metricKindName(metric.kind)},
                {QStringLiteral("validRollups"), rollupNames(metric)}});
        }

        ValueMap domains;
        int64_t totalAvailable = 0, totalMetrics = 0;
        QStringList groupTexts;
        for (const QString &name : domainOrder) {
            const int64_t available = int64_t(groups[name].size());
            // `available` counts the metrics left after filtering, and `total` counts the domain
            // in the full catalogue. If a search keeps 3 of a domain's 12 metrics, the result is 3
            // and 12. Domains with nothing left do not appear and add nothing to totalMetrics.
            const int64_t total = std::count_if(all.begin(), all.end(),
                [&](const VelmoraQuerableMetric &m) { return domainOf(m.variable) == name; });
            domains.insert(name,
                ValueMap {{QStringLiteral("metrics"), groups[name]},
                    {QStringLiteral("available"), available}, {QStringLiteral("total"), total}});
            totalAvailable += available;
            totalMetrics += total;
            groupTexts << QStringLiteral("%1: %2 metrics").arg(name).arg(available);
        }
        // Comes out sorted and without duplicates, because std::set keeps it that way.
        QStringList activeList(active.begin(), active.end());
        QString summary = QStringLiteral("You have %1 metrics with data").arg(totalAvailable);
        if (!activeList.isEmpty())
            summary += QStringLiteral(" from ") + activeList.join(QStringLiteral(", "));
        summary += QStringLiteral(". ");
        if (!groupTexts.isEmpty())
            summary += groupTexts.join(QStringLiteral(", ")) + u'.';
        return ValueMap {{QStringLiteral("domains"), domains},
            {QStringLiteral("totalAvailable"), totalAvailable},
            {QStringLiteral("totalMetrics"), totalMetrics},
            {QStringLiteral("activeIntegrations"), Value(activeList)},
            {QStringLiteral("summary"), summary}};
    } catch (...) {
        toolLog().error(QStringLiteral("Error in getUsersMetricsTool"),
            toolFailureText(std::current_exception()));
        throw;
    }
}

} // namespace velmora
