#pragma once

#include "core/foundation/http/http_transport.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/integrations/intervals/models/intervals_sport_settings.h"

#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class CancelToken;
class HttpClient;
class RequestLogProvider;

/// The service's ids as they may stand in a path: letters, digits, "_" and "-", 1 to 64 of them.
bool isValidIntervalsId(const QString &id);
/// An API root the key may be sent to: https, or plain http to a loopback address.
bool isAllowedIntervalsBaseUrl(const QUrl &url);
/// The build's API root, or the one VELMORA_INTERVALS_BASE_URL names.
QUrl intervalsApiBaseUrl();
/// "Basic " + Base64("API_KEY:" + key), the service's scheme for a personal key.
QByteArray intervalsAuthorization(const QString &apiKey);
/// The date of the value in its own zone, "yyyy-MM-dd".
QString formatIntervalsLocalDate(const DateTime &dateTime);

/// How a client reaches the service; the defaults are the program's.
/// The most bytes of one intervals.icu answer the client keeps: a listing or a stream set past
/// it is refused as it arrives instead of being read whole into memory.
inline constexpr qint64 kIntervalsMaxAnswerBytes = 64LL * 1024 * 1024;

struct IntervalsClientOptions
{
    /// Empty: intervalsApiBaseUrl().
    QUrl baseUrl;
    HttpTimeouts timeouts;
    /// Where the exchanges are recorded (credentials masked); none records nothing.
    std::shared_ptr<RequestLogProvider> requestLog;
    /// Null: the "integrations" logger.
    Logger *logger = nullptr;
};

/// The HTTP client of one API key: the key on every request, the Part's time-outs, statuses
/// below 500 as responses, same-origin redirects only, and the exchange logged without headers,
/// bodies or query.
std::shared_ptr<HttpClient> createIntervalsHttpClient(
    const QString &apiKey, const IntervalsClientOptions &options);

/// The only way to the intervals.icu REST API. Each operation sends one request, blocks until it
/// ends (call it from a worker) and returns the decoded JSON or a short message; nothing is
/// retried and nothing escapes. Built for one task and closed by its owner with dispose().
/// Thread-safe: several requests may run at once.
class IntervalsApiClient
{
public:
    /// Over a client of createIntervalsHttpClient. An athlete id the service cannot have refuses
    /// every operation before any request is sent.
    IntervalsApiClient(std::shared_ptr<HttpClient> http, QString athleteId,
        Logger &logger = getLogger("integrations"));
    ~IntervalsApiClient();
    IntervalsApiClient(const IntervalsApiClient &) = delete;
    IntervalsApiClient &operator=(const IntervalsApiClient &) = delete;

    /// Refuses (every operation fails, nothing is sent) an athlete id the service cannot have
    /// or an API root that is not https (loopback aside).
    static std::unique_ptr<IntervalsApiClient> withCredentials(const QString &apiKey,
        const QString &athleteId, const IntervalsClientOptions &options = {});

    const QString &athleteId() const { return m_athleteId; }
    /// Why every operation is refused, when one is.
    const std::optional<Failure> &refusal() const { return m_refusal; }
    /// Cancels the requests in flight (they end as cancelled) and every later one.
    void dispose();

    Result<ValueMap> validateCredentials();
    Result<ValueList> listActivities(const DateTime &oldest, const DateTime &newest);
    Result<ValueList> getActivityStreams(const QString &activityId);
    Result<ValueList> listWellness(const DateTime &oldest, const DateTime &newest);
    Result<std::vector<IntervalsSportSettings>> getSportSettings();
    Result<ValueList> listEvents(const DateTime &oldest, const DateTime &newest);
    Result<ValueMap> createEvent(
        const QString &start, const QString &end, const QString &externalId, int64_t workoutId);
    Result<ValueList> listWorkouts();
    Result<ValueMap> createWorkout(const QString &name, const QString &type,
        const QString &externalId, const std::optional<QString> &description = std::nullopt,
        const std::optional<ValueMap> &workoutDoc = std::nullopt);
    Result<ValueMap> getWorkout(int64_t workoutId);

    struct Operation; // the texts and statuses of one operation

private:
    Result<Value> exchange(const Operation &operation, const QByteArray &method,
        const QString &path, const std::optional<ValueMap> &body = std::nullopt);
    Result<ValueList> listing(const Operation &operation, const QString &path);
    Result<ValueMap> object(const Operation &operation, const QByteArray &method,
        const QString &path, const std::optional<ValueMap> &body = std::nullopt);
    QString athletePath(const QString &rest = {}) const;

    std::shared_ptr<HttpClient> m_http;
    QString m_athleteId;
    Logger &m_log;
    std::shared_ptr<CancelToken> m_cancel;
    std::optional<Failure> m_refusal;
};

} // namespace velmora
