#pragma once

#include "core/foundation/types/date_time.h"

#include <QString>

#include <array>

namespace velmora {

/// The durations every session's best efforts are kept for, in seconds.
inline constexpr std::array<int, 10> kBestEffortDurationsSec {
    5, 15, 30, 60, 120, 300, 600, 1200, 1800, 3600};

/// One best effort: the highest mean power held over one of the fixed durations.
struct PowerCurvePoint
{
    int durationSeconds = 0;
    double avgPowerW = 0;
    QString sportType;
    DateTime effortStartAt;
    QString sessionId;
    DateTime sessionStartAt;

    bool operator==(const PowerCurvePoint &) const = default;
};

/// "cycling", "running", "rowing" or "other".
QString normalizePowerCurveSportType(const QString &sport);

} // namespace velmora
