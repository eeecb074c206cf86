/*
 * Sorts a session into cycling, running or other by testing its sport text first and the lap's
 * sport number only when the text decides nothing.
 */
#include "core/foundation/training_load/load_sport.h"

#include <algorithm>
#include <initializer_list>

namespace velmora {

namespace {

// The search is case-sensitive, so the caller passes text already in lower case.
bool hasAnyOf(const QString &lower, std::initializer_list<const char *> words)
{
    return std::any_of(words.begin(), words.end(),
        [&](const char *w) { return lower.contains(QLatin1String(w)); });
}

} // namespace

LoadSport loadSportOf(const QString &sport, const QString &lapType)
{
    const QString lower = sport.toLower();
    // Cycling words are tested first, so a text naming both counts as cycling.
    if (hasAnyOf(lower, {"cycling", "bike", "biking", "mtb"}))
        return LoadSport::cycling;
    if (hasAnyOf(lower, {"run", "treadmill", "jogging"}))
        return LoadSport::running;
    // A FIT file's bike profile names become the session's sport text.
    if (lower == QLatin1String("road") || lower == QLatin1String("gravel"))
        return LoadSport::cycling;
    bool isNumber = false;
    // Empty or non-numeric text leaves isNumber false.
    const int fitSport = lapType.toInt(&isNumber);
    if (isNumber && (fitSport == 2 || fitSport == 21))
        return LoadSport::cycling;
    if (isNumber && fitSport == 1)
        return LoadSport::running;
    return LoadSport::other;
}

} // namespace velmora
