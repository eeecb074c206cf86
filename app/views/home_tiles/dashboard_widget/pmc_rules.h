#pragma once

#include "core/foundation/training_load/daily_effort_aggregator.h"
#include "core/foundation/types/clock.h"
#include "core/foundation/types/result.h"
#include "features/analytics/power_curve/power_curve_cp_model.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class AbstractAthleteSettingsRepository;
class DuckDBService;
class PowerCurveComparisonCache;
class ServiceRegistry;
class VelmoraDatabase;

/// The stores the performance tile reads on its workers, looked up once by whoever makes the
/// tile; an absent store shows its pane's message.
struct PerformanceTileServices
{
    std::shared_ptr<DuckDBService> samples;
    std::shared_ptr<VelmoraDatabase> database;
    /// The athlete's weight for W/kg; 70 kg without one.
    std::shared_ptr<AbstractAthleteSettingsRepository> athleteSettings;
    /// The comparison curves kept per sport (the ride pages read the same); none reads them anew.
    std::shared_ptr<PowerCurveComparisonCache> powerCurves;

    static PerformanceTileServices fromRegistry(ServiceRegistry &registry);
};

/// The training-load tile's figures: today's loads, the last seven days' form, the form
/// projected 7 and 14 days ahead at the recent mean effort, the year's peak fitness.
struct PmcData
{
    double fitness = 0;
    double fatigue = 0;
    double form = 0;
    std::vector<double> formHistory;
    double projectedForm7 = 0;
    double projectedForm14 = 0;
    double peakFitness = 0;
    std::optional<DateTime> peakDate;

    /// Whole days from the peak to now, truncated; none without a peak date.
    std::optional<int> daysSincePeak(const DateTime &now) const;
};

PmcData computePmcData(const TrainingLoadSnapshot &snapshot, const TrainingLoadData &series);

/// The tile's load: the latest snapshot and the last 365 days of the sample store. The
/// failures are the texts the tile shows.
Result<PmcData> loadPmcData(DuckDBService *service, const Clock &clock = Clock::system());

/// "+5" / "-3": whole number, "+" when not negative.
QString signedWholeText(double value);
/// "+0.0" / "-2.5".
QString signedOneDecimalText(double value);
/// "+5 (Neutral)": the label follows the unrounded value.
QString projectionText(double value);

struct PeakFitnessLine
{
    bool shown = false;
    bool atPeak = false;
    QString text;
};
PeakFitnessLine peakFitnessLine(const PmcData &data, const DateTime &now);

/// The sparkline's points on a w x h canvas (fewer than two values: none) and the height of
/// the zero line when the values cross zero.
struct SparklineGeometry
{
    std::vector<QPointF> points;
    std::optional<double> zeroLineY;
};
SparklineGeometry sparklineGeometry(const std::vector<double> &values, double w, double h);

/// The power-curve pane's sports and the sport a load uses: the chosen one, else the primary
/// sport with data, else cycling; anything else becomes cycling.
QString powerCurvePaneSport(const QString &chosen, const std::optional<QString> &primary);
QString powerCurveSportLabel(const QString &sport);

struct PowerCurvePaneData
{
    QString sport;
    double weightKg = 70;
    PowerCurveComparisonResult comparison;
    bool isEmpty() const;
};
/// The pane's load: the athlete's weight (70 kg without a profile store), the sport and its
/// comparison curves. Runs on a worker.
Result<PowerCurvePaneData> loadPowerCurvePaneData(const PerformanceTileServices &stores,
    const QString &chosenSport, const Clock &clock = Clock::system());

/// A value of a curve as drawn: divided by the weight for W/kg when the weight is above 0.
double powerCurveValue(double watts, bool perKg, double weightKg);

} // namespace velmora
