#pragma once

// The syntax tree of a script. Nodes live in the program's arena and never change after parsing;
// every node has a position and a dense id, so later passes (name resolution, the interpreter)
// keep what they learn in tables indexed by id instead of writing into the tree.

#include "models/script/source.h"

#include <cstdint>
#include <string_view>

namespace velmora::script {

enum class Tok : uint8_t;

enum class NodeKind : uint8_t {
    // Expressions
    IntLiteral,
    DoubleLiteral,
    StringLiteral,
    StringText,
    BoolLiteral,
    NullLiteral,
    This,
    Super,
    Identifier,
    GenericName, // List<int> before .filled(...)
    ListLiteral,
    SetOrMapLiteral,
    MapEntry,
    Spread,
    IfElement,
    ForElement,
    Unary,
    Postfix,
    Binary,
    Conditional,
    Assignment,
    IsTest,
    AsCast,
    Throw,
    Await,
    PropertyAccess,
    Index,
    Call,
    NamedArgument,
    Cascade,
    CascadeReceiver,
    FunctionExpression,
    New,
    // Types
    NamedType,
    FunctionType,
    TypeParameter,
    // Statements
    Block,
    VarDecl,
    VarDeclarator,
    ExprStmt,
    If,
    For,
    While,
    DoWhile,
    Switch,
    SwitchCase,
    Break,
    Continue,
    Return,
    Rethrow,
    Try,
    CatchClause,
    Assert,
    Labeled,
    LocalFunction,
    Empty,
    // Declarations
    Import,
    Annotation,
    Parameter,
    FunctionDecl,
    Class,
    Constructor,
    FieldInitializer,
    SuperInitializer,
    RedirectInitializer,
    Enum,
};

struct Node
{
    NodeKind kind;
    SourcePos pos;
    uint32_t id = 0;

    template<typename T> const T &as() const { return static_cast<const T &>(*this); }
};

// An immutable run of nodes in the arena.
template<typename T = Node> struct NodeList
{
    const T *const *items = nullptr;
    uint32_t count = 0;
    const T *const *begin() const { return items; }
    const T *const *end() const { return items + count; }
    uint32_t size() const { return count; }
    bool empty() const { return count == 0; }
    const T *operator[](uint32_t i) const { return items[i]; }
};

// ---- Types

struct TypeNode : Node
{
    bool nullable = false;
};

struct NamedType : TypeNode
{
    std::string_view prefix; // import prefix, or empty
    std::string_view name;
    NodeList<TypeNode> arguments;
};

struct Parameter;

struct TypeParameter;

struct FunctionType : TypeNode
{
    const TypeNode *returnType = nullptr; // null when not written
    NodeList<TypeParameter> typeParameters; // a generic function type's: Function<T>(T)
    NodeList<Parameter> parameters; // names optional
};

struct TypeParameter : Node
{
    std::string_view name;
    const TypeNode *bound = nullptr;
};

// ---- Expressions

struct IntLiteral : Node
{
    int64_t value = 0;
};
struct DoubleLiteral : Node
{
    double value = 0;
};
// Text pieces (StringText) and interpolated expressions, adjacent literals joined.
struct StringLiteral : Node
{
    NodeList<Node> parts;
};
struct StringText : Node
{
    std::string_view text; // escapes decoded
};
struct BoolLiteral : Node
{
    bool value = false;
};
struct Identifier : Node
{
    std::string_view name;
};
struct GenericName : Node
{
    const Node *name = nullptr;
    NodeList<TypeNode> arguments;
    bool typeLiteral = false; // `List<int>` as a value, not `List<int>.filled`
};
struct ListLiteral : Node
{
    bool isConst = false;
    NodeList<TypeNode> typeArguments;
    NodeList<Node> elements;
};
struct SetOrMapLiteral : Node
{
    bool isConst = false;
    bool isMap = false;
    NodeList<TypeNode> typeArguments;
    NodeList<Node> elements;
};
struct MapEntry : Node
{
    const Node *key = nullptr;
    const Node *value = nullptr;
};
struct Spread : Node
{
    bool nullAware = false;
    const Node *expression = nullptr;
};
struct IfElement : Node
{
    const Node *condition = nullptr;
    const Node *then = nullptr;
    const Node *otherwise = nullptr;
};

struct VarDecl;

// The head of a for loop or a collection for: either `for (x in items)` or the three clauses.
struct ForParts
{
    bool isForIn = false;
    const VarDecl *declaration = nullptr; // var i = 0 / final x (in)
    const Node *variable = nullptr; // x in items, with x declared elsewhere
    const Node *iterable = nullptr;
    NodeList<Node> initializers; // expression initialisers
    const Node *condition = nullptr;
    NodeList<Node> updaters;
};

struct ForElement : Node
{
    ForParts parts;
    const Node *body = nullptr;
};
struct Unary : Node
{
    Tok op;
    const Node *operand = nullptr;
};
struct Postfix : Node
{
    Tok op;
    const Node *operand = nullptr;
};
struct Binary : Node
{
    Tok op;
    const Node *left = nullptr;
    const Node *right = nullptr;
};
struct Conditional : Node
{
    const Node *condition = nullptr;
    const Node *then = nullptr;
    const Node *otherwise = nullptr;
};
struct Assignment : Node
{
    Tok op;
    const Node *target = nullptr;
    const Node *value = nullptr;
};
struct IsTest : Node
{
    bool negated = false;
    const Node *expression = nullptr;
    const TypeNode *type = nullptr;
};
struct AsCast : Node
{
    const Node *expression = nullptr;
    const TypeNode *type = nullptr;
};
struct Throw : Node
{
    const Node *expression = nullptr;
};
struct Await : Node
{
    const Node *expression = nullptr;
};
struct PropertyAccess : Node
{
    bool nullAware = false;
    const Node *target = nullptr;
    std::string_view name;
};
struct Index : Node
{
    bool nullAware = false;
    const Node *target = nullptr;
    const Node *index = nullptr;
};
struct Call : Node
{
    const Node *callee = nullptr;
    NodeList<TypeNode> typeArguments;
    NodeList<Node> arguments; // expressions, then NamedArgument nodes in written order
    // `(o.g)(x)`: the callee is read, a getter run, before the arguments; `o.g(x)` reads the
    // arguments first.
    bool calleeInParentheses = false;
};
struct NamedArgument : Node
{
    std::string_view name;
    const Node *value = nullptr;
};
// Each section is an expression over the CascadeReceiver, which stands for the target's value.
struct Cascade : Node
{
    bool nullAware = false;
    const Node *target = nullptr;
    NodeList<Node> sections;
};

struct FunctionNode;

struct FunctionExpression : Node
{
    const FunctionNode *function = nullptr;
};
// new T(...), const T.named(...)
struct New : Node
{
    bool isConst = false;
    const TypeNode *type = nullptr;
    std::string_view constructorName;
    NodeList<Node> arguments;
};

// ---- Statements

struct Block : Node
{
    NodeList<Node> statements;
};
struct VarDeclarator : Node
{
    std::string_view name;
    const Node *initializer = nullptr;
};
struct VarDecl : Node
{
    bool isFinal = false;
    bool isConst = false;
    bool isStatic = false;
    const TypeNode *type = nullptr;
    NodeList<VarDeclarator> variables;
};
struct ExprStmt : Node
{
    const Node *expression = nullptr;
};
struct If : Node
{
    const Node *condition = nullptr;
    const Node *then = nullptr;
    const Node *otherwise = nullptr;
};
struct For : Node
{
    ForParts parts;
    const Node *body = nullptr;
};
struct While : Node
{
    const Node *condition = nullptr;
    const Node *body = nullptr;
};
struct DoWhile : Node
{
    const Node *body = nullptr;
    const Node *condition = nullptr;
};
struct SwitchCase : Node
{
    bool isDefault = false;
    NodeList<Node> labels; // Identifier nodes
    const Node *expression = nullptr; // null for default
    NodeList<Node> statements;
};
struct Switch : Node
{
    const Node *expression = nullptr;
    NodeList<SwitchCase> cases;
};
struct Break : Node
{
    std::string_view label;
};
struct Continue : Node
{
    std::string_view label;
};
struct Return : Node
{
    const Node *expression = nullptr;
};
struct CatchClause : Node
{
    const TypeNode *onType = nullptr;
    std::string_view exceptionName;
    std::string_view stackTraceName;
    const Block *body = nullptr;
};
struct Try : Node
{
    const Block *body = nullptr;
    NodeList<CatchClause> catches;
    const Block *finallyBlock = nullptr;
};
struct Assert : Node
{
    const Node *condition = nullptr;
    const Node *message = nullptr;
};
struct Labeled : Node
{
    std::string_view label;
    const Node *statement = nullptr;
};

struct FunctionDecl;

struct LocalFunction : Node
{
    const FunctionDecl *declaration = nullptr;
};

// ---- Declarations

struct Import : Node
{
    std::string_view uri;
    std::string_view prefix;
    NodeList<Node> shown; // Identifier nodes
    NodeList<Node> hidden;
};
struct Annotation : Node
{
    std::string_view name;
    std::string_view constructorName;
    bool hasArguments = false;
    NodeList<Node> arguments;
};

enum class ParameterKind : uint8_t { Positional, OptionalPositional, Named };

struct Parameter : Node
{
    ParameterKind parameterKind = ParameterKind::Positional;
    bool isRequired = false;
    bool isThis = false; // this.x
    bool isSuper = false; // super.x
    bool isFinal = false;
    bool isCovariant = false; // `covariant`: checked at the call, so a tear-off takes any value
    std::string_view name; // may be empty in a function type
    const TypeNode *type = nullptr;
    const Node *defaultValue = nullptr;
};

struct FunctionNode
{
    bool isAsync = false;
    bool isArrow = false;
    const TypeNode *returnType = nullptr;
    NodeList<TypeParameter> typeParameters;
    NodeList<Parameter> parameters;
    const Node *body = nullptr; // a Block, the arrow's expression, or null when abstract
};

struct FunctionDecl : Node
{
    bool isStatic = false;
    bool isGetter = false;
    bool isSetter = false;
    bool isOperator = false;
    bool isExternal = false;
    std::string_view name; // an operator's symbol for operators
    NodeList<Annotation> annotations;
    FunctionNode function;
};

struct FieldInitializer : Node
{
    std::string_view field;
    const Node *value = nullptr;
};
struct SuperInitializer : Node
{
    std::string_view constructorName;
    NodeList<Node> arguments;
};
struct RedirectInitializer : Node
{
    std::string_view constructorName;
    NodeList<Node> arguments;
};

struct Constructor : Node
{
    bool isConst = false;
    bool isFactory = false;
    std::string_view className;
    std::string_view name; // empty for the unnamed constructor
    NodeList<Annotation> annotations;
    NodeList<Node> initializers;
    const TypeNode *redirectTo = nullptr; // factory F() = G;
    std::string_view redirectName; // factory F() = G<T>.named;
    FunctionNode function;
};

struct Class : Node
{
    bool isAbstract = false;
    std::string_view name;
    NodeList<Annotation> annotations;
    NodeList<TypeParameter> typeParameters;
    const TypeNode *superclass = nullptr;
    NodeList<TypeNode> interfaces;
    NodeList<Node> members; // VarDecl, FunctionDecl, Constructor
};

struct Enum : Node
{
    std::string_view name;
    NodeList<Annotation> annotations;
    NodeList<Node> values; // Identifier nodes
};

class Program;

} // namespace velmora::script
