/*
 * Turns the route summary of a session, and a full session paired with its tags, into maps and
 * JSON text for other code to read. The route summary has two map shapes: a nested one under plain
 * keys with times as ISO text, and a flat one for filters whose keys start with the integration
 * and whose times stay DateTime values. Both JSON writers only serialise their toMap, so a key
 * added there appears in the text too. Equality and hash of the tagged session both depend on the
 * order of the tags.
 */
#include "stores/training/model/session_with_route.h"

#include "core/foundation/types/json.h"

#include <QStringList>

namespace velmora {

namespace {

Value tagMaps(const std::vector<TagModel> &tags)
{
    ValueList list;
    list.reserve(tags.size());
    for (const TagModel &tag : tags)
        list.emplace_back(tag.toMap());
    return Value(std::move(list));
}

// Each segment becomes one key holding [latitude, longitude] pairs: a segment "a" with the point
// 60.1, 24.9 gives {"a": [[60.1, 24.9]]}. The order within a pair carries the meaning, as the
// numbers have no keys.
Value routeValue(const RouteSegments &segments)
{
    ValueMap map;
    for (const auto &[key, positions] : segments) {
        ValueList points;
        points.reserve(positions.size());
        for (const GeoPosition &p : positions)
            points.emplace_back(ValueList {Value(p.latitude), Value(p.longitude)});
        map.insert(key, Value(std::move(points)));
    }
    return Value(std::move(map));
}

} // namespace

// Empty segments are skipped, so the result is unset only when no segment holds a position.
std::optional<GeoPosition> TrainingSessionWithRoute::startPosition() const
{
    for (const auto &[key, positions] : routePoints)
        if (!positions.empty())
            return positions.front();
    return std::nullopt;
}

ValueMap TrainingSessionWithRoute::toMap() const
{
    return ValueMap {
        {"id", Value(id)},
        {"type", Value(type)},
        {"integration", Value(integration)},
        {"startTime", Value(startTime.toIso8601String())},
        {"endTime", Value(endTime.toIso8601String())},
        {"totalDistance", Value(totalDistance)},
        {"durationSeconds", Value(durationSeconds)},
        {"routePoints", routeValue(routePoints)},
        {"tags", tagMaps(tags)},
        {"routeHash", Value(routeHash)},
        {"extraData", Value(extraData)},
    };
}

QString TrainingSessionWithRoute::toJson() const
{
    return toJsonText(Value(toMap()));
}

ValueMap TrainingSessionWithRoute::toFilterableMap(const VariableForColumn &variableForColumn) const
{
    const QString prefix = integration + QStringLiteral(".training.");
    ValueMap map {
        {"domainType", Value("training")},
        {"id", Value(id)},
        {"date", Value(startTime)},
        {prefix + "type", Value(type)},
        {prefix + "start_time", Value(startTime)},
        {prefix + "end_time", Value(endTime)},
    };
    // An unset distance or duration leaves its key out, whereas toMap has both keys in every map.
    if (totalDistance)
        map.insert(prefix + "distance", Value(*totalDistance));
    if (durationSeconds)
        map.insert(prefix + "duration", Value(*durationSeconds));
    // The names go in under the integration's key and under plain "tags", so a filter can match
    // tags without knowing the integration. Without tags neither key exists.
    const QStringList names = tagDisplayNames(tags);
    if (!names.isEmpty()) {
        map.insert(prefix + "tags", Value(names));
        map.insert("tags", Value(names));
    }
    // The callback may be empty, as it is by default, and calling an empty std::function throws,
    // hence the test. A column without a variable keeps its own name after the prefix.
    for (const auto &[column, value] : extraData) {
        std::optional<QString> variable
            = variableForColumn ? variableForColumn(column) : std::nullopt;
        map.insert(prefix + variable.value_or(column), value);
    }
    return map;
}

ValueMap TrainingSessionWithTags::toMap() const
{
    return ValueMap {{"trainingSession", Value(trainingSession.toMap())}, {"tags", tagMaps(tags)}};
}

QString TrainingSessionWithTags::toJson() const
{
    return toJsonText(Value(toMap()));
}

bool TrainingSessionWithTags::operator==(const TrainingSessionWithTags &other) const
{
    return trainingSession == other.trainingSession && tags == other.tags;
}

// The multiplication makes the order of tags count: tag hashes 5 then 2 give 16494, while 2 then 5
// give 16404. Overflow wraps, which is well defined for size_t.
size_t TrainingSessionWithTags::hash() const
{
    size_t tagsHash = 17;
    for (const TagModel &tag : tags)
        tagsHash = tagsHash * 31 + tag.hash();
    return trainingSession.hash() ^ tagsHash;
}

QString TrainingSessionWithTags::toString() const
{
    QStringList texts;
    for (const TagModel &tag : tags)
        texts << tag.toString();
    return QStringLiteral("TrainingSessionWithTags(trainingSession: ") + trainingSession.toString()
        + QStringLiteral(", tags: [") + texts.join(QStringLiteral(", ")) + QStringLiteral("])");
}

// A custom name that is set but empty is still used; only an unset one falls back to the code.
QStringList tagDisplayNames(const std::vector<TagModel> &tags)
{
    QStringList names;
    for (const TagModel &tag : tags)
        names << tag.customName.value_or(tag.tagTypeCode);
    return names;
}

} // namespace velmora
