#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/database/table_descriptor.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace velmora {

/// The failures found in a row before it is written, in column order.
class RowValidationReport
{
public:
    struct Failure
    {
        QString fieldName;
        QString message;
    };

    static const QString &requiredMessage(); // "This value was required, but isn't present"
    static const QString &nullNotAllowedMessage();

    bool isValid() const { return m_failures.empty(); }
    const std::vector<Failure> &failures() const { return m_failures; }
    void add(QString fieldName, QString message);

private:
    std::vector<Failure> m_failures;
};

/// Full row of any table: one value per column, in column order, typed by the column's kind
/// (text, integer, real, DateTime, bool; a link type as its index). Immutable value.
class TableRow
{
public:
    /// Values in column order; a missing trailing value is null.
    TableRow(const TableDescriptor &table, std::vector<Value> values);
    /// Values by field name; fields not named are null.
    static TableRow fromFields(const TableDescriptor &table, const ValueMap &fields);

    const TableDescriptor &table() const { return *m_table; }
    const std::vector<Value> &values() const { return m_values; }
    /// The field's value; null for an unknown field.
    const Value &value(QStringView fieldName) const;
    /// A copy with the given fields replaced (a null value clears a nullable field).
    TableRow copyWith(const ValueMap &fields) const;

    /// SQL column name -> value, in column order. With omitNullColumns, nullable columns that
    /// hold null are left out; non-nullable columns are always there.
    ValueMap columnMap(bool omitNullColumns = true) const;
    /// Field (or the table's JSON key) -> value; date-times as milliseconds since the epoch.
    ValueMap toJson() const;
    /// "ClassName(field: value, ...)".
    QString toString() const;
    size_t hash() const;

    /// Same table and every field equal in column order (reals numerically: NaN never equals).
    bool operator==(const TableRow &other) const;
    bool operator!=(const TableRow &other) const { return !(*this == other); }

private:
    const TableDescriptor *m_table;
    std::vector<Value> m_values;
};

/// Partial row: one optional value per column (absent, or present and possibly null), then
/// the SQLite rowid slot where the table's companion has one. Immutable value.
class Companion
{
public:
    using Slot = std::optional<Value>;

    /// Every slot absent.
    explicit Companion(const TableDescriptor &table);
    /// The named fields present with the given values (null included); the rest absent.
    Companion(const TableDescriptor &table, const ValueMap &presentFields);
    /// The insert constructor: every field required on insert must be named (a missing one
    /// is a programming error and throws std::invalid_argument); the table's preset-null
    /// fields are present and null unless given.
    static Companion insert(const TableDescriptor &table, const ValueMap &fields);
    /// Every column present, taken from the row; rowid absent.
    static Companion fromRow(const TableRow &row);

    const TableDescriptor &table() const { return *m_table; }
    const Slot &slot(QStringView fieldName) const;
    const Slot &slotAt(int column) const { return m_slots[size_t(column)]; }
    const Slot &rowid() const { return m_rowid; }
    /// A copy in which each named field is replaced by the given slot (an absent slot clears).
    Companion copyWith(const std::vector<std::pair<QString, Slot>> &slots) const;
    /// A copy with the named fields present at the given values.
    Companion withValues(const ValueMap &fields) const;

    /// The present values by SQL column name, in column order; rowid is never part of it.
    ValueMap columnMap() const;
    /// "ClassName(field: Value(x), other: Value.absent(), ..., rowid: Value.absent())".
    QString toString() const;
    size_t hash() const;
    bool operator==(const Companion &other) const;
    bool operator!=(const Companion &other) const { return !(*this == other); }

private:
    const TableDescriptor *m_table;
    std::vector<Slot> m_slots;
    Slot m_rowid;
};

/// Reads a result row into a full row of the table (convention of TableDescriptor::mapRowValues).
Result<TableRow> mapRow(
    const TableDescriptor &table, const ValueMap &resultRow, const QString &tablePrefix = {});

/// Checks presence and nullability against the table's columns. forInsert adds the columns
/// required on insert that the map lacks.
RowValidationReport validateRow(
    const TableDescriptor &table, const ValueMap &columnMap, bool forInsert);
RowValidationReport validateRow(const TableRow &row, bool forInsert);
RowValidationReport validateRow(const Companion &companion, bool forInsert);

/// The error a refused write fails with: "Sorry, <row> cannot be used for that because: ...".
Failure invalidRowDataError(const QString &rowText, const RowValidationReport &report);

/// Text of one field value as the row text forms write it.
QString columnValueText(const Value &value, ColumnKind kind);

} // namespace velmora
