#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/training/model/training_session.h"

#include <QList>

#include <functional>
#include <optional>

namespace velmora {

class DatabaseExecutor;

/// The summary session of the stored row with that id (no segments, laps or samples), or none
/// when no row has it. Blocking: call it off the interface thread.
Result<std::optional<TrainingSession>> loadTrainingSessionSummary(
    DatabaseExecutor &database, const QString &sessionId, const DateTime &now);

/// What the session search field reads, each run on a worker.
struct SessionSearchServices
{
    /// The generic search's hits for the text as typed.
    std::function<Result<QList<ValueMap>>(const QString &text)> search;
    /// The chosen hit's summary session from the relational store.
    std::function<Result<std::optional<TrainingSession>>(const QString &sessionId)> loadSession;
};

/// Both over the registered database; without one each read fails.
SessionSearchServices sessionSearchServicesFrom(ServiceRegistry &registry);

} // namespace velmora
