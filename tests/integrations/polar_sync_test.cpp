/*
 * Runs the Polar sync against a fake HTTP backend and stores in a temporary folder, then checks
 * what was requested, reported, logged and stored. SetUp registers the endpoint answers, sync()
 * packs the fixture's services into one struct and calls polarBaseSync, and the tests read request
 * counts, reporter lines and row counts. The clock stands at 27 October 2025 and the synced ranges
 * are counted back from that day. A sync returns an optional error, so EXPECT_FALSE(sync(...))
 * means success.
 */
#include "features/integrations/polar/polar_sync.h"
#include "stores/training/data/training_session_repository.h"
#include "sync_stores_fixture.h"

#include "core/foundation/types/clock.h"

#include <QUrlQuery>

namespace velmora {
namespace {

using test::FakeResponse;
using test::RecordedRequest;

const QString kProxy = QStringLiteral("/api/polar/proxy/v3/");

// A chunk reaches back 28 calendar days from its end, and the next one ends on the day the former
// starts, so neighbours share that date. From 10 March 2025 the steps are 10 February and 13
// January, and the last chunk is cut at the requested start, 1 January. A start equal to or after
// the end gives no chunks.
TEST(PolarChunks, calendar_day_chunks_newest_first)
{
    struct Case
    {
        QDate start, end;
        std::vector<PolarChunk> chunks;
    } cases[] = {
        {{2025, 1, 1}, {2025, 3, 10},
            {{{2025, 2, 10}, {2025, 3, 10}}, {{2025, 1, 13}, {2025, 2, 10}},
                {{2025, 1, 1}, {2025, 1, 13}}}},
        {{2025, 3, 10}, {2025, 3, 10}, {}},
        {{2025, 3, 11}, {2025, 3, 10}, {}},
        {{2025, 2, 10}, {2025, 3, 10}, {{{2025, 2, 10}, {2025, 3, 10}}}},
        {{2025, 2, 9}, {2025, 3, 10},
            {{{2025, 2, 10}, {2025, 3, 10}}, {{2025, 2, 9}, {2025, 2, 10}}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(polarChunks(c.start, c.end), c.chunks) << c.start.toString().toStdString();
}

TEST(PolarChunks, the_training_window_is_28_calendar_days_also_across_a_clock_change)
{
    // The day after the autumn change: 28 x 86,400 s before midnight is 01:00 of the 28th day
    // before, so a chunk starting at that day's midnight must still count.
    EXPECT_TRUE(polarTrainingWindowIncludes(QDate(2025, 9, 29), QDate(2025, 10, 27)));
    // 28 September is 29 days back, one past the limit.
    EXPECT_FALSE(polarTrainingWindowIncludes(QDate(2025, 9, 28), QDate(2025, 10, 27)));
    EXPECT_TRUE(polarTrainingWindowIncludes(QDate(2025, 3, 10), QDate(2025, 3, 10)));
}

// Builds one day's JSON from the date alone, so a repeated request for a day gives the same bytes.
// The step sample at 10:00 is what puts rows into activity_samples.
QByteArray activityDay(QDate d)
{
    const QByteArray day = d.toString("yyyy-MM-dd").toUtf8();
    return R"({"date":")" + day + R"(","created":")" + day
        + R"(T23:00:00","calories":2500,"active-calories":600,)"
          R"("active-steps":8000,"duration":"PT1H","samples":{"steps":{"samples":[{"timestamp":")"
        + day + R"(T10:00:00","steps":120}]}}})";
}

class PolarSyncTest : public test::SyncStoresTest
{
protected:
    void SetUp() override
    {
        // The base must run first: it creates db and the sample store whose DuckDBService is
        // looked up in the registry on the next line.
        SyncStoresTest::SetUp();
        sessions = std::make_unique<TrainingSessionRepository>(*db, registry.find<DuckDBService>());
        // Makes a handler with one item for each day from `from` to `to`, both included, cut to
        // firstDay..lastDay. The flag is read at request time, so a test can switch a failure on
        // after SetUp.
        auto byRange = [this](QByteArray (*item)(QDate), test::Guarded<bool> *fail) {
            return [this, item, fail](const RecordedRequest &r) {
                if (fail->get())
                    return FakeResponse::json(500, R"({"errorCode":"providerApiError"})");
                const QUrlQuery q(r.query);
                QByteArrayList items;
                for (QDate d = QDate::fromString(q.queryItemValue("from"), "yyyy-MM-dd");
                     d.isValid() && d <= QDate::fromString(q.queryItemValue("to"), "yyyy-MM-dd");
                     d = d.addDays(1))
                    if (d >= firstDay.get() && d <= lastDay.get())
                        items << item(d);
                return FakeResponse::json(200, "[" + items.join(',') + "]");
            };
        };
        backend.onRequest(
            "GET", kProxy + "users/activities", byRange(&activityDay, &failActivities));
        backend.onRequest("GET", kProxy + "users/cardio-load/date",
            byRange(
                [](QDate d) {
                    return R"({"date":")" + d.toString("yyyy-MM-dd").toUtf8()
                        + R"(","cardio_load_status":"productive","cardio_load":55.5,"strain":40,"tolerance":60,"cardio_load_ratio":0.9})";
                },
                &failCardio));
        backend.on("GET", kProxy + "exercises", FakeResponse::json(200, "[]"));
        backend.on("GET", kProxy + "users/sleep", FakeResponse::json(200, R"({"nights":[]})"));
        backend.on("GET", kProxy + "users/nightly-recharge",
            FakeResponse::json(200, R"({"recharges":[]})"));
        backend.on("GET", kProxy + "users/continuous-heart-rate",
            FakeResponse::json(200, R"({"heart_rates":[]})"));
        for (const char *kind : {"bodytemperature", "skintemperature", "spo2"})
            backend.on("GET", kProxy + "users/biosensing/" + kind, FakeResponse::json(200, "[]"));
    }
    SyncOutcome sync(DateTimeRange range)
    {
        PolarSyncServices s {*client, registry, *db, *sleepSamples, reporter,
            [this](const TrainingSession &t) { return sessions->save(t); }, clock, logger};
        // No pacing, a wait that returns at once and a today taken from the fixed clock keep the
        // sleep part fast and independent of the real date.
        s.sleepOptions.pacing = std::chrono::milliseconds(0);
        s.sleepOptions.wait = [](std::chrono::milliseconds) {};
        s.sleepOptions.today = [this] { return clock.now().date(); };
        return polarBaseSync(s, range);
    }
    DateTimeRange daysBeforeToday(int days)
    {
        // The range ends at today's midnight, not at 9:30, so it runs between day starts: 28 days
        // before 27 October is 29 September.
        const DateTime today = clock.now().startOfDay();
        return {today.addDays(-days), today};
    }

    FixedClock clock {DateTime::local(2025, 10, 27, 9, 30)}; // the day after the autumn change
    std::unique_ptr<TrainingSessionRepository> sessions;
    test::Guarded<QDate> firstDay {QDate(2025, 10, 1)};
    test::Guarded<QDate> lastDay {QDate(2025, 10, 27)};
    test::Guarded<bool> failActivities {false};
    test::Guarded<bool> failCardio {false};
};

TEST_F(PolarSyncTest,
    a_28_day_range_ending_today_is_one_chunk_that_fetches_training_and_stores_the_same_twice)
{
    EXPECT_FALSE(sync(daysBeforeToday(28)));
    EXPECT_EQ(backend.requestCount(kProxy + "exercises"), 1);
    EXPECT_EQ(reporter.statuses,
        (QStringList {"Initializing Polar sync...", "Syncing chunk 1/1 (29/9 - 27/10)"}));
    EXPECT_EQ(reporter.lines().filter("progress").last(), "progress 1/1 stress records synced");
    const auto first
        = digest({"polar_activity_summary", "polar_cardio_load_entities"}, {"activity_samples"});
    // The range touches 29 dates, but the backend has data from 1 to 27 October, which makes 27
    // rows.
    EXPECT_EQ(first.at("polar_activity_summary"), 27);
    EXPECT_EQ(first.at("polar_cardio_load_entities"), 27);
    EXPECT_GT(first.at("samples.activity_samples"), 0);

    // The 20-day range lies inside the first one and the 40-day range contains it, so the same
    // days are fetched again. Equal counts show that a repeated day adds no second row.
    EXPECT_FALSE(sync(daysBeforeToday(20)));
    EXPECT_FALSE(sync(daysBeforeToday(40)));
    EXPECT_EQ(
        digest({"polar_activity_summary", "polar_cardio_load_entities"}, {"activity_samples"}),
        first);
}

TEST_F(PolarSyncTest, a_year_fetches_training_in_the_newest_chunk_only)
{
    EXPECT_FALSE(sync(daysBeforeToday(365)));
    EXPECT_EQ(backend.requestCount(kProxy + "exercises"), 1);
    // One initial status plus one for each chunk: 365 days make 13 chunks of 28 days (364) and one
    // for the remaining day.
    EXPECT_EQ(reporter.statuses.size(), 1 + 14);
    EXPECT_TRUE(logger.contains(
        Logger::Level::Info, "Polar training data can be fetched only from the past 28 days..."));
    // Chunks outside the training window still report training progress, so the count reaches 3
    // although exercises was requested once.
    EXPECT_TRUE(reporter.lines().contains("progress Syncing training sessions (3/14)"));
}

TEST_F(PolarSyncTest, a_failed_cardio_load_or_activity_save_ends_the_run_and_still_finishes)
{
    struct Case
    {
        const char *name;
        bool cardio, activities;
        // The 0 for a refused cardio load shows that cardio load comes before activities and that
        // its failure stops the run there.
        int activityRequests;
    } cases[] = {
        {"cardio load refused", true, false, 0},
        {"an activity day that cannot be saved", false, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        failCardio = c.cardio;
        // Takes the place of SetUp's ranged answer. The request itself succeeds, so the error
        // arises from the item's content, not from HTTP.
        if (c.activities)
            backend.on("GET", kProxy + "users/activities",
                FakeResponse::json(200, R"([{"date":"2025-10-20","calories":1}])"));
        const SyncOutcome outcome = sync(daysBeforeToday(60)); // three chunks: only the first runs
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(logger.contains(Logger::Level::Error, "Error syncing Polar data: "));
        EXPECT_EQ(backend.requestCount(kProxy + "users/activities"), c.activityRequests);
        // The counts agree when no status names a later chunk. 60 days make chunks of 28, 28 and 4
        // days, so a run that went on would add "Syncing chunk 2/3".
        EXPECT_EQ(reporter.lines().filter("status Syncing chunk").size(),
            reporter.lines().filter("status Syncing chunk 1/").size());
        // The reporter keeps the lines of both cases, so just the last two are compared.
        EXPECT_EQ(reporter.lines().mid(reporter.lines().size() - 2),
            (QStringList {"progress sleep records sync failed", "finish polar"}));
    }
}

} // namespace
} // namespace velmora
