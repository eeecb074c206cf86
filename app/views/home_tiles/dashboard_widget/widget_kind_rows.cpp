/*
 * Ties each widget view that has a body to the functions that build its content, controllers and
 * editor, and hands them to the content registry as rows. A content function first rewrites the
 * document under the tile's tag where its kind needs that, obtains the controller under that tag,
 * and then builds the body around it. The obtainers and editor builders are constants of this
 * translation unit, shared between the content functions and the rows. installWidgetKindRows
 * copies them into the registry, so it has to run after static initialisation and not from another
 * static object's constructor.
 */
#include "core/foundation/common/session_details_opener.h"
#include "features/daily/wellness/readiness/readiness_service.h"
#include "kit/graph_editors/metric_list/graph_editor_widgets.h"
#include "kit/graph_editors/widget_editor/graph_widget_editor.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_style.h"
#include "kit/ui_kit/velmora_widgets/note/note_widget.h"
#include "query/graph_controller/graph_with_data_query_controller.h"
#include "views/activity/wellness/readiness_widget.h"
#include "views/calendar_widgets/basic_calendar_editor.h"
#include "views/calendar_widgets/basic_calendar_query_controller.h"
#include "views/calendar_widgets/basic_calendar_widget.h"
#include "views/calendar_widgets/progress_calendar_controller.h"
#include "views/calendar_widgets/progress_calendar_editor.h"
#include "views/calendar_widgets/progress_calendar_widget.h"
#include "views/calendar_widgets/training_session_template_widget.h"
#include "views/clock_graph/clock_graph_editor.h"
#include "views/clock_graph/clock_graph_with_query.h"
#include "views/clock_graph/clock_graph_with_query_controller.h"
#include "views/home_tiles/dashboard_widget/graph_widget_content.h"
#include "views/home_tiles/dashboard_widget/multi_session_map_edit_view.h"
#include "views/home_tiles/dashboard_widget/performance_widget_content.h"
#include "views/home_tiles/dashboard_widget/recent_widget_content.h"
#include "views/home_tiles/dashboard_widget/session_map_widget_content.h"
#include "views/home_tiles/dashboard_widget/widget_content_registry.h"
#include "views/widget_kinds/data_table/data_table_widget_editor.h"
#include "views/widget_kinds/data_table/data_table_with_data_query_controller.h"
#include "views/widget_kinds/data_table/list_widget_content_body.h"
#include "views/widget_kinds/editor/widget_editor_services.h"
#include "views/widget_kinds/note/note_widget_controller.h"
#include "views/widget_kinds/progress/progress_bar_controller.h"
#include "views/widget_kinds/progress/progress_bar_editor.h"
#include "views/widget_kinds/progress/progress_bar_widget_content_body.h"
#include "views/widget_kinds/query/query_value_with_query.h"
#include "views/widget_kinds/query/text_query_editor.h"
#include "views/widget_kinds/query/text_query_widget_with_query.h"

#include <QPointer>

namespace velmora {

namespace {

// Passes the whole context on, tag included, instead of rewriting the document's id through
// underTag as the other kinds with a tile controller do.
QWidget *graphContent(const WidgetContentContext &c, QWidget *parent)
{
    return new GraphWidgetContent(c, parent);
}

// Works through the abstract base, so one function can fill the preview sync slot of each row that
// has a preview controller.
void updateController(
    AbstractVelmoraWidgetController &controller, const VelmoraWidgetSpecV2 &widget)
{
    controller.updateWidget(widget);
}

// The document is not passed on: the body is built from services taken out of the registry, and
// its row has no controller.
QWidget *performanceContent(const WidgetContentContext &c, QWidget *parent)
{
    return new PerformanceWidgetContent(PerformanceTileServices::fromRegistry(c.registry), parent);
}

QWidget *readinessContent(const WidgetContentContext &c, QWidget *parent)
{
    return new ReadinessWidgetContent(
        ReadinessService::fromRegisteredStores(c.registry), c.widget, parent);
}

// The kinds' bodies find their controller under the document's id; a tile under another tag
// hands them the document under that tag.
VelmoraWidgetSpecV2 underTag(const WidgetContentContext &c)
{
    // Without a tag, or with one equal to the document's id, the document is returned unchanged. A
    // document "a" shown under the tag "preview" comes back as a copy with the id "preview", so
    // the body and the controller lookup agree on one key.
    if (!c.controllerTag || *c.controllerTag == c.widget.id())
        return c.widget;
    return c.widget.copyWith({.id = *c.controllerTag});
}

// Turns a maker for one controller type into the uniform function that the rows store. T fixes the
// type the controller is looked up as, and the spelled-out return type of the lambda converts the
// result to the abstract base.
template<typename T, typename Make> WidgetControllerObtainer obtainer(Make make)
{
    return [make](ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget,
               const QString &tag) -> std::shared_ptr<AbstractVelmoraWidgetController> {
        // The maker goes in as a callable, not as a finished controller, so creating one is left
        // to the lookup. It captures the registry and the document by reference and is therefore
        // valid only while this call runs.
        return getOrCreateWidgetController<T>(
            tag, [&] { return make(registry, widget); }, registry);
    };
}

// The maker sees the registry and the document but not the tag. A controller that should carry the
// tag as its document's id therefore has to be given a document that already went through
// underTag, which is what the content functions do.
const WidgetControllerObtainer statCardController
    = obtainer<TextQueryWidgetController>([](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w) {
          return createTextQueryWidgetController(r, w);
      });
const WidgetControllerObtainer progressController
    = obtainer<ProgressBarController>([](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w) {
          return createProgressBarController(r, w);
      });
// The preview slot of the table's row holds this same obtainer. Tile and preview are told apart
// only by the tag they pass in.
const WidgetControllerObtainer tableController = obtainer<DataTableWithDataQueryController>(
    [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w) {
        return createDataTableController(r, w);
    });
const WidgetControllerObtainer clockGraphController
    = obtainer<ClockGraphWithQueryController>([](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w) {
          return createClockGraphController(r, w);
      });
const WidgetControllerObtainer basicCalendarController
    = obtainer<BasicCalendarQueryController>([](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w) {
          return createBasicCalendarController(r, w);
      });
const WidgetControllerObtainer progressCalendarController
    = obtainer<ProgressCalendarWithQueryController>(
        [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w) {
            return createProgressCalendarController(r, w);
        });
const WidgetControllerObtainer templateViewController
    = obtainer<TrainingSessionTemplateWithQueryController>(
        [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w) {
            return createTemplateViewController(r, w);
        });
// This controller needs nothing but the document, so the registry argument stays unnamed. The note
// and Markdown rows use it for their previews only; their tiles have no controller.
const WidgetControllerObtainer noteController
    = obtainer<NoteWidgetController>([](ServiceRegistry &, const VelmoraWidgetSpecV2 &w) {
          return std::make_shared<NoteWidgetController>(w);
      });

QWidget *statCardContent(const WidgetContentContext &c, QWidget *parent)
{
    const VelmoraWidgetSpecV2 w = underTag(c);
    // Called for its effect, with the result dropped: the body below receives only the registry
    // and the document and finds the controller under the document's id, so the controller has to
    // be obtained first.
    statCardController(c.registry, w, w.id());
    return new QueryValueWithQuery(c.registry, w, false, parent);
}

QWidget *progressContent(const WidgetContentContext &c, QWidget *parent)
{
    const VelmoraWidgetSpecV2 w = underTag(c);
    // As with the stat card, the controller must be obtained before the body that looks it up by
    // id is built.
    progressController(c.registry, w, w.id());
    return new ProgressBarWidgetContentBody(c.registry, w, parent);
}

QWidget *tableContent(const WidgetContentContext &c, QWidget *parent)
{
    const VelmoraWidgetSpecV2 w = underTag(c);
    // The controller comes first here too, under the same id that the body is given in its
    // document.
    tableController(c.registry, w, w.id());
    ListWidgetBodyCallbacks callbacks;
    // Only the handler for opening a data point is taken over from the tile; the other list
    // callbacks keep their defaults. A tile without such a handler passes on an empty function.
    callbacks.onOpenSubDataPoint = c.callbacks.onOpenSubDataPoint;
    return new ListWidgetContentBody(
        c.registry, w, listWidgetDomainTypeFromSpec(w), callbacks, parent);
}

QWidget *clockGraphContent(const WidgetContentContext &c, QWidget *parent)
{
    const VelmoraWidgetSpecV2 w = underTag(c);
    // The obtainer was made for this controller type but returns the abstract base, so the cast
    // recovers the type the body needs. Unlike the stat card, the body receives the controller
    // itself and does not look it up by id.
    return new ClockGraphWithQuery(std::dynamic_pointer_cast<ClockGraphWithQueryController>(
                                       clockGraphController(c.registry, w, w.id())),
        parent);
}

// A completed session's block in the week view opens its details, looked up when tapped.
QWidget *basicCalendarContent(const WidgetContentContext &c, QWidget *parent)
{
    const VelmoraWidgetSpecV2 w = underTag(c);
    auto *body = new BasicCalendarWithQuery(std::dynamic_pointer_cast<BasicCalendarQueryController>(
                                                basicCalendarController(c.registry, w, w.id())),
        parent);
    // The address of the registry is kept instead of the context, because the context is only
    // borrowed for this call while the opener runs later. The registry has to outlive the body.
    ServiceRegistry *registry = &c.registry;
    body->setSessionOpener([registry](const QString &id) {
        // The lookup happens on each tap, so an opener registered after the tile was built is
        // still found. With no opener, or one whose function is empty, the tap does nothing.
        if (auto opener = registry->tryFind<SessionDetailsOpener>(); opener && opener->open)
            opener->open(id);
    });
    return body;
}

QWidget *progressCalendarContent(const WidgetContentContext &c, QWidget *parent)
{
    // The document under the tag is used for both the maker and the lookup key, so a newly made
    // controller and its registration share one id.
    const VelmoraWidgetSpecV2 w = underTag(c);
    return new ProgressCalendarWithQuery(
        std::dynamic_pointer_cast<ProgressCalendarWithQueryController>(
            progressCalendarController(c.registry, w, w.id())),
        parent);
}

QWidget *templateViewContent(const WidgetContentContext &c, QWidget *parent)
{
    // Nothing but the controller reaches this body, so whatever it shows of the document has to
    // come through there.
    const VelmoraWidgetSpecV2 w = underTag(c);
    return new TrainingSessionTemplateWithQuery(
        std::dynamic_pointer_cast<TrainingSessionTemplateWithQueryController>(
            templateViewController(c.registry, w, w.id())),
        parent);
}

// Defined beside the function that uses it, but like the obtainers above it also fills both
// controller slots of its row.
const WidgetControllerObtainer sessionMapController = obtainer<MultiSessionMapWithQueryController>(
    [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w) {
        return createMultiSessionMapController(r, w);
    });

// A tap on a route opens its session, as a table row does.
QWidget *sessionMapContent(const WidgetContentContext &c, QWidget *parent)
{
    const VelmoraWidgetSpecV2 w = underTag(c);
    auto controller = std::dynamic_pointer_cast<MultiSessionMapWithQueryController>(
        sessionMapController(c.registry, w, w.id()));
    // The callback and the document are copied, because a tap comes long after the context has
    // gone.
    const auto open = c.callbacks.onOpenSubDataPoint;
    // The document as it was given, not the one under the tag: the controller runs under the tag,
    // while the handler of a tap is told the document's own id.
    const VelmoraWidgetSpecV2 shown = c.widget;
    // When the tile has no handler the map receives an empty function instead of a lambda that
    // would call an empty one, which would throw std::bad_function_call on the first tap.
    return new MultiSessionMapWithQuery(std::move(controller),
        open ? std::function<void(const ValueMap &)>(
            [open, shown](const ValueMap &point) { open(shown, point); })
             : std::function<void(const ValueMap &)>(),
        parent);
}

// Serves both recent rows. The view of the document picks the card factory, so a further recent
// view would need a factory there and a row, but no new content function.
QWidget *recentContent(const WidgetContentContext &c, QWidget *parent)
{
    return new RecentWidgetContent(
        recentCardFactoryFromRegistry(c.registry, c.widget.view()), c.homePage, parent);
}

// A document without content and one whose text is empty both show "-". Text made only of spaces
// is not empty and is shown as it stands.
QString contentText(const VelmoraWidgetSpecV2 &widget)
{
    const QString text = widget.content() ? widget.content()->text : QString();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Built from the document's text alone, with no controller behind it; the same holds for the note
// below.
QWidget *markdownContent(const WidgetContentContext &c, QWidget *parent)
{
    return new MarkdownWidgetDisplay(contentText(c.widget), parent);
}

QWidget *noteContent(const WidgetContentContext &c, QWidget *parent)
{
    return new NoteWidget(contentText(c.widget), parent);
}

// Builds an editor and hands each document the dialog accepted back to it.
template<typename Editor, typename Make> WidgetEditorBuilder editorOf(Make make)
{
    // The editor and its change callback need each other: the callback is an argument of the
    // editor's constructor, yet has to reach the editor afterwards. A shared slot, filled once the
    // editor exists, breaks that circle.
    return [make](ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget,
               std::function<void(const VelmoraWidgetSpecV2 &)> onChanged,
               QWidget *parent) -> QWidget * {
        // The slot is shared because the callback is moved into the editor and outlives this call.
        // The QPointer inside it turns null when the editor is destroyed.
        auto held = std::make_shared<QPointer<Editor>>();
        // The owner hears of the document first, and only then does the editor get it back. Since
        // onChanged may lead to the editor being replaced, the slot is tested after that call and
        // not before it.
        auto changed = [onChanged, held](const VelmoraWidgetSpecV2 &doc) {
            onChanged(doc);
            if (*held)
                (*held)->setWidget(doc);
        };
        // A change reported while the editor is still being constructed reaches onChanged, but is
        // not handed back, because the slot is still empty.
        Editor *editor = make(registry, widget, std::move(changed), parent);
        *held = editor;
        return editor;
    };
}

using Changed = std::function<void(const VelmoraWidgetSpecV2 &)>;

// The editors get their services here, the edge of the dialog; they never see the registry.
const WidgetEditorBuilder statCardEditor = editorOf<TextQueryEditor>(
    [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w, Changed changed, QWidget *parent) {
        return new TextQueryEditor(
            WidgetEditorServices::fromRegistry(r), w, std::move(changed), parent);
    });
const WidgetEditorBuilder progressEditor = editorOf<ProgressBarEditor>(
    [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w, Changed changed, QWidget *parent) {
        return new ProgressBarEditor(
            WidgetEditorServices::fromRegistry(r), w, std::move(changed), parent);
    });
const WidgetEditorBuilder tableEditor = editorOf<DataTableWidgetEditor>(
    [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w, Changed changed, QWidget *parent) {
        // The table's domain is read from the document once, when the editor is built, by the same
        // function that tableContent uses for the body.
        return new DataTableWidgetEditor(WidgetEditorServices::fromRegistry(r), w,
            listWidgetDomainTypeFromSpec(w), std::move(changed), parent);
    });
// The clock graph editor works on the controller under the document's id (the preview's).
const WidgetEditorBuilder clockGraphEditor = editorOf<ClockGraphEditor>(
    [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w, Changed changed, QWidget *parent) {
        return new ClockGraphEditor(obtainClockGraphController(r, w),
            WidgetEditorServices::fromRegistry(r), w, std::move(changed),
            activeIntegrationsLoaderFromRegistry(r), parent);
    });
// The map editor reads the filters, range and options again from the controller under a new
// document's id.
const WidgetEditorBuilder sessionMapEditor = editorOf<MultiSessionMapEditView>(
    [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w, Changed changed, QWidget *parent) {
        return new MultiSessionMapEditView(
            WidgetEditorServices::fromRegistry(r), w, std::move(changed), parent);
    });
// The calendar editor shows the settings of the controller under the document's id.
const WidgetEditorBuilder basicCalendarEditor = editorOf<BasicCalendarEditor>(
    [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w, Changed changed, QWidget *parent) {
        return new BasicCalendarEditor(obtainBasicCalendarController(r, w),
            WidgetEditorServices::fromRegistry(r), w, std::move(changed), parent);
    });
// The progress calendar editor steers the controller under the document's id (the preview's).
const WidgetEditorBuilder progressCalendarEditor = editorOf<EditProgressCalendar>(
    [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w, Changed changed, QWidget *parent) {
        return new EditProgressCalendar(obtainProgressCalendarController(r, w),
            WidgetEditorServices::fromRegistry(r), w, std::move(changed), parent);
    });
// The editor's metric rows read the chart controller under the document's id, so it is there
// before the editor is built.
const WidgetEditorBuilder chartEditor = editorOf<GraphWidgetEditor>(
    [](ServiceRegistry &r, const VelmoraWidgetSpecV2 &w, Changed changed, QWidget *parent) {
        // The shared obtainer returns the abstract base, while the editor works on the chart type.
        // Obtaining it with the document's id as the tag makes the editor and the preview meet on
        // one controller.
        auto controller = std::dynamic_pointer_cast<GraphWithDataQueryController>(
            obtainGraphController(r, w, w.id()));
        return new GraphWidgetEditor(w.id(), w, std::move(changed), false, std::move(controller),
            GraphEditorServices::fromRegistry(r), parent);
    });

} // namespace

// One row per widget view: content, tile controller, preview controller, preview sync, manual
// editor. A kind that is not built yet has no row (an empty body, "Can't edit this widget").
void installWidgetKindRows(WidgetContentRegistry &r)
{
    // The same obtainer stands in the tile slot and the preview slot; the tag passed by the caller
    // decides which controller it returns. The flags follow the editor, and those left off the end
    // of a row take the defaults of the row type.
    r.setRow(WidgetView::chart,
        {graphContent, obtainGraphController, obtainGraphController, updateController, chartEditor,
            true, true});
    // Stored session-sample tiles draw as charts; the chart controller does not read the kind's
    // own sample settings yet, so the dialog does not make new ones.
    r.setRow(WidgetView::trainingSessionSamples,
        {graphContent, obtainGraphController, obtainGraphController, updateController, {}, true,
            true, false});
    r.setRow(WidgetView::statCard,
        {statCardContent, statCardController, statCardController, updateController, statCardEditor,
            true});
    r.setRow(WidgetView::progressBar,
        {progressContent, progressController, progressController, updateController, progressEditor,
            true});
    r.setRow(WidgetView::table,
        {tableContent, tableController, tableController, updateController, tableEditor, false});
    r.setRow(WidgetView::clockGraph,
        {clockGraphContent, clockGraphController, clockGraphController, updateController,
            clockGraphEditor, false, true});
    r.setRow(WidgetView::basicCalendar,
        {basicCalendarContent, basicCalendarController, basicCalendarController, updateController,
            basicCalendarEditor, false, true});
    r.setRow(WidgetView::progressCalendar,
        {progressCalendarContent, progressCalendarController, progressCalendarController,
            updateController, progressCalendarEditor, false, true});
    // The editor slot is empty, so the manual edit section falls back to its "can't edit" label
    // for this view.
    r.setRow(WidgetView::trainingSessionTemplate,
        {templateViewContent, templateViewController, templateViewController, updateController, {},
            false, true});
    // The dialog edits note and Markdown text itself.
    r.setRow(WidgetView::note, {noteContent, {}, noteController, updateController, {}});
    // Markdown borrows the note controller for its preview. The tile slot is empty, as its content
    // is drawn from the document's text.
    r.setRow(WidgetView::markdown, {markdownContent, {}, noteController, updateController, {}});
    // Neither a controller nor an editor: the body gets what it needs from the registry, and there
    // is nothing for a preview sync to update.
    r.setRow(WidgetView::performanceManagement, {performanceContent, {}, {}, {}, {}});
    r.setRow(WidgetView::readiness, {readinessContent, {}, {}, {}, {}});
    r.setRow(WidgetView::sessionMap,
        {sessionMapContent, sessionMapController, sessionMapController, updateController,
            sessionMapEditor, false, true});
    // Both recent views share one content function, which tells them apart by the document's view.
    r.setRow(WidgetView::recentTraining, {recentContent, {}, {}, {}, {}});
    r.setRow(WidgetView::recentSleep, {recentContent, {}, {}, {}, {}});
}

} // namespace velmora
