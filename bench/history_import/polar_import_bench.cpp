// A whole Polar account export through the import driver on a worker, as the page runs it: a
// folder of 1,000 training sessions of 1 to 6 hours with heart rate and speed every second,
// 365 nights, 365 activity days, 365 days of 24/7 heart rate and 365 nightly recovery files,
// saved end to end in both stores. Reports files per second overall, the peak resident memory of
// the run and the longest the interface thread went without turning its event loop. Aims: at
// least 80 files per second, under 800 MB, and an interface thread that never waits.
//
// VELMORA_BENCH_POLAR_SESSIONS overrides the number of sessions for a quick run.

#include "export_import_run.h"
#include "features/integrations/polar/history_file_parsing/polar_history_data_parse_and_save.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace velmora::polar_bench {
namespace {

// Writes a synthetic export folder, imports it on a second thread and times the run. The JSON
// builders feed exportFolder, which makes the files on its first call and counts them; that count
// later turns progress fractions into file numbers. The benchmark body keeps an event loop turning
// on its own thread while the driver works, and the two threads meet through an atomic flag and a
// join. Phase times come from the moments at which progress reached a given file count, so they
// depend on the order in which the driver takes the kinds.
constexpr int kDays = 365;
const QDate kFirstDay(2015, 1, 1);

int sessionCount()
{
    const char *env = std::getenv("VELMORA_BENCH_POLAR_SESSIONS");
    // atoi gives 0 for text that does not begin with a number, so an empty, zero or negative
    // setting falls back to 1000.
    return env && std::atoi(env) > 0 ? std::atoi(env) : 1000;
}

// Ends the process in release builds too, unlike assert, so a half-written export never gets as
// far as being measured.
void must(bool ok)
{
    if (!ok)
        std::abort();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    must(f.open(QIODevice::WriteOnly));
    must(f.write(bytes) == bytes.size());
}

// Pads kind to 8 hexadecimal digits and i to 12 decimal ones: uuid(1, 42) is
// 00000001-0000-4000-8000-000000000042. The kind keeps session and activity ids apart where i is
// the same.
QString uuid(int kind, int i)
{
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(kind, 8, 16, QLatin1Char('0'))
        .arg(i, 12, 10, QLatin1Char('0'));
}

QByteArray sessionJson(int i)
{
    const int seconds = (1 + i % 6) * 3600;
    // Three starts a day, at 06:00, 12:00 and 18:00, fit the cycle of lengths so that sessions
    // never overlap: i = 5 starts on the second day at 18:00 and its 6 hours end at midnight,
    // before i = 6 starts at 06:00.
    const QDateTime start(kFirstDay.addDays(i / 3), QTime(6 + 6 * (i % 3), 0));
    const QString from = start.toString(Qt::ISODate);
    const QString to = start.addSecs(seconds).toString(Qt::ISODate);
    QByteArray hr, speed;
    // Heart rates of 120 to 169 take three digits and a comma, speeds of 2.5 to 4.4 at most three
    // characters and a comma, so neither list of up to 21,600 values has to reallocate while it
    // grows.
    hr.reserve(seconds * 4);
    speed.reserve(seconds * 5);
    for (int s = 0; s < seconds; ++s) {
        if (s) {
            hr += ',';
            speed += ',';
        }
        hr += QByteArray::number(120 + (s + i) % 50);
        speed += QByteArray::number(2.5 + double((s + i) % 20) / 10.0);
    }
    // The two-argument arg fills %1 and %2 wherever they occur and leaves %3 for the duration. The
    // samples are joined on afterwards as bytes, so the long lists are not searched for place
    // markers.
    return QStringLiteral(R"({"startTime": "%1", "stopTime": "%2", "durationMillis": %3,
        "distanceMeters": 20000, "deviceId": "BENCH01", "exercises": [{"startTime": "%1",
        "stopTime": "%2", "distanceMeters": 20000, "sport": "RUNNING",
        "autoLaps": [{"durationMillis": 600000}, {"durationMillis": 600000}],
        "samples": {"samples": [{"type": "HEART_RATE", "intervalMillis": 1000, "values": [)")
               .arg(from, to)
               .arg(int64_t(seconds) * 1000)
               .toUtf8()
        + hr + R"(]}, {"type": "SPEED", "intervalMillis": 1000, "values": [)" + speed + "]}]}}]}";
}

// Sixteen changes, 30 minutes apart from PT0M to PT450M, fill the 8 hours from 23:00 to 07:00.
// Stages alternate: m = 30 gives 1, which is odd, so REM; m = 60 gives NONREM2.
QByteArray nightJson(const QDate &day)
{
    const QString d = day.toString(Qt::ISODate);
    QByteArray changes;
    for (int m = 0; m < 480; m += 30)
        changes += QStringLiteral(R"(%1{"offsetFromStart": "PT%2M", "state": "%3"})")
                       .arg(m ? QStringLiteral(",") : QString())
                       .arg(m)
                       .arg((m / 30) % 2 ? QStringLiteral("REM") : QStringLiteral("NONREM2"))
                       .toUtf8();
    return QStringLiteral(R"([{"night": "%1", "evaluation": {"sleepType": "SLEEP",
        "sleepSpan": "PT8H"}, "sleepResult": {"hypnogram": {"sleepStart": "%1T23:00:00",
        "sleepEnd": "%2T07:00:00", "deviceId": "BENCH01", "sleepStateChanges": [)")
               .arg(d, day.addDays(1).toString(Qt::ISODate))
               .toUtf8()
        + changes + "]}}}]";
}

// 288 samples, five minutes apart: m = 615 becomes 10:15 with 615 % 97 = 33 steps. The summary's
// stepCount is a constant and does not follow from the samples.
QByteArray activityJson(const QDate &day)
{
    QByteArray steps;
    for (int m = 0; m < 1440; m += 5)
        steps += QStringLiteral(R"(%1{"localTime": "%2:%3:00", "value": %4})")
                     .arg(m ? QStringLiteral(",") : QString())
                     .arg(m / 60, 2, 10, QLatin1Char('0'))
                     .arg(m % 60, 2, 10, QLatin1Char('0'))
                     .arg(m % 97)
                     .toUtf8();
    return QStringLiteral(
               R"({"date": "%1", "summary": {"stepCount": 9000}, "samples": {"steps": [)")
               .arg(day.toString(Qt::ISODate))
               .toUtf8()
        + steps + "]}}";
}

// One sample a minute, timed in seconds from midnight: m = 90 gives 5400 and a rate of 55 + 10 =
// 65.
QByteArray heartRateJson(const QDate &day)
{
    QByteArray samples;
    for (int m = 0; m < 1440; ++m)
        samples += QStringLiteral(R"(%1{"heartRate": %2, "secondsFromDayStart": %3})")
                       .arg(m ? QStringLiteral(",") : QString())
                       .arg(55 + m % 40)
                       .arg(m * 60)
                       .toUtf8();
    return QStringLiteral(R"({"deviceDays": [{"date": "%1", "samples": [)")
               .arg(day.toString(Qt::ISODate))
               .toUtf8()
        + samples + "]}]}";
}

// Dates the night by its morning: the samples begin at 23:40 on the day before, whereas nightJson
// starts its sleep on the evening of the date it names.
QByteArray recoveryJson(const QDate &day)
{
    return QStringLiteral(R"([{"night": "%1", "ansStatus": 3, "ansRate": 4,
        "meanNightlyRecoveryRmssd": 41, "hrvData": [{"startTime": "%2T23:40:00",
        "samples": [40, 41.5, 42, 43, 44]}]}])")
        .arg(day.toString(Qt::ISODate), day.addDays(-1).toString(Qt::ISODate))
        .toUtf8();
}

struct ExportFixture
{
    QString folder;
    int files = 0;
};

// Written once, shared by every run.
const ExportFixture &exportFolder()
{
    static const ExportFixture fixture = [] {
        ExportFixture f;
        f.folder = QDir::tempPath() + QStringLiteral("/polar_bench_export");
        // Files left by an earlier run with more sessions would be imported too, yet be missing
        // from the count below.
        QDir(f.folder).removeRecursively();
        must(QDir().mkpath(f.folder));
        const int sessions = sessionCount();
        for (int i = 0; i < sessions; ++i)
            write(f.folder
                    + QStringLiteral("/training-session-%1-%2.json")
                          .arg(kFirstDay.addDays(i / 3).toString(Qt::ISODate), uuid(1, i)),
                sessionJson(i));
        for (int d = 0; d < kDays; ++d) {
            const QDate day = kFirstDay.addDays(d);
            const QString date = day.toString(Qt::ISODate);
            write(f.folder + QStringLiteral("/sleep_result_%1.json").arg(date), nightJson(day));
            write(f.folder + QStringLiteral("/activity-%1-%2.json").arg(date, uuid(2, d)),
                activityJson(day));
            write(f.folder + QStringLiteral("/247ohr_%1.json").arg(date), heartRateJson(day));
            write(f.folder + QStringLiteral("/nightly_recovery_%1.json").arg(date),
                recoveryJson(day));
        }
        // Four files are written per day besides the sessions, so the default is 1000 + 4 * 365 =
        // 2460.
        f.files = sessions + 4 * kDays;
        return f;
    }();
    return fixture;
}

void BM_ImportPolarExport(benchmark::State &state)
{
    const ExportFixture &fixture = exportFolder();
    bench::RunFigures figures;
    for (auto _ : state) {
        state.PauseTiming();
        bench::ImportStores stores(QStringLiteral("polar_import_stores"), false);
        if (!stores.failure.isEmpty()) {
            state.SkipWithError(qPrintable(stores.failure));
            return;
        }
        PolarHistoryImportServices services;
        services.database = stores.database;
        services.registry = &stores.registry;
        services.sessions = stores.sessions;
        services.sleepSamples = stores.sleepSamples;
        services.extractionRoot = QDir::tempPath() + QStringLiteral("/polar_extraction");
        QEventLoop loop;
        bench::RunPulse pulse(loop);
        // Set by the worker and polled by the timer, so quit is called on the loop's own thread.
        // The polling can add up to about 20 ms to the measured time.
        std::atomic<bool> done = false;
        QTimer finished;
        finished.setInterval(20);
        QObject::connect(&finished, &QTimer::timeout, &loop, [&] {
            if (done)
                loop.quit();
        });
        std::optional<Result<PolarImportCounts>> result;
        // Where the run's time goes: the files are taken by kind, 24/7 heart rate and nightly
        // recovery first, then in name order activity days, nights and training sessions.
        QElapsedTimer run;
        // One slot for each count of finished files from 0 to the total, both included; -1 marks a
        // count not reported yet.
        std::vector<qint64> stepAt(size_t(fixture.files) + 1, -1);
        const PolarImportProgress progress = [&](double fraction, const QString &) {
            // Rounded, not truncated, because a fraction such as 365/2460 multiplied back may land
            // just under 365. The first report of a count is the one that stays.
            const auto n = size_t(std::lround(fraction * fixture.files));
            if (n < stepAt.size() && stepAt[n] < 0)
                stepAt[n] = run.elapsed();
        };
        state.ResumeTiming();

        run.start();
        pulse.start();
        finished.start();
        // Captures the locals by reference, which holds because the join comes before they go out
        // of scope. The result has to be stored before done is set.
        std::thread worker([&] {
            PolarHistoryDataParseAndSave driver(services);
            result = driver.parseAndSaveHistoryData(
                {PolarHistoryFileType::activity, PolarHistoryFileType::trainingSession,
                    PolarHistoryFileType::hr247, PolarHistoryFileType::sleepResult,
                    PolarHistoryFileType::sleepScore},
                progress, false, fixture.folder);
            done = true;
        });
        loop.exec();
        worker.join();
        pulse.stop();

        state.PauseTiming();
        const qint64 endMs = run.elapsed();
        figures.add(fixture.files, pulse);
        // Seconds between two file counts. A start of 0 means the start of the run, and an end
        // beyond the last slot means endMs.
        const auto phase = [&](const char *name, size_t from, size_t to) {
            const qint64 start = from ? stepAt[from] : 0;
            const qint64 end = to < stepAt.size() ? stepAt[to] : endMs;
            state.counters[name] = double(end - start) / 1000.0;
        };
        // The boundaries fall at 365, 730, 1095 and 1460 files and must follow the driver's order
        // of kinds; a change there needs the same change here. Training passes the slot count as
        // its end, so it runs to endMs.
        phase("hr247_s", 0, kDays);
        phase("recovery_s", kDays, 2 * kDays);
        phase("activity_s", 2 * kDays, 3 * kDays);
        phase("nights_s", 3 * kDays, 4 * kDays);
        phase("training_s", 4 * kDays, stepAt.size());
        // The empty check has to come first, since the optional is dereferenced right after it.
        if (!result || result->isFailure()
            || stores.countRows("training_sessions") != sessionCount()
            || stores.countRows("polar_sleeps") != kDays) {
            state.SkipWithError("not every record was saved");
            return;
        }
        stores.samples->close();
        state.ResumeTiming();
    }
    figures.report(state, fixture.files);
}

// Real time, because the import runs on another thread, whose work the main thread's CPU time
// would leave out.
BENCHMARK(BM_ImportPolarExport)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace velmora::polar_bench
