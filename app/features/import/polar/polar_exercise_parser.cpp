/*
 * Turns one exercise object of the Polar exercise list into a training session.
 * parsePolarJsonSession is the way in: it hands the object to buildSession, which reads the
 * exercise's keys in turn, nests a lap in a segment and the segment in the session. The small
 * readers throw an ExerciseError for an unusable key, which ends the exercise and comes back as a
 * failed Result. Items inside samples, zones and the route are handled more gently: a bad one is
 * dropped and usually counted in PolarExerciseSkips while reading goes on.
 */
#include "features/import/polar/polar_exercise_parser.h"

#include "core/foundation/types/held_dates.h"
#include "core/foundation/utils/iso8601_duration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// Longer spacings are no recording rate a watch uses, and they keep sample times in range.
constexpr int64_t kMaxRecordingRateSec = 86400;

// Carries a Failure from any depth of buildSession up to parsePolarJsonSession, the one place that
// catches it. The readers that throw it must therefore run inside that try block;
// parseSampleSimple and parseHeartRateZones, which other code can call directly, do not use them.
struct ExerciseError
{
    Failure failure;
};

[[noreturn]] void fail(const QString &message)
{
    throw ExerciseError {Failure(message, FailureKind::format)};
}

// Words for the error messages, put after "not": text under "calories" gives "calories" must be a
// whole number, not text.
QString kindOf(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Bool:
        return QStringLiteral("a boolean");
    case Value::Type::Int:
        return QStringLiteral("a whole number");
    case Value::Type::Double:
        return QStringLiteral("a real number");
    case Value::Type::String:
    case Value::Type::DateTime:
        return QStringLiteral("text");
    case Value::Type::List:
        return QStringLiteral("a list");
    case Value::Type::Map:
        return QStringLiteral("an object");
    }
    return {};
}

[[noreturn]] void wrongKind(const QString &key, const char *expected, const Value &found)
{
    fail(QStringLiteral("\"%1\" must be %2, not %3")
             .arg(key, QLatin1String(expected), kindOf(found)));
}

const Value &field(const ValueMap &map, const char *key)
{
    return map.value(QString::fromLatin1(key));
}

// Null counts as not given, while any other kind fails the whole exercise. An empty text is still
// a value, so a caller's value_or fallback does not apply to it.
std::optional<QString> optionalText(const ValueMap &map, const char *key)
{
    const Value &v = field(map, key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        wrongKind(QString::fromLatin1(key), "text", v);
    return v.toString();
}

// Null fails here too, as "not null". Empty text passes, which is why buildSession checks the id
// for blanks itself.
QString requiredText(const ValueMap &map, const char *key)
{
    const Value &v = field(map, key);
    if (!v.isString())
        wrongKind(QString::fromLatin1(key), "text", v);
    return v.toString();
}

std::optional<int64_t> optionalInteger(const ValueMap &map, const char *key)
{
    const Value &v = field(map, key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isInt())
        wrongKind(QString::fromLatin1(key), "a whole number", v);
    return v.toInt();
}

std::optional<double> optionalNumber(const ValueMap &map, const char *key)
{
    const Value &v = field(map, key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isNumber())
        wrongKind(QString::fromLatin1(key), "a number", v);
    return v.toDouble();
}

// The pointer refers into the given map and is borrowed: the map must outlive its use. A null
// pointer means the key holds nothing, not that it was malformed.
const ValueMap *optionalObject(const ValueMap &map, const char *key)
{
    const Value &v = field(map, key);
    if (v.isNull())
        return nullptr;
    if (!v.isMap())
        wrongKind(QString::fromLatin1(key), "an object", v);
    return &v.toMap();
}

const ValueList *optionalList(const ValueMap &map, const char *key)
{
    const Value &v = field(map, key);
    if (v.isNull())
        return nullptr;
    if (!v.isList())
        wrongKind(QString::fromLatin1(key), "a list", v);
    return &v.toList();
}

// The exercise's own duration decides its end: text that is not a duration fails the exercise.
Duration exerciseDuration(const ValueMap &exercise)
{
    const std::optional<QString> text = optionalText(exercise, "duration");
    if (!text)
        return Duration();
    Result<Duration> parsed = parseIso8601Duration(*text);
    if (!parsed)
        fail(QStringLiteral("\"duration\": %1").arg(parsed.error().message));
    // A negative length would put the end of the session before its start.
    if (parsed.value().isNegative())
        fail(QStringLiteral("\"duration\" is negative"));
    return parsed.value();
}

DateTime startTime(const ValueMap &exercise)
{
    const QString text = requiredText(exercise, "start_time");
    bool outsideYears = false;
    const std::optional<DateTime> parsed = parseHeldDate(text, &outsideYears);
    // Asked before the general check, so that a date outside the held years gets its own message
    // instead of being called no ISO-8601 date.
    if (outsideYears)
        fail(outsideHeldYears(u"\"start_time\"", text));
    if (!parsed)
        fail(QStringLiteral("\"start_time\" is not an ISO-8601 date and time: \"%1\"")
                 .arg(text.left(40)));
    return *parsed;
}

// The route is keyed by time; a later point at the same time replaces the earlier one.
SampleMap<GeoPosition> parseRoute(const ValueList &route, const DateTime &start, int &skipped)
{
    std::vector<std::pair<DateTime, std::optional<GeoPosition>>> positions;
    positions.reserve(size_t(route.size()));
    for (const Value &point : route) {
        const ValueMap &p = point.toMap();
        const std::optional<double> latitude = p[u"latitude"].asNumber();
        const std::optional<double> longitude = p[u"longitude"].asNumber();
        // The finite checks are needed beside the range checks: NaN compares false with
        // everything, so "greater than 90" alone would let it through. Exactly 90 and 180 degrees
        // are accepted.
        if (!point.isMap() || !latitude || !longitude || !std::isfinite(*latitude)
            || !std::isfinite(*longitude) || std::abs(*latitude) > 90
            || std::abs(*longitude) > 180) {
            ++skipped;
            continue;
        }
        const Value &time = p[u"time"];
        // A point's time is an offset from the start of the exercise: "PT5S" lands five seconds
        // after it. A point without a time is kept and placed by a default Duration; a time of
        // another kind than text becomes a failure and is counted below.
        Result<Duration> offset = time.isNull() ? Result<Duration>(Duration())
            : time.isString()                   ? parseIso8601Duration(time.toString())
                              : Result<Duration>(Failure(QStringLiteral("not text")));
        if (!offset) {
            ++skipped;
            continue;
        }
        positions.emplace_back(start.add(offset.value()), GeoPosition {*latitude, *longitude});
    }
    // Points out of time order are sorted once rather than inserted one by one.
    return SampleMap<GeoPosition>::fromUnsortedKeepingLast(std::move(positions));
}

// Shares of the summed zone times, not of the exercise's duration. With 600 s in zone_1 and 1800 s
// in zone_2 the total is 2400 s, giving 25 and 75.
ZoneMap<double> zonePercentages(const ZoneMap<Duration> &zones)
{
    int64_t totalSec = 0;
    for (const auto &[key, time] : zones)
        totalSec += time.inSeconds();
    ZoneMap<double> percentages;
    // Without any time in zones the map stays empty, which also avoids dividing by zero.
    if (totalSec <= 0)
        return percentages;
    for (const auto &[key, time] : zones)
        percentages.emplace_back(key, double(time.inSeconds()) / double(totalSec) * 100.0);
    return percentages;
}

// No value means the zone was not delivered, which stays distinct from a zone delivered with 0
// seconds.
std::optional<int64_t> zoneSeconds(const ZoneMap<Duration> &zones, const QString &key)
{
    for (const auto &[name, time] : zones) {
        if (name == key)
            return time.inSeconds();
    }
    return std::nullopt;
}

// 142.7 becomes 142. The bound of 9.0e18 lies just under the int64_t limit of about 9.22e18, past
// which the conversion would be undefined behaviour. The source is walked in time order, so the
// end is the right hint for each insertion.
SampleMap<int64_t> wholeBeats(const SampleMap<double> &values)
{
    SampleMap<int64_t> beats;
    for (const auto &[time, value] : values) {
        // Cut toward zero; a value beyond the integer range is no heart rate and is left out.
        if (value && std::abs(*value) < 9.0e18)
            beats.emplace_hint(beats.end(), time, int64_t(std::trunc(*value)));
    }
    return beats;
}

void fillSamples(
    Lap &lap, const ValueList &samples, const DateTime &start, PolarExerciseSkips &skips)
{
    for (const Value &item : samples) {
        const ValueMap &sample = item.toMap();
        const Value &typeValue = sample[u"sample_type"];
        if (!item.isMap() || typeValue.isNull())
            continue;
        // Compared as display text rather than as an integer, so the type is not tied to one kind
        // of value.
        const QString type = typeValue.toDisplayString();
        // Still null after the chain means type 0, heart rate: its series holds whole numbers, so
        // this pointer cannot refer to it. Unknown types have left through the continue by then.
        SampleMap<double> *target = nullptr;
        if (type == u"1")
            target = &lap.speedSamples;
        else if (type == u"2")
            target = &lap.cadenceSamples;
        else if (type == u"3")
            target = &lap.altitudeSamples;
        else if (type == u"4")
            target = &lap.powerSamples;
        else if (type == u"10")
            target = &lap.distanceSamples;
        else if (type != u"0")
            continue; // a series the session does not keep
        // A failing sample object is counted once as a whole, since parseSampleSimple gives up
        // before it looks at single values. A series already stored for that type then stays in
        // place.
        Result<SampleMap<double>> values = parseSampleSimple(sample, start, &skips.sampleValues);
        if (!values) {
            ++skips.samples;
            continue;
        }
        // A later sample object of the same type replaces the earlier one.
        if (target)
            *target = std::move(values).value();
        else
            lap.hrSamples = wholeBeats(values.value());
    }
}

// When several keys are bad, the order of reading decides which one is reported. Skips are counted
// along the way, so they are complete only if this returns.
TrainingSession buildSession(const ValueMap &exercise, PolarExerciseSkips &skips)
{
    const QString id = requiredText(exercise, "id");
    // The trimmed text serves only this test; the id is kept as delivered and identifies the lap,
    // the segment and the session alike.
    if (id.trimmed().isEmpty())
        fail(QStringLiteral("\"id\" is empty"));
    const DateTime start = startTime(exercise);
    const Duration duration = exerciseDuration(exercise);
    const DateTime end = start.add(duration);
    // Required, with no fallback. The offset is stored with the session but not applied to the
    // start, which comes from its own text alone.
    const Value &offsetValue = field(exercise, "start_time_utc_offset");
    if (!offsetValue.isInt())
        wrongKind(QStringLiteral("start_time_utc_offset"), "a whole number", offsetValue);

    const std::optional<QString> sport = optionalText(exercise, "sport");
    const std::optional<QString> detailedSport = optionalText(exercise, "detailed_sport_info");
    // Missing totals and heart rates become 0, unlike the percentages and the running index
    // further down, which stay without a value.
    const double distance = optionalNumber(exercise, "distance").value_or(0.0);
    const int64_t calories = optionalInteger(exercise, "calories").value_or(0);
    int64_t hrAverage = 0;
    int64_t hrMax = 0;
    if (const ValueMap *heartRate = optionalObject(exercise, "heart_rate")) {
        hrAverage = optionalInteger(*heartRate, "average").value_or(0);
        hrMax = optionalInteger(*heartRate, "maximum").value_or(0);
    }
    const ValueList *zoneList = optionalList(exercise, "heart_rate_zones");
    // The key must be present, but an empty list is fine and leaves the lap without series.
    const Value &samplesValue = field(exercise, "samples");
    if (!samplesValue.isList())
        wrongKind(QStringLiteral("samples"), "a list", samplesValue);
    const ValueList *route = optionalList(exercise, "route");
    const std::optional<QString> deviceName = optionalText(exercise, "device");
    const std::optional<QString> deviceId = optionalText(exercise, "device_id");

    Lap lap(id, start, end, duration);
    lap.sessionId = id;
    lap.subSessionId = id;
    lap.type = sport.value_or(QString());
    lap.totalDistance = distance;
    lap.caloriesTotal = calories;
    lap.hrAverage = hrAverage;
    lap.hrMax = hrMax;
    if (zoneList)
        lap.hrDurationInZones = parseHeartRateZones(*zoneList, &skips.zones);
    // Needs the zones set just above; without a zone list it works on an empty map and yields one.
    lap.hrPercentageInZones = zonePercentages(lap.hrDurationInZones);
    if (route)
        lap.positionSamples = parseRoute(*route, start, skips.routePoints);
    fillSamples(lap, samplesValue.toList(), start, skips);

    // The detailed sport wins for the segment and the session, while the lap keeps the plain
    // sport. An empty detailed text still wins, because only a missing one falls back.
    const QString sessionType = detailedSport.value_or(sport.value_or(QString()));
    TrainingSubSession segment(id, start, end, duration);
    segment.sessionId = id;
    segment.type = sessionType;
    segment.totalDistance = distance;
    segment.caloriesTotal = calories;
    segment.hrAverage = hrAverage;
    segment.hrMax = hrMax;

    TrainingSession session(id, sessionType, QStringLiteral("polar"), start, start, end, duration);
    session.startTimeUtcOffset = offsetValue.toInt();
    session.totalDistance = distance;
    session.caloriesTotal = calories;
    session.hrAverage = hrAverage;
    session.hrMax = hrMax;
    session.deviceId = deviceId;
    // A device is described only when it has a name; an id without a name is still kept in
    // deviceId.
    if (deviceName) {
        session.device = Device(std::nullopt, deviceId.value_or(QString()), std::nullopt,
            QStringLiteral("Polar"), *deviceName, *deviceName);
    }
    // The keys in this object are written with hyphens, not underscores. A value of the wrong kind
    // here still fails the whole exercise, although the lap is already built.
    if (const ValueMap *load = optionalObject(exercise, "training_load_pro")) {
        session.polarCardioLoad = optionalNumber(*load, "cardio-load");
        session.polarMuscleLoad = optionalNumber(*load, "muscle-load");
        session.polarPerceivedLoad = optionalNumber(*load, "perceived-load");
        session.polarCardioLoadInterpretation = optionalText(*load, "cardio-load-interpretation");
        session.polarMuscleLoadInterpretation = optionalText(*load, "muscle-load-interpretation");
        session.polarPerceivedLoadInterpretation
            = optionalText(*load, "perceived-load-interpretation");
        session.userRpe = optionalText(*load, "user-rpe");
    }
    session.proteinPercentage = optionalInteger(exercise, "protein_percentage");
    session.fatPercentage = optionalInteger(exercise, "fat_percentage");
    session.carbsPercentage = optionalInteger(exercise, "carbohydrate_percentage");
    session.runningIndex = optionalInteger(exercise, "running-index");
    // The names must match the keys parseHeartRateZones builds from "zone_" and the index. Zones
    // with another index remain in the lap's maps only.
    session.hrZone1 = zoneSeconds(lap.hrDurationInZones, QStringLiteral("zone_1"));
    session.hrZone2 = zoneSeconds(lap.hrDurationInZones, QStringLiteral("zone_2"));
    session.hrZone3 = zoneSeconds(lap.hrDurationInZones, QStringLiteral("zone_3"));
    session.hrZone4 = zoneSeconds(lap.hrDurationInZones, QStringLiteral("zone_4"));
    session.hrZone5 = zoneSeconds(lap.hrDurationInZones, QStringLiteral("zone_5"));

    // Comes last because the zone lookups above still read the lap; it must not be used after
    // this.
    segment.laps = {std::move(lap)};
    session.sessions = {std::move(segment)};
    return session;
}

} // namespace

Result<TrainingSession> parsePolarJsonSession(const Value &exercise, PolarExerciseSkips *skips)
{
    if (!exercise.isMap())
        return Failure(
            QStringLiteral("an exercise must be an object, not %1").arg(kindOf(exercise)),
            FailureKind::format);
    // Counted apart and copied out on success only, so a failed exercise leaves the caller's
    // counts as they were.
    PolarExerciseSkips counted;
    try {
        TrainingSession session = buildSession(exercise.toMap(), counted);
        if (skips)
            *skips = counted;
        return session;
    } catch (const ExerciseError &e) {
        return e.failure;
    }
}

// With a rate of 5 and "120,,x,125", 120 stands at the start, 125 at 15 seconds, and the times 5
// and 10 hold nothing; only the "x" is counted. Empty text gives an empty map, not a failure.
Result<SampleMap<double>> parseSampleSimple(
    const ValueMap &sample, const DateTime &start, int *skippedValues)
{
    const Value &rateValue = sample[u"recording_rate"];
    int64_t rateSec = 1;
    if (!rateValue.isNull()) {
        if (!rateValue.isInt() || rateValue.toInt() < 1 || rateValue.toInt() > kMaxRecordingRateSec)
            return Failure(QStringLiteral("\"recording_rate\" must be whole seconds from 1 to %1")
                               .arg(kMaxRecordingRateSec),
                FailureKind::format);
        rateSec = rateValue.toInt();
    }
    const Value &data = sample[u"data"];
    if (!data.isString())
        return Failure(
            QStringLiteral("\"data\" must be text, not %1").arg(kindOf(data)), FailureKind::format);

    SampleMap<double> values;
    // The parts in the loop are views into this string, so it has to live as long as they do.
    const QString text = data.toString();
    const Duration step = Duration::seconds(rateSec);
    DateTime time = start;
    for (QStringView part : QStringView(text).tokenize(QLatin1Char(','))) {
        // An empty part is a gap and a part that is no number is left out: either way there is
        // no value at this time, rather than a false 0.
        bool ok = false;
        const QStringView trimmed = part.trimmed();
        const double value = trimmed.toDouble(&ok);
        if (ok && std::isfinite(value))
            values.emplace_hint(values.end(), time, value);
        else if (!trimmed.isEmpty() && skippedValues)
            ++*skippedValues;
        // Runs for gaps and unreadable parts as well; otherwise each later value would move to an
        // earlier time.
        time = time.add(step);
    }
    return values;
}

ZoneMap<Duration> parseHeartRateZones(const ValueList &zones, int *skippedZones)
{
    ZoneMap<Duration> result;
    for (const Value &zone : zones) {
        const Value &inZone = zone[u"in_zone"];
        if (!zone.isMap() || inZone.isNull())
            continue;
        Result<Duration> time = inZone.isString()
            ? parseIso8601Duration(inZone.toString())
            : Result<Duration>(Failure(QStringLiteral("not text")));
        if (!time || time.value().isNegative()) {
            if (skippedZones)
                ++*skippedZones;
            continue;
        }
        const QString key = QStringLiteral("zone_") + zone[u"index"].toDisplayString();
        // Searched one by one, since the entries keep the order of the list rather than of their
        // keys. A repeated index takes the later time but keeps its first place.
        auto it = std::find_if(
            result.begin(), result.end(), [&](const auto &entry) { return entry.first == key; });
        if (it != result.end())
            it->second = time.value();
        else
            result.emplace_back(key, time.value());
    }
    return result;
}

} // namespace velmora
