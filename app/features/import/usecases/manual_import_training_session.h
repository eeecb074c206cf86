#pragma once

#include "core/foundation/types/result.h"
#include "features/import/fit/fit_parser.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class QThreadPool;

namespace velmora {

class TrainingSessionRepository;
class TrainingSessionSaveBatch;

/// Which parser a picked file goes to; the extension is compared without regard to case.
enum class SessionFileKind { fit, tcx, other };

/// The part of the last path component from its last "." on, when that "." is not the
/// component's first character; otherwise empty. Kept as written (no case change).
QString sessionFileExtension(const QString &path);
SessionFileKind sessionFileKind(const QString &path);

enum class ManualImportOutcome {
    imported, ///< parsed and handed to the store
    skipped, ///< not a FIT or TCX file, a file of another kind (a course, a settings file), or
             ///< a TCX session stored whole already ("already stored": nothing was written)
    failed, ///< unreadable, malformed or not stored; `message` names the file and the cause
};

/// Why a file failed, for the user's words (the message is the log's).
enum class ManualImportFailure {
    none,
    unreadable, ///< the file could not be read
    notValidFit, ///< read, but no FIT file (a text file named .fit, a cut file)
    notValidTcx,
    tooLarge, ///< past the reader's bounds of size, elements or nesting
    holdsWorkout,
    holdsNoActivity,
    noSampleStore,
    notStored, ///< the store refused it (a full disk among the reasons)
};

struct ManualImportFileResult
{
    QString path;
    ManualImportOutcome outcome = ManualImportOutcome::skipped;
    QString sessionId; ///< the stored session's id when imported or already stored
    QString message; ///< why it was skipped or failed, or what an import lacks; else empty
    bool withoutSamples = false; ///< imported, but the file's records gave no samples to store
    /// Failed: the document passes the reader's bounds of size, elements or nesting.
    bool tooLarge = false;
    ManualImportFailure failure = ManualImportFailure::none;
    /// Failed because the disk is full: the store's words for it, for the user; else empty.
    QString diskFull = {};
    /// Failed because there is no usable sample store to keep its samples.
    bool noSampleStore = false;
    /// The store held the session already: a FIT file wrote over it (imported), a TCX file
    /// left it as it was (skipped); either way the user imported it before.
    bool alreadyStored = false;
    /// What a FIT file's reader met that the user is told of: laps outside their sessions, a
    /// chained rest not read, or a file that holds no activity (then failed).
    FitReadNotes notes = {};
};

/// Whether the reader met anything the user is to be told of.
bool hasNotice(const FitReadNotes &notes);

/// Sent once per finished file: `done` counts up from 1 to `total`, in that order.
struct ManualImportProgress
{
    int done = 0;
    int total = 0;
    const ManualImportFileResult *file = nullptr; ///< the file just finished; valid during the call
};

struct ManualImportReport
{
    std::vector<ManualImportFileResult> files; ///< in the order the paths were given

    int count(ManualImportOutcome outcome) const;
    std::vector<ManualImportFileResult> failures() const;
};

struct TrainingSession;

/// How an integration's export files are stored instead of as picked files: the session id
/// from the file name, the integration key, whether a stored session of that id is replaced,
/// and which parsed sessions are kept at all.
struct ManualImportIdentity
{
    std::function<QString(const QString &fileName)> idFromFileName;
    QString integration;
    bool shouldOverride = false;
    /// Empty keeps every session; a session it refuses is skipped, nothing stored.
    std::function<bool(const TrainingSession &)> accept;
};

/// Imports workout files picked by the user (FIT and TCX) into the session store, several files
/// at a time on its own worker pool; a bad file is reported and skipped, the others go on.
class ManualImportTrainingSession
{
public:
    using ProgressCallback = std::function<void(const ManualImportProgress &)>;

    /// `maxThreads` 0 takes one worker per core.
    explicit ManualImportTrainingSession(
        std::shared_ptr<TrainingSessionRepository> repository, int maxThreads = 0);
    ~ManualImportTrainingSession();
    ManualImportTrainingSession(const ManualImportTrainingSession &) = delete;
    ManualImportTrainingSession &operator=(const ManualImportTrainingSession &) = delete;

    /// Blocks until every file is handled; call it off the interface thread. `onProgress` runs
    /// on a worker thread, one call at a time.
    ManualImportReport importFiles(
        const QStringList &paths, const ProgressCallback &onProgress = {});
    /// One file on the calling thread.
    ManualImportFileResult importFile(const QString &path);

    int maxThreadCount() const;

    /// Set before importing; FIT files only take it (an export's sessions come as FIT).
    void setIdentity(ManualImportIdentity identity);
    /// Asked before each file; once true the files not yet begun are left out of the report's
    /// counts (outcome skipped, no message).
    void setStopRequested(std::function<bool()> stopRequested);

private:
    // One file; with a batch its session may be left pending there (`held`), its id taken
    // until the batch commits. `commitHeld` sends the batch to its commit before waiting on an
    // id that another worker holds, so no worker waits while holding ids of its own, and
    // answers the batch to fill from then on. With `idHeld` the caller holds the file's id
    // already (a failed batch's file going again).
    ManualImportFileResult importInto(const QString &path, TrainingSessionSaveBatch *batch,
        const std::function<TrainingSessionSaveBatch *()> &commitHeld, bool *held,
        bool idHeld = false);
    // One file in a batch of its own, committed before it returns.
    ManualImportFileResult importAlone(const QString &path, bool idHeld);
    // The file's result once its session could not be stored, naming the file and the cause.
    static ManualImportFileResult storeFailed(ManualImportFileResult result, const Failure &why);
    // Two files with the same session id, or of the same activity (start, sport, duration and
    // device), are saved one after the other, never side by side: the later one then finds the
    // first stored.
    void acquireId(const QString &id, const QString &activity);
    bool tryAcquireId(const QString &id, const QString &activity);
    void releaseId(const QString &id);

    std::shared_ptr<TrainingSessionRepository> m_repository;
    std::optional<ManualImportIdentity> m_identity;
    std::function<bool()> m_stopRequested;
    std::unique_ptr<QThreadPool> m_pool;
    // Each worker's batch commits here while the worker reads and stages its next files.
    std::unique_ptr<QThreadPool> m_commitPool;
    std::mutex m_idsMutex;
    std::condition_variable m_idReleased;
    std::set<QString> m_idsInFlight;
    // The activity key each held id holds beside it.
    std::map<QString, QString> m_activityOfId;
};

} // namespace velmora
