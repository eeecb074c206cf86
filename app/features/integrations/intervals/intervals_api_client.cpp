/*
 * Talks to the intervals.icu web API over an HTTP client that adds the authorization header and
 * logs the traffic. The public calls describe themselves in an Operation, holding their log texts
 * and expected statuses, and pass it with a path to listing or object. Those two run the request
 * through exchange and then check that the reply has the right JSON shape. Failures come back as a
 * Result with a message and a kind, while a client built with a bad athlete id or address refuses
 * its requests before sending.
 */
#include "features/integrations/intervals/intervals_api_client.h"

#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/sync_texts.h"

#include "core/foundation/config.h"
#include "core/foundation/http/cancel_token.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/http_logs/http_logging_interceptor.h"
#include "core/foundation/types/json.h"

#include <QDateTime>
#include <QHostAddress>
#include <QRegularExpression>

#include <exception>

namespace velmora {

// What differs between the calls, so that exchange can treat them alike. The failure phrase also
// starts the messages of parse and shape failures; the other phrase goes to the log.
struct IntervalsApiClient::Operation
{
    QString startText;
    QString failurePhrase;
    QString unexpectedPhrase;
    QString items; // "Retrieved <n> <items>"; empty logs nothing
    std::vector<int> okStatuses = {200};
    // One status with its own warning and message, such as 401 for credentials or 404 for a
    // missing workout. Without it that status is reported like other unexpected ones.
    std::optional<int> specialStatus;
    QString specialWarning;
    QString specialFailure;
    QString otherStatusWarning; // empty: "<failure phrase>: <status>"
};

namespace {

QString statusFailure(const HttpResponse &r)
{
    return QStringLiteral("HTTP %1: %2").arg(r.statusCode).arg(r.reasonPhrase);
}

/// The user's text for a request that gave no usable reply.
QString transportMessage(const HttpError &e)
{
    // There is no default label, so a compiler can warn here when a new kind is added to the enum.
    switch (e.kind) {
    case HttpErrorKind::connectionTimeout:
        return tx(l10n::syncConnectionTimeout);
    case HttpErrorKind::sendTimeout:
        return tx(l10n::syncUploadTimeout);
    case HttpErrorKind::receiveTimeout:
        return tx(l10n::syncReceiveTimeout);
    case HttpErrorKind::badResponse:
        if (!e.response)
            return tx(l10n::planGarminUnknownError);
        if (e.response->statusCode == 500)
            return tx(l10n::syncServerError);
        return statusFailure(*e.response);
    case HttpErrorKind::cancelled:
        return tx(l10n::syncRequestCancelled);
    case HttpErrorKind::connectionError:
        // A certificate problem arrives as a plain connection error, so it is told apart by the
        // words in its message.
        if (e.message.contains(QLatin1String("SSL"), Qt::CaseInsensitive)
            || e.message.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
            return tx(l10n::syncSslError);
        return tx(l10n::syncConnectionError);
    case HttpErrorKind::badData:
    case HttpErrorKind::unknown:
        break;
    }
    return tx(l10n::syncNetworkError).arg(e.message);
}

/// Sets the key on every request.
class IntervalsAuthInterceptor final : public HttpInterceptor
{
public:
    explicit IntervalsAuthInterceptor(QByteArray authorization)
        : m_authorization(std::move(authorization))
    {
    }
    void onRequest(HttpRequest &request) override
    {
        request.setHeader("Authorization", m_authorization);
    }

private:
    // Worked out once when the client is created; a changed key needs a new client.
    QByteArray m_authorization;
};

/// The exchange's address (path only: the query holds the range), status and duration.
class IntervalsLogInterceptor final : public HttpInterceptor
{
public:
    IntervalsLogInterceptor(QUrl baseUrl, Logger &logger)
        : m_baseUrl(std::move(baseUrl)), m_log(logger)
    {
    }

    void onRequest(HttpRequest &request) override
    {
        // The start time travels with the request, not in the interceptor, so requests that
        // overlap do not mix up their durations.
        request.extra.insert(QStringLiteral("startTime"), QDateTime::currentMSecsSinceEpoch());
    }
    void onResult(const HttpRequest &request, HttpResult &result, const HttpResend &) override
    {
        Logger &log = m_log;
        // User info is cut as well as the query, so a name or password in the base address does
        // not reach the log.
        const QString address
            = request.resolvedUrl(m_baseUrl).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
        const std::optional<int64_t> start = request.extra.value(u"startTime").asInt();
        const std::optional<int64_t> ms
            = start ? std::optional(QDateTime::currentMSecsSinceEpoch() - *start) : std::nullopt;
        // Success here means that a reply was accepted by the client's status rule, so a 404 is
        // logged on this branch and not as an error.
        if (result.isSuccess()) {
            log.debug(QStringLiteral("Intervals.icu Response: ") + address);
            log.debug(QStringLiteral("  Status Code: %1").arg(result.response().statusCode));
            if (ms)
                log.debug(QStringLiteral("  Duration: %1ms").arg(*ms));
            return;
        }
        log.error(QStringLiteral("Intervals.icu Error: ") + address);
        if (ms)
            log.debug(QStringLiteral("  Duration: %1ms").arg(*ms));
        log.error(QStringLiteral("  Error: ") + result.error().message);
        if (result.error().response)
            log.error(QStringLiteral("  Status Code: %1").arg(result.error().response->statusCode));
    }

private:
    QUrl m_baseUrl;
    // Held by reference, so the logger has to outlive the HTTP client that holds this interceptor.
    Logger &m_log;
};

// Encodes text for use as a single part of a path: a slash becomes %2F and cannot start a new
// part.
QString segment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString rangeQuery(const DateTime &oldest, const DateTime &newest)
{
    return QStringLiteral("oldest=%1&newest=%2")
        .arg(formatIntervalsLocalDate(oldest), formatIntervalsLocalDate(newest));
}

} // namespace

// Accepts ASCII letters, digits, underscore and hyphen, up to 64 of them. An empty id, a slash, a
// dot or a question mark fails, so such an id cannot change the path it is put into.
bool isValidIntervalsId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(id).hasMatch();
}

// The key is sent with each request and is merely base64-encoded, so plain http would show it to
// the network. Therefore https passes for any host, and http just for this machine, such as
// localhost or 127.0.0.1.
bool isAllowedIntervalsBaseUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    // A host name that is not a numeric address gives a null QHostAddress, which is why localhost
    // is compared by name.
    const QHostAddress host(url.host());
    return url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback());
}

QUrl intervalsApiBaseUrl()
{
    return QUrl(VelmoraConfig::beta().intervalsBaseUrl);
}

// HTTP Basic authentication, with the fixed text API_KEY as the user name and the user's key as
// the password.
QByteArray intervalsAuthorization(const QString &apiKey)
{
    return QByteArrayLiteral("Basic ")
        + (QByteArrayLiteral("API_KEY:") + apiKey.toUtf8()).toBase64();
}

// Uses the fields of the DateTime as they stand, with no change of zone, so the caller's zone
// decides which day is asked for. Year 2024, month 3, day 7 gives "2024-03-07".
QString formatIntervalsLocalDate(const DateTime &dateTime)
{
    return QStringLiteral("%1-%2-%3")
        .arg(dateTime.year(), 4, 10, QLatin1Char('0'))
        .arg(dateTime.month(), 2, 10, QLatin1Char('0'))
        .arg(dateTime.day(), 2, 10, QLatin1Char('0'));
}

// An empty base address in the options means the configured one. The loggers get the address
// chosen here, as the requests themselves carry just a path.
std::shared_ptr<HttpClient> createIntervalsHttpClient(
    const QString &apiKey, const IntervalsClientOptions &options)
{
    HttpClient::Options http;
    http.baseUrl = options.baseUrl.isEmpty() ? intervalsApiBaseUrl() : options.baseUrl;
    http.timeouts = options.timeouts;
    // Statuses below 500 have to come back as replies, because exchange sorts out 401, 404 and the
    // like itself. With a stricter rule they would end in transportMessage and lose their own
    // texts.
    http.statusRule = &HttpClient::statusBelow500;
    auto client = std::make_shared<HttpClient>(http);
    client->addInterceptor(
        std::make_shared<IntervalsAuthInterceptor>(intervalsAuthorization(apiKey)));
    client->addInterceptor(std::make_shared<IntervalsLogInterceptor>(
        http.baseUrl, options.logger ? *options.logger : getLogger("integrations")));
    if (options.requestLog)
        client->addInterceptor(
            std::make_shared<HttpLoggingInterceptor>(options.requestLog, http.baseUrl));
    return client;
}

// A bad athlete id or base address does not throw. It is kept as a refusal that exchange returns
// for each request, so nothing is sent. The null check has to come before the client's options are
// read.
IntervalsApiClient::IntervalsApiClient(
    std::shared_ptr<HttpClient> http, QString athleteId, Logger &logger)
    : m_http(std::move(http)), m_athleteId(std::move(athleteId)), m_log(logger),
      m_cancel(std::make_shared<CancelToken>())
{
    if (!isValidIntervalsId(m_athleteId))
        m_refusal = Failure(QStringLiteral("Invalid athlete ID"), FailureKind::validation);
    else if (!m_http || !isAllowedIntervalsBaseUrl(m_http->options().baseUrl))
        m_refusal = Failure(
            QStringLiteral("intervals.icu is reached over https only"), FailureKind::validation);
}

IntervalsApiClient::~IntervalsApiClient() = default;

std::unique_ptr<IntervalsApiClient> IntervalsApiClient::withCredentials(
    const QString &apiKey, const QString &athleteId, const IntervalsClientOptions &options)
{
    return std::make_unique<IntervalsApiClient>(createIntervalsHttpClient(apiKey, options),
        athleteId, options.logger ? *options.logger : getLogger("integrations"));
}

// Cancels through the token that exchange puts on its requests. The token is not replaced, so
// later requests carry the cancelled one too and the client is finished after this.
void IntervalsApiClient::dispose()
{
    m_cancel->cancel(QStringLiteral("Request was cancelled"));
}

// The athlete id is encoded here but the rest is appended as it is, so callers have to pass text
// that is ready for an address. An empty rest addresses the athlete's own record.
QString IntervalsApiClient::athletePath(const QString &rest) const
{
    return QStringLiteral("/athlete/") + segment(m_athleteId) + rest;
}

// The single way out to the network. It checks the refusal, sends, and then sorts the outcome: no
// usable reply, an accepted status with a JSON body, the operation's special status, or another
// status. Each failure is logged here, so callers pass it on without logging it again.
Result<Value> IntervalsApiClient::exchange(const Operation &op, const QByteArray &method,
    const QString &path, const std::optional<ValueMap> &body)
{
    m_log.debug(op.startText);
    if (m_refusal) {
        m_log.warning(op.failurePhrase + QStringLiteral(": ") + m_refusal->message);
        return *m_refusal;
    }
    try {
        HttpRequest request;
        request.method = method;
        request.url = path;
        request.cancelToken = m_cancel;
        // Bounds the size of a reply, so that an oversized one cannot fill the memory.
        request.maxResponseBytes = kIntervalsMaxAnswerBytes;
        if (body)
            request.setJsonBody(Value(*body));
        HttpResult result = m_http->send(std::move(request));
        if (result.isFailure()) {
            m_log.error(op.failurePhrase, result.error().toString());
            return Failure(transportMessage(result.error()), FailureKind::http,
                httpErrorKindName(result.error().kind));
        }
        const HttpResponse &response = result.response();
        const int status = response.statusCode;
        if (std::find(op.okStatuses.begin(), op.okStatuses.end(), status) != op.okStatuses.end()) {
            auto json = response.json();
            if (json.isFailure()) {
                m_log.error(op.unexpectedPhrase, json.error().message);
                return Failure(op.failurePhrase + QStringLiteral(": ") + json.error().message,
                    FailureKind::parse);
            }
            return std::move(json).value();
        }
        // Checked after the accepted statuses, so a status listed in both places would count as
        // success.
        if (op.specialStatus && status == *op.specialStatus) {
            m_log.warning(op.specialWarning);
            return Failure(op.specialFailure, FailureKind::httpStatus, QString::number(status));
        }
        m_log.warning(op.otherStatusWarning.isEmpty()
                ? QStringLiteral("%1: %2").arg(op.failurePhrase).arg(status)
                : op.otherStatusWarning.arg(status));
        // The status is also handed over as text, so a caller can tell 403 from 429 without
        // reading the message, which looks like "HTTP 403: Forbidden".
        return Failure(statusFailure(response), FailureKind::httpStatus, QString::number(status));
    } catch (const std::exception &e) {
        // Turns an exception into a failure, so callers have to handle just the Result.
        m_log.error(op.unexpectedPhrase, QString::fromUtf8(e.what()));
        return Failure(op.failurePhrase + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

// One element that is not an object rejects the whole list. Callers may therefore read each
// returned item as a map without checking it again.
Result<ValueList> IntervalsApiClient::listing(const Operation &op, const QString &path)
{
    auto body = exchange(op, "GET", path);
    if (body.isFailure())
        return body.error();
    const auto shapeError = [&](const QString &what) -> Result<ValueList> {
        m_log.error(op.unexpectedPhrase, what);
        return Failure(op.failurePhrase + QStringLiteral(": ") + what, FailureKind::type);
    };
    if (!body.value().isList())
        return shapeError(QStringLiteral("the reply is not a list"));
    ValueList items = body.value().toList();
    for (const Value &item : items)
        if (!item.isMap())
            return shapeError(QStringLiteral("an element of the reply is not an object"));
    if (!op.items.isEmpty())
        m_log.debug(QStringLiteral("Retrieved %1 %2").arg(items.size()).arg(op.items));
    return items;
}

// The counterpart of listing for replies that are one object; a list or a bare value gives a type
// failure.
Result<ValueMap> IntervalsApiClient::object(const Operation &op, const QByteArray &method,
    const QString &path, const std::optional<ValueMap> &body)
{
    auto reply = exchange(op, method, path, body);
    if (reply.isFailure())
        return reply.error();
    if (!reply.value().isMap()) {
        m_log.error(op.unexpectedPhrase, QStringLiteral("the reply is not an object"));
        return Failure(
            op.failurePhrase + QStringLiteral(": the reply is not an object"), FailureKind::type);
    }
    return reply.value().toMap();
}

Result<ValueMap> IntervalsApiClient::validateCredentials()
{
    Operation op;
    op.startText
        = QStringLiteral("Validating Intervals.icu credentials for athlete: ") + m_athleteId;
    op.failurePhrase = QStringLiteral("Failed to validate credentials");
    op.unexpectedPhrase = QStringLiteral("Unexpected error validating credentials");
    // Tells a rejected key apart from other failures, so the user gets a message about the
    // credentials.
    op.specialStatus = 401;
    op.specialWarning = QStringLiteral("Invalid credentials: Unauthorized");
    op.specialFailure = tx(l10n::syncInvalidCredentials);
    // Has to contain %1, where exchange puts the status.
    op.otherStatusWarning = QStringLiteral("Validation failed with status: %1");
    return object(op, "GET", athletePath());
}

Result<ValueList> IntervalsApiClient::listActivities(const DateTime &oldest, const DateTime &newest)
{
    Operation op;
    op.startText = QStringLiteral("Fetching activities from %1 to %2")
                       .arg(formatIntervalsLocalDate(oldest), formatIntervalsLocalDate(newest));
    op.failurePhrase = QStringLiteral("Failed to list activities");
    op.unexpectedPhrase = QStringLiteral("Unexpected error listing activities");
    op.items = QStringLiteral("activities");
    return listing(op, athletePath(QStringLiteral("/activities?") + rangeQuery(oldest, newest)));
}

Result<ValueList> IntervalsApiClient::getActivityStreams(const QString &activityId)
{
    Operation op;
    op.startText = QStringLiteral("Fetching activity streams: ") + activityId;
    op.failurePhrase = QStringLiteral("Failed to get activity streams");
    op.unexpectedPhrase = QStringLiteral("Unexpected error getting activity streams");
    op.specialStatus = 404;
    op.specialWarning = QStringLiteral("Activity streams not found: ") + activityId;
    op.specialFailure = QStringLiteral("Activity streams not found");
    if (!isValidIntervalsId(activityId)) {
        // An id from a reply never steers the request elsewhere on the service.
        m_log.warning(QStringLiteral("Failed to get activity streams: invalid activity id"));
        return Failure(QStringLiteral("Invalid activity ID"), FailureKind::validation);
    }
    // Streams hang below the activity and not below the athlete, so athletePath is not used.
    return listing(
        op, QStringLiteral("/activity/") + segment(activityId) + QStringLiteral("/streams"));
}

Result<ValueList> IntervalsApiClient::listWellness(const DateTime &oldest, const DateTime &newest)
{
    Operation op;
    op.startText = QStringLiteral("Fetching wellness data from %1 to %2")
                       .arg(formatIntervalsLocalDate(oldest), formatIntervalsLocalDate(newest));
    op.failurePhrase = QStringLiteral("Failed to list wellness");
    op.unexpectedPhrase = QStringLiteral("Unexpected error listing wellness");
    op.items = QStringLiteral("wellness records");
    return listing(op, athletePath(QStringLiteral("/wellness?") + rangeQuery(oldest, newest)));
}

// All or nothing: one entry that cannot be read fails the call, and those read before it are
// dropped. The operation names no items, because the count is logged at the end, once the entries
// have been converted.
Result<std::vector<IntervalsSportSettings>> IntervalsApiClient::getSportSettings()
{
    Operation op;
    op.startText = QStringLiteral("Fetching sport settings for athlete: ") + m_athleteId;
    op.failurePhrase = QStringLiteral("Failed to get sport settings");
    op.unexpectedPhrase = QStringLiteral("Unexpected error getting sport settings");
    auto list = listing(op, athletePath(QStringLiteral("/sport-settings")));
    if (list.isFailure())
        return list.error();
    std::vector<IntervalsSportSettings> settings;
    for (const Value &item : list.value()) {
        auto entry = IntervalsSportSettings::fromJson(item);
        if (entry.isFailure()) {
            m_log.error(op.unexpectedPhrase, entry.error().message);
            return Failure(
                op.failurePhrase + QStringLiteral(": ") + entry.error().message, FailureKind::type);
        }
        settings.push_back(std::move(entry).value());
    }
    m_log.debug(QStringLiteral("Retrieved %1 sport settings").arg(settings.size()));
    return settings;
}

Result<ValueList> IntervalsApiClient::listEvents(const DateTime &oldest, const DateTime &newest)
{
    Operation op;
    op.startText = QStringLiteral("Fetching events from %1 to %2")
                       .arg(formatIntervalsLocalDate(oldest), formatIntervalsLocalDate(newest));
    op.failurePhrase = QStringLiteral("Failed to list events");
    op.unexpectedPhrase = QStringLiteral("Unexpected error listing events");
    op.items = QStringLiteral("events");
    // The category in the query asks for planned workouts alone, the same category createEvent
    // sets.
    return listing(op,
        athletePath(QStringLiteral("/events?oldest=%1&category=WORKOUT&newest=%2")
                        .arg(formatIntervalsLocalDate(oldest), formatIntervalsLocalDate(newest))));
}

Result<ValueMap> IntervalsApiClient::createEvent(
    const QString &start, const QString &end, const QString &externalId, int64_t workoutId)
{
    Operation op;
    op.startText = QStringLiteral("Creating event with external_id: ") + externalId;
    op.failurePhrase = QStringLiteral("Failed to create event");
    op.unexpectedPhrase = QStringLiteral("Unexpected error creating event");
    // A service may answer a creation with 201 instead of 200; both carry the created object.
    op.okStatuses = {200, 201};
    const ValueMap body {{QStringLiteral("start_date_local"), start},
        {QStringLiteral("end_date_local"), end}, {QStringLiteral("external_id"), externalId},
        {QStringLiteral("category"), QStringLiteral("WORKOUT")},
        {QStringLiteral("plan_workout_id"), workoutId}};
    auto created = object(op, "POST", athletePath(QStringLiteral("/events")), body);
    if (created.isSuccess())
        m_log.debug(QStringLiteral("Created event successfully"));
    return created;
}

Result<ValueList> IntervalsApiClient::listWorkouts()
{
    Operation op;
    op.startText = QStringLiteral("Fetching workouts from library for athlete: ") + m_athleteId;
    op.failurePhrase = QStringLiteral("Failed to list workouts");
    op.unexpectedPhrase = QStringLiteral("Unexpected error listing workouts");
    op.items = QStringLiteral("workouts");
    return listing(op, athletePath(QStringLiteral("/workouts")));
}

Result<ValueMap> IntervalsApiClient::createWorkout(const QString &name, const QString &type,
    const QString &externalId, const std::optional<QString> &description,
    const std::optional<ValueMap> &workoutDoc)
{
    Operation op;
    // Both texts go into one arg call, which fills the markers in a single pass. In chained calls
    // a name containing "%2" would swallow the external id.
    op.startText
        = QStringLiteral("Creating workout: %1 with external_id: %2").arg(name, externalId);
    op.failurePhrase = QStringLiteral("Failed to create workout");
    op.unexpectedPhrase = QStringLiteral("Unexpected error creating workout");
    op.okStatuses = {200, 201};
    ValueMap body {{QStringLiteral("name"), name}, {QStringLiteral("type"), type},
        {QStringLiteral("external_id"), externalId}};
    // Absent options are left out of the body and not sent as null.
    if (description)
        body.insert(QStringLiteral("description"), *description);
    if (workoutDoc)
        body.insert(QStringLiteral("workout_doc"), *workoutDoc);
    auto created = object(op, "POST", athletePath(QStringLiteral("/workouts")), body);
    if (created.isSuccess())
        m_log.debug(QStringLiteral("Created workout successfully"));
    return created;
}

Result<ValueMap> IntervalsApiClient::getWorkout(int64_t workoutId)
{
    Operation op;
    op.startText = QStringLiteral("Fetching workout: %1").arg(workoutId);
    op.failurePhrase = QStringLiteral("Failed to get workout");
    op.unexpectedPhrase = QStringLiteral("Unexpected error getting workout");
    op.specialStatus = 404;
    op.specialWarning = QStringLiteral("Workout not found: %1").arg(workoutId);
    op.specialFailure = QStringLiteral("Workout not found");
    return object(op, "GET", athletePath(QStringLiteral("/workouts/%1").arg(workoutId)));
}

} // namespace velmora
