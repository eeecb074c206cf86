// Writes a few small FIT files into the folder it is given: the fuzzers' seeds in CI, made by the
// project's own encoder so that no outside file is needed.

#include "support/fit_activity_fixtures.h"
#include "support/fit_ride.h"
#include "support/fit_shapes.h"
#include "wellness_files.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

using namespace velmora;
using namespace velmora::test;

namespace {

// Builds seeds in memory and writes them under fixed names into the folder given as the single
// argument. The ride, sleep, monitoring and shape inputs are set up first and share one start
// time; then the files are written one after another, with the outcome gathered in a single flag.
// Empty bytes count as a failed write, so a builder that yields nothing fails the run. The exit
// code is 2 for wrong usage, 1 when the folder or a file cannot be made, and 0 otherwise.
bool write(const QDir &dir, const char *name, const QByteArray &bytes)
{
    QFile file(dir.filePath(QString::fromLatin1(name)));
    // The empty check comes first because opening with WriteOnly truncates: with no bytes to
    // write, a file already there stays as it was.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fit_seed_files: cannot write %s\n", name);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fit_seed_files <folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Making "." creates the folder itself with its missing parents, and succeeds when it already
    // exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "fit_seed_files: cannot make %s\n", argv[1]);
        return 1;
    }
    const int64_t start = localMs("2026-03-29T07:00:00");
    FitRideShape ride;
    ride.startMs = start;
    ride.seconds = 40;
    ride.lapSeconds = 20;
    ride.sessionTotals = true;
    // Copied after the ride is filled in, so it also has 40 seconds, 20-second laps and session
    // totals.
    FitRideShape wide = ride;
    wide.temperatureAndBalance = true;
    wide.phase = 3;

    WellnessFile sleep;
    // Levels come ten minutes apart (600000 ms), and the last one carries no value.
    sleep.level(start, 1)
        .level(start + 600000, 2)
        .level(start + 1200000, 3)
        .level(start + 1800000, {});
    WellnessFile monitoring;
    monitoring.monitoring(start, 52)
        .monitoring(start + 60000, {})
        .stress(start, 30)
        .spo2(start, 97)
        .hrvValue(start, 48.5)
        .beatIntervals({812, 790, 1010})
        .device(int64_t(1), 1, 3113, 123456);

    // The shapes the decoder's bounds are for, small: the fuzzer grows them.
    auto shape = [&](FitShape::Records fields, int64_t records) {
        // Returned by value: the callers below change their own copy, and members not set here
        // keep their defaults.
        FitShape s;
        s.startMs = start;
        s.fields = fields;
        s.records = records;
        return s;
    };
    FitShape compressed = shape(FitShape::Records::heartRate, 40);
    compressed.compressedTimestamps = true;
    compressed.sessionAtEnd = false;
    FitShape fewestBytes = shape(FitShape::Records::everySeries, 20);
    fewestBytes.compressedTimestamps = true;
    FitShape redefined = shape(FitShape::Records::ride, 10);
    redefined.definitionPerRecord = true;
    FitShape motion = shape(FitShape::Records::everyField, 4);
    motion.sensorHz = 4;

    bool ok = write(dir, "ride.fit", buildFitRide(ride));
    // The write stands left of && so that it runs even after an earlier failure; the other way
    // round, the first failure would skip the remaining files.
    ok = write(dir, "compressed_timestamps.fit", writeFitShape(compressed)) && ok;
    ok = write(dir, "records_without_fields.fit", writeFitShape(shape(FitShape::Records::none, 60)))
        && ok;
    ok = write(dir, "every_series_fewest_bytes.fit", writeFitShape(fewestBytes)) && ok;
    ok = write(dir, "definition_per_record.fit", writeFitShape(redefined)) && ok;
    ok = write(dir, "every_field_and_motion.fit", writeFitShape(motion)) && ok;
    ok = write(dir, "wide_definitions.fit", writeFitWideDefinitions(3)) && ok;
    ok = write(dir, "developer_churn.fit", writeFitDeveloperChurn(6)) && ok;
    ok = write(dir, "ride_with_laps_and_balance.fit", buildFitRide(wide)) && ok;
    ok = write(dir, "sleep.fit", sleep.bytes()) && ok;
    ok = write(dir, "monitoring.fit", monitoring.bytes()) && ok;
    // The shapes real devices wrote that the reader once lost or refused.
    ok = write(dir, "lap_before_its_session.fit", fitLapBeforeItsSession()) && ok;
    ok = write(dir, "records_past_the_last_lap.fit", fitRecordsPastTheLastLap()) && ok;
    ok = write(dir, "chained_activities.fit", fitChainedActivities()) && ok;
    ok = write(dir, "undefined_local_id.fit", withUndefinedLocalId(fitRecordsPastTheLastLap(), 7))
        && ok;
    ok = write(dir, "workout.fit", fitWorkoutFile()) && ok;
    return ok ? 0 : 1;
}
