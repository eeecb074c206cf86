/*
 * Collects samples by time into rows and writes them to a table, replacing what a record held
 * there. Values stay doubles with a bit mask of the columns given until they are appended, where
 * each is narrowed to its column's kind or becomes NULL. The single-record form opens the
 * transaction and hands over to the batch form, which deletes first and appends afterwards.
 */
#include "stores/samples/duckdb/record_samples_writer.h"

#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/duckdb_util.h"

namespace velmora {

// `column` is the position in the column list later given to the writer and must be 0 to 7, as it
// indexes the row unchecked.
void RecordRowBuilder::set(const DateTime &time, int column, double value)
{
    const int64_t us = time.microsecondsSinceEpoch();
    // The index holds positions, not pointers, so they stay right when the vector grows and moves
    // its rows.
    auto [it, inserted] = m_index.try_emplace(us, m_rows.size());
    if (inserted)
        m_rows.push_back(RecordRow {us, 0, {}});
    RecordRow &row = m_rows[it->second];
    // The bit tells a given 0.0 from no value: columns 0 and 2 make the mask 5, and column 1 is
    // written as NULL.
    row.set |= 1u << column;
    row.values[size_t(column)] = value;
}

namespace {

void appendValue(DuckDBAppender &a, SampleColumnKind kind, double v)
{
    // A value that fits returns from its case; a `break` leads to the NULL below, so exactly one
    // field is appended either way.
    switch (kind) {
    case SampleColumnKind::UInt8:
        if (auto x = fitUnsigned(v, 255))
            return a.appendUInt8(uint8_t(*x));
        break;
    case SampleColumnKind::UInt16:
        if (auto x = fitUnsigned(v, 65535))
            return a.appendUInt16(uint16_t(*x));
        break;
    case SampleColumnKind::Int32:
        // The range is tested after truncation: 2147483647.9 fits as 2147483647, while
        // 2147483648.0 becomes NULL.
        if (std::isfinite(v) && std::trunc(v) >= -2147483648.0 && std::trunc(v) <= 2147483647.0)
            return a.appendInt32(int32_t(std::trunc(v)));
        break;
    case SampleColumnKind::Real:
        // A finite double can overflow a float: 1e39 turns infinite and is stored as NULL.
        if (std::isfinite(v) && std::isfinite(float(v)))
            return a.appendFloat(float(v));
        break;
    }
    a.appendNull();
}

VoidResult appendRecordRows(DuckDBConnection &c, const char *table, const char *idColumn,
    const std::vector<RecordColumn> &columns, const std::vector<RecordSamplesOf> &records)
{
    size_t count = 0;
    for (const RecordSamplesOf &record : records)
        count += record.rows->size();
    // With no rows no appender is opened; a delete made before still counts, so empty input clears
    // a stored record.
    if (count == 0)
        return {};
    QStringList names {QString::fromLatin1(idColumn), QStringLiteral("timestamp")};
    for (const RecordColumn &col : columns)
        names << QString::fromLatin1(col.name);
    auto app = c.appender(QString::fromLatin1(table), names);
    if (app.isFailure())
        return app.error();
    DuckDBAppender &a = *app.value();
    for (const RecordSamplesOf &record : records) {
        const int32_t recordId = int32_t(record.id);
        for (const RecordRow &row : *record.rows) {
            // Fields go in the order of `names`: id, timestamp, then the columns.
            a.appendInt32(recordId);
            a.appendTimestampUs(row.timeUs);
            for (size_t col = 0; col < columns.size(); ++col) {
                if (row.set & (1u << col))
                    appendValue(a, columns[col].kind, row.values[col]);
                else
                    a.appendNull();
            }
            a.endRow();
        }
    }
    // The outcome of closing is the result for the whole batch.
    return a.close();
}

} // namespace

VoidResult replaceRecordSamples(DuckDBService &service,
    const std::function<Result<int64_t>(DuckDBConnection &, bool *created)> &idOf,
    const char *table, const char *idColumn, const std::vector<RecordColumn> &columns,
    const std::vector<RecordRow> &rows)
{
    return service.executeInTransaction([&](DuckDBConnection &c) -> VoidResult {
        bool created = false;
        Result<int64_t> id = idOf(c, &created);
        if (id.isFailure())
            return id.error();
        return replaceManyRecordSamples(
            c, table, idColumn, columns, {{id.value(), created, &rows}});
    });
}

VoidResult replaceManyRecordSamples(DuckDBConnection &connection, const char *table,
    const char *idColumn, const std::vector<RecordColumn> &columns,
    const std::vector<RecordSamplesOf> &records)
{
    // A new id from the sequence has no rows yet: the delete would only scan the table. The ids
    // are the store's own integers, written into the statement as numbers; table and column
    // names are constants of the callers.
    QStringList stored;
    // With ids 4 and 9 stored and 7 just made, the list is "4,9".
    for (const RecordSamplesOf &record : records)
        if (!record.created)
            stored << QString::number(record.id);
    // With no stored ids the statement would end in `IN ()`, which is not valid SQL.
    if (!stored.isEmpty())
        if (auto deleted = connection.query(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                                                .arg(QLatin1String(table), QLatin1String(idColumn),
                                                    stored.join(QLatin1Char(','))));
            deleted.isFailure())
            return deleted.error();
    return appendRecordRows(connection, table, idColumn, columns, records);
}

} // namespace velmora
