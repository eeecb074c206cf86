// The basic calendar's records, its periods and its fetch over scripted training rows and the
// real planned-session and template files: grouping, templates, metrics, flags, failures and
// overlapping fetches.
#include "core/foundation/common/background_work.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"
#include "features/planning/workout_template.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "views/calendar_widgets/basic_calendar_query_controller.h"

#include <QMutex>
#include <QWaitCondition>

#include <atomic>

namespace velmora::test {
namespace {

// One completed training as the query returns it: flat column names as keys, the duration in
// seconds and a fixed distance of 5000. The start time is what places the row on a day.
ValueMap trainingRow(const QString &id, const QString &type, const DateTime &start, int seconds)
{
    return ValueMap {{"training.id", id}, {"training.type", type}, {"training.start_time", start},
        {"training.duration", seconds}, {"training.distance", 5000.0}};
}

VelmoraWidgetSpecV2 calendarDoc(BasicCalendarPresentation p, VelmoraTimeRange range)
{
    WidgetLayout layout;
    return VelmoraWidgetSpecV2(QStringLiteral("cal-1"), QStringLiteral("Calendar"),
        WidgetKind::visualization, layout, nullptr, std::make_shared<BasicCalendarPresentation>(p),
        range);
}

// Ends at 23:59 on the 31st, while calendar periods end at the midnight that starts their last
// day; the tests below rely on the range being normalised to 31 March 00:00.
VelmoraTimeRange march2026()
{
    return VelmoraTimeRange(DateTime::local(2026, 3, 1), DateTime::local(2026, 3, 31, 23, 59),
        VelmoraTimeRangeQuickSelection::custom);
}

/// Throws on every read: a planned-session file that cannot be read at all.
class BrokenPlannedStore final : public AbstractPlannedTrainingSessionRepository
{
public:
    // Reads throw instead of returning a failure, because the two list reads have no error value
    // in their return type. The fetch has to catch the exception itself.
    std::vector<PlannedTrainingSession> getPlannedSessions() override { throw fail(); }
    VoidResult savePlannedSession(const PlannedTrainingSession &) override { return {}; }
    VoidResult updatePlannedSession(const PlannedTrainingSession &) override { return {}; }
    VoidResult savePlannedSessions(
        const std::vector<RecordWrite<PlannedTrainingSession>> &) override
    {
        return {};
    }
    VoidResult deletePlannedSession(const QString &) override { return {}; }
    std::vector<PlannedTrainingSession> getPlannedSessionsForDateRange(
        const DateTime &, const DateTime &) override
    {
        throw fail();
    }
    std::optional<PlannedTrainingSession> getSessionByIntegrationId(
        const QString &, const QString &) override
    {
        return std::nullopt;
    }
    int subscribe(RecordListListener<PlannedTrainingSession>) override { return 0; }
    void unsubscribe(int) override { }

private:
    static std::runtime_error fail() { return std::runtime_error("disk gone"); }
};

// Runs the fetch against real planned-session and template files in a temporary folder, while
// trainings come from the rows vector. Tests change rows, sources or the stores first and then
// call fetch, which works on them as they stand at that moment.
class BasicCalendarFetch : public TempDirTest
{
protected:
    void SetUp() override
    {
        planned = std::make_shared<FilePlannedTrainingSessionRepository>(path());
        templates = std::make_shared<FileTrainingSessionTemplateRepository>(path());
        sources.plannedSessions = planned;
        sources.templates = templates;
        sources.trainings
            = [this](const DateTime &start, const DateTime &end,
                  const TrainingRangeQueryOptions &) -> Result<std::vector<ValueMap>> {
            asked.push_back({start, end});
            // The end is the start of the last day, so a day is added to include it: with an end
            // of 31 March 00:00, a row at 18:00 on the 31st is kept and one at 00:00 on 1 April is
            // not.
            std::vector<ValueMap> out;
            for (const ValueMap &r : rows)
                if (!r["training.start_time"].toDateTime().isBefore(start)
                    && r["training.start_time"].toDateTime().isBefore(end.addDays(1)))
                    out.push_back(r);
            return out;
        };
    }

    // Stores a session through the real repository. When the ASSERT fails it leaves only this
    // helper; the calling test goes on with the session missing.
    void plan(const QString &id, const QString &templateId, const DateTime &when)
    {
        PlannedTrainingSession s;
        s.id = id;
        s.templateId = templateId;
        s.scheduledDate = when;
        s.createdDate = when;
        ASSERT_TRUE(planned->savePlannedSession(s).isSuccess());
    }

    BasicCalendarFetchOutcome fetch(BasicCalendarConfiguration config, DateTimeRange range)
    {
        return runBasicCalendarFetch(sources, {config, {}, range}, log);
    }

    std::shared_ptr<FilePlannedTrainingSessionRepository> planned;
    std::shared_ptr<FileTrainingSessionTemplateRepository> templates;
    BasicCalendarSources sources;
    std::vector<ValueMap> rows;
    std::vector<DateTimeRange> asked;
    RecordingLogger log;
};

} // namespace

TEST(BasicCalendarRecords, MapFormsAndTexts)
{
    CalendarSession s;
    s.id = "a";
    s.date = DateTime::local(2026, 3, 4, 7, 5);
    s.sportType = "running";
    s.title = "running";
    s.duration = Duration::minutes(90);
    s.isCompleted = true;
    s.startTime = TimeOfDay::of(s.date);
    // 90 minutes after 7:05 gives 8:35. The map writes hours and minutes without leading zeros,
    // hence "7:5", and the duration in seconds, 90 * 60 = 5400.
    s.endTime = TimeOfDay::of(s.date.add(*s.duration));
    const ValueMap map = s.toMap();
    EXPECT_EQ(map["startTime"].toString(), "7:5");
    EXPECT_EQ(map["endTime"].toString(), "8:35");
    EXPECT_EQ(map["duration"].toInt(), 5400);
    EXPECT_TRUE(map["color"].isNull());

    CalendarSession p;
    p.isPlanned = true;
    p.isCompleted = true;
    EXPECT_TRUE(p.toMap().value(QStringLiteral("endTime")).isNull());
    EXPECT_TRUE(p.toMap().value(QStringLiteral("duration")).isNull());
    EXPECT_TRUE(p.toString().contains("sessionType: CalendarSessionType.planned"));

    // Lists compare by content.
    CalendarSession a = s, b = s;
    a.richTags = {{"hard", 0xFF000000}};
    b.richTags = {{"hard", 0xFF000000}};
    EXPECT_EQ(a, b);
    b.richTags[0].name = "easy";
    EXPECT_NE(a, b);

    const std::vector<std::pair<Value, QString>> values {{Value(42), "42"}, {Value(7.5), "7.5"},
        {Value(5.0), "5.0"}, {Value("N/A"), "N/A"}, {Value(), "null"}};
    for (const auto &[v, text] : values)
        EXPECT_EQ(calendarValueText(v), text);
    EXPECT_EQ((BasicCalendarMetric {"HRV", Value(51)}).toString(), "Metric(name: HRV, value: 51)");
}

TEST(BasicCalendarRecords, PeriodsHoldTheScopesStart)
{
    struct Case
    {
        BasicCalendarViewMode mode;
        bool monday;
        DateTime day;
        QDate first, last;
    };
    // 18 March 2026 is a Wednesday, so its week is 16 to 22 March from Monday and 15 to 21 March
    // from Sunday. The other rows cover a leap February, a week that crosses the year and a day
    // that is 25 hours long where the clocks change.
    const std::vector<Case> cases {
        {BasicCalendarViewMode::month, false, DateTime::local(2026, 3, 18, 15), QDate(2026, 3, 1),
            QDate(2026, 3, 31)},
        {BasicCalendarViewMode::month, true, DateTime::local(2024, 2, 10), QDate(2024, 2, 1),
            QDate(2024, 2, 29)},
        {BasicCalendarViewMode::week, true, DateTime::local(2026, 3, 18, 15), QDate(2026, 3, 16),
            QDate(2026, 3, 22)},
        {BasicCalendarViewMode::week, false, DateTime::local(2026, 3, 18, 15), QDate(2026, 3, 15),
            QDate(2026, 3, 21)},
        {BasicCalendarViewMode::week, true, DateTime::local(2026, 1, 1), QDate(2025, 12, 29),
            QDate(2026, 1, 4)},
        // The day daylight-saving time ends in Helsinki is one day.
        {BasicCalendarViewMode::day, false, DateTime::local(2025, 10, 26, 12), QDate(2025, 10, 26),
            QDate(2025, 10, 26)},
    };
    for (const Case &c : cases) {
        const DateTimeRange r = basicCalendarPeriod(c.mode, c.monday, c.day);
        // Both ends are local midnights and the end names the last day itself, not the day after;
        // code that queries up to it has to add the rest of that day.
        EXPECT_EQ(r.start, DateTime::fromLocalDate(c.first)) << c.day.toString().toStdString();
        EXPECT_EQ(r.end, DateTime::fromLocalDate(c.last)) << c.day.toString().toStdString();
    }
    // Both ends count, giving the 25th, 26th and 27th. In a zone where the clocks go back on the
    // 26th this span is 49 hours, so stepping by 24 hours would drift off midnight.
    EXPECT_EQ(
        calendarDaysOf({DateTime::local(2025, 10, 25), DateTime::local(2025, 10, 27)}).size(), 3u);

    // Rolling ranges show the period of today: a Wednesday in week view is its whole week.
    const FixedClock wednesday(DateTime::local(2026, 3, 18, 10));
    BasicCalendarConfiguration week;
    week.viewMode = BasicCalendarViewMode::week;
    week.startOnMonday = true;
    // A rolling range carries no dates of its own, so the clock decides the period; the fixed
    // Wednesday keeps the answer the same on every run.
    const WidgetQueryScope rolling {{},
        VelmoraTimeRange(
            std::nullopt, std::nullopt, VelmoraTimeRangeQuickSelection::pastRolling7days)};
    const DateTimeRange w = basicCalendarInitialRange(week, rolling, wednesday);
    EXPECT_EQ(w.start, DateTime::local(2026, 3, 16));
    EXPECT_EQ(w.end, DateTime::local(2026, 3, 22));
    // A fixed month range shows its whole month, later planned days included.
    const DateTimeRange m = basicCalendarInitialRange({}, {{}, march2026()}, wednesday);
    EXPECT_EQ(m.start, DateTime::local(2026, 3, 1));
    EXPECT_EQ(m.end, DateTime::local(2026, 3, 31));

    // Another presentation gives the defaults; an unknown view mode reads as month.
    EXPECT_EQ(basicCalendarConfigFromSpec(
                  VelmoraWidgetSpecV2(QStringLiteral("x"), QString(), WidgetKind::visualization, {},
                      nullptr, std::make_shared<ProgressCalendarPresentation>(), march2026())),
        BasicCalendarConfiguration());
    EXPECT_EQ(BasicCalendarPresentation::read(ValueMap {{"viewMode", "fortnight"}}).viewMode,
        BasicCalendarViewMode::month);
}

TEST_F(BasicCalendarFetch, SessionsPlannedSessionsAndTemplatesPerDay)
{
    TrainingSessionTemplate t;
    t.id = "tpl";
    t.title = "Tempo";
    t.workoutType = WorkoutType::run;
    // Planned time is in hours: 1.25 becomes the 75 minutes checked below. The two steps of the
    // structure become a split count of 2.
    t.totalTimePlanned = 1.25;
    t.tssPlanned = 80;
    t.structure = {WorkoutStep {}, WorkoutStep {}};
    ASSERT_TRUE(templates->saveTemplate(t).isSuccess());
    // Listed out of time order to show that the fetch does not sort, plus a row without a start
    // time, which has no day to go on and must be dropped.
    rows = {trainingRow("late", "cycling", DateTime::local(2026, 3, 4, 18), 3600),
        trainingRow("early", "running", DateTime::local(2026, 3, 4, 7, 5), 5400),
        ValueMap {{"training.id", "no-start"}, {"training.type", "running"}}};
    plan("p1", "tpl", DateTime::local(2026, 3, 28, 6, 30));
    // Names a template that was never saved; the session must still appear, with fallback texts
    // and no duration or splits. The next one lies outside the asked range and must not appear.
    plan("p2", "gone", DateTime::local(2026, 3, 28, 17));
    plan("outside", "tpl", DateTime::local(2026, 4, 2, 17));
    // Tags join to trainings by session id, so only "early" gets one although "late" is on the
    // same day. The custom name is shown in place of the code, and the colour text is parsed into
    // an ARGB number.
    sources.tags = [](const DateTime &, const DateTime &) {
        TagModel tag;
        tag.tagTypeCode = "hard";
        tag.customName = "Hard day";
        tag.sessionId = "early";
        tag.color = "0xFFE53935";
        tag.startDay = DateTime::local(2026, 3, 4);
        return Result<std::vector<TagModel>>(std::vector<TagModel> {tag});
    };

    const auto out = fetch({}, {DateTime::local(2026, 3, 1), DateTime::local(2026, 3, 31)});
    ASSERT_FALSE(out.failed);
    // Each day of the range has an entry, with or without sessions, while sessionsByDate holds
    // only days that have some. One read covers the whole range, not one per day.
    EXPECT_EQ(out.dayData.size(), 31u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].end, DateTime::local(2026, 3, 31));

    const auto &fourth = out.sessionsByDate.at(DateTime::local(2026, 3, 4));
    ASSERT_EQ(fourth.size(), 2u);
    EXPECT_EQ(fourth[0].id, "late"); // the query's order
    EXPECT_EQ(fourth[1].toMap().value(QStringLiteral("startTime")).toString(), "7:5");
    EXPECT_EQ(fourth[1].toMap().value(QStringLiteral("endTime")).toString(), "8:35");
    ASSERT_EQ(fourth[1].richTags.size(), 1u);
    EXPECT_EQ(fourth[1].richTags[0], (CalendarSessionTag {"Hard day", 0xFFE53935}));
    EXPECT_TRUE(fourth[0].richTags.empty());

    const auto &planned28 = out.sessionsByDate.at(DateTime::local(2026, 3, 28));
    ASSERT_EQ(planned28.size(), 2u);
    EXPECT_EQ(planned28[0].title, "Tempo");
    EXPECT_EQ(planned28[0].sportType, "run");
    EXPECT_EQ(planned28[0].duration, Duration::minutes(75));
    EXPECT_EQ(planned28[0].splitCount, 2);
    EXPECT_EQ(planned28[0].tss, 80.0);
    EXPECT_EQ(planned28[0].status, "scheduled");
    EXPECT_EQ(planned28[0].toMap().value(QStringLiteral("startTime")).toString(), "6:30");
    EXPECT_EQ(planned28[1].sportType, "other");
    EXPECT_EQ(planned28[1].title, "Planned Session");
    EXPECT_FALSE(planned28[1].duration);
    EXPECT_FALSE(planned28[1].splitCount);
    // Only 4 and 28 March have sessions, which shows that the row without a start and the April
    // plan added no keys.
    EXPECT_EQ(out.sessionsByDate.size(), 2u);

    // A flag that is off hides that kind of session.
    BasicCalendarConfiguration noPlanned;
    noPlanned.showPlannedSessions = false;
    const auto hidden
        = fetch(noPlanned, {DateTime::local(2026, 3, 1), DateTime::local(2026, 3, 31)});
    EXPECT_EQ(hidden.sessionsByDate.count(DateTime::local(2026, 3, 28)), 0u);
    BasicCalendarConfiguration noCompleted;
    noCompleted.showCompletedSessions = false;
    const auto onlyPlanned
        = fetch(noCompleted, {DateTime::local(2026, 3, 1), DateTime::local(2026, 3, 31)});
    EXPECT_EQ(onlyPlanned.sessionsByDate.count(DateTime::local(2026, 3, 4)), 0u);
    EXPECT_EQ(onlyPlanned.sessionsByDate.count(DateTime::local(2026, 3, 28)), 1u);
}

TEST_F(BasicCalendarFetch, MetricsEmptyRangesAndFailures)
{
    // Nothing selected and nothing stored: no days at all.
    const DateTimeRange week {DateTime::local(2026, 3, 16), DateTime::local(2026, 3, 22)};
    auto empty = fetch({}, week);
    EXPECT_FALSE(empty.failed);
    EXPECT_TRUE(empty.dayData.empty());
    EXPECT_TRUE(empty.sessionsByDate.empty());

    // Selected metrics without rows read "N/A" each, in the widget's order.
    BasicCalendarConfiguration config;
    VelmoraVariable hrv, rhr;
    hrv.key = "h";
    hrv.metric = "sleep.average_hrv";
    hrv.name = "HRV";
    rhr.key = "r";
    rhr.metric = "sleep.lowest_heart_rate";
    rhr.name = "RHR";
    config.selectedMetrics = {hrv, rhr};
    // Gives one row whatever is asked, dated Tuesday 17 March at 07:00 and without the heart-rate
    // column. So Monday has no row and must read N/A for both metrics, and Tuesday finds 48 under
    // its day despite the time of day.
    sources.readers.sleep = [](const MetricReadRequest &) -> Result<QueryRows> {
        return QueryRows {ValueMap {{"date", DateTime::local(2026, 3, 17, 7)},
            {"sleep.average_hrv", 48}, {"integration", "oura"}}};
    };
    auto withMetrics = fetch(config, week);
    ASSERT_EQ(withMetrics.dayData.size(), 7u);
    const auto &monday = withMetrics.dayData[0].variables;
    ASSERT_EQ(monday.size(), 2u);
    EXPECT_EQ(monday[0]["name"].toString(), "HRV");
    EXPECT_EQ(monday[0]["value"].toString(), "N/A");
    EXPECT_EQ(monday[1]["value"].toString(), "N/A");
    const auto &tuesday = withMetrics.dayData[1].variables;
    EXPECT_EQ(tuesday[0]["value"].toInt(), 48);

    // A planned-session store that cannot be read still shows the completed sessions.
    rows = {trainingRow("s", "running", DateTime::local(2026, 3, 18, 7), 1800)};
    // This store throws on read. The error is logged and the rest of the fetch goes on, so the
    // outcome does not count as failed.
    sources.plannedSessions = std::make_shared<BrokenPlannedStore>();
    auto rest = fetch({}, week);
    EXPECT_FALSE(rest.failed);
    EXPECT_EQ(rest.sessionsByDate.size(), 1u);
    EXPECT_TRUE(log.contains("Error fetching planned sessions: "));

    // A failing training read is the error state with nothing shown.
    sources.trainings = [](const DateTime &, const DateTime &,
                            const TrainingRangeQueryOptions &) -> Result<std::vector<ValueMap>> {
        return Failure(QStringLiteral("locked"));
    };
    auto failed = fetch({}, week);
    EXPECT_TRUE(failed.failed);
    EXPECT_TRUE(failed.dayData.empty());
    EXPECT_TRUE(log.contains("Error fetching calendar data: "));
}

TEST_F(BasicCalendarFetch, TheNewestRangeWinsAndADocumentResetsTheRange)
{
    QMutex mutex;
    QWaitCondition opened;
    bool open = false;
    rows = {trainingRow("march", "running", DateTime::local(2026, 3, 4, 7), 1800),
        trainingRow("april", "running", DateTime::local(2026, 4, 8, 7), 1800)};
    // Copied before the assignment below, so the wrapper calls the fixture's function and not
    // itself.
    auto inner = sources.trainings;
    sources.trainings
        = [&, inner](const DateTime &s, const DateTime &e, const TrainingRangeQueryOptions &o) {
              // The March read waits until April has landed, whichever worker starts first.
              if (s.toLocal().date().month() == 3) {
                  QMutexLocker lock(&mutex);
                  // A loop, not a single check: a wait can wake for no reason, and the flag also
                  // covers a release that came before this read started waiting. The mutex is free
                  // while waiting, so release can take it.
                  while (!open)
                      opened.wait(&mutex);
              }
              return inner(s, e, o);
          };
    const auto release = [&] {
        QMutexLocker lock(&mutex);
        open = true;
        opened.wakeAll();
    };
    // The order of declaration matters here. Locals are destroyed in reverse, so the controller
    // goes first, then the gate lets a parked read go, then the work object ends, all while the
    // mutex and condition are still alive.
    BackgroundWork work;
    // Opened on every way out, before the workers are drained.
    const std::shared_ptr<void> gate(nullptr, [&](void *) { release(); });
    BasicCalendarQueryController c(
        calendarDoc({}, march2026()), sources, &work, Clock::system(), &log);
    EXPECT_EQ(c.dateRange().start, DateTime::local(2026, 3, 1));
    // Starts the March read, which parks at the gate. Moving to April then starts a second read
    // while the first is unfinished, so the older result arrives last.
    c.fetchData();
    c.showPeriodOf(DateTime::local(2026, 4, 20));
    EXPECT_EQ(c.dateRange().start, DateTime::local(2026, 4, 1));
    EXPECT_EQ(c.dateRange().end, DateTime::local(2026, 4, 30));
    ASSERT_TRUE(waitUntil([&] { return c.sessionsByDate().count(DateTime::local(2026, 4, 8)); }));
    // First let March finish, then drain the workers, then deliver what they posted to this
    // thread. Only after all three would a late March result have shown up, so the check below
    // proves it was dropped.
    release();
    work.drain();
    QCoreApplication::processEvents();
    EXPECT_EQ(c.sessionsByDate().count(DateTime::local(2026, 3, 4)), 0u);
    EXPECT_FALSE(c.isLoading());

    // A new document brings the range back to its own period.
    BasicCalendarPresentation weekly;
    weekly.viewMode = BasicCalendarViewMode::week;
    weekly.startOnMonday = true;
    c.updateWidget(calendarDoc(weekly, march2026()));
    // 1 March 2026 is a Sunday, so the Monday-first week that holds the document's start begins on
    // 23 February. The April page chosen earlier is forgotten.
    EXPECT_EQ(c.dateRange().start, DateTime::local(2026, 2, 23));
    EXPECT_EQ(c.dateRange().end, DateTime::local(2026, 3, 1));
    ASSERT_TRUE(waitUntil([&] { return !c.isLoading(); }));
    work.drain();
}

} // namespace velmora::test
