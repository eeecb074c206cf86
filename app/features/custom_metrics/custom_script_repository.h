#pragma once

#include "features/custom_metrics/custom_metric_repository.h"

#include <memory>

namespace velmora {

/// The user scripts. Saving a script makes one custom metric of type script per result
/// variable; saving it again or deleting it removes the metrics it made before.
class AbstractCustomScriptRepository
{
public:
    virtual ~AbstractCustomScriptRepository() = default;
    virtual Result<std::vector<CustomVelmoraScript>> getScripts() = 0;
    virtual VoidResult saveScript(const QString &name, const QString &source, ScriptType type,
        const QStringList &usedMetrics, const std::vector<VelmoraQuerableMetric> &results)
        = 0;
    virtual VoidResult deleteScript(const QString &id) = 0;
    ChangeBroadcast<CustomVelmoraScript> &scriptsStream() { return m_stream; }

protected:
    ChangeBroadcast<CustomVelmoraScript> m_stream;
};

/// The scripts as one compact JSON array in "<directory>/custom_scripts.json", replaced
/// atomically under the file's one lock. An entry that cannot be read is left out of the list
/// and written back as it was; a file that cannot be decoded reads as no scripts and is moved
/// aside before the next write, which is refused when that fails.
class FileCustomScriptRepository final : public AbstractCustomScriptRepository
{
public:
    using KeepAside = LocalCustomMetricRepository::KeepAside;
    FileCustomScriptRepository(std::shared_ptr<AbstractCustomMetricRepository> metrics,
        QString directory, Logger &logger = getLogger("custom_metrics"), KeepAside keepAside = {});

    QString filePath() const;
    Result<std::vector<CustomVelmoraScript>> getScripts() override;
    VoidResult saveScript(const QString &name, const QString &source, ScriptType type,
        const QStringList &usedMetrics, const std::vector<VelmoraQuerableMetric> &results) override;
    VoidResult deleteScript(const QString &id) override;

    static constexpr const char *kFileName = "custom_scripts.json";

private:
    struct Entry
    {
        std::optional<CustomVelmoraScript> script; // none: kept as `raw`
        Value raw;
    };
    struct FileContent
    {
        std::vector<Entry> entries;
        bool undecodable = false;
        bool needsMigration = false;
        std::vector<CustomVelmoraScript> scripts() const;
    };
    Result<FileContent> read();
    VoidResult write(const std::vector<Entry> &entries);
    VoidResult keepAsideIfUndecodable(const FileContent &content);
    void createMetricsForScript(const CustomVelmoraScript &script);
    void deleteMetricsForScript(const QString &id);
    void notify();

    std::shared_ptr<AbstractCustomMetricRepository> m_metrics;
    QString m_directory;
    Logger &m_logger;
    KeepAside m_keepAside;
};

} // namespace velmora
