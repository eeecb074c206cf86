#include "features/training/usecases/manual_import_controller.h"

#include "features/training/usecases/manual_import_training_session.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace velmora {

ManualImportController::ManualImportController(
    std::shared_ptr<ManualImportTrainingSession> importer, QObject *parent)
    : QObject(parent), m_importer(std::move(importer))
{
}

ManualImportController::~ManualImportController() = default;

bool ManualImportController::start(const QStringList &paths)
{
    if (m_running || paths.isEmpty() || !m_importer)
        return false;
    m_running = true;
    Q_EMIT runningChanged(true);

    // Each finished file is one result of the future, added in the order the files finish; the
    // watcher (a child of this object) hands them over on the interface thread, so nothing
    // reaches a controller that is gone. The worker keeps the importer alive.
    auto *watcher = new QFutureWatcher<ManualImportFileResult>(this);
    const int total = int(paths.size());
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher, total](int index) {
        const ManualImportFileResult file = watcher->resultAt(index);
        if (file.outcome == ManualImportOutcome::failed)
            Q_EMIT fileFailed(file.path, file.message);
        Q_EMIT progressChanged(index + 1, total, QFileInfo(file.path).fileName());
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        int counts[3] = {0, 0, 0};
        QStringList ids, messages;
        for (const ManualImportFileResult &f : watcher->future().results()) {
            ++counts[int(f.outcome)];
            if (f.outcome == ManualImportOutcome::imported)
                ids << f.sessionId;
            if (f.outcome == ManualImportOutcome::failed || f.withoutSamples)
                messages << f.message;
        }
        watcher->deleteLater();
        m_running = false;
        Q_EMIT runningChanged(false);
        Q_EMIT finished(counts[int(ManualImportOutcome::imported)], counts[int(ManualImportOutcome::skipped)],
            counts[int(ManualImportOutcome::failed)], ids, messages);
    });
    std::shared_ptr<ManualImportTrainingSession> importer = m_importer;
    watcher->setFuture(QtConcurrent::run([importer, paths](QPromise<ManualImportFileResult> &promise) {
        (void)importer->importFiles(paths, [&promise](const ManualImportProgress &p) { promise.addResult(*p.file); });
    }));
    return true;
}

} // namespace velmora
