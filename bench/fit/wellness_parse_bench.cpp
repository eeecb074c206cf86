// Parsing the wellness files of a Garmin export: one 8-hour night (a record a minute plus sleep
// levels), one day of monitoring (1,440 intervals), and ten years of both on four workers.

#include "models/fit/fit_file_builder.h"
#include "models/fit/parsers/daily_activity_parser.h"
#include "models/fit/parsers/sleep_parser.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "models/fit/profile/messages/wellness_and_settings_messages.h"

#include <QThreadPool>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <atomic>

namespace velmora {
namespace {

constexpr int64_t kNightStartMs = 1709931600000; // 2024-03-08 21:00 UTC

// The fixtures' builder steps cannot fail.
void must(const VoidResult &r)
{
    if (!r)
        qFatal("%s", qPrintable(r.error().message));
}

// A file that cannot be built or serialized comes back as empty bytes; unlike must, this does not
// stop the program.
QByteArray bytesOf(const FitFileBuilder &builder)
{
    auto file = builder.build();
    if (!file)
        return {};
    auto bytes = file.value().toBytes();
    return bytes ? bytes.value() : QByteArray();
}

// Both fixtures call this before adding anything else, since a FIT file opens with its file id.
// The type tells the two apart: 49 for the night and 32 for the day.
void addFileId(FitFileBuilder &builder, int64_t type)
{
    FileIdMessage id;
    must(id.setValue(0, type));
    must(builder.add(id));
}

const QByteArray &eightHourNight()
{
    // The lambda runs once, on the first call, and its result is kept until the program ends.
    // Later calls return the same bytes.
    static const QByteArray bytes = [] {
        FitFileBuilder b;
        addFileId(b, 49);
        DeviceInfoMessage device;
        must(device.setValue(1, int64_t(0)));
        must(device.setValue(2, int64_t(1)));
        must(b.add(device));
        // The end is included, so there are 481 minutes, from 0 to 480, and the night has a sample
        // at both of its ends.
        for (int minute = 0; minute <= 8 * 60; ++minute) {
            const int64_t ms = kNightStartMs + int64_t(minute) * 60000;
            MonitoringMessage m;
            must(m.setValue(253, ms));
            // The remainders make values that vary but repeat exactly from run to run: here 48 to
            // 62, with minute 100 giving 48 + 10 = 58.
            must(m.setValue(27, int64_t(48 + minute % 15)));
            must(b.add(m));
            Spo2DataMessage spo2;
            must(spo2.setValue(253, ms));
            must(spo2.setValue(0, int64_t(92 + minute % 6)));
            must(b.add(spo2));
            StressLevelMessage stress;
            // This message takes its time in field 1, where the others in this loop take it in
            // field 253.
            must(stress.setValue(1, ms));
            must(stress.setValue(0, int64_t(10 + minute % 30)));
            must(b.add(stress));
            // Every fifth minute, which makes 97 of these over the night. As the minute is then a
            // multiple of 5, the value goes through 40, 45, 50 and 55.
            if (minute % 5 == 0) {
                HrvValueMessage hrv;
                must(hrv.setValue(253, ms));
                must(hrv.setValue(0, 40.0 + minute % 20));
                must(b.add(hrv));
            }
            if (minute % 10 == 0) {
                SleepLevelMessage level;
                must(level.setValue(253, ms));
                // Steps through 1, 2, 3 and 4 and starts over: minute 30 gives 4 and minute 40
                // gives 1 again.
                must(level.setValue(0, int64_t(1 + (minute / 10) % 4)));
                must(b.add(level));
            }
        }
        SleepAssessmentMessage assessment;
        must(assessment.setValue(6, int64_t(82)));
        must(b.add(assessment));
        return bytesOf(b);
    }();
    return bytes;
}

const QByteArray &oneDayOfMonitoring()
{
    static const QByteArray bytes = [] {
        FitFileBuilder b;
        addFileId(b, 32);
        // Here the end is left out: minutes 0 to 1439 make one day without touching the next. It
        // starts at the same moment as the night, 21:00 UTC, and so spans two UTC dates.
        for (int minute = 0; minute < 1440; ++minute) {
            MonitoringMessage m;
            must(m.setValue(253, kNightStartMs + int64_t(minute) * 60000));
            must(m.setValue(5, int64_t(minute % 3 == 0 ? 6 : 1)));
            // This and several of the fields below rise with the minute instead of holding the
            // amount of one interval; this one ends at 1439 * 7 = 10,073.
            must(m.setValue(3, int64_t(minute * 7)));
            must(m.setValue(1, int64_t(minute)));
            must(m.setValue(19, int64_t(minute / 3)));
            must(m.setValue(2, minute * 4.5));
            must(m.setValue(4, minute * 20.0));
            must(m.setValue(27, int64_t(55 + minute % 40)));
            must(m.setValue(7, int64_t(minute % 5)));
            must(b.add(m));
        }
        return bytesOf(b);
    }();
    return bytes;
}

void BM_ParseEightHourNight(benchmark::State &state)
{
    const QByteArray &bytes = eightHourNight();
    for (auto _ : state) {
        auto sleep = parseSleep(bytes);
        if (!sleep) {
            state.SkipWithError("no night");
            return;
        }
        benchmark::DoNotOptimize(sleep->hrAverage);
    }
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_ParseEightHourNight)->Unit(benchmark::kMillisecond);

void BM_ParseOneDayOfMonitoring(benchmark::State &state)
{
    const QByteArray &bytes = oneDayOfMonitoring();
    for (auto _ : state) {
        auto day = parseDailyActivity(bytes);
        if (!day) {
            state.SkipWithError("no day");
            return;
        }
        benchmark::DoNotOptimize(day->steps);
    }
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_ParseOneDayOfMonitoring)->Unit(benchmark::kMillisecond);

// Ten years: 3,650 nights and 3,650 days, parsed on a pool of four workers.
void BM_ParseTenYearsOnFourWorkers(benchmark::State &state)
{
    // Both fixtures are built here, before the loop, so that their making is not timed and the
    // workers find them ready.
    const QByteArray &night = eightHourNight();
    const QByteArray &day = oneDayOfMonitoring();
    constexpr int kFiles = 3650;
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    for (auto _ : state) {
        // The tasks hold a reference to this counter, so it must outlive them: waitForDone has to
        // return before the iteration ends. It is atomic because four workers add to it at the
        // same time.
        std::atomic<int> parsed {0};
        // Building a QByteArray from a pointer and a size copies the bytes, where a plain copy
        // would share one buffer. The copying happens on this thread, within the measured time,
        // and a waiting task keeps its copies until it has run.
        for (int i = 0; i < kFiles; ++i) {
            // Each task gets its own copy, as files read from an export would be.
            pool.start([&parsed, night = QByteArray(night.constData(), night.size()),
                           day = QByteArray(day.constData(), day.size())] {
                parsed += parseSleep(night) ? 1 : 0;
                parsed += parseDailyActivity(day) ? 1 : 0;
            });
        }
        pool.waitForDone();
        // Each parse that yields a result adds one, so a full pass counts 7,300. A single empty
        // result makes the benchmark fail.
        if (parsed != 2 * kFiles) {
            state.SkipWithError("a file gave nothing");
            return;
        }
    }
    state.counters["files"] = 2.0 * kFiles;
}
// The work is done on the pool's threads while this one mostly waits, so its own processor time
// would say little; the wall clock is used instead.
BENCHMARK(BM_ParseTenYearsOnFourWorkers)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
} // namespace velmora
