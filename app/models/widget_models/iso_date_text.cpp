/*
 * Turns calendar numbers and ISO-like text into dates by arithmetic instead of range checks. The
 * parser matches the text against one pattern, lets rolledOverDate settle the day, then builds
 * either a local time or a UTC time shifted by the written offset.
 */
#include "models/widget_models/iso_date_text.h"

#include <QRegularExpression>

namespace velmora {

QDate rolledOverDate(int year, int month, int day)
{
    // Days are added last, from the first of the month, because addMonths shortens a day that the
    // target month lacks. 2024-02-30 becomes 1 February plus 29 days, 1 March.
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

std::optional<DateTime> parseIsoDateTimeRollingOver(QStringView text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"( ?([zZ]|[+-]\d\d(?::?\d\d)?)?)?$)"));
    // A plain day in range reads the same either way, without the expression.
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-')
        if (auto plain = DateTime::tryParse(text))
            return plain;
    const QRegularExpressionMatch m = re.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    int microsecond = 0;
    // The fraction is cut or padded to six digits: "5" gives 500000 microseconds.
    if (!m.captured(7).isEmpty())
        microsecond = m.captured(7).left(6).leftJustified(6, QLatin1Char('0')).toInt();

    const QDate date = rolledOverDate(year, month, day);
    // Year 0 ends here, as QDate has no such year.
    if (!date.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    // Fields past their range (hour 24, minute 60) roll over through the epoch arithmetic.
    // Fields past their range (hour 24, minute 60) roll over like the date does.
    if (zone.isEmpty())
        return DateTime::local(
            date.year(), date.month(), date.day(), hour, minute, second, 0, microsecond);
    DateTime utcValue = DateTime::utc(
        date.year(), date.month(), date.day(), hour, minute, second, 0, microsecond);
    if (zone == QLatin1String("Z") || zone == QLatin1String("z"))
        return utcValue;
    const int sign = zone[0] == QLatin1Char('-') ? -1 : 1;
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    const int offsetMin
        = digits.left(2).toInt() * 60 + (digits.size() > 2 ? digits.mid(2, 2).toInt() : 0);
    // Local time minus offset is UTC: 10:30+02:00 gives 08:30.
    return utcValue.subtract(Duration::minutes(sign * offsetMin));
}

} // namespace velmora
