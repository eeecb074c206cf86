/*
 * Decides what the graph editors show and how their metrics change: layouts, labels, switches,
 * calculation types, metric options, limit texts, and the creation and reordering of metrics. The
 * functions take values or const references and return new values, so a move hands back a changed
 * copy of the list, or none when nothing can move. The metric options build up in steps:
 * catalogueMetricOptions yields a list that withCustomMetrics extends and selectedMetricOption can
 * search. Debouncer is the stateful part, holding one delayed action and the timer that fires it.
 */
#include "kit/graph_editors/metric_list/graph_editor_rules.h"
#include "core/foundation/l10n/texts/graph_editor_texts.h"

#include "kit/ui_kit/snackbar/toast_timer.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

namespace velmora {

// The bound is inclusive, so exactly 900 gives desktop and 899.9 gives compact. The mobile form is
// never returned; a caller that wants it has to choose it itself.
VariableSelectorLayoutType variableListLayoutType(double width)
{
    return width >= kVariableListDesktopWidthPx ? VariableSelectorLayoutType::desktop
                                                : VariableSelectorLayoutType::compact;
}

// Compares which side of 1200 the old and new widths lie on, not the widths themselves. Going from
// 1100 to 1250 returns true and from 1250 to 1100 false, whatever shownNow was; from 1250 to 1300
// shownNow is kept. The caller has to record the width after each layout for this to work.
bool rowDetailsShown(std::optional<double> recordedWidth, double width, bool shownNow)
{
    const bool wide = width >= kRowDetailsWidthPx;
    if (!recordedWidth)
        return wide;
    const bool wasWide = *recordedWidth >= kRowDetailsWidthPx;
    return wasWide != wide ? wide : shownNow;
}

uint32_t createRandomColorWithOpacity()
{
    // Unseeded: each run draws other colours.
    const double r = QRandomGenerator::global()->generateDouble();
    // The fraction is scaled to 24 bits and truncated: 0.5 gives 8388607, which is 0x7FFFFF, so
    // the returned colour is 0xFF7FFFFF.
    const auto rgb = uint32_t(r * 16777215.0) & 0xFFFFFFu;
    return 0xFF000000u | rgb;
}

QColor ensureColorNotTransparent(const QColor &color)
{
    if (color.alpha() != 0)
        return color;
    QColor c = color;
    c.setAlpha(255);
    return c;
}

uint32_t ensureColorNotTransparent(uint32_t argb)
{
    // 0x00112233 becomes 0xFF112233, while 0x01112233 is returned as it is, because even the
    // faintest non-zero alpha counts as chosen.
    return (argb & 0xFF000000u) == 0 ? (argb | 0xFF000000u) : argb;
}

bool isIntraDayAxis(XAxisType type)
{
    return type == XAxisType::intraDay || type == XAxisType::minute || type == XAxisType::hour;
}

// The category axis is in neither this group nor the intra-day one, so false here does not mean
// that the axis is intra-day.
bool isDateKindAxis(XAxisType type)
{
    return type == XAxisType::date || type == XAxisType::week || type == XAxisType::month;
}

std::vector<CalculationType> availableCalculationTypes(XAxisType type)
{
    std::vector<CalculationType> types {
        CalculationType::average, CalculationType::min, CalculationType::max, CalculationType::sum};
    // Cumulative comes last and is left out for intraDay, minute and hour; the category axis does
    // offer it.
    if (!isIntraDayAxis(type))
        types.push_back(CalculationType::cumulative);
    return types;
}

QString graphTypeLabel(GraphType type)
{
    // There is no default branch, so compilers that check enum switches can warn when a new type
    // lacks a label. The return after the switch covers values outside the enum with an empty
    // string.
    switch (type) {
    case GraphType::line:
        return tx(l10n::geTypeLine);
    case GraphType::smoothLine:
        return tx(l10n::geTypeSmoothLine);
    case GraphType::bar:
        return tx(l10n::geTypeBar);
    case GraphType::area:
        return tx(l10n::geTypeArea);
    case GraphType::point:
        return tx(l10n::geTypePoint);
    case GraphType::range:
        return tx(l10n::geTypeRange);
    case GraphType::stackedBar:
        return tx(l10n::geTypeStackedBar);
    case GraphType::stackedBar100:
        return tx(l10n::geTypeStackedBar100);
    case GraphType::stackedArea:
        return tx(l10n::geTypeStackedArea);
    case GraphType::stackedArea100:
        return tx(l10n::geTypeStackedArea100);
    }
    return {};
}

// Kept by hand: a new GraphType has to be added here as well as in graphTypeLabel, since nothing
// ties the two together.
std::vector<GraphType> allGraphTypes()
{
    return {GraphType::line, GraphType::smoothLine, GraphType::bar, GraphType::area,
        GraphType::point, GraphType::range, GraphType::stackedBar, GraphType::stackedBar100,
        GraphType::stackedArea, GraphType::stackedArea100};
}

std::vector<XAxisType> allXAxisTypes()
{
    return {XAxisType::intraDay, XAxisType::minute, XAxisType::hour, XAxisType::date,
        XAxisType::month, XAxisType::week, XAxisType::category};
}

QString compositeParentTitle(const VelmoraVariable &variable)
{
    const size_t n = variable.children.size();
    const QString count = tx(
        variable.type == GraphType::range ? l10n::geRangeMetricCount : l10n::geChildMetricCount,
        int64_t(n));
    // Both texts go into one arg call, which substitutes them in a single pass, so a percent sign
    // followed by a digit in the label is not taken for a placeholder.
    return QStringLiteral("%1 (%2)").arg(graphTypeLabel(variable.type), count);
}

QString compactSelectorTitle(const VelmoraVariable &variable, bool isChildRow)
{
    // A composite without children falls through to its name or metric, so a title counting zero
    // children does not appear. A child row skips this branch even if its own type is composite.
    if (!isChildRow && variable.isComposite() && !variable.children.empty())
        return compositeParentTitle(variable);
    if (!variable.name.isEmpty())
        return variable.name;
    if (!variable.metric.isEmpty())
        return variable.metric;
    return tx(l10n::geSelectMetric);
}

QString mobileVariableDisplayName(const VelmoraVariable &variable, bool isChildRow)
{
    if (!isChildRow && variable.isComposite() && !variable.children.empty())
        return compositeParentTitle(variable);
    // Unlike compactSelectorTitle there is no placeholder text, so the result is empty when both
    // name and metric are empty.
    return variable.name.isEmpty() ? variable.metric : variable.name;
}

// Composite types get the label switch alone. Other types get all four on box coordinates, and
// moving average and label elsewhere. Each entry carries a pointer to the bool member it controls,
// so callers can read or set the flag without a case per switch.
std::vector<OverlaySwitch> availableOverlaySwitches(GraphType type, CoordinatesType coordinates)
{
    const bool composite = isComposite(type);
    const bool box = coordinates == CoordinatesType::box;
    std::vector<OverlaySwitch> out;
    if (!composite && box)
        out.push_back({tx(l10n::geShowAverage), &VelmoraVariable::showAverage});
    if (!composite)
        out.push_back({tx(l10n::geShowMovingAverage), &VelmoraVariable::showMovingAverage});
    if (!composite && box)
        out.push_back({tx(l10n::geShowLinearTrend), &VelmoraVariable::showLinearTrend});
    out.push_back({tx(l10n::geShowLabel), &VelmoraVariable::showLabel});
    return out;
}

int visualizationCount(const VelmoraVariable &variable, CoordinatesType coordinates)
{
    int n = 0;
    // Flags whose switch is not offered are not counted. A non-composite variable with showAverage
    // and showLabel on gives 2 on box coordinates but 1 on others, where the average switch is
    // missing.
    for (const OverlaySwitch &s : availableOverlaySwitches(variable.type, coordinates))
        n += (variable.*(s.field)) ? 1 : 0;
    return n;
}

std::optional<double> parseLimitValue(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (t.isEmpty() || !pattern.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text can match the pattern and still not fit a double: "1e400" overflows and ends here as
    // none.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString limitValueText(double value)
{
    // Whole numbers below 1e15 in size keep one decimal, so they do not switch to exponent form.
    // Infinity and NaN fail the test and go to the general format.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1);
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as "0.3". From 1e15 on,
    // whole numbers may take exponent form, as in "1e+15", which parseLimitValue also reads.
    return QString::number(value, 'g', 15);
}

std::vector<VelmoraQuerableMetric> catalogueMetricOptions(bool initialized,
    const std::vector<VelmoraQuerableMetric> &available,
    const std::vector<VelmoraQuerableMetric> &all, XAxisType axis)
{
    std::vector<VelmoraQuerableMetric> base;
    // Before initialization the list stays empty even if metrics were passed in. Afterwards an
    // empty available list means falling back to all metrics, not offering none.
    if (initialized)
        base = available.empty() ? all : available;
    // The intra-day filter runs after the fallback, so the result can still be empty when no
    // metric in the base list is intra-day.
    if (!isIntraDayAxis(axis))
        return base;
    std::vector<VelmoraQuerableMetric> out;
    for (const auto &m : base)
        if (m.isIntraDay)
            out.push_back(m);
    return out;
}

std::vector<VelmoraQuerableMetric> withCustomMetrics(
    std::vector<VelmoraQuerableMetric> options, const QStringList &customMetricNames)
{
    // Custom names are appended without regard to the axis, since the intra-day filter has already
    // run on the catalogue part.
    for (const QString &name : customMetricNames) {
        VelmoraQuerableMetric m;
        m.variable = name;
        m.description = QStringLiteral("custom");
        m.isIntraDay = false;
        m.kind = MetricKind::measure;
        options.push_back(m);
    }
    std::vector<VelmoraQuerableMetric> out;
    // Duplicates are judged by the metric's own equality, and the first one stays, so a catalogue
    // entry wins over an equal custom one. The linear search preserves the order of the options.
    for (const auto &m : options)
        if (std::find(out.begin(), out.end(), m) == out.end())
            out.push_back(m);
    return out;
}

std::optional<VelmoraQuerableMetric> selectedMetricOption(
    const std::vector<VelmoraQuerableMetric> &options, const QString &metric)
{
    // An empty name means nothing is selected, even if an option with an empty variable exists.
    if (metric.isEmpty())
        return std::nullopt;
    for (const auto &m : options)
        if (m.variable == metric)
            return m;
    return std::nullopt;
}

// Name and metric keep their defaults, so the row starts without a chosen metric. The key and
// position are taken as given; the caller has to keep keys unique, because moveVariableByKey acts
// on the first match.
VelmoraVariable newGraphMetric(const QString &key, int64_t position, uint32_t colorArgb)
{
    VelmoraVariable v;
    v.key = key;
    v.colorArgb = colorArgb;
    v.type = GraphType::line;
    v.calculationType = CalculationType::average;
    v.position = position;
    v.stackedColumn = QString();
    v.showAverage = v.showMin = v.showMax = true;
    v.showLinearTrend = v.showMovingAverage = v.showLabel = false;
    v.yAxisSide = YAxisSide::left;
    v.xAxisSide = XAxisSide::bottom;
    v.overrideThemeColor = false;
    return v;
}

VelmoraVariable newChildVariable(
    const VelmoraVariable &parent, const QString &key, int64_t position, uint32_t colorArgb)
{
    // The child takes over the parent's calculation type but not its graph type, which stays line.
    VelmoraVariable v = newGraphMetric(key, position, colorArgb);
    v.calculationType = parent.calculationType;
    return v;
}

bool canAddChild(const VelmoraVariable &parent)
{
    // A range accepts children while it has fewer than two; other types have no limit here.
    return !(parent.type == GraphType::range && parent.children.size() >= 2);
}

std::optional<std::vector<VelmoraVariable>> moveVariableByKey(
    const std::vector<VelmoraVariable> &list, const QString &key, bool up)
{
    auto it = std::find_if(
        list.begin(), list.end(), [&](const VelmoraVariable &v) { return v.key == key; });
    if (it == list.end())
        return std::nullopt;
    const size_t i = size_t(it - list.begin());
    // The first entry cannot go up nor the last one down. This check also keeps i - 1 from
    // wrapping around, as size_t is unsigned.
    if (up ? i == 0 : i + 1 >= list.size())
        return std::nullopt;
    const size_t j = up ? i - 1 : i + 1;
    std::vector<VelmoraVariable> out = list;
    // Positions are exchanged before the entries, so each slot keeps its position value. Moving B
    // up in A(10), B(20) gives B(10), A(20).
    std::swap(out[i].position, out[j].position);
    std::swap(out[i], out[j]);
    return out;
}

std::optional<std::vector<VelmoraVariable>> moveChildAt(
    const std::vector<VelmoraVariable> &children, size_t index, bool up)
{
    if (index >= children.size() || (up ? index == 0 : index + 1 >= children.size()))
        return std::nullopt;
    const size_t j = up ? index - 1 : index + 1;
    std::vector<VelmoraVariable> out = children;
    std::swap(out[index], out[j]);
    // Positions are rewritten from the indexes instead of exchanged, so the two entries match
    // their slots whatever they held before. The other children keep their stored positions.
    out[j].position = int64_t(j);
    out[index].position = int64_t(index);
    return out;
}

VelmoraTimeRange lastThirtyDays(const Clock &clock)
{
    // The clock is read once, so both ends derive from the same instant. The span is 30 × 86400 =
    // 2592000 seconds, not calendar days.
    const DateTime now = clock.now();
    return VelmoraTimeRange(
        now.subtract(Duration::seconds(2592000)), now, VelmoraTimeRangeQuickSelection::custom);
}

// Up to 2 is compact, 3 and 4 are normal, 5 and more are tall. Converting back with
// mobileWidgetHeightRows is not exact: 4 becomes normal and then 3.
MobileWidgetHeight mobileWidgetHeightOf(std::optional<int64_t> smallScreenHeight)
{
    if (!smallScreenHeight)
        return MobileWidgetHeight::normal;
    if (*smallScreenHeight <= 2)
        return MobileWidgetHeight::compact;
    if (*smallScreenHeight <= 4)
        return MobileWidgetHeight::normal;
    return MobileWidgetHeight::tall;
}

int64_t mobileWidgetHeightRows(MobileWidgetHeight height)
{
    switch (height) {
    case MobileWidgetHeight::compact:
        return 2;
    case MobileWidgetHeight::normal:
        return 3;
    case MobileWidgetHeight::tall:
        return 5;
    }
    return 3;
}

QString mobileWidgetHeightLabel(MobileWidgetHeight height)
{
    switch (height) {
    case MobileWidgetHeight::compact:
        return tx(l10n::geCompact);
    case MobileWidgetHeight::normal:
        return tx(l10n::geHeightNormal);
    case MobileWidgetHeight::tall:
        return tx(l10n::geHeightTall);
    }
    return {};
}

QString correlationLabel(const VelmoraVariable &variable)
{
    return variable.name.isEmpty() ? variable.metric : variable.name;
}

QStringList graphMetricNames(const std::vector<VelmoraVariable> &metrics)
{
    QStringList names;
    for (const VelmoraVariable &m : metrics)
        for (const VelmoraVariable &q : m.queryVariables())
            if (!q.metric.isEmpty() && !names.contains(q.metric))
                names.append(q.metric);
    return names;
}

TimerFactory interfaceThreadTimers()
{
    // Each call of the factory creates a separate timer, so two debouncers built from it do not
    // disturb each other.
    return [] { return std::unique_ptr<ToastTimer>(new QtToastTimer()); };
}

// The timer must not be null, since run, flush and cancel use it unchecked.
Debouncer::Debouncer(std::unique_ptr<ToastTimer> timer, int delayMs)
    : m_timer(std::move(timer)), m_delayMs(delayMs)
{
}

Debouncer::~Debouncer()
{
    // The timer's callback captures this, so it is stopped before the members go. A pending action
    // is dropped, not run; call flush first if it must still happen.
    if (m_timer)
        m_timer->stop();
}

void Debouncer::run(std::function<void()> action)
{
    // The callback reads m_action when it fires, so the latest action runs. Each call passes the
    // full delay again: with 500 ms, calls at 0 and 300 aim for 800.
    m_action = std::move(action);
    m_timer->start(m_delayMs, [this] {
        if (auto a = std::exchange(m_action, nullptr))
            a();
    });
}

void Debouncer::flush()
{
    m_timer->stop();
    // The action is moved out before it runs, so isPending is already false inside it, and it may
    // call run to queue another without that one being cleared afterwards.
    if (auto a = std::exchange(m_action, nullptr))
        a();
}

void Debouncer::cancel()
{
    m_timer->stop();
    m_action = nullptr;
}

} // namespace velmora
