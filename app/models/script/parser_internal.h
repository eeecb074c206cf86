#pragma once

// What the formatter needs from a parse besides the tree: the tokens with comments, and the part
// each token plays where its spelling alone does not say (a block's brace, a generic's angle).

#include "models/script/lexer.h"
#include "models/script/parser.h"

#include <cstdint>
#include <vector>

namespace velmora::script::detail {

enum class Role : uint8_t {
    None,
    BlockOpen, // { of a body or block: its contents go on their own lines
    BlockClose,
    SwitchOpen, // { of a switch: cases indent their statements
    CaseKeyword, // case / default inside a switch
    CaseColon,
    LabelColon,
    TypeArgOpen,
    TypeArgClose,
    Prefix,
    Postfix,
    Nullable,
    TernaryQuestion,
    TernaryColon,
    NullAwareIndex, // the ? of a?[i]
    ForSemicolon,
    DoWhile,
    AnnotationEnd,
    IsBang, // the ! of is!
    TryPart, // on after a try block
    EnumClose, // } of an enum: a declaration ends there
    InitializerColon,
    InitializerComma,
    OperatorName, // the symbol after `operator`
    ParameterGroupClose, // ] or } of optional parameters: no comma may follow
};

struct FormatInput
{
    std::vector<Token> tokens; // comments included
    std::vector<Role> roles; // one per token
};

// Parses `text` as one file, filling `input` and returning the program or the error.
ParseResult parseWithRoles(std::string_view text, const std::string &file, FormatInput &input);

} // namespace velmora::script::detail
