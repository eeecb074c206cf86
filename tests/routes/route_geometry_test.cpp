/*
 * Checks the route hash, the line simplification, distances and resampling against results worked
 * out here by separate code. A recursive simplifier is the reference for douglasPeucker, and sha16
 * digests the texts that routeHashOfPositions is expected to have built. Most tracks are straight
 * lines or loops laid out in metres from kHelsinki, so lengths and key points can be predicted.
 * The tests share no mutable state and can run in any order.
 */
#include "features/routes/matching/route_geometry.h"
#include "route_test_helpers.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace velmora::test {

namespace {

using namespace route_geometry;

// The simplification as first written: recursive, splitting at the first largest distance.
double lineDistance(const GeoPosition &p, const GeoPosition &f, const GeoPosition &l)
{
    // The two differences have opposite signs on purpose: they are the coefficients of the line
    // through f and l, and with the constant term below the sum is 0 for p = f. All of it is in
    // degrees, not metres.
    const double dLat = l.latitude - f.latitude, dLon = f.longitude - l.longitude;
    const double norm = std::sqrt(dLat * dLat + dLon * dLon);
    // The ends coincide on a closed loop, so there is no line to measure from. Without this branch
    // the division gives 0 / 0, NaN never exceeds best, and the whole loop would shrink to its two
    // ends.
    if (norm == 0)
        return std::hypot(p.latitude - f.latitude, p.longitude - f.longitude);
    return std::abs(p.longitude * dLat + p.latitude * dLon
               + (l.longitude * f.latitude - f.longitude * l.latitude))
        / norm;
}

std::vector<GeoPosition> recursiveDouglasPeucker(const std::vector<GeoPosition> &points, double tol)
{
    if (points.size() < 3)
        return points;
    double best = 0;
    size_t index = 0;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const double d = lineDistance(points[i], points.front(), points.back());
        // The strict comparison keeps the first of several equal distances; another choice could
        // split elsewhere and keep different points.
        if (d > best) {
            best = d;
            index = i;
        }
    }
    // A distance equal to the tolerance is dropped. With a tolerance of 0 or more, going on means
    // index is at least 1, so both parts are shorter than the input and the recursion ends.
    if (!(best > tol))
        return {points.front(), points.back()};
    // Both parts contain the split point: five points split at index 2 give 0..2 and 2..4.
    auto left = recursiveDouglasPeucker({points.begin(), points.begin() + long(index) + 1}, tol);
    auto right = recursiveDouglasPeucker({points.begin() + long(index), points.end()}, tol);
    // The split point ends the left part and begins the right one, so one copy has to go before
    // joining.
    left.pop_back();
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

QString sha16(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace

TEST(RouteHashTest, forms_by_number_of_positions)
{
    // QString treats a null and an empty string as equal, so either passes.
    EXPECT_EQ(routeHashOfPositions({}), QString());
    // One position: the plain form with the same start and end and a length of 0.0.
    EXPECT_EQ(
        routeHashOfPositions({kHelsinki}), QStringLiteral("60.1699,24.9384|60.1699,24.9384|0.0"));

    // Nine is the largest count tested in the plain form: start, end and length, unhashed.
    const auto nine = eastwards(kHelsinki, 9, 20);
    const QString plain = routeHashOfPositions(nine);
    const double length = routeLength(nine);
    EXPECT_EQ(plain,
        QStringLiteral("60.1699,24.9384|%1,%2|%3")
            .arg(nine.back().latitude, 0, 'f', 4)
            .arg(nine.back().longitude, 0, 'f', 4)
            .arg(length, 0, 'f', 1));

    // Ten positions: all of them are key points, hashed.
    const auto ten = eastwards(kHelsinki, 10, 20);
    // The hashed text starts with the length rounded to the nearest 50 m: about 180 m gives 3.6
    // steps, rounded to 4, so 200. The ends carry four decimals.
    QString text = QString::number(std::llround(routeLength(ten) / 50) * 50) + "|60.1699,24.9384|"
        + QString::number(ten.back().latitude, 'f', 4) + ","
        + QString::number(ten.back().longitude, 'f', 4) + "|";
    // Only indexes 1 to 8 are added, since both ends are already in the text. These inner points
    // carry three decimals, coarser than the ends.
    for (int i = 1; i < 9; ++i)
        text += (i > 1 ? "|" : "") + QString::number(ten[size_t(i)].latitude, 'f', 3) + ","
            + QString::number(ten[size_t(i)].longitude, 'f', 3);
    EXPECT_EQ(routeHashOfPositions(ten), sha16(text));
    EXPECT_EQ(routeHashOfPositions(ten).size(), 16);

    // 51 positions on a straight line simplify to their two ends.
    const auto line = eastwards(kHelsinki, 51, 10);
    // With no inner key points left, the text stops right after the last separator.
    EXPECT_EQ(routeHashOfPositions(line),
        sha16(QString::number(std::llround(routeLength(line) / 50) * 50) + "|60.1699,24.9384|"
            + QString::number(line.back().latitude, 'f', 4) + ","
            + QString::number(line.back().longitude, 'f', 4) + "|"));
}

TEST(RouteHashTest, a_session_without_positions_has_no_hash)
{
    EXPECT_EQ(generateRouteHash(sessionWithTrack("a", "running", {})), QString());
    auto session = sessionWithTrack("b", "running", eastwards(kHelsinki, 60, 10));
    EXPECT_EQ(generateRouteHash(session), routeHashOfPositions(eastwards(kHelsinki, 60, 10)));
}

TEST(RouteHashTest, points_removed_by_the_simplification_do_not_change_the_hash)
{
    auto a = eastwards(kHelsinki, 60, 10);
    auto b = a;
    // A wobble of about 2 m (below 0.0001 degree) on one point.
    b[30] = offset(b[30], 2, 0);
    // The rounded length is part of the hashed text, so it must agree first; otherwise the hashes
    // would differ for a reason unrelated to simplification.
    ASSERT_EQ(std::llround(routeLength(a) / 50), std::llround(routeLength(b) / 50));
    EXPECT_EQ(routeHashOfPositions(a), routeHashOfPositions(b));
}

TEST(RouteHashTest, loops_of_one_length_from_one_door_differ_by_their_shape)
{
    // Two 60-point loops out and back to the same door, one going north, one going east.
    auto loop = [](double north, double east) {
        std::vector<GeoPosition> track;
        for (int i = 0; i < 30; ++i)
            track.push_back(offset(kHelsinki, north * i, east * i));
        // The way back is moved sideways by a hundredth of the step: loop(20, 0) returns 0.2 m
        // east of its way out.
        for (int i = 30; i > 0; --i)
            track.push_back(offset(kHelsinki, north * i + east * 0.01, east * i + north * 0.01));
        track.push_back(kHelsinki);
        return track;
    };
    const auto north = loop(20, 0);
    const auto east = loop(0, 20);
    ASSERT_EQ(north.front(), north.back());
    // With the same door and the same rounded length, only the key points between the ends can
    // tell the two hashes apart.
    ASSERT_EQ(std::llround(routeLength(north) / 50), std::llround(routeLength(east) / 50));
    EXPECT_NE(routeHashOfPositions(north), routeHashOfPositions(east));
    // The loop keeps its far point as a key point.
    EXPECT_GT(douglasPeucker(north, 0.0001).size(), 2u);
}

TEST(RouteHashTest, douglas_peucker_equals_the_recursive_form_on_random_tracks)
{
    // The fixed seed repeats the same tracks on each run with one standard library, so a reported
    // track number can be reproduced.
    std::mt19937 random(7);
    // A step can reach four times the tolerance of 0.0001 in each direction, so tracks can hold
    // both kept and dropped points. The length range includes 0, which allows empty tracks too.
    std::uniform_real_distribution<double> step(-0.0004, 0.0004);
    std::uniform_int_distribution<int> length(0, 400);
    for (int track = 0; track < 1000; ++track) {
        std::vector<GeoPosition> points;
        GeoPosition at = kHelsinki;
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            at = {at.latitude + step(random), at.longitude + step(random)};
            points.push_back(at);
        }
        // Closing every tenth track makes its first and last points equal, which reaches the
        // zero-length branch of lineDistance.
        if (track % 10 == 0 && !points.empty())
            points.push_back(points.front()); // loops too
        ASSERT_EQ(douglasPeucker(points, 0.0001), recursiveDouglasPeucker(points, 0.0001))
            << "track " << track;
    }
}

TEST(RouteHashTest, a_long_spiral_hashes_on_a_small_stack)
{
    std::vector<GeoPosition> spiral;
    // The angle reaches about 216 radians, some 34 turns, while the radius keeps growing, so
    // simplification has many points to keep.
    for (int i = 0; i < 21'600; ++i) {
        const double angle = i * 0.01;
        const double radius = 0.00001 * i;
        spiral.push_back({kHelsinki.latitude + radius * std::sin(angle),
            kHelsinki.longitude + radius * std::cos(angle)});
    }
    QString hash;
    // 512 KB, as a worker of a small pool may have.
    pthread_attr_t attributes;
    // std::thread has no way to set a stack size, hence the pthread calls.
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    struct Job
    {
        // Both pointers refer to locals of the test; they stay valid because the thread is joined
        // before the test returns.
        const std::vector<GeoPosition> *points;
        QString *out;
    } job {&spiral, &hash};
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void *arg) -> void * {
                      auto *j = static_cast<Job *>(arg);
                      *j->out = routeHashOfPositions(*j->points);
                      return nullptr;
                  },
                  &job),
        0);
    // The join must come before hash is read, as the thread writes it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(hash.size(), 16);
}

TEST(RouteGeometryTest, distances_are_whole_metres_and_resampling_gives_twenty_points)
{
    const GeoPosition b = offset(kHelsinki, 0, 100.4);
    // A distance equal to its own rounding has no fraction, whatever the exact value for 100.4 m
    // is.
    EXPECT_EQ(pointDistance(kHelsinki, b), std::round(pointDistance(kHelsinki, b)));
    // An invalid coordinate counts as distance 0, so NaN does not spread into a route length.
    EXPECT_EQ(pointDistance({NAN, 0}, kHelsinki), 0);
    EXPECT_EQ(routeLength({kHelsinki}), 0);

    // Seven points are fewer than twenty, so resampling has to add points here while keeping both
    // ends exactly.
    const auto track = eastwards(kHelsinki, 7, 300);
    const auto resampled = resamplePath(track);
    ASSERT_EQ(resampled.size(), 20u);
    EXPECT_EQ(resampled.front(), track.front());
    EXPECT_EQ(resampled.back(), track.back());
    // A single position has no path to divide and stays single instead of being repeated twenty
    // times.
    EXPECT_EQ(resamplePath({kHelsinki}).size(), 1u);
}

} // namespace velmora::test
