/*
 * Does the arithmetic of the clock graph without painting: angles and points for the round dial, a
 * time axis for density curves, and boxes for the chart and its legend. On the linear axis, hours
 * may run past 24, so that an evening and the following morning lie side by side.
 * clockGraphDisplayRange picks that span from the curves; the time, tick, label and area functions
 * then take it as input and have to be given the same range to line up. The functions keep no
 * state between calls.
 */
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_geometry.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;

// Local time as a decimal hour, to the minute: 22:30:45 gives 22.5. Seconds are dropped here,
// while clockGraphAngle counts them.
double hoursOf(const DateTime &time)
{
    const DateTime local = time.toLocal();
    return local.hour() + local.minute() / 60.0;
}

} // namespace

// Degrees clockwise from the top of the dial. 15:30 is 30 * 3.5 = 105 on a 12-hour dial and 15 *
// 15.5 = 232.5 on a 24-hour one. The 12-hour dial puts morning and afternoon times on the same
// spot.
double clockGraphAngle(const DateTime &time, ClockFormat clockFormat)
{
    const DateTime local = time.toLocal();
    const int n = clockFormat == ClockFormat::hour12 ? 12 : 24;
    const int hour = clockFormat == ClockFormat::hour12 ? local.hour() % 12 : local.hour();
    const double angle = (360.0 / n) * (hour + local.minute() / 60.0 + local.second() / 3600.0);
    return std::fmod(angle, 360.0);
}

QPointF clockGraphPointAt(QPointF center, double angleDeg, double radius)
{
    // Cosine and sine start at three o'clock, so 90 is taken off to put 0 at the top. Because y
    // grows downwards in Qt, rising angles run clockwise: 90 degrees lands right of the centre.
    const double a = (angleDeg - 90.0) * kDegToRad;
    return center + QPointF(radius * std::cos(a), radius * std::sin(a));
}

double clockGraphDialRadius(QSizeF size)
{
    // The remaining fifth leaves room for the numbers, which stand at 1.15 times this radius: a
    // 300-pixel square has radius 120 and numbers at 138, inside the half side of 150.
    return std::min(size.width(), size.height()) / 2.0 * 0.8;
}

// A range from 330 to 30 degrees sweeps 60 either way, by the flag or by the correction of a
// negative difference. The flag decides when both angles are equal: a full 360 with it, 0 without.
double clockGraphRangeSweep(double startDeg, double endDeg, bool wrapsAround)
{
    if (wrapsAround)
        return 360.0 - startDeg + endDeg;
    const double sweep = endDeg - startDeg;
    return sweep < 0 ? sweep + 360.0 : sweep;
}

std::vector<ClockGraphDialNumber> clockGraphDialNumbers(QSizeF size, ClockFormat clockFormat)
{
    const int n = clockFormat == ClockFormat::hour12 ? 12 : 24;
    // At 400 pixels or less on the shorter side only the even hours are numbered, so that the
    // figures don't crowd.
    const bool every = std::min(size.width(), size.height()) > 400;
    const QPointF center(size.width() / 2, size.height() / 2);
    const double r = clockGraphDialRadius(size);
    std::vector<ClockGraphDialNumber> numbers;
    for (int i = 0; i < n; ++i) {
        if (!every && i % 2 != 0)
            continue;
        const QString text = (i == 0 && n == 12) ? QStringLiteral("12") : QString::number(i);
        numbers.push_back({text, clockGraphPointAt(center, i * 360.0 / n, 1.15 * r)});
    }
    return numbers;
}

// Neither length may be negative and at least one must be above zero, because only a positive step
// shortens the segment and ends the inner loop.
QPainterPath clockGraphDashedPath(const QPainterPath &path, double dash, double gap)
{
    QPainterPath out;
    // Curves are flattened into straight pieces first, and each contour starts with a fresh dash.
    for (const QPolygonF &contour : path.toSubpathPolygons()) {
        bool drawing = true;
        // This carries over from one segment to the next, so the pattern runs on round corners.
        // With dash 5, gap 3 and a segment of 10, it draws 5, skips 3 and draws 2; the next
        // segment begins with the 3 still owed.
        double left = dash; // length still to go in the current piece or gap
        for (int i = 1; i < contour.size(); ++i) {
            QPointF from = contour[i - 1];
            const QPointF to = contour[i];
            double segment = QLineF(from, to).length();
            while (segment > 0) {
                const double step = std::min(left, segment);
                const QPointF next = from + (to - from) * (step / segment);
                if (drawing) {
                    out.moveTo(from);
                    out.lineTo(next);
                }
                from = next;
                segment -= step;
                left -= step;
                if (left <= 0) {
                    drawing = !drawing;
                    left = drawing ? dash : gap;
                }
            }
        }
    }
    return out;
}

ClockGraphDisplayRange clockGraphDisplayRange(const std::vector<ClockGraphKDECurve> &curves)
{
    std::optional<double> eveningMin;
    std::optional<double> morningMax;
    for (const ClockGraphKDECurve &c : curves)
        for (const KDESample &s : c.samples) {
            const double h = hoursOf(s.time);
            // Noon splits the samples: later hours belong to the evening, earlier ones move to the
            // next day by adding 24. The extremes kept are therefore the earliest evening and the
            // latest morning hour.
            if (h >= 12)
                eveningMin = eveningMin ? std::min(*eveningMin, h) : h;
            else
                morningMax = morningMax ? std::max(*morningMax, h + 24) : h + 24;
        }
    ClockGraphDisplayRange range;
    if (!eveningMin && !morningMax)
        return range; // 18..30
    // If one side has no samples, it is taken to reach four hours from midnight.
    const double evening = eveningMin.value_or(20.0);
    const double morning = morningMax.value_or(28.0);
    // The wider side sets the half width for both, which keeps midnight in the middle. From 22:00
    // to 07:00 the half is 7, the margin adds 0.7, and the range is 16.3 to 31.7. The margin is at
    // least half an hour and the half at least 6.
    double half = std::max(24 - evening, morning - 24);
    half = half + std::max(0.1 * half, 0.5);
    half = std::max(half, 6.0);
    range.startHour = 24 - half;
    range.endHour = 24 + half;
    return range;
}

double clockGraphTimeToX(
    const DateTime &time, const ClockGraphDisplayRange &range, double left, double right)
{
    double h = hoursOf(time);
    // On a range of 18 to 30, 02:00 becomes 26 and falls two thirds of the way across. The result
    // isn't clamped, so a time outside the range gives an x outside left and right. The range must
    // have a width, as it is the divisor.
    if (range.spansOvernight && h < range.startHour)
        h += 24;
    return left + (right - left) * (h - range.startHour) / (range.endHour - range.startHour);
}

// The reverse of clockGraphTimeToX, with x held inside the plot; right must be greater than left.
// Three quarters across 18 to 30 is 27, thus 03:00. The date is that of today even for hours after
// midnight, so the result serves as a time of day.
DateTime clockGraphXToTime(
    const ClockGraphDisplayRange &range, double x, double left, double right, const DateTime &today)
{
    const double clamped = std::clamp(x, left, right);
    double h
        = range.startHour + (clamped - left) / (right - left) * (range.endHour - range.startHour);
    if (range.spansOvernight && h >= 24)
        h -= 24;
    const double whole = std::floor(h);
    const long long minute = std::llround((h - whole) * 60.0);
    // The modulo covers a range that isn't overnight but reaches 24, since QTime accepts no hour
    // 24.
    return DateTime::fromLocalDate(today.toLocal().date(), QTime(int(whole) % 24, 0))
        .add(Duration::minutes(minute)); // a minute of 60 rolls over
}

double clockGraphTickStep(double span)
{
    if (span <= 2)
        return 0.25;
    if (span <= 6)
        return 0.5;
    if (span <= 12)
        return 1;
    if (span <= 24)
        return 2;
    return 4;
}

std::vector<double> clockGraphTickHours(const ClockGraphDisplayRange &range)
{
    const double step = clockGraphTickStep(range.endHour - range.startHour);
    std::vector<double> ticks;
    // Ticks sit on multiples of the step, not on the range's start: 16.3 to 31.7 has step 2 and
    // gives 18, 20 and so on to 30. The steps are exact in binary, so repeated adding doesn't
    // drift.
    for (double h = std::ceil(range.startHour / step) * step; h <= range.endHour; h += step)
        ticks.push_back(h);
    return ticks;
}

std::vector<double> clockGraphLabelPositions(const ClockGraphDisplayRange &range, double plotWidth)
{
    // One label per 40 pixels, but at least 3 and at most 12. This is a target for the filling
    // below, where rounding per gap can add one: 240 pixels aim at 6 and give 7 on a range of 18
    // to 30.
    const int maxLabels = std::clamp(int(std::floor(plotWidth / 40.0)), 3, 12);
    std::vector<double> base {range.startHour};
    const double midnight = range.spansOvernight ? 24.0 : 0.0;
    if (midnight >= range.startHour && midnight <= range.endHour)
        base.push_back(midnight);
    if (range.endHour != range.startHour)
        base.push_back(range.endHour);
    std::sort(base.begin(), base.end());
    // Midnight may coincide with an end of the range. unique removes only neighbours, so the sort
    // has to come first.
    base.erase(std::unique(base.begin(), base.end()), base.end());
    const int count = int(base.size());
    std::vector<double> positions = base;
    if (count >= 2 && count < maxLabels) {
        const double span = range.endHour - range.startHour;
        for (size_t i = 0; i + 1 < base.size(); ++i) {
            const double l = base[i];
            const double m = base[i + 1];
            // Each gap gets a share of the remaining labels by its length. At 300 pixels, 18 to 30
            // has a target of 7 and the base 18, 24, 30; the 4 left give 2 per gap: 20, 22, 26 and
            // 28.
            const long long n = std::llround(double(maxLabels - count) * (m - l) / span);
            for (long long j = 1; j <= n; ++j) {
                const double at = l + double(j) * (m - l) / double(n + 1);
                if (at > l && at < m)
                    positions.push_back(at);
            }
        }
        std::sort(positions.begin(), positions.end());
    }
    return positions;
}

// Hours past midnight wrap, so 26.5 reads 02:30. Minutes are cut off rather than rounded and can't
// reach 60.
QString clockGraphAxisLabel(double hours)
{
    const double whole = std::floor(hours);
    const int h = int(whole) % 24;
    const int m = int((hours - whole) * 60.0);
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

QPainterPath clockGraphAreaPath(const ClockGraphKDECurve &curve,
    const ClockGraphDisplayRange &range, double left, double right, double top, double baseline)
{
    QPainterPath path;
    if (curve.samples.empty())
        return path;
    std::vector<QPointF> points;
    points.reserve(curve.samples.size());
    for (const KDESample &s : curve.samples)
        points.emplace_back(
            clockGraphTimeToX(s.time, range, left, right), baseline - s.density * (baseline - top));
    // Samples in clock order begin after midnight, yet those belong on the right of an overnight
    // axis. Without the sort the outline would run back across the plot.
    std::stable_sort(points.begin(), points.end(),
        [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    path.moveTo(left, baseline);
    path.lineTo(points.front().x(), baseline);
    path.lineTo(points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        const QPointF &prev = points[i - 1];
        // The control point lies halfway along at the previous height, so each piece leaves its
        // start level and then bends to the next point.
        path.quadTo(QPointF((prev.x() + points[i].x()) / 2, prev.y()), points[i]);
    }
    path.lineTo(points.back().x(), baseline);
    path.closeSubpath();
    return path;
}

ClockGraphLayout clockGraphLayout(double width, double height, bool hasLegend, double legendHeight)
{
    ClockGraphLayout layout;
    // The chart keeps to the left half even without a legend. At 600 by 200 it is a 200-pixel
    // square at x 50, and a legend starts at 316.
    if (width > height + 60) {
        layout.sideBySide = true;
        const double half = width / 2;
        const double side = std::min(half, height);
        layout.chartBox = QRectF((half - side) / 2, (height - side) / 2, side, side);
        if (hasLegend) {
            const double h = std::min(legendHeight, height);
            layout.legendBox = QRectF(half + 16, (height - h) / 2, half - 16, h);
        }
        return layout;
    }
    const double boxHeight = width > 0 ? std::min(width, 320.0) : 280.0;
    double side = std::min(width > 0 ? width : boxHeight, boxHeight);
    if (height > 0)
        side = std::min(side, height); // the square of min(W, H)
    side = std::max(0.0, side);
    // The square is centred in a box whose height follows the width alone. At 300 by 250 it is 250
    // wide at (25, 25), while the legend starts at 308, so the layout can be taller than the given
    // height.
    layout.chartBox = QRectF(std::max(0.0, (width - side) / 2), (boxHeight - side) / 2, side, side);
    if (hasLegend)
        layout.legendBox = QRectF(0, boxHeight + 8, std::max(width, 0.0), legendHeight);
    return layout;
}

std::vector<QRectF> clockGraphWrap(const std::vector<double> &widths, double itemHeight,
    double availableWidth, double spacing, double runSpacing)
{
    std::vector<QRectF> rects;
    double x = 0;
    double y = 0;
    for (double w : widths) {
        const double width = std::min(w, availableWidth);
        // The first item of a row never wraps, so an item cut to the full width doesn't leave an
        // empty row above it. Widths 60, 60, 60 with spacing 10 in 150 put the third on a new row,
        // as 140 + 60 is too wide.
        if (x > 0 && x + width > availableWidth) {
            x = 0;
            y += itemHeight + runSpacing;
        }
        rects.emplace_back(x, y, width, itemHeight);
        x += width + spacing;
    }
    return rects;
}

QString clockGraphLegendText(const ClockGraphLegendItem &item)
{
    return QStringLiteral("%1 (%2 avg)").arg(item.variable, item.averageTime);
}

} // namespace velmora
