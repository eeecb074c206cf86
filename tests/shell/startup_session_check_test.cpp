// Start-up after an import was killed between the two stores: before any view lists sessions,
// the new ones whose samples never landed are gone, and the whole ones stay.

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/registry/service_registry.h"
#include "shell/app/startup_initialization_steps.h"
#include "shell/navigation/velmora_app.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using StartupSessionCheckTest = test::TempDirTest;

TEST_F(StartupSessionCheckTest,
    sessions_left_without_their_samples_by_a_kill_are_gone_before_the_views_start)
{
    // The stores as a kill left them: both sessions listed as pending, only "whole" landed.
    const QString data = path("Documents/beta-velmora");
    QDir().mkpath(data);
    {
        VelmoraDatabase db(data);
        for (const char *id : {"whole", "half"})
            ASSERT_TRUE(
                db.execute(QStringLiteral(
                               "INSERT INTO training_sessions (id, type, integration) VALUES (?, "
                               "'cycling', 'velmora')"),
                      {Value(QString::fromLatin1(id))})
                    .isSuccess());
        DuckDBService samples(data);
        ASSERT_TRUE(samples.initialize().isSuccess());
        ASSERT_TRUE(samples
                        .executeWithConnection([](DuckDBConnection &c) {
                            return c.execute(
                                QStringLiteral("INSERT INTO session_mapping VALUES (1, 'whole')"));
                        })
                        .isSuccess());
        QFile pending(samples.getDatabasePath().value() + QStringLiteral(".pending-sessions"));
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
        pending.write("whole\nhalf\n");
    }

    StartupStores stores;
    stores.preferences = std::make_shared<InMemoryPreferencesStore>();
    stores.secureStorage = std::make_shared<InMemorySecureStorage>();
    const QString documents = path("Documents");
    stores.documentsFolder = [documents] { return documents; };
    ServiceRegistry registry;
    VelmoraApp app(std::make_shared<StartupInitializationSteps>(stores), registry);
    QSignalSpy ready(&app, &VelmoraApp::initialized);
    ASSERT_TRUE(ready.wait(20000));
    auto db = registry.find<VelmoraDatabase>();
    auto rows = db->select(QStringLiteral("SELECT id FROM training_sessions"));
    ASSERT_TRUE(rows.isSuccess());
    ASSERT_EQ(rows.value().size(), 1);
    EXPECT_EQ(rows.value().front().value(QStringLiteral("id")).toString(), "whole");
    EXPECT_FALSE(
        QFile::exists(data + QStringLiteral("/beta-velmora-duckdb.duckdb.pending-sessions")));
    BackgroundWork::instance().drain();
    registry.clear();
}

} // namespace
} // namespace velmora
