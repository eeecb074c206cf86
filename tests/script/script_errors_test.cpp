// Broken and unsupported programs: one compile error each, at the right place, in the form the
// assistant's error reports read.

#include "models/script/formatter.h"
#include "models/script/parser.h"

#include <gtest/gtest.h>

#include <regex>

using namespace velmora::script;

namespace {

// One row of the table: a program and the single error it must give. Lines and columns count from
// 1, and fragment is the piece of source that the error quotes.
struct BadProgram
{
    const char *name;
    std::string text;
    std::string message;
    int line;
    int column;
    std::string fragment;
};

// The brackets are balanced, nestedErrors(2) being "var x = [[]];", so depth is the only thing
// wrong with the program.
std::string nestedErrors(size_t depth)
{
    return "var x = " + std::string(depth, '[') + std::string(depth, ']') + ";\n";
}

// The position depends on the kind of fault. A missing ')' is reported at the token found in its
// place, a missing '}' at the brace left open, and a missing ';' at the end of the text at the
// last token, as no other follows. An unterminated string is reported where it starts.
std::vector<BadProgram> badPrograms()
{
    // The rows for deep nesting expect the error at level 257. In NestedBrackets the first '[' is
    // in column 9, so the one that goes too deep is in column 9 + 256 = 265. The depth of 100000
    // also shows that the parser gives up there instead of exhausting the stack.
    return {
        {"UnterminatedString", "void main() {\n  var s = 'abc;\n}\n", "Unterminated string", 2, 11,
            "'abc;"},
        {"UnterminatedTripleString", "var a = 1;\nvar s = '''abc\n\nmore", "Unterminated string", 2,
            9, "'''abc"},
        {"UnterminatedInterpolation", "var s = 'a ${b + 1';\n", "Unterminated string", 1, 9, "'a "},
        {"UnterminatedComment", "var a = 1;\n/* never /* closed */\n", "Unterminated comment", 2, 1,
            "/* never /* closed */"},
        {"MissingBrace", "void main() {\n  if (true) {\n    print(1);\n}\n",
            "Can't find '}' to match '{'", 1, 13, "{"},
        {"MissingParen", "void main() {\n  print(1;\n}\n", "Expected ')'", 2, 10, ";"},
        {"StrayToken", "void main() {\n  var x = 1 );\n}\n", "Expected ';'", 2, 13, ")"},
        {"StrayBrace", "void main() {}\n}\n", "Expected a declaration", 2, 1, "}"},
        {"MissingSemicolonAtEnd", "void main() {\n  return 1", "Expected ';' after this", 2, 10,
            "1"},
        {"StrayCharacter", "var x = 1 # 2;\n", "Expected ';'", 1, 11, "#"},
        {"SymbolLiteral", "var x = #foo;\n", "Symbol literal is not supported", 1, 9, "#"},
        {"UnexpectedCharacter", "var x = 1 \xC2\xA7 2;\n", "Unexpected character", 1, 11,
            "\xC2\xA7"},
        {"BadNumber", "var x = 12abc;\n", "Malformed number", 1, 9, "12abc"},
        {"EscapedLineBreak", "var s = '''a\\\nb''';\n", "Invalid escape sequence", 1, 9, "'''a\\"},
        {"BadEscape", "var s = 'a\\x4';\n", "Invalid escape sequence", 1, 9, "'a\\x4'"},
        {"HugeInteger", "var n = 99999999999999999999;\n", "Integer literal is too large", 1, 9,
            "99999999999999999999"},
        {"MixedLiteral", "var m = {1, 'a': 2};\n",
            "A literal cannot mix map entries and set elements", 1, 18, "2"},
        {"SetWithEntry", "var s = <int>{'a': 2};\n", "A set literal cannot hold map entries", 1, 9,
            "<"},
        {"ListWithEntry", "var l = [1, 'a': 2];\n", "A list cannot hold a map entry", 1, 16, ":"},
        {"NotAssignable", "void f() {\n  1 = 2;\n}\n", "This cannot be assigned to", 2, 5, "="},
        {"LateImport", "import 'dart:math';\nvar a = 1;\nimport 'dart:convert';\n",
            "Imports must come before the declarations", 3, 1, "import"},
        {"Mixin", "mixin Flying {}\n", "Mixin is not supported", 1, 1, "mixin"},
        {"WithClause", "class A extends B with C {}\n", "Mixin is not supported", 1, 19, "with"},
        {"Extension", "extension on int {}\n", "Extension is not supported", 1, 1, "extension"},
        {"Late", "void main() {\n  late int x;\n}\n", "late is not supported", 2, 3, "late"},
        {"LateField", "class A {\n  late final int x;\n}\n", "late is not supported", 2, 3, "late"},
        {"RecordExpression", "var r = (1, 2);\n", "Record is not supported", 1, 9, "("},
        {"RecordType", "(int, int) pair() => throw 1;\n", "Record is not supported", 1, 1, "("},
        {"PatternDeclaration", "void f() {\n  var (a, b) = g();\n}\n", "Pattern is not supported",
            2, 7, "("},
        {"PatternCase", "void f(x) {\n  switch (x) {\n    case int y:\n      break;\n  }\n}\n",
            "Pattern is not supported", 3, 5, "case"},
        {"IfCase", "void f(x) {\n  if (x case 1) {}\n}\n", "Pattern is not supported", 2, 9,
            "case"},
        {"SwitchExpression", "var y = switch (x) { _ => 1 };\n",
            "Switch expression is not supported", 1, 9, "switch"},
        {"SyncStar", "Iterable<int> f() sync* {}\n", "sync* is not supported", 1, 19, "sync"},
        {"AsyncStar", "Stream<int> f() async* {}\n", "async* is not supported", 1, 17, "async"},
        {"Typedef", "typedef F = void Function();\n", "typedef is not supported", 1, 1, "typedef"},
        {"Part", "part 'other.dart';\n", "part is not supported", 1, 1, "part"},
        {"Export", "export 'other.dart';\n", "export is not supported", 1, 1, "export"},
        {"NestedBrackets", nestedErrors(100000), "Nesting too deep", 1, 9 + 256, "["},
        {"NestedParentheses",
            "var x = " + std::string(100000, '(') + "1" + std::string(100000, ')') + ";",
            "Nesting too deep", 1, 9 + 256, "("},
        {"NestedBlocks", "void f() " + std::string(100000, '{') + std::string(100000, '}'),
            "Nesting too deep", 1, 10 + 256, "{"},
        {"NestedTypes",
            [] {
                // Each "List<" is five characters wide with its '<' in the fifth, so the 257th '<'
                // is in column 5 + 256 * 5 = 1285.
                std::string s;
                for (int k = 0; k < 100000; ++k)
                    s += "List<";
                return s + "int" + std::string(100000, '>') + " x;";
            }(),
            "Nesting too deep", 1, 5 + 256 * 5, "<"},
        {"LongChain",
            "var x = 1" +
                [] {
                    // A chain of operators has no brackets but still counts as nesting. The first
                    // '+' is in column 10 and each further one two columns on, so the 257th is in
                    // column 522.
                    std::string s;
                    for (int k = 0; k < 100000; ++k)
                        s += "+1";
                    return s;
                }()
                + ";",
            "Nesting too deep", 1, 10 + 2 * 256, "+"},
        {"NestedPrefix", "var x = " + std::string(100000, '!') + "a;", "Nesting too deep", 1,
            9 + 256, "!"},
    };
}

class BadPrograms : public ::testing::TestWithParam<BadProgram>
{
};

TEST_P(BadPrograms, GiveOneCompileErrorAtTheFault)
{
    const BadProgram &c = GetParam();
    const ParseResult r = parseProgram(c.text, "main.dart");
    ASSERT_TRUE(r.error) << "parsed although broken";
    EXPECT_FALSE(r.program);
    EXPECT_EQ(r.error->message, c.message);
    EXPECT_EQ(r.error->line, c.line);
    EXPECT_EQ(r.error->column, c.column);
    EXPECT_EQ(r.error->fragment, c.fragment);
    EXPECT_EQ(r.error->file, "main.dart");

    // The report parser's pattern reads all five parts back.
    static const std::regex pattern(
        R"re((?:CompileError:\s*)?(.+?)\s+at\s+"(.+?)"\s+\(file\s+(.+?):(\d+):(\d+)\))re");
    // The text must be a named string, because the matches in m point into it. In the pattern '.'
    // matches no line break, so message and fragment must each stay on one line; the fragment of
    // UnterminatedTripleString therefore ends at '''abc.
    const std::string text = r.error->text();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, pattern)) << text;
    // The pattern treats the prefix as optional, so its presence at the very start is checked
    // separately. rfind with position 0 looks nowhere else.
    EXPECT_EQ(text.rfind("CompileError: ", 0), 0u);
    EXPECT_EQ(m[1].str(), c.message);
    EXPECT_EQ(m[2].str(), c.fragment);
    EXPECT_EQ(m[3].str(), "main.dart");
    EXPECT_EQ(std::stoi(m[4].str()), c.line);
    EXPECT_EQ(std::stoi(m[5].str()), c.column);

    // A text that does not parse is given back as it was, with the same error.
    const FormatResult f = formatSource(c.text);
    ASSERT_TRUE(f.error);
    EXPECT_EQ(f.text, c.text);
    // formatSource is given no file name here, so equal texts also require that it reports
    // main.dart by default.
    EXPECT_EQ(f.error->text(), text);
}

// The name of each row becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, BadPrograms, ::testing::ValuesIn(badPrograms()),
    [](const ::testing::TestParamInfo<BadProgram> &info) { return std::string(info.param.name); });

TEST(CompileErrors, FragmentIsCutAtFortyCharacters)
{
    // 45 letters, then é: the cut counts characters, not bytes, and never splits one.
    const std::string name = "\xC3\xA9" + std::string(45, 'a');
    const ParseResult r = parseProgram("var x = '" + name + ";\n");
    ASSERT_TRUE(r.error);
    // The quote, the é and 38 letters make 40 characters but 41 bytes, as é takes two. A cut by
    // bytes would keep one letter fewer.
    EXPECT_EQ(r.error->fragment, "'\xC3\xA9" + std::string(38, 'a'));
}

TEST(CompileErrors, LongSourceIsRefusedBeforeReading)
{
    std::string text = "// header\n";
    // The header comes on top of a full kMaxSourceBytes, which puts the text ten bytes over the
    // limit. The error then quotes the first line of the source.
    text += std::string(kMaxSourceBytes, ' ');
    const ParseResult r = parseProgram(text);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "Source is larger than 1 MiB");
    EXPECT_EQ(r.error->line, 1);
    EXPECT_EQ(r.error->fragment, "// header");

    // The limit itself is still allowed, and a source of nothing but blanks is a valid, empty
    // program.
    const ParseResult fits = parseProgram(std::string(kMaxSourceBytes, ' '));
    EXPECT_FALSE(fits.error);
}

TEST(CompileErrors, SegmentsKeepTheirOwnFileAndLines)
{
    const std::string prelude = "class Logger {}\nLogger logger = Logger();\n";
    const std::string user = "void main() {\n  var x = ;\n}\n";
    const ParseResult r = parseProgram(std::vector<SourceSegment> {{prelude, "prelude.dart", 1},
        {user, "hr_tss.dart", 1}, {"void after() {}\n", "entry.dart", 1}});
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->file, "hr_tss.dart");
    EXPECT_EQ(r.error->line, 2);
    EXPECT_EQ(r.error->column, 11);

    // Lines may also run on behind the prelude.
    const ParseResult shifted = parseProgram(
        std::vector<SourceSegment> {{prelude, "main.dart", 1}, {user, "main.dart", 31}});
    ASSERT_TRUE(shifted.error);
    // The second line of a segment that starts at 31.
    EXPECT_EQ(shifted.error->line, 32);

    // A declaration may span segments: they are one program.
    const ParseResult joined = parseProgram(
        std::vector<SourceSegment> {{"void main() {\n", "a.dart", 1}, {"}\n", "b.dart", 10}});
    ASSERT_FALSE(joined.error) << joined.error->text();
    const auto &decls = joined.program->declarations();
    ASSERT_EQ(decls.size(), 1u);
    // A declaration belongs to the segment in which it starts, although its closing brace comes
    // from b.dart.
    EXPECT_EQ(joined.program->fileName(decls[0]->pos.file), "a.dart");
}

} // namespace
