// The generic search over ten years of one athlete's data: 5,000 sessions, a Polar and an
// Oura night and activity day for every day, and 3,000 day tags of fifteen types, run off the
// interface thread as the palette and the session search field run it.
#include "features/search/generic_search.h"
#include "ten_years_data.h"

#include <benchmark/benchmark.h>

#include <future>

using namespace velmora;
using velmora::bench::tenYears;

namespace {

void genericSearch(benchmark::State &state, const char *text)
{
    VelmoraDatabase &db = *tenYears().db;
    const QString typed = QString::fromUtf8(text);
    size_t hits = 0;
    for (auto _ : state) {
        auto found
            = std::async(std::launch::async, [&] { return performGenericSearch(db, typed); }).get();
        if (!found) {
            state.SkipWithError(qPrintable(found.error().message));
            return;
        }
        hits = size_t(found.value().size());
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits"] = double(hits);
}

} // namespace

BENCHMARK_CAPTURE(genericSearch, run, "run")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(genericSearch, full_date, "15.3.2024")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(genericSearch, day_and_month, "1.2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(genericSearch, empty, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(genericSearch, one_letter, "a")->Unit(benchmark::kMillisecond);
