/*
 * Converts between an instant, held as microseconds since 1970 with a UTC flag, and calendar
 * fields, and reads and writes ISO 8601 text. The calendar getters go through fields(), while
 * calendar arithmetic changes a date and returns through fromFields(), so rollover and zone rules
 * sit in one place. Both take local offsets from localOffsetAt(), which relies on per-thread
 * caches of the zone and of the span an offset holds for. Parsing checks the fields and the held
 * years before it builds an instant.
 */
#include "core/foundation/types/date_time.h"

#include "core/foundation/types/held_dates.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>

namespace velmora {
namespace {

constexpr int64_t kUsPerSec = 1000000;

// Rounds down where C++ division rounds toward zero, which instants before 1970 need: -1 divided
// by 1000000 gives -1, not 0.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t floorMod(int64_t a, int64_t b)
{
    // For a positive b the result lies in 0 to b - 1: -1 modulo 1000000 is 999999.
    return a - floorDiv(a, b) * b;
}

// The instant at a whole number of units, stopping at the ends of its range.
int64_t saturatedProduct(int64_t count, int64_t unit)
{
    int64_t out;
    // Units are positive here, so the sign of the count tells which end was passed.
    if (__builtin_mul_overflow(count, unit, &out))
        return (count < 0) ? std::numeric_limits<int64_t>::min()
                           : std::numeric_limits<int64_t>::max();
    return out;
}

// Days of 1970 whose microseconds (and a zone's offset) fit the instant.
constexpr int64_t kMaxDays = 100'000'000;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Counts years from March, which puts the leap day last. 1970-01-01 becomes year 1969 with era
    // 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 falls in era -1 with
    // yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The system zone, followed as it changes: a user who travels or picks another zone gets the
// new local days without a restart. Asking the platform for the zone's name reads the
// environment and the zone link on disk, too slow for every local field, so each thread asks at
// most once a second; a change of TZ in this process is seen on the next call.
constexpr auto kZoneRecheckInterval = std::chrono::seconds(1);

struct SystemZoneCache
{
    QTimeZone zone;
    QByteArray zoneId;
    std::string tz; // TZ as last seen
    // Tells an unset TZ from an empty one, as both leave tz empty.
    bool hasTz = false;
    bool valid = false;
    uint64_t generation = 0; // bumped whenever the zone changes
    std::chrono::steady_clock::time_point checkedAt;
};

// One per thread, so no lock is needed; generation numbers mean something only within their own
// thread.
thread_local SystemZoneCache t_zoneCache;

// The reference points into this thread's cache, and a later call may replace the zone behind it.
const QTimeZone &systemZone()
{
    SystemZoneCache &cache = t_zoneCache;
    const char *tz = std::getenv("TZ");
    // A steady clock, so setting the system time neither stretches nor cuts the recheck interval.
    const auto now = std::chrono::steady_clock::now();
    const bool sameTz = tz ? cache.hasTz && cache.tz == tz : !cache.hasTz;
    if (cache.valid && sameTz && now - cache.checkedAt < kZoneRecheckInterval)
        return cache.zone;
    const QByteArray id = QTimeZone::systemTimeZoneId();
    // A recheck that finds the same id leaves the generation alone, so the cached offset span
    // stays usable.
    if (!cache.valid || id != cache.zoneId) {
        cache.zone = QTimeZone::systemTimeZone();
        cache.zoneId = id;
        ++cache.generation;
    }
    cache.hasTz = tz != nullptr;
    cache.tz = tz ? tz : "";
    cache.valid = true;
    cache.checkedAt = now;
    return cache.zone;
}

// The zone's offset between the transitions around the last instant asked for. Asking the zone
// for every local field dominated reads of many rows; an offset holds for months, so one
// lookup of the surrounding transitions serves every instant until the next one.
struct OffsetSpan
{
    uint64_t generation = 0;
    bool valid = false;
    int64_t from = 0; // UTC seconds, inclusive
    int64_t to = 0; // UTC seconds, exclusive
    int offset = 0;
};

int localOffsetAt(int64_t utcSecs)
{
    thread_local OffsetSpan span;
    // Must run before the generation is read, because this call may raise it.
    const QTimeZone &zone = systemZone();
    const uint64_t generation = t_zoneCache.generation;
    if (span.valid && span.generation == generation && utcSecs >= span.from && utcSecs < span.to)
        return span.offset;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(utcSecs, Qt::UTC);
    const int offset = zone.offsetFromUtc(at);
    // With no transition on a side, the span stays open to that end of the range.
    int64_t from = std::numeric_limits<int64_t>::min();
    int64_t to = std::numeric_limits<int64_t>::max();
    if (zone.hasTransitions()) {
        // A transition exactly at this instant starts the span, so look back from one second on.
        const QTimeZone::OffsetData before = zone.previousTransition(at.addSecs(1));
        const QTimeZone::OffsetData after = zone.nextTransition(at);
        if (before.atUtc.isValid())
            from = before.atUtc.toSecsSinceEpoch();
        if (after.atUtc.isValid())
            to = after.atUtc.toSecsSinceEpoch();
        // Zone data that does not bracket the instant is not trusted for a span.
        if (from > utcSecs || to <= utcSecs)
            from = to = utcSecs;
    }
    // An empty span is stored as not valid, so the next call asks the zone again.
    span = {generation, from < to, from, to, offset};
    return offset;
}

QString pad(int64_t v, int width)
{
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

} // namespace

DateTime DateTime::fromMicrosecondsSinceEpoch(int64_t us, bool isUtc)
{
    return DateTime(us, isUtc);
}
DateTime DateTime::fromMillisecondsSinceEpoch(int64_t ms, bool isUtc)
{
    return DateTime(saturatedProduct(ms, 1000), isUtc);
}
DateTime DateTime::fromSecondsSinceEpoch(int64_t s, bool isUtc)
{
    return DateTime(saturatedProduct(s, kUsPerSec), isUtc);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second,
    int millisecond, int microsecond)
{
    // Both parts go in as one microsecond count, and fromFields() carries any excess: 1500 ms
    // becomes one second and 500000 microseconds.
    return fromFields(
        QDate(year, month, day), hour, minute, second, millisecond * 1000 + microsecond, false);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second,
    int millisecond, int microsecond)
{
    return fromFields(
        QDate(year, month, day), hour, minute, second, millisecond * 1000 + microsecond, true);
}

DateTime DateTime::fromLocalDate(QDate date, QTime time)
{
    return fromFields(date, time.hour(), time.minute(), time.second(), time.msec() * 1000, false);
}

DateTime DateTime::fromQDateTime(const QDateTime &dt)
{
    // QDateTime counts milliseconds, so the last three digits are zero. A value with a fixed
    // offset or named zone keeps its instant but is shown in local time.
    return DateTime(dt.toMSecsSinceEpoch() * 1000, dt.timeSpec() == Qt::UTC);
}

DateTime DateTime::nowLocal()
{
    return DateTime(QDateTime::currentMSecsSinceEpoch() * 1000, false);
}

DateTime DateTime::nowUtc()
{
    return DateTime(QDateTime::currentMSecsSinceEpoch() * 1000, true);
}

DateTime DateTime::fromFields(
    QDate date, int hour, int minute, int second, int microsecond, bool isUtc)
{
    // Let overflowing fields roll over like the other calendar arithmetic does.
    int64_t extraSec = floorDiv(microsecond, kUsPerSec);
    // The whole seconds had to be taken out first, since this overwrites the value they come from.
    microsecond = static_cast<int>(floorMod(microsecond, kUsPerSec));
    int64_t totalSec = int64_t(hour) * 3600 + int64_t(minute) * 60 + second + extraSec;
    // Hour 24 gives 86400 seconds, so one day on at 00:00; hour -1 gives -3600, so the day before
    // at 23:00.
    int64_t dayShift = floorDiv(totalSec, 86400);
    totalSec = floorMod(totalSec, 86400);
    date = date.addDays(dayShift);
    // Years far past those held would overflow the instant: they stop at its ends.
    const int64_t days = daysFromCivil(date.year(), date.month(), date.day());
    if (days > kMaxDays || days < -kMaxDays)
        return DateTime(
            days > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min(),
            isUtc);
    if (isUtc)
        return DateTime((days * 86400 + totalSec) * kUsPerSec + microsecond, true);
    // Far from a transition the local time has one offset: no need to ask the zone. Near one
    // (gaps and repeated hours) the zone's own rules decide.
    const int64_t localSecs = days * 86400 + totalSec;
    // Reads the local seconds as if they were UTC. That is off by the zone's offset, which is why
    // the test below also probes a day to each side and the resulting instant itself.
    const int offset = localOffsetAt(localSecs);
    if (date.isValid() && localOffsetAt(localSecs - 86400) == offset
        && localOffsetAt(localSecs + 86400) == offset
        && localOffsetAt(localSecs - offset) == offset)
        return DateTime((localSecs - offset) * kUsPerSec + microsecond, false);
    QTime t(int(totalSec / 3600), int(totalSec / 60 % 60), int(totalSec % 60));
    QDateTime dt(date, t, systemZone());
    // The time passed in has whole seconds only, so the microseconds are added afterwards.
    return DateTime(dt.toMSecsSinceEpoch() * 1000 + microsecond, false);
}

DateTime::Fields DateTime::fields() const
{
    // In UTC, one microsecond before 1970 gives second -1 and micro 999999, then day -1 and
    // remainder 86399: 1969-12-31 23:59:59.999999.
    int64_t secs = floorDiv(m_us, kUsPerSec);
    int micro = static_cast<int>(floorMod(m_us, kUsPerSec));
    if (!m_isUtc)
        secs += localOffsetAt(secs);
    int64_t days = floorDiv(secs, 86400);
    int64_t rem = floorMod(secs, 86400);
    QDate date = QDate(1970, 1, 1).addDays(days);
    return {date, int(rem / 3600), int(rem / 60 % 60), int(rem % 60), micro};
}

int DateTime::offsetFromUtcSec() const
{
    if (m_isUtc)
        return 0;
    return localOffsetAt(floorDiv(m_us, kUsPerSec));
}

int64_t DateTime::millisecondsSinceEpoch() const
{
    // Rounds down too: -1 microsecond is millisecond -1.
    return floorDiv(m_us, 1000);
}
int64_t DateTime::secondsSinceEpoch() const
{
    return floorDiv(m_us, kUsPerSec);
}

// Each of these getters converts the instant anew, so code that needs several parts calls fields()
// once.
int DateTime::year() const
{
    return fields().date.year();
}
int DateTime::month() const
{
    return fields().date.month();
}
int DateTime::day() const
{
    return fields().date.day();
}
int DateTime::hour() const
{
    return fields().hour;
}
int DateTime::minute() const
{
    return fields().minute;
}
int DateTime::second() const
{
    return fields().second;
}
int DateTime::millisecond() const
{
    // A fraction of 123456 microseconds splits into 123 here and 456 in microsecond().
    return fields().microsecond / 1000;
}
int DateTime::microsecond() const
{
    return fields().microsecond % 1000;
}
int DateTime::weekday() const
{
    // Monday is 1 and Sunday 7.
    return fields().date.dayOfWeek();
}
QDate DateTime::date() const
{
    return fields().date;
}
QTime DateTime::time() const
{
    Fields f = fields();
    return QTime(f.hour, f.minute, f.second, f.microsecond / 1000);
}

DateTime DateTime::addDays(int days) const
{
    Fields f = fields();
    // Moves the date and keeps the clock time, so 10:00 stays 10:00 across a change of offset,
    // though the step is then not 24 hours.
    return fromFields(f.date.addDays(days), f.hour, f.minute, f.second, f.microsecond, m_isUtc);
}

DateTime DateTime::addMonths(int months) const
{
    Fields f = fields();
    // QDate falls back to the month's last day: 31 January 2024 plus one month is 29 February.
    return fromFields(f.date.addMonths(months), f.hour, f.minute, f.second, f.microsecond, m_isUtc);
}

DateTime DateTime::addYears(int years) const
{
    Fields f = fields();
    return fromFields(f.date.addYears(years), f.hour, f.minute, f.second, f.microsecond, m_isUtc);
}

DateTime DateTime::startOfDay() const
{
    return fromFields(date(), 0, 0, 0, 0, m_isUtc);
}

DateTime DateTime::startOfWeek() const
{
    QDate d = date();
    // On a Wednesday, 1 - 3 steps back two days to Monday.
    return fromFields(d.addDays(1 - d.dayOfWeek()), 0, 0, 0, 0, m_isUtc);
}

DateTime DateTime::startOfMonth() const
{
    QDate d = date();
    return fromFields(QDate(d.year(), d.month(), 1), 0, 0, 0, 0, m_isUtc);
}

DateTime DateTime::startOfYear() const
{
    return fromFields(QDate(date().year(), 1, 1), 0, 0, 0, 0, m_isUtc);
}

int DateTime::calendarDaysTo(const DateTime &other) const
{
    // Counts dates, not elapsed hours: 23:59 to 00:01 is 1. Each side uses its own UTC or local
    // date, and an earlier other gives a negative count.
    return static_cast<int>(date().daysTo(other.date()));
}

bool DateTime::isSameDate(const DateTime &other) const
{
    return date() == other.date();
}

QString DateTime::toIso8601String() const
{
    Fields f = fields();
    int y = f.date.year();
    // Years that do not fit four digits get a sign and six digits: -44 is written "-000044".
    if (y < 0 || y > 9999) {
        QString year = (y < 0 ? QStringLiteral("-") : QStringLiteral("+")) + pad(y < 0 ? -y : y, 6);
        QString out = year + QLatin1Char('-') + pad(f.date.month(), 2) + QLatin1Char('-')
            + pad(f.date.day(), 2) + QLatin1Char('T') + pad(f.hour, 2) + QLatin1Char(':')
            + pad(f.minute, 2) + QLatin1Char(':') + pad(f.second, 2) + QLatin1Char('.')
            + pad(f.microsecond / 1000, 3);
        if (f.microsecond % 1000 != 0)
            out += pad(f.microsecond % 1000, 3);
        if (m_isUtc)
            out += QLatin1Char('Z');
        return out;
    }
    // Written in place: this runs for every stored instant that becomes a key or a text.
    char16_t buf[28];
    // The longest text, with six fraction digits and the Z, takes 27 of the 28 places.
    int n = 0;
    auto put = [&](int v, int width) {
        // Fills digits from the right, so v must not be negative and must fit the width, or its
        // leading digits are lost.
        for (int i = width - 1; i >= 0; --i) {
            buf[n + i] = char16_t(u'0' + v % 10);
            v /= 10;
        }
        n += width;
    };
    put(y, 4);
    buf[n++] = u'-';
    put(f.date.month(), 2);
    buf[n++] = u'-';
    put(f.date.day(), 2);
    buf[n++] = u'T';
    put(f.hour, 2);
    buf[n++] = u':';
    put(f.minute, 2);
    buf[n++] = u':';
    put(f.second, 2);
    buf[n++] = u'.';
    put(f.microsecond / 1000, 3);
    if (f.microsecond % 1000 != 0)
        put(f.microsecond % 1000, 3);
    // A local time gets no suffix, and parseHeldDate() reads text without a zone as local again.
    if (m_isUtc)
        buf[n++] = u'Z';
    return QString(reinterpret_cast<const QChar *>(buf), n);
}

QString DateTime::toString() const
{
    QString s = toIso8601String();
    s[s.indexOf(QLatin1Char('T'))] = QLatin1Char(' ');
    return s;
}

QDateTime DateTime::toQDateTime() const
{
    // Microseconds below a whole millisecond are lost here.
    return QDateTime::fromMSecsSinceEpoch(
        millisecondsSinceEpoch(), m_isUtc ? Qt::UTC : Qt::LocalTime);
}

namespace {
// "YYYY-MM-DD" alone, the form day keys are stored in: read without the expression.
bool readPlainDate(QStringView text, int &year, int &month, int &day)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    auto digits = [&](int from, int count, int &out) {
        out = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            // Stops at the first character that is not an ASCII digit, and the text then goes to
            // the expression instead.
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    return digits(0, 4, year) && digits(5, 2, month) && digits(8, 2, day);
}
} // namespace

std::optional<DateTime> DateTime::tryParse(QStringView text)
{
    return parseHeldDate(text, nullptr);
}

DateTime firstHeldInstant()
{
    return DateTime::fromMicrosecondsSinceEpoch(
        daysFromCivil(kFirstHeldYear, 1, 1) * 86400 * kUsPerSec, true);
}

DateTime lastHeldInstant()
{
    // One microsecond before the following year starts, so the whole last year is included.
    return DateTime::fromMicrosecondsSinceEpoch(
        daysFromCivil(kLastHeldYear + 1, 1, 1) * 86400 * kUsPerSec - 1, true);
}

bool isHeld(const DateTime &t)
{
    return !(t < firstHeldInstant()) && !(lastHeldInstant() < t);
}

QString outsideHeldYears(QStringView what, QStringView text)
{
    // The quoted text is cut to 40 characters, so long input cannot swell the message.
    return QStringLiteral("%1 is outside the years %2 to %3: %4")
        .arg(what)
        .arg(kFirstHeldYear)
        .arg(kLastHeldYear)
        .arg(text.left(40));
}

std::optional<DateTime> parseHeldDate(QStringView text, bool *outsideHeldYears)
{
    // Cleared at the start, so after an empty result the flag tells a well-formed date outside the
    // held years from text that is no date.
    if (outsideHeldYears)
        *outsideHeldYears = false;
    auto outside = [outsideHeldYears]() -> std::optional<DateTime> {
        if (outsideHeldYears)
            *outsideHeldYears = true;
        return std::nullopt;
    };
    if (int y, m, d; readPlainDate(text, y, m, d)) {
        if (m < 1 || m > 12 || d < 1 || d > 31)
            return std::nullopt;
        if (!holdsYear(y))
            return outside();
        // Rejects days such as 30 February; the month was checked above, so QDate can give its
        // length.
        if (d > QDate(y, m, 1).daysInMonth())
            return std::nullopt;
        return DateTime::local(y, m, d);
    }
    // Compiled once. The year takes four to six digits and gives back what month and day need:
    // "20240105" reads as 2024, 01, 05.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[Tt ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(\s*([zZ]|[+-]\d\d(?::?\d\d)?)?)?$)"));
    QRegularExpressionMatch m = re.match(text.trimmed().toString());
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(1).toInt();
    int month = m.captured(2).toInt();
    int day = m.captured(3).toInt();
    int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    int micro = 0;
    if (!m.captured(7).isEmpty()) {
        // Pads or cuts the fraction to six digits: "5" becomes 500000, and further digits are
        // dropped, not rounded.
        QString frac = m.captured(7).left(6).leftJustified(6, QLatin1Char('0'));
        micro = frac.toInt();
    }
    // Hour 24 is let through, and fromFields() carries it into the next day.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minute > 59 || second > 59)
        return std::nullopt;
    if (!holdsYear(year))
        return outside();
    if (day > QDate(year, month, 1).daysInMonth())
        return std::nullopt;
    QString zone = m.captured(8);
    if (zone.isEmpty())
        return DateTime::local(year, month, day, hour, minute, second, micro / 1000, micro % 1000);
    DateTime utcValue
        = DateTime::utc(year, month, day, hour, minute, second, micro / 1000, micro % 1000);
    if (zone == QLatin1String("Z") || zone == QLatin1String("z"))
        return utcValue;
    int sign = zone[0] == QLatin1Char('-') ? -1 : 1;
    // "+05:30" and "+0530" both leave "0530", so 330 minutes; "+05" gives 300.
    QString digits = zone.mid(1).remove(QLatin1Char(':'));
    int offsetMin
        = digits.left(2).toInt() * 60 + (digits.size() > 2 ? digits.mid(2, 2).toInt() : 0);
    // An offset ahead of UTC is taken away: 12:00+02:00 is 10:00 UTC.
    return utcValue.subtract(Duration::minutes(sign * offsetMin));
}

} // namespace velmora
