/*
 * Turns training and activity hits of the generic search into value maps and JSON text. Each
 * toJson serialises its own toMap, so both forms carry the same keys, and resultType tells the two
 * kinds apart. Training hits can also be rebuilt with fromMap, which gives an unusable number a
 * default instead of failing.
 */
#include "features/search/search_results.h"

#include "core/foundation/types/json.h"

#include <QRegularExpression>

namespace velmora {

namespace {

// An absent time becomes a null value, so the key stays in the map.
Value isoOrNull(const std::optional<DateTime> &t)
{
    return t ? Value(t->toIso8601String()) : Value();
}
Value optionalInt(const std::optional<int64_t> &v)
{
    return v ? Value(*v) : Value();
}

} // namespace

ValueMap TrainingSessionSearchResult::toMap() const
{
    return ValueMap {{"id", Value(id)}, {"type", Value(type)}, {"distance", Value(distance)},
        {"duration", Value(duration)}, {"avgHeartRate", optionalInt(avgHeartRate)},
        {"integration", Value(integration)}, {"startTime", isoOrNull(startTime)},
        {"resultType", Value("training")}, {"tags", Value(tags)},
        {"positionSamples", Value(ValueMap {})}};
}

QString TrainingSessionSearchResult::toJson() const
{
    return toJsonText(Value(toMap()));
}

TrainingSessionSearchResult TrainingSessionSearchResult::fromMap(const ValueMap &map)
{
    TrainingSessionSearchResult r;
    r.id = map["id"].toString();
    r.type = map["type"].toString();
    r.integration = map["integration"].toString();
    r.distance = map["distance"].asNumber().value_or(0.0);
    // The cast cuts off a fraction: 1800.9 becomes 1800.
    r.duration = int64_t(map["duration"].asNumber().value_or(0.0));
    // Without a number the heart rate stays empty, while distance and duration fall back to 0.
    if (const auto hr = map["avgHeartRate"].asNumber())
        r.avgHeartRate = int64_t(*hr);
    if (map["startTime"].isString())
        r.startTime = DateTime::tryParse(map["startTime"].toString());
    // Entries that are not maps are dropped, so the list can come back shorter.
    for (const Value &tag : map["tags"].toList())
        if (tag.isMap())
            r.tags.push_back(tag);
    return r;
}

ValueMap ActivitySearchResult::toMap() const
{
    return ValueMap {{"id", Value(id)}, {"date", Value(date.toIso8601String())},
        {"calories", Value(calories)}, {"steps", Value(steps)}, {"integration", Value(integration)},
        {"resultType", Value("activity")}};
}

QString ActivitySearchResult::toJson() const
{
    return toJsonText(Value(toMap()));
}

} // namespace velmora
