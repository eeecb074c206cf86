#pragma once

#include <QString>

namespace velmora {

/// The kinds of files in a Garmin account export.
enum class GarminHistoryFileType {
    trainingSession,
    dailyActivity,
    heartRateZones,
    powerZones,
    sleepData,
    dailyWellness,
    unknown
};

namespace GarminHistoryFiles {

/// The kind of a Garmin export file by its name (the drivers pass the last path segment).
GarminHistoryFileType getFileType(const QString &fileName);

} // namespace GarminHistoryFiles

} // namespace velmora
