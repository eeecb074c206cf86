/*
 * Turns maps into widget presentations and back, and hashes and copies them.
 * WidgetPresentation::read looks at "view" and hands the whole map to the matching kind's own
 * read, or returns the shared instance of a kind without fields; fromMap takes the same path but
 * returns a Result. The kinds defined here follow one pattern: read fills a default-built value,
 * toMap writes it under the same keys after "view", and hash mixes the fields into a seed taken
 * from the view. Keys, fallbacks and hashed fields therefore have to stay in step with the fields
 * declared in the header.
 */
#include "models/widget_models/widget_spec_v2/widget_presentation.h"

#include "models/widget_models/map_reading.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"

namespace velmora {

using namespace map_reading;

namespace {
// Kind::read is the kind's own static read, which hides WidgetPresentation::read and returns a
// plain value. That value goes into shared storage that callers see only as const. A ModelError
// passes straight through, so no half-read object gets out.
template<typename Kind> WidgetPresentationPtr make(const ValueMap &map)
{
    return std::make_shared<Kind>(Kind::read(map));
}

// Puts "view" in before anything else, as the fixed key order demands. The name written here has
// to be one that enumFromExactName accepts, or WidgetPresentation::read could not read the map
// back.
ValueMap startMap(WidgetView view)
{
    return ValueMap {{QStringLiteral("view"), enumName(view)}};
}

// Unset gives 0 and a set value gives its number plus one, so the enumerator with value 0 hashes
// as 1 and is not mistaken for unset.
template<typename E> size_t optEnumHash(const std::optional<E> &v)
{
    return v ? size_t(*v) + 1 : 0;
}

// Unset gives the fixed value 1. A text could hash to 1 as well; that is only a collision, since
// equality compares the optionals themselves.
size_t optHash(const std::optional<QString> &v)
{
    return v ? hashOf(*v) : 1;
}
// Unset gives 1, 0 gives 7 and 10 gives 317. The cast to size_t comes before the multiplication,
// so large or negative numbers wrap around instead of overflowing a signed type.
size_t optHash(const std::optional<int64_t> &v)
{
    return v ? size_t(*v) * 31 + 7 : 1;
}

// Leaves the key out when the value is unset, so that absence stands for "unset" and no enum name
// has to be reserved for it.
template<typename E> void insertOptEnum(ValueMap &m, const char *key, const std::optional<E> &v)
{
    if (v)
        m.insert(QString::fromLatin1(key), enumName(*v));
}
} // namespace

// Tells two failures apart: a "view" that is not a text is a type error, while a text that names
// no view is an invalid argument quoting that text. Both are settled before any other key is
// looked at.
WidgetPresentationPtr WidgetPresentation::read(const ValueMap &map)
{
    // The check must come before toString below, so that a value of another type is reported as
    // such and not as an unknown view name.
    const Value &viewValue = map.value(u"view");
    if (!viewValue.isString())
        throwTypeError(u"view", "a text", viewValue);
    const std::optional<WidgetView> view = enumFromExactName<WidgetView>(viewValue.toString());
    if (!view)
        throw ModelError(FailureKind::invalidArgument,
            QStringLiteral("Unknown WidgetView: ") + viewValue.toString());
    // There is no default label, so a compiler that checks enum switches can point out a view
    // added without a case. A new kind with fields needs a make line here, and one without fields
    // a shared line.
    switch (*view) {
    case WidgetView::chart:
        return make<ChartPresentation>(map);
    case WidgetView::statCard:
        return make<StatCardPresentation>(map);
    case WidgetView::progressBar:
        return make<ProgressBarPresentation>(map);
    case WidgetView::progressCalendar:
        return make<ProgressCalendarPresentation>(map);
    case WidgetView::table:
        return make<TablePresentation>(map);
    case WidgetView::basicCalendar:
        return make<BasicCalendarPresentation>(map);
    case WidgetView::clockGraph:
        return make<ClockGraphPresentation>(map);
    case WidgetView::sessionMap:
        return make<SessionMapPresentation>(map);
    case WidgetView::trainingSessionSamples:
        return make<TrainingSessionSamplesPresentation>(map);
    case WidgetView::trainingSessionTemplate:
        // From here on the kinds have no fields, so the map is not passed on and repeated reads
        // return the same instance.
        return TrainingSessionTemplatePresentation::shared();
    case WidgetView::recentTraining:
        return RecentTrainingPresentation::shared();
    case WidgetView::recentSleep:
        return RecentSleepPresentation::shared();
    case WidgetView::note:
        return NotePresentation::shared();
    case WidgetView::markdown:
        return MarkdownPresentation::shared();
    case WidgetView::performanceManagement:
        return PerformanceManagementPresentation::shared();
    case WidgetView::readiness:
        return ReadinessPresentation::shared();
    }
    // The cases above return for the views they list; this line gives the function a result for an
    // enum value without a case.
    return NotePresentation::shared();
}

Result<WidgetPresentationPtr> WidgetPresentation::fromMap(const ValueMap &map)
{
    // The lambda delays the call, so that read runs inside catchModelError and its ModelError can
    // be returned in the Result.
    return catchModelError([&] { return read(map); });
}

// Stat card

StatCardPresentation StatCardPresentation::read(const ValueMap &map)
{
    // Starts from the header's initial values and then assigns both fields. The fallbacks below
    // repeat those initial values; change them together, or a default-built stat card would no
    // longer equal one read from a map that holds nothing but "view".
    StatCardPresentation p;
    p.calculationType = attemptToParseEnum(map.value(u"calculationType"), CalculationType::sum);
    p.timeType = attemptToParseEnum(map.value(u"timeType"), CalculationTimeType::daily);
    return p;
}

ValueMap StatCardPresentation::toMap() const
{
    // Both fields are written even when they hold their defaults, so a written map keeps its
    // meaning if a fallback in read changes later.
    ValueMap m = startMap(kView);
    m.insert(QStringLiteral("calculationType"), enumName(calculationType));
    m.insert(QStringLiteral("timeType"), enumName(timeType));
    return m;
}

size_t StatCardPresentation::hash() const
{
    // Seeding with the view keeps kinds with similar fields apart: a progress bar and a progress
    // calendar with the same target start from different seeds.
    size_t seed = size_t(kView);
    hashCombine(seed, size_t(calculationType));
    hashCombine(seed, size_t(timeType));
    return seed;
}

StatCardPresentation StatCardPresentation::copyWith(const Changes &c) const
{
    // Copies first, then overwrites what the caller set. With only timeType set, calculationType
    // stays as it was and this object is untouched.
    StatCardPresentation p = *this;
    if (c.calculationType)
        p.calculationType = *c.calculationType;
    if (c.timeType)
        p.timeType = *c.timeType;
    return p;
}

// Progress bar

ProgressBarPresentation ProgressBarPresentation::read(const ValueMap &map)
{
    ProgressBarPresentation p;
    p.target = optNumber(map, u"target").value_or(0.0);
    // No fallback is given, because an unset limit type is a state of its own that toMap and hash
    // also keep apart.
    p.limitType = attemptToParseEnum<LimitType>(map.value(u"limitType"));
    p.calculationType = attemptToParseEnum(map.value(u"calculationType"), CalculationType::sum);
    p.circular = optBool(map, u"circular").value_or(false);
    return p;
}

ValueMap ProgressBarPresentation::toMap() const
{
    ValueMap m = startMap(kView);
    m.insert(QStringLiteral("target"), target);
    // Unlike the keys around it, "limitType" may be missing from the result.
    insertOptEnum(m, "limitType", limitType);
    m.insert(QStringLiteral("calculationType"), enumName(calculationType));
    m.insert(QStringLiteral("circular"), circular);
    return m;
}

size_t ProgressBarPresentation::hash() const
{
    size_t seed = size_t(kView);
    // The double is wrapped in a Value so that it goes through hashOf; a cast to size_t would drop
    // the fraction and give 1.2 and 1.7 the same hash.
    hashCombine(seed, hashOf(Value(target)));
    hashCombine(seed, optEnumHash(limitType));
    hashCombine(seed, size_t(calculationType));
    hashCombine(seed, circular ? 1 : 2);
    return seed;
}

ProgressBarPresentation ProgressBarPresentation::copyWith(const Changes &c) const
{
    ProgressBarPresentation p = *this;
    if (c.target)
        p.target = *c.target;
    // An unset change means "keep", so a copy can set or replace the limit type but cannot return
    // it to unset.
    if (c.limitType)
        p.limitType = *c.limitType;
    if (c.calculationType)
        p.calculationType = *c.calculationType;
    if (c.circular)
        p.circular = *c.circular;
    return p;
}

// Progress calendar

ProgressCalendarPresentation ProgressCalendarPresentation::read(const ValueMap &map)
{
    ProgressCalendarPresentation p;
    p.target = optNumber(map, u"target").value_or(0.0);
    p.limitType = attemptToParseEnum<LimitType>(map.value(u"limitType"));
    p.calculationType = attemptToParseEnum(map.value(u"calculationType"), CalculationType::sum);
    // The flags do not share one fallback: week day labels and target info are shown when their
    // keys are absent, while the Monday start and the year toggle are off. Each fallback matches
    // its initial value in the header.
    p.startOnMonday = optBool(map, u"startOnMonday").value_or(false);
    p.showWeekDayLabels = optBool(map, u"showWeekDayLabels").value_or(true);
    p.showTargetInfo = optBool(map, u"showTargetInfo").value_or(true);
    p.showYearToggle = optBool(map, u"showYearToggle").value_or(false);
    p.calendarType = attemptToParseEnum(map.value(u"calendarType"), CalendarType::monthly);
    return p;
}

ValueMap ProgressCalendarPresentation::toMap() const
{
    ValueMap m = startMap(kView);
    m.insert(QStringLiteral("target"), target);
    insertOptEnum(m, "limitType", limitType);
    m.insert(QStringLiteral("calculationType"), enumName(calculationType));
    m.insert(QStringLiteral("startOnMonday"), startOnMonday);
    m.insert(QStringLiteral("showWeekDayLabels"), showWeekDayLabels);
    m.insert(QStringLiteral("showTargetInfo"), showTargetInfo);
    m.insert(QStringLiteral("showYearToggle"), showYearToggle);
    m.insert(QStringLiteral("calendarType"), enumName(calendarType));
    return m;
}

size_t ProgressCalendarPresentation::hash() const
{
    size_t seed = size_t(kView);
    hashCombine(seed, hashOf(Value(target)));
    hashCombine(seed, optEnumHash(limitType));
    hashCombine(seed, size_t(calculationType));
    // The flags go in one by one in this order, 1 for true and 2 for false. A new flag belongs in
    // this list as well as in read and toMap.
    for (bool f : {startOnMonday, showWeekDayLabels, showTargetInfo, showYearToggle})
        hashCombine(seed, f ? 1 : 2);
    hashCombine(seed, size_t(calendarType));
    return seed;
}

ProgressCalendarPresentation ProgressCalendarPresentation::copyWith(const Changes &c) const
{
    ProgressCalendarPresentation p = *this;
    // The tests ask whether a change is present, not whether it is true: showTargetInfo set to
    // false is a present change and turns the info off.
    if (c.target)
        p.target = *c.target;
    if (c.limitType)
        p.limitType = *c.limitType;
    if (c.calculationType)
        p.calculationType = *c.calculationType;
    if (c.startOnMonday)
        p.startOnMonday = *c.startOnMonday;
    if (c.showWeekDayLabels)
        p.showWeekDayLabels = *c.showWeekDayLabels;
    if (c.showTargetInfo)
        p.showTargetInfo = *c.showTargetInfo;
    if (c.showYearToggle)
        p.showYearToggle = *c.showYearToggle;
    if (c.calendarType)
        p.calendarType = *c.calendarType;
    return p;
}

// Table

TablePresentation TablePresentation::read(const ValueMap &map)
{
    TablePresentation p;
    // A missing list becomes an empty one, so "no columns key" and "empty columns" cannot be told
    // apart after reading. The three optional fields below keep that difference.
    p.columns = optStringList(map, u"columns").value_or(QStringList());
    p.maxItems = optInt(map, u"maxItems");
    p.orderBy = optString(map, u"orderBy");
    p.orderType = attemptToParseEnum<OrderType>(map.value(u"orderType"));
    p.showTags = optBool(map, u"showTags").value_or(true);
    return p;
}

ValueMap TablePresentation::toMap() const
{
    ValueMap m = startMap(kView);
    // The columns are written even when empty, whereas maxItems and orderBy appear only when set.
    // An unlimited table thus has no "maxItems" key instead of a special number.
    m.insert(QStringLiteral("columns"), Value(columns));
    if (maxItems)
        m.insert(QStringLiteral("maxItems"), *maxItems);
    if (orderBy)
        m.insert(QStringLiteral("orderBy"), *orderBy);
    insertOptEnum(m, "orderType", orderType);
    m.insert(QStringLiteral("showTags"), showTags);
    return m;
}

size_t TablePresentation::hash() const
{
    size_t seed = size_t(kView);
    // Columns are mixed in list order, in line with equality, for which "a, b" and "b, a" are
    // different tables. The list's length is not mixed in; equality settles any collision.
    for (const QString &c : columns)
        hashCombine(seed, hashOf(c));
    hashCombine(seed, optHash(maxItems));
    hashCombine(seed, optHash(orderBy));
    hashCombine(seed, optEnumHash(orderType));
    hashCombine(seed, showTags ? 1 : 2);
    return seed;
}

TablePresentation TablePresentation::copyWith(const Changes &c) const
{
    TablePresentation p = *this;
    if (c.columns)
        p.columns = *c.columns;
    // Only a present value is applied, so a table limited to 10 rows can be copied with a limit of
    // 20, but not with the limit removed.
    if (c.maxItems)
        p.maxItems = *c.maxItems;
    if (c.orderBy)
        p.orderBy = *c.orderBy;
    if (c.orderType)
        p.orderType = *c.orderType;
    if (c.showTags)
        p.showTags = *c.showTags;
    return p;
}

// Basic calendar

BasicCalendarPresentation BasicCalendarPresentation::read(const ValueMap &map)
{
    BasicCalendarPresentation p;
    // Each entry is built by VelmoraVariable::read. The helper returns a plain list, so no
    // fallback is needed as it is for the flags.
    p.selectedMetrics
        = optMapList<VelmoraVariable>(map, u"selectedMetrics", &VelmoraVariable::read);
    p.showPlannedSessions = optBool(map, u"showPlannedSessions").value_or(true);
    p.showCompletedSessions = optBool(map, u"showCompletedSessions").value_or(true);
    p.viewMode = attemptToParseEnum(map.value(u"viewMode"), BasicCalendarViewMode::month);
    p.startOnMonday = optBool(map, u"startOnMonday").value_or(false);
    p.showWeekDayLabels = optBool(map, u"showWeekDayLabels").value_or(true);
    p.calendarType = attemptToParseEnum(map.value(u"calendarType"), CalendarType::monthly);
    return p;
}

ValueMap BasicCalendarPresentation::toMap() const
{
    ValueMap m = startMap(kView);
    // The metrics are turned into a list of maps, in order, the nested form that read expects. The
    // finished list is moved into the map to spare a second copy.
    ValueList metrics;
    for (const VelmoraVariable &v : selectedMetrics)
        metrics.push_back(Value(v.toMap()));
    m.insert(QStringLiteral("selectedMetrics"), std::move(metrics));
    m.insert(QStringLiteral("showPlannedSessions"), showPlannedSessions);
    m.insert(QStringLiteral("showCompletedSessions"), showCompletedSessions);
    m.insert(QStringLiteral("viewMode"), enumName(viewMode));
    m.insert(QStringLiteral("startOnMonday"), startOnMonday);
    m.insert(QStringLiteral("showWeekDayLabels"), showWeekDayLabels);
    m.insert(QStringLiteral("calendarType"), enumName(calendarType));
    return m;
}

size_t BasicCalendarPresentation::hash() const
{
    size_t seed = size_t(kView);
    // Relies on VelmoraVariable::hash agreeing with that type's equality, because the defaulted
    // operator== compares the same vector entry by entry.
    for (const VelmoraVariable &v : selectedMetrics)
        hashCombine(seed, v.hash());
    for (bool f : {showPlannedSessions, showCompletedSessions, startOnMonday, showWeekDayLabels})
        hashCombine(seed, f ? 1 : 2);
    hashCombine(seed, size_t(viewMode));
    hashCombine(seed, size_t(calendarType));
    return seed;
}

// Clock graph

ClockGraphPresentation ClockGraphPresentation::read(const ValueMap &map)
{
    ClockGraphPresentation p;
    p.clockFormat = attemptToParseEnum(map.value(u"clockFormat"), ClockFormat::hour24);
    // viewMode may stay unset while displayMode falls back to circular, which is why toMap can
    // omit the first but always writes the second.
    p.viewMode = attemptToParseEnum<ClockGraphViewMode>(map.value(u"viewMode"));
    p.displayMode = attemptToParseEnum(map.value(u"displayMode"), ClockGraphDisplayMode::circular);
    p.selectedIntegration = optString(map, u"selectedIntegration");
    p.showAverages = optBool(map, u"showAverages").value_or(true);
    return p;
}

ValueMap ClockGraphPresentation::toMap() const
{
    ValueMap m = startMap(kView);
    m.insert(QStringLiteral("clockFormat"), enumName(clockFormat));
    insertOptEnum(m, "viewMode", viewMode);
    m.insert(QStringLiteral("displayMode"), enumName(displayMode));
    // Unset is written as a missing key. An empty text is still a set value and would be written.
    if (selectedIntegration)
        m.insert(QStringLiteral("selectedIntegration"), *selectedIntegration);
    m.insert(QStringLiteral("showAverages"), showAverages);
    return m;
}

size_t ClockGraphPresentation::hash() const
{
    size_t seed = size_t(kView);
    hashCombine(seed, size_t(clockFormat));
    hashCombine(seed, optEnumHash(viewMode));
    hashCombine(seed, size_t(displayMode));
    // Uses the text version of optHash, so an unset integration adds a fixed 1 and needs no
    // special branch here.
    hashCombine(seed, optHash(selectedIntegration));
    hashCombine(seed, showAverages ? 1 : 2);
    return seed;
}

ClockGraphPresentation ClockGraphPresentation::copyWith(const Changes &c) const
{
    ClockGraphPresentation p = *this;
    if (c.viewMode)
        p.viewMode = *c.viewMode;
    if (c.displayMode)
        p.displayMode = *c.displayMode;
    // The change is an optional inside an optional, and the dereference removes just the outer
    // one. Outer unset keeps the current integration, outer set with a text selects that one, and
    // outer set with an empty inner optional clears the field.
    if (c.selectedIntegration)
        p.selectedIntegration = *c.selectedIntegration;
    return p;
}

// Session map

SessionMapPresentation SessionMapPresentation::read(const ValueMap &map)
{
    SessionMapPresentation p;
    p.useTagsColors = optBool(map, u"useTagsColors").value_or(false);
    p.useSessionTypeColors = optBool(map, u"useSessionTypeColors").value_or(false);
    p.useDBScan = optBool(map, u"useDBScan").value_or(true);
    // The epsilon and the minimum point count are read whether or not useDBScan is on, so
    // switching it off and on again does not lose them.
    p.dbscanEpsilonInMeters = optNumber(map, u"dbscanEpsilonInMeters").value_or(100.0);
    p.dbscanMinPoints = optInt(map, u"dbscanMinPoints").value_or(2);
    p.useRouteSimilarity = optBool(map, u"useRouteSimilarity").value_or(true);
    p.routeStrokeWidth = optNumber(map, u"routeStrokeWidth").value_or(3.0);
    p.maxItems = optInt(map, u"maxItems");
    return p;
}

ValueMap SessionMapPresentation::toMap() const
{
    ValueMap m = startMap(kView);
    m.insert(QStringLiteral("useTagsColors"), useTagsColors);
    m.insert(QStringLiteral("useSessionTypeColors"), useSessionTypeColors);
    m.insert(QStringLiteral("useDBScan"), useDBScan);
    m.insert(QStringLiteral("dbscanEpsilonInMeters"), dbscanEpsilonInMeters);
    m.insert(QStringLiteral("dbscanMinPoints"), dbscanMinPoints);
    m.insert(QStringLiteral("useRouteSimilarity"), useRouteSimilarity);
    m.insert(QStringLiteral("routeStrokeWidth"), routeStrokeWidth);
    // maxItems is the one optional field of this kind; the other keys are always written.
    if (maxItems)
        m.insert(QStringLiteral("maxItems"), *maxItems);
    return m;
}

size_t SessionMapPresentation::hash() const
{
    size_t seed = size_t(kView);
    for (bool f : {useTagsColors, useSessionTypeColors, useDBScan, useRouteSimilarity})
        hashCombine(seed, f ? 1 : 2);
    hashCombine(seed, hashOf(Value(dbscanEpsilonInMeters)));
    // This count always has a value, so a plain cast is enough; maxItems below can be unset and
    // needs optHash.
    hashCombine(seed, size_t(dbscanMinPoints));
    hashCombine(seed, hashOf(Value(routeStrokeWidth)));
    hashCombine(seed, optHash(maxItems));
    return seed;
}

// Training session samples

TrainingSessionSamplesPresentation TrainingSessionSamplesPresentation::read(const ValueMap &map)
{
    TrainingSessionSamplesPresentation p;
    // Assigns only when a list was read, so a missing key leaves the header's four default
    // variables in place. A value_or with an empty list, as used for table columns, would wipe
    // them out. A list that is present replaces the defaults as a whole and is not merged with
    // them.
    if (std::optional<QStringList> variables = optStringList(map, u"sampleVariables"))
        p.sampleVariables = *variables;
    p.showAverages = optBool(map, u"showAverages").value_or(false);
    p.showMultipleGraphs = optBool(map, u"showMultipleGraphs").value_or(false);
    p.xAxisMode = attemptToParseEnum(
        map.value(u"xAxisMode"), TrainingSessionSamplesXAxisMode::timeFromStart);
    return p;
}

ValueMap TrainingSessionSamplesPresentation::toMap() const
{
    ValueMap m = startMap(kView);
    // Written even when empty: without the key, reading the map back would bring the four default
    // variables back.
    m.insert(QStringLiteral("sampleVariables"), Value(sampleVariables));
    m.insert(QStringLiteral("showAverages"), showAverages);
    m.insert(QStringLiteral("showMultipleGraphs"), showMultipleGraphs);
    m.insert(QStringLiteral("xAxisMode"), enumName(xAxisMode));
    return m;
}

size_t TrainingSessionSamplesPresentation::hash() const
{
    size_t seed = size_t(kView);
    // The order of the variables counts, as it does in the defaulted equality of the string list.
    for (const QString &v : sampleVariables)
        hashCombine(seed, hashOf(v));
    hashCombine(seed, showAverages ? 1 : 2);
    hashCombine(seed, showMultipleGraphs ? 1 : 2);
    hashCombine(seed, size_t(xAxisMode));
    return seed;
}

} // namespace velmora
