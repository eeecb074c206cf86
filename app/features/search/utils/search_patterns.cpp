/*
 * Turns typed text into the LIKE patterns of a search, adding the written forms of a date when the
 * text has the shape of one.
 */
#include "features/search/utils/search_patterns.h"

#include <QDate>
#include <QRegularExpression>

namespace velmora {

namespace {

// Each pass gives year-first and day-first forms with dashes and slashes. For 15.3.2024 the first
// pass gives %2024-3-15% and the second %2024-03-15%; a two-digit day and month give the same four
// patterns twice.
void appendDateForms(QStringList &out, const QString &d, const QString &m, const QString &y)
{
    const QString dd = d.rightJustified(2, u'0');
    const QString mm = m.rightJustified(2, u'0');
    for (const auto &[day, month] : {std::pair {d, m}, std::pair {dd, mm}}) {
        out << QStringLiteral("%%1-%2-%3%").arg(y, month, day)
            << QStringLiteral("%%1/%2/%3%").arg(y, month, day)
            << QStringLiteral("%%1-%2-%3%").arg(day, month, y)
            << QStringLiteral("%%1/%2/%3%").arg(day, month, y);
    }
}

} // namespace

QStringList generateSearchPatterns(const QString &text, int currentYear)
{
    static const QRegularExpression fullDate(
        QStringLiteral("^([0-9]{1,2})[.-]([0-9]{1,2})[.-]([0-9]{4})\\z"));
    static const QRegularExpression dayMonth(QStringLiteral("^([0-9]{1,2})[.-]([0-9]{1,2})\\z"));
    QStringList patterns {u'%' + text + u'%'};
    if (const auto match = fullDate.match(text); match.hasMatch()) {
        appendDateForms(patterns, match.captured(1), match.captured(2), match.captured(3));
    } else if (const auto match = dayMonth.match(text); match.hasMatch()) {
        // The typed text itself is dropped here, so 1.2 yields only dates: eleven years of eight
        // patterns, 88 in all.
        patterns.clear();
        for (int year = currentYear - 5; year <= currentYear + 5; ++year)
            appendDateForms(patterns, match.captured(1), match.captured(2), QString::number(year));
    }
    return patterns;
}

QStringList generateSearchPatterns(const QString &text)
{
    return generateSearchPatterns(text, QDate::currentDate().year());
}

} // namespace velmora
