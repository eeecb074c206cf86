// The script language: tokens, syntax tree, compile errors, the formatter and the interpreter.
// Plain C++; the sandbox builds on it.
#pragma once

// Lays a script out in the one fixed style: two-space indent, 80 columns, one statement a line,
// opening braces on their line, long or comma-ended lists one item a line, at most one blank
// line. Comments stay where they were; formatting formatted text changes nothing.

#include "models/script/source.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::script {

struct FormatResult
{
    std::string text; // the input unchanged when `error` is set
    std::optional<CompileError> error;
};

FormatResult formatSource(std::string_view text, const std::string &file = "main.dart");

} // namespace velmora::script
