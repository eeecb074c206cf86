#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class DatabaseExecutor;

/// One value typed in for a manual-input metric, for a date-time or a training session.
struct CustomMetricManualInputValueModel
{
    QString id;
    DateTime datetime;
    QString metricName; // with the "custom." prefix
    QString type; // "number" or "text"
    QString value; // as typed
    std::optional<QString> trainingSessionId;

    /// A row of the table; a "number" whose text does not parse fails as a format error.
    static Result<CustomMetricManualInputValueModel> fromEntity(const ValueMap &row);
    ValueMap toMap() const;
    /// The form in which a value enters the metric query's rows, under "velmora.*" keys and
    /// the metric's own name.
    ValueMap toMapDomainPrefixed() const;
    QString toJson() const;
    QString toString() const;
    bool operator==(const CustomMetricManualInputValueModel &other) const = default;
};
size_t qHash(const CustomMetricManualInputValueModel &model, size_t seed = 0);

using ManualInputRangeReader = std::function<Result<std::vector<CustomMetricManualInputValueModel>>(
    const DateTime &start, const DateTime &end, const QStringList &names)>;
using ManualInputReader = std::function<Result<std::vector<CustomMetricManualInputValueModel>>(
    const QStringList &names)>;
using ManualInputDeleter = std::function<VoidResult(const QString &id)>;

/// Values of the names whose time lies in [start, end]. A stored number that does not parse is
/// left out and logged, so one bad row never fails every query of its metric.
ManualInputRangeReader getCustomMetricManualInputValuesForRange(
    DatabaseExecutor &database, Logger &logger = getLogger("custom_metrics"));
ManualInputReader getCustomMetricManualInputValues(
    DatabaseExecutor &database, Logger &logger = getLogger("custom_metrics"));
ManualInputDeleter deleteCustomMetricManualInputValue(DatabaseExecutor &database);
/// Inserts one value with a new random id.
VoidResult saveCustomMetricManualInputValue(DatabaseExecutor &database, const DateTime &datetime,
    const QString &metricName, const QString &type, const QString &value,
    const std::optional<QString> &trainingSessionId = std::nullopt);

} // namespace velmora
