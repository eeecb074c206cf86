#include "query/engine/http_api/http_api_server.h"

#include "core/foundation/logger.h"
#include "query/engine/http_api/api_error.h"
#include "query/engine/http_api/guarded_http_server.h"
#include "query/engine/http_api/login_throttle.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace velmora {

using http_api::ApiError;
using http_api::ApiException;

namespace {

std::vector<std::pair<QString, QString>> lowerCasedHeaders(const httplib::Request &req)
{
    std::vector<std::pair<QString, QString>> out;
    out.reserve(req.headers.size());
    for (const auto &[k, v] : req.headers)
        out.emplace_back(QString::fromStdString(k).toLower(), QString::fromStdString(v));
    return out;
}

void writeResponse(const HttpApiResponse &out, httplib::Response &res)
{
    res.status = out.status;
    std::string type = "application/json";
    for (const auto &[k, v] : out.headers) {
        if (k == QLatin1String("content-type"))
            type = v.toStdString();
        else
            res.set_header(k.toStdString(), v.toStdString());
    }
    res.set_content(out.body.toStdString(), type);
}

} // namespace

struct HttpApiServer::Impl
{
    Impl(const HttpConnectionLimits &limits, std::unique_ptr<LoginThrottle> throttle)
        : throttle(std::move(throttle)), server(limits)
    {
    }

    HttpApiServices services;
    std::optional<BasicAuthConfig> auth;
    std::unique_ptr<LoginThrottle> throttle;
    GuardedHttpServer server;
    std::thread thread;
    std::atomic<bool> running {false};
};

HttpApiServer::HttpApiServer(HttpApiServices services, std::optional<BasicAuthConfig> auth,
    int port, HttpConnectionLimits limits)
    : HttpApiServer(
        std::move(services), std::move(auth), port, limits, std::make_unique<LoginThrottle>())
{
}

HttpApiServer::HttpApiServer(HttpApiServices services, std::optional<BasicAuthConfig> auth,
    int port, HttpConnectionLimits limits, std::unique_ptr<LoginThrottle> throttle)
    : m_impl(std::make_unique<Impl>(limits, std::move(throttle))), m_port(port)
{
    m_impl->services = std::move(services);
    m_impl->auth = std::move(auth);
}

HttpApiServer::~HttpApiServer()
{
    stop();
}

bool HttpApiServer::isRunning() const
{
    return m_impl->running;
}

VoidResult HttpApiServer::start()
{
    if (m_impl->running) {
        getLogger("http_api")
            .warning(QStringLiteral("HTTP API server is already running on port %1").arg(m_port));
        return {};
    }
    auto &s = m_impl->server;
    const std::size_t maxBody = s.limits().maxBodyBytes;
    auto serveWithBody
        = [this](const httplib::Request &req, std::string body, httplib::Response &res) {
              HttpApiRequest r;
              r.method = QString::fromStdString(req.method);
              r.path = QString::fromStdString(req.path);
              r.target = QString::fromStdString(req.target);
              for (const auto &[k, v] : req.params)
                  r.query.emplace(QString::fromStdString(k), QString::fromStdString(v));
              for (const auto &[k, v] : lowerCasedHeaders(req))
                  r.headers[k] = v;
              r.body = QByteArray::fromStdString(body);
              writeResponse(handleHttpApiRequest(r, m_impl->services, m_impl->auth, m_port), res);
          };
    auto serve = [serveWithBody](const httplib::Request &req, httplib::Response &res) {
        serveWithBody(req, req.body, res);
    };
    // Bodies are read here, within the limit; without a Content-Length a request has none
    // (the library would read until the client closes).
    auto serveReading = [serveWithBody, maxBody](const httplib::Request &req,
                            httplib::Response &res, const httplib::ContentReader &reader) {
        std::string body;
        if (req.has_header("Content-Length")) {
            bool tooLarge = false;
            const bool read = reader([&](const char *data, size_t length) {
                tooLarge = body.size() + length > maxBody;
                if (!tooLarge)
                    body.append(data, length);
                return !tooLarge;
            });
            if (!read) {
                GuardedHttpServer::closeConnectionAfterAnswer();
                const ApiError error = tooLarge
                    ? ApiError::payloadTooLarge(QStringLiteral("Request body too large"))
                    : ApiError::badRequest(QStringLiteral("Request body could not be read"));
                writeResponse(HttpApiResponse {error.statusCode, error.toJson(), {}}, res);
                return;
            }
        }
        serveWithBody(req, std::move(body), res);
    };
    // Refusals that need only the headers come before any body is read; the body is then
    // left unread, so the connection ends with the answer. Failed logins count where the
    // library hands the request over with its client's address: before its routes, or when
    // the client waits for "100 Continue".
    const auto apiRequest
        = [](const httplib::Request &req, const std::vector<std::pair<QString, QString>> &headers) {
              HttpApiRequest r;
              r.method = QString::fromStdString(req.method);
              r.path = QString::fromStdString(req.path);
              r.client = QString::fromStdString(req.remote_addr);
              if (!req.remote_addr.empty() && req.remote_port > 0)
                  r.connection = r.client + u'|' + QString::number(req.remote_port);
              for (const auto &[k, v] : headers)
                  r.headers[k] = v;
              return r;
          };
    auto screen = [this, maxBody, apiRequest](const httplib::Request &req, httplib::Response &res) {
        const auto headers = lowerCasedHeaders(req);
        auto refused = screenHttpApiRequestHeaders(headers, m_port, maxBody);
        if (!refused)
            refused = screenHttpApiRequestCredentials(
                apiRequest(req, headers), m_impl->auth, m_port, m_impl->throttle.get());
        if (!refused)
            return false;
        GuardedHttpServer::closeConnectionAfterAnswer();
        writeResponse(*refused, res);
        res.set_header("Connection", "close");
        return true;
    };
    // The same screen, with the same throttle, lets the connection wait take the bodies of
    // requests it passes: a guess there waits and counts as anywhere (one refused there is
    // screened again by the worker, so it may count twice), and a right one answered "100
    // Continue" is no unthrottled answer.
    s.setHeaderScreen([screen](const httplib::Request &req) {
        httplib::Response ignored;
        return screen(req, ignored);
    });
    s.setPreRoutingHandler([screen](const httplib::Request &req, httplib::Response &res) {
        return screen(req, res) ? httplib::Server::HandlerResponse::Handled
                                : httplib::Server::HandlerResponse::Unhandled;
    });
    // A client that waits for "100 Continue" before its body gets the refusal instead.
    s.set_expect_100_continue_handler(
        [screen](const httplib::Request &req, httplib::Response &res) {
            return screen(req, res) ? res.status : 100;
        });
    // Without SO_REUSEPORT: a second server (another window, another program) on the same port
    // must fail to start instead of sharing the requests.
    s.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    });
    s.set_tcp_nodelay(true);
    s.set_payload_max_length(maxBody);
    s.set_keep_alive_max_count(s.limits().maxRequestsPerConnection);
    s.set_keep_alive_timeout(std::max<time_t>(
        1, std::chrono::duration_cast<std::chrono::seconds>(s.limits().keepAliveTimeout).count()));
    s.Get(".*", serve);
    s.Options(".*", serve);
    s.Post(".*", serveReading);
    s.Put(".*", serveReading);
    s.Delete(".*", serveReading);
    s.Patch(".*", serveReading);
    // Port 0 takes any free port; the chosen one is what the host check compares with.
    const bool bound = m_port == 0 ? (m_port = s.bind_to_any_port("127.0.0.1")) > 0
                                   : s.bind_to_port("127.0.0.1", m_port);
    if (!bound) {
        getLogger("http_api")
            .error(QStringLiteral("Failed to start HTTP API server on port %1").arg(m_port));
        return Failure(QStringLiteral("Failed to start HTTP API server on port %1").arg(m_port));
    }
    if (!s.raiseListenBacklog())
        getLogger("http_api")
            .warning(QStringLiteral("HTTP API: the listen backlog could not be raised"));
    m_impl->thread = std::thread([this] { m_impl->server.listen_after_bind(); });
    // A stop before the accept loop runs would be lost and leave the loop running forever.
    while (!m_impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_impl->running = true;
    getLogger("http_api")
        .info(QStringLiteral("HTTP API server started on http://127.0.0.1:%1").arg(m_port));
    return {};
}

void HttpApiServer::stop()
{
    if (m_impl->thread.joinable()) {
        m_impl->server.stop();
        m_impl->thread.join();
    }
    m_impl->running = false;
}

} // namespace velmora
