/*
 * Sets up a database and a sample store in a temporary folder and hands both to the explorer's
 * state through services(). The state does its work in the background, so loadedState and
 * addAndWait wait up to ten seconds for it to land. Requests to open a night's details are only
 * noted in a list that tests can read.
 */
#pragma once

#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "sleep_explorer_nights.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "views/sleep_explorer/sleep_explorer_state.h"

#include <memory>

namespace velmora::test {

/// Both stores in a fresh folder, and the explorer's services over them.
class SleepExplorerTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        db = std::make_shared<VelmoraDatabase>(path(QStringLiteral("data")));
        samples = std::make_shared<DuckDBService>(path(QStringLiteral("samples")));
        samples->setCheckpointAfterWrites(false);
        ASSERT_TRUE(samples->initialize().isSuccess());
        registry.put<DuckDBService>(samples);
        registry.put<VelmoraDatabase>(db);
    }
    // Waits out background jobs while the stores they use are still held by the fixture.
    void TearDown() override { BackgroundWork::instance().drain(); }

    SleepExplorerServices services()
    {
        SleepExplorerServices s;
        s.database = db;
        s.samples = samples;
        // Captures the fixture, so a state built from these services must not outlive it.
        s.openDetails
            = [this](QWidget *, const QString &id, const QString &integration,
                  const QString &title) { opened << id + u'|' + integration + u'|' + title; };
        return s;
    }

    /// A state whose first load has landed.
    std::unique_ptr<SleepExplorerState> loadedState()
    {
        auto state = std::make_unique<SleepExplorerState>(services());
        EXPECT_TRUE(waitUntil([&] { return !state->isLoading(); }, 10000));
        return state;
    }

    static void addAndWait(SleepExplorerState &state, const QString &id)
    {
        bool done = false;
        // The callback also comes when nothing was added, as for an unknown id.
        state.addToWorkbench(id, [&] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }, 10000)) << id.toStdString();
    }

    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> db;
    std::shared_ptr<DuckDBService> samples;
    QStringList opened;
};

} // namespace velmora::test
