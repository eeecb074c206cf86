/*
 * Gives the assistant's tools a shared way to read arguments, report failures and reach the
 * interface thread. Helpers signal a refusal by throwing; a tool's outermost catch passes the
 * exception to toolFailureText, and toolFailureReply turns that text into the map sent back. Work
 * on widgets goes through runOnInterfaceThread when the tool needs the outcome and through
 * postToInterfaceThread when it does not.
 */
#include "views/agent_tools/tool_support.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "stores/database/velmora_database.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace velmora {

Logger &toolLog()
{
    return getLogger("assistant");
}

std::shared_ptr<VelmoraDatabase> databaseOf(ServiceRegistry &registry)
{
    auto database = registry.tryFind<VelmoraDatabase>();
    if (!database)
        throw ToolFailure(QStringLiteral("The database is not available"));
    return database;
}

ToolArgumentError::ToolArgumentError(const QString &message)
    : std::invalid_argument(message.toStdString())
{
}

ToolFormatError::ToolFormatError(const QString &message)
    : ToolTextError((QStringLiteral("FormatException: ") + message).toStdString())
{
}

ToolFailure::ToolFailure(const QString &message) : ToolTextError(message.toStdString())
{
}

QString toolFailureText(const std::exception_ptr &failure)
{
    // The order of the handlers decides the wording: the narrower types stand before
    // std::exception, which would put "Exception: " in front of a text that a ToolFailure wants
    // passed on unchanged.
    try {
        std::rethrow_exception(failure);
    } catch (const ToolArgumentError &e) {
        return QStringLiteral("Invalid argument(s): ") + QString::fromUtf8(e.what());
    } catch (const ToolTextError &e) {
        return QString::fromUtf8(e.what());
    } catch (const std::invalid_argument &e) {
        return QStringLiteral("Invalid argument(s): ") + QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Exception: unknown failure");
    }
}

ValueMap toolFailureReply(const QString &text, const QString &prefix, const QString &messageKey)
{
    ValueMap reply {{QStringLiteral("success"), false}, {QStringLiteral("error"), text}};
    reply.insert(messageKey, prefix + text);
    return reply;
}

QString jsonTypeName(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Bool:
        return QStringLiteral("boolean");
    case Value::Type::Int:
    case Value::Type::Double:
        return QStringLiteral("number");
    case Value::Type::String:
    // JSON has no date type, so a date-time counts as a string here.
    case Value::Type::DateTime:
        return QStringLiteral("string");
    case Value::Type::List:
        return QStringLiteral("array");
    case Value::Type::Map:
        return QStringLiteral("object");
    }
    return QStringLiteral("unknown");
}

QString textForm(const Value &value)
{
    if (value.isString())
        return value.toString();
    if (value.isNull())
        return QStringLiteral("null");
    return value.toDisplayString();
}

void throwIfFailed(const VoidResult &result)
{
    if (result.isFailure())
        throw ToolFailure(result.error().message);
}

std::optional<QString> optionalText(const ValueMap &arguments, const QString &key)
{
    const Value &value = arguments.value(key);
    // Null means not given; a wrong type throws instead of being converted, so a widget_id of 5
    // fails with "widget_id must be a string, got: number".
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw ToolFailure(key + QStringLiteral(" must be a string, got: ") + jsonTypeName(value));
    return value.toString();
}

std::optional<bool> optionalBool(const ValueMap &arguments, const QString &key)
{
    const Value &value = arguments.value(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isBool())
        throw ToolFailure(key + QStringLiteral(" must be a boolean, got: ") + jsonTypeName(value));
    return value.toBool();
}

bool isInterfaceThread()
{
    auto *app = QCoreApplication::instance();
    // Without an application object the current thread counts as the interface thread, so
    // runOnInterfaceThread calls the work directly and does not queue it on a null receiver.
    return !app || QThread::currentThread() == app->thread();
}

void runOnInterfaceThread(const std::function<void()> &work)
{
    // Must come first: a blocking queued call made from the receiver's own thread would deadlock.
    if (isInterfaceThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::BlockingQueuedConnection);
}

void postToInterfaceThread(std::function<void()> work)
{
    // With no application there is no event loop to queue on, and the work is dropped.
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace velmora
