/*
 * Runs HTTP exchanges on one network thread while each calling thread blocks until its result is
 * there. execute() builds a Flight for the network thread and an Exchange that both threads share,
 * queues start(), then waits and hands streamed pieces to the handler on the caller's own thread.
 * Signals of the reply drive the phases, their time limits and the body bound. An abort first
 * records its reason in the Flight, and complete() turns that reason or the reply into the result.
 * Once start() is queued, the Flight belongs to the network thread alone.
 */
#include "core/foundation/http/http_transport.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/http/cancel_token.h"
#include "core/foundation/http/sse_line_splitter.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

namespace velmora {
namespace {

// An exchange moves forward through these and never back; without a body it skips sending. The
// phase in which the timer fires decides which time-out is reported.
enum class Phase { connecting, sending, receiving };

// What the network thread and the waiting caller share for one exchange.
struct Exchange
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> chunks; // streamed body parts not yet taken by the caller
    // Set once, by finishExchange(); the caller's loop ends when it sees a value here.
    std::optional<HttpResult> result;
    bool stopRequested = false; // the caller's line handler asked to stop
    std::optional<qint64> total; // the streamed reply's announced length
    // The caller's handler holds a line or chunk: that time is not the server's silence.
    std::atomic<bool> callerHolding {false};
    std::atomic<int64_t> callerReleasedMs {0}; // steady clock, when the handler last returned
};

int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Network-thread state of one exchange.
struct Flight
{
    std::shared_ptr<Exchange> exchange;
    // Null until start() has sent the request and again once the reply is deleted, so code that
    // aborts has to check it.
    QPointer<QNetworkReply> reply;
    QTimer *timer = nullptr;
    Phase phase = Phase::connecting;
    bool hasBody = false;
    // Qt signals the established connection only through requestSent for a request with a
    // body (and encrypted for a fresh TLS connection, not for a reused one).
    bool connectObservable = false;
    bool probing = false;
    QUrl url;
    bool streaming = false;
    bool streamingBody = false; // the reply's body goes to the caller in chunks
    // Must be set before the reply is aborted: abort() emits finished, and complete() reads this
    // to tell a deliberate abort from a network failure.
    std::optional<HttpErrorKind> abortedFor;
    QString cancelReason;
    HttpTimeouts timeouts;
    StatusRule statusRule;
    std::optional<qint64> maxBodyBytes; // of a body kept whole
    bool overBound = false;
};

// Counts in decimal megabytes with one digit: a bound of 2500000 bytes reads "2.5 MB".
QString overBoundMessage(qint64 bound)
{
    return QStringLiteral("The reply is larger than %1 MB").arg(double(bound) / 1e6, 0, 'f', 1);
}

// A true answer lets complete() go on to the status rule instead of reporting a connection error.
// A 404 arrives as ContentNotFoundError (203) and a 503 as ServiceUnavailableError (403), one in
// each range.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    // Qt reports 4xx and 5xx replies as content (2xx codes) and server (4xx codes) errors, and
    // a 400 as an invalid protocol operation.
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499)
        || error == QNetworkReply::ProtocolInvalidOperationError;
}

HttpErrorKind timeoutKind(Phase phase)
{
    switch (phase) {
    case Phase::connecting:
        return HttpErrorKind::connectionTimeout;
    case Phase::sending:
        return HttpErrorKind::sendTimeout;
    case Phase::receiving:
        return HttpErrorKind::receiveTimeout;
    }
    return HttpErrorKind::unknown;
}

QString timeoutMessage(HttpErrorKind kind, std::chrono::milliseconds limit)
{
    const QString ms = QString::number(limit.count()) + QStringLiteral(" ms");
    switch (kind) {
    case HttpErrorKind::connectionTimeout:
        return QStringLiteral("Connection timed out after ") + ms;
    case HttpErrorKind::sendTimeout:
        return QStringLiteral("Sending timed out after ") + ms;
    default:
        return QStringLiteral("Receiving timed out after ") + ms;
    }
}

std::chrono::milliseconds limitOf(const Flight &flight)
{
    switch (flight.phase) {
    case Phase::connecting:
        return flight.timeouts.connect;
    case Phase::sending:
        return flight.timeouts.send;
    case Phase::receiving:
        return flight.timeouts.receive;
    }
    return flight.timeouts.receive;
}

// The first result stays and later ones are dropped. The lock is released before the notification,
// so the woken caller does not block on it at once.
void finishExchange(Exchange &exchange, HttpResult result)
{
    {
        std::lock_guard lock(exchange.mutex);
        if (exchange.result)
            return;
        exchange.result = std::move(result);
    }
    exchange.changed.notify_all();
}

} // namespace

struct HttpTransport::Impl
{
    QThread thread;
    QObject *context = nullptr; // lives on the network thread
    QNetworkAccessManager *manager = nullptr;
    std::set<std::shared_ptr<Flight>> flights; // network thread only

    void start(const std::shared_ptr<Flight> &flight, const HttpRequest &request, const QUrl &url);
    void enterPhase(Flight &flight, Phase phase);
    void onTimeout(Flight &flight);
    void probeConnection(Flight &flight);
    void complete(const std::shared_ptr<Flight> &flight);
};

HttpTransport::HttpTransport() : d(std::make_unique<Impl>())
{
    d->thread.setObjectName(QStringLiteral("velmora-http"));
    d->thread.start();
    // The manager has to be created on the thread that uses it, so the context object moves there
    // first. The blocking call returns once the manager exists, so execute() can queue work right
    // after construction.
    d->context = new QObject;
    d->context->moveToThread(&d->thread);
    QMetaObject::invokeMethod(
        d->context,
        [impl = d.get()] {
            impl->manager = new QNetworkAccessManager(impl->context);
            // A redirect is followed only while scheme, host and port stay the same, so the
            // request's headers are not carried to another host.
            impl->manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        },
        Qt::BlockingQueuedConnection);
}

HttpTransport::~HttpTransport()
{
    // Ends every exchange still under way so that no caller waits forever.
    QMetaObject::invokeMethod(
        d->context,
        [impl = d.get()] {
            // Iterates over a copy because abort() emits finished, and complete() then erases the
            // flight from the set during the loop.
            const auto flights = impl->flights;
            for (const auto &flight : flights) {
                flight->abortedFor = HttpErrorKind::cancelled;
                flight->cancelReason = QStringLiteral("HTTP client shut down");
                if (flight->reply)
                    flight->reply->abort();
            }
            delete impl->context;
            impl->context = nullptr;
        },
        Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

void HttpTransport::Impl::enterPhase(Flight &flight, Phase phase)
{
    // Starting the timer again restarts it with the full limit, even if the phase is unchanged. A
    // limit therefore bounds the silence between two signs of progress, not the whole transfer:
    // with a receive limit of 30 s a download may take minutes as long as data keeps coming.
    flight.phase = phase;
    flight.timer->start(limitOf(flight));
}

void HttpTransport::Impl::onTimeout(Flight &flight)
{
    if (flight.phase == Phase::receiving && flight.streaming) {
        // The receive limit counts only while the caller waits for the server.
        const Exchange &exchange = *flight.exchange;
        const int64_t limit = flight.timeouts.receive.count();
        if (exchange.callerHolding) {
            flight.timer->start(flight.timeouts.receive);
            return;
        }
        // With a limit of 30 s and a handler that returned 12 s ago, the server has been silent
        // for 12 s at most, so the timer runs for the remaining 18 s.
        const int64_t waited = steadyMs() - exchange.callerReleasedMs;
        if (waited < limit) {
            flight.timer->start(std::chrono::milliseconds(limit - waited));
            return;
        }
    }
    // For a request without a body the connection may be up with no signal to show it, so an
    // expired connect limit is not yet proof of failure. The probe decides, and it runs once per
    // exchange.
    if (flight.phase == Phase::connecting && !flight.connectObservable && !flight.probing) {
        probeConnection(flight);
        return;
    }
    flight.abortedFor = timeoutKind(flight.phase);
    if (flight.reply)
        flight.reply->abort();
}

// Asks the host directly whether it takes connections: if it does, the request's own
// connection is up and only the reply is outstanding; if not, the connect time-out holds.
void HttpTransport::Impl::probeConnection(Flight &flight)
{
    flight.probing = true;
    // The probe is a child of the reply and its timer a child of the probe, so both go with the
    // reply and their handlers cannot outlive the Flight.
    auto *probe = new QTcpSocket(flight.reply);
    auto *probeTimer = new QTimer(probe);
    probeTimer->setSingleShot(true);
    Flight *f = &flight;
    auto unreachable = [f, probe] {
        probe->deleteLater();
        if (f->abortedFor)
            return;
        f->abortedFor = HttpErrorKind::connectionTimeout;
        if (f->reply)
            f->reply->abort();
    };
    QObject::connect(probe, &QTcpSocket::connected, probe, [this, f, probe] {
        probe->abort();
        probe->deleteLater();
        if (f->phase == Phase::connecting && !f->abortedFor)
            enterPhase(*f, Phase::receiving);
    });
    QObject::connect(probe, &QTcpSocket::errorOccurred, probe, unreachable);
    QObject::connect(probeTimer, &QTimer::timeout, probe, unreachable);
    // The probe gets the connect limit but at most 2 s: a limit of 10 s reports failure after
    // about 12 s, a limit of 500 ms after about 1 s.
    probeTimer->start(
        std::min<std::chrono::milliseconds>(flight.timeouts.connect, std::chrono::seconds(2)));
    const int defaultPort = flight.url.scheme() == QLatin1String("https") ? 443 : 80;
    probe->connectToHost(flight.url.host(), quint16(flight.url.port(defaultPort)));
}

void HttpTransport::Impl::start(
    const std::shared_ptr<Flight> &flight, const HttpRequest &request, const QUrl &url)
{
    QNetworkRequest networkRequest(url);
    // setRawHeader replaces an earlier value of the same name, so of duplicate entries in the
    // request the last one is sent.
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Without a type Qt may label the body as form data, so a body whose type the request leaves
    // out is sent as plain bytes.
    if (!request.body.isEmpty() && !request.header("Content-Type"))
        networkRequest.setRawHeader("Content-Type", "application/octet-stream");
    // Cookies are neither taken from nor stored in the manager's jar; a Cookie header goes out
    // only if the request carries one. Replies come from the network and not from a cache.
    networkRequest.setAttribute(
        QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(
        QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A streamed call keeps to HTTP/1.1, so it holds a connection of its own while it runs instead
    // of sharing a multiplexed one.
    if (flight->streaming)
        networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    if (flight->abortedFor) {
        // Cancelled before it reached this thread: nothing is sent, and the caller hears at once.
        finishExchange(*flight->exchange,
            HttpError {HttpErrorKind::cancelled, flight->cancelReason, std::nullopt});
        return;
    }
    QNetworkReply *reply = manager->sendCustomRequest(networkRequest, request.method, request.body);
    flight->reply = reply;
    flight->hasBody = !request.body.isEmpty();
    flight->url = url;
    flight->connectObservable = flight->hasBody;
    flight->timer = new QTimer(reply);
    flight->timer->setSingleShot(true);
    flights.insert(flight);

    // The handlers can use a raw pointer because their connections end with the reply, and the
    // finished handler, connected to the same reply, holds a shared pointer that keeps the Flight
    // alive until then.
    Flight *f = flight.get();
    QObject::connect(f->timer, &QTimer::timeout, reply, [this, f] { onTimeout(*f); });
    // The request is on the wire once anything of it was sent or anything came back.
    auto connected = [this, f] {
        // Several signals may report the connection; only the first one changes the phase, so a
        // late one cannot pull a receiving exchange back.
        if (f->phase == Phase::connecting)
            enterPhase(*f, f->hasBody ? Phase::sending : Phase::receiving);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, connected);
    QObject::connect(reply, &QNetworkReply::encrypted, reply, connected);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
        [this, f, connected](qint64 sent, qint64 total) {
            if (sent <= 0)
                return;
            connected();
            if (f->phase != Phase::sending)
                return;
            // For a body of 1000 bytes, progress of 400 restarts the send limit and progress of
            // 1000 starts the receive limit. An unknown total (-1) stays in sending until the
            // reply begins.
            if (total > 0 && sent >= total)
                enterPhase(*f, Phase::receiving);
            else
                enterPhase(*f, Phase::sending);
        });
    auto received = [this, f] { enterPhase(*f, Phase::receiving); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [f, received] {
        received();
        const QVariant status = f->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int statusCode = status.isValid() ? status.toInt() : 0;
        // Only a 2xx reply that the status rule accepts is streamed. Any other body is kept whole,
        // so that the error can carry it. The rule runs here on the network thread and again in
        // complete().
        f->streamingBody = f->streaming && statusCode >= 200 && statusCode < 300
            && (!f->statusRule || f->statusRule(statusCode));
        const QVariant length = f->reply->header(QNetworkRequest::ContentLengthHeader);
        if (f->streamingBody && length.isValid()) {
            std::lock_guard lock(f->exchange->mutex);
            f->exchange->total = length.toLongLong();
        }
    });
    // A body kept whole is dropped as soon as it passes its bound, announced or not: a runaway
    // answer must not fill the memory before it could be refused.
    auto overBound = [f](qint64 bytes) {
        // A body of exactly the bound passes; one byte more ends the exchange. The check of
        // abortedFor keeps an earlier reason in place.
        if (f->streamingBody || !f->maxBodyBytes || bytes <= *f->maxBodyBytes || f->abortedFor)
            return;
        f->overBound = true;
        f->abortedFor = HttpErrorKind::badData;
        if (f->reply)
            f->reply->abort();
    };
    // Has to be connected after the handler above: slots run in the order of connection, and
    // overBound relies on the streamingBody that handler has just set.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [f, overBound] {
        const QVariant length = f->reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            overBound(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
        [received, overBound](qint64 bytes, qint64) {
            received();
            overBound(bytes);
        });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [f, received, overBound] {
        received();
        // What is buffered is the body as it will be kept (a compressed reply unpacked).
        if (!f->streamingBody) {
            // Nothing is read from a body kept whole until complete(), so the bytes available are
            // its full size so far.
            overBound(f->reply->bytesAvailable());
            return;
        }
        QByteArray chunk = f->reply->readAll();
        if (chunk.isEmpty())
            return;
        {
            std::lock_guard lock(f->exchange->mutex);
            f->exchange->chunks.push_back(std::move(chunk));
        }
        f->exchange->changed.notify_all();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, flight] { complete(flight); });
    flight->timer->start(flight->timeouts.connect);
}

void HttpTransport::Impl::complete(const std::shared_ptr<Flight> &flight)
{
    QNetworkReply *reply = flight->reply;
    // Erasing is possible here because the finished handler's own shared pointer still keeps the
    // Flight alive.
    flights.erase(flight);
    if (!reply)
        return;
    flight->timer->stop();
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    std::optional<HttpResponse> response;
    if (status.isValid()) {
        HttpResponse r;
        r.statusCode = status.toInt();
        r.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            r.headers.append({name, value});
        r.url = reply->url();
        // An aborted reply is closed and has nothing left to read.
        if (reply->isOpen() && flight->streamingBody) {
            // The last piece is queued before finishExchange() publishes the result, so a caller
            // that sees the result has all the pieces too.
            QByteArray rest = reply->readAll();
            if (!rest.isEmpty()) {
                std::lock_guard lock(flight->exchange->mutex);
                flight->exchange->chunks.push_back(std::move(rest));
            }
        } else if (reply->isOpen()) {
            r.body = reply->readAll();
        }
        response = std::move(r);
    }

    bool stopRequested = false;
    {
        std::lock_guard lock(flight->exchange->mutex);
        stopRequested = flight->exchange->stopRequested;
    }
    // The error carries the reply if a status had arrived, even when its body is cut short.
    auto fail = [&](HttpErrorKind kind, QString message) {
        finishExchange(*flight->exchange, HttpError {kind, std::move(message), response});
    };

    if (flight->abortedFor == HttpErrorKind::cancelled) {
        // A handler that asked to stop causes an abort too, but the call then counts as a success
        // with the reply's status and headers.
        if (stopRequested && response) // the caller had what it wanted
            finishExchange(*flight->exchange, *response);
        else
            fail(HttpErrorKind::cancelled, flight->cancelReason);
        return;
    }
    // Comes before the general abort branch, which would describe the badData kind with a time-out
    // message.
    if (flight->overBound) {
        fail(HttpErrorKind::badData, overBoundMessage(*flight->maxBodyBytes));
        return;
    }
    if (flight->abortedFor) {
        // What is left here is a time-out, and the phase no longer changes after the abort, so
        // limitOf() gives the limit that expired.
        fail(*flight->abortedFor, timeoutMessage(*flight->abortedFor, limitOf(*flight)));
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    // A 404 has an error and a response and goes on to the status rule. A connection that breaks
    // in mid-body also has a response, but its error is not a status error, so it fails here.
    if (error != QNetworkReply::NoError && !(response && isHttpStatusError(error))) {
        fail(error == QNetworkReply::OperationCanceledError ? HttpErrorKind::cancelled
                                                            : HttpErrorKind::connectionError,
            reply->errorString());
        return;
    }
    if (!response) {
        fail(HttpErrorKind::unknown, QStringLiteral("No reply status"));
        return;
    }
    if (flight->statusRule && !flight->statusRule(response->statusCode)) {
        fail(HttpErrorKind::badResponse,
            QStringLiteral("The server answered with status ")
                + QString::number(response->statusCode));
        return;
    }
    finishExchange(*flight->exchange, *response);
}

HttpResult HttpTransport::execute(const HttpRequest &request, const QUrl &url,
    const HttpTimeouts &timeouts, const StatusRule &statusRule, const LineHandler *onLine,
    const ChunkHandler *onChunk)
{
    // start() is queued to the network thread, so a caller waiting on that very thread would never
    // see it run.
    if (QThread::currentThread() == &d->thread)
        return HttpError {HttpErrorKind::unknown,
            QStringLiteral("Blocking HTTP call made on the network thread"), {}};
    // The request's own token, and the one a draining background owner cancels.
    std::vector<std::shared_ptr<CancelToken>> tokens;
    if (request.cancelToken)
        tokens.push_back(request.cancelToken);
    if (auto stop = BackgroundWork::currentStopToken())
        tokens.push_back(std::move(stop));
    for (const auto &token : tokens)
        if (token->isCancelled())
            return HttpError {HttpErrorKind::cancelled, token->reason(), {}};

    auto flight = std::make_shared<Flight>();
    flight->exchange = std::make_shared<Exchange>();
    flight->timeouts = timeouts;
    flight->statusRule = statusRule;
    flight->streaming = onLine != nullptr || onChunk != nullptr;
    flight->maxBodyBytes = request.maxResponseBytes;
    auto exchange = flight->exchange;

    QPointer<QObject> context = d->context;
    // Runs on the network thread; the flight is only touched there.
    auto abortFlight = [context, weak = std::weak_ptr<Flight>(flight)](QString reason) {
        if (!context)
            return;
        QMetaObject::invokeMethod(
            context,
            [weak, reason] {
                // The flight may be gone by the time this runs. If an abort is already recorded
                // its reason stays, so a cancellation after a time-out still reports the time-out.
                auto f = weak.lock();
                if (!f || f->abortedFor)
                    return;
                f->abortedFor = HttpErrorKind::cancelled;
                f->cancelReason = reason;
                if (f->reply)
                    f->reply->abort();
            },
            Qt::QueuedConnection);
    };
    std::vector<int> subscriptions;
    // Subscribed before start() is queued: an abort queued in between runs first, finds no reply
    // and leaves its reason in abortedFor, where start() sees it and sends nothing.
    for (const auto &token : tokens) {
        // Holds the token weakly, since a shared pointer inside its own callback would keep the
        // token alive for as long as the subscription lasts.
        subscriptions.push_back(token->subscribe([abortFlight, weak = std::weak_ptr(token)] {
            auto t = weak.lock();
            abortFlight(t ? t->reason() : QStringLiteral("Cancelled"));
        }));
    }

    QMetaObject::invokeMethod(
        d->context, [impl = d.get(), flight, request, url] { impl->start(flight, request, url); },
        Qt::QueuedConnection);
    flight.reset(); // the network thread owns it from here

    // Runs a handler of the caller; the receive limit pauses meanwhile.
    auto held = [&exchange](const auto &handler) {
        exchange->callerHolding = true;
        const bool goOn = handler();
        // The time is stored before the flag is cleared, so once onTimeout() sees the flag down it
        // also sees the fresh time and does not count the handler's work as silence.
        exchange->callerReleasedMs = steadyMs();
        exchange->callerHolding = false;
        return goOn;
    };

    SseLineSplitter splitter;
    QStringDecoder decoder(QStringDecoder::Utf8);
    std::optional<HttpError> lineError;
    bool stopped = false;
    auto stop = [&] {
        stopped = true;
        {
            // The flag must be set before the abort is queued, because complete() reads it to tell
            // a stop from a cancellation.
            std::lock_guard lock(exchange->mutex);
            exchange->stopRequested = true;
        }
        abortFlight(QStringLiteral("Stopped by the reader"));
    };
    auto deliver = [&](const QList<QByteArray> &lines) {
        for (const QByteArray &bytes : lines) {
            if (stopped)
                return;
            // One decoder serves the whole body and keeps its state between lines. A decoding
            // error stops the stream like a handler that returns false, but lineError is kept so
            // that the call ends as badData.
            QString line = decoder.decode(bytes);
            if (decoder.hasError()) {
                lineError = HttpError {HttpErrorKind::badData,
                    QStringLiteral("The streamed body is not valid UTF-8"), {}};
                stopped = true;
            } else if (!held([&] { return (*onLine)(line); })) {
                stopped = true;
            }
            if (stopped) {
                {
                    std::lock_guard lock(exchange->mutex);
                    exchange->stopRequested = true;
                }
                abortFlight(QStringLiteral("Stopped by the reader"));
            }
        }
    };

    std::optional<HttpResult> result;
    while (!result) {
        std::deque<QByteArray> chunks;
        std::optional<qint64> total;
        bool finished = false;
        {
            // Pieces and result are taken under one lock, so when the result is there these are
            // the last pieces. The handlers run after the lock is released, which lets the network
            // thread queue more meanwhile. After a stop the loop still waits for the result and
            // drops what arrives.
            std::unique_lock lock(exchange->mutex);
            exchange->changed.wait(
                lock, [&] { return !exchange->chunks.empty() || exchange->result; });
            chunks.swap(exchange->chunks);
            total = exchange->total;
            finished = exchange->result.has_value();
            if (finished)
                result = exchange->result;
        }
        for (const QByteArray &chunk : chunks) {
            if (onChunk) {
                if (!stopped && !held([&] { return (*onChunk)(chunk, total); }))
                    stop();
            } else {
                deliver(splitter.feed(chunk));
            }
        }
    }
    // The splitter is flushed only after a complete body; after a failure or a stop the remainder
    // could be half a line and is not delivered.
    if (onLine && !stopped && result->isSuccess())
        deliver(splitter.finish());
    // Both lists have the same order, one subscription per token. A token can outlive this call,
    // so the callbacks are taken back here.
    for (size_t i = 0; i < tokens.size(); ++i)
        tokens[i]->unsubscribe(subscriptions[i]);
    // Overrides the result, because the abort that follows a decoding error may itself end as a
    // success through the stop flag; the reply is then attached to the error.
    if (lineError) {
        if (result->isSuccess())
            lineError->response = result->response();
        return *lineError;
    }
    return *result;
}

} // namespace velmora
