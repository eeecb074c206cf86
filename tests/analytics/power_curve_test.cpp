/*
 * Checks the power curve calculations on recordings built in memory: the best average power per
 * duration, the critical power model fitted to those points, the eFTP estimate and the threshold
 * pace estimate. The builders produce evenly spaced samples from a fixed start, with an optional
 * pause, so the expected figures can be worked out by hand. Most cases sit in tables whose row
 * name is printed on failure. Sampling gaps get the closest attention, because they decide which
 * durations have a result.
 */
#include "features/analytics/capacity/capacity_estimators.h"
#include "features/analytics/power_curve/power_curve_cp_model.h"
#include "features/analytics/power_curve/power_curve_mmp_calculator.h"
#include "features/analytics/util/best_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace velmora;

namespace {

const DateTime kPowerCurveStart = DateTime::utc(2025, 3, 1, 10);

DateTime atPowerCurve(double second)
{
    // Rounding to the nearest millisecond, not truncating, makes equal seconds give equal keys,
    // which the lookups by time in the tests below rely on.
    return kPowerCurveStart.add(Duration::milliseconds(int64_t(std::llround(second * 1000))));
}

/// Samples every stepSec over durationSec, leaving out (pausing) the span [pauseFrom, pauseTo).
SampleSeries recording(
    double durationSec, double stepSec, double value, double pauseFrom = -1, double pauseTo = -1)
{
    SampleSeries s;
    // The small tolerance keeps the sample at the very end when t has gathered rounding error.
    // Both ends are included: 3600 s at 1 s steps gives 3601 samples, and a duration of 0 gives
    // one.
    for (double t = 0; t <= durationSec + 1e-9; t += stepSec) {
        // With the default bounds of -1 the second condition is never true, so nothing is left
        // out.
        if (t >= pauseFrom && t < pauseTo)
            continue;
        s.emplace(atPowerCurve(t), value);
    }
    return s;
}

std::set<int> durationsOf(const std::vector<PowerCurvePoint> &points)
{
    std::set<int> out;
    for (const auto &p : points)
        out.insert(p.durationSeconds);
    return out;
}

// Only duration and power matter to the model and the eFTP estimate tested with these points;
// session and times stay empty.
PowerCurvePoint point(int durationSec, double powerW)
{
    return {durationSec, powerW, "cycling", {}, {}, {}};
}

} // namespace

TEST(BestEfforts, recording_gaps_table)
{
    const std::set<int> all {5, 15, 30, 60, 120, 300, 600, 1200, 1800, 3600};
    const std::set<int> upTo1800 {5, 15, 30, 60, 120, 300, 600, 1200, 1800};
    const std::set<int> from15 {15, 30, 60, 120, 300, 600, 1200, 1800, 3600};
    struct Case
    {
        const char *name;
        SampleSeries samples;
        std::set<int> durations;
    };
    // The dropout leaves out seconds 100 and 101, so the samples at 99 and 102 become neighbours 3
    // s apart, and no duration is lost. Steps of 5 s still count as continuous recording, steps of
    // 12 s do not.
    const Case cases[] = {
        {"one hour atPowerCurve 1 s", recording(3600, 1, 200), all},
        {"40 minutes atPowerCurve 1 s: no hour", recording(2400, 1, 200), upTo1800},
        {"smart recording every 3 s", recording(3600, 3, 200), from15},
        // Three samples in 5 s hold 75 % of the four expected: no 5-s point.
        {"every 2 s", recording(3600, 2, 200), from15},
        {"every 5 s", recording(3600, 5, 200), all},
        {"every 0.25 s", recording(3600, 0.25, 200), all},
        {"1 s with a 3 s dropout", recording(3600, 1, 200, 100, 102), all},
        {"every 12 s: each gap a pause", recording(3600, 12, 200), {}},
        {"a single sample", recording(0, 1, 200), {}},
    };
    for (const Case &c : cases) {
        const auto points
            = PowerCurveMmpCalculator::calculate(c.samples, "s", kPowerCurveStart, "cycling");
        EXPECT_EQ(durationsOf(points), c.durations) << c.name;
        for (const auto &p : points) {
            // At constant power any window must average exactly 200, so dividing by the expected
            // number of samples instead of those present would show here.
            EXPECT_DOUBLE_EQ(p.avgPowerW, 200) << c.name << " " << p.durationSeconds;
        }
    }
}

TEST(BestEfforts, no_window_spans_a_recording_pause)
{
    // 300 W for 40 s, a 20 s pause, then 300 W for 40 s in a 100 W ride. A two-minute window
    // across the pause still holds 83 % of its samples, but may not join the two efforts.
    SampleSeries samples = recording(1200, 1, 100, 500, 520);
    // The power is bound by reference, so the assignment below changes the series itself.
    for (auto &[t, w] : samples) {
        const double s
            = double(t.microsecondsSinceEpoch() - kPowerCurveStart.microsecondsSinceEpoch()) / 1e6;
        // Each effort covers 40 samples, 460 to 499 and 520 to 559; the seconds between them were
        // never recorded.
        if ((s >= 460 && s < 500) || (s >= 520 && s < 560))
            w = 300;
    }
    const auto points
        = PowerCurveMmpCalculator::calculate(samples, "s", kPowerCurveStart, "cycling");
    const auto twoMinutes = std::find_if(
        points.begin(), points.end(), [](const auto &p) { return p.durationSeconds == 120; });
    ASSERT_NE(twoMinutes, points.end());
    // The best is the latest window that closes before the pause: 399..499 s, 101 samples.
    EXPECT_NEAR(twoMinutes->avgPowerW, (40 * 300 + 61 * 100) / 101.0, 1e-9);
    // This window averages about 179 W. One joined across the pause, such as 460..580 s, would
    // reach about 258 W with 80 samples at 300 W and 21 at 100 W.
    EXPECT_EQ(twoMinutes->effortStartAt, atPowerCurve(399));
    const auto thirty = std::find_if(
        points.begin(), points.end(), [](const auto &p) { return p.durationSeconds == 30; });
    ASSERT_NE(thirty, points.end());
    EXPECT_DOUBLE_EQ(thirty->avgPowerW, 300);
    // Starts from 460 to 469 all fit inside the first effort and tie at 300 W, as do starts after
    // the pause; the earliest is reported.
    EXPECT_EQ(thirty->effortStartAt, atPowerCurve(460));
}

TEST(BestEfforts, bad_values_are_dropped_and_ties_keep_the_earlier_window)
{
    SampleSeries samples = recording(600, 1, 100);
    // These keys already exist in the one-second recording, so the assignments overwrite samples
    // and add none.
    samples[atPowerCurve(10)] = std::nan("");
    samples[atPowerCurve(11)] = -50;
    samples[atPowerCurve(300)] = 0; // zero watts count
    const auto points
        = PowerCurveMmpCalculator::calculate(samples, "s", kPowerCurveStart, "cycling");
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front().durationSeconds, 5);
    EXPECT_DOUBLE_EQ(points.front().avgPowerW, 100);
    // Many 5-s windows average 100 W, and the first of them starts at second 0, ahead of the
    // altered samples.
    EXPECT_EQ(points.front().effortStartAt, atPowerCurve(0));
    EXPECT_EQ(points.front().sessionStartAt, kPowerCurveStart);
    // Gaps of 0.25 s are reported as 0.5 s, and gaps of 20 s as 1 s instead of their own length.
    // The last list has gaps of 1, 3, 2 and 2 s and gives 2 s.
    EXPECT_DOUBLE_EQ(BestWindowSearch::estimateSamplingIntervalSeconds(
                         {atPowerCurve(0), atPowerCurve(0.25), atPowerCurve(0.5)}),
        0.5);
    EXPECT_DOUBLE_EQ(BestWindowSearch::estimateSamplingIntervalSeconds(
                         {atPowerCurve(0), atPowerCurve(20), atPowerCurve(40)}),
        1.0);
    EXPECT_DOUBLE_EQ(BestWindowSearch::estimateSamplingIntervalSeconds({atPowerCurve(0),
                         atPowerCurve(1), atPowerCurve(4), atPowerCurve(6), atPowerCurve(8)}),
        2.0);
}

TEST(BestEfforts, sport_texts_normalise)
{
    // Case, underscores, spaces and hyphens may vary. Blank or unrecognised text becomes "other",
    // while "cycling" and "running" map to themselves.
    const std::pair<const char *, const char *> cases[] = {{"Trail_Running", "running"},
        {"Indoor Rowing", "rowing"}, {"E-Bike", "cycling"}, {"  ", "other"}, {"", "other"},
        {"VirtualRide", "other"}, {"Road Cycling", "cycling"}, {"MTB", "cycling"},
        {"Unknown", "other"}, {"cycling", "cycling"}, {"running", "running"}};
    for (const auto &[text, sport] : cases)
        EXPECT_EQ(normalizePowerCurveSportType(text), sport) << text;
}

TEST(PowerCurveModel, fit_and_eftp_table)
{
    struct Case
    {
        const char *name;
        std::vector<PowerCurvePoint> points;
        std::optional<double> cp;
        std::optional<double> wPrime;
        std::optional<double> eftp;
    };
    // The expected model is the least-squares line of power over 1/duration: its intercept is cp
    // and its slope wPrime. A flat or rising curve has a slope of zero or less and gives no model.
    // The eFTP is 95 % of the measured 20-minute power, here 0.95 * 270 = 256.5, and needs no
    // model.
    const Case cases[] = {
        {"300/320, 600/290, 1200/270", {point(300, 320), point(600, 290), point(1200, 270)}, 255.0,
            19714.2857, 256.5},
        {"a flat curve has no work capacity", {point(300, 300), point(600, 300), point(1200, 300)},
            std::nullopt, std::nullopt, 285},
        {"power rising with duration", {point(300, 250), point(600, 270), point(1200, 290)},
            std::nullopt, std::nullopt, 275.5},
        {"no 20-minute point: too few points for a model",
            {point(60, 400), point(300, 320), point(600, 290)}, std::nullopt, std::nullopt,
            std::nullopt},
        {"points outside 180..1200 s are left out",
            {point(120, 500), point(300, 320), point(600, 290), point(1200, 270), point(1800, 260)},
            255.0, 19714.2857, 256.5},
        {"a 20-minute point alone", {point(1200, 250)}, std::nullopt, std::nullopt, 237.5},
    };
    for (const Case &c : cases) {
        const auto model = PowerCurveCpModelFitter::fit(c.points);
        // A mismatch has to end the test, because the lines below dereference the expected values
        // whenever there is a model.
        ASSERT_EQ(model.has_value(), c.cp.has_value()) << c.name;
        if (model) {
            EXPECT_NEAR(model->cp, *c.cp, 1e-4) << c.name;
            EXPECT_NEAR(model->wPrime, *c.wPrime, 1e-3) << c.name;
        }
        const auto eftp = PowerCurveEftpEstimator::estimate(model, c.points);
        ASSERT_EQ(eftp.has_value(), c.eftp.has_value()) << c.name;
        if (eftp) {
            EXPECT_NEAR(*eftp, *c.eftp, 1e-9) << c.name;
        }
    }
    // Without the 20-minute power the model's prediction is used.
    const PowerCurveCpModel model {255.0, 19714.2857};
    // The line at 1200 s predicts 255 + 16.43 = 271.43 W, and 95 % of that is 257.86 W. With a
    // measured 20-minute point that measurement is used instead.
    EXPECT_NEAR(
        *PowerCurveEftpEstimator::estimate(model, {}), 0.95 * (255.0 + 19714.2857 / 1200), 1e-9);
    EXPECT_NEAR(*PowerCurveEftpEstimator::estimate(model, {}), 257.9, 0.05);
}

TEST(PowerCurveModel, best_point_per_duration_ties_go_to_the_later_session)
{
    auto row = [](int d, double w, const char *session, int day) {
        return PowerCurvePoint {d, w, "cycling", {}, session, DateTime::utc(2025, 1, day)};
    };
    // Within 1e-9 W the later session wins, even when its power is a hair lower.
    const auto summary
        = summarizeBestEfforts({row(60, 400, "b", 2), row(60, 400, "a", 1), row(5, 800, "a", 1),
            row(60, 400 - 1e-10, "c", 3), row(60, 399, "d", 4), row(5, 700, "b", 2)});
    // The rows come in with 60 s first, yet the points are sorted by duration. At 60 s session "d"
    // is the latest but a full watt lower, so it loses to "c"; at 5 s the higher power of "a"
    // beats the later "b".
    ASSERT_EQ(summary.points.size(), 2u);
    EXPECT_EQ(summary.points[0].durationSeconds, 5);
    EXPECT_EQ(summary.points[0].sessionId, "a");
    EXPECT_EQ(summary.points[1].durationSeconds, 60);
    EXPECT_EQ(summary.points[1].sessionId, "c");
    // Neither 5 s nor 60 s lies in the range the model uses, and there is no 20-minute power.
    EXPECT_FALSE(summary.model);
    EXPECT_FALSE(summary.eftp);
}

TEST(Ftpa, gap_rule_and_coverage)
{
    struct Case
    {
        const char *name;
        SampleSeries pace;
        std::optional<int64_t> ftpa;
    };
    // Pace goes in as minutes per kilometre and the result is in seconds per kilometre, 5 %
    // slower: 5.0 is 300 s, times 1.05 gives 315, and 4.0 gives 252.
    const Case cases[] = {
        {"45 minutes atPowerCurve 5:00/km every second", recording(2700, 1, 5.0), 315},
        {"45 minutes atPowerCurve 5:00/km every 3 s", recording(2700, 3, 5.0), 315},
        {"45 minutes atPowerCurve 4:00/km every 5 s", recording(2700, 5, 4.0), 252},
        {"15 minutes is too short", recording(900, 1, 5.0), std::nullopt},
        {"every 12 s: pauses only", recording(2700, 12, 5.0), std::nullopt},
        {"a 30 s pause every 10 minutes", recording(2700, 1, 5.0, 600, 630), 315},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FtpaEstimator::estimate(c.pace), c.ftpa) << c.name;
}
