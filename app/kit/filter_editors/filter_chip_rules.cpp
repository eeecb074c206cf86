/*
 * Builds a filter chip's text, widths, part rectangles and scales with plain functions that keep
 * no state. The width a chip asks for, the room its label gets and the placing of its buttons rest
 * on the same constants, so they have to change together.
 */
#include "kit/filter_editors/filter_chip_rules.h"

#include "kit/query_pickers/input/column_selector_rules.h"

#include <QStringList>

#include <algorithm>

namespace velmora {

QString filterChipLabel(const VelmoraFilter &filter)
{
    QString label = filter.metric() + QLatin1Char(' ')
        + getQuerableItemFilterComparisonString(filter.comparison());
    const ValueList &values = filter.values();
    if (values.size() >= 2) {
        QStringList texts;
        for (const Value &v : values)
            texts << v.toDisplayString();
        label += QStringLiteral(" (") + texts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    } else if (!values.empty()) {
        label += QLatin1Char(' ') + values.front().toDisplayString();
    }
    return label;
}

int filterChipNaturalWidth(int labelWidth, bool hasEdit)
{
    const int buttons = (hasEdit ? 2 : 1) * kFilterChipButtonPx;
    return 2 * kFilterChipInsetXPx + kFilterChipPaddingLeftPx + labelWidth + kFilterChipGapPx
        + buttons + kFilterChipPaddingRightPx;
}

int filterChipLabelRoom(int width, bool hasEdit)
{
    // Asking for the natural width of an empty label gives all that is not label: 54, or 74 with
    // an edit button. A chip 200 wide with edit leaves 126; one narrower than 74 leaves 0, not a
    // negative width.
    return std::max(0, width - filterChipNaturalWidth(0, hasEdit));
}

FilterChipGeometry filterChipGeometry(int width, int labelHeight, bool hasEdit)
{
    FilterChipGeometry g;
    const int height = std::max(kFilterChipMinHeightPx, labelHeight + 8) + 2 * kFilterChipInsetYPx;
    g.size = QSize(width, height);
    g.label = QRect(kFilterChipInsetXPx + kFilterChipPaddingLeftPx, (height - labelHeight) / 2,
        filterChipLabelRoom(width, hasEdit), labelHeight);
    const int buttonTop = (height - kFilterChipButtonPx) / 2;
    // Buttons are placed from the right edge inwards. At width 200 remove starts at 168 and edit
    // at 148; the label runs from 18 to 144, which leaves the gap of 4.
    int x = width - kFilterChipInsetXPx - kFilterChipPaddingRightPx - kFilterChipButtonPx;
    g.remove = QRect(x, buttonTop, kFilterChipButtonPx, kFilterChipButtonPx);
    if (hasEdit) {
        x -= kFilterChipButtonPx;
        g.edit = QRect(x, buttonTop, kFilterChipButtonPx, kFilterChipButtonPx);
    }
    return g;
}

double filterChipScale(double entry, double exit, double hover)
{
    // The column chips grow, shrink and lean the same way.
    return columnChipScale(entry, exit, hover);
}

double textFilterChipScale(bool selected, double animationValue)
{
    return selected ? animationValue : 1.0;
}

} // namespace velmora
