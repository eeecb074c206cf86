#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The C handles stay out of this header: only the .cpp files include duckdb.h.
struct _duckdb_connection;
struct _duckdb_prepared_statement;
struct _duckdb_appender;
struct _duckdb_data_chunk;

namespace velmora {

/// Rows of one query: one list of column values per row. TIMESTAMP comes back as a UTC
/// date-time, integers as integers, REAL/DOUBLE as reals, VARCHAR as text, NULL as null.
struct DuckDBRows
{
    QStringList columns;
    std::vector<ValueList> rows;
};

/// Column types an appender can be given for a query appender (upserts).
enum class DuckDBColumnType {
    UTinyInt,
    USmallInt,
    Integer,
    BigInt,
    Real,
    Double,
    Timestamp,
    Varchar
};

class DuckDBAppender;

/// One block of a query's result read in place, for reads of many rows that a value per cell
/// would slow down. Valid only inside the visit it is handed to.
class DuckDBResultChunk
{
public:
    size_t size() const { return m_size; }
    /// The column's values as the type the scan was given for it (as DuckDBColumnChunk).
    template<typename T> const T *values(size_t column) const
    {
        return static_cast<const T *>(m_data[column]);
    }
    bool isNull(size_t column, size_t row) const
    {
        const uint64_t *v = m_validity[column];
        return v && !(v[row / 64] & (uint64_t(1) << (row % 64)));
    }

private:
    friend class DuckDBConnection;
    std::vector<const void *> m_data;
    std::vector<const uint64_t *> m_validity;
    size_t m_size = 0;
};

/// A statement prepared once on a connection; values are bound, never spliced into the text.
class DuckDBPreparedStatement
{
public:
    ~DuckDBPreparedStatement();
    DuckDBPreparedStatement(const DuckDBPreparedStatement &) = delete;
    DuckDBPreparedStatement &operator=(const DuckDBPreparedStatement &) = delete;

    /// Binds the values in order (1-based in SQL: ?, ?, ...), runs the statement, returns its
    /// rows (empty for statements without a result).
    Result<DuckDBRows> run(const ValueList &params);

private:
    friend class DuckDBConnection;
    explicit DuckDBPreparedStatement(_duckdb_prepared_statement *stmt) : m_stmt(stmt) { }
    _duckdb_prepared_statement *m_stmt = nullptr;
};

/// One DuckDB connection. It belongs to the thread that made it; the service hands each thread
/// its own. Every call runs to completion before it returns.
class DuckDBConnection
{
public:
    ~DuckDBConnection();
    DuckDBConnection(const DuckDBConnection &) = delete;
    DuckDBConnection &operator=(const DuckDBConnection &) = delete;

    /// Runs a text of one or more statements without parameters (DDL, BEGIN, CHECKPOINT).
    VoidResult execute(const QString &sql);
    /// Runs one statement with bound values and returns its rows.
    Result<DuckDBRows> query(const QString &sql, const ValueList &params = {});
    Result<std::unique_ptr<DuckDBPreparedStatement>> prepare(const QString &sql);
    /// Runs one statement and hands its result to `visit` block by block. The result's columns
    /// must have exactly `types` (cast in the statement), or it fails without a visit.
    VoidResult scan(const QString &sql, const ValueList &params,
        const std::vector<DuckDBColumnType> &types,
        const std::function<void(const DuckDBResultChunk &)> &visit);
    /// Runs a statement this connection keeps prepared, for statements every save runs; a
    /// statement that fails is prepared afresh next time.
    Result<DuckDBRows> queryPrepared(const QString &sql, const ValueList &params);

    /// Appender writing straight into the named columns of a table.
    Result<std::unique_ptr<DuckDBAppender>> appender(
        const QString &table, const QStringList &columns);
    /// Appender whose rows feed `sql` as the table "appended_data" with the given column names
    /// (for INSERT ... ON CONFLICT DO UPDATE).
    Result<std::unique_ptr<DuckDBAppender>> queryAppender(
        const QString &sql, const std::vector<DuckDBColumnType> &types, const QStringList &names);

    _duckdb_connection *handle() const { return m_con; }

private:
    friend class DuckDBService;
    explicit DuckDBConnection(_duckdb_connection *con) : m_con(con) { }
    _duckdb_connection *m_con = nullptr;
    std::map<QString, std::unique_ptr<DuckDBPreparedStatement>> m_prepared;
};

/// Up to capacity() rows of fixed-width columns, filled in place and handed to an appender as
/// one block: far fewer calls into the store than a value at a time. Every cell is valid
/// until set null; reset() empties it for the next rows.
class DuckDBColumnChunk
{
public:
    explicit DuckDBColumnChunk(const std::vector<DuckDBColumnType> &types);
    ~DuckDBColumnChunk();
    DuckDBColumnChunk(const DuckDBColumnChunk &) = delete;
    DuckDBColumnChunk &operator=(const DuckDBColumnChunk &) = delete;

    size_t capacity() const { return m_capacity; }
    /// The column's values as the type given for it (UTinyInt uint8_t, USmallInt uint16_t,
    /// Integer int32_t, BigInt and Timestamp int64_t microseconds, Real float, Double double).
    template<typename T> T *values(size_t column) { return static_cast<T *>(m_data[column]); }
    void setNull(size_t column, size_t row);
    /// The column's validity: bit `row % 64` of word `row / 64` is set for a value, clear for
    /// NULL; nullptr when every cell is valid.
    const uint64_t *validity(size_t column) const { return m_validity[column]; }
    void setSize(size_t rows);
    size_t size() const;
    void reset();

private:
    friend class DuckDBAppender;
    void bindColumns();
    _duckdb_data_chunk *m_chunk = nullptr;
    std::vector<void *> m_data;
    std::vector<uint64_t *> m_validity;
    size_t m_capacity = 0;
};

/// Bulk writer over the DuckDB appender. Values of one row are appended in column order, then
/// endRow; close flushes everything and reports the first failure.
class DuckDBAppender
{
public:
    ~DuckDBAppender();
    DuckDBAppender(const DuckDBAppender &) = delete;
    DuckDBAppender &operator=(const DuckDBAppender &) = delete;

    void appendNull();
    void appendInt(int64_t v);
    void appendUInt8(uint8_t v);
    void appendUInt16(uint16_t v);
    void appendInt32(int32_t v);
    void appendFloat(float v);
    void appendDouble(double v);
    /// Stores the instant as microseconds since the epoch (the store's UTC convention).
    void appendTimestampUs(int64_t microsecondsSinceEpoch);
    void endRow();
    /// Appends the chunk's rows (its columns in the appender's column order).
    void appendChunk(DuckDBColumnChunk &chunk);
    /// Flushes and closes; the first failure of any append or of the flush.
    VoidResult close();

private:
    friend class DuckDBConnection;
    explicit DuckDBAppender(_duckdb_appender *app) : m_app(app) { }
    void check(bool ok);
    _duckdb_appender *m_app = nullptr;
    bool m_failed = false;
    bool m_closed = false;
    QString m_error;
};

} // namespace velmora
