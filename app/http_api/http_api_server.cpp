/*
 * Runs a local HTTP server on its own thread and passes each request to one handler function.
 * Starting binds the port, launches the accept loop and waits until it runs; stopping ends the
 * loop and joins the thread. The serve lambda translates between the httplib types and the API's
 * own request and response types, so routing and authentication stay out of this code.
 */
#include "http_api/http_api_server.h"

#include "logger.h"

#include <httplib.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velmora {

// The services and credentials are set before the server starts and then read by request threads.
// The running flag is atomic because it can be read from other threads.
struct HttpApiServer::Impl
{
    HttpApiServices services;
    std::optional<BasicAuthConfig> auth;
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> running {false};
};

HttpApiServer::HttpApiServer(HttpApiServices services, std::optional<BasicAuthConfig> auth, int port)
    : m_impl(std::make_unique<Impl>()), m_port(port)
{
    m_impl->services = std::move(services);
    m_impl->auth = std::move(auth);
}

HttpApiServer::~HttpApiServer()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    stop();
}

bool HttpApiServer::isRunning() const
{
    return m_impl->running;
}

VoidResult HttpApiServer::start()
{
    if (m_impl->running) {
        getLogger("http_api").warning(QStringLiteral("HTTP API server is already running on port %1").arg(m_port));
        return {};
    }
    auto serve = [this](const httplib::Request &req, httplib::Response &res) {
        HttpApiRequest r;
        r.method = QString::fromStdString(req.method);
        r.path = QString::fromStdString(req.path);
        r.target = QString::fromStdString(req.target);
        for (const auto &[k, v] : req.params)
            r.query.emplace(QString::fromStdString(k), QString::fromStdString(v));
        // Lower-case names make later lookups independent of the client's spelling; of a repeated
        // header the last value stays.
        for (const auto &[k, v] : req.headers)
            r.headers[QString::fromStdString(k).toLower()] = QString::fromStdString(v);
        r.body = QByteArray::fromStdString(req.body);
        // m_port is read through this at request time, so handlers see the port chosen by the bind
        // below.
        const HttpApiResponse out = handleHttpApiRequest(r, m_impl->services, m_impl->auth, m_port);
        res.status = out.status;
        std::string type = "application/json";
        // The content type goes to set_content, which writes that header itself; setting it here
        // as well would duplicate it.
        for (const auto &[k, v] : out.headers) {
            if (k == QLatin1String("content-type"))
                type = v.toStdString();
            else
                res.set_header(k.toStdString(), v.toStdString());
        }
        res.set_content(out.body.toStdString(), type);
    };
    auto &s = m_impl->server;
    // Without SO_REUSEPORT: a second server (another window, another program) on the same port
    // must fail to start instead of sharing the requests.
    s.set_socket_options([](socket_t sock) {
        // Allows a restart on the same port while old connections are still in TIME_WAIT.
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    s.Get(".*", serve);
    s.Post(".*", serve);
    s.Options(".*", serve);
    s.Put(".*", serve);
    s.Delete(".*", serve);
    s.Patch(".*", serve);
    // Port 0 takes any free port; the chosen one is what the host check compares with.
    const bool bound = m_port == 0 ? (m_port = s.bind_to_any_port("127.0.0.1")) > 0
                                   : s.bind_to_port("127.0.0.1", m_port);
    // Binding happens before the thread exists, so a taken port is reported to the caller and
    // leaves nothing to clean up.
    if (!bound) {
        getLogger("http_api").error(QStringLiteral("Failed to start HTTP API server on port %1").arg(m_port));
        return Failure(QStringLiteral("Failed to start HTTP API server on port %1").arg(m_port));
    }
    m_impl->thread = std::thread([this] { m_impl->server.listen_after_bind(); });
    // A stop before the accept loop runs would be lost and leave the loop running forever.
    while (!m_impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_impl->running = true;
    getLogger("http_api").info(QStringLiteral("HTTP API server started on http://127.0.0.1:%1").arg(m_port));
    return {};
}

void HttpApiServer::stop()
{
    // Makes stop harmless before a start and when repeated. The join waits for the server's
    // thread, so a request handler must not call this.
    if (m_impl->thread.joinable()) {
        m_impl->server.stop();
        m_impl->thread.join();
    }
    m_impl->running = false;
}

} // namespace velmora
