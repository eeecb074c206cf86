/*
 * Collects the samples of several workouts and returns them keyed by workout id. One store query
 * over the combined time span yields the basic series, which are split up by time and source; then
 * the route and the advanced metrics of each workout are fetched and laid over them. The order
 * matters, because the first step assigns whole entries and the later ones fill in fields of those
 * entries. A fetch that fails leaves its own data out while the rest carries on.
 */
#include "features/import/apple_health/apple_health_workout_sample_fetcher.h"

#include "core/foundation/logger.h"

#include <cmath>
#include <exception>

namespace velmora {
namespace {

const char *const kFetcherTag = "AppleHealthWorkoutSampleFetcher: ";

// A point stamped within a second of either end still belongs to the workout: the store and the
// workout round their times differently.
const Duration kWindowSlack = Duration::seconds(1);

QString tagged(const QString &text)
{
    return QString::fromLatin1(kFetcherTag) + text;
}

QString exceptionText(const std::exception_ptr &error)
{
    // An exception_ptr cannot be inspected directly, so it is rethrown to reach its text. It must
    // not be null; the callers here pass the current exception from inside a catch block.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

AppleHealthWorkoutSampleFetcher::AppleHealthWorkoutSampleFetcher(
    HealthDataReader &reader, HealthKitWorkoutClient &client, Logger *logger)
    : m_reader(reader), m_client(client), m_logger(logger)
{
}

Logger &AppleHealthWorkoutSampleFetcher::logger() const
{
    return m_logger ? *m_logger : getLogger("import");
}

std::map<QString, AppleHealthWorkoutSamples>
AppleHealthWorkoutSampleFetcher::fetchSamplesForWorkouts(
    const std::vector<WorkoutTimeRange> &workouts)
{
    std::map<QString, AppleHealthWorkoutSamples> result;
    if (workouts.empty())
        return result;

    // The span runs from the earliest start to the latest end. Workouts from 8:00 to 9:00 and from
    // 18:00 to 19:00 lead to one query from 8:00 to 19:00, and samplesInWindow drops the points in
    // between.
    DateTime start = workouts.front().startTime;
    DateTime end = workouts.front().endTime;
    for (const auto &w : workouts) {
        if (w.startTime < start)
            start = w.startTime;
        if (w.endTime > end)
            end = w.endTime;
    }

    // A failed store query costs the basic series only; routes and advanced series are fetched
    // per workout all the same.
    std::vector<HealthDataPoint> points;
    try {
        auto fetched = m_reader.getHealthDataFromTypes(
            {HealthDataType::heartRate, HealthDataType::distanceWalkingRunning,
                HealthDataType::steps, HealthDataType::activeEnergyBurned},
            start, end);
        if (fetched.isSuccess())
            points = std::move(fetched.value());
        else
            logger().error(tagged(QStringLiteral("Failed to fetch samples for workouts")),
                fetched.error().message);
    } catch (...) {
        logger().error(tagged(QStringLiteral("Failed to fetch samples for workouts")),
            exceptionText(std::current_exception()));
    }

    // Each workout gets an entry here, if only an empty one after a failed query. Where workouts
    // overlap, a point can go to more than one of them; two workouts with the same id share one
    // entry.
    for (const auto &w : workouts)
        result[w.workoutId] = samplesInWindow(points, w);

    // Each workout on its own: a workout whose detail fetch fails keeps what it has.
    for (const auto &w : workouts) {
        try {
            addRoute(result[w.workoutId], w);
        } catch (...) {
            logger().error(
                tagged(QStringLiteral("Failed to fetch route for workout ") + w.workoutUuid),
                exceptionText(std::current_exception()));
        }
    }
    // This loop needs no try of its own, since fetchAdvancedMetrics catches what its fetches throw
    // and returns an empty set.
    for (const auto &w : workouts)
        mergeAdvanced(result[w.workoutId], w);
    return result;
}

AppleHealthWorkoutSamples AppleHealthWorkoutSampleFetcher::samplesInWindow(
    const std::vector<HealthDataPoint> &points, const WorkoutTimeRange &workout) const
{
    const DateTime from = workout.startTime.subtract(kWindowSlack);
    const DateTime to = workout.endTime.add(kWindowSlack);
    std::vector<HealthDataPoint> kept;
    int outsideTime = 0;
    int otherSource = 0;
    for (const auto &p : points) {
        // Both ends are exclusive: a workout from 10:00:00 to 10:30:00 takes points after 9:59:59
        // and before 10:30:01. Only the point's start is tested, so one that begins inside and
        // ends later is kept whole. A point that fails on both time and source is counted under
        // time.
        if (!(p.dateFrom > from && p.dateFrom < to)) {
            ++outsideTime;
        } else if (!isMatchingSource(p, workout)) {
            ++otherSource;
        } else {
            kept.push_back(p);
        }
    }
    logger().debug(tagged(QStringLiteral("Workout \"%1\" filter result: %2 kept, %3 outside time "
                                         "range, %4 filtered by source device")
                              .arg(workout.workoutId)
                              .arg(kept.size())
                              .arg(outsideTime)
                              .arg(otherSource)));
    return parseHealthData(kept);
}

void AppleHealthWorkoutSampleFetcher::addRoute(
    AppleHealthWorkoutSamples &entry, const WorkoutTimeRange &workout)
{
    auto route = m_client.fetchRouteForWorkout(workout.workoutUuid);
    // The client reports its own failures; a workout without a route keeps its other series.
    const std::vector<HealthKitLocation> locations
        = route.isSuccess() ? route.value() : std::vector<HealthKitLocation>();
    TimeSeries<GeoPosition> positions;
    for (const auto &l : locations)
        positions[l.timestamp] = GeoPosition {l.latitude, l.longitude};
    // Both series are replaced even when there is no route. Nothing is lost by that, because
    // parseHealthData fills neither of them.
    entry.positionSamples = std::move(positions);
    entry.altitudeSamples = extractAltitudeSamples(locations);
}

void AppleHealthWorkoutSampleFetcher::mergeAdvanced(
    AppleHealthWorkoutSamples &entry, const WorkoutTimeRange &workout)
{
    const AppleHealthWorkoutSamples advanced = fetchAdvancedMetrics(workout.workoutUuid);
    // Heart rate is the one series that both the store query and the workout's own metrics can
    // deliver. The workout's readings replace the others as a whole, not time by time, and an
    // empty series leaves the store's readings in place.
    if (!advanced.heartRateSamples.empty())
        entry.heartRateSamples = advanced.heartRateSamples;
    // The series from here on have no counterpart among the basic ones, so they can be assigned
    // even when empty.
    entry.cyclingPowerSamples = advanced.cyclingPowerSamples;
    entry.runningPowerSamples = advanced.runningPowerSamples;
    entry.cyclingCadenceSamples = advanced.cyclingCadenceSamples;
    entry.cyclingSpeedSamples = advanced.cyclingSpeedSamples;
    entry.runningSpeedSamples = advanced.runningSpeedSamples;
    entry.workoutEffortScoreSamples = advanced.workoutEffortScoreSamples;
    entry.estimatedEffortScoreSamples = advanced.estimatedEffortScoreSamples;
    entry.physicalEffortSamples = advanced.physicalEffortSamples;
    entry.runningStrideLengthSamples = advanced.runningStrideLengthSamples;
    entry.runningGroundContactTimeSamples = advanced.runningGroundContactTimeSamples;
    entry.runningVerticalOscillationSamples = advanced.runningVerticalOscillationSamples;
    if (advanced.vo2Max)
        entry.vo2Max = advanced.vo2Max;
}

AppleHealthWorkoutSamples AppleHealthWorkoutSampleFetcher::fetchAdvancedMetrics(
    const QString &workoutUuid)
{
    // An exception halfway through discards the series already collected, whereas a fetch that
    // returns a failure only leaves its own series empty.
    try {
        AppleHealthWorkoutSamples s;
        // Heart rates are kept as whole numbers, cut and not rounded: 142.8 becomes 142.
        for (const auto &r : fetchSeries(HealthKitSeries::workoutHeartRate, workoutUuid))
            s.heartRateSamples[r.first] = int64_t(std::trunc(r.second));
        s.cyclingPowerSamples = fetchSeries(HealthKitSeries::cyclingPower, workoutUuid);
        s.runningPowerSamples = fetchSeries(HealthKitSeries::runningPower, workoutUuid);
        s.cyclingCadenceSamples = fetchSeries(HealthKitSeries::cyclingCadence, workoutUuid);
        s.cyclingSpeedSamples = fetchSeries(HealthKitSeries::cyclingSpeed, workoutUuid);
        s.runningSpeedSamples = fetchSeries(HealthKitSeries::runningSpeed, workoutUuid);
        s.workoutEffortScoreSamples = fetchSeries(HealthKitSeries::workoutEffortScore, workoutUuid);
        s.estimatedEffortScoreSamples
            = fetchSeries(HealthKitSeries::estimatedWorkoutEffortScore, workoutUuid);
        s.physicalEffortSamples = fetchSeries(HealthKitSeries::physicalEffort, workoutUuid);
        s.runningStrideLengthSamples
            = fetchSeries(HealthKitSeries::runningStrideLength, workoutUuid);
        s.runningGroundContactTimeSamples
            = fetchSeries(HealthKitSeries::runningGroundContactTime, workoutUuid);
        s.runningVerticalOscillationSamples
            = fetchSeries(HealthKitSeries::runningVerticalOscillation, workoutUuid);
        s.vo2Max = fetchVO2Max(workoutUuid);
        return s;
    } catch (...) {
        logger().error(
            tagged(QStringLiteral("Failed to fetch advanced metrics for workout ") + workoutUuid),
            exceptionText(std::current_exception()));
        return AppleHealthWorkoutSamples::empty();
    }
}

TimeSeries<double> AppleHealthWorkoutSampleFetcher::fetchSeries(
    HealthKitSeries series, const QString &workoutUuid)
{
    TimeSeries<double> out;
    auto records = m_client.fetchSeries(series, workoutUuid);
    // The failure is not logged here, and the caller sees the same empty series as for a workout
    // without such data.
    if (records.isFailure())
        return out;
    for (const auto &r : records.value())
        out[r.timestamp] = r.value; // a later record of the same time wins
    return out;
}

std::optional<double> AppleHealthWorkoutSampleFetcher::fetchVO2Max(const QString &workoutUuid)
{
    auto records = m_client.fetchSeries(HealthKitSeries::vo2Max, workoutUuid);
    if (records.isFailure() || records.value().empty())
        return std::nullopt;
    // This is the last record in the client's order; timestamps are not compared. The empty check
    // above is what makes back() valid.
    return records.value().back().value;
}

AppleHealthWorkoutSamples AppleHealthWorkoutSampleFetcher::parseHealthData(
    const std::vector<HealthDataPoint> &points)
{
    AppleHealthWorkoutSamples s;
    for (const auto &p : points) {
        const auto number = p.value.asNumber();
        // Points without a finite number are dropped before the switch, since the casts to whole
        // numbers below are undefined for NaN and infinity.
        if (!number || !std::isfinite(*number))
            continue;
        switch (p.type) {
        case HealthDataType::heartRate:
            // Points are keyed by their start, and a later one with the same start replaces the
            // earlier: 120 followed by 124 leaves 124.
            s.heartRateSamples[p.dateFrom] = int64_t(std::trunc(*number));
            break;
        case HealthDataType::steps:
            s.stepSamples[p.dateFrom] = int64_t(std::trunc(*number));
            break;
        case HealthDataType::distanceWalkingRunning:
            s.distanceSamples[p.dateFrom] = *number;
            break;
        case HealthDataType::activeEnergyBurned:
            s.activeEnergySamples[p.dateFrom] = *number;
            break;
        default: // the workout's own series are of the four types above
            break;
        }
    }
    return s;
}

bool AppleHealthWorkoutSampleFetcher::isMatchingSource(
    const HealthDataPoint &point, const WorkoutTimeRange &workout)
{
    // Equal device ids settle the match at once, but not when they are blank or "unknown", as
    // those identify no device. Differing ids do not rule a match out, because the names are still
    // compared below.
    if (!workout.sourceDeviceId.isEmpty() && !point.sourceDeviceId.isEmpty()
        && point.sourceDeviceId != QLatin1String("unknown")
        && point.sourceDeviceId == workout.sourceDeviceId)
        return true;
    const QString pointName = point.sourceName.toLower();
    const QString workoutName = workout.sourceName.toLower();
    // Devices of one family name their samples alike ("Anna's Apple Watch" and "Apple Watch").
    for (const char *word : {"watch", "oura", "iphone", "polar", "garmin", "whoop", "fitbit"}) {
        const QLatin1String w(word);
        // Both names must contain the same word: "My Watch" and "Watch 2" match, "My Watch" and
        // "iPhone" do not.
        if (pointName.contains(w) && workoutName.contains(w))
            return true;
    }
    // Other names must be equal apart from case; two blank names also count as equal.
    return pointName == workoutName;
}

TimeSeries<double> AppleHealthWorkoutSampleFetcher::extractAltitudeSamples(
    const std::vector<HealthKitLocation> &locations)
{
    TimeSeries<double> out;
    // An altitude must be present, finite and at least 0, so 0 is kept and -3 is dropped. addRoute
    // still stores the position of such a location, so this series can be shorter than the
    // positions.
    for (const auto &l : locations)
        if (l.altitude && std::isfinite(*l.altitude) && *l.altitude >= 0)
            out[l.timestamp] = *l.altitude;
    return out;
}

} // namespace velmora
