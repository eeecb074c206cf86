// The sandboxed code runner over the real planning stores: a program making 100 read-tool calls,
// and compiling and running a 200-line program with no tool calls.
#include "core/foundation/registry/service_registry.h"
#include "features/agent_transport/mcp/mcp.h"
#include "features/planning/planning_use_cases.h"
#include "views/agent_tools/code_runner.h"
#include "views/agent_tools/planning_tools.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

struct RunnerStores
{
    QTemporaryDir dir;
    ServiceRegistry registry;
    MCP mcp;

    RunnerStores()
    {
        // put() hands back the repository, which is then used to save the templates. Both
        // repositories work in the same settings folder.
        auto templates = registry.put<AbstractTrainingSessionTemplateRepository>(
            std::make_shared<FileTrainingSessionTemplateRepository>(dir.filePath("settings")));
        registry.put<AbstractPlannedTrainingSessionRepository>(
            std::make_shared<FilePlannedTrainingSessionRepository>(dir.filePath("settings")));
        // Twenty templates, tpl-0 to tpl-19, give the listing tool something to return. Their
        // creation times lie one hour apart, so no two are equal.
        for (int i = 0; i < 20; ++i) {
            TrainingSessionTemplate t;
            t.id = QStringLiteral("tpl-%1").arg(i);
            t.title = QStringLiteral("Template %1").arg(i);
            t.workoutType = WorkoutType::run;
            t.createdDate = DateTime::local(2025, 1, 1).add(Duration::hours(i));
            (void)templates->saveTemplate(t);
        }
        // Registered after the repositories are in the registry, and on the same MCP object that
        // the executors below call into.
        registerAssistantPlanningTools(mcp, registry);
        registerAssistantCodeRunner(mcp, registry);
    }
};

RunnerStores &runnerStores()
{
    // Shared by both benchmarks, so the templates are written once and outside the timed loops.
    static auto *s = new RunnerStores;
    return *s;
}

void BM_ProgramMakingHundredReadCalls(benchmark::State &state)
{
    RunnerStores &s = runnerStores();
    // The program awaits each call before making the next and counts only those that report
    // success, so a return value of 100 means that all of them worked.
    const QString code = QStringLiteral(
        "Future<dynamic> main() async {\n  var n = 0;\n  for (var i = 0; i < 100; i++) {\n"
        "    final r = await list_training_templates({});\n    if (r['success'] == true) n++;\n  "
        "}\n"
        "  return n;\n}\n");
    for (auto _ : state) {
        // A new executor in each iteration, so nothing it holds carries over from the run before.
        SandboxedCodeExecutor executor(s.mcp);
        const CodeExecutionResult r = executor.execute(code);
        // The number of recorded calls shows that the tool was reached 100 times, and the return
        // value that each call succeeded; one does not prove the other.
        if (!r.errors.isEmpty() || r.toolCalls.size() != 100 || !(r.returnValue == Value(100)))
            state.SkipWithError("the program failed");
        benchmark::DoNotOptimize(r.returnValue);
    }
}
// Wall time is reported, so waiting and work done on other threads count too.
BENCHMARK(BM_ProgramMakingHundredReadCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 lines: helpers at the top level and a main that calls them in a loop.
QString twoHundredLines()
{
    // The 48 helpers have 4 lines each, 192 together; main adds 9, which makes 201 lines. The
    // number of each helper goes into its name and its factor, so step0 computes x * 3 + 1.
    QString code;
    for (int i = 0; i < 48; ++i)
        code += QStringLiteral(
            "int step%1(int x) {\n  var y = x * %2 + 1;\n  return y > 1000 ? y - 1000 : y;\n}\n")
                    .arg(i)
                    .arg(i + 3);
    code += QStringLiteral("int main() {\n  var total = 0;\n  for (var i = 0; i < 20; i++) {\n");
    // Only step0, step16 and step32 are called, 20 times each, so running takes 60 helper calls
    // while all 48 helpers still have to be compiled.
    for (int i = 0; i < 48; i += 16)
        code += QStringLiteral("    total += step%1(i);\n").arg(i);
    code += QStringLiteral("  }\n  return total;\n}\n");
    return code;
}

void BM_CompileAndRunTwoHundredLines(benchmark::State &state)
{
    RunnerStores &s = runnerStores();
    const QString code = twoHundredLines();
    for (auto _ : state) {
        SandboxedCodeExecutor executor(s.mcp);
        const CodeExecutionResult r = executor.execute(code);
        // The result only has to be a number; its value is not compared.
        if (!r.errors.isEmpty() || !r.returnValue.isNumber())
            state.SkipWithError("the program failed");
        benchmark::DoNotOptimize(r.returnValue);
    }
    state.counters["lines"] = double(code.count(QLatin1Char('\n')));
}
BENCHMARK(BM_CompileAndRunTwoHundredLines)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace velmora
