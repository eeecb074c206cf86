#pragma once

#include "query/engine/http_api/http_connection_limits.h"
#include "query/engine/metric_query_readers.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class LoginThrottle;

struct BasicAuthConfig
{
    QString username;
    QString password;
    /// Compares in constant time so the answer time tells nothing about the secret.
    bool isValidCredentials(const QString &user, const QString &pass) const;
};

/// What the API reads and writes through; unset parts answer with empty lists.
struct HttpApiServices
{
    MetricQueryReaders readers;
    DatabaseExecutor *database = nullptr;
    std::function<Result<ValueMap>()> sportTypes;
    std::function<Result<QueryRows>()> templates;
    std::function<VoidResult(const ValueMap &)> saveTemplate;
    std::function<Result<QueryRows>()> plannedSessions;
    std::function<VoidResult(const ValueMap &)> savePlannedSession;
};

struct HttpApiRequest
{
    QString method;
    QString path;
    QString target; // path with the query, as requested
    std::map<QString, QString> query;
    std::map<QString, QString> headers; // names lower-cased
    QByteArray body;
    QString client; // the peer's address
    QString connection; // the peer's address and port: one connection while it lasts
};

struct HttpApiResponse
{
    int status = 200;
    QByteArray body;
    std::map<QString, QString> headers;
};

/// The whole request chain without sockets: host check, errors, preflight, CORS, security
/// headers, Basic authentication, JSON body check and the routes.
HttpApiResponse handleHttpApiRequest(const HttpApiRequest &request, const HttpApiServices &services,
    const std::optional<BasicAuthConfig> &auth, int port);

/// The checks that need only the request's headers (names lower-cased, in their order), made
/// before any body is read: exactly one Host and at most one Origin, both this API's own, and a
/// body of a declared length the API takes. The refusal, or nothing.
std::optional<HttpApiResponse> screenHttpApiRequestHeaders(
    const std::vector<std::pair<QString, QString>> &headers, int port, std::size_t maxBodyBytes);

/// Basic authentication, with the headers the handler's own refusal carries; nothing for the
/// root description, a preflight, or when the API takes no credentials. Made as soon as the
/// headers are complete, so a client without credentials never gets to send a body. With a
/// throttle, a failure counts against the request's client, and a client that must wait is
/// answered 429 with Retry-After before its credentials are compared.
std::optional<HttpApiResponse> screenHttpApiRequestCredentials(const HttpApiRequest &request,
    const std::optional<BasicAuthConfig> &auth, int port, LoginThrottle *throttle);

/// The loopback HTTP API; handlers run on the server's own threads.
class HttpApiServer
{
public:
    HttpApiServer(HttpApiServices services, std::optional<BasicAuthConfig> auth, int port,
        HttpConnectionLimits limits = {});
    /// With the throttle of failed logins given (its limits and clock), for tests.
    HttpApiServer(HttpApiServices services, std::optional<BasicAuthConfig> auth, int port,
        HttpConnectionLimits limits, std::unique_ptr<LoginThrottle> throttle);
    ~HttpApiServer();
    /// Binds 127.0.0.1:port and serves in the background; fails when the port is taken.
    VoidResult start();
    void stop();
    bool isRunning() const;
    int port() const { return m_port; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_port;
};

} // namespace velmora
