/*
 * Asks the health-store channel for the details of one workout and turns the loosely typed replies
 * into checked records. Each fetch that returns a Result runs a local parse step that sends the
 * call and validates the reply, then logs a failure in one place before returning it. The series
 * share a single fetch, steered by a table that maps each series to its channel method, value key
 * and log wording. The plain-list methods at the end sit on top of these fetches and drop the
 * error, which has been logged by then. The client keeps no state between calls beyond its
 * registry and logger pointers.
 */
#include "features/import/apple_health/health_kit_channel_client.h"

#include "core/foundation/common/channels/method_channel.h"
#include "core/foundation/logger.h"

#include <cmath>

namespace velmora {
namespace {

// The pointers refer to string literals, so a copy of this struct can be returned and kept without
// owning anything.
struct SeriesChannel
{
    const char *method;
    const char *valueKey;
    const char *kindText; // as the failure line names it
};

// The one place that ties a series to the channel's vocabulary. Value keys may repeat, as both
// power series read "powerWatts", but the method names differ. A new series needs its own case
// here, otherwise it drops to the return after the switch.
SeriesChannel seriesChannel(HealthKitSeries series)
{
    switch (series) {
    case HealthKitSeries::workoutHeartRate:
        return {"getWorkoutHeartRate", "bpm", "workout heart rate"};
    case HealthKitSeries::cyclingPower:
        return {"getCyclingPower", "powerWatts", "cycling power"};
    case HealthKitSeries::runningPower:
        return {"getRunningPower", "powerWatts", "running power"};
    case HealthKitSeries::cyclingCadence:
        return {"getCyclingCadence", "cadenceRpm", "cycling cadence"};
    case HealthKitSeries::cyclingSpeed:
        return {"getCyclingSpeed", "speedMetersPerSecond", "cycling speed"};
    case HealthKitSeries::runningSpeed:
        return {"getRunningSpeed", "speedMetersPerSecond", "running speed"};
    case HealthKitSeries::workoutEffortScore:
        return {"getWorkoutEffortScore", "effortScore", "workout effort score"};
    case HealthKitSeries::estimatedWorkoutEffortScore:
        return {"getEstimatedWorkoutEffortScore", "estimatedEffortScore",
            "estimated workout effort score"};
    case HealthKitSeries::physicalEffort:
        return {"getPhysicalEffort", "physicalEffort", "physical effort"};
    case HealthKitSeries::runningStrideLength:
        return {"getRunningStrideLength", "strideMeters", "running stride length"};
    case HealthKitSeries::runningGroundContactTime:
        return {"getRunningGroundContactTime", "contactTimeMs", "running ground contact time"};
    case HealthKitSeries::runningVerticalOscillation:
        return {"getRunningVerticalOscillation", "oscillationMm", "running vertical oscillation"};
    case HealthKitSeries::vo2Max:
        return {"getVO2Max", "vo2Max", "VO2Max"};
    }
    return {"", "", ""};
}

// Record times are ISO-8601 texts; the records keep them as local times.
std::optional<DateTime> readTimestamp(const ValueMap &record)
{
    // Text that is missing, of another type or not parseable gives no time, and the callers then
    // reject the whole reply.
    const auto text = record.value(u"timestamp").asString();
    if (!text)
        return std::nullopt;
    const auto parsed = DateTime::tryParse(*text);
    if (!parsed)
        return std::nullopt;
    // A time of 10:00:00Z becomes 12:00 on a machine set to UTC+2; the instant stays the same.
    return parsed->toLocal();
}

// Speeds and cadence must come as reals: the channel's other side writes them as doubles, so an
// integer there means a reply of another shape.
bool wantsReal(HealthKitSeries series)
{
    return series == HealthKitSeries::runningSpeed || series == HealthKitSeries::cyclingSpeed
        || series == HealthKitSeries::cyclingCadence;
}

// The series whose records may carry a cadence beside the value. The key read for it,
// "cadenceRpm", is also the value key of the cycling cadence series, where it is mandatory.
bool isPower(HealthKitSeries series)
{
    return series == HealthKitSeries::cyclingPower || series == HealthKitSeries::runningPower;
}

// Gives the number only when it is finite, so NaN and infinities count as missing and never reach
// a sample record.
std::optional<double> readFiniteNumber(const Value &value)
{
    const auto number = value.asNumber();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// Marks a reply that arrived but has the wrong form. Errors of the channel itself are passed on
// with their own kind, so a caller can tell the two apart.
Failure shapeFailure(const QString &what)
{
    return Failure(QStringLiteral("Unreadable reply: ") + what, FailureKind::format);
}

} // namespace

// The registry is kept as a pointer and used again on each call, so it has to outlive the client.
// A null logger is allowed.
HealthKitChannelClient::HealthKitChannelClient(MethodChannelRegistry &registry, Logger *logger)
    : m_registry(&registry), m_logger(logger)
{
}

// Uses the process-wide registry and leaves the logger null, which selects the "import" logger.
HealthKitChannelClient::HealthKitChannelClient()
    : HealthKitChannelClient(MethodChannelRegistry::instance())
{
}

Logger &HealthKitChannelClient::logger() const
{
    return m_logger ? *m_logger : getLogger("import");
}

// Reads the same table as the fetch, so the name given here is the one really called; no channel
// call is made.
QString HealthKitChannelClient::methodName(HealthKitSeries series)
{
    return QString::fromLatin1(seriesChannel(series).method);
}

QString HealthKitChannelClient::valueKey(HealthKitSeries series)
{
    return QString::fromLatin1(seriesChannel(series).valueKey);
}

// All requests go through here and have the same form: a map with the single entry "workoutUuid".
Result<Value> HealthKitChannelClient::call(const QString &method, const QString &workoutUuid) const
{
    const MethodChannel channel(QString::fromLatin1(channelName), *m_registry);
    return channel.invokeMethod(
        method, Value(ValueMap {{QStringLiteral("workoutUuid"), workoutUuid}}));
}

Result<std::vector<HealthKitTimedValue>> HealthKitChannelClient::fetchSeries(
    HealthKitSeries series, const QString &workoutUuid)
{
    const SeriesChannel channel = seriesChannel(series);
    auto parse = [&]() -> Result<std::vector<HealthKitTimedValue>> {
        auto reply = call(QString::fromLatin1(channel.method), workoutUuid);
        if (reply.isFailure())
            return reply.error();
        // Null means the workout has no such data. It has to be tested before the list check,
        // which would turn it into a failure.
        if (reply.value().isNull())
            return std::vector<HealthKitTimedValue>();
        if (!reply.value().isList())
            return shapeFailure(QStringLiteral("not a list"));
        std::vector<HealthKitTimedValue> records;
        const QString key = QString::fromLatin1(channel.valueKey);
        for (const Value &element : reply.value().toList()) {
            if (!element.isMap())
                return shapeFailure(QStringLiteral("an element is not a map"));
            const ValueMap &map = element.toMap();
            const auto time = readTimestamp(map);
            const Value &raw = map.value(key);
            const auto value = readFiniteNumber(raw);
            // One bad record discards those already read, so callers get a complete series or a
            // failure, never a shortened one. A running speed sent as the integer 3 fails here,
            // while 3.0 passes.
            if (!time || !value || (wantsReal(series) && !raw.isDouble()))
                return shapeFailure(QStringLiteral("missing or invalid timestamp or ") + key);
            double v = *value;
            // 72.5 becomes 73 and 72.4 becomes 72; the result is still stored as a double.
            if (series == HealthKitSeries::workoutHeartRate)
                v = std::round(v); // beats per minute are whole, halves away from zero
            // Unlike the value, a missing or unusable cadence does not fail the reply; the power
            // sample is kept without it.
            std::optional<double> cadence;
            if (isPower(series))
                cadence = readFiniteNumber(map.value(u"cadenceRpm")); // anything else: none
            records.push_back({*time, v, cadence});
        }
        return records;
    };
    // Every early return in the lambda ends up here, so a failed call writes exactly one log line
    // whatever its cause.
    auto result = parse();
    if (result.isFailure()) {
        // Heart rate has its own wording; the others insert their kind text, as in "Failed to
        // fetch cycling power for workout " followed by the id.
        const QString prefix = series == HealthKitSeries::workoutHeartRate
            ? QStringLiteral("Failed to fetch workout heart rate for ")
            : QStringLiteral("Failed to fetch %1 for workout ")
                  .arg(QString::fromLatin1(channel.kindText));
        logger().error(prefix + workoutUuid, result.error().message);
    }
    return result;
}

// Follows the same pattern as the series fetch: null gives an empty route, and one unreadable
// point fails the whole route.
Result<std::vector<HealthKitLocation>> HealthKitChannelClient::fetchRouteForWorkout(
    const QString &workoutUuid)
{
    auto parse = [&]() -> Result<std::vector<HealthKitLocation>> {
        auto reply = call(QStringLiteral("getWorkoutRoute"), workoutUuid);
        if (reply.isFailure())
            return reply.error();
        if (reply.value().isNull())
            return std::vector<HealthKitLocation>();
        if (!reply.value().isList())
            return shapeFailure(QStringLiteral("not a list"));
        std::vector<HealthKitLocation> route;
        for (const Value &element : reply.value().toList()) {
            const ValueMap &map = element.toMap();
            // An element that is not a map gets no time, which makes the check below reject it.
            const auto time = element.isMap() ? readTimestamp(map) : std::nullopt;
            const auto lat = readFiniteNumber(map.value(u"latitude"));
            const auto lng = readFiniteNumber(map.value(u"longitude"));
            if (!time || !lat || !lng)
                return shapeFailure(QStringLiteral("invalid location"));
            HealthKitLocation location {*time, *lat, *lng, std::nullopt};
            const Value &altitude = map.value(u"altitude");
            // Altitude may be null, and the point then has none; a value that is present but not a
            // finite number fails the route. Negative altitudes pass at this stage.
            if (!altitude.isNull()) {
                location.altitude = readFiniteNumber(altitude);
                if (!location.altitude)
                    return shapeFailure(QStringLiteral("invalid altitude"));
            }
            route.push_back(location);
        }
        return route;
    };
    auto result = parse();
    // Channel errors and malformed replies share this text, so the permission remark is only a
    // hint; the actual cause is in the error message.
    if (result.isFailure())
        logger().error(QStringLiteral("Failed to fetch route for workout %1 (HealthKit route "
                                      "permission missing?)")
                           .arg(workoutUuid),
            result.error().message);
    return result;
}

// Has three outcomes: a failure, a success holding no record when the reply is null, and a success
// holding the record.
Result<std::optional<HealthKitWorkoutDeviceInfo>> HealthKitChannelClient::fetchWorkoutDeviceInfo(
    const QString &workoutUuid)
{
    auto parse = [&]() -> Result<std::optional<HealthKitWorkoutDeviceInfo>> {
        auto reply = call(QStringLiteral("getWorkoutDeviceInfo"), workoutUuid);
        if (reply.isFailure())
            return reply.error();
        if (reply.value().isNull())
            return std::optional<HealthKitWorkoutDeviceInfo>();
        if (!reply.value().isMap())
            return shapeFailure(QStringLiteral("not a map"));
        const ValueMap &map = reply.value().toMap();
        // The helper below can't return from the enclosing lambda, so it reports a wrong type
        // through this flag, which is tested once all fields are read.
        bool wellTyped = true;
        auto text = [&](const char *key) -> std::optional<QString> {
            const Value &v = map.value(QString::fromLatin1(key));
            // A null field is simply unknown and leaves the flag alone.
            if (v.isNull())
                return std::nullopt;
            if (!v.isString())
                wellTyped = false;
            return v.asString();
        };
        // Filled by position: the order of the keys must follow the order of the struct's members.
        HealthKitWorkoutDeviceInfo info {text("productType"), text("bundleId"), text("sourceName"),
            text("osVersion"), text("deviceName"), text("deviceModel"), text("deviceManufacturer"),
            text("hardwareVersion"), text("softwareVersion"), text("localIdentifier")};
        if (!wellTyped)
            return shapeFailure(QStringLiteral("a device field is not text"));
        return std::optional<HealthKitWorkoutDeviceInfo>(info);
    };
    auto result = parse();
    if (result.isFailure())
        logger().error(
            QStringLiteral("HealthKitNativeClient: Failed to fetch workout device info for ")
                + workoutUuid,
            result.error().message);
    return result;
}

// Failure and absence of data look the same in the result. Callers that must tell them apart use
// the Result-returning fetch. Nothing is logged here, as that fetch has done it.
std::vector<HealthKitTimedValue> HealthKitChannelClient::seriesOrEmpty(
    HealthKitSeries series, const QString &workoutUuid)
{
    auto result = fetchSeries(series, workoutUuid);
    return result.isSuccess() ? std::move(result.value()) : std::vector<HealthKitTimedValue>();
}

// This method and the twelve series methods after it differ only in the series they pass on; value
// key, type check and rounding all follow from that.
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchVO2Max(const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::vo2Max, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchRunningVerticalOscillation(
    const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::runningVerticalOscillation, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchRunningGroundContactTime(
    const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::runningGroundContactTime, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchRunningStrideLength(
    const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::runningStrideLength, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchPhysicalEffort(const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::physicalEffort, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchEstimatedWorkoutEffortScore(
    const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::estimatedWorkoutEffortScore, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchWorkoutEffortScore(
    const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::workoutEffortScore, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchRunningSpeed(const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::runningSpeed, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchCyclingSpeed(const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::cyclingSpeed, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchCyclingCadence(const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::cyclingCadence, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchRunningPower(const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::runningPower, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchCyclingPower(const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::cyclingPower, uuid);
}
std::vector<HealthKitTimedValue> HealthKitChannelClient::fetchWorkoutHeartRate(const QString &uuid)
{
    return seriesOrEmpty(HealthKitSeries::workoutHeartRate, uuid);
}
// Gives the full route or an empty list, never the points read before a bad one.
std::vector<HealthKitLocation> HealthKitChannelClient::fetchRoute(const QString &uuid)
{
    auto result = fetchRouteForWorkout(uuid);
    return result.isSuccess() ? std::move(result.value()) : std::vector<HealthKitLocation>();
}
// None stands for a failed call as well as for a null reply; only the failure leaves a log line.
std::optional<HealthKitWorkoutDeviceInfo> HealthKitChannelClient::fetchDeviceInfo(
    const QString &uuid)
{
    auto result = fetchWorkoutDeviceInfo(uuid);
    return result.isSuccess() ? result.value() : std::nullopt;
}

} // namespace velmora
