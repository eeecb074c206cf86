// Name resolution: every name gets its slot before the first run, so the interpreter never looks
// a name up by text in a hot path.

#include "models/script/compile_meter.h"
#include "models/script/interpreter.h"
#include "models/script/interpreter_internal.h"
#include "models/script/lexer.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace velmora::script {

namespace {

using namespace rt;
using detail::compileCharge;
using detail::compileStep;

// What compiling counts for each slot it declares (its scope entry, cell flag, local reference
// and facts) and each table entry it makes: about what they take.
constexpr size_t kSlotBytes = 64;
constexpr size_t kEntryBytes = 64;

// The position of a name in this list is the index its Builtin ref carries: the Resolver copies
// the list in order into builtinNames, and identifier() stores the position it finds. The script's
// own names and the host's are searched before these, so a script that declares its own `min` or
// `log` gets that one.
const char *const kBuiltins[] = {
    "print",
    "identical",
    "int",
    "double",
    "num",
    "String",
    "bool",
    "List",
    "Map",
    "Set",
    "Iterable",
    "Object",
    "Future",
    "Completer",
    "StringBuffer",
    "MapEntry",
    "Exception",
    "ArgumentError",
    "RangeError",
    "StateError",
    "FormatException",
    "UnsupportedError",
    "NoSuchMethodError",
    "TypeError",
    "Error",
    "AssertionError",
    "StackTrace",
    "Function",
    "Comparable",
    "dynamic",
    "Null",
    "sqrt",
    "pow",
    "min",
    "max",
    "pi",
    "e",
    "log",
    "exp",
    "jsonEncode",
    "Duration",
    "Record",
    "DateTime",
    "sin",
    "cos",
    "tan",
    "asin",
    "acos",
    "atan",
    "atan2",
    "ln2",
    "ln10",
    "log2e",
    "log10e",
    "sqrt1_2",
    "sqrt2",
    "Random",
    "jsonDecode",
    "JsonEncoder",
    "json",
};

// run() compares the whole URI of an import with these and with the library URIs of the program's
// own segments. Anything else, such as `dart:io`, ends the compile with "Import not allowed".
const std::string_view kLibraries[] = {"dart:core", "dart:math", "dart:convert", "dart:async"};

// Thrown by Resolver::fail() from any depth of the tree walk and caught in compileWithin(), which
// turns it into the result's error. It is not derived from a standard exception, so the handlers
// for memory failures do not catch it.
struct ResolveFailure
{
    CompileError error;
};

// Builds a type node that no program owns. declaredOrInferred() hands out the addresses of the
// constants made with it, and those pointers are kept in globals, static types, facts and refs of
// a compiled script, so the nodes have to live at namespace scope and not inside a Resolver.
NamedType plainType(std::string_view name)
{
    NamedType t;
    t.kind = NodeKind::NamedType;
    t.id = kMadeType;
    t.name = name;
    return t;
}

// What `var x = 1` gives x, as the language infers it from a literal.
const NamedType kIntType = plainType("int");
const NamedType kDoubleType = plainType("double");
const NamedType kStringType = plainType("String");
const NamedType kBoolType = plainType("bool");

// The few types the compiler knows from the text alone; Any is everything else.
enum class SType : uint8_t { Any, Int, Double, Num, String, Bool, Null };

// The names are for error messages. checkAssignable() and the assert check both leave before
// asking when the type is Any, so "dynamic" does not show up in their messages.
const char *stypeName(SType t)
{
    switch (t) {
    case SType::Int:
        return "int";
    case SType::Double:
        return "double";
    case SType::Num:
        return "num";
    case SType::String:
        return "String";
    case SType::Bool:
        return "bool";
    case SType::Null:
        return "Null";
    default:
        return "dynamic";
    }
}

// A declared type as one of the plain ones, and whether it takes null.
std::pair<SType, bool> plainOf(const TypeNode *t)
{
    // No written type means nothing is known, and null is taken. A function type or a prefixed
    // name such as `p.int` also becomes Any, since a prefixed name is not the core type of that
    // spelling. Any switches checking off: checkAssignable() returns at once for it.
    if (!t)
        return {SType::Any, true};
    if (t->kind != NodeKind::NamedType || !t->as<NamedType>().prefix.empty())
        return {SType::Any, true};
    const std::string_view n = t->as<NamedType>().name;
    const SType k = n == "int" ? SType::Int
        : n == "double"        ? SType::Double
        : n == "num"           ? SType::Num
        : n == "String"        ? SType::String
        : n == "bool"          ? SType::Bool
                               : SType::Any;
    return {k, t->nullable};
}

// True for `1` and for `-1`, where the literal sits under one unary operator. checkAssignable()
// uses it to let `double d = 1` through, while `double d = i` with an int variable i is refused.
bool isIntLiteralNode(const Node *n)
{
    return n
        && (n->kind == NodeKind::IntLiteral
            || (n->kind == NodeKind::Unary
                && n->as<Unary>().operand->kind == NodeKind::IntLiteral));
}

// The written type wins; otherwise the initializer's literal decides. `var x = -2` looks through
// the unary operator and gives int, `var s = 'a'` gives String, and `var b = !true` gives nothing,
// because a unary operator over a string or bool literal is not followed. Calls, names and other
// expressions also give null, which leaves later writes unchecked.
const TypeNode *declaredOrInferred(const VarDecl &vd, const VarDeclarator *v)
{
    if (vd.type)
        return vd.type;
    const Node *init = v->initializer;
    if (!init)
        return nullptr;
    const Node *lit = init->kind == NodeKind::Unary ? init->as<Unary>().operand : init;
    switch (lit->kind) {
    case NodeKind::IntLiteral:
        return &kIntType;
    case NodeKind::DoubleLiteral:
        return &kDoubleType;
    case NodeKind::StringLiteral:
        return init->kind == NodeKind::Unary ? nullptr : &kStringType;
    case NodeKind::BoolLiteral:
        return init->kind == NodeKind::Unary ? nullptr : &kBoolType;
    default:
        return nullptr;
    }
}

// A type worth checking a write against: not dynamic, var or a type parameter.
const TypeNode *checkedType(const TypeNode *t)
{
    if (!t)
        return nullptr;
    if (t->kind == NodeKind::NamedType) {
        // A name of one character is taken for a type parameter, so `T x` is not checked here.
        // That holds for a class with a one-letter name too. `Object?` takes every value, while
        // plain `Object` stays a checked type because it refuses null.
        const std::string_view n = t->as<NamedType>().name;
        if (n == "dynamic" || n == "var" || n == "void" || (n == "Object" && t->nullable)
            || n.size() == 1)
            return nullptr;
    }
    return t;
}

// Finds the getter and setter pair of a name, or appends an empty one. try_emplace is given the
// vector's size before the append, so a new index points at the element added next. The reference
// returned points into the vector: use it before the next call, which may grow the vector and move
// its elements.
Accessor &accessorFor(std::vector<Accessor> &all,
    std::unordered_map<std::string_view, uint32_t> &index, std::string_view name)
{
    auto [it, added] = index.try_emplace(name, uint32_t(all.size()));
    if (added)
        all.emplace_back();
    return all[it->second];
}

// Members a builtin type has as statics; anything else read from it does not compile.
// The named parameters of the library's constructors and functions that have any; the others
// listed take none, and so do the library's functions and unnamed constructors not listed. A call
// that names another is refused before the run.
struct BuiltinNamed
{
    // An empty member stands for the unnamed constructor of a type and also for a plain function
    // such as `jsonEncode`. An entry with an empty list takes no named arguments, which for a
    // named member is not the same as having no entry: checkNamedToBuiltin() lets a named member
    // it does not find pass.
    std::string_view type, member;
    std::vector<std::string_view> named;
};
const BuiltinNamed kBuiltinNamed[] = {
    {"Duration", "", {"days", "hours", "minutes", "seconds", "milliseconds", "microseconds"}},
    {"DateTime", "", {}},
    {"DateTime", "utc", {}},
    {"DateTime", "now", {}},
    {"DateTime", "parse", {}},
    {"DateTime", "tryParse", {}},
    {"DateTime", "fromMillisecondsSinceEpoch", {"isUtc"}},
    {"DateTime", "fromMicrosecondsSinceEpoch", {"isUtc"}},
    {"List", "", {}},
    {"List", "filled", {"growable"}},
    {"List", "generate", {"growable"}},
    {"List", "from", {"growable"}},
    {"List", "of", {"growable"}},
    {"List", "empty", {"growable"}},
    {"List", "unmodifiable", {}},
    {"Map", "", {}},
    {"Map", "from", {}},
    {"Map", "of", {}},
    {"Map", "unmodifiable", {}},
    {"Map", "fromEntries", {}},
    {"Map", "identity", {}},
    {"Set", "", {}},
    {"Set", "from", {}},
    {"Set", "of", {}},
    {"int", "parse", {"radix"}},
    {"int", "tryParse", {"radix"}},
    {"double", "parse", {}},
    {"double", "tryParse", {}},
    {"num", "parse", {}},
    {"num", "tryParse", {}},
    {"String", "fromCharCode", {}},
    {"String", "fromEnvironment", {"defaultValue"}},
    {"int", "fromEnvironment", {"defaultValue"}},
    {"bool", "fromEnvironment", {"defaultValue"}},
    {"bool", "hasEnvironment", {}},
    {"bool", "parse", {"caseSensitive"}},
    {"bool", "tryParse", {"caseSensitive"}},
    {"String", "fromCharCodes", {}},
    {"Future", "delayed", {}},
    {"Future", "value", {}},
    {"Future", "error", {}},
    {"Completer", "", {}},
    {"Random", "", {}},
    {"StringBuffer", "", {}},
    {"MapEntry", "", {}},
    {"jsonEncode", "", {"toEncodable"}},
    {"jsonDecode", "", {"reviver"}},
};

// ---- Reaching the end of a body

// Whether a `break` in `s` leaves the statement that holds it: an unlabelled one when it is not
// inside a nested loop or switch, or one naming `label`.
bool breaksOut(const Node *s, std::string_view label, bool unlabelled)
{
    // Optional parts such as a missing else or finally arrive here as null and hold no break.
    if (!s)
        return false;
    switch (s->kind) {
    case NodeKind::Break: {
        const std::string_view l = s->as<Break>().label;
        return l.empty() ? unlabelled : l == label;
    }
    case NodeKind::Block:
        for (const Node *st : s->as<Block>().statements)
            if (breaksOut(st, label, unlabelled))
                return true;
        return false;
    case NodeKind::If:
        return breaksOut(s->as<If>().then, label, unlabelled)
            || breaksOut(s->as<If>().otherwise, label, unlabelled);
    // Inside a nested loop or switch an unlabelled break belongs to that inner statement, so the
    // flag goes down as false, while the label is still searched for. In `outer: while (true) {
    // for (;;) { break outer; } }` the break is found for the label `outer` and not for the inner
    // loop.
    case NodeKind::For:
        return breaksOut(s->as<For>().body, label, false);
    case NodeKind::While:
        return breaksOut(s->as<While>().body, label, false);
    case NodeKind::DoWhile:
        return breaksOut(s->as<DoWhile>().body, label, false);
    case NodeKind::Switch:
        for (const SwitchCase *c : s->as<Switch>().cases)
            for (const Node *st : c->statements)
                if (breaksOut(st, label, false))
                    return true;
        return false;
    case NodeKind::Try: {
        const auto &t = s->as<Try>();
        if (breaksOut(t.body, label, unlabelled) || breaksOut(t.finallyBlock, label, unlabelled))
            return true;
        for (const CatchClause *c : t.catches)
            if (breaksOut(c->body, label, unlabelled))
                return true;
        return false;
    }
    case NodeKind::Labeled:
        return breaksOut(s->as<Labeled>().statement, label, unlabelled);
    default:
        return false;
    }
}

// Asked by canComplete() for the body of a do-while, where a continue jumps to the condition and
// so can lead out of the loop. The label is not looked at: a continue naming an outer loop counts
// as well, which errs on the side of saying that the end can be reached.
bool continuesIn(const Node *s)
{
    if (!s)
        return false;
    switch (s->kind) {
    case NodeKind::Continue:
        return true;
    case NodeKind::Block:
        for (const Node *st : s->as<Block>().statements)
            if (continuesIn(st))
                return true;
        return false;
    case NodeKind::If:
        return continuesIn(s->as<If>().then) || continuesIn(s->as<If>().otherwise);
    case NodeKind::Try: {
        const auto &t = s->as<Try>();
        if (continuesIn(t.body) || continuesIn(t.finallyBlock))
            return true;
        for (const CatchClause *c : t.catches)
            if (continuesIn(c->body))
                return true;
        return false;
    }
    case NodeKind::Labeled:
        return continuesIn(s->as<Labeled>().statement);
    default:
        return false; // a nested loop's continue stays in it
    }
}

bool isTrueLiteral(const Node *n)
{
    // The literal has to be written out. `while (!false)` or a constant that holds true does not
    // count, so such a loop is taken as one that can end.
    return n && n->kind == NodeKind::BoolLiteral && n->as<BoolLiteral>().value;
}

// Whether control can reach the end of a statement, as the language's flow analysis sees it.
// Where in doubt it says yes; `enumValues` gives the number of values of an enum a switch case
// names, 0 for anything else.
template<typename EnumOf> bool canComplete(const Node *s, const EnumOf &enumOf)
{
    if (!s)
        return true;
    switch (s->kind) {
    case NodeKind::Block:
        // One statement that does not complete is enough, whatever follows it: `{ return 1; f();
        // }` cannot reach its end.
        for (const Node *st : s->as<Block>().statements)
            if (!canComplete(st, enumOf))
                return false;
        return true;
    // None of these passes control to the next statement. Where a break leads is a separate
    // question, which the loop, switch or label around it answers through breaksOut().
    case NodeKind::Return:
    case NodeKind::Rethrow:
    case NodeKind::Break:
    case NodeKind::Continue:
        return false;
    case NodeKind::ExprStmt:
        return s->as<ExprStmt>().expression->kind != NodeKind::Throw;
    case NodeKind::If: {
        const auto &i = s->as<If>();
        // Without an else the condition may be false, so the end is reachable whatever the branch
        // does. With one, both branches have to stop: `if (a) return 1; else return 2;` does not
        // complete, and dropping either return makes it complete.
        return !i.otherwise || canComplete(i.then, enumOf) || canComplete(i.otherwise, enumOf);
    }
    case NodeKind::While: {
        const auto &w = s->as<While>();
        return !isTrueLiteral(w.condition) || breaksOut(w.body, {}, true);
    }
    case NodeKind::For: {
        const auto &f = s->as<For>();
        // A for-in ends when its iterable runs out, and a loop with a real condition ends when
        // that turns false. What is left is `for (;;)` or a literal true condition, which is left
        // through a break alone.
        if (f.parts.isForIn || (f.parts.condition && !isTrueLiteral(f.parts.condition)))
            return true;
        return breaksOut(f.body, {}, true);
    }
    case NodeKind::DoWhile: {
        const auto &d = s->as<DoWhile>();
        // The order matters. A break leaves whatever the condition is. Failing that, `while
        // (true)` at the end means no exit. With any other condition the loop ends if the body
        // gets as far as testing it, by running to its end or through a continue. So `do { return
        // 1; } while (x);` does not complete.
        if (breaksOut(d.body, {}, true))
            return true;
        if (isTrueLiteral(d.condition))
            return false;
        return canComplete(d.body, enumOf) || continuesIn(d.body);
    }
    case NodeKind::Switch: {
        const auto &sw = s->as<Switch>();
        bool exhaustive = false;
        size_t trues = 0, falses = 0, enumCases = 0, enumSize = 0;
        for (const SwitchCase *c : sw.cases) {
            if (c->isDefault) {
                exhaustive = true;
                continue;
            }
            if (c->expression && c->expression->kind == NodeKind::BoolLiteral)
                (c->expression->as<BoolLiteral>().value ? trues : falses) = 1;
            // enumOf gives the number of values of the enum that a case expression names and 0 for
            // other expressions, so a single call both recognises an enum case and tells how many
            // values there are to cover.
            if (const size_t n = enumOf(c->expression)) {
                enumSize = n;
                ++enumCases;
            }
        }
        // The switch covers its subject with a default, with both `true` and `false`, or with as
        // many enum cases as the enum has values: three cases for an enum of three. An enum of
        // three values with two cases and no default is not exhaustive, so control may pass the
        // switch by and the end counts as reachable.
        exhaustive = exhaustive || (trues && falses) || (enumSize && enumCases >= enumSize);
        if (!exhaustive)
            return true;
        // An unlabelled break directly in a case leads to the end of the switch. The search starts
        // with the flag true for the case's own statements, and breaksOut() drops it on entering a
        // loop or switch nested in them.
        for (const SwitchCase *c : sw.cases)
            for (const Node *st : c->statements)
                if (breaksOut(st, {}, true))
                    return true;
        // A case's body that reaches its end leaves the switch; empty cases share the next body.
        for (const SwitchCase *c : sw.cases) {
            if (c->statements.empty())
                continue;
            bool ends = true;
            for (const Node *st : c->statements)
                if (!canComplete(st, enumOf)) {
                    ends = false;
                    break;
                }
            if (ends)
                return true;
        }
        // Empty cases at the very end have no following body to share, so matching one of them
        // runs straight out of the switch. A switch with no cases does the same.
        return sw.cases.empty() || sw.cases[sw.cases.size() - 1]->statements.empty();
    }
    case NodeKind::Try: {
        const auto &t = s->as<Try>();
        // The finally block runs on every way out, so if it cannot reach its end, neither can the
        // whole statement. Otherwise one way through is enough: the body or any one of the catch
        // clauses.
        if (t.finallyBlock && !canComplete(t.finallyBlock, enumOf))
            return false;
        if (canComplete(t.body, enumOf))
            return true;
        for (const CatchClause *c : t.catches)
            if (canComplete(c->body, enumOf))
                return true;
        return false;
    }
    case NodeKind::Labeled: {
        const auto &l = s->as<Labeled>();
        // The false flag leaves unlabelled breaks out, since those belong to the loop or switch
        // inside, which has already counted them in its own canComplete() answer.
        return canComplete(l.statement, enumOf) || breaksOut(l.statement, l.label, false);
    }
    default:
        return true;
    }
}

// checkStaticMember() looks a type up here by name. A builtin type that has no entry is not
// checked at all, so a new static of a listed type has to be added here too or scripts that read
// it will not compile.
const std::pair<std::string_view, std::vector<std::string_view>> kBuiltinStatics[] = {
    {"int", {"parse", "tryParse", "fromEnvironment"}},
    {"num", {"parse", "tryParse"}},
    {"bool", {"parse", "tryParse", "fromEnvironment", "hasEnvironment"}},
    {"String", {"fromCharCode", "fromCharCodes", "fromEnvironment"}},
    {"double",
        {"parse", "tryParse", "infinity", "negativeInfinity", "nan", "maxFinite", "minPositive"}},
};

// One Resolver does one run() over one CompiledScript. It collects top-level names, lays classes
// out, then walks each body with ctx_ pointing at the function being resolved. Results go into
// tables indexed by node id, above all refs. Errors leave by exception and unwind the stack the
// contexts live on, so after a failure the object is only fit to be dropped.
class Resolver
{
public:
    Resolver(CompiledScript &out, const std::vector<std::string> &hostNames,
        std::vector<std::string> libraries)
        : out_(out), libraries_(std::move(libraries))
    {
        out_.hostNames = hostNames;
        for (const char *b : kBuiltins)
            out_.builtinNames.emplace_back(b);
    }

    void run()
    {
        const Program &p = *out_.program;
        // The tables have one entry for every node id, 0 to nodeCount() - 1. Their size is charged
        // before they are allocated, so a program over its limit is stopped before the memory is
        // taken. After this refs is not resized, which is why identifier() may hold a reference
        // into it while it resolves.
        compileCharge(size_t(p.nodeCount()) * (sizeof(Ref) + sizeof(void *)));
        out_.refs.assign(p.nodeCount(), Ref {});
        out_.functionOf.assign(p.nodeCount(), nullptr);
        compileCharge(p.nodeCount());
        out_.openTypes.assign(p.nodeCount(), 0);
        for (const Import *imp : p.imports()) {
            // Only the core libraries and the program's own files: nothing that reaches a file,
            // a socket, a process or memory outside the run.
            if (std::find(std::begin(kLibraries), std::end(kLibraries), imp->uri)
                    == std::end(kLibraries)
                && std::find(libraries_.begin(), libraries_.end(), imp->uri) == libraries_.end())
                fail(imp, "Import not allowed: " + std::string(imp->uri), imp->uri);
            if (!imp->prefix.empty())
                prefixes_.push_back(imp->prefix);
        }
        // Names first, so that order of declaration does not matter.
        for (const Node *d : p.declarations()) {
            switch (d->kind) {
            case NodeKind::FunctionDecl: {
                const auto &f = d->as<FunctionDecl>();
                const bool accessor = f.isGetter || f.isSetter;
                // An accessor may meet an accessor of the same name here, since a getter and a
                // setter share one pair; the slot test further down refuses a second getter or a
                // second setter. A plain function may not share its name with either.
                if (out_.topFunctions.count(f.name) || globalIndex_.count(f.name)
                    || (!accessor && accessorIndex_.count(f.name)))
                    fail(d, "The name \"" + std::string(f.name) + "\" is already defined", f.name);
                FuncInfo *fi = newFunction(std::string(f.name), &f.function, nullptr);
                fi->file = f.pos.file;
                out_.functionOf[f.id] = fi;
                if (accessor) {
                    // A getter and a setter of one name are one pair.
                    Accessor &ac = accessorFor(accessorIndex_, f.name);
                    const FuncInfo *&slot = f.isGetter ? ac.getter : ac.setter;
                    if (slot)
                        fail(d, "The name \"" + std::string(f.name) + "\" is already defined",
                            f.name);
                    slot = fi;
                } else {
                    out_.topFunctions[f.name] = fi;
                }
                break;
            }
            case NodeKind::VarDecl: {
                const auto &vd = d->as<VarDecl>();
                for (const VarDeclarator *v : vd.variables) {
                    if (accessorIndex_.count(v->name) || out_.topFunctions.count(v->name))
                        fail(v, "The name \"" + std::string(v->name) + "\" is already defined",
                            v->name);
                    globalIndex_[v->name] = uint32_t(out_.globals.size());
                    // The type stored is the inferred one when none is written: `var n = 1;` at
                    // top level is recorded as int, and targetOf() checks later writes to n
                    // against that.
                    GlobalInfo g {v->name, v->initializer, declaredOrInferred(vd, v)};
                    g.isFinal = vd.isFinal || vd.isConst;
                    g.isConst = vd.isConst;
                    out_.globals.push_back(g);
                }
                break;
            }
            case NodeKind::Class:
            case NodeKind::Enum: {
                compileCharge(sizeof(ClassInfo));
                auto ci = std::make_unique<ClassInfo>();
                ci->index = uint32_t(out_.classes.size());
                if (d->kind == NodeKind::Class) {
                    ci->node = &d->as<Class>();
                    ci->name = std::string(ci->node->name);
                    ci->isAbstract = ci->node->isAbstract;
                } else {
                    ci->enumNode = &d->as<Enum>();
                    ci->name = std::string(ci->enumNode->name);
                }
                out_.classByName[ci->enumNode ? ci->enumNode->name : ci->node->name] = ci.get();
                out_.classes.push_back(std::move(ci));
                break;
            }
            default:
                break;
            }
        }
        // Has to come before any layout. The loop below climbs from a class to its superclass
        // until it meets null or a class already laid out, and with `A extends B` and `B extends
        // A` it would find neither and go on for ever.
        checkHierarchy();
        for (auto &c : out_.classes) {
            // From the topmost superclass not yet laid out down to this one, in a loop.
            std::vector<ClassInfo *> chain;
            // Collecting the chain first keeps layOut() from recursing to the depth of the
            // hierarchy. For C extends B extends A the chain is C, B, A, and walking it backwards
            // lays out A, then B, then C, so each finds its superclass's field count ready.
            for (ClassInfo *k = c.get(); k && !laidOut_.count(k); k = superclassOf(*k))
                chain.push_back(k);
            for (auto k = chain.rbegin(); k != chain.rend(); ++k)
                layOut(**k);
        }
        // Bodies are resolved after the last class is laid out. A method may use members of a
        // class declared further down, and identifier() remembers the outcome of a member lookup,
        // including "not found", which would be wrong if a table still grew.
        for (auto &c : out_.classes)
            resolveClass(*c);
        for (const Node *d : p.declarations()) {
            if (d->kind == NodeKind::FunctionDecl) {
                const auto &f = d->as<FunctionDecl>();
                resolveFunction(
                    const_cast<FuncInfo *>(out_.functionOf[f.id]), nullptr, nullptr, false);
            }
        }
        for (uint32_t g = 0; g < out_.globals.size(); ++g) {
            if (!out_.globals[g].initializer)
                continue;
            // Each initializer gets a function of its own, because closures and their parameters
            // inside it need slots and capture lists to live in. A variable without an initializer
            // is left without a context.
            FuncInfo *fi = newFunction(std::string(out_.globals[g].name), nullptr, nullptr);
            Ctx ctx;
            ctx.fi = fi;
            ctx.isStatic = true;
            // declare() and lookupVariable() work on the scope list, and declare() takes its last
            // element, so a context needs one scope before anything is resolved in it.
            ctx.scopes.emplace_back();
            ctx_ = &ctx;
            expr(out_.globals[g].initializer);
            finish(ctx);
            ctx_ = nullptr;
            out_.globals[g].context = fi;
        }
    }

private:
    // The state of one function being resolved. It lives on the stack of the method that makes it,
    // and parent leads to the function around a closure or local function, which is how captured
    // variables are found.
    struct Ctx
    {
        Ctx *parent = nullptr;
        FuncInfo *fi = nullptr;
        // Innermost scope last, each a list of name and slot. Searches run backwards through both,
        // so the latest declaration of a name hides the earlier ones. Closing a scope drops the
        // names, while their slots stay used: slotCount only grows.
        std::vector<std::vector<std::pair<std::string_view, uint32_t>>> scopes;
        const ClassInfo *cls = nullptr;
        bool isStatic = false;
        // Node id and slot of the declarations and uses of this function's own variables, kept so
        // that finish() can go back and change them.
        std::vector<std::pair<uint32_t, uint32_t>> localRefs;
        // Maps where a captured variable comes from to its index in the function's capture list.
        // The key is a pair: true with a slot of the parent's frame, or false with an index into
        // the parent's own captures. Repeated uses of one variable thus share one entry.
        std::map<std::pair<bool, uint32_t>, uint32_t> captureOf;
        std::vector<std::string_view> typeParameters;
        std::vector<TypeVar> typeVarsInScope; // beside typeParameters, innermost last
        std::vector<uint32_t> catches; // hidden slots of the catch clauses around, innermost last
    };

    // What the text says of a local: whether it may be written, and its declared type.
    struct Facts
    {
        bool isFinal = false;
        bool isConst = false;
        const TypeNode *type = nullptr;
        // Tells real facts from the blank entries that appear when the list is stretched to reach
        // a higher slot.
        bool known = false;
    };

    Accessor &accessorFor(
        std::unordered_map<std::string_view, uint32_t> &index, std::string_view name)
    {
        return velmora::script::accessorFor(out_.accessors, index, name);
    }

    [[noreturn]] void fail(const Node *at, const std::string &message, std::string_view fragment)
    {
        CompileError e;
        e.message = message;
        // At most the first 40 characters of the fragment are kept; a shorter one is taken whole.
        // The position comes from the node passed in, so pass the node the reader should look at
        // and not the statement around it.
        e.fragment = std::string(fragment.substr(0, 40));
        e.file = out_.program->fileName(at->pos.file);
        e.line = int(at->pos.line);
        e.column = int(at->pos.column);
        throw ResolveFailure {e};
    }

    FuncInfo *newFunction(std::string name, const FunctionNode *node, const ClassInfo *cls)
    {
        compileCharge(sizeof(FuncInfo) + name.size());
        auto fi = std::make_unique<FuncInfo>();
        fi->name = std::move(name);
        fi->node = node;
        fi->cls = cls;
        // The pointer stays good after later calls: the vector holds unique_ptrs, and when it
        // grows it moves those and not the FuncInfo objects. Refs, class tables and contexts rely
        // on that.
        FuncInfo *raw = fi.get();
        out_.functions.push_back(std::move(fi));
        return raw;
    }

    // What a name inside a class's code means when the class or a superclass declares it.
    static std::optional<Ref> classMember(const ClassInfo *cls, std::string_view name)
    {
        // The nearest class that declares the name wins, whatever kind of member it is. A Static
        // ref records the declaring class c, which may be a superclass of the one asked about. An
        // instance member becomes a bare Member ref without a slot.
        for (const ClassInfo *c = cls; c; c = c->super) {
            if (auto it = c->statics.find(name); it != c->statics.end())
                return Ref {RK::Static, it->second, c};
            if (auto it = c->staticMethods.find(name); it != c->staticMethods.end())
                return Ref {RK::StaticMethod, 0, it->second};
            if (auto it = c->staticAccessors.find(name); it != c->staticAccessors.end())
                return Ref {RK::Accessor, it->second, nullptr};
            if (c->fieldSlots.count(name) || c->methods.count(name) || c->getters.count(name)
                || c->setters.count(name))
                return Ref {RK::Member, 0, nullptr};
        }
        return std::nullopt;
    }

    ClassInfo *classNamed(const TypeNode *t) const
    {
        if (!t || t->kind != NodeKind::NamedType)
            return nullptr;
        auto it = out_.classByName.find(t->as<NamedType>().name);
        return it == out_.classByName.end() ? nullptr : const_cast<ClassInfo *>(it->second);
    }

    ClassInfo *superclassOf(const ClassInfo &c) const
    {
        if (c.enumNode || !c.node)
            return nullptr;
        ClassInfo *sup = classNamed(c.node->superclass);
        return sup == &c ? nullptr : sup; // extending itself is refused where it is laid out
    }

    // Every cycle through extends and implements is an error, found without recursion.
    void checkHierarchy()
    {
        // A depth-first walk with an explicit stack. Meeting a class that is still on the path
        // means a cycle: with `A extends B` and `B implements A`, A is marked 1, B is pushed, and
        // looking at B's interface finds A at 1. A class marked 2 is skipped, so a supertype
        // reached along two ways is no error.
        std::unordered_map<const ClassInfo *, uint8_t> state; // 1 on the path, 2 done
        for (auto &start : out_.classes) {
            if (state[start.get()] == 2)
                continue;
            // Each entry: a class and how many of its supertypes were looked at.
            std::vector<std::pair<ClassInfo *, size_t>> path {{start.get(), 0}};
            state[start.get()] = 1;
            while (!path.empty()) {
                auto &[c, next] = path.back();
                std::vector<const TypeNode *> supers;
                if (!c->enumNode && c->node) {
                    // A superclass that is not a class of the program is left out, as it cannot
                    // lead back here. One that names the class itself is left out too, because
                    // superclassOf() gives null for it and layOut() reports that case with its own
                    // message.
                    if (c->node->superclass && superclassOf(*c))
                        supers.push_back(c->node->superclass);
                    for (const TypeNode *i : c->node->interfaces)
                        supers.push_back(i);
                }
                if (next == supers.size()) {
                    state[c] = 2;
                    path.pop_back();
                    continue;
                }
                // The counter is advanced through the reference before anything is pushed. The
                // push below may move the path's entries, after which c and next no longer point
                // at them, so neither may be used past it in this round.
                const TypeNode *t = supers[next++];
                ClassInfo *s = classNamed(t);
                if (!s)
                    continue;
                if (state[s] == 1)
                    fail(t, "'" + s->name + "' is a supertype of itself.", s->name);
                if (state[s] == 0) {
                    state[s] = 1;
                    path.push_back({s, 0});
                }
            }
        }
    }

    void layOut(ClassInfo &c)
    {
        if (c.fieldCount || laidOut_.count(&c))
            return;
        // Marked before the work, not after, so a class is taken up once. A class may have no
        // fields, so the field count alone could not tell that it was done.
        laidOut_[&c] = true;
        if (c.enumNode)
            return;
        const Class &node = *c.node;
        auto typeName = [](const TypeNode *t) -> std::string_view {
            return t && t->kind == NodeKind::NamedType ? t->as<NamedType>().name : "";
        };
        if (node.superclass) {
            auto it = out_.classByName.find(typeName(node.superclass));
            if (it != out_.classByName.end()) {
                auto *sup = const_cast<ClassInfo *>(it->second);
                if (sup == &c)
                    fail(node.superclass, "A class cannot extend itself", sup->name);
                layOut(*sup); // laid out already: the chain goes from the top down
                c.super = sup;
                c.depth = sup->depth + 1;
                // A subclass starts numbering where its superclass stopped. If the superclass has
                // two fields, slots 0 and 1, then `int a, b;` here gets slots 2 and 3 and the
                // count ends at 4. An inherited field thus has the same slot in every subclass,
                // which needs the superclass laid out first.
                c.fieldCount = sup->fieldCount;
            } else {
                // A superclass the program does not declare, such as `Exception`, is kept by name
                // among the interfaces, and super stays null, so loops along super end here.
                c.interfaces.emplace_back(typeName(node.superclass));
            }
        }
        for (const TypeNode *i : node.interfaces)
            c.interfaces.emplace_back(typeName(i));
        // Field initializers belong to no written function, so this one is made to hold the slots
        // and captures they need. resolveClass() resolves both the instance and the static
        // initializers of the class in it.
        c.initContext = newFunction(c.name, nullptr, &c);
        for (const Node *m : node.members) {
            compileCharge(kEntryBytes); // the member's entry in the class's tables
            if (m->kind == NodeKind::VarDecl) {
                const auto &vd = m->as<VarDecl>();
                for (const VarDeclarator *v : vd.variables) {
                    compileCharge(kEntryBytes);
                    if (vd.isStatic) {
                        // Statics are numbered across the whole program, not per class.
                        // staticTypes gets one entry for each number, in step with staticCount, so
                        // targetOf() can use a static's index directly; an early exit between the
                        // push and the increment would shift every later one.
                        c.statics[v->name] = out_.staticCount;
                        c.staticInitializers.push_back({out_.staticCount, v->initializer});
                        out_.staticTypes.push_back(declaredOrInferred(vd, v));
                        if (vd.isFinal || vd.isConst)
                            finalStatics_.insert(out_.staticCount);
                        if (vd.isConst)
                            out_.constStatics.insert(out_.staticCount);
                        ++out_.staticCount;
                    } else {
                        c.fieldSlots[v->name] = c.fieldCount;
                        FieldInfo fd {v->name, v->initializer, vd.type, c.fieldCount};
                        fd.isFinal = vd.isFinal || vd.isConst;
                        c.fields.push_back(fd);
                        ++c.fieldCount;
                    }
                }
            } else if (m->kind == NodeKind::FunctionDecl) {
                const auto &f = m->as<FunctionDecl>();
                FuncInfo *fi = newFunction(c.name + "." + std::string(f.name), &f.function, &c);
                fi->isStatic = f.isStatic;
                out_.functionOf[f.id] = fi;
                if (f.isStatic && (f.isGetter || f.isSetter)) {
                    Accessor &ac = accessorFor(c.staticAccessors, f.name);
                    (f.isGetter ? ac.getter : ac.setter) = fi;
                } else if (f.isStatic)
                    c.staticMethods[f.name] = fi;
                else if (f.isGetter)
                    c.getters[f.name] = fi;
                else if (f.isSetter)
                    c.setters[f.name] = fi;
                else if (f.isOperator)
                    // `operator -()` is negation, beside a binary `operator -(other)`.
                    c.operators[f.name == "-" && f.function.parameters.empty() ? "unary-" : f.name]
                        = fi;
                else
                    c.methods[f.name] = fi;
            } else if (m->kind == NodeKind::Constructor) {
                const auto &k = m->as<Constructor>();
                // The unnamed constructor is stored under the empty name, which
                // checkNamedToClass() and checkStaticMember() look for. A factory is marked static
                // because it runs without an object, and that is what makes `super` an error in
                // its body.
                FuncInfo *fi = newFunction(
                    k.name.empty() ? c.name : c.name + "." + std::string(k.name), &k.function, &c);
                fi->ctor = &k;
                fi->isStatic = k.isFactory;
                out_.functionOf[k.id] = fi;
                c.constructors[k.name] = fi;
            }
        }
    }

    void resolveClass(ClassInfo &c)
    {
        if (c.enumNode)
            return;
        {
            Ctx ctx;
            ctx.fi = const_cast<FuncInfo *>(c.initContext);
            ctx.cls = &c;
            ctx.scopes.emplace_back();
            ctx_ = &ctx;
            addTypeParameters(ctx, c.node->typeParameters, &c, true);
            type(c.node->superclass);
            types(c.node->interfaces);
            for (const TypeParameter *tp : c.node->typeParameters)
                type(tp->bound);
            for (const FieldInfo &f : c.fields) {
                type(f.type);
                if (f.initializer)
                    expr(f.initializer);
            }
            // A static belongs to no instance and so has no type arguments to read. With both
            // lists emptied, a class's T is no longer found as a type variable in the static
            // initializers that follow. The two lists run in parallel and have to be cleared
            // together.
            ctx.typeParameters.clear();
            ctx.typeVarsInScope.clear();
            ctx.isStatic = true; // no instance for a static field's initializer
            for (const auto &s : c.staticInitializers)
                if (s.second)
                    expr(s.second);
            finish(ctx);
            ctx_ = nullptr;
        }
        for (const Node *m : c.node->members) {
            if (m->kind == NodeKind::FunctionDecl || m->kind == NodeKind::Constructor) {
                auto *fi = const_cast<FuncInfo *>(out_.functionOf[m->id]);
                resolveFunction(fi, nullptr, &c, fi->isStatic);
            }
        }
    }

    // Resolves a function's parameters and body in a context below `parent`.
    void resolveFunction(FuncInfo *fi, Ctx *parent, const ClassInfo *cls, bool isStatic)
    {
        Ctx ctx;
        ctx.parent = parent;
        ctx.fi = fi;
        ctx.cls = cls;
        ctx.isStatic = isStatic;
        if (parent) {
            // A nested function starts from the type variables visible around it. A function
            // without a parent starts from those of its class, if it has one. Its own are added
            // after these, and as typeVarNamed() searches from the end, they hide outer ones of
            // the same name.
            ctx.typeParameters = parent->typeParameters;
            ctx.typeVarsInScope = parent->typeVarsInScope;
        } else if (cls && cls->node) {
            addTypeParameters(ctx, cls->node->typeParameters, cls, true);
        }
        ctx.scopes.emplace_back();
        Ctx *saved = ctx_;
        ctx_ = &ctx;
        const FunctionNode &fn = *fi->node;
        addTypeParameters(ctx, fn.typeParameters, &fn, false);
        for (const TypeParameter *tp : fn.typeParameters)
            type(tp->bound);
        type(fn.returnType);
        for (const Parameter *p : fn.parameters) {
            // Such a parameter sets a field of the object being made: any other function has none.
            if ((p->isThis || p->isSuper) && (!fi->ctor || fi->ctor->isFactory))
                fail(p,
                    p->isThis ? "Field formal parameters can only be used in a constructor"
                              : "Super parameters can only be used in a constructor",
                    p->name);
            // The default is resolved before its parameter is declared, so the parameter's own
            // name in it means something further out. Parameters to its left are in scope already.
            // A default that plainly does not fit, as in `int n = 'a'`, is refused here.
            if (p->defaultValue) {
                expr(p->defaultValue);
                checkAssignable(p->defaultValue, p->type, staticTypeOf(p->defaultValue),
                    p->defaultValue, p->name);
            }
            type(p->type);
            Facts facts;
            facts.isFinal = p->isFinal || p->isThis || p->isSuper;
            // For `this.x` and `super.x` the type is left out of the facts, so values are not
            // checked against it through this name. Being final, the name cannot be assigned in
            // the initializer list.
            facts.type = p->isThis || p->isSuper ? nullptr : p->type;
            fi->paramSlots.push_back(declare(p->name, p, facts));
        }
        if (fi->ctor) {
            type(fi->ctor->redirectTo); // `= D<T>`: the class's type variables passed on
            for (const Node *init : fi->ctor->initializers) {
                if (init->kind == NodeKind::FieldInitializer) {
                    const auto &fin = init->as<FieldInitializer>();
                    // The field has to be one that findField() knows for the class; the value is
                    // resolved afterwards in the same scope as the parameters, so `: x = y` can
                    // read the parameter y.
                    if (!cls->findField(fin.field))
                        fail(init, "Could not find declaration \"" + std::string(fin.field) + "\"",
                            fin.field);
                    expr(fin.value);
                } else if (init->kind == NodeKind::SuperInitializer) {
                    for (const Node *a : init->as<SuperInitializer>().arguments)
                        expr(a);
                } else if (init->kind == NodeKind::RedirectInitializer) {
                    for (const Node *a : init->as<RedirectInitializer>().arguments)
                        expr(a);
                } else if (init->kind == NodeKind::Assert) {
                    stmt(init);
                } else {
                    expr(init);
                }
            }
            // `this.x` and `super.x` name the parameter in the initializer list only: in the
            // body, x is the field.
            auto &params = ctx.scopes.back();
            for (const Parameter *p : fn.parameters) {
                if (!p->isThis && !p->isSuper)
                    continue;
                params.erase(std::remove_if(params.begin(), params.end(),
                                 [&](const auto &v) { return v.first == p->name; }),
                    params.end());
            }
        }
        if (fn.body) {
            if (fn.isArrow)
                expr(fn.body);
            else
                stmt(fn.body);
        }
        // Runs after the body, because recognising enum cases reads the refs that the body's
        // resolution filled in, and before ctx_ is restored, because it looks at this function's
        // type parameters.
        checkReturnsValue(fn);
        finish(ctx);
        ctx_ = saved;
    }

    // A block body whose end is reachable gives null: an error before the run when the declared
    // return type cannot hold it.
    void checkReturnsValue(const FunctionNode &fn)
    {
        if (!fn.body || fn.isArrow || fn.body->kind != NodeKind::Block || !fn.returnType
            || fn.returnType->nullable || fn.returnType->kind != NodeKind::NamedType)
            return;
        const TypeNode *t = fn.returnType;
        if (fn.isAsync) {
            const auto &ft = t->as<NamedType>();
            // An async body's return type wraps what the body gives, so `Future<int>` is checked
            // as int. A bare `Future`, `Future<int?>` or any other shape is not checked. A
            // function that is not async but declares `Future<int>` is checked as it stands, since
            // falling off its end gives null and no future.
            if (ft.name != "Future" || ft.arguments.size() != 1 || ft.arguments[0]->nullable
                || ft.arguments[0]->kind != NodeKind::NamedType)
                return;
            t = ft.arguments[0];
        }
        const std::string_view name = t->as<NamedType>().name;
        static const std::string_view kHoldsNull[] = {"void", "dynamic", "Null", "Never"};
        if (std::find(std::begin(kHoldsNull), std::end(kHoldsNull), name) != std::end(kHoldsNull))
            return;
        // A type parameter may be given a nullable type: leave it to the run.
        for (std::string_view tp : ctx_->typeParameters)
            if (tp == name)
                return;
        auto enumOf = [&](const Node *e) -> size_t {
            if (!e || e->kind != NodeKind::PropertyAccess)
                return 0;
            const Node *target = e->as<PropertyAccess>().target;
            if (target->kind != NodeKind::Identifier)
                return 0;
            // Goes by what the target resolved to and not by its spelling: a local variable that
            // shares an enum's name has a Local ref here and counts as no enum.
            const Ref &r = out_.refs[target->id];
            if (r.kind != RK::Class)
                return 0;
            const auto *c = static_cast<const ClassInfo *>(r.p);
            return c->enumNode ? c->enumNode->values.size() : 0;
        };
        if (canComplete(fn.body, enumOf)) {
            fail(fn.body,
                "The body might complete normally, causing 'null' to be returned, but the return "
                "type, '"
                    + rt::typeText(fn.returnType) + "', is a potentially non-nullable type.",
                "{");
        }
    }

    // Whether a variable needs a cell is known once the whole body has been seen. In `var n = 0;
    // n++; f = () => n;` the declaration and `n++` are resolved as Local before the closure
    // captures n and sets the slot's cell flag. This pass then turns those refs into LocalCell, so
    // that the function and the closure share one variable.
    void finish(Ctx &ctx)
    {
        for (auto [node, slot] : ctx.localRefs) {
            if (ctx.fi->cellSlots[slot]) {
                Ref &r = out_.refs[node];
                r.kind = RK::LocalCell;
            }
        }
    }

    uint32_t declare(std::string_view name, const Node *at) { return declare(name, at, Facts()); }

    uint32_t declare(std::string_view name, const Node *at, Facts facts)
    {
        compileCharge(kSlotBytes);
        // The slot count and cellSlots grow together, here and in declareHidden(), so a slot is
        // always a valid index into the flags. A slot is not given out again when its scope
        // closes.
        const uint32_t slot = ctx_->fi->slotCount++;
        ctx_->fi->cellSlots.push_back(0);
        ctx_->scopes.back().push_back({name, slot});
        facts.type = checkedType(facts.type);
        out_.refs[at->id] = Ref {RK::Local, slot, facts.type};
        ctx_->localRefs.push_back({at->id, slot});
        if (facts.isFinal || facts.isConst || facts.type) {
            auto &all = facts_[ctx_->fi];
            // The list reaches as far as the highest slot that has facts. If slots 0 to 2 have
            // none and slot 3 is typed, it is stretched to four entries and the first three keep
            // known as false, which factsAt() reports as no facts.
            if (all.size() <= slot)
                all.resize(slot + 1);
            all[slot] = facts;
            all[slot].known = true;
        }
        return slot;
    }

    const Facts *factsAt(const FuncInfo *fi, uint32_t slot) const
    {
        auto it = facts_.find(fi);
        if (it == facts_.end() || it->second.size() <= slot || !it->second[slot].known)
            return nullptr;
        return &it->second[slot];
    }

    // The facts of the local `name` where it is visible from `ctx`, or null.
    const Facts *factsOf(Ctx *ctx, std::string_view name)
    {
        for (Ctx *c = ctx; c; c = c->parent) {
            for (auto s = c->scopes.rbegin(); s != c->scopes.rend(); ++s) {
                for (auto v = s->rbegin(); v != s->rend(); ++v) {
                    // The search ends at the first match even if that variable has no facts. Going
                    // on would take the type or finality of a hidden outer variable for that of
                    // the inner one.
                    if (v->first == name)
                        return factsAt(c->fi, v->second);
                }
            }
        }
        return nullptr;
    }

    // The type a write to this name is checked against, and whether it may be written.
    struct Target
    {
        const TypeNode *type = nullptr;
        const char *readOnly = nullptr; // "final" or "const" when it may not be written
    };
    Target targetOf(const Identifier &id)
    {
        const Ref &r = out_.refs[id.id];
        Target t;
        switch (r.kind) {
        case RK::Local:
        case RK::LocalCell:
        case RK::Capture:
            // Looked up by name because the index in a Capture ref counts captures of this
            // function and is not a slot, so it cannot be used with this function's facts.
            if (const Facts *f = factsOf(ctx_, id.name)) {
                t.type = f->type;
                t.readOnly = f->isConst ? "const" : f->isFinal ? "final" : nullptr;
            }
            break;
        case RK::Global:
            t.type = checkedType(out_.globals[r.index].type);
            if (out_.globals[r.index].isFinal)
                t.readOnly = "final";
            break;
        case RK::Static:
            t.type = checkedType(out_.staticTypes[r.index]);
            if (finalStatics_.count(r.index))
                t.readOnly = "final";
            break;
        case RK::Member:
            for (const ClassInfo *c = ctx_->cls; c; c = c->super) {
                // A setter takes the write, so neither the field's type nor its finality applies
                // and the target stays open. Otherwise the walk stops at the first class whose
                // field gives a type or is final.
                if (c->findSetter(id.name))
                    break;
                for (const FieldInfo &fd : c->fields)
                    if (fd.name == id.name) {
                        t.type = checkedType(fd.type);
                        if (fd.isFinal)
                            t.readOnly = "final";
                    }
                if (t.type || t.readOnly)
                    break;
            }
            break;
        case RK::TopFunction:
        case RK::StaticMethod:
        case RK::Class:
        case RK::Builtin:
            // Functions, classes and builtins are not variables; treating them as final gives
            // `print = 1` the same error as writing to a final variable.
            t.readOnly = "final";
            break;
        default:
            break;
        }
        return t;
    }

    // Reads refs, so the expression has to be resolved first. It knows literals, a minus in front
    // of an int or double, and locals with a plain type. Everything else, including globals,
    // fields, calls and binary operators, gives Any, and Any is not checked.
    SType staticTypeOf(const Node *e)
    {
        if (!e)
            return SType::Any;
        switch (e->kind) {
        case NodeKind::IntLiteral:
            return SType::Int;
        case NodeKind::DoubleLiteral:
            return SType::Double;
        case NodeKind::StringLiteral:
            return SType::String;
        case NodeKind::BoolLiteral:
            return SType::Bool;
        case NodeKind::NullLiteral:
            return SType::Null;
        case NodeKind::Unary: {
            const auto &u = e->as<Unary>();
            const SType o = staticTypeOf(u.operand);
            if (u.op == Tok::Minus && (o == SType::Int || o == SType::Double))
                return o;
            return SType::Any;
        }
        case NodeKind::Identifier: {
            const Ref &r = out_.refs[e->id];
            if (r.kind != RK::Local && r.kind != RK::LocalCell && r.kind != RK::Capture)
                return SType::Any;
            const Facts *f = factsOf(ctx_, e->as<Identifier>().name);
            if (!f)
                return SType::Any;
            auto [k, nullable] = plainOf(f->type);
            // A nullable variable may hold null or its type, and nothing here follows tests like
            // `x != null`, so its type is not relied on.
            return nullable ? SType::Any : k;
        }
        default:
            return SType::Any;
        }
    }

    // The type `a op b` gives, used for compound assignments. Two ints give an int except under
    // `/`, which gives a double: for an int x, `x /= 2` combines to double and is refused. For an
    // int x, `x += 1.5` gives double as well. A num on one side with no double on the other stays
    // num, and mixes such as a string plus an int give Any.
    static SType combined(Tok op, SType a, SType b)
    {
        const bool an = a == SType::Int || a == SType::Double || a == SType::Num;
        const bool bn = b == SType::Int || b == SType::Double || b == SType::Num;
        if (an && bn) {
            if (op == Tok::Slash)
                return SType::Double;
            if (op == Tok::TildeSlash)
                return SType::Int;
            if (op == Tok::Plus || op == Tok::Minus || op == Tok::Star || op == Tok::Percent) {
                if (a == SType::Int && b == SType::Int)
                    return SType::Int;
                if (a == SType::Double || b == SType::Double)
                    return SType::Double;
                return SType::Num;
            }
        }
        if (op == Tok::Plus && a == SType::String && b == SType::String)
            return SType::String;
        return SType::Any;
    }

    // A value whose type the text makes plain and that the declared type does not take.
    void checkAssignable(const Node *at, const TypeNode *declared, SType value,
        const Node *valueNode, std::string_view fragment)
    {
        auto [k, nullable] = plainOf(declared);
        if (k == SType::Any || value == SType::Any)
            return;
        // Accepted are the same type, an int or double where num is declared, an int literal where
        // double is declared, and null where the type has a `?`. `double d = 1` passes through the
        // literal rule, whereas an int variable in its place is refused.
        bool ok = k == value || (k == SType::Num && (value == SType::Int || value == SType::Double))
            || (k == SType::Double && value == SType::Int && isIntLiteralNode(valueNode))
            || (value == SType::Null && nullable);
        if (!ok)
            fail(at,
                std::string("A value of type '") + stypeName(value)
                    + "' can't be assigned to a variable of type '"
                    + std::string(declared->as<NamedType>().name) + (nullable ? "?" : "") + "'",
                fragment);
    }

    // `x = v`, `x += v`, `x++`: refused when x may not be written or v plainly does not fit.
    void checkWrite(const Node *at, const Node *target, Tok op, const Node *value)
    {
        if (target->kind == NodeKind::PropertyAccess
            && target->as<PropertyAccess>().target->kind == NodeKind::This) {
            const auto &pa = target->as<PropertyAccess>();
            for (const ClassInfo *c = ctx_->cls; c; c = c->super) {
                // A setter found before a final field of that name takes the write, so the check
                // ends there. Going up the superclasses also catches a final field that was
                // inherited.
                if (c->findSetter(pa.name))
                    return;
                for (const FieldInfo &fd : c->fields)
                    if (fd.name == pa.name && fd.isFinal)
                        fail(at,
                            "Can't assign to the final variable '" + std::string(pa.name) + "'",
                            pa.name);
            }
            return;
        }
        // Writes to an index or to a property of some other object pass unchecked here, since what
        // they write to is not known from the text.
        if (target->kind != NodeKind::Identifier)
            return;
        const auto &id = target->as<Identifier>();
        const Ref &r = out_.refs[id.id];
        if (r.kind == RK::Accessor) {
            if (!out_.accessors[r.index].setter)
                fail(at, "Setter not found: '" + std::string(id.name) + "'", id.name);
            return;
        }
        const Target t = targetOf(id);
        if (t.readOnly)
            fail(at,
                "Can't assign to the " + std::string(t.readOnly) + " variable '"
                    + std::string(id.name) + "'",
                id.name);
        if (!t.type)
            return;
        if (op == Tok::Eq) {
            checkAssignable(at, t.type, staticTypeOf(value), value, id.name);
        } else if (op != Tok::QuestionQuestionEq) {
            const Tok binary = binaryOfCompound(op);
            if (binary != Tok::End)
                checkAssignable(at, t.type,
                    combined(
                        binary, plainOf(t.type).first, value ? staticTypeOf(value) : SType::Int),
                    nullptr, id.name);
        }
    }

    // Named arguments a called function does not declare.
    void checkNamed(const FunctionNode &fn, const NodeList<Node> &args, const std::string &callee)
    {
        // Checks names in one direction: an argument without a matching named parameter is an
        // error. Missing required arguments and the number of positional ones are not looked at
        // here. A positional parameter of the same name does not count as a match.
        for (const Node *a : args) {
            if (a->kind != NodeKind::NamedArgument)
                continue;
            const std::string_view n = a->as<NamedArgument>().name;
            bool found = false;
            for (const Parameter *p : fn.parameters)
                found = found || (p->parameterKind == ParameterKind::Named && p->name == n);
            if (!found)
                fail(
                    a, "No named parameter with the name '" + std::string(n) + "' in " + callee, n);
        }
    }

    void checkNamedToBuiltin(
        std::string_view type, std::string_view member, const NodeList<Node> &args)
    {
        for (const BuiltinNamed &b : kBuiltinNamed) {
            // The first entry for the pair decides and ends the search. `Duration(hours: 1)` finds
            // its entry and passes, and `Duration(years: 1)` is refused.
            if (b.type != type || b.member != member)
                continue;
            for (const Node *a : args) {
                if (a->kind != NodeKind::NamedArgument)
                    continue;
                const std::string_view n = a->as<NamedArgument>().name;
                if (std::find(b.named.begin(), b.named.end(), n) == b.named.end())
                    fail(a,
                        "No named parameter with the name '" + std::string(n) + "' in "
                            + std::string(type) + (member.empty() ? "" : ".") + std::string(member),
                        n);
            }
            return;
        }
        // No entry was found. A named member is let through, as the table does not claim to know
        // it. A plain function or unnamed constructor without an entry takes no named arguments,
        // so `print(x: 1)` is refused.
        if (!member.empty())
            return;
        for (const Node *a : args)
            if (a->kind == NodeKind::NamedArgument)
                fail(a,
                    "No named parameter with the name '" + std::string(a->as<NamedArgument>().name)
                        + "' in " + std::string(type),
                    a->as<NamedArgument>().name);
    }

    // The builtin a callee's target names: `Duration`, `List` of `List<int>`; empty otherwise.
    std::string_view builtinNamed(const Node *n) const
    {
        // `List<int>` wraps the name in a GenericName, so that is taken off first. The ref and not
        // the text decides: if the script declares a class called `Duration`, the ref is Class,
        // the result is empty, and the library's rules are not applied to it.
        if (n->kind == NodeKind::GenericName)
            n = n->as<GenericName>().name;
        if (n->kind != NodeKind::Identifier || out_.refs[n->id].kind != RK::Builtin)
            return {};
        return n->as<Identifier>().name;
    }

    void checkNamedToClass(const ClassInfo *c, std::string_view ctor, const NodeList<Node> &args)
    {
        if (c->enumNode)
            return;
        auto it = c->constructors.find(ctor);
        if (it != c->constructors.end())
            checkNamed(*it->second->node, args, c->name);
        else if (ctor.empty() && c->constructors.empty()) {
            // A class that declares no constructor has the implicit one without parameters. An
            // empty FunctionNode stands in for it, so any named argument is refused with the usual
            // message.
            static const FunctionNode none;
            checkNamed(none, args, c->name);
        }
    }

    // `int.x`, `S.x`: a static the type does not have is an error before the run.
    void checkStaticMember(const PropertyAccess &pa)
    {
        if (pa.target->kind != NodeKind::Identifier)
            return;
        const Ref &r = out_.refs[pa.target->id];
        const std::string_view n = pa.name;
        const std::string_view tn = pa.target->as<Identifier>().name;
        // These three can be asked of any object, and a type's name used as a value is one, so
        // they are accepted for every type.
        if (n == "hashCode" || n == "runtimeType" || n == "toString")
            return;
        if (r.kind == RK::Builtin) {
            for (const auto &[type, members] : kBuiltinStatics)
                if (type == tn && std::find(members.begin(), members.end(), n) == members.end())
                    fail(&pa, "Member not found: '" + std::string(tn) + "." + std::string(n) + "'",
                        n);
            return;
        }
        if (r.kind != RK::Class)
            return;
        const ClassInfo *c = static_cast<const ClassInfo *>(r.p);
        if (c->enumNode) {
            if (n == "values")
                return;
            for (const Node *v : c->enumNode->values)
                if (v->as<Identifier>().name == n)
                    return;
        } else {
            // A constructor may be named without calling it, and `C.new` stands for the unnamed
            // one, written or implicit.
            if (c->constructors.count(n)
                || (n == "new" && (c->constructors.count("") || c->constructors.empty())))
                return;
            // Statics are accepted through a subclass's name too. An instance member read from the
            // class name is not among these tables, so it is reported as not found.
            for (const ClassInfo *k = c; k; k = k->super)
                if (k->statics.count(n) || k->staticMethods.count(n) || k->staticAccessors.count(n))
                    return;
        }
        fail(&pa, "Member not found: '" + std::string(tn) + "." + std::string(n) + "'", n);
    }

    // A variable of `ctx` or of the functions around it: {in ctx's frame, slot or capture}.
    std::optional<std::pair<bool, uint32_t>> lookupVariable(Ctx *ctx, std::string_view name)
    {
        for (auto s = ctx->scopes.rbegin(); s != ctx->scopes.rend(); ++s) {
            for (auto v = s->rbegin(); v != s->rend(); ++v) {
                if (v->first == name)
                    return std::pair {true, v->second};
            }
        }
        if (!ctx->parent)
            return std::nullopt;
        auto outer = lookupVariable(ctx->parent, name);
        if (!outer)
            return std::nullopt;
        // The variable lives in the parent's own frame and outlives or is shared beyond it, so its
        // slot is flagged as a cell. When it comes from further out, the recursive call has
        // flagged it already.
        if (outer->first)
            ctx->parent->fi->cellSlots[outer->second] = 1;
        compileCharge(kEntryBytes);
        // A variable is passed inwards one function at a time. If main holds x in slot 2 and g
        // inside f uses it, f gets a capture {true, 2}, say at index 0, and g gets {false, 0}:
        // "take the parent's capture 0". So f captures x even if it does not use it itself.
        auto [it, added] = ctx->captureOf.try_emplace(*outer, uint32_t(ctx->fi->captures.size()));
        if (added)
            ctx->fi->captures.push_back({outer->first, outer->second});
        return std::pair {false, it->second};
    }

    void identifier(const Identifier &id)
    {
        const std::string_view name = id.name;
        if (name == "RegExp")
            fail(&id, "RegExp is not supported", name);
        Ref &r = out_.refs[id.id];
        // The order of the searches below is the scoping rule: variables, type variables, class
        // members, top-level variables, accessors, functions, classes, then host names, builtins
        // and import prefixes. An earlier find hides the later ones, and a name found nowhere is
        // an error before the run.
        if (auto v = lookupVariable(ctx_, name)) {
            if (v->first) {
                const Facts *facts = factsAt(ctx_->fi, v->second);
                r = {RK::Local, v->second, facts ? facts->type : nullptr};
                ctx_->localRefs.push_back({id.id, v->second});
            } else {
                const Facts *facts = factsOf(ctx_, name);
                r = {RK::Capture, v->second, facts ? facts->type : nullptr};
            }
            return;
        }
        if (const TypeVar *tv = typeVarNamed(name)) {
            r = {RK::TypeParameter, 0, nullptr};
            out_.typeVars[id.id] = *tv;
            return;
        }
        if (ctx_->cls) {
            // Once per class and name: a deep hierarchy is walked once, not for every use.
            compileCharge(kEntryBytes);
            // A name that is no member is remembered as an empty optional, so it too is looked for
            // along the superclasses once and later goes straight on to the top-level names.
            auto [known, fresh] = classNames_.try_emplace({ctx_->cls, name});
            if (fresh)
                known->second = classMember(ctx_->cls, name);
            if (known->second) {
                r = *known->second;
                return;
            }
        }
        if (auto it = globalIndex_.find(name); it != globalIndex_.end()) {
            r = {RK::Global, it->second, nullptr};
            return;
        }
        if (auto it = accessorIndex_.find(name); it != accessorIndex_.end()) {
            r = {RK::Accessor, it->second, nullptr};
            return;
        }
        if (auto it = out_.topFunctions.find(name); it != out_.topFunctions.end()) {
            r = {RK::TopFunction, 0, it->second};
            return;
        }
        if (auto it = out_.classByName.find(name); it != out_.classByName.end()) {
            r = {RK::Class, 0, it->second};
            return;
        }
        for (uint32_t k = 0; k < out_.hostNames.size(); ++k) {
            if (out_.hostNames[k] == name) {
                r = {RK::Host, k, nullptr};
                return;
            }
        }
        for (uint32_t k = 0; k < out_.builtinNames.size(); ++k) {
            if (out_.builtinNames[k] == name) {
                r = {RK::Builtin, k, nullptr};
                return;
            }
        }
        if (std::find(prefixes_.begin(), prefixes_.end(), name) != prefixes_.end()) {
            r = {RK::HostNamespace, 0, nullptr};
            return;
        }
        // A host name with a dot makes its first part usable alone. With the host name `ui.show`,
        // the name `ui` matches because the character after it is the dot, while `u` does not, as
        // `i` follows it.
        for (const std::string &h : out_.hostNames) {
            if (h.size() > name.size() && h.compare(0, name.size(), name) == 0
                && h[name.size()] == '.') {
                r = {RK::HostNamespace, 0, nullptr};
                return;
            }
        }
        fail(&id, "Could not find declaration \"" + std::string(name) + "\"", name);
    }

    void list(const NodeList<Node> &l)
    {
        for (const Node *n : l)
            expr(n);
    }

    // Resolves the head of a for statement or a for element. The caller has opened the scope the
    // loop variables go into and closes it after the body, so they are visible there and not after
    // the loop.
    void forParts(const ForParts &p)
    {
        if (p.isForIn) {
            // Resolved before the loop variable is declared: in `for (var x in x)` the second x is
            // the one outside.
            expr(p.iterable);
            if (p.declaration)
                for (const VarDeclarator *v : p.declaration->variables)
                    declare(v->name, v,
                        Facts {
                            p.declaration->isFinal, p.declaration->isConst, p.declaration->type});
            else
                expr(p.variable);
            return;
        }
        if (p.declaration)
            stmt(p.declaration);
        list(p.initializers);
        if (p.condition)
            expr(p.condition);
        list(p.updaters);
    }

    void expr(const Node *n)
    {
        // A step is counted before the null test, so missing parts count too. Null is accepted so
        // that callers can pass optional children, such as a missing initializer, without a test
        // of their own.
        compileStep();
        if (!n)
            return;
        switch (n->kind) {
        case NodeKind::Identifier:
            identifier(n->as<Identifier>());
            break;
        case NodeKind::StringLiteral:
            list(n->as<StringLiteral>().parts);
            break;
        case NodeKind::StringText:
            // Two bytes for each byte of UTF-8 is an upper bound for the UTF-16 copy: an ASCII
            // letter takes exactly that, and a two-byte letter such as é is charged four bytes and
            // takes two.
            compileCharge(kEntryBytes + 2 * n->as<StringText>().text.size());
            out_.texts[n->id] = utf16(n->as<StringText>().text);
            break;
        case NodeKind::GenericName:
            types(n->as<GenericName>().arguments);
            expr(n->as<GenericName>().name);
            break;
        case NodeKind::ListLiteral:
            types(n->as<ListLiteral>().typeArguments);
            list(n->as<ListLiteral>().elements);
            break;
        case NodeKind::SetOrMapLiteral:
            types(n->as<SetOrMapLiteral>().typeArguments);
            list(n->as<SetOrMapLiteral>().elements);
            break;
        case NodeKind::MapEntry:
            expr(n->as<MapEntry>().key);
            expr(n->as<MapEntry>().value);
            break;
        case NodeKind::Spread:
            expr(n->as<Spread>().expression);
            break;
        case NodeKind::IfElement: {
            const auto &e = n->as<IfElement>();
            expr(e.condition);
            expr(e.then);
            expr(e.otherwise);
            break;
        }
        case NodeKind::ForElement: {
            const auto &e = n->as<ForElement>();
            ctx_->scopes.emplace_back();
            forParts(e.parts);
            expr(e.body);
            ctx_->scopes.pop_back();
            break;
        }
        case NodeKind::Unary:
            expr(n->as<Unary>().operand);
            if (n->as<Unary>().op == Tok::PlusPlus || n->as<Unary>().op == Tok::MinusMinus)
                checkWrite(n, n->as<Unary>().operand, n->as<Unary>().op, nullptr);
            break;
        case NodeKind::Postfix:
            expr(n->as<Postfix>().operand);
            // `x!` reads x and does not write it, so a final variable may carry it. The other
            // postfix operators are checked as writes.
            if (n->as<Postfix>().op != Tok::Bang)
                checkWrite(n, n->as<Postfix>().operand, n->as<Postfix>().op, nullptr);
            break;
        case NodeKind::Binary:
            expr(n->as<Binary>().left);
            expr(n->as<Binary>().right);
            break;
        case NodeKind::Conditional: {
            const auto &e = n->as<Conditional>();
            expr(e.condition);
            expr(e.then);
            expr(e.otherwise);
            break;
        }
        case NodeKind::Assignment:
            expr(n->as<Assignment>().target);
            expr(n->as<Assignment>().value);
            // Comes last because it reads the refs of both sides, which the two calls above fill
            // in.
            checkWrite(
                n, n->as<Assignment>().target, n->as<Assignment>().op, n->as<Assignment>().value);
            break;
        case NodeKind::IsTest:
            expr(n->as<IsTest>().expression);
            type(n->as<IsTest>().type);
            break;
        case NodeKind::AsCast:
            expr(n->as<AsCast>().expression);
            type(n->as<AsCast>().type);
            break;
        case NodeKind::Throw:
            expr(n->as<Throw>().expression);
            break;
        case NodeKind::Await:
            expr(n->as<Await>().expression);
            break;
        case NodeKind::PropertyAccess:
            expr(n->as<PropertyAccess>().target);
            checkStaticMember(n->as<PropertyAccess>());
            break;
        case NodeKind::Index:
            expr(n->as<Index>().target);
            expr(n->as<Index>().index);
            break;
        case NodeKind::Call: {
            const auto &c = n->as<Call>();
            types(c.typeArguments);
            expr(c.callee);
            list(c.arguments);
            if (c.callee->kind == NodeKind::Identifier) {
                // The named arguments can be checked when the callee is known from the text: a
                // function, a static method or a class. A call through a variable or a method of
                // an instance is not checked here.
                const Ref &r = out_.refs[c.callee->id];
                if (r.kind == RK::TopFunction || r.kind == RK::StaticMethod) {
                    const auto *fi = static_cast<const FuncInfo *>(r.p);
                    checkNamed(*fi->node, c.arguments, fi->name);
                } else if (r.kind == RK::Class) {
                    checkNamedToClass(static_cast<const ClassInfo *>(r.p), "", c.arguments);
                }
            } else if (c.callee->kind == NodeKind::PropertyAccess
                && c.callee->as<PropertyAccess>().target->kind == NodeKind::Identifier) {
                const auto &pa = c.callee->as<PropertyAccess>();
                const Ref &r = out_.refs[pa.target->id];
                if (r.kind == RK::Class) {
                    const auto *cls = static_cast<const ClassInfo *>(r.p);
                    // `C.name(...)` is either a static method or a named constructor, tried in
                    // that order. The static method is looked for in C alone and not in its
                    // superclasses.
                    if (auto it = cls->staticMethods.find(pa.name); it != cls->staticMethods.end())
                        checkNamed(*it->second->node, c.arguments, it->second->name);
                    else if (cls->constructors.count(pa.name))
                        checkNamedToClass(cls, pa.name, c.arguments);
                }
            }
            if (const std::string_view b = builtinNamed(c.callee); !b.empty())
                checkNamedToBuiltin(b, "", c.arguments);
            if (c.callee->kind == NodeKind::PropertyAccess)
                if (const std::string_view b = builtinNamed(c.callee->as<PropertyAccess>().target);
                    !b.empty())
                    checkNamedToBuiltin(b, c.callee->as<PropertyAccess>().name, c.arguments);
            break;
        }
        case NodeKind::NamedArgument:
            expr(n->as<NamedArgument>().value);
            break;
        case NodeKind::Cascade:
            expr(n->as<Cascade>().target);
            list(n->as<Cascade>().sections);
            break;
        case NodeKind::FunctionExpression: {
            FuncInfo *fi
                = newFunction("<closure>", n->as<FunctionExpression>().function, ctx_->cls);
            out_.functionOf[n->id] = fi;
            // The closure inherits whether there is an instance, so `super` in a closure inside a
            // static method is refused as it is in the method itself.
            resolveFunction(fi, ctx_, ctx_->cls, ctx_->isStatic);
            break;
        }
        case NodeKind::New: {
            const auto &e = n->as<New>();
            type(e.type);
            list(e.arguments);
            if (e.type->kind == NodeKind::NamedType) {
                const auto &nt = e.type->as<NamedType>();
                // Three readings of what follows `new`. A class of the program without a prefix
                // uses its constructor; a name the program does not declare is tried as a builtin.
                // In `new A.b(x: 1)` the type may come as prefix A and name b; if A is a class, b
                // is taken as its constructor.
                auto it = out_.classByName.find(nt.name);
                if (it != out_.classByName.end() && nt.prefix.empty())
                    checkNamedToClass(it->second, e.constructorName, e.arguments);
                else if (it == out_.classByName.end() && nt.prefix.empty())
                    checkNamedToBuiltin(nt.name, e.constructorName, e.arguments);
                else if (auto p = out_.classByName.find(nt.prefix);
                         p != out_.classByName.end() && e.constructorName.empty())
                    checkNamedToClass(p->second, nt.name, e.arguments);
            }
            break;
        }
        case NodeKind::Super:
            // No instance, no superclass member: a static method or field, a factory or a
            // top-level function.
            if (!ctx_->cls || ctx_->isStatic)
                fail(n, "Invalid context for 'super' invocation.", "super");
            break;
        default:
            break;
        }
    }

    static void addTypeParameters(
        Ctx &ctx, const NodeList<TypeParameter> &params, const void *owner, bool ofClass)
    {
        for (uint32_t k = 0; k < params.size(); ++k) {
            // The two lists are filled in step and read by the same index in typeVarNamed(). The
            // number k is the parameter's position within its owner: in `class M<K, V>` K gets 0
            // and V gets 1.
            ctx.typeParameters.push_back(params[k]->name);
            ctx.typeVarsInScope.push_back(TypeVar {owner, ofClass, false, k});
        }
    }

    const TypeVar *typeVarNamed(std::string_view name) const
    {
        if (!ctx_)
            return nullptr;
        for (size_t k = ctx_->typeParameters.size(); k-- > 0;)
            if (ctx_->typeParameters[k] == name)
                return &ctx_->typeVarsInScope[k];
        return nullptr;
    }

    // Marks the type variables a type names, so that the run reads them from what binds them;
    // true when the type names one.
    bool type(const TypeNode *t)
    {
        if (!t)
            return false;
        bool open = false;
        if (t->kind == NodeKind::NamedType) {
            const auto &nt = t->as<NamedType>();
            if (nt.name == "RegExp")
                fail(t, "RegExp is not supported", "RegExp");
            // The call stands to the left of `||` on purpose: the other way round, the first open
            // argument would keep the later ones from being visited and marked. In `Map<T,
            // List<T>>` both arguments have to be walked.
            for (const TypeNode *a : nt.arguments)
                open = type(a) || open;
            // A type variable takes neither a prefix nor arguments, so `T<int>` or `p.T` is not
            // looked up as one.
            if (nt.prefix.empty() && nt.arguments.empty())
                if (const TypeVar *tv = typeVarNamed(nt.name)) {
                    compileCharge(kEntryBytes);
                    out_.typeVars[t->id] = *tv;
                    open = true;
                }
        } else if (t->kind == NodeKind::FunctionType) {
            const auto &ft = t->as<FunctionType>();
            // A generic function type's own type parameters are in scope within it alone.
            std::optional<Ctx> inside;
            Ctx *saved = ctx_;
            if (!ft.typeParameters.empty()) {
                inside.emplace();
                if (ctx_) {
                    inside->typeParameters = ctx_->typeParameters;
                    inside->typeVarsInScope = ctx_->typeVarsInScope;
                }
                addTypeParameters(*inside, ft.typeParameters, &ft, false);
                // Marks just the variables added last. With two already in scope and one of its
                // own, the list has three entries and the loop starts at index 2.
                for (size_t k = inside->typeVarsInScope.size() - ft.typeParameters.size();
                     k < inside->typeVarsInScope.size(); ++k)
                    inside->typeVarsInScope[k].ofFunctionType = true;
                ctx_ = &*inside;
            }
            open = type(ft.returnType);
            for (const Parameter *p : ft.parameters)
                open = type(p->type) || open;
            ctx_ = saved;
        }
        // Openness spreads outwards: `List<T>` is marked because its argument is, while
        // `List<int>` is left at 0.
        if (open)
            out_.openTypes[t->id] = 1;
        return open;
    }
    void types(const NodeList<TypeNode> &list)
    {
        for (const TypeNode *t : list)
            type(t);
    }

    void block(const NodeList<Node> &statements)
    {
        ctx_->scopes.emplace_back();
        for (const Node *s : statements)
            stmt(s);
        ctx_->scopes.pop_back();
    }

    void stmt(const Node *n)
    {
        compileStep();
        if (!n)
            return;
        switch (n->kind) {
        case NodeKind::Block:
            block(n->as<Block>().statements);
            break;
        case NodeKind::VarDecl: {
            const auto &vd = n->as<VarDecl>();
            type(vd.type);
            for (const VarDeclarator *v : vd.variables) {
                // The initializer comes before the declaration, so in `var x = x;` the right side
                // is an outer x or an error. In `var a = 1, b = a;` the second declarator sees the
                // first, as they are taken one at a time.
                expr(v->initializer);
                if (v->initializer)
                    checkAssignable(v->initializer, vd.type, staticTypeOf(v->initializer),
                        v->initializer, v->name);
                declare(v->name, v, Facts {vd.isFinal, vd.isConst, declaredOrInferred(vd, v)});
            }
            break;
        }
        case NodeKind::ExprStmt:
            expr(n->as<ExprStmt>().expression);
            break;
        case NodeKind::If: {
            const auto &s = n->as<If>();
            expr(s.condition);
            // A branch gets a scope even without braces, so a name declared in one branch is seen
            // neither in the other nor after the statement.
            ctx_->scopes.emplace_back();
            stmt(s.then);
            ctx_->scopes.pop_back();
            ctx_->scopes.emplace_back();
            stmt(s.otherwise);
            ctx_->scopes.pop_back();
            break;
        }
        case NodeKind::For: {
            const auto &s = n->as<For>();
            ctx_->scopes.emplace_back();
            forParts(s.parts);
            stmt(s.body);
            ctx_->scopes.pop_back();
            break;
        }
        case NodeKind::While:
            expr(n->as<While>().condition);
            ctx_->scopes.emplace_back();
            stmt(n->as<While>().body);
            ctx_->scopes.pop_back();
            break;
        case NodeKind::DoWhile:
            ctx_->scopes.emplace_back();
            stmt(n->as<DoWhile>().body);
            ctx_->scopes.pop_back();
            // Resolved after the body's scope is closed: names declared in the body are not
            // visible in the condition.
            expr(n->as<DoWhile>().condition);
            break;
        case NodeKind::Switch: {
            const auto &s = n->as<Switch>();
            expr(s.expression);
            for (const SwitchCase *c : s.cases) {
                expr(c->expression);
                // Each case has a scope of its own, so two cases may declare the same name.
                block(c->statements);
            }
            break;
        }
        case NodeKind::Return:
            expr(n->as<Return>().expression);
            break;
        case NodeKind::Try: {
            const auto &s = n->as<Try>();
            stmt(s.body);
            for (const CatchClause *c : s.catches) {
                type(c->onType);
                ctx_->scopes.emplace_back();
                Ref r {RK::None, 0, nullptr};
                uint32_t e = UINT32_MAX, st = UINT32_MAX;
                if (!c->exceptionName.empty())
                    e = declareHidden(c->exceptionName);
                if (!c->stackTraceName.empty())
                    st = declareHidden(c->stackTraceName);
                r.kind = RK::Local;
                r.index = e;
                // One ref carries both slots: the exception's as the index, and the stack trace's
                // in the pointer field, raised by one so that slot 0 does not become a null
                // pointer. Slot 3 is stored as 4. UINT32_MAX stands for a name the clause does not
                // give, so a reader has to take the one off again.
                r.p = reinterpret_cast<const void *>(uintptr_t(st) + 1);
                out_.refs[c->id] = r;
                // Two unnamed slots keep what was caught, for a rethrow, whatever the body
                // does to its own names; the body block's ref holds where they are.
                const uint32_t kept = declareHidden("");
                declareHidden("");
                out_.refs[c->body->id] = Ref {RK::Local, kept, nullptr};
                ctx_->catches.push_back(kept);
                stmt(c->body);
                ctx_->catches.pop_back();
                ctx_->scopes.pop_back();
            }
            stmt(s.finallyBlock);
            break;
        }
        case NodeKind::Assert: {
            const auto &a = n->as<Assert>();
            expr(a.condition);
            expr(a.message);
            // The condition is refused only if its type is plain and not bool, as in `assert(1)`.
            // An unknown type passes.
            const SType t = staticTypeOf(a.condition);
            if (t != SType::Any && t != SType::Bool)
                fail(a.condition,
                    std::string("A value of type '") + stypeName(t)
                        + "' can't be assigned to a variable of type 'bool'",
                    "assert");
            break;
        }
        case NodeKind::Rethrow:
            // A closure or local function starts with an empty list, so a rethrow inside one is an
            // error even when the function itself is written within a catch clause. With nested
            // clauses the innermost is used, as it was pushed last.
            if (ctx_->catches.empty())
                fail(n, "A rethrow must be inside of a catch clause", "rethrow");
            out_.refs[n->id] = Ref {RK::Local, ctx_->catches.back(), nullptr};
            break;
        case NodeKind::Labeled:
            stmt(n->as<Labeled>().statement);
            break;
        case NodeKind::LocalFunction: {
            const FunctionDecl &f = *n->as<LocalFunction>().declaration;
            // Declared before the body is resolved, so the function can call itself. Such a call
            // finds the name in the parent's frame, captures it, and thereby makes its slot a
            // cell.
            declare(f.name, &f);
            FuncInfo *fi = newFunction(std::string(f.name), &f.function, ctx_->cls);
            out_.functionOf[f.id] = fi;
            resolveFunction(fi, ctx_, ctx_->cls, ctx_->isStatic);
            break;
        }
        default:
            break;
        }
    }

    // A catch clause's variables: cells are not possible for them to be patched by node, so a
    // closure capturing one sees it through the slot's cell flag at run time.
    uint32_t declareHidden(std::string_view name)
    {
        compileCharge(kSlotBytes);
        const uint32_t slot = ctx_->fi->slotCount++;
        ctx_->fi->cellSlots.push_back(0);
        ctx_->scopes.back().push_back({name, slot});
        return slot;
    }

    CompiledScript &out_;
    std::vector<std::string> libraries_;
    Ctx *ctx_ = nullptr;
    std::unordered_map<std::string_view, uint32_t> globalIndex_;
    std::unordered_map<std::string_view, uint32_t> accessorIndex_;
    std::unordered_map<const FuncInfo *, std::vector<Facts>> facts_; // by function, then slot
    // Program-wide numbers of the statics declared final or const, the same numbers a Static ref
    // carries.
    std::set<uint32_t> finalStatics_;
    std::vector<std::string_view> prefixes_;
    // Being present in the map is what counts; the value is not read.
    std::map<const ClassInfo *, bool> laidOut_;
    std::map<std::pair<const ClassInfo *, std::string_view>, std::optional<Ref>> classNames_;
};

} // namespace

namespace {
// The process's memory ran out while compiling: an error of the program, never of the caller.
CompileError outOfMemory()
{
    CompileError e;
    e.message = "Out of memory: the program is too large to compile";
    return e;
}

// Parses and resolves, turning a parse error or a ResolveFailure into the result's error. Failures
// of memory and of the compile's limits pass through to the callers, which differ in how they
// report them. The script is put into the result after run() has finished, so a half-resolved one
// does not get out.
CompileResult compileWithin(
    const std::vector<SourceSegment> &segments, const std::vector<std::string> &hostNames)
{
    CompileResult result;
    ParseResult parsed = parseProgram(segments);
    if (parsed.error) {
        result.error = parsed.error;
        return result;
    }
    auto script = std::make_shared<CompiledScript>();
    // Moved in before the Resolver starts, since run() reads the program from the script. From
    // here on the script owns the tree that its refs, types and function tables point into.
    script->program = std::move(parsed.program);
    std::vector<std::string> libraries;
    for (const SourceSegment &s : segments)
        if (!s.library.empty())
            libraries.push_back(s.library);
    try {
        Resolver(*script, hostNames, std::move(libraries)).run();
    } catch (const ResolveFailure &f) {
        result.error = f.error;
        return result;
    }
    result.script = std::move(script);
    return result;
}
} // namespace

// Without limits no meter is set up here. Both kinds of memory failure, a refused allocation and a
// container asked to exceed its maximum length, fall through to one error in the result.
CompileResult compileScript(
    const std::vector<SourceSegment> &segments, const std::vector<std::string> &hostNames)
{
    try {
        return compileWithin(segments, hostNames);
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    CompileResult result;
    result.error = outOfMemory();
    return result;
}

CompileResult compileScript(const std::vector<SourceSegment> &segments,
    const std::vector<std::string> &hostNames, const RunLimits &limits)
{
    detail::CompileMeter meter(limits);
    // The previous meter is kept and put back, so a compile started while another is being
    // measured does not end the outer one's measuring. It is restored after the handlers, on
    // success as well as on a stop.
    detail::CompileMeter *const outer = detail::tCompileMeter;
    detail::tCompileMeter = &meter;
    RunStatus stopped = RunStatus::Ok;
    CompileResult result;
    try {
        result = compileWithin(segments, hostNames);
    } catch (const detail::CompileStop &s) {
        stopped = s.status;
    } catch (const std::bad_alloc &) {
        stopped = RunStatus::HeapLimit;
    } catch (const std::length_error &) {
        stopped = RunStatus::HeapLimit;
    }
    detail::tCompileMeter = outer;
    if (stopped != RunStatus::Ok) {
        // The run this compile was for ends as it would have had it reached the limit itself.
        result = CompileResult {};
        RunResult end;
        end.status = stopped;
        end.error = detail::limitText(stopped, limits);
        result.stopped = std::move(end);
    }
    return result;
}

namespace {
std::vector<SourceSegment> librarySegments(const Packages &packages)
{
    std::vector<SourceSegment> segments;
    for (const auto &[package, files] : packages) {
        for (const auto &[file, parts] : files) {
            // Each part is copied, as the packages are not to be changed, and the copy gets its
            // library URI: package `app` with file `main.dart` gives `package:app/main.dart`.
            // compileWithin() collects these URIs, and they are what lets the files import one
            // another.
            for (SourceSegment s : parts) {
                s.library = "package:" + package + "/" + file;
                segments.push_back(std::move(s));
            }
        }
    }
    return segments;
}
} // namespace

CompileResult compileProgram(const Packages &packages, const std::vector<std::string> &hostNames)
{
    return compileScript(librarySegments(packages), hostNames);
}

CompileResult compileProgram(
    const Packages &packages, const std::vector<std::string> &hostNames, const RunLimits &limits)
{
    return compileScript(librarySegments(packages), hostNames, limits);
}

namespace rt {

// Writes a function type as text, for instance `(int, {required String name}) => void`. If types
// is given, it supplies the parameter types in place of the written ones and needs an entry for
// every parameter; a null entry reads as dynamic.
std::string functionTypeText(const TypeNode *returnType,
    const NodeList<TypeParameter> &typeParameters, const NodeList<Parameter> &parameters,
    const std::vector<const TypeNode *> *types)
{
    std::string s;
    if (!typeParameters.empty()) {
        s += "<";
        for (uint32_t k = 0; k < typeParameters.size(); ++k) {
            s += (k ? ", " : "") + std::string(typeParameters[k]->name);
            if (typeParameters[k]->bound)
                s += " extends " + typeText(typeParameters[k]->bound);
        }
        s += ">";
    }
    s += "(";
    bool first = true;
    ParameterKind open = ParameterKind::Positional;
    for (uint32_t k = 0; k < parameters.size(); ++k) {
        const Parameter *p = parameters[k];
        if (!first)
            s += ", ";
        // The comma comes before the bracket. For `(int, {String name})` the first parameter
        // leaves open at Positional; the second differs, so after ", " the brace is written and
        // open becomes Named, which also picks the closing brace at the end. This relies on the
        // optional parameters coming last and being of one kind.
        if (p->parameterKind != open) {
            s += p->parameterKind == ParameterKind::Named ? "{" : "[";
            open = p->parameterKind;
        }
        first = false;
        if (p->parameterKind == ParameterKind::Named && p->isRequired)
            s += "required ";
        const TypeNode *pt = types ? (*types)[k] : p->type;
        s += pt ? typeText(pt) : std::string("dynamic");
        if (p->parameterKind == ParameterKind::Named)
            s += " " + std::string(p->name);
    }
    if (open != ParameterKind::Positional)
        s += open == ParameterKind::Named ? "}" : "]";
    return s + ") => " + (returnType ? typeText(returnType) : std::string("dynamic"));
}

// A missing type reads as "Function" here, while functionTypeText() writes "dynamic" for a missing
// return or parameter type before it would call this. A prefix is not part of the text.
std::string typeText(const TypeNode *t)
{
    if (!t)
        return "Function";
    if (t->kind == NodeKind::FunctionType) {
        const auto &ft = t->as<FunctionType>();
        const std::string s = functionTypeText(ft.returnType, ft.typeParameters, ft.parameters);
        // The brackets keep two meanings apart: `(() => int)?` is a function that may be null,
        // whereas `() => int?` is a function that may return null.
        return t->nullable ? "(" + s + ")?" : s;
    }
    const auto &nt = t->as<NamedType>();
    std::string s(nt.name);
    if (!nt.arguments.empty()) {
        s += "<";
        for (uint32_t k = 0; k < nt.arguments.size(); ++k)
            s += (k ? ", " : "") + typeText(nt.arguments[k]);
        s += ">";
    }
    return s + (nt.nullable ? "?" : "");
}

} // namespace rt

const std::vector<std::string> &libraryNames()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid. The
    // order is that of kBuiltins.
    static const std::vector<std::string> names(std::begin(kBuiltins), std::end(kBuiltins));
    return names;
}

} // namespace velmora::script
