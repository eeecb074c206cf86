// A whole Garmin Connect export through the import's controller, as the dialog starts it: a zip
// of 1,000 FIT rides of 1 to 6 hours at 1 Hz (in an uploaded-file archive, as the maker packs
// them), 365 sleep and 365 monitoring FIT files, and the sleep and daily summary JSON of the same
// year, saved end to end in both stores with the analytics every session save runs, training
// files on four workers. Reports files per second overall, the peak resident memory of the run
// and the longest the interface thread went without turning its event loop. Aims: at least 120
// files per second, under 800 MB, and an interface thread that never waits.
//
// VELMORA_BENCH_GARMIN_RIDES overrides the number of rides for a quick run;
// VELMORA_BENCH_GARMIN_KEEP_ZIP=1 keeps the written export and takes it again in later runs of
// the same number of rides (making it takes longer than the import).

#include "export_import_run.h"
#include "features/integrations/garmin/garmin_integration_info_controller.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "models/fit/profile/messages/wellness_and_settings_messages.h"
#include "support/fit_ride.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include <benchmark/benchmark.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cstdlib>
#include <numeric>

namespace velmora {
namespace {

constexpr int64_t kFirstStartMs = 1420099200000; // 2015-01-01 08:00 UTC
constexpr int kDays = 365;
const QDate kFirstDay(2015, 1, 1);

int rideCount()
{
    const char *env = std::getenv("VELMORA_BENCH_GARMIN_RIDES");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 1000;
}

bool keepZip()
{
    const char *env = std::getenv("VELMORA_BENCH_GARMIN_KEEP_ZIP");
    return env && std::atoi(env) > 0;
}

void must(bool ok)
{
    if (!ok)
        std::abort();
}

QByteArray bytesOf(const FitFileBuilder &builder)
{
    auto file = builder.build();
    must(file.isSuccess());
    auto bytes = file.value().toBytes();
    must(bytes.isSuccess());
    return bytes.value();
}

int64_t midnightMs(int day)
{
    return QDateTime(kFirstDay.addDays(day), QTime(0, 0)).toMSecsSinceEpoch();
}

// A night from 23:00 to 06:30 with a sleep level every minute, cycling light, deep, REM.
QByteArray sleepFile(int day)
{
    FitFileBuilder builder;
    FileIdMessage id;
    must(bool(id.setValue(0, int64_t(49))));
    must(bool(builder.add(id)));
    const int64_t start = midnightMs(day) + 23 * 3'600'000LL;
    for (int minute = 0; minute <= 450; ++minute) {
        SleepLevelMessage m;
        must(bool(m.setValue(253, start + int64_t(minute) * 60'000)));
        must(bool(m.setValue(0, int64_t(minute == 450 ? 0 : 1 + (minute / 30) % 3))));
        must(bool(builder.add(m)));
    }
    return bytesOf(builder);
}

// A day of monitoring: steps every 15 minutes and a heart rate every minute.
QByteArray monitoringFile(int day)
{
    FitFileBuilder builder;
    FileIdMessage id;
    must(bool(id.setValue(0, int64_t(32))));
    must(bool(builder.add(id)));
    const int64_t start = midnightMs(day);
    for (int minute = 0; minute < 1440; ++minute) {
        MonitoringMessage m;
        must(bool(m.setValue(253, start + int64_t(minute) * 60'000)));
        if (minute % 15 == 0)
            must(bool(m.setValue(3, int64_t(40 * minute))));
        else
            must(bool(m.setValue(27, int64_t(55 + minute % 40))));
        must(bool(builder.add(m)));
    }
    return bytesOf(builder);
}

QByteArray sleepJson()
{
    QByteArray out = "[";
    for (int d = 0; d < kDays; ++d) {
        const QDate date = kFirstDay.addDays(d);
        out += QStringLiteral(R"(%1{"calendarDate": "%2", "sleepStartTimestampGMT": "%2T21:00:00.0",
            "sleepEndTimestampGMT": "%3T04:30:00.0", "deepSleepSeconds": 5400})")
                   .arg(d ? QStringLiteral(",") : QString(), date.toString(Qt::ISODate),
                       date.addDays(1).toString(Qt::ISODate))
                   .toUtf8();
    }
    return out + "]";
}

QByteArray udsJson()
{
    QByteArray out = "[";
    for (int d = 0; d < kDays; ++d)
        out += QStringLiteral(R"(%1{"calendarDate": "%2", "totalSteps": %3})")
                   .arg(d ? QStringLiteral(",") : QString(),
                       kFirstDay.addDays(d).toString(Qt::ISODate))
                   .arg(6000 + d)
                   .toUtf8();
    return out + "]";
}

bool addEntry(QuaZip &zip, const QString &name, const QByteArray &bytes, bool deflate)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, deflate ? Z_DEFLATED : 0,
            Z_DEFAULT_COMPRESSION))
        return false;
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    return ok && file.getZipError() == 0;
}

struct ExportFixture
{
    QString zip;
    int files = 0;
};

// Written once, shared by every run.
const ExportFixture &exportZip()
{
    static const ExportFixture fixture = [] {
        ExportFixture f;
        const int rides = rideCount();
        f.files = rides + 2 * kDays + 2;
        // A kept export goes beside the run's own temporary folder, which goes when the run ends.
        const QString folder
            = keepZip() ? QFileInfo(QDir::tempPath()).absolutePath() : QDir::tempPath();
        f.zip = folder + QStringLiteral("/garmin_export_%1.zip").arg(rides);
        if (keepZip() && QFile::exists(f.zip))
            return f;
        std::vector<int> indexes(size_t(rides + 2 * kDays));
        std::iota(indexes.begin(), indexes.end(), 0);
        std::vector<QByteArray> contents(indexes.size());
        QStringList names(qsizetype(indexes.size()));
        QtConcurrent::blockingMap(indexes, [&](int i) {
            if (i < rides) {
                contents[size_t(i)]
                    = buildFitRide({.startMs = kFirstStartMs + int64_t(i) * 86'400'000 / 3,
                        .seconds = (1 + i % 6) * 3600,
                        .phase = i,
                        .lapSeconds = 600,
                        .sessionTotals = true});
                names[i] = QStringLiteral("activities/user_%1.fit").arg(10'000'000 + i);
            } else if (i < rides + kDays) {
                const int day = i - rides;
                contents[size_t(i)] = sleepFile(day);
                names[i] = QStringLiteral("wellness/user_sleep_%1.fit")
                               .arg(kFirstDay.addDays(day).toString(Qt::ISODate));
            } else {
                const int day = i - rides - kDays;
                contents[size_t(i)] = monitoringFile(day);
                names[i] = QStringLiteral("wellness/user_%1_monitoring.fit")
                               .arg(kFirstDay.addDays(day).toString(Qt::ISODate));
            }
        });
        const QString upload = QDir::tempPath() + QStringLiteral("/UploadedFiles_0-_Part1.zip");
        {
            QuaZip inner(upload);
            must(inner.open(QuaZip::mdCreate));
            for (size_t i = 0; i < contents.size(); ++i)
                must(addEntry(inner, names[qsizetype(i)], contents[i], true));
            inner.close();
            must(inner.getZipError() == 0);
        }
        contents.clear();
        QuaZip outer(f.zip);
        must(outer.open(QuaZip::mdCreate));
        QFile uploaded(upload);
        must(uploaded.open(QIODevice::ReadOnly));
        // The uploads are packed already: stored as they are.
        must(addEntry(outer,
            QStringLiteral("DI_CONNECT/DI-Connect-Uploaded-Files/UploadedFiles_0-_Part1.zip"),
            uploaded.readAll(), false));
        uploaded.close();
        QFile::remove(upload);
        must(addEntry(outer, QStringLiteral("DI_CONNECT/DI-Connect-Wellness/2015_sleepData.json"),
            sleepJson(), true));
        must(addEntry(outer,
            QStringLiteral("DI_CONNECT/DI-Connect-Aggregator/UDSFile_2015-01-01_2016-01-01.json"),
            udsJson(), true));
        outer.close();
        must(outer.getZipError() == 0);
        return f;
    }();
    return fixture;
}

void BM_ImportGarminExport(benchmark::State &state)
{
    const ExportFixture &fixture = exportZip();
    bench::RunFigures figures;
    for (auto _ : state) {
        state.PauseTiming();
        bench::ImportStores stores(QStringLiteral("garmin_import_stores"), true);
        if (!stores.failure.isEmpty()) {
            state.SkipWithError(qPrintable(stores.failure));
            return;
        }
        GarminIntegrationInfoController controller(
            [&] {
                GarminHistoryImportServices s;
                s.database = stores.database;
                s.sessions = stores.sessions;
                s.sleepSamples = stores.sleepSamples;
                s.extractionRoot = QDir::tempPath() + QStringLiteral("/garmin_extraction");
                s.trainingWorkers = 4;
                return s;
            },
            {});
        controller.selectedPath = fixture.zip;
        controller.importDailyActivity = true;
        controller.importSleepData = true;
        controller.importAllDates = true;
        QEventLoop loop;
        QObject::connect(&controller, &GarminIntegrationInfoController::importFinished, &loop,
            &QEventLoop::quit);
        bench::RunPulse pulse(loop);
        // Where the run's time goes: until the files are listed (the archives unpacked), the
        // training files, and the nights and days after them.
        QElapsedTimer run;
        qint64 listedMs = -1, trainingMs = -1;
        QObject::connect(&controller, &GarminIntegrationInfoController::changed, &loop, [&] {
            const QString text = controller.importStatusText();
            if (listedMs < 0 && text == QLatin1String("Merging data..."))
                listedMs = run.elapsed();
            if (trainingMs < 0
                && controller.importProgress() >= 0.3 + 0.4 * rideCount() / fixture.files - 1e-9
                && text.startsWith(QLatin1String("Processing files")))
                trainingMs = run.elapsed();
        });
        state.ResumeTiming();

        run.start();
        pulse.start();
        controller.importHistoricalData();
        loop.exec();
        pulse.stop();

        state.PauseTiming();
        figures.add(fixture.files, pulse);
        state.counters["listing_s"] = double(listedMs) / 1000.0;
        state.counters["training_s"] = double(trainingMs - listedMs) / 1000.0;
        state.counters["wellness_s"] = double(run.elapsed() - trainingMs) / 1000.0;
        if (stores.countRows("training_sessions") != rideCount()
            || stores.countRows("garmin_sleeps") != kDays
            || stores.countRows("garmin_daily_activity_entities") != kDays) {
            state.SkipWithError(qPrintable(QStringLiteral("not every record was saved: %1")
                                               .arg(controller.importStatusText())));
            return;
        }
        stores.samples->close();
        state.ResumeTiming();
    }
    figures.report(state, fixture.files);
}

BENCHMARK(BM_ImportGarminExport)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace velmora
