/*
 * Holds table data in two forms and checks it before writing. A TableRow has one value per column;
 * a Companion has one slot per column that may be absent, so "not given" and "given as null" stay
 * apart. Both keep their values in column order and point at a TableDescriptor they do not own,
 * which must outlive them. Result rows come in through mapRow; on the way out columnMap() gives
 * values keyed by SQL name, validateRow checks that map, and invalidRowDataError turns the report
 * into a failure.
 */
#include "stores/database/table_row.h"

#include "core/foundation/types/number_text.h"
#include "stores/database/session_link_type.h"

#include <QHash>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace velmora {

const QString &RowValidationReport::requiredMessage()
{
    static const QString text = QStringLiteral("This value was required, but isn't present");
    return text;
}

const QString &RowValidationReport::nullNotAllowedMessage()
{
    static const QString text = QStringLiteral(
        "This column is not nullable and doesn't have a default value. Null fields thus can't be "
        "inserted.");
    return text;
}

void RowValidationReport::add(QString fieldName, QString message)
{
    m_failures.push_back({std::move(fieldName), std::move(message)});
}

namespace {

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString dateTimeText(const DateTime &dt)
{
    // The sign is added by hand so that the digits are still padded to four: -44 gives "-0044".
    QString year = dt.year() < 0 ? QStringLiteral("-%1").arg(-dt.year(), 4, 10, QLatin1Char('0'))
                                 : QStringLiteral("%1").arg(dt.year(), 4, 10, QLatin1Char('0'));
    QString text = year + u'-' + twoDigits(dt.month()) + u'-' + twoDigits(dt.day()) + u' '
        + twoDigits(dt.hour()) + u':' + twoDigits(dt.minute()) + u':' + twoDigits(dt.second())
        + u'.' + QStringLiteral("%1").arg(dt.millisecond(), 3, 10, QLatin1Char('0'));
    // Microseconds follow the milliseconds only when they are not zero: 123 ms gives ".123", and
    // 45 microseconds more give ".123045".
    if (dt.microsecond() != 0)
        text += QStringLiteral("%1").arg(dt.microsecond(), 3, 10, QLatin1Char('0'));
    if (dt.isUtc())
        text += u'Z';
    return text;
}

size_t combine(size_t seed, size_t h)
{
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

size_t valueHash(const Value &v)
{
    // Must stay in step with Value's equality, which the == operators below use: values that
    // compare equal have to hash alike.
    switch (v.type()) {
    case Value::Type::Null:
        return 0x51ed27;
    case Value::Type::Bool:
        return v.toBool() ? 1231 : 1237;
    case Value::Type::Int:
        return std::hash<int64_t>()(v.toInt());
    case Value::Type::Double: {
        double d = v.toDouble();
        if (d == 0.0)
            d = 0.0; // -0.0 equals 0.0, so it must hash alike
        return std::hash<double>()(d);
    }
    case Value::Type::String:
        return size_t(qHash(v.toString()));
    case Value::Type::DateTime: {
        // The UTC flag is mixed in, so the same instant held as UTC and as local time is hashed
        // from different input.
        const DateTime dt = v.toDateTime();
        return combine(std::hash<int64_t>()(dt.microsecondsSinceEpoch()), dt.isUtc() ? 1 : 2);
    }
    default:
        return size_t(qHash(v.toDisplayString()));
    }
}

} // namespace

QString columnValueText(const Value &value, ColumnKind kind)
{
    if (value.isNull())
        return QStringLiteral("null");
    // A link type is held as a number but shown by name, so it is handled before the switch, which
    // would print the number.
    if (kind == ColumnKind::LinkType && value.isInt())
        return sessionLinkTypeText(value.toInt());
    switch (value.type()) {
    case Value::Type::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Int:
        return QString::number(value.toInt());
    case Value::Type::Double:
        return doubleToString(value.toDouble());
    case Value::Type::String:
        return value.toString();
    case Value::Type::DateTime:
        return dateTimeText(value.toDateTime());
    default:
        return value.toDisplayString();
    }
}

// --- TableRow ---

TableRow::TableRow(const TableDescriptor &table, std::vector<Value> values)
    : m_table(&table), m_values(std::move(values))
{
    // Pads a short list with nulls and cuts a long one, so there is one value per column and the
    // other methods can index by column without checking.
    m_values.resize(size_t(table.columnCount()));
}

TableRow TableRow::fromFields(const TableDescriptor &table, const ValueMap &fields)
{
    // Fields not given stay null, even in NOT NULL columns; that is left for validateRow to
    // report. A name the table lacks throws.
    std::vector<Value> values(size_t(table.columnCount()));
    for (const auto &[field, value] : fields) {
        const int i = table.indexOfField(field);
        if (i < 0)
            throw std::invalid_argument(
                "Unknown field " + field.toStdString() + " of " + table.rowClass().toStdString());
        values[size_t(i)] = value;
    }
    return TableRow(table, std::move(values));
}

const Value &TableRow::value(QStringView fieldName) const
{
    // An unknown field and a field holding null look the same to the caller.
    static const Value null;
    const int i = m_table->indexOfField(fieldName);
    return i < 0 ? null : m_values[size_t(i)];
}

TableRow TableRow::copyWith(const ValueMap &fields) const
{
    TableRow copy = *this;
    for (const auto &[field, value] : fields) {
        const int i = m_table->indexOfField(field);
        if (i < 0)
            throw std::invalid_argument("Unknown field " + field.toStdString());
        // A null in the map sets the column to null; fields left out keep their value.
        copy.m_values[size_t(i)] = value;
    }
    return copy;
}

ValueMap TableRow::columnMap(bool omitNullColumns) const
{
    ValueMap map;
    map.reserve(m_values.size());
    for (int i = 0; i < m_table->columnCount(); ++i) {
        const Column &c = m_table->column(i);
        const Value &v = m_values[size_t(i)];
        // Drops only nulls that the column allows. A null in a NOT NULL column stays in the map so
        // that validateRow can report it.
        if (c.nullable && v.isNull() && omitNullColumns)
            continue;
        map.insert(c.name, v);
    }
    return map;
}

ValueMap TableRow::toJson() const
{
    ValueMap map;
    map.reserve(m_values.size());
    for (int i = 0; i < m_table->columnCount(); ++i) {
        const Value &v = m_values[size_t(i)];
        // Dates leave as milliseconds since the epoch, so one second after it becomes 1000, unlike
        // the whole seconds stored in SQLite.
        map.insert(m_table->column(i).jsonKey,
            v.isDateTime() ? Value(v.toDateTime().millisecondsSinceEpoch()) : v);
    }
    return map;
}

QString TableRow::toString() const
{
    QStringList parts;
    for (int i = 0; i < m_table->columnCount(); ++i) {
        const Column &c = m_table->column(i);
        parts << c.fieldName + QStringLiteral(": ") + columnValueText(m_values[size_t(i)], c.kind);
    }
    return m_table->rowClass() + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

size_t TableRow::hash() const
{
    // Starts from the SQL name, not the alias, to match operator==, where a row of an aliased copy
    // can equal a row of the table itself.
    size_t seed = size_t(qHash(m_table->sqlName()));
    for (const Value &v : m_values)
        seed = combine(seed, valueHash(v));
    return seed;
}

bool TableRow::operator==(const TableRow &other) const
{
    if (this == &other)
        return true;
    if (m_table->sqlName() != other.m_table->sqlName())
        return false;
    for (size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] != other.m_values[i])
            return false;
    return true;
}

// --- Companion ---

Companion::Companion(const TableDescriptor &table)
    : m_table(&table), m_slots(size_t(table.columnCount()))
{
}

Companion::Companion(const TableDescriptor &table, const ValueMap &presentFields) : Companion(table)
{
    for (const auto &[field, value] : presentFields) {
        // rowid has its own slot outside the columns. For a table whose companion has none, the
        // name falls through to the lookup and throws unless a field is called that.
        if (field == u"rowid" && table.companionHasRowid()) {
            m_rowid = value;
            continue;
        }
        const int i = table.indexOfField(field);
        if (i < 0)
            throw std::invalid_argument("Unknown field " + field.toStdString() + " of "
                + table.companionClass().toStdString());
        m_slots[size_t(i)] = value;
    }
}

Companion Companion::insert(const TableDescriptor &table, const ValueMap &fields)
{
    // Looks only at whether a required field was given: a null passes here and is left for
    // validateRow. Nullable columns, columns with a default and keys that SQLite fills may be left
    // out.
    for (const Column &c : table.columns())
        if (c.requiredOnInsert() && c.validated && !fields.contains(c.fieldName))
            throw std::invalid_argument(table.companionClass().toStdString() + ".insert needs "
                + c.fieldName.toStdString());
    Companion companion(table, fields);
    // These columns are sent as an explicit NULL instead of being left out, so a column default
    // would not apply. A value from the caller wins.
    for (const QString &field : table.insertNullFields()) {
        const int i = table.indexOfField(field);
        if (i >= 0 && !fields.contains(field))
            companion.m_slots[size_t(i)] = Value();
    }
    return companion;
}

Companion Companion::fromRow(const TableRow &row)
{
    // Every column becomes present, nulls included, so columnMap() of the result holds the whole
    // row. The rowid slot stays absent.
    Companion companion(row.table());
    for (size_t i = 0; i < row.values().size(); ++i)
        companion.m_slots[i] = row.values()[i];
    return companion;
}

const Companion::Slot &Companion::slot(QStringView fieldName) const
{
    static const Slot absent;
    if (fieldName == u"rowid")
        return m_rowid;
    const int i = m_table->indexOfField(fieldName);
    return i < 0 ? absent : m_slots[size_t(i)];
}

Companion Companion::copyWith(const std::vector<std::pair<QString, Slot>> &slots) const
{
    Companion copy = *this;
    // A slot can be empty, so this can also turn a given field back into an absent one; withValues
    // can only set values.
    for (const auto &[field, slot] : slots) {
        if (field == u"rowid") {
            copy.m_rowid = slot;
            continue;
        }
        const int i = m_table->indexOfField(field);
        if (i < 0)
            throw std::invalid_argument("Unknown field " + field.toStdString());
        copy.m_slots[size_t(i)] = slot;
    }
    return copy;
}

Companion Companion::withValues(const ValueMap &fields) const
{
    std::vector<std::pair<QString, Slot>> slots;
    for (const auto &[field, value] : fields)
        slots.emplace_back(field, value);
    return copyWith(slots);
}

ValueMap Companion::columnMap() const
{
    ValueMap map;
    // Absent slots are left out, a null value is kept, and the rowid slot is not part of the map.
    for (int i = 0; i < m_table->columnCount(); ++i)
        if (m_slots[size_t(i)])
            map.insert(m_table->column(i).name, *m_slots[size_t(i)]);
    return map;
}

QString Companion::toString() const
{
    // Value(null) is a field set to NULL, Value.absent() one that was not given.
    auto slotText = [](const Slot &s, ColumnKind kind) {
        return s ? QStringLiteral("Value(") + columnValueText(*s, kind) + u')'
                 : QStringLiteral("Value.absent()");
    };
    QStringList parts;
    for (int i = 0; i < m_table->columnCount(); ++i) {
        const Column &c = m_table->column(i);
        parts << c.fieldName + QStringLiteral(": ") + slotText(m_slots[size_t(i)], c.kind);
    }
    if (m_table->companionHasRowid())
        parts << QStringLiteral("rowid: ") + slotText(m_rowid, ColumnKind::Integer);
    return m_table->companionClass() + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

size_t Companion::hash() const
{
    size_t seed = size_t(qHash(m_table->sqlName())) ^ 0xc0ffee;
    // The slot index goes in with the value, so 5 in column 0 and 5 in column 1 are hashed from
    // different input. rowid has no index and uses 0xffff instead.
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i])
            seed = combine(combine(seed, i), valueHash(*m_slots[i]));
    if (m_rowid)
        seed = combine(combine(seed, 0xffff), valueHash(*m_rowid));
    return seed;
}

bool Companion::operator==(const Companion &other) const
{
    if (this == &other)
        return true;
    return m_table->sqlName() == other.m_table->sqlName() && m_slots == other.m_slots
        && m_rowid == other.m_rowid;
}

Result<TableRow> mapRow(
    const TableDescriptor &table, const ValueMap &resultRow, const QString &tablePrefix)
{
    // Values arrive in column order and one per column, as the TableRow constructor expects; a
    // failure goes back before a row is made.
    auto values = table.mapRowValues(resultRow, tablePrefix);
    if (!values)
        return values.error();
    return TableRow(table, std::move(values).value());
}

// --- validation ---

RowValidationReport validateRow(
    const TableDescriptor &table, const ValueMap &columnMap, bool forInsert)
{
    RowValidationReport report;
    for (const Column &c : table.columns()) {
        if (!c.validated)
            continue;
        auto it = columnMap.find(c.name);
        // A null in a NOT NULL column is refused in either mode, but a missing column counts only
        // for inserts. For a NOT NULL name without a default, an empty map gives the required
        // message on insert and nothing otherwise.
        if (it != columnMap.end()) {
            if (it->second.isNull() && !c.nullable)
                report.add(c.fieldName, RowValidationReport::nullNotAllowedMessage());
        } else if (forInsert && c.requiredOnInsert()) {
            report.add(c.fieldName, RowValidationReport::requiredMessage());
        }
    }
    return report;
}

RowValidationReport validateRow(const TableRow &row, bool forInsert)
{
    // Dropping nullable nulls cannot cause a false report, because requiredOnInsert() is false for
    // nullable columns.
    return validateRow(row.table(), row.columnMap(true), forInsert);
}

RowValidationReport validateRow(const Companion &companion, bool forInsert)
{
    return validateRow(companion.table(), companion.columnMap(), forInsert);
}

Failure invalidRowDataError(const QString &rowText, const RowValidationReport &report)
{
    QString text = QStringLiteral("Sorry, ") + rowText
        + QStringLiteral(" cannot be used for that because: \n");
    // Adds one line per failure in the order they were reported, which for validateRow is column
    // order.
    for (const auto &f : report.failures())
        text += QStringLiteral("• ") + f.fieldName + QStringLiteral(": ") + f.message + u'\n';
    return Failure(text, FailureKind::invalidRowData);
}

} // namespace velmora
