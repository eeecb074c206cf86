// Start-up after an import or a restore was killed between the two stores: before any view lists
// sessions, the stores hold one set.

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/config.h"
#include "core/foundation/registry/service_registry.h"
#include "shell/app/startup_initialization_steps.h"
#include "shell/navigation/velmora_app.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/backup/restore_swap_journal.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Each test leaves files on disk as an interrupted run would, using store objects of its own, then
// calls startUp and reads the result through the registry. The preparing objects live in inner
// scopes or a lambda, so they are destroyed, and their files closed, before start-up opens the
// same files.
class StartupSessionCheckTest : public test::TempDirTest
{
protected:
    // The application's start-up steps over "Documents" in the test's folder, run to their end.
    std::unique_ptr<VelmoraApp> startUp(ServiceRegistry &registry)
    {
        // Preferences and secure storage live in memory and start empty, so the documents folder
        // is the one setting that ties a run to the disk.
        StartupStores stores;
        stores.preferences = std::make_shared<InMemoryPreferencesStore>();
        stores.secureStorage = std::make_shared<InMemorySecureStorage>();
        const QString documents = path("Documents");
        // The folder name is captured by copy because the steps keep this callback inside the
        // returned app, after this function's locals are gone.
        stores.documentsFolder = [documents] { return documents; };
        auto app = std::make_unique<VelmoraApp>(
            std::make_shared<StartupInitializationSteps>(stores), registry);
        // wait() runs the event loop and counts only signals that arrive during the wait, so this
        // relies on initialized coming from the loop and not from the constructor. After 20 s
        // without it the caller gets null, which the tests assert on.
        QSignalSpy ready(app.get(), &VelmoraApp::initialized);
        if (!ready.wait(20000))
            return nullptr;
        return app;
    }
};

// Being on the pending list is not enough to lose a session: "whole" and "half" are both listed,
// but only "whole" has a session_mapping row. Start-up has to compare the two stores, drop "half"
// and keep "whole", so exactly one row is left.
TEST_F(StartupSessionCheckTest,
    sessions_left_without_their_samples_by_a_kill_are_gone_before_the_views_start)
{
    // The stores as a kill left them: both sessions listed as pending, only "whole" landed.
    const QString data = path("Documents/beta-velmora");
    // This has to be the folder start-up derives from "Documents". Were it another one, start-up
    // would open fresh stores and the select below would find no rows.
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
        // The test never creates session_mapping itself, so initialize() has to come before the
        // insert into it.
        DuckDBService samples(data);
        ASSERT_TRUE(samples.initialize().isSuccess());
        ASSERT_TRUE(samples
                        .executeWithConnection([](DuckDBConnection &c) {
                            return c.execute(
                                QStringLiteral("INSERT INTO session_mapping VALUES (1, 'whole')"));
                        })
                        .isSuccess());
        // The list lies beside the sample store's file, under that file's full name plus a suffix,
        // with one id per line. It is not closed by hand: the destructor at the end of this block
        // flushes it, in time for start-up to read it.
        QFile pending(samples.getDatabasePath().value() + QStringLiteral(".pending-sessions"));
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
        pending.write("whole\nhalf\n");
    }

    // Declared before the app, which is given a reference to it, so that the app is destroyed
    // first.
    ServiceRegistry registry;
    auto app = startUp(registry);
    ASSERT_TRUE(app);
    auto db = registry.find<VelmoraDatabase>();
    auto rows = db->select(QStringLiteral("SELECT id FROM training_sessions"));
    ASSERT_TRUE(rows.isSuccess());
    ASSERT_EQ(rows.value().size(), 1);
    EXPECT_EQ(rows.value().front().value(QStringLiteral("id")).toString(), "whole");
    // A list left behind would name the same sessions again at the next start. The file name is
    // spelled out in full, so the check does not depend on the service that wrote it.
    EXPECT_FALSE(
        QFile::exists(data + QStringLiteral("/beta-velmora-duckdb.duckdb.pending-sessions")));
    // Drained first, so that no background work left from start-up outlives the services that
    // clear() drops.
    BackgroundWork::instance().drain();
    registry.clear();
}

// Without the undo the select would give "restored" while the sample store still maps "previous",
// which is the mismatch start-up has to remove.
TEST_F(StartupSessionCheckTest,
    a_restore_killed_between_the_two_files_is_undone_before_the_views_start)
{
    // The previous set holds "previous" in both stores; the restore kept copies of both files,
    // put its relational file ("restored") in place and was killed before the sample store's.
    const QString data = path("Documents/beta-velmora");
    QDir().mkpath(data);
    const QString sqlite = QDir(data).filePath(VelmoraDatabase::getDatabaseFileName());
    const QString duck
        = QDir(data).filePath(namespacedStorageName(QStringLiteral("velmora-duckdb.duckdb")));
    // Opens and closes the database on each call, so the row is in the file before anything copies
    // it. The DELETE makes a second call replace the session: after "previous" and then "restored"
    // the table holds one row.
    const auto insertSession = [&](const char *id) {
        VelmoraDatabase db(data);
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM training_sessions")).isSuccess());
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO training_sessions (id, type, "
                                              "integration) VALUES (?, 'cycling', 'velmora')"),
                          {Value(QString::fromLatin1(id))})
                        .isSuccess());
    };
    insertSession("previous");
    {
        DuckDBService samples(data);
        ASSERT_TRUE(samples.initialize().isSuccess());
        ASSERT_TRUE(samples
                        .executeWithConnection([](DuckDBConnection &c) {
                            return c.execute(QStringLiteral(
                                "INSERT INTO session_mapping VALUES (1, 'previous')"));
                        })
                        .isSuccess());
        // Closed before the copy below, so that no connection still has the file open while it is
        // copied.
        samples.close();
    }
    // Both copies are taken while the stores hold "previous"; the insert of "restored" afterwards
    // changes the live relational file but not its copy. QFile::copy does not overwrite and
    // returns false when the target exists.
    ASSERT_TRUE(QFile::copy(sqlite, sqlite + QStringLiteral(".backup")));
    ASSERT_TRUE(QFile::copy(duck, duck + QStringLiteral(".backup")));
    insertSession("restored");
    // The journal takes the folder once and the files by bare name. Writing it last is enough
    // here, since start-up sees only what is on disk and not the order in which it got there.
    ASSERT_TRUE(RestoreSwapJournal::begin(
        data, {QFileInfo(sqlite).fileName(), QFileInfo(duck).fileName()}, {true, true})
                    .isSuccess());

    ServiceRegistry registry;
    auto app = startUp(registry);
    ASSERT_TRUE(app);
    auto rows = registry.find<VelmoraDatabase>()->select(
        QStringLiteral("SELECT id FROM training_sessions"));
    ASSERT_TRUE(rows.isSuccess());
    ASSERT_EQ(rows.value().size(), 1);
    EXPECT_EQ(rows.value().front().value(QStringLiteral("id")).toString(), "previous");
    // All three leftovers have to go: a journal still there would describe a swap that has already
    // been undone.
    for (const QString &gone : {QDir(data).filePath(RestoreSwapJournal::fileName()),
             sqlite + QStringLiteral(".backup"), duck + QStringLiteral(".backup")})
        EXPECT_FALSE(QFile::exists(gone)) << gone.toStdString();
    BackgroundWork::instance().drain();
    registry.clear();
}

} // namespace
} // namespace velmora
