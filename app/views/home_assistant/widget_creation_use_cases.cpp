/*
 * Turns a user's sentence into a dashboard widget through a backend call, either from scratch or
 * as a changed copy of an existing one. Both use cases run their work inside guardedCall, which
 * refuses blank input and turns exceptions into a failure result. The reply goes through
 * readReplyWidget, which yields either a widget document or a failure, and a document then has its
 * time ranges normalised and gets a new id and position from placedWithNewId. Nothing is stored
 * here: the finished widget is handed back to the caller. The two helpers at the end also serve
 * the widget dialog's assistant.
 */
#include "views/home_assistant/widget_creation_use_cases.h"

#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/types/json.h"
#include "core/foundation/utils/enum_parsing.h"
#include "features/agent_transport/api/widget_generation_api_service.h"
#include "views/agent_tools/widget_tools.h"
#include "views/home_assistant/widget_reply_checks.h"

#include <QUuid>

#include <exception>

namespace velmora {
namespace {

const QString kWidgetTool = QStringLiteral("create_or_update_dashboard_widget");

WidgetCreationFailure fail(WidgetCreationFailureKind kind, QString message)
{
    return WidgetCreationFailure {kind, std::move(message)};
}

// The widget document of a reply, checked and read; the caller normalises and places it.
std::variant<VelmoraWidgetSpecV2, WidgetCreationFailure> readReplyWidget(
    const WidgetToolReply &reply, Logger &log, const QString &prefix)
{
    using K = WidgetCreationFailureKind;
    // The checks run from the envelope inwards: error flag, reply type, tool name, arguments, then
    // the widget itself. Each one returns, so the later steps can rely on what the earlier ones
    // established.
    if (reply.isError()) {
        // The server's text may repeat the user's words: the user sees it, the log does not.
        log.warning(prefix + QStringLiteral("API returned an error"));
        return fail(K::apiError, reply.message.value_or(tx(l10n::achUnknownApiError)));
    }
    if (!reply.isToolInstruction()) {
        // The type comes from the server, so the log takes at most 64 characters of it.
        log.error(prefix + QStringLiteral("Unexpected response type: ") + reply.type.left(64));
        return fail(K::apiError, tx(l10n::achUnexpectedReply));
    }
    // A reply without a tool name fails this test too and is reported as "null".
    if (reply.tool.value_or(QString()) != kWidgetTool) {
        const QString tool = reply.tool.value_or(QStringLiteral("null"));
        log.error(prefix + QStringLiteral("Unexpected tool: ") + tool.left(64));
        return fail(K::apiError, tx(l10n::achUnexpectedTool).arg(tool));
    }
    if (!reply.arguments) {
        log.error(prefix + QStringLiteral("No arguments in response"));
        return fail(K::apiError, tx(l10n::achNoWidgetData));
    }
    const Value &raw = reply.arguments->value(u"velmora_widget");
    // Shows the same text as missing arguments above, but counts as widgetParsing rather than
    // apiError.
    if (raw.isNull()) {
        log.error(prefix + QStringLiteral("No velmora_widget in arguments"));
        return fail(K::widgetParsing, tx(l10n::achNoWidgetData));
    }
    ValueMap map;
    // The widget may arrive as a map or as a string holding JSON; both end up in map.
    if (raw.isString()) {
        const Result<Value> decoded = parseJson(raw.toString());
        QString error;
        // The failure test must come first, because decoded.value() is read only once parsing has
        // succeeded. The string "[1, 2]" parses well but is no map, so it gets the type message.
        if (decoded.isFailure())
            error = QStringLiteral("FormatException: ") + decoded.error().message;
        else if (!decoded.value().isMap())
            error = QStringLiteral("type '") + widgetValueTypeName(decoded.value())
                + QStringLiteral("' is not a subtype of type 'Map<String, dynamic>'");
        if (!error.isEmpty()) {
            log.error(prefix + QStringLiteral("Failed to parse widget JSON"), error);
            return fail(K::widgetParsing, tx(l10n::achWidgetParseFailed).arg(error));
        }
        map = decoded.value().toMap();
    } else if (raw.isMap()) {
        map = raw.toMap();
    } else {
        log.error(
            prefix + QStringLiteral("Invalid widget data format: ") + widgetValueTypeName(raw));
        return fail(K::widgetParsing, tx(l10n::achInvalidWidgetData).arg(widgetValueTypeName(raw)));
    }
    // asNumber() gives an optional, so a version with no numeric value compares unequal to 2.0 and
    // is refused along with other numbers such as 1 or 3.
    if (map.value(u"version").asNumber() != std::optional<double>(2.0))
        return fail(K::widgetParsing, tx(l10n::achUnsupportedWidgetVersion));
    // An exception thrown while reading is not caught here; it travels up to guardedCall, which
    // both callers run inside.
    return VelmoraWidgetSpecV2::read(map);
}

// The steps both use cases take around their own call: the empty input refused, any exception
// reported as an unexpected error.
template<typename Call>
WidgetCreationResult guardedCall(
    Logger &log, const QString &prefix, const QString &userInput, Call &&call)
{
    // Trimming serves this test alone: "   " is refused, while " steps " goes on to the backend
    // with its spaces.
    if (userInput.trimmed().isEmpty())
        return fail(WidgetCreationFailureKind::validation, tx(l10n::achEmptyInput));
    try {
        return call();
    } catch (...) {
        // Has to stay inside the catch block, since the helper rethrows the current exception to
        // read it.
        const QString text = currentExceptionText(QStringLiteral("unknown exception"));
        log.error(prefix + QStringLiteral("Unexpected error"), text);
        // The kind is network whatever was thrown, so a document that fails to read by exception
        // is also reported as network, not widgetParsing.
        return fail(WidgetCreationFailureKind::network, tx(l10n::achUnexpectedError).arg(text));
    }
}

// A new id and the place the user chose: lane, section, the order within it and, for a new
// widget, its view's default size.
VelmoraWidgetSpecV2 placedWithNewId(VelmoraWidgetSpecV2 widget, int64_t lane, int64_t section,
    std::optional<int64_t> order, const std::optional<VelmoraWidgetDimensions> &size, Logger &log,
    const QString &prefix)
{
    // Replaces whatever id the reply carried, so the result does not share the id of a copied
    // source widget.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    log.debug(prefix + QStringLiteral("Creating widget with ID: ") + id);
    // Lane becomes x, section y and order z: lane 1, section 2, order 3 gives x 1, y 2, z 3.
    // Without an order, z is left out of the changes.
    WidgetLayout::Changes layout;
    layout.x = lane;
    layout.y = section;
    if (size) {
        layout.width = size->width;
        layout.height = size->height;
        layout.smallScreenWidth = size->smallScreenWidth;
        layout.smallScreenHeight = size->smallScreenHeight;
    }
    if (order)
        layout.z = *order;
    VelmoraWidgetSpecV2::Changes changes;
    changes.id = id;
    // Built on the widget's own layout, so the changes are laid over what the reply said.
    changes.layout = widget.layout().copyWith(layout);
    widget = widget.copyWith(changes);
    log.info(prefix + QStringLiteral("Successfully created widget: ") + id);
    return widget;
}

} // namespace

// The logger is held by reference and must outlive the use case. The service may be null; call()
// checks for that.
GenerateWidgetUseCase::GenerateWidgetUseCase(
    std::shared_ptr<const WidgetGenerateApiService> service, Logger &logger)
    : m_service(std::move(service)), m_log(logger)
{
}

WidgetCreationResult GenerateWidgetUseCase::call(const GenerateWidgetParams &params) const
{
    const QString prefix = QStringLiteral("GenerateWidgetUseCase: ");
    // The lambda can capture by reference because guardedCall runs it before returning.
    return guardedCall(m_log, prefix, params.userInput, [&]() -> WidgetCreationResult {
        if (!m_service)
            return fail(WidgetCreationFailureKind::network,
                tx(l10n::achUnexpectedError)
                    .arg(QStringLiteral("the widget generation service is not registered")));
        ValueList context;
        // Attachment references can be null; those are skipped.
        for (const AgentAttachmentRef &a : params.attachments)
            if (a)
                context.push_back(a->toContextJson());
        // With no usable attachment the context is sent as absent, not as an empty list.
        const WidgetGenerateResponse reply = m_service->generateWidget(
            context.empty() ? std::nullopt : std::optional<ValueList>(context), params.userInput);
        auto read = readReplyWidget(reply, m_log, prefix);
        if (auto *failure = std::get_if<WidgetCreationFailure>(&read))
            return *failure;
        VelmoraWidgetSpecV2 widget = normalizeGeneratedWidgetTimeRanges(
            std::get<VelmoraWidgetSpecV2>(read), QStringLiteral("GenerateWidgetUseCase"));
        // Comes before placement, so the default size below is looked up for the view of the
        // finished document.
        widget = ensureMandatoryDateColumn(widget);
        return placedWithNewId(widget, params.laneIndex, params.sectionIndex, params.order,
            VelmoraWidgetSpecV2::getDefaultDimensions(widget.view()), m_log, prefix);
    });
}

CopyWidgetWithAdditionsUseCase::CopyWidgetWithAdditionsUseCase(
    std::shared_ptr<const WidgetCopyApiService> service, Logger &logger)
    : m_service(std::move(service)), m_log(logger)
{
}

WidgetCreationResult CopyWidgetWithAdditionsUseCase::call(const CopyWidgetParams &params) const
{
    const QString prefix = QStringLiteral("CopyWidgetWithAdditionsUseCase: ");
    return guardedCall(m_log, prefix, params.userInput, [&]() -> WidgetCreationResult {
        if (!m_service)
            return fail(WidgetCreationFailureKind::network,
                tx(l10n::achUnexpectedError)
                    .arg(QStringLiteral("the widget copy service is not registered")));
        // The input's size only: its text is the user's.
        m_log.debug(prefix + QStringLiteral("Calling API with input of ")
            + QString::number(params.userInput.size()) + QStringLiteral(" characters for widget ")
            + params.sourceWidget.id());
        // The whole source widget goes along with the request, so the backend has the full
        // document to change.
        const WidgetCopyResponse reply
            = m_service->copyWidget(params.userInput, params.sourceWidget.toMap());
        auto read = readReplyWidget(reply, m_log, prefix);
        if (auto *failure = std::get_if<WidgetCreationFailure>(&read))
            return *failure;
        // No size is passed, so width and height are not overridden here, unlike for a generated
        // widget, which gets its view's defaults.
        return placedWithNewId(
            normalizeGeneratedWidgetTimeRanges(std::get<VelmoraWidgetSpecV2>(read),
                QStringLiteral("CopyWidgetWithAdditionsUseCase")),
            params.laneIndex, params.sectionIndex, params.order, std::nullopt, m_log, prefix);
    });
}

// Shared with the dialog's tool handler, so both name a wrong type in the same words.
QString widgetValueTypeName(const Value &value)
{
    return widgetJsonTypeName(value, true);
}

QString currentExceptionText(const QString &unknown)
{
    // A bare throw raises the exception being handled again so that its type can be matched. With
    // none in flight it would end the program through std::terminate.
    try {
        throw;
    } catch (const std::exception &e) {
        // The text is copied into a QString, so it stays valid after the exception object is gone.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return unknown;
    }
}

} // namespace velmora
