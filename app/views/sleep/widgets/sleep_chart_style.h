#pragma once

#include "core/foundation/types/date_time.h"
#include "kit/query_pickers/datetime/date_format_helper.h"

#include <QColor>
#include <QFont>

#include <functional>

class QCategoryAxis;
class QWidget;

namespace velmora {

/// The colours the sleep charts draw with, read once from the widget's theme.
struct SleepChartStyle
{
    bool dark = false;
    QColor text;
    QColor dimText;
    QColor grid; // the divider colour at 20 %
    QColor trackballLine; // primary at 50 %
    QColor tooltipBackground;
    QColor card;
    QColor primary;
    QColor error;
    QColor divider; // white 10 % on dark, black 8 % on light
};
SleepChartStyle sleepChartStyleFor(const QWidget *widget);
QFont pixelFont(int px, int weight = QFont::Normal);

/// A time axis in epoch milliseconds with a label and a dashed grid line at every whole hour.
QCategoryAxis *hourAxis(const DateTime &start, const DateTime &end, const SleepChartStyle &style,
    const std::function<QString(const DateTime &)> &label);

} // namespace velmora
