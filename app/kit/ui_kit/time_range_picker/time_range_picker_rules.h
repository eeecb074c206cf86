#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/utils/date_time_range.h"
#include "models/widget_models/velmora_time_range.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

/// The text the select and the quick-options menu show for a quick selection.
QString quickSelectionLabel(VelmoraTimeRangeQuickSelection selection);
/// Every quick selection in the select's order (the enum's).
const std::vector<VelmoraTimeRangeQuickSelection> &selectQuickSelections();
/// The 15 entries of the compact layout's quick-options menu, in its own order.
const std::vector<VelmoraTimeRangeQuickSelection> &quickMenuSelections();

/// A typed date: the trimmed text read by the first of "yyyy-MM-dd", "dd/MM/yyyy",
/// "MM/dd/yyyy", "dd.MM.yyyy", "MM.dd.yyyy" that fits (each number takes all its digits, the
/// day and month must exist, what follows is ignored); local midnight of that date, else none.
std::optional<DateTime> parseDateText(const QString &text);

/// "<start> - <end>" in the given date pattern.
QString formatDateRangeLabel(const DateTimeRange &range, const QString &pattern);
/// A typed-date field's text for a date, or none (the field keeps its text) when it is missing.
std::optional<QString> dateFieldText(const std::optional<DateTime> &date, const QString &pattern);
/// "<type>_<start>_<end>": the date button starts afresh whenever this changes.
QString dateButtonKey(const VelmoraTimeRange &range);

/// The range a quick selection gives now: its resolved start and end, with it as the type.
VelmoraTimeRange resolveQuickSelection(
    VelmoraTimeRangeQuickSelection selection, const Clock &clock);
/// The selection a range shows: its type, or "Custom (Dynamic)" when it has none.
VelmoraTimeRangeQuickSelection shownQuickSelection(const VelmoraTimeRange &range);

} // namespace velmora
