/*
 * Finds stored nights of Oura, Polar, Apple Health and Garmin and turns them into Sleep models.
 * Lookups by range and by day share sleepForRange, which merges the sources and sorts by latest
 * end; the two differ in the Polar query they hand in. getSleepById tries the tables one at a
 * time. The search list reads rows straight into its own result type, and the field averages are
 * taken over the models of the last 28 days. The first failure ends a lookup.
 */
#include "features/sleep/data/queries/sleep_lookups.h"

#include "features/sleep/domain/mappers/sleep_mappers.h"
#include "features/sleep/integrations/apple_health/apple_health_sleep_queries.h"
#include "stores/database/velmora_database.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

using Converter = Result<Sleep> (*)(const TableRow &);

// Takes the query's result as it is, so callers can nest the query in the call and a failed one
// passes straight through. Rows keep their order, and one row that cannot be converted fails the
// whole list.
Result<std::vector<Sleep>> convertAll(const Result<QList<TableRow>> &rows,
    const std::function<Result<Sleep>(const TableRow &)> &convert)
{
    if (rows.isFailure())
        return rows.error();
    std::vector<Sleep> out;
    out.reserve(size_t(rows.value().size()));
    for (const TableRow &row : rows.value()) {
        auto s = convert(row);
        if (s.isFailure())
            return s.error();
        out.push_back(std::move(s).value());
    }
    return out;
}

// Both bounds are included. The column name is written into the SQL text and the two times are
// bound.
Where between(const char *column, const DateTime &a, const DateTime &b)
{
    return Where {
        QStringLiteral("\"%1\" BETWEEN ? AND ?").arg(QString::fromLatin1(column)), {a, b}};
}

// The sort is stable, so nights that end at the same moment keep the order they were merged in.
void sortLatestEndFirst(std::vector<Sleep> &nights)
{
    std::stable_sort(nights.begin(), nights.end(),
        [](const Sleep &a, const Sleep &b) { return a.endTime > b.endTime; });
}

// These four wrappers give the mappers one shape, a single row in and a Sleep out, so getSleepById
// can hold them as plain function pointers in a table.
Result<Sleep> fromGarmin(const TableRow &r)
{
    return sleepFromGarmin(r);
}
Result<Sleep> fromPolar(const TableRow &r)
{
    return sleepFromPolar(r);
}
Result<Sleep> fromOura(const TableRow &r)
{
    return sleepFromOura(r);
}
Result<Sleep> fromApple(const TableRow &r)
{
    return sleepFromAppleHealth(r, {}, true);
}

// Only the int64_t form has a body, so use with another type does not build. A value that is no
// number gives an empty optional, which keeps a missing score apart from a score of 0.
template<typename T> std::optional<T> opt(const Value &v);
template<> std::optional<int64_t> opt(const Value &v)
{
    return v.isNumber() ? std::optional<int64_t>(v.toInt()) : std::nullopt;
}

// The way back from opt: an empty optional becomes a null Value, so toMap keeps the key.
Value optValue(const std::optional<int64_t> &v)
{
    return v ? Value(*v) : Value();
}

} // namespace

// Compares calendar days, not moments, so no day is added to the end as it is for Oura and Apple
// Health. It returns raw rows, which the metric query and the lookups here each convert in their
// own way.
Result<QList<TableRow>> getGarminSleepForRange(
    VelmoraDatabase &database, const DateTime &start, const DateTime &end)
{
    return database.selectRows(VelmoraDatabase::garminSleeps(),
        Where {QStringLiteral("\"calendar_date\" BETWEEN ? AND ?"),
            {sleepCalendarDateString(start), sleepCalendarDateString(end)}},
        QStringLiteral("\"start_time\" DESC"));
}

// Counts a night by when it starts: one begun on 2 May at 23:00 is outside a range that opens on 3
// May at 00:00. getPolarSleepEndingInRange is the counterpart by end.
Result<std::vector<Sleep>> getPolarSleepForRange(
    VelmoraDatabase &database, const DateTime &start, const DateTime &end)
{
    return convertAll(database.selectRows(VelmoraDatabase::polarSleeps(),
                          between("start_time", start, end), QStringLiteral("\"start_time\" DESC")),
        fromPolar);
}

Result<std::vector<Sleep>> getOuraSleepForRange(
    VelmoraDatabase &database, const DateTime &start, const DateTime &end, bool longSleepOnly)
{
    // Tested on the end of the night, with the same added day as the metric query's range, so both
    // pick the same Oura nights for the same bounds.
    Where where = between("bedtime_end", start, end.add(Duration::days(1)));
    if (longSleepOnly)
        where = where && Where::equals({{QStringLiteral("type"), QStringLiteral("long_sleep")}});
    return convertAll(database.selectRows(VelmoraDatabase::ouraSleeps(), where,
                          QStringLiteral("\"bedtime_start\" DESC")),
        fromOura);
}

// Uses the same bounds as Oura. The nights come without the vitals that getSleepById adds.
Result<std::vector<Sleep>> getAppleHealthSleepForRange(
    VelmoraDatabase &database, const DateTime &start, const DateTime &end)
{
    return convertAll(database.selectRows(VelmoraDatabase::appleHealthSleeps(),
                          between("bedtime_end", start, end.add(Duration::days(1))),
                          QStringLiteral("\"bedtime_start\" DESC")),
        fromApple);
}

namespace {

using PolarQuery = std::function<Result<std::vector<Sleep>>(
    VelmoraDatabase &, const DateTime &, const DateTime &)>;

// The parameter getPolarSleepForRange hides the function of that name, so the calls inside run
// whichever query the caller handed in. Without an integration the four sources are merged; an
// unknown name gives an empty list, not a failure. Names are compared exactly as given, while
// getSleepById lower-cases them first.
Result<std::vector<Sleep>> sleepForRange(VelmoraDatabase &database, const DateTime &start,
    const DateTime &end, const std::optional<QString> &integration, bool longSleepOnly,
    const PolarQuery &getPolarSleepForRange)
{
    std::vector<Sleep> nights;
    auto append = [&](Result<std::vector<Sleep>> part) -> VoidResult {
        if (part.isFailure())
            return part.error();
        for (Sleep &s : part.value())
            nights.push_back(std::move(s));
        return {};
    };
    // Wrapped in a lambda so that Garmin's table is read only when a branch calls it.
    auto garmin
        = [&]() { return convertAll(getGarminSleepForRange(database, start, end), fromGarmin); };
    VoidResult r;
    if (!integration) {
        // A fixed merge order before the sort: Oura, Polar, Apple Health, Garmin.
        if ((r = append(getOuraSleepForRange(database, start, end, longSleepOnly))).isFailure()
            || (r = append(getPolarSleepForRange(database, start, end))).isFailure()
            || (r = append(getAppleHealthSleepForRange(database, start, end))).isFailure()
            || (r = append(garmin())).isFailure())
            return r.error();
    } else if (*integration == QLatin1String("oura"))
        r = append(getOuraSleepForRange(database, start, end, longSleepOnly));
    else if (*integration == QLatin1String("polar"))
        r = append(getPolarSleepForRange(database, start, end));
    else if (*integration == QLatin1String("apple_health"))
        r = append(getAppleHealthSleepForRange(database, start, end));
    else if (*integration == QLatin1String("garmin"))
        r = append(garmin());
    if (r.isFailure())
        return r.error();
    sortLatestEndFirst(nights);
    return nights;
}

// A night belongs to the day it ends on: last night's sleep, begun the evening before.
Result<std::vector<Sleep>> getPolarSleepEndingInRange(
    VelmoraDatabase &database, const DateTime &start, const DateTime &end)
{
    return convertAll(database.selectRows(VelmoraDatabase::polarSleeps(),
                          between("end_time", start, end), QStringLiteral("\"start_time\" DESC")),
        fromPolar);
}

} // namespace

Result<std::vector<Sleep>> getSleepForRange(VelmoraDatabase &database, const DateTime &start,
    const DateTime &end, const std::optional<QString> &integration, bool longSleepOnly)
{
    return sleepForRange(database, start, end, integration, longSleepOnly, getPolarSleepForRange);
}

Result<std::vector<Sleep>> getSleepForDate(
    VelmoraDatabase &database, const DateTime &date, const std::optional<QString> &integration)
{
    // The bounds are local, 00:00:00 to 23:59:59 of the day. With the Polar query by end, a night
    // from 2 May 23:00 to 3 May 07:00 is found under 3 May; by start it would be found under 2
    // May.
    const DateTime start = date.toLocal().startOfDay();
    const DateTime end = DateTime::local(start.year(), start.month(), start.day(), 23, 59, 59);
    return sleepForRange(database, start, end, integration, false, getPolarSleepEndingInRange);
}

// Tries the sources in the order of its table and returns the first match, so without an
// integration an id held by two sources goes to the earlier one. No match, or an integration not
// in the table, gives an empty optional rather than a failure.
Result<std::optional<Sleep>> getSleepById(
    VelmoraDatabase &database, const QString &id, const std::optional<QString> &integration)
{
    struct Source
    {
        QString key;
        const TableDescriptor &table;
        // The column the id is matched against; Polar nights are found by their date.
        const char *column;
        Converter convert;
    };
    const std::vector<Source> sources {
        {QStringLiteral("polar"), VelmoraDatabase::polarSleeps(), "date", fromPolar},
        {QStringLiteral("oura"), VelmoraDatabase::ouraSleeps(), "id", fromOura},
        {QStringLiteral("garmin"), VelmoraDatabase::garminSleeps(), "summary_id", fromGarmin},
        {QStringLiteral("apple_health"), VelmoraDatabase::appleHealthSleeps(), "id", fromApple},
    };
    const QString wanted = integration ? integration->toLower() : QString();
    for (const Source &source : sources) {
        if (integration && source.key != wanted)
            continue;
        // Search results give Polar nights the id "<date>-polar", and the six characters of the
        // suffix come off before the date is matched. This happens only when the integration is
        // named, so such an id has to come with it.
        QString key = id;
        if (integration && source.key == QLatin1String("polar")
            && key.endsWith(QLatin1String("-polar")))
            key.chop(6);
        auto row = database.selectFirst(
            source.table, Where::equals({{QString::fromLatin1(source.column), key}}));
        if (row.isFailure())
            return row.error();
        if (!row.value())
            continue;
        auto sleep = source.convert(*row.value());
        if (sleep.isFailure())
            return sleep.error();
        if (source.key == QLatin1String("apple_health")) {
            // An Apple Health night gets its vitals in a further step, and a failure there fails
            // the lookup although the night was found.
            auto enriched = enrichAppleHealthSleepWithVitals(database, std::move(sleep).value());
            if (enriched.isFailure())
                return enriched.error();
            return std::optional<Sleep>(std::move(enriched).value());
        }
        return std::optional<Sleep>(std::move(sleep).value());
    }
    return std::optional<Sleep>();
}

QString SleepSessionSearchResult::providerKey() const
{
    return storedProviderKey ? *storedProviderKey : buildSleepProviderKey(integration);
}

QString SleepSessionSearchResult::providerLabel() const
{
    return storedProviderLabel ? *storedProviderLabel : buildSleepProviderLabel(integration);
}

// Every key is present in the map: a missing time or score is written as null, and dates and times
// as ISO 8601 text.
ValueMap SleepSessionSearchResult::toMap() const
{
    return ValueMap {{QStringLiteral("id"), id}, {QStringLiteral("type"), type},
        {QStringLiteral("date"), date.toIso8601String()},
        {QStringLiteral("startTime"), startTime ? Value(startTime->toIso8601String()) : Value()},
        {QStringLiteral("endTime"), endTime ? Value(endTime->toIso8601String()) : Value()},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("sleepScore"), optValue(sleepScore)},
        {QStringLiteral("readinessScore"), optValue(readinessScore)},
        {QStringLiteral("hrAvg"), optValue(hrAvg)}, {QStringLiteral("hrvAvg"), optValue(hrvAvg)},
        {QStringLiteral("remSleepDuration"), optValue(remSleepDuration)},
        {QStringLiteral("deepSleepDuration"), optValue(deepSleepDuration)},
        {QStringLiteral("lightSleepDuration"), optValue(lightSleepDuration)},
        {QStringLiteral("integration"), integration},
        {QStringLiteral("providerKey"), providerKey()},
        {QStringLiteral("providerLabel"), providerLabel()},
        {QStringLiteral("resultType"), QStringLiteral("sleep")}};
}

// Reads the four tables in full, with no date range, and lists their nights newest date first. The
// sources fill different fields: readiness comes from Oura alone, and Garmin rows bring no heart
// rate or HRV. Fields a source does not fill stay empty. A day that cannot be parsed in one row
// fails the whole list.
Result<std::vector<SleepSessionSearchResult>> getSleepSearchResults(VelmoraDatabase &database)
{
    std::vector<SleepSessionSearchResult> out;
    auto day = [](const Value &v) -> Result<DateTime> { return parseSleepDay(v.toString()); };
    auto time = [](const Value &v) {
        return v.isNull() ? std::nullopt : std::optional<DateTime>(v.toDateTime().toLocal());
    };
    // Runs build over one table's rows and appends the results to out. The steps below go on only
    // while r is a success, so the first failure skips the remaining tables.
    auto read = [&](const TableDescriptor &table, const QString &order,
                    const std::function<Result<SleepSessionSearchResult>(const TableRow &)> &build)
        -> VoidResult {
        auto rows = database.selectRows(table, {}, order);
        if (rows.isFailure())
            return rows.error();
        for (const TableRow &row : rows.value()) {
            auto r = build(row);
            if (r.isFailure())
                return r.error();
            out.push_back(std::move(r).value());
        }
        return {};
    };
    auto c = [](const TableRow &row, const char *column) -> const Value & {
        return rowColumn(row, QString::fromLatin1(column));
    };
    VoidResult r = read(VelmoraDatabase::ouraSleeps(), QStringLiteral("\"day\" DESC"),
        [&](const TableRow &row) -> Result<SleepSessionSearchResult> {
            auto d = day(c(row, "day"));
            if (d.isFailure())
                return d.error();
            SleepSessionSearchResult s;
            s.id = c(row, "id").toString();
            s.type = c(row, "type").toString();
            s.date = d.value();
            s.startTime = time(c(row, "bedtime_start"));
            s.endTime = time(c(row, "bedtime_end"));
            s.duration = c(row, "total_sleep_duration").toInt();
            s.sleepScore = opt<int64_t>(c(row, "sleep_score"));
            s.readinessScore = opt<int64_t>(c(row, "readiness_score"));
            s.hrAvg = opt<int64_t>(c(row, "average_heart_rate"));
            s.hrvAvg = opt<int64_t>(c(row, "average_hrv"));
            s.remSleepDuration = opt<int64_t>(c(row, "rem_sleep_duration"));
            s.deepSleepDuration = opt<int64_t>(c(row, "deep_sleep_duration"));
            s.lightSleepDuration = opt<int64_t>(c(row, "light_sleep_duration"));
            s.integration = QStringLiteral("oura");
            return s;
        });
    if (r.isSuccess())
        r = read(VelmoraDatabase::polarSleeps(), QStringLiteral("\"start_time\" DESC"),
            [&](const TableRow &row) -> Result<SleepSessionSearchResult> {
                auto d = day(c(row, "date"));
                if (d.isFailure())
                    return d.error();
                SleepSessionSearchResult s;
                // Polar nights are identified by date. The suffix marks such an id, and
                // getSleepById takes it off again.
                s.id = c(row, "date").toString() + QStringLiteral("-polar");
                s.type = QStringLiteral("sleep");
                s.date = d.value();
                s.startTime = time(c(row, "start_time"));
                s.endTime = time(c(row, "end_time"));
                // The total is the sum of the three sleep stages: 4200 deep, 14400 light and 5400
                // REM give 24000.
                s.duration = c(row, "deep_sleep").toInt() + c(row, "light_sleep").toInt()
                    + c(row, "rem_sleep").toInt();
                s.sleepScore = opt<int64_t>(c(row, "sleep_score"));
                s.hrAvg = opt<int64_t>(c(row, "heart_rate_avg"));
                s.hrvAvg = opt<int64_t>(c(row, "hrv_avg"));
                s.remSleepDuration = opt<int64_t>(c(row, "rem_sleep"));
                s.deepSleepDuration = opt<int64_t>(c(row, "deep_sleep"));
                s.lightSleepDuration = opt<int64_t>(c(row, "light_sleep"));
                s.integration = QStringLiteral("polar");
                return s;
            });
    if (r.isSuccess())
        r = read(VelmoraDatabase::garminSleeps(), QStringLiteral("\"start_time\" DESC"),
            [&](const TableRow &row) -> Result<SleepSessionSearchResult> {
                auto d = day(c(row, "calendar_date"));
                if (d.isFailure())
                    return d.error();
                SleepSessionSearchResult s;
                // The same column getSleepById matches for Garmin, so the id leads back to this
                // night.
                s.id = c(row, "summary_id").toString();
                s.type = QStringLiteral("sleep");
                s.date = d.value();
                s.startTime = time(c(row, "start_time"));
                s.endTime = time(c(row, "end_time"));
                s.duration = c(row, "duration_in_seconds").toInt();
                s.sleepScore = opt<int64_t>(c(row, "sleep_score"));
                s.remSleepDuration = opt<int64_t>(c(row, "rem_sleep_in_seconds"));
                s.deepSleepDuration = opt<int64_t>(c(row, "deep_sleep_duration_in_seconds"));
                s.lightSleepDuration = opt<int64_t>(c(row, "light_sleep_duration_in_seconds"));
                s.integration = QStringLiteral("garmin");
                return s;
            });
    if (r.isSuccess())
        r = read(VelmoraDatabase::appleHealthSleeps(), QStringLiteral("\"bedtime_start\" DESC"),
            [&](const TableRow &row) -> Result<SleepSessionSearchResult> {
                auto d = day(c(row, "day"));
                if (d.isFailure())
                    return d.error();
                // Scales only a value that is there: 95 minutes give 5700 seconds, and a missing
                // stage stays empty rather than 0.
                auto seconds = [&](const char *column) {
                    auto m = opt<int64_t>(c(row, column));
                    return m ? std::optional<int64_t>(*m * 60) : std::nullopt;
                };
                SleepSessionSearchResult s;
                s.id = c(row, "id").toString();
                s.type = QStringLiteral("sleep");
                s.date = d.value();
                s.startTime = time(c(row, "bedtime_start"));
                s.endTime = time(c(row, "bedtime_end"));
                // Stored as minutes; results carry seconds like the other sources'.
                s.duration = c(row, "total_sleep_duration").toInt() * 60;
                s.hrAvg = opt<int64_t>(c(row, "heart_rate_avg"));
                s.hrvAvg = opt<int64_t>(c(row, "hrv_avg"));
                s.remSleepDuration = seconds("rem_sleep_duration");
                s.deepSleepDuration = seconds("deep_sleep_duration");
                s.lightSleepDuration = seconds("light_sleep_duration");
                s.integration = QStringLiteral("apple_health");
                const auto sourceId = c(row, "source_device_id").asString();
                const auto sourceName = c(row, "source_name").asString();
                // Stored with the result because providerKey() would otherwise build the key from
                // the integration alone, without the source id and name.
                s.storedProviderKey = buildSleepProviderKey(s.integration, sourceId, sourceName);
                s.storedProviderLabel
                    = buildSleepProviderLabel(s.integration, sourceId, sourceName);
                return s;
            });
    if (r.isFailure())
        return r.error();
    // The sort is stable, so nights of one date keep the order of reading: Oura, Polar, Garmin,
    // Apple Health, and within a source the order of its query.
    std::stable_sort(
        out.begin(), out.end(), [](const auto &a, const auto &b) { return a.date > b.date; });
    return out;
}

// Averages each field over the nights of the 28 days up to now; 28 times 86400 is 2419200 seconds.
// Field names are keys of Sleep's toMap, without a domain prefix being added or removed here.
Result<ValueMap> getAverageForSleepFields(
    VelmoraDatabase &database, const QStringList &fields, const DateTime &now)
{
    auto nights = getSleepForRange(database, now.subtract(Duration::seconds(2419200)), now);
    if (nights.isFailure())
        return nights.error();
    std::vector<ValueMap> maps;
    maps.reserve(nights.value().size());
    for (const Sleep &s : nights.value())
        maps.push_back(s.toMap());
    ValueMap out;
    for (const QString &key : fields) {
        double sum = 0;
        int64_t count = 0;
        for (const ValueMap &m : maps) {
            // Leaves out whatever is not a finite number without counting it, so a gap or a NaN
            // does not distort the average.
            auto add = [&](const Value &v) {
                if (v.isNumber() && std::isfinite(v.toDouble())) {
                    sum += v.toDouble();
                    ++count;
                }
            };
            const Value &v = m.value(key);
            // A map counts as one sample per number in it, not one per night: a night with 50 and
            // 70 and another with a plain 90 average to 210 / 3 = 70, not to 75.
            if (v.isMap())
                for (const auto &[k, inner] : v.toMap())
                    add(inner);
            else
                add(v);
        }
        // A field without samples gets 0.0, which avoids a division by zero but looks the same to
        // the caller as a true average of zero.
        out.insert(key, count ? sum / double(count) : 0.0);
    }
    return out;
}

} // namespace velmora
