/*
 * Runs loopback servers for tests: one that answers from scripts, one whose port leaves
 * connections hanging, and one that accepts and stays silent. In the scripted server,
 * cpp-httplib's threads pass a request to Impl::handle(), which records it and picks its route
 * under the mutex, then runs handlers, delays and body writing with the mutex released. The test
 * changes scripts and reads recorded requests under the same mutex. Destruction sets the stop flag
 * and wakes all waiters before it stops the server, so that its join doesn't sit out a scripted
 * delay.
 */
#include "fake_backend.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

// Debian's libcpp-httplib is built with these; a translation unit compiled without them sees
// other struct layouts and crashes. The flags come from pkg-config through PkgConfig::HTTPLIB.
#if !defined(CPPHTTPLIB_OPENSSL_SUPPORT) || !defined(CPPHTTPLIB_ZLIB_SUPPORT)                      \
    || !defined(CPPHTTPLIB_BROTLI_SUPPORT)
#error "cpp-httplib must be compiled with the flags of its pkg-config file"
#endif

namespace velmora::test {

std::optional<QByteArray> RecordedRequest::header(QByteArrayView name) const
{
    // The first match wins when a name was sent twice. Nullopt means the header is absent; one
    // sent with an empty value gives an empty array.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

FakeResponse FakeResponse::json(int status, QByteArray body)
{
    FakeResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

FakeResponse FakeResponse::text(int status, QByteArray body)
{
    FakeResponse response = json(status, std::move(body));
    response.contentType = "text/plain; charset=utf-8";
    return response;
}

FakeResponse FakeResponse::eventStream(
    QList<QByteArray> chunks, std::chrono::milliseconds chunkDelay)
{
    FakeResponse response;
    response.contentType = "text/event-stream";
    // Setting the optional, even to an empty list, makes handle() send a chunked body.
    response.chunks = std::move(chunks);
    response.chunkDelay = chunkDelay;
    return response;
}

FakeResponse FakeResponse::scriptedEventStream(StreamScript script)
{
    FakeResponse response;
    response.contentType = "text/event-stream";
    response.script = std::move(script);
    return response;
}

FakeResponse &FakeResponse::withHeader(QByteArray name, QByteArray value)
{
    headers.append({std::move(name), std::move(value)});
    return *this;
}

FakeResponse &FakeResponse::withDelay(std::chrono::milliseconds wait)
{
    delay = wait;
    return *this;
}

struct FakeBackend::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;

    // Guards stopped, scripts and requests. Both condition variables wait on it, so what their
    // predicates read must change only while it is held.
    mutable std::mutex mutex;
    std::condition_variable stopping;
    std::condition_variable arrived;
    bool stopped = false;
    struct Script
    {
        QList<FakeResponse> responses;
        int next = 0;
        Handler handler;
    };
    std::map<std::pair<QString, QString>, Script> scripts;
    QList<RecordedRequest> requests;

    // Sleeps up to wait; false once the server is stopping.
    bool pause(std::chrono::milliseconds wait)
    {
        if (wait.count() <= 0)
            return true;
        std::unique_lock lock(mutex);
        // wait_for() returns the predicate's value, true when stopped, hence the negation. The
        // mutex is released during the wait, so other requests go on.
        return !stopping.wait_for(lock, wait, [this] { return stopped; });
    }

    void handle(const httplib::Request &req, httplib::Response &res)
    {
        RecordedRequest recorded;
        recorded.method = QString::fromStdString(req.method);
        recorded.path = QString::fromStdString(req.path);
        const auto question = req.target.find('?');
        if (question != std::string::npos)
            recorded.query = QString::fromStdString(req.target.substr(question + 1));
        for (const auto &[name, value] : req.headers)
            recorded.headers.append(
                {QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
        recorded.body = QByteArray::fromStdString(req.body);

        std::optional<FakeResponse> response;
        Handler handler;
        {
            // Recorded before a handler or delay runs, so waitForRequests() can return while this
            // reply is still held back.
            std::lock_guard lock(mutex);
            requests.append(recorded);
            arrived.notify_all();
            auto it = scripts.find({recorded.method, recorded.path});
            if (it == scripts.end())
                for (auto p = scripts.begin(); p != scripts.end(); ++p)
                    if (p->first.first == recorded.method && p->first.second.endsWith(u'*')
                        && recorded.path.startsWith(p->first.second.chopped(1)))
                        it = p;
            if (it != scripts.end()) {
                Script &script = it->second;
                if (script.handler) {
                    handler = script.handler;
                } else if (!script.responses.isEmpty()) {
                    // The index stops at the last entry: with two responses, next runs 0, 1, 2 and
                    // picks entries 0, 1, 1. An empty list never gets here and ends in the 404
                    // below.
                    response = script.responses[std::min<qsizetype>(
                        script.next, script.responses.size() - 1)];
                    ++script.next;
                }
            }
        }
        // Called without the mutex, which isn't recursive: a handler may itself call on(),
        // requests() or waitForRequests(), which lock it. Its copy stays valid if the route is
        // replaced meanwhile.
        if (handler) {
            response = handler(recorded);
            // Publishes what the handler wrote before its reply goes out, so the handler of a
            // later request and the test's next look at the server both see it.
            std::lock_guard lock(mutex);
        }
        if (!response)
            response = FakeResponse::text(404,
                "No scripted route for " + recorded.method.toUtf8() + ' ' + recorded.path.toUtf8());
        if (!pause(response->delay))
            return;
        res.status = response->status;
        for (const auto &[name, value] : response->headers)
            res.headers.emplace(name.toStdString(), value.toStdString());
        const std::string contentType = response->contentType.toStdString();
        if (response->script) {
            // The provider runs after handle() has returned and response is gone, so it needs its
            // own copy.
            auto script = response->script;
            res.set_chunked_content_provider(
                contentType, [this, script](size_t, httplib::DataSink &sink) {
                    // Refers to the sink of this provider call, so a script must not keep the
                    // writer after returning. The lock ends before the write, so a slow client
                    // doesn't hold up other requests.
                    const ChunkWriter write = [this, &sink](QByteArrayView chunk) {
                        {
                            std::lock_guard lock(mutex);
                            if (stopped)
                                return false;
                        }
                        return sink.write(chunk.data(), size_t(chunk.size()));
                    };
                    if (!script(write))
                        return false;
                    // done() sends the final chunk that marks the body complete; returning false
                    // instead leaves it cut off.
                    sink.done();
                    return true;
                });
            return;
        }
        if (!response->chunks) {
            res.set_content(response->body.toStdString(), contentType.c_str());
            return;
        }
        auto chunks = *response->chunks;
        const auto chunkDelay = response->chunkDelay;
        res.set_chunked_content_provider(
            contentType, [this, chunks, chunkDelay](size_t, httplib::DataSink &sink) {
                // The delay precedes the first chunk too: three chunks at 20 ms take at least 60
                // ms.
                for (const QByteArray &chunk : chunks) {
                    if (!pause(chunkDelay))
                        return false;
                    if (!sink.write(chunk.constData(), size_t(chunk.size())))
                        return false;
                }
                sink.done();
                return true;
            });
    }
};

FakeBackend::FakeBackend() : d(std::make_unique<Impl>())
{
    // One request per connection: a kept-alive connection would hold the server's stop.
    d->server.set_keep_alive_max_count(1);
    auto handler = [impl = d.get()](const httplib::Request &req, httplib::Response &res) {
        impl->handle(req, res);
    };
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
    d->server.Put(".*", handler);
    d->server.Patch(".*", handler);
    d->server.Delete(".*", handler);
    d->server.Options(".*", handler);
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        throw std::runtime_error("FakeBackend: no free loopback port");
    d->thread = std::thread([impl = d.get()] { impl->server.listen_after_bind(); });
    // listen_after_bind() blocks in its own thread, so poll until it runs; a request or stop right
    // after construction then meets a running server.
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Stops the server but keeps scripts, recorded requests and the port number. The stopped flag
// stays false, so unlike in the destructor a pause in progress isn't cut short.
std::shared_ptr<void> FakeBackend::refuseConnections()
{
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
    // A shared_ptr made from a null pointer and a deleter still runs the deleter when its last
    // copy goes; here that restarts the server. It holds a plain pointer to Impl, so the guard
    // must go before the FakeBackend does.
    return std::shared_ptr<void>(nullptr, [impl = d.get()](void *) {
        if (!impl->server.bind_to_port("127.0.0.1", impl->port))
            throw std::runtime_error("FakeBackend: the loopback port was taken meanwhile");
        impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
        while (!impl->server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

FakeBackend::~FakeBackend()
{
    {
        // Set under the mutex, so that a waiter can't test the flag just before the change and
        // then sleep through the notification.
        std::lock_guard lock(d->mutex);
        d->stopped = true;
    }
    d->stopping.notify_all();
    d->arrived.notify_all();
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

int FakeBackend::port() const
{
    return d->port;
}

QString FakeBackend::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(d->port);
}

QString FakeBackend::url(const QString &path) const
{
    return baseUrl() + path;
}

void FakeBackend::on(const QString &method, const QString &path, FakeResponse response)
{
    onSequence(method, path, {std::move(response)});
}

void FakeBackend::onSequence(
    const QString &method, const QString &path, QList<FakeResponse> responses)
{
    std::lock_guard lock(d->mutex);
    // The lookup compares exactly, so upper-casing lets a test write "get" for GET. The new Script
    // also starts its sequence from the first response.
    d->scripts[{method.toUpper(), path}] = Impl::Script {std::move(responses), 0, {}};
}

void FakeBackend::onRequest(const QString &method, const QString &path, Handler handler)
{
    std::lock_guard lock(d->mutex);
    d->scripts[{method.toUpper(), path}] = Impl::Script {{}, 0, std::move(handler)};
}

QList<RecordedRequest> FakeBackend::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

QList<RecordedRequest> FakeBackend::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : requests()) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

bool FakeBackend::waitForRequests(const QString &path, int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(d->mutex);
    // Counts everything recorded since the last clearRequests(): if two requests are there
    // already, a count of 2 returns at once. A stop also ends the wait, and the check after it
    // turns that into false.
    return d->arrived.wait_for(lock, timeout, [&] {
        if (d->stopped)
            return true;
        int n = 0;
        for (const RecordedRequest &request : d->requests)
            n += request.path == path;
        return n >= count;
    }) && !d->stopped;
}

void FakeBackend::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

namespace {

// Returns a listening descriptor that the caller must close, and puts the port the kernel chose
// into port.
int listeningSocket(int backlog, int &port, int receiveBufferBytes = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("loopback socket");
    if (receiveBufferBytes > 0) // inherited by accepted sockets, set before the handshake
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd, backlog) != 0) {
        ::close(fd);
        throw std::runtime_error("loopback listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

QString loopbackUrl(int port)
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}

} // namespace

UnreachablePort::UnreachablePort()
{
    // Backlog 0 queues a single connection; once it is taken, Linux drops further SYNs.
    m_listener = listeningSocket(0, m_port);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(m_port));
    // The first connection fills the queue and the second is left pending. Non-blocking mode makes
    // connect() return at once instead of hanging here.
    for (int i = 0; i < 2; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        m_fillers.append(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

UnreachablePort::~UnreachablePort()
{
    for (int fd : m_fillers)
        ::close(fd);
    ::close(m_listener);
}

QString UnreachablePort::baseUrl() const
{
    return loopbackUrl(m_port);
}

struct SilentServer::Impl
{
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping {false};
    std::thread thread;
    mutable std::mutex mutex;
    // Kept open until the destructor, since closing one would end the connection for its client.
    QList<int> accepted;
};

SilentServer::SilentServer() : d(std::make_unique<Impl>())
{
    // A small receive buffer makes an upload stall soon.
    d->listener = listeningSocket(16, d->port, 4096);
    d->thread = std::thread([impl = d.get()] {
        while (!impl->stopping) {
            const int fd = ::accept(impl->listener, nullptr, nullptr);
            if (fd < 0)
                return;
            std::lock_guard lock(impl->mutex);
            impl->accepted.append(fd);
        }
    });
}

SilentServer::~SilentServer()
{
    // On Linux, shutdown() wakes a thread blocked in accept(), which close() alone does not. The
    // failed accept() then ends the thread, so the join can finish.
    d->stopping = true;
    ::shutdown(d->listener, SHUT_RDWR);
    ::close(d->listener);
    if (d->thread.joinable())
        d->thread.join();
    for (int fd : d->accepted)
        ::close(fd);
}

int SilentServer::port() const
{
    return d->port;
}

QString SilentServer::baseUrl() const
{
    return loopbackUrl(d->port);
}

int SilentServer::acceptedCount() const
{
    std::lock_guard lock(d->mutex);
    return int(d->accepted.size());
}

} // namespace velmora::test
