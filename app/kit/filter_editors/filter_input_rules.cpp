/*
 * Works out, from strings and indexes alone, what a filter text field offers and what Enter or a
 * tap does to its text. The text first picks a suggestion source, the highlight functions then
 * step through the resulting list, and the tap and Enter functions turn the chosen entry into new
 * text or a line to add. No state is kept between calls, so the caller holds the text and the
 * highlight and passes them in each time.
 */
#include "kit/filter_editors/filter_input_rules.h"

#include "kit/filter_editors/filter_syntax.h"

#include <QSet>

namespace velmora {

namespace {

// Keeps the first of equal strings and the order of the rest. The comparison is case-sensitive, so
// "Run" and "run" both stay.
QStringList withoutDuplicates(const QStringList &list)
{
    QStringList out;
    QSet<QString> seen;
    seen.reserve(list.size());
    for (const QString &s : list)
        if (!seen.contains(s)) {
            seen.insert(s);
            out.push_back(s);
        }
    return out;
}

QString withoutTrailingWhiteSpace(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

TextSuggestionSource textSuggestionSource(const QString &text)
{
    TextSuggestionSource source;
    // Tested before the trailing blank, so "hr = " asks for values and not for operators again.
    // "hr <= 5" splits into three pieces and leaves the kind at none.
    if (containsFilterOperator(text)) {
        const QStringList pieces = splitAtFilterOperators(text);
        if (pieces.size() == 2) {
            source.kind = TextSuggestionSource::Kind::values;
            source.metric = pieces[0].trimmed();
        }
        return source;
    }
    source.kind = text.endsWith(QLatin1Char(' ')) ? TextSuggestionSource::Kind::operators
                                                  : TextSuggestionSource::Kind::metricNames;
    return source;
}

QStringList metricNameSuggestions(const QString &text, const QStringList &variables)
{
    if (text.isEmpty())
        return withoutDuplicates(variables);
    const QString needle = text.toLower();
    QStringList matching;
    for (const QString &v : variables)
        if (v.toLower().contains(needle))
            matching.push_back(v);
    return withoutDuplicates(matching);
}

const QStringList &operatorSuggestions()
{
    static const QStringList symbols {
        QStringLiteral("="), QStringLiteral("!="), QStringLiteral("<"), QStringLiteral(">")};
    return symbols;
}

bool isOperatorSuggestion(const QString &suggestion)
{
    return operatorSuggestions().contains(suggestion);
}

QStringList shownSuggestions(const QStringList &suggestions)
{
    QStringList out = withoutDuplicates(suggestions);
    out.removeAll(QStringLiteral("null"));
    return out;
}

int textHighlightDown(int highlight, int count)
{
    // Also keeps the remainder below from dividing by zero.
    if (count <= 0)
        return highlight;
    return ((highlight + 1) % count + count) % count;
}

int textHighlightUp(int highlight, int count)
{
    if (count <= 0)
        return highlight;
    // With four rows, none (-1) gives 2 and row 0 gives 3. With one row the sum is -1, and -1 % 1
    // is 0.
    return ((highlight + count - 1) % count + count) % count;
}

QString textAfterSuggestionTap(const QString &text, const QString &suggestion)
{
    // Trailing blanks go first, so "hr " and "<" give "hr < " with single blanks.
    if (isOperatorSuggestion(suggestion))
        return withoutTrailingWhiteSpace(text) + QLatin1Char(' ') + suggestion + QLatin1Char(' ');
    if (containsFilterOperator(text))
        return replaceValueInFilter(text, suggestion);
    // The typed part is dropped: "dis" and "distance" give "distance ". The blank at the end makes
    // textSuggestionSource() offer the operators next.
    return suggestion + QLatin1Char(' ');
}

EnterAction enterAction(const QString &text, const std::optional<QString> &highlighted)
{
    const QString t = text.trimmed();
    EnterAction action;
    if (containsFilterOperator(t)) {
        const QStringList pieces = splitAtFilterOperators(t);
        if (pieces.size() != 2)
            return action;
        // A number after "<" or ">" is added without the check, so "hr > 5" goes in.
        if ((t.contains(QLatin1Char('<')) || t.contains(QLatin1Char('>')))
            && isDecimalNumber(pieces[1].trimmed())) {
            action = {EnterAction::Kind::add, t};
        } else if (highlighted) {
            // The highlighted value wins over the typed one: "type = Ru" with "Run" highlighted
            // adds "type = Run".
            action = {EnterAction::Kind::add, replaceValueInFilter(t, *highlighted)};
        } else if (isValidFilter(t)) {
            action = {EnterAction::Kind::add, t};
        }
        return action;
    }
    if (!highlighted)
        return action;
    // Without an operator in the text, Enter only completes the field and adds nothing yet.
    if (isOperatorSuggestion(*highlighted))
        return {EnterAction::Kind::setText, t + QLatin1Char(' ') + *highlighted + QLatin1Char(' ')};
    return {EnterAction::Kind::setText, *highlighted + QLatin1Char(' ')};
}

} // namespace velmora
