/*
 * Formats the values that the route screens show and picks their colours. The functions keep no
 * state. Those for optional numbers answer a missing value with a dash, so callers can pass it on
 * unchecked.
 */
#include "views/routes/route_texts.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/route_pages_texts.h"
#include "core/foundation/types/readable_names.h"

#include <QLocale>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace velmora::route_texts {

QColor sectionColor(int index)
{
    static const QRgb palette[]
        = {0xFFF97316, 0xFF06B6D4, 0xFFA855F7, 0xFFEAB308, 0xFF22C55E, 0xFFEC4899};
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 5, the last colour.
    return QColor::fromRgba(palette[((index % 6) + 6) % 6]);
}

QColor faint(const QWidget *w)
{
    QColor c = w->palette().color(QPalette::WindowText);
    if (!c.isValid())
        return QColor::fromRgba(0xFFE0E0E0);
    c.setAlphaF(0.1);
    return c;
}

QString durationText(std::optional<int64_t> seconds)
{
    if (!seconds)
        return QStringLiteral("—");
    const int64_t s = *seconds;
    // 3725 seconds give 62 and 5, the latter padded to "05".
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString distanceText(std::optional<double> metres, int kmDecimals)
{
    if (!metres)
        return QStringLiteral("—");
    // The unit is chosen before rounding, so 999.4 is shown as "999 m".
    if (*metres >= 1000)
        return decimalText(QString::number(*metres / 1000.0, 'f', kmDecimals))
            + QStringLiteral(" km");
    return QString::number(std::llround(*metres)) + QStringLiteral(" m");
}

QString sportLabel(const QString &sportType)
{
    return sportDisplayName(sportType);
}

QString dateText(const QDateTime &date)
{
    // Finnish writes a date day first with numbers.
    if (AppLocalizations::current().language() == AppLocalizations::Language::fi)
        return date.toString(QStringLiteral("d.M.yyyy"));
    return QLocale(QLocale::English).toString(date, QStringLiteral("dd MMM yyyy"));
}

QString paceText(std::optional<double> secondsPerKm)
{
    if (!secondsPerKm)
        return QStringLiteral("—");
    // Rounding comes before the split into minutes, so 299.6 reads "5:00".
    return durationText(std::llround(*secondsPerKm));
}

QString runsText(int64_t count)
{
    return tx(l10n::rtRuns, count);
}

} // namespace velmora::route_texts
