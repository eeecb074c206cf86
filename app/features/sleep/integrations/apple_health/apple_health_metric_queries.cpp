/*
 * Answers metric requests such as "sleep.duration" from the Apple Health tables. The requested
 * names decide which of four domains are read; each domain's query yields rows keyed by those same
 * names, plus a date, the domain and the source. Sleep, training and activity share readDomain,
 * which maps one stored row to at most one result row, while sensing folds single samples into one
 * row per day and type. The parts are appended in a fixed order and not merged, so one day can
 * appear in several rows. The first failed query ends the call with its error, and rows already
 * gathered are dropped.
 */
#include "features/sleep/integrations/apple_health/apple_health_metric_queries.h"

#include "core/foundation/logger.h"
#include "stores/database/velmora_database.h"

#include <QRegularExpression>

#include <cmath>

namespace velmora {
namespace {

// Takes what follows the last dot, so "sleep.hr_max" gives "hr_max"; a name without a dot comes
// back whole, as lastIndexOf then gives -1.
QString fieldOf(const QString &variable)
{
    return variable.mid(variable.lastIndexOf(u'.') + 1);
}

// Matches the older names with a source in front, such as "apple_health.sleep.duration". The
// patterns are static, so they are built once and not per variable.
bool isDeprecated(const QString &variable)
{
    static const QRegularExpression patterns[] {
        QRegularExpression(QStringLiteral("^apple_health\\.(sleep|training|activity|sensing)\\.")),
        QRegularExpression(QStringLiteral("^health_[^.]+\\.(sleep|activity|sensing)\\.")),
        QRegularExpression(QStringLiteral("^health\\.(sleep|training|activity|sensing)\\."))};
    for (const auto &p : patterns)
        if (p.match(variable).hasMatch()) {
            getLogger("sleep").error(QStringLiteral("Deprecated Apple Health metric format: ")
                + variable
                + QStringLiteral(
                    "\nUse the two-part format: {domain}.{field}"
                    "\nExamples: sleep.total_sleep_duration, training.duration, activity.steps"));
            return true;
        }
    return false;
}

DateTime localTime(const Value &stored)
{
    return DateTime::fromSecondsSinceEpoch(stored.toInt());
}

using FieldMap = QHash<QString, QString>;

// One domain: the rows of its window, one entry per known variable, rows without any
// entry of the domain left out.
Result<QueryRows> readDomain(VelmoraDatabase &database, const QString &domain, const QString &sql,
    const ValueList &params, const QStringList &variables,
    const std::function<std::optional<Value>(const ValueMap &, const QString &field)> &valueOf,
    const std::function<void(const ValueMap &, ValueMap &)> &common)
{
    // valueOf decides what a row offers: nullopt means the field isn't supplied, while a null
    // Value is an entry like any other. The common callback adds the fields that don't depend on
    // the request.
    auto rows = database.select(sql, params);
    if (rows.isFailure())
        return rows.error();
    QueryRows out;
    const QString prefix = domain + u'.';
    for (const ValueMap &r : rows.value()) {
        ValueMap row;
        // These fields don't set the flag below, so a row that has nothing but its date and id is
        // still left out.
        common(r, row);
        bool any = false;
        for (const QString &v : variables) {
            if (!v.startsWith(prefix))
                continue;
            // Tests the optional, not the value inside it, so a null Value is inserted and keeps
            // the row.
            if (auto value = valueOf(r, fieldOf(v))) {
                row.insert(v, *value);
                any = true;
            }
        }
        if (any)
            out.push_back(std::move(row));
    }
    return out;
}

} // namespace

// Gives the domains to read. The dot is part of the match, so a longer word that merely begins
// with a domain's name doesn't count, and names of other domains are ignored.
QSet<QString> getAppleHealthDataTypesFromVariables(const QStringList &variables)
{
    QSet<QString> out;
    for (const QString &v : variables) {
        // One deprecated name empties the whole answer, including domains already found:
        // "sleep.duration" together with "health.sleep.duration" gives no domain, and
        // queryAppleHealthData then returns an empty list, not an error.
        if (isDeprecated(v))
            return {};
        for (const char *d : {"sleep", "training", "activity", "sensing"})
            if (v.startsWith(QString::fromLatin1(d) + u'.'))
                out.insert(QString::fromLatin1(d));
    }
    return out;
}

Result<QueryRows> queryAppleHealthData(VelmoraDatabase &database, const DateTime &start,
    const DateTime &end, const QStringList &variables)
{
    const QSet<QString> domains = getAppleHealthDataTypesFromVariables(variables);
    // The extra day takes in the last day itself when end is its midnight: for Monday 00:00 to
    // Wednesday 00:00 the window runs to Thursday 00:00. The four queries share these two
    // parameters, in this order.
    const ValueList window {start, end.add(Duration::days(1))};
    QueryRows out;
    // Takes its part by value so that the rows can be moved out, and hands an error back for the
    // caller to return.
    auto append = [&](Result<QueryRows> part) -> VoidResult {
        if (part.isFailure())
            return part.error();
        for (ValueMap &row : part.value())
            out.push_back(std::move(row));
        return {};
    };
    auto withId = [](const QString &domain, const char *dateColumn, bool midnight) {
        // Captures by copy, because dateColumn and midnight are gone once withId has returned
        // while this callback is still to be called for each row.
        return [=](const ValueMap &r, ValueMap &row) {
            const Value &d = r.value(QString::fromLatin1(dateColumn));
            // With midnight set, the date is the start of the day, so a session at 18:40 is dated
            // 00:00 of that day. A null column stays null and isn't read as second 0.
            row.insert(QStringLiteral("date"),
                d.isNull() ? Value() : Value(midnight ? localTime(d).startOfDay() : localTime(d)));
            row.insert(QStringLiteral("domainType"), domain);
            row.insert(QStringLiteral("integration"), QStringLiteral("apple_health"));
            row.insert(QStringLiteral("id"), r.value(u"id"));
        };
    };
    if (domains.contains(QStringLiteral("sleep"))) {
        // Stored as whole minutes; the engine's rows carry seconds.
        static const FieldMap minutes {
            {QStringLiteral("duration"), QStringLiteral("total_sleep_duration")},
            {QStringLiteral("total_sleep_duration"), QStringLiteral("total_sleep_duration")},
            {QStringLiteral("rem_sleep_duration"), QStringLiteral("rem_sleep_duration")},
            {QStringLiteral("deep_sleep_duration"), QStringLiteral("deep_sleep_duration")},
            {QStringLiteral("light_sleep_duration"), QStringLiteral("light_sleep_duration")},
            {QStringLiteral("awake_duration"), QStringLiteral("awake_duration")},
            {QStringLiteral("time_in_bed_duration"), QStringLiteral("time_in_bed")},
            {QStringLiteral("time_in_bed"), QStringLiteral("time_in_bed")}};
        // Maps requested field to stored column, with several names allowed for one column. Being
        // static, it can be used in the lambda below without a capture.
        static const FieldMap plain {
            {QStringLiteral("sleep_efficiency"), QStringLiteral("sleep_efficiency")},
            {QStringLiteral("hr_average"), QStringLiteral("heart_rate_avg")},
            {QStringLiteral("resting_heart_rate_avg"), QStringLiteral("heart_rate_avg")},
            {QStringLiteral("hr_max"), QStringLiteral("heart_rate_max")},
            {QStringLiteral("resting_heart_rate_max"), QStringLiteral("heart_rate_max")},
            {QStringLiteral("hr_min"), QStringLiteral("heart_rate_min")},
            {QStringLiteral("resting_heart_rate_min"), QStringLiteral("heart_rate_min")}};
        // Nights are chosen by their end but dated by their start: one from Monday 23:00 to
        // Tuesday 07:00 falls in a window that opens on Tuesday 00:00 and carries Monday's date. A
        // caller can therefore get a date before the requested start.
        auto r = append(readDomain(
            database, QStringLiteral("sleep"),
            QStringLiteral("SELECT * FROM apple_health_sleeps WHERE bedtime_end BETWEEN ? AND ? "
                           "ORDER BY bedtime_start DESC"),
            window, variables,
            [](const ValueMap &r, const QString &field) -> std::optional<Value> {
                if (auto it = minutes.find(field); it != minutes.end()) {
                    const Value &v = r.value(*it);
                    // 450 stored minutes become 27000 seconds. A null stays null, so a missing
                    // duration isn't shown as 0.
                    return v.isNull() ? Value() : Value(v.toInt() * 60);
                }
                if (auto it = plain.find(field); it != plain.end())
                    return r.value(*it);
                if (field == QLatin1String("bedtime_start")
                    || field == QLatin1String("bedtime_end"))
                    return localTime(r.value(field));
                // An unknown field adds nothing; if no other requested field is known, the row is
                // dropped.
                return std::nullopt;
            },
            withId(QStringLiteral("sleep"), "bedtime_start", true)));
        if (r.isFailure())
            return r.error();
    }
    if (domains.contains(QStringLiteral("training"))) {
        static const FieldMap fields {
            {QStringLiteral("duration"), QStringLiteral("duration_seconds")},
            {QStringLiteral("type"), QStringLiteral("type")},
            {QStringLiteral("calories"), QStringLiteral("calories_total")},
            {QStringLiteral("total_energy_burned"), QStringLiteral("calories_total")},
            {QStringLiteral("distance"), QStringLiteral("total_distance")},
            {QStringLiteral("total_distance"), QStringLiteral("total_distance")},
            {QStringLiteral("hr_average"), QStringLiteral("hr_average")},
            {QStringLiteral("avg_heart_rate"), QStringLiteral("hr_average")},
            {QStringLiteral("hr_max"), QStringLiteral("hr_max")},
            {QStringLiteral("max_heart_rate"), QStringLiteral("hr_max")}};
        // The table is filtered by integration, as it isn't specific to Apple Health like the
        // other three. Here the window and the date both use start_time, and durations are passed
        // on without conversion.
        auto r = append(readDomain(
            database, QStringLiteral("training"),
            QStringLiteral("SELECT * FROM training_sessions WHERE integration = 'apple_health' AND "
                           "start_time BETWEEN ? AND ? ORDER BY start_time DESC"),
            window, variables,
            [](const ValueMap &r, const QString &field) -> std::optional<Value> {
                if (auto it = fields.find(field); it != fields.end())
                    return r.value(*it);
                // The minimum is answered with null and not nullopt, so a request for it alone
                // still returns the sessions.
                if (field == QLatin1String("hr_min") || field == QLatin1String("min_heart_rate"))
                    return Value();
                if (field == QLatin1String("start_time") || field == QLatin1String("end_time"))
                    return r.value(field).isNull() ? Value() : Value(localTime(r.value(field)));
                return std::nullopt;
            },
            withId(QStringLiteral("training"), "start_time", true)));
        if (r.isFailure())
            return r.error();
    }
    if (domains.contains(QStringLiteral("activity"))) {
        static const FieldMap fields {{QStringLiteral("steps"), QStringLiteral("steps")},
            {QStringLiteral("calories_active"), QStringLiteral("active_energy_burned")},
            {QStringLiteral("active_energy_burned"), QStringLiteral("active_energy_burned")},
            {QStringLiteral("calories_basal"), QStringLiteral("basal_energy_burned")},
            {QStringLiteral("basal_energy_burned"), QStringLiteral("basal_energy_burned")},
            {QStringLiteral("distance_walking_running"),
                QStringLiteral("distance_walking_running")},
            {QStringLiteral("equivalent_walking_distance_meters"),
                QStringLiteral("distance_walking_running")},
            {QStringLiteral("flights_climbed"), QStringLiteral("flights_climbed")},
            {QStringLiteral("exercise_time"), QStringLiteral("exercise_time")},
            {QStringLiteral("active_time_minutes"), QStringLiteral("exercise_time")}};
        // Days come oldest first, while sleep and training come newest first, so the combined list
        // has no single date order.
        auto r = append(readDomain(
            database, QStringLiteral("activity"),
            QStringLiteral("SELECT * FROM apple_health_activities WHERE date BETWEEN ? AND ? AND "
                           "source_name IS NOT NULL AND source_name <> '' ORDER BY date ASC"),
            window, variables,
            [](const ValueMap &r, const QString &field) -> std::optional<Value> {
                if (field == QLatin1String("calories_total")) {
                    const Value &a = r.value(u"active_energy_burned");
                    const Value &b = r.value(u"basal_energy_burned");
                    // A total needs both parts; with one missing, no total is given rather than
                    // one that is too low. 410.4 active and 1600.3 basal give 2010.7, rounded to
                    // 2011.
                    if (a.isNull() || b.isNull())
                        return std::nullopt;
                    return int64_t(std::round(a.toDouble() + b.toDouble()));
                }
                if (auto it = fields.find(field); it != fields.end()) {
                    const Value &v = r.value(*it);
                    // Unlike in sleep and training, a null column counts as not supplied, so a day
                    // whose requested columns are all null gives no row.
                    return v.isNull() ? std::nullopt : std::optional<Value>(v);
                }
                return std::nullopt;
            },
            [](const ValueMap &r, ValueMap &row) {
                // No null test is needed, because BETWEEN never matches a null date. The time of
                // day is kept as stored.
                row.insert(QStringLiteral("date"), localTime(r.value(u"date")));
                row.insert(QStringLiteral("domainType"), QStringLiteral("activity"));
                row.insert(QStringLiteral("integration"), QStringLiteral("apple_health"));
                row.insert(QStringLiteral("id"), r.value(u"id"));
            }));
        if (r.isFailure())
            return r.error();
    }
    if (domains.contains(QStringLiteral("sensing"))) {
        // Vitals are single samples, so they are read raw and grouped by day and type in memory.
        // The order by timestamp also sets the order of the groups.
        auto rows = database.select(
            QStringLiteral("SELECT timestamp, data_type, value FROM apple_health_vitals WHERE "
                           "timestamp BETWEEN ? AND ? ORDER BY timestamp ASC"),
            window);
        if (rows.isFailure())
            return rows.error();
        static const QRegularExpression other(QStringLiteral("[^a-z0-9]"));
        static const QRegularExpression runs(QStringLiteral("_+"));
        static const QRegularExpression edges(QStringLiteral("^_|_$"));
        struct Group
        {
            QString type;
            DateTime day;
            double sum = 0, min = 0, max = 0;
            int64_t count = 0;
        };
        // The vector keeps groups in the order first met, which a hash would not; the hash only
        // finds a group's position. It stores positions rather than pointers because push_back can
        // move the elements.
        std::vector<Group> groups;
        QHash<QString, size_t> index;
        for (const ValueMap &r : rows.value()) {
            // Brings the stored type to the form used in metric names. "Heart Rate (BPM)" turns
            // into "heart_rate__bpm_", then "heart_rate_bpm_", then "heart_rate_bpm". Lower-casing
            // comes first, or capitals would become underscores, and runs are joined before the
            // edges are cut, because that step removes just one underscore at each end.
            QString type = r.value(u"data_type").toString().toLower();
            type.replace(other, QStringLiteral("_"));
            type.replace(runs, QStringLiteral("_"));
            type.replace(edges, QString());
            const DateTime day = localTime(r.value(u"timestamp")).startOfDay();
            const QString key = day.date().toString(Qt::ISODate) + u'_' + type;
            const double v = r.value(u"value").toDouble();
            auto it = index.find(key);
            if (it == index.end()) {
                // Inserted before push_back, while the size still equals the position the new
                // group will take.
                index.insert(key, groups.size());
                // The first sample seeds sum, min and max, so the zero defaults can't act as a
                // false minimum or maximum, and count starts at 1.
                groups.push_back({type, day, v, v, v, 1});
                continue;
            }
            Group &g = groups[*it];
            g.sum += v;
            g.min = std::min(g.min, v);
            g.max = std::max(g.max, v);
            ++g.count;
        }
        for (const Group &g : groups) {
            // There is no id here, as the row stands for many samples.
            ValueMap row {{QStringLiteral("date"), g.day},
                {QStringLiteral("domainType"), QStringLiteral("sensing")},
                {QStringLiteral("integration"), QStringLiteral("apple_health")}};
            bool any = false;
            const QString prefix = QStringLiteral("sensing.") + g.type + u'_';
            for (const QString &v : variables) {
                if (!v.startsWith(prefix))
                    continue;
                const QString field = fieldOf(v);
                Value value;
                // The full name is compared because the prefix alone is too loose:
                // "sensing.heart_rate_variability_avg" also starts with "sensing.heart_rate_", but
                // must not be filled from the heart_rate group. Samples 60, 70 and 80 give avg 70,
                // max 80, min 60 and count 3. The division can't meet a zero count, since a group
                // exists only once it has a sample.
                if (field == g.type + QStringLiteral("_avg"))
                    value = g.sum / double(g.count);
                else if (field == g.type + QStringLiteral("_max"))
                    value = g.max;
                else if (field == g.type + QStringLiteral("_min"))
                    value = g.min;
                else if (field == g.type + QStringLiteral("_count"))
                    value = g.count;
                else
                    continue;
                row.insert(v, value);
                any = true;
            }
            if (any)
                out.push_back(std::move(row));
        }
    }
    return out;
}

MetricQueryReaders::RangeReader makeAppleHealthMetricReader(VelmoraDatabase &database)
{
    // The reader holds a reference to the database, which must outlive it.
    return [&database](const MetricReadRequest &request) {
        return queryAppleHealthData(database, request.start, request.end, request.variables);
    };
}

} // namespace velmora
