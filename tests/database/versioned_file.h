/*
 * Builds database files at a chosen older schema version and reads them back in forms that can be
 * compared before and after an upgrade. makeFile runs the whole path: it opens the file, creates
 * the tables from the version's snapshot, stores the version number and fills the tables, all in
 * one transaction. The sample rows are derived from what SQLite itself reports about each table,
 * so a new table or column needs no change here. The reading helpers return sets or maps, so the
 * order of columns does not affect a comparison. Problems are reported through gtest assertions,
 * so these functions belong inside a running test.
 */
#pragma once

#include "stores/database/sqlite_connection.h"
#include "stores/database/steps/schema_editor.h"
#include "stores/database/steps/schema_snapshot.h"
#include "stores/database/table_descriptor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <set>
#include <string>

namespace velmora::test {

/// Database files of older schema versions, made from the snapshots, and the readings the
/// upgrade tests compare.
namespace versioned {

// ASSERT_TRUE can only be used in a function that returns void, and a failure leaves just that
// function: the test is marked as failed, but the caller carries on with its next line. The error
// is read only when the check fails.
inline void check(const VoidResult &done, const char *what)
{
    ASSERT_TRUE(done) << what << ": " << done.error().message.toStdString();
}

// A failed query is reported as a test failure and then gives an empty list, so callers can loop
// over the result without a check of their own.
inline QList<ValueMap> rows(SqliteConnection &db, const QString &sql)
{
    auto result = db.query(sql);
    EXPECT_TRUE(result) << sql.toStdString() << ": " << result.error().message.toStdString();
    return result ? result.value() : QList<ValueMap>();
}

// Meant for queries with one column: it takes the first entry of the first row's map, and with
// several columns the map's own order would decide which one that is. No rows gives an empty
// string.
inline QString scalar(SqliteConnection &db, const QString &sql)
{
    const auto found = rows(db, sql);
    return found.isEmpty() ? QString() : found.front().begin()->second.toDisplayString();
}

/// The columns that the step 4->5 adds, absent from a version-4 file.
inline QStringList columnsAddedAtVersion5()
{
    return {"polar_cardio_load", "polar_muscle_load", "polar_perceived_load", "polar_rpe",
        "polar_cardio_load_interpretation", "polar_muscle_load_interpretation",
        "polar_perceived_load_interpretation", "user_rpe", "protein_percentage", "fat_percentage",
        "carbs_percentage", "running_index", "hr_zone1", "hr_zone2", "hr_zone3", "hr_zone4",
        "hr_zone5", "hr_zone6", "hr_zone7", "hr_zone8", "start_time_utc_offset"};
}

/// Creates the tables of a version (4 ... 36) in an open connection and stores the version.
inline void createSchema(SqliteConnection &db, int version)
{
    // Version 4 borrows the snapshot of version 5; the loop below then leaves out the columns that
    // version 5 added to training_sessions.
    const int snapshotVersion = version == 4 ? 5 : version;
    SchemaSnapshot snapshot(snapshotVersion, &db);
    SchemaEditor editor(db, &snapshot);
    for (const SnapshotTable *table : snapshot.entities()) {
        if (version == 4 && table->entityName() == QLatin1String("training_sessions")) {
            QStringList parts;
            for (const SnapshotColumn &column : table->columns())
                if (!columnsAddedAtVersion5().contains(column.name()))
                    parts << column.columnText();
            // Table constraints have to follow all column definitions in a CREATE TABLE statement,
            // so they are appended last.
            parts << table->tableConstraints();
            check(editor.runStatement(QStringLiteral("CREATE TABLE \"training_sessions\" (%1)")
                                          .arg(parts.join(", "))),
                "version-4 sessions");
            continue;
        }
        check(editor.createTable(*table), "create table");
    }
    // user_version is part of the database file and follows the open transaction, so makeFile
    // commits the version and the tables together.
    check(db.executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version)), "version");
}

inline QString databaseFile(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("beta-velmora.sqlite"));
}

// Names that begin with sqlite_ are SQLite's own, such as sqlite_sequence, which exists once a
// table uses AUTOINCREMENT. Listing it would make fillEveryTable write sample rows into it.
inline QStringList tableNames(SqliteConnection &db)
{
    QStringList names;
    for (const ValueMap &row : rows(db,
             "SELECT name FROM sqlite_master WHERE type = 'table' AND "
             "name NOT LIKE 'sqlite_%' ORDER BY name"))
        names << row.value(u"name").toString();
    return names;
}

// The filter drops the sqlite_autoindex entries that SQLite creates for UNIQUE and PRIMARY KEY
// constraints, which leaves the indexes made by name.
inline QStringList indexNames(SqliteConnection &db)
{
    QStringList names;
    for (const ValueMap &row : rows(db,
             "SELECT name FROM sqlite_master WHERE type = 'index' AND "
             "name NOT LIKE 'sqlite_%' ORDER BY name"))
        names << row.value(u"name").toString();
    return names;
}

/// PRAGMA table_info as a set of (name, type, not-null, default, key) texts.
using TextSet = std::set<std::string>;

// The column's position is left out on purpose: ALTER TABLE appends new columns at the end, so an
// upgraded table may order them differently from a freshly created one and still compare equal.
inline TextSet columnSet(SqliteConnection &db, const QString &table)
{
    TextSet set;
    for (const ValueMap &row :
        rows(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table))))
        set.insert(QStringList(
            {row.value(u"name").toDisplayString(), row.value(u"type").toDisplayString(),
                row.value(u"notnull").toDisplayString(), row.value(u"dflt_value").toDisplayString(),
                row.value(u"pk").toDisplayString()})
                       .join(" | ")
                       .toStdString());
    return set;
}

/// PRAGMA foreign_key_list as a set of (parent, from, to, on update, on delete) texts.
inline TextSet referenceSet(SqliteConnection &db, const QString &table)
{
    TextSet set;
    for (const ValueMap &row :
        rows(db, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quoteIdentifier(table))))
        set.insert(QStringList(
            {row.value(u"table").toDisplayString(), row.value(u"from").toDisplayString(),
                row.value(u"to").toDisplayString(), row.value(u"on_update").toDisplayString(),
                row.value(u"on_delete").toDisplayString()})
                       .join(" | ")
                       .toStdString());
    return set;
}

struct ColumnInfo
{
    QString name;
    QString type;
    bool notNull;
    bool key;
    bool reference;
};

inline std::vector<ColumnInfo> columnInfo(SqliteConnection &db, const QString &table)
{
    QSet<QString> references;
    for (const ValueMap &row :
        rows(db, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quoteIdentifier(table))))
        references << row.value(u"from").toString();
    std::vector<ColumnInfo> columns;
    for (const ValueMap &row :
        rows(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)))) {
        const QString name = row.value(u"name").toString();
        columns.push_back({name, row.value(u"type").toString(), row.value(u"notnull").toInt() != 0,
            row.value(u"pk").toInt() != 0, references.contains(name)});
    }
    return columns;
}

// The declared type must match exactly; whatever is neither TEXT nor REAL gets an integer. The
// first row uses v, 1.5 or 1 and the second w, 2.5 or 0, so keys of the same type differ between
// the rows.
inline Value sampleValue(const QString &type, bool second)
{
    if (type == QLatin1String("TEXT"))
        return Value(second ? QStringLiteral("w") : QStringLiteral("v"));
    if (type == QLatin1String("REAL"))
        return Value(second ? 2.5 : 1.5);
    return Value(qint64(second ? 0 : 1));
}

/// Two rows in every table: one with every column set (the same value for every column of a
/// type, so every reference finds its parent), one with NULL wherever NULL is allowed.
inline void fillEveryTable(SqliteConnection &db)
{
    for (const QString &table : tableNames(db)) {
        const auto columns = columnInfo(db, table);
        // Decides whether a second row can have a key of its own. Reference columns repeat the
        // first row's value so that they find a parent, which means that at least one key column
        // must not be a reference. A key made of two references, say (v, 1), would come out as (v,
        // 1) again.
        bool keyOutsideReferences = false;
        for (const ColumnInfo &c : columns)
            keyOutsideReferences = keyOutsideReferences || (c.key && !c.reference);
        if (columns.size() == 1
            || std::none_of(
                columns.begin(), columns.end(), [](const ColumnInfo &c) { return c.key; }))
            keyOutsideReferences = true; // unique by the autoincrement or none at all
        for (bool second : {false, true}) {
            // A table whose key consists of references alone gets only the first row, as a second
            // would break its primary key.
            if (second && !keyOutsideReferences)
                continue;
            QStringList names;
            QStringList marks;
            ValueList values;
            for (const ColumnInfo &c : columns) {
                names << quoteIdentifier(c.name);
                marks << QStringLiteral("?");
                // Row one sets every column. In row two a column that may be null and is not part
                // of the key becomes NULL, a required reference repeats the first row's value so
                // that it still points at an existing parent, and the others take the second
                // sample.
                if (!second)
                    values.push_back(sampleValue(c.type, false));
                else if (!c.notNull && !c.key)
                    values.push_back(Value());
                else
                    values.push_back(sampleValue(c.type, !c.reference));
            }
            auto done
                = db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(quoteIdentifier(table), names.join(", "), marks.join(", ")),
                    values);
            ASSERT_TRUE(done) << table.toStdString() << ": " << done.error().message.toStdString();
        }
    }
}

/// Every row of every table, by table, in rowid order, keyed by column name.
inline QMap<QString, QList<ValueMap>> contents(SqliteConnection &db)
{
    // SELECT promises no order by itself; sorting by rowid makes two readings of the same table
    // comparable row by row.
    QMap<QString, QList<ValueMap>> all;
    for (const QString &table : tableNames(db))
        all.insert(table,
            rows(
                db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteIdentifier(table))));
    return all;
}

/// Makes a file of that version in the directory with two rows in every table.
inline void makeFile(const QString &dir, int version, bool withRows = true)
{
    QDir().mkpath(dir);
    SqliteConnection db;
    check(db.open(databaseFile(dir), false, true), "open");
    // One transaction around everything spares a commit for each insert.
    check(db.executeScript(QStringLiteral("BEGIN")), "begin");
    createSchema(db, version);
    // Without rows the file has the tables and the version number but no data.
    if (withRows)
        fillEveryTable(db);
    check(db.executeScript(QStringLiteral("COMMIT")), "commit");
}

} // namespace versioned
} // namespace velmora::test
