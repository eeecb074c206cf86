/*
 * Test doubles that let import tests run with no real health store and check afterwards what was
 * asked of it. A test fills the public members first, then hands the store to the code under test,
 * which may take it as data reader, as workout client or as both. Calls through either interface
 * land in one log, so a test can check order across the two. Failures are set per workout uuid,
 * either as a returned Failure or as a thrown exception, since callers have to cope with both. The
 * logger keeps its lines so that tests can compare exact texts by level.
 */
#pragma once

// A recorded health store for the workout import tests: points for the store query, per-workout
// series, routes and device infos, with a log of the calls in order.

#include "core/foundation/logger.h"
#include "features/import/apple_health/health_store_client.h"

#include <QStringList>

#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace velmora::test {

struct RecordingLogger : Logger
{
    void log(Level level, const QString &message, const QString &error, const QString &) override
    {
        std::lock_guard lock(mutex);
        lines.push_back({level, message, error});
    }
    struct Line
    {
        // The order of these fields matters, because log() fills a Line by position.
        Level level;
        QString message;
        QString error;
    };
    QStringList messages(Level level) const
    {
        QStringList out;
        for (const auto &l : lines)
            if (l.level == level)
                out << l.message;
        return out;
    }
    std::mutex mutex;
    std::vector<Line> lines;
};

class RecordedHealthStore : public HealthDataReader, public HealthKitWorkoutClient
{
public:
    Result<std::vector<HealthDataPoint>> getHealthDataFromTypes(
        const std::vector<HealthDataType> &, const DateTime &start, const DateTime &end) override
    {
        // Logged before the failure check, so a query that fails still shows up in the log.
        calls << QStringLiteral("query %1 %2").arg(start.toIso8601String(), end.toIso8601String());
        if (queryFails)
            return Failure(QStringLiteral("store locked"));
        return points;
    }
    Result<std::vector<HealthKitTimedValue>> fetchSeries(
        HealthKitSeries s, const QString &uuid) override
    {
        calls << QStringLiteral("series %1 %2").arg(int(s)).arg(uuid);
        // One uuid here makes every series of that workout throw, whichever series is asked for
        // first.
        if (throwingAdvanced.contains(uuid))
            throw std::runtime_error("channel gone");
        // A series that was not recorded is a success with no values, not a failure.
        auto it = series.find({uuid, s});
        return it == series.end() ? std::vector<HealthKitTimedValue>() : it->second;
    }
    Result<std::vector<HealthKitLocation>> fetchRouteForWorkout(const QString &uuid) override
    {
        calls << QStringLiteral("route ") + uuid;
        // Checked before failingRoutes, so a uuid in both lists throws.
        if (throwingRoutes.contains(uuid))
            throw std::runtime_error("route store crashed");
        if (failingRoutes.contains(uuid))
            return Failure(QStringLiteral("route permission missing"));
        auto it = routes.find(uuid);
        return it == routes.end() ? std::vector<HealthKitLocation>() : it->second;
    }
    Result<std::optional<HealthKitWorkoutDeviceInfo>> fetchWorkoutDeviceInfo(
        const QString &uuid) override
    {
        calls << QStringLiteral("device ") + uuid;
        auto it = devices.find(uuid);
        // An unknown uuid gives a successful result holding an empty optional, which a caller can
        // tell apart from a failed fetch.
        if (it == devices.end())
            return std::optional<HealthKitWorkoutDeviceInfo>();
        return std::optional<HealthKitWorkoutDeviceInfo>(it->second);
    }

    std::vector<HealthDataPoint> points;
    std::map<std::pair<QString, HealthKitSeries>, std::vector<HealthKitTimedValue>> series;
    std::map<QString, std::vector<HealthKitLocation>> routes;
    std::map<QString, HealthKitWorkoutDeviceInfo> devices;
    bool queryFails = false;
    QStringList failingRoutes;
    QStringList throwingRoutes;
    QStringList throwingAdvanced;
    QStringList calls;
};

} // namespace velmora::test
