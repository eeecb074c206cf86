#pragma once

#include "core/metric_query/metric_enums.h"
#include "core/types/value.h"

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
};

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
