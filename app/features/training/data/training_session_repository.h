#pragma once

#include "core/types/result.h"
#include "features/training/data/training_session_save_hooks.h"
#include "features/training/model/training_session.h"

#include <memory>
#include <optional>

namespace velmora {

class DuckDBService;
class ServiceRegistry;
class VelmoraDatabase;

struct TrainingSessionSaveOptions
{
    bool requireDuckDbSamples = false;
    /// False keeps a session that is already stored; true updates it in place.
    bool shouldOverride = false;
};

/// Saves, loads and deletes training sessions across both stores: the relational rows in one
/// transaction, the samples of the session in one sample-store transaction.
class TrainingSessionRepository
{
public:
    using SaveOptions = TrainingSessionSaveOptions;

    TrainingSessionRepository(VelmoraDatabase &database, std::shared_ptr<DuckDBService> samples,
        std::shared_ptr<TrainingSessionSaveHooks> hooks = {});

    /// Upserts the session's rows (never deleting the session row first), then replaces its
    /// samples; when the samples cannot be stored the rows are put back as they were.
    VoidResult save(const TrainingSession &session, SaveOptions options = SaveOptions());
    /// A separate copy under a new id; segments and laps get ids of their own.
    VoidResult saveWithId(const TrainingSession &session, const QString &newId);
    /// The stored session as saved (times as stored, distances in metres); none when unknown.
    Result<std::optional<TrainingSession>> getById(const QString &id, bool withSamples = true);
    /// Removes the session, everything that hangs on it and its samples.
    VoidResult deleteById(const QString &id);

private:
    VelmoraDatabase &m_database;
    std::shared_ptr<DuckDBService> m_samples;
    std::shared_ptr<TrainingSessionSaveHooks> m_hooks;
};

/// Registers the repository and the default hooks and script processor.
void registerTrainingServices(ServiceRegistry &registry);

} // namespace velmora
