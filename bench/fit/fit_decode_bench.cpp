// Decoding a 6-hour ride recorded at 1 Hz (21,600 records, about 650 KB) into typed messages.

#include "features/training/fit/codec/fit_file.h"
#include "features/training/fit/codec/fit_file_builder.h"
#include "features/training/fit/codec/profile/messages/activity_messages.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {
namespace {

constexpr int kRecords = 6 * 3600;
constexpr int64_t kStartMs = 1700000000000;

QByteArray buildSixHourRide()
{
    FitFileBuilder builder;
    FileIdMessage fileId;
    (void)fileId.setType(4);
    (void)fileId.setManufacturer(1);
    (void)fileId.setProduct(3121);
    (void)fileId.setSerialNumber(123456789);
    (void)fileId.setTimeCreated(DateTime::fromMillisecondsSinceEpoch(kStartMs, true));
    (void)builder.add(fileId);
    double distanceM = 0;
    for (int i = 0; i < kRecords; ++i) {
        const double speedMps = 8.0 + 2.0 * std::sin(i / 300.0);
        distanceM += speedMps;
        RecordMessage r;
        (void)r.setValue(253, kStartMs + int64_t(i) * 1000);
        (void)r.setValue(0, 60.17 + i * 1e-5);
        (void)r.setValue(1, 24.94 + i * 1e-5);
        (void)r.setValue(3, int64_t(120 + i % 50));
        (void)r.setValue(4, int64_t(85 + i % 10));
        (void)r.setValue(5, distanceM);
        (void)r.setValue(6, speedMps);
        (void)r.setValue(7, int64_t(180 + i % 120));
        (void)r.setValue(13, int64_t(18));
        (void)r.setValue(30, int64_t(50));
        (void)r.setValue(78, 40.0 + 20.0 * std::sin(i / 900.0));
        (void)builder.add(r);
    }
    SessionMessage session;
    (void)session.setValue(2, kStartMs);
    (void)session.setValue(7, double(kRecords));
    (void)session.setValue(9, distanceM);
    (void)builder.add(session);
    auto bytes = builder.build().value().toBytes();
    if (!bytes) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(bytes.error().message));
        std::abort();
    }
    return bytes.value();
}

const QByteArray &sixHourRide()
{
    static const QByteArray bytes = buildSixHourRide();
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
            const auto r = RecordMessage::from(record.message());
            if (!r)
                continue;
            ++n;
            sum += double(r->timestamp()->millisecondsSinceEpoch() % 1000);
            sum += double(
                r->heartRate().value_or(0) + r->cadence().value_or(0) + r->power().value_or(0));
            sum += r->positionLat().value_or(0) + r->positionLong().value_or(0);
            sum += r->distance().value_or(0) + r->speed().value_or(0);
            sum += r->enhancedAltitude().value_or(0);
        }
        benchmark::DoNotOptimize(sum);
        records += n;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["records_per_s"]
        = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_DecodeSixHourRideIntoTypedMessages)->Unit(benchmark::kMillisecond);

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
            if (r.globalId() != RecordMessage::kGlobalId)
                continue;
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

} // namespace
} // namespace velmora
