/*
 * Chooses text sizes, padding and heights for the kit's fields from their kind and whether the
 * form is narrow, and decides when a dense field gets a fixed height.
 */
#include "kit/ui_kit/input/text_field_geometry.h"

namespace velmora {

TextInputMetrics textInputMetrics(TextInputKind kind, bool narrow, bool multiLine)
{
    TextInputMetrics m;
    switch (kind) {
    case TextInputKind::textField:
        m.textPx = narrow ? 14 : 12;
        m.labelPx = m.hintPx = narrow ? 16 : 12;
        m.contentPadding = narrow ? QMargins(12, 20, 12, 20) : QMargins(12, 12, 12, 12);
        break;
    case TextInputKind::dense: {
        m.textPx = m.labelPx = m.hintPx = narrow ? 16 : 12;
        // Only dense fields use multiLine: it adds 4 px above and below in either form.
        const int vertical = narrow ? (multiLine ? 16 : 12) : (multiLine ? 12 : 8);
        m.contentPadding = QMargins(12, vertical, 12, vertical);
        m.defaultHeightPx = narrow ? 46 : 36;
        break;
    }
    case TextInputKind::date:
        m.textPx = m.hintPx = narrow ? 16 : 13;
        m.labelPx = narrow ? 14 : 12;
        m.contentPadding = narrow ? QMargins(12, 12, 12, 12) : QMargins(12, 8, 12, 8);
        m.defaultHeightPx = narrow ? 46 : 36;
        break;
    }
    return m;
}

bool isMultiLineField(std::optional<int> minLines)
{
    // An unset count is treated as a single line.
    return minLines && *minLines > 1;
}

std::optional<int> denseFieldFixedHeight(bool narrow, std::optional<int> minLines, bool hasWidth,
    std::optional<int> heightPx, bool hasErrorText)
{
    // A width alone fixes the height only while no line count is given; a minimum of 3 lines keeps
    // the natural size.
    const bool fixed = (minLines && *minLines == 1) || (hasWidth && !minLines);
    if (!fixed)
        return std::nullopt;
    // These defaults repeat the dense ones in textInputMetrics, so change both together. A narrow
    // one-line field with an error gets 46 + 20 = 66.
    const int base = heightPx ? *heightPx : (narrow ? 46 : 36);
    return base + (hasErrorText ? kErrorTextHeightPx : 0);
}

} // namespace velmora
