#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

/// The profile's file types, by their FIT number.
enum class FileType : int32_t {
    device = 1,
    settings = 2,
    sport = 3,
    activity = 4,
    workout = 5,
    course = 6,
    schedules = 7,
    weight = 9,
    totals = 10,
    goals = 11,
    bloodPressure = 14,
    monitoringA = 15,
    activitySummary = 20,
    monitoringDaily = 28,
    monitoringB = 32,
    segment = 34,
    segmentList = 35,
    exdConfiguration = 40,
    mfgRangeMin = 247,
    mfgRangeMax = 254,
};

/// The constant of a number, or none for a number outside the profile.
std::optional<FileType> fileTypeFromValue(int64_t number);
/// "FileType." followed by the constant's name.
QString toText(FileType value);

} // namespace velmora
