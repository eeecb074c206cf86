/*
 * Decides what the JSON view shows and how it is coloured, with no state beyond one compiled
 * pattern. Input first becomes display text, indented when it is JSON, and that text is then
 * scanned into ordered spans whose kinds map to colours. The scan matches tokens and does not
 * parse, so it also yields spans for text that is not valid JSON.
 */
#include "kit/components/json/json_syntax_rules.h"

#include "core/foundation/types/json.h"

#include <QRegularExpression>

namespace velmora {

namespace {

// The order matters: a string is tried first, so digits, words and braces inside quotes belong to
// it. The word boundaries keep a true inside a longer word from matching.
const QRegularExpression &tokenPattern()
{
    // Tried in this order at each position: string, number, boolean, null, structure, blanks.
    static const QRegularExpression pattern(QStringLiteral(R"(("(?:[^"\\]|\\.)*")|)"
                                                           R"((\b\d+(?:\.\d+)?\b)|)"
                                                           R"((\btrue\b|\bfalse\b)|)"
                                                           R"((\bnull\b)|)"
                                                           R"(([{}\[\],:])|)"
                                                           R"((\s+))"));
    return pattern;
}

// Only blanks, line breaks included, may stand between the string and its colon.
bool followedByColon(const QString &text, int from)
{
    for (int i = from; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(':'))
            return true;
        if (!text.at(i).isSpace())
            return false;
    }
    return false;
}

// Searches lists and map values depth first and stops at the first date-time.
bool containsDateTime(const Value &value)
{
    if (value.isDateTime())
        return true;
    if (value.isList()) {
        for (const Value &item : value.toList())
            if (containsDateTime(item))
                return true;
    } else if (value.isMap()) {
        for (const auto &[key, item] : value.toMap())
            if (containsDateTime(item))
                return true;
    }
    return false;
}

} // namespace

// For {"a": 1} the result is plain [0, 1), key [1, 4), plain [4, 6) for the colon and blank
// together, number [6, 7) and plain [7, 8).
std::vector<JsonSpan> parseJsonToSpans(const QString &text)
{
    std::vector<JsonSpan> spans;
    int position = 0;
    auto it = tokenPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int start = int(match.capturedStart());
        const int length = int(match.capturedLength());
        if (length == 0)
            continue;
        // The matcher skips characters it cannot place, such as the minus in -12; a plain span
        // fills the gap so that no position is left out.
        if (start > position)
            spans.push_back({position, start - position, JsonTokenKind::plain});
        JsonTokenKind kind = JsonTokenKind::plain;
        if (match.capturedLength(1) > 0)
            kind = followedByColon(text, start + length) ? JsonTokenKind::key
                                                         : JsonTokenKind::string;
        else if (match.capturedLength(2) > 0)
            kind = JsonTokenKind::number;
        else if (match.capturedLength(3) > 0)
            kind = JsonTokenKind::boolean;
        else if (match.capturedLength(4) > 0)
            kind = JsonTokenKind::null;
        // Runs of one kind merge, so blanks and braces do not make a piece each.
        if (!spans.empty() && spans.back().kind == kind && kind == JsonTokenKind::plain
            && spans.back().start + spans.back().length == start)
            spans.back().length += length;
        else
            spans.push_back({start, length, kind});
        position = start + length;
    }
    if (position < text.size()) {
        if (!spans.empty() && spans.back().kind == JsonTokenKind::plain)
            spans.back().length += int(text.size()) - position;
        else
            spans.push_back({position, int(text.size()) - position, JsonTokenKind::plain});
    }
    return spans;
}

QColor jsonTokenColor(JsonTokenKind kind, const QColor &onSurface)
{
    switch (kind) {
    case JsonTokenKind::key:
        return QColor::fromRgba(0xFF1976D2);
    case JsonTokenKind::string:
        return QColor::fromRgba(0xFF388E3C);
    case JsonTokenKind::number:
        return QColor::fromRgba(0xFFF57C00);
    case JsonTokenKind::boolean:
        return QColor::fromRgba(0xFFD32F2F);
    case JsonTokenKind::null:
        return QColor::fromRgba(0xFF757575);
    case JsonTokenKind::plain:
        break;
    }
    return onSurface;
}

JsonViewText jsonViewText(const QString &data)
{
    const Result<Value> decoded = parseJson(data);
    // Text that does not decode is still marked as highlighted, so the tokens found in it are
    // coloured.
    if (decoded.isFailure())
        return {data, true};
    return {toJsonText(decoded.value(), 2), true};
}

JsonViewText jsonViewText(const Value &data)
{
    if (containsDateTime(data))
        return {toJsonText(data, 2), false};
    return {toJsonText(data, 2), true};
}

} // namespace velmora
