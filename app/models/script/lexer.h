#pragma once

// Tokens of the script language, for the parser and for the editor's highlighting.
// The lexer never fails: text it cannot read becomes error tokens. No token spans a line break,
// so the editor can lex any single line from the state the line before left behind.

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::script {

// What the editor colours.
enum class TokenKind : uint8_t {
    Keyword,
    Identifier,
    TypeName,
    Number,
    String,
    Interpolation,
    Comment,
    Operator,
    Punctuation,
    Error,
    End,
};

// What the parser reads.
enum class Tok : uint8_t {
    End,
    Error,
    Identifier,
    Number,
    Str, // one piece of a string literal: aux holds the Str* flags
    InterpIdent, // $name inside a string
    InterpOpen, // ${
    InterpClose, // the } that ends an interpolation
    LineComment,
    BlockComment, // one line's piece of a block comment: aux holds Comment* flags
    // Punctuation
    LParen,
    RParen,
    LBracket,
    RBracket,
    LBrace,
    RBrace,
    Comma,
    Semicolon,
    Colon,
    Dot,
    At,
    Hash,
    // Operators
    Question,
    QuestionDot,
    QuestionQuestion,
    QuestionQuestionEq,
    Cascade, // ..
    QuestionCascade, // ?..
    Spread, // ...
    SpreadQuestion, // ...?
    Arrow, // =>
    Eq,
    EqEq,
    BangEq,
    Bang,
    Tilde,
    Plus,
    Minus,
    Star,
    Slash,
    TildeSlash,
    Percent,
    PlusPlus,
    MinusMinus,
    PlusEq,
    MinusEq,
    StarEq,
    SlashEq,
    TildeSlashEq,
    PercentEq,
    Lt,
    Gt,
    LtEq,
    GtEq,
    Shl,
    Shr,
    UShr,
    ShlEq,
    ShrEq,
    UShrEq,
    Amp,
    AmpAmp,
    AmpEq,
    Pipe,
    PipePipe,
    PipeEq,
    Caret,
    CaretEq,
    // Reserved words and built-in identifiers (kwFirst..kwLast).
    KwAbstract,
    KwAs,
    KwAssert,
    KwAsync,
    KwAwait,
    KwBreak,
    KwCase,
    KwCatch,
    KwClass,
    KwConst,
    KwContinue,
    KwCovariant,
    KwDefault,
    KwDeferred,
    KwDo,
    KwDynamic,
    KwElse,
    KwEnum,
    KwExport,
    KwExtends,
    KwExtension,
    KwExternal,
    KwFactory,
    KwFalse,
    KwFinal,
    KwFinally,
    KwFor,
    KwFunction,
    KwGet,
    KwHide,
    KwIf,
    KwImplements,
    KwImport,
    KwIn,
    KwInterface,
    KwIs,
    KwLate,
    KwLibrary,
    KwMixin,
    KwNew,
    KwNull,
    KwOn,
    KwOperator,
    KwPart,
    KwRequired,
    KwRethrow,
    KwReturn,
    KwSet,
    KwShow,
    KwStatic,
    KwSuper,
    KwSwitch,
    KwSync,
    KwThis,
    KwThrow,
    KwTrue,
    KwTry,
    KwTypedef,
    KwVar,
    KwVoid,
    KwWhile,
    KwWith,
    KwYield,
    KwSealed,
    KwBase,
    KwWhen,
};

// Str flags.
inline constexpr uint8_t kStrOpens = 1; // holds the opening quote
inline constexpr uint8_t kStrCloses = 2; // holds the closing quote
inline constexpr uint8_t kStrDouble = 4;
inline constexpr uint8_t kStrTriple = 8;
inline constexpr uint8_t kStrRaw = 16;
// BlockComment flags.
inline constexpr uint8_t kCommentOpens = 1;
inline constexpr uint8_t kCommentCloses = 2;
// Error token reasons.
enum class LexError : uint8_t { UnexpectedCharacter, UnterminatedString, BadNumber };

struct Token
{
    Tok type = Tok::End;
    TokenKind kind = TokenKind::End;
    uint8_t aux = 0;
    uint16_t file = 0; // set by whoever lexes several files
    uint32_t offset = 0; // bytes from the start of the text lexed
    uint32_t length = 0; // bytes
    uint32_t line = 1; // 1-based
    uint32_t column = 1; // 1-based, UTF-16 code units
};

// Where a line starts: inside block comments, inside strings (and their interpolations).
struct LexState
{
    struct StringFrame
    {
        uint8_t flags = 0; // kStrDouble | kStrTriple | kStrRaw
        bool inInterpolation = false;
        uint32_t braceDepth = 0; // open { inside the interpolation
        bool operator==(const StringFrame &) const = default;
    };
    uint32_t commentDepth = 0;
    std::vector<StringFrame> strings;
    bool operator==(const LexState &) const = default;
    bool isNormal() const { return commentDepth == 0 && strings.empty(); }
};

// Lexes one line (without its line break) from `state`, which it leaves as the next line needs it.
// Offsets are relative to `line`; tokens get line number `lineNumber`.
void lexLine(std::string_view line, uint32_t lineNumber, LexState &state, std::vector<Token> &out);

// Lexes a whole text line by line. The tokens are those that lexLine gives for each line in turn.
std::vector<Token> lexText(std::string_view text, LexState *endState = nullptr);

// For every bracket token ( [ { ${ and its closer, the index of its partner; -1 for others and
// for brackets without one.
std::vector<int> pairBrackets(const std::vector<Token> &tokens);

// The operator a compound assignment or ++/-- applies: x += 1 is x = x + 1; End for others.
constexpr Tok binaryOfCompound(Tok t)
{
    switch (t) {
    case Tok::PlusEq:
    case Tok::PlusPlus:
        return Tok::Plus;
    case Tok::MinusEq:
    case Tok::MinusMinus:
        return Tok::Minus;
    case Tok::StarEq:
        return Tok::Star;
    case Tok::SlashEq:
        return Tok::Slash;
    case Tok::TildeSlashEq:
        return Tok::TildeSlash;
    case Tok::PercentEq:
        return Tok::Percent;
    case Tok::ShlEq:
        return Tok::Shl;
    case Tok::ShrEq:
        return Tok::Shr;
    case Tok::UShrEq:
        return Tok::UShr;
    case Tok::AmpEq:
        return Tok::Amp;
    case Tok::PipeEq:
        return Tok::Pipe;
    case Tok::CaretEq:
        return Tok::Caret;
    default:
        return Tok::End;
    }
}

bool isKeyword(Tok t);
// Built-in and contextual words that also serve as names.
bool isIdentifierLike(Tok t);
std::string_view tokenSpelling(Tok t);

} // namespace velmora::script
