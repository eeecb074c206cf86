#pragma once

#include "features/analytics/power_curve/power_curve_point.h"

#include <optional>
#include <vector>

namespace velmora {

/// Two-parameter critical-power model: P(t) = cp + wPrime / t.
struct PowerCurveCpModel
{
    double cp = 0; // W
    double wPrime = 0; // J
};

/// A curve over stored best efforts: one point per duration, the model and eFTP.
struct PowerCurveSummary
{
    std::vector<PowerCurvePoint> points; // ascending duration
    std::optional<PowerCurveCpModel> model;
    std::optional<double> eftp; // W
};

struct PowerCurveComparisonResult
{
    PowerCurveSummary allTime;
    PowerCurveSummary last90Days;
    PowerCurveSummary previousYear;
};

/// Least-squares line of power against 1 / duration over the 180..1200 s points.
class PowerCurveCpModelFitter
{
public:
    static std::optional<PowerCurveCpModel> fit(const std::vector<PowerCurvePoint> &points);
};

/// 95 % of the 20-minute power, else of the model's 20-minute prediction.
class PowerCurveEftpEstimator
{
public:
    static std::optional<double> estimate(
        const std::optional<PowerCurveCpModel> &model, const std::vector<PowerCurvePoint> &points);
};

/// The best point per duration (ties to the later session), sorted, with model and eFTP.
PowerCurveSummary summarizeBestEfforts(const std::vector<PowerCurvePoint> &rows);

} // namespace velmora
