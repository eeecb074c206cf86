/*
 * Pins the arithmetic and texts that turn a day's inputs into a readiness score. Each input is
 * first scored on its own or reported as absent, combine then weighs the factors that are present,
 * and the result picks a level with its label, colour and advice. Insights are built separately
 * from the raw inputs and baselines. readinessFromBundle joins these steps, and its empty case
 * shows the neutral result. Many table rows sit right on or beside a threshold, so a changed
 * comparison shows up here.
 */
#include "features/daily/wellness/readiness/readiness_score.h"

#include "support/in_each_language.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using namespace ReadinessCalculator;

struct SleepCase
{
    std::optional<int> score;
    std::optional<int> seconds;
    std::optional<int> expected;
};

// Seven hours are 25200 s, and exactly that much is not cut. One second less turns 80 into 72, and
// 85 becomes 76 because 76.5 is truncated, not rounded. Scores are held within 0 to 100, and a
// duration of 0 counts as missing.
TEST(ReadinessFactors, sleep_factor_cuts_a_tenth_below_seven_hours_and_truncates)
{
    const SleepCase cases[] = {
        {80, 25199, 72},
        {80, 25200, 80},
        {85, 21600, 76},
        {130, 30000, 100},
        {80, 0, std::nullopt},
        {std::nullopt, 30000, std::nullopt},
        {80, std::nullopt, std::nullopt},
        {-5, 30000, 0},
    };
    for (const SleepCase &c : cases)
        EXPECT_EQ(scoreSleep(c.score, c.seconds), c.expected)
            << c.score.value_or(-1) << " / " << c.seconds.value_or(-1);
}

// Distance is measured in deviations of 5 from a mean of 50. A value of 45 is exactly -1 and still
// gets 80, 44 is -1.2 and gets 60, 40 is exactly -2 and keeps 60, and 39 drops to 40. A stored 0
// gives no factor.
TEST(ReadinessFactors, hrv_factor_by_distance_from_baseline)
{
    const ReadinessBaselines b {50.0, 5.0, 60.0, 10};
    const std::pair<std::optional<int>, std::optional<int>> cases[] = {
        {50, 100},
        {60, 100},
        {45, 80},
        {44, 60},
        {40, 60},
        {39, 40},
        {0, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &[hrv, expected] : cases)
        EXPECT_EQ(scoreHrv(hrv, b), expected) << hrv.value_or(-1);
    // With a deviation of 0 the distance is undefined, so the factor is a neutral 50 even for a
    // value far below the mean.
    EXPECT_EQ(scoreHrv(10, ReadinessBaselines {50.0, 0.0, 60.0, 10}), 50);
}

// Over a mean of 60, a rate 3 beats higher gives 85, 5 higher still gives 70, and 6 higher gives
// 50. A rate below the mean is not penalised.
TEST(ReadinessFactors, resting_heart_rate_factor_by_beats_above_baseline)
{
    const ReadinessBaselines b {45.0, 10.0, 60.0, 10};
    const std::pair<std::optional<int>, std::optional<int>> cases[] = {
        {55, 100},
        {60, 100},
        {63, 85},
        {65, 70},
        {66, 50},
        {0, std::nullopt},
    };
    for (const auto &[rhr, expected] : cases)
        EXPECT_EQ(scoreRhr(rhr, b), expected) << rhr.value_or(-1);
    // 5.5 above the mean is past the 5-beat step.
    EXPECT_EQ(scoreRhr(68, ReadinessBaselines {45.0, 10.0, 62.5, 10}), 50);
}

// The best band runs from 5 to 20 with both ends included. Above 20 the factor falls back to 80,
// the same as for 0 up to 5. The lower limits 0, -10 and -20 belong to the better band.
TEST(ReadinessFactors, tsb_factor_bands)
{
    // NaN fails every ordered comparison, so it ends in the lowest band instead of being treated
    // as missing.
    const std::pair<double, int> cases[] = {
        {5, 100},
        {20, 100},
        {12, 100},
        {20.5, 80},
        {0, 80},
        {4.9, 80},
        {-0.1, 65},
        {-10, 65},
        {-10.1, 50},
        {-20, 50},
        {-20.1, 35},
        {std::numeric_limits<double>::quiet_NaN(), 35},
    };
    for (const auto &[tsb, expected] : cases)
        EXPECT_EQ(scoreTsb(tsb), expected) << tsb;
    EXPECT_EQ(scoreTsb(std::nullopt), std::nullopt);
}

// The factors are listed as sleep, HRV, resting heart rate and training balance.
struct CombineCase
{
    ReadinessFactors factors;
    int score;
    double confidence;
};

// The weights are 0.3, 0.3, 0.2 and 0.2. In the first case (24 + 30 + 13) / 0.8 = 83.75, which
// rounds to 84; in the fourth (27 + 14) / 0.5 = 82. Confidence counts factors instead of weights,
// so the first case has 0.75 and not 0.8. Without factors there is nothing to divide by, and the
// score is 50.
TEST(ReadinessCombine, weights_are_renormalised_over_the_present_factors)
{
    const CombineCase cases[] = {
        {{80, 100, std::nullopt, 65}, 84, 0.75},
        {{72, 80, 85, 80}, 79, 1.0},
        {{std::nullopt, std::nullopt, std::nullopt, 80}, 80, 0.25},
        {{90, std::nullopt, 70, std::nullopt}, 82, 0.5},
        {{}, 50, 0.0},
    };
    for (const CombineCase &c : cases) {
        const ReadinessCombineResult r = combine(c.factors);
        EXPECT_EQ(r.score, c.score);
        EXPECT_DOUBLE_EQ(r.confidence, c.confidence);
    }
}

// The lower limits 80, 60 and 40 belong to the higher level, so each is tested together with the
// score just below it.
TEST(ReadinessLevels, level_recommendation_label_and_colour_by_score)
{
    struct Case
    {
        int score;
        ReadinessLevel level;
        const char *label;
        uint32_t color;
        QString recommendation;
    };
    const Case cases[] = {
        {100, ReadinessLevel::optimal, "Optimal", 0xFF4CAF50,
            QStringLiteral("Go full training load \u2014 good day for high-intensity work.")},
        {80, ReadinessLevel::optimal, "Optimal", 0xFF4CAF50,
            QStringLiteral("Go full training load \u2014 good day for high-intensity work.")},
        {79, ReadinessLevel::good, "Good", 0xFFFFEB3B,
            QStringLiteral("Moderate training recommended. Consider 70\u201380% intensity.")},
        {60, ReadinessLevel::good, "Good", 0xFFFFEB3B,
            QStringLiteral("Moderate training recommended. Consider 70\u201380% intensity.")},
        {59, ReadinessLevel::reduced, "Reduced", 0xFFFF9800,
            QStringLiteral("Easy or recovery session only. Avoid high intensity.")},
        {40, ReadinessLevel::reduced, "Reduced", 0xFFFF9800,
            QStringLiteral("Easy or recovery session only. Avoid high intensity.")},
        {39, ReadinessLevel::poor, "Poor", 0xFFF44336,
            QStringLiteral("Rest day recommended. Let your body recover fully.")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(readinessLevelForScore(c.score), c.level) << c.score;
        EXPECT_EQ(readinessLevelLabel(c.level), QString::fromUtf8(c.label));
        EXPECT_EQ(readinessLevelColor(c.level), c.color);
        EXPECT_EQ(readinessRecommendation(c.level), c.recommendation);
    }
    // This form is the enum-style name and differs from the label Reduced shown to the user.
    EXPECT_EQ(
        readinessLevelText(ReadinessLevel::reduced), QStringLiteral("ReadinessLevel.reduced"));
}

// The texts come in the order HRV, sleep, balance, heart rate, which is not the order of the
// arguments. Limits are checked on unrounded values while the text shows rounded ones: 68 against
// 62.5 is 5.5 beats, over the limit of 5, and is printed as 6.
TEST(ReadinessInsights, texts_in_order_with_their_rounded_numbers)
{
    struct Case
    {
        std::optional<int> hrv, rhr, sleepSec;
        std::optional<double> tsb;
        double hrvMean, hrvStd, rhrMean;
        QStringList expected;
    };
    // In the first case 44 against 50 is 12% lower and -1.2 deviations away. In the last, 30
    // against 45 is 33% lower, 20000 s is 5.6 h, and 70 is 8 beats over 62. A balance of exactly
    // -15 stays silent, while -15.4 is reported as -15.
    const Case cases[] = {
        {44, std::nullopt, std::nullopt, std::nullopt, 50, 5, 60,
            {QStringLiteral("HRV is 12% below your baseline \u2014 may indicate fatigue")}},
        // z exactly -1: no insight.
        {45, std::nullopt, std::nullopt, std::nullopt, 50, 5, 60, {}},
        {std::nullopt, std::nullopt, 21600, std::nullopt, 45, 10, 62,
            {QStringLiteral("Short sleep detected (6.0h) \u2014 consider extra recovery")}},
        {std::nullopt, std::nullopt, std::nullopt, -15.0, 45, 10, 62, {}},
        {std::nullopt, std::nullopt, std::nullopt, -15.4, 45, 10, 62,
            {QStringLiteral(
                "Training fatigue is high (TSB -15) \u2014 accumulated training stress")}},
        {std::nullopt, 65, std::nullopt, std::nullopt, 45, 10, 60, {}},
        {std::nullopt, 68, std::nullopt, std::nullopt, 45, 10, 62.5,
            {QStringLiteral("Resting HR is 6 bpm above baseline \u2014 monitor closely")}},
        {30, 70, 20000, -30, 45, 10, 62,
            {QStringLiteral("HRV is 33% below your baseline \u2014 may indicate fatigue"),
                QStringLiteral("Short sleep detected (5.6h) \u2014 consider extra recovery"),
                QStringLiteral(
                    "Training fatigue is high (TSB -30) \u2014 accumulated training stress"),
                QStringLiteral("Resting HR is 8 bpm above baseline \u2014 monitor closely")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(generateInsights(c.hrv, c.rhr, c.sleepSec, c.tsb, c.hrvMean, c.hrvStd, c.rhrMean),
            c.expected);
}

// The tile shows the level, advice and insights in the interface's language, numbers with its
// decimal comma.
TEST(ReadinessTexts, follow_the_language_with_its_decimal_comma)
{
    // The flag tells the body which texts to expect: Finnish when it is true, English otherwise.
    test::inEachLanguage([](bool fi) {
        EXPECT_EQ(readinessLevelLabel(ReadinessLevel::optimal),
            fi ? QStringLiteral("Optimaalinen") : QStringLiteral("Optimal"));
        EXPECT_EQ(readinessLevelLabel(ReadinessLevel::poor),
            fi ? QStringLiteral("Heikko") : QStringLiteral("Poor"));
        EXPECT_EQ(readinessRecommendation(ReadinessLevel::reduced),
            fi ? QStringLiteral("Vain kevyt tai palauttava harjoitus. Vältä kovaa tehoa.")
               : QStringLiteral("Easy or recovery session only. Avoid high intensity."));
        const QStringList insights = generateInsights(30, 70, 20000, -30, 45, 10, 62);
        // The size is asserted first because the checks below index into the list.
        ASSERT_EQ(insights.size(), 4);
        EXPECT_EQ(insights[1],
            fi ? QStringLiteral("Lyhyt uni (5,6 h) \u2014 harkitse lisäpalautumista")
               : QStringLiteral("Short sleep detected (5.6h) \u2014 consider extra recovery"));
        // One check covers both languages: the text must start this way in Finnish and must not in
        // English.
        EXPECT_EQ(insights[0].startsWith(QStringLiteral("HRV on 33 % ")), fi);
        // An empty bundle scores 50 and so lands on the reduced level. Its advice must match the
        // language of the current pass, so a text kept from an earlier pass would fail.
        const ReadinessScore score = readinessFromBundle({});
        EXPECT_EQ(score.recommendation, readinessRecommendation(ReadinessLevel::reduced));
    });
}

// The neutral 50 lies between the limits 40 and 60, hence the reduced level. A confidence of 0 is
// what separates this from a measured 50.
TEST(ReadinessFromBundle, nothing_known_scores_fifty_reduced_with_no_factors)
{
    const ReadinessScore s = readinessFromBundle({});
    EXPECT_EQ(s.score, 50);
    EXPECT_EQ(s.level, ReadinessLevel::reduced);
    EXPECT_EQ(
        s.recommendation, QStringLiteral("Easy or recovery session only. Avoid high intensity."));
    EXPECT_DOUBLE_EQ(s.confidence, 0.0);
    EXPECT_EQ(s.factors, ReadinessFactors {});
    EXPECT_TRUE(s.insights.isEmpty());
}

} // namespace
} // namespace velmora
