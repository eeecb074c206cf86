/*
 * Builds the function that runs one Apple Health sync over a date range. The range is cut into
 * windows of up to 28 days, newest first, and each goes through one orchestrator that drives the
 * sleep, activity, workout and vitals use cases. Record counts come back per string key, are added
 * up across windows, and are folded into four domains for the closing progress reports. The data
 * types asked for come from a stored preference, with a built-in list to fall back on.
 */
#include "features/integrations/apple_health/apple_health_base_sync.h"

#include "core/foundation/l10n/texts/sync_texts.h"

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/config.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_activity_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_orchestrator_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_sleep_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_vitals_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_workout_usecase.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"

#include <algorithm>
#include <optional>

namespace velmora {
namespace {

// Used for both the live progress and the closing totals, so a key counts under the same domain in
// each. Sensing is the catch-all: a key not named here lands there without any error.
DomainType domainOfKey(const QString &key)
{
    if (key == u"SLEEP_ALL")
        return DomainType::sleep;
    if (key == u"ACTIVITY_ALL")
        return DomainType::activity;
    if (key == u"WORKOUT")
        return DomainType::training;
    return DomainType::sensing;
}

// Day first and without padding: 5 March gives "5/3".
QString dayMonth(const DateTime &t)
{
    return QStringLiteral("%1/%2").arg(t.day()).arg(t.month());
}

} // namespace

std::vector<HealthDataType> defaultAppleHealthDataTypes()
{
    using T = HealthDataType;
    // Of the 21 types listed, 17 are left after the erase below, in this order.
    std::vector<T> types {T::sleepAsleep, T::sleepAwake, T::sleepDeep, T::sleepLight, T::sleepRem,
        T::sleepInBed, T::sleepUnknown, T::sleepSession, T::sleepAwakeInBed, T::sleepOutOfBed,
        T::workout, T::heartRate, T::restingHeartRate, T::heartRateVariabilitySdnn,
        T::respiratoryRate, T::bloodOxygen, T::steps, T::activeEnergyBurned, T::basalEnergyBurned,
        T::distanceWalkingRunning, T::flightsClimbed};
    // These four carry no stage of their own; a stored selection may still ask for them.
    std::erase_if(types, [](T t) {
        return t == T::sleepUnknown || t == T::sleepSession || t == T::sleepAwakeInBed
            || t == T::sleepOutOfBed;
    });
    return types;
}

std::vector<HealthDataType> getAppleHealthDataTypes(PreferencesStore &preferences)
{
    Logger &log = getLogger("integrations");
    // A successful read without a value means no selection was stored, so the defaults apply
    // without a warning. A failed read also gives the defaults, but is logged.
    auto stored = preferences.getString(
        namespacedStorageName(QStringLiteral("apple_health_selected_data_types")));
    if (stored.isSuccess() && !stored.value())
        return defaultAppleHealthDataTypes();
    auto useDefaults = [&](const QString &error) {
        log.warning(
            QStringLiteral("Failed to load user-selected data types, using defaults: ") + error);
        return defaultAppleHealthDataTypes();
    };
    if (stored.isFailure())
        return useDefaults(stored.error().message);
    auto parsed = parseJson(*stored.value());
    if (parsed.isFailure())
        return useDefaults(parsed.error().message);
    if (!parsed.value().isList())
        return useDefaults(QStringLiteral("the selection is not a list"));
    std::vector<HealthDataType> types;
    for (const Value &name : parsed.value().toList()) {
        // One entry that is not text discards the whole selection for the defaults, whereas an
        // unknown name further down only drops itself. A stored empty list, or one of unknown
        // names alone, therefore yields an empty selection, not the defaults.
        if (!name.isString())
            return useDefaults(QStringLiteral("a selected type is not text"));
        if (auto type = healthDataTypeFromName(name.toString()))
            types.push_back(*type);
        else
            log.warning(QStringLiteral("Unknown health data type: ") + name.toString());
    }
    return types;
}

std::vector<DateTimeRange> appleHealthChunks(const DateTimeRange &range)
{
    std::vector<DateTimeRange> chunks;
    // An empty or reversed range gives no chunks; the sync then makes no orchestrator call and
    // reports zero for each domain.
    if (!range.end.isAfter(range.start))
        return chunks;
    // The oldest chunk starts at local midnight, so it may reach back before range.start by part
    // of a day.
    const DateTime floor = range.start.toLocal().startOfDay();
    for (DateTime end = range.end.toLocal(); end.isAfter(floor);) {
        // Each start becomes the next, older chunk's end, so chunks meet without gaps. From 1 May
        // 10:00 to 30 June 15:00 this gives 2 June to 30 June 15:00, then 5 May to 2 June, then 1
        // May to 5 May, where the floor cuts the window short.
        const DateTime start = std::max(floor, end.addDays(-28).startOfDay());
        chunks.push_back({start, end});
        end = start;
    }
    return chunks;
}

ProviderSync appleHealthBaseSyncNew(AppleHealthSyncServices s)
{
    // The returned function keeps its own copy of s and may be called repeatedly; the use cases,
    // reader and totals below are built afresh for each call. Whatever s refers to has to outlive
    // that function.
    return [s](const DateTimeRange &range) -> SyncOutcome {
        Logger &log = getLogger("integrations");
        const AppleHealthIntegration apple;
        log.debug(QStringLiteral("Starting Apple Health sync"));
        SyncRun run(s.reporter, apple);
        DeviceService devices(s.database);
        run.status(tx(l10n::syncInitializing).arg(QStringLiteral("Apple Health")));

        const std::vector<DateTimeRange> chunks = appleHealthChunks(range);
        const int total = int(chunks.size());
        const std::vector<HealthDataType> types = getAppleHealthDataTypes(s.preferences);
        SleepSamplesRepository sleepSamples(s.registry);
        SyncAppleHealthSleepUseCase sleep(s.database, sleepSamples);
        SyncAppleHealthActivityUseCase activity(s.database);
        SyncAppleHealthWorkoutUseCase workout(s.database, s.registry, s.workoutClient);
        SyncAppleHealthVitalsUseCase vitals(s.database);
        const std::unique_ptr<HealthDataReader> reader = s.makeReader();
        SyncAppleHealthOrchestratorUseCase orchestrator(
            *reader, s.workoutClient, devices, sleep, activity, workout, vitals);

        // A run writes hundreds of nights and workouts: one checkpoint at its end, not one each.
        std::optional<DuckDBService::CheckpointDeferral> deferral;
        // Without a registered sample store the deferral stays empty. Otherwise it ends when the
        // lambda returns, on the failure path as well.
        if (auto samples = s.registry.tryFind<DuckDBService>())
            deferral.emplace(samples.get());

        QMap<QString, int> totals;
        int number = 0;
        const Duration halfDay = Duration::seconds(12 * 3600);
        for (const DateTimeRange &chunk : chunks) {
            // Chunks run newest first, so number 1 is the one that ends at the range end.
            ++number;
            // Nights and their vitals from noon to noon; the newest window up to the range end.
            const DateTimeRange nights {chunk.start.subtract(halfDay),
                number == 1 ? chunk.end : chunk.end.subtract(halfDay)};
            run.status(tx(l10n::syncChunk)
                           .arg(number)
                           .arg(total)
                           .arg(dayMonth(chunk.start), dayMonth(chunk.end)));
            log.debug(QStringLiteral("Processing chunk %1/%2: %3 to %4")
                          .arg(number)
                          .arg(total)
                          .arg(chunk.start.toString(), chunk.end.toString()));
            // Only the last chunk's steps may report completed; earlier ones stay in progress
            // because older windows are still to come.
            const SyncDataTypeStatus stepStatus
                = number == total ? SyncDataTypeStatus::completed : SyncDataTypeStatus::inProgress;
            auto result = orchestrator.call({chunk.start, chunk.end, types,
                [&](const QString &key, int step, int totalCount, const QString &) {
                    run.progress(domainOfKey(key), step, stepStatus, totalCount);
                },
                nights});
            // An unavailable source is not an error: the loop stops, the closing reports go out
            // with what was counted so far, and the run returns no error.
            if (result.isFailure() && result.error().is(FailureKind::unavailable)) {
                log.info(QStringLiteral(
                    "Apple Health is not available on this machine; nothing to sync"));
                break;
            }
            // Any other failure ends the run at once: older chunks are not tried and the closing
            // totals are not sent. Nothing here undoes the newer chunks already processed.
            if (result.isFailure()) {
                log.error(QStringLiteral("Chunk %1/%2 failed: %3")
                              .arg(number)
                              .arg(total)
                              .arg(result.error().message));
                log.error(QStringLiteral("Apple Health sync failed"), result.error().message);
                run.progress(DomainType::sleep, 0, SyncDataTypeStatus::failed);
                return SyncError {result.error().message, std::nullopt};
            }
            for (auto it = result.value().recordsByType.begin();
                 it != result.value().recordsByType.end(); ++it)
                totals[it.key()] += it.value();
            log.debug(QStringLiteral("Chunk %1/%2 completed: %3 records synced")
                          .arg(number)
                          .arg(total)
                          .arg(result.value().getTotalCount()));
        }
        for (DomainType domain :
            {DomainType::sleep, DomainType::activity, DomainType::training, DomainType::sensing}) {
            int sum = 0;
            for (auto it = totals.begin(); it != totals.end(); ++it)
                if (domainOfKey(it.key()) == domain)
                    sum += it.value();
            // The sum serves as both step and total, so each domain ends full, including one with
            // no records at 0 of 0.
            run.progress(domain, sum, SyncDataTypeStatus::completed, sum);
        }
        log.info(QStringLiteral("Apple Health sync completed successfully"));
        return std::nullopt;
    };
}

} // namespace velmora
