// Templates and planned sessions through the program's own start-up: the local HTTP API lists
// and creates them on the planning files, a restart finds them, and a completed session linked
// to a plan shows it in its details.
#include "core/foundation/types/json.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/session_links.h"
#include "features/planning/training_session_template_repository.h"
#include "query/engine/http_api/http_api_server.h"
#include "query/engine/http_api/http_api_startup.h"
#include "stores/database/velmora_database.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/session_details/view/linked_planned_session.h"

#include <QFile>
#include <httplib.h>

namespace velmora::test {
namespace {

using PlanningComposition = AppCompositionTest;

Value answer(const httplib::Result &r)
{
    EXPECT_TRUE(r);
    return r ? parseJson(QString::fromStdString(r->body)).valueOr(Value()) : Value();
}

TEST_F(
    PlanningComposition, the_api_stores_templates_and_schedules_and_a_linked_session_shows_its_plan)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(1), 0);
    {
        HttpApiServer server(httpApiServicesFromRegistry(registry()), std::nullopt, 0);
        ASSERT_TRUE(server.start().isSuccess());
        httplib::Client client("127.0.0.1", server.port());
        const auto created = client.Post("/api/v1/training/templates",
            R"({"title": "Morning run", "workoutType": "run",
                "structure": [{"name": "Easy", "length": {"unit": "second", "value": 1800}}]})",
            "application/json");
        ASSERT_TRUE(created);
        ASSERT_EQ(created->status, 200) << created->body;
        const QString templateId = answer(created)["templateId"].toString();
        const QString today
            = DateTime::nowLocal().startOfDay().add(Duration::hours(7)).toUtc().toIso8601String();
        const auto scheduled = client.Post("/api/v1/training/sessions/schedule",
            QStringLiteral(R"({"templateId": "%1", "scheduledDate": "%2"})")
                .arg(templateId, today)
                .toStdString(),
            "application/json");
        ASSERT_TRUE(scheduled);
        ASSERT_EQ(scheduled->status, 200) << scheduled->body;
        EXPECT_EQ(answer(client.Get("/api/v1/training/templates"))["count"].toInt(), 1);
        EXPECT_EQ(answer(client.Get("/api/v1/training/sessions"))["count"].toInt(), 1);
        server.stop();
    }
    EXPECT_TRUE(
        QFile::exists(settingsDirectory() + QStringLiteral("/training_session_templates.json")));

    ASSERT_NE(restartApp(), nullptr);
    const auto plans = service<AbstractPlannedTrainingSessionRepository>()->getPlannedSessions();
    ASSERT_EQ(plans.size(), size_t(1));
    ASSERT_EQ(
        service<AbstractTrainingSessionTemplateRepository>()->getTemplates().size(), size_t(1));

    // Today's imported run is the plan's one candidate; linking it shows the plan in its details.
    auto linking = service<SessionLinkingService>();
    ASSERT_NE(linking, nullptr);
    const auto candidates = linking->getPossibleMatchesForPlannedSession(plans[0]);
    ASSERT_FALSE(candidates.empty());
    const QString runId = candidates.front().id;
    ASSERT_TRUE(linking->createManualLink(plans[0].id, runId));
    EXPECT_FALSE(linking->createManualLink(plans[0].id, runId)); // a second link is refused
    EXPECT_TRUE(linking->getSessionLinkingStatus(plans).at(plans[0].id).isLinked);

    auto *widget = new LinkedPlannedSessionWidget(
        runId, LinkedPlannedSessionServices::fromRegistry(registry()), {}, {}, window());
    ASSERT_TRUE(waitUntil([widget] { return !widget->isLoading(); }, 10000));
    EXPECT_TRUE(widget->showsPanel());
    EXPECT_EQ(widget->linkTypeLabel(), QStringLiteral("Manual"));
    widget->resize(600, 160);
    widget->show();
    saveGrab(widget, QStringLiteral("linked_plan_panel"));
    delete widget;
}

} // namespace
} // namespace velmora::test
