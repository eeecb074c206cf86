/*
 * Answers the sleep part of a metric query with one flat list of key-value rows. Oura, Polar and
 * Apple Health share one path: a SourceQuery describes the table, runSourceQuery selects the
 * columns, canonicalRow turns each result into keys, and the provider and computed fields follow.
 * Garmin and intervals have readers of their own. getSleepForRangeMap picks the sources, joins
 * their rows, stops at the first failure and runs the joined rows through the calendar date step
 * at the end.
 */
#include "features/sleep/data/queries/get_sleep_for_range_map.h"

#include "core/foundation/utils/date_utils.h"
#include "features/sleep/data/queries/sleep_lookups.h"
#include "features/sleep/domain/mappers/sleep_mappers.h"
#include "stores/database/velmora_database.h"

namespace velmora {
namespace {

using T = SleepMetricValueType;

// Reads a stored value as the type its column is declared to have. A number, time or flag column
// that holds something other than a number gives null, and canonicalRow then leaves the key out.
// Text columns take other kinds of value as their display text.
Value readValue(const Value &stored, T type)
{
    if (stored.isNull())
        return {};
    switch (type) {
    case T::stringType:
        return stored.isString() ? stored : Value(stored.toDisplayString());
    case T::intType:
        return stored.isNumber() ? Value(stored.toInt()) : Value();
    case T::doubleType:
        return stored.isNumber() ? Value(stored.toDouble()) : Value();
    case T::dateTimeType:
        // The stored number counts seconds since the epoch, while tryParseSleepDay reads a bare
        // integer as milliseconds.
        return stored.isNumber() ? Value(DateTime::fromSecondsSinceEpoch(stored.toInt())) : Value();
    case T::boolType:
        return stored.isNumber() ? Value(stored.toInt() != 0) : Value();
    }
    return {};
}

// How each selected column becomes row keys, worked out once per read rather than per row.
struct CanonicalColumn
{
    QString column;
    T type;
    QStringList keys; // "sleep.<field>" for each field the column feeds
    // The stored integer is whole minutes and is multiplied by 60 on reading.
    bool minutes;
    bool isDate;
    bool isId;
};

// Skipped columns get no entry. A column that feeds no field keeps an empty key list but can still
// supply the date or the id, and a column without a declared type is read as text.
std::vector<CanonicalColumn> canonicalColumns(const QHash<QString, QStringList> &columnMap,
    const QHash<QString, SleepMetricValueType> &columnTypes, const QStringList &selectedColumns,
    const QString &dateColumn, const QString &idColumn, const QSet<QString> &skippedColumns,
    const QSet<QString> &minuteColumns)
{
    std::vector<CanonicalColumn> out;
    for (const QString &column : selectedColumns) {
        if (skippedColumns.contains(column))
            continue;
        QStringList keys;
        for (const QString &field : columnMap.value(column))
            keys << QStringLiteral("sleep.") + field;
        out.push_back({column, columnTypes.value(column, T::stringType), keys,
            minuteColumns.contains(column), column == dateColumn, column == idColumn});
    }
    return out;
}

ValueMap canonicalRow(const std::vector<CanonicalColumn> &columns, const ValueMap &resultRow)
{
    static const QString kDateKey = QStringLiteral("date");
    static const QString kIdKey = QStringLiteral("id");
    ValueMap row;
    row.reserve(columns.size() + 8);
    for (const CanonicalColumn &c : columns) {
        Value value = readValue(resultRow.value(c.column), c.type);
        if (value.isNull())
            continue;
        // Only integers are scaled: 450 stored minutes become 27000 seconds, while a double passes
        // unchanged.
        if (c.minutes && value.isInt())
            value = value.toInt() * 60;
        for (const QString &key : c.keys)
            row.insert(key, value);
        if (c.isDate)
            row.insert(kDateKey, value);
        if (c.isId)
            row.insert(kIdKey, value);
    }
    return row;
}

// What sets one source's query apart from another's. The definitions and the column map are held
// by reference, so they must live at least as long as the descriptor, which the functions below
// keep as a static.
struct SourceQuery
{
    QString key;
    QString table;
    QHash<QString, T> baseTypes;
    QStringList baseColumns;
    const std::vector<SleepMetricDefinition> &definitions;
    const QHash<QString, QStringList> &columnMap;
    // The range is tested on this column, the end of the night in all three descriptors; rows are
    // sorted by orderColumn, the start.
    QString rangeColumn;
    QString orderColumn;
    QString dateColumn;
    QString idColumn;
};

// Runs one source's query and shapes its rows, latest start first. Table and column names are
// written into the SQL text, since SQL takes no bound parameter for a name; the range and the
// sleep type are bound.
Result<QueryRows> runSourceQuery(VelmoraDatabase &database, const SourceQuery &q,
    const DateTime &start, const DateTime &end, const QStringList &fields, bool longSleepOnly)
{
    const auto selection
        = buildSleepQuerySelection(q.baseTypes, q.baseColumns, q.definitions, fields);
    QStringList quoted;
    for (const QString &c : selection.selectedColumns)
        quoted << u'"' + c + u'"';
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE \"%3\" BETWEEN ? AND ?")
                      .arg(quoted.join(QStringLiteral(", ")), q.table, q.rangeColumn);
    // The end is compared with a moment, so one day is added: an end of 3 May 00:00 still takes
    // the night that ends on 3 May at 07:00. BETWEEN includes both bounds.
    ValueList params {start, end.add(Duration::days(1))};
    // Of the callers here only the Oura one can set this. SQL lets rows be filtered on a column
    // that is not selected.
    if (longSleepOnly) {
        sql += QStringLiteral(" AND \"type\" = ?");
        params.push_back(QStringLiteral("long_sleep"));
    }
    sql += QStringLiteral(" ORDER BY \"%1\" DESC").arg(q.orderColumn);
    auto rows = database.select(sql, params);
    if (rows.isFailure())
        return rows.error();
    const bool apple = q.key == QLatin1String("apple_health");
    // These two go into the provider key and label, read from the raw row below, and are kept out
    // of the sleep fields.
    static const QSet<QString> appleSkipped {
        QStringLiteral("source_device_id"), QStringLiteral("source_name")};
    // The Apple Health rows keep whole minutes; the metric rows hold seconds for every source.
    static const QSet<QString> appleMinutes {QStringLiteral("total_sleep_duration"),
        QStringLiteral("rem_sleep_duration"), QStringLiteral("deep_sleep_duration"),
        QStringLiteral("light_sleep_duration"), QStringLiteral("awake_duration"),
        QStringLiteral("unrecognized_sleep_duration"), QStringLiteral("latency"),
        QStringLiteral("time_in_bed")};
    QueryRows out;
    out.reserve(size_t(rows.value().size()));
    const auto columns = canonicalColumns(q.columnMap, selection.columnTypes,
        selection.selectedColumns, q.dateColumn, q.idColumn,
        apple ? appleSkipped : QSet<QString> {}, apple ? appleMinutes : QSet<QString> {});
    static const QString kIntegration = QStringLiteral("integration");
    for (const ValueMap &r : rows.value()) {
        // The order matters: the computed fields read the start, end and date that canonicalRow
        // has put into the row.
        ValueMap row = canonicalRow(columns, r);
        if (apple)
            addSleepProviderMetadata(row, q.key, r.value(u"source_device_id").asString(),
                r.value(u"source_name").asString());
        else
            addSleepProviderMetadata(row, q.key);
        addCommonComputedSleepFields(row, selection.requestedFields);
        row.insert(kIntegration, q.key);
        out.push_back(std::move(row));
    }
    return out;
}

// The start of a value's day, tried by kind: a time, an integer in milliseconds, then text that
// parses as a time. Null, other kinds and unreadable text give no day, and the caller moves on to
// its next key.
std::optional<DateTime> tryParseSleepDay(const Value &v)
{
    if (v.isDateTime())
        return v.toDateTime().toLocal().startOfDay();
    if (v.isInt())
        return DateTime::fromMillisecondsSinceEpoch(v.toInt()).startOfDay();
    if (v.isString())
        if (auto t = DateTime::tryParse(v.toString()))
            return t->toLocal().startOfDay();
    return std::nullopt;
}

// Fills sleep.calendar_date unless the row already has it. The night's own date comes before its
// start time: a night begun on 2 May at 23:10 and dated 3 May gets 3 May, and only without a
// readable date would it get 2 May. With no readable day the row stays as it was.
ValueMap enrichCalendarDate(ValueMap row)
{
    if (row.contains(u"sleep.calendar_date"))
        return row;
    for (const char *key : {"sleep.date", "date", "sleep.start_time"})
        if (auto day = tryParseSleepDay(row.value(QString::fromLatin1(key)))) {
            row.insert(QStringLiteral("sleep.calendar_date"), sleepCalendarDateString(*day));
            return row;
        }
    return row;
}

// Puts "sleep." before bare keys. A key with a dot or one of the four kept names passes as it is,
// so "duration" becomes "sleep.duration" and "sleep.duration" is not prefixed twice.
ValueMap addSleepPrefix(const ValueMap &row)
{
    static const QSet<QString> kept {QStringLiteral("integration"), QStringLiteral("id"),
        QStringLiteral("date"), QStringLiteral("tags")};
    ValueMap out;
    out.reserve(size_t(row.size()));
    for (const auto &[key, value] : row)
        out.insert(
            key.contains(u'.') || kept.contains(key) ? key : QStringLiteral("sleep.") + key, value);
    return out;
}

// The descriptor is built on the first call and shared by later ones. A night counts by when it
// ends, through bedtime_end, while its date comes from the day column.
const SourceQuery &ouraQuery()
{
    static const SourceQuery q {QStringLiteral("oura"), QStringLiteral("oura_sleeps"),
        {{QStringLiteral("id"), T::stringType}, {QStringLiteral("bedtime_start"), T::dateTimeType},
            {QStringLiteral("bedtime_end"), T::dateTimeType},
            {QStringLiteral("day"), T::stringType}},
        {QStringLiteral("id"), QStringLiteral("bedtime_start"), QStringLiteral("bedtime_end"),
            QStringLiteral("day")},
        ouraSleepMetricDefinitions(), ouraSleepColumnToVariableMap(), QStringLiteral("bedtime_end"),
        QStringLiteral("bedtime_start"), QStringLiteral("day"), QStringLiteral("id")};
    return q;
}

// No id column is listed for this source, so date serves as both the date and the id of a night.
const SourceQuery &polarQuery()
{
    static const SourceQuery q {QStringLiteral("polar"), QStringLiteral("polar_sleeps"),
        {{QStringLiteral("start_time"), T::dateTimeType},
            {QStringLiteral("end_time"), T::dateTimeType}, {QStringLiteral("date"), T::stringType}},
        {QStringLiteral("start_time"), QStringLiteral("end_time"), QStringLiteral("date")},
        polarSleepMetricDefinitions(), polarSleepColumnToVariableMap(), QStringLiteral("end_time"),
        QStringLiteral("start_time"), QStringLiteral("date"), QStringLiteral("date")};
    return q;
}

// The two source columns are among the base columns because runSourceQuery reads them from each
// raw row to build the provider key and label.
const SourceQuery &appleQuery()
{
    static const SourceQuery q {QStringLiteral("apple_health"),
        QStringLiteral("apple_health_sleeps"),
        {{QStringLiteral("id"), T::stringType}, {QStringLiteral("bedtime_start"), T::dateTimeType},
            {QStringLiteral("bedtime_end"), T::dateTimeType},
            {QStringLiteral("day"), T::stringType},
            {QStringLiteral("source_device_id"), T::stringType},
            {QStringLiteral("source_name"), T::stringType}},
        {QStringLiteral("id"), QStringLiteral("bedtime_start"), QStringLiteral("bedtime_end"),
            QStringLiteral("day"), QStringLiteral("source_device_id"),
            QStringLiteral("source_name")},
        appleHealthSleepMetricDefinitions(), appleHealthSleepColumnToVariableMap(),
        QStringLiteral("bedtime_end"), QStringLiteral("bedtime_start"), QStringLiteral("day"),
        QStringLiteral("id")};
    return q;
}

// Reads whole nights through the Sleep model, whatever fields were asked for. One row that cannot
// be converted fails the whole read.
Result<QueryRows> garminRows(VelmoraDatabase &database, const DateTime &start, const DateTime &end)
{
    auto rows = getGarminSleepForRange(database, start, end);
    if (rows.isFailure())
        return rows.error();
    QueryRows out;
    for (const TableRow &row : rows.value()) {
        auto sleep = sleepFromGarmin(row);
        if (sleep.isFailure())
            return sleep.error();
        ValueMap map = convertToDomainPrefixed(sleep.value().toMapDomainPrefixed());
        map.insert(QStringLiteral("integration"), QStringLiteral("garmin"));
        out.push_back(std::move(map));
    }
    return out;
}

// intervals.icu's wellness days carry a night's length, score and heart rate without its times;
// the metric availability counts them as sleep, so the query answers them too.
Result<QueryRows> intervalsRows(
    VelmoraDatabase &database, const DateTime &start, const DateTime &end)
{
    // Both bounds are inclusive and taken as given, with no day added. These rows come oldest
    // first, the other sources' latest start first.
    auto rows = database.selectRows(VelmoraDatabase::intervalsSleeps(),
        Where {QStringLiteral("\"date\" >= ? AND \"date\" <= ?"), {Value(start), Value(end)}},
        QStringLiteral("\"date\" ASC"));
    if (rows.isFailure())
        return rows.error();
    QueryRows out;
    for (const TableRow &r : rows.value()) {
        ValueMap map;
        map.insert(QStringLiteral("id"), r.value(u"id"));
        map.insert(QStringLiteral("date"), r.value(u"date"));
        map.insert(QStringLiteral("integration"), QStringLiteral("intervals"));
        map.insert(QStringLiteral("sleep.integration"), QStringLiteral("intervals"));
        map.insert(QStringLiteral("sleep.date"), r.value(u"date"));
        for (const auto &[column, name] : {std::pair {"sleep_secs", "sleep.duration"},
                 {"sleep_score", "sleep.sleep_score"}, {"avg_sleeping_h_r", "sleep.hr_average"}}) {
            // By SQL name: the fields are spelled otherwise ("avgSleepingHR").
            const int at = r.table().indexOfColumn(QString::fromLatin1(column));
            // A column the table lacks, or a null in it, leaves the key out instead of storing a
            // null.
            if (at >= 0 && !r.values()[size_t(at)].isNull())
                map.insert(QString::fromLatin1(name), r.values()[size_t(at)]);
        }
        out.push_back(std::move(map));
    }
    return out;
}

} // namespace

// Order and duplicates are kept: "sleep.duration" and "duration" both give "duration", while
// "oura.sleep.duration" has three parts and gives nothing.
QStringList extractFieldNamesFromVariables(const QStringList &variables)
{
    QStringList out;
    for (const QString &v : variables) {
        const QStringList parts = v.split(u'.');
        if (parts.size() == 2)
            out << parts[1];
        else if (parts.size() == 1)
            out << v;
    }
    return out;
}

ValueMap convertToDomainPrefixed(const ValueMap &map)
{
    ValueMap out;
    out.reserve(size_t(map.size()));
    for (const auto &[key, value] : map) {
        // "<domain>.sleep.<rest>" becomes "sleep.<rest>".
        const qsizetype first = key.indexOf(u'.');
        // The 7 covers the dot and "sleep.": in "oura.sleep.duration" the dot is at 4 and the rest
        // starts at 11. A key with nothing after "sleep." is kept whole, as is "sleep.duration".
        if (first >= 0 && QStringView(key).mid(first + 1).startsWith(QLatin1String("sleep."))
            && key.size() > first + 7)
            out.insert(QStringLiteral("sleep.") + key.mid(first + 7), value);
        else
            out.insert(key, value);
    }
    return out;
}

// The key and the label are built from the same three inputs, so they describe the same provider.
// Without a source id and name they rest on the integration alone.
void addSleepProviderMetadata(ValueMap &row, const QString &integration,
    const std::optional<QString> &sourceId, const std::optional<QString> &sourceName)
{
    row.insert(QStringLiteral("sleep.provider_key"),
        buildSleepProviderKey(integration, sourceId, sourceName));
    row.insert(QStringLiteral("sleep.provider_label"),
        buildSleepProviderLabel(integration, sourceId, sourceName));
}

// Adds the fields worked out from the night's times. Names are compared in their bare form, such
// as "duration", and stored with the "sleep." prefix. A row without both a start and an end as
// times gets none of them, not even the weekday.
void addCommonComputedSleepFields(ValueMap &row, const QStringList &requested)
{
    const Value &startValue = row.value(u"sleep.start_time");
    const Value &endValue = row.value(u"sleep.end_time");
    if (!startValue.isDateTime() || !endValue.isDateTime())
        return;
    const DateTime start = startValue.toDateTime().toLocal();
    const DateTime end = endValue.toDateTime().toLocal();
    std::optional<DateTime> date;
    const Value &dateValue = row.value(u"date");
    if (dateValue.isDateTime())
        date = dateValue.toDateTime();
    else if (dateValue.isString())
        date = DateTime::tryParse(dateValue.toString());
    // The weekday follows the night's own date; the local start stands in when the date is missing
    // or does not parse.
    const DateTime day = date.value_or(start);
    // Only the requested fields are worked out; each clock time is read once.
    auto put = [&](const char *name, auto make) {
        if (requested.contains(QLatin1String(name)))
            row.insert(QStringLiteral("sleep.") + QLatin1String(name), Value(make()));
    };
    // A start at 23:10:30 local time gives 1390 minutes, 83430 seconds and 23 hours from midnight.
    // The minutes and hours drop the smaller units.
    const QTime from = start.time();
    const QTime to = end.time();
    put("duration", [&] { return end.difference(start).inSeconds(); });
    put("start_time_from_midnight_minutes",
        [&] { return int64_t(from.hour() * 60 + from.minute()); });
    put("start_time_from_midnight_seconds",
        [&] { return int64_t(from.hour() * 3600 + from.minute() * 60 + from.second()); });
    put("start_time_from_midnight_hours", [&] { return int64_t(from.hour()); });
    put("end_time_from_midnight_minutes", [&] { return int64_t(to.hour() * 60 + to.minute()); });
    put("end_time_from_midnight_seconds",
        [&] { return int64_t(to.hour() * 3600 + to.minute() * 60 + to.second()); });
    put("end_time_from_midnight_hours", [&] { return int64_t(to.hour()); });
    put("weekday", [&] { return getWeekDayString(day); });
    put("weekday_number", [&] { return int64_t(day.weekday()); });
}

// Works out the column plan for a single row; runSourceQuery makes the plan once and reuses it,
// which suits a loop over many rows.
ValueMap buildCanonicalSleepRowFromQuery(const QHash<QString, QStringList> &columnMap,
    const QHash<QString, SleepMetricValueType> &columnTypes, const QStringList &selectedColumns,
    const QString &dateColumn, const QString &idColumn, const ValueMap &resultRow,
    const QSet<QString> &skippedColumns, const QSet<QString> &minuteColumns)
{
    return canonicalRow(canonicalColumns(columnMap, columnTypes, selectedColumns, dateColumn,
                            idColumn, skippedColumns, minuteColumns),
        resultRow);
}

Result<QueryRows> ouraSleepForRangeWithSampleFilter(VelmoraDatabase &database,
    const DateTime &start, const DateTime &end, bool longSleepOnly, const QStringList &fields)
{
    return runSourceQuery(database, ouraQuery(), start, end, fields, longSleepOnly);
}

Result<QueryRows> polarSleepForRangeWithSampleFilter(VelmoraDatabase &database,
    const DateTime &start, const DateTime &end, const QStringList &fields)
{
    return runSourceQuery(database, polarQuery(), start, end, fields, false);
}

Result<QueryRows> appleHealthSleepForRangeWithSampleFilter(VelmoraDatabase &database,
    const DateTime &start, const DateTime &end, const QStringList &fields)
{
    return runSourceQuery(database, appleQuery(), start, end, fields, false);
}

// A single integration takes precedence over the list; with neither, all five sources are read. An
// unknown name adds no rows and is no failure. Rows stay grouped by source in the order read and
// are not sorted across sources.
Result<QueryRows> getSleepForRangeMap(VelmoraDatabase &database, const DateTime &start,
    const DateTime &end, const std::optional<QString> &integration, const QStringList &integrations,
    bool longSleepOnly, const QStringList &variables)
{
    // An empty name stands for all sources. A name listed twice is read once, so its nights are
    // not doubled.
    QStringList sources;
    if (integration)
        sources << *integration;
    else if (integrations.isEmpty())
        sources << QString();
    else
        for (const QString &i : integrations)
            if (!sources.contains(i))
                sources << i;
    const QStringList fields = extractFieldNamesFromVariables(variables);
    QueryRows out;
    auto append = [&](Result<QueryRows> part, bool prefix) -> VoidResult {
        if (part.isFailure())
            return part.error();
        for (ValueMap &row : part.value())
            out.push_back(prefix ? addSleepPrefix(row) : std::move(row));
        return {};
    };
    for (const QString &source : sources) {
        VoidResult r;
        if (source == QLatin1String("oura"))
            r = append(
                ouraSleepForRangeWithSampleFilter(database, start, end, longSleepOnly, fields),
                true);
        else if (source == QLatin1String("polar"))
            r = append(polarSleepForRangeWithSampleFilter(database, start, end, fields), true);
        else if (source == QLatin1String("apple_health"))
            r = append(
                appleHealthSleepForRangeWithSampleFilter(database, start, end, fields), false);
        else if (source == QLatin1String("garmin"))
            r = append(garminRows(database, start, end), false);
        else if (source == QLatin1String("intervals"))
            r = append(intervalsRows(database, start, end), false);
        else if (source.isEmpty()) {
            // Each read starts only if the one before succeeded, so r holds the first failure or
            // the result of the last read.
            if ((r = append(
                     ouraSleepForRangeWithSampleFilter(database, start, end, longSleepOnly, fields),
                     true))
                    .isSuccess()
                && (r = append(
                        polarSleepForRangeWithSampleFilter(database, start, end, fields), true))
                       .isSuccess()
                && (r = append(garminRows(database, start, end), false)).isSuccess()
                && (r = append(intervalsRows(database, start, end), false)).isSuccess())
                r = append(
                    appleHealthSleepForRangeWithSampleFilter(database, start, end, fields), false);
        }
        if (r.isFailure())
            return r.error();
    }
    // Done on the joined list, so the nights of every source go through the same date rule.
    for (ValueMap &row : out)
        row = enrichCalendarDate(std::move(row));
    return out;
}

// The reader keeps a reference to the database, which must outlive it. It does not limit Oura to
// long sleeps, and it leaves the choice of sources to the request's list.
MetricQueryReaders::RangeReader makeSleepMetricReader(VelmoraDatabase &database)
{
    return [&database](const MetricReadRequest &request) -> Result<QueryRows> {
        return getSleepForRangeMap(database, request.start, request.end, std::nullopt,
            request.integrations, false, request.variables);
    };
}

} // namespace velmora
