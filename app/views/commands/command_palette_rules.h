// The palette's rules without a window: filtering, gathering, keys and search-hit texts.
#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"
#include "core/foundation/utils/date_time_range.h"
#include "views/commands/command.h"

#include <QSet>

#include <functional>
#include <vector>

namespace velmora {

/// Drops the refresh entries of the integrations ("polar", "oura", "garmin", "intervals") that
/// are not in active.
std::vector<Command> filterCommandsForInactiveIntegrations(
    std::vector<Command> commands, const QSet<QString> &active);

/// The filtered commands, then the extra ones, then the rest, each added once by its key.
std::vector<Command> gatherPaletteCommands(std::vector<Command> filtered,
    const std::optional<std::vector<Command>> &extra, std::vector<Command> tail);

/// Arrow keys wrap round the list.
int nextIndex(int index, int count);
int previousIndex(int index, int count);

/// The commands whose names contain the query, ignoring case, in their order.
std::vector<Command> commandsMatching(const std::vector<Command> &commands, const QString &query);

/// "Refresh integrations": from local midnight 28 calendar days before now until now, so today's
/// records come in and a clock change on the way does not move the start.
DateTimeRange refreshAllIntegrationsRange(const DateTime &now);

/// How a search hit reads: title, separate small texts, chips and glyph; kind is the hit's
/// "resultType" ("training", "sleep", "activity", or other).
struct SearchHitText
{
    QString kind;
    QString name;
    QStringList parts;
    std::vector<CommandChip> chips;
    char32_t icon = 0;
    std::optional<DateTime> date;
};
/// Where the palette is drawn while it enters, at progress t from 0 to 1: slide is the vertical
/// offset in pixels (from -50 to 0, easing out cubically), opacity from 0 to 1 (easing out).
struct PaletteEntrance
{
    double slide = 0;
    double opacity = 1;
};
inline constexpr int kPaletteEntranceMs = 300;
PaletteEntrance paletteEntranceAt(double t);

/// dateTimeText writes a time with seconds, dateText a date, both in the theme's format; a
/// session's distance is in the athlete's unit (miles when `miles`).
SearchHitText describeSearchHit(const ValueMap &hit,
    const std::function<QString(const DateTime &)> &dateTimeText,
    const std::function<QString(const DateTime &)> &dateText, bool miles);

} // namespace velmora
