#include "versioned_file.h"

#include "data/database/steps/schema_upgrade.h"
#include "data/database/table_row.h"
#include "data/database/velmora_database.h"
#include "support/temp_dir.h"

#include <QFileInfo>

namespace velmora::test {
namespace {

using namespace versioned;

class SchemaUpgradeTest : public TempDirTest
{
protected:
    /// The tables, columns and references of a file created at 36, read once.
    struct Fresh
    {
        QStringList tables;
        QStringList indexes;
        QMap<QString, TextSet> columns;
        QMap<QString, TextSet> references;
    };

    static const Fresh &fresh()
    {
        static const Fresh reading = [] {
            QTemporaryDir dir;
            {
                VelmoraDatabase db(dir.path());
                EXPECT_TRUE(db.select("SELECT 1"));
                db.close();
            }
            SqliteConnection raw;
            EXPECT_TRUE(raw.open(databaseFile(dir.path())));
            Fresh f;
            f.tables = tableNames(raw);
            f.indexes = indexNames(raw);
            for (const QString &table : std::as_const(f.tables)) {
                f.columns.insert(table, columnSet(raw, table));
                f.references.insert(table, referenceSet(raw, table));
            }
            return f;
        }();
        return reading;
    }

    VoidResult openAt36(const QString &dir)
    {
        VelmoraDatabase db(dir);
        auto opened = db.select("SELECT 1");
        db.close();
        if (!opened)
            return opened.error();
        return {};
    }

    int storedVersion(const QString &dir)
    {
        SqliteConnection raw;
        EXPECT_TRUE(raw.open(databaseFile(dir)));
        return scalar(raw, "PRAGMA user_version").toInt();
    }

    QStringList columnNames(const QString &dir, const QString &table)
    {
        SqliteConnection raw;
        EXPECT_TRUE(raw.open(databaseFile(dir)));
        QStringList names;
        for (const ColumnInfo &c : columnInfo(raw, table))
            names << c.name;
        return names;
    }
};

class EveryOlderVersion : public SchemaUpgradeTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(EveryOlderVersion, opens_at_36_with_the_tables_of_a_fresh_file_and_every_row_kept)
{
    const int version = GetParam();
    const QString dir = path("v");
    makeFile(dir, version);
    QMap<QString, QList<ValueMap>> before;
    {
        SqliteConnection raw;
        ASSERT_TRUE(raw.open(databaseFile(dir)));
        before = contents(raw);
    }

    ASSERT_TRUE(openAt36(dir)) << openAt36(dir).error().message.toStdString();

    SqliteConnection raw;
    ASSERT_TRUE(raw.open(databaseFile(dir)));
    EXPECT_EQ(scalar(raw, "PRAGMA user_version"), "36");
    QStringList expectedTables = fresh().tables;
    if (version <= 11)
        expectedTables << "routes"; // no step drops it
    expectedTables.sort();
    EXPECT_EQ(tableNames(raw), expectedTables);
    if (version <= 33) { // files made at 34 or 35 here lack the indexes that 33->34 made
        EXPECT_EQ(indexNames(raw), fresh().indexes);
    }
    for (const QString &table : fresh().tables) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(columnSet(raw, table), fresh().columns.value(table));
        EXPECT_EQ(referenceSet(raw, table), fresh().references.value(table));
    }
    EXPECT_TRUE(rows(raw, "PRAGMA foreign_key_check").isEmpty());

    const auto after = contents(raw);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString &table = it.key();
        if (table == "generic_period_entities" || table == "apple_health_workouts")
            continue; // dropped by 22->23 and 26->27
        SCOPED_TRACE(table.toStdString());
        const QList<ValueMap> &now = after.value(table);
        ASSERT_EQ(now.size(), it.value().size());
        for (qsizetype r = 0; r < now.size(); ++r) {
            for (const auto &[column, value] : now[r]) {
                if (it.value()[r].contains(column))
                    EXPECT_EQ(value, it.value()[r].value(column)) << column.toStdString();
                else
                    EXPECT_TRUE(value.isNull()) << column.toStdString() << " was added";
            }
        }
    }

    // The upgraded file takes a session without a device.
    VelmoraDatabase db(dir);
    auto saved = db.insert(TableRow::fromFields(VelmoraDatabase::trainingSessions(),
        {{"id", "no-device"}, {"type", "running"}, {"integration", "manual"}}));
    EXPECT_TRUE(saved) << saved.error().message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions4To35, EveryOlderVersion, ::testing::Range(4, 36),
    [](const ::testing::TestParamInfo<int> &info) { return "v" + std::to_string(info.param); });

} // namespace
} // namespace velmora::test
