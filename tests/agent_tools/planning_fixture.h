/*
 * Sets up the planning tools on a registry of repositories and use cases, with one save path that
 * a test can make fail. New planned sessions pass through a counting wrapper into the planned
 * store, while updates and the helper methods use that store directly, so both sides see the same
 * records. A test arranges its data with the helpers, lists the saves that should fail, runs a
 * tool and then reads the store back.
 */
#pragma once

#include "agent_tools_fixture.h"
#include "features/planning/planning_use_cases.h"
#include "views/agent_tools/planning_tools.h"

namespace velmora::test {

// The real store, failing the single saves whose turn is listed (counted from the last fail()).
class FailingSaves final : public AbstractPlannedTrainingSessionRepository
{
public:
    FailingSaves(
        std::shared_ptr<AbstractPlannedTrainingSessionRepository> store, QList<int> failing = {})
        : m_store(std::move(store)), m_failing(std::move(failing))
    {
    }
    // Restarting the count makes the turns relative to this call: {2} is the second save from here
    // on, however many came before. An empty list lets the saves through.
    void fail(QList<int> failing)
    {
        m_failing = std::move(failing);
        m_saves = 0;
    }
    std::vector<PlannedTrainingSession> getPlannedSessions() override
    {
        return m_store->getPlannedSessions();
    }
    VoidResult savePlannedSession(const PlannedTrainingSession &s) override
    {
        // The count rises before the lookup and also on a failing turn, so turns start at 1. With
        // {2} and three saves, the first and third reach the store; the second returns early and
        // writes nothing.
        if (m_failing.contains(++m_saves))
            return VoidResult::failure(QStringLiteral("disk full"));
        return m_store->savePlannedSession(s);
    }
    VoidResult updatePlannedSession(const PlannedTrainingSession &s) override
    {
        return m_store->updatePlannedSession(s);
    }
    // Batch writes neither move the count nor fail on demand.
    VoidResult savePlannedSessions(
        const std::vector<RecordWrite<PlannedTrainingSession>> &writes) override
    {
        return m_store->savePlannedSessions(writes);
    }
    VoidResult deletePlannedSession(const QString &id) override
    {
        return m_store->deletePlannedSession(id);
    }
    std::vector<PlannedTrainingSession> getPlannedSessionsForDateRange(
        const DateTime &start, const DateTime &end) override
    {
        return m_store->getPlannedSessionsForDateRange(start, end);
    }
    std::optional<PlannedTrainingSession> getSessionByIntegrationId(
        const QString &externalId, const QString &source) override
    {
        return m_store->getSessionByIntegrationId(externalId, source);
    }
    // Listeners belong to the wrapped store and the returned id is that store's own.
    int subscribe(RecordListListener<PlannedTrainingSession> listener) override
    {
        return m_store->subscribe(std::move(listener));
    }
    void unsubscribe(int id) override { m_store->unsubscribe(id); }

private:
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> m_store;
    QList<int> m_failing;
    int m_saves = 0;
};

class PlanningToolsTest : public AgentToolsTest
{
protected:
    void SetUp() override
    {
        AgentToolsTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // checked here before its members are used.
        if (HasFatalFailure())
            return;
        m_templates = m_registry.put<AbstractTrainingSessionTemplateRepository>(
            std::make_shared<FileTrainingSessionTemplateRepository>(path("settings")));
        m_registry.put(std::make_shared<SaveTrainingSessionTemplateUseCase>(m_templates));
        m_registry.put(std::make_shared<UpdateTrainingSessionTemplateUseCase>(m_templates));
        // The use case saves through a store that fails on demand; reads go to the real one.
        m_saveStore = std::make_shared<FailingSaves>(m_planned);
        m_registry.put(std::make_shared<SavePlannedTrainingSessionUseCase>(m_saveStore));
        // Updates bypass the failing wrapper, so fail() has no effect on them.
        m_registry.put(std::make_shared<UpdatePlannedTrainingSessionUseCase>(m_planned));
        registerAssistantPlanningTools(m_mcp, m_registry);
    }

    // Returns a copy of what was stored, which a test can hold as the state before a change.
    TrainingSessionTemplate storeTemplate(const QString &id, const QString &title,
        QStringList tags = {}, DateTime created = DateTime::local(2025, 1, 1))
    {
        TrainingSessionTemplate t;
        t.id = id;
        t.title = title;
        t.workoutType = WorkoutType::run;
        t.structure = {step(600)};
        t.tagIds = std::move(tags);
        t.createdDate = created;
        // Set apart from the single 600-second step, so the total does not follow from the
        // structure.
        t.totalTimePlanned = 3600;
        EXPECT_TRUE(m_templates->saveTemplate(t).isSuccess());
        return t;
    }

    static WorkoutStep step(double seconds)
    {
        auto read = WorkoutStep::fromMap(
            ValueMap {{"length", ValueMap {{"unit", "second"}, {"value", seconds}}}});
        EXPECT_TRUE(read.isSuccess());
        return read.value();
    }

    // Saves past the wrapper and so uses up no failing turn. The template id is not checked here,
    // which lets tests plan sessions for a template that does not exist.
    PlannedTrainingSession plan(const QString &id, DateTime when,
        PlannedSessionStatus status = PlannedSessionStatus::scheduled,
        const QString &templateId = "tpl-1", DateTime created = DateTime::local(2025, 1, 1))
    {
        PlannedTrainingSession session;
        session.id = id;
        session.templateId = templateId;
        session.scheduledDate = when;
        session.status = status;
        session.createdDate = created;
        EXPECT_TRUE(m_planned->savePlannedSession(session).isSuccess());
        return session;
    }

    // Reads the store afresh on each call and returns a copy, so a test must call it again after a
    // change. An unknown or deleted id gives nullopt.
    std::optional<PlannedTrainingSession> stored(const QString &id)
    {
        for (const auto &s : m_planned->getPlannedSessions())
            if (s.id == id)
                return s;
        return std::nullopt;
    }

    std::shared_ptr<AbstractTrainingSessionTemplateRepository> m_templates;
    std::shared_ptr<FailingSaves> m_saveStore;
};

} // namespace velmora::test
