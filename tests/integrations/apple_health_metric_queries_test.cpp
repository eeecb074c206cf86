// The metric rows of Apple Health records, domain by domain, and the refused old variable form.

#include "apple_health_fixture.h"
#include "features/sleep/integrations/apple_health/apple_health_metric_queries.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The helpers insert rows by plain SQL. Only what a case varies is a parameter; the fixed values
// in the statements (420 minutes asleep, 9000 steps, a lowest heart rate of 48) are what the
// expected results rest on.
class AppleHealthMetricQueriesTest : public test::AppleHealthStoresTest
{
protected:
    DateTime start() const { return DateTime::local(2024, 5, 1); }
    DateTime end() const { return DateTime::local(2024, 5, 10); }
    // A failed query marks the test as failed and gives no rows, so a case that expects 0 rows
    // still demands a query that succeeded.
    QueryRows query(const QStringList &variables)
    {
        auto r = queryAppleHealthData(*db, start(), end(), variables);
        EXPECT_TRUE(r.isSuccess()) << (r.isFailure() ? r.error().message.toStdString() : "");
        return r.isSuccess() ? r.value() : QueryRows {};
    }
    // Bedtime starts 8 hours before the given end, which agrees with the 480 minutes in bed. The
    // day column is the same for each row, so two sleeps differ only in id and times.
    void sleepEndingAt(const QString &id, const DateTime &bedtimeEnd)
    {
        auto r = db->execute(
            QStringLiteral("INSERT INTO apple_health_sleeps (id, bedtime_start, bedtime_end, day, "
                           "total_sleep_duration, time_in_bed, source_device_id, source_name, "
                           "recording_method, "
                           "heart_rate_min) VALUES (?, ?, ?, '2024-05-10', 420, 480, 'w', 'Watch', "
                           "'auto', 48)"),
            {id, bedtimeEnd.subtract(Duration::seconds(8 * 3600)), bedtimeEnd});
        ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    }
    // A nullopt energy or a null source is stored as SQL NULL, not as 0 or empty text, so a case
    // can tell a missing value from a small one.
    void activity(const QString &id, const QString &source, std::optional<double> active,
        std::optional<double> basal)
    {
        auto r = db->execute(
            QStringLiteral(
                "INSERT INTO apple_health_activities (id, day, date, steps, active_energy_burned, "
                "basal_energy_burned, source_name, source_devices) VALUES (?, '2024-05-03', ?, "
                "9000, ?, ?, ?, '[]')"),
            {id, DateTime::local(2024, 5, 3), active ? Value(*active) : Value(),
                basal ? Value(*basal) : Value(), source.isNull() ? Value() : Value(source)});
        ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    }
    void vital(const QString &id, const QString &type, double value, const DateTime &at)
    {
        auto r = db->execute(
            QStringLiteral(
                "INSERT INTO apple_health_vitals (id, timestamp, data_type, value, unit, "
                "source_device_id, source_name, recording_method) VALUES (?, ?, ?, ?, 'u', 'w', "
                "'Watch', 'auto')"),
            {id, at, type, value});
        ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    }
};

TEST_F(AppleHealthMetricQueriesTest, rows_of_each_domain_as_tables_of_cases)
{
    // The range ends at midnight on 10 May: this sleep ends that day at 23:00, the next one at
    // 01:00 on 11 May. Only the first may come back.
    sleepEndingAt(QStringLiteral("in"), end().add(Duration::seconds(23 * 3600)));
    sleepEndingAt(QStringLiteral("out"), end().add(Duration::seconds(25 * 3600)));
    activity(QStringLiteral("a1"), QStringLiteral("Watch"), 300.4, 1500.2);
    activity(QStringLiteral("a2"), QStringLiteral("Phone"), 100.0, std::nullopt);
    // Has both energies but no source. It would total 100 calories, yet the calories case expects
    // a1 alone and the steps case two rows, so a record without a source must give no row.
    activity(QStringLiteral("a3"), QString(), 50.0, 50.0);
    const DateTime noon = DateTime::local(2024, 5, 4, 12);
    vital(QStringLiteral("v1"), QStringLiteral("Heart Rate"), 60, noon);
    // The two spellings must fall into one type: (60 + 70) / 2 = 65 with a count of 2. Were the
    // blood oxygen reading of the same day mixed in, the count would be 3.
    vital(QStringLiteral("v2"), QStringLiteral("heart_rate"), 70, noon.add(Duration::seconds(60)));
    vital(QStringLiteral("v3"), QStringLiteral("blood_oxygen"), 97, noon);

    struct Case
    {
        const char *what;
        QStringList variables;
        int rows;
        QString key;
        Value first;
    };
    // Sleep is stored in minutes and returned in seconds, 420 * 60 = 25200. The calories total is
    // rounded after adding: 300.4 + 1500.2 = 1800.6 gives 1801, where rounding each part first
    // would give 1800. a2 lacks basal energy, so it has no total.
    const std::vector<Case> cases {
        {"sleep within a day past the end", {"sleep.duration"}, 1, "sleep.duration",
            Value(int64_t(420 * 60))},
        {"sleep heart rate", {"sleep.hr_min"}, 1, "sleep.hr_min", Value(int64_t(48))},
        {"steps only; heart rate is no activity field", {"activity.steps", "activity.hr_average"},
            2, "activity.steps", Value(int64_t(9000))},
        {"calories total rounds and needs both", {"activity.calories_total"}, 1,
            "activity.calories_total", Value(int64_t(1801))},
        {"vitals of one day and one normalised type", {"sensing.heart_rate_avg"}, 1,
            "sensing.heart_rate_avg", Value(65.0)},
        {"vitals count", {"sensing.heart_rate_count"}, 1, "sensing.heart_rate_count",
            Value(int64_t(2))},
        {"a rollup suffix matches no field", {"activity.steps.sum"}, 0, "", Value()},
        {"the old form refuses the whole query", {"sleep.duration", "apple_health.sleep.duration"},
            0, "", Value()},
        {"the old health prefix too", {"health.activity.steps"}, 0, "", Value()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QueryRows rows = query(c.variables);
        ASSERT_EQ(int(rows.size()), c.rows);
        // These cases have no key or first value to compare, and front() on an empty list is
        // undefined.
        if (c.rows == 0)
            continue;
        EXPECT_EQ(rows.front().value(c.key), c.first)
            << rows.front().value(c.key).toDisplayString().toStdString();
        EXPECT_EQ(rows.front().value(u"integration").toString(), QStringLiteral("apple_health"));
    }
    // One variable in the old form empties the whole set, although sleep.duration alone is valid;
    // this matches the refused queries above.
    EXPECT_TRUE(
        getAppleHealthDataTypesFromVariables({"sleep.duration", "apple_health.sleep.duration"})
            .isEmpty());
    EXPECT_EQ(getAppleHealthDataTypesFromVariables({"sleep.duration", "training.duration"}),
        (QSet<QString> {"sleep", "training"}));
}

// The session is stored without any heart rate. Asking for the minimum must still return its row,
// rather than drop the workout because the one requested value is missing.
TEST_F(AppleHealthMetricQueriesTest, a_workout_row_is_returned_for_the_minimum_heart_rate_alone)
{
    auto r = db->execute(
        QStringLiteral(
            "INSERT INTO training_sessions (id, type, integration, start_time, end_time, "
            "duration_seconds) VALUES ('w1', 'RUNNING', 'apple_health', ?, ?, 1800)"),
        {DateTime::local(2024, 5, 2, 18), DateTime::local(2024, 5, 2, 18, 30)});
    ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    const QueryRows rows = query({"training.hr_min"});
    ASSERT_EQ(rows.size(), 1u);
    // The key has to be present and hold null; a row without the key would not do.
    EXPECT_TRUE(rows.front().contains(u"training.hr_min"));
    EXPECT_TRUE(rows.front().value(u"training.hr_min").isNull());
    EXPECT_EQ(rows.front().value(u"domainType").toString(), QStringLiteral("training"));
}

} // namespace
} // namespace velmora
