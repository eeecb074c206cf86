// The sleep explorer over ten years of nights (3,650, one a day, two sources): the page built,
// its nights loaded, grouped by month and shown and painted at 1100 x 860; and one filter
// keystroke, from the end of its pause to the list filtered, rebuilt and painted.
// Aims: 200 ms and 16 ms.
#include "core/foundation/common/background_work.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "stores/database/velmora_database.h"
#include "views/sleep_explorer/sleep_explorer_page.h"
#include "views/sleep_explorer/sleep_explorer_side_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// A store of ten years of nights is filled on first use and shared by both benchmarks, which open
// the explorer page over it. The first builds a new page in each round and follows it from
// construction to a painted image. The second keeps one page and measures a filter change in three
// parts: filtering, event handling and painting. No outer event loop runs, so both turn the Qt
// queue by hand until loading ends, and once more for what is still pending.
struct TenYearsOfNights
{
    // Declared before the database, so this struct lets go of its share of it before the directory
    // is removed.
    QTemporaryDir dir;
    std::shared_ptr<VelmoraDatabase> db;

    TenYearsOfNights()
    {
        db = std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("data")));
        std::vector<TableRow> garmin, polar;
        // This is the end of night 0, not its start: that night begins at 23:00 on 31 December
        // 2014 and is dated 1 January 2015.
        const DateTime first = DateTime::local(2015, 1, 1, 7, 0);
        for (int d = 0; d < 3650; ++d) {
            const DateTime end = first.addDays(d);
            const DateTime start = end.add(Duration::seconds(-8 * 3600));
            // Odd nights go to Polar and even ones to Garmin, 1825 each, so no date has both
            // sources.
            if (d % 2)
                polar.push_back(sleepRowFromColumns(VelmoraDatabase::polarSleeps(),
                    {{"date", sleepCalendarDateString(end)}, {"start_time", start},
                        {"end_time", end}, {"device_id", ""}, {"continuity", 3.0},
                        {"continuity_class", 3}, {"light_sleep", 14400}, {"deep_sleep", 5400},
                        {"rem_sleep", 6000}, {"unrecognized_sleep", 0},
                        {"sleep_score", 70 + d % 20}, {"total_interruption_duration", 400},
                        {"short_interruption_duration", 0}, {"long_interruption_duration", 0},
                        {"sleep_charde", 0}, {"sleep_goal", 0}, {"heart_rate_avg", 50 + d % 9}}));
            else
                garmin.push_back(sleepRowFromColumns(VelmoraDatabase::garminSleeps(),
                    {{"summary_id", QStringLiteral("g-%1").arg(d)},
                        {"calendar_date", sleepCalendarDateString(end)}, {"start_time", start},
                        {"end_time", end}, {"duration_in_seconds", 7 * 3600 + d % 3600},
                        {"deep_sleep_duration_in_seconds", 3600},
                        {"light_sleep_duration_in_seconds", 14400}, {"rem_sleep_in_seconds", 5400},
                        {"awake_duration_in_seconds", 600}, {"total_nap_duration_in_seconds", 0},
                        {"start_time_offset_in_seconds", 7200},
                        {"unmeasurable_sleep_in_seconds", 0}, {"sleep_levels_map", "{}"},
                        {"validation", "ENHANCED_FINAL"}}));
        }
        (void)db->insertBatch(garmin);
        (void)db->insertBatch(polar);
    }

    // Only the database is set, and the page shares its ownership; other services keep their
    // defaults.
    SleepExplorerServices services() const
    {
        SleepExplorerServices s;
        s.database = db;
        return s;
    }
};

TenYearsOfNights &nights()
{
    static TenYearsOfNights n;
    return n;
}

void paint(QWidget *w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    // Declared after the image, so the painter ends before the image it draws on is destroyed.
    QPainter p(&image);
    w->render(&p);
}

void BM_TenYearsLoadedGroupedAndShown(benchmark::State &st)
{
    for (auto _ : st) {
        SleepExplorerPageWithDrawer page(nights().services());
        page.resize(1100, 860);
        page.show();
        // The 1 ms cap makes each call return soon, so the loading state is asked again even while
        // events keep coming.
        while (page.state()->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::processEvents();
        paint(&page);
        // Night ends run from 1 January 2015 to 28 December 2024 and touch 120 months. Changing
        // the first date or the number of nights can change this figure.
        if (page.sideList()->visibleMonthKeys().size() != 120)
            st.SkipWithError("not every month is listed");
        benchmark::DoNotOptimize(page.sideList()->monthItems().size());
    }
    BackgroundWork::instance().drain();
}
BENCHMARK(BM_TenYearsLoadedGroupedAndShown)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FilterKeystrokeAfterItsPause(benchmark::State &st)
{
    SleepExplorerPageWithDrawer page(nights().services());
    page.resize(1100, 860);
    page.show();
    while (page.state()->isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QCoreApplication::processEvents();
    SleepExplorerSideList *list = page.sideList();
    // The first three texts narrow from a year to a month and the fourth switches to a source
    // name. Forty rounds apply each text ten times.
    const QString typed[] = {QStringLiteral("2019"), QStringLiteral("2019-0"),
        QStringLiteral("2019-07"), QStringLiteral("polar")};
    int i = 0;
    double a = 0, b = 0, c = 0;
    for (auto _ : st) {
        st.PauseTiming();
        // Setting the text is kept out of the timing; applyQueryNow() then filters at once,
        // without waiting for the typing pause.
        list->filterField()->setText(typed[i++ % 4]);
        st.ResumeTiming();
        QElapsedTimer t;
        t.start();
        list->applyQueryNow();
        a += t.nsecsElapsed();
        t.restart();
        // Runs what the filtering queued, so that this work is counted here and not in the paint
        // time.
        QCoreApplication::processEvents();
        b += t.nsecsElapsed();
        t.restart();
        // Only the side list is painted, not the whole page as in the load benchmark.
        paint(list);
        c += t.nsecsElapsed();
        benchmark::DoNotOptimize(list->visibleMonthKeys().size());
    }
    // The sums are in nanoseconds: 80,000,000 becomes 80 ms and then a mean of 2 ms. The 40 must
    // match the fixed iteration count in the registration below.
    st.counters["filter_ms"] = a / 1e6 / 40;
    st.counters["events_ms"] = b / 1e6 / 40;
    st.counters["paint_ms"] = c / 1e6 / 40;
    BackgroundWork::instance().drain();
}
BENCHMARK(BM_FilterKeystrokeAfterItsPause)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
} // namespace velmora
