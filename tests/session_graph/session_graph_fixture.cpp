/*
 * Supplies the training sessions that the session graph tests run on. The long ride goes the full
 * way, from FIT bytes through the parser into the database and the sample store and back out
 * through the query, so its users see data as the application stores it. The small session is
 * assembled directly in memory, with formulas for its samples, and needs no store. Failures on the
 * long path end in a null ride, which callers have to check before use.
 */
#include "session_graph_fixture.h"

#include "core/foundation/registry/service_registry.h"
#include "features/import/fit/fit_parser.h"
#include "features/training_queries/queries/training_session_queries.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "stores/training/data/training_session_repository.h"

#ifdef VELMORA_HAVE_FIT_RIDE
#include "support/fit_ride.h"
#endif

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::test {

namespace {

// Stands in for stored athlete settings: loading gives the defaults, and saves or zone updates
// report success while keeping nothing.
class DefaultAthleteSettingsSessionGraphFixture : public AbstractAthleteSettingsRepository
{
public:
    Result<AthleteSettings> loadAthleteSettings() override
    {
        return AthleteSettings::defaultSettings();
    }
    VoidResult saveAthleteSettings(const AthleteSettings &) override { return {}; }
    VoidResult updatePowerZonesFromGarmin(const ZoneSets<PowerZone> &, int64_t) override
    {
        return {};
    }
    VoidResult updateHeartRateZonesFromGarmin(const ZoneList<HeartRateZone> &, int64_t) override
    {
        return {};
    }
};

} // namespace

QByteArray sixHourRideFit()
{
#ifdef VELMORA_HAVE_FIT_RIDE
    FitRideShape shape;
    shape.startMs = DateTime::utc(2024, 6, 1, 6, 0).millisecondsSinceEpoch();
    // 6 * 3600 = 21600 s, and laps of 720 s divide that into exactly 30.
    shape.seconds = 6 * 3600;
    shape.lapSeconds = 720;
    shape.sessionTotals = true;
    return buildFitRide(shape);
#else
    return {};
#endif
}

std::shared_ptr<const TrainingSession> sixHourRide()
{
    // The static local runs the lambda on the first call and then hands out the same pointer. A
    // null result is kept as well, so a failed build is not tried again.
    static std::shared_ptr<const TrainingSession> ride
        = []() -> std::shared_ptr<const TrainingSession> {
        const QByteArray bytes = sixHourRideFit();
        if (bytes.isEmpty())
            return nullptr;
        auto parsed = parseFitBytes(bytes);
        if (parsed.isFailure() || !parsed.value())
            return nullptr;
        TrainingSession session = *parsed.value();
        session.id = QStringLiteral("six_hour_ride");
        // Declared before the database so that it is destroyed after it; the directory must not be
        // removed while the database still uses files in it.
        QTemporaryDir dir;
        ServiceRegistry registry;
        registry.put<AbstractAthleteSettingsRepository>(
            std::make_shared<DefaultAthleteSettingsSessionGraphFixture>());
        VelmoraDatabase database(dir.filePath(QStringLiteral("db")));
        auto samples = initializeSampleStore(registry, dir.filePath(QStringLiteral("samples")));
        if (samples.isFailure())
            return nullptr;
        TrainingSessionRepository repository(database, samples.value());
        if (repository.save(session).isFailure())
            return nullptr;
        // The query comes back as a callable, and the trailing () runs it. The sample kinds to
        // load are named one by one.
        auto read = getTrainingSessionByIdWithSamples(database, session.id,
            {"altitudeSamples", "distanceSamples", "speedSamples", "cadenceSamples", "powerSamples",
                "hrSamples"},
            registry)();
        if (read.isFailure() || !read.value())
            return nullptr;
        // The ride is copied out before the store closes, so the returned object depends on
        // neither the store nor the temporary directory.
        auto stored = std::make_shared<TrainingSession>(*read.value());
        samples.value()->close();
        return stored;
    }();
    return ride;
}

TrainingSession smallSession(const SmallSessionShape &shape, const DateTime &start)
{
    TrainingSession session(QStringLiteral("small"), QStringLiteral("cycling"),
        QStringLiteral("garmin"), start, start,
        start.add(Duration::seconds(int64_t(shape.laps) * shape.secondsPerLap)),
        Duration::seconds(int64_t(shape.laps) * shape.secondsPerLap));
    TrainingSubSession sub;
    // Runs on across laps instead of restarting, so the curves continue over lap borders: with 600
    // s laps, lap 1 begins at second 600 and a distance of 4200.
    int second = 0;
    for (int l = 0; l < shape.laps; ++l) {
        const DateTime lapStart = start.add(Duration::seconds(int64_t(l) * shape.secondsPerLap));
        Lap lap(QStringLiteral("lap%1").arg(l), lapStart,
            lapStart.add(Duration::seconds(shape.secondsPerLap)),
            Duration::seconds(shape.secondsPerLap));
        // Stops one second short of the lap's end, which is the next lap's start, so no two laps
        // share a timestamp.
        for (int s = 0; s < shape.secondsPerLap; ++s, ++second) {
            const DateTime t = lapStart.add(Duration::seconds(s));
            const double speed = 25 + 5 * std::sin(second / 60.0);
            if (shape.hr)
                lap.hrSamples[t] = int64_t(120 + (second % 60));
            if (shape.speed)
                lap.speedSamples[t] = speed;
            if (shape.pace)
                lap.paceSamples[t] = 60.0 / speed;
            if (shape.power)
                lap.powerSamples[t] = 200.0 + (second % 50);
            if (shape.cadence)
                lap.cadenceSamples[t] = 85.0;
            if (shape.distance)
                lap.distanceSamples[t] = second * 7.0;
            if (shape.altitude)
                lap.altitudeSamples[t] = 40.0 + (second % 100) * 0.1;
        }
        sub.laps.push_back(std::move(lap));
    }
    session.sessions.push_back(std::move(sub));
    return session;
}

} // namespace velmora::test
