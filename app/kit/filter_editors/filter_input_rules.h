#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// Where the text editor's suggestions come from for a text.
struct TextSuggestionSource
{
    enum class Kind { metricNames, operators, values, none };
    Kind kind = Kind::none;
    /// For values: the metric part (the text before the operator, trimmed).
    QString metric;
};

/// With one operator: the values of the metric before it; with two or more: none; without an
/// operator: the operator symbols after a trailing blank, else the metric names.
TextSuggestionSource textSuggestionSource(const QString &text);

/// The names among variables whose lower-case form holds the lower-case text, without
/// duplicates, in their order; all of them for an empty text.
QStringList metricNameSuggestions(const QString &text, const QStringList &variables);

/// "=", "!=", "<", ">".
const QStringList &operatorSuggestions();
bool isOperatorSuggestion(const QString &suggestion);

/// A suggestion list as shown: without duplicates and without the text "null".
QStringList shownSuggestions(const QStringList &suggestions);

/// Down from none goes to the first and wraps from the last; Up from none goes to the
/// second-to-last (the only one of one) and from the first to the last. Nothing without rows.
int textHighlightDown(int highlight, int count);
int textHighlightUp(int highlight, int count);

/// The field's text after a tap on a suggestion: an operator is appended with a blank on each
/// side, a value replaces the value part, a metric name is followed by a blank.
QString textAfterSuggestionTap(const QString &text, const QString &suggestion);

/// What Enter does with the field's text and the highlighted suggestion.
struct EnterAction
{
    enum class Kind { nothing, add, setText };
    Kind kind = Kind::nothing;
    QString text;
};
EnterAction enterAction(const QString &text, const std::optional<QString> &highlighted);

} // namespace velmora
