#pragma once

#include <QString>

#include <vector>

namespace velmora {

/// A stretch of Markdown source: Markdown text, an inline formula or a block formula.
struct VelmoraMarkdownSegment
{
    enum class Kind { markdown, inlineMath, blockMath };
    Kind kind = Kind::markdown;
    QString text;
    bool operator==(const VelmoraMarkdownSegment &) const = default;
};

/// Block formulas between "$$" pairs (an empty one stays text), the rest split by
/// splitVelmoraInlineMath.
std::vector<VelmoraMarkdownSegment> splitVelmoraMarkdownSegments(const QString &text);
/// Inline formulas between single "$" on one line; a match after an odd number of backquotes on
/// its line lies in inline code and stays text.
std::vector<VelmoraMarkdownSegment> splitVelmoraInlineMath(const QString &text);

} // namespace velmora
