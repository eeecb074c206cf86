#pragma once

// What the resolver leaves for the interpreter: slots per name, functions and classes. Internal to
// core/script; it never changes after compileScript.

#include "models/script/parser.h"
#include "models/script/runtime_values.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velmora::script::rt {

std::u16string utf16(std::string_view s);

enum class RK : uint8_t {
    None,
    Local, // a frame slot
    LocalCell, // a frame slot holding a cell, because a closure captures it
    Capture, // the closure's captured cell
    Global, // a top-level variable
    TopFunction,
    Class,
    Static, // a static field of the enclosing class
    StaticMethod,
    Member, // an instance member reached through an implicit this
    Builtin,
    Host,
    HostNamespace,
    TypeParameter,
    Accessor, // a top-level or static getter and setter pair: an index into the accessors
};

struct ClassInfo;
struct FuncInfo;

struct Ref
{
    RK kind = RK::None;
    uint32_t index = 0;
    const void *p = nullptr;
};

struct FuncInfo
{
    std::string name; // as a stack trace shows it
    const FunctionNode *node = nullptr;
    const ClassInfo *cls = nullptr; // for methods and constructors
    const Constructor *ctor = nullptr;
    bool isStatic = false;
    uint16_t file = 0; // where a top-level function is declared
    uint32_t slotCount = 0;
    std::vector<uint32_t> paramSlots;
    std::vector<uint8_t> cellSlots; // 1 where a closure captures the slot
    struct Capture
    {
        bool fromLocal = true; // the maker's slot, or the maker's own capture
        uint32_t index = 0;
    };
    std::vector<Capture> captures;
};

struct FieldInfo
{
    std::string_view name;
    const Node *initializer = nullptr;
    const TypeNode *type = nullptr;
    uint32_t slot = 0;
    bool isFinal = false;
};

// A top-level or static getter and setter of one name; either may be missing.
struct Accessor
{
    const FuncInfo *getter = nullptr;
    const FuncInfo *setter = nullptr;
};

struct ClassInfo
{
    std::string name;
    const Class *node = nullptr;
    const Enum *enumNode = nullptr;
    const ClassInfo *super = nullptr;
    std::vector<std::string> interfaces;
    std::vector<FieldInfo> fields; // own instance fields
    uint32_t fieldCount = 0; // with the superclasses'
    // Its own fields' slots: the superclasses' are theirs, shared rather than copied, so that a
    // deep hierarchy of wide classes stays small.
    std::unordered_map<std::string_view, uint32_t> fieldSlots;
    std::unordered_map<std::string_view, const FuncInfo *> methods, getters, setters, operators;
    std::unordered_map<std::string_view, const FuncInfo *> staticMethods;
    std::unordered_map<std::string_view, const FuncInfo *> constructors;
    std::unordered_map<std::string_view, uint32_t> statics; // index into the run's statics
    std::unordered_map<std::string_view, uint32_t> staticAccessors; // index into the accessors
    std::vector<std::pair<uint32_t, const Node *>> staticInitializers;
    uint32_t index = 0;
    uint32_t depth = 0; // how many superclasses it has: what a member lookup may walk
    bool isAbstract = false;
    const FuncInfo *initContext = nullptr; // where field initialisers run

    // The slot of a field of this class or a superclass.
    const uint32_t *findField(std::string_view n) const
    {
        for (const ClassInfo *c = this; c; c = c->super) {
            if (auto it = c->fieldSlots.find(n); it != c->fieldSlots.end())
                return &it->second;
        }
        return nullptr;
    }
    const FuncInfo *findMethod(std::string_view n) const
    {
        for (const ClassInfo *c = this; c; c = c->super) {
            if (auto it = c->methods.find(n); it != c->methods.end())
                return it->second;
        }
        return nullptr;
    }
    const FuncInfo *findGetter(std::string_view n) const
    {
        for (const ClassInfo *c = this; c; c = c->super) {
            if (auto it = c->getters.find(n); it != c->getters.end())
                return it->second;
        }
        return nullptr;
    }
    const FuncInfo *findSetter(std::string_view n) const
    {
        for (const ClassInfo *c = this; c; c = c->super) {
            if (auto it = c->setters.find(n); it != c->setters.end())
                return it->second;
        }
        return nullptr;
    }
    const FuncInfo *findOperator(std::string_view n) const
    {
        for (const ClassInfo *c = this; c; c = c->super) {
            if (auto it = c->operators.find(n); it != c->operators.end())
                return it->second;
        }
        return nullptr;
    }
    bool isSubclassOf(std::string_view n) const
    {
        for (const ClassInfo *c = this; c; c = c->super) {
            if (c->name == n)
                return true;
            for (const auto &i : c->interfaces)
                if (i == n)
                    return true;
        }
        return false;
    }
};

// The id of a type made after parsing: the library's own, or one a run makes.
inline constexpr uint32_t kMadeType = UINT32_MAX;

// A type variable named in the text: the class or generic function (its FunctionNode) that
// declares it, and its place among that declaration's type parameters.
struct TypeVar
{
    const void *owner = nullptr;
    bool ofClass = false;
    bool ofFunctionType = false; // `T` of `void Function<T>(T)`: it stays a name of its own
    uint32_t index = 0;
};

struct GlobalInfo
{
    std::string_view name;
    const Node *initializer = nullptr;
    const TypeNode *type = nullptr;
    const FuncInfo *context = nullptr; // where the initialiser runs
    bool isFinal = false;
    bool isConst = false;
};

// A type as the language prints it: "Map<String, List<int>>?", "(int, {String? name}) => bool".
std::string typeText(const TypeNode *t);
// A function type's text from its parts; `types`, where given, stand for the parameters' own.
std::string functionTypeText(const TypeNode *returnType,
    const NodeList<TypeParameter> &typeParameters, const NodeList<Parameter> &parameters,
    const std::vector<const TypeNode *> *types = nullptr);

} // namespace velmora::script::rt

namespace velmora::script {

class CompiledScript
{
public:
    std::unique_ptr<Program> program;
    std::vector<rt::Ref> refs; // by node id: names, and the declared slot of declarations
    std::vector<const rt::FuncInfo *> functionOf; // by node id of FunctionDecl / expression
    std::vector<std::unique_ptr<rt::FuncInfo>> functions;
    std::vector<std::unique_ptr<rt::ClassInfo>> classes;
    std::unordered_map<std::string_view, const rt::ClassInfo *> classByName;
    std::unordered_map<std::string_view, const rt::FuncInfo *> topFunctions;
    std::vector<rt::GlobalInfo> globals;
    std::vector<rt::Accessor> accessors;
    std::vector<const TypeNode *> staticTypes; // by static index: the declared type, or null
    std::unordered_set<uint32_t> constStatics; // static indexes declared const
    std::vector<std::string> hostNames;
    std::vector<std::string> builtinNames;
    std::unordered_map<uint32_t, std::u16string> texts; // StringText node id -> its UTF-16
    // Types that name a type variable, themselves or within (by node id: 1), and each name of
    // one (a NamedType or an Identifier) with what it names: read at run time from the instance
    // or the call that binds it.
    std::vector<uint8_t> openTypes;
    std::unordered_map<uint32_t, rt::TypeVar> typeVars;
    uint32_t staticCount = 0;
};

} // namespace velmora::script
