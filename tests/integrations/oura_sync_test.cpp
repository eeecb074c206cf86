/*
 * Runs the Oura sync against the fake service and checks what it leaves behind: rows in the main
 * and sample stores, reporter lines, snackbars and log entries. Each test first sets which days
 * hold data and which collections fail, then calls sync() with a range and reads the results back.
 * The expected texts rest on ranges being cut into 28-day chunks, walked from the newest to the
 * oldest. Reporter lines pile up over the runs of one test, so tests that sync more than once pick
 * out the part they mean.
 */
#include "features/integrations/oura/oura_sync.h"
#include "oura_fake_service.h"
#include "sync_stores_fixture.h"

namespace velmora {
namespace {

using test::OuraFakeService;

// These tables are counted under their plain names in a digest, while the sample tables below get
// the prefix "samples.".
const QStringList kOuraTables {"oura_sleeps", "oura_activity_summary", "oura_stress_entities",
    "oura_sensing_entities", "tags"};
const QStringList kSampleTables {"sleep_samples", "hr_samples", "activity_samples"};

class OuraSyncTest : public test::SyncStoresTest
{
protected:
    // Hands the fixture's client, stores, reporter, shell and logger to the sync. The outcome is
    // expected to be false even when a single domain fails, so such failures have to be looked for
    // in the reporter, the shell and the log.
    SyncOutcome sync(DateTimeRange range)
    {
        return ouraBaseSync(
            {*client, registry, *db, *sleepSamples, reporter, &shell, logger}, range);
    }
    // One heart rate sample an hour; the lower bound of 15 * 24 samples further down depends on
    // this number.
    OuraFakeService oura {backend, 24};
};

// 1 to 29 March is 28 days and fits one chunk; one day more makes two. The second chunk is not cut
// at the start of the range: it runs 28 days back from 2 March to 2 February, although the range
// starts on 1 March. Equal or reversed ends give no chunk, yet the sync still starts, reports and
// finishes.
TEST_F(OuraSyncTest, chunk_counts_and_status_lines)
{
    struct Case
    {
        DateTimeRange range;
        int chunks;
        QStringList firstStatuses;
    } cases[] = {
        {{DateTime::local(2025, 3, 1), DateTime::local(2025, 3, 29)}, 1,
            {"Initializing Oura sync...", "Syncing chunk 1/1 (1/3 - 29/3)"}},
        {{DateTime::local(2025, 3, 1), DateTime::local(2025, 3, 30)}, 2,
            {"Initializing Oura sync...", "Syncing chunk 1/2 (2/3 - 30/3)",
                "Syncing chunk 2/2 (2/2 - 2/3)"}},
        {{DateTime::local(2025, 3, 1), DateTime::local(2025, 3, 1)}, 0,
            {"Initializing Oura sync..."}},
        {{DateTime::local(2025, 3, 2), DateTime::local(2025, 3, 1)}, 0,
            {"Initializing Oura sync..."}},
    };
    oura.lastDay = QDate(1999, 1, 1); // no data: only the walk
    for (const Case &c : cases) {
        // The statuses are compared as a whole list, so those of the case before have to go first.
        reporter.statuses.clear();
        EXPECT_EQ(ouraChunkCount(c.range), c.chunks);
        EXPECT_FALSE(sync(c.range));
        EXPECT_EQ(reporter.statuses, c.firstStatuses);
    }
    const QStringList lines = reporter.lines();
    EXPECT_EQ(lines.front(), "start oura");
    EXPECT_EQ(lines.back(), "finish oura");
    EXPECT_EQ(lines[lines.size() - 2],
        "progress 0 sleep records synced"); // an empty range completes with 0
}

// The data covers 10 to 24 February, both included, which makes 15 days and, with two tags a day,
// 30 tags.
TEST_F(OuraSyncTest, a_range_lands_in_both_stores_and_an_overlapping_second_run_stores_the_same)
{
    oura.firstDay = QDate(2025, 2, 10);
    oura.lastDay = QDate(2025, 2, 24);
    EXPECT_FALSE(sync({DateTime::local(2025, 2, 1), DateTime::local(2025, 3, 1)}));
    const auto first = digest(kOuraTables, kSampleTables);
    EXPECT_EQ(first.at("oura_sleeps"), 15);
    EXPECT_EQ(first.at("oura_activity_summary"), 15);
    EXPECT_EQ(first.at("oura_stress_entities"), 15);
    EXPECT_EQ(first.at("oura_sensing_entities"), 15);
    EXPECT_EQ(first.at("tags"), 30);
    EXPECT_GT(first.at("samples.sleep_samples"), 0);
    // Only a lower bound: the heartrate collection alone brings 24 samples for each of the 15
    // days.
    EXPECT_GE(first.at("samples.hr_samples"), 15 * 24);
    EXPECT_GT(first.at("samples.activity_samples"), 0);
    EXPECT_TRUE(reporter.lines().contains("progress 15 sleep records synced"));

    // This range still covers all the days with data, so each record is fetched and saved again.
    // An equal digest shows that the second run added no rows.
    EXPECT_FALSE(sync({DateTime::local(2025, 2, 5), DateTime::local(2025, 2, 26)}));
    EXPECT_EQ(digest(kOuraTables, kSampleTables), first);
}

TEST_F(OuraSyncTest,
    sleep_progress_every_fifth_record_and_failed_saves_are_counted_and_logged_without_values)
{
    oura.firstDay = QDate(2025, 2, 20);
    oura.lastDay = QDate(2025, 2, 26); // 7 nights
    EXPECT_FALSE(sync({DateTime::local(2025, 2, 1), DateTime::local(2025, 2, 28)}));
    QStringList sleepLines;
    for (const QString &l : reporter.lines())
        if (l.contains("sleep records"))
            sleepLines << l;
    // Progress comes before the first record, then at the first and sixth, five apart, and once
    // more at the last. The closing line gives the number saved.
    EXPECT_EQ(sleepLines,
        (QStringList {"progress Syncing sleep records (0)", "progress Syncing sleep records (1)",
            "progress Syncing sleep records (6)", "progress Syncing sleep records (7)",
            "progress 7 sleep records synced"}));

    // One record among ten that cannot be saved.
    backend.onRequest(
        "GET", "/api/oura/proxy/v2/usercollection/sleep", [](const test::RecordedRequest &) {
            // From here on this handler answers for sleep in place of the fake service's own. The
            // fourth record has a number as its id and no bedtimes, and the other nine are
            // ordinary nights.
            QByteArrayList items;
            for (int d = 1; d <= 10; ++d)
                items << (d == 4
                        ? QByteArray(R"({"id":42,"day":"2025-02-04","average_heart_rate":61})")
                        : OuraFakeService::sleep(QDate(2025, 2, d)));
            return test::FakeResponse::json(200, "{\"data\":[" + items.join(',') + "]}");
        });
    reporter.statuses.clear();
    EXPECT_FALSE(sync({DateTime::local(2025, 2, 1), DateTime::local(2025, 2, 28)}));
    // The lines still hold the 7 from the first run, so the last match is the one to check. Nine
    // of the ten records were saved.
    EXPECT_EQ(
        reporter.lines().filter("sleep records synced").last(), "progress 9 sleep records synced");
    // The index counts from zero, so the record of 4 February is index 3. The log names the
    // record's id and its keys.
    EXPECT_TRUE(logger.contains(Logger::Level::Error,
        "Failed to save Oura sleep record at chunk 1/1 index=3 payload={id: 42, keys: [id, day, "
        "average_heart_rate"));
    // 61 is the rate in the broken record alone; the ordinary nights stay between 50 and 58 with
    // an average of 52.5, so a match would mean that a value was logged.
    for (const auto &[level, line] : logger.lines())
        EXPECT_FALSE(line.contains("61"))
            << line.toStdString(); // the heart rate stays out of the log
}

// After sleep, a chunk reports heart rate, activity, sensing data and stress in that order. Heart
// rate and sensing data share the label "sensing records", so the position tells which one failed:
// first for heartrate, third for daily_spo2. A tag failure has no progress line of its own and
// shows only as a warning. The count of 1 is not a number of days, since the first chunk holds
// several days with data.
TEST_F(OuraSyncTest, a_failing_domain_is_reported_failed_and_leaves_the_others_and_later_chunks)
{
    struct Case
    {
        QString failing;
        QStringList expected; // lines of the first chunk after its sleep
        const char *warning;
        const char *stored; // a table that still fills
    } cases[] = {
        {"enhanced_tag",
            {"progress 1 sensing records synced", "progress 1 activity summaries synced",
                "progress 1 sensing records synced"},
            "Failed to sync tags for period", "oura_activity_summary"},
        {"daily_activity",
            {"progress 1 sensing records synced", "progress activity summaries sync failed",
                "progress 1 sensing records synced"},
            "Failed to sync activity summaries for period", "tags"},
        {"heartrate",
            {"progress sensing records sync failed", "progress 1 activity summaries synced",
                "progress 1 sensing records synced"},
            "Failed to sync continuous HR data for period", "tags"},
        {"daily_spo2",
            {"progress 1 sensing records synced", "progress 1 activity summaries synced",
                "progress sensing records sync failed"},
            "Failed to sync sensing data for period", "tags"},
        {"daily_stress",
            {"progress 1 sensing records synced", "progress 1 activity summaries synced",
                "progress 1 sensing records synced", "progress Syncing stress records (0)",
                "progress stress records sync failed"},
            "Failed to sync stress data", "tags"},
    };
    oura.firstDay = QDate(2025, 1, 29); // a few days on each side of the chunks' edge
    oura.lastDay = QDate(2025, 2, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing.toStdString());
        oura.failing = QStringList {c.failing};
        // Marks where this case begins, because the reporter keeps the lines of earlier cases.
        const qsizetype before = reporter.lines().size();
        EXPECT_FALSE(
            sync({DateTime::local(2025, 1, 20), DateTime::local(2025, 3, 1)})); // two chunks
        const QStringList run = reporter.lines().mid(before);
        qsizetype at = 0; // the first report after the first chunk's nights
        while (at < run.size() && !run[at].contains("sensing"))
            ++at;
        // Stops the test here when no sensing line came, before the slice below is compared.
        ASSERT_LT(at, run.size());
        EXPECT_EQ(run.mid(at, c.expected.size()), c.expected);
        // The range of 40 days needs two chunks. The first goes back from 1 March to 1 February,
        // the second on to 4 January, and it has to run although a domain failed in the first.
        EXPECT_TRUE(run.contains("status Syncing chunk 2/2 (4/1 - 1/2)"));
        EXPECT_EQ(run.last(), "finish oura");
        EXPECT_TRUE(logger.contains(Logger::Level::Warning, c.warning));
        EXPECT_GT(count(c.stored), 0);
    }
}

// The fetch fails in both chunks of the 40-day range, so two snackbars are due. Their text is the
// sync's own wording, not the "down" in the service's answer.
TEST_F(OuraSyncTest, a_failed_sleep_fetch_reports_and_shows_its_message_once_per_chunk)
{
    oura.failing = QStringList {"sleep"};
    oura.firstDay = QDate(2025, 1, 29);
    oura.lastDay = QDate(2025, 2, 3);
    EXPECT_FALSE(sync({DateTime::local(2025, 1, 20), DateTime::local(2025, 3, 1)}));
    ASSERT_EQ(shell.snackbars.size(), 2u);
    EXPECT_EQ(shell.snackbars[0].first, "Error");
    EXPECT_EQ(shell.snackbars[0].second,
        "The Oura service is temporarily unavailable. Please try again.");
    EXPECT_TRUE(reporter.lines().contains("progress sleep records sync failed"));
    // The failed fetches count as nothing saved, and the closing total is still reported.
    EXPECT_EQ(reporter.lines().filter("sleep records").last(), "progress 0 sleep records synced");
    EXPECT_GT(count("oura_activity_summary"), 0); // the chunk went on
}

// The notice can follow from the status alone, as with 403 and an empty object, or from the
// errorCode, as with the expired token sent under status 400. A provider failure or a rate limit
// (429) is nothing the user can settle, so no snackbar is expected.
TEST_F(OuraSyncTest, stress_and_heart_rate_failures_that_need_the_user_show_one_notice_each)
{
    struct Case
    {
        const char *failing;
        int status;
        QByteArray body;
        const char *notice; // empty: no notice
    } cases[] = {
        {"daily_stress", 403, "{}", "You need to grant additional permissions for Oura"},
        {"daily_resilience", 400, R"({"errorCode":"integrationTokenExpired","message":"expired"})",
            "Your Oura connection has expired. Please reconnect."},
        {"heartrate", 401, R"({"errorCode":"integrationNotActive","message":"not connected"})",
            "Please connect your Oura account first"},
        {"daily_stress", 500, R"({"errorCode":"providerApiError"})", ""},
        {"heartrate", 429, "{}", ""},
    };
    oura.firstDay = QDate(2025, 2, 10);
    oura.lastDay = QDate(2025, 2, 12);
    for (const Case &c : cases) {
        // The status belongs in the trace because daily_stress and heartrate each appear twice.
        SCOPED_TRACE(std::string(c.failing) + " " + std::to_string(c.status));
        // The shell is shared by the cases, so old notices would spoil the count of one.
        shell.snackbars.clear();
        oura.failing = QStringList {c.failing};
        oura.failure = test::FakeResponse::json(c.status, c.body);
        (void)sync({DateTime::local(2025, 2, 1), DateTime::local(2025, 2, 20)}); // one chunk
        if (QByteArray(c.notice).isEmpty()) {
            EXPECT_TRUE(shell.snackbars.empty());
            continue;
        }
        // The size is asserted first, since reading the first entry of an empty list would be
        // undefined behaviour.
        ASSERT_EQ(shell.snackbars.size(), 1u);
        EXPECT_EQ(shell.snackbars[0].first, "Oura Sync Error");
        EXPECT_EQ(shell.snackbars[0].second, c.notice);
    }
}

} // namespace
} // namespace velmora
