// Wellness days of the service into the four intervals.icu tables of a real database.
#include "features/integrations/intervals/intervals_api_client.h"
#include "features/integrations/intervals/usecases/intervals_wellness_sync_service.h"
#include "stores/database/velmora_database.h"
#include "support/fake_backend.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// Table names with the columns rows() selects. The column order is the order of the values in the
// expected texts: for a stress of 2, fatigue of 4, soreness of 1 and mood of 2 the row ends in "2
// 4 1 2".
const std::pair<const char *, const char *> kTables[] = {
    {"intervals_stresses", "stress, fatigue, soreness, mood"},
    {"intervals_sensing_entities", "hrv, rhr, vo2max, hrv_sdnn, sp_o2"},
    {"intervals_sleeps", "sleep_secs, sleep_score, sleep_quality, avg_sleeping_h_r, readiness"},
    {"intervals_activity_metrics", "steps"},
};

// Runs the sync service against a fake server and a database file in a temporary directory. A test
// hands JSON to sync(), then compares the returned counts and the text from rows().
class IntervalsWellnessTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        db = std::make_shared<VelmoraDatabase>(path("db"));
        IntervalsClientOptions options;
        options.baseUrl = QUrl(backend.baseUrl());
        client = IntervalsApiClient::withCredentials(
            QStringLiteral("key"), QStringLiteral("i123"), options);
    }
    // Registers the answer before the service asks for it, and builds a new service for each run.
    // What carries over between two calls is therefore the database, the client, the backend and
    // the log, not state inside the service.
    WellnessSyncResult sync(const QByteArray &days)
    {
        backend.on("GET", "/athlete/i123/wellness", FakeResponse::json(200, days));
        return IntervalsWellnessSyncService(*client, log).syncWellness(*db, range);
    }
    /// Every stored row of the four tables as "table id: values", nulls as "-".
    QStringList rows()
    {
        QStringList out;
        for (const auto &[table, columns] : kTables) {
            auto r = db->select(QStringLiteral("SELECT id, %1 FROM %2 ORDER BY id")
                                    .arg(QLatin1String(columns), QLatin1String(table)));
            // An EXPECT and a continue stand here because the method returns a list, and gtest's
            // ASSERT macros need a function returning void. A failed table is reported and adds no
            // rows.
            EXPECT_TRUE(r.isSuccess());
            if (r.isFailure())
                continue;
            for (const ValueMap &row : r.value()) {
                QStringList values;
                // The id is left out of the values because it is already part of the row's prefix.
                for (const auto &[key, value] : row)
                    if (key != QLatin1String("id"))
                        values << (value.isNull() ? QStringLiteral("-") : value.toDisplayString());
                out << QStringLiteral("%1 %2: %3")
                           .arg(QLatin1String(table), row.value(u"id").toString(),
                               values.join(u' '));
            }
        }
        return out;
    }
    void clear()
    {
        // An ASSERT that fails in here leaves only this method, not the test that called it.
        for (const auto &[table, columns] : kTables)
            ASSERT_TRUE(
                db->execute(QStringLiteral("DELETE FROM ") + QLatin1String(table)).isSuccess());
    }

    FakeBackend backend;
    RecordingLogger log;
    std::shared_ptr<VelmoraDatabase> db;
    std::unique_ptr<IntervalsApiClient> client;
    // Both ends appear in the request as plain dates, here oldest=2024-03-01 and
    // newest=2024-03-31.
    const DateTimeRange range {DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 31)};
};

TEST_F(IntervalsWellnessTest, each_day_fills_the_tables_it_has_values_for)
{
    struct Case
    {
        const char *name;
        QByteArray days;
        // The first number counts the days received, even those that store nothing: a day with
        // only its id gives 1 and then zeros. The next four count the days saved per table.
        WellnessSyncResult counts; // processed, stress, sensing, sleep, activityMetrics, errors
        QStringList rows;
    };
    // Errors are counted in two ways. A day without an id that has steps and a mood gives two
    // errors, one per table it would fill. A day with 12.5 steps gives one error and is dropped
    // whole: its valid mood of 4 is not stored either, so the stress count stays 0 while the days
    // before and after it are saved. Readiness goes to the sleep table, and an unknown field such
    // as weight is ignored.
    const Case cases[] = {
        {"no days", "[]", {0, 0, 0, 0, 0, 0}, {}},
        {"a day with only its id", R"([{"id":"2024-03-02"}])", {1, 0, 0, 0, 0, 0}, {}},
        {"only steps", R"([{"id":"2024-03-02","steps":8123}])", {1, 0, 0, 0, 1, 0},
            {"intervals_activity_metrics 2024-03-02: 8123"}},
        {"only a mood, kept as its text", R"([{"id":"2024-03-02","mood":3}])", {1, 1, 0, 0, 0, 0},
            {"intervals_stresses 2024-03-02: - - - 3"}},
        {"only the resting heart rate", R"([{"id":"2024-03-02","restingHR":52}])",
            {1, 0, 1, 0, 0, 0}, {"intervals_sensing_entities 2024-03-02: - 52.0 - - -"}},
        {"sleep under the service's names",
            R"([{"id":"2024-03-02","sleepSecs":27000,"sleepScore":81.5,"sleepQuality":2,"avgSleepingHR":48.25}])",
            {1, 0, 0, 1, 0, 0}, {"intervals_sleeps 2024-03-02: 27000 81.5 2 48.25 -"}},
        {"sleep under the snake-case names",
            R"([{"id":"2024-03-02","sleep_secs":25200,"sleep_quality":3}])", {1, 0, 0, 1, 0, 0},
            {"intervals_sleeps 2024-03-02: 25200 - 3 - -"}},
        {"a whole day",
            R"([{"id":"2024-03-03","sleepSecs":28800,"readiness":71.0,"fatigue":4,"stress":2,"soreness":1,"mood":2,
              "hrv":61.5,"restingHR":49,"vo2max":55.1,"hrvSDNN":70.2,"spO2":97.5,"steps":11000,"weight":70}])",
            {1, 1, 1, 1, 1, 0},
            {"intervals_stresses 2024-03-03: 2 4 1 2",
                "intervals_sensing_entities 2024-03-03: 61.5 49.0 55.1 70.2 97.5",
                "intervals_sleeps 2024-03-03: 28800 - - - 71.0",
                "intervals_activity_metrics 2024-03-03: 11000"}},
        {"a day without an id fails each table it would fill", R"([{"steps":10,"mood":1}])",
            {1, 0, 0, 0, 0, 2}, {}},
        {"a fractional step count skips that day only",
            R"([{"id":"2024-03-04","steps":100},{"id":"2024-03-05","steps":12.5,"mood":4},{"id":"2024-03-06","steps":300}])",
            {3, 0, 0, 0, 2, 1},
            {"intervals_activity_metrics 2024-03-04: 100",
                "intervals_activity_metrics 2024-03-06: 300"}},
        {"a text where a number belongs",
            R"([{"id":"2024-03-04","hrv":"high"},{"id":"2024-03-06","steps":1}])",
            {2, 0, 0, 0, 1, 1}, {"intervals_activity_metrics 2024-03-06: 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and reuse the same dates, so rows left by an earlier case
        // would show up in the next one's result.
        clear();
        // Comparing the texts makes a failure print all six counts at once.
        EXPECT_EQ(sync(c.days).toString(), c.counts.toString());
        EXPECT_EQ(rows().join(u'\n').toStdString(), c.rows.join(u'\n').toStdString());
    }
}

TEST_F(IntervalsWellnessTest, a_second_run_over_the_same_days_gives_the_same_rows_and_counts)
{
    // Builds 30 days, with a comma before each one but the first. Day 3 becomes id 2024-03-03 with
    // hrv 43, steps 5030, sleepSecs 25003 and stress 3. Every fourth day has a stress of 0, which
    // has to count as a value and not as a missing one.
    QByteArray days = "[";
    for (int d = 1; d <= 30; ++d)
        days += QStringLiteral(
            R"(%1{"id":"2024-03-%2","hrv":%3,"steps":%4,"sleepSecs":%5,"stress":%6})")
                    .arg(d == 1 ? "" : ",")
                    .arg(d, 2, 10, QLatin1Char('0'))
                    .arg(40 + d)
                    .arg(5000 + d * 10)
                    .arg(25000 + d)
                    .arg(d % 4)
                    .toUtf8();
    days += "]";
    const WellnessSyncResult first = sync(days);
    // The parentheses around the braced value are needed: without them the preprocessor would
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(first.toString(), (WellnessSyncResult {30, 30, 30, 30, 30, 0}.toString()));
    const QStringList stored = rows();
    // 30 days in each of four tables make 120 rows.
    EXPECT_EQ(stored.size(), 120);
    // The second run counts all days as saved again, although their rows exist already. Repeated
    // ids must neither add rows nor count as errors.
    EXPECT_EQ(sync(days), first);
    EXPECT_EQ(rows(), stored);
    EXPECT_EQ(backend.requestsTo("/athlete/i123/wellness").last().query,
        QStringLiteral("oldest=2024-03-01&newest=2024-03-31"));
}

TEST_F(IntervalsWellnessTest, a_failed_fetch_saves_nothing_and_counts_one_error)
{
    // The route is set here directly because sync() registers a 200 answer of its own.
    backend.on("GET", "/athlete/i123/wellness", FakeResponse::json(500, "{}"));
    const WellnessSyncResult r
        = IntervalsWellnessSyncService(*client, log).syncWellness(*db, range);
    // No day was received, so the processed count stays 0 and the failed request itself is the one
    // error.
    EXPECT_EQ(r.toString(), (WellnessSyncResult {0, 0, 0, 0, 0, 1}.toString()));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to fetch wellness data: Server error")));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(IntervalsWellnessTest, no_log_line_holds_a_health_value)
{
    // One day is stored and the other is rejected for its fractional steps, so the log lines of
    // both outcomes are covered.
    sync(R"([{"id":"2024-03-09","hrv":73.25,"steps":9876},{"id":"2024-03-10","steps":1.5}])");
    // With an empty log the loop below would pass without having checked anything.
    ASSERT_FALSE(log.lines().empty());
    for (const char *value : {"73.25", "9876", "1.5"})
        EXPECT_FALSE(log.contains(QString::fromLatin1(value))) << value;
}

} // namespace
} // namespace velmora::test
