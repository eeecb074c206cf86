/*
 * Reads body temperature, skin temperature and SpO2 from the backend's Polar biosensing endpoints
 * and merges the items that share a key into one record. Each record is then checked, mapped from
 * the backend's snake_case keys to the table's camelCase columns and upserted as one row. The
 * three requests run in a fixed order, which decides both the order of the records and which type
 * a merged record carries. Trouble with one endpoint or one record does not stop the others.
 */
#include "features/daily/activity/polar/polar_sensing_sync.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "stores/database/velmora_database.h"

#include <map>

namespace velmora {

namespace {

// An empty list stands for each kind of failure, so the caller cannot tell a failed request from
// an endpoint with no data. Transport errors and bodies that are not a list are logged; a status
// other than 200 gives an empty list without a log entry.
ValueList listAt(HttpClient &client, const char *path, const char *what)
{
    HttpResult r
        = client.get(QStringLiteral("/api/polar/proxy/v3/users/biosensing/") + QLatin1String(path));
    if (r.isFailure()) {
        getLogger("activity").warning(QString::fromLatin1(what), r.error().toString());
        return {};
    }
    if (r.statusCode() != 200)
        return {};
    auto body = r.response().json();
    if (body.isFailure() || !body.value().isList()) {
        getLogger("activity").warning(QString::fromLatin1(what), QStringLiteral("not a list"));
        return {};
    }
    return body.value().toList();
}

// Empty both for a value that is not a string and for text that does not parse, which lets the
// save step chain its fallbacks.
std::optional<DateTime> timeOf(const Value &v)
{
    return v.isString() ? DateTime::tryParse(v.toString()) : std::nullopt;
}

} // namespace

std::vector<ValueMap> fetchPolarSensingData(HttpClient &client)
{
    // The map iterates in key order, so the order of first appearance has to be kept separately.
    QStringList order;
    std::map<QString, ValueMap> records;
    // The first item for a key is stored as `fresh`, including the type set for it; later items
    // insert only `values`, which lack that type. A body temperature and an SpO2 result with the
    // same day key thus become one "body_temp" record that also holds the SpO2 fields.
    auto add = [&](const QString &key, const ValueMap &values, const ValueMap &fresh) {
        auto it = records.find(key);
        if (it == records.end()) {
            order << key;
            records.emplace(key, fresh);
            return;
        }
        for (const auto &[k, v] : values)
            it->second.insert(k, v);
    };
    for (const Value &v :
        listAt(client, "bodytemperature", "Error fetching body temperature data")) {
        const ValueMap item = v.toMap();
        const ValueList samples = item.value(u"samples").toList();
        // The temperature is taken from the first sample, so an item without samples has nothing
        // to offer.
        if (samples.empty())
            continue;
        QString key;
        // The first of these that is a string becomes the key. An item without a "date" is keyed
        // by its whole start or end text, so it merges only with a record whose key is exactly
        // that text.
        for (const char *k : {"date", "start_time", "end_time"})
            if (item.value(QString::fromLatin1(k)).isString()) {
                key = item.value(QString::fromLatin1(k)).toString();
                break;
            }
        const ValueMap first = samples.front().toMap();
        // Lifted from the first sample to the top level, where the save step looks for them. On a
        // merge only these two are added, whereas the two loops below pass their whole item.
        const ValueMap values {
            {QStringLiteral("temperature_celsius"), first.value(u"temperature_celsius")},
            {QStringLiteral("recording_time_delta_milliseconds"),
                first.value(u"recording_time_delta_milliseconds")}};
        ValueMap fresh = item;
        fresh.insert(QStringLiteral("type"), QStringLiteral("body_temp"));
        for (const auto &[k, val] : values)
            fresh.insert(k, val);
        add(key, values, fresh);
    }
    for (const Value &v :
        listAt(client, "skintemperature", "Error fetching skin temperature data")) {
        const ValueMap item = v.toMap();
        ValueMap fresh = item;
        fresh.insert(QStringLiteral("type"), QStringLiteral("skin_temp"));
        // Copied to "date" because the save step looks there first and the sync report names the
        // record by it.
        fresh.insert(QStringLiteral("date"), item.value(u"sleep_date"));
        add(item.value(u"sleep_date").toString(), item, fresh);
    }
    for (const Value &v : listAt(client, "spo2", "Error fetching SPO2 data")) {
        const ValueMap item = v.toMap();
        // The test time is read as seconds since the epoch, and its calendar day serves as the
        // merge key, in the same form as a plain "date" text.
        const QString day = DateTime::fromSecondsSinceEpoch(item.value(u"test_time").toInt())
                                .date()
                                .toString(Qt::ISODate);
        ValueMap fresh = item;
        fresh.insert(QStringLiteral("type"), QStringLiteral("spo2"));
        fresh.insert(QStringLiteral("timestamp"), item.value(u"test_time"));
        fresh.insert(QStringLiteral("date"), day);
        add(day, item, fresh);
    }
    std::vector<ValueMap> out;
    for (const QString &k : order)
        out.push_back(records.at(k));
    return out;
}

// All checks come before the write, so a record without a date or with a wrongly typed number
// fails without touching the table.
VoidResult savePolarSensingJson(VelmoraDatabase &database, const ValueMap &r)
{
    // The first readable time wins, in the order date, sleep date, timestamp, start, end. Text
    // that does not parse counts as absent and falls through to the next candidate.
    std::optional<DateTime> date = timeOf(r.value(u"date"));
    if (!date)
        date = timeOf(r.value(u"sleep_date"));
    if (!date && r.value(u"timestamp").isInt())
        date = DateTime::fromSecondsSinceEpoch(r.value(u"timestamp").toInt());
    if (!date)
        date = timeOf(r.value(u"start_time"));
    if (!date)
        date = timeOf(r.value(u"end_time"));
    if (!date)
        return Failure(QStringLiteral("The record has no date"), FailureKind::format);
    // Absent parts of the id are spelled "null", so a record without a device id still gets the
    // same id on each sync, ending for example in "_null_spo2", and replaces its earlier row.
    auto text = [&](const char *k) {
        return r.value(QString::fromLatin1(k)).isNull()
            ? QStringLiteral("null")
            : r.value(QString::fromLatin1(k)).toDisplayString();
    };
    ValueMap f {{QStringLiteral("id"),
                    date->toIso8601String() + QLatin1Char('_') + text("source_device_id")
                        + QLatin1Char('_') + text("type")},
        {QStringLiteral("date"), *date}};
    // These columns are text, so a value of another kind is stored in its display form instead of
    // being refused.
    for (const auto &[key, field] : std::initializer_list<std::pair<const char *, const char *>> {
             {"source_device_id", "sourceDeviceId"}, {"measurement_type", "measurementType"},
             {"sensor_location", "sensorLocation"}, {"test_status", "testStatus"},
             {"spo2_class", "spo2Class"},
             {"spo2_value_deviation_from_baseline", "spo2ValueDeviationFromBaseline"},
             {"spo2_hrv_deviation_from_baseline", "spo2HrvDeviationFromBaseline"}}) {
        const Value &v = r.value(QString::fromLatin1(key));
        f.insert(QString::fromLatin1(field), v.isNull() ? Value() : Value(v.toDisplayString()));
    }
    // An unreadable time is stored as null and does not fail the record, unlike a wrongly typed
    // number below.
    for (const auto &[key, field] :
        std::initializer_list<std::pair<const char *, const char *>> {{"start_time", "startTime"},
            {"end_time", "endTime"}, {"modified_time", "modifiedTime"}}) {
        const auto t = timeOf(r.value(QString::fromLatin1(key)));
        f.insert(QString::fromLatin1(field), t ? Value(*t) : Value());
    }
    for (const auto &[key, field] : std::initializer_list<std::pair<const char *, const char *>> {
             {"temperature_celsius", "temperatureCelsius"},
             {"sleep_time_skin_temperature_celsius", "sleepTimeSkinTemperatureCelsius"},
             {"deviation_from_baseline_celsius", "deviationFromBaselineCelsius"}}) {
        const Value &v = r.value(QString::fromLatin1(key));
        if (!v.isNull() && !v.isNumber())
            return Failure(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)),
                FailureKind::format);
        f.insert(QString::fromLatin1(field), v.isNull() ? Value() : Value(v.toDouble()));
    }
    // Only whole numbers are accepted here: a blood oxygen value of 97.5 fails the whole record
    // and is not rounded.
    for (const auto &[key, field] : std::initializer_list<std::pair<const char *, const char *>> {
             {"recording_time_delta_milliseconds", "recordingTimeDeltaMilliseconds"},
             {"blood_oxygen_percent", "bloodOxygenPercent"},
             {"spo2_quality_average_percent", "spo2QualityAveragePercent"},
             {"average_heart_rate_bpm", "averageHeartRateBpm"},
             {"heart_rate_variability_ms", "heartRateVariabilityMs"},
             {"altitude_meters", "altitudeMeters"}}) {
        const Value &v = r.value(QString::fromLatin1(key));
        if (!v.isNull() && !v.isInt())
            return Failure(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)),
                FailureKind::format);
        f.insert(QString::fromLatin1(field), v);
    }
    auto w = database.upsert(Companion(VelmoraDatabase::polarSensingEntities(), f));
    if (w.isFailure())
        return w.error();
    return {};
}

// No dates are passed on, so whatever the endpoints return is saved. Failed requests arrive here
// as missing records, which is why the report lists save failures only and never sets a fetch
// error.
DailySyncReport syncPolarSensingForRange(HttpClient &client, VelmoraDatabase &database)
{
    DailySyncReport report;
    for (const ValueMap &r : fetchPolarSensingData(client)) {
        VoidResult s = savePolarSensingJson(database, r);
        const QString day = r.value(u"date").toDisplayString();
        if (s.isFailure()) {
            getLogger("activity")
                .error(QStringLiteral("Failed to save Polar sensing data for %1").arg(day),
                    s.error().message);
            report.failures << day + QStringLiteral(": ") + s.error().message;
            continue;
        }
        report.savedDays << day;
    }
    return report;
}

} // namespace velmora
