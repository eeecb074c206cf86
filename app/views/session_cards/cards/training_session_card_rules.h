#pragma once

#include "core/foundation/types/date_time.h"
#include "stores/training/model/training_session.h"

#include <QString>

#include <optional>
#include <vector>

// What a session card writes, as values, so the card only lays them out and the texts are
// tested without a window.
namespace velmora::session_card {

/// The type with its first letter upper case and the rest lower case; a blank type unchanged.
QString typeText(const QString &type);
/// The duration as "HH:MM:SS", zero-padded to eight characters.
QString durationText(const TrainingSession &session);
/// The whole average heart rate, or "-" when the session has none.
QString heartRateText(const TrainingSession &session);
/// The distance in the athlete's unit (the session's "mi", else km), rounded to two decimals
/// and written as the shortest decimal that reads back ("5.0 km", "3.11 mi", "0.0 km").
QString distanceText(const TrainingSession &session);

/// The past week's range of the recent-session card: now − 7 days to now + 1 day.
struct RecentRange
{
    DateTime start;
    DateTime end;
};
RecentRange recentRange(const DateTime &now);

/// The index of the session with the latest start, or none for an empty list; the first of
/// equal starts.
std::optional<size_t> latestStartIndex(const std::vector<TrainingSession> &sessions);

} // namespace velmora::session_card
