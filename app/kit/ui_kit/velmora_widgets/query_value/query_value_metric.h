#pragma once

#include "core/foundation/types/value.h"
#include "models/widget_models/shared_enumerations.h"

#include <QString>

#include <cstdint>

namespace velmora {

/// What a query value computes: one metric, summed per period and combined by a type.
struct QueryValueMetric
{
    QString metric;
    CalculationType type = CalculationType::sum;
    CalculationTimeType timeType = CalculationTimeType::daily;

    ValueMap toMap() const
    {
        return ValueMap {
            {"metric", metric}, {"type", enumName(type)}, {"timeType", enumName(timeType)}};
    }
    QString toString() const
    {
        return QStringLiteral("QueryValueMetric(metric: %1, type: CalculationType.%2, timeType: "
                              "CalculationTimeType.%3)")
            .arg(metric, enumName(type), enumName(timeType));
    }
    bool operator==(const QueryValueMetric &) const = default;
};

/// The combined value of a query value and the number of rows behind it.
struct TextQueryVariableResult
{
    double resultValue = 0;
    int64_t itemCountForResult = 0;

    ValueMap toMap() const
    {
        return ValueMap {{"resultValue", resultValue}, {"itemCountForResult", itemCountForResult}};
    }
    bool operator==(const TextQueryVariableResult &) const = default;
};

} // namespace velmora
