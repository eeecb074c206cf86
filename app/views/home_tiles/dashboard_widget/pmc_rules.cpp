/*
 * Holds the loading, arithmetic and wording behind the performance tile, apart from its widgets.
 * The two loaders check their stores, read through repositories and return the first failure they
 * meet. On the training side, computePmcData turns the snapshot and the year's series into the
 * figures, which the text and geometry functions prepare for display. These functions take the
 * time as an argument, so results depend on the input alone, apart from the language of the texts.
 */
#include "views/home_tiles/dashboard_widget/pmc_rules.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "features/analytics/load/form_category.h"
#include "features/analytics/power_curve/power_curve_comparison_cache.h"
#include "features/analytics/power_curve/power_curve_repository.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_load_repository.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"

#include <cmath>

namespace velmora {

// Counts full spans of 24 hours, not calendar days: 36 hours after the peak gives 1. Without a
// peak date there is no count.
std::optional<int> PmcData::daysSincePeak(const DateTime &now) const
{
    if (!peakDate)
        return std::nullopt;
    const int64_t us = now.microsecondsSinceEpoch() - peakDate->microsecondsSinceEpoch();
    return int(us / (86400LL * 1000000LL));
}

PmcData computePmcData(const TrainingLoadSnapshot &snapshot, const TrainingLoadData &series)
{
    PmcData d;
    d.fitness = snapshot.ctl;
    d.fatigue = snapshot.atl;
    d.form = snapshot.tsb;
    // The latest seven days of the series (maps are in ascending day order).
    // The store lists every day of the year, 0 where nothing was trained; with no effort at
    // all there is no history to draw.
    std::vector<DateTime> days;
    const bool anyEffort = std::any_of(
        series.daily.begin(), series.daily.end(), [](const auto &e) { return e.second != 0; });
    // Days are kept if some effort is not zero or if the effort map is empty. A map holding
    // nothing but zeros leaves the history empty.
    for (const auto &[day, value] : series.tsb)
        if (anyEffort || series.daily.empty())
            days.push_back(day);
    // With 10 days the start is index 3, which keeps the last seven; with 5 it is 0. The test also
    // prevents the unsigned subtraction from wrapping.
    const size_t first = days.size() > 7 ? days.size() - 7 : 0;
    std::vector<double> efforts;
    for (size_t i = first; i < days.size(); ++i) {
        d.formHistory.push_back(series.tsb.at(days[i]));
        auto e = series.daily.find(days[i]);
        // A day without an entry counts as zero effort and still enters the divisor. Efforts of 70
        // and 70 with five days at zero give a mean of 20.
        efforts.push_back(e == series.daily.end() ? 0.0 : e->second);
    }
    double mean = 0;
    for (double e : efforts)
        mean += e;
    mean = efforts.empty() ? 0 : mean / double(efforts.size());
    // The projections assume that the recent mean is repeated daily for 7 or 14 days from today's
    // values. An empty prediction falls back to today's form.
    const auto seven = DailyEffortAggregator::predictTSB(
        std::vector<double>(7, mean), snapshot.atl, snapshot.ctl);
    const auto fourteen = DailyEffortAggregator::predictTSB(
        std::vector<double>(14, mean), snapshot.atl, snapshot.ctl);
    d.projectedForm7 = seven.empty() ? snapshot.tsb : seven.back();
    d.projectedForm14 = fourteen.empty() ? snapshot.tsb : fourteen.back();
    // Among equal maxima the earliest day wins.
    for (const auto &[day, ctl] : series.ctl) {
        if (ctl > d.peakFitness) {
            d.peakFitness = ctl;
            d.peakDate = day;
        }
    }
    return d;
}

Result<PmcData> loadPmcData(DuckDBService *service, const Clock &clock)
{
    if (!service)
        return Result<PmcData>::failure(tx(l10n::pmcNoDatabase));
    if (!service->isInitialized())
        return Result<PmcData>::failure(tx(l10n::pmcDatabaseNotReady));
    TrainingLoadRepository repository(*service, clock);
    auto snapshot = repository.getLatestTrainingLoad();
    if (snapshot.isFailure())
        return Result<PmcData>::failure(snapshot.error().message);
    const DateTime now = clock.now();
    // The span is 31536000 seconds, 365 days of 86400. Both ends use the same clock reading.
    auto series = repository.getTrainingLoadData(now.subtract(Duration::seconds(31536000)), now);
    if (series.isFailure())
        return Result<PmcData>::failure(series.error().message);
    return computePmcData(snapshot.value(), series.value());
}

// The sign is chosen before rounding: 0.4 gives "+0" and -12.6 gives "-13". A rounded zero is
// replaced by plain 0.0, so -0.4 gives "0" and not "-0".
QString signedWholeText(double value)
{
    const double rounded = std::round(value);
    return (value >= 0 ? QStringLiteral("+") : QString())
        + QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

QString signedOneDecimalText(double value)
{
    return (value >= 0 ? QStringLiteral("+") : QString()) + decimalText(value, 1);
}

QString projectionText(double value)
{
    return signedWholeText(value) + QStringLiteral(" (")
        + formCategoryLabel(formCategoryForTsb(value)) + QStringLiteral(")");
}

PeakFitnessLine peakFitnessLine(const PmcData &data, const DateTime &now)
{
    PeakFitnessLine line;
    if (!(data.peakFitness > 0))
        return line;
    line.shown = true;
    const QString peak = QString::number(std::round(data.peakFitness), 'f', 0);
    // Being at most 2 below the peak counts as at it: with a peak of 60, fitness 58 qualifies and
    // 57.9 does not. The comparison uses unrounded values.
    line.atPeak = data.peakFitness - data.fitness <= 2;
    if (line.atPeak) {
        line.text = tx(l10n::pmcAtPeak).arg(peak);
        return line;
    }
    const auto days = data.daysSincePeak(now);
    line.text = days ? tx(l10n::pmcPeakDaysAgo).arg(peak).arg(*days) : tx(l10n::pmcPeak).arg(peak);
    return line;
}

// Scales the values to the full width and height, with y growing downwards. For -10, 0 and 10 in
// 80 by 40 the points are (0, 40), (40, 20) and (80, 0), and the zero line is at 20. Equal values
// give a level line at half height.
SparklineGeometry sparklineGeometry(const std::vector<double> &values, double w, double h)
{
    SparklineGeometry g;
    // At least two values are needed, as the horizontal step divides by the count less one.
    if (values.size() < 2)
        return g;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const double min = *lo, max = *hi, range = std::abs(max - min);
    auto yOf = [&](double v) { return range > 0 ? h - (v - min) / range * h : h / 2; };
    if (min < 0 && max > 0)
        g.zeroLineY = yOf(0);
    const double n = double(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        g.points.emplace_back(double(i) / (n - 1) * w, yOf(values[i]));
    return g;
}

// An explicit choice wins over the primary sport. A name outside the three offered, from either
// source, becomes cycling, so the result matches an entry of the dropdown.
QString powerCurvePaneSport(const QString &chosen, const std::optional<QString> &primary)
{
    QString sport = chosen;
    if (sport.isEmpty())
        sport = primary.value_or(QStringLiteral("cycling"));
    if (sport != QLatin1String("cycling") && sport != QLatin1String("running")
        && sport != QLatin1String("rowing"))
        sport = QStringLiteral("cycling");
    return sport;
}

QString powerCurveSportLabel(const QString &sport)
{
    if (sport == QLatin1String("running"))
        return tx(l10n::pmcRunning);
    if (sport == QLatin1String("rowing"))
        return tx(l10n::pmcRowing);
    return tx(l10n::pmcCycling);
}

bool PowerCurvePaneData::isEmpty() const
{
    return comparison.allTime.points.empty() && comparison.last90Days.points.empty()
        && comparison.previousYear.points.empty();
}

// Services that are not registered are tolerated here; the loaders and panes test for them before
// use.
PerformanceTileServices PerformanceTileServices::fromRegistry(ServiceRegistry &registry)
{
    return {registry.tryFind<DuckDBService>(), registry.tryFind<VelmoraDatabase>(),
        registry.tryFind<AbstractAthleteSettingsRepository>(),
        registry.tryFind<PowerCurveComparisonCache>()};
}

Result<PowerCurvePaneData> loadPowerCurvePaneData(
    const PerformanceTileServices &stores, const QString &chosenSport, const Clock &clock)
{
    PowerCurvePaneData data;
    // The settings are optional, and without them the weight keeps its default. If they exist but
    // fail to load, the whole load fails.
    if (const auto &athlete = stores.athleteSettings) {
        auto settings = athlete->loadAthleteSettings();
        if (settings.isFailure())
            return Result<PowerCurvePaneData>::failure(settings.error().message);
        data.weightKg = settings.value().weightKg;
    }
    const auto &database = stores.database;
    if (!database)
        return Result<PowerCurvePaneData>::failure(tx(l10n::pmcNoDatabase));
    PowerCurveRepository repository(*database);
    std::optional<QString> primary;
    // The primary sport is looked up when none was chosen, which saves the query on later changes
    // of sport.
    if (chosenSport.isEmpty()) {
        auto p = repository.getPrimarySportWithData();
        if (p.isFailure())
            return Result<PowerCurvePaneData>::failure(p.error().message);
        primary = p.value();
    }
    data.sport = powerCurvePaneSport(chosenSport, primary);
    // The shared cache is used if there is one; otherwise the repository is asked directly.
    auto comparison = stores.powerCurves ? stores.powerCurves->get(database, data.sport, clock)
                                         : repository.getComparisonCurves(data.sport, clock);
    if (comparison.isFailure())
        return Result<PowerCurvePaneData>::failure(comparison.error().message);
    data.comparison = comparison.value();
    return data;
}

// Without a positive weight the value stays in watts even when W/kg is asked for, which avoids
// dividing by zero. At 70 kg, 280 W gives 4.
double powerCurveValue(double watts, bool perKg, double weightKg)
{
    return perKg && weightKg > 0 ? watts / weightKg : watts;
}

} // namespace velmora
