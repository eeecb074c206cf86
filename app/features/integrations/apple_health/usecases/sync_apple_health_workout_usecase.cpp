/*
 * Turns workout points into training sessions with their samples, inside one database transaction.
 * The sample store is checked first, then the processor builds the workouts, and each is tied to a
 * device, given its samples and saved. Errors take two paths: most skip one workout, while a
 * missing sample store ends the loop but keeps what was saved before it. That second failure is
 * carried out of the transaction in a variable, because returning it from inside would roll the
 * sessions back.
 */
#include "features/integrations/apple_health/usecases/sync_apple_health_workout_usecase.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/import/apple_health/apple_health_workout.h"
#include "features/import/apple_health/apple_health_workout_processor.h"
#include "features/import/apple_health/apple_health_workout_sample_fetcher.h"
#include "features/integrations/apple_health/usecases/apple_health_use_case_support.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/data/training_session_repository.h"

#include <QHash>

#include <optional>

namespace velmora {

// Tells three states apart: no service registered, a service not yet initialized, which is
// initialized here, and one that is ready. The result starts as a success, so only the first two
// can turn it into a failure.
VoidResult SyncAppleHealthWorkoutUseCase::ensureDuckDbReady()
{
    Logger &log = getLogger("integrations");
    // One process may open the sample-store file only once, so a missing store is not opened
    // a second time here: the start-up owns it.
    auto service = m_registry.tryFind<DuckDBService>();
    VoidResult ready;
    if (!service) {
        ready = Failure(
            QStringLiteral("DuckDB initialization skipped or failed"), FailureKind::state);
    } else if (!service->isInitialized()) {
        // The state is checked again after a successful initialize, because that call can return
        // without error and still leave the service uninitialized.
        if (auto opened = service->initialize(); opened.isFailure() || !service->isInitialized())
            ready = Failure(
                QStringLiteral(
                    "DuckDBService is registered but not initialized (platform not supported?)"),
                FailureKind::state);
    }
    if (ready.isFailure())
        log.error(QStringLiteral("SyncAppleHealthWorkoutUseCase: DuckDB is required for Apple "
                                 "Health workout samples"),
            ready.error().message);
    return ready;
}

Result<int> SyncAppleHealthWorkoutUseCase::call(const SyncAppleHealthWorkoutParams &params)
{
    Logger &log = getLogger("integrations");
    if (params.dataPoints.empty())
        return 0;
    // Runs after the empty check, so a window without workouts neither needs nor initializes the
    // store, and before processing, so no session is written when the store is missing.
    if (auto ready = ensureDuckDbReady(); ready.isFailure()) {
        log.error(QStringLiteral("SyncAppleHealthWorkoutUseCase: Failed to process workout data"),
            ready.error().message);
        return Failure(QStringLiteral("Failed to process workout data: ") + ready.error().message,
            FailureKind::databaseSaveFailure);
    }
    AppleHealthWorkoutProcessor processor(m_client);
    const std::vector<AppleHealthWorkoutData> workouts
        = processor.processWorkoutData(params.dataPoints);
    if (workouts.empty())
        return 0;
    // The lookup finds the service here, since ensureDuckDbReady has just succeeded with it.
    TrainingSessionRepository repository(m_database, m_registry.tryFind<DuckDBService>());
    const SaveAppleHealthWorkout save
        = saveAppleHealthWorkoutAsTrainingSessionWithSamples(repository);
    int count = 0;
    std::optional<Failure> stopped;
    QHash<QString, int64_t> devices; // each source and device looked up once per call
    // One commit for the window's workouts, each session's rows a savepoint of it: a commit
    // each waits on the disk hundreds of times in a year.
    const VoidResult committed = m_database.transaction([&](DatabaseExecutor &) -> VoidResult {
        for (const AppleHealthWorkoutData &workout : workouts) {
            // The name in the device info wins when it is present; otherwise the workout's own
            // source name is used. The chosen name serves both the cache key and the device
            // lookup.
            const QString sourceName = workout.deviceInfo && workout.deviceInfo->sourceName
                ? *workout.deviceInfo->sourceName
                : workout.sourceName;
            const QString key = sourceName + u'|' + workout.sourceDeviceId;
            VoidResult saved;
            auto device = devices.find(key);
            if (device == devices.end()) {
                // Only successful lookups are cached. After a failure the workout is skipped with
                // that error, and the next workout of the same source tries again.
                auto id = params.deviceService.getOrCreateAppleHealthDevice(
                    workout.sourceDeviceId, sourceName);
                if (id.isSuccess())
                    device = devices.insert(key, id.value());
                else
                    saved = id.error();
            }
            if (device != devices.end()) {
                // Samples are fetched for one workout at a time and looked up by its id. A workout
                // with no entry is saved with empty samples rather than skipped.
                auto fetched = params.sampleFetcher.fetchSamplesForWorkouts({workout.timeRange()});
                auto it = fetched.find(workout.id);
                saved = save(workout,
                    it == fetched.end() ? AppleHealthWorkoutSamples() : it->second, *device);
            }
            if (saved.isSuccess()) {
                ++count;
                continue;
            }
            log.error(QStringLiteral("SyncAppleHealthWorkoutUseCase: Failed to save workout ")
                    + workout.id,
                saved.error().message);
            // Recognizes a missing store by the failure kind together with the word "DuckDB" in
            // the message. Rewording that message where it is raised would make the loop skip
            // workouts one by one instead of stopping.
            if (saved.error().is(FailureKind::state)
                && saved.error().message.contains(QLatin1String("DuckDB"))) {
                stopped = Failure(
                    QStringLiteral(
                        "Apple Health workout samples require DuckDB but it was not available: ")
                        + saved.error().message,
                    FailureKind::databaseSaveFailure);
                // An empty result counts as success, so the transaction commits. If the third of
                // five workouts fails this way, the first two stay saved and the last two are not
                // tried.
                return {}; // the workouts saved before stay
            }
        }
        return {};
    });
    // A failed transaction is reported ahead of a stopped loop, and the count is dropped because
    // it describes sessions that were not committed.
    if (committed.isFailure()) {
        log.error(QStringLiteral("SyncAppleHealthWorkoutUseCase: Failed to process workout data"),
            committed.error().message);
        return Failure(
            QStringLiteral("Failed to process workout data: ") + committed.error().message,
            FailureKind::databaseSaveFailure);
    }
    // The caller gets a failure here even though earlier workouts of the window may have been
    // committed.
    if (stopped)
        return *stopped;
    log.info(QStringLiteral(
        "SyncAppleHealthWorkoutUseCase: Successfully saved %1 workouts to training_sessions")
                 .arg(count));
    return count;
}

} // namespace velmora
