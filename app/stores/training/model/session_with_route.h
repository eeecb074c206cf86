#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"
#include "models/tags/tag_model.h"
#include "stores/training/model/training_session.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

/// Segment key -> ordered positions of that segment, in insertion order.
using RouteSegments = std::vector<std::pair<QString, std::vector<GeoPosition>>>;

/// The summary of one session with a GPS route that the map views draw and group.
/// An immutable value.
struct TrainingSessionWithRoute
{
    QString id;
    QString type;
    QString integration;
    DateTime startTime;
    DateTime endTime;
    std::optional<double> totalDistance; // metres
    std::optional<int64_t> durationSeconds;
    RouteSegments routePoints;
    std::vector<TagModel> tags;
    /// Groups sessions that start at the same place.
    std::optional<QString> routeHash;
    /// Extra training_sessions columns the filters asked for, by column name; no nulls.
    ValueMap extraData;

    /// The first position of the first non-empty segment.
    std::optional<GeoPosition> startPosition() const;

    ValueMap toMap() const;
    QString toJson() const;

    /// The query variable a column answers to, or none to key it by the column name.
    using VariableForColumn = std::function<std::optional<QString>(const QString &column)>;
    /// The flat "<integration>.training.<variable>" map the metric filters run over.
    ValueMap toFilterableMap(const VariableForColumn &variableForColumn = {}) const;
};

/// A full session with its tags, as the maps, the workbench and the similar-sessions search
/// pass it on. An immutable value.
struct TrainingSessionWithTags
{
    TrainingSession trainingSession;
    std::vector<TagModel> tags;

    ValueMap toMap() const;
    QString toJson() const;

    bool operator==(const TrainingSessionWithTags &other) const;
    bool operator!=(const TrainingSessionWithTags &other) const { return !(*this == other); }
    /// Equal values hash equal: the session's hash XOR the tags' hashes in list order.
    size_t hash() const;
    QString toString() const;
};

/// Each tag's custom name when set, else its tag type code.
QStringList tagDisplayNames(const std::vector<TagModel> &tags);

} // namespace velmora
