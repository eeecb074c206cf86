#pragma once

#include "core/foundation/types/value.h"
#include "stores/training/model/session_with_route.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velmora::test {

/// One sample series of a session map: values at start + offset seconds.
struct SampleSeries
{
    QString variable;
    std::vector<std::pair<int, Value>> offsetsAndValues;
};

/// A session map as the workbench builds it: "id", "training.integration", the type and the
/// "<integration>.training.<variable>_samples" lists (times as decimal text of epoch ms).
ValueMap sessionMap(const std::optional<QString> &id, const DateTime &start,
    const std::vector<SampleSeries> &series, const QString &type = QStringLiteral("running"),
    const QString &integration = QStringLiteral("garmin"));

/// A regular 1 Hz series of seconds [0, count) with value(second).
SampleSeries regular(const QString &variable, int count, const std::function<double(int)> &value);

/// A session whose one lap holds a 1 Hz track: n positions around a loop of radius ~radiusM
/// centred at (lat, lng), or along a line when loop is false.
TrainingSessionWithTags routeSession(const QString &id, double lat, double lng,
    const DateTime &start, int n = 60, double radiusM = 400, const QString &type = "running",
    std::vector<TagModel> tags = {});

/// Time of day on a fixed date, local.
DateTime at(int hour, int minute = 0, int second = 0, int day = 3);

} // namespace velmora::test
