/*
 * Reads, writes, compares, hashes and copies the widget document, which joins a layout, a data
 * part, a presentation, a time range, filters and optional content. read builds the parts with
 * their own readers and hands them to the constructor, which replaces null data and presentation
 * pointers; toMap, operator==, hash and view() rely on this and dereference both without a check.
 * fromMap is the same read with a ModelError turned into a Result. copyWith leaves its source as
 * it is and returns a new document.
 */
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include "core/foundation/types/json.h"
#include "models/widget_models/map_reading.h"

namespace velmora {

using namespace map_reading;

WidgetLayout WidgetLayout::read(const ValueMap &map)
{
    WidgetLayout l;
    l.x = optInt(map, u"x").value_or(0);
    l.y = optInt(map, u"y").value_or(0);
    l.z = optInt(map, u"z").value_or(0);
    l.width = optInt(map, u"width").value_or(1);
    l.height = optInt(map, u"height").value_or(1);
    // The small-screen values get no fallback, so "not given" stays distinct from a stored 0.
    l.smallScreenX = optInt(map, u"smallScreenX");
    l.smallScreenY = optInt(map, u"smallScreenY");
    l.smallScreenWidth = optInt(map, u"smallScreenWidth");
    l.smallScreenHeight = optInt(map, u"smallScreenHeight");
    l.hideHeader = optBool(map, u"hideHeader").value_or(false);
    return l;
}

ValueMap WidgetLayout::toMap() const
{
    ValueMap m {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("z"), z},
        {QStringLiteral("width"), width}, {QStringLiteral("height"), height}};
    // Writes a small-screen value only when it is set, so an unset one reads back as unset. A set
    // 0 is still written.
    auto insertSet = [&m](const char *key, const std::optional<int64_t> &v) {
        if (v)
            m.insert(QString::fromLatin1(key), *v);
    };
    insertSet("smallScreenX", smallScreenX);
    insertSet("smallScreenY", smallScreenY);
    insertSet("smallScreenWidth", smallScreenWidth);
    insertSet("smallScreenHeight", smallScreenHeight);
    m.insert(QStringLiteral("hideHeader"), hideHeader);
    return m;
}

size_t WidgetLayout::hash() const
{
    size_t seed = 0;
    for (int64_t v : {x, y, z, width, height})
        hashCombine(seed, size_t(v));
    // A set value is scaled and shifted, so 0 gives 7 and 1 gives 38, while an unset one gives 1.
    // This keeps unset apart from 0, as operator== does.
    for (const auto &v : {smallScreenX, smallScreenY, smallScreenWidth, smallScreenHeight})
        hashCombine(seed, v ? size_t(*v) * 31 + 7 : 1);
    hashCombine(seed, hideHeader ? 1 : 2);
    return seed;
}

WidgetLayout WidgetLayout::copyWith(const Changes &c) const
{
    WidgetLayout l = *this;
    l.x = c.x.value_or(x);
    l.y = c.y.value_or(y);
    l.z = c.z.value_or(z);
    l.width = c.width.value_or(width);
    l.height = c.height.value_or(height);
    // An unset change keeps the old value, so a copy can set a small-screen value but not clear
    // it.
    if (c.smallScreenX)
        l.smallScreenX = c.smallScreenX;
    if (c.smallScreenY)
        l.smallScreenY = c.smallScreenY;
    if (c.smallScreenWidth)
        l.smallScreenWidth = c.smallScreenWidth;
    if (c.smallScreenHeight)
        l.smallScreenHeight = c.smallScreenHeight;
    l.hideHeader = c.hideHeader.value_or(hideHeader);
    return l;
}

WidgetContent WidgetContent::read(const ValueMap &map)
{
    return WidgetContent {optString(map, u"text").value_or(QString())};
}

// Null data becomes the shared static content and a null presentation the shared note, so neither
// member is null after construction.
VelmoraWidgetSpecV2::VelmoraWidgetSpecV2(QString id, QString title, WidgetKind kind,
    WidgetLayout layout, WidgetDataPtr data, WidgetPresentationPtr presentation,
    VelmoraTimeRange timeRange, std::optional<WidgetContent> content,
    std::vector<VelmoraFilter> filters)
    : m_id(std::move(id)), m_title(std::move(title)), m_kind(kind), m_layout(layout),
      m_data(data ? std::move(data) : StaticContentData::shared()),
      m_presentation(presentation ? std::move(presentation) : NotePresentation::shared()),
      m_content(std::move(content)), m_timeRange(timeRange), m_filters(std::move(filters))
{
}

VelmoraWidgetSpecV2 VelmoraWidgetSpecV2::read(const ValueMap &map)
{
    const QString id = optString(map, u"id").value_or(QString());
    const QString title = optString(map, u"title").value_or(QString());
    // Only the bare names count here; "WidgetKind.content" is not a kind of this document.
    const Value &kindValue = map.value(u"kind");
    // A kind that is not text, or is not an exact name, does not fail the read: it ends up as
    // visualization in the return below.
    const std::optional<WidgetKind> kind
        = kindValue.isString() ? enumFromExactName<WidgetKind>(kindValue.toString()) : std::nullopt;
    const WidgetLayout layout = WidgetLayout::read(optMap(map, u"layout").value_or(ValueMap()));
    // Static content is assumed only when the whole data map is missing. A data map without a text
    // under "type" makes WidgetData::read throw.
    const WidgetDataPtr data = WidgetData::read(
        optMap(map, u"data")
            .value_or(ValueMap {{QStringLiteral("type"), QStringLiteral("staticContent")}}));
    const WidgetPresentationPtr presentation = WidgetPresentation::read(
        optMap(map, u"presentation")
            .value_or(ValueMap {{QStringLiteral("view"), QStringLiteral("note")}}));
    std::optional<WidgetContent> content;
    if (std::optional<ValueMap> contentMap = optMap(map, u"content"))
        content = WidgetContent::read(*contentMap);
    // A document without a range has the empty one, not the 30-day default of a stored range.
    // The empty range is written as three nulls; reading that back as a stored range would
    // freeze its start at the time of reading, so it stays the empty range.
    VelmoraTimeRange timeRange;
    if (std::optional<ValueMap> rangeMap = optMap(map, u"timeRange")) {
        // One filled entry is enough to read the range: a map with null start and end but a set
        // type goes to VelmoraTimeRange::read. An empty map counts as all null.
        const bool allNull = rangeMap->value(u"start").isNull() && rangeMap->value(u"end").isNull()
            && rangeMap->value(u"type").isNull();
        if (!allNull)
            timeRange = VelmoraTimeRange::read(*rangeMap);
    }
    std::vector<VelmoraFilter> filters
        = optMapList<VelmoraFilter>(map, u"filters", &VelmoraFilter::read);
    return VelmoraWidgetSpecV2(id, title, kind.value_or(WidgetKind::visualization), layout, data,
        presentation, timeRange, content, std::move(filters));
}

Result<VelmoraWidgetSpecV2> VelmoraWidgetSpecV2::fromMap(const ValueMap &map)
{
    return catchModelError([&] { return read(map); });
}

ValueMap VelmoraWidgetSpecV2::toMap() const
{
    ValueMap m;
    // read does not look at this entry, so a document stored under another version comes out as 2
    // once it is written again.
    m.insert(QStringLiteral("version"), kVersion);
    m.insert(QStringLiteral("id"), m_id);
    m.insert(QStringLiteral("title"), m_title);
    m.insert(QStringLiteral("kind"), enumName(m_kind));
    m.insert(QStringLiteral("layout"), m_layout.toMap());
    m.insert(QStringLiteral("data"), m_data->toMap());
    m.insert(QStringLiteral("presentation"), m_presentation->toMap());
    // Unset content is left out and reads back as unset, while content with an empty text is
    // written and reads back as set.
    if (m_content)
        m.insert(QStringLiteral("content"), m_content->toMap());
    m.insert(QStringLiteral("timeRange"), m_timeRange.toMap());
    ValueList filters;
    for (const VelmoraFilter &f : m_filters)
        filters.push_back(Value(f.toMap()));
    m.insert(QStringLiteral("filters"), std::move(filters));
    return m;
}

QString VelmoraWidgetSpecV2::toJson() const
{
    return toJsonText(Value(toMap()));
}

VelmoraWidgetSpecV2 VelmoraWidgetSpecV2::copyWith(const Changes &c) const
{
    VelmoraWidgetSpecV2 d = *this;
    if (c.id)
        d.m_id = *c.id;
    if (c.title)
        d.m_title = *c.title;
    if (c.layout)
        d.m_layout = *c.layout;
    // The outer optional asks for a change, but the pointer inside it may still be null. Such a
    // pointer is ignored, which keeps the member non-null.
    if (c.data && *c.data)
        d.m_data = *c.data;
    if (c.presentation && *c.presentation)
        d.m_presentation = *c.presentation;
    if (c.content)
        d.m_content = *c.content;
    if (c.timeRange)
        d.m_timeRange = *c.timeRange;
    if (c.filters)
        d.m_filters = *c.filters;
    return d;
}

// Merges the changes into the current layout first, because copyWith replaces the layout as a
// whole. Passing only a width of 4 therefore keeps x, y and the other values.
VelmoraWidgetSpecV2 VelmoraWidgetSpecV2::copyWithLayout(const WidgetLayout::Changes &changes) const
{
    return copyWith({.layout = m_layout.copyWith(changes)});
}

// The numbers are width and height, then width and height on a small screen: a progress bar gets 6
// by 2 cells, and 1 by 1 on a small screen.
VelmoraWidgetDimensions VelmoraWidgetSpecV2::getDefaultDimensions(WidgetView view)
{
    switch (view) {
    case WidgetView::chart:
        return {8, 4, 4, 4};
    case WidgetView::statCard:
        return {1, 1, 1, 1};
    case WidgetView::progressBar:
        return {6, 2, 1, 1};
    case WidgetView::progressCalendar:
        return {6, 8, 6, 8};
    case WidgetView::table:
        return {4, 4, 2, 2};
    case WidgetView::basicCalendar:
        return {6, 8, 6, 8};
    case WidgetView::clockGraph:
        return {6, 6, 4, 4};
    case WidgetView::sessionMap:
        return {6, 4, 2, 2};
    case WidgetView::trainingSessionSamples:
        return {8, 4, 4, 4};
    case WidgetView::trainingSessionTemplate:
        return {4, 4, 2, 2};
    case WidgetView::recentTraining:
        return {2, 3, 2, 2};
    case WidgetView::recentSleep:
        return {2, 3, 2, 2};
    case WidgetView::note:
        return {2, 2, 1, 1};
    case WidgetView::markdown:
        return {4, 2, 2, 2};
    case WidgetView::performanceManagement:
        return {4, 4, 2, 2};
    case WidgetView::readiness:
        return {3, 3, 2, 2};
    }
    // Reached for a value without a case above. Since the switch has no default label, compilers
    // with switch warnings on can report a view added without a size.
    return {2, 2, 1, 1};
}

// Data and presentation are compared by content through equals, not by pointer, so two documents
// that were read separately can still be equal.
bool VelmoraWidgetSpecV2::operator==(const VelmoraWidgetSpecV2 &o) const
{
    return m_id == o.m_id && m_title == o.m_title && m_kind == o.m_kind && m_layout == o.m_layout
        && m_data->equals(*o.m_data) && m_presentation->equals(*o.m_presentation)
        && m_content == o.m_content && m_timeRange == o.m_timeRange && m_filters == o.m_filters;
}

size_t VelmoraWidgetSpecV2::hash() const
{
    size_t seed = hashOf(m_id);
    hashCombine(seed, hashOf(m_title));
    hashCombine(seed, size_t(m_kind));
    hashCombine(seed, m_layout.hash());
    hashCombine(seed, m_data->hash());
    hashCombine(seed, m_presentation->hash());
    hashCombine(seed, m_content ? hashOf(m_content->text) : 1);
    hashCombine(seed, m_timeRange.hash());
    // The filters get a seed of their own that starts from their count and goes in as one number.
    // An empty list still mixes in 0.
    size_t filtersSeed = m_filters.size();
    for (const VelmoraFilter &f : m_filters)
        hashCombine(filtersSeed, f.hash());
    hashCombine(seed, filtersSeed);
    return seed;
}

QString VelmoraWidgetSpecV2::toString() const
{
    // Passing the three texts in one arg call fills the markers in a single pass, so an id such as
    // "a%2" is printed as it is. Chained calls would put the title into it.
    return QStringLiteral("VelmoraWidgetSpecV2(id: %1, title: %2, view: %3)")
        .arg(m_id, m_title, enumText(view()));
}

} // namespace velmora
