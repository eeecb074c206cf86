/*
 * Works out ISO week numbers and strips time fields from date patterns, with no shared state.
 */
#include "models/graph_data/graph_date_helpers.h"

#include <QDate>
#include <QRegularExpression>

namespace velmora::graph_dates {

int getIsoWeekAndYear(const DateTime &date)
{
    const QDate day = date.toLocal().date();
    // The week belongs to its Thursday's year: Friday 1 January moves to 31 December, 364 days
    // after that year's first Thursday, so 364 / 7 + 1 = 53.
    const QDate thursday = day.addDays(4 - day.dayOfWeek());
    const QDate january4(thursday.year(), 1, 4);
    const QDate firstThursday = january4.addDays(4 - january4.dayOfWeek());
    return int(firstThursday.daysTo(thursday) / 7) + 1;
}

QString getDateOnlyFormat(const QString &pattern)
{
    static const QRegularExpression timePart(
        QStringLiteral("[ ,:.\\-/]*[HhmsS]+[ ,:.\\-/]*[HhmsS]*[ ,:.\\-/]*[HhmsS]*[ ]*a?"));
    static const QRegularExpression trailing(QStringLiteral("[ ,:.\\-/]+$"));
    QString out = pattern;
    out.remove(timePart);
    out = out.trimmed();
    out.remove(trailing);
    return out.isEmpty() ? pattern : out;
}

} // namespace velmora::graph_dates
