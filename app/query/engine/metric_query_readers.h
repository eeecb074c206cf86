#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

using QueryRows = std::vector<ValueMap>;

/// What one domain read is asked for.
struct MetricReadRequest
{
    DateTime start;
    DateTime end;
    QStringList variables; // catalogue names only
    QStringList integrations; // empty: every source
    bool getSamples = false;
};

/// One day's readiness as the readiness computation gives it.
struct ReadinessResult
{
    int score = 0;
    double confidence = 0;
    std::optional<int> sleep;
    std::optional<int> hrv;
    std::optional<int> rhr;
    std::optional<int> tsb;
};

/// The domain readers the query engine reads through. An unset reader reads no rows, so a
/// domain whose store is not present simply contributes nothing.
struct MetricQueryReaders
{
    using RangeReader = std::function<Result<QueryRows>(const MetricReadRequest &)>;
    RangeReader training;
    RangeReader sleep;
    RangeReader activity;
    RangeReader appleHealth;
    RangeReader stress;
    RangeReader sensing;
    /// Readiness of one calendar day.
    std::function<Result<ReadinessResult>(QDate day)> readiness;
    /// Readiness of every day of [first, last] with shared reads; preferred over `readiness`
    /// when set, so a year's query does not redo the nights and the load series per day.
    std::function<Result<std::vector<std::pair<QDate, ReadinessResult>>>(QDate first, QDate last)>
        readinessRange;
    /// Tag maps ("id", "customName", "tagTypeCode", "color", "sessionId", "startDay", "endDay",
    /// "abstractTagId") of the given sessions, and of the days between two days inclusive.
    std::function<Result<QueryRows>(const QStringList &sessionIds)> sessionTags;
    std::function<Result<QueryRows>(QDate from, QDate to)> dateRangeTags;
};

} // namespace velmora
