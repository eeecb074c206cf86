/*
 * Decides which commands the palette offers and how search hits read, without touching widgets or
 * keeping state between calls. The command functions take lists by value or const reference and
 * return new ones in the order given, so filtering, merging and matching can be chained. A search
 * hit arrives as a loose map whose fields may be null, numbers or text; the helpers in the unnamed
 * namespace absorb those differences before the text for its kind is put together. The index and
 * easing functions are plain arithmetic on their arguments.
 */
#include "views/commands/command_palette_rules.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/activity_texts.h"
#include "core/foundation/l10n/texts/command_palette_texts.h"
#include "core/foundation/l10n/texts/commands_texts.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/sleep_explorer_texts.h"
#include "core/foundation/types/readable_names.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "models/widget_models/value_formatting.h"

#include <QEasingCurve>
#include <QHash>
#include <QPointF>
#include <algorithm>

#include <cmath>

namespace velmora {

namespace {

const QString kSeparator = QStringLiteral("\u2022");
constexpr double kMilesPerMetre = 1.0 / 1609.344;

// Finds the owner by comparing the whole translated label, so a command must have been named in
// the language tx uses now. An empty result means no entry matched, and the filter below then
// keeps the command.
QString integrationOfRefresh(const QString &name)
{
    // The commands are named in the interface's language.
    const std::pair<const LocalizedText *, const char *> owners[] {
        {&l10n::cmdRefreshPolar, "polar"},
        {&l10n::cmdRefreshPolarRange, "polar"},
        {&l10n::cmdRefreshOura, "oura"},
        {&l10n::cmdRefreshOuraRange, "oura"},
        {&l10n::cmdRefreshGarmin, "garmin"},
        {&l10n::cmdRefreshIntervals, "intervals"},
        {&l10n::cmdRefreshIntervalsRange, "intervals"},
    };
    for (const auto &[text, owner] : owners)
        if (name == tx(*text))
            return QString::fromLatin1(owner);
    return {};
}

QString valueText(const Value &value)
{
    if (value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    if (value.isInt())
        return QString::number(value.toInt());
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Matters from seven digits up: 1234567.0 gives "1234567" here, while QString::number on
        // the double would give "1.23457e+06". The 1e15 bound keeps the cast well inside int64_t.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15)
            return QString::number(int64_t(d));
        return QString::number(d);
    }
    return value.toDisplayString();
}

std::optional<DateTime> dateOf(const Value &value)
{
    if (value.isDateTime())
        return value.toDateTime();
    if (value.isString())
        return DateTime::tryParse(value.toString());
    return std::nullopt;
}

// Text that does not parse gives 0, as does a value of another type, so callers cannot tell a
// missing number from a real zero.
double numberOf(const Value &value)
{
    if (value.isInt() || value.isDouble())
        return value.toDouble();
    if (value.isString())
        return value.toString().toDouble();
    return 0;
}

std::vector<CommandChip> chipsOf(const ValueMap &hit)
{
    std::vector<CommandChip> chips;
    for (const Value &tag : hit.value(u"tags").toList()) {
        const ValueMap &map = tag.toMap();
        QString label = map.value(u"customName").toString();
        if (label.isEmpty())
            label = map.value(u"tagTypeCode").toString();
        QColor color;
        const Value &raw = map.value(u"color");
        // The integer is read as 32-bit ARGB; the cast also maps a negative signed value to the
        // same bits, and fromRgba keeps the alpha.
        if (raw.isInt())
            color = QColor::fromRgba(QRgb(uint32_t(raw.toInt())));
        else {
            // Text is hexadecimal only with the 0x prefix: "0xFF336699" and "4281558681" give the
            // same colour, while "FF336699" fails to parse and turns gray.
            const QString text = raw.toString();
            bool ok = false;
            const uint32_t argb = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                ? text.mid(2).toUInt(&ok, 16)
                : text.toUInt(&ok, 10);
            color = ok ? QColor::fromRgba(argb) : QColor(Qt::gray);
        }
        chips.push_back({color, label});
    }
    return chips;
}

} // namespace

std::vector<Command> filterCommandsForInactiveIntegrations(
    std::vector<Command> commands, const QSet<QString> &active)
{
    std::vector<Command> kept;
    kept.reserve(commands.size());
    for (Command &command : commands) {
        const QString owner = integrationOfRefresh(command.name);
        if (owner.isEmpty() || active.contains(owner))
            kept.push_back(std::move(command));
    }
    return kept;
}

// The first command with a given key wins, so the argument order sets both position and
// precedence: filtered A, B with extra B, C and tail C, D gives A, B, C, D.
std::vector<Command> gatherPaletteCommands(std::vector<Command> filtered,
    const std::optional<std::vector<Command>> &extra, std::vector<Command> tail)
{
    std::vector<Command> gathered;
    QSet<QString> keys;
    const auto add = [&](const Command &command) {
        const QString key = commandKey(command);
        if (keys.contains(key))
            return;
        keys.insert(key);
        gathered.push_back(command);
    };
    for (const Command &command : filtered)
        add(command);
    if (extra)
        for (const Command &command : *extra)
            add(command);
    for (const Command &command : tail)
        add(command);
    return gathered;
}

int nextIndex(int index, int count)
{
    // Wraps from the last entry to the first; the count check also avoids a remainder by zero on
    // an empty list.
    return count <= 0 ? 0 : (index + 1) % count;
}

int previousIndex(int index, int count)
{
    // Adding count first keeps the remainder from going negative: index 0 of 3 gives (0 - 1 + 3) %
    // 3 = 2.
    return count <= 0 ? 0 : (index - 1 + count) % count;
}

// Matches a case-insensitive substring of the name; an empty query matches every command.
std::vector<Command> commandsMatching(const std::vector<Command> &commands, const QString &query)
{
    std::vector<Command> matching;
    const QString needle = query.toLower();
    for (const Command &command : commands)
        if (command.name.toLower().contains(needle))
            matching.push_back(command);
    return matching;
}

DateTimeRange refreshAllIntegrationsRange(const DateTime &now)
{
    // Converting before startOfDay makes the range begin at local midnight. At 10:30 on 29 March
    // it starts at 00:00 on 1 March.
    const DateTime local = now.toLocal();
    return {local.startOfDay().addDays(-28), local};
}

SearchHitText describeSearchHit(const ValueMap &hit,
    const std::function<QString(const DateTime &)> &dateTimeText,
    const std::function<QString(const DateTime &)> &dateText, bool miles)
{
    SearchHitText text;
    text.kind = hit.value(u"resultType").toString();
    const QString stored = hit.value(u"integration").toString();
    // An empty source is still added to the parts below, so the separators around it stay.
    const QString source = stored.isEmpty() ? QString() : sourceDisplayName(stored);
    if (hit.contains(u"tags"))
        text.chips = chipsOf(hit);
    if (text.kind == QLatin1String("training")) {
        text.name = sportDisplayName(valueText(hit.value(u"type")));
        text.icon = glyph::footprints;
        text.date = dateOf(hit.value(u"startTime"));
        double distance = numberOf(hit.value(u"distance"));
        // Text such as "nan" can parse to a non-finite number, which would otherwise reach the
        // distance text.
        if (!std::isfinite(distance))
            distance = 0;
        // Duration is in seconds and partial minutes are dropped: 3599 gives 59 min.
        const int64_t minutes = int64_t(std::floor(numberOf(hit.value(u"duration")) / 60.0));
        text.parts << (text.date ? dateTimeText(*text.date) : tx(l10n::palUnknownTime))
                   << kSeparator << source << kSeparator
                   << (miles ? decimalText(toFixed(distance * kMilesPerMetre, 1))
                                  + QStringLiteral(" mi")
                             : formatDistance(distance))
                   << kSeparator << QString::number(minutes) + QStringLiteral(" min");
    } else if (text.kind == QLatin1String("sleep")) {
        text.name = tx(l10n::palSleepSession);
        text.icon = glyph::moon;
        text.date = dateOf(hit.value(u"date"));
        text.parts << (text.date ? dateText(*text.date) : tx(l10n::palUnknownDate)) << kSeparator
                   << source << kSeparator;
        const Value &score = hit.value(u"sleepScore");
        // A null or zero score is left out together with its separator, so no two separators meet.
        if (!score.isNull() && numberOf(score) > 0)
            text.parts << tx(l10n::sleepxScore).arg(valueText(score)) << kSeparator;
        // Seconds become hours with one decimal: 27000 gives 7.5.
        text.parts << tx(l10n::palDurationHours)
                          .arg(decimalText(
                              QString::number(numberOf(hit.value(u"duration")) / 3600.0, 'f', 1)));
    } else if (text.kind == QLatin1String("activity")) {
        text.name = tx(l10n::activityPageTitle);
        text.icon = glyph::activity;
        text.date = dateOf(hit.value(u"date"));
        const Value &calories = hit.value(u"calories");
        const Value &steps = hit.value(u"steps");
        text.parts
            << (text.date ? dateText(*text.date) : tx(l10n::palUnknownDate)) << kSeparator << source
            << kSeparator
            << (calories.isNull() ? QStringLiteral("0") : valueText(calories))
                + QStringLiteral(" kcal")
            << kSeparator
            << tx(l10n::palSteps).arg(steps.isNull() ? QStringLiteral("0") : valueText(steps));
    } else {
        // Takes any other kind, including an empty one, and sets no date.
        text.name = tx(l10n::palItem);
        text.icon = glyph::info;
        const Value &type = hit.value(u"type");
        text.parts
            << source << kSeparator
            << tx(l10n::palType).arg(type.isNull() ? tx(l10n::commonUnknown) : valueText(type));
    }
    return text;
}

PaletteEntrance paletteEntranceAt(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    // The first value rises from -50 to 0 and the second from 0 to 1; at t = 0.5 the first is -50
    // * (1 - 0.875) = -6.25. Returning 1.0 directly at the end avoids relying on the spline's
    // numeric result there.
    return {-50.0 * (1.0 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t)),
        t >= 1.0 ? 1.0 : easeOut.valueForProgress(t)};
}

} // namespace velmora
