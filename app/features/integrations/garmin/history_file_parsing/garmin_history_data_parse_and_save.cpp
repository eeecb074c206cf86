#include "features/integrations/garmin/history_file_parsing/garmin_history_data_parse_and_save.h"

#include "core/foundation/common/spread_work.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/integrations.h"
#include "features/daily/activity/garmin/garmin_daily_sync.h"
#include "features/import/usecases/manual_import_training_session.h"
#include "features/integrations/garmin/history_file_parsing/garmin_daily_activity_parser.h"
#include "features/integrations/garmin/history_file_parsing/garmin_data_merger.h"
#include "features/integrations/garmin/history_file_parsing/garmin_file.h"
#include "features/integrations/garmin/history_file_parsing/garmin_path_discovery.h"
#include "features/integrations/garmin/history_file_parsing/garmin_sleep_parser.h"
#include "features/integrations/garmin/history_file_parsing/garmin_uds_parser.h"
#include "features/integrations/garmin/history_file_parsing/garmin_zone_parser.h"
#include "features/integrations/history_import/export_files.h"
#include "features/integrations/history_import/grouped_saves.h"
#include "features/integrations/sync_loading_controller.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "features/sleep/integrations/garmin/garmin_sleep_save.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/quick_commits.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"
#include "stores/settings/data/use_cases/update_athlete_settings_use_case.h"
#include "stores/training/data/training_session_repository.h"
#include "stores/training/model/training_session.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <utility>

namespace velmora {

namespace {

// Whether the table holds a row of that summary id before it is written: a re-import then says
// what it found already there instead of counting it as new.
bool storedAlready(VelmoraDatabase &database, const char *table, const Value &summaryId)
{
    if (!summaryId.isString())
        return false;
    auto found = database.select(
        QStringLiteral("SELECT 1 FROM %1 WHERE summary_id = ? LIMIT 1").arg(QLatin1String(table)),
        {summaryId});
    return found.isSuccess() && !found.value().isEmpty();
}

} // namespace

namespace {

const QString kGarmin = QStringLiteral("garmin");

int percent(double fraction)
{
    return int(std::lround(fraction * 100.0));
}

/// Records of one kind by calendar date, in the order their dates first came.
class DayMap
{
public:
    void put(const QString &date, ValueMap record)
    {
        auto it = m_records.find(date);
        if (it == m_records.end()) {
            m_order.push_back(date);
            m_records.insert(date, std::move(record));
        } else {
            *it = std::move(record);
        }
    }
    bool contains(const QString &date) const { return m_records.contains(date); }
    std::optional<ValueMap> take(const QString &date) const
    {
        auto it = m_records.constFind(date);
        return it == m_records.constEnd() ? std::nullopt : std::optional(*it);
    }
    const QStringList &dates() const { return m_order; }

private:
    QStringList m_order;
    QHash<QString, ValueMap> m_records;
};

QStringList unitedDates(const DayMap &primary, const DayMap &secondary)
{
    QStringList dates = primary.dates();
    for (const QString &date : secondary.dates())
        if (!primary.contains(date))
            dates.push_back(date);
    return dates;
}

bool hasSuffix(const QString &path, QLatin1String suffix)
{
    return path.endsWith(suffix, Qt::CaseInsensitive);
}

QString errorText(const std::exception &e)
{
    return QString::fromLocal8Bit(e.what());
}

/// A night or a day merged ahead of its save; what the merge threw is thrown again where the
/// record's turn comes, as if it had been merged then.
struct MergedRecord
{
    std::optional<ValueMap> record;
    std::exception_ptr error;

    std::optional<ValueMap> take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(record);
    }
};

/// Merges every date's two records on a few threads: merging reads only the parsed records,
/// and the saves after it run on one thread, which would otherwise merge each record in turn.
template<typename Merge>
std::vector<MergedRecord> mergeAhead(const QStringList &dates, const Merge &merge)
{
    constexpr size_t kMergeThreads = 8;
    std::vector<MergedRecord> merged(size_t(dates.size()));
    spreadWork(merged.size(), kMergeThreads, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            try {
                merged[i].record = merge(dates[qsizetype(i)]);
            } catch (...) {
                merged[i].error = std::current_exception();
            }
    });
    return merged;
}

/// What one file other than a training file gave. Parsing reads only the file, so it runs ahead
/// while the training files save; what it gave is taken in file order after them.
struct ParsedOther
{
    bool reached = false; ///< false: a stop came before the file was read
    std::optional<QString> failure; ///< why the file could not be read or parsed
    std::optional<ValueMap> night, day; ///< a monitoring FIT file's
    std::optional<GarminHeartRateZonesResult> heartRateZones;
    std::optional<GarminPowerZonesResult> powerZones;
    std::optional<std::vector<ValueMap>> nights, days; ///< a JSON file's
};

ParsedOther parseOther(const QString &path, Logger &logger)
{
    ParsedOther out;
    out.reached = true;
    try {
        const auto file = createGarminFileImpl(path);
        switch (GarminHistoryFiles::getFileType(ExportFolders::lastSegment(path))) {
        case GarminHistoryFileType::dailyActivity:
            if ((out.night = parseSleepDataFromFit(*file, logger)))
                break;
            if (!(out.day = parseDailyActivityFromFit(*file, logger)))
                logger.debug(
                    QStringLiteral("FIT file %1 did not contain monitoring data.").arg(path));
            break;
        case GarminHistoryFileType::heartRateZones:
            out.heartRateZones = parseGarminHeartRateZones(*file, logger);
            break;
        case GarminHistoryFileType::powerZones:
            out.powerZones = parseGarminPowerZones(*file, logger);
            break;
        case GarminHistoryFileType::sleepData:
            out.nights = parseGarminSleepData(*file, logger);
            break;
        case GarminHistoryFileType::dailyWellness:
            out.days = parseGarminUdsJsonData(*file, logger);
            break;
        case GarminHistoryFileType::trainingSession:
        case GarminHistoryFileType::unknown:
            break;
        }
    } catch (const std::exception &e) {
        out = ParsedOther {};
        out.reached = true;
        out.failure = errorText(e);
    }
    return out;
}

} // namespace

void GarminImportCounts::raise(const QString &key, int64_t by)
{
    for (auto &[k, v] : entries)
        if (k == key) {
            v += by;
            return;
        }
    entries.emplace_back(key, by);
}

int64_t GarminImportCounts::value(const QString &key) const
{
    for (const auto &[k, v] : entries)
        if (k == key)
            return v;
    return 0;
}

GarminHistoryImportServices GarminHistoryImportServices::fromRegistry(ServiceRegistry &registry)
{
    GarminHistoryImportServices s;
    s.database = registry.find<VelmoraDatabase>();
    s.sessions = registry.tryFind<TrainingSessionRepository>();
    s.athleteSettings = registry.tryFind<UpdateAthleteSettingsUseCase>();
    // Without a sample store the sink's writes fail and each night is reported and skipped.
    s.sleepSamples = makeSleepSampleSink(std::make_shared<SleepSamplesRepository>(registry));
    s.reporter = registry.tryFind<SyncLoadingController>();
    return s;
}

QString garminSessionIdFromFileName(const QString &fileName)
{
    QString id = fileName.split(QLatin1Char('_')).last();
    id.remove(QLatin1String(".fit"), Qt::CaseInsensitive);
    return id;
}

GarminHistoryDataParseAndSave::GarminHistoryDataParseAndSave(
    GarminHistoryImportServices services, Logger &logger)
    : m_services(std::move(services)), m_logger(logger)
{
}

void GarminHistoryDataParseAndSave::removeLeftoverExtractions(
    const QString &extractionRoot, Logger &logger)
{
    ExportArchiveUtils::removeUnownedExtractions(
        extractionRoot, QStringLiteral("garmin_extract_"), logger);
}

Result<GarminImportCounts> GarminHistoryDataParseAndSave::parseAndSaveHistoryData(
    const std::vector<GarminHistoryFileType> &kinds, const GarminImportProgress &progress,
    bool overrideExisting, const QString &exportPath, const std::optional<GarminImportDates> &dates)
{
    GarminImportCounts counts;
    QStringList tempDirectories;
    const auto report = [&](double fraction, const QString &text) {
        if (progress)
            progress(fraction, text);
    };
    const auto stopped = [&] { return m_services.stopRequested && m_services.stopRequested(); };
    const QString root = m_services.extractionRoot.isEmpty()
        ? ExportArchiveUtils::defaultExtractionRoot()
        : m_services.extractionRoot;
    if (m_services.reporter)
        m_services.reporter->startSync(GarminIntegration());

    auto run = [&]() -> VoidResult {
        removeLeftoverExtractions(root, m_logger);
        m_logger.info(QStringLiteral("Starting path discovery for: %1").arg(exportPath));
        report(0.0, tx(l10n::importDiscovering));
        GarminPathDiscovery discovery(root, {}, m_logger);
        auto found = discovery.discoverFitFilePaths(exportPath,
            [&](double x) { report(0.3 * x, tx(l10n::importExtracting).arg(percent(x))); });
        if (found.isFailure())
            return found.error();
        tempDirectories = found.value().tempDirectories;
        m_logger.info(
            QStringLiteral("Found %1 directories with FIT files, %2 directories with JSON "
                           "files")
                .arg(found.value().fitDirectories.size())
                .arg(found.value().jsonDirectories.size()));

        const auto wanted = [&](GarminHistoryFileType kind) {
            return kind != GarminHistoryFileType::unknown
                && std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
        };
        // Endings are compared in any case: the discovery's folder tests do, and an export of
        // "X.FIT" files must not come out empty.
        QStringList files;
        for (const QString &folder : found.value().fitDirectories)
            for (const QString &path : ExportFolders::regularFiles(folder))
                if (hasSuffix(path, QLatin1String(".fit"))
                    && wanted(GarminHistoryFiles::getFileType(ExportFolders::lastSegment(path))))
                    files.push_back(path);
        for (const QString &folder : found.value().jsonDirectories)
            for (const QString &path : ExportFolders::regularFiles(folder))
                if (hasSuffix(path, QLatin1String(".json"))
                    && wanted(GarminHistoryFiles::getFileType(ExportFolders::lastSegment(path))))
                    files.push_back(path);
        report(0.7, tx(l10n::importMerging));

        // The nights and days after the training files are many small sample writes: each runs
        // on this thread alone, as the training files' do, and one checkpoint at the end folds
        // them all into the file.
        const std::shared_ptr<DuckDBService> sampleStore
            = m_services.sessions ? m_services.sessions->sampleStore() : nullptr;
        // Declared before the deferral, so the run's last checkpoint goes on beside it too.
        std::future<void> removingExtractions;
        std::optional<DuckDBService::CheckpointDeferral> deferral;
        std::optional<DuckDBService::BulkWrites> bulk;
        if (sampleStore) {
            deferral.emplace(sampleStore.get());
            if (sampleStore->isInitialized())
                bulk.emplace(sampleStore.get());
        }
        // The groups put their rows on the disk once, before their samples commit.
        QuickCommits quickCommits(*m_services.database);

        DayMap sleepJson, sleepFit, wellness, dailyFit;
        DeviceService devices(*m_services.database);
        const int n = int(files.size());
        int k = 0;
        const auto reportFile = [&](int number) {
            if (number % 10 == 0 || number == n) {
                const double fraction = 0.3 + 0.4 * double(number) / double(n);
                report(fraction, tx(l10n::importProcessingPercent).arg(percent(fraction)));
            }
        };
        // A record's date decides whether the chosen range keeps it; one without a text date
        // fails its file, one without a date is dropped.
        const auto putByDate = [&](DayMap &map, ValueMap record) {
            const Value &date = std::as_const(record).value(u"calendarDate");
            if (date.isNull())
                return;
            if (!date.isString())
                throw std::runtime_error("calendarDate is not a text");
            const QString day = date.toString();
            if (dates && !dates->contains(QDate::fromString(day, Qt::ISODate)))
                return;
            map.put(day, std::move(record));
        };

        // Training files go to the manual import's pool first; the rest are taken one at a time
        // after them. The training saves leave cores idle while they wait for the sample
        // store's commits, so the other files are parsed meanwhile on a thread of their own.
        QStringList training, others;
        for (const QString &path : files)
            (GarminHistoryFiles::getFileType(ExportFolders::lastSegment(path))
                        == GarminHistoryFileType::trainingSession
                    ? training
                    : others)
                .push_back(path);
        std::vector<ParsedOther> parsedOthers(size_t(others.size()));
        // An early return waits for it too: the future of std::async waits as it goes.
        std::future<void> parsingOthers
            = std::async(std::launch::async, [&others, &parsedOthers, &stopped, this] {
                  for (qsizetype i = 0; i < others.size() && !stopped(); ++i)
                      parsedOthers[size_t(i)] = parseOther(others[i], m_logger);
              });
        if (!training.isEmpty()) {
            if (!m_services.sessions)
                return Failure(QStringLiteral("The training session store is not registered"),
                    FailureKind::state);
            ManualImportTrainingSession pool(m_services.sessions, m_services.trainingWorkers);
            ManualImportIdentity identity;
            identity.idFromFileName = garminSessionIdFromFileName;
            identity.integration = kGarmin;
            identity.shouldOverride = overrideExisting;
            if (dates)
                identity.accept = [range = *dates](const TrainingSession &session) {
                    return range.contains(session.startTime.toLocal().date());
                };
            pool.setIdentity(std::move(identity));
            pool.setStopRequested(m_services.stopRequested);
            (void)pool.importFiles(training, [&](const ManualImportProgress &p) {
                ++k;
                // A session stored before this import is counted apart: the summary says what
                // was new and what was there already.
                if (p.file->alreadyStored && p.file->outcome == ManualImportOutcome::skipped)
                    counts.raise(QStringLiteral("trainingSessionKnown"));
                else if (p.file->outcome == ManualImportOutcome::imported) {
                    counts.raise(QStringLiteral("trainingSession"));
                    m_logger.info(
                        QStringLiteral("Saved training session: %1").arg(p.file->sessionId));
                }
                if (p.file->outcome != ManualImportOutcome::failed)
                    reportFile(k);
                else
                    m_logger.warning(QStringLiteral("Failed to process file: %1").arg(p.file->path),
                        p.file->message);
            });
            k = int(training.size());
        }

        parsingOthers.get();
        for (qsizetype i = 0; i < others.size(); ++i) {
            const QString &path = others[i];
            ParsedOther &parsed = parsedOthers[size_t(i)];
            if (stopped() || !parsed.reached)
                break;
            ++k;
            if (parsed.failure) {
                m_logger.warning(
                    QStringLiteral("Failed to process file: %1").arg(path), *parsed.failure);
                continue;
            }
            try {
                switch (GarminHistoryFiles::getFileType(ExportFolders::lastSegment(path))) {
                case GarminHistoryFileType::dailyActivity:
                    if (parsed.night)
                        putByDate(sleepFit, std::move(*parsed.night));
                    else if (parsed.day)
                        putByDate(dailyFit, std::move(*parsed.day));
                    break;
                case GarminHistoryFileType::heartRateZones:
                    if (auto &zones = parsed.heartRateZones) {
                        if (!m_services.athleteSettings)
                            throw std::runtime_error("The athlete settings are not registered");
                        const UpdateHeartRateZonesParams params {zones->zones, zones->maxHeartRate};
                        // The same zones again are no news (and no write).
                        if (m_services.athleteSettings->holdsHeartRateZones(params)) {
                            counts.raise(QStringLiteral("heartRateZonesKnown"));
                            break;
                        }
                        const VoidResult updated
                            = m_services.athleteSettings->updateHeartRateZones(params);
                        if (updated.isSuccess()) {
                            counts.raise(QStringLiteral("heartRateZones"));
                            m_logger.info(QStringLiteral("Updated heart rate zones: Max HR %1")
                                              .arg(zones->maxHeartRate));
                        } else {
                            m_logger.warning(QStringLiteral("Failed to process file: %1").arg(path),
                                updated.error().message);
                            continue;
                        }
                    }
                    break;
                case GarminHistoryFileType::powerZones:
                    if (auto &zones = parsed.powerZones) {
                        if (!m_services.athleteSettings)
                            throw std::runtime_error("The athlete settings are not registered");
                        const UpdatePowerZonesParams params {zones->zonesBySport, zones->ftp};
                        if (m_services.athleteSettings->holdsPowerZones(params)) {
                            counts.raise(QStringLiteral("powerZonesKnown"));
                            break;
                        }
                        const VoidResult updated
                            = m_services.athleteSettings->updatePowerZones(params);
                        if (updated.isSuccess()) {
                            counts.raise(QStringLiteral("powerZones"));
                            m_logger.info(
                                QStringLiteral("Updated power zones: FTP %1").arg(zones->ftp));
                        } else {
                            m_logger.warning(QStringLiteral("Failed to process file: %1").arg(path),
                                updated.error().message);
                            continue;
                        }
                    }
                    break;
                case GarminHistoryFileType::sleepData:
                    if (auto &nights = parsed.nights)
                        for (ValueMap &night : *nights)
                            putByDate(sleepJson, std::move(night));
                    break;
                case GarminHistoryFileType::dailyWellness:
                    if (auto &days = parsed.days) {
                        counts.raise(QStringLiteral("dailyWellness"), int64_t(days->size()));
                        for (ValueMap &day : *days)
                            putByDate(wellness, std::move(day));
                    }
                    break;
                case GarminHistoryFileType::trainingSession:
                case GarminHistoryFileType::unknown:
                    break;
                }
            } catch (const std::exception &e) {
                m_logger.warning(
                    QStringLiteral("Failed to process file: %1").arg(path), errorText(e));
                continue;
            }
            reportFile(k);
        }

        // Nothing reads the unpacked files any more: removing them (over half a second for a
        // large export) goes on while the nights and days save; the run ends once it is done.
        if (!tempDirectories.isEmpty())
            removingExtractions = std::async(std::launch::async,
                [this, &root, folders = std::exchange(tempDirectories, QStringList())] {
                    m_logger.info(
                        QStringLiteral("Cleaning up %1 temporary directories").arg(folders.size()));
                    GarminArchiveUtils(root, {}, m_logger).cleanupTempDirectories(folders);
                });

        // Nights and days are committed in groups: a night or a day is counted once its group
        // (or, after a failed group, its own save) has committed.
        // A group's nights write their samples together, after its last night's row.
        GatheringSleepSampleSink nightSamples(*m_services.sleepSamples);
        SleepStores sleepStores {*m_services.database, devices, nightSamples};
        const QStringList nights = unitedDates(sleepJson, sleepFit);
        std::vector<MergedRecord> mergedNights = mergeAhead(nights, [&](const QString &date) {
            return GarminDataMerger::mergeSleepData(sleepJson.take(date), sleepFit.take(date));
        });
        int j = 0;
        {
            // Without the sample store at hand a group could not hold the samples' commit, so
            // each night commits on its own.
            GroupedSaves group(*m_services.database, sampleStore,
                sampleStore ? GroupedSaves::kDefaultGroupSize : 1);
            // The nights write the sample store only through their gathered samples.
            group.setCommitsBesideNextRows(true);
            group.setGroupWrites({[&nightSamples] { nightSamples.gather(); },
                [&nightSamples] { return nightSamples.writeGathered(); },
                [&nightSamples] { nightSamples.drop(); },
                [&nightSamples] { nightSamples.readGathered(); }});
            for (qsizetype i = 0; i < nights.size(); ++i) {
                if (stopped())
                    break;
                const QString &date = nights[i];
                auto merged = mergedNights[size_t(i)].take();
                if (!merged)
                    continue;
                auto known = std::make_shared<bool>(false);
                group.add({[this, &sleepStores, known, night = Value(std::move(*merged))] {
                               *known = storedAlready(
                                   *m_services.database, "garmin_sleeps", night["summaryId"]);
                               return saveGarminSleepEntityFromJsonSimple(sleepStores, night);
                           },
                    [&, date, known](const VoidResult &saved) {
                        if (saved.isFailure()) {
                            m_logger.warning(
                                QStringLiteral("Failed to save merged sleep record for %1")
                                    .arg(date),
                                saved.error().message);
                            return;
                        }
                        counts.raise(*known ? QStringLiteral("sleepDataKnown")
                                            : QStringLiteral("sleepData"));
                        QStringList sources;
                        if (sleepJson.contains(date))
                            sources << QStringLiteral("json");
                        if (sleepFit.contains(date))
                            sources << QStringLiteral("fit");
                        m_logger.info(QStringLiteral("Saved sleep record for %1 (sources: %2)")
                                          .arg(date, sources.join(QLatin1Char('+'))));
                        ++j;
                        if (j % 5 == 0 || j == nights.size())
                            report(0.7 + 0.15 * double(j) / double(nights.size()),
                                tx(l10n::importMergingSleep)
                                    .arg(percent(double(j) / double(nights.size()))));
                    }});
            }
        }

        // The days write only relational rows: the sample store's last checkpoint goes on
        // beside them (the run ends once it is done).
        std::future<void> lastCheckpoint = std::async(std::launch::async, [&] {
            bulk.reset();
            deferral.reset();
        });
        const QStringList days = unitedDates(wellness, dailyFit);
        std::vector<MergedRecord> mergedDays = mergeAhead(days, [&](const QString &date) {
            return GarminDataMerger::mergeDailyActivityData(
                wellness.take(date), dailyFit.take(date));
        });
        j = 0;
        {
            GroupedSaves group(*m_services.database, nullptr);
            for (qsizetype i = 0; i < days.size(); ++i) {
                if (stopped())
                    break;
                const QString &date = days[i];
                auto merged = mergedDays[size_t(i)].take();
                if (!merged)
                    continue;
                auto known = std::make_shared<bool>(false);
                group.add({[this, &devices, known, day = std::move(*merged)]() -> VoidResult {
                               *known = storedAlready(*m_services.database,
                                   "garmin_daily_activity_entities", day.value(u"summaryId"));
                               auto saved = saveGarminActivitySummaryJson(
                                   *m_services.database, day, devices);
                               if (saved.isFailure())
                                   return saved.error();
                               return {};
                           },
                    [&, date, known](const VoidResult &saved) {
                        if (saved.isFailure()) {
                            m_logger.warning(
                                QStringLiteral("Failed to save merged daily activity record for %1")
                                    .arg(date),
                                saved.error().message);
                            return;
                        }
                        counts.raise(*known ? QStringLiteral("dailyActivityKnown")
                                            : QStringLiteral("dailyActivity"));
                        ++j;
                        if (j % 5 == 0 || j == days.size())
                            report(0.85 + 0.15 * double(j) / double(days.size()),
                                tx(l10n::importMergingActivity)
                                    .arg(percent(double(j) / double(days.size()))));
                    }});
            }
        }
        lastCheckpoint.get();
        return {};
    };

    VoidResult outcome = [&]() -> VoidResult {
        try {
            return run();
        } catch (const std::exception &e) {
            return Failure(errorText(e), FailureKind::state);
        }
    }();
    if (outcome.isFailure())
        m_logger.error(QStringLiteral("Failed to parse and save Garmin history data"),
            outcome.error().message);
    if (m_services.reporter)
        m_services.reporter->finishSync(GarminIntegration());
    if (!tempDirectories.isEmpty()) {
        m_logger.info(
            QStringLiteral("Cleaning up %1 temporary directories").arg(tempDirectories.size()));
        GarminArchiveUtils(root, {}, m_logger).cleanupTempDirectories(tempDirectories);
    }
    if (outcome.isFailure())
        return outcome.error();
    return counts;
}

} // namespace velmora
