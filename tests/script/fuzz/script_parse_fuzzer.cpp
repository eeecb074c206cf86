// Feeds arbitrary text to the script lexer, parser and formatter. A text that parses must format
// to text that parses to the same tree and formats to itself; lexing it line by line must give
// the tokens of the whole text.

#include "core/script/formatter.h"
#include "core/script/lexer.h"
#include "core/script/parser.h"
#include "core/script/tree_dump.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace velmora::script;

namespace {

[[noreturn]] void fault(const char *what, const std::string &text, const std::string &detail)
{
    std::fprintf(stderr, "%s\n--- input\n%s\n--- detail\n%s\n", what, text.c_str(), detail.c_str());
    std::abort();
}

void checkLineByLine(std::string_view text)
{
    const std::vector<Token> whole = lexText(text);
    LexState state;
    std::vector<Token> lines;
    size_t start = 0;
    uint32_t number = 1;
    while (true) {
        size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const size_t first = lines.size();
        lexLine(text.substr(start, end - start), number, state, lines);
        for (size_t k = first; k < lines.size(); ++k)
            lines[k].offset += uint32_t(start);
        if (end >= text.size())
            break;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
        ++number;
    }
    if (lines.size() != whole.size())
        fault("line-by-line lexing differs", std::string(text), "token count");
    for (size_t k = 0; k < whole.size(); ++k) {
        const Token &a = whole[k];
        const Token &b = lines[k];
        if (a.type != b.type || a.offset != b.offset || a.length != b.length || a.line != b.line
            || a.column != b.column || a.aux != b.aux)
            fault("line-by-line lexing differs", std::string(text), std::to_string(k));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    checkLineByLine(text);
    const ParseResult first = parseProgram(text);
    if (first.error) {
        (void)first.error->text();
        return 0;
    }
    const FormatResult formatted = formatSource(text);
    if (formatted.error)
        fault("formatting refused a text that parses", text, formatted.error->text());
    const ParseResult second = parseProgram(formatted.text);
    if (second.error)
        fault("formatted text does not parse", text, formatted.text + "\n" + second.error->text());
    if (dumpTree(*first.program) != dumpTree(*second.program))
        fault("formatting changed the tree", text, formatted.text);
    const FormatResult again = formatSource(formatted.text);
    if (again.error || again.text != formatted.text)
        fault("formatting is not idempotent", text, formatted.text + "\n---\n" + again.text);
    return 0;
}
