#pragma once

#include <QString>

namespace velmora {

/// The kinds of files the backend holds for Garmin.
enum class GarminFileType {
    activityDetails,
    activityFit,
    activitySummary,
    sleep,
    stress,
    epochs,
    dailies,
    hrv,
    unknown,
};

/// One file held on the backend for Garmin. The name comes from outside: check it before it
/// becomes part of a URL or a path.
struct GarminVelmoraFileInfo
{
    QString filename;
    GarminFileType fileType = GarminFileType::unknown;

    bool operator==(const GarminVelmoraFileInfo &) const = default;
};

} // namespace velmora
