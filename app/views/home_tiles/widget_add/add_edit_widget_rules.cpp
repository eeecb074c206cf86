/*
 * Holds the dialog's rules as free functions without shared state: they take a document or a view
 * and return a new value, leaving the input untouched. A document starts in newDialogWidget or
 * editingCopy, changes kind through documentForView followed by transitionedDocument, and leaves
 * through savedDocument. Through all of this the id doubles as the preview controller's tag, so it
 * must stay constant until the save.
 */
#include "views/home_tiles/widget_add/add_edit_widget_rules.h"

#include "core/foundation/l10n/texts/widget_editor_texts.h"

#include "models/widget_models/widget_spec_v2/chart_presentation.h"

namespace velmora {

// Both limits are exclusive: 1200 is still wide and 800 still narrow, while 800.5 is already wide.
LayoutMode layoutModeForWidth(double widthPx)
{
    if (widthPx > 1200)
        return LayoutMode::extraWide;
    if (widthPx > 800)
        return LayoutMode::wide;
    return LayoutMode::narrow;
}

QString previewControllerTag(const QString &widgetId)
{
    return kPreviewPrefix + widgetId;
}

namespace {

// Replaces the four size fields and the header flag but keeps x, y and z, so a resized widget
// stays in its place.
WidgetLayout sizedFor(WidgetLayout layout, WidgetView view)
{
    const VelmoraWidgetDimensions d = VelmoraWidgetSpecV2::getDefaultDimensions(view);
    layout.width = d.width;
    layout.height = d.height;
    layout.smallScreenWidth = d.smallScreenWidth;
    layout.smallScreenHeight = d.smallScreenHeight;
    // Assigned for each view rather than only switched on, so going from a note to a chart brings
    // the header back.
    layout.hideHeader = view == WidgetView::note || view == WidgetView::markdown;
    return layout;
}

} // namespace

VelmoraWidgetSpecV2 newDialogWidget(std::optional<int64_t> laneIndex,
    std::optional<int64_t> sectionIndex, const QString &id, const Clock &clock)
{
    WidgetLayout layout = sizedFor(WidgetLayout {}, WidgetView::statCard);
    // The lane is stored as x and the section as y; a missing index becomes 0. The id is used as
    // given, without the preview prefix.
    layout.x = laneIndex.value_or(0);
    layout.y = sectionIndex.value_or(0);
    layout.z = 0;
    return VelmoraWidgetSpecV2(id, tx(l10n::weNewWidget), WidgetKind::visualization, layout,
        defaultData(WidgetView::statCard), defaultPresentation(WidgetView::statCard),
        VelmoraTimeRange::defaultTimeRange(clock));
}

// Only the indexes that are given override the stored position: lane 2 without a section sets x to
// 2 and keeps y. The prefixed id gives the preview a tag apart from the widget's own id.
VelmoraWidgetSpecV2 editingCopy(const VelmoraWidgetSpecV2 &widget, std::optional<int64_t> laneIndex,
    std::optional<int64_t> sectionIndex)
{
    WidgetLayout layout = widget.layout();
    if (laneIndex)
        layout.x = *laneIndex;
    if (sectionIndex)
        layout.y = *sectionIndex;
    if (widget.view() == WidgetView::note || widget.view() == WidgetView::markdown)
        layout.hideHeader = true;
    return widget.copyWith({.id = previewControllerTag(widget.id()), .layout = layout});
}

// The switch has no default label, so compilers that check enum switches can report a view added
// without a case. The return after it catches values outside the enumeration. Keep the choices
// paired with defaultData, since documentForView combines the two.
WidgetPresentationPtr defaultPresentation(WidgetView view)
{
    switch (view) {
    case WidgetView::chart:
        return std::make_shared<ChartPresentation>();
    case WidgetView::statCard:
        return std::make_shared<StatCardPresentation>();
    case WidgetView::progressBar:
        return std::make_shared<ProgressBarPresentation>();
    case WidgetView::progressCalendar:
        return std::make_shared<ProgressCalendarPresentation>();
    case WidgetView::table:
        return std::make_shared<TablePresentation>();
    case WidgetView::basicCalendar:
        return std::make_shared<BasicCalendarPresentation>();
    case WidgetView::clockGraph:
        return std::make_shared<ClockGraphPresentation>();
    case WidgetView::sessionMap:
        return std::make_shared<SessionMapPresentation>();
    case WidgetView::trainingSessionSamples:
        return std::make_shared<TrainingSessionSamplesPresentation>();
    case WidgetView::trainingSessionTemplate:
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
    return std::make_shared<StatCardPresentation>();
}

WidgetDataPtr defaultData(WidgetView view)
{
    switch (view) {
    case WidgetView::sessionMap:
    case WidgetView::trainingSessionTemplate:
    case WidgetView::recentTraining:
    case WidgetView::recentSleep:
        return std::make_shared<EntitySelectionData>();
    case WidgetView::note:
    case WidgetView::markdown:
    case WidgetView::performanceManagement:
    case WidgetView::readiness:
        return StaticContentData::shared();
    // Covers the remaining views, such as chart, table and clockGraph. A newly added view also
    // lands here without a warning, so check whether a query suits it.
    default:
        return std::make_shared<AnalyticsQueryData>();
    }
}

QString widgetTypeDisplayName(WidgetView view)
{
    switch (view) {
    case WidgetView::chart:
        return tx(l10n::weKindGraph);
    case WidgetView::statCard:
        return tx(l10n::weKindQueryValue);
    case WidgetView::progressBar:
        return tx(l10n::weKindProgressBar);
    case WidgetView::progressCalendar:
        return tx(l10n::weKindProgressCalendar);
    case WidgetView::table:
        return tx(l10n::weKindDataTable);
    case WidgetView::basicCalendar:
        return tx(l10n::weKindBasicCalendar);
    case WidgetView::clockGraph:
        return tx(l10n::weKindClockGraph);
    case WidgetView::sessionMap:
        return tx(l10n::weKindSessionMap);
    case WidgetView::trainingSessionSamples:
        return tx(l10n::weKindSessionSamples);
    case WidgetView::trainingSessionTemplate:
        return tx(l10n::weKindSessionTemplate);
    case WidgetView::recentTraining:
        return tx(l10n::weKindRecentTraining);
    case WidgetView::recentSleep:
        return tx(l10n::weKindRecentSleep);
    case WidgetView::note:
        return tx(l10n::weKindNote);
    case WidgetView::markdown:
        return tx(l10n::weKindMarkdownNote);
    case WidgetView::performanceManagement:
        return tx(l10n::weKindPerformanceManagement);
    case WidgetView::readiness:
        return tx(l10n::weKindReadiness);
    }
    // Reached only by a value outside the listed views; the result is a null string.
    return {};
}

// Carries over id, title, kind, layout and time range, but takes data and presentation from the
// defaults: switching from chart to table drops the configured query. The layout still has the old
// view's size here; transitionedDocument adjusts it.
VelmoraWidgetSpecV2 documentForView(const VelmoraWidgetSpecV2 &current, WidgetView view)
{
    std::optional<WidgetContent> content;
    // Only the two text views get content; for the others it stays unset, so text from a former
    // note is not carried along.
    if (view == WidgetView::note || view == WidgetView::markdown)
        content = WidgetContent {QStringLiteral("")};
    return VelmoraWidgetSpecV2(current.id(), current.title(), current.kind(), current.layout(),
        defaultData(view), defaultPresentation(view), current.timeRange(), content);
}

// The incoming id is always replaced: a document with id "x" arriving for "preview_abc" continues
// as "preview_abc", which keeps the controller tag valid. With an unchanged view the document's
// own layout stands; with a new view its size and header flag are reset to that view's defaults.
VelmoraWidgetSpecV2 transitionedDocument(
    const VelmoraWidgetSpecV2 &current, const VelmoraWidgetSpecV2 &document)
{
    if (document.view() == current.view())
        return document.copyWith({.id = current.id()});
    return document.copyWith(
        {.id = current.id(), .layout = sizedFor(document.layout(), document.view())});
}

VelmoraWidgetSpecV2 savedDocument(const VelmoraWidgetSpecV2 &current, const QString &title)
{
    QString id = current.id();
    // "preview_abc" becomes "abc"; the id of a newly added widget has no prefix and passes through
    // unchanged.
    id.remove(kPreviewPrefix);
    return current.copyWith({.id = id, .title = title});
}

QString noteEditorInitialText(const VelmoraWidgetSpecV2 &widget)
{
    // QString tells null from empty: missing content or a null text gives the dash, while a text
    // that is empty but not null is returned as it is.
    if (!widget.content() || widget.content()->text.isNull())
        return QStringLiteral("-");
    return widget.content()->text;
}

VelmoraWidgetSpecV2 withContentText(const VelmoraWidgetSpecV2 &widget, const QString &text)
{
    return widget.copyWith({.content = WidgetContent {text}});
}

// For views that return true, the preview shows its busy animation until a controller exists, so
// such a view needs a previewController in its registry row. A new view falls under the default
// and must meet that too, or be listed above.
bool previewNeedsController(WidgetView view)
{
    switch (view) {
    case WidgetView::note:
    case WidgetView::markdown:
    case WidgetView::recentSleep:
    case WidgetView::recentTraining:
    case WidgetView::performanceManagement:
    case WidgetView::readiness:
        return false;
    default:
        return true;
    }
}

} // namespace velmora
