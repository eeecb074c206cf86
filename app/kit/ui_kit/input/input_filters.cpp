/*
 * Builds the rules that correct a field's text after an edit, and runs them in sequence. Each rule
 * returns the text to keep, which may be a cleaned version of the new text or the text before the
 * edit.
 */
#include "kit/ui_kit/input/input_filters.h"

namespace velmora {

namespace {
// Narrower than QChar::isDigit, which also accepts the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

// Stops at the first character that does not fit: "12.5.3" gives "12.5", ".5" stays, and "-5"
// gives an empty text.
QString keepLeadingNumber(const QString &text)
{
    qsizetype end = 0;
    bool seenPoint = false;
    for (; end < text.size(); ++end) {
        const QChar c = text.at(end);
        if (isAsciiDigit(c))
            continue;
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        break;
    }
    return text.left(end);
}

QString keepDateCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (isAsciiDigit(c) || c == u'/' || c == u'-' || c == u'.' || c.isSpace())
            kept.append(c);
    }
    return kept;
}

TextInputFilter numberInputFilter()
{
    return [](const QString &, const QString &after) { return keepLeadingNumber(after); };
}

TextInputFilter dateCharactersFilter()
{
    return [](const QString &, const QString &after) { return keepDateCharacters(after); };
}

TextInputFilter maxLengthFilter(int maxLength)
{
    return [maxLength](const QString &before, const QString &after) {
        if (after.size() <= maxLength)
            return after;
        // The earlier text may itself be too long, so it is cut: with limit 3, "abcde" becomes
        // "abc".
        return before.size() <= maxLength ? before : before.left(maxLength);
    };
}

QString applyInputFilters(
    const std::vector<TextInputFilter> &filters, const QString &before, const QString &after)
{
    QString text = after;
    // Each filter sees the previous one's result but the same original text, so order matters.
    // Empty functions are skipped, since calling one would throw.
    for (const auto &filter : filters) {
        if (filter)
            text = filter(before, text);
    }
    return text;
}

} // namespace velmora
