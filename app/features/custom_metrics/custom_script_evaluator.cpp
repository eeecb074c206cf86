#include "features/custom_metrics/custom_script_evaluator.h"

#include "core/foundation/l10n/texts/script_editor_texts.h"
#include "core/foundation/types/clock.h"
#include "models/script/interpreter.h"
#include "models/widget_models/query_row_helpers.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <string>

namespace velmora {

namespace {

namespace s = velmora::script;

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

// Programs by run source; a run never changes its program, so any number of workers share one.
class ProgramCache
{
public:
    struct Entry
    {
        std::shared_ptr<const s::CompiledScript> program;
        std::string error;
    };
    Entry get(const QString &source)
    {
        {
            std::lock_guard lock(m_mutex);
            auto it = m_programs.find(source);
            if (it != m_programs.end())
                return it->second;
        }
        // The prelude is a file of its own, so the user's lines keep their numbers in errors.
        const std::string text = source.toStdString();
        const std::string_view whole(text);
        const std::string_view prelude(kPrelude);
        std::vector<s::SourceSegment> segments;
        if (whole.starts_with(prelude))
            segments = {s::SourceSegment {whole.substr(0, prelude.size()), "prelude.dart", 1},
                s::SourceSegment {whole.substr(prelude.size()), "script.dart", 1}};
        else
            segments = {s::SourceSegment {whole, "script.dart", 1}};
        s::CompileResult compiled = s::compileScript(segments);
        Entry entry {compiled.script, compiled.error ? compiled.error->text() : std::string()};
        std::lock_guard lock(m_mutex);
        if (m_programs.size() >= kCapacity)
            m_programs.clear();
        m_programs.emplace(source, entry);
        return entry;
    }

private:
    static constexpr size_t kCapacity = 64;
    std::mutex m_mutex;
    std::map<QString, Entry> m_programs;
};

ProgramCache &programCache()
{
    static ProgramCache cache;
    return cache;
}

s::HostValue toHost(const Value &v);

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
    case Value::Type::DateTime: {
        const DateTime dt = v.toDateTime();
        return s::HostValue(s::HostDateTime {dt.microsecondsSinceEpoch(), dt.isUtc()});
    }
    case Value::Type::Map:
        return mapToHost(v.toMap());
    case Value::Type::List: {
        // Items: maps and scalars; anything else (null, lists, dates) becomes null.
        s::HostList out;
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
        return std::get<s::HostOpaque>(v.v).text;
    default:
        return "<value>";
    }
}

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
        return QString::fromStdString(std::get<std::string>(v.v));
    case s::HostValue::DateTime: {
        const auto &dt = std::get<s::HostDateTime>(v.v);
        return DateTime::fromMicrosecondsSinceEpoch(dt.microseconds, dt.isUtc);
    }
    case s::HostValue::List: {
        ValueList out;
        for (const s::HostValue &item : *std::get<s::HostValue::List>(v.v))
            out.push_back(fromHost(item, logger));
        return Value(std::move(out));
    }
    case s::HostValue::Map: {
        ValueMap out;
        for (const auto &[key, value] : *std::get<s::HostValue::Map>(v.v)) {
            QString k;
            if (key.kind() == s::HostValue::String) {
                k = QString::fromStdString(std::get<std::string>(key.v));
            } else {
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
        return QString::fromStdString(std::get<s::HostOpaque>(v.v).text);
    default:
        return {};
    }
}

} // namespace

Duration IsolatedScriptEvaluator::clampedLimit(Duration limit)
{
    return std::clamp(limit, Duration::seconds(1), Duration::seconds(60));
}

QString IsolatedScriptEvaluator::timeoutText(Duration limit)
{
    return tx(l10n::scriptTimedOut).arg(clampedLimit(limit).inSeconds());
}

namespace {
CustomScriptEvaluateResult evaluateOnThisWorker(
    const QString &source, const QString &entry, const Value &argument, Duration limit);
}

CustomScriptEvaluateResult IsolatedScriptEvaluator::evaluateWithTimeout(
    const QString &source, const QString &entry, const Value &argument, Duration limit)
{
    // Bringing values in or out may fail on the process's own memory: the run fails, not the
    // worker.
    try {
        return evaluateOnThisWorker(source, entry, argument, limit);
    } catch (const std::exception &e) {
        getLogger("custom_metrics").error(QStringLiteral("Script execution error: ") + e.what());
        CustomScriptEvaluateResult failed;
        failed.originalResult = Value(ValueMap {});
        failed.errors << tx(l10n::scriptRunFailed).arg(QString::fromUtf8(e.what()));
        return failed;
    }
}

namespace {
CustomScriptEvaluateResult evaluateOnThisWorker(
    const QString &source, const QString &entry, const Value &argument, Duration limit)
{
    using E = IsolatedScriptEvaluator;
    constexpr int kMaxLogLines = E::kMaxLogLines;
    constexpr size_t kMaxLogBytes = E::kMaxLogBytes;
    CustomScriptEvaluateResult result;
    result.originalResult = Value(ValueMap {});
    auto logs = std::make_shared<QStringList>();
    const auto fail = [&](const QString &error) {
        result.errors << tx(l10n::scriptCompileOrRunError).arg(error);
        result.logs = *logs;
        return result;
    };
    if (!argument.isMap() && !argument.isList())
        return fail(QStringLiteral("Invalid args type: %1. Expected Map<String, dynamic> or "
                                   "List<Map<String, dynamic>>")
                        .arg(argument.isNull() ? QStringLiteral("Null") : QStringLiteral("other")));
    if (argument.isList())
        for (const Value &item : argument.toList())
            if (!item.isMap())
                return fail(QStringLiteral("Invalid args type: List. Expected Map<String, "
                                           "dynamic> or List<Map<String, dynamic>>"));

    ProgramCache::Entry program = programCache().get(source);
    if (!program.program)
        return fail(QString::fromStdString(program.error));

    // The logger's lines and print's lines, in the order the script wrote them. Lines and bytes
    // are both capped; past the bytes, one line says the rest is cut.
    auto logBytes = std::make_shared<size_t>(0);
    auto addLine = [logs, logBytes, kMaxLogLines, kMaxLogBytes](std::string text) {
        if (logs->size() >= kMaxLogLines || *logBytes > kMaxLogBytes)
            return;
        const size_t left = kMaxLogBytes - *logBytes;
        const bool cut = text.size() > left;
        if (cut) {
            size_t end = left;
            while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
                --end;
            text.resize(end);
        }
        *logBytes += text.size();
        if (!cut || !text.empty())
            logs->append(QString::fromStdString(text));
        if (cut) {
            *logBytes = kMaxLogBytes + 1;
            logs->append(QStringLiteral("… the rest of the log is cut"));
        }
    };
    s::HostFunction send = [addLine](const s::HostCall &call) -> s::HostValue {
        if (call.positional.empty() || call.positional[0].isNull())
            return {};
        addLine(hostText(call.positional[0]));
        return {};
    };
    s::RunOptions options;
    options.print = [addLine](const std::string &line) { addLine(line); };
    options.limits.timeoutMs = E::clampedLimit(limit).inMilliseconds();
    // DateTime.now() in a script is the program's clock.
    options.nowMicroseconds = [] { return Clock::system().now().microsecondsSinceEpoch(); };
    const s::RunResult run = s::runScript(*program.program, entry.toStdString(),
        {s::HostValue(std::move(send)), toHost(argument)}, options);
    if (run.status == s::RunStatus::Timeout) {
        result.errors << E::timeoutText(limit);
        return result;
    }
    if (run.status != s::RunStatus::Ok)
        return fail(QString::fromStdString(run.error));
    Value value = fromHost(run.value, getLogger("custom_metrics"));
    if (!value.isMap())
        value = Value(ValueMap {{QStringLiteral("result"), value}});
    result.originalResult = std::move(value);
    result.logs = *logs;
    return result;
}
} // namespace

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

} // namespace

QString customScriptRunSource(const CustomVelmoraScript &script)
{
    // The user's imports come first, so that they are read (or refused) by their own rule.
    const SplitScript split = splitImports(script.script);
    return split.imports + QString::fromUtf8(kPrelude) + split.rest + entryOf(script);
}

std::optional<CustomScriptCompileProblem> customScriptCompileProblem(
    const CustomVelmoraScript &script)
{
    static const QRegularExpression functionName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const SplitScript split = splitImports(script.script);
    const std::string importText = split.imports.toStdString();
    const std::string preludeText = QString::fromUtf8(kPrelude).toStdString();
    const std::string userText = split.rest.toStdString();
    const std::string entryText = entryOf(script).toStdString();
    std::vector<s::SourceSegment> segments;
    if (!importText.empty())
        segments.push_back(s::SourceSegment {importText, "imports.dart", 1});
    segments.push_back(s::SourceSegment {preludeText, "prelude.dart", 1});
    segments.push_back(s::SourceSegment {userText, "script.dart", 1});
    if (functionName.match(script.name).hasMatch())
        segments.push_back(s::SourceSegment {entryText, "entry.dart", 1});
    const s::CompileResult compiled = s::compileScript(segments);
    if (!compiled.error)
        return std::nullopt;
    CustomScriptCompileProblem problem;
    problem.message = QString::fromStdString(compiled.error->text());
    if (compiled.error->file == "script.dart") {
        problem.line = compiled.error->line;
        problem.column = compiled.error->column;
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
    return script.id + QLatin1Char('/') + script.name + QLatin1Char('/')
        + QString::number(qHash(script.script)) + QLatin1Char('/')
        + QString::number(script.executionTimeout.inMilliseconds());
}
} // namespace

bool CustomScriptEvaluator::hasTimedOut(const CustomVelmoraScript &script) const
{
    std::lock_guard lock(m_mutex);
    return m_timedOut.contains(timeoutKey(script));
}

CustomScriptEvaluateResult CustomScriptEvaluator::run(
    const CustomVelmoraScript &script, const Value &argument)
{
    const QString key = timeoutKey(script);
    {
        std::lock_guard lock(m_mutex);
        if (m_timedOut.contains(key)) {
            CustomScriptEvaluateResult skipped;
            skipped.originalResult = Value(ValueMap {});
            skipped.errors << IsolatedScriptEvaluator::timeoutText(script.executionTimeout);
            return skipped;
        }
    }
    CustomScriptEvaluateResult result
        = IsolatedScriptEvaluator::evaluateWithTimeout(customScriptRunSource(script),
            script.name + QStringLiteral("_with_logs"), argument, script.executionTimeout);
    if (!result.errors.isEmpty()
        && result.errors.first() == IsolatedScriptEvaluator::timeoutText(script.executionTimeout)) {
        std::lock_guard lock(m_mutex);
        m_timedOut.insert(key);
        m_logger.warning(
            QStringLiteral("Script %1 timed out; it is not run again in this evaluation")
                .arg(script.name));
    }
    return result;
}

ValueMap CustomScriptEvaluator::enrich(
    const CustomVelmoraScript &script, const ValueMap &parameters)
{
    ValueMap out = parameters;
    for (const QString &name : script.usedMetrics)
        if (!out.contains(name))
            out.insert(name, 0.0);
    return out;
}

CustomScriptEvaluateResult CustomScriptEvaluator::evaluateSingle(
    const CustomVelmoraScript &script, const ValueMap &parameters)
{
    m_logger.debug(QStringLiteral("Evaluating script (simplified signature): ") + script.name);
    const ValueMap completed = enrich(script, parameters);
    CustomScriptEvaluateResult run = this->run(script, Value(completed));
    CustomScriptEvaluateResult out;
    out.errors = run.errors;
    out.logs = run.logs;
    ValueMap output = completed;
    if (run.errors.isEmpty()) {
        m_logger.debug(QStringLiteral("Captured %1 logs from single script").arg(run.logs.size()));
        for (const auto &[key, value] : run.originalResult.toMap())
            output.insert(key, value);
    }
    out.originalResult = Value(std::move(output));
    return out;
}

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
    for (const ValueMap &parameter : parameters) {
        const ValueMap completed = enrich(script, parameter);
        ValueMap output = completed;
        CustomScriptEvaluateResult run = this->run(script, Value(completed));
        for (const QString &line : run.logs)
            if (out.logs.size() < IsolatedScriptEvaluator::kMaxLogLines)
                out.logs << line;
        if (!run.errors.isEmpty()) {
            for (const QString &e : run.errors)
                if (!out.errors.contains(e) || !hasTimedOut(script))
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
    CustomScriptEvaluateResult run = this->run(script, Value(std::move(list)));
    out.logs = run.logs;
    if (!run.errors.isEmpty()) {
        out.errors = run.errors;
        return out;
    }
    m_logger.debug(QStringLiteral("Captured %1 logs from date script").arg(run.logs.size()));
    const ValueMap &map = run.originalResult.toMap();
    const Value &wrapped = map.value(QStringLiteral("result"));
    if (map.size() == 1 && wrapped.isList()) {
        ValueList items;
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
