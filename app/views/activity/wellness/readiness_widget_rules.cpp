/*
 * Turns a readiness score into what the widget draws: a factor's colour, bar share and text, the
 * thin-data note and the chosen insight. The functions keep no state, so their order of call does
 * not matter.
 */
#include "views/activity/wellness/readiness_widget_rules.h"

#include <algorithm>

namespace velmora {

QColor readinessFactorColor(int factor)
{
    ReadinessLevel band = ReadinessLevel::poor;
    // Tested from the highest band down, so the first match wins: 80 is optimal and 79 falls
    // through to good.
    if (factor >= 80)
        band = ReadinessLevel::optimal;
    else if (factor >= 60)
        band = ReadinessLevel::good;
    else if (factor >= 40)
        band = ReadinessLevel::reduced;
    return QColor::fromRgba(readinessLevelColor(band));
}

double readinessFactorFill(int factor)
{
    // A factor of 120 gives 1.2 and is held at 1.0; -5 is held at 0.0.
    return std::clamp(double(factor) / 100.0, 0.0, 1.0);
}

QString readinessFactorText(std::optional<int> factor)
{
    return factor ? QString::number(*factor) : QStringLiteral("—");
}

bool readinessShowsLimitedDataNote(const ReadinessScore &score)
{
    // The comparison is strict: a confidence of exactly 0.5 shows no note.
    return score.confidence < 0.5;
}

std::optional<QString> readinessShownInsight(const ReadinessScore &score)
{
    if (score.insights.isEmpty())
        return std::nullopt;
    return score.insights.front();
}

} // namespace velmora
