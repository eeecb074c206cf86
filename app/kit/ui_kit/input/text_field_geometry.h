#pragma once

#include <QMargins>

#include <optional>

namespace velmora {

/// The three outlined or underlined field looks of the kit.
enum class TextInputKind { textField, dense, date };

/// Sizes of a field in one form (narrow: below 600 px).
struct TextInputMetrics
{
    int textPx = 12;
    int labelPx = 12;
    int hintPx = 12;
    QMargins contentPadding;
    int defaultHeightPx = 36; // dense and date fields
};

TextInputMetrics textInputMetrics(TextInputKind kind, bool narrow, bool multiLine);

inline constexpr int kErrorTextHeightPx = 20;

/// Multi-line: a minimum line count above 1.
bool isMultiLineField(std::optional<int> minLines);

/// The fixed box of a dense field: with exactly one minimum line, or a width and no line count;
/// its height is the given one (or the default) plus 20 with an error text. None: natural size.
std::optional<int> denseFieldFixedHeight(bool narrow, std::optional<int> minLines, bool hasWidth,
    std::optional<int> heightPx, bool hasErrorText);

} // namespace velmora
