#pragma once

#include "features/agent_transport/mcp/mcp.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/training_queries/queries/training_metric_reader.h"
#include "stored_sessions_fixture.h"
#include "stores/settings/data/repositories/file_athlete_settings_repository.h"
#include "support/wait_until.h"
#include "views/agent_tools/agent_data_tools.h"

#include <future>

namespace velmora::test {

/// The data tools over real stores in a temporary folder: sessions and tags in the relational
/// store, planned sessions and dashboards in their files; every call goes through MCP.execute.
class AgentToolsTest : public StoredSessionsTest
{
protected:
    void SetUp() override
    {
        StoredSessionsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_database = std::shared_ptr<VelmoraDatabase>(m_db.get(), [](VelmoraDatabase *) {});
        m_registry.put<VelmoraDatabase>(m_database);
        registerTrainingQueryServices(m_registry);
        m_registry.put<AbstractAthleteSettingsRepository>(
            std::make_shared<FileAthleteSettingsRepository>(path("settings")));
        m_planned = m_registry.put<AbstractPlannedTrainingSessionRepository>(
            std::make_shared<FilePlannedTrainingSessionRepository>(path("settings")));
        m_dashboards = m_registry.put<AbstractDashboardRepository>(
            std::make_shared<NativeDashboardRepository>(path("settings")));
        registerAssistantDataTools(m_mcp, m_registry);
    }

    /// The call as a turn makes it, on a thread of its own while this thread's loop runs.
    ToolExecutionResult run(const QString &tool, const ValueMap &arguments = {},
        std::optional<QString> conversation = std::nullopt)
    {
        auto future = std::async(std::launch::async, [&] {
            ToolCall call {tool, arguments, QStringLiteral("call-1")};
            call.conversationId = conversation;
            return m_mcp.execute(call);
        });
        waitUntil(
            [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            60000);
        return future.get();
    }

    /// The reply map of a call that reports its own outcome ("success" and the rest).
    ValueMap reply(const QString &tool, const ValueMap &arguments = {})
    {
        const ToolExecutionResult result = run(tool, arguments);
        if (result.isSuccess())
            return result.data.isMap() ? result.data.toMap() : ValueMap {{"data", result.data}};
        return ValueMap {{"success", false}, {"error", *result.error}, {"message", *result.error}};
    }

    AbstractTag storeTagType(const QString &id, const QString &code,
        std::optional<QString> name = std::nullopt, const QString &integration = "manual")
    {
        AbstractTag tag {id, code, std::move(name), integration, "#ff0000"};
        EXPECT_TRUE(insertAbstractTag(*m_db, tag).isSuccess());
        return tag;
    }

    QList<ValueMap> rows(const QString &sql, const ValueList &params = {})
    {
        auto selected = m_db->select(sql, params);
        EXPECT_TRUE(selected.isSuccess()) << selected.error().message.toStdString();
        return selected.isSuccess() ? selected.value() : QList<ValueMap> {};
    }

    std::shared_ptr<VelmoraDatabase> m_database;
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> m_planned;
    std::shared_ptr<AbstractDashboardRepository> m_dashboards;
    MCP m_mcp;
};

} // namespace velmora::test
