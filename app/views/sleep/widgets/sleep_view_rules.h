#pragma once

#include "features/sleep/domain/models/sleep.h"

#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

/// "long_sleep" → "Long sleep": underscores become spaces, then the first letter upper case.
QString mapSleepType(const QString &type);

/// One minute of the hypnogram chart.
struct SleepStageData
{
    DateTime time;
    SleepPhase phase = SleepPhase::awake;
    bool operator==(const SleepStageData &) const = default;
};

/// A point every 60 s from the first entry to the last, both included; each minute takes the
/// phase of the latest entry at or before it, so phases that start between minute steps
/// (Garmin, Apple Health) still show from the next minute on.
std::vector<SleepStageData> processHypnogramData(const PhaseSamples &hypnogram);

/// A run of equal minutes, drawn as one bar from its first minute to one minute past its last.
struct HypnogramBar
{
    DateTime start;
    DateTime end;
    SleepPhase phase = SleepPhase::awake;
    bool operator==(const HypnogramBar &) const = default;
};
std::vector<HypnogramBar> hypnogramBars(const std::vector<SleepStageData> &points);

/// The hypnogram's level of a phase: awake 0, REM 1, light 2, deep 3.
int hypnogramLevel(SleepPhase phase);
/// "Awake", "REM", "Light", "Deep".
QString hypnogramStageName(SleepPhase phase);
QRgb hypnogramStageColor(SleepPhase phase);
/// The vertical axis label at a value: the stage name at 0 to 3, else empty.
QString hypnogramAxisLabel(double value);
/// "Deep (02:15)".
QString hypnogramTrackballLabel(const SleepStageData &point);

/// One row of the statistics table: label, minimum, maximum, average, unit.
struct StatisticRow
{
    QString label;
    QString min;
    QString max;
    QString avg;
    QString unit;
    bool operator==(const StatisticRow &) const = default;
};
/// Heart rate, HRV and breathing rate, each only when the night has it.
std::vector<StatisticRow> statisticRowsFor(const Sleep &sleep);
bool hasStatistics(const Sleep &sleep);
/// Decimal digits above 0, "-" otherwise.
QString statisticCell(int64_t value);
/// One decimal above 0, "-" otherwise.
QString statisticCell(double value);

/// "7h 30m": whole hours and the remaining whole minutes.
QString sleepCardDuration(int64_t seconds);
/// No decimals, to the nearest whole number.
QString sleepCardNumber(double value);

// ---- The sample charts of the details page ----

/// "hr", "hrv", "breathing", in that order.
const QStringList &sleepChartVariables();
/// Null for hr and hrv at or below 0 and for breathing below 0 (a rate of 0 is kept).
std::optional<double> normalizeSleepSampleValue(double value, const QString &key);

struct SleepChartRow
{
    DateTime timestamp;
    double value = 0;
};
/// The variable's samples, normalised, nulls dropped, by time. An unknown key gives none.
std::vector<SleepChartRow> sleepChartRowsFor(const Sleep &sleep, const QString &key);
/// The chart's variables whose samples are not empty, in the fixed order.
QStringList availableSleepChartVariables(const Sleep &sleep, const QStringList &variables);
/// The instants of all three sample maps merged, by time.
std::vector<DateTime> mergedSleepSampleTimes(const Sleep &sleep);
/// The mean of the rows' finite values; none without one.
std::optional<double> sleepChartMean(const std::vector<SleepChartRow> &rows);

QString sleepChartVariableLabel(const QString &key);
QRgb sleepChartVariableColor(const QString &key, bool dark);
/// "61 bpm", "43 ms", "14.6 bpm"; other keys one decimal.
QString formatSleepChartMean(const QString &key, double mean);
/// "HH:mm" on the first day, "<date format> HH:mm" after it.
QString sleepChartTimeLabel(const DateTime &t, const DateTime &first, const QString &dateFormat);
/// Whole local hours from the first one at or after start to end.
std::vector<DateTime> wholeHoursBetween(const DateTime &start, const DateTime &end);

/// At most about 2 × slices points from a long line: each slice's first, lowest and highest
/// points in time order, so spikes survive.
std::vector<SleepChartRow> thinSleepChartRows(
    const std::vector<SleepChartRow> &rows, size_t slices);

} // namespace velmora
