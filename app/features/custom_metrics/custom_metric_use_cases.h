#pragma once

#include "features/custom_metrics/custom_script_repository.h"

#include <functional>
#include <memory>

namespace velmora {

class DatabaseExecutor;

struct SaveCustomMetricParams
{
    CustomMetric metric;
};
struct UpdateCustomMetricParams
{
    CustomMetric stored;
    CustomMetric updated;
};
struct DeleteCustomMetricParams
{
    CustomMetric metric;
};
struct SaveCustomScriptParams
{
    QString name;
    QString source;
    ScriptType type = ScriptType::session;
    QStringList usedMetrics;
    std::vector<VelmoraQuerableMetric> results;
};
struct DeleteCustomScriptParams
{
    QString id;
};
/// Whether the cloud copy took part, and the number of metrics in the result.
struct SyncResult
{
    bool cloudIncluded = false;
    int count = 0;
};

/// The write use cases: the change in the local store, mirrored into a separate cloud store
/// when one is bound (here the cloud store is the local one, so each write happens once). A
/// failure is answered as "Failed to <verb> <what>: <error>" and logged; nothing is thrown.
class SaveCustomMetricUseCase
{
public:
    SaveCustomMetricUseCase(std::shared_ptr<AbstractCustomMetricRepository> local,
        std::shared_ptr<AbstractCustomMetricRepository> cloud);
    VoidResult call(const SaveCustomMetricParams &params) const;

private:
    std::shared_ptr<AbstractCustomMetricRepository> m_local, m_cloud;
};

/// A manual-input metric renamed takes its typed-in values along: they are stored under the
/// metric's name, and would otherwise belong to no metric.
class UpdateCustomMetricUseCase
{
public:
    /// The database the manual-input values are in, asked at each update (a restore replaces it).
    using DatabaseLookup = std::function<std::shared_ptr<DatabaseExecutor>()>;

    UpdateCustomMetricUseCase(std::shared_ptr<AbstractCustomMetricRepository> local,
        std::shared_ptr<AbstractCustomMetricRepository> cloud, DatabaseLookup database = {});
    VoidResult call(const UpdateCustomMetricParams &params) const;

private:
    std::shared_ptr<AbstractCustomMetricRepository> m_local, m_cloud;
    DatabaseLookup m_database;
};

class DeleteCustomMetricUseCase
{
public:
    DeleteCustomMetricUseCase(std::shared_ptr<AbstractCustomMetricRepository> local,
        std::shared_ptr<AbstractCustomMetricRepository> cloud);
    VoidResult call(const DeleteCustomMetricParams &params) const;

private:
    std::shared_ptr<AbstractCustomMetricRepository> m_local, m_cloud;
};

/// With the cloud store being the local one the merge is skipped: success, the flag false and
/// the local count.
class SyncCustomMetricsUseCase
{
public:
    SyncCustomMetricsUseCase(std::shared_ptr<AbstractCustomMetricRepository> local,
        std::shared_ptr<AbstractCustomMetricRepository> cloud);
    Result<SyncResult> call() const;

private:
    std::shared_ptr<AbstractCustomMetricRepository> m_local, m_cloud;
};

class SaveCustomScriptUseCase
{
public:
    SaveCustomScriptUseCase(std::shared_ptr<AbstractCustomScriptRepository> local,
        std::shared_ptr<AbstractCustomScriptRepository> cloud);
    VoidResult call(const SaveCustomScriptParams &params) const;

private:
    std::shared_ptr<AbstractCustomScriptRepository> m_local, m_cloud;
};

class DeleteCustomScriptUseCase
{
public:
    DeleteCustomScriptUseCase(std::shared_ptr<AbstractCustomScriptRepository> local,
        std::shared_ptr<AbstractCustomScriptRepository> cloud);
    VoidResult call(const DeleteCustomScriptParams &params) const;

private:
    std::shared_ptr<AbstractCustomScriptRepository> m_local, m_cloud;
};

/// Registered for lookups; they have no operations (a script changes by saving it again).
class UpdateCustomScriptUseCase
{
};
class SyncCustomScriptsUseCase
{
};

} // namespace velmora
