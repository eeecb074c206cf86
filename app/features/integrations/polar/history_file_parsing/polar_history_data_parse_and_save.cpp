/*
 * Reads the JSON files of an unpacked or zipped Polar export and stores what they hold, returning
 * counts by kind of data. A bounded pipeline reads files on the calling thread, parses them on a
 * private thread pool and consumes the results back on the calling thread in file order. Heart
 * rate, nightly recovery and sleep scores go first, because the later pass over activity days,
 * training sessions and nights reads what they collected. Days and nights are saved through
 * grouped saves and sessions through a batch, so counts and progress steps are often made later
 * than the parse. A failure in one file is logged and the run goes on, while a failure of the run
 * itself still passes through the cleanup at the end.
 */
#include "features/integrations/polar/history_file_parsing/polar_history_data_parse_and_save.h"

#include "core/foundation/l10n/texts/toast_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/integrations.h"
#include "core/foundation/types/json.h"
#include "core/foundation/utils/capped_file_reader.h"
#include "features/daily/activity/polar/polar_activity_sync.h"
#include "features/daily/generic_period/generic_period.h"
#include "features/integrations/history_import/export_files.h"
#include "features/integrations/history_import/grouped_saves.h"
#include "features/integrations/polar/history_file_parsing/polar_activity_parser.h"
#include "features/integrations/polar/history_file_parsing/polar_path_discovery.h"
#include "features/integrations/polar/history_file_parsing/polar_sleep_parser.h"
#include "features/integrations/polar/history_file_parsing/polar_training_parser.h"
#include "features/integrations/sync_loading_controller.h"
#include "features/sleep/data/repositories/save_sleep.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/hr/period_samples_store.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"
#include "stores/training/data/training_session_repository.h"

#include <QDate>
#include <QDir>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <set>
#include <stdexcept>

namespace velmora {

namespace {

// Whether the table holds a row of that key before it is written: a re-import then says what it
// found already there instead of counting it as new.
bool storedAlready(VelmoraDatabase &database, const char *table, const char *key, const Value &v)
{
    // Table and column names are pasted into the SQL text, so callers must pass fixed names from
    // the code. The value itself is bound as a parameter.
    auto found = database.select(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                     .arg(QLatin1String(table), QLatin1String(key)),
        {v});
    // A failed lookup answers false, so the row is then counted as new. The answer affects the
    // counts and not whether the save runs.
    return found.isSuccess() && !found.value().isEmpty();
}

const QString kPolar = QStringLiteral("polar");
// Parses in flight at once: enough to keep four threads busy while the saves run, few enough
// that a run of long sessions holds only a handful of them in memory.
constexpr size_t kParseWindow = 8;

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Carries the failure of one file. Thrown inside a parse, it is kept in the future and comes out
// again at `get()` on the importing thread, where the pipeline logs it against the path.
struct FileError : std::runtime_error
{
    explicit FileError(const QString &what) : std::runtime_error(what.toStdString()) { }
};

QString readText(const QString &path)
{
    // The read has a size cap, and a file refused by it fails like one that cannot be opened.
    // Bytes that are not valid UTF-8 do not throw here; they become replacement characters, and
    // the parser then judges the text.
    auto bytes = readRegularFileCapped(path);
    if (bytes.isFailure())
        throw FileError(bytes.error().message);
    return QString::fromUtf8(bytes.value());
}

// Turns a failed `Result` into an exception, so that parse code can return plain values through
// the pool's futures and have one way to fail. The argument is taken by value, which lets the
// content be moved out.
template<typename T> T valueOrThrow(Result<T> result)
{
    if (result.isFailure())
        throw FileError(result.error().message);
    return std::move(result.value());
}

/// "activity-2024-03-05-…json" gives 5 March 2024; a part that is no plain integer fails.
QDate activityDate(const QString &fileName)
{
    const QStringList parts = fileName.split(QLatin1Char('-'));
    // The parts at 1, 2 and 3 are read below, so at least four are needed: "activity", "2024",
    // "03" and "05" or "05.json".
    if (parts.size() < 4)
        throw FileError(QStringLiteral("No date in activity file name: ") + fileName);
    int ymd[3];
    for (int i = 0; i < 3; ++i) {
        QString part = parts[i + 1];
        // The day may be the last part and then still carries the ending: "05.json" is cut to
        // "05". A day followed by another dash passes unchanged.
        if (i == 2)
            part = part.section(QLatin1Char('.'), 0, 0);
        bool ok = false;
        ymd[i] = part.toInt(&ok);
        // `toInt` alone would accept a sign or surrounding blanks, such as "+5", so each character
        // must be a digit as well.
        if (!ok || part.isEmpty()
            || !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
            throw FileError(QStringLiteral("No date in activity file name: ") + fileName);
    }
    // Three integers need not be a date: 2024, 2, 30 passes the loop and is refused here.
    const QDate date(ymd[0], ymd[1], ymd[2]);
    if (!date.isValid())
        throw FileError(QStringLiteral("No date in activity file name: ") + fileName);
    return date;
}

/// A pool of the run's own: its threads only parse and wait on nothing. Stopped on every way
/// out; queued parses are dropped and a running one is let finish, as it holds only copies.
class ParsePool
{
public:
    explicit ParsePool(int threads) : m_pool(std::make_unique<QThreadPool>())
    {
        // A worker count of zero or below still gives one thread.
        m_pool->setMaxThreadCount(std::max(1, threads));
        m_pool->setObjectName(QStringLiteral("polar-import-parse"));
    }
    ~ParsePool()
    {
        // The queue is cleared before the wait; the other way round, the wait would last until the
        // queued parses had run too. Their futures are then left without a result, so nobody may
        // wait on one after this point.
        m_pool->clear();
        m_pool->waitForDone();
    }

    template<typename F> auto run(F work) -> std::future<decltype(work())>
    {
        using R = decltype(work());
        // A `packaged_task` can be moved but not copied, while the pool's callable must be
        // copyable, hence the shared pointer. The queued lambda owns a share, so the task lives
        // until it has run. An exception from `work` ends up in the future instead of escaping on
        // the pool's thread.
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(work));
        auto future = task->get_future();
        m_pool->start([task] { (*task)(); });
        return future;
    }

private:
    std::unique_ptr<QThreadPool> m_pool;
};

} // namespace

// Adds to the count of a key and creates it on first use. Entries are kept as a plain list, so
// they stay in the order in which the keys were first raised.
void PolarImportCounts::raise(const QString &key, int64_t by)
{
    for (auto &[k, v] : entries)
        if (k == key) {
            v += by;
            return;
        }
    entries.emplace_back(key, by);
}

// Drops the key itself, so `contains` turns false; setting the count to zero would leave it
// listed. A key that is not there is no error.
void PolarImportCounts::remove(const QString &key)
{
    std::erase_if(entries, [&](const auto &e) { return e.first == key; });
}

// A missing key reads as 0, the same as a stored 0; `contains` tells the two apart.
int64_t PolarImportCounts::value(const QString &key) const
{
    for (const auto &[k, v] : entries)
        if (k == key)
            return v;
    return 0;
}

bool PolarImportCounts::contains(const QString &key) const
{
    return std::any_of(
        entries.begin(), entries.end(), [&](const auto &e) { return e.first == key; });
}

// Services that turn out to be null are dealt with where they are used: without a database the
// whole run fails, without a session store the session files fail one by one, and without a
// reporter nothing is reported.
PolarHistoryImportServices PolarHistoryImportServices::fromRegistry(ServiceRegistry &registry)
{
    PolarHistoryImportServices s;
    s.database = registry.find<VelmoraDatabase>();
    s.registry = &registry;
    s.sessions = registry.tryFind<TrainingSessionRepository>();
    // Without a sample store the sink's writes fail and each night is reported and skipped.
    s.sleepSamples = makeSleepSampleSink(std::make_shared<SleepSamplesRepository>(registry));
    s.reporter = registry.tryFind<SyncLoadingController>();
    return s;
}

PolarHistoryDataParseAndSave::PolarHistoryDataParseAndSave(
    PolarHistoryImportServices services, Logger &logger)
    : m_services(std::move(services)), m_logger(logger)
{
}

PolarHistoryDataParseAndSave::~PolarHistoryDataParseAndSave() = default;

void PolarHistoryDataParseAndSave::removeLeftoverExtractions(
    const QString &extractionRoot, Logger &logger)
{
    // The prefix must stay the same as the one `PolarArchiveUtils` passes to its base class, or
    // the folders of earlier runs would no longer be recognised here.
    ExportArchiveUtils::removeUnownedExtractions(
        extractionRoot, QStringLiteral("polar_extract_"), logger);
}

Result<PolarImportCounts> PolarHistoryDataParseAndSave::parseAndSaveHistoryData(
    const std::vector<PolarHistoryFileType> &callerKinds, const PolarImportProgress &progress,
    bool overrideExisting, const QString &exportPath, const PolarImportRange &range)
{
    using Kind = PolarHistoryFileType;
    PolarImportCounts counts;
    // Declared outside `run`, as are the counts, so the cleanup can still delete the extracted
    // folders after `run` has failed or thrown.
    QStringList tempDirectories;
    const auto report = [&](double fraction, const QString &text) {
        if (progress)
            progress(fraction, text);
    };
    // Asked between files, not within one. Without a callback the import cannot be stopped.
    const auto stopped = [&] { return m_services.stopRequested && m_services.stopRequested(); };
    const QString root = m_services.extractionRoot.isEmpty()
        ? ExportArchiveUtils::defaultExtractionRoot()
        : m_services.extractionRoot;
    if (m_services.reporter)
        m_services.reporter->startSync(PolarIntegration());

    // Works on a copy, since kinds are added below. `callerKinds` stays as asked for and decides
    // at the end which counts are handed back.
    std::vector<Kind> kinds = callerKinds;
    const auto holds = [](const std::vector<Kind> &list, Kind kind) {
        return std::find(list.begin(), list.end(), kind) != list.end();
    };
    // Sleep nights are parsed together with heart rate and recovery data, so asking for sleep
    // pulls in both. A request for `sleepResult` alone becomes `sleepResult`, `hr247` and
    // `nightlyRecovery`. The heart rate read this way is saved too; just its counts are taken out
    // again at the end.
    if (holds(kinds, Kind::sleepResult)) {
        if (!holds(kinds, Kind::hr247)) {
            m_logger.debug(
                QStringLiteral("Adding HR 24/7 processing for sleep metrics calculation"));
            kinds.push_back(Kind::hr247);
        }
        if (!holds(kinds, Kind::nightlyRecovery)) {
            m_logger.debug(
                QStringLiteral("Adding Nightly Recovery processing for sleep metrics calculation"));
            kinds.push_back(Kind::nightlyRecovery);
        }
    }

    // Does the whole import. Pool, groups, batch and store modes are its locals, so they are gone
    // on every way out before the code after it deletes the files.
    auto run = [&]() -> VoidResult {
        if (!m_services.database)
            return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
        VelmoraDatabase &database = *m_services.database;
        // Thousands of small sample writes: each runs on this thread alone (handing every one
        // to the store's helper threads costs more than the write), and one checkpoint at the
        // end folds them all into the file.
        std::shared_ptr<DuckDBService> sampleStore
            = m_services.registry ? registeredSampleStore(*m_services.registry) : nullptr;
        if (!sampleStore && m_services.sessions)
            sampleStore = m_services.sessions->sampleStore();
        // The deferral is declared first and therefore ends last, after the bulk mode and after
        // the groups and the batch declared further down.
        std::optional<DuckDBService::CheckpointDeferral> deferral;
        std::optional<DuckDBService::BulkWrites> bulk;
        if (sampleStore) {
            deferral.emplace(sampleStore.get());
            if (sampleStore->isInitialized())
                bulk.emplace(sampleStore.get());
        }
        // Filled just for an import that keeps existing sessions. With `overrideExisting` it stays
        // empty, so no session file is skipped for its id.
        std::set<QString> knownIds;
        if (holds(kinds, Kind::trainingSession) && !overrideExisting) {
            auto rows = database.select(
                QStringLiteral("SELECT id FROM training_sessions WHERE integration = ?"), {kPolar});
            // A failed lookup ends the run. Going on with an empty set would treat every stored
            // session as unknown and parse its file again.
            if (rows.isFailure())
                return rows.error();
            for (const ValueMap &row : rows.value())
                knownIds.insert(row.value(u"id").toDisplayString());
        }

        ParsePool pool(m_services.parseWorkers);
        // Comes before the discovery, so that no folder unpacked for this run exists yet when old
        // ones are cleared.
        removeLeftoverExtractions(root, m_logger);
        report(0.0, tx(l10n::importDiscovering));
        PolarPathDiscovery discovery(root, {}, m_logger);
        auto found = discovery.discoverJsonFilePaths(exportPath);
        if (found.isFailure())
            return found.error();
        // Noted as soon as the discovery has succeeded, so that a failure in any later step still
        // leaves the list for the cleanup.
        tempDirectories = found.value().tempDirectories;

        // Case-sensitive ending and kind, as the export names its files.
        QStringList files;
        for (const QString &folder : found.value().jsonDirectories) {
            // A folder that cannot be scanned costs its own files and no others.
            if (!ExportFolders::isFolder(folder)) {
                m_logger.warning(QStringLiteral("Failed to scan directory: %1").arg(folder));
                continue;
            }
            for (const QString &path : ExportFolders::regularFiles(folder)) {
                const Kind kind = PolarHistoryFiles::getFileType(ExportFolders::lastSegment(path));
                if (path.endsWith(QLatin1String(".json")) && kind != Kind::unknown
                    && holds(kinds, kind))
                    files.push_back(path);
            }
        }
        const auto kindOf = [](const QString &path) {
            return PolarHistoryFiles::getFileType(ExportFolders::lastSegment(path));
        };
        // Picks from the files already filtered by the wanted kinds, keeping their order. A kind
        // that is not imported gives an empty list, and its pipeline then does nothing.
        const auto ofKind = [&](std::initializer_list<Kind> wanted) {
            QStringList out;
            for (const QString &path : files)
                if (std::find(wanted.begin(), wanted.end(), kindOf(path)) != wanted.end())
                    out.push_back(path);
            return out;
        };

        int processed = 0;
        const double total = double(files.size());
        // Marks one file as done. With 200 files the fiftieth step reports 0.25 and the text gets
        // 25. Skipped and failed files stay in the total but make no step, so 180 steps out of 200
        // end at 0.9.
        const auto step = [&] {
            ++processed;
            if (total > 0) {
                const double fraction = double(processed) / total;
                report(
                    fraction, tx(l10n::importProcessingPercent).arg(std::lround(fraction * 100.0)));
            }
        };
        report(0.1, tx(l10n::importProcessing));

        // Reads each file here, parses it on the pool and hands the results back here in file
        // order, a few parses ahead. A file whose read, parse or save fails is logged with
        // `failure` and makes no progress step.
        const auto pipeline = [&](const QStringList &paths, const auto &parse, const auto &consume,
                                  const QString &failure) {
            using Future = decltype(pool.run([&] { return parse(QString(), QString()); }));
            // Holds the parses in the order of their files. Results are taken from the front, so a
            // quick parse waits for slower ones ahead of it, and where two files cover the same
            // night the later one is consumed last.
            std::deque<std::pair<QString, Future>> inFlight;
            const auto finishOne = [&] {
                // The entry is taken out of the queue before `get()`, which may throw. A failed
                // file is thereby already removed and cannot be waited on twice.
                auto [path, future] = std::move(inFlight.front());
                inFlight.pop_front();
                try {
                    // `consume` returns true when the file is finished. It returns false when its
                    // save is still waiting in a group or a batch, which then makes the step
                    // itself.
                    if (consume(path, future.get()))
                        step();
                } catch (const std::exception &e) {
                    m_logger.warning(QStringLiteral("%1: %2").arg(failure, path), errorText(e));
                }
            };
            for (const QString &path : paths) {
                // A stop ends the reading of further files, but the parses already in flight are
                // still consumed below and their data saved.
                if (stopped())
                    break;
                try {
                    QString text = readText(path);
                    // The lambda gets its own copies of parser, text and path, because it runs on
                    // another thread while this loop moves on.
                    inFlight.emplace_back(path, pool.run([parse, text = std::move(text), path] {
                        return parse(text, path);
                    }));
                } catch (const std::exception &e) {
                    m_logger.warning(QStringLiteral("%1: %2").arg(failure, path), errorText(e));
                }
                // Keeps the window bounded. Once the eighth parse is queued, the first is waited
                // for, leaving seven in flight while the next file is read.
                while (inFlight.size() >= kParseWindow)
                    finishOne();
            }
            // Drains the rest before returning. The later phases rely on this: when one pipeline
            // call is over, everything it collected is complete.
            while (!inFlight.empty())
                finishOne();
        };

        // The parsers log from the pool's threads; loggers take calls from any thread.
        Logger *logger = &m_logger;
        // 24/7 heart rate and nightly recovery: the sleep phase reads both.
        auto context = std::make_shared<PolarSleepContext>();
        // The sleep parsers are called without a range argument; it reaches them through the
        // context.
        context->range = range;
        // Average, highest and lowest reading by local day, in this order. The activity save reads
        // them by index, so the order has to match there.
        std::map<QDate, std::array<int64_t, 3>> dailyHr;
        // Days, activity days and nights are committed in groups; each is counted, and its file
        // makes its progress step, once its group (or its own save after a failed group) has
        // committed.
        std::optional<DeviceService> devices;
        devices.emplace(database);
        GroupedSaves group(database, sampleStore);
        pipeline(
            ofKind({Kind::hr247}),
            [range, logger](const QString &text, const QString &) {
                return valueOrThrow(
                    PolarHistoryHrDataParser::parseHrDataFromJsonString(text, range, *logger));
            },
            [&](const QString &path, std::vector<ContinuousHrData> days) {
                std::vector<std::vector<GenericPeriodEntity>> toSave;
                for (const ContinuousHrData &day : days) {
                    const auto periods = continuousHrToGenericPeriodEntities(day);
                    std::vector<int64_t> kept;
                    // Readings are cut to whole numbers and those below 1 are left out of the
                    // day's figures: 0, 60, 80 and 101 leave three values, which give average 80,
                    // highest 101 and lowest 60. A day with nothing left gets no entry.
                    for (const auto &p : periods)
                        if (int64_t(p.value) >= 1)
                            kept.push_back(int64_t(p.value));
                    if (!kept.empty()) {
                        double sum = 0;
                        for (int64_t v : kept)
                            sum += double(v);
                        dailyHr[day.date.toLocal().date()]
                            = {std::lround(sum / double(kept.size())),
                                *std::max_element(kept.begin(), kept.end()),
                                *std::min_element(kept.begin(), kept.end())};
                    }
                    // The sleep phase receives the periods unfiltered, including values left out
                    // of the daily figures.
                    context->heartRate.insert(
                        context->heartRate.end(), periods.begin(), periods.end());
                    toSave.push_back(periods);
                }
                // The save and the callback after it are separate closures that run after this
                // function has returned, so they share their counters on the heap.
                auto savedDays = std::make_shared<int64_t>(0);
                auto knownDays = std::make_shared<int64_t>(0);
                group.add(
                    {[this, savedDays, knownDays, toSave = std::move(toSave)]() -> VoidResult {
                         *savedDays = 0;
                         *knownDays = 0;
                         for (const auto &periods : toSave) {
                             // A day without periods needs no store and writes nothing, yet it
                             // counts as saved.
                             if (!periods.empty()) {
                                 if (!m_services.registry)
                                     return Failure(
                                         QStringLiteral("The sample store is not registered"),
                                         FailureKind::state);
                                 // A day stored reading by reading already is no news.
                                 if (storesHeartRateReadings(*m_services.registry, periods)) {
                                     ++*knownDays;
                                     continue;
                                 }
                                 if (VoidResult r
                                     = saveGenericPeriod(*m_services.registry, periods);
                                     r.isFailure())
                                     return r;
                             }
                             ++*savedDays;
                         }
                         return {};
                     },
                        [&, savedDays, knownDays, path](const VoidResult &saved) {
                            if (*savedDays > 0)
                                counts.raise(QStringLiteral("hr247"), *savedDays);
                            if (*knownDays > 0)
                                counts.raise(QStringLiteral("hr247Known"), *knownDays);
                            if (saved.isSuccess())
                                step();
                            else
                                m_logger.warning(
                                    QStringLiteral("Failed to process HR 24/7 file: %1").arg(path),
                                    saved.error().message);
                        }});
                // No step yet; the callback makes it after the save.
                return false;
            },
            QStringLiteral("Failed to process HR 24/7 file"));
        pipeline(
            ofKind({Kind::nightlyRecovery}),
            [range, logger](const QString &text, const QString &) {
                return PolarHistoryNightlyRecoveryParser::parseNightlyRecoveryFromJsonStringToMaps(
                    text, range, *logger);
            },
            [&](const QString &path, PolarNightlyRecoveryMaps maps) {
                m_logger.debug(QStringLiteral("Processed %1 Nightly Recovery data points and %2 "
                                              "sample sets from file %3")
                                   .arg(maps.recoveryDataPoints.size())
                                   .arg(maps.recoverySamples.size())
                                   .arg(ExportFolders::lastSegment(path)));
                // A night found in several files keeps the data of the last one consumed.
                for (auto &[night, point] : maps.recoveryDataPoints)
                    context->recoveryDataPoints.insert_or_assign(night, std::move(point));
                for (auto &[night, samples] : maps.recoverySamples)
                    context->recoverySamples.insert_or_assign(night, std::move(samples));
                // Raised once per file, unlike heart rate and sleep, which are counted by day and
                // by night.
                counts.raise(QStringLiteral("nightlyRecovery"));
                return true;
            },
            QStringLiteral("Failed to process Nightly Recovery file"));

        // Sleep scores by night text; a later file's night wins.
        auto scores = std::make_shared<std::map<QString, ValueMap>>();
        // Scores serve to complete nights, so without sleep results their files are not even read.
        if (holds(kinds, Kind::sleepResult) && holds(kinds, Kind::sleepScore))
            pipeline(
                ofKind({Kind::sleepScore}),
                [](const QString &text, const QString &) {
                    const Value decoded = valueOrThrow(parseJson(text));
                    if (!decoded.isList())
                        throw FileError(QStringLiteral("A sleep score file is not a JSON list"));
                    std::vector<std::pair<QString, ValueMap>> out;
                    // Entries that lack the night or the score result are passed over without
                    // failing the file.
                    for (const Value &e : decoded.toList())
                        if (e.isMap() && e.toMap().contains(u"night")
                            && e.toMap().contains(u"sleepScoreResult"))
                            out.emplace_back(
                                e.toMap().value(u"night").toDisplayString(), e.toMap());
                    return out;
                },
                [&](const QString &, std::vector<std::pair<QString, ValueMap>> nights) {
                    for (auto &[night, score] : nights)
                        (*scores)[night] = std::move(score);
                    return true;
                },
                QStringLiteral("Failed to process sleep score file"));

        // Activity days, training sessions and nights; the collections above are only read now.
        struct MainParsed
        {
            std::optional<DailyActivity> activity;
            std::optional<TrainingSession> session;
            std::vector<Sleep> nights;
        };
        QStringList mainFiles;
        // Sorts out files by name alone, before any is read: activity days outside the range, and
        // sessions already stored. A name without a readable date fails that file and the loop
        // goes on.
        for (const QString &path :
            ofKind({Kind::activity, Kind::trainingSession, Kind::sleepResult}))
            try {
                const QString name = ExportFolders::lastSegment(path);
                const Kind kind = kindOf(path);
                if (kind == Kind::activity
                    && !range.contains(DateTime::fromLocalDate(activityDate(name))))
                    continue;
                if (kind == Kind::trainingSession && !overrideExisting
                    && knownIds.contains(PolarHistoryDataParser::extractIdFromFilePath(path))) {
                    counts.raise(QStringLiteral("trainingSessionKnown"));
                    continue;
                }
                mainFiles.push_back(path);
            } catch (const std::exception &e) {
                m_logger.warning(
                    QStringLiteral("Failed to process file: %1").arg(path), errorText(e));
            }
        // Sessions are saved in batches, their samples in one commit per batch; a session is
        // counted once its batch is committed, so a refused save is no imported session.
        std::optional<TrainingSessionSaveBatch> batch;
        // Sessions staged in the current batch that were not merely kept as stored. They enter the
        // counts when the batch has committed.
        int64_t pendingSessions = 0;
        const auto commitSessions = [&] {
            if (!batch || batch->pendingCount() == 0)
                return;
            const VoidResult committed = batch->commit();
            if (committed.isSuccess())
                counts.raise(QStringLiteral("trainingSession"), pendingSessions);
            else
                m_logger.warning(
                    QStringLiteral("Failed to save %1 training sessions").arg(pendingSessions),
                    committed.error().message);
            // Reset after a refused commit as well, otherwise the next successful batch would
            // count the lost sessions too.
            pendingSessions = 0;
        };
        // The sessions are staged a few sessions to one database transaction; their batch's
        // commit stores their rows and samples as one step. A file makes its progress step once
        // it is staged.
        constexpr size_t kSessionsPerRowCommit = 8;
        std::deque<std::pair<QString, TrainingSession>> queuedSessions;
        // Stages the queued sessions in one or more transactions. `batch` is touched only while
        // the queue holds something, and a session is queued after the batch was created, so a
        // call with an empty queue is harmless even without a batch.
        const auto saveQueuedSessions = [&] {
            while (!queuedSessions.empty()) {
                bool batchFull = false;
                std::vector<QString> saved;
                int64_t added = 0;
                // Remembers how full the batch was, so that a rollback can remove exactly the
                // sessions added by this transaction.
                const size_t before = batch->pendingCount();
                const VoidResult rows = database.transaction([&](DatabaseExecutor &) -> VoidResult {
                    while (!queuedSessions.empty()) {
                        auto &[path, session] = queuedSessions.front();
                        // Must be asked before `save`, which takes the session's content. If it
                        // does not fit, the session stays at the front of the queue and is staged
                        // after the commit below.
                        if (batch->wouldOverfill(session)) {
                            batchFull = true;
                            break;
                        }
                        TrainingSessionSaveOptions options;
                        options.shouldOverride = overrideExisting;
                        options.keepsStoredActivity = true;
                        auto outcome = batch->save(std::move(session), options);
                        if (outcome.isFailure())
                            m_logger.warning(QStringLiteral("Failed to process file: %1").arg(path),
                                outcome.error().message);
                        else {
                            saved.push_back(path);
                            if (outcome.value() != TrainingSessionSaveOutcome::keptAsStored)
                                ++added;
                        }
                        // `path` and `session` refer into the front entry, so it is removed last,
                        // after the path has been copied or logged.
                        queuedSessions.pop_front();
                        if (batch->commitDue()) {
                            batchFull = true;
                            break;
                        }
                    }
                    // A session refused by `save` was logged above and does not roll back the
                    // others of its transaction.
                    return {};
                });
                if (rows.isFailure()) {
                    // The rows of this transaction went back with it, so its sessions leave
                    // the batch; the sessions of earlier transactions keep their rows and their
                    // waiting samples.
                    m_logger.warning(
                        QStringLiteral("Failed to save %1 training sessions").arg(saved.size()),
                        rows.error().message);
                    batch->forgetSince(before);
                    // Sessions already taken from the queue are not tried again; the loop goes on
                    // with those still waiting.
                    continue;
                }
                // Comes before the commit below, which turns the pending number into the final
                // count.
                pendingSessions += added;
                for (size_t i = 0; i < saved.size(); ++i)
                    step();
                // If eight are queued and the sixth would overfill the batch, five are staged, the
                // batch is committed here, and the loop opens a new transaction for the other
                // three.
                if (batchFull)
                    commitSessions();
            }
        };
        const std::shared_ptr<const PolarSleepContext> sleepContext = context;
        const std::shared_ptr<const std::map<QString, ValueMap>> sleepScores = scores;
        pipeline(
            mainFiles,
            [range, logger, sleepContext, sleepScores](const QString &text, const QString &path) {
                MainParsed parsed;
                switch (PolarHistoryFiles::getFileType(ExportFolders::lastSegment(path))) {
                case PolarHistoryFileType::activity:
                    // No range is passed, as activity files were already filtered by the date in
                    // their name.
                    parsed.activity
                        = PolarHistoryActivityParser::parseActivityFromJsonString(text, *logger);
                    break;
                case PolarHistoryFileType::trainingSession:
                    parsed.session = valueOrThrow(
                        PolarHistoryTrainingDataParser::parseSessionFromJsonFileString(
                            text, path, range));
                    break;
                case PolarHistoryFileType::sleepResult:
                    // Without any scores the parser that takes no score map is used. Both get the
                    // shared context, which by now nobody changes.
                    parsed.nights = valueOrThrow(sleepScores->empty()
                            ? PolarHistorySleepDataParser::
                                parseSleepEntriesWithScoresAndHrFromJsonString(
                                    text, *sleepContext, *logger)
                            : PolarHistorySleepDataParser::
                                parseSleepEntriesWithScoresMapAndHrFromJsonString(
                                    text, *sleepContext, *sleepScores, *logger));
                    break;
                default:
                    break;
                }
                return parsed;
            },
            [&](const QString &path, MainParsed parsed) {
                const QString failure = QStringLiteral("Failed to process file: %1").arg(path);
                if (parsed.activity) {
                    if (!m_services.registry)
                        throw FileError(QStringLiteral("The sample store is not registered"));
                    const QDate day = activityDate(ExportFolders::lastSegment(path));
                    auto known = std::make_shared<bool>(false);
                    group.add(
                        {[&, day, known, activity = std::move(*parsed.activity)]() -> VoidResult {
                             *known = storedAlready(database, "polar_activity_summary", "id",
                                 Value(activity.date.toLocal()
                                           .startOfDay()
                                           .millisecondsSinceEpoch()));
                             auto saved = savePolarDailyActivity(
                                 database, *m_services.registry, activity, overrideExisting);
                             if (saved.isFailure())
                                 return saved.error();
                             // The heart rate figures go in after the day's own save and inside
                             // the same group entry, so a failure here fails the day. Without
                             // heart rate for that day nothing is set.
                             if (const auto it = dailyHr.find(day); it != dailyHr.end())
                                 return setPolarHrDataAverages(database, it->second[0],
                                     it->second[1], it->second[2], DateTime::fromLocalDate(day));
                             return {};
                         },
                            [&, failure, known](const VoidResult &saved) {
                                if (saved.isFailure()) {
                                    m_logger.warning(failure, saved.error().message);
                                    return;
                                }
                                counts.raise(*known ? QStringLiteral("activityKnown")
                                                    : QStringLiteral("activity"));
                                step();
                            }});
                    return false;
                }
                if (parsed.session) {
                    if (!m_services.sessions)
                        throw FileError(
                            QStringLiteral("The training session store is not registered"));
                    // Created with the first session, so an import without sessions never opens a
                    // batch.
                    if (!batch)
                        batch.emplace(*m_services.sessions);
                    // The days and nights before it commit now, not after the sessions.
                    group.flush();
                    queuedSessions.emplace_back(path, std::move(*parsed.session));
                    // Twenty sessions are staged as 8, 8 and 4, unless the batch fills up in
                    // between; the last four wait for the call after the pipeline.
                    if (queuedSessions.size() >= kSessionsPerRowCommit)
                        saveQueuedSessions();
                    return false;
                }
                if (!parsed.nights.empty()) {
                    if (!m_services.sleepSamples)
                        throw FileError(QStringLiteral("The sleep sample store is not registered"));
                    auto savedNights = std::make_shared<int64_t>(0);
                    auto knownNights = std::make_shared<int64_t>(0);
                    // The nights are changed while being saved, as they receive their device ids,
                    // which is why the lambda is mutable. The counters are set back for the same
                    // reason as with heart rate: the save may run again.
                    group.add({[&, savedNights, knownNights,
                                   nights = std::move(parsed.nights)]() mutable -> VoidResult {
                                   *savedNights = 0;
                                   *knownNights = 0;
                                   for (Sleep &night : nights) {
                                       if (night.device && night.device->serialNumber) {
                                           // The device must have its row first, since the night
                                           // is stored with that row's id, both in its device and
                                           // as text in `deviceId`.
                                           auto id = devices->getOrCreatePolarDevice(
                                               night.device->serialNumber);
                                           if (id.isFailure())
                                               return id.error();
                                           night.device->id = id.value();
                                           night.deviceId = QString::number(id.value());
                                       }
                                       // Asked before `saveSleep` writes the night, so that it
                                       // tells a repeated import from a new night.
                                       const bool known = storedAlready(database, "polar_sleeps",
                                           "date", Value(sleepCalendarDateString(night.date)));
                                       if (VoidResult r = saveSleep(SleepStores {database, *devices,
                                                                        *m_services.sleepSamples},
                                               night, overrideExisting);
                                           r.isFailure())
                                           return r;
                                       ++*(known ? knownNights : savedNights);
                                   }
                                   return {};
                               },
                        [&, savedNights, knownNights, failure](const VoidResult &saved) {
                            if (*savedNights > 0)
                                counts.raise(QStringLiteral("sleepResult"), *savedNights);
                            if (*knownNights > 0)
                                counts.raise(QStringLiteral("sleepResultKnown"), *knownNights);
                            if (saved.isSuccess())
                                step();
                            else
                                m_logger.warning(failure, saved.error().message);
                        }});
                    return false;
                }
                // The parse worked but left nothing to store, such as a day without any activity.
                // The file still counts as processed.
                return true;
            },
            QStringLiteral("Failed to process file"));
        // Order matters: the sessions still queued are staged first, then the batch that holds
        // them is committed. The flush saves the days and nights that were added after the last
        // session.
        saveQueuedSessions();
        commitSessions();
        group.flush();
        return {};
    };

    // Turns an exception that escaped the handling per file into an ordinary failure, so that the
    // reporter is finished and the folders are deleted in this case too.
    VoidResult outcome = [&]() -> VoidResult {
        try {
            return run();
        } catch (const std::exception &e) {
            return Failure(errorText(e), FailureKind::state);
        }
    }();
    // These kinds may have been added just to support sleep. The caller gets no counts for what it
    // did not ask for, though the data stays stored.
    if (!holds(callerKinds, Kind::hr247)) {
        counts.remove(QStringLiteral("hr247"));
        counts.remove(QStringLiteral("hr247Known"));
    }
    if (!holds(callerKinds, Kind::nightlyRecovery))
        counts.remove(QStringLiteral("nightlyRecovery"));
    if (outcome.isFailure())
        m_logger.error(
            QStringLiteral("Failed to parse and save Polar history data"), outcome.error().message);
    if (m_services.reporter)
        m_services.reporter->finishSync(PolarIntegration());
    // The pool has stopped with `run`, so no read of the extracted files is left.
    if (!tempDirectories.isEmpty()) {
        m_logger.info(
            QStringLiteral("Cleaning up %1 temporary directories").arg(tempDirectories.size()));
        // Runs after success and failure alike, with the same root that the discovery was given.
        PolarArchiveUtils(root, {}, m_logger).cleanupTempDirectories(tempDirectories);
    }
    // Reached with a failure of the run as a whole, not of single files. The counts are then not
    // returned, while groups and batches committed before it remain in the database.
    if (outcome.isFailure())
        return outcome.error();
    return counts;
}

} // namespace velmora
