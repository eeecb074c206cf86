/*
 * Reads, writes, compares and hashes the data part of a widget: an analytics query, a selection of
 * entities or static content. WidgetData::read picks the class by the "type" text, and toMap of
 * that class writes the same text back, so a written map leads to the same class again. Metrics,
 * queries and selections can each carry filters and a time range of their own. The hash methods
 * share helpers that take in list lengths and unset ranges.
 */
#include "models/widget_models/widget_spec_v2/widget_data.h"

#include "models/widget_models/map_reading.h"

namespace velmora {

using namespace map_reading;

namespace {
// A missing range stays unset and gets no default here, so toMap can leave it out again.
std::optional<VelmoraTimeRange> optTimeRange(const ValueMap &map)
{
    std::optional<ValueMap> range = optMap(map, u"timeRange");
    return range ? std::optional<VelmoraTimeRange>(VelmoraTimeRange::read(*range)) : std::nullopt;
}

// The count goes in first to mark where each list ends. One metric and no filters mix 1, the item,
// 0; no metrics and one filter mix 0, 1, the item.
template<typename T> void hashList(size_t &seed, const std::vector<T> &items)
{
    hashCombine(seed, items.size());
    for (const T &item : items)
        hashCombine(seed, item.hash());
}

// An unset range gives a fixed number, so it still takes its turn in the sequence.
size_t rangeHash(const std::optional<VelmoraTimeRange> &r)
{
    return r ? r->hash() : 0x1b873593u;
}
} // namespace

bool operator==(const WidgetData &a, const WidgetData &b)
{
    return a.equals(b);
}

WidgetDataPtr WidgetData::read(const ValueMap &map)
{
    const Value &type = map.value(u"type");
    // A missing "type" is an error too. The fallback to static content belongs to the widget
    // document, which applies it only when the whole data map is missing.
    if (!type.isString())
        throwTypeError(u"type", "a text", type);
    const QString name = type.toString();
    // Names are compared exactly, upper and lower case included, and an unknown one throws below.
    if (name == QLatin1String("analyticsQuery"))
        return std::make_shared<AnalyticsQueryData>(AnalyticsQueryData::read(map));
    if (name == QLatin1String("entitySelection"))
        return std::make_shared<EntitySelectionData>(EntitySelectionData::read(map));
    if (name == QLatin1String("staticContent"))
        return StaticContentData::shared();
    throw ModelError(
        FailureKind::invalidArgument, QStringLiteral("Unknown WidgetData type: ") + name);
}

Result<WidgetDataPtr> WidgetData::fromMap(const ValueMap &map)
{
    return catchModelError([&] { return read(map); });
}

// Missing texts become empty, and neither an empty key nor a repeated one is rejected here, so
// code that looks up metrics by key has to allow for both.
QueryMetric QueryMetric::read(const ValueMap &map)
{
    QueryMetric m;
    m.key = optString(map, u"key").value_or(QString());
    m.metric = optString(map, u"metric").value_or(QString());
    m.name = optString(map, u"name").value_or(QString());
    m.calculationType = attemptToParseEnum(map.value(u"calculationType"), CalculationType::sum);
    m.filters = optMapList<VelmoraFilter>(map, u"filters", &VelmoraFilter::read);
    m.timeRange = optTimeRange(map);
    return m;
}

ValueMap QueryMetric::toMap() const
{
    ValueMap m {{QStringLiteral("key"), key}, {QStringLiteral("metric"), metric},
        {QStringLiteral("name"), name},
        {QStringLiteral("calculationType"), enumName(calculationType)},
        {QStringLiteral("filters"), mapsOf(filters)}};
    if (timeRange)
        m.insert(QStringLiteral("timeRange"), timeRange->toMap());
    return m;
}

size_t QueryMetric::hash() const
{
    size_t seed = hashOf(key);
    hashCombine(seed, hashOf(metric));
    hashCombine(seed, hashOf(name));
    hashCombine(seed, size_t(calculationType));
    hashList(seed, filters);
    hashCombine(seed, rangeHash(timeRange));
    return seed;
}

AnalyticsQueryData AnalyticsQueryData::read(const ValueMap &map)
{
    AnalyticsQueryData d;
    d.dataset = optString(map, u"dataset");
    d.metrics = optMapList<QueryMetric>(map, u"metrics", &QueryMetric::read);
    d.filters = optMapList<VelmoraFilter>(map, u"filters", &VelmoraFilter::read);
    d.timeRange = optTimeRange(map);
    // No fallback is passed, so a missing strategy stays unset and toMap leaves it out.
    d.sourceMergeStrategy
        = attemptToParseEnum<SourceMergeStrategy>(map.value(u"sourceMergeStrategy"));
    d.fillMissingPoints = optBool(map, u"fillMissingPoints").value_or(false);
    d.includeTags = optBool(map, u"includeTags").value_or(false);
    return d;
}

ValueMap AnalyticsQueryData::toMap() const
{
    ValueMap m {{QStringLiteral("type"), QStringLiteral("analyticsQuery")}};
    if (dataset)
        m.insert(QStringLiteral("dataset"), *dataset);
    m.insert(QStringLiteral("metrics"), mapsOf(metrics));
    m.insert(QStringLiteral("filters"), mapsOf(filters));
    if (timeRange)
        m.insert(QStringLiteral("timeRange"), timeRange->toMap());
    if (sourceMergeStrategy)
        m.insert(QStringLiteral("sourceMergeStrategy"), enumName(*sourceMergeStrategy));
    m.insert(QStringLiteral("fillMissingPoints"), fillMissingPoints);
    m.insert(QStringLiteral("includeTags"), includeTags);
    return m;
}

size_t AnalyticsQueryData::hash() const
{
    size_t seed = dataset ? hashOf(*dataset) : 0x85ebca6bu;
    hashList(seed, metrics);
    hashList(seed, filters);
    hashCombine(seed, rangeHash(timeRange));
    // Adding 1 keeps 0 free for the unset case: an enumerator with the value 0 mixes in 1.
    hashCombine(seed, sourceMergeStrategy ? size_t(*sourceMergeStrategy) + 1 : 0);
    hashCombine(seed, fillMissingPoints ? 1 : 2);
    hashCombine(seed, includeTags ? 1 : 2);
    return seed;
}

bool AnalyticsQueryData::equals(const WidgetData &other) const
{
    // This test has to come before the static_cast, which does no check at run time; casting an
    // object of another class would be undefined behaviour. It also means that no other class may
    // report this kind.
    if (other.kind() != kind())
        return false;
    const auto &o = static_cast<const AnalyticsQueryData &>(other);
    return dataset == o.dataset && metrics == o.metrics && filters == o.filters
        && timeRange == o.timeRange && sourceMergeStrategy == o.sourceMergeStrategy
        && fillMissingPoints == o.fillMissingPoints && includeTags == o.includeTags;
}

// Only metrics, filters and the time range can be changed; the dataset, the merge strategy and
// both flags are carried over. A given list replaces the old one whole.
AnalyticsQueryData AnalyticsQueryData::copyWith(const Changes &c) const
{
    AnalyticsQueryData d = *this;
    if (c.metrics)
        d.metrics = *c.metrics;
    if (c.filters)
        d.filters = *c.filters;
    if (c.timeRange)
        d.timeRange = *c.timeRange;
    return d;
}

EntitySelectionData EntitySelectionData::read(const ValueMap &map)
{
    EntitySelectionData d;
    d.source = optString(map, u"source").value_or(QString());
    // Ids of any kind are turned into text, so an id stored as a number is written back as text. A
    // missing list stays unset, while an empty one is set, and equals tells them apart.
    if (std::optional<ValueList> ids = optList(map, u"entityIds")) {
        QStringList texts;
        for (const Value &id : *ids)
            texts << id.toDisplayString();
        d.entityIds = texts;
    }
    d.filters = optMapList<VelmoraFilter>(map, u"filters", &VelmoraFilter::read);
    d.timeRange = optTimeRange(map);
    d.options = optMap(map, u"options");
    return d;
}

ValueMap EntitySelectionData::toMap() const
{
    ValueMap m {{QStringLiteral("type"), QStringLiteral("entitySelection")},
        {QStringLiteral("source"), source}};
    if (entityIds)
        m.insert(QStringLiteral("entityIds"), Value(*entityIds));
    m.insert(QStringLiteral("filters"), mapsOf(filters));
    if (timeRange)
        m.insert(QStringLiteral("timeRange"), timeRange->toMap());
    if (options)
        m.insert(QStringLiteral("options"), *options);
    return m;
}

size_t EntitySelectionData::hash() const
{
    size_t seed = hashOf(source);
    // An unset list and an empty one both add nothing, so they hash alike although equals
    // separates them. A hash may collide; it must only be the same for equal objects.
    if (entityIds)
        for (const QString &id : *entityIds)
            hashCombine(seed, hashOf(id));
    hashList(seed, filters);
    hashCombine(seed, rangeHash(timeRange));
    return seed;
}

bool EntitySelectionData::equals(const WidgetData &other) const
{
    if (other.kind() != kind())
        return false;
    const auto &o = static_cast<const EntitySelectionData &>(other);
    return source == o.source && entityIds == o.entityIds && filters == o.filters
        && timeRange == o.timeRange;
}

// The source, the ids and the options are carried over unchanged.
EntitySelectionData EntitySelectionData::copyWith(const Changes &c) const
{
    EntitySelectionData d = *this;
    if (c.filters)
        d.filters = *c.filters;
    if (c.timeRange)
        d.timeRange = *c.timeRange;
    return d;
}

WidgetDataPtr StaticContentData::shared()
{
    // A local static is built once, on the first call, even when threads race to it. Later calls
    // hand out the same object.
    static const WidgetDataPtr instance = std::make_shared<StaticContentData>();
    return instance;
}

ValueMap StaticContentData::toMap() const
{
    // The type alone is enough, since WidgetData::read answers it with the shared object and reads
    // no other entry.
    return ValueMap {{QStringLiteral("type"), QStringLiteral("staticContent")}};
}

} // namespace velmora
