/*
 * Turns script source into a syntax tree, or into a single error that names the text and place
 * where reading stopped. The segments are joined into one text and lexed, comments are set aside,
 * and a recursive-descent parser reads the remaining tokens, looking ahead with the help of a
 * table of bracket partners. Nodes come from a bump arena and their names are mostly views into
 * the joined text, so the finished Program keeps arena and text together. The first failure is
 * thrown from wherever it is found and caught in one place, which ends the parse without a tree.
 * On request the same parse also records the part that certain tokens play, such as a `>` that
 * closes type arguments.
 */
#include "models/script/parser.h"

#include "models/script/compile_meter.h"
#include "models/script/lexer.h"
#include "models/script/parser_internal.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace velmora::script {

using detail::Role;

// Builds one line in the form `CompileError: Expected ';' at "x" (file a:3:7)`, where 3 is the
// line and 7 the column.
std::string CompileError::text() const
{
    return "CompileError: " + message + " at \"" + fragment + "\" (file " + file + ":"
        + std::to_string(line) + ":" + std::to_string(column) + ")";
}

namespace {

// Bump allocation: nodes hold only views and pointers, so the arena frees them all at once.
class Arena
{
public:
    void *allocate(size_t size, size_t align)
    {
        // Rounds the offset up to the alignment, which must be a power of two for the mask to
        // work: with used_ 5 and align 8, (5 + 7) & ~7 gives 8.
        size_t at = (used_ + align - 1) & ~(align - 1);
        // What is left of the old block is given up when a request does not fit. A request larger
        // than kBlock gets a block of exactly its own size, so no size is refused here.
        if (!current_ || at + size > capacity_) {
            capacity_ = size > kBlock ? size : kBlock;
            // Each block is the compile's memory, and the parsing that filled the last its time.
            detail::compileCharge(capacity_);
            detail::compileClock();
            // When blocks_ grows it moves the owning pointers and not the blocks, so addresses
            // handed out earlier stay valid.
            blocks_.push_back(std::make_unique<std::byte[]>(capacity_));
            current_ = blocks_.back().get();
            at = 0;
        }
        used_ = at + size;
        return current_ + at;
    }

    // Gives text built in a temporary string the same lifetime as the nodes that point to it.
    // Empty input takes no memory and yields an empty view.
    std::string_view copy(std::string_view s)
    {
        if (s.empty())
            return {};
        char *p = static_cast<char *>(allocate(s.size(), 1));
        std::memcpy(p, s.data(), s.size());
        return {p, s.size()};
    }

private:
    static constexpr size_t kBlock = 64 * 1024;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte *current_ = nullptr;
    // used_ and capacity_ describe the block at current_ alone; earlier blocks are full or
    // abandoned and are kept just to stay alive.
    size_t used_ = 0;
    size_t capacity_ = 0;
};

// Carries the error out of any parsing depth. It is thrown by failAt and caught in run, and
// nothing between them catches it, so parser state need not be consistent after a throw.
struct ParseFailure
{
    CompileError error;
};

} // namespace

// Everything the tree points into. Names in nodes are views of `text` or of arena memory, so
// neither may change once parsing has begun. The struct lives on the heap and changes hands by
// pointer, which keeps those views valid even for a text short enough to be stored inside the
// string object.
struct Program::Impl
{
    Arena arena;
    std::string text; // every segment, one after the other
    // Indexed by Token::file, in step with `libraries`: both get one entry per segment.
    std::vector<std::string> files;
    std::vector<std::string> libraries; // by file
    NodeList<Import> imports;
    NodeList<Node> declarations;
    uint32_t nodeCount = 0;
};

// Lets the parser code build a Program. It calls `new` directly because make_unique would need a
// constructor that is accessible to everyone.
struct ParserAccess
{
    static std::unique_ptr<Program> make(std::unique_ptr<Program::Impl> impl)
    {
        return std::unique_ptr<Program>(new Program(std::move(impl)));
    }
};

Program::Program(std::unique_ptr<Impl> impl) : d(std::move(impl))
{
}
// Defined here because destroying a unique_ptr to Impl needs the complete type, which is known
// from this point on.
Program::~Program() = default;
const NodeList<Import> &Program::imports() const
{
    return d->imports;
}
const NodeList<Node> &Program::declarations() const
{
    return d->declarations;
}
const std::string &Program::fileName(uint16_t file) const
{
    // A static empty string lets an unknown index still return a reference that outlives the call.
    static const std::string none;
    return file < d->files.size() ? d->files[file] : none;
}
const std::string &Program::libraryOf(uint16_t file) const
{
    static const std::string none;
    return file < d->libraries.size() ? d->libraries[file] : none;
}
// Ids are handed out from 0 without gaps, so every node's id is below this count and a table of
// this size can be indexed by id.
uint32_t Program::nodeCount() const
{
    return d->nodeCount;
}

namespace {

bool isAssignOp(Tok t)
{
    switch (t) {
    case Tok::Eq:
    case Tok::PlusEq:
    case Tok::MinusEq:
    case Tok::StarEq:
    case Tok::SlashEq:
    case Tok::TildeSlashEq:
    case Tok::PercentEq:
    case Tok::ShlEq:
    case Tok::ShrEq:
    case Tok::UShrEq:
    case Tok::AmpEq:
    case Tok::PipeEq:
    case Tok::CaretEq:
    case Tok::QuestionQuestionEq:
        return true;
    default:
        return false;
    }
}

// Binding strength from 1, the loosest, to 11, the tightest; 0 means the token is no binary
// operator and stops parseBinary. `is` and `as` rank with the comparisons although a type stands
// on their right.
int precedenceOf(Tok t)
{
    switch (t) {
    case Tok::QuestionQuestion:
        return 1;
    case Tok::PipePipe:
        return 2;
    case Tok::AmpAmp:
        return 3;
    case Tok::EqEq:
    case Tok::BangEq:
        return 4;
    case Tok::Lt:
    case Tok::Gt:
    case Tok::LtEq:
    case Tok::GtEq:
    case Tok::KwIs:
    case Tok::KwAs:
        return 5;
    case Tok::Pipe:
        return 6;
    case Tok::Caret:
        return 7;
    case Tok::Amp:
        return 8;
    case Tok::Shl:
    case Tok::Shr:
    case Tok::UShr:
        return 9;
    case Tok::Plus:
    case Tok::Minus:
        return 10;
    case Tok::Star:
    case Tok::Slash:
    case Tok::TildeSlash:
    case Tok::Percent:
        return 11;
    default:
        return 0;
    }
}

// Cuts at 40 code points, never inside one.
std::string fragmentOf(std::string_view s)
{
    size_t count = 0;
    size_t k = 0;
    for (; k < s.size(); ++k) {
        // Bytes of the form 10xxxxxx continue a code point and are not counted. The loop stops at
        // the first byte of the 41st code point, so all bytes of the 40th are kept: é is C3 A9,
        // and only C3 raises the count.
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) {
            if (count == 40)
                break;
            ++count;
        }
    }
    return std::string(s.substr(0, k));
}

// Reads the comment-free tokens left to right with one method per construct. Methods either return
// a finished node with p_ just past it or throw, and the skip... and ...Follows helpers look ahead
// without moving p_. A Parser serves one parse and is dropped afterwards.
class Parser
{
public:
    Parser(Program::Impl &program, std::vector<Token> &&code, std::vector<uint32_t> &&original,
        std::vector<Role> *roles)
        : prog_(program), arena_(program.arena), toks_(std::move(code)), orig_(std::move(original)),
          roles_(roles)
    {
        // Computed on toks_ after it has been filled, so partner indices are positions in the
        // comment-free list, the same numbering that p_ uses.
        partner_ = pairBrackets(toks_);
    }

    // Reads to the End token. parseTopLevel consumes something or throws, so the loop makes
    // progress on each turn.
    void parseAll()
    {
        std::vector<const Node *> imports;
        std::vector<const Node *> decls;
        // Each library's imports come before its own declarations.
        std::vector<std::string_view> declared;
        // The library comes from the token's segment. A second library may therefore still import
        // after the first one has declarations, while a later segment of the first library may
        // not.
        auto libraryHere = [&]() -> std::string_view { return prog_.libraries[cur().file]; };
        while (peek() != Tok::End) {
            if (peek() == Tok::KwImport) {
                if (std::find(declared.begin(), declared.end(), libraryHere()) != declared.end())
                    fail("Imports must come before the declarations");
                imports.push_back(parseImport());
                continue;
            }
            // A library is entered before its first declaration is parsed, and from then on an
            // import under the same library name is refused.
            if (std::find(declared.begin(), declared.end(), libraryHere()) == declared.end())
                declared.push_back(libraryHere());
            decls.push_back(parseTopLevel());
        }
        prog_.imports = list<Import>(imports);
        prog_.declarations = list<Node>(decls);
        prog_.nodeCount = nextId_;
    }

private:
    Program::Impl &prog_;
    Arena &arena_;
    std::vector<Token> toks_; // without comments, ending with End
    std::vector<uint32_t> orig_; // index of each in the full token list
    // Null when no roles are wanted; otherwise it has one entry per token of the full list,
    // comments included.
    std::vector<Role> *roles_;
    // For each bracket in toks_ the index of its partner, and -1 for other tokens and for brackets
    // without one. This is what lets lookahead jump over a whole parenthesis in one step.
    std::vector<int> partner_;
    // Compared by address in parseSelectors. Parentheses leave no node behind, so this is the one
    // trace that an expression was written inside them.
    const Node *parenthesized_ = nullptr; // the last expression read in parentheses
    // While an initializer's value is read: where it starts, since `(...) {` at its top level is
    // a parenthesised value before the constructor's body, not a function literal.
    size_t initializerStart_ = SIZE_MAX;
    // Index in toks_ of the current token. It stays on a `>>` or `>>>` while parts of that token
    // are still to be read.
    size_t p_ = 0;
    int splitGt_ = 0; // '>' still to be read from a >> or >>> token
    // Levels of nesting now open, raised by Depth and Spine and limited by kMaxNesting, so that
    // deep input ends in an error and not in an exhausted call stack.
    int depth_ = 0;
    bool negatedLiteral_ = false; // parsing the operand of a unary minus
    // Next node id. Nodes take it when they are created, so a child read before its parent has the
    // smaller id.
    uint32_t nextId_ = 0;
    // Shared stack on which unfinished lists collect their nodes; see finish.
    std::vector<const Node *> scratch_;

    // ---- Tokens

    const Token &tok(size_t k) const { return toks_[k < toks_.size() ? k : toks_.size() - 1]; }
    // tok turns an index past the end into the last token, which is End, so cur and any lookahead
    // may run past the end and simply see End.
    const Token &cur() const { return tok(p_); }
    // While a split `>>` is being read, every remaining part shows as a single `>`, whatever type
    // the token itself has.
    Tok peek() const { return splitGt_ > 0 ? Tok::Gt : cur().type; }
    // Counts from p_ and ignores splitGt_, so during a split peekAt(1) is the token after the
    // whole `>>`.
    Tok peekAt(size_t ahead) const { return tok(p_ + ahead).type; }
    std::string_view textOf(const Token &t) const
    {
        return std::string_view(prog_.text).substr(t.offset, t.length);
    }

    // During a split the first calls only use up parts of the token, and p_ moves on when the last
    // part is taken. With splitGt_ 2 it takes two calls to leave the token.
    void advance()
    {
        if (splitGt_ > 0) {
            if (--splitGt_ == 0)
                ++p_;
            return;
        }
        // Stops at the last token, so End can be read any number of times.
        if (p_ + 1 < toks_.size())
            ++p_;
    }

    // Translates the comment-free index into the full list. The End token added in run has no
    // entry in orig_, which the bounds check relies on. Callers often mark a token before expect
    // has verified it; a wrong token ends the parse right after.
    void mark(size_t k, Role r)
    {
        if (roles_ && k < orig_.size())
            (*roles_)[orig_[k]] = r;
    }

    // Builds the error from a token and throws. The other failing methods all end up here.
    [[noreturn]] void failAt(const Token &t, const std::string &message)
    {
        CompileError e;
        e.message = message;
        const Token *at = &t;
        if (t.type == Tok::End && p_ > 0) {
            // Nothing to show at the end: point at the last token instead.
            size_t k = toks_.size() - 1;
            // Walks back over any End tokens to the last real one. An error at the end of `f()`
            // thus shows `)` and its position, which matches messages worded "after this".
            while (k > 0 && toks_[k].type == Tok::End)
                --k;
            if (toks_[k].type != Tok::End)
                at = &toks_[k];
        }
        e.fragment = at->type == Tok::End ? std::string("end of file") : fragmentOf(textOf(*at));
        e.file = prog_.files[at->file];
        e.line = int(at->line);
        e.column = int(at->column);
        if (at->type == Tok::End && t.line == 0) {
            e.line = 1;
            e.column = 1;
        }
        throw ParseFailure {std::move(e)};
    }
    [[noreturn]] void fail(const std::string &message) { failAt(cur(), message); }

    [[noreturn]] void unsupported(const std::string &construct, const Token &at)
    {
        failAt(at, construct + " is not supported");
    }

    std::string quoted(Tok t) const { return "'" + std::string(tokenSpelling(t)) + "'"; }

    // The lexer reports unreadable text as tokens and does not stop. This turns such a token into
    // a message, and it is called before the general "Expected ..." messages so that the real
    // cause is the one reported.
    void checkLexError()
    {
        if (cur().type != Tok::Error)
            return;
        switch (LexError(cur().aux)) {
        case LexError::UnterminatedString:
            // The cases need no break because fail does not return.
            fail("Unterminated string");
        case LexError::BadNumber:
            fail("Malformed number");
        default:
            fail("Unexpected character");
        }
    }

    // Returns the index of the token it consumed. Callers keep the index of an opening bracket and
    // pass it when they expect the closer, so a text that ends too early is reported at the
    // bracket left open: "Can't find '}' to match '{'".
    size_t expect(Tok t, size_t opener = SIZE_MAX)
    {
        if (peek() != t) {
            checkLexError();
            if (cur().type == Tok::End && opener != SIZE_MAX)
                failAt(tok(opener),
                    "Can't find " + quoted(t) + " to match " + quoted(tok(opener).type));
            // At the end of the text failAt points to the last real token, hence the different
            // wording.
            if (peek() == Tok::End)
                fail("Expected " + quoted(t) + " after this");
            fail("Expected " + quoted(t));
        }
        const size_t at = p_;
        advance();
        return at;
    }

    // Consumes the token only on a match, which makes it fit for optional parts and for `while
    // (accept(Tok::Comma))` loops.
    bool accept(Tok t)
    {
        if (peek() != t)
            return false;
        advance();
        return true;
    }

    // Takes one `>` even from a longer token. In `List<List<int>>` the inner list finds `>>` and
    // sets splitGt_ to 1 without moving, the outer call takes the second half, and only then does
    // p_ go past the token. `>>>` works the same way with 2.
    void expectGt()
    {
        if (splitGt_ > 0) {
            mark(p_, Role::TypeArgClose);
            advance();
            return;
        }
        const Tok t = cur().type;
        mark(p_, Role::TypeArgClose);
        if (t == Tok::Gt) {
            advance();
        } else if (t == Tok::Shr) {
            splitGt_ = 1;
        } else if (t == Tok::UShr) {
            splitGt_ = 2;
        } else {
            expect(Tok::Gt);
        }
    }

    // Accepts contextual keywords as names too. The result is a view into the program's text, so
    // it costs no memory and lives as long as the Program. `what` completes the message "Expected
    // ...".
    std::string_view expectName(const char *what = "a name")
    {
        checkLexError();
        if (!isIdentifierLike(peek()) || splitGt_ > 0)
            fail(std::string("Expected ") + what);
        const std::string_view s = textOf(cur());
        advance();
        return s;
    }

    // ---- Nodes

    template<typename T> T *make(NodeKind kind, const Token &at)
    {
        // Built in arena memory, where destructors do not run, so a node type must not own
        // anything that needs freeing. T() also gives the fields without initialisers a zero
        // value.
        T *n = new (arena_.allocate(sizeof(T), alignof(T))) T();
        n->kind = kind;
        n->pos = SourcePos {at.line, at.column, at.file};
        n->id = nextId_++;
        return n;
    }
    // For nodes that begin with something already parsed, such as a binary operation, call or
    // index: they take the position of their leftmost part and not that of the operator.
    template<typename T> T *make(NodeKind kind, const Node *at)
    {
        T *n = new (arena_.allocate(sizeof(T), alignof(T))) T();
        n->kind = kind;
        n->pos = at->pos;
        n->id = nextId_++;
        return n;
    }

    template<typename T> NodeList<T> list(const std::vector<const Node *> &items)
    {
        return listFrom<T>(items.data(), items.size());
    }
    // Copies the pointers into the arena. The cast to T is unchecked, so the caller must have
    // collected nothing but T nodes.
    template<typename T> NodeList<T> listFrom(const Node *const *items, size_t count)
    {
        NodeList<T> l;
        // An empty list allocates nothing and is left with its default items and count.
        if (count == 0)
            return l;
        auto **out = static_cast<const T **>(arena_.allocate(sizeof(T *) * count, alignof(T *)));
        for (size_t k = 0; k < count; ++k)
            out[k] = static_cast<const T *>(items[k]);
        l.items = out;
        l.count = uint32_t(count);
        return l;
    }
    // Lists built on the shared scratch stack: a nested list is finished before its parent
    // goes on, so one stack serves them all without an allocation per list.
    size_t begin() const { return scratch_.size(); }
    void push(const Node *n) { scratch_.push_back(n); }
    // Takes everything pushed since the matching begin and removes it from the stack. For `f(a,
    // g(b, c))` the outer list starts at 0 and holds a; the inner one starts at 1, takes b and c
    // and cuts the stack back to 1; then the call g is pushed and finish(0) returns a and g. Begin
    // and finish must therefore pair up like brackets.
    template<typename T> NodeList<T> finish(size_t mark)
    {
        NodeList<T> l = listFrom<T>(scratch_.data() + mark, scratch_.size() - mark);
        scratch_.resize(mark);
        return l;
    }

    // Counts one level of recursion for as long as the guard lives. Put it in any method through
    // which input can nest without limit.
    struct Depth
    {
        Parser &p;
        explicit Depth(Parser &parser) : p(parser)
        {
            // A throw here skips the destructor, as the object was never completed, and depth_
            // stays one too high. That does not matter because the failure ends the parse.
            if (++p.depth_ > kMaxNesting)
                p.fail("Nesting too deep");
        }
        ~Depth() { --p.depth_; }
    };

    // Each link of an operator or selector chain deepens the tree by one, so it counts as a
    // level while the chain is read.
    struct Spine
    {
        Parser &p;
        int links = 0;
        explicit Spine(Parser &parser) : p(parser) { }
        void step()
        {
            // The link is counted before the check because this destructor does run when fail
            // throws, and it must subtract exactly what was added.
            ++links;
            if (++p.depth_ > kMaxNesting)
                p.fail("Nesting too deep");
        }
        ~Spine() { p.depth_ -= links; }
    };

    // ---- Lookahead without consuming

    // Index after a type starting at k, or 0 when no type starts there.
    size_t skipType(size_t k) const
    {
        // Follows the grammar of parseType without creating nodes; the two must accept the same
        // shapes, since callers decide on this result and then call parseType. Zero can mean "no
        // type" because a type takes at least one token, so a real result is 1 or more. `List<int>
        // x` at index 0 gives 4, the index of x.
        const Tok t = tok(k).type;
        if (t == Tok::KwFunction) {
            // handled by the suffix loop below
        } else if (t == Tok::KwVoid || isIdentifierLike(t)) {
            ++k;
            // One dot is taken, for a library prefix as in `p.Name`.
            if (tok(k).type == Tok::Dot && isIdentifierLike(tok(k + 1).type))
                k += 2;
            if (tok(k).type == Tok::Lt) {
                k = skipTypeArguments(k);
                if (k == 0)
                    return 0;
            }
            if (tok(k).type == Tok::Question)
                ++k;
        } else {
            return 0;
        }
        // Each turn takes one `Function(...)` suffix, so `int Function(int) Function()` is skipped
        // as a single type.
        while (tok(k).type == Tok::KwFunction) {
            ++k;
            if (tok(k).type != Tok::Lt && tok(k).type != Tok::LParen) {
                // A bare Function is a type name of its own.
                if (tok(k).type == Tok::Question)
                    ++k;
                return k;
            }
            if (tok(k).type == Tok::Lt) {
                k = skipTypeArguments(k);
                if (k == 0)
                    return 0;
            }
            // partner_[k] is in range here: an index past the end reads as End and fails the first
            // test.
            if (tok(k).type != Tok::LParen || partner_[k] < 0)
                return 0;
            k = size_t(partner_[k]) + 1;
            if (tok(k).type == Tok::Question)
                ++k;
        }
        return k;
    }

    // What may follow `Name<...>` for it to be a type used as a value: `print(List<int>)`.
    static bool endsTypeLiteral(Tok t)
    {
        // These tokens cannot begin an operand, so with one of them after the `>` the text cannot
        // be two comparisons.
        return t == Tok::RParen || t == Tok::RBracket || t == Tok::RBrace || t == Tok::Comma
            || t == Tok::Semicolon || t == Tok::Colon || t == Tok::EqEq || t == Tok::BangEq;
    }

    // Index after <...> at k, or 0 when it does not read as type arguments.
    size_t skipTypeArguments(size_t k) const
    {
        // Tracks how many `<` are open and gives up at the first token that cannot occur in type
        // arguments. In `a < b + c` the `+` ends the attempt, and the caller goes on to read a
        // comparison.
        int depth = 0;
        for (; k < toks_.size(); ++k) {
            const Tok t = tok(k).type;
            switch (t) {
            case Tok::Lt:
                ++depth;
                break;
            case Tok::Gt:
                if (--depth == 0)
                    return k + 1;
                break;
            // One token closes two levels. `<String, List<int>>` reaches depth 2 and `>>` brings
            // it to 0, the end. A negative depth means the token closes more than was opened here,
            // so this is not a complete argument list.
            case Tok::Shr:
                depth -= 2;
                if (depth == 0)
                    return k + 1;
                if (depth < 0)
                    return 0;
                break;
            case Tok::UShr:
                depth -= 3;
                if (depth == 0)
                    return k + 1;
                if (depth < 0)
                    return 0;
                break;
            case Tok::Comma:
            case Tok::Question:
            case Tok::Dot:
            case Tok::KwVoid:
            case Tok::KwFunction:
            case Tok::KwExtends: // type parameters' bounds
                break;
            case Tok::LParen:
                if (partner_[k] < 0)
                    return 0;
                // Jumps to the matching `)`; what a function type's parentheses hold is not
                // examined here.
                k = size_t(partner_[k]);
                break;
            default:
                if (!isIdentifierLike(t))
                    return 0;
            }
        }
        return 0;
    }

    // After a name at k: (params) followed by a body starts a function declaration.
    bool functionFollows(size_t k) const
    {
        if (tok(k).type == Tok::Lt) {
            k = skipTypeArguments(k);
            if (k == 0)
                return false;
        }
        if (tok(k).type != Tok::LParen || partner_[k] < 0)
            return false;
        // The token after the closing parenthesis decides: `{`, `=>`, `async` or `sync`. A call
        // such as `f(x);` has none of these there.
        const Tok after = tok(size_t(partner_[k]) + 1).type;
        return after == Tok::LBrace || after == Tok::Arrow || after == Tok::KwAsync
            || after == Tok::KwSync;
    }

    // Used where a word may be an operator or a name, as with `await` and `yield`, and to settle
    // what a `?` after a type means. `switch` is listed although parsePrimary refuses it, so that
    // the refusal is what gets reported.
    bool startsExpression(Tok t) const
    {
        switch (t) {
        case Tok::Number:
        case Tok::Str:
        case Tok::LParen:
        case Tok::LBracket:
        case Tok::LBrace:
        case Tok::Lt:
        case Tok::Minus:
        case Tok::Bang:
        case Tok::Tilde:
        case Tok::PlusPlus:
        case Tok::MinusMinus:
        case Tok::KwNew:
        case Tok::KwConst:
        case Tok::KwThis:
        case Tok::KwSuper:
        case Tok::KwNull:
        case Tok::KwTrue:
        case Tok::KwFalse:
        case Tok::KwThrow:
        case Tok::KwSwitch:
            return true;
        default:
            return isIdentifierLike(t);
        }
    }

    // ---- Types

    const TypeNode *parseType(bool inExpression = false)
    {
        // Reads a named type first and then wraps it in one FunctionType per `Function` suffix.
        // With inExpression set, a `?` may be left unread for a conditional.
        const Token &start = cur();
        if (peek() == Tok::LParen)
            unsupported("Record", start);
        const TypeNode *type = nullptr;
        if (peek() != Tok::KwFunction) {
            auto *named = make<NamedType>(NodeKind::NamedType, start);
            if (peek() == Tok::KwVoid) {
                named->name = textOf(cur());
                advance();
            } else {
                named->name = expectName("a type");
                // `p.Name` and `Class.constructor` look the same here, and both are stored as
                // prefix and name. Callers that allow a constructor name after the type have to
                // bear this in mind.
                if (peek() == Tok::Dot && isIdentifierLike(peekAt(1))) {
                    advance();
                    named->prefix = named->name;
                    named->name = expectName("a type");
                }
            }
            if (peek() == Tok::Lt)
                named->arguments = parseTypeArguments();
            named->nullable = acceptNullable(inExpression);
            type = named;
        }
        Spine spine(*this);
        while (peek() == Tok::KwFunction) {
            // `Function` with neither a return type before it nor `(` or `<` after it is an
            // ordinary type name and is handled after the loop.
            if (!type && peekAt(1) != Tok::LParen && peekAt(1) != Tok::Lt)
                break; // a bare Function
            spine.step();
            auto *fn = make<FunctionType>(NodeKind::FunctionType, type ? tok(p_) : start);
            // A function type starts where its return type starts. In `int Function()
            // Function(String)` the first function type becomes the return type of the second, and
            // both are placed at `int`.
            if (type)
                fn->pos = type->pos;
            fn->returnType = type;
            advance();
            if (peek() == Tok::Lt)
                fn->typeParameters = parseTypeParameters();
            fn->parameters = parseFunctionTypeParameters();
            fn->nullable = acceptNullable(inExpression);
            type = fn;
        }
        if (!type) {
            // A bare Function.
            auto *named = make<NamedType>(NodeKind::NamedType, start);
            named->name = textOf(start);
            advance();
            named->nullable = acceptNullable(inExpression);
            type = named;
        }
        return type;
    }

    bool acceptNullable(bool inExpression)
    {
        if (peek() != Tok::Question || splitGt_ > 0)
            return false;
        if (inExpression) {
            // x is int ? a : b reads the ? as the condition's.
            const Tok next = peekAt(1);
            // In `x is int ? a : b` the name after `?` starts an expression, so the `?` stays for
            // parseConditional. In `x is int?)` nothing can start there and the `?` belongs to the
            // type.
            if (startsExpression(next) && next != Tok::LParen)
                return false;
        }
        mark(p_, Role::Nullable);
        advance();
        return true;
    }

    NodeList<TypeNode> parseTypeArguments()
    {
        // Types can nest without limit through their arguments, so each argument list counts as a
        // level.
        Depth guard(*this);
        mark(p_, Role::TypeArgOpen);
        expect(Tok::Lt);
        const size_t m = begin();
        do {
            push(parseType());
        } while (accept(Tok::Comma));
        expectGt();
        return finish<TypeNode>(m);
    }

    // Declares names, each with an optional `extends` bound, unlike parseTypeArguments, which
    // reads whole types. Both close through expectGt, so `<T extends List<int>>` ends correctly on
    // a `>>`.
    NodeList<TypeParameter> parseTypeParameters()
    {
        mark(p_, Role::TypeArgOpen);
        expect(Tok::Lt);
        const size_t m = begin();
        do {
            auto *tp = make<TypeParameter>(NodeKind::TypeParameter, cur());
            tp->name = expectName();
            if (accept(Tok::KwExtends))
                tp->bound = parseType();
            push(tp);
        } while (accept(Tok::Comma));
        expectGt();
        return finish<TypeParameter>(m);
    }

    // Function(int, {String name}) - types with optional names.
    NodeList<Parameter> parseFunctionTypeParameters()
    {
        // Shares the list and group handling with ordinary parameters but reads a type first and
        // then a name if there is one. `required` is recognised inside `{...}` only.
        return parseParameterList([this](ParameterKind kind) {
            auto *param = make<Parameter>(NodeKind::Parameter, cur());
            param->parameterKind = kind;
            if (kind == ParameterKind::Named && accept(Tok::KwRequired))
                param->isRequired = true;
            param->type = parseType();
            if (isIdentifierLike(peek()))
                param->name = expectName();
            return param;
        });
    }

    // ---- Declarations

    const Import *parseImport()
    {
        auto *imp = make<Import>(NodeKind::Import, cur());
        advance();
        if (peek() != Tok::Str)
            fail("Expected the imported library's address");
        const Node *uri = parseStringLiteral();
        const auto &parts = uri->as<StringLiteral>().parts;
        // Accepts one plain piece of text, or none for an empty literal. An interpolation would be
        // a second part or a part of another kind.
        if (parts.size() > 1 || (parts.size() == 1 && parts[0]->kind != NodeKind::StringText))
            failAt(tok(p_ - 1), "An import address cannot be interpolated");
        imp->uri = parts.empty() ? std::string_view() : parts[0]->as<StringText>().text;
        if (peek() == Tok::KwDeferred)
            unsupported("Deferred import", cur());
        if (accept(Tok::KwAs))
            imp->prefix = expectName();
        while (peek() == Tok::KwShow || peek() == Tok::KwHide) {
            const bool show = peek() == Tok::KwShow;
            advance();
            // Reads one `show` or `hide` with its names; `show` is remembered because the word has
            // been consumed by the time the list is stored.
            const size_t m = begin();
            do {
                auto *id = make<Identifier>(NodeKind::Identifier, cur());
                id->name = expectName();
                push(id);
            } while (accept(Tok::Comma));
            (show ? imp->shown : imp->hidden) = finish<Node>(m);
        }
        expect(Tok::Semicolon);
        return imp;
    }

    NodeList<Annotation> parseAnnotations()
    {
        // Returns an empty list when no `@` is there, so callers need not test first.
        const size_t m = begin();
        while (peek() == Tok::At) {
            auto *a = make<Annotation>(NodeKind::Annotation, cur());
            advance();
            a->name = expectName();
            if (peek() == Tok::Dot) {
                advance();
                a->constructorName = expectName();
            }
            if (peek() == Tok::LParen) {
                // Tells `@A` from `@A()`, which both have an empty argument list.
                a->hasArguments = true;
                a->arguments = parseArguments();
            }
            // The token just consumed is the annotation's last, whichever of the optional parts
            // were present.
            mark(p_ - 1, Role::AnnotationEnd);
            push(a);
        }
        return finish<Annotation>(m);
    }

    // Gives constructs the language lacks a message of their own. It returns normally for words
    // that may still begin a valid declaration.
    void rejectTopLevelWord()
    {
        const Token &t = cur();
        switch (t.type) {
        case Tok::KwMixin:
            unsupported("Mixin", t);
        case Tok::KwExtension:
            unsupported("Extension", t);
        case Tok::KwTypedef:
            unsupported("typedef", t);
        case Tok::KwPart:
            unsupported("part", t);
        case Tok::KwExport:
            unsupported("export", t);
        case Tok::KwLibrary:
            unsupported("library", t);
        case Tok::KwLate:
            unsupported("late", t);
        case Tok::KwExternal:
            unsupported("external", t);
        // These words can also be names, so they are refused only when a class or mixin follows.
        case Tok::KwSealed:
        case Tok::KwBase:
        case Tok::KwInterface:
            if (peekAt(1) == Tok::KwClass || peekAt(1) == Tok::KwMixin)
                unsupported(std::string(textOf(t)) + " class", t);
            break;
        // `final class` is refused, while `final x = 1;` has to get through to the variable case.
        case Tok::KwFinal:
            if (peekAt(1) == Tok::KwClass)
                unsupported("final class", t);
            break;
        default:
            break;
        }
    }

    // Keywords decide the clear cases. The rest starts with a name or a type, and lookahead then
    // settles whether it is a function, an accessor or a variable before anything is consumed.
    const Node *parseTopLevel()
    {
        const NodeList<Annotation> annotations = parseAnnotations();
        checkLexError();
        rejectTopLevelWord();
        // A reference into toks_, which is not altered during the parse, so it stays valid while
        // p_ moves on. It is taken after the annotations, which makes the declaration's position
        // its first proper word.
        const Token &start = cur();
        switch (peek()) {
        case Tok::KwAbstract:
            if (peekAt(1) == Tok::KwMixin)
                unsupported("Mixin", tok(p_ + 1));
            if (peekAt(1) != Tok::KwClass)
                fail("Expected 'class'");
            advance();
            return parseClass(true, annotations, start);
        case Tok::KwClass:
            return parseClass(false, annotations, start);
        case Tok::KwEnum:
            return parseEnum(annotations);
        case Tok::KwVar:
        case Tok::KwFinal:
        case Tok::KwConst: {
            const VarDecl *v = parseVarDecl(false);
            expect(Tok::Semicolon);
            return v;
        }
        case Tok::KwStatic:
            fail("Top-level declarations cannot be static");
        default:
            break;
        }
        // An accessor without a return type is tried first. `get x = 1;` is kept out of it by the
        // token after the name and is read as a variable of a type called get.
        if (isIdentifierLike(peek()) || peek() == Tok::KwVoid || peek() == Tok::KwFunction) {
            // get x => ..., set x(v) {...}, f() {...} without a return type
            if ((peek() == Tok::KwGet || peek() == Tok::KwSet) && isIdentifierLike(peekAt(1))
                && peekAt(2) != Tok::Eq && peekAt(2) != Tok::Semicolon)
                return parseFunctionDecl(nullptr, annotations, start, false);
            // Must come before skipType: in `main() {` the name would otherwise be taken for a
            // type.
            if (isIdentifierLike(peek()) && functionFollows(p_ + 1))
                return parseFunctionDecl(nullptr, annotations, start, false);
            // From here on a type has to come first, and the token after it decides. In `int f(x)
            // => x;` a function follows, in `int n = 1;` a variable.
            const size_t after = skipType(p_);
            if (after != 0) {
                const Tok t = tok(after).type;
                const bool accessor
                    = (t == Tok::KwGet || t == Tok::KwSet) && isIdentifierLike(tok(after + 1).type);
                if (accessor || (isIdentifierLike(t) && functionFollows(after + 1))) {
                    const TypeNode *type = parseType();
                    return parseFunctionDecl(type, annotations, start, false);
                }
                // parseVarDecl reads the type itself, so nothing may be consumed before it is
                // called.
                if (isIdentifierLike(t)) {
                    const VarDecl *v = parseVarDecl(false);
                    expect(Tok::Semicolon);
                    return v;
                }
            }
        }
        if (peek() == Tok::LParen)
            unsupported("Record", cur());
        checkLexError();
        fail("Expected a declaration");
    }

    // After the return type (if any): [get|set|operator] name (params) body
    FunctionDecl *parseFunctionDecl(const TypeNode *returnType, NodeList<Annotation> annotations,
        const Token &start, bool inClass)
    {
        // Expects p_ just after the return type. The caller passes `start`, so that the
        // declaration is placed at the type or modifiers and not at the name.
        auto *fn = make<FunctionDecl>(NodeKind::FunctionDecl, start);
        fn->annotations = annotations;
        fn->function.returnType = returnType;
        // `get` and `set` are accessors only with a name after them; in `get(x) {...}` the word is
        // the function's own name. `operator` is treated alike, and only inside a class.
        if (peek() == Tok::KwGet && isIdentifierLike(peekAt(1))) {
            advance();
            fn->isGetter = true;
        } else if (peek() == Tok::KwSet && isIdentifierLike(peekAt(1))) {
            advance();
            fn->isSetter = true;
        } else if (inClass && peek() == Tok::KwOperator && !(peekAt(1) == Tok::LParen)) {
            advance();
            fn->isOperator = true;
            fn->name = parseOperatorName();
        }
        if (!fn->isOperator)
            fn->name = expectName("a function name");
        if (peek() == Tok::Lt)
            fn->function.typeParameters = parseTypeParameters();
        // A getter skips the parameters altogether, and a `(` in that place gets its own message.
        if (!fn->isGetter)
            fn->function.parameters = parseParameters();
        else if (peek() == Tok::LParen)
            fail("A getter has no parameters");
        // Inside a class a `;` may stand for the body, which makes the method abstract; elsewhere
        // a body is required.
        parseBody(fn->function, inClass, true);
        return fn;
    }

    // `super + x`, `super == o`: the superclass's operator.
    bool superOperatorFollows() const
    {
        switch (peek()) {
        case Tok::Plus:
        case Tok::Minus:
        case Tok::Star:
        case Tok::Slash:
        case Tok::TildeSlash:
        case Tok::Percent:
        case Tok::Lt:
        case Tok::Gt:
        case Tok::LtEq:
        case Tok::GtEq:
        case Tok::EqEq:
        case Tok::BangEq:
        case Tok::Amp:
        case Tok::Pipe:
        case Tok::Caret:
        case Tok::Shl:
        case Tok::Shr:
        case Tok::UShr:
            return true;
        default:
            return false;
        }
    }

    std::string_view parseOperatorName()
    {
        // All tokens of the name get the same role, which is why `[`, `]` and `=` are marked one
        // by one.
        const Token &t = cur();
        mark(p_, Role::OperatorName);
        switch (t.type) {
        case Tok::EqEq:
        case Tok::Lt:
        case Tok::Gt:
        case Tok::LtEq:
        case Tok::GtEq:
        case Tok::Plus:
        case Tok::Minus:
        case Tok::Star:
        case Tok::Slash:
        case Tok::TildeSlash:
        case Tok::Percent:
        case Tok::Pipe:
        case Tok::Caret:
        case Tok::Amp:
        case Tok::Shl:
        case Tok::Shr:
        case Tok::UShr:
        case Tok::Tilde:
            advance();
            return textOf(t);
        case Tok::LBracket: {
            advance();
            mark(p_, Role::OperatorName);
            expect(Tok::RBracket);
            if (peek() == Tok::Eq) {
                mark(p_, Role::OperatorName);
                advance();
                // The bracket names are fixed strings and not views of the source, since the
                // source may have blanks between the tokens. A string literal lives long enough
                // for any node.
                return "[]=";
            }
            return "[]";
        }
        default:
            fail("Expected an operator");
        }
    }

    NodeList<Parameter> parseParameters()
    {
        return parseParameterList([this](ParameterKind kind) { return parseParameter(kind); });
    }

    // Parameters in (...) with one optional [..] or {..} group at the end.
    template<typename Element> NodeList<Parameter> parseParameterList(Element element)
    {
        // `element` reads one parameter of the given kind, so declarations and function types
        // share all the bracket and comma handling.
        Depth guard(*this);
        const size_t open = expect(Tok::LParen);
        const size_t m = begin();
        ParameterKind kind = ParameterKind::Positional;
        size_t groupOpen = SIZE_MAX;
        while (peek() != Tok::RParen) {
            // Opening a group changes `kind`, and it is not changed back, so a second group cannot
            // start: its bracket would go to `element` and fail there.
            if (kind == ParameterKind::Positional
                && (peek() == Tok::LBracket || peek() == Tok::LBrace)) {
                kind = peek() == Tok::LBracket ? ParameterKind::OptionalPositional
                                               : ParameterKind::Named;
                groupOpen = p_;
                advance();
                continue;
            }
            // Reached after a trailing comma inside the group, as in `({int a,})`. groupOpen is
            // cleared so that the code after the loop does not expect the closer again, and
            // nothing but `)` may follow.
            if (groupOpen != SIZE_MAX
                && ((kind == ParameterKind::OptionalPositional && peek() == Tok::RBracket)
                    || (kind == ParameterKind::Named && peek() == Tok::RBrace))) {
                mark(p_, Role::ParameterGroupClose);
                advance();
                groupOpen = SIZE_MAX;
                if (peek() != Tok::RParen)
                    fail("Expected ')'");
                break;
            }
            push(element(kind));
            if (!accept(Tok::Comma))
                break;
        }
        // The usual end of a group, without a trailing comma: the loop stopped at the missing
        // comma and the group is still open. groupOpen lets an early end of the text be reported
        // at the group's bracket.
        if (groupOpen != SIZE_MAX) {
            mark(p_, Role::ParameterGroupClose);
            expect(kind == ParameterKind::Named ? Tok::RBrace : Tok::RBracket, groupOpen);
        }
        expect(Tok::RParen, open);
        return finish<Parameter>(m);
    }

    const Parameter *parseParameter(ParameterKind kind)
    {
        // Annotations on parameters are read past and not stored.
        parseAnnotations();
        auto *param = make<Parameter>(NodeKind::Parameter, cur());
        param->parameterKind = kind;
        if (peek() == Tok::KwRequired) {
            if (kind != ParameterKind::Named)
                fail("Only named parameters can be required");
            param->isRequired = true;
            advance();
        }
        if (peek() == Tok::KwLate)
            unsupported("late", cur());
        param->isCovariant = accept(Tok::KwCovariant);
        if (peek() == Tok::KwFinal || peek() == Tok::KwVar) {
            param->isFinal = peek() == Tok::KwFinal;
            advance();
        }
        // Consumes `this.` or `super.` and reports whether it was there. It is tried before the
        // type and again after it, since both `this.x` and `int this.x` are allowed.
        auto thisOrSuper = [&] {
            if ((peek() == Tok::KwThis || peek() == Tok::KwSuper) && peekAt(1) == Tok::Dot) {
                (peek() == Tok::KwThis ? param->isThis : param->isSuper) = true;
                advance();
                advance();
                return true;
            }
            return false;
        };
        if (!thisOrSuper()) {
            const Tok next = peekAt(1);
            // A name directly followed by one of these tokens is the parameter itself, as x in
            // `(x, y)`. With `(` it is a function-typed parameter without a return type:
            // `callback(int n)`. In `int n` the next token is another name, so `int` is read as
            // the type.
            const bool untyped = isIdentifierLike(peek())
                && (next == Tok::Comma || next == Tok::RParen || next == Tok::Eq
                    || next == Tok::RBracket || next == Tok::RBrace || next == Tok::Colon
                    || next == Tok::LParen);
            if (!untyped) {
                param->type = parseType();
                thisOrSuper();
            }
        }
        const Token &nameTok = cur();
        param->name = expectName("a parameter name");
        // The `<` counts only if a complete list followed by `(` can be skipped there.
        if (peek() == Tok::LParen
            || (peek() == Tok::Lt && skipTypeArguments(p_) != 0
                && tok(skipTypeArguments(p_)).type == Tok::LParen)) {
            // void callback(String text), Y g<X, Y>(X x): a parameter of function type.
            auto *fnType = make<FunctionType>(NodeKind::FunctionType, nameTok);
            if (peek() == Tok::Lt)
                fnType->typeParameters = parseTypeParameters();
            // The type read earlier turns out to be the return type: for `void callback(String
            // text)` param->type is first `void` and then a function type returning it. Without a
            // written type it stays null.
            fnType->returnType = param->type;
            fnType->parameters = parseParameters();
            fnType->nullable = acceptNullable(false);
            param->type = fnType;
        }
        // Named parameters may also give their default after a colon.
        if (peek() == Tok::Eq || (peek() == Tok::Colon && kind == ParameterKind::Named)) {
            if (kind == ParameterKind::Positional)
                fail("Only optional parameters can have a default value");
            advance();
            param->defaultValue = parseExpression();
        }
        return param;
    }

    // async / => / { } / ; after the parameters.
    void parseBody(FunctionNode &fn, bool allowAbstract, bool declaration)
    {
        // Fills the function node that the caller owns, and leaves `body` null when a `;` takes
        // its place.
        if (peek() == Tok::KwAsync) {
            const Token &at = cur();
            advance();
            if (peek() == Tok::Star)
                unsupported("async*", at);
            fn.isAsync = true;
        } else if (peek() == Tok::KwSync && peekAt(1) == Tok::Star) {
            unsupported("sync*", cur());
        }
        if (peek() == Tok::Arrow) {
            advance();
            fn.isArrow = true;
            fn.body = parseExpression();
            // In a declaration the `;` belongs to the function. For a function literal it is left
            // to the surrounding code, as in `f((x) => x)`, where `)` comes next.
            if (declaration)
                expect(Tok::Semicolon);
            return;
        }
        if (peek() == Tok::LBrace) {
            fn.body = parseBlock();
            return;
        }
        // `async` promises a body, so it cannot be combined with `;`.
        if (allowAbstract && peek() == Tok::Semicolon && !fn.isAsync) {
            advance();
            return;
        }
        checkLexError();
        fail("Expected a function body");
    }

    const Class *parseClass(bool isAbstract, NodeList<Annotation> annotations, const Token &start)
    {
        // The parts come in a fixed order: type parameters, `extends`, `implements`, members. The
        // class name is handed to parseMember, which needs it to recognise constructors.
        auto *cls = make<Class>(NodeKind::Class, start);
        cls->isAbstract = isAbstract;
        cls->annotations = annotations;
        expect(Tok::KwClass);
        cls->name = expectName("a class name");
        if (peek() == Tok::Lt)
            cls->typeParameters = parseTypeParameters();
        if (accept(Tok::KwExtends))
            cls->superclass = parseType();
        if (peek() == Tok::KwWith)
            unsupported("Mixin", cur());
        if (accept(Tok::KwImplements)) {
            const size_t m = begin();
            do {
                push(parseType());
            } while (accept(Tok::Comma));
            cls->interfaces = finish<TypeNode>(m);
        }
        // Tested a second time because `with` may also turn up after the interfaces.
        if (peek() == Tok::KwWith)
            unsupported("Mixin", cur());
        mark(p_, Role::BlockOpen);
        const size_t open = expect(Tok::LBrace);
        const size_t m = begin();
        // Stopping at End as well lets expect report the class's own `{` as unclosed, instead of a
        // failure inside parseMember.
        while (peek() != Tok::RBrace && peek() != Tok::End)
            push(parseMember(cls->name));
        mark(p_, Role::BlockClose);
        expect(Tok::RBrace, open);
        cls->members = finish<Node>(m);
        return cls;
    }

    // Collects the modifiers, then tells constructors, variables and functions apart by lookahead,
    // from the clearest form to the least clear.
    const Node *parseMember(std::string_view className)
    {
        const NodeList<Annotation> annotations = parseAnnotations();
        checkLexError();
        const Token &start = cur();
        bool isStatic = false, isConst = false, isFactory = false;
        // `static` and `factory` are taken once each; a second one ends the loop and is judged as
        // part of the member. `const` is consumed here only in front of a constructor, and
        // otherwise it is left for parseVarDecl.
        while (true) {
            if (peek() == Tok::KwStatic && !isStatic) {
                isStatic = true;
            } else if (peek() == Tok::KwFactory && !isFactory) {
                isFactory = true;
            } else if (peek() == Tok::KwConst && peekAt(1) == Tok::KwFactory) {
                isConst = true; // `const factory C(int x) = D;`
            } else if (peek() == Tok::KwConst && isIdentifierLike(peekAt(1))
                && textOf(tok(p_ + 1)) == className
                && (peekAt(2) == Tok::LParen || peekAt(2) == Tok::Dot)) {
                // `const E(` is a constructor; `const E first = ...` a constant of the class.
                isConst = true;
            } else if (peek() == Tok::KwExternal) {
                unsupported("external", cur());
            } else if (peek() == Tok::KwLate) {
                unsupported("late", cur());
            } else if (peek() == Tok::KwAbstract) {
                fail("Members cannot be abstract; leave out the body instead");
            } else if (peek() == Tok::KwCovariant) {
                // accepted and ignored
            } else {
                break;
            }
            advance();
        }
        // Without a modifier, the class's own name followed by `(` or `.` marks a constructor. `A
        // next;` inside class A has a name after it and remains a field.
        if (isFactory || isConst
            || (isIdentifierLike(peek()) && textOf(cur()) == className
                && (peekAt(1) == Tok::LParen || peekAt(1) == Tok::Dot))) {
            if (isStatic)
                fail("Constructors cannot be static");
            return parseConstructor(isConst, isFactory, annotations, start, className);
        }
        if (peek() == Tok::KwVar || peek() == Tok::KwFinal || peek() == Tok::KwConst) {
            VarDecl *v = parseVarDecl(isStatic);
            // parseVarDecl uses its own first token as position, so it is moved back to include
            // modifiers such as `static`.
            v->pos = {start.line, start.column, start.file};
            expect(Tok::Semicolon);
            return v;
        }
        FunctionDecl *fn = nullptr;
        const Tok t = peek();
        // The first three forms have no return type. They must be tried before skipType, which
        // would read `operator`, `get` or the method name as a type.
        if (t == Tok::KwOperator && peekAt(1) != Tok::LParen) {
            fn = parseFunctionDecl(nullptr, annotations, start, true);
        } else if ((t == Tok::KwGet || t == Tok::KwSet) && isIdentifierLike(peekAt(1))
            && peekAt(2) != Tok::Eq && peekAt(2) != Tok::Semicolon && peekAt(2) != Tok::Comma) {
            fn = parseFunctionDecl(nullptr, annotations, start, true);
        } else if (isIdentifierLike(t) && (peekAt(1) == Tok::LParen || peekAt(1) == Tok::Lt)
            && functionFollowsOrAbstract(p_ + 1)) {
            fn = parseFunctionDecl(nullptr, annotations, start, true);
        } else {
            // From here on a type comes first. The index after it is looked at before consuming,
            // because functions and variables are handed to different methods.
            const size_t after = skipType(p_);
            if (after == 0) {
                if (peek() == Tok::LParen)
                    unsupported("Record", cur());
                fail("Expected a class member");
            }
            const Tok n = tok(after).type;
            const bool accessor
                = (n == Tok::KwGet || n == Tok::KwSet) && isIdentifierLike(tok(after + 1).type);
            const bool op = n == Tok::KwOperator && tok(after + 1).type != Tok::LParen;
            // A `(` or `<` after the name is enough here. Whether a body or a `;` follows is
            // checked by parseBody.
            if (accessor || op
                || (isIdentifierLike(n)
                    && (tok(after + 1).type == Tok::LParen || tok(after + 1).type == Tok::Lt))) {
                const TypeNode *type = parseType();
                fn = parseFunctionDecl(type, annotations, start, true);
            } else {
                VarDecl *v = parseVarDecl(isStatic);
                v->pos = {start.line, start.column, start.file};
                expect(Tok::Semicolon);
                return v;
            }
        }
        fn->isStatic = isStatic;
        fn->pos = {start.line, start.column, start.file};
        return fn;
    }

    bool functionFollowsOrAbstract(size_t k) const
    {
        // Like functionFollows, but `name();` counts too: in a class that is an abstract method,
        // whereas in a statement it would be a call.
        if (functionFollows(k))
            return true;
        if (tok(k).type == Tok::Lt) {
            k = skipTypeArguments(k);
            if (k == 0)
                return false;
        }
        return tok(k).type == Tok::LParen && partner_[k] >= 0
            && tok(size_t(partner_[k]) + 1).type == Tok::Semicolon;
    }

    const Constructor *parseConstructor(bool isConst, bool isFactory,
        NodeList<Annotation> annotations, const Token &start, std::string_view className)
    {
        auto *c = make<Constructor>(NodeKind::Constructor, start);
        c->isConst = isConst;
        c->isFactory = isFactory;
        c->annotations = annotations;
        // `const` can still be unread here after `factory`, so it is accepted in this place as
        // well.
        if (peek() == Tok::KwConst) {
            c->isConst = true;
            advance();
        }
        const std::string_view name = expectName("the class name");
        // A `factory` or `const` prefix leads here whatever name follows, so the name has to be
        // compared.
        if (name != className)
            fail("A constructor must be named after its class");
        c->className = name;
        if (accept(Tok::Dot))
            c->name = expectName("a constructor name");
        c->function.parameters = parseParameters();
        if (isFactory && peek() == Tok::Eq) {
            advance();
            // For `= B.named;` parseType takes both words, as prefix B and name named, and
            // redirectName stays empty. It is filled when a further dot remains, as in
            // `B<int>.named` or `p.B.named`.
            c->redirectTo = parseType();
            if (accept(Tok::Dot))
                c->redirectName = expectName("a constructor name");
            expect(Tok::Semicolon);
            return c;
        }
        if (peek() == Tok::Colon) {
            if (isFactory)
                fail("A factory constructor has no initializer list");
            mark(p_, Role::InitializerColon);
            advance();
            // The list can be built from mixed node kinds because it is stored as plain Nodes.
            const size_t m = begin();
            push(parseInitializer());
            while (peek() == Tok::Comma) {
                mark(p_, Role::InitializerComma);
                advance();
                push(parseInitializer());
            }
            c->initializers = finish<Node>(m);
        }
        // A constructor without a body is complete, not abstract; `body` stays null.
        if (peek() == Tok::Semicolon) {
            advance();
            return c;
        }
        parseBody(c->function, false, true);
        // parseBody accepts `async` for every function, so it is ruled out here afterwards, with
        // the error at the constructor's start.
        if (c->function.isAsync)
            failAt(start, "A constructor cannot be async");
        return c;
    }

    // Tells five forms apart: `super(...)`, `this.x = v`, `this(...)` or `this.named(...)`,
    // `assert(...)` and `x = v`.
    const Node *parseInitializer()
    {
        const Token &start = cur();
        if (peek() == Tok::KwSuper) {
            auto *s = make<SuperInitializer>(NodeKind::SuperInitializer, start);
            advance();
            if (accept(Tok::Dot))
                s->constructorName = expectName();
            s->arguments = parseArguments();
            return s;
        }
        if (peek() == Tok::KwThis) {
            advance();
            // Looks as far as the `=`, because `this.x = v` and `this.named(...)` begin alike.
            // `this` is already consumed, but the dot is not, so either branch can continue.
            if (peek() == Tok::Dot && isIdentifierLike(peekAt(1)) && peekAt(2) == Tok::Eq) {
                advance();
                auto *f = make<FieldInitializer>(NodeKind::FieldInitializer, start);
                f->field = expectName();
                expect(Tok::Eq);
                f->value = parseInitializerValue();
                return f;
            }
            auto *r = make<RedirectInitializer>(NodeKind::RedirectInitializer, start);
            if (accept(Tok::Dot))
                r->constructorName = expectName();
            r->arguments = parseArguments();
            return r;
        }
        if (peek() == Tok::KwAssert)
            return parseAssert();
        auto *f = make<FieldInitializer>(NodeKind::FieldInitializer, start);
        f->field = expectName("an initializer");
        expect(Tok::Eq);
        f->value = parseInitializerValue();
        return f;
    }

    const Node *parseInitializerValue()
    {
        // Marks where the value begins for atInitializerTop and then puts the former value back,
        // so that parentheses read outside an initializer are treated normally again.
        const size_t saved = initializerStart_;
        initializerStart_ = p_;
        const Node *e = parseExpression();
        initializerStart_ = saved;
        return e;
    }

    // Whether token k is outside every bracket opened since the initializer began.
    bool atInitializerTop(size_t k) const
    {
        if (initializerStart_ == SIZE_MAX)
            return false;
        // A bracket opened before k whose partner lies after k encloses k. In `x = (a) {` nothing
        // encloses the parenthesis, so `{` begins the constructor's body; in `x = f((a) {...})`
        // the call's own parenthesis does, so it is a function literal. Tokens without a partner
        // have -1 and do not count.
        for (size_t j = initializerStart_; j < k; ++j)
            if (partner_[j] > int(k))
                return false;
        return true;
    }

    const Enum *parseEnum(NodeList<Annotation> annotations)
    {
        // Accepts a plain list of names with an optional trailing comma. Each sign of more, such
        // as type parameters, interfaces, arguments or a `;` after the values, is refused under
        // one name.
        auto *e = make<Enum>(NodeKind::Enum, cur());
        e->annotations = annotations;
        advance();
        e->name = expectName("an enum name");
        if (peek() == Tok::Lt || peek() == Tok::KwWith || peek() == Tok::KwImplements)
            unsupported("Enhanced enum", cur());
        const size_t open = expect(Tok::LBrace);
        const size_t m = begin();
        while (peek() != Tok::RBrace) {
            parseAnnotations();
            auto *id = make<Identifier>(NodeKind::Identifier, cur());
            id->name = expectName("an enum value");
            push(id);
            if (peek() == Tok::LParen || peek() == Tok::Semicolon)
                unsupported("Enhanced enum", cur());
            if (!accept(Tok::Comma))
                break;
            if (peek() == Tok::Semicolon)
                unsupported("Enhanced enum", cur());
        }
        // The stack has not grown since begin, so no value was read.
        if (scratch_.size() == m)
            fail("An enum needs at least one value");
        mark(p_, Role::EnumClose);
        expect(Tok::RBrace, open);
        e->values = finish<Node>(m);
        return e;
    }

    // var/final/const/Type name [= init], name2 ...
    VarDecl *parseVarDecl(bool isStatic)
    {
        // Leaves what follows to the caller, which expects `;` or, in a loop head, may find `in`.
        auto *v = make<VarDecl>(NodeKind::VarDecl, cur());
        v->isStatic = isStatic;
        if (peek() == Tok::KwLate)
            unsupported("late", cur());
        if (peek() == Tok::KwFinal || peek() == Tok::KwConst || peek() == Tok::KwVar) {
            v->isFinal = peek() == Tok::KwFinal;
            v->isConst = peek() == Tok::KwConst;
            advance();
            if (peek() == Tok::LParen || peek() == Tok::LBracket || peek() == Tok::LBrace)
                unsupported("Pattern", cur());
            // final int x = 1: a type follows unless the name does.
            const Tok next = peekAt(1);
            if (!(isIdentifierLike(peek())
                    && (next == Tok::Eq || next == Tok::Semicolon || next == Tok::Comma
                        || next == Tok::KwIn || next == Tok::Colon)))
                v->type = parseType();
        } else {
            v->type = parseType();
        }
        const size_t m = begin();
        // The type is read once and stored on the declaration, so it applies to all names in `int
        // a = 1, b;`.
        do {
            auto *d = make<VarDeclarator>(NodeKind::VarDeclarator, cur());
            d->name = expectName("a variable name");
            if (accept(Tok::Eq))
                d->initializer = parseExpression();
            push(d);
        } while (accept(Tok::Comma));
        v->variables = finish<VarDeclarator>(m);
        return v;
    }

    // ---- Statements

    const Block *parseBlock()
    {
        // The one level counted for a block; parseStatement hands blocks over before taking a
        // guard of its own, so braces are not counted twice.
        Depth guard(*this);
        auto *b = make<Block>(NodeKind::Block, cur());
        mark(p_, Role::BlockOpen);
        const size_t open = expect(Tok::LBrace);
        const size_t m = begin();
        while (peek() != Tok::RBrace && peek() != Tok::End)
            push(parseStatement());
        mark(p_, Role::BlockClose);
        expect(Tok::RBrace, open);
        b->statements = finish<Node>(m);
        return b;
    }

    bool declarationFollows() const
    {
        // A type, then a name, then a token that can follow a declared name. `a b;` is a
        // declaration and `a * b;` is not, since the `*` ends the type and is no name.
        const size_t after = skipType(p_);
        if (after == 0 || !isIdentifierLike(tok(after).type))
            return false;
        const Tok n = tok(after + 1).type;
        return n == Tok::Eq || n == Tok::Semicolon || n == Tok::Comma || n == Tok::KwIn;
    }

    // Keywords choose directly where they can. The remaining tests run in a set order: label,
    // function without a return type, function with one, variable, and at last an expression.
    const Node *parseStatement()
    {
        checkLexError();
        if (peek() == Tok::LBrace)
            return parseBlock();
        Depth guard(*this);
        const Token &start = cur();
        switch (peek()) {
        case Tok::Semicolon:
            advance();
            // The node is created after the token has been consumed, but `start` still supplies
            // its position.
            return make<Node>(NodeKind::Empty, start);
        case Tok::KwIf:
            return parseIf();
        case Tok::KwFor:
            return parseFor();
        case Tok::KwWhile: {
            auto *w = make<While>(NodeKind::While, start);
            advance();
            const size_t open = expect(Tok::LParen);
            w->condition = parseExpression();
            expect(Tok::RParen, open);
            // The body may be any statement, so nested loops recurse through here, and the guard
            // above counts them.
            w->body = parseStatement();
            return w;
        }
        case Tok::KwDo: {
            auto *d = make<DoWhile>(NodeKind::DoWhile, start);
            advance();
            d->body = parseStatement();
            // Marks the `while` that ends a do loop, so it can be told from one that begins a
            // loop.
            mark(p_, Role::DoWhile);
            expect(Tok::KwWhile);
            const size_t open = expect(Tok::LParen);
            d->condition = parseExpression();
            expect(Tok::RParen, open);
            expect(Tok::Semicolon);
            return d;
        }
        case Tok::KwSwitch:
            return parseSwitch();
        case Tok::KwTry:
            return parseTry();
        case Tok::KwReturn: {
            auto *r = make<Return>(NodeKind::Return, start);
            advance();
            if (peek() != Tok::Semicolon)
                r->expression = parseExpression();
            expect(Tok::Semicolon);
            return r;
        }
        case Tok::KwBreak:
        case Tok::KwContinue: {
            const bool isBreak = peek() == Tok::KwBreak;
            advance();
            std::string_view label;
            // The label is optional and stays an empty view when absent; whether it names an
            // enclosing statement is not checked here.
            if (isIdentifierLike(peek()))
                label = expectName();
            expect(Tok::Semicolon);
            if (isBreak) {
                auto *b = make<Break>(NodeKind::Break, start);
                b->label = label;
                return b;
            }
            auto *c = make<Continue>(NodeKind::Continue, start);
            c->label = label;
            return c;
        }
        case Tok::KwRethrow:
            advance();
            expect(Tok::Semicolon);
            return make<Node>(NodeKind::Rethrow, start);
        case Tok::KwAssert: {
            const Node *a = parseAssert();
            expect(Tok::Semicolon);
            return a;
        }
        case Tok::KwLate:
            unsupported("late", start);
        case Tok::KwVar:
        case Tok::KwFinal: {
            const VarDecl *v = parseVarDecl(false);
            expect(Tok::Semicolon);
            return v;
        }
        // `const` starts a declaration, as in `const n = 1;`, unless a literal or a constructor
        // call follows, as in `const [1].length;` or `const A().run();`. Those break out and are
        // read as expressions.
        case Tok::KwConst:
            if (peekAt(1) != Tok::LBracket && peekAt(1) != Tok::LBrace && peekAt(1) != Tok::Lt
                && peekAt(1) != Tok::LParen) {
                if (!constCreationFollows()) {
                    const VarDecl *v = parseVarDecl(false);
                    expect(Tok::Semicolon);
                    return v;
                }
            }
            break;
        // `await` by itself is left to the expression parser; the loop form is refused here.
        case Tok::KwAwait:
            if (peekAt(1) == Tok::KwFor)
                unsupported("await for", start);
            break;
        // `yield` may be an ordinary name, as in `yield = 1;`. It is refused only if something
        // that could be yielded follows.
        case Tok::KwYield:
            if (startsExpression(peekAt(1)) || peekAt(1) == Tok::Star)
                unsupported("yield", start);
            break;
        case Tok::KwClass:
        case Tok::KwEnum:
            fail("Classes and enums are declared at the top level");
        default:
            break;
        }
        // Tested before types and expressions, since neither can begin with a name and a colon.
        if (isIdentifierLike(peek()) && peekAt(1) == Tok::Colon) {
            auto *l = make<Labeled>(NodeKind::Labeled, start);
            l->label = expectName();
            mark(p_, Role::LabelColon);
            advance();
            l->statement = parseStatement();
            return l;
        }
        if (isIdentifierLike(peek()) && functionFollows(p_ + 1))
            return parseLocalFunction(nullptr, start);
        // `await x;` awaits x: no type is named await.
        if ((isIdentifierLike(peek()) && peek() != Tok::KwAwait) || peek() == Tok::KwVoid
            || peek() == Tok::KwFunction) {
            // A type followed by a name and a function shape is a local function, as in `int
            // twice(int x) => x * 2;`.
            const size_t after = skipType(p_);
            if (after != 0 && isIdentifierLike(tok(after).type) && functionFollows(after + 1)) {
                const TypeNode *type = parseType();
                return parseLocalFunction(type, start);
            }
            if (declarationFollows()) {
                const VarDecl *v = parseVarDecl(false);
                expect(Tok::Semicolon);
                return v;
            }
        }
        auto *s = make<ExprStmt>(NodeKind::ExprStmt, start);
        s->expression = parseExpression();
        expect(Tok::Semicolon);
        return s;
    }

    const Node *parseLocalFunction(const TypeNode *returnType, const Token &start)
    {
        auto *l = make<LocalFunction>(NodeKind::LocalFunction, start);
        // Reuses the top-level function parser. Passing false for inClass means that a body is
        // required and that `operator` has no special meaning.
        l->declaration = parseFunctionDecl(returnType, {}, start, false);
        return l;
    }

    const Node *parseAssert()
    {
        // Serves both assert statements and constructor initializers, so the `;` is left to the
        // caller.
        auto *a = make<Assert>(NodeKind::Assert, cur());
        advance();
        const size_t open = expect(Tok::LParen);
        a->condition = parseExpression();
        // The comma may be a trailing one: `assert(x,)` has no message. A second trailing comma,
        // after the message, is taken as well.
        if (accept(Tok::Comma) && peek() != Tok::RParen) {
            a->message = parseExpression();
            accept(Tok::Comma);
        }
        expect(Tok::RParen, open);
        return a;
    }

    const Node *parseIf()
    {
        // An `else` goes to the nearest `if`, because the inner call sees it first: in `if (a) if
        // (b) x(); else y();` it belongs to b.
        auto *s = make<If>(NodeKind::If, cur());
        advance();
        const size_t open = expect(Tok::LParen);
        s->condition = parseExpression();
        if (peek() == Tok::KwCase)
            unsupported("Pattern", cur());
        expect(Tok::RParen, open);
        s->then = parseStatement();
        // An `else if` is another nested statement, so each link of a long chain counts as one
        // level towards the nesting limit.
        if (accept(Tok::KwElse))
            s->otherwise = parseStatement();
        return s;
    }

    // The head of a for: (init; cond; update) or (x in items).
    ForParts parseForParts()
    {
        // Shared by the for statement and the for element in collections. It consumes the
        // parentheses and leaves the body to the caller.
        ForParts parts;
        const size_t open = expect(Tok::LParen);
        if (peek() == Tok::Semicolon) {
            // no initialiser
        } else if (peek() == Tok::KwVar || peek() == Tok::KwFinal || peek() == Tok::KwConst
            || declarationFollows()
            || (skipType(p_) != 0 && isIdentifierLike(tok(skipType(p_)).type)
                && tok(skipType(p_) + 1).type == Tok::KwIn)) {
            const VarDecl *decl = parseVarDecl(false);
            if (peek() == Tok::KwIn) {
                // parseVarDecl would also accept `int a, b` or `int a = 1` before `in`, so this is
                // checked once `in` has been found.
                if (decl->variables.size() != 1 || decl->variables[0]->initializer)
                    fail("A for-in loop declares one variable without a value");
                advance();
                parts.isForIn = true;
                parts.declaration = decl;
                parts.iterable = parseExpression();
                expect(Tok::RParen, open);
                return parts;
            }
            parts.declaration = decl;
        } else if (isIdentifierLike(peek()) && peekAt(1) == Tok::KwIn) {
            // Loops over a variable declared elsewhere: `for (x in xs)` stores an Identifier in
            // `variable` and leaves `declaration` null.
            auto *id = make<Identifier>(NodeKind::Identifier, cur());
            id->name = expectName();
            advance();
            parts.isForIn = true;
            parts.variable = id;
            parts.iterable = parseExpression();
            expect(Tok::RParen, open);
            return parts;
        } else {
            // Several expressions separated by commas may stand in place of a declaration.
            const size_t m = begin();
            do {
                push(parseExpression());
            } while (accept(Tok::Comma));
            parts.initializers = finish<Node>(m);
        }
        // Condition and updaters may both be missing, so `for (;;)` passes through here with
        // everything left empty.
        mark(p_, Role::ForSemicolon);
        expect(Tok::Semicolon);
        if (peek() != Tok::Semicolon)
            parts.condition = parseExpression();
        mark(p_, Role::ForSemicolon);
        expect(Tok::Semicolon);
        if (peek() != Tok::RParen) {
            const size_t m = begin();
            do {
                push(parseExpression());
            } while (accept(Tok::Comma));
            parts.updaters = finish<Node>(m);
        }
        expect(Tok::RParen, open);
        return parts;
    }

    const Node *parseFor()
    {
        auto *f = make<For>(NodeKind::For, cur());
        advance();
        f->parts = parseForParts();
        f->body = parseStatement();
        return f;
    }

    // Builds three lists at once on the scratch stack: the cases, and within each case its labels
    // and then its statements. The inner lists are finished before the case itself is pushed.
    const Node *parseSwitch()
    {
        auto *s = make<Switch>(NodeKind::Switch, cur());
        advance();
        const size_t open = expect(Tok::LParen);
        s->expression = parseExpression();
        expect(Tok::RParen, open);
        mark(p_, Role::SwitchOpen);
        const size_t brace = expect(Tok::LBrace);
        const size_t m = begin();
        bool seenDefault = false;
        while (peek() != Tok::RBrace && peek() != Tok::End) {
            const Token &start = cur();
            auto *c = make<SwitchCase>(NodeKind::SwitchCase, start);
            const size_t lm = begin();
            while (isIdentifierLike(peek()) && peekAt(1) == Tok::Colon) {
                auto *id = make<Identifier>(NodeKind::Identifier, cur());
                id->name = expectName();
                mark(p_, Role::LabelColon);
                advance();
                push(id);
            }
            c->labels = finish<Node>(lm);
            if (peek() == Tok::KwDefault) {
                // `default` must be the last section: a second default and a case after it are
                // both refused.
                if (seenDefault)
                    fail("A switch has only one default");
                seenDefault = true;
                c->isDefault = true;
                mark(p_, Role::CaseKeyword);
                advance();
            } else if (peek() == Tok::KwCase) {
                if (seenDefault)
                    fail("A case cannot follow the default");
                mark(p_, Role::CaseKeyword);
                advance();
                c->expression = parseExpression();
                // An expression must be followed by the colon. For `case int x:` the expression is
                // `int` and x comes next, so this is reported as a pattern at the start of the
                // section.
                if (peek() != Tok::Colon)
                    unsupported("Pattern", start);
            } else {
                checkLexError();
                fail("Expected 'case' or 'default'");
            }
            mark(p_, Role::CaseColon);
            expect(Tok::Colon);
            const size_t sm = begin();
            // A name with a colon ends the section only when `case` or `default` comes right
            // after, as in `again: case 2:`. Otherwise, as in `loop: while (...)`, it is a
            // labelled statement of this section.
            while (peek() != Tok::KwCase && peek() != Tok::KwDefault && peek() != Tok::RBrace
                && peek() != Tok::End
                && !(isIdentifierLike(peek()) && peekAt(1) == Tok::Colon
                    && (peekAt(2) == Tok::KwCase || peekAt(2) == Tok::KwDefault)))
                push(parseStatement());
            c->statements = finish<Node>(sm);
            push(c);
        }
        mark(p_, Role::BlockClose);
        expect(Tok::RBrace, brace);
        s->cases = finish<SwitchCase>(m);
        return s;
    }

    const Node *parseTry()
    {
        auto *t = make<Try>(NodeKind::Try, cur());
        advance();
        t->body = parseBlock();
        const size_t m = begin();
        while (peek() == Tok::KwOn || peek() == Tok::KwCatch) {
            auto *c = make<CatchClause>(NodeKind::CatchClause, cur());
            // `on T` and `catch (e, s)` may be used alone or together. With `on` alone both names
            // stay empty, and with `catch` alone onType stays null.
            if (peek() == Tok::KwOn) {
                mark(p_, Role::TryPart);
                advance();
                c->onType = parseType();
            }
            if (accept(Tok::KwCatch)) {
                const size_t open = expect(Tok::LParen);
                c->exceptionName = expectName("the exception's name");
                if (accept(Tok::Comma))
                    c->stackTraceName = expectName("the stack trace's name");
                expect(Tok::RParen, open);
            }
            c->body = parseBlock();
            push(c);
        }
        t->catches = finish<CatchClause>(m);
        if (accept(Tok::KwFinally))
            t->finallyBlock = parseBlock();
        // A bare `try {...}` is refused; one catch clause or a finally block is enough.
        if (t->catches.empty() && !t->finallyBlock)
            fail("Expected 'catch', 'on' or 'finally'");
        return t;
    }

    // ---- Expressions

    const Node *parseExpression(bool allowCascade = true)
    {
        // The outermost level: throw, cascades and assignment, with all tighter operators below
        // parseConditional. Callers pass false for allowCascade when a following `..` belongs to
        // something further out.
        checkLexError();
        const Token &start = cur();
        if (peek() == Tok::KwThrow) {
            Depth guard(*this);
            auto *t = make<Throw>(NodeKind::Throw, start);
            advance();
            t->expression = parseExpression(allowCascade);
            return t;
        }
        const Node *e = parseConditional();
        // In `x = y..z()` the assignment is seen first and its value is read by a new call, so the
        // cascade applies to y and not to the assignment.
        if (allowCascade && (peek() == Tok::Cascade || peek() == Tok::QuestionCascade))
            e = parseCascade(e);
        if (isAssignOp(peek())) {
            if (!isAssignable(e))
                fail("This cannot be assigned to");
            Depth guard(*this);
            auto *a = make<Assignment>(NodeKind::Assignment, e);
            a->op = peek();
            advance();
            a->target = e;
            // Calling itself for the value makes assignment group to the right: `a = b = c`
            // becomes a = (b = c).
            a->value = parseExpression(allowCascade);
            return a;
        }
        return e;
    }

    // A variable, a member or an indexed element. Parentheses leave no node, so this sees the
    // expression inside them.
    static bool isAssignable(const Node *e)
    {
        return e->kind == NodeKind::Identifier || e->kind == NodeKind::PropertyAccess
            || e->kind == NodeKind::Index;
    }

    const Node *parseCascade(const Node *target)
    {
        // Collects the sections that act on one target. In `list..add(1)..sort()` the target is
        // `list` and there are two sections.
        auto *c = make<Cascade>(NodeKind::Cascade, target);
        c->target = target;
        c->nullAware = peek() == Tok::QuestionCascade;
        const size_t m = begin();
        // `?..` is accepted only as the first link, while nothing has been pushed yet; it sets
        // nullAware for the cascade as a whole.
        while (peek() == Tok::Cascade || (scratch_.size() == m && peek() == Tok::QuestionCascade)) {
            const Token &at = cur();
            advance();
            // Stands for the cascade's target at the bottom of the section. The target node itself
            // is referenced once, from the Cascade.
            const Node *receiver = make<Node>(NodeKind::CascadeReceiver, at);
            const Node *section;
            if (peek() == Tok::LBracket) {
                auto *ix = make<Index>(NodeKind::Index, at);
                const size_t open = expect(Tok::LBracket);
                ix->target = receiver;
                ix->index = parseExpression();
                expect(Tok::RBracket, open);
                section = ix;
            } else {
                auto *pa = make<PropertyAccess>(NodeKind::PropertyAccess, cur());
                pa->target = receiver;
                pa->name = expectName("a member name");
                section = pa;
            }
            section = parseSelectors(section);
            if (isAssignOp(peek())) {
                if (!isAssignable(section))
                    fail("This cannot be assigned to");
                auto *a = make<Assignment>(NodeKind::Assignment, section);
                a->op = peek();
                advance();
                a->target = section;
                // With cascades off, a `..` after the value starts the next section: `a..b = 1..c
                // = 2` sets both b and c on a.
                a->value = parseExpression(false);
                section = a;
            }
            push(section);
        }
        c->sections = finish<Node>(m);
        return c;
    }

    const Node *parseConditional()
    {
        const Node *c = parseBinary(1);
        if (peek() != Tok::Question)
            return c;
        Depth guard(*this);
        auto *cond = make<Conditional>(NodeKind::Conditional, c);
        mark(p_, Role::TernaryQuestion);
        advance();
        cond->condition = c;
        // Both branches are read without cascades, so in `a ? b : c..d()` the cascade applies to
        // the whole conditional. Reading the last branch through parseExpression makes chained
        // conditionals group to the right.
        cond->then = parseExpression(false);
        mark(p_, Role::TernaryColon);
        expect(Tok::Colon);
        cond->otherwise = parseExpression(false);
        return cond;
    }

    // Reads operators that bind at least as tightly as minPrecedence. For `a + b * c` the `+` has
    // 10, so its right side is read with 11 and takes `b * c`. For `a - b - c` the right side
    // stops at the second `-`, and the loop then builds (a - b) - c.
    const Node *parseBinary(int minPrecedence)
    {
        const Node *left = parseUnary();
        Spine spine(*this);
        while (true) {
            const Tok op = peek();
            const int prec = precedenceOf(op);
            if (prec == 0 || prec < minPrecedence)
                return left;
            // The chain is read in a loop, yet every operator makes the tree one level deeper on
            // the left, so it must count as nesting for code that later walks the tree.
            spine.step();
            if (op == Tok::KwIs) {
                auto *t = make<IsTest>(NodeKind::IsTest, left);
                advance();
                // The lexer gives `is!` as two tokens, and the role tells this `!` from a prefix
                // or postfix one.
                if (peek() == Tok::Bang) {
                    mark(p_, Role::IsBang);
                    advance();
                    t->negated = true;
                }
                t->expression = left;
                t->type = parseType(true);
                left = t;
                continue;
            }
            if (op == Tok::KwAs) {
                auto *a = make<AsCast>(NodeKind::AsCast, left);
                advance();
                a->expression = left;
                a->type = parseType(true);
                left = a;
                continue;
            }
            auto *b = make<Binary>(NodeKind::Binary, left);
            b->op = op;
            advance();
            b->left = left;
            // One level tighter than the operator itself, which is what makes equal operators
            // group to the left.
            b->right = parseBinary(prec + 1);
            left = b;
        }
    }

    // Prefix operators bind looser than selectors: `-a.b` negates a.b, since the operand is read
    // with its selectors.
    const Node *parseUnary()
    {
        const Token &start = cur();
        switch (peek()) {
        case Tok::Minus:
        case Tok::Bang:
        case Tok::Tilde:
        case Tok::PlusPlus:
        case Tok::MinusMinus: {
            Depth guard(*this);
            auto *u = make<Unary>(NodeKind::Unary, start);
            u->op = peek();
            mark(p_, Role::Prefix);
            advance();
            // The one decimal literal past the largest int: the smallest int, negated.
            negatedLiteral_ = u->op == Tok::Minus && peek() == Tok::Number;
            u->operand = parseUnary();
            negatedLiteral_ = false;
            // The operand is known only after it has been read, so `++f()` is refused here, with
            // the error at the operator.
            if ((u->op == Tok::PlusPlus || u->op == Tok::MinusMinus) && !isAssignable(u->operand))
                failAt(start, "This cannot be assigned to");
            return u;
        }
        case Tok::KwAwait:
            // Without an operand after it, `await` is an ordinary name and is read by
            // parsePrimary.
            if (startsExpression(peekAt(1))) {
                Depth guard(*this);
                auto *a = make<Await>(NodeKind::Await, start);
                advance();
                a->expression = parseUnary();
                return a;
            }
            break;
        default:
            break;
        }
        return parseSelectors(parsePrimary());
    }

    // Wraps `e` in one node per selector, innermost first: `a.b(c)[0]` becomes an Index of a Call
    // of a PropertyAccess. Stops at the first token that is no selector.
    const Node *parseSelectors(const Node *e)
    {
        Spine spine(*this);
        while (true) {
            const Tok t = peek();
            // Counted before it is certain that the token is a selector. If it is not, the method
            // returns and the spine's destructor takes the count back.
            if (t == Tok::Dot || t == Tok::QuestionDot || t == Tok::LParen || t == Tok::Lt
                || t == Tok::LBracket || t == Tok::Question || t == Tok::Bang || t == Tok::PlusPlus
                || t == Tok::MinusMinus)
                spine.step();
            if (t == Tok::Dot || t == Tok::QuestionDot) {
                advance();
                auto *pa = make<PropertyAccess>(NodeKind::PropertyAccess, cur());
                pa->nullAware = t == Tok::QuestionDot;
                pa->target = e;
                if (peek() == Tok::KwNew && !pa->nullAware) { // `A.new`: the unnamed constructor
                    pa->name = textOf(cur());
                    advance();
                } else {
                    pa->name = expectName("a member name");
                }
                e = pa;
            } else if (t == Tok::LParen) {
                auto *c = make<Call>(NodeKind::Call, e);
                c->callee = e;
                // Tells `(a.b)(x)` from `a.b(x)`, which otherwise give the same tree: the first
                // calls the value of a.b, the second may call a method b.
                c->calleeInParentheses = e == parenthesized_;
                c->arguments = parseArguments();
                e = c;
            } else if (t == Tok::Lt) {
                // Decides between type arguments and a comparison without consuming anything. When
                // it returns e, parseBinary reads the `<` as an operator.
                const size_t after = skipTypeArguments(p_);
                if (after == 0)
                    return e;
                const Tok n = tok(after).type;
                if (n == Tok::LParen) {
                    auto *c = make<Call>(NodeKind::Call, e);
                    c->callee = e;
                    c->typeArguments = parseTypeArguments();
                    c->arguments = parseArguments();
                    e = c;
                } else if (e->kind == NodeKind::Identifier
                    && (n == Tok::Dot || endsTypeLiteral(n))) {
                    // `Map<int, int>.from(x)` continues with a dot, and `print(List<int>)` uses
                    // the type as a value, which typeLiteral records.
                    auto *g = make<GenericName>(NodeKind::GenericName, e);
                    g->name = e;
                    g->arguments = parseTypeArguments();
                    g->typeLiteral = n != Tok::Dot;
                    e = g;
                } else {
                    return e;
                }
            } else if (t == Tok::LBracket) {
                auto *ix = make<Index>(NodeKind::Index, e);
                const size_t open = expect(Tok::LBracket);
                ix->target = e;
                ix->index = parseExpression();
                expect(Tok::RBracket, open);
                e = ix;
            } else if (t == Tok::Question && peekAt(1) == Tok::LBracket
                && tok(p_ + 1).offset == cur().offset + 1 && partner_[p_ + 1] >= 0
                && tok(size_t(partner_[p_ + 1]) + 1).type != Tok::Colon) {
                // Reached for `a?[0]`: the `[` has to touch the `?`, and no colon may follow the
                // matching `]`. Otherwise, as in `a ? [0] : b`, the `?` is left to
                // parseConditional.
                auto *ix = make<Index>(NodeKind::Index, e);
                mark(p_, Role::NullAwareIndex);
                advance();
                const size_t open = expect(Tok::LBracket);
                ix->nullAware = true;
                ix->target = e;
                ix->index = parseExpression();
                expect(Tok::RBracket, open);
                e = ix;
            } else if (t == Tok::Bang) {
                auto *pf = make<Postfix>(NodeKind::Postfix, e);
                pf->op = t;
                mark(p_, Role::Postfix);
                advance();
                pf->operand = e;
                e = pf;
            } else if (t == Tok::PlusPlus || t == Tok::MinusMinus) {
                // After something that cannot be assigned to, the token is left unread, and the
                // caller decides whether it fits there.
                if (!isAssignable(e))
                    return e;
                auto *pf = make<Postfix>(NodeKind::Postfix, e);
                pf->op = t;
                mark(p_, Role::Postfix);
                advance();
                pf->operand = e;
                e = pf;
            } else {
                return e;
            }
        }
    }

    NodeList<Node> parseArguments()
    {
        // Returns the arguments in source order with named ones wrapped in NamedArgument; names
        // may be mixed with positional values, and a trailing comma is allowed.
        Depth guard(*this);
        const size_t open = expect(Tok::LParen);
        const size_t m = begin();
        while (peek() != Tok::RParen) {
            // A name followed directly by a colon is a label. In `f(a ? b : c)` the token after a
            // is `?`, so this is an ordinary expression.
            if (isIdentifierLike(peek()) && peekAt(1) == Tok::Colon) {
                auto *na = make<NamedArgument>(NodeKind::NamedArgument, cur());
                na->name = expectName();
                advance();
                na->value = parseExpression();
                push(na);
            } else {
                push(parseExpression());
            }
            if (!accept(Tok::Comma))
                break;
        }
        expect(Tok::RParen, open);
        return finish<Node>(m);
    }

    // Reads one operand without selectors. The keyword cases come first, and anything else that
    // can serve as a name becomes an Identifier.
    const Node *parsePrimary()
    {
        const Token &start = cur();
        switch (peek()) {
        case Tok::Number:
            return parseNumber();
        case Tok::Str:
            return parseStringLiteral();
        case Tok::KwTrue:
        case Tok::KwFalse: {
            auto *b = make<BoolLiteral>(NodeKind::BoolLiteral, start);
            b->value = peek() == Tok::KwTrue;
            advance();
            return b;
        }
        case Tok::KwNull:
            advance();
            return make<Node>(NodeKind::NullLiteral, start);
        case Tok::KwThis:
            advance();
            return make<Node>(NodeKind::This, start);
        case Tok::KwSuper:
            advance();
            // `super` is no value by itself; it must lead to a member, a call, an index or an
            // operator of the superclass.
            if (peek() != Tok::Dot && peek() != Tok::LParen && peek() != Tok::QuestionDot
                && peek() != Tok::LBracket && !superOperatorFollows())
                failAt(start, "Expected a member after 'super'");
            return make<Node>(NodeKind::Super, start);
        case Tok::KwNew:
        case Tok::KwConst:
            return parseNewOrConst();
        case Tok::LBracket:
            return parseList(false, {}, start);
        case Tok::LBrace:
            return parseSetOrMap(false, {}, start);
        case Tok::Lt: {
            // Where an operand is expected, `<` cannot be a comparison, so it has to begin the
            // type arguments of a literal such as `<int>[]`.
            const NodeList<TypeNode> args = parseTypeArguments();
            if (peek() == Tok::LBracket)
                return parseList(false, args, start);
            if (peek() == Tok::LBrace)
                return parseSetOrMap(false, args, start);
            if (peek() == Tok::LParen)
                unsupported("Generic function literal", start);
            fail("Expected '[' or '{'");
        }
        case Tok::LParen:
            return parseParenOrFunction();
        case Tok::KwSwitch:
            unsupported("Switch expression", start);
        case Tok::Hash:
            unsupported("Symbol literal", start);
        case Tok::Error:
            checkLexError();
            break;
        default:
            break;
        }
        // During a split `>>` the current token is not the one that peek reports, so it must not
        // be read as a name.
        if (isIdentifierLike(peek()) && splitGt_ == 0) {
            auto *id = make<Identifier>(NodeKind::Identifier, start);
            id->name = textOf(start);
            advance();
            return id;
        }
        if (peek() == Tok::End)
            fail("Expected an expression");
        fail("Expected an expression");
    }

    const Node *parseNumber()
    {
        const Token &t = cur();
        const std::string_view s = textOf(t);
        advance();
        // Found first because `e` is a digit in hex: `0x1E` must not be taken for a double with an
        // exponent.
        const bool hex = s.size() > 1 && (s[1] == 'x' || s[1] == 'X');
        if (!hex && s.find_first_of(".eE") != std::string_view::npos) {
            auto *d = make<DoubleLiteral>(NodeKind::DoubleLiteral, t);
            const auto read = std::from_chars(s.data(), s.data() + s.size(), d->value);
            if (read.ec == std::errc::result_out_of_range) {
                // Past the largest double the literal is Infinity, below the smallest 0.0.
                const std::string text(s);
                // On a range error from_chars leaves the value alone, so strtod supplies the limit
                // value. It needs a terminating zero, which a view into the text lacks, hence the
                // copy.
                d->value = std::strtod(text.c_str(), nullptr);
            }
            return d;
        }
        auto *n = make<IntLiteral>(NodeKind::IntLiteral, t);
        // Reads and clears the flag in one step, so that a number inside a following selector is
        // not taken as negated.
        const bool negated = std::exchange(negatedLiteral_, false);
        uint64_t v = 0;
        // Hex digits start after the two characters of the prefix. A value of more than 64 bits
        // makes from_chars report an error in either base.
        const auto r = hex ? std::from_chars(s.data() + 2, s.data() + s.size(), v, 16)
                           : std::from_chars(s.data(), s.data() + s.size(), v, 10);
        // Hex literals may spell any 64-bit pattern; decimal ones stop at the largest int.
        if (r.ec != std::errc()
            || (!hex && v > uint64_t(INT64_MAX) && !(negated && v == uint64_t(INT64_MAX) + 1)))
            failAt(t, "Integer literal is too large");
        // The bits are kept as they are: `0xFFFFFFFFFFFFFFFF` becomes -1, and 9223372036854775808
        // after a minus becomes the smallest int, with the Unary node still around it.
        n->value = int64_t(v);
        return n;
    }

    // `const A(`, `const A<int>(`, `const A.named(`, `const A<int>.named(` at a statement's start:
    // an expression, not a declaration.
    bool constCreationFollows() const
    {
        if (!isIdentifierLike(peekAt(1)))
            return false;
        // p_ is on `const` and p_ + 1 on the name, so the search for `(` starts two tokens on. For
        // `const A x = ...` that token is x, and the answer is false.
        size_t k = p_ + 2;
        if (tok(k).type == Tok::Lt) {
            k = skipTypeArguments(k);
            if (k == 0)
                return false;
        }
        if (tok(k).type == Tok::Dot && isIdentifierLike(tok(k + 1).type))
            k += 2;
        return tok(k).type == Tok::LParen;
    }

    const Node *parseNewOrConst()
    {
        // `const` may introduce a literal or a constructor call, `new` only a call. After `const`,
        // the type arguments of a literal are read here and passed on.
        const Token &start = cur();
        const bool isConst = peek() == Tok::KwConst;
        advance();
        if (isConst) {
            if (peek() == Tok::LBracket)
                return parseList(true, {}, start);
            if (peek() == Tok::LBrace)
                return parseSetOrMap(true, {}, start);
            if (peek() == Tok::Lt) {
                const NodeList<TypeNode> args = parseTypeArguments();
                if (peek() == Tok::LBracket)
                    return parseList(true, args, start);
                if (peek() == Tok::LBrace)
                    return parseSetOrMap(true, args, start);
                fail("Expected '[' or '{'");
            }
            if (peek() == Tok::LParen)
                unsupported("Record", cur());
        }
        auto *n = make<New>(NodeKind::New, start);
        n->isConst = isConst;
        // In `new A.named()` parseType takes A as prefix and named as name, so constructorName is
        // filled only if another dot is left, as in `new A<int>.named()`.
        n->type = parseType();
        // parseType accepts a trailing `?`, but nothing of a nullable type can be created.
        if (n->type->nullable)
            fail("Expected '('");
        if (accept(Tok::Dot))
            n->constructorName = expectName("a constructor name");
        if (peek() != Tok::LParen)
            fail("Expected '('");
        n->arguments = parseArguments();
        return n;
    }

    // The token after the matching `)` decides between a function literal and a parenthesised
    // expression, before anything is read. An unmatched `(` goes on as an expression, so that the
    // error names it.
    const Node *parseParenOrFunction()
    {
        const Token &start = cur();
        const int close = partner_[p_];
        if (close >= 0) {
            const Tok after = tok(size_t(close) + 1).type;
            if (after == Tok::Arrow || (after == Tok::LBrace && !atInitializerTop(p_))
                || after == Tok::KwAsync
                || (after == Tok::KwSync && tok(size_t(close) + 2).type == Tok::Star)) {
                Depth guard(*this);
                auto *f = make<FunctionExpression>(NodeKind::FunctionExpression, start);
                // A FunctionNode is not created through make, so it gets no id and is not counted;
                // the FunctionExpression around it carries both id and position.
                auto *fn = new (arena_.allocate(sizeof(FunctionNode), alignof(FunctionNode)))
                    FunctionNode();
                fn->parameters = parseParameters();
                parseBody(*fn, false, false);
                f->function = fn;
                return f;
            }
        }
        Depth guard(*this);
        const size_t open = expect(Tok::LParen);
        // `()` and `(a, b)` would be records. The second form is recognised once a comma follows
        // the first expression.
        if (peek() == Tok::RParen)
            unsupported("Record", start);
        const Node *e = parseExpression();
        if (peek() == Tok::Comma)
            unsupported("Record", start);
        expect(Tok::RParen, open);
        // Returns the inner node itself, without a wrapper, and remembers it for the call test in
        // parseSelectors.
        parenthesized_ = e;
        return e;
    }

    const Node *parseList(bool isConst, NodeList<TypeNode> typeArgs, const Token &start)
    {
        // The type arguments are parsed by the caller and are empty if none were written, which is
        // why their number is checked here.
        Depth guard(*this);
        auto *l = make<ListLiteral>(NodeKind::ListLiteral, start);
        l->isConst = isConst;
        l->typeArguments = typeArgs;
        if (typeArgs.size() > 1)
            fail("A list has one type argument");
        const size_t open = expect(Tok::LBracket);
        const size_t m = begin();
        while (peek() != Tok::RBracket) {
            push(parseElement()); // refuses map entries itself
            if (!accept(Tok::Comma))
                break;
        }
        expect(Tok::RBracket, open);
        l->elements = finish<Node>(m);
        return l;
    }

    // Whether the element is (or, under if and for, yields) a map entry (`entry`) or a value.
    static bool containsEntry(const Node *e, bool entry)
    {
        // Called with true to look for entries and with false to look for plain values; an `if`
        // whose branches differ answers yes to both.
        switch (e->kind) {
        case NodeKind::MapEntry:
            return entry;
        // `...x` alone does not show whether x is a map or a set, so it counts as neither.
        case NodeKind::Spread:
            return false;
        case NodeKind::IfElement: {
            const auto &i = e->as<IfElement>();
            return containsEntry(i.then, entry)
                || (i.otherwise && containsEntry(i.otherwise, entry));
        }
        case NodeKind::ForElement:
            return containsEntry(e->as<ForElement>().body, entry);
        default:
            return !entry;
        }
    }

    // Map and set literals look alike, so the kind is worked out from the type arguments and from
    // the elements read.
    const Node *parseSetOrMap(bool isConst, NodeList<TypeNode> typeArgs, const Token &start)
    {
        Depth guard(*this);
        auto *s = make<SetOrMapLiteral>(NodeKind::SetOrMapLiteral, start);
        s->isConst = isConst;
        s->typeArguments = typeArgs;
        if (typeArgs.size() > 2)
            fail("A map has two type arguments");
        const size_t open = expect(Tok::LBrace);
        const size_t m = begin();
        bool entries = false, values = false;
        while (peek() != Tok::RBrace) {
            const Node *e = parseElement(true);
            // Both flags gather over all elements, so a mixture is reported at the element that
            // completes it: in `{1: 2, 3}` at the 3.
            entries = entries || containsEntry(e, true);
            values = values || containsEntry(e, false);
            if (entries && values)
                failAt(tok(p_ - 1), "A literal cannot mix map entries and set elements");
            push(e);
            if (!accept(Tok::Comma))
                break;
        }
        expect(Tok::RBrace, open);
        s->elements = finish<Node>(m);
        // Written type arguments decide first: two make a map, one a set. Without them a plain
        // value makes a set, and everything else a map, including `{}` and `{...a}`. The checks
        // below then compare that choice with what was found.
        if (typeArgs.size() == 2)
            s->isMap = true;
        else if (typeArgs.size() == 1)
            s->isMap = false;
        else
            s->isMap = !values;
        if (s->isMap && values)
            failAt(start, "A map literal holds only entries");
        if (!s->isMap && entries)
            failAt(start, "A set literal cannot hold map entries");
        return s;
    }

    // Reads one element of a list, set or map literal. `if` and `for` hold an element in their
    // turn, so they recurse and pass allowEntry down.
    const Node *parseElement(bool allowEntry = false)
    {
        const Token &start = cur();
        if (peek() == Tok::Spread || peek() == Tok::SpreadQuestion) {
            auto *s = make<Spread>(NodeKind::Spread, start);
            s->nullAware = peek() == Tok::SpreadQuestion;
            advance();
            s->expression = parseExpression();
            return s;
        }
        if (peek() == Tok::KwIf) {
            Depth guard(*this);
            auto *i = make<IfElement>(NodeKind::IfElement, start);
            advance();
            const size_t open = expect(Tok::LParen);
            i->condition = parseExpression();
            if (peek() == Tok::KwCase)
                unsupported("Pattern", cur());
            expect(Tok::RParen, open);
            // The branches are elements and not statements, so no `;` follows them, and a branch
            // may itself be a spread or a map entry.
            i->then = parseElement(allowEntry);
            if (accept(Tok::KwElse))
                i->otherwise = parseElement(allowEntry);
            return i;
        }
        if (peek() == Tok::KwFor) {
            Depth guard(*this);
            auto *f = make<ForElement>(NodeKind::ForElement, start);
            advance();
            f->parts = parseForParts();
            f->body = parseElement(allowEntry);
            return f;
        }
        if (peek() == Tok::KwAwait && peekAt(1) == Tok::KwFor)
            unsupported("await for", start);
        const Node *e = parseExpression();
        // The key is an ordinary expression that has already been read, so the colon is what shows
        // this to be a map entry.
        if (peek() == Tok::Colon) {
            if (!allowEntry)
                fail("A list cannot hold a map entry");
            auto *me = make<MapEntry>(NodeKind::MapEntry, e);
            advance();
            me->key = e;
            me->value = parseExpression();
            return me;
        }
        return e;
    }

    // ---- Strings

    const Node *parseStringLiteral()
    {
        // Adjacent literals such as `'a' 'b'` are joined: the outer loop takes one literal per
        // turn and adds its parts to the same list. Text and interpolated expressions alternate in
        // source order.
        auto *lit = make<StringLiteral>(NodeKind::StringLiteral, cur());
        const size_t m = begin();
        while (peek() == Tok::Str && (cur().aux & kStrOpens)) {
            const size_t first = p_;
            const uint8_t flags = cur().aux;
            const bool raw = flags & kStrRaw;
            const bool triple = flags & kStrTriple;
            const uint32_t quoteLen = triple ? 3 : 1;
            // `cursor` is the offset of the first byte not yet turned into a part. For `'a$b c'`
            // at offset 0 it starts at 1, the text up to 2 gives `a`, it moves to 4 after `$b`,
            // and the close at 6 gives ` c`.
            uint32_t cursor = cur().offset + (raw ? 1 : 0) + quoteLen;
            bool firstText = true;
            // Cuts the text from the source by offset and not token by token, because line breaks
            // lie between tokens and would be lost from a triple-quoted string.
            auto addText = [&](uint32_t end, const Token &at) {
                std::string_view raw_text
                    = std::string_view(prog_.text).substr(cursor, end - cursor);
                if (triple && firstText) {
                    // A triple-quoted string drops a first line that holds only white space,
                    // each space optionally after a backslash (raw strings alike).
                    size_t k = 0;
                    // A backslash is stepped over by itself and the blank after it on the next
                    // turn. If the scan does not end at a line break, nothing is removed, so `'''
                    // a` keeps its blanks.
                    while (k < raw_text.size()) {
                        if (raw_text[k] == ' ' || raw_text[k] == '\t')
                            ++k;
                        else if (raw_text[k] == '\\' && k + 1 < raw_text.size()
                            && (raw_text[k + 1] == ' ' || raw_text[k + 1] == '\t'
                                || raw_text[k + 1] == '\n' || raw_text[k + 1] == '\r'))
                            ++k;
                        else
                            break;
                    }
                    if (k < raw_text.size() && (raw_text[k] == '\n' || raw_text[k] == '\r')) {
                        // Counts `\r\n` as one line break, so both characters go.
                        if (raw_text[k] == '\r' && k + 1 < raw_text.size()
                            && raw_text[k + 1] == '\n')
                            ++k;
                        raw_text.remove_prefix(k + 1);
                    }
                }
                // Cleared even when the piece was empty: in `'''$x` the text after the
                // interpolation is not the first line any more.
                firstText = false;
                // Empty pieces leave no node, so `''` yields a literal without parts.
                if (raw_text.empty())
                    return;
                auto *t = make<StringText>(NodeKind::StringText, at);
                t->text = decode(raw_text, raw, at);
                push(t);
            };
            while (true) {
                const Token &t = cur();
                // Pieces of the same literal after the first do not have the opening flag. A token
                // with it would start another literal, which means this one was not closed.
                if (t.type == Tok::Str && (p_ == first || !(t.aux & kStrOpens))) {
                    advance();
                    if (t.aux & kStrCloses) {
                        // The closing token includes its quotes, so quoteLen is subtracted to end
                        // the text before them.
                        addText(t.offset + t.length - quoteLen, tok(first));
                        break;
                    }
                    continue;
                }
                if (t.type == Tok::InterpIdent) {
                    addText(t.offset, tok(first));
                    if (textOf(t).substr(1) == "this") {
                        push(make<Node>(NodeKind::This, t)); // '$this' as '${this}'
                    } else {
                        // The token includes the `$`, which is cut from the name.
                        auto *id = make<Identifier>(NodeKind::Identifier, t);
                        id->name = textOf(t).substr(1);
                        push(id);
                    }
                    cursor = t.offset + t.length;
                    advance();
                    continue;
                }
                if (t.type == Tok::InterpOpen) {
                    // An interpolation may contain further strings with interpolations of their
                    // own, so it counts as a level.
                    Depth guard(*this);
                    addText(t.offset, tok(first));
                    advance();
                    push(parseExpression());
                    // If the text stopped inside the interpolation, the string's start is
                    // reported; any other leftover token is an error at that token.
                    if (peek() != Tok::InterpClose) {
                        if (cur().type == Tok::End || cur().type == Tok::Error)
                            failAt(tok(first), "Unterminated string");
                        fail("Expected '}'");
                    }
                    cursor = cur().offset + cur().length;
                    advance();
                    continue;
                }
                failAt(tok(first), "Unterminated string");
            }
        }
        lit->parts = finish<Node>(m);
        return lit;
    }

    // Returns -1 for anything that is no hex digit, which callers use to end a scan or refuse an
    // escape.
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    static void appendUtf8(std::string &out, uint32_t cp)
    {
        // One to four bytes by the size of the code point. U+00E9 is below 0x800 and gives C3 A9:
        // 0xC0 | 3 and 0x80 | 0x29.
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // Resolves escapes and turns `\r\n` and a lone `\r` into `\n`, in raw strings too. Errors are
    // reported at `at`, the token that opens the literal.
    std::string_view decode(std::string_view s, bool raw, const Token &at)
    {
        // The common case needs no copy: without a backslash or carriage return the view into the
        // source already is the value.
        if (s.find_first_of(raw ? "\r" : "\\\r") == std::string_view::npos)
            return s;
        std::string out;
        out.reserve(s.size());
        for (size_t k = 0; k < s.size(); ++k) {
            const char c = s[k];
            if (c == '\r') {
                out += '\n';
                if (k + 1 < s.size() && s[k + 1] == '\n')
                    ++k;
                continue;
            }
            if (c != '\\' || raw) {
                out += c;
                continue;
            }
            if (++k >= s.size())
                break;
            const char e = s[k];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case 'x': {
                // Needs two digits after the x, so k + 2 must be inside the text. `\x41` gives 4 *
                // 16 + 1 = 65, the letter A. Adding 2 leaves k on the last digit, and the loop's
                // own step moves past it.
                const int h = k + 2 < s.size() ? hexValue(s[k + 1]) : -1;
                const int l = h >= 0 ? hexValue(s[k + 2]) : -1;
                if (l < 0)
                    failAt(at, "Invalid escape sequence");
                appendUtf8(out, uint32_t(h * 16 + l));
                k += 2;
                break;
            }
            case 'u': {
                uint32_t cp = 0;
                if (k + 1 < s.size() && s[k + 1] == '{') {
                    size_t j = k + 2;
                    int digits = 0;
                    // Stops after seven digits, which still fit in 32 bits, so cp cannot overflow;
                    // seven are then refused by the test below, as six are the most allowed.
                    while (j < s.size() && hexValue(s[j]) >= 0 && digits < 7) {
                        cp = cp * 16 + uint32_t(hexValue(s[j]));
                        ++j;
                        ++digits;
                    }
                    if (digits == 0 || digits > 6 || j >= s.size() || s[j] != '}' || cp > 0x10FFFF)
                        failAt(at, "Invalid escape sequence");
                    // Leaves k on the closing brace, which the loop then steps over.
                    k = j;
                } else {
                    for (int d = 1; d <= 4; ++d) {
                        const int h = k + size_t(d) < s.size() ? hexValue(s[k + size_t(d)]) : -1;
                        if (h < 0)
                            failAt(at, "Invalid escape sequence");
                        cp = cp * 16 + uint32_t(h);
                    }
                    k += 4;
                }
                appendUtf8(out, cp);
                break;
            }
            // A backslash at the end of a line does not join lines; it is an error.
            case '\n':
            case '\r':
                failAt(at, "Invalid escape sequence");
            default:
                out += e; // \' \" \$ \\ and any other character stand for themselves
                break;
            }
        }
        // `out` ends with this call, so its contents move to the arena, where the StringText node
        // can point to them.
        return arena_.copy(out);
    }
};

// Checks the sum of all segments, not each one alone. It uses the first segment for the position,
// so the caller must not pass an empty list.
std::optional<CompileError> sizeError(const std::vector<SourceSegment> &segments)
{
    size_t total = 0;
    for (const SourceSegment &s : segments)
        total += s.text.size();
    if (total <= kMaxSourceBytes)
        return std::nullopt;
    const SourceSegment &first = segments.front();
    CompileError e;
    e.message = "Source is larger than 1 MiB";
    // The fragment is the first line. Without a line break eol is npos and substr takes the whole
    // text, which fragmentOf then shortens.
    const size_t eol = first.text.find_first_of("\r\n");
    e.fragment = fragmentOf(first.text.substr(0, eol));
    if (e.fragment.empty())
        e.fragment = "source";
    e.file = first.file;
    e.line = first.firstLine;
    e.column = 1;
    return e;
}

// The way all entry points take: check the size, join and lex the segments, drop the comments,
// parse, and look for an unclosed comment. The result holds either an error or a program. `format`
// may be null.
ParseResult run(const std::vector<SourceSegment> &segments, detail::FormatInput *format)
{
    ParseResult result;
    if (!segments.empty()) {
        // Comes before the text is copied or lexed, so input that is too large costs almost
        // nothing.
        if (auto e = sizeError(segments)) {
            result.error = std::move(e);
            return result;
        }
    }
    auto impl = std::make_unique<Program::Impl>();
    size_t total = 0;
    for (const SourceSegment &s : segments)
        total += s.text.size();
    impl->text.reserve(total);
    std::vector<Token> all;
    std::vector<Token> code;
    std::vector<uint32_t> original;
    for (size_t k = 0; k < segments.size(); ++k) {
        const SourceSegment &seg = segments[k];
        // Where this segment will begin in the joined text; it has to be read before the append.
        const uint32_t base = uint32_t(impl->text.size());
        impl->text.append(seg.text);
        impl->files.push_back(seg.file);
        impl->libraries.push_back(seg.library);
        detail::compileCharge(seg.text.size());
        // Each segment is lexed by itself, so no token, string or comment runs from one into the
        // next even though the texts are joined without a separator.
        std::vector<Token> tokens = lexText(seg.text);
        // The tokens, their copy with the comments and the parser's own without them.
        detail::compileCharge(3 * tokens.size() * sizeof(Token));
        for (Token &t : tokens) {
            t.offset += base;
            t.line += uint32_t(seg.firstLine - 1);
            t.file = uint16_t(k);
        }
        all.insert(all.end(), tokens.begin(), tokens.end());
    }
    code.reserve(all.size() + 1);
    original.reserve(all.size() + 1);
    for (size_t k = 0; k < all.size(); ++k) {
        // The parser sees no comments, while `original` keeps the way back: entry i is the place
        // in `all` of code token i.
        const Tok t = all[k].type;
        if (t == Tok::LineComment || t == Tok::BlockComment)
            continue;
        code.push_back(all[k]);
        original.push_back(uint32_t(k));
    }
    Token end;
    end.type = Tok::End;
    end.kind = TokenKind::End;
    end.offset = uint32_t(impl->text.size());
    end.line = 0;
    end.column = 0;
    end.file = segments.empty() ? 0 : uint16_t(segments.size() - 1);
    // With no segments the End token still has file 0, so both lists need one entry for lookups by
    // file. The parse then succeeds with an empty program.
    if (impl->files.empty()) {
        impl->files.push_back("main.dart");
        impl->libraries.emplace_back();
    }
    code.push_back(end);
    if (format) {
        // The full list, comments included, with a role for each token at the same index. Both are
        // set before parsing, so they are filled in even if it fails, with the roles marked up to
        // that point.
        format->tokens = all;
        format->roles.assign(all.size(), Role::None);
    }
    try {
        // The parser takes over `code` and `original`, which must not be used afterwards; `all` is
        // still needed below.
        Parser parser(
            *impl, std::move(code), std::move(original), format ? &format->roles : nullptr);
        parser.parseAll();
    } catch (const ParseFailure &f) {
        // Only ParseFailure is turned into a result; other exceptions pass through to the caller.
        result.error = f.error;
        return result;
    }
    // An unclosed block comment ends the text without an error token of its own.
    for (size_t k = all.size(); k-- > 0;) {
        // An unclosed comment takes in the rest of its text, so looking at the last token is
        // enough. This runs after a successful parse; if the comment hid a needed `}`, that error
        // has already been returned.
        if (all[k].type != Tok::BlockComment)
            break;
        if (!(all[k].aux & kCommentCloses)) {
            size_t open = k;
            // A comment over several lines has one token per line, so the walk goes back to the
            // piece with the opening mark and reports the comment where it starts.
            while (open > 0 && !(all[open].aux & kCommentOpens))
                --open;
            CompileError e;
            e.message = "Unterminated comment";
            e.fragment = fragmentOf(
                std::string_view(impl->text).substr(all[open].offset, all[open].length));
            e.file = impl->files[all[open].file];
            e.line = int(all[open].line);
            e.column = int(all[open].column);
            result.error = std::move(e);
            return result;
        }
        break;
    }
    // Moves the pointer and not the contents, so the views and node pointers made while parsing
    // remain valid in the Program.
    result.program = ParserAccess::make(std::move(impl));
    return result;
}

} // namespace

ParseResult parseProgram(const std::vector<SourceSegment> &segments)
{
    return run(segments, nullptr);
}

ParseResult parseProgram(std::string_view text, const std::string &file)
{
    return run({SourceSegment {text, file, 1}}, nullptr);
}

namespace detail {

// The same parse as parseProgram, with the tokens and their roles written to `input` as well. If
// the result holds an error, the roles are incomplete.
ParseResult parseWithRoles(std::string_view text, const std::string &file, FormatInput &input)
{
    return run({SourceSegment {text, file, 1}}, &input);
}

} // namespace detail

} // namespace velmora::script
