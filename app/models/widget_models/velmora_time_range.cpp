/*
 * Reads, stores and resolves time ranges made of optional bounds and an optional quick selection.
 * read fills some gaps with defaults and leaves others unset; toDateTimeRange later turns what is
 * stored into two concrete instants. A quick selection is computed from the clock at that moment,
 * while custom ranges use the stored bounds. Both methods read the clock once, so the values
 * derived within one call agree with each other.
 */
#include "models/widget_models/velmora_time_range.h"

#include "core/foundation/types/json.h"
#include "models/widget_models/iso_date_text.h"
#include "models/widget_models/map_reading.h"

#include <QStringList>

namespace velmora {

namespace {

using QS = VelmoraTimeRangeQuickSelection;

// Day steps are calendar steps: across a daylight-saving change a bound keeps now's wall clock.
DateTime daysBefore(const DateTime &t, int days)
{
    return t.addDays(-days);
}

DateTime lastMomentOfDay(const DateTime &day)
{
    // Stepping to the next midnight and back by 1 ms gives 23:59:59.999 even on days of 23 or 25
    // hours, where adding a fixed 24 hours would miss it.
    return day.startOfDay().addDays(1).subtract(Duration::milliseconds(1));
}

DateTime localMidnight(QDate date)
{
    return DateTime::fromLocalDate(date);
}

DateTimeRange ordered(const DateTime &a, const DateTime &b)
{
    // Bounds stored in reverse are swapped, so the result never starts after it ends.
    return a.isAfter(b) ? DateTimeRange {b, a} : DateTimeRange {a, b};
}

DateTime dateFromMapItem(const Value &value, const DateTime &fallback)
{
    if (value.isInt()) {
        const int64_t ms = value.toInt();
        // An integer beyond the limit in either direction is an error, unlike unreadable text,
        // which takes the fallback. The limits themselves are allowed.
        if (ms > kMaxEpochMs || ms < -kMaxEpochMs)
            throw ModelError(FailureKind::range, QStringLiteral("Invalid time value: %1").arg(ms));
        return DateTime::fromMillisecondsSinceEpoch(ms, false);
    }
    if (!value.isString())
        return fallback;
    const QString text = value.toString();
    if (auto parsed = parseIsoDateTimeRollingOver(text))
        return *parsed;
    // Older documents hold dates as day.month.year.
    const QStringList parts = text.split(QLatin1Char('.'));
    // "1.3.2024" gives day 1, month 3, year 2024, so local midnight on 1 March. Any other number
    // of parts, or a part that is not a number, ends at the fallback.
    if (parts.size() == 3) {
        bool okDay = false, okMonth = false, okYear = false;
        const int day = parts[0].toInt(&okDay);
        const int month = parts[1].toInt(&okMonth);
        const int year = parts[2].toInt(&okYear);
        if (okDay && okMonth && okYear) {
            QDate date = rolledOverDate(year, month, day);
            if (date.isValid())
                return localMidnight(date);
        }
    }
    return fallback;
}

bool countsAsCustom(const std::optional<QS> &type)
{
    // An unset type counts as custom too, since toDateTimeRange then has nothing but the stored
    // bounds to use.
    return !type || *type == QS::custom || *type == QS::customDynamicFromCurrentDate;
}

} // namespace

VelmoraTimeRange VelmoraTimeRange::read(const ValueMap &map, const Clock &clock)
{
    const DateTime now = clock.now();
    const DateTime monthAgo = daysBefore(now, 30);
    const Value &typeValue = map.value(u"type");
    // A null type, which toMap writes for an unset one, is read as customDynamicFromCurrentDate
    // and does not stay unset.
    std::optional<QS> type = typeValue.isNull()
        ? std::optional<QS>(QS::customDynamicFromCurrentDate)
        : attemptToParseEnum<QS>(typeValue);
    std::optional<DateTime> start;
    const Value &startValue = map.value(u"start");
    if (!startValue.isNull())
        start = dateFromMapItem(startValue, monthAgo);
    else if (countsAsCustom(type))
        start = monthAgo;
    // A missing end stays unset for every type; toDateTimeRange then fills in the current time at
    // each use.
    std::optional<DateTime> end;
    const Value &endValue = map.value(u"end");
    if (!endValue.isNull())
        end = dateFromMapItem(endValue, now);
    return VelmoraTimeRange(start, end, type);
}

Result<VelmoraTimeRange> VelmoraTimeRange::fromMap(const ValueMap &map, const Clock &clock)
{
    return catchModelError([&] { return read(map, clock); });
}

ValueMap VelmoraTimeRange::toMap() const
{
    ValueMap map;
    map.insert(
        QStringLiteral("start"), m_start ? Value(m_start->millisecondsSinceEpoch()) : Value());
    map.insert(QStringLiteral("end"), m_end ? Value(m_end->millisecondsSinceEpoch()) : Value());
    map.insert(QStringLiteral("type"), m_type ? Value(enumName(*m_type)) : Value());
    return map;
}

QString VelmoraTimeRange::toJson() const
{
    return toJsonText(Value(toMap()));
}

DateTimeRange VelmoraTimeRange::toDateTimeRange(bool isDynamic, const Clock &clock) const
{
    const DateTime now = clock.now();
    // isDynamic skips the quick selection even when one is set. The stored bounds apply, with 30
    // days ago and now in place of missing ones.
    if (isDynamic || !m_type)
        return ordered(m_start.value_or(daysBefore(now, 30)), m_end.value_or(now));

    const QDate today = now.date();
    switch (*m_type) {
    case QS::currentCalendarWeek:
        return {now.startOfWeek(), now};
    // On Wednesday 13 March 2024 this week starts on Monday the 11th, so the result runs from
    // Monday the 4th to the last millisecond of Sunday the 10th.
    case QS::previousCalendarWeek: {
        const DateTime monday = now.startOfWeek().addDays(-7);
        return {monday, lastMomentOfDay(monday.addDays(6))};
    }
    case QS::previousYearCurrentCalendarWeek: {
        // 365 days before 13 March 2024 is Tuesday 14 March 2023, so the range runs from Monday
        // the 13th to that Tuesday at the present time of day.
        const DateTime t = daysBefore(now, 365);
        return {t.startOfWeek(), t};
    }
    case QS::pastRolling7days:
        return {daysBefore(now, 7), now};
    case QS::currentCalendarMonth:
        return {now.startOfMonth(), now};
    case QS::previousCalendarMonth: {
        // Going back one day from the first of this month finds the previous month's last day
        // whatever its length: from 1 March 2024 that is 29 February.
        const DateTime thisMonth = now.startOfMonth();
        return {thisMonth.addMonths(-1), lastMomentOfDay(thisMonth.addDays(-1))};
    }
    case QS::previousYearCurrentCalendarMonth: {
        const DateTime first = daysBefore(now, 365).startOfMonth();
        // The range covers the month to its last day, whereas the previous-year week above stops
        // at the matching moment.
        return {first, lastMomentOfDay(first.addMonths(1).addDays(-1))};
    }
    case QS::pastRolling28Days:
        return {daysBefore(now, 28), now};
    case QS::pastRolling6Months:
        return {daysBefore(now, 180), now};
    case QS::previousYearPastRolling6Months: {
        // The year is lowered in the calendar date here, not by 365 days. On 29 February the
        // previous year has no such day, hence rolledOverDate. The range ends at midnight, without
        // the time of day.
        const DateTime a
            = localMidnight(rolledOverDate(today.year() - 1, today.month(), today.day()));
        return {daysBefore(a, 180), a};
    }
    case QS::currentCalendarYear:
        // The end lies in the future for nearly the whole year; the year-to-date case stops at
        // now.
        return {localMidnight(QDate(today.year(), 1, 1)),
            lastMomentOfDay(localMidnight(QDate(today.year(), 12, 31)))};
    case QS::currentCalendarYearToDate:
        return {localMidnight(QDate(today.year(), 1, 1)), now};
    case QS::previousCalendarYear:
        return {localMidnight(QDate(today.year() - 1, 1, 1)),
            lastMomentOfDay(localMidnight(QDate(today.year() - 1, 12, 31)))};
    case QS::pastRolling365Days:
        return {daysBefore(now, 365), now};
    case QS::allTime:
        // 7300 days are 20 times 365, so data older than about 20 years falls outside.
        return {daysBefore(now, 7300), now};
    case QS::customDynamicFromCurrentDate:
    case QS::custom:
        break;
    }
    return ordered(m_start.value_or(daysBefore(now, 30)), m_end.value_or(now));
}

VelmoraTimeRange VelmoraTimeRange::defaultTimeRange(const Clock &clock)
{
    const DateTime now = clock.now();
    return VelmoraTimeRange(daysBefore(now, 30), now, QS::customDynamicFromCurrentDate);
}

VelmoraTimeRange VelmoraTimeRange::fromDateTimeRange(const DateTimeRange &range)
{
    return VelmoraTimeRange(range.start, range.end, QS::custom);
}

VelmoraTimeRange velmoraWidgetTimeRangeFromQuickSelection(VelmoraTimeRangeQuickSelection selection)
{
    return VelmoraTimeRange(std::nullopt, std::nullopt, selection);
}

namespace {
size_t instantHash(const std::optional<DateTime> &t)
{
    // An unset bound gets a fixed non-zero value, which keeps it apart from the epoch instant,
    // where the count is 0.
    return t ? std::hash<int64_t> {}(t->microsecondsSinceEpoch()) : 0x2545f491u;
}
} // namespace

bool VelmoraTimeRange::operator==(const VelmoraTimeRange &other) const
{
    return sameMoment(m_start, other.m_start) && sameMoment(m_end, other.m_end)
        && m_type == other.m_type;
}

size_t VelmoraTimeRange::hash() const
{
    size_t seed = instantHash(m_start);
    map_reading::hashCombine(seed, instantHash(m_end));
    // Adding 1 keeps the enumerator with value 0 distinct from an unset type.
    map_reading::hashCombine(seed, m_type ? size_t(*m_type) + 1 : 0);
    return seed;
}

QString dateTimeLogText(const DateTime &value)
{
    QString text = value.date().toString(u"yyyy-MM-dd") + QLatin1Char(' ')
        + value.time().toString(u"HH:mm:ss.zzz");
    return value.isUtc() ? text + QLatin1Char('Z') : text;
}

QString VelmoraTimeRange::toString() const
{
    auto instant = [](const std::optional<DateTime> &t) {
        return t ? dateTimeLogText(*t) : QStringLiteral("null");
    };
    // The printed name differs from the class name, which matters when searching logs.
    return QStringLiteral("VelmoraWidgetTimeRange(start: %1, end: %2, type: %3)")
        .arg(instant(m_start), instant(m_end), m_type ? enumText(*m_type) : QStringLiteral("null"));
}

} // namespace velmora
