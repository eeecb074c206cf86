#pragma once

// Parsing a script into its syntax tree. A program is one text or several segments read as one.

#include "models/script/source.h"
#include "models/script/syntax_tree.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::script {

class Program
{
public:
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    const NodeList<Import> &imports() const;
    // Top-level declarations in written order: FunctionDecl, VarDecl, Class, Enum.
    const NodeList<Node> &declarations() const;
    const std::string &fileName(uint16_t file) const;
    const std::string &libraryOf(uint16_t file) const; // the segment's library URI

    // Ids run from 0 to nodeCount() - 1.
    uint32_t nodeCount() const;

    struct Impl;

private:
    explicit Program(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
    friend struct ParserAccess;
};

struct ParseResult
{
    std::unique_ptr<Program> program; // null when `error` is set
    std::optional<CompileError> error;
};

ParseResult parseProgram(const std::vector<SourceSegment> &segments);
ParseResult parseProgram(std::string_view text, const std::string &file = "main.dart");

} // namespace velmora::script
