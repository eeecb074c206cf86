/*
 * Decodes an activity object into the record and writes the record back as a map. fromJson reads
 * each field through a Reader, which tries the service's key and then the record's own, and
 * remembers the first value that cannot be used. That failure is looked at once, after all fields
 * are read, so a single bad value rejects the whole activity. toJson writes keys that fromJson
 * accepts, with speeds under names that are not scaled again on reading.
 */
#include "features/integrations/intervals/models/intervals_activity.h"

#include "features/integrations/intervals/models/intervals_json.h"

namespace velmora {

namespace {

/// Strict per-key reading; the first wrong value is kept as the object's failure.
class Reader
{
public:
    explicit Reader(const ValueMap &map) : m_map(map) { }

    /// The value under the first key that holds one; null when none does.
    const Value &first(const char *primary, const char *second = nullptr) const
    {
        // The second key is tried only when the first holds null. A first value of the wrong type
        // is still returned, so the caller fails on it even if the second key holds a good one.
        const Value &v = m_map.value(QString::fromLatin1(primary));
        if (!v.isNull() || !second)
            return v;
        return m_map.value(QString::fromLatin1(second));
    }
    std::optional<QString> text(const char *primary, const char *second = nullptr)
    {
        const Value &v = first(primary, second);
        if (v.isNull())
            return std::nullopt;
        // The comma records the failure and then returns no value, so to the caller a wrong type
        // looks like an absent one; only failure() tells them apart. The message names the primary
        // key even when the value came from the second.
        if (!v.isString())
            return fail(primary), std::nullopt;
        return v.toString();
    }
    // Integers only: 142.5 under such a key fails the activity instead of being rounded.
    std::optional<int64_t> whole(const char *primary, const char *second = nullptr)
    {
        const Value &v = first(primary, second);
        if (v.isNull())
            return std::nullopt;
        if (!v.isInt())
            return fail(primary), std::nullopt;
        return v.asInt();
    }
    // Integers are accepted too, so a distance of 5000 reads as well as 5000.5.
    std::optional<double> real(const char *primary, const char *second = nullptr)
    {
        const Value &v = first(primary, second);
        if (v.isNull())
            return std::nullopt;
        if (!v.isNumber())
            return fail(primary), std::nullopt;
        return v.asNumber();
    }
    std::optional<bool> flag(const char *primary, const char *second = nullptr)
    {
        const Value &v = first(primary, second);
        if (v.isNull())
            return std::nullopt;
        if (!v.isBool())
            return fail(primary), std::nullopt;
        return v.toBool();
    }
    /// The first key whose value is a non-empty text gives the date; such a text that does
    /// not parse fails the object rather than falling through.
    std::optional<DateTime> date(const char *primary, const char *second = nullptr)
    {
        for (const char *key : {primary, second}) {
            if (!key)
                continue;
            const Value &v = m_map.value(QString::fromLatin1(key));
            // Dates are more lenient than the other readers here: a value that is not text, or is
            // empty text, is passed over without a failure and the next key gets its turn.
            if (!v.isString() || v.toString().isEmpty())
                continue;
            QString text = v.toString();
            // A doubled zone suffix would not be a valid time, so one Z is cut: "08:00:00ZZ"
            // becomes "08:00:00Z".
            if (text.endsWith(QLatin1String("ZZ")))
                text.chop(1);
            if (auto parsed = DateTime::tryParse(text))
                return parsed;
            // Here the failure names the key that held the text, which may be the second one.
            fail(key);
            return std::nullopt;
        }
        return std::nullopt;
    }
    // One item that is not text fails the whole list. An empty list comes back as a present, empty
    // value, which differs from the absent value that null gives.
    std::optional<QStringList> texts(const char *key)
    {
        const Value &v = m_map.value(QString::fromLatin1(key));
        if (v.isNull())
            return std::nullopt;
        if (!v.isList())
            return fail(key), std::nullopt;
        QStringList out;
        for (const Value &item : v.toList()) {
            if (!item.isString())
                return fail(key), std::nullopt;
            out << item.toString();
        }
        return out;
    }
    void fail(const char *key)
    {
        // Reading goes on after a failure, so later ones must not replace the first.
        if (!m_failure)
            m_failure = intervalsWrongType(key);
    }
    const std::optional<Failure> &failure() const { return m_failure; }

private:
    // A reference, not a copy: the map has to outlive the reader. In fromJson it belongs to the
    // json argument, which lives through the call.
    const ValueMap &m_map;
    std::optional<Failure> m_failure;
};

// Writes a date as ISO 8601 text, the form in which date() expects to find it again.
Value dateOrNull(const std::optional<DateTime> &v)
{
    return v ? Value(v->toIso8601String()) : Value();
}

// 3600 seconds in an hour over 1000 metres in a kilometre.
constexpr double kMetresPerSecondToKmh = 3.6;

} // namespace

Result<IntervalsActivity> IntervalsActivity::fromJson(const Value &json)
{
    if (!json.isMap())
        return Failure(QStringLiteral("An activity is not an object"), FailureKind::type);
    const ValueMap &map = json.toMap();
    Reader r(map);
    IntervalsActivity a;
    // The id and the start date are kept in locals because their fields in the record are not
    // optional; they are copied over once both are known to be present.
    const std::optional<QString> id = r.text("id");
    a.type = r.text("type");
    a.subtype = r.text("subtype");
    const std::optional<DateTime> start = r.date("start_date", "startDateUtc");
    a.startDateLocal = r.date("start_date_local", "startDateLocal");
    a.endDateUtc = r.date("end_date", "endDateUtc");
    a.name = r.text("name");
    a.description = r.text("description");
    a.elapsedTime = r.whole("elapsed_time", "elapsedTime");
    a.movingTime = r.whole("moving_time", "movingTime");
    a.distance = r.real("distance");
    // The service sends m/s under its own keys; the record's own keys already hold km/h.
    if (auto v = r.real("average_speed"))
        a.averageSpeed = *v * kMetresPerSecondToKmh;
    else
        a.averageSpeed = r.real("averageSpeed");
    // The two keys are read one at a time, not as a pair, because only the service's value is
    // scaled: max_speed 10 becomes 36, while maxSpeed 36 stays 36. If max_speed has the wrong type
    // the other branch runs, but the recorded failure still rejects the activity.
    if (auto v = r.real("max_speed"))
        a.maxSpeed = *v * kMetresPerSecondToKmh;
    else
        a.maxSpeed = r.real("maxSpeed");
    a.averageHeartrate = r.whole("average_heartrate", "averageHeartrate");
    a.maxHeartrate = r.whole("max_heartrate", "maxHeartrate");
    a.averageWatts = r.real("average_watts", "averageWatts");
    a.maxWatts = r.real("max_watts", "maxWatts");
    a.normalizedPower = r.real("normalized_power", "normalizedPower");
    a.totalElevationGain = r.real("total_elevation_gain", "totalElevationGain");
    a.totalElevationLoss = r.real("total_elevation_loss", "totalElevationLoss");
    a.minElevation = r.real("min_elevation", "minElevation");
    a.maxElevation = r.real("max_elevation", "maxElevation");
    a.avgElevation = r.real("avg_elevation", "avgElevation");
    a.calories = r.real("calories");
    a.averageCadence = r.real("average_cadence", "averageCadence");
    a.maxCadence = r.real("max_cadence", "maxCadence");
    a.icuTrainingLoad = r.real("icu_training_load", "icuTrainingLoad");
    a.icuIntensity = r.real("icu_intensity", "icuIntensity");
    a.trimp = r.real("trimp");
    a.perceivedExertion = r.whole("perceived_exertion", "perceivedExertion");
    a.commute = r.flag("commute");
    a.trainer = r.flag("trainer");
    a.indoor = r.flag("indoor");
    a.weatherCondition = r.text("weather_condition", "weatherCondition");
    a.temperature = r.real("temperature");
    a.windSpeed = r.real("wind_speed", "windSpeed");
    a.humidity = r.whole("humidity");
    a.hasPower = r.flag("has_power", "hasPower");
    a.hasHeartrate = r.flag("has_heartrate", "hasHeartrate");
    a.hasLocation = r.flag("has_location", "hasLocation");
    a.steps = r.whole("steps");
    a.strideLength = r.real("stride_length", "strideLength");
    a.tags = r.texts("tags");
    a.status = r.text("status");
    a.deviceName = r.text("device_name", "deviceName");
    a.powerMeter = r.text("power_meter", "powerMeter");
    a.powerMeterSerial = r.text("power_meter_serial", "powerMeterSerial");
    a.externalId = r.text("external_id", "externalId");
    a.createdDate = r.date("created_date", "createdDate");
    a.modifiedDate = r.date("modified_date", "modifiedDate");
    // This has to come before the two checks below. An id of the wrong type also reads as absent,
    // and would otherwise be reported as missing rather than as a type failure.
    if (r.failure())
        return *r.failure();
    // Without these the activity would be filed under "" at the time of the sync.
    if (!id || id->isEmpty())
        return Failure(QStringLiteral("The activity has no id"), FailureKind::validation);
    if (!start)
        return Failure(QStringLiteral("The activity has no start date"), FailureKind::validation);
    a.id = *id;
    a.startDateUtc = *start;
    // An end date that was sent is kept; only an absent one is derived. A start at 08:00:00 with
    // 3600 elapsed seconds ends at 09:00:00. Without an elapsed time the end stays absent.
    if (!a.endDateUtc && a.elapsedTime)
        a.endDateUtc = a.startDateUtc.add(Duration::seconds(*a.elapsedTime));
    return a;
}

// Each field is put whether it is set or not, so the set of keys is the same for every activity
// and a reader of the map meets null instead of a missing key. A new field needs a line here and
// one in fromJson, under a key both agree on, or it is lost when the record is written and read
// back.
ValueMap IntervalsActivity::toJson() const
{
    ValueMap m;
    auto put = [&m](const char *key, Value v) { m.insert(QString::fromLatin1(key), std::move(v)); };
    put("id", id);
    put("type", orNull(type));
    put("subtype", orNull(subtype));
    put("startDateUtc", startDateUtc.toIso8601String());
    put("startDateLocal", dateOrNull(startDateLocal));
    put("endDateUtc", dateOrNull(endDateUtc));
    put("name", orNull(name));
    put("description", orNull(description));
    put("elapsedTime", orNull(elapsedTime));
    put("movingTime", orNull(movingTime));
    put("distance", orNull(distance));
    // Must stay camelCase: under average_speed the value, already in km/h, would be multiplied by
    // 3.6 again when read, turning 36 into 129.6.
    put("averageSpeed", orNull(averageSpeed));
    put("maxSpeed", orNull(maxSpeed));
    put("averageHeartrate", orNull(averageHeartrate));
    put("maxHeartrate", orNull(maxHeartrate));
    put("averageWatts", orNull(averageWatts));
    put("maxWatts", orNull(maxWatts));
    put("normalizedPower", orNull(normalizedPower));
    put("totalElevationGain", orNull(totalElevationGain));
    put("totalElevationLoss", orNull(totalElevationLoss));
    put("minElevation", orNull(minElevation));
    put("maxElevation", orNull(maxElevation));
    put("avgElevation", orNull(avgElevation));
    put("calories", orNull(calories));
    put("averageCadence", orNull(averageCadence));
    put("maxCadence", orNull(maxCadence));
    put("icuTrainingLoad", orNull(icuTrainingLoad));
    put("icuIntensity", orNull(icuIntensity));
    put("trimp", orNull(trimp));
    put("perceivedExertion", orNull(perceivedExertion));
    put("commute", orNull(commute));
    put("trainer", orNull(trainer));
    put("indoor", orNull(indoor));
    put("weatherCondition", orNull(weatherCondition));
    put("temperature", orNull(temperature));
    put("windSpeed", orNull(windSpeed));
    put("humidity", orNull(humidity));
    put("hasPower", orNull(hasPower));
    put("hasHeartrate", orNull(hasHeartrate));
    put("hasLocation", orNull(hasLocation));
    put("steps", orNull(steps));
    put("strideLength", orNull(strideLength));
    // An empty tag list is written as a list; only an absent one becomes null.
    put("tags", tags ? Value(*tags) : Value());
    put("status", orNull(status));
    // These four keys are written in snake_case, unlike the other compound names. fromJson tries
    // that spelling first, so they read back, but other readers of the map have to use it as well.
    put("device_name", orNull(deviceName));
    put("power_meter", orNull(powerMeter));
    put("power_meter_serial", orNull(powerMeterSerial));
    put("external_id", orNull(externalId));
    put("createdDate", dateOrNull(createdDate));
    put("modifiedDate", dateOrNull(modifiedDate));
    return m;
}

} // namespace velmora
