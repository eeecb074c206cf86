#pragma once

#include "features/daily/wellness/readiness/readiness_score.h"

#include <QColor>
#include <QString>

#include <optional>

namespace velmora {

/// The colour of a factor score, in the bands of the readiness levels: 80 and above green, 60 to
/// 79 yellow, 40 to 59 orange, below 40 red.
QColor readinessFactorColor(int factor);
/// The share of the bar a factor fills: factor / 100, kept inside 0..1.
double readinessFactorFill(int factor);
/// The text beside a factor's bar, or "—" for an absent factor.
QString readinessFactorText(std::optional<int> factor);

/// True when the score rests on less than half of its inputs.
bool readinessShowsLimitedDataNote(const ReadinessScore &score);
/// The one insight line shown: the first, if any.
std::optional<QString> readinessShownInsight(const ReadinessScore &score);

} // namespace velmora
