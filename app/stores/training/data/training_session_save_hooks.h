#pragma once

#include "core/foundation/types/result.h"

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class DatabaseExecutor;
class DuckDBService;
class VelmoraDatabase;
struct TrainingSession;

/// Efficiency figures the analytics compute for a session; each may be absent.
struct SessionEfficiencyMetrics
{
    std::optional<double> hrPaceFactor;
    std::optional<double> hrPowerFactor;
    std::optional<double> decoupling;
    std::optional<double> runningEconomy;
};

/// The analytics and route matching a save calls, in this order. Every step does nothing by
/// default, so a save works before those parts are wired in.
class TrainingSessionSaveHooks
{
public:
    virtual ~TrainingSessionSaveHooks() = default;

    /// At the start of a save, on the saving thread. While the save holds what it returns, the
    /// steps below may share what they read from this session object (the analytics convert its
    /// samples once); the save releases it on the same thread before it returns.
    virtual std::shared_ptr<void> beginSave(const TrainingSession &) { return {}; }

    /// Before the rows are written; none when nothing can be computed.
    virtual std::optional<SessionEfficiencyMetrics> computeEfficiency(const TrainingSession &)
    {
        return std::nullopt;
    }
    /// Before the rows are written: gives the laps their effort samples, in place, so a save
    /// does not copy every sample of the session.
    virtual void applyLoad(TrainingSession &) { }
    /// After the load, on the saving thread: the part of the steps below that needs nothing but
    /// this session object (which no one changes until they run), for the save to run on
    /// another thread while the rows and samples are written. The save waits for it before the
    /// steps below; none when there is nothing to do ahead.
    virtual std::function<void()> computeAhead(const TrainingSession &) { return {}; }
    /// After the relational commit; a failure is logged and the save goes on.
    virtual VoidResult upsertBestEfforts(VelmoraDatabase &, const TrainingSession &) { return {}; }
    /// After the best efforts; a failure is logged and the save goes on.
    virtual VoidResult upsertCapacity(VelmoraDatabase &, const TrainingSession &) { return {}; }
    /// After the samples are stored; a failure is logged, never passed on.
    virtual VoidResult matchRoutes(VelmoraDatabase &, DuckDBService &, const TrainingSession &)
    {
        return {};
    }
};

} // namespace velmora
