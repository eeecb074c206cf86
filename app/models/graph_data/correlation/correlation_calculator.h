#pragma once

#include "core/foundation/types/value.h"
#include "models/widget_models/velmora_variable.h"

#include <QString>

#include <utility>
#include <vector>

namespace velmora {

/// Values of each metric (by display name) lined up on one sorted list of x values; NaN where a
/// metric has no value. Entries keep the order in which the metrics came.
struct CorrelationInputData
{
    std::vector<std::pair<QString, std::vector<double>>> alignedValues;
};

/// Pearson coefficients of every pair, rows and entries in the input order; NaN where undefined.
struct CorrelationMatrix
{
    std::vector<std::pair<QString, std::vector<std::pair<QString, double>>>> correlationMatrix;

    bool isNotEmpty() const { return !correlationMatrix.empty(); }
    std::optional<double> at(const QString &a, const QString &b) const;
    ValueMap toMap() const;
};

class CorrelationCalculator
{
public:
    using SeriesByVariable = std::vector<std::pair<VelmoraVariable, std::vector<ValueMap>>>;

    static CorrelationInputData prepareDataForCorrelation(const SeriesByVariable &series);
    static CorrelationMatrix calculateCorrelationMatrix(const CorrelationInputData &data);
    static double calculatePearsonCorrelation(
        const std::vector<double> &x, const std::vector<double> &y);
};

} // namespace velmora
