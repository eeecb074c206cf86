#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace velmora {

class DuckDBConnection;
class DuckDBService;

/// How a value column is stored; a value that does not fit is written as NULL.
enum class SampleColumnKind { UInt8, UInt16, Int32, Real };

struct RecordColumn
{
    const char *name;
    SampleColumnKind kind;
};

/// One time point of a record (a night, a day) under construction.
struct RecordRow
{
    static constexpr int kMaxColumns = 8;
    int64_t timeUs;
    uint32_t set = 0;
    std::array<double, kMaxColumns> values {};
};

/// Rows keyed by time in the order their times first appear; a later value for the same
/// column and time replaces the earlier one.
class RecordRowBuilder
{
public:
    void set(const DateTime &time, int column, double value);
    const std::vector<RecordRow> &rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.empty(); }

private:
    std::vector<RecordRow> m_rows;
    std::unordered_map<int64_t, size_t> m_index;
};

/// In one transaction: finds or creates the record's id (`idOf` sets its flag when it made the
/// id, which then holds no rows to delete), deletes its rows from `table` and appends the new
/// rows (columns: idColumn, timestamp, then `columns`).
VoidResult replaceRecordSamples(DuckDBService &service,
    const std::function<Result<int64_t>(DuckDBConnection &, bool *created)> &idOf,
    const char *table, const char *idColumn, const std::vector<RecordColumn> &columns,
    const std::vector<RecordRow> &rows);

/// One record's rows for replaceManyRecordSamples, under its id; `created`: the id was just
/// made, so no rows hang on it yet.
struct RecordSamplesOf
{
    int64_t id;
    bool created;
    const std::vector<RecordRow> *rows;
};

/// The batch form of replaceRecordSamples, on the caller's connection and inside its
/// transaction: deletes the rows of the records whose ids were not just made in one statement,
/// then appends every record's rows through one appender. Ids must differ.
VoidResult replaceManyRecordSamples(DuckDBConnection &connection, const char *table,
    const char *idColumn, const std::vector<RecordColumn> &columns,
    const std::vector<RecordSamplesOf> &records);

} // namespace velmora
