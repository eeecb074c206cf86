#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/agent_transport/mcp/mcp.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velmora {

class Logger;
class ServiceRegistry;
class VelmoraDatabase;

/// The tools' logger ("assistant"): tool names, ids and counts only.
Logger &toolLog();
/// The registered relational store, or a ToolFailure.
std::shared_ptr<VelmoraDatabase> databaseOf(ServiceRegistry &registry);

/// A refused argument; its text form is "Invalid argument(s): <message>".
class ToolArgumentError : public std::invalid_argument
{
public:
    explicit ToolArgumentError(const QString &message);
};

/// A document that cannot be read; its text form is "FormatException: <message>".
class ToolFormatError : public ToolTextError
{
public:
    explicit ToolFormatError(const QString &message);
};

/// A failure told in its own words (a wrong argument type, a store's message).
class ToolFailure : public ToolTextError
{
public:
    explicit ToolFailure(const QString &message);
};

/// The text form of a caught failure: "Invalid argument(s): …", "FormatException: …",
/// "Exception: …" for any other exception, a ToolFailure's own text.
QString toolFailureText(const std::exception_ptr &failure);

/// {"success": false, "error": text, messageKey: prefix + text}.
ValueMap toolFailureReply(const QString &text, const QString &prefix,
    const QString &messageKey = QStringLiteral("message"));

/// The JSON name of a value's type: "null", "boolean", "number", "string", "array", "object".
QString jsonTypeName(const Value &value);
/// Text as it is, numbers and flags as written, anything else as its display text.
QString textForm(const Value &value);

/// The value of a failed store read, or a ToolFailure with its message.
template<typename T> T valueOrThrow(Result<T> result)
{
    if (result.isFailure())
        throw ToolFailure(result.error().message);
    return std::move(result).value();
}
void throwIfFailed(const VoidResult &result);

/// An optional text argument: none when absent or null; a ToolFailure when it is no text.
std::optional<QString> optionalText(const ValueMap &arguments, const QString &key);
/// An optional flag argument: none when absent or null; a ToolFailure when it is no flag.
std::optional<bool> optionalBool(const ValueMap &arguments, const QString &key);

/// Runs work on the interface thread and returns when it has run: at once when called there,
/// else through the event loop (the caller waits, the interface never does).
void runOnInterfaceThread(const std::function<void()> &work);
/// Hands work to the interface thread without waiting.
void postToInterfaceThread(std::function<void()> work);
bool isInterfaceThread();

} // namespace velmora
