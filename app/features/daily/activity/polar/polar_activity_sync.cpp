/*
 * Turns Polar day records from the backend into one summary row per day plus step and zone
 * samples, and also writes days that arrive as a DailyActivity. A sync fetches, normalises, picks
 * one record per date, saves the summary and then the samples; the two text builders read the
 * normalised form, so normalizePolarActivity has to run first. Summary rows are looked up by the
 * day's local midnight in "date", not by id, so each method that touches them must compute it the
 * same way. Errors travel up as Result values, and the sync turns them into report entries.
 */
#include "features/daily/activity/polar/polar_activity_sync.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/activity/activity_samples_repository.h"
#include "stores/samples/duckdb/sample_codes.h"

#include <QUrlQuery>

#include <algorithm>
#include <map>

namespace velmora {

namespace {

// Gives nothing for a value that is not text or not a readable time, so each caller picks its own
// fallback: skip the sample, refuse the day, or compare as a default DateTime.
std::optional<DateTime> parseTime(const Value &v)
{
    if (!v.isString())
        return std::nullopt;
    return DateTime::tryParse(v.toString());
}

// The required counts of a row; an absent or non-integer value refuses the day.
Result<int64_t> requiredInt(const ValueMap &m, const char *key)
{
    const Value &v = m.value(QString::fromLatin1(key));
    if (!v.isInt())
        return Failure(
            QStringLiteral("\"%1\" is missing or not an integer").arg(QLatin1String(key)),
            FailureKind::format);
    return v.toInt();
}

// A null count is taken as 0, but a value of another type is a failure, so a malformed count
// refuses the day instead of being stored as 0.
Result<int64_t> optionalInt(const ValueMap &m, const char *key)
{
    const Value &v = m.value(QString::fromLatin1(key));
    if (v.isNull())
        return int64_t(0);
    if (!v.isInt())
        return Failure(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)),
            FailureKind::format);
    return v.toInt();
}

// Builds one "milliseconds;steps" item per sample, joined by commas: 12 steps at 1700000000000
// give "1700000000000;12". Samples without a readable time are dropped, and no samples give an
// empty text.
QString stepsText(const ValueMap &activity)
{
    QStringList items;
    for (const Value &s : activity.value(u"step_samples").toMap().value(u"samples").toList()) {
        const ValueMap m = s.toMap();
        // Nested samples had their key renamed to "time" by normalizePolarActivity; lists taken
        // over from "step-samples" may still carry "timestamp".
        auto t = parseTime(m.contains(u"time") ? m.value(u"time") : m.value(u"timestamp"));
        if (!t)
            continue;
        items << QStringLiteral("%1;%2")
                     .arg(t->millisecondsSinceEpoch())
                     .arg(m.value(u"steps").toInt());
    }
    return items.join(QLatin1Char(','));
}

// Writes one "milliseconds;index;seconds" item per zone entry, so a group with two zones gives two
// items with the same time, such as "1700000000000;1;0,1700000000000;2;1800". The zone name is not
// written, so NON_WEAR appears here as index 0.
QString zonesText(const ValueMap &activity)
{
    QStringList items;
    for (const Value &s : activity.value(u"zone_samples").toMap().value(u"samples").toList()) {
        const ValueMap m = s.toMap();
        auto t = parseTime(m.value(u"time"));
        if (!t)
            continue;
        for (const Value &z : m.value(u"activity-zones").toList())
            items << QStringLiteral("%1;%2;%3")
                         .arg(t->millisecondsSinceEpoch())
                         .arg(z.toMap().value(u"index").toInt())
                         .arg(z.toMap().value(u"inzone").toInt());
    }
    return items.join(QLatin1Char(','));
}

} // namespace

// Case does not matter. NON_WEAR is not in the table and shares index 0 with SEDENTARY;
// normalizePolarActivity keeps them apart by zone name and separate totals.
int polarZoneIndex(const QString &zone)
{
    static const std::map<QString, int> kIndex {
        {"SEDENTARY", 0}, {"LIGHT", 1}, {"MODERATE", 2}, {"VIGOROUS", 3}, {"HIGH", 4}};
    auto it = kIndex.find(zone.toUpper());
    return it == kIndex.end() ? 0 : it->second;
}

ValueMap normalizePolarActivity(const ValueMap &item)
{
    ValueMap a = item;
    // A non-null "start_time" replaces the "date" and "created" the item brought:
    // "2024-03-05T00:00:00" gives the date "2024-03-05" and stays whole as "created".
    if (a.contains(u"start_time") && !a.value(u"start_time").isNull()) {
        const QString st = a.value(u"start_time").toString();
        a.insert(QStringLiteral("date"), st.section(QLatin1Char('T'), 0, 0));
        a.insert(QStringLiteral("created"), st);
    }
    // Joining the parts of the date makes the id: "2024-03-05" becomes 20240305. If there are not
    // three parts or the result is no number, the item's own id stays, and without one the summary
    // save refuses the day.
    if (a.value(u"date").isString()) {
        const QStringList parts = a.value(u"date").toString().split(QLatin1Char('-'));
        bool ok = false;
        const qint64 id = parts.join(QString()).toLongLong(&ok);
        if (parts.size() == 3 && ok)
            a.insert(QStringLiteral("id"), id);
    }
    const std::pair<const char *, const char *> aliases[]
        = {{"active_calories", "active-calories"}, {"steps", "active-steps"},
            {"active_duration", "duration"}, {"inactivity_alert_count", "inactivity-alert-count"},
            {"distance_from_steps", "distance-from-steps"}};
    // Copies underscored names to the hyphenated ones the summary save reads. A hyphenated key
    // already present wins.
    for (const auto &[from, to] : aliases)
        if (a.contains(QString::fromLatin1(from)) && !a.contains(QString::fromLatin1(to)))
            a.insert(QString::fromLatin1(to), a.value(QString::fromLatin1(from)));
    const Value &samples = a.value(u"samples");
    if (samples.isMap()) {
        const ValueMap steps = samples.toMap().value(u"steps").toMap();
        if (steps.contains(u"samples")) {
            ValueList list;
            for (const Value &s : steps.value(u"samples").toList()) {
                ValueMap m = s.toMap();
                m.insert(QStringLiteral("time"), m.value(u"timestamp"));
                m.remove(u"timestamp");
                list.push_back(m);
            }
            a.insert(QStringLiteral("step_samples"), ValueMap {{QStringLiteral("samples"), list}});
        }
        const ValueMap zones = samples.toMap().value(u"activity_zones").toMap();
        if (zones.contains(u"samples")) {
            std::vector<ValueMap> sorted;
            for (const Value &s : zones.value(u"samples").toList())
                sorted.push_back(s.toMap());
            // A sample's length is measured up to the next one, so the samples must be in time
            // order. The stable sort keeps equal times in the order received.
            std::stable_sort(
                sorted.begin(), sorted.end(), [](const ValueMap &x, const ValueMap &y) {
                    return parseTime(x.value(u"timestamp")).value_or(DateTime())
                        < parseTime(y.value(u"timestamp")).value_or(DateTime());
                });
            const auto endTime = parseTime(a.value(u"end_time"));
            std::map<QString, int64_t> totals {{"SEDENTARY", 0}, {"LIGHT", 0}, {"MODERATE", 0},
                {"VIGOROUS", 0}, {"HIGH", 0}, {"NON_WEAR", 0}};
            ValueList groups;
            QString lastText;
            for (size_t i = 0; i < sorted.size(); ++i) {
                const ValueMap &s = sorted[i];
                const QString zone = s.contains(u"zone") ? s.value(u"zone").toString().toUpper()
                                                         : QStringLiteral("SEDENTARY");
                const auto t = parseTime(s.value(u"timestamp")).value_or(DateTime());
                int64_t seconds = 0;
                // A sample lasts until the next one starts, and the last until "end_time": LIGHT
                // at 08:00, MODERATE at 08:30 and an end of 09:00 give 1800 seconds each. Of two
                // samples at the same time the first gets 0 seconds. An unreadable next time or
                // end also gives 0.
                if (i + 1 < sorted.size())
                    seconds = t.difference(parseTime(sorted[i + 1].value(u"timestamp")).value_or(t))
                                  .inSeconds();
                else if (endTime)
                    seconds = t.difference(*endTime).inSeconds();
                // Makes the length independent of the sign difference() gives for a later
                // argument.
                seconds = std::abs(seconds);
                totals[zone] += seconds;
                const ValueMap entry {{QStringLiteral("index"), polarZoneIndex(zone)},
                    {QStringLiteral("inzone"), seconds}, {QStringLiteral("zone"), zone}};
                const QString text = s.value(u"timestamp").toString();
                // Samples with the same timestamp text share one group; comparing with just the
                // last text relies on the sort above. The empty check is needed because lastText
                // starts out empty and could match an empty timestamp.
                if (groups.empty() || text != lastText) {
                    groups.push_back(ValueMap {{QStringLiteral("time"), text},
                        {QStringLiteral("activity-zones"), ValueList {entry}}});
                    lastText = text;
                } else {
                    // g is a copy, so the extended group has to be written back.
                    ValueMap g = groups.back().toMap();
                    ValueList zl = g.value(u"activity-zones").toList();
                    zl.push_back(entry);
                    g.insert(QStringLiteral("activity-zones"), zl);
                    groups.back() = g;
                }
            }
            a.insert(
                QStringLiteral("zone_samples"), ValueMap {{QStringLiteral("samples"), groups}});
            a.insert(QStringLiteral("sedentary-time-seconds"), totals["SEDENTARY"]);
            a.insert(QStringLiteral("light-activity-time-seconds"), totals["LIGHT"]);
            a.insert(QStringLiteral("moderate-activity-time-seconds"), totals["MODERATE"]);
            // VIGOROUS and HIGH have their own indexes in the samples but share one total: 600 and
            // 300 seconds give 900.
            a.insert(
                QStringLiteral("high-activity-time-seconds"), totals["VIGOROUS"] + totals["HIGH"]);
            a.insert(QStringLiteral("non-wear-time-seconds"), totals["NON_WEAR"]);
        }
    }
    // Runs last, so samples converted from the nested form above take precedence over hyphenated
    // lists.
    if (a.contains(u"step-samples") && !a.contains(u"step_samples"))
        a.insert(QStringLiteral("step_samples"), a.value(u"step-samples"));
    if (a.contains(u"zone-samples") && !a.contains(u"zone_samples"))
        a.insert(QStringLiteral("zone_samples"), a.value(u"zone-samples"));
    return a;
}

Result<std::vector<ValueMap>> fetchPolarActivityForRange(HttpClient &client, QDate start, QDate end)
{
    const QString from = start.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = end.toString(QStringLiteral("yyyy-MM-dd"));
    getLogger("activity")
        .info(QStringLiteral("Fetching Polar activities from %1 to %2").arg(from, to));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("from"), from);
    q.addQueryItem(QStringLiteral("to"), to);
    q.addQueryItem(QStringLiteral("steps"), QStringLiteral("true"));
    q.addQueryItem(QStringLiteral("activity_zones"), QStringLiteral("true"));
    HttpResult r = client.get(
        QStringLiteral("/api/polar/proxy/v3/users/activities?") + q.toString(QUrl::FullyEncoded));
    // Only a request without an answer ends here; an error that carries a response goes on to the
    // status checks, so its status reaches the message.
    if (r.isFailure() && !r.error().response) {
        getLogger("activity")
            .error(QStringLiteral("Failed to fetch Polar activity data"), r.error().toString());
        return Failure(QStringLiteral("An unexpected error occurred. Please try again later."),
            FailureKind::http);
    }
    const int status = r.statusCode();
    // 204 is a success with no activities and must be handled before the next check, which fails
    // every status but 200.
    if (status == 204)
        return std::vector<ValueMap> {};
    // An error answer is a failure: its body is never read as activities.
    if (status != 200)
        return Failure(
            QStringLiteral("Failed to fetch activities: %1").arg(status), FailureKind::http);
    auto body = r.response().json();
    if (body.isFailure())
        return Failure(
            QStringLiteral("Failed to fetch activity data: %1").arg(body.error().message));
    // The list may be the whole body or sit under "activities". Any other shape is a failure, so
    // it cannot pass for a range without activities.
    ValueList items;
    if (body.value().isList())
        items = body.value().toList();
    else if (body.value().isMap() && body.value().toMap().contains(u"activities")) {
        const Value &acts = body.value().toMap().value(u"activities");
        if (!acts.isList())
            return Failure(
                QStringLiteral("Failed to fetch activity data: \"activities\" is not a list"));
        items = acts.toList();
    } else {
        return Failure(QStringLiteral("Invalid API response structure"));
    }
    std::vector<ValueMap> out;
    out.reserve(items.size());
    for (const Value &item : items)
        out.push_back(normalizePolarActivity(item.toMap()));
    return out;
}

// Success means that the table holds this record or a newer one for the day, so returning without
// a write also counts as success.
VoidResult savePolarActivitySummaryJson(
    VelmoraDatabase &database, const ValueMap &activity, DeviceService &devices)
{
    const auto day = parseTime(activity.value(u"date"));
    const auto created = parseTime(activity.value(u"created"));
    if (!day || !created)
        return Failure(QStringLiteral("\"date\" or \"created\" is missing or unreadable"),
            FailureKind::format);
    // Every value is read and checked before anything is written.
    ValueMap fields;
    const std::pair<const char *, const char *> required[]
        = {{"id", "id"}, {"calories", "calories"}, {"activeCalories", "active-calories"},
            {"activeSteps", "active-steps"}};
    for (const auto &[field, key] : required) {
        auto v = requiredInt(activity, key);
        if (v.isFailure())
            return v.error();
        fields.insert(QString::fromLatin1(field), v.value());
    }
    if (!activity.value(u"duration").isString())
        return Failure(QStringLiteral("\"duration\" is missing or not text"), FailureKind::format);
    const std::pair<const char *, const char *> optional[]
        = {{"inactivityAlertCount", "inactivity-alert-count"},
            {"sedentaryTimeSeconds", "sedentary-time-seconds"},
            {"nonWearTimeSeconds", "non-wear-time-seconds"},
            {"lightActivityTimeSeconds", "light-activity-time-seconds"},
            {"moderateActivityTimeSeconds", "moderate-activity-time-seconds"},
            {"highActivityTimeSeconds", "high-activity-time-seconds"},
            {"averageMetMinutes", "average-met-minutes"},
            {"equivalentWalkingDistanceMeters", "equivalent-walking-distance-meters"}};
    for (const auto &[field, key] : optional) {
        auto v = optionalInt(activity, key);
        if (v.isFailure())
            return v.error();
        fields.insert(QString::fromLatin1(field), v.value());
    }
    // Comes after the checks, so a refused record never reaches the device lookup.
    auto device = devices.getOrCreatePolarDevice(QStringLiteral("generic"));
    if (device.isFailure())
        return device.error();
    // The same local midnight is stored, selected and deleted on, and setPolarHrDataAverages
    // matches it too. A time of day left in it would make the equality miss the row.
    const DateTime dayStart = day->toLocal().startOfDay();
    fields.insert(QStringLiteral("date"), dayStart);
    fields.insert(QStringLiteral("created"), *created);
    fields.insert(QStringLiteral("duration"), activity.value(u"duration").toString());
    // The row keeps both texts empty; the sync hands the samples to ActivitySamplesRepository
    // instead.
    fields.insert(QStringLiteral("stepSamples"), QString());
    fields.insert(QStringLiteral("zoneSamples"), QString());
    fields.insert(QStringLiteral("deviceId"), device.value());
    const TableDescriptor &table = VelmoraDatabase::polarActivitySummary();
    return database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        // Selects by date because one day can have rows with different ids: yyyymmdd from a
        // backend record, milliseconds from savePolarDailyActivity.
        auto stored = tx.selectRows(table, Where::equals({{QStringLiteral("date"), dayStart}}));
        if (stored.isFailure())
            return stored.error();
        if (!stored.value().isEmpty()) {
            const TableRow *latest = nullptr;
            for (const TableRow &r : stored.value())
                if (!latest
                    || !r.value(u"created")
                            .toDateTime()
                            .isBefore(latest->value(u"created").toDateTime()))
                    latest = &r;
            const DateTime latestCreated = latest->value(u"created").toDateTime();
            // With a stored row created at 09:00, an incoming 08:00 writes nothing, 10:00 deletes
            // the day's rows before the upsert, and 09:00 upserts without a delete.
            if (latestCreated.isAfter(*created))
                return {};
            if (created->isAfter(latestCreated)) {
                // Deleting by date also removes an older row with another id, which the upsert
                // would leave beside the new one. The old heart-rate columns go with it.
                auto d = tx.deleteWhere(table, Where::equals({{QStringLiteral("date"), dayStart}}));
                if (d.isFailure())
                    return d.error();
            }
        }
        auto w = tx.upsert(Companion(table, fields));
        if (w.isFailure())
            return w.error();
        return {};
    });
}

// Updates without inserting, so the summary row must be saved first for the values to land. After
// savePolarActivitySummaryJson has replaced a day's rows the call is needed again, since that save
// does not write these columns.
VoidResult setPolarHrDataAverages(
    VelmoraDatabase &database, int64_t average, int64_t max, int64_t min, const DateTime &day)
{
    const TableDescriptor &table = VelmoraDatabase::polarActivitySummary();
    auto r = database.update(
        Companion(table,
            {{QStringLiteral("averageHeartRate"), average}, {QStringLiteral("maxHeartRate"), max},
                {QStringLiteral("minHeartRate"), min}}),
        Where::equals({{QStringLiteral("date"), day.toLocal().startOfDay()}}));
    if (r.isFailure())
        return r.error();
    return {};
}

DailySyncReport syncPolarActivityForRange(HttpClient &client, VelmoraDatabase &database,
    ServiceRegistry &registry, DeviceService &devices, QDate start, QDate end)
{
    DailySyncReport report;
    auto fetched = fetchPolarActivityForRange(client, start, end);
    if (fetched.isFailure()) {
        getLogger("activity")
            .error(
                QStringLiteral("Failed to sync Polar activities: %1").arg(fetched.error().message));
        report.fetchError = fetched.error().message;
        return report;
    }
    // One record per day: the newest "created" wins, the first on a tie; days keep the order
    // in which they first appear.
    QStringList order;
    std::map<QString, ValueMap> kept;
    for (const ValueMap &a : fetched.value()) {
        const Value &date = a.value(u"date");
        const Value &created = a.value(u"created");
        // Both must be text here, as "date" is the grouping key and "created" decides between
        // duplicates. Whether they are readable times is left to the summary save.
        if (!date.isString() || !created.isString()) {
            const QString msg = QStringLiteral(
                "Skipping activity with invalid date or created: date=%1, created=%2")
                                    .arg(date.toDisplayString(), created.toDisplayString());
            getLogger("activity").warning(msg);
            report.failures << msg;
            continue;
        }
        const QString d = date.toString();
        // With "created" at 08:00, 10:00 and 10:00 for one date, the second record replaces the
        // first and the third is ignored.
        auto it = kept.find(d);
        if (it == kept.end()) {
            order << d;
            kept.emplace(d, a);
        } else if (parseTime(created).value_or(DateTime())
            > parseTime(it->second.value(u"created")).value_or(DateTime())) {
            it->second = a;
        }
    }
    ActivitySamplesRepository samples(registry);
    for (const QString &d : order) {
        const ValueMap &a = kept.at(d);
        getLogger("activity").info(QStringLiteral("Saving activity for date: %1").arg(d));
        VoidResult saved = savePolarActivitySummaryJson(database, a, devices);
        // Samples follow only a successful summary save, which also proves that "date" can be
        // parsed; the dereference of parseTime below relies on that.
        if (saved.isSuccess()) {
            saved = samples.savePolarActivitySamples(
                parseTime(a.value(u"date"))->toLocal().startOfDay(), stepsText(a), zonesText(a));
            // The summary row stays when the samples fail, yet the day is listed under failures
            // and not under savedDays.
            if (saved.isFailure())
                getLogger("activity")
                    .error(QStringLiteral("Failed to save Polar samples to DuckDB"),
                        saved.error().message);
        }
        if (saved.isFailure()) {
            // The rest of the range is still saved; the run reports the day.
            getLogger("activity")
                .error(QStringLiteral("Failed to save activity for date %1").arg(d),
                    saved.error().message);
            report.failures << d + QStringLiteral(": ") + saved.error().message;
            continue;
        }
        report.savedDays << d;
    }
    getLogger("activity")
        .info(QStringLiteral("Fetched %1 Polar activities for days: %2")
                  .arg(order.size())
                  .arg(order.join(QStringLiteral(", "))));
    return report;
}

// Writes the row first and the samples after it in separate calls, so an error from the samples is
// returned with the row already in place.
Result<DailyActivity> savePolarDailyActivity(VelmoraDatabase &database, ServiceRegistry &registry,
    const DailyActivity &activity, bool shouldOverride)
{
    Q_UNUSED(shouldOverride);
    const DateTime day = activity.date.toLocal().startOfDay();
    // Sedentary time is part of the sum and non-wear time is not: 3600 + 1200 + 600 + 0 seconds
    // give "PT5400S".
    const int64_t activeSeconds = activity.sedentaryTime + activity.lowActivityTime
        + activity.mediumActivityTime + activity.highActivityTime;
    // "created" is the moment of writing, so savePolarActivitySummaryJson later leaves this row in
    // place when the backend record has an earlier "created".
    const ValueMap fields {
        {"id", day.millisecondsSinceEpoch()},
        {"date", day},
        {"created", DateTime::nowLocal()},
        {"calories", activity.caloriesTotal},
        {"activeCalories", activity.caloriesActive},
        {"activeSteps", activity.steps},
        {"duration", QStringLiteral("PT%1S").arg(activeSeconds)},
        {"inactivityAlertCount", activity.inactivityAlerts},
        {"sedentaryTimeSeconds", activity.sedentaryTime},
        {"nonWearTimeSeconds", activity.nonWearTime},
        {"lightActivityTimeSeconds", activity.lowActivityTime},
        {"moderateActivityTimeSeconds", activity.mediumActivityTime},
        {"highActivityTimeSeconds", activity.highActivityTime},
        {"averageMetMinutes", int64_t(activity.averageMetMinutes)},
        {"equivalentWalkingDistanceMeters", activity.equivalentWalkingDistanceMeters},
        {"stepSamples", QString()},
        {"zoneSamples", QString()},
    };
    auto written = database.upsert(Companion(VelmoraDatabase::polarActivitySummary(), fields));
    if (written.isFailure())
        return written.error();
    // An empty list is skipped, so a day without step or MET samples still succeeds.
    for (const auto &samples : {dailyActivityStepsToGenericPeriods(activity),
             dailyActivityMetToGenericPeriods(activity)}) {
        if (samples.empty())
            continue;
        auto saved = saveGenericPeriod(registry, samples);
        if (saved.isFailure())
            return saved.error();
    }
    return activity;
}

// Flattens the nested sample lists in their order, without sorting or dropping repeated times.
// Steps become double because step and MET periods share one value field; the type tells them
// apart.
std::vector<GenericPeriodEntity> dailyActivityStepsToGenericPeriods(const DailyActivity &activity)
{
    std::vector<GenericPeriodEntity> out;
    const int code = sourceToInt(activity.integration);
    for (const auto &samples : activity.stepSamples)
        for (const auto &[time, steps] : samples)
            out.push_back({time, double(steps), GenericPeriodType::steps, code});
    return out;
}

std::vector<GenericPeriodEntity> dailyActivityMetToGenericPeriods(const DailyActivity &activity)
{
    std::vector<GenericPeriodEntity> out;
    const int code = sourceToInt(activity.integration);
    for (const auto &samples : activity.metSamples)
        for (const auto &[time, met] : samples)
            out.push_back({time, met, GenericPeriodType::met, code});
    return out;
}

} // namespace velmora
