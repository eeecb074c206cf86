/*
 * Draws power curves with QPainter from data that the constructor has put in order. It sorts the
 * points of each series and drops series without any, so paintEvent() can join points as they are
 * stored. Positions come from PowerCurvePlot and values pass through powerValue(), which gives
 * grid, labels and curves one scale and one unit. The geometry is worked out anew at each paint
 * from the current size.
 */
#include "views/session_graph/graph/power_curve_chart.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/session_graph_texts.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/theme/theme_style.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora {

PowerCurveChart::PowerCurveChart(
    std::vector<Series> series, bool perKg, double weightKg, QWidget *parent)
    : QWidget(parent), m_perKg(perKg), m_weightKg(weightKg)
{
    setObjectName(QStringLiteral("PowerCurveChart"));
    for (auto &s : series) {
        // The path joins points in stored order, so an unsorted series would run back and forth
        // across the plot.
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
    // Takes the unit from powerValue() with an arbitrary 1 W, so the title follows the same rule
    // as the values: per kilogram with a weight of 0 still gives the watts title.
    return powerValue(1, m_perKg, m_weightKg).unit == QLatin1String("W/kg") ? QStringLiteral("W/kg")
                                                                            : tx(l10n::sgWatts);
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
    // The maximum is taken over all series and in the shown unit, so the curves share one scale;
    // 300 W at 75 kg counts as 4.
    double highest = 0;
    for (const auto &s : m_series) {
        for (const auto &pt : s.points)
            highest = std::max(highest, powerValue(pt.avgPowerW, m_perKg, m_weightKg).value);
    }
    const PowerCurvePlot geometry = powerCurvePlot(size(), highest);
    const QRectF plot = geometry.area;
    const int decimals = powerValueDecimals(m_perKg, m_weightKg);
    p.setPen(QPen(colorWithAlpha(ink, 0.15), 1, Qt::DashLine));
    for (double v : geometry.valueTicks()) {
        const double y = geometry.y(v);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(colorWithAlpha(ink, 0.7));
        p.drawText(QRectF(0, y - 8, plot.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
            decimalText(v, decimals));
        // The label needed a solid text pen, so the dashed grid pen is set again for the next
        // line.
        p.setPen(QPen(colorWithAlpha(ink, 0.15), 1, Qt::DashLine));
    }
    p.setPen(colorWithAlpha(ink, 0.7));
    for (int d : kPowerCurveDurations) {
        const double x = geometry.x(d);
        p.drawText(QRectF(x - 20, plot.bottom() + 4, 40, 16), Qt::AlignCenter, powerAxisLabel(d));
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + 18, plot.width(), 16), Qt::AlignCenter,
        tx(l10n::sgDuration));
    // Moving the origin before rotating makes the title turn about its own centre, beside the
    // middle of the plot; restore() brings back upright coordinates for the curves.
    p.save();
    p.translate(12, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-60, -8, 120, 16), Qt::AlignCenter, axisTitle());
    p.restore();
    double legendX = plot.left();
    const bool dark = brightnessOf(this) == Brightness::Dark;
    for (const auto &s : m_series) {
        const QColor color = dark && s.darkColor ? *s.darkColor : s.color;
        QPainterPath path;
        bool first = true;
        for (const auto &pt : s.points) {
            const QPointF at(geometry.x(double(pt.durationSeconds)),
                geometry.y(powerValue(pt.avgPowerW, m_perKg, m_weightKg).value));
            if (first)
                path.moveTo(at);
            else
                path.lineTo(at);
            first = false;
        }
        p.setPen(QPen(color, 2));
        // The brush of the previous series' dots would otherwise fill the area enclosed by this
        // path.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(color);
        // The path holds one move and straight lines only, so its elements are the points
        // themselves. A series with a single point has no line but still shows its dot.
        for (int i = 0; i < path.elementCount(); ++i)
            p.drawEllipse(QPointF(path.elementAt(i).x, path.elementAt(i).y), 2.5, 2.5);
        p.fillRect(QRectF(legendX, height() - 18, 10, 10), color);
        p.setPen(ink);
        const int w = p.fontMetrics().horizontalAdvance(s.label);
        p.drawText(QPointF(legendX + 14, height() - 9), s.label);
        // Room for the swatch, the label and a gap of 16: a label 50 wide moves the next entry on
        // by 80.
        legendX += 14 + w + 16;
    }
}

} // namespace velmora

#include "moc_power_curve_chart.cpp"
