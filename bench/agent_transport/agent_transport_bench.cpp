// The assistant's stream as a turn reads it, from a loopback stand-in of the backend: how long
// an event takes from the server's write to the turn's handler, and how fast a burst of events
// is read.
#include "core/foundation/http/cancel_token.h"
#include "core/foundation/http/http_client.h"
#include "features/agent_transport/api/streaming_api_service.h"
#include "support/fake_backend.h"

#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// Both benchmarks register their scripted reply for POST under this path.
const QString kStream = QStringLiteral("/api/agentic/chat/stream");

// A steady clock never jumps back, and the server script and the handler read it in the same
// process, so their readings can be subtracted.
int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The backend is needed here only for its base URL. Each call makes a client with an HttpClient of
// its own.
std::shared_ptr<StreamingApiServiceNative> clientFor(const test::FakeBackend &backend)
{
    HttpClient::Options options;
    options.baseUrl = QUrl(backend.baseUrl());
    return std::make_shared<StreamingApiServiceNative>(
        std::make_shared<HttpClient>(options), StreamingApiServices {});
}

// 1,000 deltas 10 ms apart, each naming the moment the server wrote it. Aim: under 5 ms each.
void BM_EventLatency(benchmark::State &state)
{
    test::FakeBackend backend;
    backend.on("POST", kStream,
        test::FakeResponse::scriptedEventStream([](const test::ChunkWriter &write) {
            // The pause comes before each write, so one pass takes at least 10 seconds, which is
            // why the benchmark runs a single iteration.
            for (int i = 0; i < 1000; ++i) {
                std::this_thread::sleep_for(10ms);
                // The delta's text is the time of writing in nanoseconds; the handler turns it
                // back into a number and subtracts it from its own reading.
                const QByteArray line = "data: {\"type\":\"assistant_text_delta\",\"delta\":\""
                    + QByteArray::number(qlonglong(nowNs())) + "\"}\n\n";
                // A write that reports failure ends the script early.
                if (!write(line))
                    return false;
            }
            return write("data: {\"type\":\"done\"}\n\n");
        }));
    auto client = clientFor(backend);
    std::vector<double> latenciesMs;
    for (auto _ : state) {
        // Emptied for each pass, so the counters describe the last one.
        latenciesMs.clear();
        StreamingChatRequest request;
        request.sessionId = QStringLiteral("s");
        request.cancelToken = std::make_shared<CancelToken>();
        client->startStreamingChat(request, [&](const SSEEvent &event) {
            // The closing done event carries no delta and adds no sample, so a full pass leaves
            // 1,000 latencies. Sorting them below relies on startStreamingChat returning only
            // after the last event was handled.
            if (event.delta)
                latenciesMs.push_back(double(nowNs() - event.delta->toLongLong()) / 1e6);
            return true;
        });
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    // The counters index into the list and call back(), which is undefined on an empty vector, so
    // a pass without samples leaves here.
    if (latenciesMs.empty()) {
        state.SkipWithError("no events");
        return;
    }
    state.counters["events"] = double(latenciesMs.size());
    state.counters["median_ms"] = latenciesMs[latenciesMs.size() / 2];
    // For 1,000 samples this is index 990 of the sorted list.
    state.counters["p99_ms"] = latenciesMs[latenciesMs.size() * 99 / 100];
    state.counters["max_ms"] = latenciesMs.back();
}
BENCHMARK(BM_EventLatency)->Iterations(1)->Unit(benchmark::kSecond);

// 10,000 events in one reply, read and parsed to the handler. Aim: under 100 ms.
void BM_ReadTenThousandEvents(benchmark::State &state)
{
    // The whole reply is put together before the loop, so building it is not timed.
    QByteArray body;
    for (int i = 0; i < 10000; ++i) {
        body += "data: {\"type\":\"assistant_text_delta\",\"delta\":\"part " + QByteArray::number(i)
            + " of a longer answer\",\"tokenUsage\":null}\n\n";
    }
    body += "data: {\"type\":\"done\"}\n\n";
    test::FakeBackend backend;
    // The body is handed over as a single chunk with no delay, so the reading is not held up by a
    // pause between events.
    backend.on("POST", kStream, test::FakeResponse::eventStream({body}, 0ms));
    auto client = clientFor(backend);
    int events = 0;
    for (auto _ : state) {
        events = 0;
        StreamingChatRequest request;
        request.sessionId = QStringLiteral("s");
        request.cancelToken = std::make_shared<CancelToken>();
        client->startStreamingChat(request, [&](const SSEEvent &) {
            // Counts whatever event reaches the handler, whatever its type, and starts from 0 in
            // each pass.
            ++events;
            return true;
        });
    }
    state.counters["events"] = events;
}
BENCHMARK(BM_ReadTenThousandEvents)->Unit(benchmark::kMillisecond);

} // namespace
