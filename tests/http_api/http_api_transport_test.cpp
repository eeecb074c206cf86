#include "http_api_fixture.h"
#include "support/wait_until.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace velmora::test {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

/// A client that writes exactly the bytes it is given, from 127.0.0.1 or another loopback
/// address (each address a client of its own to the server).
class RawConnection
{
public:
    explicit RawConnection(int port, const char *from = nullptr)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (from) {
            sockaddr_in source {};
            source.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &source.sin_addr);
            if (::bind(m_fd, reinterpret_cast<sockaddr *>(&source), sizeof(source)) != 0) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawConnection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    /// The port this end was given.
    int localPort() const
    {
        sockaddr_in own {};
        socklen_t size = sizeof(own);
        if (::getsockname(m_fd, reinterpret_cast<sockaddr *>(&own), &size) != 0)
            return -1;
        return ntohs(own.sin_port);
    }
    bool send(const std::string &text) const
    {
        return ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }
    /// What arrives until `done` holds for it, the server closes, or the time is up.
    std::string receiveUntil(std::chrono::milliseconds timeout,
        const std::function<bool(const std::string &)> &done, bool *closed = nullptr)
    {
        const auto until = SteadyClock::now() + timeout;
        if (closed)
            *closed = false;
        while (!done(m_received)) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
            if (left.count() <= 0)
                break;
            pollfd ready {m_fd, POLLIN, 0};
            if (::poll(&ready, 1, int(left.count())) <= 0)
                break;
            char chunk[4096];
            const ssize_t n = ::recv(m_fd, chunk, sizeof(chunk), 0);
            if (n <= 0) {
                if (closed)
                    *closed = true;
                break;
            }
            m_received.append(chunk, std::size_t(n));
        }
        return m_received;
    }
    /// One whole answer: its headers and the body their Content-Length announces.
    std::string receiveAnswer(std::chrono::milliseconds timeout = 2000ms)
    {
        const std::string all = receiveUntil(timeout,
            [](const std::string &text) { return answerLength(text) != std::string::npos; });
        const std::size_t length = answerLength(all);
        const std::string answer = all.substr(0, length);
        m_received.erase(0, std::min(length, m_received.size()));
        return answer;
    }
    /// True when the server ends the connection within the time.
    bool closedWithin(std::chrono::milliseconds timeout)
    {
        bool closed = false;
        receiveUntil(
            timeout, [](const std::string &) { return false; }, &closed);
        return closed;
    }

private:
    static std::size_t answerLength(const std::string &text)
    {
        const std::size_t end = text.find("\r\n\r\n");
        if (end == std::string::npos)
            return std::string::npos;
        std::size_t body = 0;
        const std::size_t at = text.find("Content-Length: ");
        if (at != std::string::npos && at < end)
            body = std::stoul(text.substr(at + 16));
        return text.size() >= end + 4 + body ? end + 4 + body : std::string::npos;
    }

    int m_fd = -1;
    std::string m_received;
};

/// The server's end of the connection from clientPort, found among this process's descriptors
/// (the server runs here): whether the kernel holds it with TCP_NODELAY. -1 when none is found.
int serverEndNoDelay(int serverPort, int clientPort)
{
    const auto portOf = [](int fd, bool peer) {
        sockaddr_in address {};
        socklen_t size = sizeof(address);
        const int got = peer ? ::getpeername(fd, reinterpret_cast<sockaddr *>(&address), &size)
                             : ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
        return got == 0 && address.sin_family == AF_INET ? int(ntohs(address.sin_port)) : -1;
    };
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception &) {
            continue;
        }
        if (portOf(fd, false) != serverPort || portOf(fd, true) != clientPort)
            continue;
        int noDelay = 0;
        socklen_t size = sizeof(noDelay);
        if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size) != 0)
            return -1;
        return noDelay != 0 ? 1 : 0;
    }
    return -1;
}

int statusOf(const std::string &answer)
{
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

class HttpApiTransportTest : public HttpApiServerTest
{
protected:
    std::string host() const
    {
        return "Host: 127.0.0.1:" + std::to_string(server->port()) + "\r\n";
    }
    std::string ownOrigin() const
    {
        return "Origin: http://127.0.0.1:" + std::to_string(server->port()) + "\r\n";
    }
    std::string post(const std::string &headers, std::size_t length) const
    {
        return "POST /api/v1/training/templates HTTP/1.1\r\n" + headers
            + "Content-Type: application/json\r\nContent-Length: " + std::to_string(length)
            + "\r\n\r\n";
    }
};

TEST_F(HttpApiTransportTest, refusals_come_from_the_headers_before_the_body_is_sent)
{
    limits.maxBodyBytes = 64 * 1024;
    startServer();
    const std::size_t huge = std::size_t(1) << 30;
    struct Case
    {
        const char *name;
        std::string request; // headers only: no body byte is ever sent
        int status;
    };
    const std::vector<Case> cases {
        {"foreign origin", post(host() + "Origin: https://evil.example\r\n", huge), 403},
        {"foreign host", post("Host: evil.example\r\n", huge), 403},
        {"own origin, body over the limit", post(host() + ownOrigin(), huge), 413},
        {"just over the limit", post(host(), 64 * 1024 + 1), 413},
        {"waiting for 100 Continue",
            post(host() + "Origin: https://evil.example\r\nExpect: 100-continue\r\n", huge), 403},
        {"chunked body",
            "POST /api/v1/training/templates HTTP/1.1\r\n" + host()
                + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n",
            411},
        {"length that is no number",
            "POST /api/v1/training/templates HTTP/1.1\r\n" + host()
                + "Content-Type: application/json\r\nContent-Length: -1\r\n\r\n",
            400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.isOpen());
        ASSERT_TRUE(connection.send(c.request));
        const std::string answer = connection.receiveAnswer();
        EXPECT_EQ(statusOf(answer), c.status) << answer;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
        // The unread body cannot be taken for the next request: the connection ends.
        EXPECT_TRUE(connection.closedWithin(3000ms));
    }
    // A body within the limit is read and reaches the route.
    const std::string json = "[" + std::string(60 * 1024, ' ') + "1]";
    const auto accepted = client->Post("/api/v1/training/templates", json, "application/json");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 400);
    EXPECT_EQ(message(accepted), QStringLiteral("Invalid JSON format in request body"));
}

TEST_F(HttpApiTransportTest, a_post_without_length_has_no_body_and_keeps_its_connection)
{
    startServer();
    RawConnection connection(server->port());
    ASSERT_TRUE(connection.send("POST /api/v1/training/templates HTTP/1.1\r\n" + host()
        + "Content-Type: application/json\r\n\r\n"));
    const std::string first = connection.receiveAnswer();
    EXPECT_EQ(statusOf(first), 400) << first;
    EXPECT_NE(first.find("Request body is required"), std::string::npos) << first;
    ASSERT_TRUE(connection.send("GET /health HTTP/1.1\r\n" + host() + "\r\n"));
    EXPECT_EQ(statusOf(connection.receiveAnswer()), 200);
}

TEST_F(HttpApiTransportTest, a_repeated_host_or_origin_is_refused)
{
    startServer();
    const std::string own = ownOrigin();
    const std::vector<std::pair<const char *, std::string>> cases {
        {"two hosts, foreign last", host() + "Host: evil.example\r\n"},
        {"two hosts, foreign first", "Host: evil.example\r\n" + host()},
        {"the same host twice", host() + host()},
        {"two origins, foreign last", host() + own + "Origin: https://evil.example\r\n"},
        {"two origins, own last", host() + "Origin: https://evil.example\r\n" + own},
        {"host in other case", host() + "host: evil.example\r\n"},
    };
    for (const auto &[name, headers] : cases) {
        SCOPED_TRACE(name);
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.send("GET /health HTTP/1.1\r\n" + headers + "\r\n"));
        const std::string answer = connection.receiveAnswer();
        EXPECT_EQ(statusOf(answer), 400) << answer;
        EXPECT_EQ(answer.find("Access-Control-Allow-Origin"), std::string::npos);
    }
    RawConnection single(server->port());
    ASSERT_TRUE(single.send("GET /health HTTP/1.1\r\n" + host() + own + "\r\n"));
    EXPECT_EQ(statusOf(single.receiveAnswer()), 200);
}

TEST_F(HttpApiTransportTest, slow_headers_hold_no_worker_and_end_at_their_deadline)
{
    // Long enough that a request made to wait for a slow client's deadline stands out at once
    // from one answered while they drip, however slow the machine.
    limits.headerTimeout = 3000ms;
    limits.workerThreads = 2;
    startServer();
    // 50 clients each sending a header byte every 100 ms: each byte would renew a read time-out.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(slow.back()->isOpen());
        ASSERT_TRUE(slow.back()->send("G"));
    }
    std::atomic<bool> stop {false};
    std::atomic<int> rounds {0};
    std::thread drip([&] {
        while (!stop) {
            for (const auto &c : slow)
                (void)c->send("E");
            ++rounds;
            std::this_thread::sleep_for(100ms);
        }
    });
    EXPECT_TRUE(test::waitUntil([&] { return rounds >= 2; }));
    // A normal request is answered while they drip, well before their deadline.
    httplib::Client normal("127.0.0.1", server->port());
    normal.set_read_timeout(std::chrono::seconds(3));
    const auto started = SteadyClock::now();
    const auto answer = normal.Get("/health");
    const auto waited = SteadyClock::now() - started;
    std::printf("[ figure ] answered in %lld ms while 50 clients dripped\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
    EXPECT_TRUE(answer);
    EXPECT_EQ(answer ? answer->status : 0, 200);
    EXPECT_LT(waited, limits.headerTimeout / 2);
    // However long they keep sending, their headers get their time and no more.
    std::size_t ended = 0;
    for (const auto &c : slow) {
        const std::string rest = c->receiveUntil(6000ms, [](const std::string &) { return false; });
        ended += rest.rfind("HTTP/1.1 408", 0) == 0;
    }
    stop = true;
    drip.join();
    EXPECT_EQ(ended, slow.size());
}

TEST_F(HttpApiTransportTest, slow_bodies_never_stop_an_authenticated_request_from_being_answered)
{
    // Long enough that a request made to wait for a slow body's deadline stands out at once
    // from one answered beside it, however slow the machine.
    limits.bodyTimeout = 3000ms;
    const auto atOnce = limits.bodyTimeout / 2;
    startServer(BasicAuthConfig {QStringLiteral("athlete"), QStringLiteral("pw")});
    const std::string credentials
        = "Authorization: Basic " + QByteArray("athlete:pw").toBase64().toStdString() + "\r\n";
    httplib::Client normal("127.0.0.1", server->port());
    normal.set_basic_auth("athlete", "pw");
    normal.set_read_timeout(std::chrono::seconds(3));
    auto answeredAtOnce = [&] {
        for (int i = 0; i < 5; ++i) {
            const auto started = SteadyClock::now();
            const auto answer = normal.Get("/health");
            const auto waited = SteadyClock::now() - started;
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 200);
            EXPECT_LT(waited, atOnce) << "request " << i;
            std::printf("[ figure ] answered in %lld ms beside the slow bodies\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
        }
    };
    std::atomic<int> rounds {0};
    auto dripping
        = [&rounds](std::vector<std::unique_ptr<RawConnection>> &clients, std::atomic<bool> &stop) {
              rounds = 0;
              return std::thread([&clients, &stop, &rounds] {
                  while (!stop) {
                      for (const auto &c : clients)
                          (void)c->send(" ");
                      ++rounds;
                      std::this_thread::sleep_for(200ms);
                  }
              });
          };

    // As many clients as workers, each sending a POST body a byte at a time without credentials:
    // the headers are enough to refuse them, at once, and the workers stay free.
    std::vector<std::unique_ptr<RawConnection>> strangers;
    const auto sent = SteadyClock::now();
    for (int i = 0; i < limits.workerThreads; ++i) {
        strangers.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(strangers.back()->isOpen());
        ASSERT_TRUE(strangers.back()->send(post(host(), 1000)));
    }
    for (const auto &c : strangers)
        EXPECT_EQ(statusOf(c->receiveAnswer(atOnce)), 401);
    EXPECT_LT(SteadyClock::now() - sent, atOnce);
    // They go on sending while an authenticated request comes.
    std::atomic<bool> stop {false};
    std::thread drip = dripping(strangers, stop);
    EXPECT_TRUE(test::waitUntil([&] { return rounds >= 2; }));
    answeredAtOnce();
    stop = true;
    drip.join();

    // With credentials the body is read, but only for its own time: then it is cut off.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < limits.workerThreads; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(slow.back()->isOpen());
        ASSERT_TRUE(slow.back()->send(post(host() + credentials, 1000)));
    }
    stop = false;
    drip = dripping(slow, stop);
    for (const auto &c : slow) {
        const std::string answer = c->receiveAnswer(2 * limits.bodyTimeout);
        EXPECT_EQ(statusOf(answer), 400) << answer;
    }
    answeredAtOnce();
    stop = true;
    drip.join();
}

// A line that is no request gets its 400 and the connection ends: what followed it on the
// connection is not read as further requests, and no time-out answer comes after.
TEST_F(HttpApiTransportTest, a_rejected_request_line_closes_its_connection)
{
    startServer();
    const std::string valid = "GET /health HTTP/1.1\r\n" + host() + "\r\n";
    const std::vector<std::pair<const char *, std::string>> cases {
        {"unknown method", "BREW /pot HTTP/1.1\r\n"},
        {"unknown version", "GET /health HTTP/2.0\r\n"},
        {"no version", "GET /health\r\n"},
        {"a fourth part", "GET /health HTTP/1.1 more\r\n"},
        {"two spaces", "GET  /health HTTP/1.1\r\n"},
        {"no carriage return", "GET /health HTTP/1.1\n"},
    };
    for (const bool afterAnswer : {false, true}) {
        for (const auto &[name, line] : cases) {
            SCOPED_TRACE(std::string(name) + (afterAnswer ? ", after a request" : ""));
            RawConnection connection(server->port());
            // Pipelined behind a good request, it is met by the worker rather than the wait.
            ASSERT_TRUE(connection.send(
                (afterAnswer ? valid : std::string()) + line + host() + "\r\n" + valid));
            if (afterAnswer) {
                EXPECT_EQ(statusOf(connection.receiveAnswer()), 200);
            }
            const std::string answer = connection.receiveAnswer();
            EXPECT_EQ(statusOf(answer), 400) << answer;
            EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
            EXPECT_NE(answer.find("nothing was done"), std::string::npos) << answer;
            bool closed = false;
            const std::string after = connection.receiveUntil(
                8000ms, [](const std::string &) { return false; }, &closed);
            EXPECT_TRUE(closed);
            EXPECT_TRUE(after.empty()) << after;
        }
    }
    RawConnection fine(server->port());
    ASSERT_TRUE(fine.send(valid));
    EXPECT_EQ(statusOf(fine.receiveAnswer()), 200);
}

// A head the parser refuses after its request line (a header line too long for it, a target too
// long, a range it cannot read) is answered and ends the connection: a request hidden in the
// rest of it, or in a body left unread, is never served.
TEST_F(HttpApiTransportTest, a_refused_head_closes_its_connection_and_hides_no_request)
{
    services.sportTypes = [] { return Result<ValueMap>(ValueMap {{"garmin", "running"}}); };
    startServer();
    const std::string hidden = "GET /api/v1/sport-types HTTP/1.1\r\n" + host() + "\r\n";
    const std::string longLine = std::string(9000, 'a');
    struct Case
    {
        const char *name;
        std::string request;
        bool saysWhy = false; // refused before it is read, with a body that says so
    };
    const std::vector<Case> cases {
        {"header line over 8 KB",
            "GET /health HTTP/1.1\r\n" + host() + "X-Padding: " + longLine + "\r\n" + hidden, true},
        {"header line over 8 KB, pipelined behind a good request",
            "GET /health HTTP/1.1\r\n" + host() + "\r\nGET /health HTTP/1.1\r\n" + host()
                + "X-Padding: " + longLine + "\r\n" + hidden,
            true},
        {"target over 8 KB", "GET /" + longLine + " HTTP/1.1\r\n" + host() + "\r\n" + hidden},
        {"unreadable range with a body",
            "POST /api/v1/training/templates HTTP/1.1\r\n" + host()
                + "Content-Type: application/json\r\nRange: bytes=9-1\r\nContent-Length: "
                + std::to_string(hidden.size()) + "\r\n\r\n" + hidden},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.send(c.request));
        bool closed = false;
        const std::string all = connection.receiveUntil(
            8000ms, [](const std::string &) { return false; }, &closed);
        EXPECT_TRUE(closed);
        EXPECT_EQ(all.find("garmin"), std::string::npos) << all;
        const std::size_t refused = all.find("HTTP/1.1 4");
        ASSERT_NE(refused, std::string::npos) << all;
        // The refusal is the last answer on the connection.
        EXPECT_EQ(all.find("HTTP/1.1 ", refused + 1), std::string::npos) << all;
        if (c.saysWhy) {
            EXPECT_NE(all.find("nothing was done", refused), std::string::npos) << all;
        }
    }
}

// With the waiting room full of one client's silent connections, another client's request is
// answered: the full room gives up the silent-longest connection of the client holding most of
// it, never the newcomer of a client with a fair share.
TEST_F(
    HttpApiTransportTest, a_full_waiting_room_gives_up_the_slowest_connection_of_its_largest_client)
{
    limits.maxWaitingConnections = 8;
    limits.headerTimeout = 20000ms;
    startServer();
    std::vector<std::unique_ptr<RawConnection>> crowd;
    for (std::size_t i = 0; i < limits.maxWaitingConnections; ++i) {
        crowd.push_back(std::make_unique<RawConnection>(server->port(), "127.0.0.3"));
        ASSERT_TRUE(crowd.back()->isOpen());
    }
    // All but the first have sent something since.
    for (std::size_t i = 1; i < crowd.size(); ++i)
        ASSERT_TRUE(crowd[i]->send("G"));

    // Two other clients, whose kept-alive connections then wait in the room too.
    std::vector<std::unique_ptr<RawConnection>> others;
    for (const char *from : {"127.0.0.2", "127.0.0.4"}) {
        SCOPED_TRACE(from);
        others.push_back(std::make_unique<RawConnection>(server->port(), from));
        ASSERT_TRUE(others.back()->isOpen());
        ASSERT_TRUE(others.back()->send("GET /health HTTP/1.1\r\n" + host() + "\r\n"));
        const std::string answer = others.back()->receiveAnswer(5000ms);
        EXPECT_EQ(statusOf(answer), 200) << answer;
    }
    // The first of the crowd, silent longest, went first; the second then (all had sent once).
    EXPECT_TRUE(crowd[0]->closedWithin(5000ms));
    EXPECT_TRUE(crowd[1]->closedWithin(5000ms));
    // The others still wait for the rest of their request, and are answered.
    for (std::size_t i = 2; i < crowd.size(); ++i) {
        ASSERT_TRUE(crowd[i]->send("ET /health HTTP/1.1\r\n" + host() + "\r\n"));
        EXPECT_EQ(statusOf(crowd[i]->receiveAnswer(5000ms)), 200) << "connection " << i;
    }
}

// Clients that stall the server, each group from an address of its own, for a fixed time and
// then by themselves: each connection sends `opening`, then one byte every 100 ms, and is opened
// again whenever the server ends it.
class StallingClients
{
public:
    StallingClients(int port, const char *from, std::size_t count, std::string opening)
        : m_port(port), m_from(from), m_opening(std::move(opening)), m_fds(count, -1)
    {
    }
    ~StallingClients()
    {
        for (int fd : m_fds)
            if (fd >= 0)
                ::close(fd);
    }
    void runUntil(SteadyClock::time_point end)
    {
        auto nextDrip = SteadyClock::now();
        while (SteadyClock::now() < end) {
            for (int &fd : m_fds)
                if (fd < 0)
                    fd = open();
            std::vector<pollfd> polled;
            for (int fd : m_fds)
                polled.push_back({fd, POLLIN, 0});
            ::poll(polled.data(), polled.size(), 20);
            for (std::size_t i = 0; i < m_fds.size(); ++i)
                if (m_fds[i] >= 0 && polled[i].revents) {
                    char chunk[4096];
                    const ssize_t n = ::recv(m_fds[i], chunk, sizeof(chunk), MSG_DONTWAIT);
                    if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) {
                        ::close(m_fds[i]);
                        m_fds[i] = -1;
                        ++reopened;
                    }
                }
            if (SteadyClock::now() >= nextDrip) {
                nextDrip += 100ms;
                for (int fd : m_fds)
                    if (fd >= 0)
                        (void)::send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                ++drips;
            }
        }
    }
    std::atomic<std::size_t> reopened {0}; // the connections the server ended
    std::atomic<std::size_t> drips {0}; // the rounds of a byte on every connection

private:
    int open() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source {};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, m_from, &source.sin_addr);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(m_port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&source), sizeof(source)) != 0
            || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return -1;
        }
        (void)::send(fd, m_opening.data(), m_opening.size(), MSG_NOSIGNAL);
        return fd;
    }

    int m_port;
    const char *m_from;
    std::string m_opening;
    std::vector<int> m_fds;
};

std::size_t threadCount()
{
    std::size_t n = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
        n += entry.is_directory();
    return n;
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// 64 clients with valid credentials sending their bodies a byte at a time and 600 clients
// dripping their headers and connecting again whenever they are closed, beside 50 clients
// asking one request after another, for ten seconds. Every honest request is answered, none
// waits for a slow client's time-out, and the server's threads and memory stay as they were.
// A request that waited for a slow body would be answered only after the server cut that body
// off, so the check counts the honest requests during which a cut-off came. The latencies are
// printed; their aim (the slowest under 250 ms) is a figure, not a check.
TEST_F(HttpApiTransportTest, honest_clients_are_answered_while_others_stall_the_server)
{
    startServer(BasicAuthConfig {QStringLiteral("athlete"), QStringLiteral("pw")});
    const std::string credentials
        = "Authorization: Basic " + QByteArray("athlete:pw").toBase64().toStdString() + "\r\n";
    StallingClients bodies(server->port(), "127.0.0.3", 64, post(host() + credentials, 1000));
    StallingClients drips(server->port(), "127.0.0.4", 600, "GET /health HTTP/1.1\r\n");
    const std::size_t threadsBefore = threadCount();
    const long residentBefore = residentKb();

    const auto start = SteadyClock::now();
    const auto end = start + 10s;
    std::thread bodyThread([&] { bodies.runUntil(end); });
    std::thread dripThread([&] { drips.runUntil(end); });
    // The load is under way before the honest clients come.
    EXPECT_TRUE(test::waitUntil([&] { return bodies.drips >= 2 && drips.drips >= 2; }));

    constexpr int kHonest = 50;
    std::vector<std::vector<double>> latencies(kHonest);
    std::atomic<int> failed {0};
    std::atomic<int> spanningACutOff {0};
    std::vector<std::thread> honest;
    for (int i = 0; i < kHonest; ++i)
        honest.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", server->port());
            c.set_basic_auth("athlete", "pw");
            c.set_connection_timeout(std::chrono::seconds(10));
            c.set_read_timeout(std::chrono::seconds(10));
            while (SteadyClock::now() < end) {
                const auto asked = SteadyClock::now();
                const std::size_t cutBefore = bodies.reopened.load();
                const auto answer = c.Get("/health");
                spanningACutOff += bodies.reopened.load() != cutBefore;
                latencies[i].push_back(
                    std::chrono::duration<double, std::milli>(SteadyClock::now() - asked).count());
                if (!answer || answer->status != 200)
                    ++failed;
                std::this_thread::sleep_for(20ms);
            }
        });
    const std::size_t threadsDuring = threadCount() - kHonest - 2;
    for (auto &t : honest)
        t.join();
    bodyThread.join();
    dripThread.join();

    std::vector<double> all;
    for (const auto &l : latencies) {
        EXPECT_FALSE(l.empty());
        all.insert(all.end(), l.begin(), l.end());
    }
    ASSERT_FALSE(all.empty());
    std::sort(all.begin(), all.end());
    const double slowest = all.back();
    std::printf("[ load ] %zu honest requests, median %.1f ms, 99th %.1f ms, slowest %.1f ms "
                "(aim: under 250 ms); slow bodies reopened %zu, drips reopened %zu; threads "
                "%zu -> %zu, resident %ld -> %ld kB\n",
        all.size(), all[all.size() / 2], all[all.size() * 99 / 100], slowest,
        bodies.reopened.load(), drips.reopened.load(), threadsBefore, threadsDuring, residentBefore,
        residentKb());
    std::printf("[ load ] %d of %zu honest requests were under way when a slow body was cut off\n",
        spanningACutOff.load(), all.size());
    EXPECT_EQ(failed.load(), 0);
    // The slow bodies were cut off while the honest clients asked: they had something to wait
    // for. Requests that waited would each see a cut-off before their answer; requests that did
    // not are under way at one only by chance, in the few moments the cut-offs take.
    EXPECT_GT(bodies.reopened.load(), 0u);
    EXPECT_LT(std::size_t(spanningACutOff.load()) * 4, all.size());
    // Nor could a client that waited a time-out for each answer have many answers.
    const std::size_t ifEachWaited
        = std::size_t((end - start) / std::min(limits.bodyTimeout, limits.headerTimeout)) + 1;
    for (const auto &l : latencies)
        EXPECT_GT(l.size(), 4 * ifEachWaited);
    // 664 stalling connections would need hundreds of threads if each held one; the server's
    // own stay as they were, while the process's pools may start a few of theirs on a busy
    // machine, bounded by their size.
    constexpr std::size_t kPoolsMayStart = 16;
    EXPECT_LE(threadsDuring, threadsBefore + kPoolsMayStart);
    EXPECT_LE(threadCount(), threadsBefore + kPoolsMayStart);
    EXPECT_LT(residentKb(), residentBefore + 64 * 1024);
}

TEST_F(HttpApiTransportTest, one_connection_carries_many_requests_without_delay)
{
    startServer();
    // An answer goes out as its headers and then its body: with Nagle's algorithm on the
    // server's end, the body waits for the client's delayed acknowledgement of the headers,
    // about 40 ms a request. The kernel says whether it is off on that end.
    RawConnection connection(server->port());
    ASSERT_TRUE(connection.send("GET /health HTTP/1.1\r\n" + host() + "\r\n"));
    ASSERT_EQ(statusOf(connection.receiveAnswer()), 200);
    EXPECT_EQ(serverEndNoDelay(server->port(), connection.localPort()), 1)
        << "the server's end of the connection waits for acknowledgements (or was not found)";

    // Twenty sequential requests on one connection; their time is a figure only.
    client->set_keep_alive(true);
    const auto started = SteadyClock::now();
    for (int i = 0; i < 20; ++i) {
        const auto r = client->Get("/health");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
    }
    std::printf("[ figure ] twenty requests on one connection: %lld ms\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - started)
                .count()));

    // More requests than the library's default of five per connection, on one socket.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(connection.send("GET /health HTTP/1.1\r\n" + host() + "\r\n"));
        const std::string answer = connection.receiveAnswer();
        ASSERT_EQ(statusOf(answer), 200) << answer;
        EXPECT_EQ(answer.find("Connection: close"), std::string::npos);
    }
    // Two requests sent at once are answered in turn.
    ASSERT_TRUE(connection.send(
        "GET /health HTTP/1.1\r\n" + host() + "\r\nGET /nowhere HTTP/1.1\r\n" + host() + "\r\n"));
    EXPECT_EQ(statusOf(connection.receiveAnswer()), 200);
    EXPECT_EQ(statusOf(connection.receiveAnswer()), 404);
}

TEST_F(HttpApiTransportTest, idle_connections_end_and_a_stop_ends_the_waiting_ones)
{
    limits.headerTimeout = 300ms;
    limits.keepAliveTimeout = 300ms;
    startServer();
    RawConnection silent(server->port());
    EXPECT_TRUE(silent.closedWithin(2000ms));
    RawConnection kept(server->port());
    ASSERT_TRUE(kept.send("GET /health HTTP/1.1\r\n" + host() + "\r\n"));
    EXPECT_EQ(statusOf(kept.receiveAnswer()), 200);
    EXPECT_TRUE(kept.closedWithin(2000ms));

    RawConnection waiting(server->port());
    ASSERT_TRUE(waiting.send("GET /health HTTP/1.1\r\n"));
    server->stop();
    EXPECT_TRUE(waiting.closedWithin(1000ms));
}

} // namespace
} // namespace velmora::test
