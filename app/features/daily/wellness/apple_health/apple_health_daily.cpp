/*
 * Turns Apple Health points into database rows, reads stored vitals back and sums them up.
 * Activity points are added up per source and local day, while vitals are kept one row per point.
 * Both paths build their ids from the cleaned source id and stop at the first value that is not a
 * number. Vitals rows go to the database through batchSaveAppleHealthVitalsToDb, come back through
 * getAppleHealthVitalsForRange and can then be passed to calculateDailyVitalStats.
 */
#include "features/daily/wellness/apple_health/apple_health_daily.h"

#include "core/foundation/types/json.h"
#include "stores/database/velmora_database.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace velmora {

namespace {

// Swaps dots for underscores, so "com.example.app" becomes "com_example_app". Both row ids start
// with this text; changing the rule would give points already stored a new id.
QString sanitizeSourceId(QString id)
{
    return id.replace(QLatin1Char('.'), QLatin1Char('_'));
}

Failure notNumeric(const AppleHealthPoint &p)
{
    return Failure(
        QStringLiteral("The value of %1 is not a number").arg(p.typeName), FailureKind::format);
}

} // namespace

QString mapHealthDataTypeToString(const QString &typeName)
{
    static const std::map<QString, QString> kNames {{"heart_rate", "heart_rate"},
        {"resting_heart_rate", "resting_heart_rate"}, {"heart_rate_variability_sdnn", "hrv_sdnn"},
        {"respiratory_rate", "respiratory_rate"}, {"blood_oxygen", "blood_oxygen"},
        {"steps", "steps"}, {"active_energy_burned", "active_energy"},
        {"basal_energy_burned", "basal_energy"},
        {"distance_walking_running", "walking_running_distance"},
        {"flights_climbed", "flights_climbed"}, {"exercise_time", "exercise_time"}};
    // The lookup ignores case, and a type without an entry is stored under its lower-case name:
    // "BODY_MASS" becomes "body_mass".
    const QString lower = typeName.toLower();
    auto it = kNames.find(lower);
    return it == kNames.end() ? lower : it->second;
}

Result<std::vector<Companion>> processAppleHealthActivityData(
    const std::vector<AppleHealthPoint> &points)
{
    struct Group
    {
        QString day;
        QString sourceName;
        QStringList devices;
        std::map<QString, double> sums;
    };
    // The map iterates in key order, so this list remembers the order in which the groups first
    // appeared.
    QStringList order;
    std::map<QString, Group> groups;
    for (const AppleHealthPoint &p : points) {
        if (!p.value.isNumber())
            return notNumeric(p);
        // The local day decides the group: a point at 23:30 UTC belongs to the next day for a user
        // at UTC+2.
        const QString day = p.dateFrom.toLocal().date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString key = sanitizeSourceId(p.sourceId) + QLatin1Char('_') + day;
        // try_emplace leaves an existing group alone, so the day and source name are set by the
        // group's first point and later points add only devices and sums.
        auto [it, fresh] = groups.try_emplace(key);
        if (fresh) {
            order << key;
            it->second.day = day;
            it->second.sourceName = p.sourceName;
        }
        if (!it->second.devices.contains(p.sourceDeviceId))
            it->second.devices << p.sourceDeviceId;
        // Sums are kept under the type name exactly as it arrives, and the lookups below use
        // upper-case names. A type that is not looked up there is summed but not written.
        it->second.sums[p.typeName] += p.value.toDouble();
    }
    std::vector<Companion> out;
    const TableDescriptor &table = VelmoraDatabase::appleHealthActivities();
    for (const QString &key : order) {
        const Group &g = groups.at(key);
        ValueMap f {{QStringLiteral("id"), key}, {QStringLiteral("day"), g.day},
            {QStringLiteral("date"),
                DateTime::fromLocalDate(QDate::fromString(g.day, QStringLiteral("yyyy-MM-dd")))},
            {QStringLiteral("sourceDevices"), toJsonText(Value(g.devices))},
            {QStringLiteral("sourceName"), g.sourceName}};
        // An absent sum is kept apart from a sum of 0: without points of a type its column is left
        // out of the companion, while points adding up to 0 write 0.
        auto sum = [&](const char *type) -> std::optional<double> {
            auto it = g.sums.find(QString::fromLatin1(type));
            return it == g.sums.end() ? std::nullopt : std::optional<double>(it->second);
        };
        // Rounding follows the summing, so fractions are not lost point by point: 10.4 and 10.4
        // give 20.8 and are stored as 21, not 20.
        if (auto v = sum("STEPS"))
            f.insert(QStringLiteral("steps"), int64_t(std::round(*v)));
        if (auto v = sum("ACTIVE_ENERGY_BURNED"))
            f.insert(QStringLiteral("activeEnergyBurned"), *v);
        if (auto v = sum("BASAL_ENERGY_BURNED"))
            f.insert(QStringLiteral("basalEnergyBurned"), *v);
        if (auto v = sum("DISTANCE_WALKING_RUNNING"))
            f.insert(QStringLiteral("distanceWalkingRunning"), *v);
        if (auto v = sum("FLIGHTS_CLIMBED"))
            f.insert(QStringLiteral("flightsClimbed"), int64_t(std::round(*v)));
        // The sum is divided by 60 before it is rounded, and halves round up: 1530 gives 25.5 and
        // is stored as 26.
        if (auto v = sum("EXERCISE_TIME"))
            f.insert(QStringLiteral("exerciseTime"), int64_t(std::round(*v / 60)));
        out.push_back(Companion(table, f));
    }
    return out;
}

Result<std::vector<Companion>> processAppleHealthVitalsData(
    const std::vector<AppleHealthPoint> &points)
{
    std::vector<Companion> out;
    out.reserve(points.size());
    for (const AppleHealthPoint &p : points) {
        if (!p.value.isNumber())
            return notNumeric(p);
        // The id joins source and uuid, so processing the same point again yields the same id.
        out.push_back(Companion(VelmoraDatabase::appleHealthVitals(),
            {{QStringLiteral("id"), sanitizeSourceId(p.sourceId) + QLatin1Char('_') + p.uuid},
                {QStringLiteral("timestamp"), p.dateFrom},
                {QStringLiteral("dataType"), mapHealthDataTypeToString(p.typeName)},
                {QStringLiteral("value"), p.value.toDouble()}, {QStringLiteral("unit"), p.unit},
                {QStringLiteral("sourceDeviceId"), p.sourceDeviceId},
                {QStringLiteral("sourceName"), p.sourceName},
                {QStringLiteral("recordingMethod"), p.recordingMethod}}));
    }
    return out;
}

VoidResult batchSaveAppleHealthVitalsToDb(
    DatabaseExecutor &database, const std::vector<Companion> &vitals)
{
    return database.insertBatch(vitals, InsertMode::OrReplace);
}

Result<QList<TableRow>> getAppleHealthVitalsForRange(DatabaseExecutor &database,
    const DateTime &start, const DateTime &end, const std::optional<QString> &dataType)
{
    // Both ends are inclusive. With end at midnight of the last day, the extra day covers all of
    // that day, and a row at exactly the following midnight is returned too.
    Where w {QStringLiteral("\"timestamp\" >= ? AND \"timestamp\" <= ?"),
        {Value(start), Value(end.add(Duration::days(1)))}};
    // The filter compares stored names, so dataType must be in the form mapHealthDataTypeToString
    // returns, such as "hrv_sdnn".
    if (dataType)
        w = w && Where::equals({{QStringLiteral("data_type"), *dataType}});
    return database.selectRows(
        VelmoraDatabase::appleHealthVitals(), w, QStringLiteral("\"timestamp\" ASC"));
}

// Rows are not told apart by type, so pass those of a single one. Values 60, 72 and 66 give
// average 66, min 60 and max 72; "count" and "samples" both hold the number of rows.
ValueMap calculateDailyVitalStats(const QList<TableRow> &rows)
{
    // Without this return the average would divide by zero and front() would be called on an empty
    // vector.
    if (rows.isEmpty())
        return {};
    std::vector<double> values;
    for (const TableRow &r : rows)
        values.push_back(r.value(u"value").toDouble());
    // Sorting puts the minimum first and the maximum last, where the result picks them up.
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    return ValueMap {{QStringLiteral("average"), sum / double(values.size())},
        {QStringLiteral("min"), values.front()}, {QStringLiteral("max"), values.back()},
        {QStringLiteral("count"), int64_t(values.size())},
        {QStringLiteral("samples"), int64_t(rows.size())}};
}

} // namespace velmora
