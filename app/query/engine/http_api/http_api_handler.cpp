#include "query/engine/http_api/api_error.h"
#include "query/engine/http_api/http_api_server.h"
#include "query/engine/http_api/login_throttle.h"
#include "query/engine/http_api/query_service.h"

#include "core/foundation/config.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <chrono>

namespace velmora {

using http_api::ApiError;
using http_api::ApiException;

namespace {

const QString kJson = QStringLiteral("application/json");

HttpApiResponse json(int status, QByteArray body)
{
    HttpApiResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers[QStringLiteral("content-type")] = kJson;
    return r;
}

HttpApiResponse errorResponse(const ApiError &e)
{
    return json(e.statusCode, e.toJson());
}

QString header(const HttpApiRequest &r, const char *name)
{
    const auto it = r.headers.find(QString::fromLatin1(name));
    return it == r.headers.end() ? QString() : it->second;
}

// DNS rebinding: a page on another name resolving to 127.0.0.1 must not reach the API.
bool hostIsLoopback(const QString &host, int port)
{
    const QString p = QString::number(port);
    return host == QStringLiteral("127.0.0.1:") + p || host == QStringLiteral("localhost:") + p;
}

bool isOwnOrigin(const QString &origin, int port)
{
    const QString p = QString::number(port);
    return origin == QStringLiteral("http://127.0.0.1:") + p
        || origin == QStringLiteral("http://localhost:") + p;
}

// Only pages served from this machine's loopback origin may read answers in a browser.
std::optional<QString> allowedOrigin(const HttpApiRequest &r, int port)
{
    const QString origin = header(r, "origin");
    if (isOwnOrigin(origin, port))
        return origin;
    return std::nullopt;
}

// The media type without its parameters: "application/json; charset=utf-8" is JSON,
// "text/plain; x=application/json" is not.
bool isJsonMediaType(const QString &contentType)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
    return type.compare(QLatin1String("application/json"), Qt::CaseInsensitive) == 0;
}

void addCors(HttpApiResponse &r, const std::optional<QString> &origin)
{
    if (origin) {
        r.headers[QStringLiteral("access-control-allow-origin")] = *origin;
        r.headers[QStringLiteral("vary")] = QStringLiteral("Origin");
    }
    r.headers[QStringLiteral("access-control-allow-methods")]
        = QStringLiteral("GET, POST, OPTIONS");
    r.headers[QStringLiteral("access-control-allow-headers")]
        = QStringLiteral("Origin, Content-Type, Accept, Authorization");
    r.headers[QStringLiteral("access-control-max-age")] = QStringLiteral("86400");
}

void addSecurity(HttpApiResponse &r)
{
    r.headers[QStringLiteral("x-content-type-options")] = QStringLiteral("nosniff");
    r.headers[QStringLiteral("x-frame-options")] = QStringLiteral("DENY");
    r.headers[QStringLiteral("x-xss-protection")] = QStringLiteral("1; mode=block");
    r.headers[QStringLiteral("referrer-policy")]
        = QStringLiteral("strict-origin-when-cross-origin");
}

HttpApiResponse unauthorized(const QString &message)
{
    HttpApiResponse r = errorResponse(ApiError::unauthorized(message));
    r.headers[QStringLiteral("www-authenticate")]
        = QStringLiteral("Basic realm=\"Velmora HTTP API\"");
    return r;
}

std::optional<HttpApiResponse> checkAuth(
    const HttpApiRequest &req, const BasicAuthConfig &auth, LoginThrottle *throttle)
{
    const auto it = req.headers.find(QStringLiteral("authorization"));
    if (it == req.headers.end()) {
        getLogger("http_api").warning(QStringLiteral("HTTP API: Missing Authorization header"));
        return unauthorized(QStringLiteral("Missing Authorization header"));
    }
    if (!it->second.startsWith(QLatin1String("Basic "))) {
        getLogger("http_api")
            .warning(QStringLiteral("HTTP API: Invalid Authorization header format"));
        return unauthorized(QStringLiteral("Invalid Authorization header format"));
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        it->second.mid(6).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QString text;
    bool utf8 = false;
    if (decoded) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder.decode(*decoded);
        utf8 = !decoder.hasError();
    }
    if (!decoded || !utf8) {
        getLogger("http_api")
            .warning(QStringLiteral("HTTP API: Invalid base64 encoding in Authorization header"));
        return unauthorized(QStringLiteral("Invalid credentials encoding"));
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        getLogger("http_api").warning(QStringLiteral("HTTP API: Invalid credentials format"));
        return unauthorized(QStringLiteral("Invalid credentials format"));
    }
    const std::string client = req.client.toStdString();
    const std::string connection = req.connection.toStdString();
    const QByteArray credentials = it->second.toUtf8();
    // A connection answered with these credentials before goes on at once: a guesser on the
    // same address cannot hold its neighbours up, and learns nothing from it.
    if (throttle && !connection.empty() && throttle->trusts(connection, credentials))
        return std::nullopt;
    if (throttle) {
        // Refused before the comparison: a guess made too soon tells nothing.
        const auto wait = throttle->waitBefore(client);
        if (wait.count() > 0) {
            const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
            HttpApiResponse r = errorResponse(ApiError::tooManyRequests(
                QStringLiteral("Too many failed logins: try again in %1 s").arg(seconds)));
            r.headers[QStringLiteral("retry-after")] = QString::number(seconds);
            return r;
        }
    }
    const QString user = text.left(colon);
    if (!auth.isValidCredentials(user, text.mid(colon + 1))) {
        // The name stays out of the log: a mistyped password is often typed into the name.
        if (throttle)
            throttle->failed(client); // logs each burst once
        else
            getLogger("http_api")
                .warning(QStringLiteral("HTTP API: Login failed: invalid credentials"));
        return unauthorized(QStringLiteral("Invalid username or password"));
    }
    if (throttle && !connection.empty())
        throttle->succeeded(connection, credentials);
    return std::nullopt;
}

const char *kRootDescription = R"({
  "name": "Velmora HTTP API",
  "version": "%VERSION%",
  "status": "running",
  "endpoints": {
    "query": "/api/v1/query",
    "metrics": "/api/v1/metrics/{integration}",
    "sport_types": "/api/v1/sport-types",
    "create_template": "/api/v1/training/templates",
    "list_templates": "/api/v1/training/templates",
    "schedule_session": "/api/v1/training/sessions/schedule",
    "list_sessions": "/api/v1/training/sessions"
  },
  "documentation": "GET /api/v1/query with query parameters: variables, start, end, and optional filters/rollup/limit and performDateCombining (true by default: each day's records merged into one row of their sums, with <domain>.combined_count and no id or start time; false gives every session or night its own row). GET /api/v1/metrics/{integration} to list available metrics for integration (oura, polar, garmin). GET /api/v1/sport-types to list sport types grouped by integration. POST /api/v1/training/templates to create training templates. GET /api/v1/training/templates to list templates. POST /api/v1/training/sessions/schedule to schedule sessions. GET /api/v1/training/sessions to list sessions."
}
      )";

// The program's own version, the one the settings page and the update check show.
QByteArray rootDescription()
{
    static const QByteArray text
        = QByteArray(kRootDescription).replace("%VERSION%", VelmoraConfig::beta().version.toUtf8());
    return text;
}

HttpApiResponse handleMetrics(const QString &integration)
{
    static const QStringList known {QStringLiteral("oura"), QStringLiteral("polar"),
        QStringLiteral("garmin"), QStringLiteral("intervals"), QStringLiteral("apple_health")};
    if (integration.isEmpty())
        throw ApiException(
            ApiError::badRequest(QStringLiteral("Integration parameter is required")));
    const QString lower = integration.toLower();
    if (!known.contains(lower))
        throw ApiException(
            ApiError::notFound(QStringLiteral("Unknown integration: ") + integration));
    ValueList names;
    for (const auto &m : queryableMetricCatalogue())
        if (m.supportedIntegrations.contains(lower))
            names.push_back(m.variable);
    return json(200, toJsonBytes(Value(names)));
}

HttpApiResponse handleSportTypes(const HttpApiServices &s)
{
    if (!s.sportTypes)
        return json(200, QByteArrayLiteral("{}"));
    auto r = s.sportTypes();
    if (!r) {
        getLogger("http_api")
            .error(
                QStringLiteral("Error getting user sport types by integration"), r.error().message);
        throw ApiException(
            ApiError::internalServerError(QStringLiteral("Failed to retrieve sport types")));
    }
    return json(200, r.value().isEmpty() ? QByteArrayLiteral("{}") : toJsonBytes(Value(r.value())));
}

HttpApiResponse route(const HttpApiRequest &req, const HttpApiServices &s)
{
    const QString &p = req.path;
    const bool get = req.method == QLatin1String("GET");
    const bool post = req.method == QLatin1String("POST");
    if (get && p == QLatin1String("/api/v1/query"))
        return json(200, handleQuery(req.query, s));
    static const QString metricsPrefix = QStringLiteral("/api/v1/metrics/");
    if (get && p.startsWith(metricsPrefix) && p.size() > metricsPrefix.size()
        && !p.mid(metricsPrefix.size()).contains(QLatin1Char('/')))
        return handleMetrics(p.mid(metricsPrefix.size()));
    if (get && p == QLatin1String("/api/v1/sport-types"))
        return handleSportTypes(s);
    if (post && p == QLatin1String("/api/v1/training/templates"))
        return json(200, handleCreateTemplate(req.body, s));
    if (get && p == QLatin1String("/api/v1/training/templates"))
        return json(200, handleListTemplates(s));
    if (post && p == QLatin1String("/api/v1/training/sessions/schedule"))
        return json(200, handleScheduleSession(req.body, s));
    if (get && p == QLatin1String("/api/v1/training/sessions"))
        return json(200, handleListSessions(s));
    if (get && p == QLatin1String("/health"))
        return json(200, QByteArrayLiteral("{\"status\":\"ok\"}"));
    if (get && p == QLatin1String("/"))
        return json(200, rootDescription());
    return json(404, QByteArrayLiteral("{\"error\":\"Endpoint not found\"}"));
}

} // namespace

bool BasicAuthConfig::isValidCredentials(const QString &user, const QString &pass) const
{
    auto same = [](const QByteArray &a, const QByteArray &b) {
        // Every byte of the longer text is looked at whatever the inputs.
        unsigned diff = unsigned(a.size() ^ b.size());
        const qsizetype n = std::max(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i)
            diff |= unsigned(uchar(i < a.size() ? a[i] : 0) ^ uchar(i < b.size() ? b[i] : 0));
        return diff == 0;
    };
    const bool u = same(user.toUtf8(), username.toUtf8());
    const bool p = same(pass.toUtf8(), password.toUtf8());
    return u & p;
}

std::optional<HttpApiResponse> screenHttpApiRequestHeaders(
    const std::vector<std::pair<QString, QString>> &headers, int port, std::size_t maxBodyBytes)
{
    QStringList hosts;
    QStringList origins;
    QStringList lengths;
    bool transferEncoding = false;
    for (const auto &[name, value] : headers) {
        if (name == QLatin1String("host"))
            hosts << value;
        else if (name == QLatin1String("origin"))
            origins << value;
        else if (name == QLatin1String("content-length"))
            lengths << value;
        else if (name == QLatin1String("transfer-encoding"))
            transferEncoding = true;
    }
    // With two, one check could read one and another part the other.
    if (hosts.size() > 1 || origins.size() > 1) {
        getLogger("http_api")
            .warning(
                QStringLiteral("HTTP API: Refused request with a repeated Host or Origin header"));
        return errorResponse(
            ApiError::badRequest(hosts.size() > 1 ? QStringLiteral("More than one Host header")
                                                  : QStringLiteral("More than one Origin header")));
    }
    if (!hostIsLoopback(hosts.value(0), port)) {
        getLogger("http_api")
            .warning(QStringLiteral("HTTP API: Refused request for a foreign host"));
        return errorResponse(ApiError::forbidden(QStringLiteral("Host not allowed")));
    }
    if (!origins.isEmpty() && !isOwnOrigin(origins.first(), port)) {
        getLogger("http_api")
            .warning(QStringLiteral("HTTP API: Refused request from a foreign origin"));
        return errorResponse(ApiError::forbidden(QStringLiteral("Origin not allowed")));
    }
    // Chunked bodies have no length to check before they are read.
    if (transferEncoding)
        return errorResponse(ApiError::lengthRequired(
            QStringLiteral("A request body needs a Content-Length header")));
    if (lengths.size() > 1)
        return errorResponse(
            ApiError::badRequest(QStringLiteral("More than one Content-Length header")));
    if (!lengths.isEmpty()) {
        const QString text = lengths.first().trimmed();
        bool ok = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        const qulonglong length = ok ? text.toULongLong(&ok) : 0;
        if (!ok)
            return errorResponse(
                ApiError::badRequest(QStringLiteral("Invalid Content-Length header")));
        if (length > maxBodyBytes)
            return errorResponse(
                ApiError::payloadTooLarge(QStringLiteral("Request body too large: at most %1 bytes")
                                              .arg(qulonglong(maxBodyBytes))));
    }
    return std::nullopt;
}

std::optional<HttpApiResponse> screenHttpApiRequestCredentials(const HttpApiRequest &req,
    const std::optional<BasicAuthConfig> &auth, int port, LoginThrottle *throttle)
{
    const bool isRoot = req.path.isEmpty() || req.path == QLatin1String("/");
    if (!auth || isRoot || req.method == QLatin1String("OPTIONS"))
        return std::nullopt;
    auto denied = checkAuth(req, *auth, throttle);
    if (!denied)
        return std::nullopt;
    addSecurity(*denied);
    addCors(*denied, allowedOrigin(req, port));
    return denied;
}

HttpApiResponse handleHttpApiRequest(const HttpApiRequest &req, const HttpApiServices &services,
    const std::optional<BasicAuthConfig> &auth, int port)
{
    const int64_t id = DateTime::nowUtc().millisecondsSinceEpoch();
    QElapsedTimer elapsed;
    elapsed.start();
    const QString uri = req.target.isEmpty() ? req.path : req.target;
    getLogger("http_api")
        .debug(QStringLiteral("HTTP API Request [%1]: %2 %3").arg(id).arg(req.method, uri));
    if (!hostIsLoopback(header(req, "host"), port)) {
        getLogger("http_api")
            .warning(QStringLiteral("HTTP API: Refused request for a foreign host"));
        return errorResponse(ApiError::forbidden(QStringLiteral("Host not allowed")));
    }
    // Browsers send Origin on cross-site requests: a page the user visits must neither read
    // the data nor post templates, so any origin but the API's own is refused outright.
    const std::optional<QString> origin = allowedOrigin(req, port);
    if (req.headers.count(QStringLiteral("origin")) && !origin) {
        getLogger("http_api")
            .warning(QStringLiteral("HTTP API: Refused request from a foreign origin"));
        return errorResponse(ApiError::forbidden(QStringLiteral("Origin not allowed")));
    }
    HttpApiResponse out;
    try {
        if (req.method == QLatin1String("OPTIONS")) {
            out.status = 200;
            addCors(out, origin);
            return out;
        }
        if (auto denied = screenHttpApiRequestCredentials(req, auth, port, nullptr))
            return std::move(*denied);
        if (req.method == QLatin1String("POST")) {
            if (!isJsonMediaType(header(req, "content-type")))
                throw ApiException(ApiError::badRequest(
                    QStringLiteral("Content-Type must be application/json for POST requests")));
            if (!req.body.isEmpty()) {
                auto parsed = parseJson(QByteArrayView(req.body));
                if (!parsed)
                    throw ApiException(ApiError::badRequest(
                        QStringLiteral("Invalid JSON format"), parsed.error().message));
            }
        }
        out = route(req, services);
        addSecurity(out);
        addCors(out, origin);
    } catch (const ApiException &e) {
        getLogger("http_api")
            .warning(QStringLiteral("HTTP API: API Exception - ") + e.error.message);
        out = errorResponse(e.error);
    } catch (const std::exception &e) {
        // The cause goes to the log only; callers learn nothing about the internals.
        getLogger("http_api")
            .error(QStringLiteral("HTTP API: Unhandled error in %1 %2").arg(req.method, uri),
                QString::fromUtf8(e.what()));
        out = errorResponse(
            ApiError::internalServerError(QStringLiteral("An internal server error occurred")));
    }
    getLogger("http_api")
        .debug(QStringLiteral("HTTP API Response [%1]: %2 (%3ms)")
                   .arg(id)
                   .arg(out.status)
                   .arg(elapsed.elapsed()));
    return out;
}

} // namespace velmora
