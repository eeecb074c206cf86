// The calendar tile as the user gets it: imported sessions and a planned session on their days
// of the month grid, and a step to the previous month.
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"
#include "features/planning/workout_template.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/calendar_widgets/basic_calendar_query_controller.h"
#include "views/calendar_widgets/basic_calendar_widget.h"
#include "views/home/tiles/home_tile_factory.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_widget.h"

#include <QVBoxLayout>

namespace velmora::test {
namespace {

class CalendarComposition : public AppCompositionTest
{
protected:
    void TearDown() override
    {
        tileWindow.reset();
        settle();
        AppCompositionTest::TearDown();
    }

    QWidget *tileOf(const VelmoraWidgetSpecV2 &widget, QSize size)
    {
        tileWindow = std::make_unique<QWidget>();
        tileWindow->resize(size);
        auto *l = new QVBoxLayout(tileWindow.get());
        QWidget *tile = homeWidgetTileFactory(registry())(widget, QString(), tileWindow.get());
        l->addWidget(tile);
        tileWindow->show();
        return tile;
    }

    std::unique_ptr<QWidget> tileWindow;
};

BasicCalendarMonthDay *cellOf(BasicCalendarWithQuery *body, QDate day)
{
    if (!body || !body->calendar())
        return nullptr;
    for (auto *cell : body->calendar()->findChildren<BasicCalendarMonthDay *>())
        if (cell->date() == day)
            return cell;
    return nullptr;
}

} // namespace

TEST_F(CalendarComposition, a_calendar_tile_shows_imported_and_planned_sessions_on_their_days)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(21), 0);
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);

    // A planned session on the last day of the month, from a template in its file.
    auto templates = service<AbstractTrainingSessionTemplateRepository>();
    auto planned = service<AbstractPlannedTrainingSessionRepository>();
    ASSERT_NE(templates, nullptr);
    ASSERT_NE(planned, nullptr);
    TrainingSessionTemplate t;
    t.id = QStringLiteral("tempo");
    t.title = QStringLiteral("Tempo run");
    t.workoutType = WorkoutType::run;
    t.totalTimePlanned = 1.0;
    ASSERT_TRUE(templates->saveTemplate(t).isSuccess());
    const QDate lastDay = first.addMonths(1).addDays(-1);
    PlannedTrainingSession p;
    p.id = QStringLiteral("plan-1");
    p.templateId = t.id;
    p.scheduledDate = DateTime::fromLocalDate(lastDay, QTime(17, 30));
    p.createdDate = DateTime::nowLocal();
    ASSERT_TRUE(planned->savePlannedSession(p).isSuccess());

    auto presentation = std::make_shared<BasicCalendarPresentation>();
    presentation->startOnMonday = true;
    WidgetLayout layout;
    layout.width = 4;
    layout.height = 4;
    const VelmoraWidgetSpecV2 doc(QStringLiteral("calendar-tile"), QStringLiteral("Calendar"),
        WidgetKind::visualization, layout, nullptr, presentation,
        VelmoraTimeRange(DateTime::fromLocalDate(first),
            DateTime::fromLocalDate(today, QTime(23, 59)), VelmoraTimeRangeQuickSelection::custom));
    QWidget *tile = tileOf(doc, {640, 520});
    ASSERT_TRUE(qobject_cast<VelmoraWidgetWidget *>(tile));
    BasicCalendarWithQuery *body = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            body = tile->findChild<BasicCalendarWithQuery *>();
            return body && body->shownState() == "calendar" && cellOf(body, lastDay)
                && !cellOf(body, lastDay)->sessions().empty();
        },
        20000));
    EXPECT_EQ(body->calendar()->titleText(), calendarMonthTitle(today));

    // A run every morning of the imported days, a ride more on Sundays.
    for (QDate d = std::max(first, today.addDays(-20)); d <= today; d = d.addDays(1)) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        BasicCalendarMonthDay *cell = cellOf(body, d);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->sessions().size(), d.dayOfWeek() == 7 ? 2u : 1u);
        EXPECT_TRUE(cell->sessions().front().isCompleted);
    }
    const auto &plannedCell = cellOf(body, lastDay)->sessions();
    const auto plannedOne = std::find_if(plannedCell.begin(), plannedCell.end(),
        [](const CalendarSession &s) { return s.isPlanned; });
    ASSERT_NE(plannedOne, plannedCell.end());
    EXPECT_EQ(plannedOne->title, "Tempo run");
    EXPECT_EQ(plannedOne->duration, Duration::minutes(60));
    applyApplicationTheme(false);
    settle();
    saveGrab(tileWindow.get(), QStringLiteral("calendar-tile-640x520-light"));
    applyApplicationTheme(true);
    settle();
    saveGrab(tileWindow.get(), QStringLiteral("calendar-tile-640x520-dark"));
    applyApplicationTheme(false);

    // The previous month is fetched whole.
    body->calendar()->navigatePrevious();
    const QDate previous = first.addMonths(-1);
    ASSERT_TRUE(waitUntil([&] {
        return body->shownState() == "calendar" && body->calendar()
            && body->calendar()->titleText() == calendarMonthTitle(previous);
    }));
    EXPECT_EQ(body->controller()->dateRange().end, DateTime::fromLocalDate(first.addDays(-1)));
    if (today.addDays(-20) < first) {
        BasicCalendarMonthDay *cell = cellOf(body, first.addDays(-1));
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->sessions().empty());
    }
}

} // namespace velmora::test
