/*
 * Expands a day's sparse, time-sorted class entries into one point per minute and derives from
 * that series what the strip shows: merged runs, names, colours, the trackball's point and the
 * tooltip lines. Hour ticks and label spacing for the axis come from plain times and widths. The
 * functions keep no state. They rely on the even one-minute spacing that processActivityClassData
 * produces, and the tooltip looks a time up exactly, so it expects one already snapped to a
 * minute.
 */
#include "views/activity/activity/activity_class_graph_rules.h"

#include "core/foundation/l10n/texts/activity_texts.h"

#include <cstdlib>

namespace velmora {

namespace {

constexpr int64_t kMinuteMs = 60 * 1000;

struct ClassLook
{
    const LocalizedText *name;
    QRgb color;
};

// Indexed by class code, so the order must stay that of codes 0 to 5. Both lookups below test
// against a literal 5, which has to change along with the table.
constexpr ClassLook kClasses[] = {
    {&l10n::actNonWear, 0xFF9E9E9E},
    {&l10n::actResting, 0xFFE0E0E0},
    {&l10n::actSedentary, 0xFF90CAF9},
    {&l10n::actLow, 0xFFFBC02D},
    {&l10n::actMedium, 0xFFF57C00},
    {&l10n::actHigh, 0xFFD32F2F},
};

QString twoDigits(int64_t v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

std::vector<ActivityClassPoint> processActivityClassData(
    const std::map<DateTime, int64_t> &activityClasses)
{
    std::vector<ActivityClassPoint> points;
    if (activityClasses.empty())
        return points;
    const DateTime first = activityClasses.begin()->first;
    const int64_t lastUs = activityClasses.rbegin()->first.microsecondsSinceEpoch();
    // Entries at 0 s and 150 s give 150 / 60 + 1 = 3 points: minutes 0, 1 and 2.
    points.reserve(size_t((lastUs - first.microsecondsSinceEpoch()) / (kMinuteMs * 1000) + 1));
    auto next = activityClasses.begin();
    int64_t current = next->second;
    for (DateTime t = first; t.microsecondsSinceEpoch() <= lastUs;
         t = t.add(Duration::minutes(1))) {
        // The map is sorted: walk it alongside the minutes, keeping the latest entry at or before
        // t.
        while (next != activityClasses.end()
            && next->first.microsecondsSinceEpoch() <= t.microsecondsSinceEpoch()) {
            // Of several entries since the previous minute the last one wins: class 1 at 0 s, 2 at
            // 20 s and 3 at 50 s make minute 0 class 1 and minute 1 class 3.
            current = next->second;
            ++next;
        }
        points.push_back({t, current});
    }
    return points;
}

QString activityClassName(int64_t code)
{
    if (code < 0 || code > 5)
        return tx(l10n::actUnknown);
    return tx(*kClasses[code].name);
}

QColor activityClassColor(int64_t code)
{
    if (code < 0 || code > 5)
        return QColor::fromRgba(0xFF9E9E9E);
    return QColor::fromRgba(kClasses[code].color);
}

QString formatActivityDuration(const DateTime &start, const DateTime &time)
{
    const Duration d = time.difference(start);
    const int64_t hours = d.inHours();
    // Remainders keep the sign of a negative difference, so it is dropped here and only the hours
    // can carry one. 3725 s gives 1, 62 % 60 = 2 and 5: "01:02:05".
    const int64_t minutes = std::llabs(d.inMinutes() % 60);
    const int64_t seconds = std::llabs(d.inSeconds() % 60);
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':')
        + twoDigits(seconds);
}

std::optional<ActivityClassPoint> activityClassTrackballPoint(
    const std::vector<ActivityClassPoint> &points, const DateTime &time)
{
    if (points.empty())
        return std::nullopt;
    for (const ActivityClassPoint &p : points)
        if (p.time.isAtSameMomentAs(time))
            return p;
    return points.front();
}

std::optional<ActivityClassPoint> nearestActivityClassPoint(
    const std::vector<ActivityClassPoint> &points, int64_t epochMs)
{
    if (points.empty())
        return std::nullopt;
    // Points are whole minutes apart from the first one.
    const int64_t firstMs = points.front().time.millisecondsSinceEpoch();
    // Half a minute is added so that the division rounds to the nearest minute: 89 s after the
    // first point gives index 1, 90 s gives 2. Instants before the first or after the last point
    // are clamped to that end.
    int64_t index = (epochMs - firstMs + kMinuteMs / 2);
    index = index < 0 ? 0 : index / kMinuteMs;
    if (index >= int64_t(points.size()))
        index = int64_t(points.size()) - 1;
    return points[size_t(index)];
}

QStringList activityClassTooltipLines(
    const std::vector<ActivityClassPoint> &points, const DateTime &time)
{
    const auto point = activityClassTrackballPoint(points, time);
    if (!point)
        return {};
    return {formatActivityDuration(points.front().time, time),
        time.toLocal().time().toString(QStringLiteral("HH:mm:ss")),
        tx(l10n::actClassTip).arg(activityClassName(point->activityClass))};
}

std::vector<ActivityClassRun> activityClassRuns(const std::vector<ActivityClassPoint> &points)
{
    std::vector<ActivityClassRun> runs;
    for (const ActivityClassPoint &p : points) {
        const int64_t ms = p.time.millisecondsSinceEpoch();
        // A run grows only if the minute starts exactly where the run ends, so a gap in time
        // starts a new bar even within one class.
        if (!runs.empty() && runs.back().activityClass == p.activityClass
            && runs.back().endMs == ms) {
            runs.back().endMs = ms + kMinuteMs;
            continue;
        }
        runs.push_back({ms, ms + kMinuteMs, p.activityClass});
    }
    return runs;
}

std::vector<int64_t> activityClassHourTicks(int64_t firstMs, int64_t lastMs)
{
    std::vector<int64_t> ticks;
    if (lastMs < firstMs)
        return ticks;
    // Whole local hours: step through local time so a zone change keeps the labels on the hour.
    DateTime t = DateTime::fromMillisecondsSinceEpoch(firstMs).toLocal();
    // A start at 10:20 is cut to 10:00, which lies before the range, so the first tick becomes
    // 11:00; a start at exactly 10:00 keeps its tick.
    DateTime hour = DateTime::fromLocalDate(t.date(), QTime(t.hour(), 0));
    if (hour.millisecondsSinceEpoch() < firstMs)
        hour = hour.add(Duration::hours(1));
    for (; hour.millisecondsSinceEpoch() <= lastMs; hour = hour.add(Duration::hours(1)))
        ticks.push_back(hour.millisecondsSinceEpoch());
    return ticks;
}

int activityClassHourLabelStep(double pixelsPerHour, double labelWidthPx)
{
    constexpr double kGapPx = 8;
    // The smallest step that fits wins: at 20 px per hour a 40 px label needs 48 px, so step 3
    // with 60 px is taken. A width of zero ends at 12.
    for (int step : {1, 2, 3, 4, 6})
        if (pixelsPerHour * step >= labelWidthPx + kGapPx)
            return step;
    return 12;
}

} // namespace velmora
