/*
 * Checks the efficiency calculations from raw samples up to the advice shown to the athlete. Heart
 * rate samples are paired with an output, either speed in metres per minute or power, and the
 * output per beat gives the efficiency factor. Comparing that ratio between the two halves of a
 * session gives the decoupling, and comparing half means over several days gives a trend.
 * Decoupling and trend together decide the recommendations. The helpers place samples relative to
 * one fixed start, so series built with the same step share their times and pair exactly.
 */
#include "features/analytics/efficiency/efficiency_analysis.h"
#include "features/analytics/efficiency/efficiency_calculator.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

const DateTime kEfficiencyAnalysisStart = DateTime::utc(2025, 3, 1, 10);

// Fractions are kept to the millisecond, so 40.9 becomes 40900 ms. Negative values give times
// before the start.
DateTime at(double second)
{
    return kEfficiencyAnalysisStart.add(Duration::milliseconds(int64_t(second * 1000)));
}

// The value function gets the sample's index, not its time. The last sample lies at (count - 1) *
// stepSec, so 12 samples 30 s apart end at 330 s.
SampleSeries series(int count, double stepSec, const std::function<double(int)> &value)
{
    SampleSeries s;
    for (int k = 0; k < count; ++k)
        s.emplace(at(k * stepSec), value(k));
    return s;
}

// Puts the values on consecutive days, so the order in the list is also the order in time.
std::vector<EfficiencyTrendPoint> trend(std::initializer_list<double> values)
{
    std::vector<EfficiencyTrendPoint> points;
    int day = 0;
    for (double v : values)
        points.push_back({kEfficiencyAnalysisStart.addDays(day++), v});
    return points;
}

} // namespace

TEST(EfficiencyFactor, rises_with_speed_or_power_at_the_same_heart_rate)
{
    const auto hr = series(60, 1, [](int) { return 150.0; });
    struct Case
    {
        const char *name;
        SampleSeries slower;
        SampleSeries faster;
    };
    // The factor function takes whatever output series it is given, so the power case runs through
    // the same call as the two speed cases.
    const Case cases[] = {
        {"pace 6:00 against 5:00 per km",
            EfficiencyCalculator::speedFromPace(series(60, 1, [](int) { return 6.0; })),
            EfficiencyCalculator::speedFromPace(series(60, 1, [](int) { return 5.0; }))},
        {"10 against 12 km/h",
            EfficiencyCalculator::speedFromKmh(series(60, 1, [](int) { return 10.0; })),
            EfficiencyCalculator::speedFromKmh(series(60, 1, [](int) { return 12.0; }))},
        {"200 against 250 W", series(60, 1, [](int) { return 200.0; }),
            series(60, 1, [](int) { return 250.0; })},
    };
    // With 150 bpm throughout, 6:00 per km is 166.7 m/min or 1.11 per beat, and 5:00 per km is 200
    // m/min or 1.33 per beat.
    for (const Case &c : cases) {
        const auto slow = EfficiencyCalculator::calculateHrPaceFactor(hr, c.slower);
        const auto fast = EfficiencyCalculator::calculateHrPaceFactor(hr, c.faster);
        ASSERT_TRUE(slow && fast) << c.name;
        EXPECT_GT(*fast, *slow) << c.name;
    }
    // 12 km/h is 200 m/min: 200 / 150 beats.
    EXPECT_NEAR(
        *EfficiencyCalculator::calculateHrPaceFactor(hr, cases[1].faster), 200.0 / 150, 1e-12);
}

TEST(EfficiencyFactor, pace_and_speed_of_the_same_run_give_the_same_factor)
{
    EfficiencySessionInput fromPace {"Running", series(60, 1, [](int) { return 150.0; }),
        series(60, 1, [](int) { return 5.0; }), {}, {}};
    EfficiencySessionInput fromSpeed = fromPace;
    // The copy must lose its pace samples, or the speed would not be the sole source of the second
    // factor.
    fromSpeed.pace.clear();
    fromSpeed.speed = series(60, 1, [](int) { return 12.0; });
    const auto a = computeEfficiencyMetricsForSession(fromPace);
    const auto b = computeEfficiencyMetricsForSession(fromSpeed);
    ASSERT_TRUE(a && b && a->hrPaceFactor && b->hrPaceFactor);
    EXPECT_NEAR(*a->hrPaceFactor, *b->hrPaceFactor, 1e-12);
    // Compares two optionals, so it covers the presence of the value as well as the number.
    EXPECT_EQ(a->runningEconomy, a->hrPaceFactor);
    // The way back from speed to pace: 60 / 12 km/h is 5 minutes per km.
    EXPECT_NEAR(EfficiencyCalculator::buildPaceSamplesFromSpeed(fromSpeed.speed).begin()->second,
        5.0, 1e-12);
}

TEST(EfficiencyMetrics, sport_decides_the_output_and_drift)
{
    // Power fades in the second half, speed holds: the power drift shows when power is used.
    const auto hr = series(100, 1, [](int) { return 150.0; });
    // The drop sits at sample 50 of 100, the same place where the halves split. At a constant
    // heart rate the drift is 1 - 200 / 250, which is 20 %.
    const auto power = series(100, 1, [](int k) { return k < 50 ? 250.0 : 200.0; });
    const auto speed = series(100, 1, [](int) { return 12.0; });
    struct Case
    {
        const char *type;
        bool paceFactor;
        bool powerFactor;
        double drift;
        // Defaults to true so that just the rows that test a missing power series have to spell it
        // out.
        bool withPower = true;
    };
    const Case cases[] = {
        {"Trail ride", true, true, 20.0}, // both running and cycling: the power drift wins
        {"Running", true, false, 0.0},
        {"Road Cycling", false, true, 20.0},
        {"Rowing", false, true, 20.0}, // neither: power when there is power
        {"Rowing", true, false, 0.0, false}, // and the speed without it
        {"Running", true, false, 0.0, false},
    };
    for (const Case &c : cases) {
        const auto m = computeEfficiencyMetricsForSession(
            EfficiencySessionInput {c.type, hr, {}, speed, c.withPower ? power : SampleSeries()});
        ASSERT_TRUE(m) << c.type;
        EXPECT_EQ(m->hrPaceFactor.has_value(), c.paceFactor) << c.type;
        EXPECT_EQ(m->hrPowerFactor.has_value(), c.powerFactor) << c.type;
        // The decoupling is expected in each row, even where it is 0; a steady output is a result
        // and not a missing value.
        ASSERT_TRUE(m->decoupling) << c.type;
        EXPECT_NEAR(*m->decoupling, c.drift, 1e-9) << c.type;
    }
    // Without heart rate there are no metrics, although the power is there.
    EXPECT_FALSE(
        computeEfficiencyMetricsForSession(EfficiencySessionInput {"Cycling", {}, {}, {}, power}));
    // A ride without power has nothing to pair the heart rate with, whatever its speed.
    EXPECT_FALSE(
        computeEfficiencyMetricsForSession(EfficiencySessionInput {"Cycling", hr, {}, speed, {}}));
}

TEST(EfficiencyPairing, nearest_heart_rate_within_ten_whole_seconds)
{
    // The times are in ascending order. The last one has a fraction so that the cases can probe
    // how a distance is cut to whole seconds.
    const std::vector<DateTime> hrTimes {at(0), at(20), at(40.9)};
    struct Case
    {
        double second;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {0, 0}, // exact
        {10, 20}, // halfway: the later one
        {9, 0}, // closer to the earlier one
        {30.9, 40.9}, // 10 s away
        {50.8, 40.9}, // 9.9 s counts 9
        {51.9, std::nullopt}, // 11 s away
        {-10.9, 0}, // 10.9 s counts 10
        {-11, std::nullopt},
    };
    for (const Case &c : cases) {
        // The distance is truncated before it is compared with the limit of 10. From 50.8 to 40.9
        // is 9.9 s and counts 9, and from -10.9 to 0 counts 10, so both match, while a full 11 s
        // does not.
        const auto nearest = EfficiencyCalculator::findNearestTime(hrTimes, at(c.second));
        if (!c.expected) {
            EXPECT_FALSE(nearest) << c.second;
            continue;
        }
        ASSERT_TRUE(nearest) << c.second;
        EXPECT_EQ(*nearest, at(*c.expected)) << c.second;
    }
    EXPECT_FALSE(EfficiencyCalculator::findNearestTime({}, at(0)));

    // The ratio samples pair each output with the heart rate the same rule picks.
    const SampleSeries hr {{at(0), 100}, {at(20), 120}, {at(40.9), 140}};
    // The three heart rates differ, so the value in a pair tells which sample was picked: an
    // output at 10 s must carry the 120 from 20 s.
    for (const Case &c : cases) {
        const auto pairs
            = EfficiencyCalculator::buildRatioSamples(hr, SampleSeries {{at(c.second), 5.0}});
        if (!c.expected) {
            // An output with no heart rate close enough is left out; it does not produce a pair
            // with a placeholder value.
            EXPECT_TRUE(pairs.empty()) << c.second;
            continue;
        }
        ASSERT_EQ(pairs.size(), 1u) << c.second;
        // An exact key lookup works because both times come from at() and are cut to milliseconds
        // in the same way.
        EXPECT_EQ(pairs[0].hr, hr.at(at(*c.expected))) << c.second;
    }
}

TEST(EfficiencyDecoupling, cardiac_drift_reads_as_positive_and_halves_split_at_half_count)
{
    struct Case
    {
        const char *name;
        int count;
        bool hasResult;
    };
    // Four is the smallest count with a result, which leaves two samples for each half.
    const Case counts[]
        = {{"three samples", 3, false}, {"four samples", 4, true}, {"five samples", 5, true}};
    for (const Case &c : counts) {
        const auto hr = series(c.count, 1, [](int) { return 100.0; });
        EXPECT_EQ(EfficiencyCalculator::calculateDecoupling(
                      hr, series(c.count, 1, [](int) { return 10.0; }))
                      .has_value(),
            c.hasResult)
            << c.name;
    }
    // Same speed, heart rate 150 then 165: 10 % less speed per beat in the second half.
    const auto hr = series(6, 1, [](int k) { return k < 3 ? 150.0 : 165.0; });
    const auto drift
        = EfficiencyCalculator::calculateDecoupling(hr, series(6, 1, [](int) { return 200.0; }));
    ASSERT_TRUE(drift);
    // 200 / 150 is 1.333 and 200 / 165 is 1.212, so the drift is about 9.09 %.
    EXPECT_NEAR(drift->driftPercent, (1 - 150.0 / 165.0) * 100, 1e-9);
    // Fixes the sign: a falling ratio, meaning more beats for the same output, gives a positive
    // drift.
    EXPECT_GT(drift->firstHalfRatio, drift->secondHalfRatio);
    // Five samples: halves of 2 and 3.
    const auto five
        = EfficiencyCalculator::calculateDecoupling(series(5, 1, [](int) { return 100.0; }),
            series(5, 1, [](int k) { return k < 2 ? 100.0 : 50.0; }));
    ASSERT_TRUE(five);
    // Samples 2 to 4 have an output of 50 at 100 bpm, hence 0.5, while the first two have a ratio
    // of 1.
    EXPECT_DOUBLE_EQ(five->secondHalfRatio, 0.5);
}

TEST(EfficiencyTrend, direction_by_half_means_and_which_way_is_better)
{
    struct Case
    {
        const char *name;
        std::vector<EfficiencyTrendPoint> points;
        bool higherIsBetter;
        EfficiencyTrendDirection direction;
        double change;
    };
    // The change is (later mean - earlier mean) / earlier mean in percent. It keeps its sign
    // whichever way is better; the flag affects the direction alone, so -12 % can be improving or
    // declining. A stable trend still reports its 9.9 %. An earlier mean of 0 offers nothing to
    // divide by and yields stable with 0.
    const Case cases[] = {
        {"four points", trend({1, 1, 2, 2}), true, EfficiencyTrendDirection::insufficientData, 0},
        {"halves of 2 and 3, +20 %", trend({1, 1, 1.2, 1.2, 1.2}), true,
            EfficiencyTrendDirection::improving, 20},
        {"-12 % where lower is better", trend({1, 1, 0.88, 0.88, 0.88}), false,
            EfficiencyTrendDirection::improving, -12},
        {"-12 % where higher is better", trend({1, 1, 0.88, 0.88, 0.88}), true,
            EfficiencyTrendDirection::declining, -12},
        {"+9.9 % is stable", trend({1, 1, 1.099, 1.099, 1.099}), true,
            EfficiencyTrendDirection::stable, 9.9},
        {"earlier mean 0", trend({0, 0, 1, 1, 1}), true, EfficiencyTrendDirection::stable, 0},
    };
    for (const Case &c : cases) {
        const auto analysis = EfficiencyTrendAnalyzer::analyzeTrend(c.points, c.higherIsBetter);
        EXPECT_EQ(analysis.direction, c.direction) << c.name;
        EXPECT_NEAR(analysis.changePercent, c.change, 1e-9) << c.name;
    }
    // Swapping moves whole points with their dates, so sorting by time restores the series. Taken
    // in list order the halves would average 1.1 and 1.133, a rise of about 3 % that would read as
    // stable. The call leaves out the second argument, so it also shows that higher counts as
    // better by default.
    auto shuffled = trend({1, 1, 1.2, 1.2, 1.2});
    std::swap(shuffled.front(), shuffled.back());
    EXPECT_EQ(EfficiencyTrendAnalyzer::analyzeTrend(shuffled).direction,
        EfficiencyTrendDirection::improving);
    EXPECT_EQ(toText(EfficiencyTrendDirection::insufficientData),
        "EfficiencyTrendDirection.insufficientData");
}

TEST(EfficiencyRecommendations, thresholds_and_texts)
{
    using T = EfficiencyRecommendationType;
    struct Case
    {
        const char *name;
        std::optional<double> decoupling;
        EfficiencyTrendAnalysis trend;
        std::vector<T> types;
    };
    // The direction decides which advice applies and the change counts by its size, so an
    // improvement of -12 and a decline of +20 both qualify. Limits are strict: exactly 10 %
    // triggers nothing, for improvement and for drift. A decline needs more than an improvement
    // does, as 12 % is still silent and 16 % is not.
    const Case cases[] = {
        {"insufficient data hides even a high drift", 25.0,
            {EfficiencyTrendDirection::insufficientData, 0}, {}},
        {"improvement of 12 %", std::nullopt, {EfficiencyTrendDirection::improving, -12},
            {T::breakthrough}},
        {"improvement of exactly 10 %", std::nullopt, {EfficiencyTrendDirection::improving, 10},
            {}},
        {"decline of 12 % is no warning", std::nullopt, {EfficiencyTrendDirection::declining, -12},
            {}},
        {"decline of 16 %", std::nullopt, {EfficiencyTrendDirection::declining, -16},
            {T::declineWarning}},
        {"drift of exactly 10 %", 10.0, {EfficiencyTrendDirection::stable, 0}, {}},
        {"stable with a drift of 10.04 %", 10.04, {EfficiencyTrendDirection::stable, 2},
            {T::decouplingAlert}},
        {"negative decoupling is no drift", -15.0, {EfficiencyTrendDirection::stable, 2}, {}},
        {"decline and drift", 12.0, {EfficiencyTrendDirection::declining, 20},
            {T::declineWarning, T::decouplingAlert}},
    };
    for (const Case &c : cases) {
        const auto recs = EfficiencyRecommendationGenerator::generate(c.decoupling, c.trend);
        std::vector<T> types;
        for (const auto &r : recs)
            types.push_back(r.type);
        // Comparing the vectors also fixes the order: the decline warning comes before the drift
        // alert.
        EXPECT_EQ(types, c.types) << c.name;
    }
    // The change is negative, yet the message shows 12.0% without a sign and with one decimal.
    const auto breakthrough = EfficiencyRecommendationGenerator::generate(
        std::nullopt, {EfficiencyTrendDirection::improving, -12});
    EXPECT_EQ(breakthrough.at(0).title, "Efficiency Breakthrough");
    EXPECT_EQ(breakthrough.at(0).message,
        "Your efficiency has improved by 12.0% recently. Keep up the current training approach!");
    // 16.25 is exact in binary and so a true tie between 16.2 and 16.3; the text must round it
    // away from zero.
    const auto decline = EfficiencyRecommendationGenerator::generate(
        std::nullopt, {EfficiencyTrendDirection::declining, -16.25});
    EXPECT_EQ(decline.at(0).title, "Efficiency Decline");
    EXPECT_EQ(decline.at(0).message,
        "Your efficiency has dropped by 16.3% recently. Consider more aerobic base work or check "
        "for overtraining.");
    // The threshold is tested on the unrounded value. 10.04 exceeds it although the message prints
    // 10.0%.
    const auto alert
        = EfficiencyRecommendationGenerator::generate(10.04, {EfficiencyTrendDirection::stable, 0});
    EXPECT_EQ(alert.at(0).title, "High Cardiac Drift");
    EXPECT_EQ(alert.at(0).message,
        "Decoupling of 10.0% exceeds the 10% threshold. Consider reducing intensity or building "
        "more aerobic base.");
    EXPECT_EQ(toText(T::decouplingAlert), "EfficiencyRecommendationType.decouplingAlert");
}

TEST(EfficiencyRecommendations, a_drifting_session_gets_the_cardiac_drift_alert)
{
    // Steady 12 km/h while the heart rate climbs from 140 to 160: the saved decoupling is
    // positive and above 10 %, so the alert fires.
    const auto hr = series(1200, 1, [](int k) { return k < 600 ? 140.0 : 160.0; });
    const auto speed = series(1200, 1, [](int) { return 12.0; });
    const auto metrics
        = computeEfficiencyMetricsForSession(EfficiencySessionInput {"Running", hr, {}, speed, {}});
    ASSERT_TRUE(metrics && metrics->decoupling);
    // 1 - 140 / 160 is 12.5 %. The heart rate changes at sample 600 of 1200, so neither half mixes
    // the two rates.
    EXPECT_NEAR(*metrics->decoupling, 12.5, 1e-9);
    // The trend has to be something other than insufficient data, which would suppress the alert.
    const auto recs = EfficiencyRecommendationGenerator::generate(
        metrics->decoupling, {EfficiencyTrendDirection::stable, 0});
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].type, EfficiencyRecommendationType::decouplingAlert);
}

TEST(RelativeDecoupling, needs_ten_kept_points_and_smooths_over_a_trailing_minute)
{
    // Against a maximum of 200 the heart rate stays at 75 %. The power starts at 50 % of 200 W and
    // gains 5 points with each sample.
    const auto hr = series(12, 30, [](int) { return 150.0; });
    const auto power = series(12, 30, [](int k) { return 100.0 + 10 * k; });
    const auto result = EfficiencyCalculator::calculateRelativeDecoupling(hr, 200, power, 200);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->points.size(), 12u);
    // Points 30 s apart: each value averages the point and its predecessors of the last 60 s.
    EXPECT_DOUBLE_EQ(result->points[0].outputPercent, 50);
    // The window is not full yet, so this is the mean of 50 and 55 and nothing is padded.
    EXPECT_DOUBLE_EQ(result->points[1].outputPercent, 52.5);
    // Samples 3, 4 and 5 count. Sample 3 is exactly 60 s old, so the far edge of the window
    // belongs to it.
    EXPECT_DOUBLE_EQ(result->points[5].outputPercent, (65 + 70 + 75) / 3.0);
    EXPECT_DOUBLE_EQ(result->points[5].elapsedSeconds, 150);
    EXPECT_DOUBLE_EQ(result->finalHrPercent, 75);
    // A positive gap means that the heart rate ends at a higher share of its maximum than the
    // output does of its reference.
    EXPECT_DOUBLE_EQ(result->gap, result->finalHrPercent - result->finalOutputPercent);

    // Heart rate at the maximum is dropped: nine points are left.
    auto atMax = hr;
    for (auto it = atMax.begin(); it != std::next(atMax.begin(), 3); ++it)
        it->second = 200;
    EXPECT_FALSE(EfficiencyCalculator::calculateRelativeDecoupling(atMax, 200, power, 200));
    // A reference output of 0 gives no result, since no percentage can be formed from it.
    EXPECT_FALSE(EfficiencyCalculator::calculateRelativeDecoupling(hr, 200, power, 0));
    // Nine valid points from the start fail just like nine left over after dropping.
    EXPECT_FALSE(
        EfficiencyCalculator::calculateRelativeDecoupling(series(9, 30, [](int) { return 150.0; }),
            200, series(9, 30, [](int) { return 100.0; }), 200));
}

TEST(RelativeDecoupling, sliding_average_matches_the_full_window_scan)
{
    std::vector<RelativeDecouplingPoint> points;
    // Eight steps of 7.5 s make exactly 60 s, and points eight apart share the same offset, so the
    // window edge is hit again and again. The offset of 0.5 s is smaller than a step and keeps the
    // times ascending.
    for (int k = 0; k < 300; ++k) {
        // Uneven spacing, some points exactly 60 s apart.
        const double second = k * 7.5 + (k % 4 == 0 ? 0.5 : 0);
        points.push_back(
            {at(second), second, std::fmod(k * 37.0, 101.0), 50 + std::fmod(k * 13.0, 41.0)});
    }
    const auto fast = EfficiencyCalculator::applyMovingAverage(points, 60'000);
    ASSERT_EQ(fast.size(), points.size());
    for (size_t p = 0; p < points.size(); ++p) {
        double output = 0, hr = 0;
        int count = 0;
        // The plain reference: scan the whole list for each point and average what lies between 0
        // and 60 s before it. The point itself has dt 0, so count is at least 1 when it divides.
        for (const auto &q : points) {
            const int64_t dt
                = points[p].time.millisecondsSinceEpoch() - q.time.millisecondsSinceEpoch();
            if (dt >= 0 && dt <= 60'000) {
                output += q.outputPercent;
                hr += q.hrPercent;
                ++count;
            }
        }
        // The tolerance leaves room for the rounding of two different ways of summing.
        EXPECT_NEAR(fast[p].outputPercent, output / count, 1e-9) << p;
        EXPECT_NEAR(fast[p].hrPercent, hr / count, 1e-9) << p;
    }
    EXPECT_TRUE(EfficiencyCalculator::applyMovingAverage({}, 60'000).empty());
}
