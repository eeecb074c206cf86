#pragma once

#include "core/foundation/types/result.h"
#include "models/widget_models/velmora_filter.h"

#include <QString>
#include <QStringList>

namespace velmora {

/// The visual editor's value suggestions: every known value, those matching the typed text and
/// the shown prefix of those, 50 a page.
struct ValueSuggestionPage
{
    QStringList all;
    QStringList matching;
    QStringList shown;
    int page = 0;
    bool moreAvailable = false;
};

inline constexpr int kValueSuggestionPageSize = 50;

/// A fresh answer: the values without duplicates in the order received, all of them matching,
/// the first page shown.
ValueSuggestionPage loadedValueSuggestions(const QStringList &values);
/// Narrowed to the values whose lower-case form holds the lower-case text (all for an empty
/// text), back on the first page.
ValueSuggestionPage filteredValueSuggestions(const ValueSuggestionPage &page, const QString &text);
/// One page more, while more are available.
ValueSuggestionPage moreValueSuggestions(const ValueSuggestionPage &page);

/// The value field's text after a suggestion is picked: "=" and "!=" add it as a further
/// alternative to a non-blank text ("run, bike"), the others replace the text.
QString textAfterValueSuggestion(
    QuerableItemFilterComparison comparison, const QString &text, const QString &value);

/// Down from none goes to the first row and wraps; Up from none or the first goes to the last.
int visualHighlightDown(int highlight, int count);
int visualHighlightUp(int highlight, int count);

/// The values of the value field for a comparison, or the error to show under it: "Value is
/// required", "Value must be a number or date" (ordered comparisons) or "At least one value is
/// required" (a list of only commas and blanks). Blanks inside a value stay.
Result<ValueList> visualFilterValues(QuerableItemFilterComparison comparison, const QString &text);

/// True for "<", ">", "<=" and ">=": one value that must be a number or a date.
bool isOrderedComparison(QuerableItemFilterComparison comparison);
QString visualValueLabel(QuerableItemFilterComparison comparison);
QString visualValueHint(QuerableItemFilterComparison comparison);

} // namespace velmora
