/*
 * Checks the helpers that reduce a list of laps or segments to one figure: a sum, a highest value
 * or a mean. Two builders turn short number lists into objects, and each test passes these with a
 * small lambda that picks the field to reduce. One test pins the numbers and the result types, the
 * other that an empty list gives no result at all.
 */
#include "features/analytics/util/parsing_helpers.h"
#include "stores/training/model/training_session.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace velmora;

namespace {

const DateTime kParsingHelpersStart = DateTime::utc(2025, 3, 1, 10);

// The one heart rate also becomes the maximum and the calories, so a lambda may read any of the
// three and meet the same number.
std::vector<Lap> laps(std::initializer_list<std::pair<int64_t, double>> hrAndDistance)
{
    std::vector<Lap> out;
    for (const auto &[hr, distance] : hrAndDistance) {
        Lap lap(QStringLiteral("lap"), kParsingHelpersStart, kParsingHelpersStart,
            Duration::seconds(60));
        lap.hrAverage = hr;
        lap.hrMax = hr;
        lap.caloriesTotal = hr;
        lap.totalDistance = distance;
        out.push_back(lap);
    }
    return out;
}

std::vector<TrainingSubSession> segments(std::initializer_list<int64_t> calories)
{
    std::vector<TrainingSubSession> out;
    for (int64_t c : calories) {
        TrainingSubSession segment(QStringLiteral("seg"), kParsingHelpersStart,
            kParsingHelpersStart, Duration::seconds(60));
        segment.caloriesTotal = c;
        // The half keeps distance apart from calories and makes a lost fraction visible: 7
        // calories give 7.5.
        segment.totalDistance = double(c) + 0.5;
        out.push_back(segment);
    }
    return out;
}

} // namespace

TEST(AggregateHelpers, sums_highest_and_means_keep_their_kinds)
{
    const auto calories = [](const TrainingSubSession &s) { return s.caloriesTotal; };
    const auto segmentDistance = [](const TrainingSubSession &s) { return s.totalDistance; };
    const auto lapHr = [](const Lap &l) { return l.hrAverage; };
    const auto lapDistance = [](const Lap &l) { return l.totalDistance; };

    const auto calorieSum = sum(segments({300, 250}), calories);
    // Checked at compile time: integer fields sum to an integer, while the highest lap value below
    // is a double even for an integer field.
    static_assert(std::is_same_v<std::decay_t<decltype(*calorieSum)>, int64_t>);
    EXPECT_EQ(calorieSum, 550);
    EXPECT_DOUBLE_EQ(*sumFromLaps(laps({{0, 1000.5}, {0, 999.5}}), lapDistance), 2000.0);
    EXPECT_EQ(findHighest(segments({170, 182, 120}), calories), 182);
    const auto highestLap = findHighestFromLaps(laps({{170, 0}, {182, 0}}), lapHr);
    static_assert(std::is_same_v<std::decay_t<decltype(*highestLap)>, double>);
    EXPECT_DOUBLE_EQ(*highestLap, 182.0);
    // Integer division would give 150 here.
    EXPECT_DOUBLE_EQ(*calcAverageFromLaps(laps({{150, 0}, {151, 0}}), lapHr), 150.5);
    EXPECT_DOUBLE_EQ(*calcAverage(segments({7}), calories), 7.0);
    EXPECT_DOUBLE_EQ(*sum(segments({7}), segmentDistance), 7.5);
}

TEST(AggregateHelpers, empty_lists_have_no_result)
{
    const auto calories = [](const TrainingSubSession &s) { return s.caloriesTotal; };
    const auto lapHr = [](const Lap &l) { return l.hrAverage; };
    // Presence is what counts: a result holding 0 would fail.
    EXPECT_FALSE(sum(std::vector<TrainingSubSession> {}, calories));
    EXPECT_FALSE(findHighest(std::vector<TrainingSubSession> {}, calories));
    EXPECT_FALSE(calcAverage(std::vector<TrainingSubSession> {}, calories));
    EXPECT_FALSE(sumFromLaps(std::vector<Lap> {}, lapHr));
    EXPECT_FALSE(findHighestFromLaps(std::vector<Lap> {}, lapHr));
    EXPECT_FALSE(calcAverageFromLaps(std::vector<Lap> {}, lapHr));
}
