#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/value.h"
#include "kit/ui_kit/slippy_map/slippy_map_geometry.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace velmora {

/// A position's map form: {"lat": latitude, "lng": longitude}.
ValueMap positionToMap(const LatLng &position);

/// A lap of a route on the map (not the stored lap row): its positions and times.
struct SessionLap
{
    std::vector<LatLng> points;
    DateTime startTime;
    DateTime endTime;

    ValueMap toMap() const;
    friend bool operator==(const SessionLap &, const SessionLap &) = default;
};

/// A tag of a route's session as the map shows it.
struct SessionTagData
{
    QString id;
    QString name;
    std::optional<QColor> color;

    /// "color" is the colour as a 32-bit ARGB integer, or null.
    ValueMap toMap() const;
    friend bool operator==(const SessionTagData &, const SessionTagData &) = default;
};

/// One training session's route on a map, with its laps, tags and end points.
struct SessionRoute
{
    QString sessionId;
    std::vector<LatLng> points;
    QString sportType;
    DateTime date;
    /// Never set by the application (the map chooses colours); written as null.
    std::optional<QColor> color;
    std::optional<QString> title;
    std::optional<double> distance; // metres
    std::optional<Duration> duration;
    /// None and an empty list differ: "tags" is null for the one and [] for the other.
    std::optional<std::vector<SessionTagData>> tags;
    std::vector<SessionLap> laps;
    std::optional<LatLng> startPosition;
    std::optional<LatLng> endPosition;

    ValueMap toMap() const;
    /// Compares every field but the colour.
    friend bool operator==(const SessionRoute &a, const SessionRoute &b);
    /// Combines the compared fields and the colour.
    size_t hash() const;
};

size_t qHash(const SessionLap &lap, size_t seed = 0);
size_t qHash(const SessionTagData &tag, size_t seed = 0);
size_t qHash(const SessionRoute &route, size_t seed = 0);

} // namespace velmora
