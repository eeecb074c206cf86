/*
 * Answers health-store reads from points a test lists itself, filtered by type and start time,
 * with failures switched on through public fields. Workout detail calls succeed but carry no data.
 * The fixture adds device and sleep services over the database and registry its base class
 * prepares. A test builds points with the helper, may plant a row the database refuses, and reads
 * back what was stored as a sorted list of ids.
 */
#pragma once

// A scripted health store and both stores in a fresh folder, for the Apple Health sync tests.

#include "core/foundation/common/storage/in_memory_stores.h"
#include "features/import/apple_health/health_store_client.h"
#include "stores/database/devices/device_service.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"
#include "support/recording_logger.h"
#include "sync_stores_fixture.h"

#include <algorithm>

namespace velmora::test {

/// Points of the asked types whose start lies in [start, end); a read can be made to fail.
class ScriptedHealthStore final : public HealthDataReader
{
public:
    Result<std::vector<HealthDataPoint>> getHealthDataFromTypes(
        const std::vector<HealthDataType> &types, const DateTime &start,
        const DateTime &end) override
    {
        // Counted before the failure check, so failOnRead is 1-based (2 fails the second read) and
        // its default 0 matches no read. A failed read counts too.
        ++reads;
        if (failOnRead == reads || (failBefore && start.isBefore(*failBefore)))
            return Failure(QStringLiteral("store locked"));
        // Comes after the scripted failures: with both set, the caller gets "store locked" rather
        // than the unavailable kind.
        if (unavailable)
            return Failure(QStringLiteral("not implemented"), FailureKind::unavailable);
        std::vector<HealthDataPoint> out;
        // The start alone decides: a point beginning exactly at `end` is left to the next window,
        // so adjoining windows return it once, and one running past `end` is still returned.
        for (const HealthDataPoint &p : points)
            if (!p.dateFrom.isBefore(start) && p.dateFrom.isBefore(end)
                && std::find(types.begin(), types.end(), p.type) != types.end())
                out.push_back(p);
        return out;
    }
    std::vector<HealthDataPoint> points;
    int reads = 0;
    int failOnRead = 0;
    std::optional<DateTime> failBefore; // reads of windows starting before it fail
    bool unavailable = false;
};

/// The channel side with nothing to say: every workout without detail series.
class SilentWorkoutClient final : public HealthKitWorkoutClient
{
public:
    Result<std::vector<HealthKitTimedValue>> fetchSeries(HealthKitSeries, const QString &) override
    {
        return std::vector<HealthKitTimedValue>();
    }
    Result<std::vector<HealthKitLocation>> fetchRouteForWorkout(const QString &) override
    {
        return std::vector<HealthKitLocation>();
    }
    Result<std::optional<HealthKitWorkoutDeviceInfo>> fetchWorkoutDeviceInfo(
        const QString &) override
    {
        return std::optional<HealthKitWorkoutDeviceInfo>();
    }
};

inline HealthDataPoint healthPoint(HealthDataType type, const QString &uuid, const DateTime &from,
    const DateTime &to, Value value = Value(1.0),
    const QString &source = QStringLiteral("com.apple.health.watch"))
{
    HealthDataPoint p;
    p.type = type;
    p.uuid = uuid;
    p.dateFrom = from;
    p.dateTo = to;
    p.value = std::move(value);
    p.sourceId = source;
    p.sourceName = QStringLiteral("Anna's Apple Watch");
    p.sourceDeviceId = QStringLiteral("watch-1");
    p.recordingMethod = QStringLiteral("automatic");
    return p;
}

class AppleHealthStoresTest : public SyncStoresTest
{
protected:
    void SetUp() override
    {
        // The base set-up must come first, since the services below are built from `db` and
        // `registry`.
        SyncStoresTest::SetUp();
        devices = std::make_unique<DeviceService>(*db);
        sleepRepository = std::make_unique<SleepSamplesRepository>(registry);
    }
    /// Makes every insert of the row with this id fail, as a row the store refuses.
    void refuseRow(const QString &table, const QString &id)
    {
        // The trigger is named after the table alone, so a second call for the same table fails
        // here. ABORT undoes the refused statement only; earlier statements of the same
        // transaction stay.
        auto r = db->execute(
            QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %2 WHEN NEW.id = '%3' "
                           "BEGIN SELECT RAISE(ABORT, 'refused row'); END")
                .arg(table, table, id));
        ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    }
    QStringList ids(const QString &table)
    {
        // The query sorts, so expected lists must be in id order. A failed select gives the same
        // empty list as an empty table.
        auto r = db->select(
            QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" ORDER BY id"));
        QStringList out;
        if (r.isSuccess())
            for (const ValueMap &row : r.value())
                out << row.value(u"id").toString();
        return out;
    }

    std::unique_ptr<DeviceService> devices;
    std::unique_ptr<SleepSamplesRepository> sleepRepository;
    ScriptedHealthStore store;
    SilentWorkoutClient channel;
    InMemoryPreferencesStore preferences;
    RecordingLogger log;
};

} // namespace velmora::test
