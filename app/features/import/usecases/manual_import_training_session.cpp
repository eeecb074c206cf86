#include "features/import/usecases/manual_import_training_session.h"

#include "core/foundation/common/storage/disk_space.h"
#include "core/foundation/logger.h"
#include "core/foundation/utils/capped_file_reader.h"
#include "features/import/fit/fit_parser.h"
#include "features/import/tcx/tcx_parser.h"
#include "stores/database/quick_commits.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/data/training_session_repository.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <new>
#include <optional>

namespace velmora {

namespace {

QString lastComponent(const QString &path)
{
    const qsizetype slash
        = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? path : path.mid(slash + 1);
}

Result<std::optional<TrainingSession>> parseFile(
    SessionFileKind kind, const QByteArray &bytes, FitReadNotes &notes)
{
    // Parsers report defects as results; anything thrown below them (memory) fails this file only.
    try {
        return kind == SessionFileKind::fit
            ? parseFit(bytes, std::nullopt, std::nullopt, nullptr, &notes)
            : parseTcxBytes(bytes);
    } catch (const std::exception &e) {
        return Failure(QString::fromLocal8Bit(e.what()), FailureKind::parse);
    }
}

} // namespace

QString sessionFileExtension(const QString &path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : name.mid(dot);
}

SessionFileKind sessionFileKind(const QString &path)
{
    const QString ext = sessionFileExtension(path);
    if (ext.compare(QLatin1String(".fit"), Qt::CaseInsensitive) == 0)
        return SessionFileKind::fit;
    if (ext.compare(QLatin1String(".tcx"), Qt::CaseInsensitive) == 0)
        return SessionFileKind::tcx;
    return SessionFileKind::other;
}

bool hasNotice(const FitReadNotes &notes)
{
    return notes.lapsOutsideTheirSessions > 0 || notes.chainedFiles > 0
        || notes.holds != FitReadNotes::Holds::activity;
}

int ManualImportReport::count(ManualImportOutcome outcome) const
{
    return int(std::count_if(files.begin(), files.end(),
        [outcome](const ManualImportFileResult &f) { return f.outcome == outcome; }));
}

std::vector<ManualImportFileResult> ManualImportReport::failures() const
{
    std::vector<ManualImportFileResult> out;
    std::copy_if(files.begin(), files.end(), std::back_inserter(out),
        [](const ManualImportFileResult &f) { return f.outcome == ManualImportOutcome::failed; });
    return out;
}

ManualImportTrainingSession::ManualImportTrainingSession(
    std::shared_ptr<TrainingSessionRepository> repository, int maxThreads)
    : m_repository(std::move(repository)), m_pool(std::make_unique<QThreadPool>()),
      m_commitPool(std::make_unique<QThreadPool>())
{
    m_pool->setMaxThreadCount(
        maxThreads > 0 ? maxThreads : std::max(1, QThread::idealThreadCount()));
    // The sample store keeps one connection per thread it has seen; long-lived workers keep that
    // set from growing with every import.
    m_pool->setExpiryTimeout(-1);
    // One commit at a time per worker, so each starts at once.
    m_commitPool->setMaxThreadCount(m_pool->maxThreadCount());
    m_commitPool->setExpiryTimeout(-1);
}

ManualImportTrainingSession::~ManualImportTrainingSession()
{
    m_pool->waitForDone();
    m_commitPool->waitForDone();
}

void ManualImportTrainingSession::setIdentity(ManualImportIdentity identity)
{
    m_identity = std::move(identity);
}

void ManualImportTrainingSession::setStopRequested(std::function<bool()> stopRequested)
{
    m_stopRequested = std::move(stopRequested);
}

int ManualImportTrainingSession::maxThreadCount() const
{
    return m_pool->maxThreadCount();
}

void ManualImportTrainingSession::acquireId(const QString &id, const QString &activity)
{
    std::unique_lock lock(m_idsMutex);
    m_idReleased.wait(
        lock, [&] { return !m_idsInFlight.count(id) && !m_idsInFlight.count(activity); });
    m_idsInFlight.insert(id);
    m_idsInFlight.insert(activity);
    m_activityOfId[id] = activity;
}

bool ManualImportTrainingSession::tryAcquireId(const QString &id, const QString &activity)
{
    std::lock_guard lock(m_idsMutex);
    if (m_idsInFlight.count(id) || m_idsInFlight.count(activity))
        return false;
    m_idsInFlight.insert(id);
    m_idsInFlight.insert(activity);
    m_activityOfId[id] = activity;
    return true;
}

void ManualImportTrainingSession::releaseId(const QString &id)
{
    {
        std::lock_guard lock(m_idsMutex);
        m_idsInFlight.erase(id);
        if (auto it = m_activityOfId.find(id); it != m_activityOfId.end()) {
            m_idsInFlight.erase(it->second);
            m_activityOfId.erase(it);
        }
    }
    m_idReleased.notify_all();
}

ManualImportFileResult ManualImportTrainingSession::importFile(const QString &path)
{
    return importAlone(path, false);
}

ManualImportFileResult ManualImportTrainingSession::importAlone(const QString &path, bool idHeld)
{
    if (!m_repository->sampleStore())
        return importInto(path, nullptr, {}, nullptr, idHeld);
    // A batch of one: its rows commit with its samples, or not at all.
    TrainingSessionSaveBatch single(*m_repository);
    bool held = false;
    ManualImportFileResult result = importInto(
        path, &single, [&single] { return &single; }, &held, idHeld);
    if (!held)
        return result;
    VoidResult committed = [&]() -> VoidResult {
        try {
            return single.commit();
        } catch (const std::exception &e) {
            return Failure(QString::fromLocal8Bit(e.what()), FailureKind::save);
        }
    }();
    if (!idHeld)
        releaseId(result.sessionId);
    if (committed.isFailure())
        return storeFailed(std::move(result), committed.error());
    return result;
}

ManualImportFileResult ManualImportTrainingSession::storeFailed(
    ManualImportFileResult result, const Failure &why)
{
    result.outcome = ManualImportOutcome::failed;
    result.failure = ManualImportFailure::notStored;
    result.sessionId.clear();
    result.alreadyStored = false;
    result.withoutSamples = false;
    result.diskFull = isDiskFull(why) ? why.message : QString();
    result.message = QStringLiteral("Could not import \"%1\": the session could not be stored (%2)")
                         .arg(lastComponent(result.path), why.message);
    getLogger("import").warning(QStringLiteral("[manualImportTrainingSession] ") + result.message);
    return result;
}

ManualImportFileResult ManualImportTrainingSession::importInto(const QString &path,
    TrainingSessionSaveBatch *batch, const std::function<TrainingSessionSaveBatch *()> &commitHeld,
    bool *held, bool idHeld)
{
    ManualImportFileResult result {
        .path = path, .outcome = ManualImportOutcome::skipped, .sessionId = {}, .message = {}};
    const QString name = lastComponent(path);
    auto finish = [&](ManualImportOutcome outcome, const QString &why,
                      ManualImportFailure failure = ManualImportFailure::none) {
        result.outcome = outcome;
        result.failure = failure;
        result.message = outcome == ManualImportOutcome::failed
            ? QStringLiteral("Could not import \"%1\": %2").arg(name, why)
            : QStringLiteral("Skipped \"%1\": %2").arg(name, why);
        // The file name only: the rest of the path may carry the user's name.
        getLogger("import").warning(
            QStringLiteral("[manualImportTrainingSession] ") + result.message);
        return result;
    };

    const SessionFileKind kind = sessionFileKind(path);
    if (kind == SessionFileKind::other)
        return finish(ManualImportOutcome::skipped, QStringLiteral("not a FIT or TCX file"));

    std::optional<TrainingSession> session;
    {
        auto read = readRegularFileCapped(path);
        if (read.isFailure())
            return finish(
                ManualImportOutcome::failed, read.error().message, ManualImportFailure::unreadable);
        const bool byIdentity = m_identity && kind == SessionFileKind::fit;
        auto parsed = byIdentity ? [&]() -> Result<std::optional<TrainingSession>> {
            try {
                return parseFit(read.value(),
                    m_identity->idFromFileName ? std::optional(m_identity->idFromFileName(name))
                                               : std::nullopt,
                    m_identity->integration.isEmpty() ? std::nullopt
                                                      : std::optional(m_identity->integration),
                    nullptr, &result.notes);
            } catch (const std::exception &e) {
                return Failure(QString::fromLocal8Bit(e.what()), FailureKind::parse);
            }
        }()
            : parseFile(kind, read.value(), result.notes);
        if (parsed.isFailure()) {
            result.tooLarge = parsed.error().is(FailureKind::xmlTooLarge)
                || parsed.error().is(FailureKind::fitTooLarge);
            return finish(ManualImportOutcome::failed,
                QStringLiteral("not a valid %1 file (%2)")
                    .arg(kind == SessionFileKind::fit ? QStringLiteral("FIT")
                                                      : QStringLiteral("TCX"),
                        parsed.error().message),
                result.tooLarge                    ? ManualImportFailure::tooLarge
                    : kind == SessionFileKind::fit ? ManualImportFailure::notValidFit
                                                   : ManualImportFailure::notValidTcx);
        }
        // A plan or an empty file is refused as such; a file of another kind is skipped.
        if (!parsed.value() && result.notes.holds == FitReadNotes::Holds::workout)
            return finish(ManualImportOutcome::failed,
                QStringLiteral("holds a workout, not an activity"),
                ManualImportFailure::holdsWorkout);
        if (!parsed.value() && result.notes.holds == FitReadNotes::Holds::nothing)
            return finish(ManualImportOutcome::failed, QStringLiteral("holds no activity"),
                ManualImportFailure::holdsNoActivity);
        if (!parsed.value())
            return finish(
                ManualImportOutcome::skipped, QStringLiteral("the file holds no activity"));
        session = std::move(*parsed.value());
        if (byIdentity && m_identity->accept && !m_identity->accept(*session))
            return finish(ManualImportOutcome::skipped, QStringLiteral("outside the chosen dates"));
    }

    // A file of one record, or of no time, is still a session; the report says what it lacks.
    const bool withoutSamples = !session->hasAnySamples();
    // "Imported" means the session with its samples: without a store for them nothing is kept.
    if (const auto &store = m_repository->sampleStore();
        !withoutSamples && (!store || !store->isInitialized())) {
        result.noSampleStore = true;
        return finish(ManualImportOutcome::failed,
            QStringLiteral("the sample store is not open, so its samples cannot be kept; nothing "
                           "was stored"),
            ManualImportFailure::noSampleStore);
    }
    // FIT files replace what an earlier import stored under the same id; a TCX file keeps it.
    const TrainingSessionSaveOptions options {.requireDuckDbSamples = false,
        .shouldOverride = m_identity && kind == SessionFileKind::fit ? m_identity->shouldOverride
                                                                     : kind == SessionFileKind::fit,
        .keepsStoredActivity = true};
    const QString id = session->id;
    // What names the activity, kept for the report when the store holds it under another id.
    TrainingSession activity;
    static_cast<SummaryMetrics &>(activity) = *session;
    activity.id = id;
    activity.type = session->type;
    activity.device = session->device;
    // A batch sent to its commit is no longer this file's: the next one is.
    // Held beside the id: the key of the activity, which no id can stand for.
    const QString activityKey = QStringLiteral("\x1f%1|%2|%3|%4")
                                    .arg(activity.startTime.millisecondsSinceEpoch())
                                    .arg(activity.type.toLower())
                                    .arg(activity.duration.inSeconds())
                                    .arg(activity.device ? activity.device->manufacturer() + u'/'
                                                + activity.device->product()
                                                         : QString());
    if (!idHeld && (!batch || !tryAcquireId(id, activityKey))) {
        if (batch)
            batch = commitHeld();
        acquireId(id, activityKey);
    }
    if (batch && batch->wouldOverfill(*session))
        batch = commitHeld();
    const size_t pendingBefore = batch ? batch->pendingCount() : 0;
    auto saved = [&]() -> Result<TrainingSessionSaveOutcome> {
        try {
            return batch ? batch->save(std::move(*session), options)
                         : m_repository->saveWithOutcome(std::move(*session), options);
        } catch (const std::exception &e) {
            return Failure(QString::fromLocal8Bit(e.what()), FailureKind::save);
        }
    }();
    if (batch && batch->pendingCount() > pendingBefore)
        *held = true;
    else if (!idHeld)
        releaseId(id);
    if (saved.isFailure())
        return storeFailed(std::move(result), saved.error());
    result.sessionId = id;
    result.alreadyStored = saved.value() != TrainingSessionSaveOutcome::stored;
    if (saved.value() == TrainingSessionSaveOutcome::keptAsStored) {
        // The same activity brought by another road: the report names the session stored.
        if (auto stored = m_repository->storedAsOtherId(activity);
            stored.isSuccess() && stored.value())
            result.sessionId = *stored.value();
        return finish(ManualImportOutcome::skipped, QStringLiteral("already stored"));
    }
    result.outcome = ManualImportOutcome::imported;
    if (hasNotice(result.notes))
        getLogger("import").warning(
            QStringLiteral("[manualImportTrainingSession] \"%1\": %2 laps outside their sessions, "
                           "%3 chained files not read (%4 damaged)")
                .arg(name)
                .arg(result.notes.lapsOutsideTheirSessions)
                .arg(result.notes.chainedFiles)
                .arg(result.notes.chainedDamaged));
    if (withoutSamples) {
        result.withoutSamples = true;
        result.message
            = QStringLiteral("Imported \"%1\" without samples: its records give none").arg(name);
        getLogger("import").warning(
            QStringLiteral("[manualImportTrainingSession] ") + result.message);
    }
    return result;
}

ManualImportReport ManualImportTrainingSession::importFiles(
    const QStringList &paths, const ProgressCallback &onProgress)
{
    ManualImportReport report;
    report.files.resize(size_t(paths.size()));
    const int total = int(paths.size());
    if (total == 0)
        return report;
    // One checkpoint after the whole import instead of one per file; the write-ahead log
    // keeps every stored file safe meanwhile.
    std::optional<DuckDBService::CheckpointDeferral> deferral;
    // Each worker appends its own batches: the store's helper threads would only take turns
    // with them, and what is written need not stay cached.
    std::optional<DuckDBService::BulkWrites> bulk;
    if (const auto &store = m_repository->sampleStore()) {
        deferral.emplace(store.get());
        if (store->isInitialized())
            bulk.emplace(store.get());
    }
    // Each session's rows take a few commits, and four workers take turns at the one writer:
    // waiting for the disk at each of them held the others up. A batch puts its rows on the
    // disk once, before its samples commit.
    QuickCommits quickCommits(m_repository->database());

    // Workers take the next path in order; results are kept by index so the report follows the
    // given order whatever order the files finish in.
    std::atomic<int> next {0};
    std::mutex doneMutex;
    std::condition_variable allDone;
    int done = 0;
    int workersLeft = std::min(total, m_pool->maxThreadCount());
    const int workers = workersLeft;
    for (int w = 0; w < workers; ++w) {
        m_pool->start([&] {
            auto finishFile = [&](int i, ManualImportFileResult r) {
                std::lock_guard lock(doneMutex);
                report.files[size_t(i)] = std::move(r);
                ++done;
                if (onProgress)
                    onProgress(ManualImportProgress {done, total, &report.files[size_t(i)]});
            };
            // Each worker gathers its sessions' samples into one sample-store commit per hundred
            // thousand samples; a file counts as done once its samples are committed. A full
            // batch commits on the commit pool while the worker fills the other one, so the
            // worker goes on reading while the sample store's writer or a checkpoint holds the
            // commit up; the worker waits only when its previous batch has not committed yet.
            struct Held
            {
                std::optional<TrainingSessionSaveBatch> batch;
                std::vector<std::pair<int, ManualImportFileResult>> files;
            };
            Held slots[2];
            Held *filling = &slots[0];
            Held *sent = &slots[1];
            if (m_repository->sampleStore())
                for (Held &h : slots)
                    h.batch.emplace(*m_repository);
            auto commit = [&](Held &h) {
                VoidResult committed = [&]() -> VoidResult {
                    try {
                        return h.batch->commit();
                    } catch (const std::exception &e) {
                        return Failure(QString::fromLocal8Bit(e.what()), FailureKind::save);
                    }
                }();
                std::vector<std::pair<int, ManualImportFileResult>> files = std::move(h.files);
                h.files.clear();
                // Nothing of a failed batch is stored: its files go again one by one, their
                // ids still held, so only a file that fails by itself is reported as failed.
                for (auto &[i, r] : files) {
                    const QString id = r.sessionId;
                    ManualImportFileResult result
                        = committed.isSuccess() ? std::move(r) : importAlone(paths[i], true);
                    releaseId(id);
                    finishFile(i, std::move(result));
                }
            };
            std::future<void> inFlight;
            auto waitCommitted = [&] {
                if (inFlight.valid())
                    inFlight.get();
            };
            auto commitHeld = [&]() -> TrainingSessionSaveBatch * {
                if (filling->files.empty())
                    return filling->batch ? &*filling->batch : nullptr;
                waitCommitted();
                std::swap(filling, sent);
                auto finished = std::make_shared<std::promise<void>>();
                inFlight = finished->get_future();
                m_commitPool->start([&commit, h = sent, finished] {
                    commit(*h);
                    finished->set_value();
                });
                return filling->batch ? &*filling->batch : nullptr;
            };
            for (int i = next++; i < total; i = next++) {
                if (m_stopRequested && m_stopRequested())
                    break;
                bool isHeld = false;
                ManualImportFileResult r = importInto(
                    paths[i], filling->batch ? &*filling->batch : nullptr, commitHeld, &isHeld);
                if (!isHeld) {
                    finishFile(i, std::move(r));
                    continue;
                }
                filling->files.emplace_back(i, std::move(r));
                if (filling->batch->commitDue())
                    commitHeld();
            }
            commitHeld();
            waitCommitted();
            std::lock_guard lock(doneMutex);
            if (--workersLeft == 0)
                allDone.notify_all();
        });
    }
    std::unique_lock lock(doneMutex);
    allDone.wait(lock, [&] { return workersLeft == 0; });
    // "Stored before" means before this import: when one import holds a session twice, the
    // workers race for which copy lands first, and the file order must not hang on that.
    QSet<QString> newHere;
    for (const ManualImportFileResult &r : report.files)
        if (!r.sessionId.isEmpty() && !r.alreadyStored)
            newHere.insert(r.sessionId);
    for (ManualImportFileResult &r : report.files)
        if (newHere.contains(r.sessionId))
            r.alreadyStored = false;
    return report;
}

} // namespace velmora
