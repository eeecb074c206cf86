#include "query/engine/http_api/guarded_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace velmora {

using SteadyClock = std::chrono::steady_clock;

namespace {

// Set by a handler on the worker thread that runs it.
thread_local bool t_closeAfterAnswer = false;
// Set when the library hands a request to the routes; a request it answers itself before that
// (a head it cannot parse, a range it cannot read) leaves unread bytes that are no request.
thread_local bool t_routed = false;

// What a refused connection may still send before it is closed, so that the client reads the
// answer instead of a reset.
constexpr std::size_t kMaxDrainBytes = 8 * 1024 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(2);

int millisecondsUntil(SteadyClock::time_point until)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now()).count();
    return int(std::clamp<long long>(left, 0, 1000 * 1000));
}

// Waits until the socket is ready for `events`, at most until the earlier of the deadline and
// one I/O time-out from now.
bool waitReady(
    int fd, short events, SteadyClock::time_point deadline, std::chrono::milliseconds ioTimeout)
{
    const auto until = std::min(deadline, SteadyClock::now() + ioTimeout);
    for (;;) {
        pollfd p {fd, events, 0};
        const int n = ::poll(&p, 1, millisecondsUntil(until));
        if (n > 0)
            return true; // also on hang-up or error: the next call reports it
        if (n == 0 && SteadyClock::now() >= until)
            return false;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

void address(int fd, bool peer, std::string &ip, int &port)
{
    sockaddr_storage storage {};
    socklen_t length = sizeof(storage);
    auto *sa = reinterpret_cast<sockaddr *>(&storage);
    if ((peer ? ::getpeername(fd, sa, &length) : ::getsockname(fd, sa, &length)) != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(&storage);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text));
        port = ntohs(in->sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto *in = reinterpret_cast<const sockaddr_in6 *>(&storage);
        ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof(text));
        port = ntohs(in->sin6_port);
    }
    ip = text;
}

// The library's own test of a request line: "<method> <target> HTTP/1.x" ended by CRLF, with a
// method it knows. A line it refuses is answered there, but what follows it on the connection
// would be read as further requests.
bool isAcceptableRequestLine(std::string_view rest)
{
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos || end == 0 || rest[end - 1] != '\r')
        return false;
    const std::string_view line = rest.substr(0, end - 1);
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos
        || second == first + 1 || first == 0)
        return false;
    static constexpr std::string_view methods[]
        = {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI"};
    const std::string_view method = line.substr(0, first);
    const std::string_view version = line.substr(second + 1);
    return std::find(std::begin(methods), std::end(methods), method) != std::end(methods)
        && (version == "HTTP/1.1" || version == "HTTP/1.0");
}

/// A connection's socket for the library's parser: first what the header wait already
/// received, then the socket, every wait bounded by the request's deadline.
class ConnectionStream final : public httplib::Stream
{
public:
    ConnectionStream(int fd, std::string &buffer, std::size_t &position,
        SteadyClock::time_point deadline, SteadyClock::time_point readDeadline,
        std::chrono::milliseconds ioTimeout)
        : m_fd(fd), m_buffer(buffer), m_position(position), m_deadline(deadline),
          m_readDeadline(std::min(deadline, readDeadline)), m_ioTimeout(ioTimeout)
    {
    }

    using httplib::Stream::write;

    bool is_readable() const override
    {
        return m_position < m_buffer.size() || waitReady(m_fd, POLLIN, m_readDeadline, m_ioTimeout);
    }
    bool is_writable() const override { return waitReady(m_fd, POLLOUT, m_deadline, m_ioTimeout); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_position < m_buffer.size()) {
            const std::size_t n = std::min(size, m_buffer.size() - m_position);
            std::memcpy(ptr, m_buffer.data() + m_position, n);
            m_position += n;
            return ssize_t(n);
        }
        for (;;) {
            const ssize_t n = ::recv(m_fd, ptr, size, MSG_DONTWAIT);
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK)
                || !waitReady(m_fd, POLLIN, m_readDeadline, m_ioTimeout))
                return -1;
        }
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        for (;;) {
            const ssize_t n = ::send(m_fd, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK)
                || !waitReady(m_fd, POLLOUT, m_deadline, m_ioTimeout))
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        address(m_fd, true, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        address(m_fd, false, ip, port);
    }
    socket_t socket() const override { return m_fd; }

private:
    int m_fd;
    std::string &m_buffer;
    std::size_t &m_position;
    SteadyClock::time_point m_deadline;
    SteadyClock::time_point m_readDeadline; // the body's: reads end there, the answer may go on
    std::chrono::milliseconds m_ioTimeout;
};

/// Runs each accepted connection's task at once on the accepting thread: the task only hands
/// the socket to the header wait.
class InlineTaskQueue final : public httplib::TaskQueue
{
public:
    explicit InlineTaskQueue(std::function<void()> onShutdown) : m_onShutdown(std::move(onShutdown))
    {
    }
    ~InlineTaskQueue() override { shutdown(); }
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override
    {
        if (auto done = std::exchange(m_onShutdown, nullptr))
            done();
    }

private:
    std::function<void()> m_onShutdown;
};

// A header line the library's parser refuses: it answers 400 and would read the lines after
// it as the next request.
bool hasOverlongHeaderLine(std::string_view head)
{
    std::size_t start = head.find('\n');
    while (start != std::string_view::npos && start + 1 < head.size()) {
        const std::size_t end = head.find('\n', start + 1);
        const std::size_t length
            = (end == std::string_view::npos ? head.size() : end + 1) - (start + 1);
        if (length > CPPHTTPLIB_HEADER_MAX_LENGTH)
            return true;
        start = end;
    }
    return false;
}

// An answer sent before any handler runs, said in the API's error form so that a client reads
// why nothing was done; the connection ends after it.
std::string refusal(int status, const std::string &reason, const std::string &message)
{
    const std::string body = "{\"statusCode\":" + std::to_string(status) + ",\"error\":\"" + reason
        + "\",\"message\":\"" + message + "\"}";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason
        + "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Length of the header block at the start of `rest` (its blank line included); 0 while it is
// incomplete.
std::size_t headBlockLength(std::string_view rest)
{
    const std::size_t crlf = rest.find("\r\n\r\n");
    const std::size_t lf = rest.find("\n\n");
    if (crlf == std::string_view::npos && lf == std::string_view::npos)
        return 0;
    return crlf < lf ? crlf + 4 : lf + 2;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The method, path and headers of a complete header block, for the header screen.
httplib::Request parseHead(std::string_view head)
{
    httplib::Request req;
    std::size_t at = head.find('\n');
    const std::string_view line = head.substr(0, at);
    const std::size_t first = line.find(' ');
    const std::size_t second = line.find(' ', first + 1);
    req.method = std::string(line.substr(0, first));
    req.target = std::string(line.substr(first + 1, second - first - 1));
    req.path = req.target.substr(0, req.target.find('?'));
    while (at != std::string_view::npos && at + 1 < head.size()) {
        const std::size_t next = head.find('\n', at + 1);
        const std::string_view header = head.substr(at + 1, next - at - 1);
        const std::size_t colon = header.find(':');
        if (colon != std::string_view::npos)
            req.headers.emplace(std::string(trimmed(header.substr(0, colon))),
                std::string(trimmed(header.substr(colon + 1))));
        at = next;
    }
    return req;
}

std::optional<std::size_t> contentLength(const httplib::Request &req)
{
    if (req.get_header_value_count("Content-Length") != 1)
        return std::nullopt;
    const std::string text = req.get_header_value("Content-Length");
    if (text.empty() || text.size() > 18
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::size_t(std::stoull(text));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(uchar(x)) == std::tolower(uchar(y));
    });
}

} // namespace

struct GuardedHttpServer::Connection
{
    int fd = -1;
    std::string peer; // the client's address: its connections share one part of the room
    int peerPort = 0;
    SteadyClock::time_point lastHeard; // the last byte received, or the last answer sent
    std::string buffer; // received; the parser has read it up to `position`
    std::size_t position = 0;
    SteadyClock::time_point deadline;
    std::size_t requests = 0;
    bool closeAfterAnswer = false;
    // The request at `position` waits here for its body: its headers and body are this long.
    std::size_t awaitedBytes = 0;
    bool checkHeaders = false; // came back with a complete request's headers already received
    // The answer is sent and the write side shut: what the client still sends is dropped.
    bool draining = false;
    std::size_t drainedBytes = 0;

    ~Connection()
    {
        if (fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }
    std::size_t buffered() const { return buffer.size() - position; }
    void compact()
    {
        buffer.erase(0, position);
        position = 0;
    }
    bool hasCompleteHeaders() const
    {
        const std::string_view rest = std::string_view(buffer).substr(position);
        return rest.find("\r\n\r\n") != std::string_view::npos
            || rest.find("\n\n") != std::string_view::npos;
    }
    void sendBestEffort(std::string_view text) const
    {
        (void)::send(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
};

/// The header wait (one thread polling every connection that has no complete request yet) and
/// the workers that answer complete requests.
class GuardedHttpServer::Dispatcher
{
public:
    explicit Dispatcher(GuardedHttpServer &server) : m_server(server), m_limits(server.m_limits)
    {
        m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        m_waiter = std::thread([this] { waitLoop(); });
        for (int i = 0; i < std::max(1, m_limits.workerThreads); ++i)
            m_workers.emplace_back([this] { workLoop(); });
    }

    ~Dispatcher()
    {
        shutdown();
        ::close(m_wake);
    }

    void add(int fd)
    {
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->deadline = SteadyClock::now() + m_limits.headerTimeout;
        connection->lastHeard = SteadyClock::now();
        address(fd, true, connection->peer, connection->peerPort);
        // Answers are written as headers and body: without this the body waits for the
        // client's delayed acknowledgement of the headers, about 40 ms on every request.
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        toWaiter(std::move(connection));
    }

    void shutdown()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_stopping = true;
            // Requests under way end at their next read or write.
            for (int fd : m_active)
                ::shutdown(fd, SHUT_RDWR);
        }
        wake();
        m_readyChanged.notify_all();
        if (m_waiter.joinable())
            m_waiter.join();
        for (auto &worker : m_workers)
            if (worker.joinable())
                worker.join();
        std::lock_guard lock(m_mutex);
        m_incoming.clear();
        m_ready.clear();
    }

private:
    enum class Next { wait, serve, close };

    void wake()
    {
        const uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof(one));
    }

    void toWaiter(std::unique_ptr<Connection> connection)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_incoming.push_back(std::move(connection));
        }
        wake();
    }

    void toWorkers(std::unique_ptr<Connection> connection)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_ready.push_back(std::move(connection));
        }
        m_readyChanged.notify_one();
    }

    Next receive(Connection &c, SteadyClock::time_point now)
    {
        char chunk[16 * 1024];
        if (c.draining) {
            for (;;) {
                const ssize_t n = ::recv(c.fd, chunk, sizeof(chunk), MSG_DONTWAIT);
                if (n > 0) {
                    c.drainedBytes += std::size_t(n);
                    if (c.drainedBytes > kMaxDrainBytes)
                        return Next::close;
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Next::wait
                                                                          : Next::close;
            }
        }
        const bool wasEmpty = c.buffered() == 0;
        // A body is read up to its end only: what follows is the next request's.
        const std::size_t room = c.awaitedBytes > 0
            ? c.awaitedBytes - std::min(c.buffered(), c.awaitedBytes)
            : m_limits.maxHeaderBytes + 1 - std::min(c.buffered(), m_limits.maxHeaderBytes);
        if (room == 0)
            return Next::serve;
        const ssize_t n = ::recv(c.fd, chunk, std::min(sizeof(chunk), room), MSG_DONTWAIT);
        if (n == 0)
            return Next::close;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Next::wait
                                                                             : Next::close;
        c.buffer.append(chunk, std::size_t(n));
        c.lastHeard = now;
        // A keep-alive request's headers get their own time from their first byte.
        if (wasEmpty && c.requests > 0)
            c.deadline = now + m_limits.headerTimeout;
        if (c.awaitedBytes > 0)
            return c.buffered() >= c.awaitedBytes ? Next::serve : Next::wait;
        if (c.hasCompleteHeaders())
            return headersReceived(c, now);
        if (c.buffered() > m_limits.maxHeaderBytes) {
            c.sendBestEffort(refusal(431, "Request Header Fields Too Large",
                "The request's headers are larger than " + std::to_string(m_limits.maxHeaderBytes)
                    + " bytes; the request was not read and nothing was done."));
            return Next::close;
        }
        return Next::wait;
    }

    // A request's headers are in: a line that is no request ends the connection; a body the
    // request may send is received here, so that no worker waits for it.
    Next headersReceived(Connection &c, SteadyClock::time_point now)
    {
        const std::string_view rest = std::string_view(c.buffer).substr(c.position);
        const std::size_t head = headBlockLength(rest);
        const bool requestLine = isAcceptableRequestLine(rest);
        if (!requestLine || hasOverlongHeaderLine(rest.substr(0, head))) {
            // Nothing after a line that is no request is read as one: the answer goes, the
            // connection ends once the client has taken it.
            c.sendBestEffort(refusal(400, "Bad Request",
                requestLine
                    ? "A header line is longer than " + std::to_string(CPPHTTPLIB_HEADER_MAX_LENGTH)
                        + " bytes; the request was not read and nothing was done."
                    : "The first line is no HTTP request; it was not read and nothing "
                      "was done."));
            drainThenClose(c, now);
            return Next::wait;
        }
        httplib::Request req = parseHead(rest.substr(0, head));
        req.remote_addr = c.peer;
        req.remote_port = c.peerPort;
        const std::optional<std::size_t> body = contentLength(req);
        // No body, one the worker refuses, or one of chunks: the worker has it as before.
        if (!body || *body == 0 || *body > m_limits.maxBodyBytes
            || req.has_header("Transfer-Encoding")
            || (m_server.m_headerScreen && m_server.m_headerScreen(req)))
            return Next::serve;
        std::size_t headLength = head;
        if (equalsIgnoringCase(req.get_header_value("Expect"), "100-continue")) {
            c.sendBestEffort("HTTP/1.1 100 Continue\r\n\r\n");
            // Answered here: the worker must not send it again once the body is in.
            headLength -= eraseHeader(c, head, "expect");
        }
        c.awaitedBytes = headLength + *body;
        c.deadline = now + m_limits.bodyTimeout;
        return c.buffered() >= c.awaitedBytes ? Next::serve : Next::wait;
    }

    // Removes the header's lines from the header block of `head` bytes at the connection's
    // position; the bytes removed.
    static std::size_t eraseHeader(Connection &c, std::size_t head, std::string_view lowerName)
    {
        std::size_t removed = 0;
        std::size_t at = c.buffer.find('\n', c.position);
        while (at != std::string::npos && at + 1 < c.position + head - removed) {
            const std::size_t start = at + 1;
            const std::size_t end = c.buffer.find('\n', start);
            const std::string_view line = std::string_view(c.buffer).substr(start, end - start);
            const std::size_t colon = line.find(':');
            if (colon != std::string_view::npos
                && equalsIgnoringCase(trimmed(line.substr(0, colon)), lowerName)) {
                c.buffer.erase(start, end - start + 1);
                removed += end - start + 1;
                continue;
            }
            at = end;
        }
        return removed;
    }

    static void drainThenClose(Connection &c, SteadyClock::time_point now)
    {
        c.draining = true;
        c.buffer.clear();
        c.position = 0;
        ::shutdown(c.fd, SHUT_WR);
        c.deadline = now + kDrainTime;
    }

    // The room is full: the client holding most of it gives up the connection it has been
    // silent on longest, so that one client's many slow connections cannot crowd out the rest.
    static void makeRoom(
        std::vector<std::unique_ptr<Connection>> &waiting, const std::string &newcomer)
    {
        std::map<std::string_view, std::size_t> held;
        for (const auto &c : waiting)
            ++held[c->peer];
        std::string_view most = newcomer;
        std::size_t mostHeld = held[newcomer];
        for (const auto &[peer, count] : held)
            if (count > mostHeld) {
                most = peer;
                mostHeld = count;
            }
        auto slowest = waiting.end();
        for (auto it = waiting.begin(); it != waiting.end(); ++it)
            if ((*it)->peer == most
                && (slowest == waiting.end() || (*it)->lastHeard < (*slowest)->lastHeard))
                slowest = it;
        if (slowest == waiting.end())
            slowest = waiting.begin();
        waiting.erase(slowest);
    }

    void waitLoop()
    {
        std::vector<std::unique_ptr<Connection>> waiting;
        std::vector<pollfd> polled;
        for (;;) {
            bool wakeSoon = false; // a connection came back with its next request's headers
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    break;
                for (auto &c : m_incoming) {
                    while (!waiting.empty() && waiting.size() >= m_limits.maxWaitingConnections)
                        makeRoom(waiting, c->peer);
                    c->checkHeaders = !c->draining && c->hasCompleteHeaders();
                    if (c->checkHeaders)
                        wakeSoon = true;
                    waiting.push_back(std::move(c));
                }
                m_incoming.clear();
            }
            polled.clear();
            polled.push_back({m_wake, POLLIN, 0});
            auto next = SteadyClock::now() + std::chrono::seconds(1);
            for (const auto &c : waiting) {
                polled.push_back({c->fd, POLLIN, 0});
                next = std::min(next, c->deadline);
            }
            const int n
                = ::poll(polled.data(), polled.size(), wakeSoon ? 0 : millisecondsUntil(next));
            if (n < 0 && errno != EINTR)
                break;
            if (polled[0].revents) {
                uint64_t count = 0;
                (void)!::read(m_wake, &count, sizeof(count));
            }
            const auto now = SteadyClock::now();
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                Connection &c = *waiting[i];
                Next step = polled[i + 1].revents ? receive(c, now) : Next::wait;
                if (step == Next::wait && std::exchange(c.checkHeaders, false))
                    step = headersReceived(c, now);
                if (step == Next::wait && now >= c.deadline && c.awaitedBytes > 0) {
                    // The body stalled: the worker answers with what came.
                    step = Next::serve;
                }
                if (step == Next::wait && now >= c.deadline) {
                    // Headers begun and not finished in time; an idle connection just ends.
                    if (!c.draining && c.buffered() > 0)
                        c.sendBestEffort("HTTP/1.1 408 Request Timeout\r\n"
                                         "Connection: close\r\nContent-Length: 0\r\n\r\n");
                    step = Next::close;
                }
                if (step == Next::serve)
                    toWorkers(std::move(waiting[i]));
                else if (step == Next::close)
                    waiting[i].reset();
            }
            std::erase(waiting, nullptr);
        }
    }

    void workLoop()
    {
        for (;;) {
            std::unique_ptr<Connection> c;
            {
                std::unique_lock lock(m_mutex);
                m_readyChanged.wait(lock, [this] { return m_stopping || !m_ready.empty(); });
                if (m_stopping)
                    return;
                // The client with the fewest requests on the workers goes first, so that one
                // client's many requests take no more than its share of them.
                const auto busy = [this](const std::string &peer) {
                    const auto found = m_busy.find(peer);
                    return found == m_busy.end() ? 0 : found->second;
                };
                auto pick = m_ready.begin();
                for (auto it = m_ready.begin(); it != m_ready.end(); ++it)
                    if (busy((*it)->peer) < busy((*pick)->peer))
                        pick = it;
                c = std::move(*pick);
                m_ready.erase(pick);
                m_active.insert(c->fd);
                ++m_busy[c->peer];
            }
            bool keepOpen = true;
            // One request, then back to the wait: a pipelined request's body may still be on
            // its way.
            if (keepOpen && c->hasCompleteHeaders()) {
                const std::string_view rest = std::string_view(c->buffer).substr(c->position);
                if (!isAcceptableRequestLine(rest)
                    || hasOverlongHeaderLine(rest.substr(0, headBlockLength(rest)))) {
                    c->sendBestEffort("HTTP/1.1 400 Bad Request\r\n"
                                      "Connection: close\r\nContent-Length: 0\r\n\r\n");
                    c->closeAfterAnswer = true;
                    keepOpen = false;
                } else {
                    const bool last
                        = ++c->requests >= m_limits.maxRequestsPerConnection || stopping();
                    keepOpen = m_server.serveRequest(*c, last);
                }
                c->awaitedBytes = 0;
            }
            {
                std::lock_guard lock(m_mutex);
                m_active.erase(c->fd);
                if (--m_busy[c->peer] == 0)
                    m_busy.erase(c->peer);
            }
            c->lastHeard = SteadyClock::now();
            if (keepOpen) {
                c->deadline = SteadyClock::now()
                    + (c->buffered() > 0 ? m_limits.headerTimeout : m_limits.keepAliveTimeout);
                toWaiter(std::move(c));
            } else if (c->closeAfterAnswer) {
                c->draining = true;
                ::shutdown(c->fd, SHUT_WR);
                c->deadline = SteadyClock::now() + kDrainTime;
                toWaiter(std::move(c));
            }
        }
    }

    bool stopping()
    {
        std::lock_guard lock(m_mutex);
        return m_stopping;
    }

    GuardedHttpServer &m_server;
    const HttpConnectionLimits m_limits;
    int m_wake = -1;
    std::thread m_waiter;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_readyChanged;
    bool m_stopping = false;
    std::vector<std::unique_ptr<Connection>> m_incoming;
    std::deque<std::unique_ptr<Connection>> m_ready;
    std::set<int> m_active;
    std::map<std::string, int> m_busy; // requests on the workers, by client address
};

GuardedHttpServer::GuardedHttpServer(HttpConnectionLimits limits) : m_limits(limits)
{
    setPreRoutingHandler(nullptr);
    // Called by the library when it starts listening; the queue's end stops the threads.
    new_task_queue = [this] {
        auto dispatcher = std::make_shared<Dispatcher>(*this);
        {
            std::lock_guard lock(m_dispatcherMutex);
            m_dispatcher = dispatcher;
        }
        return new InlineTaskQueue([this, dispatcher] {
            dispatcher->shutdown();
            std::lock_guard lock(m_dispatcherMutex);
            m_dispatcher.reset();
        });
    };
}

GuardedHttpServer::~GuardedHttpServer()
{
    if (auto dispatcher = currentDispatcher())
        dispatcher->shutdown();
}

std::shared_ptr<GuardedHttpServer::Dispatcher> GuardedHttpServer::currentDispatcher()
{
    std::lock_guard lock(m_dispatcherMutex);
    return m_dispatcher;
}

bool GuardedHttpServer::raiseListenBacklog()
{
    const socket_t sock = svr_sock_;
    // A second listen on a listening socket only changes its backlog.
    return sock != INVALID_SOCKET && ::listen(sock, m_limits.listenBacklog) == 0;
}

void GuardedHttpServer::setPreRoutingHandler(HandlerWithResponse handler)
{
    set_pre_routing_handler(
        [handler = std::move(handler)](const httplib::Request &req, httplib::Response &res) {
            t_routed = true;
            return handler ? handler(req, res) : HandlerResponse::Unhandled;
        });
}

void GuardedHttpServer::closeConnectionAfterAnswer()
{
    t_closeAfterAnswer = true;
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock)
{
    if (auto dispatcher = currentDispatcher()) {
        dispatcher->add(sock);
        return true;
    }
    ::close(sock);
    return false;
}

bool GuardedHttpServer::serveRequest(Connection &connection, bool lastRequest)
{
    const auto now = SteadyClock::now();
    // The wait received the body, or gave up on it: the worker reads no more than came.
    ConnectionStream stream(connection.fd, connection.buffer, connection.position,
        now + m_limits.requestTimeout,
        connection.awaitedBytes > 0 ? now : now + m_limits.bodyTimeout, m_limits.ioTimeout);
    t_closeAfterAnswer = false;
    t_routed = false;
    bool closedByClient = false;
    const bool answered = process_request(stream, lastRequest, closedByClient, nullptr);
    connection.closeAfterAnswer
        = std::exchange(t_closeAfterAnswer, false) || !std::exchange(t_routed, false);
    connection.compact();
    return answered && !closedByClient && !lastRequest && !connection.closeAfterAnswer
        && svr_sock_ != INVALID_SOCKET;
}

} // namespace velmora
