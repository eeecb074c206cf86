// The calendar state over a planned-session file and stand-in link and range queries: its
// first load, mode switches, navigation, removal, the newest load winning, and bad input (a
// training row without a start, a failing link query, a failing range query).
#include "core/foundation/common/background_work.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/session_links.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "views/planning/calendar_state.h"

#include <gtest/gtest.h>

#include <atomic>

namespace velmora::test {
namespace {

/// Link rows: the linked ids, or a failing query.
class StandInLinks final : public AbstractSessionLinkRepository
{
public:
    // Maps the planned session's id to the id of its training session.
    std::map<QString, QString> linked;
    // Affects only getLinkedTrainingSessions, the query that answers for many plans at once.
    bool fail = false;

    bool isPlannedSessionLinked(const QString &id) override { return linked.count(id) > 0; }
    bool isTrainingSessionLinked(const QString &) override { return false; }
    std::optional<QString> getLinkedTrainingSession(const QString &) override { return {}; }
    std::optional<QString> getLinkedPlannedSession(const QString &) override { return {}; }
    std::vector<SessionLink> getLinksForPlannedSession(const QString &) override { return {}; }
    std::vector<SessionLink> getLinksForTrainingSession(const QString &) override { return {}; }
    // Ignores the requested ids and returns the whole map, so a test should put in only the links
    // it wants to see.
    Result<std::map<QString, QString>> getLinkedTrainingSessions(const QStringList &) override
    {
        if (fail)
            return Failure(QStringLiteral("no such table: session_links"));
        return linked;
    }
    bool createSessionLinkIfUnlinked(const SessionLink &) override { return false; }
    bool createSessionLink(const SessionLink &) override { return false; }
    bool deleteSessionLink(const QString &) override { return false; }
};

class CalendarStateTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        plans = std::make_shared<FilePlannedTrainingSessionRepository>(path());
        links = std::make_shared<StandInLinks>();
        services.plannedSessions = plans;
        services.linking = std::make_shared<SessionLinkingService>(links, plans, nullptr);
        services.trainings
            = [this](const DateTime &start, const DateTime &end) -> Result<std::vector<ValueMap>> {
            // Counted before the failure check, so failing calls are included.
            ++rangeCalls;
            if (failRange)
                return Failure(QStringLiteral("database is locked"));
            std::vector<ValueMap> out;
            // The end is the last visible day and is included: with an end at 00:00 on 31 March, a
            // start is accepted until just before 00:00 on 1 April. A row without a start passes
            // the filter on purpose, because the calendar state has to meet it and skip it.
            for (const ValueMap &row : rows)
                if (!row["training.start_time"].isDateTime()
                    || (!row["training.start_time"].toDateTime().isBefore(start)
                        && row["training.start_time"].toDateTime().isBefore(end.addDays(1))))
                    out.push_back(row);
            return out;
        };
    }
    // The range function holds a pointer to this fixture. A load still running in the background
    // must finish before the members it reads are destroyed.
    void TearDown() override { BackgroundWork::instance().drain(); }

    void plan(const QString &id, const DateTime &when, const QString &templateId = "t1")
    {
        PlannedTrainingSession s;
        s.id = id;
        s.templateId = templateId;
        s.scheduledDate = when;
        s.createdDate = DateTime::nowLocal();
        ASSERT_TRUE(plans->savePlannedSession(s).isSuccess());
    }
    // Builds a row with the same dotted keys the calendar state reads. The duration of 1800
    // seconds matches the 30 minutes between start and end.
    static ValueMap run(const QString &id, const DateTime &start)
    {
        return {{"training.id", Value(id)}, {"training.start_time", Value(start)},
            {"training.end_time", Value(start.add(Duration::minutes(30)))},
            {"training.type", Value(QStringLiteral("Running"))},
            {"training.duration", Value(int64_t(1800))}};
    }
    // Needs a stored range and no load in progress, so that a reload under way is not mistaken for
    // a finished one.
    static bool loaded(const CalendarState &s, CalendarViewMode mode)
    {
        return s.cache(mode).loadedRange.has_value() && !s.cache(mode).isLoading;
    }

    std::shared_ptr<FilePlannedTrainingSessionRepository> plans;
    std::shared_ptr<StandInLinks> links;
    CalendarStateServices services;
    // A plain vector, so the tests fill it before they create the state that starts loading. The
    // counter and the failure flag are atomic because a test reads or changes them after loading
    // has begun.
    std::vector<ValueMap> rows;
    std::atomic<int> rangeCalls {0};
    std::atomic<bool> failRange {false};
    RecordingLogger log;
};

TEST_F(CalendarStateTest, loads_the_month_groups_by_day_and_switches_modes_once)
{
    const QDate today = QDate::currentDate();
    // Seven in the morning leaves room for the offsets below, at most three hours, without leaving
    // today.
    const DateTime morning = DateTime::fromLocalDate(today, QTime(7, 0));
    plan("p1", morning);
    plan("p2", morning.add(Duration::hours(2)));
    links->linked = {{"p2", "s1"}};
    rows = {
        run("s1", morning.add(Duration::minutes(5))), run("s2", morning.add(Duration::hours(3)))};
    CalendarState state(services, nullptr, log);
    EXPECT_EQ(state.viewMode(), CalendarViewMode::month);
    EXPECT_FALSE(loaded(state, CalendarViewMode::month)); // loads after the current turn
    ASSERT_TRUE(waitUntil([&] { return loaded(state, CalendarViewMode::month); }));
    EXPECT_EQ(state.cache(CalendarViewMode::month).loadedRange,
        calendarVisibleRange(CalendarViewMode::month, today));
    // Plans come in order of time, and only p2 has a link in the map, so the flags must be false
    // and then true.
    const auto planned = state.plannedSessionsForDate(today);
    ASSERT_EQ(planned.size(), 2u);
    EXPECT_EQ(planned[0].id, "p1");
    EXPECT_FALSE(planned[0].isLinked);
    EXPECT_TRUE(planned[1].isLinked);
    EXPECT_EQ(state.trainingSessionsForDate(today).size(), 2u);
    // A day far outside the loaded range gives an empty list and no error.
    EXPECT_TRUE(state.plannedSessionsForDate(today.addDays(400)).empty());

    // The first switch to week loads it; back to month does not load again.
    const int calls = rangeCalls;
    state.setViewMode(CalendarViewMode::week);
    ASSERT_TRUE(waitUntil([&] { return loaded(state, CalendarViewMode::week); }));
    EXPECT_EQ(rangeCalls, calls + 1);
    state.setViewMode(CalendarViewMode::month);
    // Waits for background work first, so that a range query running there is in the count before
    // it is compared.
    BackgroundWork::instance().drain();
    EXPECT_EQ(rangeCalls, calls + 1);

    // Today's range already shown: goToToday only notifies.
    int notices = 0;
    // Connected only now, so the notices of the loads above are not counted.
    QObject::connect(&state, &CalendarState::changed, [&] { ++notices; });
    const int loads = state.loadsStarted();
    state.goToToday();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(state.loadsStarted(), loads);

    // Removing drops the item from every mode and the day once empty; an unknown id notifies.
    state.removePlannedSession("p1");
    state.removePlannedSession("p2");
    EXPECT_TRUE(state.cache(CalendarViewMode::month).planned.empty());
    EXPECT_TRUE(state.cache(CalendarViewMode::week).planned.empty());
    state.removePlannedSession("nobody");
    // One notice from goToToday and one from each of the three removals, including the one for the
    // unknown id.
    EXPECT_EQ(notices, 4);
    // Removing plans leaves the training sessions alone, even s1, which was linked to p2.
    EXPECT_EQ(state.trainingSessionsForDate(today).size(), 2u);
}

TEST_F(CalendarStateTest, bad_rows_are_skipped_and_failing_queries_keep_or_unlink)
{
    const QDate today = QDate::currentDate();
    const DateTime morning = DateTime::fromLocalDate(today, QTime(7, 0));
    plan("p1", morning);
    // The link does exist, so an unlinked result below can only come from the failing query.
    links->linked = {{"p1", "s1"}};
    ValueMap noStart {
        {"training.id", Value(QStringLiteral("broken"))}, {"training.end_time", Value(morning)}};
    rows = {run("s1", morning), noStart};
    links->fail = true;
    CalendarState state(services, nullptr, log);
    ASSERT_TRUE(waitUntil([&] { return loaded(state, CalendarViewMode::month); }));
    // A failing link query shows every plan unlinked; the row without a start is skipped.
    ASSERT_EQ(state.plannedSessionsForDate(today).size(), 1u);
    EXPECT_FALSE(state.plannedSessionsForDate(today)[0].isLinked);
    ASSERT_EQ(state.trainingSessionsForDate(today).size(), 1u);
    EXPECT_EQ(state.trainingSessionsForDate(today)[0].id, "s1");
    // The bad row is reported once and costs only itself; the good row beside it is still shown.
    EXPECT_EQ(log.count(Logger::Level::Warning,
                  QStringLiteral("Failed to parse training session: Missing start time")),
        1);

    // A failing range query logs, clears loading without a notice and keeps the cache.
    failRange = true;
    int notices = 0;
    QObject::connect(&state, &CalendarState::changed, [&] { ++notices; });
    bool ended = false;
    // The callback must run after a failed load too, or whoever waits for the reload would wait
    // forever. With no notice sent, that callback is the only sign that the load has ended.
    state.reloadCurrentView([&] { ended = true; });
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(state.cache(CalendarViewMode::month).isLoading);
    // The failed reload leaves the earlier plans on show instead of emptying the calendar.
    EXPECT_EQ(state.plannedSessionsForDate(today).size(), 1u);
    EXPECT_TRUE(
        log.contains(QStringLiteral("Error loading calendar sessions: database is locked")));
}

TEST_F(CalendarStateTest, the_newest_load_of_a_mode_wins_and_answers_every_waiter)
{
    CalendarState state(services, nullptr, log);
    // The first load must be over before navigating, so that it does not mix with the ones started
    // below.
    ASSERT_TRUE(waitUntil([&] { return loaded(state, CalendarViewMode::month); }));
    // Quick navigation: three loads; the cache holds the last range and both reloads end.
    int ended = 0;
    state.navigateNext();
    state.reloadCurrentView([&] { ++ended; });
    state.navigateNext();
    state.reloadCurrentView([&] { ++ended; });
    // Both callbacks have to run, also the one whose load was overtaken by a newer one. Only then
    // is the cache compared.
    ASSERT_TRUE(waitUntil([&] { return ended == 2; }));
    const QDate twoAhead = QDate::currentDate().addMonths(2);
    // The range must be that of two months ahead. A late result for one month ahead must not
    // replace it, whatever order the loads finish in.
    EXPECT_EQ(state.cache(CalendarViewMode::month).loadedRange,
        calendarVisibleRange(CalendarViewMode::month, twoAhead));
    EXPECT_EQ(state.displayTitle(), calendarDisplayTitle(CalendarViewMode::month, twoAhead));
    // The current date is kept at midnight, whatever time of day the test runs.
    EXPECT_EQ(state.currentDate().time(), QTime(0, 0));
}

} // namespace
} // namespace velmora::test
