/*
 * Stateless functions behind the visual filter form: they page and narrow a metric's known values,
 * merge a picked value into the field's text, move the list highlight and turn the text into
 * filter values or an error. loadedValueSuggestions makes the first page; narrowing and paging
 * return a new ValueSuggestionPage built from the one passed in, which the caller then keeps
 * instead.
 */
#include "kit/filter_editors/filter_editor_visual_rules.h"

#include "core/foundation/l10n/texts/tile_editor_texts.h"

#include "kit/filter_editors/filter_syntax.h"

#include <QSet>

#include <algorithm>

namespace velmora {

namespace {

using C = QuerableItemFilterComparison;

QStringList firstOf(const QStringList &list, qsizetype n)
{
    // The lower bound matters because mid() reads a length of -1 as "all the rest".
    return list.mid(0, std::clamp<qsizetype>(n, 0, list.size()));
}

} // namespace

bool isOrderedComparison(QuerableItemFilterComparison comparison)
{
    // Tested by exclusion, so a comparison newly added to the enum counts as ordered until it is
    // named here.
    return comparison != C::equal && comparison != C::notEqual;
}

ValueSuggestionPage loadedValueSuggestions(const QStringList &values)
{
    ValueSuggestionPage page;
    QSet<QString> seen;
    seen.reserve(values.size());
    page.all.reserve(values.size());
    // The duplicate check is case-sensitive: "Run" and "run" both stay, though
    // filteredValueSuggestions finds either for "RUN".
    for (const QString &v : values)
        if (!seen.contains(v)) {
            seen.insert(v);
            page.all.push_back(v);
        }
    page.matching = page.all;
    page.moreAvailable = page.matching.size() > kValueSuggestionPageSize;
    page.shown = firstOf(page.matching, kValueSuggestionPageSize);
    return page;
}

ValueSuggestionPage filteredValueSuggestions(
    const ValueSuggestionPage &current, const QString &text)
{
    ValueSuggestionPage page;
    // Searches the full list rather than the last matches, so deleting a character widens the
    // result again.
    page.all = current.all;
    if (text.isEmpty()) {
        page.matching = page.all;
    } else {
        const QString needle = text.toLower();
        for (const QString &v : page.all)
            if (v.toLower().contains(needle))
                page.matching.push_back(v);
    }
    page.moreAvailable = page.matching.size() > kValueSuggestionPageSize;
    page.shown = firstOf(page.matching, kValueSuggestionPageSize);
    return page;
}

ValueSuggestionPage moreValueSuggestions(const ValueSuggestionPage &current)
{
    if (!current.moreAvailable)
        return current;
    ValueSuggestionPage page = current;
    page.page += 1;
    // page counts from 0. With 120 matches, page 1 shows 100 and more remain; page 2 asks for 150,
    // is cut to 120 and ends the paging.
    const qsizetype n = std::clamp<qsizetype>(
        qsizetype(page.page + 1) * kValueSuggestionPageSize, 0, page.matching.size());
    page.shown = firstOf(page.matching, n);
    page.moreAvailable = n < page.matching.size();
    return page;
}

QString textAfterValueSuggestion(
    QuerableItemFilterComparison comparison, const QString &text, const QString &value)
{
    const QString trimmed = text.trimmed();
    // A text of "run," becomes "run,, bike"; visualFilterValues skips the empty part between the
    // commas.
    if (!isOrderedComparison(comparison) && !trimmed.isEmpty())
        return trimmed + QStringLiteral(", ") + value;
    return value;
}

int visualHighlightDown(int highlight, int count)
{
    if (count <= 0)
        return highlight;
    // -1 (no row) gives 0, and the last of 5 rows gives (4 + 1) % 5 = 0.
    return (highlight + 1) % count;
}

int visualHighlightUp(int highlight, int count)
{
    if (count <= 0)
        return highlight;
    // The min() covers a highlight left over from a longer list: 9 with 3 rows gives 2.
    return (highlight <= 0 ? count : std::min(highlight, count)) - 1;
}

Result<ValueList> visualFilterValues(QuerableItemFilterComparison comparison, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Failure(tx(l10n::tkValueRequired), FailureKind::validation);
    ValueList values;
    if (!isOrderedComparison(comparison)) {
        for (const QString &part : trimmed.split(QLatin1Char(','))) {
            const QString value = part.trimmed();
            if (!value.isEmpty())
                values.push_back(Value(value));
        }
    } else {
        // Not split at commas: an ordered comparison checks the whole trimmed text as one value.
        if (!isNumberOrDate(trimmed))
            return Failure(tx(l10n::tkValueNumberOrDate), FailureKind::validation);
        values.push_back(Value(trimmed));
    }
    // Only the list branch can get here empty, for example with ", ,".
    if (values.empty())
        return Failure(tx(l10n::tkOneValueRequired), FailureKind::validation);
    return values;
}

QString visualValueLabel(QuerableItemFilterComparison comparison)
{
    return isOrderedComparison(comparison) ? tx(l10n::tkValue) : tx(l10n::tkValues);
}

QString visualValueHint(QuerableItemFilterComparison comparison)
{
    return isOrderedComparison(comparison) ? tx(l10n::tkEnterValue) : tx(l10n::tkValuesHint);
}

} // namespace velmora
