#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"
#include "features/search/search_results.h"
#include "stores/training/model/training_session.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The session search field's texts and conversions, as values, so the field only lays them out
// and the rules are tested without a window or a store.
namespace velmora::session_search {

/// "RUNNING - 2024-05-01 07:30 (10.2km)": the type in capitals, the local start time and the
/// distance in kilometres with one decimal.
QString sessionDisplayText(const TrainingSession &session);
/// The same for a search hit; "Unknown time" in place of a missing start time.
QString resultDisplayText(const TrainingSessionSearchResult &hit);
/// "Duration: <whole minutes>min | <integration>", only for a hit with a start time.
std::optional<QString> resultDetailText(const TrainingSessionSearchResult &hit);

/// The training hits of a generic search, in its order.
std::vector<TrainingSessionSearchResult> trainingHits(const QList<ValueMap> &hits);

/// The summary session of a training-sessions row (SQL column names to stored values): no
/// segments, laps or samples; `now` stands in for a missing start time.
TrainingSession sessionSummaryFromRow(const ValueMap &row, const DateTime &now);

} // namespace velmora::session_search
