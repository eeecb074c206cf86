#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace velmora::test {

/// One request as the fake server received it.
struct RecordedRequest
{
    QString method;
    QString path; // without the query
    QString query; // raw, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    std::optional<QByteArray> header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const { return header(name).has_value(); }
};

/// A value the test sets and route handlers read (or the other way round), behind a lock of its
/// own: between the two, the request passes through the network threads, which order nothing
/// for the test.
template<typename T> class Guarded
{
public:
    Guarded(T value) : m_value(std::move(value)) { }
    Guarded &operator=(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
        return *this;
    }
    template<typename U> Guarded &operator<<(const U &item)
    {
        std::lock_guard lock(m_mutex);
        m_value << item;
        return *this;
    }
    T get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    T m_value;
};

/// Writes one chunk of a scripted body; false once the client has gone or the server stops.
using ChunkWriter = std::function<bool(QByteArrayView chunk)>;
/// Writes a streamed body on the server thread, chunk by chunk, and may wait in between (for
/// another request, see FakeBackend::waitForRequests). Returning false drops the connection
/// there, without the body's end.
using StreamScript = std::function<bool(const ChunkWriter &write)>;

/// A scripted reply.
struct FakeResponse
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray contentType = "application/json";
    /// Waited before the reply starts (its status line and headers).
    std::chrono::milliseconds delay {0};
    /// When set, the body goes out chunked, one chunk per entry, with chunkDelay before each;
    /// body is then ignored.
    std::optional<QList<QByteArray>> chunks;
    std::chrono::milliseconds chunkDelay {0};
    /// When set, the body is what this writes (chunks and body are then ignored).
    StreamScript script;

    static FakeResponse json(int status, QByteArray body);
    static FakeResponse text(int status, QByteArray body);
    /// A "text/event-stream" reply in these chunks.
    static FakeResponse eventStream(QList<QByteArray> chunks,
        std::chrono::milliseconds chunkDelay = std::chrono::milliseconds(20));
    /// A "text/event-stream" reply that script writes.
    static FakeResponse scriptedEventStream(StreamScript script);
    FakeResponse &withHeader(QByteArray name, QByteArray value);
    FakeResponse &withDelay(std::chrono::milliseconds wait);
};

/// A loopback HTTP server for tests (cpp-httplib on 127.0.0.1, a free port), standing in for
/// the backend and other outside services. Routes are scripted by method and path; an
/// unscripted route answers 404. Every request is recorded. Waits end early when the server
/// stops, so a test never waits for a long scripted delay at tear-down.
class FakeBackend
{
public:
    using Handler = std::function<FakeResponse(const RecordedRequest &request)>;

    FakeBackend();
    ~FakeBackend();
    FakeBackend(const FakeBackend &) = delete;
    FakeBackend &operator=(const FakeBackend &) = delete;

    int port() const;
    /// "http://127.0.0.1:<port>".
    QString baseUrl() const;
    /// baseUrl() followed by path.
    QString url(const QString &path) const;

    /// Answers every request to method and path with response (replacing an earlier script).
    void on(const QString &method, const QString &path, FakeResponse response);
    /// Answers with the responses in turn; the last one repeats.
    void onSequence(const QString &method, const QString &path, QList<FakeResponse> responses);
    /// Answers with what handler returns; it runs on a server thread. A path ending in "*"
    /// answers every path that starts with what comes before it, where no exact one does.
    void onRequest(const QString &method, const QString &path, Handler handler);

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    int requestCount(const QString &path) const { return int(requestsTo(path).size()); }
    void clearRequests();
    /// Waits until count requests to path have arrived (from any thread, a stream script's
    /// among them); false after timeout or when the server stops.
    bool waitForRequests(const QString &path, int count, std::chrono::milliseconds timeout);

    /// Until the returned guard goes, nothing listens on the port: every connection is
    /// refused, as by a machine without network. The same port answers again afterwards.
    [[nodiscard]] std::shared_ptr<void> refuseConnections();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

/// A loopback port whose accept queue is full: connection attempts to it hang, as to an
/// unreachable host, so connect time-outs can be tested without leaving the machine.
class UnreachablePort
{
public:
    UnreachablePort();
    ~UnreachablePort();
    int port() const { return m_port; }
    QString baseUrl() const;

private:
    int m_listener = -1;
    int m_port = 0;
    QList<int> m_fillers;
};

/// A loopback server that accepts connections and then neither reads nor answers: an upload
/// to it stalls once the socket buffers are full, and a request to it never gets a reply.
class SilentServer
{
public:
    SilentServer();
    ~SilentServer();
    int port() const;
    QString baseUrl() const;
    /// The connections accepted so far.
    int acceptedCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velmora::test
