#pragma once

#include "core/foundation/types/value.h"

#include <QString>

#include <optional>

namespace velmora {

/// The settings of a session map widget document. Which of them take effect is decided by the
/// maps and their query; all of them travel unchanged through widget documents.
struct TrainingSessionMapConfiguration
{
    bool useTagsColors = false;
    bool useSessionTypeColors = false;
    bool useDBScan = true;
    double dbscanEpsilonInMeters = 100.0;
    int dbscanMinPoints = 2;
    bool useRouteSimilarity = true;
    double routeStrokeWidth = 3.0;
    std::optional<int> maxItems;

    /// All eight keys in field order; "maxItems" is written also when null.
    ValueMap toMap() const;
    /// Flips the colour switches only; every other field is copied.
    TrainingSessionMapConfiguration copyWith(
        std::optional<bool> useSessionTypeColors = std::nullopt,
        std::optional<bool> useTagsColors = std::nullopt) const;
    QString toString() const;

    friend bool operator==(
        const TrainingSessionMapConfiguration &, const TrainingSessionMapConfiguration &)
        = default;
};

/// The default configuration (the constant every field's default makes).
inline const TrainingSessionMapConfiguration kDefaultTrainingSessionMapConfiguration {};

size_t qHash(const TrainingSessionMapConfiguration &configuration, size_t seed = 0);

} // namespace velmora
