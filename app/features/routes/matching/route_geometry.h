#pragma once

#include "stores/samples/duckdb/training/lap_samples.h"

#include <QString>

#include <vector>

namespace velmora {

struct TrainingSession;

namespace route_geometry {

/// Metres between two positions (Vincenty on WGS-84), rounded half away from zero; a result
/// that is not finite counts as 0.
double pointDistance(const GeoPosition &a, const GeoPosition &b);
/// The sum of the point distances of consecutive positions; 0 below 2 positions.
double routeLength(const std::vector<GeoPosition> &positions);
/// The session's positions: segments, laps, each lap's position samples in order.
std::vector<GeoPosition> sessionPositions(const TrainingSession &session);
/// Any lap of any segment holds a position.
bool sessionHasGpsData(const TrainingSession &session);

/// Douglas-Peucker in the plane of raw degrees; a stretch whose two ends coincide is simplified
/// by the distance to that point. Works on its own stack, so a long track needs no deep calls.
std::vector<GeoPosition> douglasPeucker(
    const std::vector<GeoPosition> &positions, double tolerance);

/// The route hash of a list of positions: empty for none, the plain short form below 10
/// positions, else 16 lowercase hexadecimal characters.
QString routeHashOfPositions(const std::vector<GeoPosition> &positions);
QString generateRouteHash(const TrainingSession &session);

/// The point distances of consecutive positions (one fewer than the positions).
std::vector<double> legLengths(const std::vector<GeoPosition> &positions);
/// The same hash from positions whose legs were measured already.
QString routeHashOfPositions(const std::vector<GeoPosition> &positions, double length);

/// The first position, 18 evenly spaced along the path and the last; fewer than 2 unchanged.
std::vector<GeoPosition> resamplePath(const std::vector<GeoPosition> &positions);
/// The same over legs measured already.
std::vector<GeoPosition> resamplePath(
    const std::vector<GeoPosition> &positions, const std::vector<double> &legs);

} // namespace route_geometry

} // namespace velmora
