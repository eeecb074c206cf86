#pragma once

#include "features/import/usecases/manual_import_training_session.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace velmora {

/// Runs a manual import off the interface thread and reports its progress and outcome there
/// through signals; one import at a time.
class ManualImportController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    explicit ManualImportController(
        std::shared_ptr<ManualImportTrainingSession> importer, QObject *parent = nullptr);
    ~ManualImportController() override;

    /// False (and nothing starts) while an import is running or when there is nothing to import.
    bool start(const QStringList &paths);
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void runningChanged(bool running);
    /// `fileName` is the file just handled; `done` runs from 1 to `total` in order.
    void progressChanged(int done, int total, const QString &fileName);
    /// A file that could not be imported; the others go on. `tooLarge`: refused for passing the
    /// reader's bounds of size, elements or nesting. `storeRefusal`: why the stores could not
    /// take it, for the user (a full disk in the store's words, no sample store); else empty.
    /// `message` is the log's words; `reason` what the user is told.
    void fileFailed(const QString &path, const QString &message, bool tooLarge,
        const QString &storeRefusal, velmora::ManualImportFailure reason);
    /// A file whose reader met what the user is told of (imported or failed), before its
    /// fileFailed.
    void fileNoted(const QString &path, const velmora::FitReadNotes &notes);
    /// `messages` holds one line per failed file and per file imported without samples, naming it.
    /// `alreadyStoredIds` names the sessions the store held before, imported again or kept.
    void finished(int importedCount, int skippedCount, int failedCount,
        const QStringList &importedSessionIds, const QStringList &messages,
        const QStringList &alreadyStoredIds);

private:
    std::shared_ptr<ManualImportTrainingSession> m_importer;
    bool m_running = false;
};

} // namespace velmora
