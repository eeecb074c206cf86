/*
 * Turns activities from intervals.icu into the program's training sessions. The batch function
 * walks the list, takes the matching samples out of the caller's stream map and hands both to the
 * single-activity converter, logging and skipping an activity whose conversion throws. The
 * converter settles times, altitudes and strides first, then fills lap, segment and session with
 * the same summary through one template and nests them from the inside out. Repeated ids are best
 * removed before the batch, because the samples of an id can be taken just once.
 */
#include "features/integrations/intervals/intervals_activity_parser.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/whole_number.h"
#include "core/foundation/utils/number_stats.h"
#include "features/integrations/intervals/intervals_activity_type_mapper.h"

#include <QSet>

#include <cmath>
#include <utility>

namespace velmora {

namespace {

const QString kIntegration = QStringLiteral("intervals");
const QString kTrigger = QStringLiteral("intervals_icu");

// Missing or empty parts leave no blank line: a name "Easy run" with tags a and b gives "Easy
// run", then "Tags: a, b" on the next line.
QString buildNotes(const IntervalsActivity &a)
{
    QStringList lines;
    if (a.name && !a.name->isEmpty())
        lines << *a.name;
    if (a.description && !a.description->isEmpty())
        lines << *a.description;
    if (a.tags && !a.tags->isEmpty())
        lines << QStringLiteral("Tags: ") + a.tags->join(QStringLiteral(", "));
    return lines.join(QLatin1Char('\n'));
}

// Two steps make one stride, with a half rounded up: 5001 steps give 2501. Missing, zero or
// negative counts give 0, which later means that no stride length can be derived.
int64_t stridesFromSteps(const std::optional<int64_t> &steps)
{
    return steps && *steps > 0 ? int64_t(std::llround(double(*steps) / 2.0)) : 0;
}

// The prefix has to be in lower case, as firstPrefix lower-cases just the text it searches.
struct NamePrefix
{
    const char *prefix;
    const char *name;
};

// The first fitting row wins, so the order would matter if one prefix began with another. "Garmin
// Edge" gives "Garmin"; "My Garmin" gives "Unknown", as the match is at the start.
QString firstPrefix(const QString &text, std::initializer_list<NamePrefix> table)
{
    const QString lower = text.toLower();
    for (const NamePrefix &p : table)
        if (lower.startsWith(QLatin1String(p.prefix)))
            return QString::fromLatin1(p.name);
    return QStringLiteral("Unknown");
}

QString deviceManufacturer(const QString &name)
{
    return firstPrefix(name,
        {{"garmin", "Garmin"}, {"wahoo", "Wahoo"}, {"polar", "Polar"}, {"coros", "Coros"},
            {"suunto", "Suunto"}, {"hammerhead", "Hammerhead"}, {"bryton", "Bryton"},
            {"apple", "Apple"}, {"samsung", "Samsung"}, {"tikr", "Tikr"}});
}

QString powerMeterManufacturer(const QString &name)
{
    return firstPrefix(name,
        {{"srm", "SRM"}, {"quarq", "Quarq"}, {"stages", "Stages"}, {"power2max", "Power2Max"},
            {"favero", "Favero"}, {"infocrank", "InfoCrank"}, {"rotor", "Rotor"},
            {"garmin", "Garmin"}, {"wahoo", "Wahoo"}, {"polar", "Polar"}, {"4iii", "4iiii"},
            {"sigmas", "Sigma"}, {"verve", "Verve"}, {"pione", "Pioneer"}});
}

QString deviceTypeOf(const std::optional<QString> &type)
{
    if (!type)
        return QStringLiteral("unknown");
    const QString t = type->toLower();
    if (t == u"ride" || t == u"cycling" || t == u"virtual_ride" || t == u"ebike_ride")
        return QStringLiteral("bike_computer");
    return QStringLiteral("watch");
}

/// Seconds the recording place's wall clock is ahead of UTC.
int64_t utcOffsetSeconds(const IntervalsActivity &a)
{
    if (!a.startDateLocal)
        return 0;
    const DateTime &l = *a.startDateLocal;
    // The local clock fields are read as though they were UTC, so the gap to the true instant is
    // the offset: 10:00 on the wall at 08:00 UTC gives 7200. Places behind UTC give a negative
    // number.
    const DateTime wallAsUtc = DateTime::utc(
        l.year(), l.month(), l.day(), l.hour(), l.minute(), l.second(), l.millisecond());
    return wallAsUtc.difference(a.startDateUtc).inMicroseconds() / 1000000;
}

/// What the session, its segment and its lap share.
struct Shared
{
    QString sport;
    QString notes;
    double avgAlt = 0;
    double maxAlt = 0;
    double minAlt = 0;
    int64_t strides = 0;
    double strideLength = 0;
};

// One body fills lap, segment and session, so a field added here has to exist in all three.
// Missing figures are stored as 0, and a reader of the result cannot tell them from a measured
// zero.
template<typename Level>
void describe(Level &x, const IntervalsActivity &a, const Shared &sh, const QString &distanceUnits,
    const QString &durationUnits)
{
    x.type = sh.sport;
    x.distanceUnits = distanceUnits;
    x.durationUnits = durationUnits;
    x.triggerMethod = kTrigger;
    x.notes = sh.notes;
    const double avgAlt = sh.avgAlt, maxAlt = sh.maxAlt, minAlt = sh.minAlt;
    const int64_t strides = sh.strides;
    const double strideLength = sh.strideLength;
    x.totalDistance = a.distance.value_or(0);
    x.caloriesTotal = wholeInt64(a.calories.value_or(0)).value_or(0);
    x.cadenceAverage = a.averageCadence.value_or(0);
    x.cadenceMax = a.maxCadence.value_or(0);
    x.speedAvg = a.averageSpeed.value_or(0);
    x.speedMax = a.maxSpeed.value_or(0);
    x.paceAverage = x.speedAvg > 0 ? 60.0 / x.speedAvg : 0;
    x.paceMax = x.speedMax > 0 ? 60.0 / x.speedMax : 0;
    x.altitudeAverage = avgAlt;
    x.altitudeMax = maxAlt;
    x.altitudeMin = minAlt;
    x.ascentTotal = a.totalElevationGain.value_or(0);
    x.descentTotal = a.totalElevationLoss.value_or(0);
    x.powerAverage = a.averageWatts.value_or(0);
    x.powerMax = a.maxWatts.value_or(0);
    x.hrAverage = a.averageHeartrate.value_or(0);
    x.hrMax = a.maxHeartrate.value_or(0);
    x.stepsTotal = a.steps.value_or(0);
    x.stridesTotal = strides;
    x.strideLengthAverage = strideLength;
}

} // namespace

std::vector<IntervalsActivity> deduplicateActivities(std::vector<IntervalsActivity> activities)
{
    QSet<QString> seen;
    std::vector<IntervalsActivity> out;
    out.reserve(activities.size());
    for (IntervalsActivity &a : activities) {
        if (seen.contains(a.id))
            continue;
        // The id has to be recorded before the activity is moved in the next line, which may leave
        // it empty.
        seen.insert(a.id);
        out.push_back(std::move(a));
    }
    return out;
}

DateTime intervalsSessionStart(const IntervalsActivity &activity)
{
    return activity.startDateUtc.toLocal();
}

TrainingSession parseIntervalsActivityToTrainingSession(
    const IntervalsActivity &a, std::optional<IntervalsStreamSamples> samples)
{
    // Every time comes from the start instant: the local start text only gives the offset.
    const DateTime start = intervalsSessionStart(a);
    // Elapsed time wins over the end instant when the local start text is present; without that
    // text the end instant comes first. With neither a usable elapsed time nor an end, the session
    // is taken to last one hour.
    DateTime end;
    if (a.startDateLocal && a.elapsedTime)
        end = start.add(Duration::seconds(*a.elapsedTime));
    else if (a.endDateUtc)
        end = a.endDateUtc->toLocal();
    else if (a.elapsedTime)
        end = start.add(Duration::seconds(*a.elapsedTime));
    else
        end = start.add(Duration::seconds(3600));
    const Duration duration = end.difference(start);
    const QString notes = buildNotes(a);
    const QString sport = mapIntervalsActivityType(a.type);
    const int64_t strides = stridesFromSteps(a.steps);
    double strideLength = 0;
    if (a.strideLength)
        strideLength = *a.strideLength;
    else if (a.distance && *a.distance > 0 && strides > 0)
        strideLength = *a.distance / double(strides); // metres, as the details view shows it

    IntervalsStreamSamples s = samples ? std::move(*samples) : IntervalsStreamSamples {};
    double avgAlt = a.avgElevation.value_or(0);
    double maxAlt = a.maxElevation.value_or(0);
    double minAlt = a.minElevation.value_or(0);
    // An altitude of 0 counts as missing and is worked out from the samples, while the other
    // figures stay as reported. With average 120, maximum 0, minimum 0 and samples 100 and 140,
    // the result is 120, 140 and 100. Empty and non-finite samples are left out, and if none
    // remain the zeros stay.
    if ((avgAlt == 0 || maxAlt == 0 || minAlt == 0) && !s.altitudeSamples.empty()) {
        std::vector<double> values;
        values.reserve(s.altitudeSamples.size());
        for (const auto &[t, v] : s.altitudeSamples)
            if (v && std::isfinite(*v))
                values.push_back(*v);
        if (!values.empty()) {
            if (avgAlt == 0)
                avgAlt = getAverageForNumberList(values);
            if (maxAlt == 0)
                maxAlt = getMaxForNumberList(values);
            if (minAlt == 0)
                minAlt = getMinForNumberList(values);
        }
    }

    // The ids follow from the activity's id alone, so converting it again gives the same ones: i12
    // becomes "intervals_i12", "i12_subsession" and "i12_lap_1".
    const QString sessionId = QStringLiteral("intervals_") + a.id;
    const QString subId = a.id + QStringLiteral("_subsession");

    const Shared shared {sport, notes, avgAlt, maxAlt, minAlt, strides, strideLength};
    const QString km = QStringLiteral("km");
    const QString seconds = QStringLiteral("seconds");
    Lap lap(a.id + QStringLiteral("_lap_1"), start, end, duration);
    lap.subSessionId = subId;
    lap.sessionId = sessionId;
    describe(lap, a, shared, km, seconds);
    lap.hrSamples = std::move(s.hrSamples);
    lap.powerSamples = std::move(s.powerSamples);
    lap.speedSamples = std::move(s.speedSamples);
    lap.cadenceSamples = std::move(s.cadenceSamples);
    lap.altitudeSamples = std::move(s.altitudeSamples);
    lap.positionSamples = std::move(s.positionSamples);
    lap.distanceSamples = std::move(s.distanceSamples);

    TrainingSubSession sub(subId, start, end, duration);
    sub.sessionId = sessionId;
    describe(sub, a, shared, km, seconds);
    sub.laps.push_back(std::move(lap));

    TrainingSession session(sessionId, sport, kIntegration, start, start, end, duration);
    // Kept apart from the start, which is shown in this machine's local time and so says nothing
    // about the zone of the recording.
    session.startTimeUtcOffset = utcOffsetSeconds(a);
    describe(session, a, shared, QString(), QString());
    // Has to come after describe, which fills the maximum pace; the segment and the lap keep
    // theirs.
    session.paceMax = 0;
    if (a.deviceName)
        session.device = Device(std::nullopt, a.externalId.value_or(QString()), std::nullopt,
            deviceManufacturer(*a.deviceName), *a.deviceName, deviceTypeOf(a.type));
    if (a.perceivedExertion)
        session.userRpe = QString::number(*a.perceivedExertion);
    session.exerciseLoad = a.icuTrainingLoad;
    session.sessions.push_back(std::move(sub));
    if (a.powerMeter && !a.powerMeter->isEmpty()) {
        SessionDevice link {sessionId, 0, SessionDeviceRole::powerMeter,
            Device(std::nullopt, a.powerMeterSerial.value_or(QString()), std::nullopt,
                powerMeterManufacturer(*a.powerMeter), *a.powerMeter,
                QStringLiteral("power_meter")),
            *a.powerMeter, a.powerMeterSerial};
        session.sessionDevices = std::vector<SessionDevice> {std::move(link)};
    }
    return session;
}

// The result may be shorter than the input, since a failed activity is logged and left out. Its
// samples are gone from the map all the same, as the entry is erased before the conversion starts.
std::vector<TrainingSession> parseIntervalsActivitiesToTrainingSessions(
    const std::vector<IntervalsActivity> &activities, IntervalsStreamsByActivity &streams)
{
    std::vector<TrainingSession> out;
    out.reserve(activities.size());
    for (const IntervalsActivity &a : activities) {
        std::optional<IntervalsStreamSamples> samples;
        if (auto it = streams.find(a.id); it != streams.end()) {
            samples = std::move(*it);
            streams.erase(it);
        }
        try {
            out.push_back(parseIntervalsActivityToTrainingSession(a, std::move(samples)));
        } catch (const std::exception &e) {
            getLogger("integrations")
                .error(QStringLiteral("Error parsing Intervals activity %1").arg(a.id),
                    QString::fromUtf8(e.what()));
        }
    }
    return out;
}

} // namespace velmora
