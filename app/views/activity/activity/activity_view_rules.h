#pragma once

#include "core/foundation/types/date_time.h"
#include "features/daily/activity/daily_activity.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

/// The registry tag of a day's details controller: "<date in epoch ms>-<integration>".
QString activityDetailsControllerTag(const DailyActivity &activity);

/// The title a caller gives an activity page: "Activity <date text>" ("Aktiivisuus …" in Finnish).
QString activityPageTitle(const QString &dateText);

/// The source key with its first letter upper-cased and the rest lower-cased; a blank key as it is.
QString activitySourceLabel(const QString &integration);

/// Metres as kilometres with two decimals ("8.46"; "8,46" in a Finnish window).
QString kilometresText(int64_t metres);

/// Seconds as whole minutes, halves away from zero, then " min".
QString activityMinutesText(int64_t seconds);

/// "No activity data found for yyyy-MM-dd", then " in <integration>" when a source was asked.
QString noActivityDataText(const DateTime &date, const std::optional<QString> &integration);

/// The choice list's card texts: "<integration> Activity Data" and
/// "Score: <score> | Steps: <steps> | Calories: <calories>".
QString activitySourceCardTitle(const DailyActivity &activity);
QString activitySourceCardSubtitle(const DailyActivity &activity);
/// The bar title of a source's pushed page: "<integration> Activity Details".
QString activitySourcePageTitle(const DailyActivity &activity);

} // namespace velmora
