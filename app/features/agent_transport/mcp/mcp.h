#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velmora {

/// A handler's failure told in its own words: the registry reports its text unchanged (other
/// exceptions read "Invalid argument(s): …" or "Exception: …").
class ToolTextError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A local tool: plain synchronous C++ called on a worker (a turn's thread or the code
/// runner's). Returns the reply envelope ("success", "error", "data", "metadata") or any other
/// JSON-like value, which is then the result; may throw, which fails the call.
using ToolHandler = std::function<Value(const ValueMap &arguments)>;
/// Handlers that take the place of registered ones for the calls of one chat.
using ToolOverrides = std::map<QString, ToolHandler>;

/// The name a call is served under: a leading "mcp." dropped.
QString servedToolName(const QString &toolName);
/// The arguments the handler gets: an inner "arguments" map when the call wraps one, else the
/// call's own. Whatever decides on a call reads these, never the wrapper.
const ValueMap &servedToolArguments(const ValueMap &arguments);
/// What a call runs as: the name it is served under and the arguments its handler gets. The
/// card that asks the user, the decision whether to ask and the handler all take this.
struct ServedToolCall
{
    QString toolName;
    ValueMap arguments;
};
ServedToolCall servedToolCall(const QString &toolName, const ValueMap &arguments);
/// The override that serves a call of that name, or an empty function.
ToolHandler servedToolOverride(const QString &toolName, const ToolOverrides *overrides);

/// What the turn of a served call lets the calls a tool makes itself (the code runner's) do:
/// ask the user exactly as the turn asks, and learn that the turn was cancelled.
struct ToolCallGate
{
    /// Blocks until decided; false when the user rejects the call or the turn ends. `withdrawn`
    /// turns true once the caller no longer waits for the answer (its program stopped): the
    /// question is taken back and the call refused.
    std::function<bool(
        const QString &toolName, const ValueMap &arguments, const std::function<bool()> &withdrawn)>
        approve;
    std::function<bool()> isCancelled;
    /// The turn's own handlers: a call from code is served by them as the turn's calls are.
    ToolOverrides overrides;
};

/// One requested tool call.
struct ToolCall
{
    QString toolName; // as the caller gives it; a leading "mcp." is allowed
    ValueMap arguments;
    std::optional<QString> toolCallId = {};
    /// The conversation whose turn made the call; none for calls outside a turn.
    std::optional<QString> conversationId = {};
    /// The turn's gate, handed to the handler; none outside a turn.
    std::shared_ptr<const ToolCallGate> gate = {};
    /// The assistant message the turn fills; none outside a turn.
    std::optional<QString> messageId = {};

    ValueMap toJson() const;
    /// "ToolCall(toolName: <name>, arguments: <arguments>)"; holds argument values, never for
    /// logs.
    QString toString() const;
};

/// The outcome of one call: successful exactly when error is absent.
struct ToolExecutionResult
{
    QString toolName; // the call's own, prefix included
    Value data; // null: none
    std::optional<QString> error;
    DateTime timestamp;
    std::optional<ValueMap> metadata;
    ValueMap arguments; // before unwrapping
    std::optional<QString> toolCallId;

    bool isSuccess() const { return !error.has_value(); }
    /// "tool_name", "result", "error" (always), "timestamp", "success", then "metadata",
    /// "arguments" and "tool_call_id" ("metadata" and the id only when present).
    ValueMap toJson() const;
    static Value makeJsonEncodable(const Value &value);
};

/// The conversation of the call the current thread's handler serves, so a tool can address
/// what it shows to that chat; none outside a handler or for a call without one.
std::optional<QString> currentToolCallConversation();
/// The assistant message of that call's turn, so what it shows lands on that message.
std::optional<QString> currentToolCallMessage();
/// The gate of the call the current thread's handler serves; none outside a turn.
std::shared_ptr<const ToolCallGate> currentToolCallGate();

/// The tool registry: runs a named local tool and always ends in a result. Register every tool
/// before the first call; execute is thread-safe afterwards.
/// The most a tool's answer may hold, counted as its texts' UTF-16 bytes and a little per value.
inline constexpr qsizetype kMaxToolAnswerBytes = qsizetype(16) << 20;

class MCP
{
public:
    explicit MCP(Logger &logger = getLogger("assistant"));

    /// Adds or replaces the handler of a name; the first registration keeps its place.
    void registerTool(const QString &name, ToolHandler handler);
    /// The handler of a name, or an empty function.
    ToolHandler getTool(const QString &name) const;
    QStringList toolNames() const;

    /// Never throws. An unknown tool, a reply with "success" false, a throwing handler and,
    /// with a time limit, a handler that overruns it all give a result with error set. Without
    /// a limit (the registry sets none of its own) the handler runs on the calling thread; with
    /// one it runs on a thread of its own, and an overrun handler finishes there unheard.
    ToolExecutionResult execute(const ToolCall &call, const ToolOverrides *toolOverrides = nullptr,
        std::optional<std::chrono::milliseconds> timeLimit = std::nullopt) const;

private:
    std::vector<std::pair<QString, ToolHandler>> m_tools;
    Logger &m_log;
};

} // namespace velmora
