// The README's pictures, made from the program itself: the real start-up over a temporary HOME,
// three weeks of the project's reference sessions imported through "Import Training File…", and
// the home page, a ride's details and the planning page grabbed in both looks. Run by
// tools/readme-screenshots under Xvfb; not a test (CTest does not run it).
#include "core/foundation/common/session_details_opener.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/planning/planned_training_session.h"
#include "features/planning/planning_state.h"
#include "features/planning/workout_template.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/shell_kit/window/velmora_resizable_window.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/database/velmora_database.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/session_details/view/training_session_details.h"

#include <QDate>
#include <QTest>

namespace velmora::test {
namespace {

class ReadmeScreenshots : public AppCompositionTest
{
protected:
    void grabBoth(QWidget *widget, const QString &name)
    {
        auto theme = service<ThemeController>();
        for (bool dark : {false, true}) {
            theme->setDarkMode(dark);
            settle();
            // Charts and maps repaint in their own turns after a change of look.
            QTest::qWait(1500);
            settle();
            EXPECT_FALSE(
                saveGrab(widget, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")))
                    .isEmpty());
        }
        theme->setDarkMode(false);
        settle();
    }

    QString newestRideId()
    {
        auto rows = service<VelmoraDatabase>()->select(QStringLiteral(
            "SELECT id FROM training_sessions WHERE lower(type) LIKE '%cycl%' OR lower(type) LIKE "
            "'%bik%' ORDER BY start_time DESC LIMIT 1"));
        if (rows.isFailure() || rows.value().isEmpty())
            return {};
        return rows.value().front().value(u"id").toString();
    }

    QString integrationOfTheSessions()
    {
        auto rows = service<VelmoraDatabase>()->select(
            QStringLiteral("SELECT DISTINCT integration FROM training_sessions"));
        if (rows.isFailure() || rows.value().isEmpty())
            return {};
        return rows.value().first().value(QStringLiteral("integration")).toString();
    }
};

TEST_F(ReadmeScreenshots, home_ride_details_and_planning)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    ASSERT_GT(importReferenceSessions(28), 0);

    // The home page with the pre-made cycling dashboard.
    auto home = service<HomePageController>();
    const auto premade = getPremadeDashboards(integrationOfTheSessions(), QStringLiteral("oura"));
    bool added = false;
    home->addDashboards(
        {{QStringLiteral("Cycling Dashboard"), premade[1].second}}, [&] { added = true; });
    ASSERT_TRUE(waitUntil([&] { return added; }));
    bool switched = false;
    home->switchToDashboard(QStringLiteral("Cycling Dashboard"), false, [&] { switched = true; });
    ASSERT_TRUE(waitUntil([&] { return switched; }));
    ASSERT_NE(showPage(page::home), nullptr);
    QTest::qWait(3000);
    grabBoth(window(), QStringLiteral("home"));

    // The newest ride's details, opened as a tile or a table row opens them.
    const QString ride = newestRideId();
    ASSERT_FALSE(ride.isEmpty());
    auto opener = service<SessionDetailsOpener>();
    ASSERT_TRUE(opener && opener->open);
    opener->open(ride);
    ASSERT_TRUE(waitUntil(
        [&] {
            auto *details = window()->findChild<TrainingSessionDetails *>();
            return details && details->buildCount() > 0;
        },
        30000));
    // The details window over the whole area beside the sidebar, as a user drags it wide.
    auto windows = service<VelmoraWindowManagerController>();
    auto *floating = window()->findChild<VelmoraResizableWindow *>();
    if (windows && !windows->windows().empty() && floating && floating->parentWidget()) {
        const QSize area = floating->parentWidget()->size();
        windows->updateDetailViewPositionById(
            windows->windows().back().id, WindowRect::fromLTWH(0, 0, area.width(), area.height()));
    }
    QTest::qWait(3000);
    grabBoth(window(), QStringLiteral("ride-details"));
    if (windows)
        windows->closeTopDetailView();
    settle();

    // The planning page with a workout planned in this week.
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    TrainingSessionTemplate workout;
    workout.title = QStringLiteral("Tempo run");
    workout.workoutType = WorkoutType::run;
    workout.description = QStringLiteral("Three blocks of ten minutes at threshold.");
    workout.totalTimePlanned = 1.0;
    std::optional<bool> saved;
    state->saveTemplate(workout, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(waitUntil([&] { return saved.has_value() && !state->templates().empty(); }));
    PlannedTrainingSession planned;
    planned.templateId = state->templates().front().id;
    planned.scheduledDate = DateTime::fromLocalDate(QDate::currentDate().addDays(1), QTime(7, 0));
    planned.createdDate = DateTime::nowLocal();
    std::optional<bool> plannedSaved;
    state->savePlannedSession(planned, [&](bool ok) { plannedSaved = ok; });
    ASSERT_TRUE(waitUntil([&] { return plannedSaved.has_value(); }));
    ASSERT_NE(showPage(page::planning), nullptr);
    QTest::qWait(2000);
    grabBoth(window(), QStringLiteral("planning"));
}

} // namespace
} // namespace velmora::test
