/*
 * Lets the assistant show a widget in the chat, or put one on a dashboard, from a JSON document of
 * version 2. Both tool entry points run an inner function that accepts the document wrapped, bare
 * or as JSON text, and turn what it throws into a failure reply. Showing checks the document
 * first, then posts the building to the interface thread; the dashboard path goes through the home
 * page controller when the target is the selected dashboard and through the repository otherwise.
 * Further functions tidy documents: time ranges, date columns, version values and comments in JSON
 * text.
 */
#include "views/agent_tools/widget_tools.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "core/foundation/utils/enum_parsing.h"
#include "features/agent_transport/mcp/mcp.h"
#include "features/dashboards/dashboard/data/repositories/abstract_dashboard_repository.h"
#include "features/dashboards/home/home_page_controller.h"
#include "models/widget_models/uuid_text.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "views/agent_chat/agent_chat_service.h"
#include "views/agent_tools/tool_support.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_content_v2.h"

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <future>

namespace velmora {
namespace {

const QString kWidgetKey = QStringLiteral("velmora_widget");

// Accepts 2 and 2.0, since a JSON number may arrive as either kind; the text "2" is refused.
bool isNumberTwo(const Value &value)
{
    return (value.isInt() && value.toInt() == 2) || (value.isDouble() && value.toDouble() == 2.0);
}

// The document itself sent as the arguments: wrapped, with the listed keys kept beside it.
ValueMap unwrapBareForm(const ValueMap &arguments, const QStringList &besideKeys, bool keepNulls)
{
    // A map counts as a bare document only if it lacks velmora_widget and its own version is 2.
    // With widget_id among the listed keys, {version: 2, title: T, widget_id: a} becomes
    // {velmora_widget: {version: 2, title: T}, widget_id: a}.
    if (arguments.contains(kWidgetKey) || !isNumberTwo(arguments.value(u"version")))
        return arguments;
    ValueMap document = arguments;
    for (const QString &key : besideKeys)
        document.remove(key);
    ValueMap wrapped {{kWidgetKey, document}};
    // keepNulls decides whether a key sent as null is kept beside the document or treated as if it
    // had not been sent.
    for (const QString &key : besideKeys)
        if (arguments.contains(key) && (keepNulls || !arguments.value(key).isNull()))
            wrapped.insert(key, arguments.value(key));
    return wrapped;
}

// The document of velmora_widget: an object, or a text holding one.
ValueMap documentArgument(const ValueMap &arguments)
{
    // Throws ToolArgumentError for a missing value, unparsable text and any other type, so the
    // caller gets a map or no result at all. The text "[1]" parses but is refused as an array.
    const Value &value = arguments.value(kWidgetKey);
    if (value.isNull())
        throw ToolArgumentError(QStringLiteral("velmora_widget parameter is required"));
    if (value.isMap())
        return value.toMap();
    if (value.isString()) {
        const Result<Value> decoded = parseJson(value.toString());
        if (decoded.isFailure())
            throw ToolArgumentError(
                QStringLiteral("Invalid JSON string for velmora_widget parameter: ")
                + decoded.error().message);
        if (!decoded.value().isMap())
            throw ToolArgumentError(
                QStringLiteral("Invalid JSON string for velmora_widget parameter: the JSON is no "
                               "object but ")
                + jsonTypeName(decoded.value()));
        return decoded.value().toMap();
    }
    throw ToolArgumentError(
        QStringLiteral("velmora_widget parameter must be either a Map or JSON string, got: ")
        + jsonTypeName(value));
}

void requireVersionTwo(const ValueMap &document)
{
    // A document without a version is refused as well; the throw becomes a "FormatException: "
    // text.
    if (!isNumberTwo(document.value(u"version")))
        throw ToolFormatError(kUnsupportedWidgetVersionMessage);
}

QWidget *errorCard(const QString &failure)
{
    auto *card = new QFrame;
    card->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    auto *text = new QLabel(
        QStringLiteral("Error: Unable to create widget from VelmoraWidget JSON\n") + failure, card);
    text->setWordWrap(true);
    layout->addWidget(text);
    return card;
}

// A shown widget the chat may later reparent: the holder frees it only while it has no parent.
std::shared_ptr<QObject> holdWidget(QWidget *widget)
{
    // The QPointer turns null when Qt destroys the widget first, for example along with a parent,
    // so the deleter does not touch freed memory. deleteLater leaves the deletion to the event
    // loop of the widget's own thread.
    QPointer<QWidget> guard(widget);
    return std::shared_ptr<QObject>(widget, [guard](QObject *) {
        if (guard && !guard->parent())
            guard->deleteLater();
    });
}

Value showWidget(ServiceRegistry &registry, const ValueMap &given)
{
    const ValueMap arguments = unwrapBareForm(given,
        {QStringLiteral("explanation"), QStringLiteral("embed_in_markdown"),
            QStringLiteral("widget_id")},
        true);
    if (!given.contains(kWidgetKey) && arguments.contains(kWidgetKey))
        toolLog().debug(QStringLiteral("show_widget: auto-wrapped bare args into velmora_widget"));
    const ValueMap document = documentArgument(arguments);
    const bool embed = optionalBool(arguments, QStringLiteral("embed_in_markdown")).value_or(false);
    // The explanation below is read for its type check alone: a value that is not text fails the
    // call, a correct one is not used.
    const std::optional<QString> widgetId = optionalText(arguments, QStringLiteral("widget_id"));
    (void)optionalText(arguments, QStringLiteral("explanation"));

    if (embed) {
        QString id;
        // The id comes from widget_id, else from the document, else from the clock in
        // milliseconds, as in widget_1700000000000. A widget_id given as empty text still counts
        // as given.
        if (widgetId) {
            id = *widgetId;
        } else if (!document.value(u"id").isNull()) {
            const Value &own = document.value(u"id");
            if (!own.isString())
                throw ToolFailure(QStringLiteral("id must be a string, got: ") + jsonTypeName(own));
            id = own.toString();
        } else {
            id = QStringLiteral("widget_") + QString::number(QDateTime::currentMSecsSinceEpoch());
        }
        // Embedding ends here without reading the document as a widget spec, so the version and
        // chart checks of readShownWidget do not apply to it.
        const QString embedText = generateMarkdownSyntax(id, document);
        toolLog().info(QStringLiteral("Generated markdown syntax for widget embedding: ") + id);
        return ValueMap {{QStringLiteral("success"), true}, {QStringLiteral("widget_id"), id},
            {QStringLiteral("markdown_syntax"), embedText},
            {QStringLiteral("message_to_user"),
                QStringLiteral("Widget can be embedded using the generated markdown syntax")}};
    }

    // A document that cannot be built is the assistant's to hear about, not a card's to show.
    const Result<VelmoraWidgetSpecV2> readable = readShownWidget(document);
    if (readable.isFailure()) {
        toolLog().error(QStringLiteral("Error building widget from VelmoraWidget JSON"),
            readable.error().message);
        return toolFailureReply(readable.error().message, QStringLiteral("Failed to show widget: "),
            QStringLiteral("message_to_user"));
    }
    // Read now, while this call is the current one; the posted work runs later on the interface
    // thread.
    const std::optional<QString> conversation = currentToolCallConversation();
    const std::optional<QString> message = currentToolCallMessage();
    // Qt widgets may be created only on the interface thread. The document is captured by value
    // because this function returns without waiting; registry is captured by reference and must
    // outlive the queued work.
    postToInterfaceThread([&registry, document, conversation, message] {
        QWidget *built = buildWidgetFromVelmoraWidget(registry, document);
        Q_EMIT WidgetRenderController::instance().widgetRendered(WidgetWithSchema {
            holdWidget(built), document, conversation.value_or(QString()), message});
    });
    return ValueMap {{QStringLiteral("success"), true},
        {QStringLiteral("message_to_user"), QStringLiteral("Widget displayed successfully")}};
}

// One refusal in two wordings, which the reply carries under the keys error and message; unlike in
// toolFailureReply, neither is built from the other.
struct DashboardFailure
{
    QString error;
    QString message;
};

ValueMap dashboardFailureReply(const DashboardFailure &failure)
{
    return ValueMap {{QStringLiteral("success"), false}, {QStringLiteral("error"), failure.error},
        {QStringLiteral("message"), failure.message}};
}

// What the interface thread did with the home page controller.
struct ActiveChange
{
    std::optional<QString> error; // a change or save failure
    bool handled = false; // the target was the selected dashboard
    int columns = 12;
};

// Works in a fixed order: check the document, ask the controller for the selected dashboard, find
// the target in the store, settle id and position, then save. The widget is handed on only in the
// last step, so an earlier refusal adds or changes no widget. Foreseen refusals come back as
// replies; a wrong dashboard_name type, a wrong version or a missing store throws to the entry
// point.
Value createOrUpdateDashboardWidget(ServiceRegistry &registry, const ValueMap &given)
{
    const ValueMap arguments = unwrapBareForm(given, {QStringLiteral("dashboard_name")}, false);
    if (!given.contains(kWidgetKey) && arguments.contains(kWidgetKey))
        toolLog().debug(QStringLiteral(
            "create_or_update_dashboard_widget: auto-wrapped bare args into velmora_widget"));

    const Value &widgetValue = arguments.value(kWidgetKey);
    ValueMap documentMap;
    if (widgetValue.isNull())
        return dashboardFailureReply({QStringLiteral("velmora_widget parameter is required"),
            QStringLiteral("velmora_widget parameter is required")});
    if (widgetValue.isMap()) {
        documentMap = widgetValue.toMap();
    } else if (widgetValue.isString()) {
        const Result<Value> decoded = parseJson(widgetValue.toString());
        if (decoded.isFailure() || !decoded.value().isMap()) {
            const QString text = decoded.isFailure()
                ? decoded.error().message
                : QStringLiteral("the JSON is no object but ") + jsonTypeName(decoded.value());
            return dashboardFailureReply(
                {QStringLiteral("Invalid JSON string for velmora_widget parameter: ") + text,
                    QStringLiteral("Failed to parse widget JSON: ") + text});
        }
        documentMap = decoded.value().toMap();
    } else {
        const QString type = jsonTypeName(widgetValue);
        return dashboardFailureReply(
            {QStringLiteral("velmora_widget parameter must be either a Map or JSON string, got: ")
                    + type,
                QStringLiteral("Invalid widget format. Expected Map or JSON string, got: ")
                    + type});
    }
    // Checked before dashboard_name and before parsing; the throw ends in the entry point's
    // internal-error reply, not in a DashboardFailure.
    requireVersionTwo(documentMap);
    const std::optional<QString> dashboardName
        = optionalText(arguments, QStringLiteral("dashboard_name"));

    std::optional<VelmoraWidgetSpecV2> parsed;
    {
        Result<VelmoraWidgetSpecV2> read = VelmoraWidgetSpecV2::fromMap(documentMap);
        if (read.isFailure()) {
            toolLog().error(
                QStringLiteral("Error parsing VelmoraWidget from JSON"), read.error().message);
            return dashboardFailureReply(
                {QStringLiteral("Failed to parse widget: ") + read.error().message,
                    QStringLiteral("Invalid widget configuration: ") + read.error().message});
        }
        parsed = normalizeGeneratedWidgetTimeRanges(
            read.value(), QStringLiteral("create_or_update_dashboard_widget"));
    }
    VelmoraWidgetSpecV2 widget = *parsed;
    // A document without an id gets a new random one, so it is added as a new widget and does not
    // replace a stored one.
    if (widget.id().isEmpty()) {
        widget = widget.copyWith({.id = newUuidV4()});
        toolLog().debug(QStringLiteral("Generated new widget ID: ") + widget.id());
    }
    // Sizes below 1 are raised to 1 and others kept: 0x3 becomes 1x3. layout refers into widget,
    // so it must not be read after the assignment that replaces widget.
    const WidgetLayout &layout = widget.layout();
    if (layout.width < 1 || layout.height < 1) {
        const int64_t width = std::max<int64_t>(layout.width, 1);
        const int64_t height = std::max<int64_t>(layout.height, 1);
        toolLog().debug(QStringLiteral("Adjusted widget dimensions from %1x%2 to %3x%4 (minimum "
                                       "1x1)")
                            .arg(layout.width)
                            .arg(layout.height)
                            .arg(width)
                            .arg(height));
        widget = widget.copyWithLayout({.width = width, .height = height});
    }

    // The controller lives on the interface thread: its selection is read there.
    bool controllerFound = false;
    QString controllerError;
    QString selectedName;
    int columns = 12;
    runOnInterfaceThread([&] {
        // Failures are caught inside the lambda because, when called from another thread, it runs
        // in Qt's event loop, which exceptions must not pass through. The variables captured by
        // reference can be read afterwards, as runOnInterfaceThread returns only once the lambda
        // has run.
        try {
            auto controller = registry.find<HomePageController>();
            controllerFound = bool(controller);
            if (controller) {
                selectedName = controller->selectedDashboardName();
                columns = controller->getCurrentGridColumnCount();
            }
        } catch (const std::exception &e) {
            controllerError = QString::fromUtf8(e.what());
        }
    });
    if (!controllerFound) {
        if (controllerError.isEmpty())
            controllerError = QStringLiteral("HomePageController is not registered");
        return dashboardFailureReply(
            {QStringLiteral("Failed to access dashboard controller: ") + controllerError,
                QStringLiteral(
                    "Unable to access dashboard system. Please ensure the app is initialized.")});
    }
    // The selected dashboard stands in only when no dashboard_name was given; an empty name is
    // looked up as it is.
    const QString target = dashboardName.value_or(selectedName);

    auto store = registry.tryFind<AbstractDashboardRepository>();
    if (!store)
        throw ToolFailure(QStringLiteral("The dashboard store is not available"));
    const std::vector<Dashboard> stored = store->loadDashboards();
    QStringList names;
    for (const Dashboard &dashboard : stored)
        names << dashboard.name();
    // Names must match exactly, and the reply lists the stored ones so that the caller can pick
    // from them.
    if (!names.contains(target))
        return dashboardFailureReply({QStringLiteral("Dashboard '%1' does not exist").arg(target),
            QStringLiteral("Failed to create/update widget: Dashboard '%1' does not exist. "
                           "Available dashboards: %2")
                .arg(target, names.join(QStringLiteral(", ")))});
    const std::optional<Dashboard> dashboard = store->getDashboardByName(target);
    if (!dashboard)
        return dashboardFailureReply({QStringLiteral("Dashboard '%1' not found").arg(target),
            QStringLiteral("Failed to load dashboard '%1'").arg(target)});

    std::vector<VelmoraWidgetSpecV2> widgets = dashboard->widgets();
    const auto same = std::find_if(widgets.begin(), widgets.end(),
        [&](const VelmoraWidgetSpecV2 &w) { return w.id() == widget.id(); });
    // The id decides, within the target dashboard alone: a match means an update, anything else a
    // new widget.
    const bool update = same != widgets.end();
    const QString action = update ? QStringLiteral("updated") : QStringLiteral("created");
    if (!update) {
        // Widget controllers are keyed by id alone: an id another dashboard uses is renewed.
        widget = withFreeWidgetIds({widget}, stored, dashboard->id()).front();
        // Position 0,0 is read as not chosen, so a place is searched among the dashboard's present
        // widgets. A new widget at x=0, y=3 stays there, and an update skips this step and keeps
        // the position its document gives.
        if (widget.layout().x == 0 && widget.layout().y == 0) {
            const GridPosition position = findOptimalPositionForWidget(widget, widgets, columns);
            widget = widget.copyWithLayout({.x = position.column, .y = position.row});
            toolLog().debug(QStringLiteral("Calculated position for new widget: x=%1, y=%2")
                                .arg(position.column)
                                .arg(position.row));
        }
    }

    std::optional<QString> changeError;
    try {
        bool active = false;
        // Shared with the callback, so the promise still exists if the save reports after this
        // function has returned.
        auto saved = std::make_shared<std::promise<VoidResult>>();
        std::future<VoidResult> savedFuture = saved->get_future();
        // On the interface thread the result is not waited for, as blocking there would stop the
        // event loop the save may depend on. The reply then means that the change was handed to
        // the controller.
        const bool wait = !isInterfaceThread();
        runOnInterfaceThread([&, saved] {
            try {
                // The selection is read again because it may have changed since the first look. If
                // it no longer matches, active stays false and the change goes to the store
                // instead.
                auto controller = registry.find<HomePageController>();
                if (!controller || controller->selectedDashboardName() != target)
                    return;
                active = true;
                if (update)
                    controller->modifyWidget(widget);
                else
                    controller->addWidget(widget);
                controller->saveDashboardReporting(
                    [saved](VoidResult result) { saved->set_value(std::move(result)); });
            } catch (const std::exception &e) {
                changeError = QString::fromUtf8(e.what());
            }
        });
        // All three conditions matter: without an active controller or after an exception, the
        // callback may not have been registered, and get() would then block for good.
        if (active && !changeError && wait) {
            const VoidResult result = savedFuture.get();
            if (result.isFailure())
                changeError = result.error().message;
        }
        // Reached when the target is not the selected dashboard: the widget list gets one entry
        // replaced or appended and is saved with the whole dashboard.
        if (!active && !changeError) {
            if (update)
                *std::find_if(widgets.begin(), widgets.end(), [&](const VelmoraWidgetSpecV2 &w) {
                    return w.id() == widget.id();
                }) = widget;
            else
                widgets.push_back(widget);
            const VoidResult result
                = store->saveSingleDashboard(dashboard->copyWith(std::nullopt, widgets));
            if (result.isFailure())
                changeError = result.error().message;
        }
    } catch (const std::exception &e) {
        changeError = QString::fromUtf8(e.what());
    }
    if (changeError) {
        toolLog().error(QStringLiteral("Error %1 widget on dashboard").arg(action), *changeError);
        return dashboardFailureReply(
            {QStringLiteral("Failed to %1 widget: %2").arg(action, *changeError),
                QStringLiteral("Failed to %1 widget on dashboard: %2").arg(action, *changeError)});
    }
    toolLog().info(
        QStringLiteral("%1 widget %2 on a dashboard")
            .arg(update ? QStringLiteral("Updated") : QStringLiteral("Created"), widget.id()));
    // widget_id is the final id, which can differ from the one sent if that was empty or in use on
    // another dashboard; a later update has to name this one.
    return ValueMap {{QStringLiteral("success"), true},
        {QStringLiteral("message"),
            update ? QStringLiteral("Widget updated successfully")
                   : QStringLiteral("Widget created successfully")},
        {QStringLiteral("widget_id"), widget.id()}, {QStringLiteral("dashboard_name"), target},
        {QStringLiteral("action"), action}, {QStringLiteral("widget_name"), widget.title()},
        {QStringLiteral("widget_type"), enumName(widget.view())}};
}

} // namespace

Value showWidgetTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    // Whatever showWidget throws is logged and answered as a failure map, so the caller gets a
    // reply in either case.
    try {
        return showWidget(registry, arguments);
    } catch (...) {
        const QString text = toolFailureText(std::current_exception());
        toolLog().error(QStringLiteral("Error showing widget"), text);
        return toolFailureReply(
            text, QStringLiteral("Failed to show widget: "), QStringLiteral("message_to_user"));
    }
}

Value createOrUpdateDashbaordWidgetTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    try {
        return createOrUpdateDashboardWidget(registry, arguments);
    } catch (...) {
        const QString text = toolFailureText(std::current_exception());
        toolLog().error(QStringLiteral("Error in create_or_update_dashboard_widget tool"), text);
        return toolFailureReply(
            text, QStringLiteral("Failed to create/update widget due to an internal error: "));
    }
}

// Runs twice for a shown widget: showWidget uses it to tell the assistant about a bad document,
// and buildWidgetFromVelmoraWidget to make the widget. A version error is caught here and handed
// back as a Failure like the others.
Result<VelmoraWidgetSpecV2> readShownWidget(const ValueMap &document)
{
    try {
        requireVersionTwo(document);
    } catch (...) {
        return Failure(toolFailureText(std::current_exception()));
    }
    Result<VelmoraWidgetSpecV2> read = VelmoraWidgetSpecV2::fromMap(document);
    if (read.isFailure())
        return Failure(QStringLiteral("FormatException: ") + read.error().message);
    // Each reading gives a new id, because widget controllers are keyed by id alone: a shown copy
    // would otherwise share the controller of a dashboard widget with the same id.
    VelmoraWidgetSpecV2 widget = read.value().copyWith({.id = newUuidV4()});
    // A chart without a metric draws nothing at all: said, instead of an empty card.
    if (widget.presentation() && widget.presentation()->view() == WidgetView::chart) {
        // The cast gives null both for missing data and for data of another kind; either counts as
        // having no metrics.
        const auto *query = dynamic_cast<const AnalyticsQueryData *>(widget.data().get());
        if (!query || query->metrics.empty())
            return Failure(QStringLiteral(
                "No chart was shown: a chart needs data, an analyticsQuery with at least one "
                "metric, and this one has none. Add the metrics to chart and call again."));
    }
    // The presentation is held as const, so the legend is switched off in a copy that replaces it.
    if (const auto *chart = dynamic_cast<const ChartPresentation *>(widget.presentation().get())) {
        ChartPresentation noLegend = chart->copyWith({.showLegend = false});
        widget = widget.copyWith(
            {.presentation = std::make_shared<const ChartPresentation>(std::move(noLegend))});
    }
    return widget;
}

int shownWidgetHeight(WidgetView view)
{
    // Pixel heights for the fixed-height box around a shown widget; a view without its own case
    // gets 200.
    switch (view) {
    case WidgetView::chart:
    case WidgetView::trainingSessionSamples:
        return 300;
    case WidgetView::statCard:
        return 120;
    case WidgetView::progressBar:
        return 150;
    case WidgetView::progressCalendar:
        return 250;
    case WidgetView::table:
        return 400;
    case WidgetView::sessionMap:
        return 350;
    case WidgetView::trainingSessionTemplate:
        return 260;
    default:
        return 200;
    }
}

QWidget *buildWidgetFromVelmoraWidget(ServiceRegistry &registry, const ValueMap &document)
{
    // Reads the document itself, so a bad one yields an error card, not null. Call it on the
    // interface thread; the widget it returns has no parent, and the caller must see to its
    // release, as holdWidget does.
    const Result<VelmoraWidgetSpecV2> widget = readShownWidget(document);
    if (widget.isFailure()) {
        toolLog().error(QStringLiteral("Error building widget from VelmoraWidget JSON"),
            widget.error().message);
        return errorCard(widget.error().message);
    }
    auto *box = new QWidget;
    box->setFixedHeight(shownWidgetHeight(widget.value().view()));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VelmoraWidgetContentV2(registry, widget.value(), false, {}, box));
    return box;
}

QString generateMarkdownSyntax(const QString &widgetId, const ValueMap &document)
{
    // The id moves into the brackets, and top-level x and y are dropped. For the id w1 and a
    // document {id: a, title: T}, the result is @@widget[w1] followed by a JSON object with title
    // T, version 2 and a 2x2 layout at 0,0.
    ValueMap embedded = document;
    embedded.remove(u"id");
    embedded.remove(u"x");
    embedded.remove(u"y");
    embedded.insert(QStringLiteral("version"), 2);
    if (embedded.value(u"title").isNull())
        embedded.insert(QStringLiteral("title"), QStringLiteral("Embedded Widget"));
    if (embedded.value(u"layout").isNull())
        embedded.insert(QStringLiteral("layout"),
            ValueMap {{QStringLiteral("x"), 0}, {QStringLiteral("y"), 0}, {QStringLiteral("z"), 0},
                {QStringLiteral("width"), 2}, {QStringLiteral("height"), 2}});
    return QStringLiteral("@@widget[") + widgetId + QStringLiteral("] ") + toJsonText(embedded);
}

VelmoraWidgetSpecV2 normalizeGeneratedWidgetTimeRanges(
    const VelmoraWidgetSpecV2 &document, const QString &label)
{
    if (document.view() != WidgetView::chart)
        return document;
    // The query's range wins: a widget set to 7 days with data over 30 comes out with 30. A query
    // without a range, or with an equal one, leaves the document unchanged and logs no warning.
    const auto *query = dynamic_cast<const AnalyticsQueryData *>(document.data().get());
    if (!query || !query->timeRange || *query->timeRange == document.timeRange())
        return document;
    getLogger("assistant")
        .warning(label
            + QStringLiteral(": Found conflicting chart time ranges; aligning widget.timeRange to "
                             "data.timeRange. widget.timeRange=%1, data.timeRange=%2")
                  .arg(document.timeRange().toString(), query->timeRange->toString()));
    return document.copyWith({.timeRange = *query->timeRange});
}

VelmoraWidgetSpecV2 ensureMandatoryDateColumn(const VelmoraWidgetSpecV2 &document)
{
    // dynamic_cast yields null for an absent or different object, so anything but a table over a
    // query with a named dataset is passed back as it came.
    const auto *table = dynamic_cast<const TablePresentation *>(document.presentation().get());
    const auto *query = dynamic_cast<const AnalyticsQueryData *>(document.data().get());
    if (!table || !query || !query->dataset)
        return document;
    QString column;
    if (*query->dataset == u"sleep")
        column = QStringLiteral("sleep.calendar_date");
    else if (*query->dataset == u"training")
        column = QStringLiteral("training.start_time");
    else
        return document;
    // Being present at any position is enough, so a second pass changes nothing. A missing column
    // goes first: for sleep, the columns [a, b] become [sleep.calendar_date, a, b].
    if (table->columns.contains(column))
        return document;
    QStringList columns = table->columns;
    columns.prepend(column);
    return document.copyWith({.presentation
        = std::make_shared<const TablePresentation>(table->copyWith({.columns = columns}))});
}

std::optional<int64_t> parseVelmoraWidgetSpecVersion(const Value &value)
{
    if (value.isInt())
        return value.toInt();
    // Cuts the fraction towards zero: 2.9 gives 2.
    if (value.isDouble())
        return int64_t(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        // Takes whole decimal numbers, with blanks around them allowed: " 2 " gives 2, while "2.0"
        // and "two" give no value.
        const qlonglong parsed = value.toString().trimmed().toLongLong(&ok, 10);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

int64_t normalizeVelmoraWidgetSpecVersionFromMap(const ValueMap &map)
{
    const Value &version = map.value(u"version");
    // No version means 2. A readable one is passed on as it is, so 3 comes back as 3, and refusing
    // it is left to the caller.
    if (version.isNull())
        return 2;
    if (const auto parsed = parseVelmoraWidgetSpecVersion(version))
        return *parsed;
    throw ToolFormatError(
        QStringLiteral("Invalid VelmoraWidgetSpecV2 \"version\" value: ") + textForm(version));
}

QString stripJsonComments(const QString &text)
{
    // One pass from left to right copies everything but comments. Quoted text is recognised and
    // copied whole, so the slashes in "a//b" do not start a comment.
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (i < n - 1 && text[i] == u'/' && text[i + 1] == u'/') {
            const qsizetype lineEnd = text.indexOf(u'\n', i);
            if (lineEnd < 0)
                break;
            out += u'\n';
            i = lineEnd + 1;
            continue;
        }
        if (i < n - 1 && text[i] == u'/' && text[i + 1] == u'*') {
            i += 2;
            bool closed = false;
            while (i < n - 1) {
                if (text[i] == u'*' && text[i + 1] == u'/') {
                    i += 2;
                    closed = true;
                    break;
                }
                // Line breaks inside a block comment are kept, so line numbers in later parse
                // errors still match the given text.
                if (text[i] == u'\n')
                    out += u'\n';
                ++i;
            }
            (void)closed; // unterminated: the last character is read as text
            continue;
        }
        if (text[i] == u'"') {
            out += text[i++];
            while (i < n) {
                const QChar c = text[i];
                // A backslash and the character after it are copied as a pair, so an escaped quote
                // does not end the string. After a lone backslash at the end of the text, i passes
                // n and both loops stop.
                if (c == u'\\') {
                    out += c;
                    if (i + 1 < n)
                        out += text[i + 1];
                    i += 2;
                    continue;
                }
                out += c;
                ++i;
                if (c == u'"')
                    break;
            }
            continue;
        }
        out += text[i++];
    }
    return out;
}

} // namespace velmora
