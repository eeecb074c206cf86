#pragma once

// Running a parsed script. compileScript resolves every name to a slot once; the compiled script
// never changes and may be shared by runs on any thread, each run keeping its own heap and loop.

#include "core/script/source.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velmora::script {

struct HostValue;
using HostList = std::vector<HostValue>;
using HostMap = std::vector<std::pair<HostValue, HostValue>>; // in insertion order

// What crosses between a script and its host: JSON-like data.
struct HostValue
{
    std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<HostList>,
        std::shared_ptr<HostMap>>
        v;

    HostValue() = default;
    HostValue(bool b) : v(b) { }
    HostValue(int i) : v(int64_t(i)) { }
    HostValue(int64_t i) : v(i) { }
    HostValue(double d) : v(d) { }
    HostValue(const char *s) : v(std::string(s)) { }
    HostValue(std::string s) : v(std::move(s)) { }
    HostValue(HostList l) : v(std::make_shared<HostList>(std::move(l))) { }
    HostValue(HostMap m) : v(std::make_shared<HostMap>(std::move(m))) { }

    bool isNull() const { return v.index() == 0; }
    const HostValue *find(const std::string &key) const; // a map's entry, or null
};

struct HostCall
{
    std::vector<HostValue> positional;
    std::vector<std::pair<std::string, HostValue>> named;
};
// A host function raises an Exception in the script by throwing HostError.
struct HostError
{
    std::string message;
};
using HostFunction = std::function<HostValue(const HostCall &)>;

struct RunLimits
{
    uint64_t maxSteps = UINT64_MAX; // loop back-edges and calls
    int64_t timeoutMs = -1; // none when negative
    int maxCallDepth = 200;
    size_t maxHeapBytes = size_t(512) << 20;
    size_t maxStringLength = size_t(64) << 20; // UTF-16 code units
};

enum class RunStatus : uint8_t {
    Ok,
    Uncaught, // an exception left the entry function or an async error went unhandled
    StepLimit,
    Timeout,
    CallDepth,
    HeapLimit,
    StringLimit,
    NoSuchFunction,
};

struct RunOptions
{
    // Names the script may call without declaring them; compileScript takes the same names.
    std::map<std::string, HostFunction> host;
    std::function<void(const std::string &)> print;
    RunLimits limits;
};

struct RunResult
{
    RunStatus status = RunStatus::Ok;
    HostValue value;
    std::string error; // "<exception text>" for Uncaught, the limit reached otherwise
    std::string stackTrace; // "#<n> <function> (<file>:<line>:<column>)" lines
};

class CompiledScript;

struct CompileResult
{
    std::shared_ptr<const CompiledScript> script; // null when `error` is set
    std::optional<CompileError> error;
};

// `hostNames` are the functions the host provides; "logger.log" style names make `logger` a
// namespace when the script does not declare it.
CompileResult compileScript(
    const std::vector<SourceSegment> &segments, const std::vector<std::string> &hostNames = {});

// Calls the top-level function `entry` with `arguments`, runs the loop until no work is left and
// gives back what the function returned (a Future's value when it is async).
RunResult runScript(const CompiledScript &script, const std::string &entry,
    const std::vector<HostValue> &arguments, const RunOptions &options);

// Dart's text for a double: 70.0, 0.30000000000000004, 1e+21, NaN, Infinity.
std::string dartDoubleText(double value);

} // namespace velmora::script
