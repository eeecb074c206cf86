/*
 * Records what a sync logs, shows and reports, so that a test can compare it afterwards. The three
 * classes implement the logger, shell and reporter interfaces a sync writes to and append the
 * calls to lists under a mutex, because a sync may call from several threads. The shell and the
 * reporter expose their lists as public fields, which are read without the lock, so a test reads
 * them once the run has returned. Nothing is cleared between runs; a test that reuses an object
 * empties the fields itself.
 */
#pragma once

#include "core/foundation/logger.h"
#include "features/integrations/base_sync.h"
#include "features/integrations/sync_progress.h"

#include <mutex>
#include <vector>

namespace velmora::test {

/// Keeps every line; thread-safe.
class LinesLogger final : public Logger
{
public:
    void log(Level level, const QString &message, const QString &error, const QString &) override
    {
        std::lock_guard lock(m_mutex);
        // A non-empty error is joined to the text as "message | error", so a search finds either
        // part.
        m_lines.push_back(
            {level, error.isEmpty() ? message : message + QStringLiteral(" | ") + error});
    }
    // Returns a copy, so the caller can walk it while other threads go on logging.
    std::vector<std::pair<Level, QString>> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    bool contains(Level level, const QString &text) const
    {
        // Goes through lines() and takes no lock here: locking the same std::mutex twice on one
        // thread is undefined.
        for (const auto &line : lines())
            if (line.first == level && line.second.contains(text))
                return true;
        return false;
    }
    bool containsAnywhere(const QString &text) const
    {
        for (const auto &line : lines())
            if (line.second.contains(text))
                return true;
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<Level, QString>> m_lines;
};

/// The window side of a sync, recorded.
class RecordingShell final : public SyncShell
{
public:
    void showErrorSnackbar(const QString &title, const QString &message) override
    {
        std::lock_guard lock(m_mutex);
        snackbars.push_back({title, message});
    }
    void showSuccessSnackbar(const QString &title, const QString &message) override
    {
        std::lock_guard lock(m_mutex);
        successes.push_back({title, message});
    }
    void showInfoSnackbar(const QString &title, const QString &message) override
    {
        std::lock_guard lock(m_mutex);
        infos.push_back({title, message});
    }
    // Empty unless a test fills the field, which stands for no settings being available.
    std::optional<SettingsModel> currentSettings() override { return settings; }
    bool backupDatabases() override
    {
        // Counts attempts, including those that backupSucceeds makes fail.
        ++backups;
        return backupSucceeds;
    }
    void recordICloudBackup(const DateTime &at) override { recordedBackup = at; }

    std::mutex m_mutex;
    std::vector<std::pair<QString, QString>> snackbars; // errors
    std::vector<std::pair<QString, QString>> successes;
    std::vector<std::pair<QString, QString>> infos;
    std::optional<SettingsModel> settings;
    bool backupSucceeds = true;
    int backups = 0;
    std::optional<DateTime> recordedBackup;
};

/// Every report of a sync as one line, for comparing a run's whole story.
class RecordingReporter final : public SyncReporter
{
public:
    void startSync(const AvailableIntegration &i) override { add("start " + i.name()); }
    void setSyncStatus(const QString &, const QString &message) override
    {
        // add() takes the mutex itself, so it has to be called before the lock below.
        // updateSyncProgress keeps the same order.
        add("status " + message);
        std::lock_guard lock(m_mutex);
        statuses.push_back(message);
    }
    void updateSyncProgress(const QString &, DomainType domain, int count,
        SyncDataTypeStatus status, std::optional<int> total) override
    {
        const SyncDataTypeProgress p {domain, count, total, status};
        // The line uses the display text, while the entry kept below holds the plain values.
        add("progress " + p.getDisplayText());
        std::lock_guard lock(m_mutex);
        progress.push_back(p);
    }
    void finishSync(const AvailableIntegration &i) override { add("finish " + i.name()); }

    QStringList lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    mutable std::mutex m_mutex;
    QStringList statuses;
    std::vector<SyncDataTypeProgress> progress;

private:
    void add(const QString &line)
    {
        std::lock_guard lock(m_mutex);
        m_lines << line;
    }
    QStringList m_lines;
};

} // namespace velmora::test
