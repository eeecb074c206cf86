#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/analytics/power_curve/power_curve_cp_model.h"
#include "features/analytics/util/sample_series.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class Clock;

/// A session's power samples per normalised sport, in the order the sports first appear.
using PowerSamplesBySport = std::vector<std::pair<QString, SampleSeries>>;

/// Stores each session's best efforts in power_best_efforts and reads power curves back.
class PowerCurveRepository
{
public:
    using UuidGenerator = std::function<QString()>;

    explicit PowerCurveRepository(DatabaseExecutor &database, UuidGenerator uuid = {});

    /// Replaces the session's rows (all sports) with its new best efforts in one transaction.
    VoidResult upsertSessionBestEfforts(const QString &sessionId, const DateTime &sessionStartAt,
        const PowerSamplesBySport &samples);
    /// The same with the best efforts computed already (by bestEfforts).
    VoidResult replaceSessionBestEfforts(
        const QString &sessionId, const std::vector<PowerCurvePoint> &points);
    /// The best efforts upsertSessionBestEfforts stores, every sport's in turn; reads no store.
    static std::vector<PowerCurvePoint> bestEfforts(const QString &sessionId,
        const DateTime &sessionStartAt, const PowerSamplesBySport &samples);
    /// Rows of one sport whose session started in [fromInclusive, toExclusive).
    Result<PowerCurveSummary> getCurve(const QString &sport,
        const std::optional<DateTime> &fromInclusive = {},
        const std::optional<DateTime> &toExclusive = {});
    Result<PowerCurveComparisonResult> getComparisonCurves(
        const QString &sport, const Clock &clock);
    Result<PowerCurveSummary> getSessionCurve(const QString &sessionId, const QString &sport);
    /// The sport with the most rows; none for an empty table.
    Result<std::optional<QString>> getPrimarySportWithData();

    /// Merges per-lap samples of a sport: the larger power wins on a shared time; negative and
    /// non-finite powers are dropped.
    static void addSamples(
        PowerSamplesBySport &bySport, const QString &sportText, const SampleSeries &lapPower);

private:
    Result<std::vector<PowerCurvePoint>> queryRows(const QString &sql, const ValueList &params);

    DatabaseExecutor &m_database;
    UuidGenerator m_uuid;
};

} // namespace velmora
