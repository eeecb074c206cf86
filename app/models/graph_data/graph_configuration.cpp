/*
 * Converts a graph's settings between a key-value map and a plain record, and compares, hashes and
 * copies such records. Reading goes through read, which fills in defaults for absent keys and
 * throws on values of the wrong kind; fromMap wraps it and hands that failure back as a result.
 * Writing goes through toMap, which toJson turns into text. copyWith, operator== and hash name the
 * fields by hand, so a new field has to be considered in each of them as well as in read and
 * toMap.
 */
#include "models/graph_data/graph_configuration.h"

#include "core/foundation/types/json.h"
#include "core/foundation/utils/enum_parsing.h"
#include "models/widget_models/map_reading.h"
#include "models/widget_models/model_error.h"

namespace velmora {

using namespace map_reading;

namespace {

/// The first of two keys that holds a value (null counts as absent).
QStringView presentKey(const ValueMap &map, QStringView key, QStringView legacyKey)
{
    // An explicit null under the new key also selects the old one. When both hold values the new
    // key wins and the old one is ignored. The result is one of the passed views, so it lives only
    // as long as the caller's key text; the callers here pass literals.
    return map.value(key).isNull() ? legacyKey : key;
}

} // namespace

GraphConfiguration GraphConfiguration::read(const ValueMap &map)
{
    // The scalar fallbacks below repeat the member initialisers in the header, so that a missing
    // key and a default-built record agree. Change both together.
    GraphConfiguration c;
    c.id = optString(map, u"id").value_or(QString());
    c.baseGraphType = attemptToParseEnum(map.value(u"baseGraphType"), BaseGraphType::basic);
    c.coordinatesType = attemptToParseEnum(map.value(u"coordinatesType"), CoordinatesType::box);
    c.metrics = optMapList<VelmoraVariable>(
        map, presentKey(map, u"metrics", u"variables"), &VelmoraVariable::read);
    c.xAxisType = attemptToParseEnum(map.value(u"xAxisType"), XAxisType::date);
    // xAxis and stackedColumn get no fallback: absent stays distinct from an empty string, both in
    // comparison and when written back.
    c.xAxis = optString(map, u"xAxis");
    c.stackedColumn = optString(map, u"stackedColumn");
    c.startYAxisFromZero = optBool(map, u"startYAxisFromZero").value_or(true);
    c.position = optInt(map, u"position").value_or(0);
    c.showLegend = optBool(map, u"showLegend").value_or(true);
    c.legendStyle = attemptToParseEnum(map.value(u"legendStyle"), GraphLegendStyle::compactPills);
    c.showYLabels = optBool(map, u"showYLabels").value_or(true);
    c.showXLabels = optBool(map, u"showXLabels").value_or(true);
    c.filters = optMapList<VelmoraFilter>(map, u"filters", &VelmoraFilter::read);
    const QStringView rangeKey = presentKey(map, u"timeRange", u"datetimerange");
    // With neither key set the member stays empty, and processVariableData then uses the caller's
    // range unless the variable has its own.
    if (std::optional<ValueMap> range = optMap(map, rangeKey))
        c.timeRange = VelmoraTimeRange::read(*range);
    c.periodOverPeriodComparison = optBool(map, u"periodOverPeriodComparison").value_or(false);
    c.showCorrelations = optBool(map, u"showCorrelations").value_or(false);
    c.correlationMode = attemptToParseEnum(map.value(u"correlationMode"), CorrelationMode::none);
    c.selectedCorrelationMetrics
        = optStringList(map, u"selectedCorrelationMetrics").value_or(QStringList());
    c.showTags = optBool(map, u"showTags").value_or(false);
    c.showMissingPoints = optBool(map, u"showMissingPoints").value_or(false);
    return c;
}

Result<GraphConfiguration> GraphConfiguration::fromMap(const ValueMap &map)
{
    // read reports a bad value by throwing ModelError, so it has to run inside the wrapper for
    // callers to receive a failed result instead.
    return catchModelError([&] { return read(map); });
}

ValueMap GraphConfiguration::toMap() const
{
    ValueList metricMaps;
    metricMaps.reserve(metrics.size());
    for (const VelmoraVariable &v : metrics)
        metricMaps.emplace_back(v.toMap());
    ValueList filterMaps;
    for (const VelmoraFilter &f : filters)
        filterMaps.emplace_back(f.toMap());
    ValueMap m;
    // Only the current key names are written, so a map read through "variables" or "datetimerange"
    // comes back out with "metrics" and "timeRange".
    m.insert(QStringLiteral("id"), id);
    m.insert(QStringLiteral("coordinatesType"), enumName(coordinatesType));
    m.insert(QStringLiteral("metrics"), std::move(metricMaps));
    m.insert(QStringLiteral("xAxisType"), enumName(xAxisType));
    m.insert(QStringLiteral("xAxis"), Value(xAxis));
    m.insert(QStringLiteral("stackedColumn"), Value(stackedColumn));
    m.insert(QStringLiteral("startYAxisFromZero"), startYAxisFromZero);
    m.insert(QStringLiteral("position"), position);
    m.insert(QStringLiteral("showLegend"), showLegend);
    m.insert(QStringLiteral("legendStyle"), enumName(legendStyle));
    m.insert(QStringLiteral("showYLabels"), showYLabels);
    m.insert(QStringLiteral("showXLabels"), showXLabels);
    m.insert(QStringLiteral("filters"), std::move(filterMaps));
    // An absent range becomes an explicit null, which read treats as absent again.
    m.insert(QStringLiteral("timeRange"), timeRange ? Value(timeRange->toMap()) : Value());
    m.insert(QStringLiteral("periodOverPeriodComparison"), periodOverPeriodComparison);
    m.insert(QStringLiteral("showCorrelations"), showCorrelations);
    m.insert(QStringLiteral("correlationMode"), enumName(correlationMode));
    m.insert(QStringLiteral("selectedCorrelationMetrics"), Value(selectedCorrelationMetrics));
    m.insert(QStringLiteral("showTags"), showTags);
    m.insert(QStringLiteral("showMissingPoints"), showMissingPoints);
    return m;
}

QString GraphConfiguration::toJson() const
{
    return toJsonText(Value(toMap()));
}

GraphConfiguration GraphConfiguration::copyWith(const Changes &c) const
{
    // Starts from a full copy, so fields that Changes does not offer, such as stackedColumn and
    // coordinatesType, carry over. A given but empty list still counts as given: an empty filters
    // vector removes the filters, while an unset one keeps them.
    GraphConfiguration n = *this;
    if (c.id)
        n.id = *c.id;
    if (c.metrics)
        n.metrics = *c.metrics;
    if (c.xAxisType)
        n.xAxisType = *c.xAxisType;
    if (c.xAxis)
        n.xAxis = *c.xAxis;
    if (c.startYAxisFromZero)
        n.startYAxisFromZero = *c.startYAxisFromZero;
    if (c.position)
        n.position = *c.position;
    if (c.showLegend)
        n.showLegend = *c.showLegend;
    if (c.legendStyle)
        n.legendStyle = *c.legendStyle;
    if (c.filters)
        n.filters = *c.filters;
    if (c.timeRange)
        n.timeRange = *c.timeRange;
    if (c.periodOverPeriodComparison)
        n.periodOverPeriodComparison = *c.periodOverPeriodComparison;
    if (c.showCorrelations)
        n.showCorrelations = *c.showCorrelations;
    if (c.correlationMode)
        n.correlationMode = *c.correlationMode;
    if (c.selectedCorrelationMetrics)
        n.selectedCorrelationMetrics = *c.selectedCorrelationMetrics;
    if (c.showTags)
        n.showTags = *c.showTags;
    if (c.showMissingPoints)
        n.showMissingPoints = *c.showMissingPoints;
    return n;
}

bool GraphConfiguration::operator==(const GraphConfiguration &o) const
{
    // The id takes part, so two graphs with identical settings but different ids are unequal. The
    // order within metrics, filters and selected metrics counts too.
    return id == o.id && baseGraphType == o.baseGraphType && coordinatesType == o.coordinatesType
        && metrics == o.metrics && xAxisType == o.xAxisType && xAxis == o.xAxis
        && stackedColumn == o.stackedColumn && startYAxisFromZero == o.startYAxisFromZero
        && position == o.position && showLegend == o.showLegend && legendStyle == o.legendStyle
        && showYLabels == o.showYLabels && showXLabels == o.showXLabels && filters == o.filters
        && timeRange == o.timeRange && periodOverPeriodComparison == o.periodOverPeriodComparison
        && showCorrelations == o.showCorrelations && correlationMode == o.correlationMode
        && selectedCorrelationMetrics == o.selectedCorrelationMetrics && showTags == o.showTags
        && showMissingPoints == o.showMissingPoints;
}

size_t GraphConfiguration::hash() const
{
    // Covers the same fields as operator==, in a fixed order, so equal records give equal hashes.
    // A field compared there may be left out here, but a field hashed here has to be compared
    // there.
    size_t seed = hashOf(id);
    hashCombine(seed, size_t(baseGraphType));
    hashCombine(seed, size_t(coordinatesType));
    for (const VelmoraVariable &v : metrics)
        hashCombine(seed, v.hash());
    hashCombine(seed, size_t(xAxisType));
    // An absent optional feeds a fixed number into the seed, so it still takes its turn in the
    // sequence.
    hashCombine(seed, xAxis ? hashOf(*xAxis) : 7u);
    hashCombine(seed, stackedColumn ? hashOf(*stackedColumn) : 11u);
    hashCombine(seed, size_t(startYAxisFromZero));
    hashCombine(seed, size_t(position));
    hashCombine(seed, size_t(showLegend));
    hashCombine(seed, size_t(legendStyle));
    // Packs two flags into one number from 0 to 3: Y labels on and X labels off gives 1 * 2 + 0 =
    // 2, the reverse gives 1.
    hashCombine(seed, size_t(showYLabels) * 2 + size_t(showXLabels));
    for (const VelmoraFilter &f : filters)
        hashCombine(seed, f.hash());
    hashCombine(seed, timeRange ? timeRange->hash() : 13u);
    hashCombine(seed, size_t(periodOverPeriodComparison) * 2 + size_t(showCorrelations));
    hashCombine(seed, size_t(correlationMode));
    for (const QString &s : selectedCorrelationMetrics)
        hashCombine(seed, hashOf(s));
    hashCombine(seed, size_t(showTags) * 2 + size_t(showMissingPoints));
    return seed;
}

QString GraphConfiguration::toString() const
{
    return QStringLiteral("GraphConfiguration(id: %1, metrics: %2, position: %3)")
        .arg(id)
        .arg(metrics.size())
        .arg(position);
}

QString getVariableDisplayName(const VelmoraVariable &variable)
{
    // A variable with neither name nor metric gives an empty string.
    return variable.name.isEmpty() ? variable.metric : variable.name;
}

} // namespace velmora
