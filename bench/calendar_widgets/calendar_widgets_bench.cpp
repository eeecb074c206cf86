// The basic calendar at a busy month: 300 completed and 60 planned sessions, three sleep metrics
// a day and 200 tags fetched and turned into day records and session lists as the worker does
// it; the month grid of that month laid out and painted; a week of 100 blocks laid out and
// painted, the whole day grid at once.
#include "core/foundation/logger.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"
#include "views/calendar_widgets/basic_calendar_query_controller.h"
#include "views/calendar_widgets/basic_calendar_time_views.h"
#include "views/calendar_widgets/basic_calendar_widget.h"
#include "views/calendar_widgets/progress_calendar_widget.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

class SilentLogger final : public Logger
{
public:
    void log(Level, const QString &, const QString &, const QString &) override { }
};

const QDate kMonth(2026, 3, 1);

// Holds the data of the month and the sources that serve it. The trainings source captures `this`,
// so the object must stay at one address for as long as the sources are used.
struct BusyMonth
{
    QTemporaryDir dir;
    BasicCalendarSources sources;
    std::vector<ValueMap> trainings;
    BasicCalendarConfiguration configuration;

    BusyMonth()
    {
        // i % 31 deals the sessions out over the month: the first 21 days get ten each and the
        // other ten days get nine. Start hours run from 6 to 19, and every third session is
        // cycling.
        for (int i = 0; i < 300; ++i) {
            const DateTime start
                = DateTime::fromLocalDate(kMonth.addDays(i % 31), QTime(6 + i % 14, 5));
            trainings.push_back(ValueMap {{"training.id", QStringLiteral("t%1").arg(i)},
                {"training.type", i % 3 ? "running" : "cycling"}, {"training.start_time", start},
                {"training.duration", 1800 + 60 * (i % 60)}, {"training.distance", 8000.0 + i}});
        }
        // Ignores the requested range and returns a copy of all 300 rows, so the caller's period
        // does not change how much data comes back.
        sources.trainings
            = [this](const DateTime &, const DateTime &,
                  const TrainingRangeQueryOptions &) -> Result<std::vector<ValueMap>> {
            return trainings;
        };
        // Both repositories work on the same temporary directory, so planned sessions and
        // templates are really read from files.
        auto templates = std::make_shared<FileTrainingSessionTemplateRepository>(dir.path());
        auto planned = std::make_shared<FilePlannedTrainingSessionRepository>(dir.path());
        for (int i = 0; i < 10; ++i) {
            TrainingSessionTemplate t;
            t.id = QStringLiteral("tpl%1").arg(i);
            t.title = QStringLiteral("Workout %1").arg(i);
            t.totalTimePlanned = 1.25;
            t.tssPlanned = 70;
            (void)templates->saveTemplate(t);
        }
        // 60 sessions over 31 days put two on each of the first 29 days and one on the last two.
        // Each of the ten templates is used six times, and the ids must match those saved above.
        for (int i = 0; i < 60; ++i) {
            PlannedTrainingSession p;
            p.id = QStringLiteral("p%1").arg(i);
            p.templateId = QStringLiteral("tpl%1").arg(i % 10);
            p.scheduledDate = DateTime::fromLocalDate(kMonth.addDays(i % 31), QTime(17, 30));
            p.createdDate = p.scheduledDate;
            (void)planned->savePlannedSession(p);
        }
        sources.templates = templates;
        sources.plannedSessions = planned;
        // Tag i points at training t<i> and uses the same i % 31 for its day, so a tag falls on
        // the day of its own session. The first 200 trainings get one tag each. The list is built
        // anew on every call.
        sources.tags = [](const DateTime &, const DateTime &) -> Result<std::vector<TagModel>> {
            std::vector<TagModel> tags;
            for (int i = 0; i < 200; ++i) {
                TagModel t;
                t.id = QStringLiteral("tag%1").arg(i);
                t.tagTypeCode = QStringLiteral("type%1").arg(i % 7);
                t.startDay = DateTime::fromLocalDate(kMonth.addDays(i % 31));
                t.sessionId = QStringLiteral("t%1").arg(i);
                t.color = QStringLiteral("#FF8E24AA");
                tags.push_back(t);
            }
            return tags;
        };
        // One row per day carries all three metrics, so 31 rows give 93 values. The column names
        // must equal the metric keys selected below.
        sources.readers.sleep = [](const MetricReadRequest &) -> Result<QueryRows> {
            QueryRows rows;
            for (int d = 0; d < 31; ++d)
                rows.push_back(
                    ValueMap {{"date", DateTime::fromLocalDate(kMonth.addDays(d), QTime(7, 0))},
                        {"sleep.average_hrv", 40 + d}, {"sleep.lowest_heart_rate", 45},
                        {"sleep.score", 80.5}, {"integration", "oura"}});
            return rows;
        };
        for (const char *m : {"sleep.average_hrv", "sleep.lowest_heart_rate", "sleep.score"}) {
            VelmoraVariable v;
            v.key = QString::fromLatin1(m);
            v.metric = QString::fromLatin1(m);
            v.name = QString::fromLatin1(m);
            configuration.selectedMetrics.push_back(v);
        }
    }
};

// Built on first use and then shared, so the files are written once and the directory stays until
// the program ends. Callers ask for it before their timed loop, which keeps the setup out of the
// result.
BusyMonth &busyMonth()
{
    static BusyMonth month;
    return month;
}

void BM_MonthOfSessionsFetchedAndTransformed(benchmark::State &state)
{
    BusyMonth &m = busyMonth();
    SilentLogger log;
    const BasicCalendarFetchInput input {m.configuration, {},
        basicCalendarPeriod(BasicCalendarViewMode::month, true, DateTime::fromLocalDate(kMonth))};
    size_t sessions = 0;
    for (auto _ : state) {
        BasicCalendarFetchOutcome out = runBasicCalendarFetch(m.sources, input, log);
        // Reset on each pass so that the counter reports the sessions of one fetch, not the sum
        // over all iterations.
        sessions = 0;
        for (const auto &[day, list] : out.sessionsByDate)
            sessions += list.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["sessions"] = double(sessions);
}
BENCHMARK(BM_MonthOfSessionsFetchedAndTransformed)->Unit(benchmark::kMillisecond);

// Renders a widget that was never shown into an image of its own size. The painter is declared
// after the image and so ends before the image is destroyed, as Qt requires.
void paint(QWidget &w)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    w.render(&p);
}

void BM_MonthGridLaidOutAndPainted(benchmark::State &state)
{
    BusyMonth &m = busyMonth();
    SilentLogger log;
    // Fetched once before the loop: this benchmark times the grid alone, not the reading behind
    // it.
    const BasicCalendarFetchOutcome out = runBasicCalendarFetch(m.sources,
        {m.configuration, {},
            basicCalendarPeriod(
                BasicCalendarViewMode::month, true, DateTime::fromLocalDate(kMonth))},
        log);
    // Flattens the day records into the shape MonthView takes, a list of name and value pairs for
    // each date.
    CalendarMetricsByDate metrics;
    for (const BasicCalendarDayData &d : out.dayData)
        for (const ValueMap &v : d.variables)
            metrics[d.date].push_back({v["name"].toString(), v["value"]});
    // A copy, because the month is shared with the other benchmark and must keep its
    // configuration.
    BasicCalendarConfiguration c = m.configuration;
    c.startOnMonday = true;
    for (auto _ : state) {
        // A new view on each pass makes the layout part of the measurement. Qt applies the style
        // when a widget is first shown, so the hidden view has to be polished by hand.
        MonthView view(c, kMonth, out.sessionsByDate, metrics);
        view.resize(900, 640);
        view.ensurePolished();
        paint(view);
    }
}
BENCHMARK(BM_MonthGridLaidOutAndPainted)->Unit(benchmark::kMillisecond);

// Spreads 100 sessions over seven days, 15 on Monday and Tuesday and 14 on the others, half
// completed and half planned.
void BM_WeekOfHundredBlocksLaidOutAndPainted(benchmark::State &state)
{
    const QDate monday(2026, 3, 16);
    CalendarSessionsByDate sessions;
    for (int i = 0; i < 100; ++i) {
        CalendarSession s;
        s.id = QStringLiteral("s%1").arg(i);
        s.sportType = i % 2 ? "running" : "run";
        s.title = QStringLiteral("Session %1").arg(i);
        s.isCompleted = i % 2;
        s.isPlanned = !s.isCompleted;
        // i / 7 moves each later session of a day one hour on, and long ones run into the next: i
        // = 45 lasts from 11:15 to 12:20, while i = 52 on the same day starts at 12:04. The layout
        // therefore has overlaps to solve.
        s.startTime = {5 + (i / 7) % 16, (i * 7) % 60};
        s.duration = Duration::minutes(20 + i % 70);
        s.tss = 50;
        s.splitCount = 3;
        sessions[DateTime::fromLocalDate(monday.addDays(i % 7))].push_back(s);
    }
    // The whole day grid is painted once, every block in it, with the header above it.
    for (auto _ : state) {
        TimeBasedWeekView view(true, monday, sessions);
        view.resize(900, 640);
        view.ensurePolished();
        // Rendering the scroll area's content directly paints its full height; rendering the view
        // would show only the part inside the 640-pixel window.
        QWidget *grid = view.scrollArea()->widget();
        grid->resize(880, 1440);
        QImage image(880, 1440, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        grid->render(&p);
        benchmark::DoNotOptimize(image);
    }
    // A separate view, built after the timed loop, only to report how many blocks the layout
    // produced.
    state.counters["blocks"] = double(TimeBasedWeekView(true, monday, sessions).blocks().size());
}
BENCHMARK(BM_WeekOfHundredBlocksLaidOutAndPainted)->Unit(benchmark::kMillisecond);

// A new set of 365 inputs reaches the year grid: keyed by day once, laid out and painted.
void BM_YearGridOf365InputsLaidOutAndPainted(benchmark::State &state)
{
    ProgressCalendarWidget::Inputs in;
    in.configuration.calendarType = CalendarType::yearly;
    in.configuration.startOnMonday = true;
    in.dateRange = {DateTime::local(2025, 1, 1), DateTime::local(2025, 12, 31, 23, 59, 59)};
    for (int i = 0; i < 365; ++i) {
        ProgressCalendarInput p;
        p.date = DateTime::local(2025, 1, 1).addDays(i);
        // 37 and 130 share no factor, so the values pass through all of 0 to 129 before repeating:
        // day 4 gives 148 % 130 = 18. Zero comes up on days 0, 130 and 260.
        p.value = (i * 37) % 130;
        in.inputs.push_back(p);
    }
    // One widget serves the whole run, so the loop measures handing over inputs and painting, not
    // construction.
    ProgressCalendarWidget view(in);
    view.resize(1000, 260);
    view.ensurePolished();
    for (auto _ : state) {
        view.setInputs(in);
        paint(view);
    }
    state.counters["cells"] = double(view.grid()->cells().size());
}
BENCHMARK(BM_YearGridOf365InputsLaidOutAndPainted)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
