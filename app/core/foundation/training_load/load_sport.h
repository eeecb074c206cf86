#pragma once

#include <QString>

namespace velmora {

/// What a session counts as wherever rides or runs are told apart (the training load's choice
/// of score, the premade dashboards' filters), so the two never disagree.
enum class LoadSport { cycling, running, other };

/// By the words of the sport text (any case): cycling for "cycling", "bike", "biking", "mtb" or
/// a FIT bike profile name ("road", "gravel"), running for "run", "treadmill", "jogging";
/// where the text names neither, the lap's FIT sport number (cycling 2, e-biking 21, running 1).
LoadSport loadSportOf(const QString &sport, const QString &lapType = {});

} // namespace velmora
