#pragma once

#include "core/foundation/types/result.h"
#include "stores/samples/duckdb/training/lap_samples.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace velmora {

class DuckDBColumnChunk;
class DuckDBConnection;
class DuckDBService;

/// The main table of a session's samples as stored, written by every writer. Readers read the
/// view `training_samples` over it, which adds the values in their units (degrees, metres,
/// metres a second, the effort score) computed from the whole numbers kept here.
inline constexpr char kTrainingSampleRowsTable[] = "training_sample_rows";

/// The tables that hold a session's samples (the main one and the side table of the series most
/// rides leave empty) and what is derived from them alone: the seconds at each value of its heart
/// rate, speed and power, and its effort total. A session's rows leave all of them together.
inline constexpr std::array<const char *, 4> kTrainingSampleTables = {kTrainingSampleRowsTable,
    "training_sample_extras", "training_sample_seconds", "training_sample_effort"};

/// The seconds at each stored value of a session's heart rate, speed (in hundredths) or power,
/// as the walk over its rows gives them.
struct StoredSecondsAtValue
{
    uint8_t series; // 0 heart rate, 1 speed, 2 power
    int32_t value;
    int64_t seconds;
};

/// A session's samples as the store's rows, built outside any transaction so that a batch of
/// sessions can be written in one without building rows while it is open.
class PreparedSessionSamples
{
public:
    PreparedSessionSamples();
    ~PreparedSessionSamples();
    PreparedSessionSamples(PreparedSessionSamples &&) noexcept;
    PreparedSessionSamples &operator=(PreparedSessionSamples &&) noexcept;

    /// One per distinct time.
    size_t rowCount() const { return m_rows; }

private:
    friend PreparedSessionSamples prepareTrainingSessionSamples(
        const std::vector<const LapSampleMaps *> &laps);
    friend class PreparedSamplesWriter;
    QStringList m_columns;
    std::vector<std::unique_ptr<DuckDBColumnChunk>> m_chunks;
    // Rows of the times that hold a series kept in the side table, only those series.
    QStringList m_extraColumns;
    std::vector<std::unique_ptr<DuckDBColumnChunk>> m_extraChunks;
    // The seconds at each value of the rows, by series and value.
    std::vector<StoredSecondsAtValue> m_seconds;
    size_t m_rows = 0;
};

/// The rows of laps given in visiting order (the first lap holding a value at a time wins).
PreparedSessionSamples prepareTrainingSessionSamples(
    const std::vector<const LapSampleMaps *> &laps);

/// Replaces every stored sample of the session with those of its laps, in one transaction: a
/// failure leaves the samples it had. A value outside its column's range (a heart rate over
/// 255, a negative power) or not finite is stored as NULL. Fails with "DuckDB is not
/// initialized" when the store is not open.
VoidResult saveTrainingSessionSamplesToDuckDB(
    DuckDBService &service, const TrainingSessionSamples &session);
/// The same for laps given in visiting order (the first lap holding a value at a time wins).
VoidResult saveTrainingSessionSamplesToDuckDB(DuckDBService &service, const QString &sessionId,
    const std::vector<const LapSampleMaps *> &laps);
/// The caller's work inside the transaction of a save of samples. A failure rolls the
/// transaction back; each step runs again when the transaction does (after a write conflict).
struct SampleSaveSteps
{
    /// Once the sessions' old rows are out, before their new rows are read: those may be
    /// finished meanwhile.
    std::function<VoidResult()> beforeAppend;
    /// Once the new rows are in, just before the commit.
    std::function<VoidResult()> beforeCommit;
};

/// Replaces the samples of every given session in one transaction: all or none. A session
/// given twice ends with the rows given last. `newSessions`: the ids the caller has never
/// stored, whose store id is then made without a look-up first (any id may be listed wrongly:
/// the outcome is the same).
VoidResult saveTrainingSessionSamplesToDuckDB(DuckDBService &service,
    const std::vector<std::pair<QString, const PreparedSessionSamples *>> &sessions,
    const QSet<QString> &newSessions = {}, const SampleSaveSteps &steps = {});

/// The stored samples of several sessions, one entry per distinct id (empty maps for an id
/// without samples). Re-initialises a store that is not open. withRowTimes fills rowTimes too.
Result<std::map<QString, LapSamplesData>> getSessionSamplesFromDuckDB(DuckDBService &service,
    const QStringList &sessionIds, const std::set<SampleColumn> &columns,
    bool withRowTimes = false);

/// Seconds at each value of one series: (value, whole seconds). Every gap between two time-ordered
/// samples that hold the series counts at the earlier one's value; the last sample counts 0.
using SecondsAtValues = std::vector<std::pair<double, int64_t>>;

/// The seconds at each heart rate, speed or power of several sessions, one entry per distinct
/// value in no particular order, without building a series of samples: from the sessions' stored
/// sums where their set is whole, walked from the one column where it is not. Sessions without
/// the series are absent. Fails for another column or when the store cannot be read.
Result<std::map<QString, SecondsAtValues>> getSecondsAtValuesFromDuckDB(
    DuckDBService &service, const QStringList &sessionIds, SampleColumn column);

/// Sums the seconds at each value of the stored rows again, inside the caller's transaction, for
/// the sessions given (every session of the store when none are): their old sums go, and each
/// session of the store among them gets a whole set of each series, empty where it has no
/// values. For the upgrade that adds the sums and for sessions whose rows were repaired.
/// `rowsTable` is the stored main table (the upgrade that adds the sums ran while it still had
/// the readers' name).
VoidResult sumStoredSecondsAtValues(DuckDBConnection &connection,
    const std::optional<std::vector<int64_t>> &sessions,
    const char *rowsTable = kTrainingSampleRowsTable);

} // namespace velmora
