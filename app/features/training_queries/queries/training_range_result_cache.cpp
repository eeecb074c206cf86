#include "features/training_queries/queries/training_range_result_cache.h"

#include "core/foundation/common/background_work.h"
#include "stores/database/sql_value.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <QCoreApplication>
#include <QThread>

#include <limits>
#include <list>
#include <mutex>
#include <utility>

namespace velmora {

namespace {

// The tables the rows are read from; the samples, splits and efforts come from the sample
// store, whose counter the watch follows.
bool touchesSessionRows(const QSet<QString> &tables)
{
    return tables.contains(QStringLiteral("training_sessions"))
        || tables.contains(QStringLiteral("devices"));
}

constexpr int64_t kNone = std::numeric_limits<int64_t>::min();

/// Start times (stored seconds) of the sessions around and in [from, to): the rows of another
/// half-open range are the same exactly when it starts after `before` and at or before `first`,
/// and ends after `last` and at or before `after`.
struct Neighbours
{
    int64_t before = std::numeric_limits<int64_t>::min();
    int64_t first = std::numeric_limits<int64_t>::max();
    int64_t last = std::numeric_limits<int64_t>::min();
    int64_t after = std::numeric_limits<int64_t>::max();

    bool sameRows(int64_t from, int64_t to) const
    {
        return before < from && from <= first && last < to && to <= after && from <= to;
    }
};

std::optional<Neighbours> neighboursOf(VelmoraDatabase &database, int64_t from, int64_t to)
{
    auto found = database.select(
        QStringLiteral("SELECT (SELECT MAX(start_time) FROM training_sessions WHERE start_time < "
                       "?1) AS before_start, (SELECT MIN(start_time) FROM training_sessions WHERE "
                       "start_time >= ?1 AND start_time < ?2) AS first_start, (SELECT "
                       "MAX(start_time) FROM training_sessions WHERE start_time >= ?1 AND "
                       "start_time < ?2) AS last_start, (SELECT MIN(start_time) FROM "
                       "training_sessions WHERE start_time >= ?2) AS after_start"),
        {Value(from), Value(to)});
    if (found.isFailure() || found.value().size() != 1)
        return std::nullopt;
    const ValueMap &row = found.value().front();
    Neighbours out;
    // A start stored as anything but whole seconds compares unlike them: such a range is read.
    auto take = [&](const char *key, int64_t &into) {
        const Value &value = row.value(QString::fromLatin1(key));
        if (value.isNull())
            return true;
        const auto seconds = value.asInt();
        if (!seconds || !value.isNumber())
            return false;
        into = *seconds;
        return true;
    };
    if (!take("before_start", out.before) || !take("first_start", out.first)
        || !take("last_start", out.last) || !take("after_start", out.after))
        return std::nullopt;
    return out;
}

// Sample series are large and read for one session's page, never for a tile's figure.
bool keepable(const MetricReadRequest &request)
{
    if (request.getSamples)
        return false;
    for (const QString &v : request.variables)
        if (v.contains(QLatin1String("samples")))
            return false;
    return true;
}

struct Kept
{
    QStringList variables;
    QStringList integrations;
    QStringList trainingTypes;
    AthleteSettings settings;
    Neighbours neighbours;
    QueryRows rows;

    bool answers(const MetricReadRequest &request, const AthleteSettings &asked) const
    {
        return variables == request.variables && integrations == request.integrations
            && trainingTypes == request.trainingTypes && settings == asked;
    }
};

void freeOffTheInterfaceThread(std::list<Kept> held)
{
    if (held.empty())
        return;
    auto *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        auto rows = std::make_shared<std::list<Kept>>(std::move(held));
        BackgroundWork::instance().start([rows] { rows->clear(); });
    }
}

} // namespace

struct TrainingRangeResultCache::State
{
    mutable std::mutex mutex;
    std::list<Kept> kept; // most recently used first
    size_t rows = 0;
    size_t answersKept = 0;

    std::list<Kept> takeAll()
    {
        std::lock_guard lock(mutex);
        rows = 0;
        return std::exchange(kept, {});
    }
};

TrainingRangeResultCache::TrainingRangeResultCache()
    : m_state(std::make_shared<State>()),
      m_watch(touchesSessionRows, [state = std::weak_ptr<State>(m_state)] {
          if (auto held = state.lock())
              freeOffTheInterfaceThread(held->takeAll());
      })
{
}

TrainingRangeResultCache::~TrainingRangeResultCache() = default;

Result<QueryRows> TrainingRangeResultCache::read(const std::shared_ptr<VelmoraDatabase> &database,
    const std::shared_ptr<DuckDBService> &samples, const AthleteSettings &settings,
    const MetricReadRequest &request, const Read &read)
{
    if (!database || !samples || !keepable(request))
        return read(request);
    m_watch.follow(database, samples);
    const StoredContentWatch::Ticket ticket = m_watch.begin(*samples);
    if (!ticket.usable)
        return read(request);
    // The reader's own bounds: from the start to the day after the end.
    const int64_t from = storedSeconds(request.start);
    const int64_t to = storedSeconds(request.end.addDays(1));
    {
        std::lock_guard lock(m_state->mutex);
        if (m_watch.unchanged(ticket))
            for (auto it = m_state->kept.begin(); it != m_state->kept.end(); ++it)
                if (it->answers(request, settings) && it->neighbours.sameRows(from, to)) {
                    m_state->kept.splice(m_state->kept.begin(), m_state->kept, it);
                    ++m_state->answersKept;
                    return it->rows;
                }
    }
    const std::optional<Neighbours> neighbours = neighboursOf(*database, from, to);
    Result<QueryRows> rows = read(request);
    if (rows.isFailure() || !neighbours || rows.value().size() > kMaxRows)
        return rows;
    std::list<Kept> evicted;
    {
        std::lock_guard lock(m_state->mutex);
        // Asked under this lock: a change after it drops what is kept here once this ends.
        if (!m_watch.current(ticket, *samples))
            return rows;
        m_state->kept.push_front(Kept {request.variables, request.integrations,
            request.trainingTypes, settings, *neighbours, rows.value()});
        m_state->rows += rows.value().size();
        while (m_state->kept.size() > kMaxResults || m_state->rows > kMaxRows) {
            m_state->rows -= m_state->kept.back().rows.size();
            evicted.splice(evicted.begin(), m_state->kept, std::prev(m_state->kept.end()));
        }
    }
    return rows;
}

void TrainingRangeResultCache::clear()
{
    m_watch.drop();
}

size_t TrainingRangeResultCache::keptCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->kept.size();
}

size_t TrainingRangeResultCache::answersKept() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->answersKept;
}

} // namespace velmora
