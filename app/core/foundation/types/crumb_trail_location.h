#pragma once

#include <QtGlobal>

namespace velmora {

/// One position sample of a session's track, in degrees, with its time (Unix seconds).
struct CrumbTrailLocation
{
    double latitude = 0;
    double longitude = 0;
    qint64 time = 0;

    friend bool operator==(const CrumbTrailLocation &, const CrumbTrailLocation &) = default;
};

} // namespace velmora
