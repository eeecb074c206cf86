// The script language's text on one core: parsing and formatting a 5,000-line program, lexing a
// megabyte. Aims: parse < 10 ms, format < 20 ms, lex < 10 ms.

#include "core/script/formatter.h"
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

} // namespace
} // namespace velmora::script
