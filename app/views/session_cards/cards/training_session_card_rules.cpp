/*
 * Turns a session's raw values into the card's texts, and picks the range to read and the session
 * to show. The functions keep no state, so they can be called in any order.
 */
#include "views/session_cards/cards/training_session_card_rules.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/types/number_text.h"
#include "core/foundation/types/readable_names.h"
#include "models/widget_models/value_formatting.h"

#include <cmath>

namespace velmora::session_card {

namespace {

constexpr double kMetresPerKilometre = 1000.0;
constexpr double kMetresPerMile = 1609.34; // as the details view's laps table

} // namespace

QString typeText(const QString &type)
{
    // A blank type skips the name lookup and comes back with its spaces.
    if (type.trimmed().isEmpty())
        return type;
    return sportDisplayName(type);
}

QString durationText(const TrainingSession &session)
{
    return prettyFormat(session.duration);
}

QString heartRateText(const TrainingSession &session)
{
    // Zero and negative averages both count as no reading.
    if (session.hrAverage <= 0)
        return QStringLiteral("-");
    return QString::number(session.hrAverage);
}

QString distanceText(const TrainingSession &session)
{
    // Only "mi" in either case selects miles; any other text, even "miles", gives kilometres.
    const bool miles = session.distanceUnits.compare(QLatin1String("mi"), Qt::CaseInsensitive) == 0;
    const double metres = std::isfinite(session.totalDistance) ? session.totalDistance : 0.0;
    const double inUnit = metres / (miles ? kMetresPerMile : kMetresPerKilometre);
    // 5000 m in miles is 3.1068…, times 100 rounds to 311, giving 3.11.
    double rounded = std::round(inUnit * 100.0) / 100.0;
    // Negative zero equals zero, so this catches -4 m, which rounds to -0.0.
    if (rounded == 0.0)
        rounded = 0.0; // no "-0.0"
    // Written with the language's decimal mark ("5,4 km" in Finnish).
    return decimalText(doubleToString(rounded))
        + (miles ? QStringLiteral(" mi") : QStringLiteral(" km"));
}

RecentRange recentRange(const DateTime &now)
{
    return {now.subtract(Duration::seconds(604800)), now.add(Duration::seconds(86400))};
}

std::optional<size_t> latestStartIndex(const std::vector<TrainingSession> &sessions)
{
    std::optional<size_t> best;
    // The strict comparison keeps the earlier index on a tie: starts of 9:00, 17:00 and 17:00 give
    // 1.
    for (size_t i = 0; i < sessions.size(); ++i)
        if (!best || sessions[i].startTime > sessions[*best].startTime)
            best = i;
    return best;
}

} // namespace velmora::session_card
