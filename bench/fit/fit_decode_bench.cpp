// Decoding a 6-hour ride recorded at 1 Hz (21,600 records, about 650 KB) into typed messages.
// With VELMORA_BENCH_FIT_FILE set, the ride is read from that file, and written there first when
// it is missing, so another decoder can be timed on the very same bytes.

#include "features/import/fit/fit_parser.h"
#include "models/fit/fit_file.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "support/fit_ride.h"

#include <QFile>
#include <QSaveFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace velmora {
namespace {

// 21,600 seconds, with one record for each. Two of the rates below multiply this by the iterations
// instead of counting records, so they hold for a ride of exactly this many, also when it is read
// from a file.
constexpr int kRecords = 6 * 3600;
constexpr int64_t kStartMs = 1700000000000;

QByteArray builtRide()
{
    return buildFitRide({.startMs = kStartMs,
        .seconds = kRecords,
        .phase = 0,
        .temperatureAndBalance = true,
        .lapSeconds = 0,
        .sessionTotals = false});
}

// There are three ways to the bytes: without the variable the ride is built in memory, an existing
// file is read as it stands, and a missing one is built, saved and returned. The content of an
// existing file is not compared with the built ride, so after a change to the builder the file has
// to be deleted to be written anew.
QByteArray rideFromFileOrBuilt()
{
    const QByteArray path = qgetenv("VELMORA_BENCH_FIT_FILE");
    // An unset variable and an empty one both give an empty array, so they are treated alike.
    if (path.isEmpty())
        return builtRide();
    QFile file(QString::fromLocal8Bit(path));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", path.constData());
            // Stops the process instead of falling back to a built ride, so no figures are
            // reported for other bytes than those of the named file.
            std::abort();
        }
        return file.readAll();
    }
    // Written whole or not at all, so a stopped run never leaves a torn ride for the next one.
    const QByteArray bytes = builtRide();
    QSaveFile out(file.fileName());
    // The order of the tests counts: commit, which puts the finished file under its final name, is
    // reached only after every byte was accepted.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", path.constData());
        std::abort();
    }
    return bytes;
}

const QByteArray &sixHourRide()
{
    // Filled on the first call and kept until the program ends, so the benchmarks share the same
    // bytes. Each of them calls this before its loop, which keeps building or reading the ride out
    // of the time.
    static const QByteArray bytes = rideFromFileOrBuilt();
    return bytes;
}

void BM_DecodeSixHourRideIntoTypedMessages(benchmark::State &state)
{
    const QByteArray &bytes = sixHourRide();
    int64_t records = 0;
    for (auto _ : state) {
        auto file = FitFile::fromBytes(bytes);
        if (!file) {
            state.SkipWithError(qPrintable(file.error().message));
            return;
        }
        double sum = 0;
        int64_t n = 0;
        for (const auto &record : file.value().records()) {
            // Gives nothing for messages that are not records; those are left out of the count and
            // the sum.
            const auto r = RecordMessage::from(record.message());
            if (!r)
                continue;
            ++n;
            // The remainder keeps the sum small, and for whole seconds it is 0: what counts is
            // that the field is read. The timestamp is dereferenced without a test, so every
            // record must have one.
            sum += double(r->timestamp()->millisecondsSinceEpoch() % 1000);
            sum += double(
                r->heartRate().value_or(0) + r->cadence().value_or(0) + r->power().value_or(0));
            sum += r->positionLat().value_or(0) + r->positionLong().value_or(0);
            sum += r->distance().value_or(0) + r->speed().value_or(0);
            sum += r->enhancedAltitude().value_or(0);
        }
        // Marks the sum as used, so the compiler cannot drop the field reads that lead to it.
        benchmark::DoNotOptimize(sum);
        records += n;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    // The library divides the total by the elapsed time: 10 iterations of 21,600 records in 2
    // seconds give 108,000 per second.
    state.counters["records_per_s"]
        = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_DecodeSixHourRideIntoTypedMessages)->Unit(benchmark::kMillisecond);

// Times fromBytes alone, without visiting the records, so the distance to the benchmark above is
// the price of its typed copies and reads.
void BM_DecodeSixHourRide(benchmark::State &state)
{
    const QByteArray &bytes = sixHourRide();
    for (auto _ : state) {
        auto file = FitFile::fromBytes(bytes);
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["records_per_s"] = benchmark::Counter(
        double(kRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeSixHourRide)->Unit(benchmark::kMillisecond);

// The same reads through DataMessage itself, without the typed copy of each record.
void BM_DecodeSixHourRideReadingRecordFieldsInPlace(benchmark::State &state)
{
    const QByteArray &bytes = sixHourRide();
    for (auto _ : state) {
        auto file = FitFile::fromBytes(bytes);
        double sum = 0;
        for (const auto &record : file.value().records()) {
            const DataMessage &r = record.message();
            // Field numbers have a meaning only within one message type, so other messages are
            // passed over before any field is read.
            if (r.globalId() != RecordMessage::kGlobalId)
                continue;
            // Fields are asked for by number, in the order in which the typed benchmark calls its
            // accessors. The two have to read the same fields for their times to be comparable.
            sum += double(r.dateTimeValue(253)->millisecondsSinceEpoch() % 1000);
            sum += double(r.integerValue(3).value_or(0) + r.integerValue(4).value_or(0)
                + r.integerValue(7).value_or(0));
            sum += r.realValue(0).value_or(0) + r.realValue(1).value_or(0);
            sum += r.realValue(5).value_or(0) + r.realValue(6).value_or(0);
            sum += r.realValue(78).value_or(0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["records_per_s"] = benchmark::Counter(
        double(kRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeSixHourRideReadingRecordFieldsInPlace)->Unit(benchmark::kMillisecond);

// The whole parse of the ride to a session: decoding, laps, samples and totals.
void BM_ParseSixHourRideToSession(benchmark::State &state)
{
    const QByteArray &bytes = sixHourRide();
    for (auto _ : state) {
        auto session = parseFitBytes(bytes);
        // Parsing can fail, or succeed without yielding a session; either one ends the benchmark
        // with an error, as its time would mean nothing.
        if (!session || !session.value()) {
            state.SkipWithError("the ride did not parse to a session");
            return;
        }
        benchmark::DoNotOptimize(session);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ParseSixHourRideToSession)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
