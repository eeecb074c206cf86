#pragma once

#include "core/foundation/types/result.h"
#include "features/analytics/power_curve/power_curve_cp_model.h"

#include <QString>

#include <memory>

namespace velmora {

class Clock;
class VelmoraDatabase;

/// The comparison curves (all time, the last 90 days, the previous year) of each sport, read
/// once and kept until the stored best efforts change: every session's details and the power
/// tiles ask for the same few curves, and each read walks ten years of best efforts.
/// A commit that changes power_best_efforts (a save or a delete of a session with power, a
/// repair) drops every kept curve; a curve also goes once the clock moves it (a best effort
/// leaves the 90 days, a new year starts). Thread-safe; called from workers.
class PowerCurveComparisonCache
{
public:
    PowerCurveComparisonCache();
    ~PowerCurveComparisonCache();
    PowerCurveComparisonCache(const PowerCurveComparisonCache &) = delete;
    PowerCurveComparisonCache &operator=(const PowerCurveComparisonCache &) = delete;

    /// The sport's curves from the database, kept or read now. A database other than the
    /// last one asked about (the store was restored into a new one) drops what was kept.
    Result<PowerCurveComparisonResult> get(
        const std::shared_ptr<VelmoraDatabase> &database, const QString &sport, const Clock &clock);

    /// The comparison read of one sport, without keeping it: the curves and the first moment
    /// the clock changes them.
    struct Read
    {
        PowerCurveComparisonResult curves;
        DateTime validUntil;
    };
    static Result<Read> read(VelmoraDatabase &database, const QString &sport, const DateTime &now);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace velmora
