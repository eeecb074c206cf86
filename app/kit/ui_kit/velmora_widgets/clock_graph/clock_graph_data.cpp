/*
 * Turns the items a clock graph can draw, its legend entries and its configuration into key-value
 * maps, JSON text and log lines. The free functions visit the ClockGraphData variant, so each kind
 * of item runs its own branch, and the "type" entry in the map tells the kinds apart. JSON is made
 * from the same map, so a key changed there changes the JSON as well. Times are written as ISO
 * text and colours as integers through small local helpers.
 */
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_data.h"

#include "core/foundation/types/json.h"
#include "core/foundation/types/number_text.h"
#include "core/foundation/utils/enum_parsing.h"

namespace velmora {

namespace {

// Joins several lambdas into one callable by inheriting from each of them. The using line brings
// all their call operators into one overload set, so std::visit picks the branch by the type of
// the alternative held.
template<class... F> struct Overloaded : F...
{
    using F::operator()...;
};
// Lets the compiler deduce the base types from the lambdas in the braces, whose types can't be
// written out by hand.
template<class... F> Overloaded(F...) -> Overloaded<F...>;

QString iso(const DateTime &t)
{
    return t.toIso8601String();
}

// QRgb is an unsigned 32-bit number, and an opaque colour lies above the signed 32-bit range:
// opaque black, 0xFF000000, is 4278190080. Widening to 64 bits keeps it positive in the map.
Value argb(QRgb color)
{
    return Value(int64_t(color));
}

} // namespace

DateTime ClockGraphKDECurve::time() const
{
    // The check comes first because front() on an empty vector is undefined. Without samples the
    // result follows the clock, so two calls can give different times.
    return samples.empty() ? DateTime::nowLocal() : samples.front().time;
}

ValueMap kdeSampleToMap(const KDESample &sample)
{
    ValueMap m;
    m.insert(QStringLiteral("time"), iso(sample.time));
    m.insert(QStringLiteral("density"), sample.density);
    return m;
}

ValueMap ClockGraphLegendItem::toMap() const
{
    ValueMap m;
    m.insert(QStringLiteral("variable"), variable);
    m.insert(QStringLiteral("color"), argb(color));
    m.insert(QStringLiteral("averageTime"), averageTime);
    return m;
}

QString ClockGraphLegendItem::toString() const
{
    // Passing all the texts to one arg call fills the places in a single pass. With chained calls,
    // a variable that contains "%2" would itself be taken for a place and filled in. The colour is
    // printed as a plain decimal number.
    return QStringLiteral("LegendItem(variable: %1, color: %2, averageTime: %3)")
        .arg(variable, QString::number(color), averageTime);
}

// The visitor needs a branch for every alternative of ClockGraphData; a kind added to the variant
// without one here, and in clockGraphDataToString, stops the build. A renamed member doesn't alter
// the output, since the keys are written out as strings.
ValueMap clockGraphDataToMap(const ClockGraphData &item)
{
    ValueMap m;
    std::visit(Overloaded {
                   [&](const ClockGraphPoint &p) {
                       m.insert(QStringLiteral("type"), QStringLiteral("point"));
                       m.insert(QStringLiteral("time"), iso(p.time));
                       m.insert(QStringLiteral("color"), argb(p.color));
                       m.insert(QStringLiteral("label"), p.label);
                   },
                   [&](const ClockGraphRange &r) {
                       m.insert(QStringLiteral("type"), QStringLiteral("range"));
                       m.insert(QStringLiteral("time"), iso(r.time));
                       m.insert(QStringLiteral("endTime"), iso(r.endTime));
                       m.insert(QStringLiteral("wrapsAround"), r.wrapsAround);
                       // A range without an intensity keeps the key with a null value, so a reader
                       // can tell "not known" from an intensity of 0.
                       m.insert(QStringLiteral("intensity"),
                           r.intensity ? Value(*r.intensity) : Value(nullptr));
                       m.insert(QStringLiteral("color"), argb(r.color));
                       m.insert(QStringLiteral("label"), r.label);
                   },
                   [&](const ClockGraphCluster &c) {
                       m.insert(QStringLiteral("type"), QStringLiteral("cluster"));
                       m.insert(QStringLiteral("time"), iso(c.time));
                       m.insert(QStringLiteral("minTime"), iso(c.minTime));
                       m.insert(QStringLiteral("maxTime"), iso(c.maxTime));
                       m.insert(QStringLiteral("intensity"), c.intensity);
                       m.insert(QStringLiteral("count"), c.count);
                       m.insert(QStringLiteral("variable"), c.variable);
                       m.insert(QStringLiteral("color"), argb(c.color));
                       m.insert(QStringLiteral("label"), c.label);
                   },
                   [&](const ClockGraphKDECurve &k) {
                       m.insert(QStringLiteral("type"), QStringLiteral("kde"));
                       m.insert(QStringLiteral("variable"), k.variable);
                       // The samples become a nested list of time and density maps in the curve's
                       // own order. The list is moved into the map, so it must not be used after
                       // the insert.
                       ValueList samples;
                       for (const KDESample &s : k.samples)
                           samples.push_back(kdeSampleToMap(s));
                       m.insert(QStringLiteral("samples"), std::move(samples));
                       m.insert(QStringLiteral("maxDensity"), k.maxDensity);
                       m.insert(QStringLiteral("color"), argb(k.color));
                       m.insert(QStringLiteral("label"), k.label);
                   },
                   [&](const ClockGraphAverageIndicator &a) {
                       m.insert(QStringLiteral("type"), QStringLiteral("average"));
                       m.insert(QStringLiteral("time"), iso(a.time));
                       m.insert(QStringLiteral("variable"), a.variable);
                       m.insert(QStringLiteral("color"), argb(a.color));
                       m.insert(QStringLiteral("label"), a.label);
                   },
               },
        item);
    return m;
}

QString clockGraphDataToJson(const ClockGraphData &item)
{
    return toJsonText(Value(clockGraphDataToMap(item)));
}

// These texts leave out more than the map does: colours are missing throughout, and a cluster's
// label is not printed either. They can't stand in for the map when two items are compared.
QString clockGraphDataToString(const ClockGraphData &item)
{
    return std::visit(
        Overloaded {
            [](const ClockGraphPoint &p) {
                return QStringLiteral("ClockGraphPoint(time: %1, label: %2)")
                    .arg(p.time.toString(), p.label);
            },
            [](const ClockGraphRange &r) {
                return QStringLiteral(
                    "ClockGraphRange(start: %1, end: %2, label: %3, wrapsAround: %4)")
                    .arg(r.time.toString(), r.endTime.toString(), r.label,
                        r.wrapsAround ? QStringLiteral("true") : QStringLiteral("false"));
            },
            [](const ClockGraphCluster &c) {
                return QStringLiteral("ClockGraphCluster(avg: %1, min: %2, max: %3, intensity: %4, "
                                      "count: %5, variable: %6)")
                    .arg(c.time.toString(), c.minTime.toString(), c.maxTime.toString(),
                        doubleToString(c.intensity), QString::number(c.count), c.variable);
            },
            [](const ClockGraphKDECurve &k) {
                // Only the number of samples is printed, which keeps the line short however finely
                // the curve is sampled.
                return QStringLiteral(
                    "ClockGraphKDECurve(variable: %1, samples: %2, maxDensity: %3)")
                    .arg(k.variable, QString::number(k.samples.size()),
                        doubleToString(k.maxDensity));
            },
            [](const ClockGraphAverageIndicator &a) {
                return QStringLiteral(
                    "ClockGraphAverageIndicator(time: %1, variable: %2, label: %3)")
                    .arg(a.time.toString(), a.variable, a.label);
            },
        },
        item);
}

const QString &clockGraphDataLabel(const ClockGraphData &item)
{
    // The return type is spelled out because a plain lambda would return the label by value, and
    // the function would then hand back a reference to a dead temporary. The reference points into
    // item, so it is valid only while item lives and keeps the same alternative.
    return std::visit([](const auto &i) -> const QString & { return i.label; }, item);
}

QRgb clockGraphDataColor(const ClockGraphData &item)
{
    // Works without a branch per kind because every alternative has a color member of the same
    // type; std::visit requires one common return type.
    return std::visit([](const auto &i) { return i.color; }, item);
}

ValueMap ClockGraphConfiguration::toMap() const
{
    ValueMap m;
    m.insert(QStringLiteral("id"), id);
    m.insert(QStringLiteral("clockFormat"), enumName(clockFormat));
    ValueList filterMaps;
    for (const VelmoraFilter &f : filters)
        filterMaps.push_back(f.toMap());
    m.insert(QStringLiteral("filters"), std::move(filterMaps));
    m.insert(QStringLiteral("showNumbers"), showNumbers);
    m.insert(QStringLiteral("showTicks"), showTicks);
    m.insert(QStringLiteral("showLabels"), showLabels);
    // An unset view mode stays in the map as null instead of dropping its key, as does
    // selectedIntegration below.
    m.insert(QStringLiteral("viewMode"), viewMode ? Value(enumName(*viewMode)) : Value(nullptr));
    // There is no member behind this key: it is written as null for every configuration.
    m.insert(QStringLiteral("customColors"), nullptr);
    m.insert(QStringLiteral("displayMode"), enumName(displayMode));
    m.insert(QStringLiteral("selectedIntegration"),
        selectedIntegration ? Value(*selectedIntegration) : Value(nullptr));
    m.insert(QStringLiteral("showAverages"), showAverages);
    return m;
}

QString ClockGraphConfiguration::toJson() const
{
    return toJsonText(Value(toMap()));
}

QString ClockGraphConfiguration::toString() const
{
    QStringList texts;
    for (const VelmoraFilter &f : filters)
        texts << f.toString();
    return QStringLiteral("ClockGraphConfiguration(id: %1, clockFormat: %2, filters: [%3], "
                          "displayMode: %4)")
        .arg(id, enumName(clockFormat), texts.join(QStringLiteral(", ")), enumName(displayMode));
}

// The sizes are compared first so that one index is valid in both lists. Order counts: the same
// filters in another sequence make the configurations unequal. A filter detail that its toString
// leaves out goes unnoticed, and so does a change to showNumbers, showTicks or showLabels alone,
// although toMap writes those three.
bool ClockGraphConfiguration::operator==(const ClockGraphConfiguration &o) const
{
    if (filters.size() != o.filters.size())
        return false;
    for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i].toString() != o.filters[i].toString())
            return false;
    return id == o.id && clockFormat == o.clockFormat && viewMode == o.viewMode
        && displayMode == o.displayMode && selectedIntegration == o.selectedIntegration
        && showAverages == o.showAverages;
}

} // namespace velmora
