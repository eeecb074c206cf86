/*
 * Turns a night into value maps, JSON and display text, and rebuilds one from the map whose keys
 * start with "sleep.". Both map writers store times as epoch milliseconds, sample series as maps
 * from time text to number, and absent optionals as null. The way back runs through a single
 * MapReader, which remembers the first failure while the remaining fields are still read, so the
 * outcome is checked once at the end. Provider key and label come from an override if there is one
 * and are otherwise derived from the integration. Equality and hash cover one shared list of
 * fields, which has to stay the same in both.
 */
#include "features/sleep/domain/models/sleep.h"

#include "core/foundation/types/json.h"
#include "core/foundation/utils/date_utils.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace velmora {
namespace {

// Phases are written as their integer codes, which MapReader::samples turns back into phases;
// other values go in unchanged.
template<typename V> ValueMap samplesToMap(const std::map<DateTime, V> &samples)
{
    ValueMap out;
    out.reserve(samples.size());
    for (const auto &[time, value] : samples) {
        if constexpr (std::is_same_v<V, SleepPhase>)
            out.insert(sleepSampleKeyText(time), int64_t(sleepPhaseToCode(value)));
        else
            out.insert(sleepSampleKeyText(time), value);
    }
    return out;
}

// An absent optional becomes a null Value, so its key still appears in the map. The reader takes
// null as absent again, which keeps an unset minimum apart from a measured 0.
Value optionalValue(const std::optional<int64_t> &v)
{
    return v ? Value(*v) : Value();
}
Value optionalValue(const std::optional<double> &v)
{
    return v ? Value(*v) : Value();
}
Value optionalValue(const std::optional<QString> &v)
{
    return v ? Value(*v) : Value();
}

// Null stands both for a night without a device and for a device without an id, so the two cannot
// be told apart in the map.
Value deviceIdValue(const std::optional<SleepDevice> &device)
{
    return device && device->id ? Value(*device->id) : Value();
}

// Builds texts such as "sleep.duration is not a finite number", with the prefixed key, so the
// message names the exact map entry.
Failure typeError(const QString &key, const char *expected)
{
    return Failure(
        QStringLiteral("%1 is not %2").arg(key, QString::fromLatin1(expected)), FailureKind::type);
}

// Readers of one map value; a wrong kind fails, absent gives the fallback.
struct MapReader
{
    // Held by reference, so the map has to outlive the reader.
    const ValueMap &map;
    // Put before each key on lookup and in error texts; callers pass the bare name, such as
    // "duration".
    QString prefix;
    // Empty until a read goes wrong. The readers do not stop on a failure but hand back a
    // placeholder, so whoever uses them must look here before using the results.
    std::optional<Failure> failure;

    const Value &raw(const char *key) const { return map.value(prefix + QString::fromLatin1(key)); }
    void fail(const char *key, const char *expected)
    {
        // The first failure wins; later ones would otherwise hide the entry that went wrong first.
        if (!failure)
            failure = typeError(prefix + QString::fromLatin1(key), expected);
    }
    // Null gives an empty text. After a wrong kind the returned text has no meaning, as the
    // recorded failure makes the caller drop the whole night.
    QString text(const char *key)
    {
        const Value &v = raw(key);
        if (v.isNull())
            return {};
        if (!v.isString())
            fail(key, "a text");
        return v.toString();
    }
    // Unlike text(), this keeps null apart from an empty text.
    std::optional<QString> optionalText(const char *key)
    {
        const Value &v = raw(key);
        if (v.isNull())
            return std::nullopt;
        if (!v.isString())
            fail(key, "a text");
        return v.toString();
    }
    std::optional<int64_t> optionalInt(const char *key)
    {
        const Value &v = raw(key);
        if (v.isNull())
            return std::nullopt;
        // Doubles are accepted for integer fields, but NaN and the infinities are refused because
        // they have no integer value to convert to.
        if (!v.isNumber() || (v.isDouble() && !std::isfinite(v.toDouble()))) {
            fail(key, "a finite number");
            return std::nullopt;
        }
        return v.toInt();
    }
    // Null and a wrong kind both yield 0; the wrong kind is recorded as a failure as well, so that
    // 0 never reaches a finished night.
    int64_t integer(const char *key) { return optionalInt(key).value_or(0); }
    // There is no finiteness check here, so a NaN or infinity passes through as a double, unlike
    // in optionalInt.
    std::optional<double> optionalReal(const char *key)
    {
        const Value &v = raw(key);
        if (v.isNull())
            return std::nullopt;
        if (!v.isNumber()) {
            fail(key, "a number");
            return std::nullopt;
        }
        return v.toDouble();
    }
    // Null gets no special treatment here and goes to the parser like any other value, so the
    // parser decides about it.
    DateTime date(const char *key)
    {
        auto parsed = attemptToParseDateValue(raw(key));
        if (parsed.isFailure()) {
            // The parser's own failure is kept instead of a type error, under the same rule that
            // the first one stays.
            if (!failure)
                failure = parsed.error();
            // A mere placeholder, since a DateTime has to be returned; the recorded failure keeps
            // it from being used.
            return DateTime::nowLocal();
        }
        return parsed.value();
    }
    // Reads a whole series or nothing: a single bad key or value records a failure and gives an
    // empty map, not the entries read so far. The type V chooses how strict the value check is.
    template<typename V> std::map<DateTime, V> samples(const char *key)
    {
        std::map<DateTime, V> out;
        const Value &v = raw(key);
        if (v.isNull())
            return out;
        if (!v.isMap()) {
            fail(key, "a sample map");
            return out;
        }
        for (const auto &[k, value] : v.toMap()) {
            // Keys are the texts written by sleepSampleKeyText. Two texts that parse to equal
            // times end up as one entry, holding the value read last.
            auto time = DateTime::tryParse(k);
            if (!time || !value.isNumber()) {
                fail(key, "a map from times to numbers");
                return {};
            }
            if constexpr (std::is_same_v<V, SleepPhase>) {
                auto phase = sleepPhaseFromKnownCode(value.toInt());
                // Both conditions are needed: an integer with no phase behind it fails, and so
                // does a double whose converted value happens to be a known code.
                if (!phase || !value.isInt()) {
                    fail(key, "a map from times to phases");
                    return {};
                }
                out[*time] = *phase;
            } else if constexpr (std::is_same_v<V, double>) {
                // Any number will do for a series of doubles, so whole numbers stored as integers
                // are accepted.
                out[*time] = value.toDouble();
            } else {
                // Stricter than optionalInt: a series of integers takes no doubles at all, not
                // even whole ones.
                if (!value.isInt()) {
                    fail(key, "a map from times to integers");
                    return {};
                }
                out[*time] = value.toInt();
            }
        }
        return out;
    }
};

// Mixes the entries in map order, which is sorted by time, so equal maps get equal hashes however
// they were filled. An empty map gives 0; one entry gives 1 * 31 + (time hash ^ value hash).
template<typename M> size_t samplesHash(const M &samples)
{
    size_t h = samples.size();
    for (const auto &[time, value] : samples)
        h = h * 31
            + (std::hash<int64_t>()(time.microsecondsSinceEpoch())
                ^ std::hash<double>()(double(value)));
    return h;
}

// Writes "{time: value, time: value}" in time order, and "{}" for an empty series. Phases appear
// by name behind "SleepPhase." and not by the code that the maps use.
template<typename M> QString samplesText(const M &samples)
{
    QStringList parts;
    for (const auto &[time, value] : samples) {
        QString valueText;
        if constexpr (std::is_same_v<typename M::mapped_type, SleepPhase>)
            valueText = QStringLiteral("SleepPhase.") + sleepPhaseName(value);
        else
            valueText = Value(value).toDisplayString();
        parts << time.toString() + QStringLiteral(": ") + valueText;
    }
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

// Used by toString only; the reader's method of the same name is unrelated and works on map
// entries.
template<typename T> QString optionalText(const std::optional<T> &v)
{
    return v ? Value(*v).toDisplayString() : QStringLiteral("null");
}

} // namespace

// Sample keys in both map forms come from here, and MapReader::samples parses them back with
// DateTime::tryParse. A change of format must therefore stay readable there, or stored series will
// fail to load.
QString sleepSampleKeyText(const DateTime &time)
{
    return time.toIso8601String();
}

// Reduces a free text to letters, digits, hyphens and single underscores, keeping the case. " My
// Watch (2) " is trimmed to "My Watch (2)", becomes "My_Watch_2_" after the replacements and
// "My_Watch_2" once the edges are cut. Blank text becomes "unknown".
QString normalizeProviderKeySegment(const QString &text)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]+"));
    static const QRegularExpression underscores(QStringLiteral("_+"));
    static const QRegularExpression edges(QStringLiteral("^_|_$"));
    // Every night row carries a provider key, and a user has only a few sources: remember them.
    thread_local QHash<QString, QString> seen;
    // Looked up by the untrimmed text, so spellings that differ in outer blanks take separate
    // entries with the same result. The cache belongs to its thread and needs no lock.
    if (const auto it = seen.constFind(text); it != seen.cend())
        return *it;
    const QString trimmed = text.trimmed();
    QString out = trimmed;
    if (trimmed.isEmpty()) {
        out = QStringLiteral("unknown");
    } else {
        out.replace(other, QStringLiteral("_"));
        // The first pass leaves existing underscores alone, so "a _ b" is "a___b" at this point
        // and shrinks to "a_b" here.
        out.replace(underscores, QStringLiteral("_"));
        // One underscore per end is enough to remove, because runs have already been collapsed;
        // this step has to stay last.
        out.replace(edges, QString());
    }
    // Bounds the cache at 257 entries: the check comes before the insert, so the 258th distinct
    // text empties it first. Losing entries costs only a recomputation.
    if (seen.size() > 256)
        seen.clear();
    seen.insert(text, out);
    return out;
}

// Gives "integration:garmin" for a Garmin night, whatever source is passed. Apple Health collects
// data from several sources, so there the source goes into the key to keep them apart.
QString buildSleepProviderKey(const QString &integration, const std::optional<QString> &sourceId,
    const std::optional<QString> &sourceName)
{
    if (integration != QLatin1String("apple_health"))
        return QStringLiteral("integration:") + normalizeProviderKeySegment(integration);
    // A blank id counts as missing and the name steps in. With neither, the empty text is
    // normalized to "unknown", which gives "apple_health:unknown".
    const QString segment
        = sourceId && !sourceId->trimmed().isEmpty() ? *sourceId : sourceName.value_or(QString());
    return QStringLiteral("apple_health:") + normalizeProviderKeySegment(segment);
}

// Display counterpart of the key. It prefers the name over the id, the reverse of
// buildSleepProviderKey, and only trims the source, so blanks and punctuation inside it survive.
QString buildSleepProviderLabel(const QString &integration, const std::optional<QString> &sourceId,
    const std::optional<QString> &sourceName)
{
    if (integration != QLatin1String("apple_health"))
        return defaultSleepProviderLabel(integration);
    QString source;
    if (sourceName && !sourceName->trimmed().isEmpty())
        source = sourceName->trimmed();
    else if (sourceId && !sourceId->trimmed().isEmpty())
        source = sourceId->trimmed();
    else
        source = QStringLiteral("Unknown Source");
    return QStringLiteral("Apple Health / ") + source;
}

// Known integrations have fixed labels; others are made readable from the key, so "my_source"
// becomes "My Source".
QString defaultSleepProviderLabel(const QString &key)
{
    static const QHash<QString, QString> known {
        {QStringLiteral("apple_health"), QStringLiteral("Apple Health")},
        {QStringLiteral("garmin"), QStringLiteral("Garmin")},
        {QStringLiteral("oura"), QStringLiteral("Oura")},
        {QStringLiteral("polar"), QStringLiteral("Polar")},
        {QStringLiteral("intervals"), QStringLiteral("Intervals")}};
    if (auto it = known.find(key); it != known.end())
        return *it;
    if (key.isEmpty())
        return QStringLiteral("Unknown");
    // Splitting keeps empty parts, for example between two underscores, so the check below is
    // needed before the first character is touched. "a__b" comes out as "A  B" with two blanks.
    QStringList parts = key.split(u'_');
    for (QString &p : parts)
        if (!p.isEmpty())
            p[0] = p[0].toUpper();
    return parts.join(u' ');
}

QString sleepCalendarDateString(const DateTime &dateTime)
{
    const QDate d = dateTime.date();
    // Qt's ISO format gives an empty text for years beyond 9999, so those are put together by hand
    // below. An invalid date reports year 0, takes the same path and gives "0000-00-00".
    if (d.year() > 0 && d.year() <= 9999)
        return d.toString(Qt::ISODate);
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// Formats seconds as hours, minutes and seconds: 27000 gives "07:30:00". Fractions are cut toward
// zero, so 59.9 gives "00:00:59".
QString sleepDurationInReadableFormat(double seconds)
{
    // NaN has no integer value, so it must be caught before the conversion below; the result is a
    // plain "0" and not a clock text.
    if (std::isnan(seconds))
        return QStringLiteral("0");
    const auto s = int64_t(std::trunc(seconds));
    // A std::function and not a plain lambda, because it calls itself for negative values: -90
    // becomes "-" plus the text for 90, "-0:01:30".
    std::function<QString(int64_t)> format = [&](int64_t v) -> QString {
        if (v < 0)
            return u'-' + format(-v);
        return QStringLiteral("%1:%2:%3")
            .arg(v / 3600)
            .arg((v / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(v % 60, 2, 10, QLatin1Char('0'));
    };
    // Hours are written without padding, so the whole text is filled up to eight characters:
    // "7:30:00" gains one zero. Longer texts such as "100:00:00" stay as they are.
    return format(s).rightJustified(8, QLatin1Char('0'));
}

// Only the integration is passed on, so the source of an Apple Health night shows in the key only
// if the override carries it.
QString Sleep::providerKey() const
{
    return providerKeyOverride ? *providerKeyOverride : buildSleepProviderKey(integration);
}

// Follows the same rule as providerKey(); the two overrides are independent, so one may be set
// without the other.
QString Sleep::providerLabel() const
{
    return providerLabelOverride ? *providerLabelOverride : buildSleepProviderLabel(integration);
}

// The map with bare keys. It keeps integrationData as one nested entry, while toMapDomainPrefixed
// spreads it out. The device id is taken from device, not from the deviceId field.
ValueMap Sleep::toMap() const
{
    // Milliseconds drop any finer part of the three times, although equality and hash work on the
    // full times. Provider key and label are stored as resolved values, whether overridden or
    // derived.
    return ValueMap {
        {QStringLiteral("data"), data},
        {QStringLiteral("integration"), integration},
        {QStringLiteral("id"), id},
        {QStringLiteral("type"), type},
        {QStringLiteral("date"), date.millisecondsSinceEpoch()},
        {QStringLiteral("start_time"), startTime.millisecondsSinceEpoch()},
        {QStringLiteral("end_time"), endTime.millisecondsSinceEpoch()},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("hr_average"), hrAvg},
        {QStringLiteral("hr_max"), hrMax},
        {QStringLiteral("hr_min"), optionalValue(hrMin)},
        {QStringLiteral("hrv_average"), hrvAvg},
        {QStringLiteral("hrv_max"), hrvMax},
        {QStringLiteral("hrv_min"), optionalValue(hrvMin)},
        {QStringLiteral("integration_data"), integrationData ? Value(*integrationData) : Value()},
        {QStringLiteral("unrecognized_sleep_duration"), optionalValue(unrecognizedSleepDuration)},
        {QStringLiteral("rem_sleep_duration"), optionalValue(remDuration)},
        {QStringLiteral("deep_sleep_duration"), optionalValue(deepSleepDuration)},
        {QStringLiteral("light_sleep_duration"), optionalValue(lightSleepDuration)},
        {QStringLiteral("awake_duration"), optionalValue(awakeDuration)},
        {QStringLiteral("breathing_max"), optionalValue(breathingMax)},
        {QStringLiteral("breathing_min"), optionalValue(breathingMin)},
        {QStringLiteral("breathing_average"), optionalValue(breathingAvg)},
        {QStringLiteral("sleep_score"), optionalValue(sleepScore)},
        {QStringLiteral("readiness_score"), optionalValue(readinessScore)},
        {QStringLiteral("hr_samples"), samplesToMap(hrSamples)},
        {QStringLiteral("hrv_samples"), samplesToMap(hrvSamples)},
        {QStringLiteral("breathing_samples"), samplesToMap(breathingSamples)},
        {QStringLiteral("hypnogram"), samplesToMap(hypnogram)},
        {QStringLiteral("spo2_samples"), samplesToMap(spo2Samples)},
        {QStringLiteral("stress_samples"), samplesToMap(stressSamples)},
        {QStringLiteral("stress_avg"), optionalValue(stressAvg)},
        {QStringLiteral("stress_min"), optionalValue(stressMin)},
        {QStringLiteral("stress_max"), optionalValue(stressMax)},
        {QStringLiteral("unmeasurable_sleep_duration"), optionalValue(unmeasurableSleepDuration)},
        {QStringLiteral("total_nap_duration"), optionalValue(totalNapDuration)},
        {QStringLiteral("start_time_offset_in_seconds"), optionalValue(startTimeOffsetInSeconds)},
        {QStringLiteral("total_time_in_bed"), optionalValue(totalTimeInBed)},
        {QStringLiteral("sleep_score_duration"), optionalValue(sleepScoreDuration)},
        {QStringLiteral("sleep_score_stress"), optionalValue(sleepScoreStress)},
        {QStringLiteral("sleep_score_awake_count"), optionalValue(sleepScoreAwakeCount)},
        {QStringLiteral("sleep_score_rem_percentage"), optionalValue(sleepScoreRemPercentage)},
        {QStringLiteral("sleep_score_restlessness"), optionalValue(sleepScoreRestlessness)},
        {QStringLiteral("sleep_score_light_percentage"), optionalValue(sleepScoreLightPercentage)},
        {QStringLiteral("sleep_score_deep_percentage"), optionalValue(sleepScoreDeepPercentage)},
        {QStringLiteral("latency"), optionalValue(latency)},
        {QStringLiteral("device_id"), deviceIdValue(device)},
        {QStringLiteral("provider_key"), providerKey()},
        {QStringLiteral("provider_label"), providerLabel()},
        {QStringLiteral("weekday"), weekday},
        {QStringLiteral("weekday_number"), weekdayNumber},
        {QStringLiteral("start_time_from_midnight_minutes"), startTimeFromMidnightMinutes},
        {QStringLiteral("start_time_from_midnight_seconds"), startTimeFromMidnightSeconds},
        {QStringLiteral("end_time_from_midnight_minutes"), endTimeFromMidnightMinutes},
        {QStringLiteral("end_time_from_midnight_seconds"), endTimeFromMidnightSeconds},
        {QStringLiteral("start_time_from_midnight_hours"), startTimeFromMidnightHours},
        {QStringLiteral("end_time_from_midnight_hours"), endTimeFromMidnightHours},
    };
}

QString Sleep::toJson() const
{
    return toJsonText(Value(toMap()));
}

// The form that fromDomainPrefixedMap reads. A new field needs an entry here and a matching read
// there under the same name, and usually one in toMap too.
ValueMap Sleep::toMapDomainPrefixed() const
{
    // "domainType" alone carries no prefix; it tells which domain the map belongs to.
    ValueMap out {
        {QStringLiteral("domainType"), QStringLiteral("sleep")},
        {QStringLiteral("sleep.data"), data},
        {QStringLiteral("sleep.device_id"), deviceIdValue(device)},
        {QStringLiteral("sleep.integration"), integration},
        {QStringLiteral("sleep.provider_key"), providerKey()},
        {QStringLiteral("sleep.provider_label"), providerLabel()},
        {QStringLiteral("sleep.id"), id},
        {QStringLiteral("sleep.type"), type},
        {QStringLiteral("sleep.date"), date.millisecondsSinceEpoch()},
        {QStringLiteral("sleep.start_time"), startTime.millisecondsSinceEpoch()},
        {QStringLiteral("sleep.end_time"), endTime.millisecondsSinceEpoch()},
        {QStringLiteral("sleep.duration"), duration},
        {QStringLiteral("sleep.hr_average"), hrAvg},
        {QStringLiteral("sleep.hr_max"), hrMax},
        {QStringLiteral("sleep.hr_min"), optionalValue(hrMin)},
        {QStringLiteral("sleep.hrv_average"), hrvAvg},
        {QStringLiteral("sleep.hrv_max"), hrvMax},
        {QStringLiteral("sleep.hrv_min"), optionalValue(hrvMin)},
        {QStringLiteral("sleep.rem_sleep_duration"), optionalValue(remDuration)},
        {QStringLiteral("sleep.deep_sleep_duration"), optionalValue(deepSleepDuration)},
        {QStringLiteral("sleep.light_sleep_duration"), optionalValue(lightSleepDuration)},
        {QStringLiteral("sleep.unrecognized_sleep_duration"),
            optionalValue(unrecognizedSleepDuration)},
        {QStringLiteral("sleep.awake_duration"), optionalValue(awakeDuration)},
        {QStringLiteral("sleep.breathing_max"), optionalValue(breathingMax)},
        {QStringLiteral("sleep.breathing_min"), optionalValue(breathingMin)},
        {QStringLiteral("sleep.breathing_average"), optionalValue(breathingAvg)},
        {QStringLiteral("sleep.sleep_score"), optionalValue(sleepScore)},
        {QStringLiteral("sleep.readiness_score"), optionalValue(readinessScore)},
        {QStringLiteral("sleep.hr_samples"), samplesToMap(hrSamples)},
        {QStringLiteral("sleep.hrv_samples"), samplesToMap(hrvSamples)},
        {QStringLiteral("sleep.breathing_samples"), samplesToMap(breathingSamples)},
        {QStringLiteral("sleep.hypnogram"), samplesToMap(hypnogram)},
        {QStringLiteral("sleep.spo2_samples"), samplesToMap(spo2Samples)},
        {QStringLiteral("sleep.stress_samples"), samplesToMap(stressSamples)},
        {QStringLiteral("sleep.stress_avg"), optionalValue(stressAvg)},
        {QStringLiteral("sleep.stress_min"), optionalValue(stressMin)},
        {QStringLiteral("sleep.stress_max"), optionalValue(stressMax)},
        {QStringLiteral("sleep.unmeasurable_sleep_duration"),
            optionalValue(unmeasurableSleepDuration)},
        {QStringLiteral("sleep.total_nap_duration"), optionalValue(totalNapDuration)},
        {QStringLiteral("sleep.start_time_offset_in_seconds"),
            optionalValue(startTimeOffsetInSeconds)},
        {QStringLiteral("sleep.total_time_in_bed"), optionalValue(totalTimeInBed)},
        {QStringLiteral("sleep.sleep_score_duration"), optionalValue(sleepScoreDuration)},
        {QStringLiteral("sleep.sleep_score_stress"), optionalValue(sleepScoreStress)},
        {QStringLiteral("sleep.sleep_score_awake_count"), optionalValue(sleepScoreAwakeCount)},
        {QStringLiteral("sleep.sleep_score_rem_percentage"),
            optionalValue(sleepScoreRemPercentage)},
        {QStringLiteral("sleep.sleep_score_restlessness"), optionalValue(sleepScoreRestlessness)},
        {QStringLiteral("sleep.sleep_score_light_percentage"),
            optionalValue(sleepScoreLightPercentage)},
        {QStringLiteral("sleep.sleep_score_deep_percentage"),
            optionalValue(sleepScoreDeepPercentage)},
        {QStringLiteral("sleep.latency"), optionalValue(latency)},
        {QStringLiteral("sleep.weekday"), weekday},
        {QStringLiteral("sleep.weekday_number"), weekdayNumber},
        {QStringLiteral("sleep.start_time_from_midnight_minutes"), startTimeFromMidnightMinutes},
        {QStringLiteral("sleep.start_time_from_midnight_seconds"), startTimeFromMidnightSeconds},
        {QStringLiteral("sleep.end_time_from_midnight_minutes"), endTimeFromMidnightMinutes},
        {QStringLiteral("sleep.end_time_from_midnight_seconds"), endTimeFromMidnightSeconds},
        {QStringLiteral("sleep.start_time_from_midnight_hours"), startTimeFromMidnightHours},
        {QStringLiteral("sleep.end_time_from_midnight_hours"), endTimeFromMidnightHours},
    };
    // Source-specific entries become siblings of the fixed ones: a key "x" turns into "sleep.x".
    // The reading side does not gather them into integrationData again.
    if (integrationData)
        for (const auto &[key, value] : *integrationData)
            out.insert(QStringLiteral("sleep.") + key, value);
    // A readable day next to the millisecond value. Reading uses "sleep.date" and ignores this
    // text.
    out.insert(QStringLiteral("sleep.calendar_date"), sleepCalendarDateString(date));
    return out;
}

// Rebuilds a night from the prefixed map, or returns the first failure met in the order of the
// reads below. That order thus decides which error is reported when several entries are bad.
Result<Sleep> Sleep::fromDomainPrefixedMap(const ValueMap &map)
{
    MapReader r {map, QStringLiteral("sleep."), {}};
    Sleep s;
    s.integration = r.text("integration");
    s.id = r.text("id");
    s.type = r.text("type");
    s.weekday = r.text("weekday");
    // Taken as it is, with no check of its kind.
    s.data = r.raw("data");
    s.date = r.date("date");
    s.startTime = r.date("start_time");
    s.endTime = r.date("end_time");
    // From here on, missing numbers become 0, because these fields have no unset state.
    s.duration = r.integer("duration");
    s.hrAvg = r.integer("hr_average");
    s.hrMax = r.integer("hr_max");
    s.hrvAvg = r.integer("hrv_average");
    s.hrvMax = r.integer("hrv_max");
    s.weekdayNumber = r.integer("weekday_number");
    s.startTimeFromMidnightMinutes = r.integer("start_time_from_midnight_minutes");
    s.startTimeFromMidnightSeconds = r.integer("start_time_from_midnight_seconds");
    s.endTimeFromMidnightMinutes = r.integer("end_time_from_midnight_minutes");
    s.endTimeFromMidnightSeconds = r.integer("end_time_from_midnight_seconds");
    s.startTimeFromMidnightHours = r.integer("start_time_from_midnight_hours");
    s.endTimeFromMidnightHours = r.integer("end_time_from_midnight_hours");
    // These keep null as unset, so a value that was not measured does not turn into 0.
    s.hrMin = r.optionalInt("hr_min");
    s.hrvMin = r.optionalInt("hrv_min");
    s.unrecognizedSleepDuration = r.optionalInt("unrecognized_sleep_duration");
    s.remDuration = r.optionalInt("rem_sleep_duration");
    s.deepSleepDuration = r.optionalInt("deep_sleep_duration");
    s.lightSleepDuration = r.optionalInt("light_sleep_duration");
    s.awakeDuration = r.optionalInt("awake_duration");
    s.sleepScore = r.optionalInt("sleep_score");
    s.readinessScore = r.optionalInt("readiness_score");
    s.stressAvg = r.optionalInt("stress_avg");
    s.stressMin = r.optionalInt("stress_min");
    s.stressMax = r.optionalInt("stress_max");
    s.unmeasurableSleepDuration = r.optionalInt("unmeasurable_sleep_duration");
    s.totalNapDuration = r.optionalInt("total_nap_duration");
    s.startTimeOffsetInSeconds = r.optionalInt("start_time_offset_in_seconds");
    s.totalTimeInBed = r.optionalInt("total_time_in_bed");
    s.latency = r.optionalInt("latency");
    s.breathingMax = r.optionalReal("breathing_max");
    s.breathingMin = r.optionalReal("breathing_min");
    s.breathingAvg = r.optionalReal("breathing_average");
    // The stored key becomes an override, so the night reports the same key as before even if its
    // integration alone would give another. A value that is not a text is taken by its display
    // text and does not fail.
    if (const Value &v = r.raw("provider_key"); !v.isNull())
        s.providerKeyOverride = v.isString() ? v.toString() : v.toDisplayString();
    if (const Value &v = r.raw("provider_label"); !v.isNull())
        s.providerLabelOverride = v.isString() ? v.toString() : v.toDisplayString();
    if (map.contains(u"sleep.device_id")) {
        const Value &v = r.raw("device_id");
        if (!v.isNull()) {
            // The failure is only recorded; the assignments that follow still run, and their
            // results are dropped at the end.
            if (!v.isInt())
                r.fail("device_id", "an integer");
            // The id is kept twice, as text and inside a device. Equality and hash look at the
            // text, while the map writers use the device, so both have to be set together.
            s.deviceId = v.toDisplayString();
            // Only the id is stored in the map; other details of the device are not restored.
            SleepDevice device;
            device.id = v.toInt();
            s.device = device;
        }
    }
    // The type argument picks the value check: strict integers, any number, or known phase codes.
    s.hrSamples = r.samples<int64_t>("hr_samples");
    s.hrvSamples = r.samples<int64_t>("hrv_samples");
    s.breathingSamples = r.samples<double>("breathing_samples");
    s.hypnogram = r.samples<SleepPhase>("hypnogram");
    s.spo2Samples = r.samples<int64_t>("spo2_samples");
    s.stressSamples = r.samples<int64_t>("stress_samples");
    s.sleepScoreDuration = r.optionalText("sleep_score_duration");
    s.sleepScoreStress = r.optionalText("sleep_score_stress");
    s.sleepScoreAwakeCount = r.optionalText("sleep_score_awake_count");
    s.sleepScoreRemPercentage = r.optionalText("sleep_score_rem_percentage");
    s.sleepScoreRestlessness = r.optionalText("sleep_score_restlessness");
    s.sleepScoreLightPercentage = r.optionalText("sleep_score_light_percentage");
    s.sleepScoreDeepPercentage = r.optionalText("sleep_score_deep_percentage");
    // Until this check the night may contain placeholders such as the current time, so it must
    // come after the last read and before the night is handed out.
    if (r.failure)
        return *r.failure;
    return s;
}

// A text for reading that shows a part of the fields; stress values and blood oxygen samples, for
// instance, are left out. Nothing here parses it back.
QString Sleep::toString() const
{
    QStringList parts {
        QStringLiteral("data: ") + data.toDisplayString(),
        QStringLiteral("integration: ") + integration,
        QStringLiteral("id: ") + id,
        QStringLiteral("type: ") + type,
        QStringLiteral("date: ") + date.toString(),
        QStringLiteral("startTime: ") + startTime.toString(),
        QStringLiteral("endTime: ") + endTime.toString(),
        QStringLiteral("duration: %1").arg(duration),
    };
    // A list of its own because it is joined to the first one by a comma and two blanks, as in
    // "duration: 27000,  hrAvg: 52".
    QStringList rest {
        QStringLiteral("hrAvg: %1").arg(hrAvg),
        QStringLiteral("hrMax: %1").arg(hrMax),
        QStringLiteral("hrMin: ") + optionalText(hrMin),
        QStringLiteral("hrvAvg: %1").arg(hrvAvg),
        QStringLiteral("hrvMax: %1").arg(hrvMax),
        QStringLiteral("hrvMin: ") + optionalText(hrvMin),
        QStringLiteral("remDuration: ") + optionalText(remDuration),
        QStringLiteral("deepSleepDuration: ") + optionalText(deepSleepDuration),
        QStringLiteral("lightSleepDuration: ") + optionalText(lightSleepDuration),
        QStringLiteral("awakeDuration: ") + optionalText(awakeDuration),
        QStringLiteral("breathingMax: ") + optionalText(breathingMax),
        QStringLiteral("breathingMin: ") + optionalText(breathingMin),
        QStringLiteral("breathingAvg: ") + optionalText(breathingAvg),
        QStringLiteral("sleepScore: ") + optionalText(sleepScore),
        QStringLiteral("readinessScore: ") + optionalText(readinessScore),
        QStringLiteral("hrSamples: ") + samplesText(hrSamples),
        QStringLiteral("hrvSamples: ") + samplesText(hrvSamples),
        QStringLiteral("breathingSamples: ") + samplesText(breathingSamples),
        QStringLiteral("hypnogram: ") + samplesText(hypnogram),
    };
    return QStringLiteral("Sleep(") + parts.join(QStringLiteral(", ")) + QStringLiteral(",  ")
        + rest.join(QStringLiteral(", ")) + u')';
}

// Every field used here is also compared by operator==. Hashing one that is not compared would let
// equal nights have different hashes and break lookups in hashed containers.
size_t Sleep::hash() const
{
    auto h = [](const auto &v) { return std::hash<std::decay_t<decltype(v)>>()(v); };
    // An unset optional gets a fixed non-zero hash, so that it does not simply drop out of the
    // combination.
    auto ho = [&](const auto &o) { return o ? h(*o) : size_t(0x9e37); };
    // XOR makes the order of the terms irrelevant, and two equal terms cancel each other. That can
    // only cause extra collisions, which operator== then settles.
    return qHash(data.toDisplayString()) ^ qHash(integration) ^ qHash(id) ^ qHash(type)
        ^ h(date.microsecondsSinceEpoch()) ^ h(startTime.microsecondsSinceEpoch())
        ^ h(endTime.microsecondsSinceEpoch()) ^ h(duration) ^ h(hrAvg) ^ h(hrMax) ^ ho(hrMin)
        ^ h(hrvAvg) ^ h(hrvMax) ^ ho(hrvMin) ^ ho(remDuration) ^ ho(deepSleepDuration)
        ^ ho(lightSleepDuration) ^ ho(awakeDuration) ^ ho(breathingMax) ^ ho(breathingMin)
        ^ ho(breathingAvg) ^ ho(sleepScore) ^ ho(readinessScore) ^ (deviceId ? qHash(*deviceId) : 0)
        ^ samplesHash(hrSamples) ^ samplesHash(hrvSamples) ^ samplesHash(breathingSamples)
        ^ samplesHash(hypnogram) ^ ho(latency) ^ qHash(weekday) ^ h(weekdayNumber)
        ^ h(startTimeFromMidnightMinutes) ^ h(startTimeFromMidnightSeconds)
        ^ h(endTimeFromMidnightMinutes) ^ h(endTimeFromMidnightSeconds)
        ^ h(startTimeFromMidnightHours) ^ h(endTimeFromMidnightHours) ^ ho(totalTimeInBed);
}

// Compares the fields that hash() combines. Others, such as the provider overrides,
// integrationData and the stress values, do not count, so nights that differ only there are equal.
bool Sleep::operator==(const Sleep &o) const
{
    // More than a shortcut: a night holding a NaN breathing value would otherwise be unequal to
    // itself, as NaN never equals NaN.
    if (this == &o)
        return true;
    return data == o.data && integration == o.integration && id == o.id && type == o.type
        && date == o.date && startTime == o.startTime && endTime == o.endTime
        && duration == o.duration && hrAvg == o.hrAvg && hrMax == o.hrMax && hrMin == o.hrMin
        && hrvAvg == o.hrvAvg && hrvMax == o.hrvMax && hrvMin == o.hrvMin
        && remDuration == o.remDuration && deepSleepDuration == o.deepSleepDuration
        && lightSleepDuration == o.lightSleepDuration && awakeDuration == o.awakeDuration
        && breathingMax == o.breathingMax && breathingMin == o.breathingMin
        && breathingAvg == o.breathingAvg && sleepScore == o.sleepScore
        && readinessScore == o.readinessScore && deviceId == o.deviceId && hrSamples == o.hrSamples
        && hrvSamples == o.hrvSamples && breathingSamples == o.breathingSamples
        && hypnogram == o.hypnogram && latency == o.latency && weekday == o.weekday
        && weekdayNumber == o.weekdayNumber
        && startTimeFromMidnightMinutes == o.startTimeFromMidnightMinutes
        && startTimeFromMidnightSeconds == o.startTimeFromMidnightSeconds
        && endTimeFromMidnightMinutes == o.endTimeFromMidnightMinutes
        && endTimeFromMidnightSeconds == o.endTimeFromMidnightSeconds
        && startTimeFromMidnightHours == o.startTimeFromMidnightHours
        && endTimeFromMidnightHours == o.endTimeFromMidnightHours
        && totalTimeInBed == o.totalTimeInBed;
}

} // namespace velmora
