// The interpreter: walks the immutable tree with the resolver's slots. Each run owns its heap, its
// statics and its loop; nothing of a run is shared.

#include "models/script/interpreter.h"
#include "models/script/compile_meter.h"
#include "models/script/interpreter_internal.h"
#include "models/script/lexer.h"

#include <pthread.h>
#include <ucontext.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace velmora::script {

using namespace rt;

namespace {

// ---- Objects

struct StrObj : Obj
{
    std::u16string s;
    uint64_t hash = 0; // 0 until asked; strings never change

    StrObj() : Obj(OK::String) { }
};
struct ListObj : Obj
{
    std::vector<V> items;
    const TypeNode *elementType = nullptr; // what a List<T> takes; null for List<dynamic>
    // What a literal's elements make it, for its runtimeType alone: `[1]` is a List<int>.
    const TypeNode *inferredType = nullptr;
    // Made without written type arguments: `[1]`, `List.from(x)`. Until a typed place takes it,
    // what it is read as is what its elements inferred (dynamic where none), and the first place
    // whose type names a list gives it that type's argument, as the language's context would have.
    bool soft = false;
    bool dynamicArgs = false; // soft, and known to be List<dynamic>: `[]`, `List.from(x)`
    bool unmodifiable = false; // a constant
    bool fixedLength = false; // List.filled without growable: true
    ListObj() : Obj(OK::List) { }
};

// Insertion-ordered table with tombstones; keys compare by == and hash by hashCode. The index is
// open-addressed (entry index + 1 per slot, 0 when free), at most half full.
struct Table
{
    struct Entry
    {
        V key, value;
        uint64_t hash = 0;
        bool alive = true;
    };
    std::vector<Entry> entries;
    std::vector<uint32_t> slots;
    size_t live = 0;
    uint32_t mods = 0; // keys added or removed: a loop over the table sees that it changed
};
struct MapObj : Obj
{
    Table t;
    // What a Set<E> (keyType) or a Map<K, V> takes; null for dynamic.
    const TypeNode *keyType = nullptr;
    const TypeNode *valueType = nullptr;
    // What an untyped set literal's elements make it, for its runtimeType alone: `{1}` is a
    // _Set<int>.
    const TypeNode *inferredType = nullptr;
    const TypeNode *inferredValueType = nullptr; // an untyped map literal's values'
    bool soft = false; // made without written type arguments, as ListObj::soft
    bool dynamicArgs = false; // as ListObj::dynamicArgs
    bool unmodifiable = false; // a constant
    explicit MapObj(OK k = OK::Map) : Obj(k) { }
};
struct InstObj : Obj
{
    const ClassInfo *cls = nullptr;
    std::vector<V> fields;
    std::vector<const TypeNode *> typeArgs; // its class's, one for each type parameter
    bool constant = false; // canonical: shared by every equal constant
    InstObj() : Obj(OK::Instance) { }
};
struct EnumObj : Obj
{
    const ClassInfo *cls = nullptr;
    int64_t index = 0;
    EnumObj() : Obj(OK::EnumValue) { }
};
struct CellObj : Obj
{
    V v;
    CellObj() : Obj(OK::Cell) { }
};
struct ClosureObj : Obj
{
    const FuncInfo *fn = nullptr;
    std::vector<V> cells;
    V self;
    V types; // the type arguments bound where it was made (a TypeEnvObj), or null
    bool tearOff = false; // a declared function or method read as a value, not a closure literal
    bool instantiated = false; // a generic function given its type arguments (`types` binds them)
    bool returnsDouble = false; // a literal without a return type, written where one returning
                                // a double goes: `double Function() h = () => 5`
    ClosureObj() : Obj(OK::Closure) { }
};
struct BoundObj : Obj
{
    V receiver;
    std::string name;
    BoundObj() : Obj(OK::Bound) { }
};
struct Args;
struct NativeObj : Obj
{
    std::string name;
    std::function<V(Args &)> f;
    NativeObj() : Obj(OK::Native) { }
};
// A type used as a value: int.parse, Zone.values, List.filled, a class's statics.
struct TypeObj : Obj
{
    std::string name; // a builtin's name, or "" for a user class
    const ClassInfo *cls = nullptr;
    TypeObj() : Obj(OK::Type) { }
};
struct FutureObj : Obj
{
    enum State { Pending, Value, Error } state = Pending;
    V value, stack;
    std::vector<std::function<void()>> listeners;
    const TypeNode *valueType = nullptr; // what it completes with, where that is known
    bool handled = false;
    FutureObj() : Obj(OK::Future) { }
};
struct BufObj : Obj
{
    std::u16string s;
    BufObj() : Obj(OK::Buffer) { }
};
struct EntryObj : Obj
{
    V key, value;
    const TypeNode *keyType = nullptr, *valueType = nullptr; // a MapEntry's, where known
    EntryObj() : Obj(OK::Entry) { }
};
struct LazyObj : Obj
{
    enum Op { Map, Where, Expand, Take, Skip, Keys, Values, Entries, Runes, Generate } op;
    V source, fn;
    int64_t n = 0;
    const TypeNode *elementType = nullptr; // where known: the source's, or what `fn` returns
    LazyObj() : Obj(OK::Lazy) { }
};
struct ErrObj : Obj
{
    std::string type;
    V message;
    V source, offset; // a FormatException's
    std::string text; // what toString gives, when not made from the message
    bool textLeadsMessage = false; // toString gives `text` followed by the message's text
    ErrObj() : Obj(OK::Error) { }
};
struct TraceObj : Obj
{
    std::string text;
    TraceObj() : Obj(OK::StackTrace) { }
};
// An iterable's iterator: a list read by index (a change of its length stops it), anything else
// over a copy of its elements taken when it is made.
struct IterObj : Obj
{
    V items; // a ListObj
    V current;
    size_t at = 0; // the next element's index
    size_t length = 0; // the list's when it was made
    bool ofList = false;
    const TypeNode *elementType = nullptr; // where known
    IterObj() : Obj(OK::Iterator) { }
};
// The type arguments a generic call binds (or a factory, its class's), and those around it.
struct TypeEnvObj : Obj
{
    const void *owner = nullptr; // the generic function's FunctionNode, or the factory's class
    std::vector<const TypeNode *> args;
    V parent;
    TypeEnvObj() : Obj(OK::TypeArgs) { }
};

// ---- Run state

struct Frame
{
    const FuncInfo *fn = nullptr;
    V *slots = nullptr;
    ClosureObj *closure = nullptr;
    V self;
    SourcePos pos;
    Frame *parent = nullptr;
    int depth = 0;
    V returned;
    const TypeEnvObj *types = nullptr; // held by the call or the closure
};

struct ScriptThrow
{
    V value;
    V trace;
};
struct RunStop
{
    RunStatus status;
    std::string message;
};

enum class Flow : uint8_t { Normal, Break, Continue, Return };

struct Args
{
    std::vector<V> pos;
    std::vector<std::pair<std::string_view, V>> named;
    const NodeList<Node> *nodes = nullptr; // for int literals in double parameters
    std::vector<const TypeNode *> types; // a generic call's type arguments, written or inferred
    const V *named_(std::string_view n) const
    {
        for (const auto &p : named)
            if (p.first == n)
                return &p.second;
        return nullptr;
    }
};

struct Fiber;

} // namespace

// Where host futures and a cancel tell a waiting run that something happened.
struct HostFuture::Waiter
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::shared_ptr<HostFuture>> done;
    bool woken = false;
};

namespace {

struct PendingHost
{
    std::shared_ptr<HostFuture> host;
    V future;
};

struct Run
{
    const CompiledScript &cs;
    const RunOptions &opt;
    Obj head {OK::Cell};
    size_t heapBytes = 0;
    std::unordered_set<void *> fibers; // Fiber objects not yet finished
    uint64_t steps = 0; // the script's loop back-edges and calls, and the natives' work
    uint64_t hashSeed = 0;
    uint64_t nanKeys = 0; // NaN keys put so far: each hashed apart
    // While a value's elements are checked against a generic type: the containers below the
    // first already found to fit each type, so that one holding itself is checked once.
    int typeCheckDepth = 0;
    std::set<std::pair<const Obj *, const TypeNode *>> typeChecked;
    // Types made by reading type variables (`List<T>` in a Box<int>), each distinct one once,
    // counted with the heap; they live as long as the run.
    std::deque<NamedType> madeNamed;
    std::deque<FunctionType> madeFunctions;
    std::deque<Parameter> madeParameters;
    std::deque<std::vector<const void *>> madeLists;
    std::deque<std::string> madeNames;
    std::map<std::pair<std::string, std::vector<const void *>>, const TypeNode *> madeIndex;
    std::unordered_map<const TypeNode *, const TypeNode *> nullables; // T? of each made T
    // Each type argument with its raw generic types filled from their bounds, once looked at.
    std::unordered_map<const TypeNode *, const TypeNode *> boundsFilled;
    // Each constructor torn off, made once: `A.new` is one value however often it is read.
    std::map<std::pair<const ClassInfo *, std::string>, V> constructorTearOffs;
    std::chrono::steady_clock::time_point deadline;
    bool hasDeadline = false;
    std::vector<V> globals;
    std::vector<uint8_t> globalState; // 0 unset, 1 initialising, 2 set
    std::vector<V> statics;
    std::vector<uint8_t> staticState;
    std::unordered_map<const ClassInfo *, std::vector<V>> enumValues;
    std::vector<V> hostValues;
    std::deque<std::function<void()>> microtasks;
    std::multimap<int64_t, std::function<void()>> timers;
    int64_t now = 0;
    Frame *current = nullptr;
    Fiber *fiber = nullptr;
    std::optional<RunStop> stopped;
    std::vector<V> unhandled;
    std::vector<V> constants; // one object for each distinct constant made
    std::chrono::steady_clock::time_point started;
    uint64_t hostCalls = 0;
    RunCancel *cancel = nullptr;
    std::shared_ptr<HostFuture::Waiter> waiter = std::make_shared<HostFuture::Waiter>();
    std::vector<PendingHost> pendingHost;
    // Map keys crossing the bridge: the same few texts in every row, made once.
    std::unordered_map<std::string, V> keysIn;
    std::unordered_map<const Obj *, std::string> keysOut; // during one toHost
    const Obj *entry = nullptr; // the entry call's future, while the loop runs for it
    bool entryReturned = false; // a plain value: nothing is waited for
    // Objects whose count reached zero while another was being deleted, chained through
    // `next`: a release never recurses, however deep the value.
    Obj *released = nullptr;
    bool releasing = false;

    Run(const CompiledScript &c, const RunOptions &o) : cs(c), opt(o)
    {
        head.prev = head.next = &head;
        // Unknown to the script: the clock and where the run lives.
        hashSeed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())
            ^ (uint64_t(reinterpret_cast<uintptr_t>(this)) << 16);
        hashSeed = (hashSeed ^ (hashSeed >> 31)) * 0x9e3779b97f4a7c15ULL;
    }
};

// Initial-exec: the interpreter reads these on every step, without a call to find them.
__attribute__((tls_model("initial-exec"))) thread_local Run *gRun = nullptr;

} // namespace

namespace rt {
void releaseObject(Obj *o)
{
    Run *r = gRun;
    if (!r)
        return;
    o->prev->next = o->next;
    o->next->prev = o->prev;
    r->heapBytes -= o->bytes;
    o->next = r->released;
    r->released = o;
    if (r->releasing)
        return; // the loop below deletes it
    r->releasing = true;
    while (Obj *d = r->released) {
        r->released = d->next;
        delete d;
    }
    r->releasing = false;
}

std::u16string utf16(std::string_view s)
{
    if (std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x80; }))
        return std::u16string(s.begin(), s.end());
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        uint32_t c = uint8_t(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (n == 2)
            c &= 0x1F;
        else if (n == 3)
            c &= 0x0F;
        else if (n == 4)
            c &= 0x07;
        for (int k = 1; k < n && i + k < s.size(); ++k)
            c = (c << 6) | (uint8_t(s[i + k]) & 0x3F);
        i += n;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}
} // namespace rt

namespace {

std::string limitText(RunStatus s, const RunLimits &l)
{
    switch (s) {
    case RunStatus::Timeout:
        return "Script execution timed out";
    case RunStatus::StepLimit:
        return "Too many steps: over " + std::to_string(l.maxSteps);
    case RunStatus::CallDepth:
        return "Stack overflow: call depth over " + std::to_string(l.maxCallDepth);
    case RunStatus::HeapLimit:
        if (l.maxHeapBytes % (size_t(1) << 20) == 0)
            return "Out of memory: the script's heap is over "
                + std::to_string(l.maxHeapBytes >> 20) + " MiB";
        return "Out of memory: the script's heap is over " + std::to_string(l.maxHeapBytes)
            + " bytes";
    case RunStatus::StringLimit:
        return "String too long";
    case RunStatus::HostCallLimit:
        return "Too many host calls";
    case RunStatus::Cancelled:
        return "Script cancelled";
    case RunStatus::NeverCompleted:
        return "The script's result never completed: nothing was left to run and its Future "
               "was still waiting";
    default:
        return {};
    }
}

} // namespace

std::string detail::limitText(RunStatus s, const RunLimits &l)
{
    return ::velmora::script::limitText(s, l);
}

namespace {

[[noreturn]] void stop(RunStatus s)
{
    throw RunStop {s, limitText(s, gRun->opt.limits)};
}

inline void chargeUnits(uint64_t units);

template<typename T> T *make(size_t extra = 0)
{
    chargeUnits(extra); // what a native makes it also fills
    Run &r = *gRun;
    T *o = new T();
    o->bytes = sizeof(T) + extra;
    r.heapBytes += o->bytes;
    o->next = &r.head;
    o->prev = r.head.prev;
    r.head.prev->next = o;
    r.head.prev = o;
    if (r.heapBytes > r.opt.limits.maxHeapBytes) {
        V hold = V::object(o);
        stop(RunStatus::HeapLimit);
    }
    return o;
}

void checkClock(Run &r)
{
    if (r.cancel && r.cancel->isCancelled())
        stop(RunStatus::Cancelled);
    if (r.hasDeadline && std::chrono::steady_clock::now() > r.deadline)
        stop(RunStatus::Timeout);
}

inline void tick()
{
    Run &r = *gRun;
    if (++r.steps > r.opt.limits.maxSteps)
        stop(RunStatus::StepLimit);
    if ((r.steps & 1023) == 0)
        checkClock(r);
}

// A native's work in steps: about one per element it touches, or per kUnitsPerStep bytes or
// code units of text. It counts against the step limit as the evaluator's own steps do, and the
// clock is read at each 1,024 of them, so that no native's work goes unseen by either.
constexpr uint64_t kUnitsPerStep = 32;
inline void charge(uint64_t steps)
{
    Run &r = *gRun;
    const uint64_t before = r.steps;
    r.steps += steps;
    if (r.steps > r.opt.limits.maxSteps)
        stop(RunStatus::StepLimit);
    if ((before >> 10) != (r.steps >> 10))
        checkClock(r);
}
inline void chargeUnits(uint64_t units)
{
    if (units >= kUnitsPerStep)
        charge(units / kUnitsPerStep);
}

// ---- The native stack

// The evaluator and the natives that walk values recurse on the native stack. Each checks that
// the stack it runs on (the thread's or an async body's fiber) keeps a margin for what runs
// between two checks, so that deep nesting ends the run as "Stack overflow" long before the
// stack does, whatever the call depth.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStackMargin = size_t(512) << 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kStackMargin = size_t(512) << 10;
#else
constexpr size_t kStackMargin = size_t(256) << 10;
#endif
#else
constexpr size_t kStackMargin = size_t(256) << 10;
#endif

// The lowest address the current stack may reach; 0 outside a run.
__attribute__((tls_model("initial-exec"))) thread_local uintptr_t gStackFloor = 0;

[[noreturn]] __attribute__((noinline, cold)) void stackOverflow()
{
    throw RunStop {RunStatus::CallDepth, "Stack overflow"};
}

// The stack pointer itself: asking for the frame's address would make every guarded function
// keep a frame pointer, which the evaluator's hottest paths pay for on each call.
__attribute__((always_inline)) inline uintptr_t stackHere()
{
#if defined(__x86_64__)
    uintptr_t sp;
    asm("mov %%rsp, %0" : "=r"(sp));
    return sp;
#elif defined(__aarch64__)
    uintptr_t sp;
    asm("mov %0, sp" : "=r"(sp));
    return sp;
#else
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
}

// Below the floor: an async body's stack deeper than it went before is counted with the heap as
// it grows (and the floor lowered); past the stack's own floor it has overflowed.
__attribute__((noinline, cold)) void stackFloorMet(uintptr_t here);

__attribute__((always_inline)) inline void guardStack()
{
    const uintptr_t here = stackHere();
    if (here < gStackFloor) [[unlikely]]
        stackFloorMet(here);
}

uintptr_t floorOf(uintptr_t lowest, size_t size)
{
    return lowest + std::min(kStackMargin, size / 4);
}

// This thread's stack, read once per thread: it never moves.
uintptr_t threadStackFloor()
{
    thread_local const uintptr_t floor = [] {
        pthread_attr_t attr;
        void *lowest = nullptr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstack(&attr, &lowest, &size);
            pthread_attr_destroy(&attr);
        }
        return lowest ? floorOf(reinterpret_cast<uintptr_t>(lowest), size) : uintptr_t(0);
    }();
    return floor;
}

// ---- Strings

std::string utf8(const std::u16string &s)
{
    std::string out;
    if (std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; }))
        return std::string(s.begin(), s.end()); // most keys and texts
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A long text leaving the run (print, a host call, the result) keeps to the deadline.
        if ((i & 0xffff) == 0xffff && gRun)
            checkClock(*gRun);
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00
            && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

V str(std::u16string s)
{
    if (s.size() > gRun->opt.limits.maxStringLength)
        stop(RunStatus::StringLimit);
    StrObj *o = make<StrObj>(s.size() * 2);
    o->s = std::move(s);
    return V::object(o);
}
V str(std::string_view s)
{
    return str(utf16(s));
}
const std::u16string &S(const V &v)
{
    return v.as<StrObj>()->s;
}

// ---- Errors

V traceHere(SourcePos at);

[[noreturn]] void throwValue(V value, SourcePos at)
{
    throw ScriptThrow {std::move(value), traceHere(at)};
}

V makeError(std::string type, const std::string &message)
{
    ErrObj *e = make<ErrObj>();
    e->type = std::move(type);
    e->message = message.empty() ? V() : str(message);
    return V::object(e);
}

SourcePos herePos()
{
    return gRun->current ? gRun->current->pos : SourcePos {};
}

[[noreturn]] void raise(const char *type, const std::string &message)
{
    throwValue(makeError(type, message), herePos());
}

std::string typeName(const V &v);

[[noreturn]] void typeError(const V &v, const std::string &type)
{
    raise("TypeError", "type '" + typeName(v) + "' is not a subtype of type '" + type + "'");
}

[[noreturn]] void noSuchMethod(const V &v, std::string_view name)
{
    raise("NoSuchMethodError",
        "Class '" + typeName(v) + "' has no instance member '" + std::string(name) + "'.");
}

// ---- Forward declarations of the evaluator

V eval(const Node *n, Frame &f);
Flow exec(const Node *n, Frame &f);
Flow execHere(const Node *n, Frame &f);
V callValue(const V &callee, Args &a);
V callMember(const V &recv, std::string_view name, Args &a);
V getMember(const V &recv, std::string_view name);
void setMember(const V &recv, std::string_view name, V value, const Node *source = nullptr);
V invoke(const FuncInfo *fi, ClosureObj *clo, const V &self, Args &a);
V callTyped(const V &fn, Args &a);
V typeVariableValue(const Node *n);
std::u16string toText(const V &v);
bool equals(const V &a, const V &b);
uint64_t hashOf(const V &v);
V construct(const ClassInfo *cls, std::string_view name, Args &a);
bool isType(const V &v, const TypeNode *t);
V awaitValue(const V &v);
V futureValue(V v);
V durationOf(int64_t micros);
int64_t toIntChecked(double d);
V durationArithmetic(Tok op, const V &a, const V &b);
V futureError(V e, V trace);
void returned(Frame &f, const Node *e);
V invokeSync(const FuncInfo *fi, ClosureObj *clo, const V &self, Args &a);
// With no frame, only checks the arguments; `self` reads the class's type variables they name.
void bindParameters(const FuncInfo *fi, Frame *f, Args &a, const V *self = nullptr);

} // namespace

std::string dartDoubleText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    if (d == 0)
        return std::signbit(d) ? "-0.0" : "0.0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // d.ddde±XX
    const size_t ePos = sci.find('e');
    std::string mant = sci.substr(0, ePos);
    const int exp = std::stoi(sci.substr(ePos + 1));
    const bool neg = mant[0] == '-';
    if (neg)
        mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.')
            digits.push_back(c);
    const double a = std::fabs(d);
    std::string out;
    if (a >= 1e-6 && a < 1e21) {
        const int point = exp + 1; // digits before the point
        if (point <= 0) {
            out = "0." + std::string(size_t(-point), '0') + digits;
        } else if (size_t(point) >= digits.size()) {
            out = digits + std::string(size_t(point) - digits.size(), '0') + ".0";
        } else {
            out = digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exp < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exp));
    }
    return neg ? "-" + out : out;
}

namespace {

// ---- Stack traces

void needBytes(size_t bytes);
void setBytes(Obj *o, size_t bytes);

std::string frameLine(int n, const Frame &f)
{
    const std::string file = gRun->cs.program->fileName(f.pos.file);
    return "#" + std::to_string(n) + " " + (f.fn ? f.fn->name : std::string("<top>")) + " (" + file
        + ":" + std::to_string(f.pos.line) + ":" + std::to_string(f.pos.column) + ")";
}

V traceHere(SourcePos at)
{
    TraceObj *t = make<TraceObj>();
    V out = V::object(t);
    int n = 0;
    for (Frame *f = gRun->current; f; f = f->parent) {
        if (!f->fn)
            continue; // where an async body starts
        SourcePos saved = f->pos;
        if (n == 0)
            f->pos = at;
        const std::string line = frameLine(n++, *f) + "\n";
        f->pos = saved;
        // A trace's text counts with the heap: long names times a deep stack add up.
        needBytes(t->text.size() + line.size());
        t->text += line;
    }
    setBytes(t, sizeof(TraceObj) + t->text.capacity());
    return out;
}

// ---- Tables

// Seeded per run, so that no script can choose keys whose slots collide.
uint64_t mix(uint64_t h)
{
    h ^= gRun->hashSeed;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

void tableSlot(Table &t, uint64_t h, uint32_t k)
{
    const size_t mask = t.slots.size() - 1;
    for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
        if (!t.slots[i]) {
            t.slots[i] = k + 1;
            return;
        }
    }
}

void tableReindex(Table &t, size_t forEntries)
{
    size_t capacity = 8;
    while (capacity < forEntries * 2)
        capacity <<= 1;
    t.slots.assign(capacity, 0);
    for (uint32_t k = 0; k < t.entries.size(); ++k)
        if (t.entries[k].alive)
            tableSlot(t, t.entries[k].hash, k);
}

Table::Entry *tableFind(Table &t, const V &key, uint64_t h)
{
    for (;;) {
        if (t.slots.empty())
            return nullptr;
        const size_t mask = t.slots.size() - 1;
        bool changed = false;
        for (size_t i = size_t(h) & mask; t.slots[i]; i = (i + 1) & mask) {
            const uint32_t k = t.slots[i] - 1;
            Table::Entry &en = t.entries[k];
            if (!en.alive || en.hash != h)
                continue;
            if (!en.key.is(OK::Instance)) {
                if (equals(en.key, key))
                    return &en;
                continue;
            }
            // The script's == may change this very table: look again when it did.
            const uint32_t mods = t.mods;
            const V held = en.key;
            const bool same = equals(held, key);
            if (t.mods != mods) {
                changed = true;
                break;
            }
            if (same)
                return &t.entries[k];
        }
        if (!changed)
            return nullptr;
    }
}

void tableClear(Table &t)
{
    Table emptied;
    emptied.mods = t.mods + 1;
    std::swap(t, emptied);
}

Table::Entry *tableFind(Table &t, const V &key)
{
    return tableFind(t, key, hashOf(key));
}

void tableCompact(Table &t)
{
    std::vector<Table::Entry> kept;
    kept.reserve(t.live);
    for (auto &e : t.entries)
        if (e.alive)
            kept.push_back(std::move(e));
    t.entries = std::move(kept);
    tableReindex(t, t.entries.size());
}

bool tableRemove(Table &t, const V &key, V *old = nullptr)
{
    Table::Entry *e = tableFind(t, key);
    if (!e)
        return false;
    if (old)
        *old = e->value;
    e->alive = false;
    e->key = V();
    e->value = V();
    --t.live;
    ++t.mods;
    if (t.entries.size() > 16 && t.live * 2 < t.entries.size())
        tableCompact(t);
    return true;
}

MapObj *newMap(OK kind = OK::Map)
{
    MapObj *m = make<MapObj>();
    m->kind = kind;
    return m;
}

// ---- Conversions and text

std::string closureTypeText(const ClosureObj *c);
std::u16string closureText(const ClosureObj *c);

std::string typeName(const V &v)
{
    switch (v.t) {
    case VT::Null:
        return "Null";
    case VT::Bool:
        return "bool";
    case VT::Int:
        return "int";
    case VT::Double:
        return "double";
    case VT::Obj:
        break;
    }
    switch (v.o->kind) {
    case OK::String:
        return "String";
    case OK::List: {
        const ListObj *l = v.as<ListObj>();
        const TypeNode *e = l->elementType ? l->elementType : l->inferredType;
        return "List<" + (e ? typeText(e) : std::string("dynamic")) + ">";
    }
    case OK::Map: {
        const MapObj *m = v.as<MapObj>();
        const TypeNode *k = m->keyType ? m->keyType : m->inferredType;
        const TypeNode *e = m->valueType ? m->valueType : m->inferredValueType;
        return "_Map<" + (k ? typeText(k) : std::string("dynamic")) + ", "
            + (e ? typeText(e) : std::string("dynamic")) + ">";
    }
    case OK::Set: {
        const MapObj *m = v.as<MapObj>();
        const TypeNode *e = m->keyType ? m->keyType : m->inferredType;
        return "_Set<" + (e ? typeText(e) : std::string("dynamic")) + ">";
    }
    case OK::Instance: {
        const InstObj *in = v.as<InstObj>();
        if (in->typeArgs.empty())
            return in->cls->name;
        std::string s = in->cls->name + "<";
        for (size_t k = 0; k < in->typeArgs.size(); ++k)
            s += (k ? ", " : "") + typeText(in->typeArgs[k]);
        return s + ">";
    }
    case OK::EnumValue:
        return v.as<EnumObj>()->cls->name;
    case OK::Closure:
        return closureTypeText(v.as<ClosureObj>());
    case OK::Bound:
    case OK::Native:
        return "Function";
    case OK::Type:
        return "Type";
    case OK::Future: {
        const TypeNode *t = v.as<FutureObj>()->valueType;
        return "_Future<" + (t ? typeText(t) : std::string("dynamic")) + ">";
    }
    case OK::Completer: {
        const TypeNode *t = v.as<EntryObj>()->key.as<FutureObj>()->valueType;
        return "_AsyncCompleter<" + (t ? typeText(t) : std::string("dynamic")) + ">";
    }
    case OK::Buffer:
        return "StringBuffer";
    case OK::Iterator: {
        const IterObj *it = v.as<IterObj>();
        return std::string(it->ofList ? "ListIterator<" : "Iterator<")
            + (it->elementType ? typeText(it->elementType) : std::string("dynamic")) + ">";
    }
    case OK::Entry: {
        const EntryObj *e = v.as<EntryObj>();
        return "MapEntry<" + (e->keyType ? typeText(e->keyType) : std::string("dynamic")) + ", "
            + (e->valueType ? typeText(e->valueType) : std::string("dynamic")) + ">";
    }
    case OK::Lazy:
        return v.as<LazyObj>()->op == LazyObj::Runes ? "Runes" : "Iterable<dynamic>";
    case OK::Error:
        return v.as<ErrObj>()->type;
    case OK::StackTrace:
        return "StackTrace";
    case OK::Duration:
        return "Duration";
    case OK::DateTime:
        return "DateTime";
    case OK::Random:
        return "Random";
    case OK::JsonEncoder:
        return "JsonEncoder";
    default:
        return "Object";
    }
}

bool truthy(const V &v)
{
    if (v.t != VT::Bool)
        typeError(v, "bool");
    return v.b;
}

std::u16string intText(int64_t i)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + 32, i);
    return std::u16string(buf, r.ptr);
}

template<typename F> void iterate(const V &v, F &&each);

// Bytes a native holds outside the heap's objects while it works, counted with the heap before
// they are taken, and given back when it is done.
struct Scratch
{
    size_t bytes = 0;
    Scratch() = default;
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    ~Scratch() { gRun->heapBytes -= bytes; }
    void hold(size_t total)
    {
        if (total <= bytes)
            return;
        Run &r = *gRun;
        r.heapBytes += total - bytes;
        bytes = total;
        if (r.heapBytes > r.opt.limits.maxHeapBytes)
            stop(RunStatus::HeapLimit);
    }
};

// Room for `extra` more items in `v`, counted before the vector grows.
template<typename T> void roomFor(std::vector<T> &v, size_t extra, Scratch &scratch)
{
    const size_t need = v.size() + extra;
    if (need <= v.capacity())
        return;
    const size_t want = std::max(need, v.capacity() * 2);
    scratch.hold(want * sizeof(T));
    v.reserve(want);
}

// An object's share of the heap after it grew or shrank; growing past the cap stops the run.
void setBytes(Obj *o, size_t bytes)
{
    Run &r = *gRun;
    if (bytes >= o->bytes) {
        chargeUnits(bytes - o->bytes);
        r.heapBytes += bytes - o->bytes;
        o->bytes = bytes;
        if (r.heapBytes > r.opt.limits.maxHeapBytes)
            stop(RunStatus::HeapLimit);
    } else {
        r.heapBytes -= o->bytes - bytes;
        o->bytes = bytes;
    }
}

// Stops the run when `bytes` more would not fit the heap: checked before they are taken.
void needBytes(size_t bytes)
{
    chargeUnits(bytes); // what a native is about to fill
    const Run &r = *gRun;
    if (bytes > r.opt.limits.maxHeapBytes || r.heapBytes > r.opt.limits.maxHeapBytes - bytes)
        stop(RunStatus::HeapLimit);
}

// A text of `units` code units about to be made: the string cap and the heap, before it is.
void needText(uint64_t units)
{
    if (units > gRun->opt.limits.maxStringLength)
        stop(RunStatus::StringLimit);
    needBytes(size_t(units) * sizeof(char16_t) + sizeof(StrObj));
}

size_t listBytes(const ListObj *l)
{
    return sizeof(ListObj) + l->items.capacity() * sizeof(V);
}

// Room for `extra` more items in a list, counted before it grows; the old buffer lives until
// the new one is filled.
void listRoom(ListObj *l, size_t extra)
{
    auto &items = l->items;
    if (extra > gRun->opt.limits.maxHeapBytes / sizeof(V))
        stop(RunStatus::HeapLimit);
    const size_t need = items.size() + extra;
    if (need <= items.capacity())
        return;
    const size_t want = std::max(need, items.capacity() * 2);
    needBytes(want * sizeof(V));
    items.reserve(want);
    setBytes(l, listBytes(l));
}

size_t tableBytes(const MapObj *m)
{
    return sizeof(MapObj) + m->t.entries.capacity() * sizeof(Table::Entry)
        + m->t.slots.capacity() * sizeof(uint32_t);
}

bool tableRemove(Table &t, const V &key, V *old);

// Room for one more entry and its slot, counted before it is taken.
__attribute__((noinline)) void mapGrow(MapObj *m)
{
    Table &t = m->t;
    const size_t size = t.entries.size();
    const size_t entries = size == t.entries.capacity() ? std::max<size_t>(size * 2, 8) : 0;
    size_t slots = 0;
    if ((size + 1) * 2 > t.slots.size()) {
        slots = 8;
        while (slots < (size + 1) * 2)
            slots <<= 1;
    }
    needBytes(entries * sizeof(Table::Entry) + slots * sizeof(uint32_t));
    if (entries)
        t.entries.reserve(entries);
    if (slots)
        tableReindex(t, size + 1);
    setBytes(m, tableBytes(m));
}

// Inserts or replaces in a map or set; true when the key was new. Whatever a script's hashCode
// or == did to the table meanwhile went through here too, so only this entry's room is counted.
__attribute__((always_inline)) inline bool mapPut(MapObj *m, const V &key, V value)
{
    charge(1); // found or new, each put looks the key up
    Table &t = m->t;
    uint64_t h = hashOf(key);
    // No NaN equals another, so none is ever found again: each gets a slot of its own rather
    // than all of them one chain of collisions.
    if (key.t == VT::Double && std::isnan(key.d)) [[unlikely]]
        h = mix(h + ++gRun->nanKeys);
    if (Table::Entry *e = tableFind(t, key, h)) {
        e->value = std::move(value);
        return false;
    }
    // Made before the table grows: the key may be one of its own entries.
    Table::Entry entry {key, std::move(value), h, true};
    if (t.entries.size() == t.entries.capacity() || (t.entries.size() + 1) * 2 > t.slots.size())
        [[unlikely]]
        mapGrow(m);
    t.entries.push_back(std::move(entry));
    tableSlot(t, h, uint32_t(t.entries.size() - 1));
    ++t.live;
    ++t.mods;
    return true;
}

bool mapRemove(MapObj *m, const V &key, V *old = nullptr)
{
    const bool removed = tableRemove(m->t, key, old);
    setBytes(m, tableBytes(m));
    return removed;
}

void tableClear(Table &t);

void mapClear(MapObj *m)
{
    tableClear(m->t);
    setBytes(m, tableBytes(m));
}

struct TextFull
{
};

// A text a native builds: its length against the string cap and its buffer against the heap,
// both before it grows. A cut sink keeps what fits and ends the text instead of the run.
struct TextSink
{
    std::u16string &out;
    size_t cap;
    bool cut;
    int depth = 0; // containers open; a cut text shows only the outer ones
    Scratch scratch;

    explicit TextSink(
        std::u16string &o, size_t limit = gRun->opt.limits.maxStringLength, bool cutOff = false)
        : out(o), cap(limit), cut(cutOff)
    {
    }
    void reserve(size_t extra)
    {
        const size_t need = out.size() + extra;
        if (need <= out.capacity())
            return;
        const size_t want = std::max(need, std::min(out.capacity() * 2, cap));
        scratch.hold((want + 1) * sizeof(char16_t));
        out.reserve(want);
    }
    void append(std::u16string_view piece)
    {
        if (out.size() + piece.size() > cap) {
            if (!cut)
                stop(RunStatus::StringLimit);
            piece = piece.substr(0, cap - out.size());
            reserve(piece.size());
            out.append(piece);
            throw TextFull {};
        }
        reserve(piece.size());
        out.append(piece);
        charge(1 + (piece.size() >> 6));
    }
};

// Marks an object while a native walks it, so that a value holding itself is seen.
struct Mark
{
    Obj *o;
    uint8_t bit;
    Mark(Obj *obj, uint8_t b) : o(obj), bit(b) { o->marks |= bit; }
    ~Mark() { o->marks &= uint8_t(~bit); }
};

void textInto(const V &v, TextSink &out);

// One container level of a text; a cut text ends past a few dozen of them.
struct Nest
{
    TextSink &sink;
    explicit Nest(TextSink &s) : sink(s)
    {
        if (sink.cut && ++sink.depth > 64) {
            sink.append(u"...");
            throw TextFull {};
        }
    }
    ~Nest()
    {
        if (sink.cut)
            --sink.depth;
    }
};

void joinedInto(const V &v, TextSink &out, const char16_t *open, const char16_t *close)
{
    Nest nest(out);
    out.append(open);
    if (v.o->marks & kPrinting) {
        // Printed already further out: the language shows the cycle as "[...]".
        out.append(u"...");
        out.append(close);
        return;
    }
    Mark mark(v.o, kPrinting);
    bool first = true;
    iterate(v, [&](const V &e) {
        if (!first)
            out.append(u", ");
        first = false;
        textInto(e, out);
        return true;
    });
    out.append(close);
}

std::u16string toText(const V &v);
V jsonEncoded(const V &v, const std::u16string *indent);

// A value's text that runs none of the script's code: numbers, bools and null as themselves, a
// string quoted, anything else by its type alone. Error texts use it, as the language's do.
// As the language prints a FormatException: its message, then where its offset falls in its
// source, the line shown (cut to about 78 units) with a caret under the place.
std::u16string formatExceptionText(const ErrObj *e, const std::u16string &m)
{
    std::u16string report = m.empty() ? u"FormatException" : u"FormatException: " + m;
    const bool hasOffset = e->offset.t == VT::Int;
    int64_t offset = hasOffset ? e->offset.i : -1;
    if (!e->source.is(OK::String)) {
        if (hasOffset)
            report += u" (at offset " + utf16(std::to_string(offset)) + u")";
        return report;
    }
    const std::u16string &source = e->source.as<StrObj>()->s;
    const int64_t length = int64_t(source.size());
    chargeUnits(source.size());
    if (!hasOffset || offset < 0 || offset > length) {
        if (length > 78)
            return report + u"\n" + source.substr(0, 75) + u"...";
        return report + u"\n" + source;
    }
    int64_t lineNum = 1, lineStart = 0;
    bool previousCR = false;
    for (int64_t i = 0; i < offset; ++i) {
        const char16_t c = source[size_t(i)];
        if (c == u'\n') {
            if (lineStart != i || !previousCR)
                ++lineNum;
            lineStart = i + 1;
            previousCR = false;
        } else if (c == u'\r') {
            ++lineNum;
            lineStart = i + 1;
            previousCR = true;
        }
    }
    if (lineNum > 1)
        report += u" (at line " + utf16(std::to_string(lineNum)) + u", character "
            + utf16(std::to_string(offset - lineStart + 1)) + u")\n";
    else
        report += u" (at character " + utf16(std::to_string(offset + 1)) + u")\n";
    int64_t lineEnd = length;
    for (int64_t i = offset; i < length; ++i)
        if (source[size_t(i)] == u'\n' || source[size_t(i)] == u'\r') {
            lineEnd = i;
            break;
        }
    int64_t start = lineStart, end = lineEnd;
    std::u16string prefix, postfix;
    if (lineEnd - lineStart > 78) {
        const int64_t index = offset - lineStart;
        if (index < 75) {
            end = start + 75;
            postfix = u"...";
        } else if (end - offset < 75) {
            start = end - 75;
            prefix = u"...";
        } else {
            start = offset - 36;
            end = offset + 36;
            prefix = postfix = u"...";
        }
    }
    const int64_t mark = offset - start + int64_t(prefix.size());
    return report + prefix + source.substr(size_t(start), size_t(end - start)) + postfix + u"\n"
        + std::u16string(size_t(mark), u' ') + u"^\n";
}

std::u16string safeText(const V &v)
{
    if (v.isNull() || v.isNum() || v.t == VT::Bool)
        return toText(v);
    if (v.is(OK::String))
        return S(jsonEncoded(v, nullptr));
    return u"Instance of '" + utf16(typeName(v)) + u"'";
}

void textInto(const V &v, TextSink &out)
{
    guardStack();
    if (!v.isObj()) {
        out.append(toText(v));
        return;
    }
    switch (v.o->kind) {
    case OK::String:
        out.append(S(v));
        return;
    case OK::List:
        joinedInto(v, out, u"[", u"]");
        return;
    case OK::Set:
        joinedInto(v, out, u"{", u"}");
        return;
    case OK::Lazy:
        joinedInto(v, out, u"(", u")");
        return;
    case OK::Map: {
        Nest nest(out);
        out.append(u"{");
        if (v.o->marks & kPrinting) {
            out.append(u"...}");
            return;
        }
        Mark mark(v.o, kPrinting);
        // By index, with the entry copied: a key's toString may change the map.
        const Table &t = v.as<MapObj>()->t;
        bool first = true;
        for (size_t k = 0; k < t.entries.size(); ++k) {
            if (!t.entries[k].alive)
                continue;
            const V key = t.entries[k].key;
            const V value = t.entries[k].value;
            if (!first)
                out.append(u", ");
            first = false;
            textInto(key, out);
            out.append(u": ");
            textInto(value, out);
        }
        out.append(u"}");
        return;
    }
    case OK::Entry: {
        const V key = v.as<EntryObj>()->key;
        const V value = v.as<EntryObj>()->value;
        Nest nest(out);
        out.append(u"MapEntry(");
        textInto(key, out);
        out.append(u": ");
        textInto(value, out);
        out.append(u")");
        return;
    }
    case OK::Buffer:
        out.append(v.as<BufObj>()->s);
        return;
    default:
        out.append(toText(v));
        return;
    }
}

std::u16string toText(const V &v)
{
    switch (v.t) {
    case VT::Null:
        return u"null";
    case VT::Bool:
        return v.b ? u"true" : u"false";
    case VT::Int:
        return intText(v.i);
    case VT::Double:
        return utf16(dartDoubleText(v.d));
    case VT::Obj:
        break;
    }
    switch (v.o->kind) {
    case OK::String:
        return S(v);
    case OK::List:
    case OK::Set:
    case OK::Lazy:
    case OK::Map:
    case OK::Entry: {
        std::u16string s;
        {
            TextSink sink(s);
            textInto(v, sink);
        }
        return s;
    }
    case OK::Instance: {
        const InstObj *in = v.as<InstObj>();
        if (const FuncInfo *m = in->cls->findMethod("toString")) {
            Args a;
            V r = invoke(m, nullptr, v, a);
            if (!r.is(OK::String))
                typeError(r, "String");
            return S(r);
        }
        return u"Instance of '" + utf16(typeName(v)) + u"'";
    }
    case OK::EnumValue: {
        const EnumObj *e = v.as<EnumObj>();
        return utf16(e->cls->name + "."
            + std::string(e->cls->enumNode->values[uint32_t(e->index)]->as<Identifier>().name));
    }
    case OK::Buffer:
        return v.as<BufObj>()->s;
    case OK::Error: {
        const ErrObj *e = v.as<ErrObj>();
        if (e->textLeadsMessage) // a failed assert: its text, then a message given as text
            return utf16(e->text)
                + (e->message.is(OK::String) ? S(e->message) : safeText(e->message));
        if (!e->text.empty())
            return utf16(e->text);
        if (e->type == "AssertionError")
            return e->message.isNull() ? u"Assertion failed"
                                       : u"Assertion failed: " + safeText(e->message);
        guardStack(); // an exception's message may be an exception, however deep
        const std::u16string m = e->message.isNull() ? u"" : toText(e->message);
        chargeUnits(m.size());
        if (e->type == "Exception")
            return m.empty() ? u"Exception" : u"Exception: " + m;
        if (e->type == "FormatException")
            return formatExceptionText(e, m);
        if (e->type == "ArgumentError")
            return m.empty() ? u"Invalid argument(s)" : u"Invalid argument(s): " + m;
        if (e->type == "RangeError")
            return u"RangeError: " + m;
        if (e->type == "StateError")
            return u"Bad state: " + m;
        if (e->type == "UnsupportedError")
            return u"Unsupported operation: " + m;

        if (e->type == "TypeError" || e->type == "NoSuchMethodError"
            || e->type == "JsonUnsupportedObjectError" || e->type == "JsonCyclicError")
            return m;
        return m.empty() ? utf16(e->type) : utf16(e->type) + u": " + m;
    }
    case OK::StackTrace:
        return utf16(v.as<TraceObj>()->text);
    case OK::Duration:
    case OK::DateTime: {
        Args none;
        return S(callMember(v, "toString", none));
    }
    case OK::Closure:
        return closureText(v.as<ClosureObj>());
    case OK::Bound:
    case OK::Native:
        return u"Closure: Function";
    case OK::Type:
        return utf16(v.as<TypeObj>()->cls ? v.as<TypeObj>()->cls->name : v.as<TypeObj>()->name);
    default:
        return u"Instance of '" + utf16(typeName(v)) + u"'";
    }
}

// At most `units` of a value's text, with a note when it goes on: texts that leave the run
// (errors) stay small whatever the script threw.
std::u16string toTextCut(const V &v, size_t units)
{
    std::u16string s;
    try {
        TextSink sink(s, units, true);
        if (v.isObj() && v.o->kind != OK::String && v.o->kind != OK::Buffer)
            textInto(v, sink);
        else
            sink.append(v.isObj() ? std::u16string_view(v.is(OK::String) ? S(v) : v.as<BufObj>()->s)
                                  : std::u16string_view(toText(v)));
    } catch (TextFull &) {
        s += u" … [cut]";
    }
    return s;
}

// Two texts compared unit by unit, the work charged; one object is the same text at once.
bool sameText(const V &a, const V &b)
{
    if (a.o == b.o)
        return true;
    const std::u16string &x = S(a), &y = S(b);
    if (x.size() != y.size())
        return false;
    chargeUnits(x.size());
    return x == y;
}

bool identicalValues(const V &a, const V &b)
{
    if (a.t != b.t)
        return false;
    switch (a.t) {
    case VT::Null:
        return true;
    case VT::Bool:
        return a.b == b.b;
    case VT::Int:
        return a.i == b.i;
    case VT::Double:
        return std::memcmp(&a.d, &b.d, sizeof(double)) == 0;
    case VT::Obj:
        if (a.o->kind == OK::String && b.o->kind == OK::String)
            return sameText(a, b);
        if (a.o != b.o && a.o->kind == OK::Closure && b.o->kind == OK::Closure) {
            // A declared top-level or static function is one constant, however often it is read.
            const ClosureObj *x = a.as<ClosureObj>(), *y = b.as<ClosureObj>();
            return x->tearOff && y->tearOff && x->fn == y->fn && x->self.isNull()
                && y->self.isNull();
        }
        return a.o == b.o;
    }
    return false;
}

// Two tear-offs of one declared function, or of one method of one receiver.
bool sameTearOff(const V &a, const V &b)
{
    const ClosureObj *x = a.as<ClosureObj>(), *y = b.as<ClosureObj>();
    return x->tearOff && y->tearOff && x->fn == y->fn && identicalValues(x->self, y->self);
}

bool equals(const V &a, const V &b)
{
    if (a.isNum() && b.isNum()) {
        if (a.t == VT::Int && b.t == VT::Int)
            return a.i == b.i;
        return a.num() == b.num();
    }
    // A user operator == sees any argument but null.
    if (a.is(OK::Instance) && !b.isNull()) {
        if (const FuncInfo *op = a.as<InstObj>()->cls->findOperator("==")) {
            Args args;
            args.pos.push_back(b);
            return truthy(invoke(op, nullptr, a, args));
        }
    }
    if (a.t != b.t)
        return false;
    if (a.t != VT::Obj)
        return identicalValues(a, b);
    if (a.o->kind == OK::String && b.o->kind == OK::String)
        return sameText(a, b);
    if (a.o->kind == OK::Closure && b.o->kind == OK::Closure)
        return a.o == b.o || sameTearOff(a, b);
    if (a.o->kind == OK::Bound && b.o->kind == OK::Bound)
        return a.o == b.o
            || (a.as<BoundObj>()->name == b.as<BoundObj>()->name
                && identicalValues(a.as<BoundObj>()->receiver, b.as<BoundObj>()->receiver));
    if (a.o->kind == OK::Duration && b.o->kind == OK::Duration)
        return a.as<EntryObj>()->key.i == b.as<EntryObj>()->key.i;
    if (a.o->kind == OK::Type && b.o->kind == OK::Type) // `1.runtimeType == int`
        return a.as<TypeObj>()->cls == b.as<TypeObj>()->cls
            && a.as<TypeObj>()->name == b.as<TypeObj>()->name;
    if (a.o->kind == OK::DateTime && b.o->kind == OK::DateTime)
        return a.as<EntryObj>()->key.i == b.as<EntryObj>()->key.i
            && a.as<EntryObj>()->value.b == b.as<EntryObj>()->value.b;
    return a.o == b.o;
}

uint64_t hashOf(const V &v)
{
    switch (v.t) {
    case VT::Null:
        return 0;
    case VT::Bool:
        return v.b ? 1231 : 1237;
    case VT::Int:
        return mix(uint64_t(v.i));
    case VT::Double:
        if (std::floor(v.d) == v.d && std::fabs(v.d) < 9.2e18)
            return mix(uint64_t(int64_t(v.d)));
        {
            uint64_t bits;
            std::memcpy(&bits, &v.d, 8);
            return mix(bits);
        }
    case VT::Obj:
        break;
    }
    if (v.o->kind == OK::String) {
        StrObj *so = v.as<StrObj>();
        if (so->hash)
            return so->hash;
        chargeUnits(so->s.size());
        uint64_t h = 1469598103934665603ULL;
        for (char16_t c : so->s)
            h = (h ^ c) * 1099511628211ULL;
        so->hash = h ? h : 1;
        return so->hash;
    }
    if (v.o->kind == OK::Duration || v.o->kind == OK::DateTime)
        return mix(uint64_t(v.as<EntryObj>()->key.i));
    if (v.o->kind == OK::Type) {
        const TypeObj *t = v.as<TypeObj>();
        return mix(
            uint64_t(reinterpret_cast<uintptr_t>(t->cls)) ^ std::hash<std::string> {}(t->name));
    }
    if ((v.o->kind == OK::Closure && v.as<ClosureObj>()->tearOff) || v.o->kind == OK::Bound) {
        // Tear-offs of tear-offs: down the chain of receivers in a loop, however long.
        uint64_t h = 0;
        const V *at = &v;
        for (;;) {
            charge(1);
            if (at->is(OK::Closure) && at->as<ClosureObj>()->tearOff) {
                const ClosureObj *c = at->as<ClosureObj>();
                h = (h ^ uint64_t(reinterpret_cast<uintptr_t>(c->fn))) * 1099511628211ULL;
                at = &c->self;
            } else if (at->is(OK::Bound)) {
                const BoundObj *b = at->as<BoundObj>();
                for (char c : b->name)
                    h = (h ^ uint8_t(c)) * 1099511628211ULL;
                at = &b->receiver;
            } else {
                return mix(h ^ hashOf(*at));
            }
        }
    }
    if (v.o->kind == OK::Instance) {
        const ClassInfo *c = v.as<InstObj>()->cls;
        if (const FuncInfo *g = c->findGetter("hashCode")) {
            Args a;
            V h = invoke(g, nullptr, v, a);
            if (h.t != VT::Int)
                typeError(h, "int");
            return mix(uint64_t(h.i));
        }
    }
    return mix(uint64_t(reinterpret_cast<uintptr_t>(v.o)));
}

// ---- Iteration

// A borrowed callable, so that iteration over lazy chains needs no templates per level.
class EachFn
{
public:
    template<typename F>
    EachFn(F &f) : obj_(&f), call_([](void *o, const V &v) { return (*static_cast<F *>(o))(v); })
    {
    }
    bool operator()(const V &v) const { return call_(obj_, v); }

private:
    void *obj_;
    bool (*call_)(void *, const V &);
};

bool iterateInto(const V &v, EachFn each);

[[noreturn]] void concurrentModification(const V &collection)
{
    ErrObj *e = make<ErrObj>();
    V err = V::object(e);
    e->type = "ConcurrentModificationError";
    e->message = collection;
    e->text = collection.is(OK::List) ? "Concurrent modification during iteration: Instance(length:"
            + std::to_string(collection.as<ListObj>()->items.size()) + ") of '_GrowableList'."
                                      : "Concurrent modification during iteration.";
    throwValue(std::move(err), herePos());
}

template<typename F> void iterate(const V &v, F &&each)
{
    iterateInto(v, EachFn(each));
}

// Calls each(element) until it returns false; false when stopped early.
bool iterateInto(const V &v, EachFn each)
{
    guardStack();
    if (!v.isObj())
        typeError(v, "Iterable<dynamic>");
    switch (v.o->kind) {
    case OK::List: {
        ListObj *l = v.as<ListObj>();
        const size_t length = l->items.size();
        for (size_t k = 0; k < length; ++k) {
            charge(1);
            V e = l->items[k];
            if (!each(e))
                return false;
            if (l->items.size() != length)
                concurrentModification(v);
        }
        return true;
    }
    case OK::Set: {
        Table &t = v.as<MapObj>()->t;
        const uint32_t mods = t.mods;
        for (size_t k = 0; k < t.entries.size(); ++k) {
            charge(1);
            if (!t.entries[k].alive)
                continue;
            V e = t.entries[k].key;
            if (!each(e))
                return false;
            if (t.mods != mods)
                concurrentModification(v);
        }
        return true;
    }
    case OK::Lazy: {
        LazyObj *z = v.as<LazyObj>();
        switch (z->op) {
        case LazyObj::Keys:
        case LazyObj::Values:
        case LazyObj::Entries: {
            Table &t = z->source.as<MapObj>()->t;
            const uint32_t mods = t.mods;
            for (size_t k = 0; k < t.entries.size(); ++k) {
                charge(1);
                if (t.mods != mods)
                    concurrentModification(z->source);
                if (!t.entries[k].alive)
                    continue;
                V e;
                if (z->op == LazyObj::Keys) {
                    e = t.entries[k].key;
                } else if (z->op == LazyObj::Values) {
                    e = t.entries[k].value;
                } else {
                    EntryObj *en = make<EntryObj>();
                    en->key = t.entries[k].key;
                    en->value = t.entries[k].value;
                    en->keyType = z->source.as<MapObj>()->keyType;
                    en->valueType = z->source.as<MapObj>()->valueType;
                    e = V::object(en);
                }
                if (!each(e))
                    return false;
            }
            if (t.mods != mods)
                concurrentModification(z->source);
            return true;
        }
        case LazyObj::Map: {
            auto step = [&](const V &e) {
                Args a;
                a.pos.push_back(e);
                return each(callValue(z->fn, a));
            };
            return iterateInto(z->source, step);
        }
        case LazyObj::Where: {
            auto step = [&](const V &e) {
                Args a;
                a.pos.push_back(e);
                return truthy(callValue(z->fn, a)) ? each(e) : true;
            };
            return iterateInto(z->source, step);
        }
        case LazyObj::Expand: {
            auto step = [&](const V &e) {
                Args a;
                a.pos.push_back(e);
                return iterateInto(callValue(z->fn, a), each);
            };
            return iterateInto(z->source, step);
        }
        case LazyObj::Take: {
            int64_t left = z->n;
            if (left <= 0)
                return true;
            bool stoppedByUs = false;
            auto step = [&](const V &e) {
                if (!each(e))
                    return false;
                if (--left == 0) {
                    stoppedByUs = true;
                    return false;
                }
                return true;
            };
            return iterateInto(z->source, step) || stoppedByUs;
        }
        case LazyObj::Runes: {
            const std::u16string &s = S(z->source); // a string never changes
            for (size_t k = 0; k < s.size(); ++k) {
                charge(1);
                char32_t c = s[k];
                if (c >= 0xD800 && c < 0xDC00 && k + 1 < s.size() && s[k + 1] >= 0xDC00
                    && s[k + 1] < 0xE000)
                    c = 0x10000 + ((c - 0xD800) << 10) + (s[++k] - 0xDC00);
                if (!each(V::integer(int64_t(c))))
                    return false;
            }
            return true;
        }
        case LazyObj::Skip: {
            int64_t skip = z->n;
            auto step = [&](const V &e) { return skip-- > 0 ? true : each(e); };
            return iterateInto(z->source, step);
        }
        case LazyObj::Generate: // Iterable.generate: each element made as it is reached
            for (int64_t k = 0; k < z->n; ++k) {
                charge(1);
                if (z->fn.isNull()) {
                    if (!each(V::integer(k)))
                        return false;
                    continue;
                }
                Args a;
                a.pos.push_back(V::integer(k));
                if (!each(callValue(z->fn, a)))
                    return false;
            }
            return true;
        }
        return true;
    }
    case OK::Map:
        noSuchMethod(v, "iterator");
    default:
        typeError(v, "Iterable<dynamic>");
    }
}

// Appends `count` items from `from` to `out` a chunk at a time, each charged, so that a long
// copy sees the clock.
void appendCharged(std::vector<V> &out, const V *from, size_t count)
{
    constexpr size_t kChunk = 4096;
    out.reserve(out.size() + count);
    for (size_t k = 0; k < count; k += kChunk) {
        const size_t end = std::min(count, k + kChunk);
        charge(end - k);
        out.insert(out.end(), from + k, from + end);
    }
}
void appendCharged(std::vector<V> &out, const std::vector<V> &from)
{
    appendCharged(out, from.data(), from.size());
}

std::vector<V> toVector(const V &v)
{
    if (v.is(OK::List)) {
        needBytes(v.as<ListObj>()->items.size() * sizeof(V));
        std::vector<V> out;
        appendCharged(out, v.as<ListObj>()->items);
        return out;
    }
    std::vector<V> out;
    Scratch scratch; // a lazy expand may yield far more than its source holds
    iterate(v, [&](const V &e) {
        roomFor(out, 1, scratch);
        out.push_back(e);
        charge(1);
        return true;
    });
    return out;
}

V newList(std::vector<V> items)
{
    ListObj *l = make<ListObj>(items.capacity() * sizeof(V));
    l->items = std::move(items);
    return V::object(l);
}

} // namespace
} // namespace velmora::script

// The rest of the interpreter reads as one translation unit, so that the evaluator's calls into
// the types, the members and the library stay inlined. The order is the order of definition.
// clang-format off
#include "models/script/interpreter_types.inc"
#include "models/script/interpreter_eval.inc"
#include "models/script/interpreter_members.inc"
#include "models/script/interpreter_async.inc"
#include "models/script/interpreter_library.inc"
#include "models/script/interpreter_calls.inc"
#include "models/script/interpreter_host.inc"
// clang-format on
