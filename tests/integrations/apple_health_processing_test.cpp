// The cleaning of a window's health-store points, the choice of data types and the windows of a
// run.

#include "apple_health_fixture.h"
#include "core/foundation/config.h"
#include "core/foundation/types/json.h"
#include "features/integrations/apple_health/apple_health_base_sync.h"
#include "features/integrations/apple_health/apple_health_data_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using test::healthPoint;

// Holds time still, so limits measured from "now" give the same verdict on each run.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(DateTime t) : at(t) { }
    DateTime now() const override { return at; }
    DateTime at;
};

TEST(AppleHealthDataProcessor, validation_keeps_sound_points_and_drops_the_rest)
{
    const DateTime now = DateTime::local(2024, 6, 1, 12);
    const FixedClock clock(now);
    // Offsets in elapsed hours from the fixed noon; negative ones lie in the past.
    const auto hours = [&](int h) { return now.add(Duration::seconds(3600LL * h)); };
    struct Case
    {
        const char *what;
        HealthDataPoint point;
        bool kept;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each dropped point breaks one rule and is sound otherwise, so its verdict points to that
    // rule. The end may lie ahead of the clock, with the limit somewhere between 23 and 25 hours,
    // but the start may not: "e" ends only 2 hours ahead and is still dropped. Zero is a valid
    // amount, a negative one is not, and a text value such as a workout's passes without a numeric
    // check.
    const std::vector<Case> cases {
        {"ends 23 h ahead", healthPoint(HealthDataType::steps, "a", hours(-1), hours(23)), true},
        {"ends 25 h ahead", healthPoint(HealthDataType::steps, "b", hours(-1), hours(25)), false},
        {"one instant", healthPoint(HealthDataType::steps, "c", hours(-1), hours(-1)), true},
        {"starts after it ends", healthPoint(HealthDataType::steps, "d", hours(-1), hours(-2)),
            false},
        {"starts in the future", healthPoint(HealthDataType::steps, "e", hours(1), hours(2)),
            false},
        {"zero steps", healthPoint(HealthDataType::steps, "f", hours(-2), hours(-1), 0), true},
        {"negative energy",
            healthPoint(HealthDataType::activeEnergyBurned, "g", hours(-2), hours(-1), -1.5),
            false},
        {"NaN", healthPoint(HealthDataType::heartRate, "h", hours(-2), hours(-1), nan), false},
        {"infinite", healthPoint(HealthDataType::heartRate, "i", hours(-2), hours(-1), inf), false},
        {"empty identifier", healthPoint(HealthDataType::heartRate, "", hours(-2), hours(-1), 60),
            false},
        {"not a number",
            healthPoint(
                HealthDataType::workout, "j", hours(-2), hours(-1), QStringLiteral("summary")),
            true},
    };
    for (const Case &c : cases) {
        // Points are validated one at a time, so the result size, 1 or 0, is the verdict on that
        // case alone.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AppleHealthDataProcessor::validateDataPoints({c.point}, clock).size(),
            c.kept ? 1u : 0u);
    }
}

TEST(AppleHealthDataProcessor, duplicates_keep_the_first_and_groups_keep_first_appearance)
{
    const DateTime t = DateTime::local(2024, 6, 1, 8);
    auto a1 = healthPoint(HealthDataType::steps, "A", t, t, 10);
    auto b = healthPoint(HealthDataType::heartRate, "B", t, t, 60);
    // Same identifier as a1 with another value, so the surviving value shows which of the two was
    // kept: 10 for the first, 99 for the later.
    auto a2 = healthPoint(HealthDataType::steps, "A", t, t, 99);
    auto c = healthPoint(HealthDataType::steps, "C", t, t, 5);
    const auto unique = AppleHealthDataProcessor::removeDuplicates({a1, b, a2, c});
    ASSERT_EQ(unique.size(), 3u);
    EXPECT_EQ(unique[0].value.toDouble(), 10.0);

    // A and C are both steps with a heart rate between them. Grouping must gather them in one
    // group, keep their order, and place the groups by where each type first appears.
    const auto groups = AppleHealthDataProcessor::groupDataPointsByType(unique);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, HealthDataType::steps);
    EXPECT_EQ(groups[0].second.size(), 2u);
    EXPECT_EQ(groups[0].second[1].uuid, QStringLiteral("C"));
    EXPECT_EQ(groups[1].first, HealthDataType::heartRate);

    EXPECT_EQ(AppleHealthDataProcessor::sanitizeSourceId(QStringLiteral("com.apple.health")),
        QStringLiteral("com_apple_health"));
}

TEST(AppleHealthDataProcessor, json_over_the_limit_becomes_a_small_record)
{
    // ["xxx..."] is the text plus four characters.
    const QString fits(102400 - 4, u'x');
    // The limit is inclusive: a text of exactly 102400 characters passes unchanged.
    EXPECT_EQ(AppleHealthDataProcessor::encodeJsonSafely(ValueList {fits}).size(), 102400);
    const QString over(102401 - 4, u'x');
    // One character more and the result must still parse as JSON, so the text is replaced by a
    // record instead of being cut. original_size counts the encoded text, 102401, not the 102397
    // characters of the string inside.
    auto record = parseJson(AppleHealthDataProcessor::encodeJsonSafely(ValueList {over}));
    ASSERT_TRUE(record.isSuccess());
    EXPECT_EQ(record.value()[u"error"].toString(), QStringLiteral("data_too_large"));
    EXPECT_EQ(record.value()[u"original_size"].toInt(), 102401);
    EXPECT_EQ(record.value()[u"max_allowed_size"].toInt(), 102400);
}

TEST(AppleHealthDataTypes, the_stored_selection_or_the_seventeen_defaults)
{
    const QString key = namespacedStorageName(QStringLiteral("apple_health_selected_data_types"));
    const auto defaults = defaultAppleHealthDataTypes();
    // Checked before the indexing below, which needs at least seven entries.
    ASSERT_EQ(defaults.size(), 17u);
    EXPECT_EQ(healthDataTypeName(defaults.front()), QStringLiteral("SLEEP_ASLEEP"));
    EXPECT_EQ(healthDataTypeName(defaults[6]), QStringLiteral("WORKOUT"));
    EXPECT_EQ(healthDataTypeName(defaults.back()), QStringLiteral("FLIGHTS_CLIMBED"));

    struct Case
    {
        const char *what;
        std::optional<QString> stored;
        std::vector<HealthDataType> types;
    };
    // An empty list is a real choice and stays empty, while a value that can't be read as a list
    // of names falls back to the defaults as a whole: the 3 beside "STEPS" discards STEPS too.
    // Unknown names are only skipped, matching is case-sensitive, and repeats are kept.
    const std::vector<Case> cases {
        {"absent", std::nullopt, defaults},
        {"empty list", QStringLiteral("[]"), {}},
        {"one unknown name", QStringLiteral(R"(["HEART_RATE","TELEPATHY"])"),
            {HealthDataType::heartRate}},
        {"a name twice and a retired default",
            QStringLiteral(R"(["SLEEP_SESSION","STEPS","STEPS"])"),
            {HealthDataType::sleepSession, HealthDataType::steps, HealthDataType::steps}},
        {"case matters", QStringLiteral(R"(["heart_rate"])"), {}},
        {"not JSON", QStringLiteral("HEART_RATE"), defaults},
        {"a number", QStringLiteral("5"), defaults},
        {"a number in the list", QStringLiteral(R"(["STEPS", 3])"), defaults},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new store for each case, so "absent" really finds no key and no selection carries
        // over.
        InMemoryPreferencesStore preferences;
        if (c.stored) {
            ASSERT_TRUE(preferences.setString(key, *c.stored).isSuccess());
        }
        EXPECT_EQ(getAppleHealthDataTypes(preferences), c.types);
    }
}

TEST(AppleHealthChunks, windows_run_newest_first_on_local_midnights)
{
    const auto at = [](int month, int day, int hour = 0, int minute = 0) {
        return DateTime::local(2024, month, day, hour, minute);
    };
    struct Case
    {
        const char *what;
        DateTimeRange range;
        std::vector<DateTimeRange> chunks;
    };
    // Each window starts at the midnight 28 calendar days before the day of its end, or at the
    // midnight of the range's first day if that is later. From 10 April 09:00 that gives 13 March,
    // and the rest runs back to 1 March. The end keeps its time of day, so a window may last a
    // little over 28 days, as in the case with one extra second.
    const std::vector<Case> cases {
        {"end not after start", {at(3, 1), at(3, 1)}, {}},
        {"28 days from midnight", {at(2, 1), at(2, 29)}, {{at(2, 1), at(2, 29)}}},
        {"28 days and a second", {at(2, 1), at(2, 29, 0, 0).add(Duration::seconds(1))},
            {{at(2, 1), at(2, 29).add(Duration::seconds(1))}}},
        // The start is taken back to its midnight, so its day is read whole.
        {"mid-day bounds", {at(3, 1, 13), at(4, 10, 9)},
            {{at(3, 13), at(4, 10, 9)}, {at(3, 1), at(3, 13)}}},
        // Helsinki moves its clocks on 31 March: the bounds stay on midnights.
        {"over a clock change", {at(3, 20), at(4, 20, 12)},
            {{at(3, 23), at(4, 20, 12)}, {at(3, 20), at(3, 23)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto chunks = appleHealthChunks(c.range);
        // Must hold before the loop, which indexes both lists by the same position.
        ASSERT_EQ(chunks.size(), c.chunks.size());
        for (size_t i = 0; i < chunks.size(); ++i) {
            // Compares instants, so a bound that is an hour off after the clock change fails even
            // if its date looks right.
            EXPECT_TRUE(chunks[i].start.isAtSameMomentAs(c.chunks[i].start))
                << i << " " << chunks[i].start.toString().toStdString();
            EXPECT_TRUE(chunks[i].end.isAtSameMomentAs(c.chunks[i].end))
                << i << " " << chunks[i].end.toString().toStdString();
        }
    }
}

} // namespace
} // namespace velmora
