/*
 * Scripted doubles for the settings view and the backup service, plus two small file helpers. A
 * test fills in the answers first, hands the object to the code under test, and afterwards reads
 * back what was recorded. Answers that the worker thread reads have to be set before that worker
 * starts, since the plain fields have no lock.
 */
#pragma once

#include "core/foundation/logger.h"
#include "stores/settings/settings_context.h"
#include "stores/settings/storage_transition_analysis.h"
#include "support/recording_logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace velmora::test {

/// A view that records its snackbars and answers the dialogs as scripted.
class FakeSettingsContext final : public SettingsContext
{
public:
    struct Snackbar
    {
        QString title;
        QString message;
        SnackbarType type;
    };

    void showSnackbar(const QString &title, const QString &message, SnackbarType type) override
    {
        snackbars.push_back({title, message, type});
    }
    // The dialogs answer at once unless a test holds the answer back.
    void chooseStorageTransitionAction(const StorageTransitionAnalysis &a,
        std::function<void(StorageTransitionAction)> done) override
    {
        // Recorded before done is called, because done may run further steps of the switch at once
        // and the analysis must already be there.
        analyses.push_back(a);
        if (holdAnswers)
            pendingChoice = std::move(done);
        else
            done(action);
    }
    void showRestoreDialog(std::function<void(bool)> done) override
    {
        ++restoreDialogs;
        // Runs before done, so a test can look at the state while the caller does not yet know the
        // outcome.
        if (onRestore)
            onRestore();
        done(restoreSucceeds);
    }
    bool isFinnish() const override { return finnish; }

    QStringList titles() const
    {
        QStringList out;
        for (const auto &s : snackbars)
            out << s.title;
        return out;
    }

    StorageTransitionAction action = StorageTransitionAction::decideLater;
    bool holdAnswers = false;
    std::function<void(StorageTransitionAction)> pendingChoice;
    bool restoreSucceeds = false;
    bool finnish = false;
    std::function<void()> onRestore;
    int restoreDialogs = 0;
    std::vector<Snackbar> snackbars;
    std::vector<StorageTransitionAnalysis> analyses;
};

/// A backup service whose answers the test sets.
class FakeBackupAccess final : public ICloudBackupAccess
{
public:
    bool isICloudAvailable() override { return available; }
    std::optional<StorageTransitionDatabaseInfo> loadLocalDatabaseMetadata() override
    {
        return local;
    }
    std::optional<StorageTransitionDatabaseInfo> loadLatestBackupMetadata() override
    {
        return latest;
    }
    // Runs on a worker thread.
    Result<bool> backupDatabaseToICloud() override
    {
        ++backups;
        if (duringBackup)
            duringBackup();
        return backupResult;
    }

    bool available = true;
    std::optional<StorageTransitionDatabaseInfo> local;
    std::optional<StorageTransitionDatabaseInfo> latest;
    Result<bool> backupResult = true;
    std::function<void()> duringBackup;
    // Atomic because the worker thread raises it while the test's thread may read it.
    std::atomic<int> backups = 0;
};

// A file that cannot be opened gives an empty array, the same as an empty file, so two equal reads
// do not prove that the file exists.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeText(const QString &path, const QByteArray &text)
{
    // Opening for writing does not create missing parent folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

} // namespace velmora::test
