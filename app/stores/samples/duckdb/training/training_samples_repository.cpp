#include "stores/samples/duckdb/training/training_samples_repository.h"

#include "core/foundation/logger.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/duckdb_util.h"
#include "stores/samples/duckdb/mapping/sample_mapping.h"
#include "stores/samples/duckdb/training/session_effort_totals.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

namespace velmora {
namespace {

// Nanodegrees: a coordinate in degrees stored as a whole number of 1e-9 degrees.
// Hundredths: a value stored as a whole number of hundredths (packs far better than a float).
enum class Kind { UInt8, UInt16, Int32, Float, Nanodegrees, Hundredths };

struct TrainingSampleColumn
{
    const char *name;
    Kind kind;
};

// Value columns in statement order; positions are used by the row builder below.
constexpr int kColumnCount = 22;
const std::array<TrainingSampleColumn, kColumnCount> kColumns = {{
    {"hr", Kind::UInt8},
    {"altitude", Kind::Float},
    {"latitude_e9", Kind::Nanodegrees},
    {"longitude_e9", Kind::Nanodegrees},
    {"distance_e2", Kind::Hundredths},
    {"speed_e2", Kind::Hundredths},
    {"steps", Kind::Int32},
    {"active_energy", Kind::Float},
    {"cadence", Kind::UInt16},
    {"power", Kind::UInt16},
    {"effort_score_e2", Kind::Hundredths},
    {"estimated_effort_score", Kind::Float},
    {"physical_effort", Kind::Float},
    {"running_stride_length", Kind::Float},
    {"running_ground_contact_time", Kind::Float},
    {"running_vertical_oscillation", Kind::Float},
    {"stance_time_balance", Kind::Float},
    {"left_right_balance", Kind::Float},
    {"left_torque_effectiveness", Kind::Float},
    {"right_torque_effectiveness", Kind::Float},
    {"left_pedal_smoothness", Kind::Float},
    {"right_pedal_smoothness", Kind::Float},
}};
enum Col {
    cHr,
    cAltitude,
    cLatitude,
    cLongitude,
    cDistance,
    cSpeed,
    cSteps,
    cActiveEnergy,
    cCadence,
    cPower,
    cEffort,
    cEstimatedEffort,
    cPhysicalEffort,
    cStride,
    cGroundContact,
    cOscillation,
    cStanceBalance,
    cLeftRight,
    cLeftTorque,
    cRightTorque,
    cLeftSmooth,
    cRightSmooth,
};
// The columns that live in the side table (training_sample_extras), which holds a row only
// for a time with one of them; the rest go into the main table.
constexpr uint32_t kExtraColumns = (1u << cSteps) | (1u << cActiveEnergy) | (1u << cEstimatedEffort)
    | (1u << cPhysicalEffort) | (1u << cStride) | (1u << cGroundContact) | (1u << cOscillation)
    | (1u << cStanceBalance) | (1u << cLeftRight) | (1u << cLeftTorque) | (1u << cRightTorque)
    | (1u << cLeftSmooth) | (1u << cRightSmooth);

// Rows in time order, one per distinct time of any series; the first value given for a
// column at a time is kept. Held column by column (a time, a mask of the columns set, and a
// value array for each column some series fills), so a row costs only the columns it has and
// the chunks are filled from contiguous arrays. Each series is merged in with one walk over the
// times (the maps are in time order already), so no time is hashed or searched sample by sample.
class RowBuilder
{
public:
    template<typename V> void add(const SampleMap<V> &map, int col)
    {
        merge(map, [this, col](size_t row, const std::optional<V> &value) {
            if (value)
                set(row, col, double(*value));
        });
    }
    void addPositions(const SampleMap<GeoPosition> &map)
    {
        merge(map, [this](size_t row, const std::optional<GeoPosition> &value) {
            if (value && !(m_set[row] & (1u << cLatitude))) {
                set(row, cLatitude, value->latitude);
                set(row, cLongitude, value->longitude);
            }
        });
    }
    void addLap(const LapSampleMaps &lap)
    {
        add(lap.hrSamples, cHr);
        add(lap.altitudeSamples, cAltitude);
        addPositions(lap.positionSamples);
        add(lap.distanceSamples, cDistance);
        add(lap.speedSamples, cSpeed);
        add(lap.stepSamples, cSteps);
        add(lap.activeEnergySamples, cActiveEnergy);
        add(lap.cadenceSamples, cCadence);
        add(lap.powerSamples, cPower);
        add(lap.effortScoreSamples, cEffort);
        add(lap.estimatedEffortScoreSamples, cEstimatedEffort);
        add(lap.physicalEffortSamples, cPhysicalEffort);
        add(lap.runningStrideLengthSamples, cStride);
        add(lap.runningGroundContactTimeSamples, cGroundContact);
        add(lap.runningVerticalOscillationSamples, cOscillation);
        add(lap.stanceTimeBalanceSamples, cStanceBalance);
        add(lap.leftRightBalanceSamples, cLeftRight);
        add(lap.leftTorqueEffectivenessSamples, cLeftTorque);
        add(lap.rightTorqueEffectivenessSamples, cRightTorque);
        add(lap.leftPedalSmoothnessSamples, cLeftSmooth);
        add(lap.rightPedalSmoothnessSamples, cRightSmooth);
    }
    size_t size() const { return m_times.size(); }
    const std::vector<int64_t> &times() const { return m_times; }
    const std::vector<uint32_t> &setMasks() const { return m_set; }
    /// The column's values by row; read only where the row's mask has the column.
    const double *values(int col) const { return m_values[size_t(col)].data(); }
    uint32_t present() const { return m_present; }
    void reserve(size_t n)
    {
        m_times.reserve(n);
        m_set.reserve(n);
        m_reserve = n;
    }

private:
    void set(size_t row, int col, double value)
    {
        const uint32_t bit = 1u << col;
        if (m_set[row] & bit)
            return;
        m_set[row] |= bit;
        std::vector<double> &values = m_values[size_t(col)];
        if (!(m_present & bit)) {
            m_present |= bit;
            values.reserve(std::max(m_reserve, m_times.size()));
        }
        if (values.size() < m_times.size())
            values.resize(m_times.size());
        values[row] = value;
    }
    // New times appended at the end; every column grows with them when next set.
    void appendTime(int64_t us)
    {
        m_times.push_back(us);
        m_set.push_back(0);
    }
    template<typename V, typename Set> void merge(const SampleMap<V> &map, Set &&setValue)
    {
        if (map.empty())
            return;
        const int64_t first = map.begin()->first.microsecondsSinceEpoch();
        size_t at
            = size_t(std::lower_bound(m_times.begin(), m_times.end(), first) - m_times.begin());
        // Times that fall between the rows there are, kept aside with their values and merged
        // in after the walk (laps come in time order, so this is rare).
        std::vector<int64_t> between;
        std::vector<std::optional<V>> held;
        for (const auto &[t, value] : map) {
            const int64_t us = t.microsecondsSinceEpoch();
            while (at < m_times.size() && m_times[at] < us)
                ++at;
            if (at < m_times.size() && m_times[at] == us) {
                setValue(at, value);
            } else if (at == m_times.size() && between.empty()) {
                // Past every row there is: the row goes straight to the end, in order.
                appendTime(us);
                setValue(at, value);
                at = m_times.size();
            } else {
                between.push_back(us);
                held.emplace_back(value);
            }
        }
        if (between.empty())
            return;
        // Every column is rebuilt in the merged order, then the new times get their values.
        const size_t total = m_times.size() + between.size();
        std::vector<int64_t> times;
        std::vector<uint32_t> masks;
        std::vector<size_t> from; // the old row, or none for a new time
        std::vector<size_t> added;
        times.reserve(total);
        masks.reserve(total);
        from.reserve(total);
        constexpr size_t kNew = std::numeric_limits<size_t>::max();
        for (size_t i = 0, j = 0; i < m_times.size() || j < between.size();) {
            if (j == between.size() || (i < m_times.size() && m_times[i] < between[j])) {
                from.push_back(i);
                times.push_back(m_times[i]);
                masks.push_back(m_set[i]);
                ++i;
            } else {
                from.push_back(kNew);
                added.push_back(times.size());
                times.push_back(between[j]);
                masks.push_back(0);
                ++j;
            }
        }
        for (int col = 0; col < kColumnCount; ++col) {
            if (!(m_present & (1u << col)))
                continue;
            std::vector<double> &values = m_values[size_t(col)];
            std::vector<double> merged(total);
            for (size_t r = 0; r < total; ++r)
                if (from[r] != kNew && from[r] < values.size())
                    merged[r] = values[from[r]];
            values.swap(merged);
        }
        m_times.swap(times);
        m_set.swap(masks);
        for (size_t k = 0; k < added.size(); ++k)
            setValue(added[k], held[k]);
    }

    std::vector<int64_t> m_times;
    std::vector<uint32_t> m_set;
    std::array<std::vector<double>, kColumnCount> m_values;
    uint32_t m_present = 0;
    size_t m_reserve = 0;
};

DuckDBColumnType columnType(Kind kind)
{
    switch (kind) {
    case Kind::UInt8:
        return DuckDBColumnType::UTinyInt;
    case Kind::UInt16:
        return DuckDBColumnType::USmallInt;
    case Kind::Int32:
        return DuckDBColumnType::Integer;
    case Kind::Float:
        return DuckDBColumnType::Real;
    case Kind::Nanodegrees:
        return DuckDBColumnType::BigInt;
    case Kind::Hundredths:
        return DuckDBColumnType::Integer;
    }
    return DuckDBColumnType::BigInt;
}

// The series whose seconds at each value are kept: their code in the sums' table, their column
// and how it stores them.
struct SummedSeries
{
    uint8_t code;
    int col;
    Kind kind;
};
constexpr std::array<SummedSeries, 3> kSummedSeries = {{
    {0, cHr, Kind::UInt8},
    {1, cSpeed, Kind::Hundredths},
    {2, cPower, Kind::UInt16},
}};

std::vector<StoredSecondsAtValue> secondsAtStoredValues(
    std::vector<std::unique_ptr<DuckDBColumnChunk>> &chunks, uint32_t present);

// Appends the sums of `count` sessions, each series' set led by the row that marks it whole (no
// value); `session(i)` gives the i-th one's store id and sums, in series order. One table, so a
// save pays for one more delete and one more appender.
template<typename Session>
VoidResult appendSessionSums(DuckDBConnection &c, size_t count, Session session)
{
    auto sums = c.appender(QStringLiteral("training_sample_seconds"),
        {QStringLiteral("duckdb_session_id"), QStringLiteral("series"), QStringLiteral("value"),
            QStringLiteral("seconds")});
    if (sums.isFailure())
        return sums.error();
    DuckDBAppender &a = *sums.value();
    for (size_t i = 0; i < count; ++i) {
        const auto [id, rows] = session(i);
        auto at = rows.begin();
        for (const SummedSeries &series : kSummedSeries) {
            a.appendInt32(id);
            a.appendUInt8(series.code);
            a.appendNull();
            a.appendNull();
            a.endRow();
            for (; at != rows.end() && at->series == series.code; ++at) {
                a.appendInt32(id);
                a.appendUInt8(at->series);
                a.appendInt32(at->value);
                a.appendInt(at->seconds);
                a.endRow();
            }
        }
    }
    return a.close();
}

// One column of `n` rows into the chunk, row r being builder row `rowOf(r)`, with the same
// range rules as a value at a time: anything that does not fit its column is NULL.
template<typename RowOf>
void fillColumn(DuckDBColumnChunk &chunk, size_t at, Kind kind, int col, const RowBuilder &rows,
    size_t n, RowOf rowOf)
{
    const uint32_t bit = 1u << col;
    const uint32_t *masks = rows.setMasks().data();
    const double *values = rows.values(col);
    auto fill = [&](auto *out, auto convert) {
        for (size_t r = 0; r < n; ++r) {
            const size_t row = rowOf(r);
            if (!(masks[row] & bit)) {
                chunk.setNull(at, r);
                continue;
            }
            if (auto v = convert(values[row]))
                out[r] = *v;
            else
                chunk.setNull(at, r);
        }
    };
    switch (kind) {
    case Kind::UInt8:
        fill(chunk.values<uint8_t>(at), [](double v) -> std::optional<uint8_t> {
            if (auto x = fitUnsigned(v, 255))
                return uint8_t(*x);
            return std::nullopt;
        });
        break;
    case Kind::UInt16:
        fill(chunk.values<uint16_t>(at), [](double v) -> std::optional<uint16_t> {
            if (auto x = fitUnsigned(v, 65535))
                return uint16_t(*x);
            return std::nullopt;
        });
        break;
    case Kind::Int32:
        fill(chunk.values<int32_t>(at), [](double v) -> std::optional<int32_t> {
            if (std::isfinite(v) && std::trunc(v) >= std::numeric_limits<int32_t>::min()
                && std::trunc(v) <= std::numeric_limits<int32_t>::max())
                return int32_t(std::trunc(v));
            return std::nullopt;
        });
        break;
    case Kind::Float:
        fill(chunk.values<float>(at), [](double v) -> std::optional<float> {
            if (std::isfinite(v) && std::isfinite(float(v)))
                return float(v);
            return std::nullopt;
        });
        break;
    case Kind::Nanodegrees:
        fill(chunk.values<int64_t>(at), [](double v) -> std::optional<int64_t> {
            if (std::isfinite(v) && std::abs(v) < 9.2e9)
                return int64_t(std::llround(v * 1e9));
            return std::nullopt;
        });
        break;
    case Kind::Hundredths:
        fill(chunk.values<int32_t>(at), [](double v) -> std::optional<int32_t> {
            if (std::isfinite(v) && std::abs(v) < 2.1e7)
                return int32_t(std::llround(v * 100));
            return std::nullopt;
        });
        break;
    }
}

// The value columns some row has; the others are left to their default (NULL), which the
// store fills far faster than it takes a NULL per row.
QStringList insertColumns(uint32_t present)
{
    QStringList names {QStringLiteral("duckdb_session_id"), QStringLiteral("timestamp")};
    for (int col = 0; col < kColumnCount; ++col)
        if (present & (1u << col))
            names << QString::fromLatin1(kColumns[size_t(col)].name);
    return names;
}

// The rows as appender chunks of the columns in `present`: `count` rows, row r being builder
// row `rowOf(r)`. The session id column is filled when the store's id is known, inside the
// transaction.
template<typename RowOf>
void appendChunks(const RowBuilder &rows, size_t count, RowOf rowOf, uint32_t present,
    std::vector<std::unique_ptr<DuckDBColumnChunk>> &out)
{
    std::vector<DuckDBColumnType> types {DuckDBColumnType::Integer, DuckDBColumnType::Timestamp};
    for (int col = 0; col < kColumnCount; ++col)
        if (present & (1u << col))
            types.push_back(columnType(kColumns[size_t(col)].kind));
    const int64_t *allTimes = rows.times().data();
    for (size_t first = 0; first < count;) {
        auto chunk = std::make_unique<DuckDBColumnChunk>(types);
        const size_t n = std::min(chunk->capacity(), count - first);
        auto row = [&](size_t r) { return rowOf(first + r); };
        int64_t *times = chunk->values<int64_t>(1);
        for (size_t r = 0; r < n; ++r)
            times[r] = allTimes[row(r)];
        size_t at = 2;
        for (int col = 0; col < kColumnCount; ++col) {
            if (!(present & (1u << col)))
                continue;
            fillColumn(*chunk, at++, kColumns[size_t(col)].kind, col, rows, n, row);
        }
        chunk->setSize(n);
        out.push_back(std::move(chunk));
        first += n;
    }
}

// Saves of one session run one after another. The table has no key, so two saves that both
// found no rows to delete would otherwise each append a whole set; saves of different
// sessions still run side by side.
class SessionWriteTurn
{
public:
    explicit SessionWriteTurn(const QString &sessionId) : m_id(sessionId)
    {
        std::unique_lock lock(mutex());
        released().wait(lock, [&] { return !busy().count(m_id); });
        busy().insert(m_id);
    }
    ~SessionWriteTurn()
    {
        {
            std::lock_guard lock(mutex());
            busy().erase(m_id);
        }
        released().notify_all();
    }
    SessionWriteTurn(const SessionWriteTurn &) = delete;
    SessionWriteTurn &operator=(const SessionWriteTurn &) = delete;

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::condition_variable &released()
    {
        static std::condition_variable c;
        return c;
    }
    static std::set<QString> &busy()
    {
        static std::set<QString> s;
        return s;
    }
    QString m_id;
};

} // namespace

VoidResult saveTrainingSessionSamplesToDuckDB(
    DuckDBService &service, const TrainingSessionSamples &session)
{
    std::vector<const LapSampleMaps *> laps;
    for (const TrainingSubSessionSamples &sub : session.sessions)
        for (const LapSampleMaps &lap : sub.laps)
            laps.push_back(&lap);
    return saveTrainingSessionSamplesToDuckDB(service, session.id, laps);
}

PreparedSessionSamples::PreparedSessionSamples() = default;
PreparedSessionSamples::~PreparedSessionSamples() = default;
PreparedSessionSamples::PreparedSessionSamples(PreparedSessionSamples &&) noexcept = default;
PreparedSessionSamples &PreparedSessionSamples::operator=(
    PreparedSessionSamples &&) noexcept = default;

PreparedSessionSamples prepareTrainingSessionSamples(const std::vector<const LapSampleMaps *> &laps)
{
    RowBuilder builder;
    size_t expected = 0;
    for (const LapSampleMaps *lap : laps)
        expected += std::max({lap->hrSamples.size(), lap->positionSamples.size(),
            lap->powerSamples.size(), lap->distanceSamples.size()});
    builder.reserve(expected);
    for (const LapSampleMaps *lap : laps)
        builder.addLap(*lap);
    const uint32_t present = builder.present();

    PreparedSessionSamples out;
    out.m_rows = builder.size();
    out.m_columns = insertColumns(present & ~kExtraColumns);
    appendChunks(
        builder, builder.size(), [](size_t r) { return r; }, present & ~kExtraColumns,
        out.m_chunks);
    out.m_seconds = secondsAtStoredValues(out.m_chunks, present & ~kExtraColumns);
    if (present & kExtraColumns) {
        std::vector<size_t> extras;
        const std::vector<uint32_t> &masks = builder.setMasks();
        for (size_t r = 0; r < masks.size(); ++r)
            if (masks[r] & kExtraColumns)
                extras.push_back(r);
        out.m_extraColumns = insertColumns(present & kExtraColumns);
        appendChunks(
            builder, extras.size(), [&extras](size_t r) { return extras[r]; },
            present & kExtraColumns, out.m_extraChunks);
    }
    return out;
}

// Inside the writer's transaction: the sessions' old rows out, their prepared rows in. Sessions
// with the same columns share one appender, so a batch is handed to the store in one piece.
class PreparedSamplesWriter
{
public:
    static VoidResult write(DuckDBConnection &c,
        const std::vector<std::pair<QString, const PreparedSessionSamples *>> &sessions,
        const QSet<QString> &newSessions, const SampleSaveSteps &steps)
    {
        // The sessions to write (their place in `sessions`) with their store ids; their rows
        // are read only after beforeAppend.
        std::vector<std::pair<size_t, int32_t>> written;
        QStringList ids;
        std::vector<ExpectedSessionId> expected;
        for (size_t i = 0; i < sessions.size(); ++i) {
            const QString &sessionId = sessions[i].first;
            // A session given again later is written only then.
            if (std::any_of(sessions.begin() + std::ptrdiff_t(i) + 1, sessions.end(),
                    [&](const auto &later) { return later.first == sessionId; }))
                continue;
            written.emplace_back(i, 0);
            ids << sessionId;
            expected.push_back(newSessions.contains(sessionId) ? ExpectedSessionId::new_
                                                               : ExpectedSessionId::stored);
        }
        std::vector<bool> created;
        auto stored = getOrCreateDuckDbSessionIds(c, ids, expected, &created);
        if (stored.isFailure())
            return stored.error();
        for (size_t k = 0; k < written.size(); ++k) {
            const int64_t id = stored.value()[k];
            written[k].second = int32_t(id);
            // A new id from the sequence has no rows yet: the delete would only scan the table.
            if (!created[k])
                for (const QString &sql : deleteStatements()) {
                    auto deleted = c.queryPrepared(sql, {Value(id)});
                    if (deleted.isFailure())
                        return deleted.error();
                }
        }
        if (steps.beforeAppend)
            if (VoidResult r = steps.beforeAppend(); r.isFailure())
                return r;
        for (const auto &[at, duckId] : written)
            if (sessions[at].second->m_chunks.empty())
                getLogger("samples").debug(
                    QStringLiteral("No samples to save for session ") + sessions[at].first);
        if (VoidResult r = append(c, QLatin1String(kTrainingSampleRowsTable), sessions, written,
                &PreparedSessionSamples::m_columns, &PreparedSessionSamples::m_chunks);
            r.isFailure())
            return r;
        if (VoidResult r = append(c, QStringLiteral("training_sample_extras"), sessions, written,
                &PreparedSessionSamples::m_extraColumns, &PreparedSessionSamples::m_extraChunks);
            r.isFailure())
            return r;
        if (VoidResult r = appendSeconds(c, sessions, written); r.isFailure())
            return r;
        // Each session's effort total, walked from the rows just appended as the load reads them.
        std::vector<int64_t> writtenIds;
        writtenIds.reserve(written.size());
        for (const auto &entry : written)
            writtenIds.push_back(entry.second);
        return storeSessionEffortTotals(c, writtenIds, false);
    }

private:
    // One delete per table of a session's samples; prepared once per connection.
    static const std::array<QString, kTrainingSampleTables.size()> &deleteStatements()
    {
        static const auto statements = [] {
            std::array<QString, kTrainingSampleTables.size()> out;
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = QStringLiteral("DELETE FROM %1 WHERE duckdb_session_id = ?")
                             .arg(QLatin1String(kTrainingSampleTables[i]));
            return out;
        }();
        return statements;
    }

    // The sums of the rows just appended, and a whole set of each series for every session.
    static VoidResult appendSeconds(DuckDBConnection &c,
        const std::vector<std::pair<QString, const PreparedSessionSamples *>> &sessions,
        const std::vector<std::pair<size_t, int32_t>> &written)
    {
        return appendSessionSums(c, written.size(), [&](size_t i) {
            return std::pair<int32_t, const std::vector<StoredSecondsAtValue> &>(
                written[i].second, sessions[written[i].first].second->m_seconds);
        });
    }

    using Chunks = std::vector<std::unique_ptr<DuckDBColumnChunk>>;
    static VoidResult append(DuckDBConnection &c, const QString &table,
        const std::vector<std::pair<QString, const PreparedSessionSamples *>> &sessions,
        const std::vector<std::pair<size_t, int32_t>> &written,
        QStringList PreparedSessionSamples::*columnsOf, Chunks PreparedSessionSamples::*chunksOf)
    {
        std::map<QStringList, std::vector<std::pair<int32_t, const PreparedSessionSamples *>>>
            byColumns;
        for (const auto &[at, duckId] : written) {
            const PreparedSessionSamples *samples = sessions[at].second;
            if (!(samples->*chunksOf).empty())
                byColumns[samples->*columnsOf].emplace_back(duckId, samples);
        }
        for (const auto &[columns, group] : byColumns) {
            auto app = c.appender(table, columns);
            if (app.isFailure())
                return app.error();
            for (const auto &[duckId, samples] : group)
                for (const auto &chunk : samples->*chunksOf) {
                    std::fill_n(chunk->values<int32_t>(0), chunk->size(), duckId);
                    app.value()->appendChunk(*chunk);
                }
            if (VoidResult closed = app.value()->close(); closed.isFailure())
                return closed;
        }
        return {};
    }
};

VoidResult saveTrainingSessionSamplesToDuckDB(DuckDBService &service, const QString &sessionId,
    const std::vector<const LapSampleMaps *> &laps)
{
    if (!service.isInitialized())
        return Failure(QStringLiteral("DuckDB is not initialized"), FailureKind::state);
    // Rows are built before the transaction so the write lock is held only for the writes.
    const PreparedSessionSamples samples = prepareTrainingSessionSamples(laps);
    return saveTrainingSessionSamplesToDuckDB(service, {{sessionId, &samples}});
}

VoidResult saveTrainingSessionSamplesToDuckDB(DuckDBService &service,
    const std::vector<std::pair<QString, const PreparedSessionSamples *>> &sessions,
    const QSet<QString> &newSessions, const SampleSaveSteps &steps)
{
    if (!service.isInitialized())
        return Failure(QStringLiteral("DuckDB is not initialized"), FailureKind::state);
    if (sessions.empty())
        return {};
    // Only these sessions' rows change, so sessions are written beside one another. Turns are
    // taken in one order (the set's), so two batches sharing sessions cannot wait on each other.
    std::set<QString> ids;
    for (const auto &entry : sessions)
        ids.insert(entry.first);
    std::vector<std::unique_ptr<SessionWriteTurn>> turns;
    for (const QString &id : ids)
        turns.push_back(std::make_unique<SessionWriteTurn>(id));
    VoidResult saved = service.executeInConcurrentTransaction([&](DuckDBConnection &c) {
        VoidResult written = PreparedSamplesWriter::write(c, sessions, newSessions, steps);
        return written.isSuccess() && steps.beforeCommit ? steps.beforeCommit() : written;
    });
    if (saved.isFailure())
        getLogger("samples").error(
            QStringLiteral("Failed to save training session samples to DuckDB"),
            saved.error().message);
    return saved;
}

namespace {

struct Selected
{
    SampleColumn column;
    QStringList entries;
};

const std::vector<Selected> &selectable()
{
    static const std::vector<Selected> list = {
        {SampleColumn::hr, {"ts.hr"}},
        {SampleColumn::altitude, {"ts.altitude"}},
        {SampleColumn::position, {"ts.latitude", "ts.longitude"}},
        {SampleColumn::distance, {"ts.distance"}},
        {SampleColumn::speed, {"ts.speed"}},
        {SampleColumn::cadence, {"ts.cadence"}},
        {SampleColumn::power, {"ts.power"}},
        {SampleColumn::effortScore, {"ts.effort_score"}},
    };
    return list;
}

} // namespace

Result<std::map<QString, LapSamplesData>> getSessionSamplesFromDuckDB(DuckDBService &service,
    const QStringList &sessionIds, const std::set<SampleColumn> &columns, bool withRowTimes)
{
    Logger &log = getLogger("samples");
    if (!service.isInitialized()) {
        log.debug(QStringLiteral("🦆 DuckDB not initialized, attempting to reinitialize..."));
        if (VoidResult r = service.initialize(); r.isFailure()) {
            log.error(QStringLiteral("❌ Failed to reinitialize DuckDB"), r.error().message);
            return Failure(QStringLiteral("DuckDB is not initialized and failed to reinitialize"),
                FailureKind::state);
        }
        log.debug(QStringLiteral("🦆 DuckDB reinitialization successful"));
    }
    std::map<QString, LapSamplesData> out;
    if (sessionIds.isEmpty())
        return out;

    // Each series as a typed column (heart rate a whole number, the rest doubles), streamed in
    // the store's blocks: a value made per cell cost more than the read itself. A cell that is
    // no number reads as missing. Series LapSamplesData has no place for are not read.
    QStringList select {QStringLiteral("ts.duckdb_session_id"), QStringLiteral("ts.timestamp")};
    std::vector<DuckDBColumnType> types {DuckDBColumnType::Integer, DuckDBColumnType::Timestamp};
    int hrAt = -1, altitudeAt = -1, latAt = -1, distanceAt = -1, speedAt = -1, cadenceAt = -1,
        powerAt = -1;
    for (const Selected &s : selectable()) {
        if (!columns.count(s.column))
            continue;
        int *at = nullptr;
        switch (s.column) {
        case SampleColumn::hr:
            at = &hrAt;
            break;
        case SampleColumn::altitude:
            at = &altitudeAt;
            break;
        case SampleColumn::position:
            at = &latAt;
            break;
        case SampleColumn::distance:
            at = &distanceAt;
            break;
        case SampleColumn::speed:
            at = &speedAt;
            break;
        case SampleColumn::cadence:
            at = &cadenceAt;
            break;
        case SampleColumn::power:
            at = &powerAt;
            break;
        default:
            break;
        }
        if (!at)
            continue;
        *at = int(select.size());
        const bool whole = s.column == SampleColumn::hr;
        for (const QString &entry : s.entries) {
            select << QStringLiteral("TRY_CAST(%1 AS %2)")
                          .arg(entry, whole ? QStringLiteral("BIGINT") : QStringLiteral("DOUBLE"));
            types.push_back(whole ? DuckDBColumnType::BigInt : DuckDBColumnType::Double);
        }
    }
    ValueList params;
    QStringList marks;
    for (const QString &id : sessionIds) {
        if (out.try_emplace(id).second) {
            params.emplace_back(id);
            marks << QStringLiteral("?");
        }
    }
    const QString idsSql
        = QStringLiteral("SELECT duckdb_session_id, sqlite_session_id FROM session_mapping "
                         "WHERE sqlite_session_id IN (%1)")
              .arg(marks.join(QStringLiteral(", ")));

    auto result = service.executeWithConnection([&](DuckDBConnection &c) -> VoidResult {
        // The sample-store ids first, so the sample query filters on its own column with
        // constants: the store then reads only the row groups whose statistics hold them.
        auto ids = c.query(idsSql, params);
        if (ids.isFailure())
            return ids.error();
        std::unordered_map<int32_t, LapSamplesData *> groups;
        QStringList numbers;
        for (const ValueList &row : ids.value().rows) {
            auto it = out.find(row[1].toString());
            if (it == out.end())
                continue;
            groups[int32_t(row[0].toInt())] = &it->second;
            numbers << QString::number(row[0].toInt());
        }
        if (groups.empty())
            return {};
        // Rows of older stores need not be in time order: each series is collected, then
        // sorted once if it is not (the first row of a time wins, as before).
        struct Pending
        {
            LapSamplesData::Series<int64_t>::storage_type hr;
            LapSamplesData::Series<double>::storage_type altitude, distance, speed, cadence, power;
            LapSamplesData::Series<GeoPosition>::storage_type positions;
            std::vector<DateTime> times;
        };
        std::unordered_map<LapSamplesData *, Pending> pending;
        LapSamplesData *group = nullptr;
        Pending *series = nullptr;
        int32_t groupId = 0;
        // Rows come in the order they were stored; the maps put them in time order.
        const QString sql
            = QStringLiteral(
                "SELECT %1 FROM training_samples ts WHERE ts.duckdb_session_id IN (%2)")
                  .arg(select.join(QStringLiteral(", ")), numbers.join(QStringLiteral(", ")));
        // Timed as every sample query is; the scan streams its rows, so the query's time holds
        // their fetch and the fetch reads 0.
        const QString label = QStringLiteral("Multiple Session Samples (%1 sessions, %2 columns)")
                                  .arg(sessionIds.size())
                                  .arg(select.size() - 2);
        size_t rowCount = 0;
        const int64_t scanStart = DuckDBProfiler::nowMs();
        VoidResult scanned = c.scan(sql, {}, types, [&](const DuckDBResultChunk &chunk) {
            rowCount += chunk.size();
            const int32_t *sessionOf = chunk.values<int32_t>(0);
            const int64_t *us = chunk.values<int64_t>(1);
            auto real = [&](int at, size_t r, LapSamplesData::Series<double>::storage_type &to,
                            const DateTime &t) {
                if (at >= 0 && !chunk.isNull(size_t(at), r))
                    to.emplace_back(t, chunk.values<double>(size_t(at))[r]);
            };
            for (size_t r = 0; r < chunk.size(); ++r) {
                if (!group || sessionOf[r] != groupId) {
                    auto it = groups.find(sessionOf[r]);
                    group = it == groups.end() ? nullptr : it->second;
                    series = group ? &pending[group] : nullptr;
                    groupId = sessionOf[r];
                }
                if (!group || chunk.isNull(1, r))
                    continue;
                const DateTime t = DateTime::fromMicrosecondsSinceEpoch(us[r], true);
                if (withRowTimes)
                    series->times.push_back(t);
                if (hrAt >= 0 && !chunk.isNull(size_t(hrAt), r))
                    series->hr.emplace_back(t, chunk.values<int64_t>(size_t(hrAt))[r]);
                real(cadenceAt, r, series->cadence, t);
                real(altitudeAt, r, series->altitude, t);
                real(distanceAt, r, series->distance, t);
                real(speedAt, r, series->speed, t);
                real(powerAt, r, series->power, t);
                if (latAt >= 0 && !chunk.isNull(size_t(latAt), r)
                    && !chunk.isNull(size_t(latAt + 1), r))
                    series->positions.emplace_back(t,
                        GeoPosition {chunk.values<double>(size_t(latAt))[r],
                            chunk.values<double>(size_t(latAt + 1))[r]});
            }
        });
        if (scanned.isFailure())
            return scanned;
        const int64_t scanEnd = DuckDBProfiler::nowMs();
        for (auto &[data, p] : pending) {
            data->hrSamples = LapSamplesData::Series<int64_t>::fromUnsorted(std::move(p.hr));
            data->altitudeSamples
                = LapSamplesData::Series<double>::fromUnsorted(std::move(p.altitude));
            data->distanceSamples
                = LapSamplesData::Series<double>::fromUnsorted(std::move(p.distance));
            data->speedSamples = LapSamplesData::Series<double>::fromUnsorted(std::move(p.speed));
            data->cadenceSamples
                = LapSamplesData::Series<double>::fromUnsorted(std::move(p.cadence));
            data->powerSamples = LapSamplesData::Series<double>::fromUnsorted(std::move(p.power));
            data->positionSamples
                = LapSamplesData::Series<GeoPosition>::fromUnsorted(std::move(p.positions));
            if (!std::is_sorted(p.times.begin(), p.times.end()))
                std::stable_sort(p.times.begin(), p.times.end());
            data->rowTimes = std::move(p.times);
        }
        DuckDBProfiler::printTiming(
            label, scanEnd - scanStart, 0, DuckDBProfiler::nowMs() - scanEnd, rowCount);
        return {};
    });
    if (result.isFailure()) {
        log.error(QStringLiteral("Failed to get multiple session samples from DuckDB"),
            result.error().message);
        return result.error();
    }
    return out;
}

namespace {

// Seconds per distinct value of one session, in first-seen order: open addressing on the
// value's bits, as hashing a double through the standard map costs more than the walk itself.
class SecondsByValue
{
public:
    void add(double value, int64_t seconds)
    {
        // Runs of one value are common (a steady heart rate, standing still).
        if (!m_out.empty() && m_out.back().first == value) {
            m_out.back().second += seconds;
            return;
        }
        // Heart rates are whole numbers below 256: a table in place of the hash.
        if (m_bytes) {
            uint32_t &at = (*m_bytes)[uint8_t(value)];
            if (at == 0) {
                m_out.emplace_back(value, seconds);
                at = uint32_t(m_out.size());
            } else {
                m_out[at - 1].second += seconds;
            }
            return;
        }
        uint64_t key = 0;
        std::memcpy(&key, &value, sizeof key);
        if ((m_out.size() + 1) * 2 > m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = slotOf(key);; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.at == 0) {
                m_out.emplace_back(value, seconds);
                slot = {key, uint32_t(m_out.size())};
                return;
            }
            if (slot.key == key) {
                m_out[slot.at - 1].second += seconds;
                return;
            }
        }
    }
    SecondsAtValues take()
    {
        m_slots.clear();
        m_bits = 5;
        m_bytes.reset();
        return std::move(m_out);
    }
    /// For values that are whole numbers from 0 to 255 only.
    void keyByByte() { m_bytes = std::make_unique<std::array<uint32_t, 256>>(); }

private:
    struct Slot
    {
        uint64_t key = 0;
        uint32_t at = 0; // 1 + index into m_out, 0 free
    };
    // The product's top bits: the bits of a whole number as a double end in zeros.
    size_t slotOf(uint64_t key) const
    {
        return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - m_bits));
    }
    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(size_t(1) << ++m_bits, Slot());
        const size_t mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (slot.at == 0)
                continue;
            size_t i = slotOf(slot.key);
            while (m_slots[i].at != 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }
    int m_bits = 5;
    std::vector<Slot> m_slots;
    std::unique_ptr<std::array<uint32_t, 256>> m_bytes; // 1 + index into m_out, 0 none
    SecondsAtValues m_out;
};

// The walk over one session's series as its rows stream in: each gap in whole seconds (the
// fraction dropped) counts at the earlier sample's value, the first row of a time wins, and the
// last sample counts 0. Rows out of time order (older stores) stop it; the session is then read
// again in order.
/// Reads sorted session ids as ranges: many sessions in two parts at once, the second on a thread
/// of its own (each with its own connection, neither waiting inside the other's operation): one
/// reader of every row was half of a year's query, and a third part measured no faster.
template<typename Read> VoidResult readInParts(const std::vector<int64_t> &sorted, const Read &read)
{
    if (sorted.empty())
        return {};
    const size_t parts = sorted.size() >= 64 ? 2 : 1;
    std::vector<VoidResult> results(parts);
    std::vector<std::thread> readers;
    auto part = [&](size_t k) {
        const size_t first = sorted.size() * k / parts, last = sorted.size() * (k + 1) / parts - 1;
        results[k] = read(sorted[first], sorted[last]);
    };
    for (size_t k = 1; k < parts; ++k)
        readers.emplace_back(part, k);
    part(0);
    for (std::thread &reader : readers)
        reader.join();
    for (const VoidResult &result : results)
        if (result.isFailure())
            return result;
    return {};
}

struct SeriesWalk
{
    SecondsByValue sums;
    int64_t lastUs = 0;
    double lastValue = 0;
    bool started = false;
    bool disordered = false;

    void step(int64_t us, double value)
    {
        if (!started) {
            started = true;
        } else if (us > lastUs) {
            sums.add(lastValue, (us - lastUs) / 1'000'000);
        } else {
            disordered = us < lastUs;
            return;
        }
        lastUs = us;
        lastValue = value;
    }
    SecondsAtValues finish()
    {
        if (!started)
            return {};
        sums.add(lastValue, 0);
        return sums.take();
    }
};

// Walks the rows of the sessions asked for: one lookup per run of a session's rows.
template<typename T, typename Read>
void walkChunk(const DuckDBResultChunk &chunk, const std::unordered_map<int64_t, uint32_t> &wanted,
    std::vector<SeriesWalk> &walks, Read read)
{
    const int32_t *ids = chunk.values<int32_t>(0);
    const int64_t *us = chunk.values<int64_t>(1);
    const T *values = chunk.values<T>(2);
    for (size_t r = 0; r < chunk.size();) {
        size_t end = r + 1;
        while (end < chunk.size() && ids[end] == ids[r])
            ++end;
        if (auto it = wanted.find(ids[r]); it != wanted.end()) {
            SeriesWalk &walk = walks[it->second];
            for (size_t i = r; i < end && !walk.disordered; ++i)
                walk.step(us[i], read(values[i]));
        }
        r = end;
    }
}

// A series' sums as the store keeps them: by value, so a session's rows pack as small steps.
void appendStoredSums(std::vector<StoredSecondsAtValue> &out, uint8_t series, SecondsAtValues sums)
{
    std::sort(sums.begin(), sums.end());
    for (const auto &[value, seconds] : sums)
        out.push_back({series, int32_t(value), seconds});
}

SeriesWalk walkOf(const SummedSeries &series)
{
    SeriesWalk walk;
    if (series.kind == Kind::UInt8)
        walk.sums.keyByByte();
    return walk;
}

// From the writer's chunks, the values as stored, one row per time in time order as the reader
// will see them: each column is read where it lies packed, not from the wide rows.
std::vector<StoredSecondsAtValue> secondsAtStoredValues(
    std::vector<std::unique_ptr<DuckDBColumnChunk>> &chunks, uint32_t present)
{
    std::vector<StoredSecondsAtValue> out;
    for (const SummedSeries &series : kSummedSeries) {
        if (!(present & (1u << series.col)))
            continue;
        // Its place among the chunk's columns: after the id and the time, in column order.
        const size_t at = 2 + size_t(std::popcount(present & ((1u << series.col) - 1)));
        SeriesWalk walk = walkOf(series);
        auto walkValues = [&](DuckDBColumnChunk &chunk, const auto *values) {
            const int64_t *us = chunk.values<int64_t>(1);
            const uint64_t *valid = chunk.validity(at);
            const size_t n = chunk.size();
            for (size_t r = 0; r < n; ++r)
                if (!valid || (valid[r / 64] >> (r % 64)) & 1)
                    walk.step(us[r], double(values[r]));
        };
        for (const auto &chunk : chunks) {
            if (series.kind == Kind::UInt8)
                walkValues(*chunk, chunk->values<uint8_t>(at));
            else if (series.kind == Kind::UInt16)
                walkValues(*chunk, chunk->values<uint16_t>(at));
            else
                walkValues(*chunk, chunk->values<int32_t>(at));
        }
        appendStoredSums(out, series.code, walk.finish());
    }
    return out;
}

} // namespace

Result<std::map<QString, SecondsAtValues>> getSecondsAtValuesFromDuckDB(
    DuckDBService &service, const QStringList &sessionIds, SampleColumn column)
{
    // Speed from its stored hundredths: the computed column costs a division and a cast per
    // row in the store, done here the same way (to a float) so the values are the same.
    const char *name = column == SampleColumn::hr ? "hr"
        : column == SampleColumn::speed           ? "speed_e2"
        : column == SampleColumn::power           ? "power"
                                                  : nullptr;
    if (!name)
        return Failure(QStringLiteral("No seconds at values for this sample column"),
            FailureKind::invalidArgument);
    const DuckDBColumnType type = column == SampleColumn::hr ? DuckDBColumnType::UTinyInt
        : column == SampleColumn::power                      ? DuckDBColumnType::USmallInt
                                                             : DuckDBColumnType::Integer;
    std::map<QString, SecondsAtValues> out;
    if (sessionIds.isEmpty())
        return out;
    if (!service.isInitialized())
        return Failure(QStringLiteral("DuckDB is not initialized"), FailureKind::state);
    // The ids as one value split in the store: a list of a few hundred parameters is compared
    // one by one with every mapping row, a list of one value is looked up as a set.
    const QChar separator(0x1f);
    ValueList params;
    QString idsSql;
    if (std::none_of(sessionIds.begin(), sessionIds.end(),
            [&](const QString &id) { return id.contains(separator); })) {
        params.emplace_back(sessionIds.join(separator));
        idsSql = QStringLiteral("SELECT duckdb_session_id, sqlite_session_id FROM session_mapping "
                                "WHERE sqlite_session_id IN (SELECT unnest(string_split(?, "
                                "chr(31))))");
    } else {
        QStringList marks;
        for (const QString &id : sessionIds) {
            params.emplace_back(id);
            marks << QStringLiteral("?");
        }
        idsSql = QStringLiteral("SELECT duckdb_session_id, sqlite_session_id FROM session_mapping "
                                "WHERE sqlite_session_id IN (%1)")
                     .arg(marks.join(QStringLiteral(", ")));
    }
    std::unordered_map<int64_t, uint32_t> wanted;
    std::vector<int64_t> numbers;
    QStringList names;
    auto looked = service.executeWithConnection([&](DuckDBConnection &c) -> VoidResult {
        auto ids = c.query(idsSql, params);
        if (ids.isFailure())
            return ids.error();
        for (const ValueList &row : ids.value().rows) {
            wanted.emplace(row[0].toInt(), uint32_t(names.size()));
            numbers.push_back(row[0].toInt());
            names << row[1].toString();
        }
        return {};
    });
    if (looked.isFailure())
        return looked.error();
    if (wanted.empty())
        return out;
    // The stored sums of the range's sessions with the rows that mark their sets whole, in one
    // statement, so both are of one moment. Many sessions are read in two parts at once, as the
    // walk below is: a year of speeds is half a million sums.
    const uint8_t series = column == SampleColumn::hr ? 0 : column == SampleColumn::speed ? 1 : 2;
    std::vector<int64_t> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    std::vector<SecondsAtValues> stored(numbers.size());
    std::vector<char> whole(numbers.size(), 0);
    // Speed reads as the float of its hundredths, which two large values can share: those sum
    // into one, as the walk counts them.
    auto asRead = [&](SecondsAtValues &sums) {
        if (column != SampleColumn::speed)
            return;
        for (auto &[value, seconds] : sums)
            value = double(float(value / 100.0));
        if (!std::is_sorted(sums.begin(), sums.end()))
            std::sort(sums.begin(), sums.end());
        size_t kept = 0;
        for (size_t i = 0; i < sums.size(); ++i) {
            if (kept > 0 && sums[kept - 1].first == sums[i].first)
                sums[kept - 1].second += sums[i].second;
            else
                sums[kept++] = sums[i];
        }
        sums.resize(kept);
    };
    // Each part touches only the sums of its own sessions.
    auto readSums = [&](int64_t from, int64_t to) {
        return service.executeWithConnection([&](DuckDBConnection &c) -> VoidResult {
            const QString sql
                = QStringLiteral("SELECT duckdb_session_id, value, seconds FROM "
                                 "training_sample_seconds WHERE series = %1 AND duckdb_session_id "
                                 "BETWEEN %2 AND %3")
                      .arg(series)
                      .arg(from)
                      .arg(to);
            VoidResult r = c.scan(sql, {},
                {DuckDBColumnType::Integer, DuckDBColumnType::Integer, DuckDBColumnType::BigInt},
                [&](const DuckDBResultChunk &chunk) {
                    const int32_t *ids = chunk.values<int32_t>(0);
                    const int32_t *values = chunk.values<int32_t>(1);
                    const int64_t *seconds = chunk.values<int64_t>(2);
                    for (size_t r = 0; r < chunk.size();) {
                        size_t end = r + 1;
                        while (end < chunk.size() && ids[end] == ids[r])
                            ++end;
                        if (auto it = wanted.find(ids[r]); it != wanted.end())
                            for (size_t i = r; i < end; ++i) {
                                if (chunk.isNull(1, i))
                                    whole[it->second] = 1;
                                else
                                    stored[it->second].emplace_back(double(values[i]), seconds[i]);
                            }
                        r = end;
                    }
                });
            if (r.isSuccess())
                for (const int64_t id : sorted)
                    if (id >= from && id <= to)
                        if (const uint32_t i = wanted.at(id); whole[i])
                            asRead(stored[i]);
            return r;
        });
    };
    if (VoidResult r = readInParts(sorted, readSums); r.isFailure())
        return r.error();
    // The sessions without a whole set (none once the store has summed every session) are walked.
    std::unordered_map<int64_t, uint32_t> unsummed;
    std::vector<int64_t> walked;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (whole[i]) {
            if (!stored[i].empty())
                out[names[qsizetype(i)]] = std::move(stored[i]);
        } else {
            unsummed.emplace(numbers[i], uint32_t(i));
            walked.push_back(numbers[i]);
        }
    }
    if (walked.empty())
        return out;
    std::vector<SeriesWalk> walks(numbers.size());
    auto keyed = [&](SeriesWalk &walk) {
        if (type == DuckDBColumnType::UTinyInt)
            walk.sums.keyByByte();
    };
    std::for_each(walks.begin(), walks.end(), keyed);
    // Each scan touches only the walks of its own sessions.
    auto walk = [&](const QString &where, const QString &order) {
        return service.executeWithConnection([&](DuckDBConnection &c) -> VoidResult {
            // The stored table: the reread orders by its row ids.
            const QString sql = QStringLiteral("SELECT duckdb_session_id, timestamp, %1 FROM "
                                               "%4 WHERE %2 AND %1 IS NOT NULL%3")
                                    .arg(QLatin1String(name), where, order,
                                        QLatin1String(kTrainingSampleRowsTable));
            return c.scan(sql, {}, {DuckDBColumnType::Integer, DuckDBColumnType::Timestamp, type},
                [&](const DuckDBResultChunk &chunk) {
                    const auto plain = [](auto v) { return double(v); };
                    if (type == DuckDBColumnType::UTinyInt)
                        walkChunk<uint8_t>(chunk, unsummed, walks, plain);
                    else if (type == DuckDBColumnType::USmallInt)
                        walkChunk<uint16_t>(chunk, unsummed, walks, plain);
                    else
                        walkChunk<int32_t>(chunk, unsummed, walks,
                            [](int32_t e2) { return double(float(double(e2) / 100.0)); });
                });
        });
    };
    auto between = [](int64_t from, int64_t to) {
        return QStringLiteral("duckdb_session_id BETWEEN %1 AND %2").arg(from).arg(to);
    };
    // The raw column over the sessions' range of ids, streamed and walked here: a window over
    // the rows in the store sorts every sample, a value per cell costs more than the walk, and
    // keeping the ids asked for here costs less than the store's join. The range lets the scan
    // skip row groups by their statistics.
    std::sort(walked.begin(), walked.end());
    if (VoidResult r = readInParts(
            walked, [&](int64_t from, int64_t to) { return walk(between(from, to), {}); });
        r.isFailure())
        return r.error();
    // Sessions whose rows are out of time order, read again sorted (the first stored row of a
    // time first).
    if (auto again = takeDisorderedSessionWalks(walks, numbers, [&](SeriesWalk &w) {
            w = SeriesWalk();
            keyed(w);
        }))
        if (auto reread = walk(again->where, again->order); reread.isFailure())
            return reread.error();
    for (const int64_t id : walked) {
        const uint32_t i = unsummed.at(id);
        if (SecondsAtValues summedHere = walks[i].finish(); !summedHere.empty())
            out[names[qsizetype(i)]] = std::move(summedHere);
    }
    return out;
}

namespace {

/// Sums the sessions `where` selects and appends their sets (none of them may have one yet).
VoidResult sumSecondsAtValuesWhere(DuckDBConnection &c, const QString &where, const QString &table)
{
    // The three series of a session walked side by side from one read of the rows.
    struct SessionWalks
    {
        std::array<SeriesWalk, kSummedSeries.size()> series;
        std::array<bool, kSummedSeries.size()> again {};
    };
    std::unordered_map<int32_t, size_t> index;
    std::vector<int32_t> ids;
    std::vector<SessionWalks> walks;
    auto walksOf = [&](int32_t id) -> SessionWalks & {
        auto [it, added] = index.try_emplace(id, walks.size());
        if (added) {
            ids.push_back(id);
            walks.emplace_back();
            for (size_t k = 0; k < kSummedSeries.size(); ++k)
                walks.back().series[k] = walkOf(kSummedSeries[k]);
        }
        return walks[it->second];
    };
    // Every session the store knows gets its sets, a session without samples empty ones.
    VoidResult known = c.scan(
        QStringLiteral("SELECT duckdb_session_id FROM session_mapping WHERE %1").arg(where), {},
        {DuckDBColumnType::Integer}, [&](const DuckDBResultChunk &chunk) {
            const int32_t *mapped = chunk.values<int32_t>(0);
            for (size_t r = 0; r < chunk.size(); ++r)
                walksOf(mapped[r]);
        });
    if (known.isFailure())
        return known;
    // In a second read (rows sorted) only the series to walk again take part.
    auto read = [&](const QString &sql, bool again) {
        return c.scan(sql, {},
            {DuckDBColumnType::Integer, DuckDBColumnType::Timestamp, DuckDBColumnType::UTinyInt,
                DuckDBColumnType::Integer, DuckDBColumnType::USmallInt},
            [&](const DuckDBResultChunk &chunk) {
                const int32_t *of = chunk.values<int32_t>(0);
                const int64_t *us = chunk.values<int64_t>(1);
                const uint8_t *hr = chunk.values<uint8_t>(2);
                const int32_t *speed = chunk.values<int32_t>(3);
                const uint16_t *power = chunk.values<uint16_t>(4);
                for (size_t r = 0; r < chunk.size();) {
                    size_t end = r + 1;
                    while (end < chunk.size() && of[end] == of[r])
                        ++end;
                    SessionWalks &w = walksOf(of[r]);
                    auto walkSeries = [&](size_t k, auto *values) {
                        SeriesWalk &walk = w.series[k];
                        if (again && !w.again[k])
                            return;
                        for (size_t i = r; i < end && !walk.disordered; ++i)
                            if (!chunk.isNull(2 + k, i))
                                walk.step(us[i], double(values[i]));
                    };
                    walkSeries(0, hr);
                    walkSeries(1, speed);
                    walkSeries(2, power);
                    r = end;
                }
            });
    };
    if (VoidResult r = read(QStringLiteral("SELECT duckdb_session_id, timestamp, hr, speed_e2, "
                                           "power FROM %2 WHERE %1")
                                .arg(where, table),
            false);
        r.isFailure())
        return r;
    // Rows out of time order (older stores): those series are walked again over the rows sorted,
    // the first stored row of a time first, as the reader does.
    QStringList disordered;
    for (size_t i = 0; i < walks.size(); ++i) {
        bool any = false;
        for (size_t k = 0; k < kSummedSeries.size(); ++k)
            if (walks[i].series[k].disordered) {
                walks[i].series[k] = walkOf(kSummedSeries[k]);
                walks[i].again[k] = any = true;
            }
        if (any)
            disordered << QString::number(ids[i]);
    }
    if (!disordered.isEmpty())
        if (VoidResult r = read(QStringLiteral("SELECT duckdb_session_id, timestamp, hr, speed_e2, "
                                               "power FROM %2 WHERE "
                                               "duckdb_session_id IN (%1) ORDER BY "
                                               "duckdb_session_id, timestamp, rowid")
                                    .arg(disordered.join(QStringLiteral(", ")), table),
                true);
            r.isFailure())
            return r;
    // In the order of the sessions' ids, so each one's rows stay together.
    std::vector<size_t> order(walks.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ids[a] < ids[b]; });
    std::vector<StoredSecondsAtValue> rows;
    return appendSessionSums(c, order.size(), [&](size_t at) {
        const size_t i = order[at];
        rows.clear();
        for (size_t k = 0; k < kSummedSeries.size(); ++k)
            appendStoredSums(rows, kSummedSeries[k].code, walks[i].series[k].finish());
        return std::pair<int32_t, const std::vector<StoredSecondsAtValue> &>(ids[i], rows);
    });
}

} // namespace

VoidResult sumStoredSecondsAtValues(
    DuckDBConnection &c, const std::optional<std::vector<int64_t>> &sessions, const char *rowsTable)
{
    const QString rows = QString::fromLatin1(rowsTable);
    if (sessions) {
        if (sessions->empty())
            return {};
        QStringList ids;
        for (const int64_t id : *sessions)
            ids << QString::number(id);
        const QString where
            = QStringLiteral("duckdb_session_id IN (%1)").arg(ids.join(QStringLiteral(", ")));
        if (VoidResult r
            = c.execute(QStringLiteral("DELETE FROM training_sample_seconds WHERE %1").arg(where));
            r.isFailure())
            return r;
        return sumSecondsAtValuesWhere(c, where, rows);
    }
    if (VoidResult r = c.execute(QStringLiteral("DELETE FROM training_sample_seconds"));
        r.isFailure())
        return r;
    // Every stored session, a range of ids at a time: the walks of a whole history held at once
    // took most of a gigabyte at ten years. Each range's scan skips the other row groups by their
    // statistics. Rows of no known session are never read, so they get no sets.
    std::vector<int32_t> known;
    if (VoidResult r = c.scan(QStringLiteral("SELECT duckdb_session_id FROM session_mapping "
                                             "ORDER BY duckdb_session_id"),
            {}, {DuckDBColumnType::Integer},
            [&](const DuckDBResultChunk &chunk) {
                const int32_t *ids = chunk.values<int32_t>(0);
                known.insert(known.end(), ids, ids + chunk.size());
            });
        r.isFailure())
        return r;
    constexpr size_t kSessionsPerRange = 256;
    for (size_t from = 0; from < known.size(); from += kSessionsPerRange) {
        const size_t to = std::min(known.size(), from + kSessionsPerRange) - 1;
        if (VoidResult r = sumSecondsAtValuesWhere(c,
                QStringLiteral("duckdb_session_id BETWEEN %1 AND %2")
                    .arg(known[from])
                    .arg(known[to]),
                rows);
            r.isFailure())
            return r;
    }
    return {};
}

} // namespace velmora
