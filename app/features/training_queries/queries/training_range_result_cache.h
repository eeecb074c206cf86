#pragma once

#include "features/training_queries/queries/stored_content_watch.h"
#include "query/engine/metric_query_readers.h"
#include "stores/settings/models/athlete_settings.h"

#include <functional>
#include <memory>

namespace velmora {

class DuckDBService;
class VelmoraDatabase;

/// The session rows of the range reads the tiles make, kept between dashboard switches.
/// Ranges that roll with the clock ("last 30 days") resolve to a new moment at every switch,
/// so a result is not found by its range but by what it counted: it is kept with the start
/// times of the sessions around it (the last one before the range, the first and last in it,
/// the first after it), and given again for a later range of the same read that holds exactly
/// those sessions. It is the answer until a session enters or leaves the range or the stores
/// change (see StoredContentWatch); the buckets, labels and gaps up to today are made from it
/// again at every reading. Thread-safe; read from workers.
class TrainingRangeResultCache
{
public:
    static constexpr size_t kMaxResults = 48;
    static constexpr size_t kMaxRows = 50000;

    TrainingRangeResultCache();
    ~TrainingRangeResultCache();
    TrainingRangeResultCache(const TrainingRangeResultCache &) = delete;
    TrainingRangeResultCache &operator=(const TrainingRangeResultCache &) = delete;

    using Read = std::function<Result<QueryRows>(const MetricReadRequest &)>;
    /// The kept rows when they are still the answer to `request` under `settings`, else the
    /// rows `read` gives, kept when nothing changed while reading.
    Result<QueryRows> read(const std::shared_ptr<VelmoraDatabase> &database,
        const std::shared_ptr<DuckDBService> &samples, const AthleteSettings &settings,
        const MetricReadRequest &request, const Read &read);

    void clear();
    size_t keptCount() const;
    /// How many answers came from kept rows.
    size_t answersKept() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    StoredContentWatch m_watch;
};

} // namespace velmora
