#pragma once

#include "core/foundation/logger.h"
#include "features/custom_metrics/custom_metric.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora {

class PreferencesStore;

/// The whole list after each change, to every listener, on the thread that made the change.
template<typename T> class ChangeBroadcast
{
public:
    using Listener = std::function<void(const std::vector<T> &)>;
    int listen(Listener listener)
    {
        std::lock_guard lock(m_mutex);
        m_listeners.emplace(++m_next, std::move(listener));
        return m_next;
    }
    void unlisten(int id)
    {
        std::lock_guard lock(m_mutex);
        m_listeners.erase(id);
    }
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_listeners.clear();
        m_closed = true;
    }
    void publish(const std::vector<T> &list)
    {
        std::map<int, Listener> listeners;
        {
            std::lock_guard lock(m_mutex);
            if (m_closed)
                return;
            listeners = m_listeners;
        }
        for (auto &[id, listener] : listeners)
            listener(list);
    }

private:
    std::mutex m_mutex;
    std::map<int, Listener> m_listeners;
    int m_next = 0;
    bool m_closed = false;
};

/// The custom-metric store. Plain synchronous calls for workers; implementations are
/// thread-safe. Names carry the "custom." prefix in memory.
class AbstractCustomMetricRepository
{
public:
    virtual ~AbstractCustomMetricRepository() = default;
    virtual Result<std::vector<CustomMetric>> getCustomMetrics() = 0;
    /// Adds the metric, replacing a stored one with the same id.
    virtual VoidResult saveCustomMetric(const CustomMetric &metric) = 0;
    /// Replaces the stored metric by the new one, which moves to the end.
    virtual VoidResult updateCustomMetric(const CustomMetric &stored, const CustomMetric &updated)
        = 0;
    virtual VoidResult deleteCustomMetric(const CustomMetric &metric) = 0;
    ChangeBroadcast<CustomMetric> &customMetricsStream() { return m_stream; }
    void dispose() { m_stream.close(); }

protected:
    ChangeBroadcast<CustomMetric> m_stream;
};

/// One lock per file for every store instance of the process, so two instances over one file
/// never interleave a read and a write.
std::mutex &customMetricsFileLock(const QString &path);

/// Moves an undecodable definitions file aside before it is written over; "<what>" names the
/// file in the texts ("custom metrics", "custom scripts"). Fails when the file cannot be moved.
VoidResult keepUndecodableFileAside(const QString &path,
    const std::function<Result<QString>(const QString &)> &keepAside, Logger &logger,
    const QString &what);

/// The list as one compact JSON array in "<directory>/custom_metrics.json", names stored
/// without the prefix. Writes replace the file atomically. A file that cannot be decoded
/// reads as no metrics (logged) and is moved aside before the next write, which is refused
/// when that fails.
class LocalCustomMetricRepository final : public AbstractCustomMetricRepository
{
public:
    using KeepAside = std::function<Result<QString>(const QString &path)>;
    explicit LocalCustomMetricRepository(
        QString directory, Logger &logger = getLogger("custom_metrics"), KeepAside keepAside = {});

    QString filePath() const;
    /// The first load: one notification.
    void initialize();

    Result<std::vector<CustomMetric>> getCustomMetrics() override;
    VoidResult saveCustomMetric(const CustomMetric &metric) override;
    VoidResult updateCustomMetric(const CustomMetric &stored, const CustomMetric &updated) override;
    VoidResult deleteCustomMetric(const CustomMetric &metric) override;

    static constexpr const char *kFileName = "custom_metrics.json";

private:
    struct FileContent
    {
        std::vector<CustomMetric> metrics;
        bool undecodable = false;
        bool needsRewrite = false;
    };
    Result<FileContent> read();
    Result<std::vector<CustomMetric>> readAndMigrate();
    VoidResult write(const std::vector<CustomMetric> &metrics, bool sanitize);
    /// Reads, keeps an undecodable file aside, edits the list and writes it back, under the
    /// file's lock; then notifies. A missing file is left missing when `createFile` is off.
    VoidResult rewrite(const std::function<void(std::vector<CustomMetric> &)> &edit, bool sanitize,
        bool createFile = true);
    void notify();

    QString m_directory;
    Logger &m_logger;
    KeepAside m_keepAside;
};

/// The fallback store when start-up failed: the same JSON array under the preference key
/// namespacedStorageName("custom_metrics"). Read and write failures are reported.
class SharedPrefsCustomMetricRepository final : public AbstractCustomMetricRepository
{
public:
    explicit SharedPrefsCustomMetricRepository(std::shared_ptr<PreferencesStore> preferences,
        Logger &logger = getLogger("custom_metrics"));
    void initialize();

    Result<std::vector<CustomMetric>> getCustomMetrics() override;
    VoidResult saveCustomMetric(const CustomMetric &metric) override;
    VoidResult updateCustomMetric(const CustomMetric &stored, const CustomMetric &updated) override;
    VoidResult deleteCustomMetric(const CustomMetric &metric) override;

    static QString storageKey();

private:
    VoidResult store(const std::vector<CustomMetric> &metrics);
    void notify();

    std::shared_ptr<PreferencesStore> m_preferences;
    Logger &m_logger;
    std::mutex m_mutex;
};

/// The name to store for a metric: its in-memory name without one leading "custom.", checked
/// as "Metric name".
VoidResult checkCustomMetricName(const CustomMetric &metric);

} // namespace velmora
