#include "query/engine/http_api/http_api_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

// The loopback API with no stores: /health answers from the route table alone, so the
// figures are the transport's.
HttpApiServer &server()
{
    static HttpApiServer *s = [] {
        auto *created = new HttpApiServer({}, std::nullopt, 0);
        (void)created->start();
        return created;
    }();
    return *s;
}

int connectToServer()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(server().port()));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

long statusKb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::strlen(key)));
    return -1;
}

// One client sending GET /health, on one kept connection or a new one per request.
void BM_HealthRequests(benchmark::State &state)
{
    const bool keepAlive = state.range(0) != 0;
    httplib::Client client("127.0.0.1", server().port());
    client.set_keep_alive(keepAlive);
    for (auto _ : state) {
        const auto answer = client.Get("/health");
        if (!answer || answer->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(keepAlive ? "keep-alive" : "new connection per request");
}
BENCHMARK(BM_HealthRequests)->Arg(1)->Arg(0)->UseRealTime();

// A normal request while 50 clients send their headers one byte a second (aim: under 100 ms).
void BM_RequestBesideSlowClients(benchmark::State &state)
{
    std::vector<int> slow;
    for (int i = 0; i < 50; ++i) {
        const int fd = connectToServer();
        if (fd >= 0 && ::send(fd, "G", 1, MSG_NOSIGNAL) == 1)
            slow.push_back(fd);
    }
    std::atomic<bool> stop {false};
    std::thread drip([&] {
        while (!stop) {
            for (int fd : slow)
                (void)::send(fd, "E", 1, MSG_NOSIGNAL);
            for (int i = 0; i < 10 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (auto _ : state) {
        httplib::Client client("127.0.0.1", server().port());
        client.set_read_timeout(10, 0);
        const auto answer = client.Get("/health");
        if (!answer || answer->status != 200) {
            state.SkipWithError("no answer beside the slow clients");
            break;
        }
    }
    stop = true;
    drip.join();
    for (int fd : slow)
        ::close(fd);
    state.counters["slow_clients"] = double(slow.size());
}
BENCHMARK(BM_RequestBesideSlowClients)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// A 1 GiB POST from a foreign origin: refused from its headers, so the body is never held.
void BM_RefusedLargeBody(benchmark::State &state)
{
    const std::size_t declared = std::size_t(1) << 30;
    const std::string chunk(1 << 20, 'x');
    const long rssBefore = statusKb("VmRSS:");
    for (auto _ : state) {
        const int fd = connectToServer();
        const std::string head = "POST /api/v1/training/templates HTTP/1.1\r\nHost: 127.0.0.1:"
            + std::to_string(server().port())
            + "\r\nOrigin: https://evil.example\r\nContent-Type: application/json\r\n"
              "Content-Length: "
            + std::to_string(declared) + "\r\n\r\n";
        (void)::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        timeval timeout {2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        // Send as an uploading client does: until an early answer arrives or the server stops
        // taking the body.
        for (std::size_t sent = 0; sent < declared;) {
            pollfd ready {fd, POLLIN, 0};
            if (::poll(&ready, 1, 0) > 0)
                break;
            const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += std::size_t(n);
        }
        char answer[64] = {};
        const ssize_t got = ::recv(fd, answer, sizeof(answer) - 1, 0);
        ::close(fd);
        if (got <= 0 || std::string(answer).rfind("HTTP/1.1 403", 0) != 0) {
            state.SkipWithError("no 403 answer");
            break;
        }
    }
    state.counters["rss_growth_MiB"] = double(statusKb("VmHWM:") - rssBefore) / 1024.0;
}
BENCHMARK(BM_RefusedLargeBody)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace velmora
