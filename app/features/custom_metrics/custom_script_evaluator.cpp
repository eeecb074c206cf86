/*
 * Turns program values into script values, runs a user's script over them in a separate worker,
 * and turns what comes back into values, errors and log lines. IsolatedScriptEvaluator handles one
 * request: it sets aside arguments the script cannot take, sends the rest together and matches
 * each answer to its argument. CustomScriptEvaluator sits above it: it fills in missing inputs,
 * builds the run source and lays a script's output over its input. A script that reached a time or
 * heap limit is remembered under a mutex, and runAll answers for it from there. The prelude text,
 * the "_with_logs" suffix and the "result" key are each relied on in several places here, so they
 * must change together.
 */
#include "features/custom_metrics/custom_script_evaluator.h"

#include "core/foundation/l10n/texts/script_editor_texts.h"
#include "core/foundation/types/clock.h"
#include "core/foundation/types/held_dates.h"
#include "models/script/interpreter.h"
#include "models/script_wall/script_wall.h"
#include "models/widget_models/query_row_helpers.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace velmora {

namespace {

namespace s = velmora::script;

// The text starts right after the opening delimiter and ends with a newline, so what follows it
// begins on a fresh line. The default logger drops its messages; the entry built by entryOf
// replaces it with one that sends. Interpolation turns a message into text inside the script, so a
// null message arrives as "null".
const char *kPrelude = R"(class Logger {
  final dynamic _send;
  Logger(this._send);
  void log(dynamic message) {
    _send('${message}');
  }
  void logAll(List<dynamic> messages) {
    for (final dynamic m in messages) {
      _send('${m}');
    }
  }
  void logWithLabel(dynamic label, dynamic message) {
    _send('${label}: ${message}');
  }
}
Logger logger = Logger((dynamic m) => null);
)";

// The run source as the worker compiles it: the prelude is a file of its own, so the user's
// lines keep their numbers in errors.
std::vector<s::wall::Segment> runSegments(const QString &source)
{
    const std::string text = source.toStdString();
    const std::string_view prelude(kPrelude);
    // The match is byte for byte with what customScriptRunSource puts in, and the second segment
    // is simply the text from prelude.size() on. A source that begins with anything else goes in
    // whole as script.dart.
    if (std::string_view(text).starts_with(prelude))
        return {s::wall::Segment {std::string(prelude), "prelude.dart", 1, {}},
            s::wall::Segment {text.substr(prelude.size()), "script.dart", 1, {}}};
    return {s::wall::Segment {text, "script.dart", 1, {}}};
}

s::HostValue toHost(const Value &v);

// Converts a map entry by entry, calling back into toHost for the values, so nested maps are
// followed to their full depth. Keys are always sent as strings.
s::HostValue mapToHost(const ValueMap &map)
{
    s::HostMap out;
    out.reserve(size_t(map.size()));
    for (const auto &[key, value] : map)
        out.emplace_back(s::HostValue(key.toStdString()), toHost(value));
    return s::HostValue(std::move(out));
}

s::HostValue toHost(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Bool:
        return s::HostValue(v.toBool());
    case Value::Type::Int:
        return s::HostValue(v.toInt());
    case Value::Type::Double:
        return s::HostValue(v.toDouble());
    case Value::Type::String:
        return s::HostValue(v.toString().toStdString());
    // The instant and the UTC flag travel together, so a local time comes back from fromHost as a
    // local time.
    case Value::Type::DateTime: {
        const DateTime dt = v.toDateTime();
        return s::HostValue(s::HostDateTime {dt.microsecondsSinceEpoch(), dt.isUtc()});
    }
    case Value::Type::Map:
        return mapToHost(v.toMap());
    case Value::Type::List: {
        // Items: maps and scalars; anything else (null, lists, dates) becomes null.
        s::HostList out;
        // Items are filtered here and not in toHost, so a date directly in a list becomes null,
        // while a date inside a map in that list is kept. A null is still pushed for a refused
        // item, which keeps the other items at their indexes: [1, [2], "a"] arrives as [1, null,
        // "a"].
        for (const Value &item : v.toList()) {
            if (item.isMap())
                out.push_back(mapToHost(item.toMap()));
            else if (item.isBool() || item.isNumber() || item.isString())
                out.push_back(toHost(item));
            else
                out.emplace_back();
        }
        return s::HostValue(std::move(out));
    }
    default:
        return {};
    }
}

// Gives the text for a log argument and for a map key that is not a string. Doubles go through
// dartDoubleText so that they read as the script language writes them; lists, maps and dates have
// no text here and come out as "<value>".
std::string hostText(const s::HostValue &v)
{
    switch (v.kind()) {
    case s::HostValue::Null:
        return "null";
    case s::HostValue::Bool:
        return std::get<bool>(v.v) ? "true" : "false";
    case s::HostValue::Int:
        return std::to_string(std::get<int64_t>(v.v));
    case s::HostValue::Double:
        return s::dartDoubleText(std::get<double>(v.v));
    case s::HostValue::String:
        return std::get<std::string>(v.v);
    case s::HostValue::Opaque:
        return v.opaque().text;
    default:
        return "<value>";
    }
}

// A text from the worker as the script had it: a lone surrogate stays one code unit.
QString workerText(const std::string &text)
{
    // The usual decoder would put replacement characters where a lone surrogate stands, so only
    // text without one takes that path.
    if (!s::wall::hasLoneSurrogate(text))
        return QString::fromStdString(text);
    // The byte count is room enough, since no UTF-8 sequence yields more UTF-16 units than it has
    // bytes: three bytes give one unit, four give two. The string is then cut to the number of
    // units really written.
    QString out(qsizetype(text.size()), Qt::Uninitialized);
    out.resize(qsizetype(s::wall::utf16FromWorker(text, reinterpret_cast<char16_t *>(out.data()))));
    return out;
}

// A result taken past its run's deadline is a timeout: its conversion gives up as it goes.
struct LateResult
{
};
void checkResultDeadline()
{
    // The clock is read once in 4096 calls, to keep the cost per value low. The count carries over
    // between results on the same thread, so many small results reach a check too. A list of 10000
    // plain items makes 10001 calls in the date check and 10000 in fromHost, so the clock is read
    // four or five times.
    thread_local uint32_t converted = 0;
    if ((++converted & 4095) == 0 && std::chrono::steady_clock::now() > s::wall::resultDeadline())
        throw LateResult {};
}

// Walks the worker's value recursively and builds the program's value from it. Kinds with no case,
// null among them, give an empty Value, and an opaque value is kept only as its text. It can throw
// LateResult from within a list or map, in which case the half-built value is dropped.
Value fromHost(const s::HostValue &v, Logger &logger)
{
    switch (v.kind()) {
    case s::HostValue::Bool:
        return std::get<bool>(v.v);
    case s::HostValue::Int:
        return std::get<int64_t>(v.v);
    case s::HostValue::Double:
        return std::get<double>(v.v);
    case s::HostValue::String:
        return workerText(std::get<std::string>(v.v));
    case s::HostValue::DateTime: {
        const auto &dt = std::get<s::HostDateTime>(v.v);
        return DateTime::fromMicrosecondsSinceEpoch(dt.microseconds, dt.isUtc);
    }
    case s::HostValue::List: {
        ValueList out;
        out.reserve(std::get<s::HostValue::List>(v.v)->size());
        for (const s::HostValue &item : *std::get<s::HostValue::List>(v.v)) {
            checkResultDeadline();
            out.push_back(fromHost(item, logger));
        }
        return Value(std::move(out));
    }
    case s::HostValue::Map: {
        ValueMap out;
        out.reserve(std::get<s::HostValue::Map>(v.v)->size());
        for (const auto &[key, value] : *std::get<s::HostValue::Map>(v.v)) {
            checkResultDeadline();
            QString k;
            if (key.kind() == s::HostValue::String) {
                k = workerText(std::get<std::string>(key.v));
            } else {
                // Program maps have string keys only, so a key such as the int 7 becomes "7". The
                // warning is written because a script that looks its own key up later by number
                // would not find it.
                k = QString::fromStdString(hostText(key));
                logger.warning(QStringLiteral("Map key was not a String (type: %1), converted to "
                                              "String: \"%2\"")
                                   .arg(key.kind() == s::HostValue::Int ? QStringLiteral("int")
                                                                        : QStringLiteral("other"),
                                       k));
            }
            out.insert(k, fromHost(value, logger));
        }
        return Value(std::move(out));
    }
    case s::HostValue::Opaque:
        return QString::fromStdString(v.opaque().text);
    default:
        return {};
    }
}

// Whether a result holds a date the program cannot keep (the language holds dates far past the
// four-digit years every store and written form here holds).
bool holdsDateOutsideHeld(const s::HostValue &v)
{
    checkResultDeadline();
    switch (v.kind()) {
    case s::HostValue::DateTime:
        // Built as UTC whatever the value's own flag says, so the answer depends on the instant
        // alone.
        return !isHeld(DateTime::fromMicrosecondsSinceEpoch(
            std::get<s::HostDateTime>(v.v).microseconds, true));
    case s::HostValue::List:
        for (const s::HostValue &item : *std::get<s::HostValue::List>(v.v))
            if (holdsDateOutsideHeld(item))
                return true;
        return false;
    case s::HostValue::Map:
        for (const auto &[key, value] : *std::get<s::HostValue::Map>(v.v))
            if (holdsDateOutsideHeld(key) || holdsDateOutsideHeld(value))
                return true;
        return false;
    default:
        return false;
    }
}

} // namespace

// Bounds whatever limit a script asks for: zero or a negative limit becomes 1 second, five minutes
// becomes 60 seconds.
Duration IsolatedScriptEvaluator::clampedLimit(Duration limit)
{
    return std::clamp(limit, Duration::seconds(1), Duration::seconds(60));
}

QString IsolatedScriptEvaluator::timeoutText(Duration limit)
{
    // Names the clamped limit, the one the run really had: a script set to 90 seconds is reported
    // as stopped after 60.
    return tx(l10n::scriptTimedOut).arg(clampedLimit(limit).inSeconds());
}

CustomScriptEvaluateResult IsolatedScriptEvaluator::evaluateWithTimeout(const QString &source,
    const QString &entry, const Value &argument, Duration limit, size_t heapBytes)
{
    // evaluateAll returns one result per argument on every path, so front() exists for the single
    // argument passed.
    return std::move(evaluateAll(source, entry, {argument}, limit, heapBytes).front());
}

namespace {

// The logger's lines and print's lines of one run, in the order the script wrote them. Lines and
// bytes are both capped, for the run and for all the runs of a request together; past the
// bytes, one line says the rest is cut.
struct RequestLogBudget
{
    size_t bytes = 0; // each line counts its bytes and its own keeping
};
struct RunLog
{
    QStringList lines;
    size_t bytes = 0;
    // Adds one line to this run's log while charging it to the run and to the whole request. Once
    // the run has its full number of lines, or was closed by a cut, further lines are dropped
    // without a trace.
    void add(std::string text, RequestLogBudget &request)
    {
        constexpr int kMaxLogLines = IsolatedScriptEvaluator::kMaxLogLines;
        constexpr size_t kMaxLogBytes = IsolatedScriptEvaluator::kMaxLogBytes;
        constexpr size_t kMaxRequestBytes = IsolatedScriptEvaluator::kMaxRequestLogBytes;
        constexpr size_t kLineCost = 32;
        if (lines.size() >= kMaxLogLines || bytes > kMaxLogBytes)
            return;
        // The charge for a line is added even when nothing is left, so request.bytes can pass the
        // cap. Taking the smaller of the two first keeps this unsigned subtraction from wrapping
        // to a huge allowance.
        const size_t requestLeft = kMaxRequestBytes - std::min(request.bytes, kMaxRequestBytes);
        // A line may use what is left to the run or to the request, whichever is less, after its
        // fixed cost. With 100 bytes left to the request and plenty to the run, 68 remain for
        // text: an 80-byte line is cut to at most 68, and the 32 charged on top use up the 100.
        const size_t left
            = std::min(kMaxLogBytes - bytes, requestLeft > kLineCost ? requestLeft - kLineCost : 0);
        // The second test matters for an empty line, which would otherwise pass as fitting when
        // the request cannot pay even for its keeping.
        const bool cut = text.size() > left || requestLeft <= kLineCost;
        if (cut) {
            size_t end = std::min(left, text.size());
            // Steps back while the first dropped byte is a UTF-8 continuation byte, so a character
            // is never split. For "é", two bytes, with one byte left, end goes from 1 to 0 and the
            // whole character is dropped. Reading text[end] at the very end is allowed: it is the
            // terminating zero, which stops the loop.
            while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
                --end;
            text.resize(end);
        }
        bytes += text.size();
        request.bytes += text.size() + kLineCost;
        // A blank line the script wrote is kept, but a cut that left no text adds only the notice
        // below.
        if (!cut || !text.empty())
            lines.append(workerText(text));
        if (cut) {
            // One past the cap is the mark of a closed log, which the test at the top of add looks
            // for. A log that just fills the cap stays open, so the next line with text still
            // brings the notice.
            bytes = kMaxLogBytes + 1;
            lines.append(QStringLiteral("… the rest of the log is cut"));
        }
    }
};

// A bound the system would not set is said once per program run; the others still hold.
void noteUnsetBounds(const s::wall::WallOutcome &outcome)
{
    static std::once_flag once;
    // Returning before call_once matters: an outcome with nothing to report must not use up the
    // one warning.
    if (outcome.unsetBounds.empty())
        return;
    std::call_once(once, [&] {
        QStringList bounds;
        for (const std::string &b : outcome.unsetBounds)
            bounds << QString::fromStdString(b);
        getLogger("custom_metrics")
            .warning(QStringLiteral("The script worker runs without these bounds: ")
                + bounds.join(QStringLiteral("; ")));
    });
}

// Returns the reason an argument cannot be sent, or an empty string if it can. Only the outer
// shape is checked: a map, or a list whose items are all maps. An empty list passes.
QString argumentProblem(const Value &argument)
{
    if (!argument.isMap() && !argument.isList())
        return QStringLiteral("Invalid args type: %1. Expected Map<String, dynamic> or "
                              "List<Map<String, dynamic>>")
            .arg(argument.isNull() ? QStringLiteral("Null") : QStringLiteral("other"));
    if (argument.isList())
        for (const Value &item : argument.toList())
            if (!item.isMap())
                return QStringLiteral("Invalid args type: List. Expected Map<String, "
                                      "dynamic> or List<Map<String, dynamic>>");
    return {};
}

} // namespace

// Runs the entry once per argument in a single worker request and returns results in argument
// order, one for each. Failures are reported in the results' errors; stoppedAtLimit is written
// only when a limit ended the batch, so the caller should pass an empty string and test it
// afterwards.
std::vector<CustomScriptEvaluateResult> IsolatedScriptEvaluator::evaluateAll(const QString &source,
    const QString &entry, const std::vector<Value> &arguments, Duration limit, size_t heapBytes,
    QString *stoppedAtLimit)
{
    using E = IsolatedScriptEvaluator;
    std::vector<CustomScriptEvaluateResult> results(arguments.size());
    std::vector<RunLog> logs(arguments.size());
    for (CustomScriptEvaluateResult &r : results)
        r.originalResult = Value(ValueMap {});
    const auto fail = [&](size_t i, const QString &error) {
        results[i].errors << tx(l10n::scriptCompileOrRunError).arg(error);
        results[i].logs = logs[i].lines;
    };
    // Bringing values in or out may fail on the process's own memory: the runs fail, not the
    // caller.
    try {
        // Arguments the script cannot take fail at once; the others go in one request.
        std::vector<size_t> sent;
        s::wall::Request request;
        request.segments = runSegments(source);
        request.entry = entry.toStdString();
        // One host function serves both ways of logging: the entry receives slot 0 as its send
        // parameter, and print is routed to the same slot. That is why both kinds of line reach
        // the one notify handler in order.
        request.slots = {s::wall::FunctionSlot {"send", false}};
        request.printSlot = 0;
        request.limits.timeoutMs = E::clampedLimit(limit).inMilliseconds();
        request.limits.maxHeapBytes = heapBytes;
        // DateTime.now() in a script is the program's clock.
        request.clockOffsetMicros = Clock::system().now().microsecondsSinceEpoch()
            - std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                  .count();
        for (size_t i = 0; i < arguments.size(); ++i) {
            if (const QString problem = argumentProblem(arguments[i]); !problem.isEmpty()) {
                fail(i, problem);
                continue;
            }
            s::wall::Argument send;
            send.slot = 0;
            s::wall::Argument value;
            value.value = toHost(arguments[i]);
            // The order must match the generated entry's parameters: send first, then args.
            request.runs.push_back({send, std::move(value)});
            sent.push_back(i);
        }
        // Without a valid argument no worker is started; each result already carries its own
        // error.
        if (sent.empty())
            return results;
        s::wall::WallHandlers handlers;
        RequestLogBudget logBudget;
        handlers.notify = [&](size_t item, int, const s::HostCall &call) {
            if (item >= sent.size() || call.positional.empty() || call.positional[0].isNull())
                return;
            logs[sent[item]].add(hostText(call.positional[0]), logBudget);
        };
        // Each result is taken as it comes: no run's values wait for the others'.
        handlers.result = [&](size_t item, s::RunResult &run) {
            // Only finished runs are converted here. The loop after runInWorker writes the errors
            // of the others.
            if (item >= sent.size() || run.status != s::RunStatus::Ok)
                return;
            Value value;
            try {
                // Comes before the conversion, so a date the program cannot hold is refused before
                // any program value is made from it. The run itself counts as Ok, and the error
                // added here is what marks it as failed.
                if (holdsDateOutsideHeld(run.value)) {
                    fail(sent[item], tx(l10n::scriptDateOutsideYears));
                    return;
                }
                value = fromHost(run.value, getLogger("custom_metrics"));
            } catch (const LateResult &) {
                return; // the wall ends the run as timed out
            }
            // Callers read every result as a map, so a number 5 becomes {"result": 5}. A list is
            // wrapped the same way, and evaluateScriptWithHistoricalData takes it out again.
            if (!value.isMap())
                value = Value(ValueMap {{QStringLiteral("result"), value}});
            results[sent[item]].originalResult = std::move(value);
        };
        s::wall::WallOutcome outcome = s::wall::runInWorker(request, handlers);
        noteUnsetBounds(outcome);
        if (outcome.end == s::wall::WallOutcome::End::CompileFailed) {
            // The source is shared, so one compile error stands for every argument that was sent;
            // those refused earlier keep only their own error.
            for (size_t i : sent)
                fail(i, QString::fromStdString(outcome.compileError->text()));
            return results;
        }
        // The run that ended the batch at a limit; the runs after it were not run.
        std::optional<QString> limitError;
        for (size_t k = 0; k < sent.size(); ++k) {
            const size_t i = sent[k];
            // The handler may already have stored a value for a run that did not end Ok in the
            // final outcome. Resetting it here keeps a failed run from carrying both an error and
            // a value.
            if (k >= outcome.results.size() || outcome.results[k].status != s::RunStatus::Ok)
                results[i].originalResult = Value(ValueMap {});
            if (k >= outcome.results.size()) {
                if (outcome.end == s::wall::WallOutcome::End::Stopped) {
                    // The worker ended for a cause other than a limit. This branch does not set
                    // limitError, so by itself it does not make runAll remember the script as
                    // stopped.
                    getLogger("custom_metrics")
                        .error(QStringLiteral("The script worker stopped: ")
                            + QString::fromStdString(outcome.cause));
                    results[i].errors << tx(l10n::scriptStoppedUnexpectedly)
                                             .arg(QString::fromStdString(outcome.cause));
                    results[i].logs = logs[i].lines;
                } else {
                    // Killed at its deadline, or not run after a run that ended at a limit.
                    if (!limitError)
                        limitError = E::timeoutText(limit);
                    results[i].errors << *limitError;
                }
                continue;
            }
            s::RunResult &run = outcome.results[k];
            if (run.status == s::RunStatus::Timeout) {
                results[i].errors << E::timeoutText(limit);
                limitError = results[i].errors.back();
                continue;
            }
            if (run.status != s::RunStatus::Ok) {
                fail(i, QString::fromStdString(run.error));
                // The worker's text goes once the error is made of it: not both, for every run.
                std::string().swap(run.error);
                // Among the failures handled here only the heap cap counts as a limit. An ordinary
                // script error concerns its own argument and must not bar the script from running
                // again.
                if (run.status == s::RunStatus::HeapLimit)
                    limitError = results[i].errors.back();
                continue;
            }
            // For a run refused for its date this repeats the logs that fail already set; its
            // error stays.
            results[i].logs = logs[i].lines;
        }
        if (stoppedAtLimit && limitError)
            *stoppedAtLimit = *limitError;
    } catch (const std::exception &e) {
        getLogger("custom_metrics").error(QStringLiteral("Script execution error: ") + e.what());
        // Results that already have an error keep it. The rest are replaced whole, including those
        // whose values had arrived, since the request as such did not complete.
        for (CustomScriptEvaluateResult &r : results) {
            if (!r.errors.isEmpty())
                continue;
            r = CustomScriptEvaluateResult();
            r.originalResult = Value(ValueMap {});
            r.errors << tx(l10n::scriptRunFailed).arg(QString::fromUtf8(e.what()));
        }
    }
    return results;
}

namespace {

// The script's import lines, which must come before the prelude, and its text with those lines
// left empty, so that its line numbers stay.
struct SplitScript
{
    QString imports;
    QString rest;
};
SplitScript splitImports(const QString &script)
{
    // Tested against one line at a time, so it takes only a directive that starts and ends on the
    // same line with nothing after the semicolon.
    static const QRegularExpression directive(
        QStringLiteral("^\\s*(import|export|library|part)\\s[^;]*;\\s*$"));
    QStringList lines = script.split(QLatin1Char('\n'));
    SplitScript out;
    for (QString &line : lines) {
        if (!directive.match(line).hasMatch())
            continue;
        out.imports += line + QLatin1Char('\n');
        line.clear();
    }
    out.rest = lines.join(QLatin1Char('\n'));
    return out;
}

// Builds the function the worker calls: it installs a sending logger and then calls the user's
// function by name. The text opens with a newline so that a script ending in a line comment cannot
// swallow it. The function's name must stay the one runAll passes as the entry.
QString entryOf(const CustomVelmoraScript &script)
{
    const QString n = script.name;
    QString entry;
    if (script.scriptType == ScriptType::session)
        // An async script's Future is awaited by the run; its value is wrapped the same way.
        entry = QStringLiteral("\ndynamic %1_with_logs(dynamic send, dynamic args) {\n"
                               "  logger = Logger(send);\n"
                               "  final dynamic result = %1(args);\n"
                               "  if (result is Future) {\n"
                               "    return result.then((dynamic value) => value is Map\n"
                               "        ? value : <String, dynamic>{'result': value});\n"
                               "  }\n"
                               "  if (result is Map) return result;\n"
                               "  return <String, dynamic>{'result': result};\n}\n")
                    .arg(n);
    else
        entry = QStringLiteral("\ndynamic %1_with_logs(dynamic send, dynamic args) {\n"
                               "  logger = Logger(send);\n"
                               "  return %1(args);\n}\n")
                    .arg(n);
    return entry;
}

// A view without a copy, valid only while the QString lives and is unchanged. Passing a temporary
// works only where the view is used up within the same expression, as in sourceTooLarge.
std::u16string_view utf16Of(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())};
}

// A script whose run source the worker would refuse for its size, measured once on the user's
// text before anything is made of it: the refusal names the user's text, not the prelude.
std::optional<s::CompileError> sourceTooLarge(const CustomVelmoraScript &script)
{
    // Counted in UTF-8 bytes, as the worker receives the source, not in QString's units: "é" is
    // one unit but two bytes. The prelude and the entry take their share of the limit before the
    // user's text is weighed.
    const size_t around = std::strlen(kPrelude) + s::wall::utf8Size(utf16Of(entryOf(script)));
    if (s::wall::utf8Size(utf16Of(script.script)) + around <= s::kMaxSourceBytes)
        return std::nullopt;
    return s::wall::sourceTooLarge(utf16Of(script.script), "script.dart", 1);
}

} // namespace

QString customScriptRunSource(const CustomVelmoraScript &script)
{
    // The user's imports come first, so that they are read (or refused) by their own rule.
    const SplitScript split = splitImports(script.script);
    // When there are no imports the text begins with the prelude, which is what runSegments looks
    // for to split it off.
    return split.imports + QString::fromUtf8(kPrelude) + split.rest + entryOf(script);
}

// Compiles the script without running it and returns the first thing that stops it, or nothing if
// it compiles. Each part is its own segment, so an error tells by its file name whether it lies in
// the user's text.
std::optional<CustomScriptCompileProblem> customScriptCompileProblem(
    const CustomVelmoraScript &script)
{
    constexpr int64_t kCompileDeadlineMs = 5000;
    // The name is pasted into the entry as code. If it is not a plain identifier the entry is left
    // out, and only the user's own text can then cause an error.
    static const QRegularExpression functionName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (const auto tooLarge = sourceTooLarge(script)) {
        CustomScriptCompileProblem problem;
        problem.message = QString::fromStdString(tooLarge->text());
        problem.line = tooLarge->line;
        problem.column = tooLarge->column;
        return problem;
    }
    const SplitScript split = splitImports(script.script);
    const std::string importText = split.imports.toStdString();
    const std::string preludeText = QString::fromUtf8(kPrelude).toStdString();
    const std::string userText = split.rest.toStdString();
    const std::string entryText = entryOf(script).toStdString();
    // Compiled in a script worker too: a compile is the script's own work, under a deadline.
    s::wall::Request request;
    request.compileOnly = true;
    if (!importText.empty())
        request.segments.push_back(s::wall::Segment {importText, "imports.dart", 1, {}});
    request.segments.push_back(s::wall::Segment {preludeText, "prelude.dart", 1, {}});
    request.segments.push_back(s::wall::Segment {userText, "script.dart", 1, {}});
    if (functionName.match(script.name).hasMatch())
        request.segments.push_back(s::wall::Segment {entryText, "entry.dart", 1, {}});
    request.limits.timeoutMs = kCompileDeadlineMs;
    const s::wall::WallOutcome compiled = s::wall::runInWorker(request, {});
    // In a compile-only request a result stands for a limit that was reached, so Done alone does
    // not mean success: Done with no results does.
    if (compiled.end == s::wall::WallOutcome::End::Done && !compiled.results.empty()) {
        // Compiling reached the heap cap or the deadline: the script's own end, as a run's.
        CustomScriptCompileProblem problem;
        problem.message = compiled.results.front().status == s::RunStatus::Timeout
            ? IsolatedScriptEvaluator::timeoutText(Duration::milliseconds(kCompileDeadlineMs))
            : QString::fromStdString(compiled.results.front().error);
        return problem;
    }
    if (compiled.end == s::wall::WallOutcome::End::Done)
        return std::nullopt;
    if (compiled.end != s::wall::WallOutcome::End::CompileFailed) {
        CustomScriptCompileProblem problem;
        problem.message = compiled.end == s::wall::WallOutcome::End::Timeout
            ? IsolatedScriptEvaluator::timeoutText(Duration::milliseconds(kCompileDeadlineMs))
            : tx(l10n::scriptStoppedUnexpectedly).arg(QString::fromStdString(compiled.cause));
        return problem;
    }
    CustomScriptCompileProblem problem;
    problem.message = QString::fromStdString(compiled.compileError->text());
    // A position is given only for the user's own text. A line number from the prelude, imports or
    // entry segment would point at an unrelated line of the script.
    if (compiled.compileError->file == "script.dart") {
        problem.line = compiled.compileError->line;
        problem.column = compiled.compileError->column;
    }
    return problem;
}

CustomScriptEvaluator::CustomScriptEvaluator(Logger &logger) : m_logger(logger)
{
}

namespace {
// A script that timed out is known by its text as well: once edited, it runs again.
QString timeoutKey(const CustomVelmoraScript &script)
{
    // The timeout is part of the key, so a script given more time is tried again just as an edited
    // one is. The text enters only as a hash, which keeps the key short.
    return script.id + QLatin1Char('/') + script.name + QLatin1Char('/')
        + QString::number(qHash(script.script)) + QLatin1Char('/')
        + QString::number(script.executionTimeout.inMilliseconds());
}
} // namespace

std::optional<QString> CustomScriptEvaluator::stoppedAtLimit(
    const CustomVelmoraScript &script) const
{
    // The text is copied into the return value before the lock is released, so the caller holds
    // nothing that a later insert could disturb.
    std::lock_guard lock(m_mutex);
    const auto it = m_stoppedAtLimit.constFind(timeoutKey(script));
    if (it == m_stoppedAtLimit.constEnd())
        return std::nullopt;
    return *it;
}

CustomScriptEvaluateResult CustomScriptEvaluator::run(
    const CustomVelmoraScript &script, const Value &argument)
{
    return std::move(runAll(script, {argument}).front());
}

// Tries the cheap refusals first, size and then a remembered stop, and only then starts a worker.
// Each path returns as many results as there are arguments, which the callers rely on when they
// index the two side by side.
std::vector<CustomScriptEvaluateResult> CustomScriptEvaluator::runAll(
    const CustomVelmoraScript &script, const std::vector<Value> &arguments)
{
    if (const auto tooLarge = sourceTooLarge(script)) {
        CustomScriptEvaluateResult refused;
        refused.originalResult = Value(ValueMap {});
        refused.errors
            << tx(l10n::scriptCompileOrRunError).arg(QString::fromStdString(tooLarge->text()));
        return std::vector<CustomScriptEvaluateResult>(arguments.size(), refused);
    }
    const QString key = timeoutKey(script);
    if (const std::optional<QString> stopped = stoppedAtLimit(script)) {
        CustomScriptEvaluateResult skipped;
        skipped.originalResult = Value(ValueMap {});
        skipped.errors << *stopped;
        return std::vector<CustomScriptEvaluateResult>(arguments.size(), skipped);
    }
    // Stays empty unless a limit ended the batch, and that is the only case remembered below.
    QString stopped;
    std::vector<CustomScriptEvaluateResult> results = IsolatedScriptEvaluator::evaluateAll(
        customScriptRunSource(script), script.name + QStringLiteral("_with_logs"), arguments,
        script.executionTimeout, IsolatedScriptEvaluator::kHeapBytes, &stopped);
    if (!stopped.isEmpty()) {
        // Taken after the worker is done and not around it, so a script that runs for a minute
        // does not hold up lookups for other scripts.
        std::lock_guard lock(m_mutex);
        m_stoppedAtLimit.insert(key, stopped);
        m_logger.warning(QStringLiteral("Script %1 stopped (%2); it is not run again in this "
                                        "evaluation")
                             .arg(script.name, stopped));
    }
    return results;
}

// Gives a session's values short names, so that a script can read "distance" without the prefix.
// Only scalars are copied, and the prefixed keys stay in place.
void addPlainSessionKeys(ValueMap &map)
{
    // The session's own source first ("garmin.training.distance"), then the source-free form
    // that the query's rows carry ("training.distance").
    QStringList prefixes;
    // The order of the prefixes decides who wins. With integration "x", "x.training.distance" = 10
    // and "training.distance" = 9, distance becomes 10, because the second prefix finds the name
    // already in added.
    if (const QString integration = map.value(u"training.integration").toString();
        !integration.isEmpty())
        prefixes << integration + QStringLiteral(".training.");
    prefixes << QStringLiteral("training.");
    std::vector<std::pair<QString, Value>> plain;
    QSet<QString> added;
    for (const QString &prefix : prefixes)
        for (const auto &[key, value] : map) {
            if (!key.startsWith(prefix) || value.isList() || value.isMap())
                continue;
            QString name = key.mid(prefix.size());
            // A name with another dot, such as "zone.low" from "training.zone.low", is not a plain
            // key. A short name already in the map is left as it was.
            if (name.contains(QLatin1Char('.')) || map.contains(name) || added.contains(name))
                continue;
            added.insert(name);
            plain.emplace_back(std::move(name), value);
        }
    // Inserted only after the loops, because adding to the map while iterating over it could upset
    // the iteration.
    for (auto &[name, value] : plain)
        map.insert(name, std::move(value));
}

ValueMap CustomScriptEvaluator::enrich(
    const CustomVelmoraScript &script, const ValueMap &parameters)
{
    ValueMap out = parameters;
    if (script.scriptType == ScriptType::session)
        addPlainSessionKeys(out);
    // Metrics the script uses but the data lacks become 0.0, so the script does not meet null
    // there. This must follow addPlainSessionKeys: a zero placed first would count as present and
    // keep the real session value out.
    for (const QString &name : script.usedMetrics)
        if (!out.contains(name))
            out.insert(name, 0.0);
    return out;
}

CustomScriptEvaluateResult CustomScriptEvaluator::evaluateSingle(
    const CustomVelmoraScript &script, const ValueMap &parameters)
{
    m_logger.debug(QStringLiteral("Evaluating script (simplified signature): ") + script.name);
    return std::move(evaluateSingleAll(script, {parameters}).front());
}

// Evaluates each map on its own and returns one result per map, in order. The maps go to runAll
// together, so they share one request and its limits.
std::vector<CustomScriptEvaluateResult> CustomScriptEvaluator::evaluateSingleAll(
    const CustomVelmoraScript &script, const std::vector<ValueMap> &parameters)
{
    std::vector<Value> arguments;
    arguments.reserve(parameters.size());
    for (const ValueMap &p : parameters)
        arguments.push_back(Value(enrich(script, p)));
    std::vector<CustomScriptEvaluateResult> runs = runAll(script, arguments);
    std::vector<CustomScriptEvaluateResult> outs(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        CustomScriptEvaluateResult &run = runs[i];
        CustomScriptEvaluateResult &out = outs[i];
        out.errors = std::move(run.errors);
        out.logs = std::move(run.logs);
        // Starts from the enriched input, so a failed run still returns its parameters, with the
        // errors beside them.
        ValueMap output = arguments[i].toMap();
        if (out.errors.isEmpty()) {
            m_logger.debug(
                QStringLiteral("Captured %1 logs from single script").arg(out.logs.size()));
            for (const auto &[key, value] : run.originalResult.toMap())
                output.insert(key, value);
        }
        out.originalResult = Value(std::move(output));
    }
    return outs;
}

// Evaluates a range of maps and folds the runs into one result: a list with one output per input
// in the same order, and the logs and errors of all runs joined. A failed item keeps its place in
// the list with its input values only.
CustomScriptEvaluateResult CustomScriptEvaluator::evaluate(const CustomVelmoraScript &script,
    const std::vector<ValueMap> &parameters, const ValueList *preCalculated)
{
    m_logger.debug(
        QStringLiteral("Evaluating script %1 \n params length: %2,"
                       "preCalculatedMetricValues length: %3")
            .arg(script.name)
            .arg(parameters.size())
            .arg(preCalculated ? QString::number(preCalculated->size()) : QStringLiteral("null")));
    CustomScriptEvaluateResult out;
    ValueList outputs;
    outputs.reserve(parameters.size());
    std::vector<Value> arguments;
    arguments.reserve(parameters.size());
    for (const ValueMap &parameter : parameters)
        arguments.push_back(Value(enrich(script, parameter)));
    // Every day in one request: one round trip for the whole range.
    std::vector<CustomScriptEvaluateResult> runs = runAll(script, arguments);
    // A limit's error stands once for the runs it stopped.
    const std::optional<QString> stopped = stoppedAtLimit(script);
    for (size_t i = 0; i < runs.size(); ++i) {
        ValueMap output = arguments[i].toMap();
        const CustomScriptEvaluateResult &run = runs[i];
        for (const QString &line : run.logs)
            if (out.logs.size() < IsolatedScriptEvaluator::kMaxLogLines)
                out.logs << line;
        if (!run.errors.isEmpty()) {
            for (const QString &e : run.errors)
                if (e != stopped || !out.errors.contains(e))
                    out.errors << e;
        } else {
            for (const auto &[key, value] : run.originalResult.toMap())
                output.insert(key, value);
        }
        outputs.push_back(Value(std::move(output)));
    }
    if (!out.errors.isEmpty())
        m_logger.error(
            QStringLiteral("Finished evaluating script \"%1\" for %2 items with %3 errors.")
                .arg(script.name)
                .arg(parameters.size())
                .arg(out.errors.size()));
    out.originalResult = Value(std::move(outputs));
    return out;
}

// Passes the whole history to the script as one list argument, where evaluate runs it once per
// map. The result is a list of maps if the script returned a list, otherwise the map it returned
// or was wrapped in; on an error it stays an empty map.
CustomScriptEvaluateResult CustomScriptEvaluator::evaluateScriptWithHistoricalData(
    const CustomVelmoraScript &script, const std::vector<ValueMap> &historicalData)
{
    CustomScriptEvaluateResult out;
    out.originalResult = Value(ValueMap {});
    if (script.scriptType != ScriptType::date) {
        out.errors << QStringLiteral("Script type must be date for historical data evaluation");
        return out;
    }
    m_logger.debug(
        QStringLiteral("Evaluating date script with historical data: %1, data points: %2")
            .arg(script.name)
            .arg(historicalData.size()));
    // Copies in ascending date order; a map without a date compares equal to any other.
    std::vector<std::pair<std::optional<int64_t>, ValueMap>> points;
    points.reserve(historicalData.size());
    for (const ValueMap &day : historicalData) {
        auto date = getSuitableDateTimeFromDataPoint(day);
        std::optional<int64_t> key;
        // Two things can be absent: the lookup's answer and the date within it. Either one leaves
        // the key empty.
        if (date && date.value())
            key = date.value()->microsecondsSinceEpoch();
        points.emplace_back(key, enrich(script, day));
    }
    std::stable_sort(points.begin(), points.end(),
        [](const auto &a, const auto &b) { return a.first && b.first && *a.first < *b.first; });
    ValueList list;
    list.reserve(points.size());
    for (auto &p : points)
        list.push_back(Value(std::move(p.second)));
    m_logger.debug(QStringLiteral("eval date script %1 with historical points: %2")
                       .arg(script.name)
                       .arg(list.size()));
    // The local variable named run hides the method from its own initializer on, hence the
    // explicit this.
    CustomScriptEvaluateResult run = this->run(script, Value(std::move(list)));
    out.logs = run.logs;
    if (!run.errors.isEmpty()) {
        out.errors = run.errors;
        return out;
    }
    m_logger.debug(QStringLiteral("Captured %1 logs from date script").arg(run.logs.size()));
    const ValueMap &map = run.originalResult.toMap();
    const Value &wrapped = map.value(QStringLiteral("result"));
    // Undoes the wrapping done in evaluateAll. A script that itself returns a map holding only a
    // "result" list is treated the same way; a map with further keys goes through unchanged.
    if (map.size() == 1 && wrapped.isList()) {
        ValueList items;
        // Items that are not maps are left out, each with an error naming its type, and the good
        // ones are still returned: a map, 3 and a map give two items and one "num" error.
        for (const Value &item : wrapped.toList()) {
            if (item.isMap())
                items.push_back(item);
            else
                out.errors << tx(l10n::scriptListItemNotMap)
                                  .arg(item.isNull()        ? QStringLiteral("Null")
                                          : item.isString() ? QStringLiteral("String")
                                          : item.isNumber() ? QStringLiteral("num")
                                          : item.isList()   ? QStringLiteral("List")
                                                            : QStringLiteral("Object"));
        }
        out.originalResult = Value(std::move(items));
    } else {
        out.originalResult = run.originalResult;
    }
    return out;
}

} // namespace velmora
