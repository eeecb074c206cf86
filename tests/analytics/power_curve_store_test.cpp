#include "database/database_fixture.h"

#include "core/foundation/types/clock.h"
#include "features/analytics/power_curve/power_curve_comparison_cache.h"
#include "features/analytics/power_curve/power_curve_cp_model.h"
#include "features/analytics/power_curve/power_curve_repository.h"
#include "stores/database/training_session_deletion.h"

#include <map>

namespace velmora::test {
namespace {

struct StoredEffort
{
    const char *session;
    const char *sport;
    int duration;
    double watts;
    int day; // of January 2025, the session's start
};

DateTime januaryDay(int day)
{
    return DateTime::utc(2025, 1, day, 8);
}

// Every window of rows in the store, in an order that is neither by time nor by power.
const std::vector<StoredEffort> kStored = {
    {"s3", "cycling", 5, 390, 20},
    {"s1", "cycling", 5, 400, 1},
    {"s2", "cycling", 5, 400, 10}, // ties s1: the later session
    {"s4", "running", 5, 999, 30}, // another sport
    {"s1", "cycling", 60, 300, 1},
    {"s3", "cycling", 60, 300 + 1e-10, 20}, // a hair above s1, and later
    {"s4", "cycling", 60, 250, 30},
    {"s4", "cycling", 1200, 260, 30},
    {"s2", "cycling", 1200, 250, 10},
};

class PowerCurveStore : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const int64_t device = insertDevice();
        for (const char *id : {"s1", "s2", "s3", "s4"})
            insertSession(QString::fromLatin1(id), device);
        int n = 0;
        for (const StoredEffort &e : kStored) {
            auto done = db->execute(
                QStringLiteral("INSERT INTO power_best_efforts (id, session_id, sport_type, "
                               "duration_seconds, avg_power_w, effort_start_at, "
                               "session_start_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("e%1").arg(n++), QString::fromLatin1(e.session),
                    QString::fromLatin1(e.sport), e.duration, e.watts,
                    januaryDay(e.day).add(Duration::minutes(5)), januaryDay(e.day)});
            ASSERT_TRUE(done) << done.error().message.toStdString();
        }
    }
};

// A curve over a window holds each duration's best of the window's rides (ties to the later
// ride), as the summary of all of the window's rows would: the store hands back only the rows
// near each best.
TEST_F(PowerCurveStore, a_window_keeps_each_durations_best_ride)
{
    struct Case
    {
        const char *what;
        std::optional<int> fromDay, toDay;
        std::map<int, std::pair<QString, double>> expected; // duration: session, watts
    };
    const Case cases[] = {
        {"all time", {}, {}, {{5, {"s2", 400}}, {60, {"s3", 300 + 1e-10}}, {1200, {"s4", 260}}}},
        {"the first half", 1, 15, {{5, {"s2", 400}}, {60, {"s1", 300}}, {1200, {"s2", 250}}}},
        {"the second half", 15, 31,
            {{5, {"s3", 390}}, {60, {"s3", 300 + 1e-10}}, {1200, {"s4", 260}}}},
        {"from a day on, no end", 11, {},
            {{5, {"s3", 390}}, {60, {"s3", 300 + 1e-10}}, {1200, {"s4", 260}}}},
        {"up to a day, no start", {}, 10, {{5, {"s1", 400}}, {60, {"s1", 300}}}},
        {"a window without rides", 31, 40, {}},
    };
    PowerCurveRepository repository(*db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto from = c.fromDay ? std::optional(januaryDay(*c.fromDay)) : std::nullopt;
        const auto to = c.toDay ? std::optional(januaryDay(*c.toDay)) : std::nullopt;
        auto curve = repository.getCurve(QStringLiteral("Cycling"), from, to);
        ASSERT_TRUE(curve) << curve.error().message.toStdString();
        std::map<int, std::pair<QString, double>> got;
        for (const PowerCurvePoint &p : curve.value().points)
            got[p.durationSeconds] = {p.sessionId, p.avgPowerW};
        EXPECT_EQ(got, c.expected);

        // The same as summarising every row of the window.
        std::vector<PowerCurvePoint> all;
        for (const StoredEffort &e : kStored) {
            const DateTime start = januaryDay(e.day);
            if (QLatin1String(e.sport) != QLatin1String("cycling") || (from && start < *from)
                || (to && !(start < *to)))
                continue;
            all.push_back({e.duration, e.watts, QString::fromLatin1(e.sport),
                start.add(Duration::minutes(5)), QString::fromLatin1(e.session), start});
        }
        const PowerCurveSummary reference = summarizeBestEfforts(all);
        ASSERT_EQ(curve.value().points.size(), reference.points.size());
        for (size_t i = 0; i < reference.points.size(); ++i) {
            EXPECT_EQ(curve.value().points[i].sessionId, reference.points[i].sessionId);
            EXPECT_EQ(curve.value().points[i].effortStartAt, reference.points[i].effortStartAt);
        }
        EXPECT_EQ(curve.value().eftp, reference.eftp);
    }
}

// The power tile's sport when none is chosen: the one with the most rows, a tie to the sport
// stored first, none for an empty table.
TEST_F(PowerCurveStore, the_primary_sport_has_the_most_rows_and_ties_go_to_the_first_stored)
{
    struct Step
    {
        const char *deleteWhere;
        std::optional<QString> expected;
    };
    const Step steps[] = {
        {"0", QStringLiteral("cycling")}, // eight rows against one
        {"sport_type = 'cycling' AND id <> 'e0'", QStringLiteral("cycling")}, // one each
        {"id = 'e0'", QStringLiteral("running")},
        {"1", std::nullopt},
    };
    PowerCurveRepository repository(*db);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.deleteWhere);
        ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM power_best_efforts WHERE ")
            + QString::fromLatin1(step.deleteWhere)));
        auto primary = repository.getPrimarySportWithData();
        ASSERT_TRUE(primary) << primary.error().message.toStdString();
        EXPECT_EQ(primary.value(), step.expected);
    }
}

using Curve = std::map<int, std::pair<QString, double>>; // duration: session, watts

Curve curveOf(const PowerCurveSummary &summary)
{
    Curve out;
    for (const PowerCurvePoint &p : summary.points)
        out[p.durationSeconds] = {p.sessionId, p.avgPowerW};
    return out;
}

class PowerCurveComparisonKept : public PowerCurveStore
{
protected:
    // The cache is handed the database as the registry hands it, the same owner every time;
    // the fixture owns it.
    std::shared_ptr<VelmoraDatabase> shared()
    {
        if (!m_shared)
            m_shared = {db.get(), [](VelmoraDatabase *) {}};
        return m_shared;
    }

    Curve allTime(PowerCurveComparisonCache &cache, const Clock &clock)
    {
        auto got = cache.get(shared(), QStringLiteral("cycling"), clock);
        EXPECT_TRUE(got) << got.error().message.toStdString();
        return got ? curveOf(got.value().allTime) : Curve {};
    }

private:
    std::shared_ptr<VelmoraDatabase> m_shared;
};

// The curves are read once and kept until a commit changes the best efforts: a save's
// replacement and a session's delete show at once; a write the database never reported (by
// another instance over the file) does not, which is how the test sees that the first read was
// kept.
TEST_F(PowerCurveComparisonKept, until_a_save_or_a_delete_changes_the_best_efforts)
{
    PowerCurveComparisonCache cache;
    FixedClock clock(DateTime::utc(2025, 2, 1));
    EXPECT_EQ(allTime(cache, clock)[5], std::pair(QStringLiteral("s2"), 400.0));

    VelmoraDatabase aside(path(QStringLiteral("data")));
    // s4's 60 s cycling effort (e6) as a 5 s one of 500 W.
    auto written = aside.execute(QStringLiteral(
        "INSERT INTO power_best_efforts (id, session_id, sport_type, duration_seconds, "
        "avg_power_w, effort_start_at, session_start_at, created_at) SELECT 'x', session_id, "
        "sport_type, 5, 500, effort_start_at, session_start_at, created_at FROM "
        "power_best_efforts WHERE id = 'e6'"));
    ASSERT_TRUE(written) << written.error().message.toStdString();
    EXPECT_EQ(allTime(cache, clock)[5], std::pair(QStringLiteral("s2"), 400.0)) << "kept";

    PowerCurveRepository repository(*db);
    ASSERT_TRUE(repository.replaceSessionBestEfforts(QStringLiteral("s1"),
        {{5, 450, QStringLiteral("cycling"), januaryDay(1), QStringLiteral("s1"), januaryDay(1)}}));
    Curve saved = allTime(cache, clock);
    EXPECT_EQ(saved[5], std::pair(QStringLiteral("s4"), 500.0)) << "after a save";
    EXPECT_EQ(saved[60], std::pair(QStringLiteral("s3"), 300 + 1e-10));

    ASSERT_TRUE(deleteTrainingSessionWithDependents(*db, QStringLiteral("s4")));
    Curve deleted = allTime(cache, clock);
    EXPECT_EQ(deleted[5], std::pair(QStringLiteral("s1"), 450.0)) << "after a delete";
    EXPECT_EQ(deleted[1200], std::pair(QStringLiteral("s2"), 250.0));

    // A restore opens a new database: nothing kept for the old one is served for it.
    VelmoraDatabase restored(path(QStringLiteral("restored")));
    auto empty = cache.get({&restored, [](VelmoraDatabase *) {}}, QStringLiteral("cycling"), clock);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.value().allTime.points.empty());
}

// A kept comparison is the one a fresh read gives at every moment: a best leaves the last 90
// days at its second, a new year moves the previous season, a clock set back reads again.
TEST_F(PowerCurveComparisonKept, follows_the_clock_as_a_fresh_read_does)
{
    const DateTime s2Leaves = januaryDay(10).add(Duration::days(90)); // s2's 5 s best ages out
    const DateTime newYear = DateTime::utc(2026);
    const DateTime moments[]
        = {s2Leaves.subtract(Duration::minutes(1)), s2Leaves.add(Duration::seconds(30)),
            s2Leaves.add(Duration::minutes(2)), DateTime::utc(2025, 2, 1),
            newYear.subtract(Duration::minutes(1)), newYear.add(Duration::minutes(1))};
    PowerCurveComparisonCache cache;
    PowerCurveRepository repository(*db);
    FixedClock clock(moments[0]);
    for (const DateTime &at : moments) {
        SCOPED_TRACE(at.toIso8601String().toStdString());
        clock.set(at);
        auto kept = cache.get(shared(), QStringLiteral("Cycling"), clock);
        auto fresh = repository.getComparisonCurves(QStringLiteral("cycling"), clock);
        ASSERT_TRUE(kept && fresh);
        EXPECT_EQ(curveOf(kept.value().allTime), curveOf(fresh.value().allTime));
        EXPECT_EQ(curveOf(kept.value().last90Days), curveOf(fresh.value().last90Days));
        EXPECT_EQ(curveOf(kept.value().previousYear), curveOf(fresh.value().previousYear));
    }
    // The moments did move the curves, so the comparison above saw every change.
    clock.set(moments[1]);
    EXPECT_EQ(curveOf(cache.get(shared(), QStringLiteral("cycling"), clock).value().last90Days)[5],
        std::pair(QStringLiteral("s3"), 390.0));
    clock.set(moments[5]);
    EXPECT_EQ(
        curveOf(cache.get(shared(), QStringLiteral("cycling"), clock).value().previousYear)[5],
        std::pair(QStringLiteral("s2"), 400.0));
}

} // namespace
} // namespace velmora::test
