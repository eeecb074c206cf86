/*
 * Pure text and lookup rules for a table's row limit and sort choice, with no state kept between
 * calls.
 */
#include "kit/query_pickers/input/ordering_selector_rules.h"

#include "core/foundation/l10n/texts/tile_editor_texts.h"

#include "core/foundation/utils/enum_parsing.h"

namespace velmora {

QString keepMaxItemsDigits(const QString &text)
{
    QString digits;
    // Comparing with '0' to '9' drops digits of other scripts too: "a1-2b" gives "12".
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits.left(kMaxItemsDigits);
}

std::optional<int64_t> readMaxItems(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Eighteen nines stay below the 64-bit maximum of about 9.22e18; text such as "12a" gives
    // none, not 0.
    const qlonglong value = text.toLongLong(&ok);
    return ok ? std::optional<int64_t>(value) : std::nullopt;
}

std::optional<VelmoraQuerableMetric> orderByMetric(
    const MetricList &metrics, const std::optional<QString> &orderBy)
{
    if (!orderBy || *orderBy == QLatin1String("none"))
        return std::nullopt;
    for (const auto &m : metrics)
        if (m.variable == *orderBy)
            return m;
    return std::nullopt;
}

QString orderTypeLabel(OrderType type)
{
    return type == OrderType::descending ? tx(l10n::tkDescending) : tx(l10n::tkAscending);
}

} // namespace velmora
