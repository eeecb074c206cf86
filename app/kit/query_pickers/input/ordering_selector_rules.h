#pragma once

#include "kit/query_pickers/input/queryable_metrics_dropdown_rules.h"
#include "models/widget_models/shared_enumerations.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

/// At most this many digits, so every typed limit fits a 64-bit integer.
inline constexpr int kMaxItemsDigits = 18;
inline constexpr int kMaxItemsQuietMs = 500;

/// What the "Max items" field keeps of an edit: its digits, at most 18 of them.
QString keepMaxItemsDigits(const QString &text);
/// The limit a settled field reports: none for an empty text, else its decimal value.
std::optional<int64_t> readMaxItems(const QString &text);
/// The first metric whose variable is orderBy; none for no name, "none" or an unknown name.
std::optional<VelmoraQuerableMetric> orderByMetric(
    const MetricList &metrics, const std::optional<QString> &orderBy);
/// "ascending" or "descending": the text after the last "." of the value's text.
QString orderTypeLabel(OrderType type);

} // namespace velmora
