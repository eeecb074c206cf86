#pragma once

#include "core/foundation/types/value.h"

#include <QString>

#include <optional>

namespace velmora {

enum class ExecutionErrorType {
    compileError,
    runtimeError,
    toolError,
    validationError,
    securityError
};
QString valueName(ExecutionErrorType type);

/// One failure of assistant-written code, placed in the assistant's own source.
struct StructuredError
{
    ExecutionErrorType type = ExecutionErrorType::runtimeError;
    QString message;
    std::optional<int> line;
    std::optional<int> column;
    std::optional<QString> codeSnippet;
    std::optional<QString> fixSuggestion;
    std::optional<QString> toolName;
    std::optional<ValueMap> metadata;

    /// "type" and "message" always, the rest only when present.
    ValueMap toJson() const;
    QString toString() const;
};

/// The structured reports of the code runner. Pure functions of their arguments.
namespace ErrorParser {
StructuredError parseValidationError(const QString &message);
/// `userLineOffset` is the number of generated lines before the user's first line: a line N of
/// the interpreter is the user's N - offset (1 when that is not positive).
StructuredError parseException(
    const QString &error, const QString &stackTrace, const QString &source, int userLineOffset);
StructuredError parseToolError(
    const QString &toolName, const QString &error, const std::optional<ValueMap> &metadata);
int mapLine(int line, int userLineOffset);
QString extractSnippet(const QString &source, int line);
} // namespace ErrorParser

} // namespace velmora
