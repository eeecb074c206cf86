#pragma once

#include "core/foundation/types/value.h"
#include "views/agent_tools/code_errors.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class MCP;
class ServiceRegistry;
struct ToolCallGate;

/// A rule of the code check that the program breaks.
class ValidationError
{
public:
    static ValidationError blockedImport(const QString &import);
    static ValidationError blockedType(const QString &type);
    static ValidationError localFunctionNotSupported(const QString &name);

    QString message;
    QString kind; // "blocked_import", "blocked_type", "local_function"
};

namespace CodeValidation {
/// The first rule the text breaks, or none.
std::optional<ValidationError> validateCode(const QString &code);
QString enhanceCompileError(const QString &text);
} // namespace CodeValidation

/// One tool call made by a program.
struct ToolCallRecord
{
    QString toolName;
    ValueMap arguments;
    Value result; // null on failure
    std::optional<QString> error;
    std::chrono::microseconds executionTime {0};

    ValueMap toJson() const;
};

struct CodeExecutionResult
{
    Value returnValue;
    QStringList logs;
    std::vector<ToolCallRecord> toolCalls;
    QStringList errors;
    std::vector<StructuredError> structuredErrors;

    ValueMap toJson() const;
};

/// The bounds of one run.
struct CodeRunLimits
{
    std::chrono::milliseconds deadline {30'000};
    int maxToolCalls = 100;
    size_t heapBytes = size_t(256) << 20; // the worker's address space is bounded by it too
};

/// The program as it is compiled, and where the user's own lines start in it.
struct WrappedProgram
{
    QString text;
    int userLineOffset = 0; // generated lines before the user's first line
};
WrappedProgram wrapCodeWithBridges(const QString &code);
/// The generated tool functions of the prelude.
QString generateToolWrappers();

/// Runs one program against the registry's tools: validated, wrapped, compiled and run on a
/// thread of its own under the limits. Calls go through MCP.execute after the gate's approval;
/// "run_code" itself is refused. A cancelled gate stops the run. Never throws.
class SandboxedCodeExecutor
{
public:
    SandboxedCodeExecutor(const MCP &mcp, std::shared_ptr<const ToolCallGate> gate = {},
        std::optional<QString> conversationId = {}, CodeRunLimits limits = {});
    CodeExecutionResult execute(const QString &code);

private:
    const MCP &m_mcp;
    std::shared_ptr<const ToolCallGate> m_gate;
    std::optional<QString> m_conversationId;
    CodeRunLimits m_limits;
};

/// The "run_code" handler: the current call's gate and conversation are taken over.
Value runCodeTool(ServiceRegistry &registry, const ValueMap &arguments);
void registerAssistantCodeRunner(MCP &mcp, ServiceRegistry &registry);

} // namespace velmora
