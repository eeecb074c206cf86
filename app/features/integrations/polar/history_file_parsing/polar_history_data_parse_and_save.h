#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/integrations/polar/history_file_parsing/polar_history_file_type.h"
#include "features/integrations/polar/history_file_parsing/polar_recovery_and_hr_parsers.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velmora {

class ServiceRegistry;
class SleepSampleSink;
class SyncReporter;
class TrainingSessionRepository;
class VelmoraDatabase;

/// A fraction 0..1 and the status text shown with it.
using PolarImportProgress = std::function<void(double fraction, const QString &statusText)>;

/// How many items of each kind one import stored, keys in the order first raised
/// ("hr247", "nightlyRecovery", "activity", "trainingSession", "sleepResult"; what was stored
/// before the import under the same key with "Known" after it); a key is present only once
/// raised.
struct PolarImportCounts
{
    std::vector<std::pair<QString, int64_t>> entries;

    void raise(const QString &key, int64_t by = 1);
    void remove(const QString &key);
    /// 0 for a missing key.
    int64_t value(const QString &key) const;
    bool contains(const QString &key) const;
    bool isEmpty() const { return entries.empty(); }
};

/// What one import writes to; looked up when it starts.
struct PolarHistoryImportServices
{
    std::shared_ptr<VelmoraDatabase> database;
    ServiceRegistry *registry = nullptr; ///< the sample stores' owner; lives for the process
    std::shared_ptr<TrainingSessionRepository> sessions;
    std::shared_ptr<SleepSampleSink> sleepSamples;
    std::shared_ptr<SyncReporter> reporter; ///< none: no sync state is shown
    QString extractionRoot; ///< empty: ExportArchiveUtils::defaultExtractionRoot()
    int parseWorkers = 4;
    /// Asked between files; once true the run saves nothing more and ends with what it has.
    std::function<bool()> stopRequested;

    /// Throws ServiceNotRegistered when the database is not registered.
    static PolarHistoryImportServices fromRegistry(ServiceRegistry &registry);
};

/// Imports a whole Polar account export (a zip file or a folder): 24/7 heart rate and nightly
/// recovery first, then sleep scores, then activity days, training sessions and nights. Plain
/// synchronous code for a worker: files are read and saved on the calling thread, parsed on a
/// pool of threads of the run's own that wait on nothing. A bad file is logged and skipped; only
/// a failed discovery fails the run.
class PolarHistoryDataParseAndSave
{
public:
    explicit PolarHistoryDataParseAndSave(
        PolarHistoryImportServices services, Logger &logger = getLogger("integrations"));
    ~PolarHistoryDataParseAndSave();

    Result<PolarImportCounts> parseAndSaveHistoryData(
        const std::vector<PolarHistoryFileType> &kinds, const PolarImportProgress &progress,
        bool overrideExisting, const QString &exportPath, const PolarImportRange &range = {});

    /// Removes the Polar extraction folders a killed run left under the root.
    static void removeLeftoverExtractions(const QString &extractionRoot, Logger &logger);

private:
    struct Run;
    PolarHistoryImportServices m_services;
    Logger &m_logger;
};

} // namespace velmora
