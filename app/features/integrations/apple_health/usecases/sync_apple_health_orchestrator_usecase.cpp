/*
 * Runs one sync window from reading to saving. The chosen types are read in one or two windows
 * into a single list, which is cleaned and then split into families. Sleep and daily activity each
 * go to their use case as one joined batch, while vitals and workouts go type by type through
 * processDataType. A failed read returns before anything is saved. After that, a family whose use
 * case returns a failure is entered as 0 and the next one still runs.
 */
#include "features/integrations/apple_health/usecases/sync_apple_health_orchestrator_usecase.h"

#include "core/foundation/logger.h"
#include "features/import/apple_health/apple_health_workout_sample_fetcher.h"
#include "features/integrations/apple_health/apple_health_data_processor.h"
#include "features/integrations/apple_health/usecases/apple_health_use_case_support.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_activity_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_sleep_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_vitals_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_workout_usecase.h"

#include <exception>

namespace velmora {
namespace {

const QString kTag = QStringLiteral("SyncAppleHealthOrchestratorUseCase: ");

// Call this only from inside a catch block: the bare throw rethrows the exception being handled,
// and without one it would terminate the program.
QString exceptionText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

int SyncAppleHealthOrchestratorResult::getTotalCount() const
{
    // Families that failed were entered as 0, so they leave the sum unchanged.
    int total = 0;
    for (int n : recordsByType)
        total += n;
    return total;
}

// Points of all these types are joined and saved in one call, under one key of the result.
bool isAppleHealthSleepType(HealthDataType t)
{
    using T = HealthDataType;
    return t == T::sleepAsleep || t == T::sleepAwake || t == T::sleepDeep || t == T::sleepLight
        || t == T::sleepRem || t == T::sleepInBed || t == T::sleepUnknown || t == T::sleepSession
        || t == T::sleepAwakeInBed || t == T::sleepOutOfBed;
}

// This decides two things in the orchestrator: which types stay on the start and end dates when a
// night window is set, and which points join the daily-activity batch. A type added here changes
// both.
bool isAppleHealthActivityType(HealthDataType t)
{
    using T = HealthDataType;
    return t == T::steps || t == T::activeEnergyBurned || t == T::basalEnergyBurned
        || t == T::distanceWalkingRunning || t == T::flightsClimbed || t == T::exerciseTime;
}

// A match here both puts a type ahead of sleep in the saving order and routes it to the vitals use
// case.
bool isAppleHealthVitalsType(HealthDataType t)
{
    using T = HealthDataType;
    return t == T::heartRate || t == T::restingHeartRate || t == T::heartRateVariabilitySdnn
        || t == T::respiratoryRate || t == T::bloodOxygen;
}

// Saves the points of one type and turns every failure into 0, so one type cannot stop the others.
// A returned failure gives 0 without a log line here, while an exception is logged first.
int SyncAppleHealthOrchestratorUseCase::processDataType(
    HealthDataType type, const std::vector<HealthDataPoint> &points)
{
    Logger &log = getLogger("integrations");
    if (points.empty())
        return 0;
    try {
        if (type == HealthDataType::workout) {
            // The fetcher is built only for workouts, over the same reader that supplied the
            // window's points, and lives no longer than this call.
            AppleHealthWorkoutSampleFetcher fetcher(m_reader, m_client);
            auto r = m_workout.call({points, fetcher, m_devices});
            return r.isSuccess() ? r.value() : 0;
        }
        if (isAppleHealthVitalsType(type)) {
            auto r = m_vitals.call({points, m_devices});
            return r.isSuccess() ? r.value() : 0;
        }
        // The orchestrator takes out sleep and daily-activity points beforehand, so what arrives
        // here is a type that belongs to no family.
        log.warning(kTag + QStringLiteral("Unknown data type: ") + healthDataTypeName(type));
        return 0;
    } catch (...) {
        log.error(kTag + QStringLiteral("Failed to process data type ") + healthDataTypeName(type),
            exceptionText());
        return 0;
    }
}

Result<SyncAppleHealthOrchestratorResult> SyncAppleHealthOrchestratorUseCase::call(
    const SyncAppleHealthOrchestratorParams &params)
{
    Logger &log = getLogger("integrations");
    // Reading is step 0, validation step 1, and the groups count on from 2. With steps, heart rate
    // and workouts chosen and all present, the total is 4 and the workouts are step 4. Types that
    // bring no points or share a batch use fewer steps, so the last step can stay below the total.
    const int total = int(params.dataTypes.size()) + 1;
    auto report = [&](const QString &message, int step) {
        if (params.onProgress)
            params.onProgress(QStringLiteral("apple_health"), step, total, message);
    };
    auto failed = [&](const QString &error) -> Result<SyncAppleHealthOrchestratorResult> {
        log.error(kTag + QStringLiteral("Sync failed"), error);
        return Failure(QStringLiteral("Sync failed: ") + error, FailureKind::dataFetchFailure);
    };
    try {
        log.info(kTag
            + QStringLiteral("Starting Apple Health sync from %1 to %2")
                  .arg(params.startDate.toString(), params.endDate.toString()));
        report(QStringLiteral("Fetching health data..."), 0);
        std::vector<HealthDataPoint> points;
        std::vector<HealthDataType> dayTypes, otherTypes;
        // Without a night window every type lands in the first list. With one, steps stay there
        // while heart rate and deep sleep go to the second.
        for (HealthDataType t : params.dataTypes)
            (params.nightWindow && !isAppleHealthActivityType(t) ? otherTypes : dayTypes)
                .push_back(t);
        auto read = [&](const std::vector<HealthDataType> &types, const DateTime &from,
                        const DateTime &to) -> VoidResult {
            // An empty list counts as a successful read, so a selection of only sleep types does
            // not send the reader an empty request.
            if (types.empty())
                return {};
            auto r = m_reader.getHealthDataFromTypes(types, from, to);
            if (r.isFailure())
                return r.error();
            points.insert(points.end(), r.value().begin(), r.value().end());
            return {};
        };
        VoidResult fetched = read(dayTypes, params.startDate, params.endDate);
        // The second read is made only if the first succeeded. If it fails, the points of the
        // first are discarded too, since nothing has been saved yet.
        if (fetched.isSuccess() && params.nightWindow)
            fetched = read(otherTypes, params.nightWindow->start, params.nightWindow->end);
        if (fetched.isFailure()) {
            // A machine without a health store is the desktop's normal case: the caller tells
            // it apart by the kind and saves nothing without an error.
            if (fetched.error().is(FailureKind::unavailable)) {
                log.info(kTag + QStringLiteral("The health store is not available"));
                return Failure(QStringLiteral("Sync failed: ") + fetched.error().message,
                    FailureKind::unavailable);
            }
            return failed(fetched.error().message);
        }
        log.info(kTag + QStringLiteral("Fetched %1 total data points").arg(points.size()));
        report(QStringLiteral("Validating data..."), 1);
        // Both reads are already in one list, so an identifier returned by each of them is kept
        // once.
        points = AppleHealthDataProcessor::removeDuplicates(
            AppleHealthDataProcessor::validateDataPoints(points));
        log.info(kTag + QStringLiteral("After validation: %1 data points").arg(points.size()));

        std::vector<HealthDataPoint> sleep, activity;
        std::vector<std::pair<HealthDataType, std::vector<HealthDataPoint>>> remaining;
        // The binding is a non-const reference so that a group can be moved out below. The loop
        // keeps the returned list alive until it ends.
        for (auto &[type, group] : AppleHealthDataProcessor::groupDataPointsByType(points)) {
            // Groups are appended type after type, so the joined list need not be in time order.
            if (isAppleHealthSleepType(type))
                sleep.insert(sleep.end(), group.begin(), group.end());
            else if (isAppleHealthActivityType(type))
                activity.insert(activity.end(), group.begin(), group.end());
            else
                remaining.push_back({type, std::move(group)});
        }

        SyncAppleHealthOrchestratorResult result;
        int step = 2;
        // Reports, saves and counts one type. The step rises even when nothing is stored, and the
        // type's name is entered with its 0.
        auto processGroup = [&](HealthDataType type, const std::vector<HealthDataPoint> &group) {
            const QString name = healthDataTypeName(type);
            report(QStringLiteral("Processing %1...").arg(name), step++);
            const int n = processDataType(type, group);
            result.recordsByType[name] = n;
            log.info(kTag + QStringLiteral("Processed %1 %2 records").arg(n).arg(name));
        };
        // Vitals first: the sleep of the window reads them for its nights.
        for (auto it = remaining.begin(); it != remaining.end();) {
            if (!isAppleHealthVitalsType(it->first)) {
                ++it;
                continue;
            }
            processGroup(it->first, it->second);
            // Erasing invalidates the iterator, so the walk goes on from the one returned. Taking
            // vitals out here also keeps the last loop from saving them a second time.
            it = remaining.erase(it);
        }
        if (!sleep.empty()) {
            report(QStringLiteral("Processing sleep data..."), step++);
            auto r = m_sleep.call({sleep, m_devices});
            if (r.isSuccess()) {
                // The number is what the use case returned, not the number of points: many sleep
                // points can make up one session.
                result.recordsByType[QStringLiteral("SLEEP_ALL")] = r.value();
                log.info(kTag
                    + QStringLiteral("Processed %1 sleep sessions from %2 data points")
                          .arg(r.value())
                          .arg(sleep.size()));
            } else {
                log.error(
                    kTag + QStringLiteral("Failed to process sleep data: ") + r.error().message);
                // A failed batch leaves a 0 under its key, whereas a window without sleep points
                // has no such key at all.
                result.recordsByType[QStringLiteral("SLEEP_ALL")] = 0;
            }
        }
        if (!activity.empty()) {
            report(QStringLiteral("Processing activity data..."), step++);
            // This batch runs even if the sleep batch failed.
            auto r = m_activity.call({activity, m_devices});
            if (r.isSuccess()) {
                result.recordsByType[QStringLiteral("ACTIVITY_ALL")] = r.value();
                log.info(kTag
                    + QStringLiteral("Processed %1 activity records from %2 data points")
                          .arg(r.value())
                          .arg(activity.size()));
            } else {
                log.error(
                    kTag + QStringLiteral("Failed to process activity data: ") + r.error().message);
                result.recordsByType[QStringLiteral("ACTIVITY_ALL")] = 0;
            }
        }
        // With the vitals erased, what is left is workouts and types of no family, which
        // processDataType logs and counts as 0.
        for (const auto &[type, group] : remaining)
            processGroup(type, group);
        log.info(kTag + QStringLiteral("Apple Health sync completed successfully"));
        return result;
    } catch (...) {
        // Exceptions from the reader and from the sleep and activity calls end up here, while
        // those from vitals and workouts are caught in processDataType. Families saved before the
        // exception are not rolled back here.
        return failed(exceptionText());
    }
}

} // namespace velmora
