/*
 * Fetches Oura day records for a date range through the backend proxy and stores them as activity,
 * stress and vitals rows. The three sync functions choose the collections, the merging and the
 * save function; fetchAndSave does the rest: it downloads all collections first, merges them by
 * day where asked, then saves the records inside one transaction. A failed download therefore
 * returns before any write, while a record that cannot be saved becomes a failure in the report
 * and the next one is tried. Activity records also send their series to the sample store.
 */
#include "features/daily/activity/oura/oura_daily_sync.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/activity/activity_samples_repository.h"

#include <QUrlQuery>

#include <map>

namespace velmora {

namespace {

Failure badMember(const char *key)
{
    return Failure(
        QStringLiteral("\"%1\" is missing or has the wrong type").arg(QLatin1String(key)),
        FailureKind::format);
}

Result<DateTime> dayOf(const ValueMap &r)
{
    const QDate d = QDate::fromString(r.value(u"day").toString(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return badMember("day");
    return DateTime::fromLocalDate(d);
}

double realOr0(const ValueMap &m, const char *key)
{
    return m.value(QString::fromLatin1(key)).toDouble();
}

// Keeps an absent or non-numeric reading as null, so that it can be told from a measured 0.
Value realOrNull(const Value &v)
{
    return v.isNumber() ? Value(v.toDouble()) : Value();
}

} // namespace

// Checks the record, upserts its row and then writes its series to the sample store, whose result
// is returned. A record whose series fails is thus reported as a failure although its row was
// already written.
VoidResult saveOuraActivitySummaryJson(
    VelmoraDatabase &database, ServiceRegistry &registry, const ValueMap &r, DeviceService &devices)
{
    if (!r.value(u"id").isString())
        return badMember("id");
    auto day = dayOf(r);
    if (day.isFailure())
        return day.error();
    if (!r.value(u"average_met_minutes").isNumber())
        return badMember("average_met_minutes");
    if (!r.value(u"contributors").isMap())
        return badMember("contributors");
    ValueMap f {{QStringLiteral("id"), r.value(u"id").toString()},
        {QStringLiteral("day"), day.value()},
        {QStringLiteral("averageMetMinutes"), r.value(u"average_met_minutes").toDouble()},
        {QStringLiteral("score"), r.value(u"score").isInt() ? r.value(u"score").toInt() : 0}};
    // Pairs of JSON key and row field, in that order. One absent or non-integer member rejects the
    // whole record before its row is written, and the failure names the JSON key. The score above
    // is looser and falls back to 0.
    const std::pair<const char *, const char *> required[] = {{"active_calories", "activeCalories"},
        {"equivalent_walking_distance", "equivalentWalkingDistanceMeters"},
        {"high_activity_met_minutes", "highActivityMetMinutes"},
        {"high_activity_time", "highActivityTime"}, {"inactivity_alerts", "inactivityAlerts"},
        {"low_activity_time", "lowActivityTime"},
        {"low_activity_met_minutes", "lowActivityMetMinutes"},
        {"medium_activity_time", "mediumActivityTime"},
        {"medium_activity_met_minutes", "mediumActivityMetMinutes"},
        {"meters_to_target", "metersToTarget"}, {"non_wear_time", "nonWearTime"},
        {"resting_time", "restingTime"}, {"sedentary_met_minutes", "sedentaryMetMinutes"},
        {"sedentary_time", "sedentaryTime"}, {"target_calories", "targetCalories"},
        {"total_calories", "totalCalories"}, {"target_meters", "targetMeters"}, {"steps", "steps"}};
    for (const auto &[key, field] : required) {
        const Value &v = r.value(QString::fromLatin1(key));
        if (!v.isInt())
            return badMember(key);
        f.insert(QString::fromLatin1(field), v.toInt());
    }
    const ValueMap contributors = r.value(u"contributors").toMap();
    const std::pair<const char *, const char *> parts[] = {
        {"meet_daily_targets", "contributionMeetDailyTargets"},
        {"move_every_hour", "contributionMoveEveryHour"},
        {"recovery_time", "contributionRecoveryTime"}, {"stay_active", "contributionStayActive"},
        {"training_frequency", "contributionTrainingFrequency"},
        {"training_volume", "contributionTrainingVolume"}};
    // A contributor without an integer becomes 0 and does not reject the record; only the
    // enclosing map is required.
    for (const auto &[key, field] : parts) {
        const Value &v = contributors.value(QString::fromLatin1(key));
        f.insert(QString::fromLatin1(field), v.isInt() ? v.toInt() : 0);
    }
    auto device = devices.getOrCreateOuraDevice();
    if (device.isFailure())
        return device.error();
    // These series columns get fixed fillers; the record's own class_5_min and met values go to
    // the sample store below.
    f.insert(QStringLiteral("class5min"), QString());
    f.insert(QStringLiteral("metSamples"), QString());
    f.insert(QStringLiteral("metSampleInterval"), 0.0);
    f.insert(QStringLiteral("metSampleTimeStamp"), DateTime::local(1970, 1, 1));
    f.insert(QStringLiteral("deviceId"), device.value());
    auto w = database.upsert(Companion(VelmoraDatabase::ouraActivitySummary(), f));
    if (w.isFailure())
        return w.error();
    // The day's series go to the sample store, keyed by the record's id.
    const ValueMap met = r.value(u"met").toMap();
    QStringList items;
    for (const Value &v : met.value(u"items").toList())
        items << v.toDisplayString();
    // The series starts at the met timestamp if that can be read. Without one, or with an
    // unreadable one, the record's day is used; value_or below covers the unreadable case.
    const auto start = met.value(u"timestamp").isString()
        ? DateTime::tryParse(met.value(u"timestamp").toString())
        : std::optional<DateTime>(day.value());
    const double interval
        = met.value(u"interval").isNumber() ? met.value(u"interval").toDouble() : 60.0;
    return ActivitySamplesRepository(registry).saveOuraActivitySamples(r.value(u"id").toString(),
        items.join(QLatin1Char(',')), r.value(u"class_5_min").toString(),
        start.value_or(day.value()), interval);
}

// Expects a record already merged from the resilience and stress collections, since its members
// are spread over both. Only the id and the day are required.
VoidResult saveOuraStressEntityJson(
    VelmoraDatabase &database, const ValueMap &r, DeviceService &devices)
{
    if (!r.value(u"id").isString())
        return badMember("id");
    auto day = dayOf(r);
    if (day.isFailure())
        return day.error();
    auto device = devices.getOrCreateOuraDevice();
    if (device.isFailure())
        return device.error();
    const ValueMap c = r.value(u"contributors").toMap();
    const ValueMap f {{QStringLiteral("id"), r.value(u"id").toString()},
        {QStringLiteral("date"), day.value()},
        {QStringLiteral("stressHigh"), realOr0(r, "stress_high")},
        {QStringLiteral("recoveryHigh"), realOr0(r, "recovery_high")},
        {QStringLiteral("daySummary"), r.value(u"day_summary").toString()},
        {QStringLiteral("contributorSleepRecovery"), realOr0(c, "sleep_recovery")},
        {QStringLiteral("contributorDaytimeRecovery"), realOr0(c, "daytime_recovery")},
        {QStringLiteral("stress"), realOr0(c, "stress")},
        {QStringLiteral("level"), r.value(u"level").toString()},
        {QStringLiteral("deviceId"), device.value()}};
    auto w = database.upsert(Companion(VelmoraDatabase::ouraStressEntities(), f));
    if (w.isFailure())
        return w.error();
    return {};
}

// Needs no id and no device, only a readable day. Absent measures are stored as null, so a day
// found in just one of the three collections still gives a row.
VoidResult saveOuraSensingEntityJson(VelmoraDatabase &database, const ValueMap &r)
{
    auto day = dayOf(r);
    if (day.isFailure())
        return day.error();
    // No timestamp text means the record's day, and a readable text is used as it is. An
    // unreadable one leaves the optional empty and rejects the record below, where the activity
    // save would fall back to the day.
    std::optional<DateTime> timestamp = r.value(u"timestamp").isString()
        ? DateTime::tryParse(r.value(u"timestamp").toString())
        : std::optional<DateTime>(day.value());
    if (!timestamp)
        return badMember("timestamp");
    const Value spo2 = r.value(u"spo2_percentage").toMap().value(u"average");
    const ValueMap f {{QStringLiteral("date"), day.value()},
        {QStringLiteral("timestamp"), *timestamp},
        {QStringLiteral("cardiovascularAge"), realOrNull(r.value(u"vascular_age"))},
        {QStringLiteral("vo2Max"), realOrNull(r.value(u"vo2_max"))},
        {QStringLiteral("spo2Percentage"), realOrNull(spo2)},
        {QStringLiteral("breathingDisturbanceIndex"),
            realOrNull(r.value(u"breathing_disturbance_index"))}};
    auto w = database.upsert(Companion(VelmoraDatabase::ouraSensingEntities(), f));
    if (w.isFailure())
        return w.error();
    return {};
}

// Returns the "data" list of one collection. If failed is not null, a status other than 200 is
// also noted there, with the backend's errorCode when the body can be parsed. A 200 with an
// unusable body leaves it untouched.
Result<ValueList> fetchOuraCollection(
    HttpClient &client, const QString &collection, QDate start, QDate end, DailySyncReport *failed)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("start_date"), start.toString(QStringLiteral("yyyy-MM-dd")));
    q.addQueryItem(QStringLiteral("end_date"), end.toString(QStringLiteral("yyyy-MM-dd")));
    HttpResult r = client.get(QStringLiteral("/api/oura/proxy/v2/usercollection/") + collection
        + QLatin1Char('?') + q.toString(QUrl::FullyEncoded));
    if (r.statusCode() != 200) {
        if (failed) {
            failed->fetchStatus = r.statusCode();
            const std::optional<HttpResponse> answer
                = r.isSuccess() ? std::optional(r.response()) : r.error().response;
            if (answer)
                if (auto body = answer->json(); body.isSuccess())
                    failed->fetchErrorCode = body.value().toMap().value(u"errorCode").toString();
        }
        return Failure(
            QStringLiteral("Failed to fetch Oura %1: %2").arg(collection).arg(r.statusCode()),
            FailureKind::http);
    }
    auto body = r.response().json();
    if (body.isFailure())
        return body.error();
    const Value &data = body.value().toMap().value(u"data");
    // An empty list passes and simply means no records; a member of another type is a failure.
    if (!data.isList())
        return Failure(QStringLiteral("The answer holds no \"data\" list"), FailureKind::format);
    return data.toList();
}

// Joins the records of one day into one map. Days come out in order of first appearance: lists
// with days 2, 1 and 1, 3 give 2, 1, 3, with day 1 merged. Merging works on top-level keys, so a
// nested object such as contributors is taken whole from one record, and the order of the
// collections matters where two records share a key.
std::vector<ValueMap> mergeOuraRecordsByDay(const std::vector<ValueList> &collections)
{
    QStringList order;
    std::map<QString, ValueMap> byDay;
    for (const ValueList &records : collections) {
        for (const Value &v : records) {
            const ValueMap r = v.toMap();
            const QString day = r.value(u"day").toString();
            // Must run before byDay[day] below, which creates the entry; afterwards the day would
            // look known and be missing from order.
            if (!byDay.count(day))
                order << day;
            ValueMap &merged = byDay[day];
            for (const auto &[k, value] : r)
                merged.insert(k, value);
        }
    }
    std::vector<ValueMap> out;
    for (const QString &d : order)
        out.push_back(byDay[d]);
    return out;
}

namespace {

// Runs save on each record and collects the outcomes. It returns no error of its own, so a single
// bad record does not make the surrounding transaction roll back.
template<typename Save>
DailySyncReport saveEach(const std::vector<ValueMap> &records, const char *what, Save save)
{
    DailySyncReport report;
    for (const ValueMap &r : records) {
        const QString day = r.value(u"day").toDisplayString();
        VoidResult s = save(r);
        if (s.isFailure()) {
            getLogger("activity")
                .error(
                    QStringLiteral("Failed to save Oura %1 for %2").arg(QLatin1String(what), day),
                    s.error().message);
            report.failures << day + QStringLiteral(": ") + s.error().message;
            continue;
        }
        report.savedDays << day;
    }
    return report;
}

// Without merge only the first collection is saved, so such a caller passes exactly one. The list
// must not be empty then, because front() is read.
template<typename Save>
DailySyncReport fetchAndSave(HttpClient &client, VelmoraDatabase &database,
    const QStringList &collections, QDate start, QDate end, bool merge, const char *what, Save save)
{
    std::vector<ValueList> fetched;
    for (const QString &c : collections) {
        DailySyncReport report;
        auto r = fetchOuraCollection(client, c, start, end, &report);
        // The first failed collection ends the run, so no day is stored from only part of its
        // sources. The report of this turn already holds the HTTP status if that was the cause.
        if (r.isFailure()) {
            getLogger("activity")
                .error(QStringLiteral("Failed to fetch Oura %1").arg(QLatin1String(what)),
                    r.error().message);
            report.fetchError = r.error().message;
            return report;
        }
        fetched.push_back(std::move(r.value()));
    }
    std::vector<ValueMap> records;
    if (merge) {
        records = mergeOuraRecordsByDay(fetched);
    } else {
        for (const Value &v : fetched.front())
            records.push_back(v.toMap());
    }
    // One commit for the chunk's records, not one each: the records that fail are skipped
    // inside it as before. Only the writes are held, never the fetch.
    DailySyncReport report;
    // The callback returns success even when single records failed, which lets the others commit.
    // The report lives outside it because the outcomes are needed after the commit.
    const VoidResult committed = database.transaction([&](DatabaseExecutor &) -> VoidResult {
        report = saveEach(records, what, save);
        return {};
    });
    if (committed.isFailure()) {
        getLogger("activity")
            .error(QStringLiteral("Failed to store Oura %1").arg(QLatin1String(what)),
                committed.error().message);
        // The days collected so far were not committed, so they must not be reported as saved.
        // Failures noted for single records stay in the list.
        report.savedDays.clear();
        report.failures << committed.error().message;
    }
    return report;
}

} // namespace

DailySyncReport syncOuraActivitySummaries(HttpClient &client, VelmoraDatabase &database,
    ServiceRegistry &registry, DeviceService &devices, QDate start, QDate end)
{
    return fetchAndSave(client, database, {QStringLiteral("daily_activity")}, start, end, false,
        "activity", [&](const ValueMap &r) {
            return saveOuraActivitySummaryJson(database, registry, r, devices);
        });
}

// Resilience and stress records of the same day form one row. The order of the two names matters
// where both records carry a key, for example an id.
DailySyncReport syncOuraStressForRange(
    HttpClient &client, VelmoraDatabase &database, DeviceService &devices, QDate start, QDate end)
{
    return fetchAndSave(client, database,
        {QStringLiteral("daily_resilience"), QStringLiteral("daily_stress")}, start, end, true,
        "stress",
        [&](const ValueMap &r) { return saveOuraStressEntityJson(database, r, devices); });
}

// The collection names go into the request path as written, so the capital O in vO2_max has to
// stay.
DailySyncReport syncOuraSensingForRange(
    HttpClient &client, VelmoraDatabase &database, QDate start, QDate end)
{
    return fetchAndSave(client, database,
        {QStringLiteral("daily_cardiovascular_age"), QStringLiteral("daily_spo2"),
            QStringLiteral("vO2_max")},
        start, end, true, "vitals",
        [&](const ValueMap &r) { return saveOuraSensingEntityJson(database, r); });
}

} // namespace velmora
