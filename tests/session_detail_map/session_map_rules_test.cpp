/*
 * Pins down the rules behind the session map: geodesic distance, intensity colours, track lines,
 * the fitted camera, position and time lookups, lap markers and the offered intensity sources.
 * Most tests build a session with trackSession, whose samples lie one second apart from a fixed
 * start, then change or clear some samples to reach an edge case. The at() helper counts from that
 * same start, so second numbers in the tests name sample times directly. Expected values are
 * written out as literals or worked out from the fixture's own samples.
 */
#include "features/training_queries/similarity/vincenty_distance_calculator.h"
#include "map_session_fixture.h"
#include "views/session_map/training_session_map_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using test::trackSession;

// Opaque colours in 0xAARRGGBB order. They are the four stops of the gradient from lowest to
// highest intensity, and the tests compare them exactly.
const QRgb kBlue = 0xFF2196F3, kGreen = 0xFF4CAF50, kOrange = 0xFFFF9800, kRed = 0xFFD32F2F;

// The base must stay equal to trackSession's default start, or at(n) no longer falls on sample n
// of the first lap. The milliseconds may be negative: at(6, -1) is 5.999 s.
DateTime at(int secondsFromStart, int ms = 0)
{
    return DateTime::utc(2024, 5, 17, 7, 0, 0)
        .add(Duration::milliseconds(secondsFromStart * 1000 + ms));
}

// Fills heart rate only, so a lookup of any other source in such a lap finds no samples. Values
// lose their fraction in the cast to int64_t.
Lap lapWith(std::initializer_list<std::pair<int, double>> hrSamples)
{
    Lap lap;
    for (auto [s, v] : hrSamples)
        lap.hrSamples[at(s)] = int64_t(v);
    return lap;
}

// Published geodesic distances on WGS-84: the equatorial degree, the meridian degree at the
// equator, the meridian quadrant, and Flinders Peak to Buninyong (Vincenty's direct/inverse
// test line used by Geoscience Australia, 54 972.271 m).
TEST(VincentyDistance, matches_published_geodesics)
{
    struct Case
    {
        GeoPosition a, b;
        double metres;
        double tolerance;
    };
    // The minus sign stands outside the sum of degrees, minutes and seconds, so that the minutes
    // and seconds also count southwards: 37° 57' 3.7203" south becomes about -37.95103. The last
    // case asks for exactly 0 between identical points, with no tolerance.
    const Case cases[] = {
        {{0, 0}, {0, 1}, 111319.491, 0.001},
        {{0, 0}, {1, 0}, 110574.389, 0.001},
        {{0, 0}, {90, 0}, 10001965.729, 0.001},
        {{-(37 + 57 / 60.0 + 3.72030 / 3600), 144 + 25 / 60.0 + 29.52440 / 3600},
            {-(37 + 39 / 60.0 + 10.15610 / 3600), 143 + 55 / 60.0 + 35.38390 / 3600}, 54972.271,
            0.001},
        {{60.17, 24.94}, {60.17, 24.94}, 0, 0},
    };
    const VincentyDistanceCalculator vincenty;
    for (const Case &c : cases) {
        EXPECT_NEAR(vincenty.calculateExact(c.a, c.b), c.metres, c.tolerance)
            << c.a.latitude << "," << c.a.longitude << " → " << c.b.latitude << ","
            << c.b.longitude;
        // calculate() gives whole metres where calculateExact() keeps the fraction: 54972.271
        // becomes 54972 and 10001965.729 becomes 10001966.
        EXPECT_EQ(vincenty.calculate(c.a, c.b), std::round(c.metres));
        EXPECT_EQ(vincenty.calculate(c.b, c.a), std::round(c.metres)); // symmetric
    }
    // Nearly antipodal points do not settle; NaN input gives NaN.
    EXPECT_TRUE(std::isnan(vincenty.calculate({0, 0}, {0.5, 179.7})));
    EXPECT_TRUE(std::isnan(vincenty.calculate({std::nan(""), 0}, {0, 0})));
}

TEST(IntensityColour, stops_blue_green_orange_red_mixed_per_channel)
{
    const auto &g = unifiedIntensityGradient();
    struct Case
    {
        double x;
        QRgb expected;
    };
    // Each channel is mixed on its own and halves round up. Between green and orange, red is (76 +
    // 255) / 2 = 165.5, giving 166 or 0xA6. Inputs outside 0 to 1 take the colour of the nearer
    // end.
    const Case cases[] = {
        {0, kBlue},
        {1.0 / 3, kGreen},
        {2.0 / 3, kOrange},
        {1, kRed},
        {-3, kBlue},
        {7, kRed},
        {0.5, qRgba(0xA6, 0xA4, 0x28, 0xFF)}, // halfway between green and orange
        {1.0 / 6, qRgba(0x37, 0xA3, 0xA2, 0xFF)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(colorForNormalizedIntensity(g, c.x).rgba(), c.expected) << c.x;
    // Without middle colours: a plain blue-to-red mix.
    EXPECT_EQ(colorForNormalizedIntensity({}, 0.5).rgba(), qRgba(0x7A, 0x63, 0x91, 0xFF));
    // The source none has no gradient entry of its own, so a lookup by source must allow for its
    // absence.
    EXPECT_EQ(defaultIntensityColorGradients().count(IntensitySource::none), 0u);
    EXPECT_EQ(defaultIntensityColorGradients().size(), 6u);
}

TEST(IntensityNormalisation, inverted_for_pace_and_half_without_a_span)
{
    // With this span of 100, a heart rate of 150 gives (150 - 100) / 100 = 0.5. Pace is turned
    // round because a lower number is faster, and a power of 500 would give 4 before clamping.
    const IntensityExtremes e {100, 200};
    EXPECT_DOUBLE_EQ(normalizeIntensity(IntensitySource::heartRate, e, 150), 0.5);
    EXPECT_DOUBLE_EQ(normalizeIntensity(IntensitySource::heartRate, e, 200), 1);
    EXPECT_DOUBLE_EQ(normalizeIntensity(IntensitySource::pace, e, 100), 1); // fastest
    EXPECT_DOUBLE_EQ(normalizeIntensity(IntensitySource::pace, e, 200), 0);
    EXPECT_DOUBLE_EQ(normalizeIntensity(IntensitySource::power, e, 500), 1); // clamped
    // Equal extremes would divide by zero, so the answer is the middle value; missing extremes and
    // the source none share it.
    EXPECT_DOUBLE_EQ(normalizeIntensity(IntensitySource::power, IntensityExtremes {7, 7}, 7), 0.5);
    EXPECT_DOUBLE_EQ(normalizeIntensity(IntensitySource::power, std::nullopt, 7), 0.5);
    EXPECT_DOUBLE_EQ(normalizeIntensity(IntensitySource::none, e, 200), 0.5);

    const TrainingSession session = trackSession(2, 100);
    const auto hr = intensityExtremes(session, IntensitySource::heartRate);
    ASSERT_TRUE(hr);
    // The fixture's heart rate is 100 + step % 80. The 200 steps pass through the whole cycle, so
    // the extremes are 100 and 179 and not the first and last samples.
    EXPECT_EQ(hr->minimum, 100);
    EXPECT_EQ(hr->maximum, 179);
    EXPECT_FALSE(intensityExtremes(session, IntensitySource::power));
}

TEST(IntensityAtTime, exact_then_nearer_neighbour_with_ties_to_the_later)
{
    Lap lap = lapWith({{0, 100}, {4, 110}, {8, 120}, {11, 130}});
    lap.hrSamples[at(20)] = std::nullopt; // a time without a value is no sample
    struct Case
    {
        DateTime time;
        std::optional<double> expected;
    };
    // The distance to a neighbour is unlimited: 30 s still takes the sample at 11 s, 19 s away.
    // Milliseconds count, since 5.999 s is 1.999 s from the sample at 4 s and 2.001 s from the one
    // at 8 s, which breaks the tie that 6 s would have.
    const Case cases[] = {
        {at(4), 110}, // exact
        {at(6), 120}, // 2 s to both: the later wins
        {at(9), 120}, // 1 s before, 2 s after
        {at(10), 130}, // 2 s after, 1 s before... nearer is 11
        {at(-5), 100}, // only a later sample
        {at(30), 130}, // only an earlier one (the valueless 20 s is skipped)
        {at(6, -1), 110}, // 1 ms nearer the earlier one
    };
    for (const Case &c : cases)
        EXPECT_EQ(intensityAtTime(lap, IntensitySource::heartRate, c.time), c.expected)
            << c.time.toIso8601String().toStdString();
    EXPECT_FALSE(intensityAtTime(lap, IntensitySource::power, at(4)));
    EXPECT_FALSE(intensityAtTime(lap, IntensitySource::none, at(4)));
}

TEST(PlainTrack, connectors_join_laps_less_than_60_whole_seconds_apart)
{
    struct Case
    {
        int gapSeconds;
        bool joined;
    };
    // The size of the gap counts, not its sign: laps overlapping by 30 s are joined, and laps
    // overlapping by 60 s are not.
    const Case cases[]
        = {{59, true}, {60, false}, {0, true}, {-30, true}, {-60, false}, {61, false}};
    for (const Case &c : cases)
        EXPECT_EQ(lapsAreJoined(at(100), at(100 + c.gapSeconds)), c.joined) << c.gapSeconds;
    // Truncated toward zero: 59.9 s still joins.
    EXPECT_TRUE(lapsAreJoined(at(0), at(59, 900)));

    const SessionTrackStyle style {Qt::white, Qt::blue, Qt::white};
    const std::vector<QColor> colours {Qt::red, Qt::green};
    // A lap ends at 99 s; the next starts 59 (joined) or 60 s later (not).
    for (const auto &[gap, lines] : {std::pair {59, 3u}, std::pair {60, 2u}}) {
        const TrainingSession session = trackSession(2, 100, gap);
        const auto built
            = buildSessionPolylines(session, IntensitySource::none, colours, style, {}, {});
        ASSERT_EQ(built.size(), lines) << gap;
        EXPECT_EQ(built[0].strokeWidthPx, 4);
        EXPECT_EQ(built[0].color, QColor(Qt::white)); // lap colours do not colour the track
        EXPECT_EQ(built[0].points->size(), 100u);
        // The connector stands between the two laps in the list and reuses their end points, so
        // the thinner line meets the track without a break.
        if (lines == 3) {
            EXPECT_EQ(built[1].strokeWidthPx, 3);
            EXPECT_EQ(built[1].points->front(), built[0].points->back());
            EXPECT_EQ(built[1].points->back(), built[2].points->front());
        }
    }
    // Without lap colours there is no track.
    EXPECT_TRUE(
        buildSessionPolylines(trackSession(2, 100), IntensitySource::none, {}, style, {}, {})
            .empty());
}

TEST(IntensityTrack, one_segment_per_pair_fastest_pace_red_missing_values_grey)
{
    TrainingSession session = trackSession(2, 50);
    const SessionTrackStyle style {Qt::white, Qt::blue, Qt::white};
    const auto hr = buildSessionPolylines(session, IntensitySource::heartRate, {}, style, {}, {});
    // The laps are 0 s apart, which would give a connector on the plain track; the intensity track
    // has none. Indices 0 to 48 therefore belong to the first lap and 49 to 97 to the second.
    ASSERT_EQ(hr.size(), 98u); // 49 segments per lap, laps not joined
    for (const MapPolyline &l : hr) {
        EXPECT_EQ(l.points->size(), 2u);
        EXPECT_EQ(l.strokeWidthPx, 4);
    }
    EXPECT_EQ(hr.front().color.rgba(), kBlue); // the lowest heart rate

    // Pace: the lowest number is red, the highest blue.
    Lap &lap = session.sessions[0].laps[0];
    lap.paceSamples.clear();
    const auto t0 = lap.positionSamples.begin()->first;
    // A segment takes the colour of the sample at its start: segment 0 starts at the 3.0 and
    // becomes red, segment 1 starts at the 6.0 and becomes blue.
    lap.paceSamples[t0] = 3.0;
    lap.paceSamples[t0.add(Duration::seconds(1))] = 6.0;
    session.sessions[0].laps[1].paceSamples.clear();
    const auto pace = buildSessionPolylines(session, IntensitySource::pace, {}, style, {}, {});
    EXPECT_EQ(pace[0].color.rgba(), kRed);
    EXPECT_EQ(pace[1].color.rgba(), kBlue);
    // Index 60 lies in the second lap. Values are looked up within the segment's own lap, so the
    // first lap's pace is not borrowed.
    EXPECT_EQ(pace[60].color.rgba(), kMissingIntensityGrey.rgba()); // second lap has no pace

    // All equal heart rates: every segment halfway between green and orange.
    for (auto &l : session.sessions[0].laps)
        for (auto &[t, v] : l.hrSamples)
            v = 150;
    for (const MapPolyline &l :
        buildSessionPolylines(session, IntensitySource::heartRate, {}, style, {}, {}))
        EXPECT_EQ(
            l.color.rgba(), colorForNormalizedIntensity(unifiedIntensityGradient(), 0.5).rgba());
}

TEST(SelectionHighlight, positions_strictly_inside_on_top_with_a_border)
{
    const TrainingSession session = trackSession(2, 100, 10);
    const SessionTrackStyle style {Qt::white, QColor(10, 20, 30, 204), QColor(255, 255, 255, 230)};
    // One colour is enough for two laps, as the list only decides whether a track is drawn.
    const std::vector<QColor> colours {Qt::red};
    // 10 s to 20 s: the samples at 11..19 (the ends are on sample times and left out).
    const auto lines
        = buildSessionPolylines(session, IntensitySource::none, colours, style, at(10), at(20));
    ASSERT_EQ(lines.size(), 5u); // two laps and their connector, the border, the highlight
    // The border comes before the highlight in the list and lies under it. At 10 px against 6 px,
    // it shows 2 px on either side.
    EXPECT_EQ(lines[lines.size() - 2].strokeWidthPx, 10);
    EXPECT_EQ(lines[lines.size() - 2].color, style.selectionBorder);
    EXPECT_EQ(lines.back().strokeWidthPx, 6);
    EXPECT_EQ(lines.back().color, style.selectionColor);
    EXPECT_EQ(lines.back().points->size(), 9u);
    // A selection holding one sample draws a one-point line; none inside draws nothing.
    EXPECT_EQ(buildSessionPolylines(session, IntensitySource::none, colours, style, at(10), at(12))
                  .back()
                  .points->size(),
        1u);
    EXPECT_EQ(buildSessionPolylines(session, IntensitySource::none, colours, style, at(10), at(11))
                  .size(),
        3u);
    // A selection without a start counts as no selection, even though samples lie before the given
    // end.
    EXPECT_EQ(
        buildSessionPolylines(session, IntensitySource::none, colours, style, {}, at(11)).size(),
        3u);
}

// The widened box's corners land inside the view less the padding, touching it on one axis.
TEST(CameraFit, widened_box_fills_the_padded_view)
{
    struct Case
    {
        std::vector<LatLng> positions;
        double widening;
        QSizeF view;
    };
    // The first case widens latitude 60.10 to 60.20 by 0.015 on each side and longitude 24.80 to
    // 25.00 by 0.03, then fits the result into 700 by 500 px, the view less 50 px at every edge.
    // The other shapes make either the width or the height the limiting side.
    const Case cases[] = {
        {{{60.10, 24.80}, {60.20, 25.00}}, 0.15, {800, 600}},
        {{{60.10, 24.80}, {60.20, 25.00}}, 0.10, {400, 900}},
        {{{-33.9, 151.1}, {-33.8, 151.3}, {-33.85, 151.2}}, 0.15, {1200, 300}},
        {{{10, 5}, {10, 5.5}}, 0.15, {600, 600}}, // no latitude span
    };
    for (const Case &c : cases) {
        const auto camera = fitCameraToPositions(c.positions, c.widening, c.view);
        ASSERT_TRUE(camera);
        const auto bounds = *boundsOf(c.positions);
        const double latSpan = bounds.maxLatitude - bounds.minLatitude;
        const double lngSpan = bounds.maxLongitude - bounds.minLongitude;
        const LatLng nw {
            bounds.maxLatitude + latSpan * c.widening, bounds.minLongitude - lngSpan * c.widening};
        const LatLng se {
            bounds.minLatitude - latSpan * c.widening, bounds.maxLongitude + lngSpan * c.widening};
        const QPointF a = screenFromLatLng(*camera, c.view, nw);
        const QPointF b = screenFromLatLng(*camera, c.view, se);
        EXPECT_GE(a.x(), 50 - 1e-6);
        EXPECT_GE(a.y(), 50 - 1e-6);
        EXPECT_LE(b.x(), c.view.width() - 50 + 1e-6);
        EXPECT_LE(b.y(), c.view.height() - 50 + 1e-6);
        const bool touchesX
            = std::abs(a.x() - 50) < 1e-6 && std::abs(b.x() - (c.view.width() - 50)) < 1e-6;
        const bool touchesY
            = std::abs(a.y() - 50) < 1e-6 && std::abs(b.y() - (c.view.height() - 50)) < 1e-6;
        // Staying inside the padding alone would also pass for a camera zoomed out too far.
        // Touching both edges of one axis proves that the zoom is the largest that fits.
        EXPECT_TRUE(touchesX || touchesY) << a.x() << "," << a.y() << " " << b.x() << "," << b.y();
    }
    // One point: the largest zoom, centred on it.
    const auto one = fitCameraToPositions({{60.1, 24.9}}, 0.1, {800, 600});
    EXPECT_NEAR(one->center.latitude, 60.1, 1e-9);
    EXPECT_EQ(one->zoom, kMapMaxZoom);
    EXPECT_FALSE(fitCameraToPositions({}, 0.1, {800, 600}));
}

TEST(CameraFit, opening_camera_for_none_one_equal_and_many_positions)
{
    TrainingSession none = trackSession(1, 3);
    none.sessions[0].laps[0].positionSamples.clear();
    EXPECT_EQ(sessionOpeningCamera(none, {800, 600}), (MapCamera {{0, 0}, 14}));

    TrainingSession equal = trackSession(1, 5);
    for (auto &[t, p] : equal.sessions[0].laps[0].positionSamples)
        p = GeoPosition {60.5, 25.5};
    // Equal positions open at zoom 14, as an empty session does, and not at the kMapMaxZoom that
    // fitCameraToPositions gives for a single point.
    EXPECT_EQ(sessionOpeningCamera(equal, {800, 600}), (MapCamera {{60.5, 25.5}, 14}));

    const TrainingSession many = trackSession(2, 300);
    std::vector<LatLng> all;
    for (const auto &[t, p] : sessionPositions(many))
        all.push_back(p);
    // Compared exactly, so the opening camera must use the same positions and the 0.15 widening.
    EXPECT_EQ(sessionOpeningCamera(many, {800, 600}), *fitCameraToPositions(all, 0.15, {800, 600}));
}

TEST(SessionPositions, start_end_and_time_lookups)
{
    // Two segments; the first segment's first lap has no positions.
    TrainingSession session = trackSession(2, 10);
    // Copied before the first lap is cleared, so that the second segment keeps positions in both
    // laps. The added degree of latitude below tells its positions from those of the first
    // segment.
    TrainingSubSession second = session.sessions[0];
    session.sessions[0].laps[0].positionSamples.clear();
    for (auto &lap : second.laps)
        for (auto &[t, p] : lap.positionSamples)
            p->latitude += 1;
    session.sessions.push_back(second);
    // Only the first lap of each segment is considered for the start. The first segment's second
    // lap still has positions near 60.17, yet the answer is the second segment's 61.17.
    EXPECT_EQ(sessionStartPosition(session),
        (LatLng {second.laps[0].positionSamples.begin()->second->latitude,
            second.laps[0].positionSamples.begin()->second->longitude}));
    const auto &lastSample = *second.laps[1].positionSamples.rbegin()->second;
    EXPECT_EQ(sessionEndPosition(session), (LatLng {lastSample.latitude, lastSample.longitude}));
    EXPECT_EQ(sessionStartPosition(TrainingSession {}), (LatLng {0, 0}));

    // Position within 5 whole seconds: the first sample in the window, not the nearest.
    const TrainingSession track = trackSession(1, 30);
    const auto &positions = track.sessions[0].laps[0].positionSamples;
    auto positionAt = [&](int s) {
        const auto &p = *positions.at(at(s));
        return LatLng {p.latitude, p.longitude};
    };
    // The sample at 5 s is 5 whole seconds away and falls outside the window, so the one at 6 s is
    // the first inside it, even though a sample exists at exactly 10 s.
    EXPECT_EQ(findPositionAtTime(track, at(10)), positionAt(6));
    TrainingSession sparse = trackSession(1, 1);
    // The only sample is at 0 s. A distance of 4.9 s truncates to 4 and is accepted, while 5 s is
    // not.
    EXPECT_TRUE(findPositionAtTime(sparse, at(4, 900)));
    EXPECT_FALSE(findPositionAtTime(sparse, at(5)));

    // Time at a tapped position: the nearest sample, the earliest of equals, however far.
    EXPECT_EQ(findTimeAtPosition(track, positionAt(17)), at(17));
    EXPECT_EQ(findTimeAtPosition(track, {0, 0}), at(0));
    TrainingSession equal = trackSession(1, 5);
    for (auto &[t, p] : equal.sessions[0].laps[0].positionSamples)
        p = GeoPosition {60.5, 25.5};
    EXPECT_EQ(findTimeAtPosition(equal, {60, 25}), at(0));
    EXPECT_FALSE(findTimeAtPosition(TrainingSession {}, {0, 0}));
}

TEST(LapMarkers, one_per_lap_but_the_last_with_the_lap_summary)
{
    TrainingSession session = trackSession(3, 10);
    session.sessions[0].laps[1].positionSamples.clear();
    const auto markers = lapChangeMarkers(session);
    // Of three laps, the second has no positions to place a marker on and the last never gets one,
    // which leaves lap 1. Lap numbers count from 1.
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].lapNumber, 1);
    EXPECT_TRUE(lapChangeMarkers(trackSession(1, 10)).empty());

    struct Case
    {
        double pace;
        int64_t hr;
        double distance;
        int64_t seconds;
        const char *text;
    };
    // Minutes do not roll over into hours, so 3725 s reads 62:05. A pace of 4.999 min is 299.94 s,
    // which rounds to 5:00 with the carry into the minutes. Zero stands for a missing pace, heart
    // rate or distance and prints N/A, but a heart rate of 1 is shown.
    const Case cases[] = {
        {4.5, 152, 1234.5, 3725,
            "Lap 2\nTime: 62:05\nPace: 4:30/km\nHR: 152 bpm\nDistance: 1.23 km"},
        {4.999, 0, 0, 59, "Lap 2\nTime: 0:59\nPace: 5:00/km\nHR: N/A\nDistance: N/A"},
        {0, 1, 500, 60, "Lap 2\nTime: 1:00\nPace: N/A\nHR: 1 bpm\nDistance: 0.50 km"},
    };
    for (const Case &c : cases) {
        Lap lap;
        lap.paceAverage = c.pace;
        lap.hrAverage = c.hr;
        lap.totalDistance = c.distance;
        lap.duration = Duration::seconds(c.seconds);
        EXPECT_EQ(lapTooltipText(lap, 2).toStdString(), c.text);
    }
}

TEST(IntensitySources, none_first_then_the_kinds_present)
{
    TrainingSession session = trackSession(1, 3);
    // The fixture fills heart rate, pace and altitude, so these are offered and power is not. The
    // vector comparison fixes their order too.
    EXPECT_EQ(offeredIntensitySources(session),
        (std::vector {IntensitySource::none, IntensitySource::heartRate, IntensitySource::pace,
            IntensitySource::altitude}));
    EXPECT_EQ(intensitySourceText(IntensitySource::heartRate), "IntensitySource.heartRate");
    EXPECT_EQ(intensitySourceLabel(IntensitySource::heartRate), "Heart Rate");
    EXPECT_EQ(intensitySourceLabel(IntensitySource::none), "None");
}

} // namespace
} // namespace velmora
