/*
 * Converts chart presentations between their stored map form and typed structs, hashes them and
 * makes changed copies. Reading runs from the outside in: ChartPresentation::read passes the
 * entries of "series" to ChartSeries::read, which passes limits and children to their own readers,
 * and toMap and hash walk the same tree. Missing entries get defaults, while a ModelError raised
 * at a lower level leaves through the outer read. No state is kept between calls, so they need no
 * particular order.
 */
#include "models/widget_models/widget_spec_v2/chart_presentation.h"

#include "models/widget_models/map_reading.h"

namespace velmora {

using namespace map_reading;

namespace {
// Mixes in 1 for true and 2 for false, in list order. {true, false} mixes 1 then 2 and {false,
// true} mixes 2 then 1, so the place of a flag counts as well as its value.
size_t flagHash(std::initializer_list<bool> flags)
{
    size_t seed = 0;
    for (bool f : flags)
        hashCombine(seed, f ? 1 : 2);
    return seed;
}
// Serves both series and their children, so the two fall back to the same colour. A stored number
// goes through argbFromStored because the map holds 64-bit integers and the structs hold 32 bits.
uint32_t readColor(const ValueMap &map)
{
    std::optional<int64_t> color = optInt(map, u"color");
    return color ? argbFromStored(*color) : kDefaultSeriesColorArgb;
}
} // namespace

// The fallbacks repeat the member initialisers in the header, so an empty map gives a child equal
// to a default-constructed one. Change both together; the same holds for the two larger readers
// below.
ChartSeriesChild ChartSeriesChild::read(const ValueMap &map)
{
    ChartSeriesChild c;
    c.key = optString(map, u"key").value_or(QString());
    c.colorArgb = readColor(map);
    c.position = optInt(map, u"position").value_or(0);
    c.overrideThemeColor = optBool(map, u"overrideThemeColor").value_or(false);
    return c;
}

ValueMap ChartSeriesChild::toMap() const
{
    // The colour is widened from an unsigned type, so it is written as a positive number: the
    // default 0xFF2196F3 becomes 4280391411, where a signed 32-bit value would give -14575885.
    return ValueMap {{QStringLiteral("key"), key}, {QStringLiteral("color"), int64_t(colorArgb)},
        {QStringLiteral("position"), position},
        {QStringLiteral("overrideThemeColor"), overrideThemeColor}};
}

// Covers the same four fields as the defaulted operator==, so equal children hash alike. A new
// field joins the comparison by itself but has to be added here by hand.
size_t ChartSeriesChild::hash() const
{
    size_t seed = hashOf(key);
    hashCombine(seed, colorArgb);
    hashCombine(seed, size_t(position));
    hashCombine(seed, overrideThemeColor ? 1 : 2);
    return seed;
}

ChartSeries ChartSeries::read(const ValueMap &map)
{
    ChartSeries s;
    s.key = optString(map, u"key").value_or(QString());
    s.graphType = attemptToParseEnum(map.value(u"graphType"), GraphType::line);
    s.yAxisSide = attemptToParseEnum(map.value(u"yAxisSide"), YAxisSide::left);
    s.xAxisSide = attemptToParseEnum(map.value(u"xAxisSide"), XAxisSide::bottom);
    s.colorArgb = readColor(map);
    s.position = optInt(map, u"position").value_or(0);
    s.showAverage = optBool(map, u"showAverage").value_or(false);
    s.showLinearTrend = optBool(map, u"showLinearTrend").value_or(false);
    s.showMovingAverage = optBool(map, u"showMovingAverage").value_or(false);
    s.showLabel = optBool(map, u"showLabel").value_or(false);
    s.showMin = optBool(map, u"showMin").value_or(false);
    s.showMax = optBool(map, u"showMax").value_or(false);
    s.overrideThemeColor = optBool(map, u"overrideThemeColor").value_or(false);
    s.limits = optMapList<GraphLimit>(map, u"limits", &GraphLimit::read);
    // Older documents kept the members of a range series under "rangeMetrics".
    const QStringView childrenKey = map.value(u"children").isNull() ? u"rangeMetrics" : u"children";
    // An empty "children" list is not null, so it wins over a filled "rangeMetrics" and gives a
    // series without children.
    s.children = optMapList<ChartSeriesChild>(map, childrenKey, &ChartSeriesChild::read);
    return s;
}

ValueMap ChartSeries::toMap() const
{
    ValueMap m;
    m.insert(QStringLiteral("key"), key);
    m.insert(QStringLiteral("graphType"), enumName(graphType));
    m.insert(QStringLiteral("color"), int64_t(colorArgb));
    m.insert(QStringLiteral("yAxisSide"), enumName(yAxisSide));
    m.insert(QStringLiteral("xAxisSide"), enumName(xAxisSide));
    m.insert(QStringLiteral("position"), position);
    m.insert(QStringLiteral("showAverage"), showAverage);
    m.insert(QStringLiteral("showLinearTrend"), showLinearTrend);
    m.insert(QStringLiteral("showMovingAverage"), showMovingAverage);
    m.insert(QStringLiteral("showLabel"), showLabel);
    m.insert(QStringLiteral("showMin"), showMin);
    m.insert(QStringLiteral("showMax"), showMax);
    m.insert(QStringLiteral("overrideThemeColor"), overrideThemeColor);
    m.insert(QStringLiteral("limits"), mapsOf(limits));
    m.insert(QStringLiteral("children"), mapsOf(children));
    return m;
}

size_t ChartSeries::hash() const
{
    size_t seed = hashOf(key);
    hashCombine(seed, size_t(graphType));
    hashCombine(seed, colorArgb);
    // Packs both sides into one number, with the y side counted in threes. Enum values 1 for y and
    // 0 for x give 3, while 0 and 1 give 1, so swapped values stay apart.
    hashCombine(seed, size_t(yAxisSide) * 3 + size_t(xAxisSide));
    hashCombine(seed, size_t(position));
    hashCombine(seed,
        flagHash({showAverage, showLinearTrend, showMovingAverage, showLabel, showMin, showMax,
            overrideThemeColor}));
    for (const GraphLimit &l : limits)
        hashCombine(seed, l.hash());
    for (const ChartSeriesChild &c : children)
        hashCombine(seed, c.hash());
    return seed;
}

ChartPresentation ChartPresentation::read(const ValueMap &map)
{
    ChartPresentation p;
    p.baseGraphType = attemptToParseEnum(map.value(u"baseGraphType"), BaseGraphType::basic);
    p.coordinatesType = attemptToParseEnum(map.value(u"coordinatesType"), CoordinatesType::box);
    p.xAxisType = attemptToParseEnum(map.value(u"xAxisType"), XAxisType::date);
    // These two stay unset when missing instead of becoming empty text, because toMap and hash
    // treat unset and empty differently.
    p.xAxis = optString(map, u"xAxis");
    p.stackedColumn = optString(map, u"stackedColumn");
    p.startYAxisFromZero = optBool(map, u"startYAxisFromZero").value_or(true);
    p.showLegend = optBool(map, u"showLegend").value_or(true);
    p.legendStyle = attemptToParseEnum(map.value(u"legendStyle"), GraphLegendStyle::compactPills);
    p.showYLabels = optBool(map, u"showYLabels").value_or(true);
    p.showXLabels = optBool(map, u"showXLabels").value_or(true);
    p.periodOverPeriodComparison = optBool(map, u"periodOverPeriodComparison").value_or(false);
    p.showCorrelations = optBool(map, u"showCorrelations").value_or(false);
    p.correlationMode = attemptToParseEnum(map.value(u"correlationMode"), CorrelationMode::none);
    p.selectedCorrelationMetrics
        = optStringList(map, u"selectedCorrelationMetrics").value_or(QStringList());
    p.showTags = optBool(map, u"showTags").value_or(false);
    p.showMissingPoints = optBool(map, u"showMissingPoints").value_or(false);
    p.series = optMapList<ChartSeries>(map, u"series", &ChartSeries::read);
    return p;
}

ValueMap ChartPresentation::toMap() const
{
    ValueMap m {{QStringLiteral("view"), enumName(kView)}};
    m.insert(QStringLiteral("coordinatesType"), enumName(coordinatesType));
    m.insert(QStringLiteral("xAxisType"), enumName(xAxisType));
    // An unset text is left out of the map, so it reads back as unset. An empty text counts as set
    // and is written.
    if (xAxis)
        m.insert(QStringLiteral("xAxis"), *xAxis);
    if (stackedColumn)
        m.insert(QStringLiteral("stackedColumn"), *stackedColumn);
    m.insert(QStringLiteral("startYAxisFromZero"), startYAxisFromZero);
    m.insert(QStringLiteral("showLegend"), showLegend);
    m.insert(QStringLiteral("legendStyle"), enumName(legendStyle));
    m.insert(QStringLiteral("showYLabels"), showYLabels);
    m.insert(QStringLiteral("showXLabels"), showXLabels);
    m.insert(QStringLiteral("periodOverPeriodComparison"), periodOverPeriodComparison);
    m.insert(QStringLiteral("showCorrelations"), showCorrelations);
    m.insert(QStringLiteral("correlationMode"), enumName(correlationMode));
    m.insert(QStringLiteral("selectedCorrelationMetrics"), Value(selectedCorrelationMetrics));
    m.insert(QStringLiteral("showTags"), showTags);
    m.insert(QStringLiteral("showMissingPoints"), showMissingPoints);
    m.insert(QStringLiteral("series"), mapsOf(series));
    return m;
}

size_t ChartPresentation::hash() const
{
    size_t seed = size_t(kView);
    // Takes part in the hash and in operator== although toMap leaves it out, so a chart holding
    // another value than basic differs from its stored and reread form.
    hashCombine(seed, size_t(baseGraphType));
    hashCombine(seed, size_t(coordinatesType));
    hashCombine(seed, size_t(xAxisType));
    // An unset text mixes in 1 and so keeps its turn in the sequence. With only xAxis set the
    // order is its hash, then 1; with only stackedColumn set it is 1, then the hash.
    hashCombine(seed, xAxis ? hashOf(*xAxis) : 1);
    hashCombine(seed, stackedColumn ? hashOf(*stackedColumn) : 1);
    hashCombine(seed, size_t(legendStyle));
    hashCombine(seed, size_t(correlationMode));
    hashCombine(seed,
        flagHash({startYAxisFromZero, showLegend, showYLabels, showXLabels,
            periodOverPeriodComparison, showCorrelations, showTags, showMissingPoints}));
    for (const QString &metric : selectedCorrelationMetrics)
        hashCombine(seed, hashOf(metric));
    for (const ChartSeries &s : series)
        hashCombine(seed, s.hash());
    return seed;
}

// Starts from a full copy and overwrites just the fields that are set in the changes. For xAxis
// and stackedColumn an unset change means keep, so a copy can give them new text, even empty text,
// but cannot make them unset.
ChartPresentation ChartPresentation::copyWith(const Changes &c) const
{
    ChartPresentation p = *this;
    if (c.baseGraphType)
        p.baseGraphType = *c.baseGraphType;
    if (c.coordinatesType)
        p.coordinatesType = *c.coordinatesType;
    if (c.xAxisType)
        p.xAxisType = *c.xAxisType;
    if (c.xAxis)
        p.xAxis = *c.xAxis;
    if (c.stackedColumn)
        p.stackedColumn = *c.stackedColumn;
    if (c.startYAxisFromZero)
        p.startYAxisFromZero = *c.startYAxisFromZero;
    if (c.showLegend)
        p.showLegend = *c.showLegend;
    if (c.legendStyle)
        p.legendStyle = *c.legendStyle;
    if (c.showYLabels)
        p.showYLabels = *c.showYLabels;
    if (c.showXLabels)
        p.showXLabels = *c.showXLabels;
    if (c.periodOverPeriodComparison)
        p.periodOverPeriodComparison = *c.periodOverPeriodComparison;
    if (c.showCorrelations)
        p.showCorrelations = *c.showCorrelations;
    if (c.correlationMode)
        p.correlationMode = *c.correlationMode;
    if (c.selectedCorrelationMetrics)
        p.selectedCorrelationMetrics = *c.selectedCorrelationMetrics;
    if (c.showTags)
        p.showTags = *c.showTags;
    if (c.showMissingPoints)
        p.showMissingPoints = *c.showMissingPoints;
    // Replaces the whole list and does not merge by key. To alter one series, pass the full list
    // with that entry changed; an empty list removes them all.
    if (c.series)
        p.series = *c.series;
    return p;
}

} // namespace velmora
