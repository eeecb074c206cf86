/*
 * Derives the sleep charts' colours and fonts from the widget's palette and builds their time
 * axis. The style is a plain snapshot, so a chart that keeps one doesn't follow a later theme
 * change. The axis takes its label and grid looks from that same snapshot.
 */
#include "views/sleep/widgets/sleep_chart_style.h"

#include "kit/ui_kit/button/button_geometry.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "views/sleep/widgets/sleep_view_rules.h"

#include <QCategoryAxis>
#include <QPen>
#include <QWidget>

namespace velmora {

SleepChartStyle sleepChartStyleFor(const QWidget *widget)
{
    // Lightness runs from 0 to 255, so a window colour below the middle counts as dark. A null
    // widget gives the light theme.
    const bool dark = widget && widget->palette().color(QPalette::Window).lightness() < 128;
    const AppTheme theme = dark ? velmoraThemeDark() : velmoraThemeLight();
    SleepChartStyle s;
    s.dark = dark;
    s.text = theme.scheme.onSurface;
    s.dimText = withAlpha(theme.scheme.onSurface, 0.6);
    s.grid = withAlpha(theme.outlineColor, 0.2);
    s.primary = theme.scheme.primary;
    s.trackballLine = withAlpha(theme.scheme.primary, 0.5);
    s.card = theme.cardColor;
    s.tooltipBackground = withAlpha(theme.cardColor, 0.9);
    s.error = theme.scheme.error;
    s.divider = dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 20);
    return s;
}

QFont pixelFont(int px, int weight)
{
    QFont font;
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The axis has no parent here, so the caller owns it until it is added to a chart. The caller also
// sets the visible range.
QCategoryAxis *hourAxis(const DateTime &start, const DateTime &end, const SleepChartStyle &style,
    const std::function<QString(const DateTime &)> &label)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(double(start.millisecondsSinceEpoch()));
    for (const DateTime &h : wholeHoursBetween(start, end))
        axis->append(label(h), double(h.millisecondsSinceEpoch()));
    QPen grid(style.grid, 1);
    grid.setDashPattern({5, 5});
    axis->setGridLinePen(grid);
    axis->setLinePen(QPen(style.grid, 1));
    axis->setLabelsColor(style.text);
    axis->setLabelsFont(pixelFont(11));
    return axis;
}

} // namespace velmora
