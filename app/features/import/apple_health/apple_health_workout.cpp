/*
 * Turns one health-store workout and its samples into a training session and offers a function
 * that saves it. The samples are resampled first, then one speed series is picked or worked out
 * from distance, and pace follows from that speed. The summary figures go into a lap, a
 * sub-session holding that lap and a session holding the sub-session, so the three are built from
 * the inside out.
 */
#include "features/import/apple_health/apple_health_workout.h"

#include "core/foundation/logger.h"
#include "stores/training/data/training_session_repository.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace velmora {
namespace {

const char *const kTag = "AppleHealthWorkout: ";

// Faster than any runner or rider on foot-pod or GPS distance: a jump of the distance series.
constexpr double kMaxPlausibleSpeedMps = 20.0;

template<typename T> SampleMap<T> toSampleMap(const TimeSeries<T> &series)
{
    // The hint at the end makes each insert cheap while the source runs in time order; it affects
    // the cost only, not the result.
    SampleMap<T> out;
    for (const auto &[time, value] : series)
        out.emplace_hint(out.end(), time, value);
    return out;
}

template<typename T> TimeSeries<double> scaled(const TimeSeries<T> &series, double factor)
{
    TimeSeries<double> out;
    // Values become doubles before the multiplication, so an integer series keeps its fraction: 3
    // times 3.6 gives 10.8.
    for (const auto &[time, value] : series)
        out.emplace_hint(out.end(), time, double(value) * factor);
    return out;
}

// All three figures stay 0 for a series without a finite value, so a 0 can mean no data as well as
// a measured zero.
struct Stats
{
    double average = 0;
    double max = 0;
    double min = 0;
};

template<typename T> Stats statsOf(const TimeSeries<T> &series)
{
    Stats s;
    size_t n = 0;
    double sum = 0;
    for (const auto &entry : series) {
        const double v = double(entry.second);
        // NaN and infinities are left out of the count as well as the sum, so 10, NaN and 20
        // average to 15.
        if (!std::isfinite(v))
            continue;
        // The first finite value seeds both extremes. Starting from the 0 defaults would give
        // altitudes of 120 and 135 a minimum of 0.
        s.max = n == 0 ? v : std::max(s.max, v);
        s.min = n == 0 ? v : std::min(s.min, v);
        sum += v;
        ++n;
    }
    if (n > 0)
        s.average = sum / double(n);
    return s;
}

QString countOrNone(size_t n)
{
    return n > 0 ? QStringLiteral("%1 samples").arg(n) : QStringLiteral("none");
}

void logSpeedBreakdown(Logger &log, const TimeSeries<double> &cycling,
    const TimeSeries<double> &running, const TimeSeries<double> &speed)
{
    // The set merges the three series into one ordered list without duplicates, so a timestamp
    // that several of them hold is looked at once.
    std::set<DateTime> times;
    for (const auto *series : {&cycling, &running, &speed})
        for (const auto &entry : *series)
            times.insert(entry.first);
    // Up to 20 timestamps enter the summary counts and up to 5 get a line of their own: 300
    // timestamps give 5 lines and counts that add up to 20.
    const size_t k = std::min<size_t>(times.size(), 20);
    int fromCycling = 0, fromRunning = 0, calculated = 0;
    QString text = QStringLiteral("Speed source breakdown (first %1 timestamps):\n").arg(k);
    size_t i = 0;
    for (const DateTime &t : times) {
        if (i >= k)
            break;
        QString source = QStringLiteral("unknown");
        // The final speed series is checked last because it shares its timestamps with the native
        // series it was scaled from; checked earlier, it would count native seconds as calculated.
        if (cycling.count(t)) {
            source = QStringLiteral("cycling_speed");
            ++fromCycling;
        } else if (running.count(t)) {
            source = QStringLiteral("running_speed");
            ++fromRunning;
        } else if (speed.count(t)) {
            source = QStringLiteral("calculated");
            ++calculated;
        }
        if (i < 5)
            text += QStringLiteral("  ") + t.toIso8601String() + QStringLiteral(": ") + source
                + QLatin1Char('\n');
        ++i;
    }
    text += QStringLiteral("  ... (showing first %1 of %2 total)\n").arg(k).arg(times.size());
    text += QStringLiteral("  Summary: cycling_speed=%1, running_speed=%2, calculated=%3\n")
                .arg(fromCycling)
                .arg(fromRunning)
                .arg(calculated);
    log.debug(text);
}

} // namespace

TimeSeries<double> calculateSpeedSamples(const TimeSeries<double> &distanceSamples, Logger *logger)
{
    Logger &log = logger ? *logger : getLogger("import");
    TimeSeries<double> speeds;
    // A speed needs a pair of samples, and this check also keeps std::next below from stepping
    // past the end of an empty series.
    if (distanceSamples.size() < 2) {
        log.debug(QString::fromLatin1(kTag)
            + QStringLiteral("Cannot calculate speed from distance - need at least 2 distance "
                             "samples, got %1")
                  .arg(distanceSamples.size()));
        return speeds;
    }
    log.debug(QString::fromLatin1(kTag)
        + QStringLiteral("Calculating speed from distance samples (FALLBACK) - %1 distance samples")
              .arg(distanceSamples.size()));
    int valid = 0;
    int invalid = 0;
    auto previous = distanceSamples.begin();
    // The step expression also runs after a continue, so previous moves on past a skipped pair and
    // each speed spans two neighbouring samples.
    for (auto it = std::next(previous); it != distanceSamples.end(); previous = it, ++it) {
        const int64_t gapSec = it->first.difference(previous->first).inSeconds();
        // A zero gap would divide by zero below. Such pairs enter neither count, so valid and
        // invalid together can fall short of the number of pairs.
        if (gapSec <= 0)
            continue;
        const double speed = (it->second - previous->second) / double(gapSec);
        if (!std::isfinite(speed) || speed < 0 || speed >= kMaxPlausibleSpeedMps) {
            ++invalid;
            continue;
        }
        speeds[it->first] = speed;
        ++valid;
    }
    log.debug(QString::fromLatin1(kTag)
        + QStringLiteral(
            "Speed calculation complete - %1 valid samples, %2 skipped (invalid values)")
              .arg(valid)
              .arg(invalid));
    return speeds;
}

Device createDeviceFromAppleHealthWorkout(const AppleHealthWorkoutData &workout)
{
    const QString name = workout.sourceName.toLower();
    // The watch test comes first, so a name that contains both words gives a watch. Matching uses
    // the lower-cased name and accepts the word anywhere in it.
    const QString deviceType = name.contains(QLatin1String("watch")) ? QStringLiteral("watch")
        : name.contains(QLatin1String("iphone"))                     ? QStringLiteral("phone")
                                                                     : QStringLiteral("unknown");
    const auto &info = workout.deviceInfo;
    // The product type wins over the local identifier, and the source name with its suffix remains
    // when neither is set: "My Watch" becomes "My Watch_unknown". The session builder also stores
    // this value as the session's deviceId.
    QString serial = workout.sourceName + QStringLiteral("_unknown");
    if (info && info->productType)
        serial = *info->productType;
    else if (info && info->localIdentifier)
        serial = *info->localIdentifier;
    const QString manufacturer
        = info && info->deviceManufacturer ? *info->deviceManufacturer : QStringLiteral("Apple");
    const QString product = info && info->sourceName ? *info->sourceName : workout.sourceName;
    return Device(std::nullopt, serial, std::nullopt, manufacturer, product, deviceType);
}

TrainingSession trainingSessionFromAppleHealthWorkoutWithSamples(
    const AppleHealthWorkoutData &workout, const AppleHealthWorkoutSamples &samples,
    int64_t deviceRowId, Logger *logger)
{
    Logger &log = logger ? *logger : getLogger("import");
    const DateTime start = workout.startTime;
    // The session's date is the start of the local day, while start and end keep the workout's own
    // times. At an offset of +2 hours, a workout started at 23:30 UTC belongs to the next day. The
    // offset is the one in force at the start.
    const DateTime localStart = start.toLocal();
    const DateTime date = localStart.startOfDay();
    const int64_t utcOffsetSec = localStart.offsetFromUtcSec();

    // From here on r holds the resampled series, while samples still has the recorded ones; the
    // step total and the distance fallback need the latter.
    const ResampledWorkoutSamples r = resampleAllWorkoutSamples(samples.toSampleSeries());

    const Stats hr = statsOf(r.heartRate);
    int64_t hrSum = 0;
    for (const auto &entry : r.heartRate)
        hrSum += entry.second;
    // Integer division drops the fraction: a sum of 301 over 2 entries gives 150. The empty check
    // prevents a division by zero.
    const int64_t hrAverage = r.heartRate.empty() ? 0 : hrSum / int64_t(r.heartRate.size());
    const int64_t hrMax = r.heartRate.empty() ? 0 : int64_t(hr.max);

    // A count of 30 held for 60 seconds would add up to 1800 in r.steps, so that series only feeds
    // the lap's samples.
    int64_t stepsTotal = 0;
    for (const auto &entry : samples.stepSamples)
        stepsTotal += entry.second;

    // Sessions keep speeds in km/h like every other importer; the sources give m/s.
    TimeSeries<double> speed;
    bool fromDistance = false;
    // One source is used as a whole, never mixed second by second. Running speed wins over cycling
    // speed, and distance is turned to only when both are empty. A native 2.5 m/s becomes 9 km/h.
    if (!r.runningSpeed.empty()) {
        speed = scaled(r.runningSpeed, 3.6);
    } else if (!r.cyclingSpeed.empty()) {
        speed = scaled(r.cyclingSpeed, 3.6);
    } else if (!samples.distanceSamples.empty()) {
        // Speeds are worked out between recorded samples, then resampled and only then scaled, so
        // the plausibility limit is applied in m/s, before the change to km/h.
        speed
            = scaled(resampleTimeSeries(calculateSpeedSamples(samples.distanceSamples, &log)), 3.6);
        fromDistance = true;
    }
    TimeSeries<double> pace;
    // A speed of 0 has no pace and would divide by zero, so those seconds are missing from the
    // pace series, which can be shorter than the speed series. 10 km/h gives 6 min/km.
    for (const auto &[time, kmh] : speed)
        if (kmh > 0)
            pace.emplace_hint(pace.end(), time, 60.0 / kmh);

    const bool nativeUsed = !r.runningSpeed.empty() || !r.cyclingSpeed.empty();
    // With distance samples but no usable pair, fromDistance is true and speed is empty;
    // nativeUsed is false then, so the text ends up as "none".
    const QString calculatedText = fromDistance && !speed.empty()
        ? QStringLiteral("%1 samples (FALLBACK)").arg(speed.size())
        : nativeUsed ? QStringLiteral("skipped (native data available)")
                     : QStringLiteral("none");
    log.debug(QString::fromLatin1(kTag) + QStringLiteral("Speed data sources for workout ")
        + workout.id + QStringLiteral(":\n  - Native cycling speed: ")
        + countOrNone(r.cyclingSpeed.size()) + QStringLiteral("\n  - Native running speed: ")
        + countOrNone(r.runningSpeed.size()) + QStringLiteral("\n  - Calculated from distance: ")
        + calculatedText);
    if (!r.cyclingSpeed.empty() || !r.runningSpeed.empty() || !speed.empty())
        logSpeedBreakdown(log, r.cyclingSpeed, r.runningSpeed, speed);

    const Stats speedStats = statsOf(speed);
    // The average is the mean of the single paces, not 60 divided by the average speed: 12 and 6
    // km/h give 5 and 10 min/km and so 7.5, not 6.67. The maximum, 10 here, is the slowest pace.
    const Stats paceStats = statsOf(pace);
    const Stats altitude = statsOf(r.altitude);
    // A missing distance or energy total becomes 0, so the session no longer tells it apart from a
    // measured zero.
    const double totalDistance = workout.totalDistance ? double(*workout.totalDistance) : 0.0;
    const int64_t calories = workout.totalEnergyBurned.value_or(0);
    const Duration duration = Duration::seconds(workout.durationSeconds);

    // The session and sub-session use the workout id as it is and the lap adds a suffix, so
    // converting the same workout again yields the same ids.
    Lap lap(workout.id + QStringLiteral("_lap"), start, workout.endTime, duration);
    lap.sessionId = workout.id;
    lap.subSessionId = workout.id;
    lap.type = workout.workoutType;
    lap.distanceUnits = QStringLiteral("m");
    lap.durationUnits = QStringLiteral("s");
    lap.hrSamples = toSampleMap(r.heartRate);
    lap.distanceSamples = toSampleMap(r.distance);
    lap.speedSamples = toSampleMap(speed);
    lap.paceSamples = toSampleMap(pace);
    lap.stepSamples = toSampleMap(r.steps);
    lap.activeEnergySamples = toSampleMap(r.activeEnergy);
    // Positions are the one series that goes into the lap as recorded; the others come from r or
    // from the resampled speed.
    lap.positionSamples = toSampleMap(samples.positionSamples);
    lap.altitudeSamples = toSampleMap(r.altitude);
    lap.cadenceSamples = toSampleMap(r.cyclingCadence);
    // Running power wins over cycling power at a second that has both.
    TimeSeries<double> power = r.cyclingPower;
    for (const auto &[time, watts] : r.runningPower)
        power[time] = watts;
    lap.powerSamples = toSampleMap(power);
    lap.effortScoreSamples = toSampleMap(r.workoutEffortScore);
    lap.estimatedEffortScoreSamples = toSampleMap(r.estimatedEffortScore);
    lap.physicalEffortSamples = toSampleMap(r.physicalEffort);
    lap.runningStrideLengthSamples = toSampleMap(r.runningStrideLength);
    lap.runningGroundContactTimeSamples = toSampleMap(r.runningGroundContactTime);
    lap.runningVerticalOscillationSamples = toSampleMap(r.runningVerticalOscillation);
    // The workout is one lap in one segment: all three carry the same figures.
    auto setFigures = [&](auto &target) {
        // The lambda reaches the three unrelated types through their member names alone, so a
        // figure added here must exist on each of them.
        target.totalDistance = totalDistance;
        target.caloriesTotal = calories;
        target.hrAverage = hrAverage;
        target.hrMax = hrMax;
        target.speedAvg = speedStats.average;
        target.speedMax = speedStats.max;
        target.altitudeAverage = altitude.average;
        target.altitudeMax = altitude.max;
        target.altitudeMin = altitude.min;
        target.stepsTotal = stepsTotal;
        target.paceAverage = paceStats.average;
        target.paceMax = paceStats.max;
        target.triggerMethod = workout.recordingMethod;
    };
    setFigures(lap);

    TrainingSubSession sub(workout.id, start, workout.endTime, duration);
    sub.sessionId = workout.id;
    sub.type = workout.workoutType;
    setFigures(sub);
    sub.distanceUnits = QStringLiteral("m");
    sub.durationUnits = QStringLiteral("s");
    sub.vo2Max = samples.vo2Max;
    // This copies the lap, so it must be complete by now: a later change to lap would not reach
    // the sub-session. The same goes for sub when the session takes it below.
    sub.laps = {lap};

    // The device is created without a row id; the caller's id is added here, before the device
    // goes into both the link and the session.
    const Device device = createDeviceFromAppleHealthWorkout(workout).copyWith(deviceRowId);
    const SessionDevice link {workout.id, deviceRowId, SessionDeviceRole::recording, device,
        workout.sourceName, workout.sourceDeviceId};

    TrainingSession session(workout.id, workout.workoutType, QStringLiteral("apple_health"), date,
        start, workout.endTime, duration);
    session.startTimeUtcOffset = utcOffsetSec;
    setFigures(session);
    session.device = device;
    session.deviceId = device.serialNumber();
    session.sessionDevices = std::vector<SessionDevice> {link};
    session.sessions = {sub};
    session.vo2Max = samples.vo2Max;
    // Nothing here computes load or training effect, so the three are set to 0 explicitly.
    session.exerciseLoad = 0.0;
    session.aerobicTrainingEffect = 0.0;
    session.anaerobicTrainingEffect = 0.0;
    return session;
}

SaveAppleHealthWorkout saveAppleHealthWorkoutAsTrainingSessionWithSamples(
    TrainingSessionRepository &repository)
{
    // The function keeps a pointer to the repository, which must outlive every copy of it. No
    // logger is passed on, so the conversion logs to the "import" logger.
    return [repo = &repository](const AppleHealthWorkoutData &workout,
               const AppleHealthWorkoutSamples &samples, int64_t deviceRowId) -> VoidResult {
        TrainingSessionRepository::SaveOptions options;
        options.requireDuckDbSamples = true; // a workout without its samples is not worth keeping
        return repo->save(
            trainingSessionFromAppleHealthWorkoutWithSamples(workout, samples, deviceRowId),
            options);
    };
}

} // namespace velmora
