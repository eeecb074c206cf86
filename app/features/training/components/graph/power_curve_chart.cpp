/*
 * Draws power against duration on a logarithmic time axis, one coloured line per series, and turns
 * seconds and watts into label text. The constructor sorts and filters the series once; paintEvent
 * relies on that order and works out the scales again at each paint. The plotted values and the
 * axis title both take their unit from powerValue, so they switch between watts and watts per
 * kilogram together.
 */
#include "features/training/components/graph/power_curve_chart.h"

#include "ui_library/color/color_mappings.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora {

namespace {
constexpr std::array<int, 10> kPowerDurations = {5, 15, 30, 60, 120, 300, 600, 1200, 1800, 3600};
}

QString powerDurationLabel(int s)
{
    if (s < 60)
        return QString::number(s) + QLatin1Char('s');
    if (s >= 3600)
        return QString::number(s / 3600) + QLatin1Char('h');
    // Whole division drops the rest: 90 seconds would read "1m". The ten listed durations divide
    // evenly.
    return QString::number(s / 60) + QLatin1Char('m');
}

int closestPowerDuration(double value)
{
    int best = kPowerDurations.front();
    for (int d : kPowerDurations) {
        // The strict comparison keeps the shorter duration on a tie: 10 is as far from 5 as from
        // 15 and gives 5.
        if (std::abs(d - value) < std::abs(best - value))
            best = d;
    }
    return best;
}

QString powerAxisLabel(double value)
{
    // Written as a negation so that NaN is turned away too, along with zero, before the division
    // below.
    if (!(value > 0))
        return {};
    const int d = closestPowerDuration(value);
    // A label appears only within a quarter of the value: 70 is 10 off 60, about 14 percent, and
    // reads "1m"; 90 is 30 off, 33 percent, and stays blank.
    return std::abs(d - value) / value > 0.25 ? QString() : powerDurationLabel(d);
}

PowerValue powerValue(double watts, bool perKg, double weightKg)
{
    // Without a positive weight the value stays in watts, which also avoids dividing by zero.
    if (perKg && weightKg > 0)
        return {watts / weightKg, QStringLiteral("W/kg")};
    return {watts, QStringLiteral("W")};
}

PowerCurveChart::PowerCurveChart(
    std::vector<Series> series, bool perKg, double weightKg, QWidget *parent)
    : QWidget(parent), m_perKg(perKg), m_weightKg(weightKg)
{
    setObjectName(QStringLiteral("PowerCurveChart"));
    for (auto &s : series) {
        // Painting joins the points in stored order, so unsorted ones would make the line run
        // backwards.
        std::sort(s.points.begin(), s.points.end(),
            [](const PowerCurvePoint &a, const PowerCurvePoint &b) {
                return a.durationSeconds < b.durationSeconds;
            });
        if (!s.points.empty())
            m_series.push_back(std::move(s));
    }
    if (m_series.empty())
        setFixedHeight(0);
    else
        setFixedHeight(340);
}

QString PowerCurveChart::axisTitle() const
{
    return powerValue(1, m_perKg, m_weightKg).unit == QLatin1String("W/kg")
        ? QStringLiteral("W/kg")
        : QStringLiteral("Watts");
}

void PowerCurveChart::paintEvent(QPaintEvent *)
{
    if (m_series.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    const QRectF plot(56, 12, width() - 72, height() - 12 - 64);
    // Starting at 1 keeps the scale above zero when all the values are zero, since y divides by
    // it.
    double maxValue = 1;
    for (const auto &s : m_series) {
        for (const auto &pt : s.points)
            maxValue = std::max(maxValue, powerValue(pt.avgPowerW, m_perKg, m_weightKg).value);
    }
    // Leaves a tenth of headroom: a peak of 400 gives a top of 440 and grid lines at 0, 110, 220,
    // 330 and 440.
    maxValue *= 1.1;
    const double lo = std::log10(5.0), hi = std::log10(3600.0);
    auto x = [&](double seconds) {
        // On the log scale 60 seconds lies about 38 percent across; a linear axis would squeeze it
        // into the first 2 percent.
        return plot.left() + (std::log10(seconds) - lo) / (hi - lo) * plot.width();
    };
    auto y = [&](double v) { return plot.bottom() - v / maxValue * plot.height(); };
    p.setPen(QPen(colorWithAlpha(ink, 0.15), 1, Qt::DashLine));
    for (int i = 0; i <= 4; ++i) {
        const double v = maxValue * i / 4;
        p.drawLine(QPointF(plot.left(), y(v)), QPointF(plot.right(), y(v)));
        p.setPen(colorWithAlpha(ink, 0.7));
        // One decimal for watts per kilogram, none for watts. The condition must match the one in
        // powerValue.
        p.drawText(QRectF(0, y(v) - 8, plot.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
            QString::number(v, 'f', m_perKg && m_weightKg > 0 ? 1 : 0));
        // The label changed the pen, so the dashed one is set again for the next grid line.
        p.setPen(QPen(colorWithAlpha(ink, 0.15), 1, Qt::DashLine));
    }
    p.setPen(colorWithAlpha(ink, 0.7));
    for (int d : {5, 15, 30, 60, 120, 300, 600, 1200, 1800, 3600}) {
        const QString text = powerAxisLabel(d);
        p.drawText(QRectF(x(d) - 20, plot.bottom() + 4, 40, 16), Qt::AlignCenter, text);
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + 18, plot.width(), 16), Qt::AlignCenter,
        QStringLiteral("Duration"));
    p.save();
    p.translate(12, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-60, -8, 120, 16), Qt::AlignCenter, axisTitle());
    p.restore();
    double legendX = plot.left();
    for (const auto &s : m_series) {
        QPainterPath path;
        bool first = true;
        for (const auto &pt : s.points) {
            // The clamp keeps log10 finite for a zero duration and holds points inside the plot:
            // 7200 seconds is drawn at the one-hour edge.
            const QPointF at(x(std::clamp(double(pt.durationSeconds), 5.0, 3600.0)),
                y(powerValue(pt.avgPowerW, m_perKg, m_weightKg).value));
            if (first)
                path.moveTo(at);
            else
                path.lineTo(at);
            first = false;
        }
        p.setPen(QPen(s.color, 2));
        // The markers of the previous series left a brush set, which would fill the area under
        // this path.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(s.color);
        for (int i = 0; i < path.elementCount(); ++i)
            p.drawEllipse(QPointF(path.elementAt(i).x, path.elementAt(i).y), 2.5, 2.5);
        p.fillRect(QRectF(legendX, height() - 18, 10, 10), s.color);
        p.setPen(ink);
        const int w = p.fontMetrics().horizontalAdvance(s.label);
        p.drawText(QPointF(legendX + 14, height() - 9), s.label);
        legendX += 14 + w + 16;
    }
}

} // namespace velmora
