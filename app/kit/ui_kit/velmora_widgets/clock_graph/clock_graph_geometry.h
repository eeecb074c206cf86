#pragma once

#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_data.h"

#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace velmora {

// Radial dial: angles in degrees clockwise from the top (midnight, or noon on a 12-hour dial).

/// 360 / N × (hour + minute/60 + second/3600), N = 12 or 24, taken mod 360.
double clockGraphAngle(const DateTime &time, ClockFormat clockFormat);
/// The point at angle and radius around the centre (y downwards).
QPointF clockGraphPointAt(QPointF center, double angleDeg, double radius);
/// min(W, H) / 2 × 0.8.
double clockGraphDialRadius(QSizeF size);
/// Clockwise sweep of a range: 360 − s + e when it wraps, else e − s (plus 360 when negative).
double clockGraphRangeSweep(double startDeg, double endDeg, bool wrapsAround);

struct ClockGraphDialNumber
{
    QString text;
    QPointF center;
    bool operator==(const ClockGraphDialNumber &) const = default;
};
/// The hour numbers: every hour when min(W, H) > 400, else every second one; "12" at the top
/// of a 12-hour dial; centred at 1.15 r.
std::vector<ClockGraphDialNumber> clockGraphDialNumbers(QSizeF size, ClockFormat clockFormat);

/// Along each contour of the path, drawn pieces of `dash` and gaps of `gap` from its start; the
/// last piece is cut at the contour's end.
QPainterPath clockGraphDashedPath(const QPainterPath &path, double dash = 5, double gap = 3);

// Linear axis: hours counted from the reference day's midnight, so 25.5 is 01:30 the next day.

struct ClockGraphDisplayRange
{
    double endHour = 30;
    std::vector<double> midnightCrossings {24.0};
    bool spansOvernight = true;
    double startHour = 18;
    bool operator==(const ClockGraphDisplayRange &) const = default;
};
/// Symmetric around midnight, wide enough for every sample, at least 6 hours each side;
/// 18..30 without samples.
ClockGraphDisplayRange clockGraphDisplayRange(const std::vector<ClockGraphKDECurve> &curves);
/// hour + minute/60, plus 24 when before the range's start.
double clockGraphTimeToX(
    const DateTime &time, const ClockGraphDisplayRange &range, double left, double right);
/// The time of day at x (limited to left..right) on today's date.
DateTime clockGraphXToTime(const ClockGraphDisplayRange &range, double x, double left, double right,
    const DateTime &today = DateTime::nowLocal());
/// 0.25 h up to a 2-hour span, 0.5 h to 6, 1 h to 12, 2 h to 24, else 4 h.
double clockGraphTickStep(double span);
/// Hours of the axis ticks: multiples of the step from startHour to endHour.
std::vector<double> clockGraphTickHours(const ClockGraphDisplayRange &range);
/// Start, midnight and end, with positions spread between them as the width allows.
std::vector<double> clockGraphLabelPositions(const ClockGraphDisplayRange &range, double plotWidth);
/// "HH:mm" of an axis hour, minutes truncated.
QString clockGraphAxisLabel(double hours);
/// The quadratic area path of a curve: from the baseline up through the samples by x and down.
QPainterPath clockGraphAreaPath(const ClockGraphKDECurve &curve,
    const ClockGraphDisplayRange &range, double left, double right, double top, double baseline);

// Widget layout.

struct ClockGraphLayout
{
    bool sideBySide = false;
    QRectF chartBox; // the square the chart draws in, before its 8 inset
    QRectF legendBox; // empty without a legend
};
/// Side by side in two halves when W > H + 60, else a column: the chart box min(W, 320) high
/// (280 when W is not positive), a gap of 8 and the legend of the given height.
ClockGraphLayout clockGraphLayout(double width, double height, bool hasLegend, double legendHeight);
/// Left-to-right rows of items of the given widths; a row breaks before the item that does not
/// fit. Returns each item's rectangle.
std::vector<QRectF> clockGraphWrap(const std::vector<double> &widths, double itemHeight,
    double availableWidth, double spacing, double runSpacing);
/// "<variable> (<averageTime> avg)".
QString clockGraphLegendText(const ClockGraphLegendItem &item);

} // namespace velmora
