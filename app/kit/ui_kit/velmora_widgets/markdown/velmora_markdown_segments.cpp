/*
 * Splits Markdown source into text, inline formulas and block formulas, in source order. Block
 * formulas are found first, and the stretches between them are then searched for inline ones.
 * Formula segments hold the trimmed source without its dollar signs.
 */
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_segments.h"

#include <QRegularExpression>

namespace velmora {

namespace {
using Kind = VelmoraMarkdownSegment::Kind;

void addMarkdown(std::vector<VelmoraMarkdownSegment> &out, const QString &text)
{
    if (!text.isEmpty())
        out.push_back({Kind::markdown, text});
}
} // namespace

std::vector<VelmoraMarkdownSegment> splitVelmoraInlineMath(const QString &text)
{
    static const QRegularExpression inlineMath(QStringLiteral("\\$(?!\\$)([^\\n$]+?)\\$(?!\\$)"));
    std::vector<VelmoraMarkdownSegment> out;
    qsizetype last = 0;
    qsizetype from = 0;
    while (true) {
        const QRegularExpressionMatch m = inlineMath.match(text, from);
        if (!m.hasMatch())
            break;
        const qsizetype start = m.capturedStart();
        from = m.capturedEnd();
        const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), start - 1) + 1;
        // An odd count means an open code span: in "`a $x$`" one backquote comes before the
        // formula, so it stays text.
        const qsizetype ticks = QStringView(text).mid(lineStart, start - lineStart).count(u'`');
        // The search has moved past this match but "last" has not, so the skipped text joins the
        // next Markdown segment.
        if (ticks % 2 == 1)
            continue;
        addMarkdown(out, text.mid(last, start - last));
        const QString inner = m.captured(1).trimmed();
        // A blank pair such as "$ $" goes back as written, dollar signs included.
        if (inner.isEmpty())
            out.push_back({Kind::markdown, m.captured(0)});
        else
            out.push_back({Kind::inlineMath, inner});
        last = m.capturedEnd();
    }
    addMarkdown(out, text.mid(last));
    return out;
}

std::vector<VelmoraMarkdownSegment> splitVelmoraMarkdownSegments(const QString &text)
{
    // Takes the shortest match and may span lines. An opening "$$" without a partner is not
    // matched and stays in the text searched for inline formulas.
    static const QRegularExpression blockMath(QStringLiteral("\\$\\$([\\s\\S]*?)\\$\\$"));
    std::vector<VelmoraMarkdownSegment> out;
    qsizetype last = 0;
    auto it = blockMath.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Splitting each stretch on its own keeps an inline match from reaching across a block
        // formula.
        for (auto &s : splitVelmoraInlineMath(text.mid(last, m.capturedStart() - last)))
            out.push_back(std::move(s));
        const QString inner = m.captured(1).trimmed();
        if (inner.isEmpty())
            out.push_back({Kind::markdown, m.captured(0)});
        else
            out.push_back({Kind::blockMath, inner});
        last = m.capturedEnd();
    }
    for (auto &s : splitVelmoraInlineMath(text.mid(last)))
        out.push_back(std::move(s));
    return out;
}

} // namespace velmora
