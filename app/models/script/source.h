#pragma once

// Where script text comes from and how a compile error points into it.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::script {

// A piece of one program: a prelude and the user's text are separate segments, so the user's
// lines keep their own file name and numbers.
struct SourceSegment
{
    std::string_view text;
    std::string file = "main.dart";
    int firstLine = 1;
    // The library it belongs to ("package:sandbox/main.dart"); empty for a program of one library.
    std::string library = {};
};

// 1-based line and column; columns count UTF-16 code units, as the editor does.
struct SourcePos
{
    uint32_t line = 0;
    uint32_t column = 0;
    uint16_t file = 0; // index into the program's file names
};

struct CompileError
{
    std::string message;
    std::string fragment; // the offending token, cut at 40 characters
    std::string file;
    int line = 0;
    int column = 0;

    // CompileError: <message> at "<fragment>" (file <file>:<line>:<column>)
    std::string text() const;
};

// Larger programs are refused before lexing.
inline constexpr size_t kMaxSourceBytes = 1024 * 1024;
// Deeper expressions, blocks or types are refused, so that no text overflows the stack.
inline constexpr int kMaxNesting = 256;
// A value crossing between a run and its host may nest this many lists or maps, no more.
inline constexpr int kMaxHostValueDepth = 600;

} // namespace velmora::script
