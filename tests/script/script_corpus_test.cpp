// Every program of the corpus parses, formats to a fixed point that keeps its comments, and the
// formatted text parses to the same tree.

#include "models/script/formatter.h"
#include "models/script/lexer.h"
#include "models/script/parser.h"
#include "models/script/tree_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace velmora::script;

namespace {

// Binary mode keeps the bytes as they are, line endings included. A file that cannot be opened
// gives an empty string, which the first test catches by asserting that the text is not empty.
std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::filesystem::path> corpus()
{
    std::vector<std::filesystem::path> files;
    for (const auto &e : std::filesystem::directory_iterator(VELMORA_SCRIPT_PROGRAMS)) {
        if (e.path().extension() == ".dart")
            files.push_back(e.path());
    }
    // Directory order is unspecified, so sorting keeps the order of the test instances the same
    // from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// The text of every comment, a block comment over several lines as one.
std::vector<std::string> commentsOf(const std::string &text)
{
    const std::vector<Token> tokens = lexText(text);
    std::vector<std::string> out;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        if (t.type == Tok::LineComment) {
            std::string s = text.substr(t.offset, t.length);
            // Formatted text may not end a line with a space, so trailing blanks are dropped here
            // to let a comment that had some still compare equal. Block comments are compared byte
            // for byte.
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            out.push_back(s);
        } else if (t.type == Tok::BlockComment && (t.aux & kCommentOpens)) {
            // A block comment may be several tokens. The walk goes from the opening one to the
            // closing one and takes the source between them, line breaks included; setting k to e
            // then skips the pieces already taken.
            size_t e = k;
            while (e + 1 < tokens.size() && !(tokens[e].aux & kCommentCloses))
                ++e;
            out.push_back(text.substr(t.offset, tokens[e].offset + tokens[e].length - t.offset));
            k = e;
        }
    }
    return out;
}

class Corpus : public ::testing::TestWithParam<std::filesystem::path>
{
};

TEST_P(Corpus, ParsesAndFormatsToAFixedPoint)
{
    const std::string text = readFile(GetParam());
    ASSERT_FALSE(text.empty());
    const ParseResult parsed = parseProgram(text, GetParam().filename().string());
    ASSERT_FALSE(parsed.error) << parsed.error->text();
    ASSERT_TRUE(parsed.program);
    EXPECT_FALSE(parsed.program->declarations().empty());

    const FormatResult once = formatSource(text);
    ASSERT_FALSE(once.error) << once.error->text();
    const FormatResult twice = formatSource(once.text);
    ASSERT_FALSE(twice.error) << twice.error->text() << "\n" << once.text;
    EXPECT_EQ(twice.text, once.text) << "formatting is not idempotent";
    EXPECT_EQ(commentsOf(once.text), commentsOf(text));

    const ParseResult reparsed = parseProgram(once.text);
    ASSERT_FALSE(reparsed.error) << reparsed.error->text() << "\n" << once.text;
    EXPECT_EQ(dumpTree(*reparsed.program), dumpTree(*parsed.program)) << once.text;

    // These checks do not tell code from string text, so a raw tab or a trailing blank inside a
    // multi-line string would fail here too.
    std::istringstream lines(once.text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << number;
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "line " << number;
    }
}

// The program with every token (a string or block comment whole) on a line of its own.
std::string tokenPerLine(const std::string &text)
{
    const std::vector<Token> tokens = lexText(text);
    std::string out;
    for (size_t k = 0; k < tokens.size(); ++k) {
        size_t e = k;
        if (tokens[k].type == Tok::Str && (tokens[k].aux & kStrOpens)) {
            // A string with interpolation is several Str tokens with code tokens between. For 'a
            // ${f('b')} c' depth is 1 after the opening piece, goes to 2 and back to 1 within 'b',
            // and reaches 0 at the closing piece, so no line break is put inside the literal.
            int depth = 0;
            for (; e < tokens.size(); ++e) {
                if (tokens[e].type != Tok::Str)
                    continue;
                depth += (tokens[e].aux & kStrOpens) ? 1 : 0;
                depth -= (tokens[e].aux & kStrCloses) ? 1 : 0;
                if (depth == 0)
                    break;
            }
        } else if (tokens[k].type == Tok::BlockComment) {
            while (e + 1 < tokens.size() && !(tokens[e].aux & kCommentCloses))
                ++e;
        }
        out += text.substr(
            tokens[k].offset, tokens[e].offset + tokens[e].length - tokens[k].offset);
        // The line break also ends a line comment, which would otherwise swallow the next token.
        out += '\n';
        k = e;
    }
    return out;
}

TEST_P(Corpus, ReLaidOneTokenPerLineFormatsToTheSameTree)
{
    const std::string text = readFile(GetParam());
    const std::string spread = tokenPerLine(text);
    const ParseResult original = parseProgram(text);
    ASSERT_FALSE(original.error);
    const FormatResult once = formatSource(spread);
    ASSERT_FALSE(once.error) << once.error->text();
    // The layout may differ from that of the formatted original; only a fixed point, the same
    // comments and the same tree are required.
    EXPECT_EQ(formatSource(once.text).text, once.text);
    EXPECT_EQ(commentsOf(once.text), commentsOf(text));
    const ParseResult reparsed = parseProgram(once.text);
    ASSERT_FALSE(reparsed.error) << reparsed.error->text();
    EXPECT_EQ(dumpTree(*reparsed.program), dumpTree(*original.program));
}

INSTANTIATE_TEST_SUITE_P(Programs, Corpus, ::testing::ValuesIn(corpus()),
    [](const ::testing::TestParamInfo<std::filesystem::path> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names and wants them
        // unique, so a program's file name must keep to that.
        return info.param.stem().string();
    });

} // namespace
