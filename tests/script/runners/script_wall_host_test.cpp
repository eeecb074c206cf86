// The host's side of the wall: what it does with a program's text, its calls, its results and
// its logs stays within the run's deadline and a bounded memory, through the program's three
// entries: the assistant's code runner, custom metrics over a year of days, and session scripts
// over many sessions. Each case ends with its own error or value; the figures are printed.

#include "features/agent_transport/mcp/mcp.h"
#include "features/custom_metrics/custom_script_evaluator.h"
#include "models/script_wall/script_wall.h"
#include "views/agent_tools/code_runner.h"

#include "host_growth.h"
#include "support/resident_memory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <thread>

namespace velmora {
namespace {

using test::Growth;
using test::hostGrowth;
using test::kResidentMeasured;

// What the host may take for any run or batch beyond what its caller keeps.
constexpr int64_t kGrowthBound = int64_t(64) << 20;
constexpr int64_t kKeptBound = int64_t(96) << 20;
// How late a run may end: the aim is 250 ms; the gate leaves room for a machine with every core
// held, and the figures are printed.
constexpr int64_t kLateAimMs = 250;
constexpr int64_t kLateGateMs = 1500;

struct Ending
{
    QString error; // all error texts
    QString value; // the value's text
    std::shared_ptr<const void> kept; // what the caller keeps, held while the memory is read
};

struct WallCase
{
    std::string name;
    std::function<Ending()> run;
    std::string error; // a part of the error; empty when the case ends with `value`
    std::string value;
    int64_t deadlineMs; // of each run
    bool oneRun = false; // its whole time is the run's: how late it ended is read from it
};

void runTable(const std::vector<WallCase> &cases)
{
    for (const WallCase &c : cases) {
        SCOPED_TRACE(c.name);
        script::wall::resetWallStats();
        Ending outcome;
        const auto started = std::chrono::steady_clock::now();
        const Growth growth = hostGrowth([&] { outcome = c.run(); });
        const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started)
                               .count();
        const script::wall::WallStats stats = script::wall::wallStats();
        const int64_t late = c.oneRun ? ms - c.deadlineMs
            : stats.requests          ? stats.latestEndAfterDeadlineMs
                                      : INT64_MIN;
        std::printf("%-50s %5lld ms, latest run %s, host +%lld MB (%lld MB beyond what is "
                    "kept)\n",
            c.name.c_str(), (long long)ms,
            late == INT64_MIN ? "not run"
                              : (std::to_string(late) + " ms past its deadline").c_str(),
            (long long)(growth.peak >> 20), (long long)(growth.beyondKept >> 20));
        if (c.error.empty()) {
            EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.left(300).toStdString();
            if (!c.value.empty()) {
                EXPECT_EQ(outcome.value.toStdString(), c.value);
            }
        } else {
            EXPECT_TRUE(outcome.error.contains(QString::fromStdString(c.error)))
                << outcome.error.left(300).toStdString();
        }
        if (late != INT64_MIN) {
            EXPECT_LE(late, kLateGateMs);
            if (late > kLateAimMs)
                std::printf("  (past the %lld ms aim on this machine)\n", (long long)kLateAimMs);
        }
        if (kResidentMeasured) {
            EXPECT_LT(growth.beyondKept, kGrowthBound);
            // What a caller keeps is bounded too: by the budget of the request's results.
            EXPECT_LT(growth.peak, kGrowthBound + kKeptBound);
        }
    }
}

/// A row of one entry's table: a program (or a script's body) run `count` times (days,
/// sessions) with the deadline, and how it ends.
struct ScriptRow
{
    std::string name;
    QString text;
    int count;
    int64_t deadlineMs;
    std::string error;
    std::string value;
};

std::vector<WallCase> casesOf(
    const std::vector<ScriptRow> &rows, const std::function<Ending(const ScriptRow &)> &run)
{
    std::vector<WallCase> cases;
    for (const ScriptRow &row : rows)
        cases.push_back(
            {row.name, [run, row] { return run(row); }, row.error, row.value, row.deadlineMs});
    return cases;
}

QString textOf(const Value &v)
{
    return v.isString() ? v.toString() : v.toDisplayString();
}

TEST(TheHostsSideOfTheWall, the_code_runner_bounds_a_programs_text_calls_and_result)
{
    // Calls left running outlive the case: the tools stay.
    static MCP &mcp = *new MCP;
    mcp.registerTool("echo", [](const ValueMap &arguments) {
        return Value(ValueMap {{"length", arguments.value(u"text").toString().size()}});
    });
    mcp.registerTool("slow", [](const ValueMap &) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        return Value(ValueMap {});
    });
    const auto code = [](const ScriptRow &row) {
        CodeRunLimits limits;
        limits.deadline = std::chrono::milliseconds(row.deadlineMs);
        SandboxedCodeExecutor executor(mcp, nullptr, std::nullopt, limits);
        auto result = std::make_shared<const CodeExecutionResult>(executor.execute(row.text));
        const Value &v = result->returnValue;
        return Ending {result->errors.join(QLatin1Char('\n')),
            v.isList() ? QString::number(v.toList().size()) : textOf(v), result};
    };
    const QString tenMegabytes
        = QStringLiteral("int main() => 1;\n// ") + QString(10'000'000, QLatin1Char('x'));
    const QString openParameters = QStringLiteral("Future<dynamic> main() async {\n")
        + QStringLiteral("  int f(\n").repeated(50'000);
    const QString mains = QStringLiteral("// ") + QStringLiteral("main(").repeated(200'000)
        + QStringLiteral(")x\nint main() => 7;\n");
    const QString awaitedCalls
        = QStringLiteral("Future<dynamic> main() async {\n"
                         "  final big = 'x' * 30000000;\n"
                         "  var refused = 0;\n"
                         "  for (var i = 0; i < 8; i++) {\n"
                         "    try {\n"
                         "      await _toolExecutor('echo', {'text': big});\n"
                         "    } catch (e) {\n"
                         "      if ('$e'.contains('too large')) refused++;\n"
                         "    }\n"
                         "  }\n"
                         "  return refused;\n"
                         "}\n");
    const QString callsTogether
        = QStringLiteral("Future<dynamic> main() async {\n"
                         "  final part = 'x' * 1000000;\n"
                         "  var passed = 0;\n"
                         "  for (var i = 0; i < 12; i++) {\n"
                         "    try {\n"
                         "      await _toolExecutor('echo', {'text': part});\n"
                         "      passed++;\n"
                         "    } catch (e) {\n"
                         "      if (!'$e'.contains('too large together')) rethrow;\n"
                         "    }\n"
                         "  }\n"
                         "  return passed;\n"
                         "}\n");
    const std::vector<ScriptRow> rows {
        {"a program of 10 MB", tenMegabytes, 1, 1000, "Source is larger than 1 MiB", ""},
        {"main's parameters left open 50,000 times", openParameters, 1, 1000, "CompileError", ""},
        {"main( 200,000 times in a comment", mains, 1, 1000, "", "7"},
        {"eight awaited calls of 30 MB each", awaitedCalls, 1, 5000, "", "8"},
        {"calls of 1 MB until their total is spent", callsTogether, 1, 5000, "", "5"},
        {"six calls of 30 MB left unawaited, then a loop",
            QStringLiteral("void main() {\n  final big = 'x' * 30000000;\n"
                           "  for (var i = 0; i < 6; i++) _toolExecutor('echo', {'text': "
                           "big});\n  while (true) {}\n}\n"),
            1, 1000, "timed out", ""},
        {"six slow calls left unawaited, then a loop",
            QStringLiteral("void main() {\n  for (var i = 0; i < 6; i++) "
                           "_toolExecutor('slow', {});\n  while (true) {}\n}\n"),
            1, 1000, "timed out", ""},
        // The size bounds end these: their deadlines are far, so that a busy machine cannot
        // end them at the clock first.
        {"a list of 2,500,000 ints",
            QStringLiteral("dynamic main() => List.filled(2500000, 123456789);\n"), 1, 30000,
            "Result too large", ""},
        {"a list of 3,000,000 ints", QStringLiteral("dynamic main() => List.filled(3000000, 1);\n"),
            1, 30000, "Result too large", ""},
        {"a text of 30,000,000 characters", QStringLiteral("dynamic main() => 'x' * 30000000;\n"),
            1, 30000, "Result too large", ""},
        {"55,000 maps: large, and kept",
            QStringLiteral("dynamic main() => List.generate(55000, (i) => "
                           "{'fitness': i, 's': 'v' * 20});\n"),
            1, 30000, "", "55000"},
        {"120,000 maps: past the result's budget",
            QStringLiteral("dynamic main() => List.generate(120000, (i) => "
                           "{'fitness': i, 's': 'v' * 20});\n"),
            1, 30000, "Result too large", ""},
        {"a result whose future never completes",
            QStringLiteral(
                "Future<dynamic> main() async {\n  return Completer<int>().future;\n}\n"),
            1, 1000, "never completed", ""},
        {"an await that never completes",
            QStringLiteral("Future<dynamic> main() async {\n  await Completer().future;\n  "
                           "return 5;\n}\n"),
            1, 1000, "never completed", ""},
    };
    std::vector<WallCase> single = casesOf(rows, code);
    for (WallCase &c : single)
        c.oneRun = true;
    runTable(single);
}

CustomVelmoraScript scriptOf(ScriptType type, const QString &body, int64_t deadlineMs)
{
    CustomVelmoraScript script;
    script.id = QStringLiteral("wall");
    script.name = QStringLiteral("wall");
    script.scriptType = type;
    script.executionTimeout = Duration::milliseconds(deadlineMs);
    script.script
        = QStringLiteral("dynamic wall(dynamic args) {\n") + body + QStringLiteral("\n}\n");
    return script;
}

// The first error of the runs, and how many runs gave it.
Ending errorsOf(const std::vector<CustomScriptEvaluateResult> &runs)
{
    Ending out;
    int failed = 0;
    for (const CustomScriptEvaluateResult &run : runs)
        if (!run.errors.isEmpty()) {
            if (out.error.isEmpty())
                out.error = run.errors.join(QLatin1Char('\n'));
            ++failed;
        }
    out.value = QString::number(failed);
    return out;
}

// A day's or a session's inputs, `count` of them.
std::vector<ValueMap> inputs(int count)
{
    std::vector<ValueMap> maps;
    for (int k = 0; k < count; ++k)
        maps.push_back(ValueMap {{QStringLiteral("x"), k}});
    return maps;
}

TEST(TheHostsSideOfTheWall, custom_metrics_over_a_year_bound_their_logs_and_results)
{
    const auto metric = [](const ScriptRow &row) {
        CustomScriptEvaluator evaluator;
        auto result = std::make_shared<const CustomScriptEvaluateResult>(evaluator.evaluate(
            scriptOf(ScriptType::date, row.text, row.deadlineMs), inputs(row.count)));
        Ending out;
        out.error = result->errors.join(QLatin1Char('\n'));
        qsizetype logged = 0;
        for (const QString &line : result->logs)
            logged += line.size();
        // The logs kept: at most the request's budget.
        EXPECT_LE(logged, qsizetype(IsolatedScriptEvaluator::kMaxRequestLogBytes));
        out.value = QString::number(result->originalResult.toList().size());
        out.kept = result;
        return out;
    };
    const std::vector<ScriptRow> rows {
        {"365 days, each logging a megabyte",
            QStringLiteral("logger.log('x' * 1048576);\nreturn {'v': 1};"), 365, 1000, "", "365"},
        {"30 days, each returning a million ints",
            QStringLiteral("return {'v': List.filled(1000000, 7)};"), 30, 1000, "Result too large",
            ""},
        {"365 days, each returning 200,000 ints",
            QStringLiteral("return {'v': List.filled(200000, 7)};"), 365, 1000, "Results too large",
            ""},
        {"10 days, each returning a 500,000-entry map",
            QStringLiteral("final m = <String, dynamic>{};\n"
                           "for (var i = 0; i < 500000; i++) m['k$i'] = i;\nreturn m;"),
            10, 30000, "Result too large", ""},
    };
    runTable(casesOf(rows, metric));
}

TEST(TheHostsSideOfTheWall, session_scripts_over_many_sessions_bound_their_results)
{
    CustomScriptEvaluator evaluator;
    const auto session = [&evaluator](const ScriptRow &row) {
        auto runs = std::make_shared<const std::vector<CustomScriptEvaluateResult>>(
            evaluator.evaluateSingleAll(
                scriptOf(ScriptType::session, row.text, row.deadlineMs), inputs(row.count)));
        EXPECT_EQ(runs->size(), size_t(row.count));
        Ending out = errorsOf(*runs);
        out.kept = runs;
        return out;
    };
    const std::vector<ScriptRow> rows {
        {"10,000 sessions, each a figure", QStringLiteral("return {'tss': args['x'] * 2};"), 10000,
            1000, "", "0"},
        {"2,000 sessions, each returning a megabyte",
            QStringLiteral("return {'blob': 'x' * 1000000};"), 2000, 1000, "Results too large", ""},
        {"2,000 sessions, each logging a megabyte",
            QStringLiteral("logger.log('x' * 1048576);\nreturn {'v': 1};"), 2000, 1000, "", "0"},
        {"2,000 sessions whose futures never complete",
            QStringLiteral("return Completer<int>().future;"), 2000, 1000, "never completed", ""},
    };
    runTable(casesOf(rows, session));
}

} // namespace
} // namespace velmora
