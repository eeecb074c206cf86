// Relational store (SQLite).
#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/database/table_row.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class TableDescriptor;

/// What a statement that is not a query did.
struct StatementOutcome
{
    int64_t changes = 0;
    int64_t lastInsertRowId = 0;
};

/// A condition on a table: SQL text with "?" placeholders and the values bound to them.
/// Build it from column names of a table description; values are always bound.
struct Where
{
    QString sql;
    ValueList params;

    bool isEmpty() const { return sql.isEmpty(); }
    /// "col" = ? for each pair, joined by AND.
    static Where equals(const ValueMap &columnValues);
    Where operator&&(const Where &other) const;
};

enum class InsertMode { Plain, OrReplace, OrIgnore };

/// Statements on the relational store: raw SQL with bound values, and the typed writes and
/// reads built from table descriptions. Both the database object and an open transaction
/// offer it, so code written against it runs inside or outside a transaction alike.
class DatabaseExecutor
{
public:
    virtual ~DatabaseExecutor() = default;

    /// Rows as maps from result column name to value (INTEGER -> int, REAL -> double,
    /// TEXT -> text, NULL -> null). Values are bound: DateTime as whole Unix seconds,
    /// bool as 0/1.
    virtual Result<QList<ValueMap>> select(const QString &sql, const ValueList &params = {}) = 0;
    /// A statement that is not a query (always on the writer).
    virtual Result<StatementOutcome> execute(const QString &sql, const ValueList &params = {}) = 0;
    /// Runs work in one transaction (a savepoint when one is already open): committed when it
    /// succeeds, rolled back as a whole when it fails or throws.
    virtual VoidResult transaction(const std::function<VoidResult(DatabaseExecutor &)> &work) = 0;

    /// Validates, then inserts; the new row's rowid. Refused rows fail with
    /// FailureKind::invalidRowData before any SQL runs.
    Result<int64_t> insert(const TableRow &row, InsertMode mode = InsertMode::Plain);
    Result<int64_t> insert(const Companion &companion, InsertMode mode = InsertMode::Plain);
    /// Insert; on a conflict of the primary key the present columns of the existing row are
    /// set to the new values and the others keep theirs.
    /// Every row is validated before the first is written; then all are inserted in one
    /// transaction, so a refused or failing row leaves none of them.
    VoidResult insertBatch(const std::vector<TableRow> &rows, InsertMode mode = InsertMode::Plain);
    VoidResult insertBatch(
        const std::vector<Companion> &companions, InsertMode mode = InsertMode::Plain);
    Result<int64_t> upsert(const TableRow &row);
    Result<int64_t> upsert(const Companion &companion);
    /// Sets the companion's present columns on every row meeting the condition; the number
    /// of changed rows (0 and no statement for an empty companion).
    Result<int64_t> update(const Companion &companion, const Where &where);
    /// Replaces every column of the row found by its primary key; the number of changed rows.
    Result<int64_t> replace(const TableRow &row);
    Result<int64_t> deleteWhere(const TableDescriptor &table, const Where &where);

    /// Typed reads; an empty condition selects every row. orderBy is SQL text written in code
    /// (quoted column names), never text from outside.
    Result<QList<TableRow>> selectRows(const TableDescriptor &table, const Where &where = {},
        const QString &orderBy = {}, int limit = -1);
    Result<std::optional<TableRow>> selectFirst(
        const TableDescriptor &table, const Where &where = {});
    /// Whether at least one row meets the condition; reads at most one row.
    Result<bool> exists(const TableDescriptor &table, const Where &where = {});

private:
    Result<int64_t> insertColumns(const TableDescriptor &table, const ValueMap &columns,
        const QString &verb, const QString &upsertClause);
};

} // namespace velmora
