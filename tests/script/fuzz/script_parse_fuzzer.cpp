// Feeds arbitrary text to the script lexer, parser and formatter. A text that parses must format
// to text that parses to the same tree and formats to itself.

#include "models/script/formatter.h"
#include "models/script/parser.h"
#include "models/script/tree_dump.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace velmora::script;

namespace {

[[noreturn]] void fault(const char *what, const std::string &text, const std::string &detail)
{
    std::fprintf(stderr, "%s\n--- input\n%s\n--- detail\n%s\n", what, text.c_str(), detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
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
