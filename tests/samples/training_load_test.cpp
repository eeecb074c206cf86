/*
 * Saves sessions with effort scores to the DuckDB sample store and checks the daily efforts and
 * load averages computed from them. Most tests write through the normal sample writer, sometimes
 * alter the stored rows by SQL, and then read through TrainingLoadRepository or, on one
 * connection, through the two readers of session totals. A score is a running total within its
 * lap, so a session's total is the sum of its laps' last scores. Days are the user's local days,
 * and the expected values assume Helsinki time. The last two tests need no store.
 */
#include "sample_store_fixture.h"
#include "stores/samples/duckdb/training/session_effort_totals.h"
#include "stores/samples/duckdb/training/training_load_repository.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "support/newest_first_rows.h"

namespace velmora {
namespace {

using test::SampleStoreTest;

class TrainingLoadTest : public SampleStoreTest
{
protected:
    // Saves a session with one score at one time. That score is its lap's last, so the session's
    // total is the score itself. Saving under an id already used replaces that session. A failed
    // assertion here ends only this helper, and the calling test goes on.
    void effort(const QString &session, const DateTime &t, double score)
    {
        LapSampleMaps lap;
        lap.effortScoreSamples[t] = score;
        ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(
            *service, TrainingSessionSamples {session, {TrainingSubSessionSamples {{lap}}}})
                        .isSuccess());
    }
};

TEST_F(TrainingLoadTest, daily_effort_is_the_sum_of_the_sessions_of_the_users_local_day)
{
    effort("a", DateTime::local(2024, 5, 1, 8, 0), 80);
    effort("b", DateTime::local(2024, 5, 1, 18, 0), 120);
    // 22:30 UTC on 1 May is 01:30 on 2 May in Helsinki.
    effort("c", DateTime::utc(2024, 5, 1, 22, 30), 50);
    TrainingLoadRepository repo(*service);
    // Both bounds are local midnights, so 3 May is in the range by its first instant alone and
    // still gets an entry.
    auto efforts = repo.getDailyEfforts(DateTime::local(2024, 4, 30), DateTime::local(2024, 5, 3));
    ASSERT_TRUE(efforts.isSuccess()) << efforts.error().message.toStdString();
    // Every day of the range is present; a day without sessions counts 0.
    ASSERT_EQ(efforts.value().size(), 4u);
    EXPECT_DOUBLE_EQ(efforts.value().at(DateTime::local(2024, 4, 30)), 0);
    // 80 + 120 from the two sessions of that local day. Grouping by UTC day would add the 50 of
    // the third and give 250.
    EXPECT_DOUBLE_EQ(efforts.value().at(DateTime::local(2024, 5, 1)), 200);
    EXPECT_DOUBLE_EQ(efforts.value().at(DateTime::local(2024, 5, 2)), 50);
    EXPECT_DOUBLE_EQ(efforts.value().at(DateTime::local(2024, 5, 3)), 0);
}

TEST_F(TrainingLoadTest, a_sessions_total_adds_the_last_running_total_of_each_lap)
{
    // Two laps: running totals 2, 5, 9 then, starting again, 1, 4. The session's load is 9 + 4.
    const DateTime t0 = DateTime::local(2024, 5, 1, 9, 0);
    // The laps are ten seconds apart, so no time occurs in both. The fall from 9 to 1 ends the
    // first lap, and the lack of a further score ends the second.
    LapSampleMaps first, second;
    for (int k = 0; k < 3; ++k)
        first.effortScoreSamples[t0.add(Duration::seconds(k))]
            = std::vector<double> {2, 5, 9}[size_t(k)];
    for (int k = 0; k < 2; ++k)
        second.effortScoreSamples[t0.add(Duration::seconds(10 + k))]
            = std::vector<double> {1, 4}[size_t(k)];
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(
        *service, TrainingSessionSamples {"laps", {TrainingSubSessionSamples {{first, second}}}})
                    .isSuccess());
    // A second session on the same day shows that session totals are added up per day after the
    // laps have been added up per session.
    effort("later", DateTime::local(2024, 5, 1, 19, 0), 7);
    TrainingLoadRepository repo(*service);
    // The range ends at 23:00 of the day it starts on, so it touches one local day, hence the
    // single entry expected.
    auto efforts
        = repo.getDailyEfforts(DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 1, 23));
    ASSERT_TRUE(efforts.isSuccess()) << efforts.error().message.toStdString();
    ASSERT_EQ(efforts.value().size(), 1u);
    EXPECT_DOUBLE_EQ(efforts.value().at(DateTime::local(2024, 5, 1)), 9 + 4 + 7);
}

// The totals walked from the streamed rows equal the definition as one query over the store
// (the next stored score lower, or none, ends a lap), over sessions of uneven laps, a session
// whose rows are stored newest first, and one that starts before the range.
TEST_F(TrainingLoadTest, walked_totals_equal_the_query_over_the_stored_scores)
{
    const DateTime day = DateTime::local(2024, 5, 2, 6, 0);
    // Twelve sessions start 50 minutes apart, from 04:00 for n = 0 to 13:10 for n = 11, so some
    // lie on either side of the 06:00 to 12:00 range read below. They have one, two or three laps
    // in turn.
    for (int n = 0; n < 12; ++n) {
        std::vector<LapSampleMaps> laps(size_t(1 + n % 3));
        const DateTime t0 = day.add(Duration::minutes(50 * n - 120));
        // Counts on across the laps of a session, so that no two laps share a time; at a shared
        // time only the first lap's score would be stored.
        int second = 0;
        for (size_t l = 0; l < laps.size(); ++l) {
            // Starts again at 0 in each lap. The steps are between 0 and 1, so the total never
            // falls inside a lap and does fall at the start of the next, which is what marks the
            // lap's end. Steps of 0.25 are also exact in hundredths.
            double total = 0;
            for (int k = 0; k < 20 + n * 3 + int(l) * 7; ++k) {
                total += 0.25 * ((k * 7 + n) % 5);
                laps[l].effortScoreSamples[t0.add(Duration::seconds(second++))] = total;
            }
        }
        std::vector<LapSampleMaps> copy = laps;
        ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service,
            TrainingSessionSamples {
                QStringLiteral("s%1").arg(n), {TrainingSubSessionSamples {std::move(copy)}}})
                        .isSuccess());
    }
    // Session s5 starts at 08:10, inside the range, so its reversed rows do count in the
    // comparison.
    auto reversed = test::rewriteNewestFirst(
        *service, QStringLiteral("s5"), QStringLiteral("effort_score_e2"));
    ASSERT_TRUE(reversed.isSuccess()) << reversed.error().message.toStdString();

    const DateTime start = day, end = day.add(Duration::hours(6));
    // The inner SELECT picks sessions with at least one score in the range, but the scores are
    // then taken from the whole session. Filtering them by time instead would cut a lap at the
    // bound and count a running total that is not its last. MIN(t) is the session's first score,
    // which places it on a day.
    auto defined = service->executeWithConnection([&](DuckDBConnection &c) {
        return c.query(
            QStringLiteral(
                "WITH scored AS (SELECT duckdb_session_id AS sid, timestamp AS t, effort_score "
                "AS v, LEAD(effort_score) OVER (PARTITION BY duckdb_session_id ORDER BY "
                "timestamp) AS next_v FROM training_samples WHERE effort_score IS NOT NULL AND "
                "duckdb_session_id IN (SELECT DISTINCT duckdb_session_id FROM training_samples "
                "WHERE timestamp >= ? AND timestamp <= ? AND effort_score IS NOT NULL)) SELECT "
                "MIN(t), SUM(CASE WHEN next_v IS NULL OR next_v < v THEN v ELSE 0 END) FROM "
                "scored GROUP BY sid ORDER BY 1"),
            {Value(start), Value(end)});
    });
    ASSERT_TRUE(defined.isSuccess()) << defined.error().message.toStdString();
    const auto expected = DailyEffortAggregator::dailyEffortsFromSessionTotals(
        TrainingLoadRepository::parseSessionTotalRows(defined.value().rows), start, end);
    TrainingLoadRepository repo(*service);
    auto efforts = repo.getDailyEfforts(start, end);
    ASSERT_TRUE(efforts.isSuccess()) << efforts.error().message.toStdString();
    ASSERT_EQ(efforts.value().size(), expected.size());
    double sum = 0;
    // The sizes are equal and every expected day is looked up, so a day too many or too few fails
    // as well. The tolerance grows with the value but stays at 1e-9 for values below 1.
    for (const auto &[date, value] : expected) {
        ASSERT_TRUE(efforts.value().contains(date));
        EXPECT_NEAR(efforts.value().at(date), value, 1e-9 * std::max(1.0, value));
        sum += value;
    }
    // Two results of nothing but zeros would also agree, so this makes sure that real scores were
    // compared.
    EXPECT_GT(sum, 100);
}

// The load reads each session's stored total instead of walking the window's samples. For every
// shape a session takes against the window's bounds, for laps, for a session without scores, a
// session whose rows an older store holds newest first without a total, a total stored twice
// (a log replayed wrongly) and one missing, the stored totals give exactly the sessions and
// totals the walk gives; the reader does read them; a save and a delete replace and drop them.
TEST_F(TrainingLoadTest, stored_totals_give_the_sessions_and_totals_the_walk_gives)
{
    const DateTime start = DateTime::utc(2024, 5, 10, 12, 0);
    const DateTime end = DateTime::utc(2024, 5, 20, 12, 0);
    const Duration second = Duration::seconds(1), hour = Duration::hours(1),
                   day = Duration::days(1);
    // One session to store: its id, which also labels a failure, and for each lap the times and
    // running totals.
    struct Shape
    {
        const char *id;
        std::vector<std::vector<std::pair<DateTime, double>>> laps;
    };
    // A session belongs to the window when at least one of its scores lies within the bounds, both
    // included. Three of the thirteen do not: the one spanning the window without a score inside,
    // the one after the end and the one before the start.
    const std::vector<Shape> shapes = {
        {"inside", {{{start.add(day), 10}, {start.add(day).add(second), 20}}}},
        {"first score at the start", {{{start, 5}, {start.add(second), 7}}}},
        {"last score at the end", {{{end.subtract(second), 3}, {end, 9}}}},
        {"begins before the start on its day", {{{start.subtract(hour), 4}, {start.add(hour), 8}}}},
        {"begins the day before the start", {{{start.subtract(day), 4}, {start.add(hour), 8}}}},
        {"spans the window, no score inside", {{{start.subtract(hour), 4}, {end.add(hour), 8}}}},
        {"spans the window, one score inside",
            {{{start.subtract(hour), 4}, {start.add(day * 5), 6}, {end.add(hour), 8}}}},
        {"after the end on its day", {{{end.add(second), 50}}}},
        {"before the window", {{{start.subtract(day * 3), 50}}}},
        {"two laps",
            {{{start.add(day * 2), 2}, {start.add(day * 2).add(second), 9}},
                {{start.add(day * 2).add(second * 5), 1},
                    {start.add(day * 2).add(second * 6), 4}}}},
        {"newest first", {{{start.add(day * 3), 3}, {start.add(day * 3).add(second), 12}}}},
        {"total twice", {{{start.add(day * 4), 6}, {start.add(day * 4).add(second), 7}}}},
        {"total missing", {{{start.add(day * 6), 1}, {start.add(day * 6).add(second), 11}}}},
    };
    for (const Shape &shape : shapes) {
        std::vector<LapSampleMaps> laps(shape.laps.size());
        for (size_t l = 0; l < laps.size(); ++l)
            for (const auto &[t, v] : shape.laps[l])
                laps[l].effortScoreSamples[t] = v;
        ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service,
            TrainingSessionSamples {
                QString::fromLatin1(shape.id), {TrainingSubSessionSamples {std::move(laps)}}})
                        .isSuccess())
            << shape.id;
    }
    LapSampleMaps heartOnly;
    heartOnly.hrSamples[start.add(day)] = 120;
    ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*service,
        TrainingSessionSamples {
            QStringLiteral("no scores"), {TrainingSubSessionSamples {{heartOnly}}}})
                    .isSuccess());
    // One row for each of the 13 shapes and one for the session with heart rate only, so a session
    // without scores gets a row in this table too.
    EXPECT_EQ(count(QStringLiteral("training_sample_effort")), qsizetype(shapes.size()) + 1);
    // The tables of samples and totals are keyed by the store's own id, so this subquery looks it
    // up from the id the session was saved under.
    const QString storeId = QStringLiteral(
        "(SELECT duckdb_session_id FROM session_mapping WHERE sqlite_session_id = '%1')");
    ASSERT_TRUE(test::rewriteNewestFirst(
        *service, QStringLiteral("newest first"), QStringLiteral("effort_score_e2"))
                    .isSuccess());
    // The next two statements change only the table of totals. The samples stay as saved, so the
    // walk still gives the right answer to compare with.
    rows(QStringLiteral("INSERT INTO training_sample_effort SELECT * FROM training_sample_effort "
                        "WHERE duckdb_session_id = %1")
             .arg(storeId.arg(QStringLiteral("total twice"))));
    rows(QStringLiteral("DELETE FROM training_sample_effort WHERE duckdb_session_id = %1")
             .arg(storeId.arg(QStringLiteral("total missing"))));

    using Totals = std::vector<std::pair<DateTime, double>>;
    // Runs both readers on the same connection and bounds and returns the stored totals first, the
    // walked ones second. A failure of either is returned as the failure of the whole.
    auto both = [&](const DateTime &from, const DateTime &to) {
        return service->executeWithConnection(
            [&](DuckDBConnection &c) -> Result<std::pair<Totals, Totals>> {
                auto stored = scoredSessionTotals(c, from, to);
                if (stored.isFailure())
                    return stored.error();
                auto walked = walkedScoredSessionTotals(c, from, to);
                if (walked.isFailure())
                    return walked.error();
                return std::pair {stored.value(), walked.value()};
            });
    };
    struct Window
    {
        const char *name;
        DateTime from;
        DateTime to;
    };
    // The wider window takes in all thirteen shapes. The single instant meets only the score
    // placed exactly at the start. The last window, days 7 to 8, holds no score at all, so both
    // readers must give nothing there.
    const Window windows[] = {
        {"the window", start, end},
        {"a wider one", start.subtract(day * 5), end.add(day * 5)},
        {"one instant", start, start},
        {"inside the spanning sessions' gap", start.add(day * 7), start.add(day * 8)},
    };
    // Sorted copies are compared, so the readers may differ in order but not in a session, a total
    // or a duplicate.
    auto sorted = [](Totals t) {
        std::sort(t.begin(), t.end());
        return t;
    };
    for (const Window &w : windows) {
        auto got = both(w.from, w.to);
        ASSERT_TRUE(got.isSuccess()) << w.name << ": " << got.error().message.toStdString();
        EXPECT_EQ(sorted(got.value().first), sorted(got.value().second)) << w.name;
    }
    auto window = both(start, end);
    ASSERT_TRUE(window.isSuccess());
    // The 13 shapes less the three without a score in the window. The count keeps the comparisons
    // above from passing on two empty lists.
    EXPECT_EQ(window.value().second.size(), 10u);

    // The reader takes the stored total: a changed one shows.
    rows(QStringLiteral("UPDATE training_sample_effort SET total = total + 1000 WHERE "
                        "duckdb_session_id = %1")
             .arg(storeId.arg(QStringLiteral("inside"))));
    // Only the stored total was raised, so the sums must differ by exactly that 1000. A reader
    // that quietly walked the samples would show no difference.
    auto changed = both(start, end);
    ASSERT_TRUE(changed.isSuccess());
    double storedSum = 0, walkedSum = 0;
    for (const auto &[t, v] : changed.value().first)
        storedSum += v;
    for (const auto &[t, v] : changed.value().second)
        walkedSum += v;
    EXPECT_DOUBLE_EQ(storedSum - walkedSum, 1000);

    // A save replaces the total; a delete of the session's rows drops it.
    effort(QStringLiteral("inside"), start.add(day), 33);
    // The session now has the single score 33. Had the save left the raised total in place, the
    // two readers would disagree here.
    auto saved = both(start, end);
    ASSERT_TRUE(saved.isSuccess());
    EXPECT_EQ(sorted(saved.value().first), sorted(saved.value().second));
    // Goes through every table listed in kTrainingSampleTables in one transaction and stops at the
    // first failure. The session's row in session_mapping is not deleted.
    const VoidResult removed
        = service->executeInTransaction([&](DuckDBConnection &c) -> VoidResult {
              for (const char *table : kTrainingSampleTables)
                  if (VoidResult r
                      = c.execute(QStringLiteral("DELETE FROM %1 WHERE duckdb_session_id = %2")
                                      .arg(QLatin1String(table),
                                          storeId.arg(QStringLiteral("first score at the start"))));
                      r.isFailure())
                      return r;
              return {};
          });
    ASSERT_TRUE(removed.isSuccess()) << removed.error().message.toStdString();
    auto deleted = both(start, end);
    ASSERT_TRUE(deleted.isSuccess());
    EXPECT_EQ(sorted(deleted.value().first), sorted(deleted.value().second));
    // One fewer than the 10 before, as the deleted session had been in the window.
    EXPECT_EQ(deleted.value().second.size(), 9u);
}

TEST_F(TrainingLoadTest, bounds_are_inclusive_to_the_microsecond)
{
    const DateTime end = DateTime::utc(2024, 5, 1, 12, 0);
    effort("a", end, 10);
    // One microsecond past the end. If it were let in, the day would hold 109 instead of 10.
    effort("b", end.add(Duration::microseconds(1)), 99);
    TrainingLoadRepository repo(*service);
    auto efforts = repo.getDailyEfforts(end.subtract(Duration::hours(1)), end);
    ASSERT_EQ(efforts.value().size(), 1u);
    EXPECT_DOUBLE_EQ(efforts.value().begin()->second, 10);
}

TEST_F(TrainingLoadTest, days_without_efforts_count_as_zero_in_the_averages)
{
    effort("a", DateTime::local(2024, 5, 1, 8, 0), 100);
    TrainingLoadRepository repo(*service);
    auto data
        = repo.getTrainingLoadData(DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 8, 12));
    ASSERT_TRUE(data.isSuccess());
    const auto &atl = data.value().atl;
    // Every day of the lead-in and the window is present: 60 × 86400 s before local midnight
    // of 1 May lands on 23:00 of 1 March, across the spring-forward change.
    EXPECT_EQ(atl.begin()->first, DateTime::local(2024, 3, 1));
    EXPECT_EQ(atl.size(), 69u);
    // The smoothing factor of a 7-day exponential average, 2 / (7 + 1) = 0.25. After a lead-in of
    // zeros, an effort of 100 gives 25 on its day and 18.75 on the next, when nothing is added.
    const double k = 2.0 / 8;
    EXPECT_NEAR(atl.at(DateTime::local(2024, 5, 1)), 100 * k, 1e-9);
    EXPECT_NEAR(atl.at(DateTime::local(2024, 5, 2)), 100 * k * (1 - k), 1e-9);
    // The latest day is the window's last, 8 May, although it has no session; 1 May, the last day
    // with one, is not what is returned.
    const TrainingLoadSnapshot latest = data.value().getLatest();
    EXPECT_EQ(latest.date, DateTime::local(2024, 5, 8));
    EXPECT_DOUBLE_EQ(latest.dailyEffort, 0);
    EXPECT_NEAR(latest.tsb, latest.ctl - latest.atl, 1e-12);
}

TEST_F(TrainingLoadTest, empty_store_gives_zero_snapshot_and_closed_store_fails)
{
    FixedClock clock(DateTime::local(2024, 6, 1, 10));
    TrainingLoadRepository repo(*service, clock);
    auto latest = repo.getLatestTrainingLoad();
    ASSERT_TRUE(latest.isSuccess());
    EXPECT_DOUBLE_EQ(latest.value().atl, 0);
    // With no effort at all the ratio is 0 and not NaN, which would fail this comparison.
    EXPECT_DOUBLE_EQ(latest.value().acwr, 0);
    EXPECT_TRUE(DailyEffortAggregator::calculateTrainingLoad({}).getLatest().ctl == 0);

    service->close();
    // The repository reports the closed store as a failure and does not answer with empty days.
    auto failed = repo.getDailyEfforts(DateTime::local(2024, 1, 1), DateTime::local(2024, 2, 1));
    ASSERT_TRUE(failed.isFailure());
    EXPECT_EQ(failed.error().message, "DuckDB is not initialized");
}

TEST(TrainingLoadSnapshot, json_and_text_forms)
{
    // The values follow the order of the JSON keys below. The text form rounds to one decimal, so
    // 12.345 shows as 12.3 and -27.66 as -27.7.
    TrainingLoadSnapshot s {DateTime::local(2024, 5, 1), 80, 12.345, 40, -27.66, 0.31};
    EXPECT_EQ(s.toString(),
        "TrainingLoadSnapshot(date: 2024-05-01 00:00:00.000, ATL: 12.3, CTL: 40.0, TSB: -27.7)");
    const ValueMap json = s.toJson();
    EXPECT_EQ(json.keys(), (QStringList {"date", "dailyEffort", "atl", "ctl", "tsb", "acwr"}));
    // A local time is written without an offset or a Z.
    EXPECT_EQ(json["date"].toString(), "2024-05-01T00:00:00.000");
    EXPECT_TRUE(json["ctl"].isDouble());
}

TEST(TrainingLoadRows, unreadable_rows_are_skipped)
{
    // Two of the five rows are readable: the first, with a whole number as its total, and the
    // third, with its time as ISO text. The others have a time that cannot be read, a total that
    // is no number, and no total column.
    const auto totals = TrainingLoadRepository::parseSessionTotalRows(
        {{Value(DateTime::utc(2024, 5, 1, 6)), Value(3)}, {Value("not a time"), Value(5.0)},
            {Value("2024-05-02T10:00:00Z"), Value(7.5)},
            {Value(DateTime::utc(2024, 5, 3)), Value("x")}, {Value(DateTime::utc(2024, 5, 4))}});
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].first, DateTime::utc(2024, 5, 1, 6));
    EXPECT_DOUBLE_EQ(totals[0].second, 3);
    EXPECT_DOUBLE_EQ(totals[1].second, 7.5);
}

} // namespace
} // namespace velmora
