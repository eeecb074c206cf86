// The template preview chart: the planned intensity of a workout template over its time, the
// rules that turn steps into chart points, axis ranges, labels and the legend, and the chart.
#pragma once

#include "features/planning/workout_template.h"
#include "stores/settings/models/athlete_settings.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

/// One point of the preview; the intensities are in the display unit.
struct PreviewChartPoint
{
    double timeMinutes = 0;
    std::optional<double> intensity;
    std::optional<double> intensityMin;
    std::optional<double> intensityMax;
    QString stepName;
    IntensityClass intensityClass = IntensityClass::active;
};

struct PreviewChartAxisRange
{
    double minimum = 0;
    double maximum = 0;
    bool operator==(const PreviewChartAxisRange &) const = default;
};

/// "heartRate", "pace", "power", "rpe" as the top-level targets use them, sorted; at least
/// "heartRate".
QStringList previewAvailableUnits(const std::vector<WorkoutStep> &steps);
QString previewPreferredUnit(const std::vector<WorkoutStep> &steps);
QString previewUnitDisplayName(const QString &unit, const std::optional<AthleteSettings> &settings);
/// Minutes of a step's length: seconds / 60, any distance 5, repetitions 1.
double previewStepMinutes(const Length &length);
/// A target number in the display unit, or none when the units do not meet.
std::optional<double> previewConvert(double x, IntensityUnit from, const QString &displayUnit,
    const std::optional<AthleteSettings> &settings);
std::vector<PreviewChartPoint> buildPreviewPoints(const std::vector<WorkoutStep> &steps,
    const QString &displayUnit, const std::optional<AthleteSettings> &settings);
std::optional<PreviewChartAxisRange> computePreviewYAxisRange(
    const std::optional<AthleteSettings> &settings, const std::vector<double> &values,
    const QString &unit, bool showHeartRateZones, bool showPaceZones);
/// The range the chart uses for its points (all values, mins and maxes).
std::optional<PreviewChartAxisRange> previewAxisRangeForPoints(
    const std::vector<PreviewChartPoint> &points, const std::optional<AthleteSettings> &settings,
    const QString &unit, bool showHeartRateZones, bool showPaceZones);

/// "5:00": whole minutes and the rounded seconds.
QString previewPaceText(double minutes);
/// "mm:ss" under an hour, else "h:mm:ss".
QString previewDurationText(double minutes);

struct PreviewPhaseLabel
{
    double timeMinutes = 0;
    double value = 0;
    QString text;
};
/// Labels of the even groups of "<stepName>_<intensity>" that have a value.
std::vector<PreviewPhaseLabel> previewPhaseLabels(
    const std::vector<PreviewChartPoint> &points, const QString &unit);

struct PreviewLegendEntry
{
    QString name;
    IntensityClass intensityClass = IntensityClass::active;
};
/// Every step depth first, each name once.
std::vector<PreviewLegendEntry> previewLegendEntries(const std::vector<WorkoutStep> &steps);

struct PreviewBand
{
    double from = 0;
    double to = 0;
    uint32_t argb = 0;
    QString label;
};
/// The time bands of consecutive points, in the colour of the first one's class at 20 %;
/// touching bands of one colour come as one.
std::vector<PreviewBand> previewPhaseBands(const std::vector<PreviewChartPoint> &points);
/// The athlete's zones as intensity bands, or none when not shown.
std::vector<PreviewBand> previewZoneBands(const std::optional<AthleteSettings> &settings,
    const QString &unit, bool showHeartRateZones, bool showPaceZones);
/// The trackball's step: the last point not after x, else the first.
QString previewStepAt(const std::vector<PreviewChartPoint> &points, double x);

/// The intensity class colours: green, blue, grey, purple.
uint32_t intensityClassColor(IntensityClass c);
/// The unit colours: red, orange, blue, green, grey.
uint32_t previewUnitColor(const QString &unit);

} // namespace velmora
