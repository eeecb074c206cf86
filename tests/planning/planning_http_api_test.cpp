// The local HTTP API on the real template and planned-session stores, as start-up registers
// them: a posted template and schedule are listed and land in their files, and the session
// linked to the plan shows it in its details.
#include "core/foundation/common/channels/method_channel.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/icloud/icloud_service.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/session_links.h"
#include "features/planning/training_session_template_repository.h"
#include "query/engine/http_api/http_api_server.h"
#include "query/engine/http_api/http_api_startup.h"
#include "shell/app/dependency_injection.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/velmora_directories.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "views/session_details/view/linked_planned_session.h"

#include <QFile>
#include <httplib.h>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Drives the planning endpoints over real HTTP against file-backed stores kept in a temporary
// directory. The fixture fills a registry, starts a server on the services taken from it and
// points a client at that server. The test then looks at the same registry, the settings files and
// a details widget, so a record posted over HTTP must be visible to the rest of the program. Order
// matters: the database and the directories are registered before the dependency table runs, and
// the server is built from the finished registry.
class PlanningHttpApi : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        // The initialisation steps register the database before the table runs.
        database = registry.put<VelmoraDatabase>(
            std::make_shared<VelmoraDatabase>(path(QStringLiteral("data"))));
        // The documents path comes from a callback that points into the temporary directory, so
        // the JSON files written by the test stay out of the user's own documents.
        registry.put(std::make_shared<VelmoraDirectories>(
            prefs, iCloud, [documents = path(QStringLiteral("Documents"))] { return documents; }));
        initializeDependencies(registry);
        server = std::make_unique<HttpApiServer>(
            httpApiServicesFromRegistry(registry), std::nullopt, 0);
        // A failed start leaves SetUp here and the test body is skipped. The client has to come
        // after this line because it takes its port from the started server.
        ASSERT_TRUE(server->start().isSuccess());
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that ended early, when there may be no server yet.
        if (server)
            server->stop();
    }

    // Gives an empty Value when there is no answer or the body cannot be parsed. Only the missing
    // answer is reported here; a bad body shows up in the checks that follow. EXPECT is used
    // because ASSERT cannot return from a function that yields a value.
    static Value json(const httplib::Result &r)
    {
        EXPECT_TRUE(r) << "no answer";
        return r ? parseJson(QString::fromStdString(r->body)).valueOr(Value()) : Value();
    }

    std::shared_ptr<InMemoryPreferencesStore> prefs = std::make_shared<InMemoryPreferencesStore>();
    MethodChannelRegistry channels;
    // Built from channels, so channels must stay declared above it.
    ICloudService iCloud {channels};
    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> database;
    std::unique_ptr<HttpApiServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(PlanningHttpApi, a_posted_template_and_schedule_are_listed_and_stored)
{
    const auto created = client->Post("/api/v1/training/templates",
        R"({"title": "Intervals", "workoutType": "run", "structure": [
              {"intensityClass": "warmUp", "name": "Warm", "length": {"unit": "second", "value": 600}},
              {"type": "repetition", "name": "Set", "length": {"unit": "repetition", "value": 4},
               "steps": [{"name": "On", "length": {"unit": "meter", "value": 400}}],
               "repeatCondition": {"type": "stepCount", "value": 4}}]})",
        "application/json");
    // A Result without an answer holds no response, so this must pass before status and body are
    // read.
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 200) << created->body;
    const QString templateId = json(created)["templateId"].toString();

    const auto scheduled = client->Post("/api/v1/training/sessions/schedule",
        QStringLiteral(
            R"({"templateId": "%1", "scheduledDate": "2025-03-04T06:30:00Z", "notes": "Track"})")
            .arg(templateId)
            .toStdString(),
        "application/json");
    ASSERT_TRUE(scheduled);
    ASSERT_EQ(scheduled->status, 200) << scheduled->body;

    const Value templates = json(client->Get("/api/v1/training/templates"));
    ASSERT_EQ(templates["templates"].toList().size(), size_t(1));
    EXPECT_EQ(templates["templates"].at(0)["id"].toString(), templateId);
    // Counts top-level entries only: the warm-up and the repetition make 2, and the "On" step
    // nested in the repetition is not added.
    EXPECT_EQ(templates["templates"].at(0)["structureSteps"].toInt(), 2);
    EXPECT_TRUE(
        templates["templates"].at(0)["createdDate"].isString()); // ISO-8601, not milliseconds
    const Value sessions = json(client->Get("/api/v1/training/sessions"));
    ASSERT_EQ(sessions["sessions"].toList().size(), size_t(1));
    EXPECT_EQ(sessions["sessions"].at(0)["templateId"].toString(), templateId);

    // The records are in the files, whole.
    const auto stored = registry.find<AbstractTrainingSessionTemplateRepository>()->getTemplates();
    ASSERT_EQ(stored.size(), size_t(1));
    ASSERT_EQ(stored[0].structure.size(), size_t(2));
    ASSERT_TRUE(stored[0].structure[1].isRepetition());
    EXPECT_EQ(stored[0].structure[1].repeatCondition->value, 4.0);
    const auto plans
        = registry.find<AbstractPlannedTrainingSessionRepository>()->getPlannedSessions();
    ASSERT_EQ(plans.size(), size_t(1));
    EXPECT_EQ(plans[0].notes, QStringLiteral("Track"));
    // Compares the instant, 06:30 UTC, so the check does not depend on the zone the stored date is
    // expressed in.
    EXPECT_TRUE(plans[0].scheduledDate.isAtSameMomentAs(DateTime::utc(2025, 3, 4, 6, 30)));
    const QString settings = getVelmoraSettingsDirectory(registry);
    EXPECT_TRUE(settings.startsWith(path()));
    EXPECT_TRUE(QFile::exists(settings + QStringLiteral("/training_session_templates.json")));
    EXPECT_TRUE(QFile::exists(settings + QStringLiteral("/planned_training_sessions.json")));

    // The completed session linked to the plan shows it in its details.
    ASSERT_TRUE(
        database
            ->execute(QStringLiteral(
                          "INSERT INTO training_sessions (id, type, integration, day, start_time, "
                          "end_time, duration_seconds) VALUES ('run-1', 'running', 'polar', "
                          "'2025-03-04', ?, ?, 3300)"),
                {DateTime::utc(2025, 3, 4, 6, 35), DateTime::utc(2025, 3, 4, 7, 30)})
            .isSuccess());
    auto linking = registry.find<SessionLinkingService>();
    // The inserted run starts at 06:35 UTC, five minutes after the planned 06:30 on the same day,
    // and is the one candidate.
    EXPECT_EQ(linking->getPossibleMatchesForPlannedSession(plans[0]).size(), size_t(1));
    ASSERT_TRUE(linking->createManualLink(plans[0].id, QStringLiteral("run-1")));
    // Declared before the widget because its callback writes here by reference.
    std::optional<QString> toggled;
    LinkedPlannedSessionWidget widget(QStringLiteral("run-1"),
        LinkedPlannedSessionServices::fromRegistry(registry), {},
        [&toggled](std::optional<TrainingSessionTemplate> t) {
            toggled = t ? std::optional(t->title) : std::nullopt;
        });
    // Loading ends some time after construction, so the panel and its label are read only once
    // isLoading() is false.
    ASSERT_TRUE(test::waitUntil([&widget] { return !widget.isLoading(); }, 10000));
    ASSERT_TRUE(widget.showsPanel());
    EXPECT_EQ(widget.linkTypeLabel(), QStringLiteral("Manual"));
    widget.toggleTemplateGraph();
    // The title reaches the callback only if the run leads to its plan and the plan to the posted
    // template.
    EXPECT_EQ(toggled, QStringLiteral("Intervals"));
}

} // namespace
} // namespace velmora
