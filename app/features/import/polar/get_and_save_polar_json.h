#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "stores/training/model/training_session.h"

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class HttpClient;
class TrainingSessionRepository;

/// The backend's relay of the Polar account's recent exercises, with samples, zones and route.
inline constexpr char kPolarExercisesPath[]
    = "/api/polar/proxy/v3/exercises?samples=true&zones=true&route=true";

/// Stores one session; a failure skips that exercise.
using SavePolarSession = std::function<VoidResult(const TrainingSession &session)>;

/// An exercise that was not imported, and why.
struct PolarSkippedExercise
{
    QString exerciseId; // empty when the exercise has no readable id
    Failure failure;
};

/// What one run of the Polar exercise import did.
struct PolarJsonSyncResult
{
    /// Parsed and stored in this run, in the order of the response.
    std::vector<TrainingSession> sessions;
    /// Exercises left out because they could not be read or stored; the others went on.
    std::vector<PolarSkippedExercise> skipped;
    /// Set when the list itself was not read (request error, status other than 200, a body
    /// that is not a list of exercises, the stored-id query); nothing was imported then.
    std::optional<Failure> failure;
};

/// Fetches the recent Polar exercises, leaves out those already stored with integration "polar"
/// and saves each new one through saveSession, one after the other. A bad exercise is skipped and
/// logged; the run goes on with the next. Blocking: call it off the interface thread.
PolarJsonSyncResult syncRecentPolarJson(HttpClient &client, DatabaseExecutor &database,
    const SavePolarSession &saveSession, Logger &logger = getLogger("import"));

/// The same, saving through the training session store.
PolarJsonSyncResult syncRecentPolarJson(HttpClient &client, DatabaseExecutor &database,
    TrainingSessionRepository &repository, Logger &logger = getLogger("import"));

} // namespace velmora
