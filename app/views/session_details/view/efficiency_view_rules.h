#pragma once

#include "features/analytics/efficiency/efficiency_analysis.h"
#include "features/analytics/efficiency/efficiency_calculator.h"

#include <QRgb>
#include <QString>

#include <optional>
#include <vector>

namespace velmora::session_details {

/// One bar of the heart-rate band chart: "140-150" and the band's factor.
struct ZoneBandBar
{
    QString label;
    double value = 0;
    bool optimal = false;
};

/// The bands' average pace factor when any band has one, else their power factor; bands without
/// the value are left out.
std::vector<ZoneBandBar> zoneBandBars(const std::vector<ZoneDataPoint> &bands);

/// At most 100 points drawn unchanged; a longer list sampled 100 times at n/100 steps, with its
/// last point added when the picks do not end with it.
std::vector<RelativeDecouplingPoint> downsampleDecouplingPoints(
    const std::vector<RelativeDecouplingPoint> &points);

/// The label text read as seconds: "m:ss" (125.0 reads 2:05); text that is no number reads "".
QString elapsedTimeLabel(const QString &secondsText);

/// Red above a gap of 5 percentage points, orange above 2, green otherwise.
QRgb decouplingDriftColor(double gap);
/// "Drift: 6.0 percentage points", with " (significant cardiac drift)" above 5.
QString decouplingDriftText(double gap);

} // namespace velmora::session_details
