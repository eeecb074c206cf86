// The planning calendar at a busy month: 200 planned sessions in their file and 300 completed
// ones from the range query, loaded by the calendar state (its worker and its landing); that
// month laid out and painted; a week of 100 planned and 100 completed sessions laid out and
// painted, and laid out alone; a hover card built and shown beside a block. Aims: 100 ms,
// 150 ms, 100 ms, 16 ms.
#include "core/foundation/logger.h"
#include "features/planning/planned_training_session_repository.h"
#include "views/planning/planning_calendar_views.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// Generates plans and completed trainings for a month or a week and times the calendar state and
// views that show them. The fixture provides the services, a reload on the state brings the data
// in, and an event-loop wait holds the benchmark until the reload's callback has run. The view
// benchmarks load once before their loop, so they time building and drawing alone, while the
// loading benchmark repeats the reload. Painting goes into an image of fixed size, which keeps the
// amount of drawing the same from pass to pass.
class QuietLogger final : public Logger
{
public:
    void log(Level, const QString &, const QString &, const QString &) override { }
};

const QDate kMonth(2026, 3, 1);
const QDate kWeek(2026, 3, 9); // a Monday

// The trainings callback captures this, so the object must stay where it was built and outlive the
// states and contexts made from its services.
struct BusyCalendar
{
    QTemporaryDir dir;
    std::vector<ValueMap> trainings;
    PlanningCalendarServices services;

    BusyCalendar(QDate first, int days, int planned, int completed)
    {
        auto plans = std::make_shared<FilePlannedTrainingSessionRepository>(dir.path());
        std::vector<RecordWrite<PlannedTrainingSession>> writes;
        // Days and hours both come from i, so the spread depends on the day count. In the 31-day
        // month a day gets six or seven plans. In the week a day gets 14 or 15, and as 7 divides
        // 14 they share two start hours: day 0 has plans at 6:00 and 13:00 alone, which gives the
        // week layout many overlapping blocks.
        for (int i = 0; i < planned; ++i) {
            PlannedTrainingSession p;
            p.id = QStringLiteral("p%1").arg(i);
            p.templateId = QStringLiteral("tpl%1").arg(i % 10);
            p.scheduledDate
                = DateTime::fromLocalDate(first.addDays(i % days), QTime(6 + i % 14, 0));
            p.createdDate = p.scheduledDate;
            writes.push_back({p, false});
        }
        (void)plans->savePlannedSessions(writes);
        for (int i = 0; i < completed; ++i) {
            const DateTime start
                = DateTime::fromLocalDate(first.addDays(i % days), QTime(6 + i % 15, 10));
            // Keeps the fields in step: the end is 45 minutes after the start, matching the 2,700
            // s duration. The latest start is 20:10, so no training runs past midnight. Every
            // third one is cycling.
            trainings.push_back(ValueMap {{"training.id", QStringLiteral("t%1").arg(i)},
                {"training.start_time", start},
                {"training.end_time", start.add(Duration::minutes(45))},
                {"training.type", i % 3 ? "Running" : "Cycling"},
                {"training.duration", int64_t(2700)},
                {"training.hr_average", int64_t(140 + i % 30)}, {"training.distance", 8000.0 + i}});
        }
        services.calendar.plannedSessions = plans;
        // Ignores the requested range and returns a copy of the whole list. That fits as long as
        // the calendar is set to the period the data was built for, since the trainings all lie
        // within it.
        services.calendar.trainings
            = [this](const DateTime &, const DateTime &) -> Result<std::vector<ValueMap>> {
            return trainings;
        };
        services.dialogs.plannedSessions = plans;
    }
};

// Has no time limit, so done must become true through something the event loop delivers. The 5 ms
// cap returns control often enough to test it again.
void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_MonthOfSessionsLoaded(benchmark::State &state)
{
    BusyCalendar data(kMonth, 31, 200, 300);
    // Swallows log lines so that writing them does not add to the load time. Declared before the
    // calendar, which is given a reference to it.
    QuietLogger log;
    CalendarState calendar(data.services.calendar, nullptr, log);
    calendar.setCurrentDate(DateTime::fromLocalDate(kMonth));
    for (auto _ : state) {
        bool ended = false;
        // The callback writes to a local of this pass, so the wait below must see it run before
        // the pass ends.
        calendar.reloadCurrentView([&] { ended = true; });
        waitFor([&] { return ended; });
    }
    // Adds up the plans of all days in the month cache. 200 means they all landed; a smaller
    // counter means the timed load was incomplete.
    size_t planned = 0;
    for (const auto &[day, list] : calendar.cache(CalendarViewMode::month).planned)
        planned += list.size();
    state.counters["planned"] = double(planned);
}
BENCHMARK(BM_MonthOfSessionsLoaded)->Unit(benchmark::kMillisecond);

void BM_MonthLaidOutAndPainted(benchmark::State &state)
{
    BusyCalendar data(kMonth, 31, 200, 300);
    PlanningCalendarContext context(data.services);
    context.state()->setCurrentDate(DateTime::fromLocalDate(kMonth));
    bool ended = false;
    context.state()->reloadCurrentView([&] { ended = true; });
    waitFor([&] { return ended; });
    QImage image(1100, 760, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new view in each pass, so building and laying it out is timed along with the painting.
        // ensurePolished() applies the style, which a widget that is never shown would not have
        // received yet.
        MonthCalendarView view(&context, true);
        view.resize(image.size());
        view.ensurePolished();
        QPainter p(&image);
        view.render(&p);
    }
}
BENCHMARK(BM_MonthLaidOutAndPainted)->Unit(benchmark::kMillisecond);

void BM_WeekLaidOutAndPainted(benchmark::State &state)
{
    BusyCalendar data(kWeek, 7, 100, 100);
    PlanningCalendarContext context(data.services);
    context.state()->setCurrentDate(DateTime::fromLocalDate(kWeek));
    // Date and mode are set before the reload because it loads whatever view is current at that
    // moment.
    context.state()->setViewMode(CalendarViewMode::week);
    bool ended = false;
    context.state()->reloadCurrentView([&] { ended = true; });
    waitFor([&] { return ended; });
    QImage image(1100, 1500, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        WeekCalendarView view(&context);
        view.resize(image.size());
        QCoreApplication::processEvents(); // the slot layout of the new height
        QPainter p(&image);
        view.render(&p);
    }
}
BENCHMARK(BM_WeekLaidOutAndPainted)->Unit(benchmark::kMillisecond);

// The same week built and laid out, not painted: the blocks placed in their slots.
void BM_WeekLaidOut(benchmark::State &state)
{
    BusyCalendar data(kWeek, 7, 100, 100);
    PlanningCalendarContext context(data.services);
    context.state()->setCurrentDate(DateTime::fromLocalDate(kWeek));
    context.state()->setViewMode(CalendarViewMode::week);
    bool ended = false;
    context.state()->reloadCurrentView([&] { ended = true; });
    waitFor([&] { return ended; });
    size_t blocks = 0;
    for (auto _ : state) {
        WeekCalendarView view(&context);
        view.resize(1100, 1500);
        QCoreApplication::processEvents();
        // Forces any layout work still pending, so it is done inside the pass that caused it.
        view.layout()->activate();
        // Reset in each pass, so the counter gives the blocks of one view and not a running total.
        // With all sessions placed it is 100 + 100 = 200.
        blocks = 0;
        for (WeekDayColumn *c : view.columns())
            blocks += size_t(c->plannedBlocks().size() + c->completedTiles().size());
    }
    state.counters["blocks"] = double(blocks);
}
BENCHMARK(BM_WeekLaidOut)->Unit(benchmark::kMillisecond);

void BM_HoverCardShown(benchmark::State &state)
{
    BusyCalendar data(kWeek, 7, 1, 0);
    PlanningCalendarContext context(data.services);
    QWidget window;
    window.resize(1200, 800);
    // Declared after its parent so that it is destroyed first and leaves the window's child list.
    // In the other order the window would try to delete an object on the stack.
    QWidget anchor(&window);
    anchor.setGeometry(300, 200, 140, 60);
    window.show();
    PlannedTrainingSession session;
    session.id = QStringLiteral("p");
    session.scheduledDate = DateTime::fromLocalDate(kWeek, QTime(7, 0));
    session.notes = QStringLiteral("Easy first, then four fast kilometres");
    TrainingSessionTemplate t;
    t.title = QStringLiteral("Threshold intervals");
    t.workoutType = WorkoutType::run;
    t.description = QStringLiteral("Four by one kilometre at threshold pace");
    t.totalTimePlanned = 1.25;
    t.distancePlanned = 12000;
    t.tssPlanned = 80;
    t.structure.resize(5);
    // As large as a card may get, so a card of any allowed height is painted in full.
    QImage image(kHoverCardWidth, kHoverCardMaxHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto *card = new PlannedSessionHoverOverlay(session, t, &anchor, &context);
        QPainter p(&image);
        card->render(&p);
        p.end();
        state.PauseTiming();
        card->close();
        // No event loop runs here to carry out deletions queued by close(), so they are delivered
        // by hand. Otherwise closed cards would pile up under the later passes. The timer is
        // paused meanwhile, as taking a card down is not part of showing it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HoverCardShown)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
