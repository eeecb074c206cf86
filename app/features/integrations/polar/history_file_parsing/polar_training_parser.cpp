/*
 * Turns the JSON of one training session into a `TrainingSession` holding a sub-session for each
 * exercise, each cut into laps with their own samples. Control runs from the text through
 * parseTrainingSessionFile, which checks the range, to readSession and on to subSessions. There
 * the laps are built first, then filled by attachSamples and attachRoute, and the last one is
 * finished by recalculate. Helpers below the entry points throw ReadError for a needed value that
 * is missing or of the wrong kind, and the entry point turns that into a Failure, so a session is
 * returned whole or not at all. Apart from constant tables no state is shared between calls.
 */
#include "features/integrations/polar/history_file_parsing/polar_training_parser.h"

#include "core/foundation/types/held_dates.h"
#include "core/foundation/types/json.h"
#include "core/foundation/types/whole_number.h"
#include "core/foundation/utils/iso8601_duration.h"
#include "features/import/polar/map_polar_session_type_to_fit_session_type.h"
#include "features/integrations/polar/history_file_parsing/polar_history_file_type.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

// One day in milliseconds, 24 * 60 * 60 * 1000, and the largest `intervalMillis` that
// readNewFormat accepts.
constexpr int64_t kMaxIntervalMillis = 86'400'000;

// A number of the file as a whole number; 0 (not given) for one no int64_t holds.
int64_t wholeOrZero(double value)
{
    return wholeInt64(value).value_or(0);
}

using PolarHistoryDataParser::parseNumeric;

const QString kPolar = QStringLiteral("polar");

// Carries a message from any depth of the reading up to parseTrainingSessionFile, the one place
// that catches it. Throwing it gives up the whole file, so entries that may be skipped use
// `continue` instead.
struct ReadError : std::runtime_error
{
    // The message is stored as UTF-8 and read back with fromUtf8, so quoted file text keeps its
    // non-ASCII characters.
    explicit ReadError(const QString &what) : std::runtime_error(what.toStdString()) { }
};

/// The first key's value, or the second's when the first is absent or null.
const Value &either(const ValueMap &map, QStringView first, QStringView second)
{
    // Only null gives way to the second key. A 0 counts as given: with "distanceMeters" 0 and
    // "distance" 500 the result is 0.
    const Value &v = map.value(first);
    return v.isNull() ? map.value(second) : v;
}

// Strict reading of a date-time: anything but a readable text throws, with `key` used only to word
// the message. Use it where a wrong time must fail the file; readOldFormat uses tryParse because
// there a bad time costs just one sample.
DateTime timeOf(const Value &v, QStringView key)
{
    if (!v.isString())
        throw ReadError(QStringLiteral("\"%1\" is not a text").arg(key));
    bool outsideYears = false;
    const auto parsed = parseHeldDate(v.toString(), &outsideYears);
    // Tested before the empty result, so that a date outside the held years gets its own message
    // and not the one for unreadable text.
    if (outsideYears)
        throw ReadError(outsideHeldYears(QStringLiteral("\"%1\"").arg(key), v.toString()));
    if (!parsed)
        throw ReadError(QStringLiteral("\"%1\" is not a date-time: %2").arg(key, v.toString()));
    return *parsed;
}

DateTime requiredTime(const ValueMap &map, QStringView key)
{
    // Separates a key that is absent from one that is present but null; the latter goes on to
    // timeOf and fails there as not a text.
    if (!map.contains(key))
        throw ReadError(QStringLiteral("\"%1\" is missing").arg(key));
    return timeOf(map.value(key), key);
}

// Absent or null gives nullopt, while a number, list or object throws. An empty text is returned
// as it is, so callers that need content must test for it, as sportName does.
std::optional<QString> textOrNone(const Value &v, QStringView key)
{
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw ReadError(QStringLiteral("\"%1\" is not a text").arg(key));
    return v.toString();
}

// Accepts a number of milliseconds or an ISO 8601 text, so 90000 and "PT1M30S" both mean a minute
// and a half. Unlike timeOf it never rejects the file for a bad value: other kinds and unreadable
// texts give a default Duration.
Duration durationValue(const Value &v)
{
    if (v.isInt())
        return Duration::milliseconds(*v.asInt());
    if (v.isDouble()) {
        const double ms = v.toDouble();
        const auto whole = wholeInt64(ms);
        return whole ? Duration::milliseconds(*whole) : Duration();
    }
    if (v.isString()) {
        const auto parsed = parseIso8601Duration(v.toString());
        return parsed.isSuccess() ? parsed.value() : Duration();
    }
    return Duration();
}

// Looks a figure up in two layouts. A direct group such as {"heartRate": {"avg": 142}} wins;
// otherwise the "statistics" entries are searched for one of the given type, such as {"type":
// "HEART_RATE", "avg": 142}. The result 0 means either a recorded 0 or no figure, and callers
// cannot tell them apart.
double statValue(const ValueMap &object, QStringView group, QStringView field, QStringView type)
{
    const Value &g = object.value(group);
    // A null field counts as not given, so the search goes on to the statistics.
    if (g.isMap() && g.toMap().contains(field) && !g.toMap().value(field).isNull())
        return parseNumeric(g.toMap().value(field));
    const Value &stats = object.value(u"statistics");
    const ValueList *list = nullptr;
    // The list may sit directly under "statistics" or one level deeper under a second "statistics"
    // key; both lead to the same loop.
    if (stats.isMap() && stats.toMap().value(u"statistics").isList())
        list = &stats.toMap().value(u"statistics").toList();
    else if (stats.isList())
        list = &stats.toList();
    if (!list)
        return 0;
    for (const Value &e : *list) {
        if (!e.isMap())
            continue;
        const ValueMap &m = e.toMap();
        // An entry of the right type without the field does not end the search, as a later entry
        // of that type may have it.
        if (m.value(u"type") == Value(type.toString()) && m.contains(field)
            && !m.value(field).isNull())
            return parseNumeric(m.value(field));
    }
    return 0;
}

// Names for sports that the file gives only by id. Built once on first use and handed out by
// reference; the names are later looked up in lower case by fitType.
const QHash<QString, QString> &sportIds()
{
    static const QHash<QString, QString> table {{"1", "running"}, {"2", "cycling"},
        {"3", "walking"}, {"4", "mountain_biking"}, {"5", "swimming"}, {"9", "indoor_cycling"},
        {"10", "hiking"}, {"11", "cross-country_skiing"}, {"12", "downhill_skiing"},
        {"13", "ice_skating"}, {"14", "nordic_walking"}, {"15", "rowing"}, {"18", "yoga"},
        {"19", "pilates"}, {"20", "other_indoor"}, {"21", "other_outdoor"},
        {"22", "strength_training"}, {"23", "pool_swimming"}, {"24", "open_water_swimming"},
        {"26", "road_running"}, {"27", "road_biking"}, {"28", "trail_running"}};
    return table;
}

// Picks the most specific name on offer: the detailed text, the sport as text, the sport object's
// name, its id through sportIds, then the session's name as `fallback`. An id missing from the
// table does not end the search; it falls through to the fallback.
QString sportName(const ValueMap &exercise, const std::optional<QString> &fallback)
{
    const Value &detailed = exercise.value(u"detailedSportInfo");
    if (detailed.isString() && !detailed.toString().isEmpty())
        return detailed.toString();
    const Value &sport = exercise.value(u"sport");
    if (sport.isString())
        return sport.toString();
    if (sport.isMap()) {
        const Value &name = sport.toMap().value(u"name");
        if (name.isString() && !name.toString().isEmpty())
            return name.toString();
        const Value &id = sport.toMap().value(u"id");
        if (!id.isNull()) {
            // The id may be a number or a text, but the table is keyed by text, so a number is
            // turned into text first.
            const QString key = id.isString() ? id.toString() : id.toDisplayString();
            const auto it = sportIds().constFind(key);
            if (it != sportIds().constEnd())
                return *it;
        }
    }
    if (fallback && !fallback->isEmpty())
        return *fallback;
    return QStringLiteral("Unknown");
}

// Two lookups in a row: name to sport, then sport to FIT type. A name the first map lacks is
// looked up in the second as "unknown", and a sport the second lacks becomes "generic", so a new
// sport name never fails the import.
QString fitType(const QString &name)
{
    const QString sport = exerciseToSportMap().value(name.toLower(), QStringLiteral("unknown"));
    return sportToFitMap().value(sport.toLower(), QStringLiteral("generic"));
}

// Minutes per unit of distance for a speed in units per hour: 12 gives 5.0. A speed of 0 or less
// gives 0, meaning no pace, and avoids the division.
double paceOf(double speed)
{
    return speed > 0 ? 60.0 / speed : 0.0;
}

/// One exercise's samples before they are cut into laps.
struct ExerciseSamples
{
    LapSampleMaps maps;
    bool any = false;
};

// Files one value under the map of its kind. The mixed-case names are the keys of the old layout
// and the upper-case ones the series types of the new one, so a new kind may need both spellings.
// A second value for the same time replaces the first, and unknown kinds are dropped.
void putSample(ExerciseSamples &s, const QString &kind, const DateTime &t, const Value &value)
{
    if (kind == u"heartRate" || kind == u"HEART_RATE")
        s.maps.hrSamples.insert_or_assign(t, wholeOrZero(parseNumeric(value)));
    else if (kind == u"speed" || kind == u"SPEED") {
        const double speed = parseNumeric(value);
        s.maps.speedSamples.insert_or_assign(t, speed);
        // A standstill keeps its speed sample of 0 but gets no pace sample, since 60 / 0 has no
        // meaning. A speed of 10 is stored with a pace of 6.
        if (speed > 0)
            s.maps.paceSamples.insert_or_assign(t, 60.0 / speed);
    } else if (kind == u"cadence" || kind == u"CADENCE")
        s.maps.cadenceSamples.insert_or_assign(t, parseNumeric(value));
    else if (kind == u"distance" || kind == u"DISTANCE" || kind == u"DISTANCE_FROM_START")
        s.maps.distanceSamples.insert_or_assign(t, parseNumeric(value));
    else if (kind == u"altitude" || kind == u"ALTITUDE")
        s.maps.altitudeSamples.insert_or_assign(t, parseNumeric(value));
    else if (kind == u"POWER")
        s.maps.powerSamples.insert_or_assign(t, parseNumeric(value));
    else
        return;
    s.any = true;
}

// Old layout: an object whose keys name the kinds, each with a list of entries carrying their own
// "dateTime". Entries that are not objects or have no readable time are skipped one by one, and
// the rest of the series stays.
void readOldFormat(const ValueMap &samples, ExerciseSamples &out)
{
    for (const auto &[key, series] : samples) {
        if (key == u"rr" || key == u"swimming" || key == u"samples" || !series.isList())
            continue;
        for (const Value &e : series.toList()) {
            if (!e.isMap())
                continue;
            const ValueMap &m = e.toMap();
            const Value &dt = m.value(u"dateTime");
            const auto t = dt.isString() ? DateTime::tryParse(dt.toString()) : std::nullopt;
            if (!t)
                continue;
            // These two series do not keep their figure under "value" as the others do, so they
            // are read here and not through putSample.
            if (key == u"leftPedalCrankBasedPower") {
                out.maps.powerSamples.insert_or_assign(*t, parseNumeric(m.value(u"currentPower")));
                out.any = true;
            } else if (key == u"recordedRoute") {
                out.maps.positionSamples.insert_or_assign(*t,
                    GeoPosition {
                        parseNumeric(m.value(u"latitude")), parseNumeric(m.value(u"longitude"))});
                out.any = true;
            } else {
                putSample(out, key, *t, m.value(u"value"));
            }
        }
    }
}

// New layout: each series gives a type, a step and bare values, and a sample's time follows from
// its position, start + index * step. With a step of 1000 the value at index 90 lies 90 seconds
// after the start. Skipped values must therefore still use up their index, or all later samples
// would move earlier.
void readNewFormat(const ValueList &seriesList, const DateTime &exerciseStart, ExerciseSamples &out)
{
    for (const Value &e : seriesList) {
        if (!e.isMap())
            continue;
        const ValueMap &series = e.toMap();
        const Value &type = series.value(u"type");
        const Value &interval = series.value(u"intervalMillis");
        const Value &values = series.value(u"values");
        // An incomplete series is skipped, but one whose type or interval is present in the wrong
        // kind fails the file in the checks below.
        if (type.isNull() || interval.isNull() || values.isNull())
            continue;
        if (!type.isString())
            throw ReadError(QStringLiteral("a series \"type\" is not a text"));
        if (!interval.isInt())
            throw ReadError(QStringLiteral("\"intervalMillis\" is not an integer"));
        // A step past a day is no sample rate; its products would overflow the time.
        if (*interval.asInt() < 1 || *interval.asInt() > kMaxIntervalMillis || !values.isList())
            continue;
        const int64_t step = *interval.asInt();
        const Value &startValue = series.value(u"startTime");
        // A series may begin later than the exercise; without a start of its own it is counted
        // from the exercise's.
        const DateTime start
            = startValue.isNull() ? exerciseStart : timeOf(startValue, u"startTime");
        const QString kind = type.toString();
        const ValueList &list = values.toList();
        if (kind == u"RECORDED_ROUTE" || kind == u"LOCATION") {
            // The first element decides the shape of the entire list: bare numbers, or one object
            // per point.
            const bool flat = !list.empty() && list.front().isNumber();
            if (flat) {
                // Latitude and longitude in turn; pair i lies at start + 2i intervals.
                for (size_t i = 0; i + 1 < list.size(); i += 2) {
                    if (list[i].isNull() || list[i + 1].isNull())
                        continue;
                    out.maps.positionSamples.insert_or_assign(
                        start.add(Duration::milliseconds(int64_t(i) * step)),
                        GeoPosition {parseNumeric(list[i]), parseNumeric(list[i + 1])});
                    out.any = true;
                }
                continue;
            }
            for (size_t i = 0; i < list.size(); ++i) {
                if (!list[i].isMap())
                    continue;
                const ValueMap &p = list[i].toMap();
                out.maps.positionSamples.insert_or_assign(
                    start.add(Duration::milliseconds(int64_t(i) * step)),
                    GeoPosition {
                        parseNumeric(p.value(u"latitude")), parseNumeric(p.value(u"longitude"))});
                out.any = true;
            }
            continue;
        }
        // A null is a gap in the recording: it stores nothing, yet its index is counted, so the
        // values after it keep their times.
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i].isNull())
                putSample(out, kind, start.add(Duration::milliseconds(int64_t(i) * step)), list[i]);
    }
}

// Replaces `target` with the samples from the lap's start up to but not including its end. A
// sample at the moment one lap ends and the next begins thus lands only in the next. The map must
// be ordered by time, which lower_bound and the hint at the end both rely on.
template<typename M> void cutInto(const M &all, M &target, const Lap &lap)
{
    target.clear();
    for (auto it = all.lower_bound(lap.startTime); it != all.end() && it->first < lap.endTime; ++it)
        target.emplace_hint(target.end(), it->first, it->second);
}

// Gathers the samples of the whole exercise first and then cuts them by lap, so the laps must
// already have their final times. It overwrites the sample maps of each lap, positions included,
// and so has to run before attachRoute. Without "samples" the laps are left as they are.
void attachSamples(const ValueMap &exercise, const DateTime &start, std::vector<Lap> &laps)
{
    const Value &samples = exercise.value(u"samples");
    if (samples.isNull())
        return;
    if (!samples.isMap())
        throw ReadError(QStringLiteral("\"samples\" is not an object"));
    ExerciseSamples all;
    // A list under a second "samples" key marks the new layout; anything else is read as the old
    // one.
    const Value &inner = samples.toMap().value(u"samples");
    if (inner.isList())
        readNewFormat(inner.toList(), start, all);
    else
        readOldFormat(samples.toMap(), all);
    for (Lap &lap : laps) {
        cutInto(all.maps.hrSamples, lap.hrSamples, lap);
        cutInto(all.maps.speedSamples, lap.speedSamples, lap);
        cutInto(all.maps.paceSamples, lap.paceSamples, lap);
        cutInto(all.maps.cadenceSamples, lap.cadenceSamples, lap);
        cutInto(all.maps.powerSamples, lap.powerSamples, lap);
        cutInto(all.maps.distanceSamples, lap.distanceSamples, lap);
        cutInto(all.maps.altitudeSamples, lap.altitudeSamples, lap);
        cutInto(all.maps.positionSamples, lap.positionSamples, lap);
    }
}

// Adds the way points of the exercise's route to the laps, each timed by its milliseconds since
// `start`. It merges into the positions attachSamples left: a way point replaces a position of the
// same time, others stay. Of a list of routes only the first is read.
void attachRoute(const ValueMap &exercise, const DateTime &start, std::vector<Lap> &laps)
{
    const Value &routes = exercise.value(u"routes");
    const ValueMap *route = nullptr;
    if (routes.isMap())
        route = &routes.toMap();
    else if (routes.isList() && !routes.toList().empty() && routes.toList().front().isMap())
        route = &routes.toList().front().toMap();
    if (!route || !route->value(u"route").isMap())
        return;
    const Value &points = route->value(u"route").toMap().value(u"wayPoints");
    if (points.isNull())
        return;
    if (!points.isList())
        throw ReadError(QStringLiteral("\"wayPoints\" is not a list"));
    SampleMap<GeoPosition> positions;
    for (const Value &e : points.toList()) {
        if (!e.isMap())
            continue;
        const ValueMap &p = e.toMap();
        const Value &elapsed = p.value(u"elapsedMillis");
        if (elapsed.isNull())
            continue;
        if (!elapsed.isInt())
            throw ReadError(QStringLiteral("\"elapsedMillis\" is not an integer"));
        const double lat = parseNumeric(p.value(u"latitude"));
        const double lon = parseNumeric(p.value(u"longitude"));
        // Both coordinates 0 is taken as no position. A point with just one of them 0, on the
        // equator or the prime meridian, is kept.
        if (lat == 0 && lon == 0)
            continue;
        positions.insert_or_assign(
            start.add(Duration::milliseconds(*elapsed.asInt())), GeoPosition {lat, lon});
    }
    if (positions.empty())
        return;
    for (Lap &lap : laps)
        for (auto it = positions.lower_bound(lap.startTime);
             it != positions.end() && it->first < lap.endTime; ++it)
            lap.positionSamples.insert_or_assign(it->first, it->second);
}

// The values that are present, in time order. The test is for presence, not for size, so a stored
// 0 is passed on and counts in the averages.
template<typename M> std::vector<double> valuesOf(const M &map)
{
    std::vector<double> out;
    out.reserve(map.size());
    for (const auto &[t, v] : map)
        if (v)
            out.push_back(double(*v));
    return out;
}

// Replaces a lap's figures with those of its own samples. Where a series is empty, the heart rate,
// cadence, power and speed read from the file stay. Needs the samples attached first.
void recalculate(Lap &lap)
{
    std::vector<double> hr;
    // Readings of 0 are left out of the heart rate, as they would pull the average down. The
    // average is cut to a whole number: 140 and 141 give 140.
    for (double v : valuesOf(lap.hrSamples))
        if (v > 0)
            hr.push_back(v);
    if (!hr.empty()) {
        double sum = 0;
        for (double v : hr)
            sum += v;
        lap.hrAverage = int64_t(sum / double(hr.size()));
        lap.hrMax = int64_t(*std::max_element(hr.begin(), hr.end()));
    }
    // Unlike the heart rate, zeros count here: cadences of 0, 80 and 100 average 60. With no
    // values both figures are left untouched.
    const auto avgMax = [](const std::vector<double> &v, double &avg, double &max) {
        if (v.empty())
            return;
        double sum = 0;
        for (double x : v)
            sum += x;
        avg = sum / double(v.size());
        max = *std::max_element(v.begin(), v.end());
    };
    avgMax(valuesOf(lap.cadenceSamples), lap.cadenceAverage, lap.cadenceMax);
    avgMax(valuesOf(lap.powerSamples), lap.powerAverage, lap.powerMax);
    const std::vector<double> speed = valuesOf(lap.speedSamples);
    double average = 0;
    double max = 0;
    if (!speed.empty()) {
        double sum = 0;
        for (double x : speed)
            sum += x;
        average = sum / double(speed.size());
        max = *std::max_element(speed.begin(), speed.end());
        lap.speedMax = max;
    }
    // Samples that average 0 do not replace the average speed given by the file.
    if (average > 0)
        lap.speedAvg = average;
    // The pace comes from the average speed, not from averaging the paces: speeds of 10 and 20
    // average 15 and give 4.0, where the paces 6 and 3 would average 4.5. paceMax is the pace at
    // the top speed, hence the smaller number.
    lap.paceAverage = paceOf(average);
    lap.paceMax = speed.empty() ? 0.0 : paceOf(max);
}

// Reads a lap's figures from `source`, which is the lap's own object or, for a lap made up here,
// the whole exercise. It does not set the pace; the caller or recalculate does.
void fillLapStats(Lap &lap, const ValueMap &source)
{
    lap.hrAverage = wholeOrZero(statValue(source, u"heartRate", u"avg", u"HEART_RATE"));
    lap.hrMax = wholeOrZero(statValue(source, u"heartRate", u"max", u"HEART_RATE"));
    lap.cadenceAverage = statValue(source, u"cadence", u"avg", u"CADENCE");
    lap.cadenceMax = statValue(source, u"cadence", u"max", u"CADENCE");
    lap.powerAverage = statValue(source, u"power", u"avg", u"POWER");
    lap.powerMax = statValue(source, u"power", u"max", u"POWER");
    lap.speedAvg = statValue(source, u"speed", u"avg", u"SPEED");
    lap.speedMax = statValue(source, u"speed", u"max", u"SPEED");
}

// Builds one sub-session per exercise, in file order, or throws, so the result has as many entries
// as `exercises`. readSession relies on that when it takes the first one's type.
std::vector<TrainingSubSession> subSessions(const ValueList &exercises, const QString &sessionId,
    const DateTime &sessionStop, const std::optional<QString> &sessionName)
{
    std::vector<TrainingSubSession> out;
    for (size_t i = 0; i < exercises.size(); ++i) {
        if (!exercises[i].isMap())
            throw ReadError(QStringLiteral("an exercise is not an object"));
        const ValueMap &ex = exercises[i].toMap();
        const DateTime start = requiredTime(ex, u"startTime");
        DateTime end = requiredTime(ex, u"stopTime");
        // Only the last exercise is stretched or shortened to the session's stop, and only when
        // the two differ by more than 60 seconds: 60 keeps the exercise's own end, 61 does not.
        // This must precede the sub-session, whose duration is computed from `end`.
        if (i + 1 == exercises.size() && std::llabs(sessionStop.difference(end).inSeconds()) > 60)
            end = sessionStop;
        // Ids are built from position: session 42 has exercise "42_0", whose fourth listed lap is
        // "42_0_3". Reordering the exercises or laps would change them.
        const QString subId = QStringLiteral("%1_%2").arg(sessionId).arg(i);
        TrainingSubSession sub(subId, start, end, end.difference(start));
        sub.sessionId = sessionId;
        sub.totalDistance = parseNumeric(either(ex, u"distanceMeters", u"distance"));
        sub.caloriesTotal = wholeOrZero(parseNumeric(ex.value(u"calories")));
        sub.cadenceAverage = statValue(ex, u"cadence", u"avg", u"CADENCE");
        sub.cadenceMax = statValue(ex, u"cadence", u"max", u"CADENCE");
        sub.altitudeAverage = statValue(ex, u"altitude", u"avg", u"ALTITUDE");
        sub.altitudeMax = statValue(ex, u"altitude", u"max", u"ALTITUDE");
        sub.altitudeMin = statValue(ex, u"altitude", u"min", u"ALTITUDE");
        sub.speedAvg = statValue(ex, u"speed", u"avg", u"SPEED");
        sub.speedMax = statValue(ex, u"speed", u"max", u"SPEED");
        sub.powerAverage = statValue(ex, u"power", u"avg", u"POWER");
        sub.powerMax = statValue(ex, u"power", u"max", u"POWER");
        sub.hrAverage = wholeOrZero(statValue(ex, u"heartRate", u"avg", u"HEART_RATE"));
        sub.hrMax = wholeOrZero(statValue(ex, u"heartRate", u"max", u"HEART_RATE"));

        const Value *autoLaps = &ex.value(u"autoLaps");
        // The laps may sit directly in the exercise or inside a "laps" object; the second place is
        // tried only when the first is absent or null.
        if (autoLaps->isNull() && ex.value(u"laps").isMap())
            autoLaps = &ex.value(u"laps").toMap().value(u"autoLaps");
        if (!autoLaps->isNull() && !autoLaps->isList())
            throw ReadError(QStringLiteral("\"autoLaps\" is not a list"));
        const ValueList &lapList = autoLaps->toList();
        // Laps are placed by their durations alone, each starting where the one before ended. Laps
        // of 300 and 280 seconds cover 0 to 300 and 300 to 580.
        DateTime cursor = start;
        double lapDistance = 0;
        for (size_t j = 0; j < lapList.size(); ++j) {
            if (!lapList[j].isMap())
                throw ReadError(QStringLiteral("a lap is not an object"));
            const ValueMap &l = lapList[j].toMap();
            const Duration d = durationValue(either(l, u"durationMillis", u"duration"));
            Lap lap(QStringLiteral("%1_%2").arg(subId).arg(j), cursor, cursor.add(d), d);
            lap.totalDistance = parseNumeric(either(l, u"distanceMeters", u"distance"));
            fillLapStats(lap, l);
            lap.paceAverage = paceOf(lap.speedAvg);
            lap.paceMax = paceOf(lap.speedMax);
            lapDistance += lap.totalDistance;
            // Read before the lap is moved into the list on the next line.
            cursor = lap.endTime;
            sub.laps.push_back(std::move(lap));
        }
        // Time left after the listed laps becomes a lap of its own: a 600-second exercise whose
        // laps end at 580 gets one of 20 seconds. A rest under 2 seconds is ignored, and so are
        // laps that run past the end, where the difference is negative.
        if (!lapList.empty() && end.difference(cursor).inSeconds() >= 2) {
            Lap lap(QStringLiteral("%1_%2").arg(subId).arg(lapList.size()), cursor, end,
                end.difference(cursor));
            // The distance the listed laps leave over, such as 5000 - 4800 = 200, held at 0 when
            // their sum exceeds the exercise's total.
            lap.totalDistance = std::max(0.0, sub.totalDistance - lapDistance);
            // The exercise's overall figures are only a start; recalculate below replaces those
            // for which this stretch has samples.
            fillLapStats(lap, ex);
            sub.laps.push_back(std::move(lap));
        }
        // Without listed laps one lap spans the exercise, so `sub.laps` is never empty and its
        // samples have somewhere to go.
        if (lapList.empty()) {
            Lap lap(QStringLiteral("%1_%2").arg(subId).arg(i), start, end, sub.duration);
            lap.totalDistance = sub.totalDistance;
            fillLapStats(lap, ex);
            sub.laps.push_back(std::move(lap));
        }
        for (Lap &lap : sub.laps) {
            lap.subSessionId = subId;
            lap.sessionId = sessionId;
        }
        attachSamples(ex, start, sub.laps);
        attachRoute(ex, start, sub.laps);
        // Only the last lap is recalculated; earlier ones keep the figures of the file. The call
        // must follow both attach steps, whose samples it reads.
        recalculate(sub.laps.back());
        sub.type = fitType(sportName(ex, sessionName));
        out.push_back(std::move(sub));
    }
    return out;
}

// Reads everything but the two times, which the caller has already checked against the range.
// Throws on values of the wrong kind; optional figures fall back to defaults.
TrainingSession readSession(
    const ValueMap &file, const QString &filePath, const DateTime &start, const DateTime &stop)
{
    const Value &exercises = file.value(u"exercises");
    if (!exercises.isList())
        throw ReadError(QStringLiteral("\"exercises\" is missing or not a list"));
    // An empty list has to stop here, as the session's type is later taken from the first
    // sub-session.
    if (exercises.toList().empty())
        throw ReadError(QStringLiteral("\"exercises\" is empty"));
    const Value &offset = either(file, u"timezoneOffsetMinutes", u"timeZoneOffset");
    if (!offset.isNull() && !offset.isInt())
        throw ReadError(QStringLiteral("the time-zone offset is not an integer"));
    const QString deviceId
        = textOrNone(file.value(u"deviceId"), u"deviceId").value_or(QStringLiteral("unknown"));
    const std::optional<QString> name = textOrNone(file.value(u"name"), u"name");

    // The id comes from the file's path, not its content, and prefixes the ids of all sub-sessions
    // and laps.
    const QString id = PolarHistoryDataParser::extractIdFromFilePath(filePath);
    TrainingSession session(id, {}, kPolar, DateTime::fromLocalDate(start.toLocal().date()), start,
        stop, durationValue(either(file, u"durationMillis", u"duration")));
    session.totalDistance = parseNumeric(either(file, u"distanceMeters", u"distance"));
    session.caloriesTotal = wholeOrZero(parseNumeric(either(file, u"calories", u"kiloCalories")));
    session.hrAverage = wholeOrZero(parseNumeric(either(file, u"hrAvg", u"averageHeartRate")));
    session.hrMax = wholeOrZero(parseNumeric(either(file, u"hrMax", u"maximumHeartRate")));
    // The model keeps the offset in seconds.
    session.startTimeUtcOffset = offset.isNull() ? 0 : *offset.asInt() * 60;

    const Value &load = either(file, u"trainingLoadReport", u"loadInformation");
    if (load.isMap()) {
        const ValueMap &l = load.toMap();
        session.polarCardioLoad = parseNumeric(l.value(u"cardioLoad"));
        session.polarCardioLoadInterpretation
            = textOrNone(l.value(u"cardioLoadInterpretation"), u"cardioLoadInterpretation");
        const double muscle = parseNumeric(l.value(u"muscleLoad"));
        // A negative muscle load is not stored, leaving the field at its default.
        if (muscle >= 0)
            session.polarMuscleLoad = muscle;
        session.polarMuscleLoadInterpretation
            = textOrNone(l.value(u"muscleLoadInterpretation"), u"muscleLoadInterpretation");
        session.polarPerceivedLoad = parseNumeric(l.value(u"perceivedLoad"));
        session.polarPerceivedLoadInterpretation
            = textOrNone(l.value(u"perceivedLoadInterpretation"), u"perceivedLoadInterpretation");
        const Value &rpe = l.value(u"sessionRpe");
        if (!rpe.isNull())
            session.userRpe = rpe.isString() ? rpe.toString() : rpe.toDisplayString();
    }
    session.sessions = subSessions(exercises.toList(), id, stop, name);
    // Two or more exercises make a multisport session even when they share one sport; a single one
    // passes on its own type.
    session.type = session.sessions.size() >= 2 ? QStringLiteral("multisport")
                                                : session.sessions.front().type;
    session.device = Device(std::nullopt, deviceId, std::nullopt, kPolar, deviceId, deviceId);
    return session;
}

} // namespace

bool PolarHistoryTrainingDataParser::isSampleDuringLap(const DateTime &time, const Lap &lap)
{
    // The same half-open rule as cutInto: the start belongs to the lap, the end does not. The two
    // must change together.
    return !(time < lap.startTime) && time < lap.endTime;
}

// Three outcomes: a session, an empty optional for one outside the range, or a format failure.
// Both ends must lie in the range, so a session that runs past its last day is left out. The
// exercises are read only after that check, so errors in them do not fail a file that is not
// wanted.
Result<std::optional<TrainingSession>> PolarHistoryTrainingDataParser::parseTrainingSessionFile(
    const ValueMap &file, const QString &filePath, const PolarImportRange &range)
{
    try {
        const DateTime start = requiredTime(file, u"startTime");
        const DateTime stop = requiredTime(file, u"stopTime");
        // Calendar days, both ends included: a session of the last day is kept.
        if (!range.contains(start) || !range.contains(stop))
            return std::optional<TrainingSession>();
        return std::optional<TrainingSession>(readSession(file, filePath, start, stop));
    } catch (const std::exception &e) {
        // Catches every standard exception, not just ReadError, so one thrown by a library call
        // also becomes a Failure for this file.
        return Failure(QString::fromUtf8(e.what()), FailureKind::format);
    }
}

Result<std::optional<TrainingSession>>
PolarHistoryTrainingDataParser::parseSessionFromJsonFileString(
    const QString &text, const QString &filePath, const PolarImportRange &range)
{
    auto decoded = parseJson(text);
    // The parser's own error is passed on unchanged; only valid JSON with a root other than an
    // object gets the message below.
    if (decoded.isFailure())
        return decoded.error();
    if (!decoded.value().isMap())
        return Failure(
            QStringLiteral("A training session file is not a JSON object"), FailureKind::format);
    return parseTrainingSessionFile(decoded.value().toMap(), filePath, range);
}

} // namespace velmora
