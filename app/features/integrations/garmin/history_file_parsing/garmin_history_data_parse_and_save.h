#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/integrations/garmin/history_file_parsing/garmin_history_file_type.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class ServiceRegistry;
class SleepSampleSink;
class SyncReporter;
class TrainingSessionRepository;
class UpdateAthleteSettingsUseCase;
class VelmoraDatabase;

/// A fraction 0..1 and the status text shown with it.
using GarminImportProgress = std::function<void(double fraction, const QString &statusText)>;

/// How many items of each kind one import stored, keys in the order first raised
/// ("trainingSession", "heartRateZones", "powerZones", "dailyWellness", "sleepData",
/// "dailyActivity"; sessions, nights and days stored before the import under the same key with
/// "Known" after it); a key is present only once raised.
struct GarminImportCounts
{
    std::vector<std::pair<QString, int64_t>> entries;

    void raise(const QString &key, int64_t by = 1);
    /// 0 for a missing key.
    int64_t value(const QString &key) const;
    bool isEmpty() const { return entries.empty(); }
};

/// The dates an import keeps, both ends included; sessions go by their local start day, nights
/// and days by their calendar date. Zones are always taken.
struct GarminImportDates
{
    QDate first;
    QDate last;
    bool contains(const QDate &date) const
    {
        return date.isValid() && date >= first && date <= last;
    }
};

/// What one import writes to; looked up when it starts.
struct GarminHistoryImportServices
{
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<TrainingSessionRepository> sessions;
    std::shared_ptr<UpdateAthleteSettingsUseCase> athleteSettings; ///< none: zones fail per file
    std::shared_ptr<SleepSampleSink> sleepSamples;
    std::shared_ptr<SyncReporter> reporter; ///< none: no sync state is shown
    QString extractionRoot; ///< empty: ExportArchiveUtils::defaultExtractionRoot()
    int trainingWorkers = 4;
    /// Asked between files; once true the run saves nothing more and ends with what it has.
    std::function<bool()> stopRequested;

    /// Throws ServiceNotRegistered when the database is not registered.
    static GarminHistoryImportServices fromRegistry(ServiceRegistry &registry);
};

/// Imports a whole Garmin Connect account export (a zip file or a folder): training files
/// through the manual import's pool, zones into the athlete profile, and nights and days merged
/// per calendar date from their JSON and FIT files. Plain synchronous code for a worker; a bad
/// file or record is logged and skipped, and only a failed discovery fails the run.
class GarminHistoryDataParseAndSave
{
public:
    explicit GarminHistoryDataParseAndSave(
        GarminHistoryImportServices services, Logger &logger = getLogger("integrations"));

    /// `dates` none takes every date. Progress comes from the calling thread or a training
    /// worker, one call at a time.
    Result<GarminImportCounts> parseAndSaveHistoryData(
        const std::vector<GarminHistoryFileType> &kinds, const GarminImportProgress &progress,
        bool overrideExisting, const QString &exportPath,
        const std::optional<GarminImportDates> &dates = std::nullopt);

    /// Removes the Garmin extraction folders a killed run left under the root.
    static void removeLeftoverExtractions(const QString &extractionRoot, Logger &logger);

private:
    GarminHistoryImportServices m_services;
    Logger &m_logger;
};

/// The session id at Garmin of a training file: the last "_" part of its name without ".fit".
QString garminSessionIdFromFileName(const QString &fileName);

} // namespace velmora
