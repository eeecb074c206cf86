#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "query/engine/metric_enums.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

/// One queryable metric variable with its description, kind and the sources that deliver it.
struct VelmoraQuerableMetric
{
    QString variable;
    QString description;
    bool isIntraDay = false;
    MetricKind kind = MetricKind::measure;
    QStringList supportedIntegrations;

    bool isCategorizable() const { return kind == MetricKind::dimension; }
    std::vector<RollupType> validRollupTypes() const;
    ValueMap toMap() const;
    QString toJson() const;
    QString toString() const;
    /// Reads a map written by toMap. A missing or mistyped "variable", "description" or
    /// "isIntraDay" fails with kind "type"; an unknown "kind" reads as a measure, a missing one
    /// as a dimension when "isCategorizable" is true.
    static Result<VelmoraQuerableMetric> fromMap(const ValueMap &map);
    /// Integrations compare as sets: their order does not matter.
    bool operator==(const VelmoraQuerableMetric &other) const;
};

/// The tag column the training column selectors offer beside the catalogue.
const VelmoraQuerableMetric &trainingTagsMetric();

/// The fixed catalogue in its order (training, sleep, activity, stress, sensing).
const std::vector<VelmoraQuerableMetric> &queryableMetricCatalogue();
/// The entry for a variable, or null when the catalogue has none.
const VelmoraQuerableMetric *findQueryableMetric(QStringView variable);
/// Every catalogue variable followed by the tag variables.
QStringList allQueryableVariables();
/// True for catalogue variables, the tag variables and "<integration>.<domain>.<field>" forms of
/// catalogue variables. Only such names are handed to the readers.
bool isKnownQueryVariable(QStringView variable);

} // namespace velmora
