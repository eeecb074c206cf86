/*
 * Generates repeatable rides as random walks: the heading drifts by a small random turn at each
 * point and the position takes one step along it. One generator with a fixed seed runs through all
 * the rides, so changing pointsPerRide also changes the later ones.
 */
#include "session_map_rides.h"

#include <cmath>
#include <random>

namespace velmora::bench {

std::vector<SessionRoute> sixHourRides(int count, int pointsPerRide)
{
    std::vector<SessionRoute> rides;
    std::mt19937 random(42);
    std::normal_distribution<double> turn(0, 0.05);
    for (int r = 0; r < count; ++r) {
        SessionRoute ride;
        ride.sessionId = QStringLiteral("ride-%1").arg(r);
        ride.sportType = r % 2 ? QStringLiteral("cycling") : QStringLiteral("running");
        ride.date = DateTime::fromLocalDate(QDate(2024, 6, 1 + r % 28), QTime(8, 0));
        ride.distance = 150000;
        // Starts form a grid, five to a column: r = 7 begins at 60.19, 24.955.
        double lat = 60.17 + 0.01 * (r % 5), lng = 24.94 + 0.015 * (r / 5), heading = r;
        ride.points.reserve(size_t(pointsPerRide));
        for (int i = 0; i < pointsPerRide; ++i) {
            heading += turn(random);
            // About 7 m a second.
            lat += 0.00006 * std::cos(heading);
            // Twice the latitude step, because a degree of longitude is about half as long at 60°
            // north.
            lng += 0.00012 * std::sin(heading);
            ride.points.push_back({lat, lng});
        }
        // front() and back() need at least one point, so pointsPerRide must be 1 or more.
        ride.startPosition = ride.points.front();
        ride.endPosition = ride.points.back();
        rides.push_back(std::move(ride));
    }
    return rides;
}

} // namespace velmora::bench
