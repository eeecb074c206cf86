// The script language on one core: parsing and formatting a 5,000-line program, lexing a
// megabyte (aims: parse < 10 ms, format < 20 ms, lex < 10 ms), and running scripts: a
// 10,000,000-iteration integer loop < 300 ms, recursive fib(27) < 200 ms, 100,000 interpolations
// into a StringBuffer < 30 ms, building and reading a 100,000-entry map < 60 ms.

#include "core/script/formatter.h"
#include "core/script/interpreter.h"
#include "core/script/lexer.h"
#include "core/script/parser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace velmora::script {
namespace {

// 25 lines of the kinds of code scripts hold: a class, collection methods, strings, control flow.
std::string block(int n)
{
    const std::string i = std::to_string(n);
    return "/// Summary number " + i
        + ".\n"
          "class Summary"
        + i
        + " {\n"
          "  final String name;\n"
          "  final List<double> values;\n"
          "  const Summary"
        + i
        + "(this.name, {this.values = const []});\n"
          "  double get mean => values.isEmpty ? 0.0 : values.reduce((a, b) => a + b) / "
          "values.length;\n"
          "}\n"
          "\n"
          "Future<Map<String, dynamic>> compute"
        + i
        + "(Map<String, dynamic> session) async {\n"
          "  final rows = await velmora_query(metrics: ['polar.training.distance'], limit: "
        + i
        + ");\n"
          "  final values = <double>[];\n"
          "  for (final row in rows['rows'] as List) {\n"
          "    final v = row['polar.training.distance'];\n"
          "    if (v is num && v > 0) values.add(v.toDouble()); // skip gaps\n"
          "  }\n"
          "  var total = 0.0;\n"
          "  for (var k = 0; k < values.length; k++) {\n"
          "    total += values[k] * (k % 2 == 0 ? 1.0 : 0.5);\n"
          "  }\n"
          "  final s = Summary"
        + i
        + "('s$total', values: values);\n"
          "  logger.log('mean ${s.mean.toStringAsFixed(2)} of ${values.length}');\n"
          "  return {'custom.total_"
        + i
        + "': total, 'mean': s.mean, ...session};\n"
          "}\n"
          "\n"
          "\n";
}

const std::string &program5000()
{
    static const std::string text = [] {
        std::string s;
        for (int n = 0; n < 200; ++n)
            s += block(n);
        return s;
    }();
    return text;
}

const std::string &megabyte()
{
    static const std::string text = [] {
        std::string s;
        for (int n = 0; s.size() < 1024 * 1024; ++n)
            s += block(n);
        s.resize(1024 * 1024);
        return s;
    }();
    return text;
}

void BM_Parse5000Lines(benchmark::State &state)
{
    const std::string &text = program5000();
    for (auto _ : state) {
        ParseResult r = parseProgram(text);
        if (r.error)
            state.SkipWithError(r.error->text().c_str());
        benchmark::DoNotOptimize(r.program);
    }
    state.counters["lines"] = 5000;
}
BENCHMARK(BM_Parse5000Lines)->Unit(benchmark::kMillisecond);

void BM_Format5000Lines(benchmark::State &state)
{
    const std::string &text = program5000();
    for (auto _ : state) {
        FormatResult r = formatSource(text);
        if (r.error)
            state.SkipWithError(r.error->text().c_str());
        benchmark::DoNotOptimize(r.text);
    }
}
BENCHMARK(BM_Format5000Lines)->Unit(benchmark::kMillisecond);

void BM_LexMegabyte(benchmark::State &state)
{
    const std::string &text = megabyte();
    for (auto _ : state) {
        std::vector<Token> tokens = lexText(text);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LexMegabyte)->Unit(benchmark::kMillisecond);

void runProgram(benchmark::State &state, const char *text)
{
    CompileResult c = compileScript({SourceSegment {text, "bench.dart", 1}});
    if (c.error) {
        state.SkipWithError(c.error->text().c_str());
        return;
    }
    RunOptions options;
    for (auto _ : state) {
        RunResult r = runScript(*c.script, "main", {}, options);
        if (r.status != RunStatus::Ok)
            state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.value);
    }
}

void BM_RunIntegerLoop10M(benchmark::State &state)
{
    runProgram(state,
        "int main() { var sum = 0; for (var i = 0; i < 10000000; i++) { sum += i; } return sum; }");
}
BENCHMARK(BM_RunIntegerLoop10M)->Unit(benchmark::kMillisecond);

void BM_RunFib27(benchmark::State &state)
{
    runProgram(
        state, "int fib(int n) => n < 2 ? n : fib(n - 1) + fib(n - 2);\nint main() => fib(27);");
}
BENCHMARK(BM_RunFib27)->Unit(benchmark::kMillisecond);

void BM_RunInterpolations100k(benchmark::State &state)
{
    runProgram(state,
        "int main() { final b = StringBuffer(); for (var i = 0; i < 100000; i++) { "
        "b.write('day $i: ${i * 2} km;'); } return b.length; }");
}
BENCHMARK(BM_RunInterpolations100k)->Unit(benchmark::kMillisecond);

void BM_RunMap100k(benchmark::State &state)
{
    runProgram(state,
        "int main() { final m = <int, int>{}; for (var i = 0; i < 100000; i++) { m[i] = i * 3; } "
        "var sum = 0; for (var i = 0; i < 100000; i++) { sum += m[i]!; } return sum; }");
}
BENCHMARK(BM_RunMap100k)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora::script
