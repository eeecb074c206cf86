/*
 * Picks the workouts out of health-store points and turns each into the record from which a
 * session is built, with an id, a session type and whole-number totals. The workout client is
 * asked once per workout for the recording device; a failed answer just leaves that field empty,
 * so the workout is still returned.
 */
#include "features/import/apple_health/apple_health_workout_processor.h"

#include "core/foundation/logger.h"

#include <cmath>

namespace velmora {
namespace {

std::optional<int64_t> wholePart(const std::optional<double> &value)
{
    // NaN and infinity must be sorted out before the cast, because converting them to an integer
    // is undefined. 512.9 becomes 512.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return int64_t(std::trunc(*value));
}

} // namespace

WorkoutTimeRange AppleHealthWorkoutData::timeRange() const
{
    return WorkoutTimeRange {id, uuid, startTime, endTime, sourceDeviceId, sourceName};
}

AppleHealthWorkoutProcessor::AppleHealthWorkoutProcessor(
    HealthKitWorkoutClient &client, Logger *logger)
    : m_client(client), m_logger(logger)
{
}

QString AppleHealthWorkoutProcessor::workoutTypeFor(const QString &activityType)
{
    if (activityType == QLatin1String("RUNNING_TREADMILL"))
        return QStringLiteral("RUNNING");
    if (activityType == QLatin1String("SWIMMING_OPEN_WATER")
        || activityType == QLatin1String("SWIMMING_POOL"))
        return QStringLiteral("SWIMMING");
    return activityType;
}

std::vector<AppleHealthWorkoutData> AppleHealthWorkoutProcessor::processWorkoutData(
    const std::vector<HealthDataPoint> &points)
{
    Logger &log = m_logger ? *m_logger : getLogger("import");
    log.debug(QStringLiteral("AppleHealthWorkoutProcessor: Processing %1 workout data points")
                  .arg(points.size()));
    std::vector<AppleHealthWorkoutData> out;
    for (const auto &p : points) {
        if (p.type != HealthDataType::workout)
            continue;
        AppleHealthWorkoutData w;
        // The replacement works on a copy, so the point keeps its dots: source "com.example.app"
        // with uuid "A1" gives "com_example_app_A1". Samples are keyed by this id and the session
        // takes it over, so changing its form changes both.
        w.id = QString(p.sourceId).replace(QLatin1Char('.'), QLatin1Char('_')) + QLatin1Char('_')
            + p.uuid;
        w.uuid = p.uuid;
        w.startTime = p.dateFrom;
        w.endTime = p.dateTo;
        w.durationSeconds = p.dateTo.difference(p.dateFrom).inSeconds();
        w.workoutType = workoutTypeFor(p.workoutActivityType);
        if (p.workoutSummary) {
            w.totalEnergyBurned = wholePart(p.workoutSummary->totalEnergyBurned);
            w.totalDistance = wholePart(p.workoutSummary->totalDistance);
        }
        w.sourceDeviceId = p.sourceDeviceId;
        w.sourceName = p.sourceName;
        w.recordingMethod = p.recordingMethod;
        auto info = m_client.fetchWorkoutDeviceInfo(p.uuid);
        if (info.isSuccess())
            w.deviceInfo = info.value();
        out.push_back(std::move(w));
    }
    return out;
}

} // namespace velmora
