#include "core/foundation/utils/date_utils.h"

#include "core/foundation/utils/iso8601_duration.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace velmora {
namespace {

// Seconds since local midnight of the value's own date, in microseconds.
int64_t wallClockMicroseconds(const DateTime &t)
{
    return ((int64_t(t.hour()) * 60 + t.minute()) * 60 + t.second()) * 1000000
        + int64_t(t.millisecond()) * 1000 + t.microsecond();
}

} // namespace

Result<Duration> parseDuration(const QString &text)
{
    // An empty text names no length; read as zero it would pass for a real one.
    if (text.isEmpty())
        return Failure(QStringLiteral("Invalid ISO-8601 duration \"\": the text is empty"),
            FailureKind::format);
    return parseIso8601Duration(text);
}

int countOfDaysInRange(const DateTimeRange &range)
{
    int days = range.start.calendarDaysTo(range.end);
    if (days > 0 && wallClockMicroseconds(range.end) < wallClockMicroseconds(range.start))
        --days; // the last day is not complete
    return days + 1;
}

std::vector<DateTime> daysInRange(const DateTimeRange &range)
{
    const int count = countOfDaysInRange(range);
    std::vector<DateTime> days;
    days.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        days.push_back(range.start.addDays(i));
    return days;
}

QString getWeekDayString(const DateTime &date)
{
    return QLocale().dayName(date.weekday(), QLocale::LongFormat);
}

bool isSameDate(const DateTime &a, const DateTime &b)
{
    return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

DateTime dateOnly(const DateTime &date)
{
    return DateTime::local(date.year(), date.month(), date.day());
}

QString getDateOnlyFormat(const QString &pattern)
{
    static const QRegularExpression hours(QStringLiteral("\\s*[Hh]+:?\\s*"));
    static const QRegularExpression minutes(QStringLiteral(":?[m]+\\s*"));
    static const QRegularExpression seconds(QStringLiteral(":?[s]+\\s*"));
    static const QRegularExpression amPm(QStringLiteral("\\s*[aA]+\\s*"));
    static const QRegularExpression colons(QStringLiteral(":+"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString result = pattern;
    result.remove(hours);
    result.remove(minutes);
    result.remove(seconds);
    result.remove(amPm);
    result.remove(colons);
    result.replace(spaces, QStringLiteral(" "));
    result = result.trimmed();
    const bool hasDateField = result.contains(QLatin1Char('y')) || result.contains(QLatin1Char('M'))
        || result.contains(QLatin1Char('d'));
    if (result.isEmpty() || !hasDateField)
        return QStringLiteral("yyyy-MM-dd");
    return result;
}

Result<DateTime> attemptToParseDateValue(const Value &value, const Clock &clock)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (value.isString()) {
        const QString text = value.toString();
        if (digits.match(text).hasMatch()) {
            bool ok = false;
            const qint64 ms = text.toLongLong(&ok);
            if (!ok)
                return Result<DateTime>::failure(
                    QStringLiteral("Invalid date format: %1").arg(text), FailureKind::validation);
            return DateTime::fromMillisecondsSinceEpoch(ms);
        }
        if (auto parsed = DateTime::tryParse(text))
            return *parsed;
        return Result<DateTime>::failure(
            QStringLiteral("Invalid date format: %1").arg(text), FailureKind::validation);
    }
    if (value.isInt())
        return DateTime::fromMillisecondsSinceEpoch(value.toInt());
    if (value.isDateTime())
        return value.toDateTime();
    return clock.now();
}

} // namespace velmora
