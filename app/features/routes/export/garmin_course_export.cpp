/*
 * Sends a saved route to the backend as a Garmin course and records the resulting course id on the
 * route. The export function checks the route, rereads its row, has the mapper turn route and
 * points into a GarminCourse, then asks the service to update or create it. The service serialises
 * the course with toJson and reduces the reply to an id, a flag or an ApiError, which the export
 * turns into its own result. The database is written last, because the id to store is known only
 * once the backend has answered.
 */
#include "features/routes/export/garmin_course_export.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "core/foundation/logger.h"
#include "features/routes/matching/section_efforts.h"
#include "stores/database/database_executor.h"

#include <QUrl>

#include <variant>

namespace velmora {

// The whole text must equal one of the listed words and is not trimmed: "Biking" gives cycling,
// while "trail run" gives other.
GarminCourseSportType garminCourseSportTypeFromString(const QString &text)
{
    const QString t = text.toLower();
    if (t == u"running" || t == u"run")
        return GarminCourseSportType::running;
    if (t == u"cycling" || t == u"bike" || t == u"biking")
        return GarminCourseSportType::cycling;
    if (t == u"hiking" || t == u"hike")
        return GarminCourseSportType::hiking;
    return GarminCourseSportType::other;
}

QString garminCourseSportTypeWireText(GarminCourseSportType type)
{
    // There is no default label, so a compiler that checks enum switches can point at a kind added
    // without a text. The kind other, and a value outside the enum, reach the return below the
    // switch.
    switch (type) {
    case GarminCourseSportType::running:
        return QStringLiteral("RUNNING");
    case GarminCourseSportType::cycling:
        return QStringLiteral("CYCLING");
    case GarminCourseSportType::hiking:
        return QStringLiteral("HIKING");
    case GarminCourseSportType::other:
        break;
    }
    return QStringLiteral("OTHER");
}

QString garminCourseSportTypeText(GarminCourseSportType type)
{
    static const char *const names[] = {"running", "cycling", "hiking", "other"};
    // The kind's number indexes the array, so names must keep the order of the enum: hiking is 2
    // and picks "hiking". A kind added to the enum alone would shift the texts or read past the
    // end.
    return QStringLiteral("GarminCourseSportType.") + QLatin1String(names[int(type)]);
}

Value GarminCourse::toJson() const
{
    ValueList points;
    points.reserve(coursePoints.size());
    for (const GarminCoursePoint &p : coursePoints) {
        ValueMap point;
        point.insert(QStringLiteral("latitude"), p.latitude);
        point.insert(QStringLiteral("longitude"), p.longitude);
        // A missing elevation or distance leaves its key out. Sending 0 instead would look like a
        // real measurement at sea level or at the start.
        if (p.elevation)
            point.insert(QStringLiteral("elevation"), *p.elevation);
        if (p.distanceFromStart)
            point.insert(QStringLiteral("distanceFromStart"), *p.distanceFromStart);
        points.push_back(Value(std::move(point)));
    }
    ValueMap doc;
    doc.insert(QStringLiteral("courseName"), courseName);
    doc.insert(QStringLiteral("sportType"), garminCourseSportTypeWireText(sportType));
    doc.insert(QStringLiteral("coursePoints"), Value(std::move(points)));
    doc.insert(QStringLiteral("distanceInMeters"), distanceInMeters);
    // The distance is written even when it is 0, but the gain is left out when it is absent or not
    // above 0.
    if (elevationGainInMeters && *elevationGainInMeters > 0)
        doc.insert(QStringLiteral("elevationGainInMeters"), *elevationGainInMeters);
    return Value(std::move(doc));
}

namespace {

// The reply whatever arm holds it: the transport reports some refusals (400 among them) as
// errors that carry the reply.
const HttpResponse *replyOf(const HttpResult &result)
{
    // The returned pointer looks into result, so the caller must keep its HttpResult alive for as
    // long as it reads the reply. A success is passed on whatever its status code is.
    if (result.isSuccess())
        return &result.response();
    const auto &response = result.error().response;
    // A 400 or 404 carried by an error still counts as an answer and keeps its own message. A 503,
    // a status of 0 or no reply at all gives null, which the callers report as a network failure.
    if (response && response->statusCode > 0 && response->statusCode < 500)
        return &*response;
    return nullptr;
}

} // namespace

namespace garmin_course_mapper {

bool canExportRoute(const SavedRoute &route, const std::vector<RoutePoint> &points)
{
    // Trimming makes a name of nothing but spaces count as blank. The export runs this test before
    // it maps or sends anything.
    return !points.empty() && !route.name.trimmed().isEmpty()
        && !route.sportType.trimmed().isEmpty();
}

double elevationGainOf(const std::vector<RoutePoint> &points)
{
    if (points.size() < 2)
        return 0;
    double gain = 0;
    std::optional<double> previous;
    for (const RoutePoint &p : points) {
        if (!p.elevation)
            continue;
        // Elevations 100, 105, 103, none, 110 give 5 + 7 = 12. The drop to 103 adds nothing but
        // becomes the new base, and the point without an elevation is stepped over.
        if (previous && *p.elevation > *previous)
            gain += *p.elevation - *previous;
        previous = p.elevation;
    }
    return gain;
}

GarminCourse routeToGarminCourse(const SavedRoute &route, const std::vector<RoutePoint> &points)
{
    GarminCourse course;
    course.courseName = route.name;
    course.sportType = garminCourseSportTypeFromString(route.sportType);
    for (const RoutePoint &p : points)
        course.coursePoints.push_back({p.latitude, p.longitude, p.elevation, p.distanceFromStart});
    // The stored total wins, even when it is 0. Without it the last point's distance from the
    // start is used, and with neither the course keeps its default of 0.
    if (route.totalDistance)
        course.distanceInMeters = *route.totalDistance;
    else if (!points.empty() && points.back().distanceFromStart)
        course.distanceInMeters = *points.back().distanceFromStart;
    // The points are summed only when the route has no stored gain. A stored 0 is taken as it is,
    // so the course then carries no gain.
    const double gain = route.elevationGain ? *route.elevationGain : elevationGainOf(points);
    if (gain > 0)
        course.elevationGainInMeters = gain;
    return course;
}

} // namespace garmin_course_mapper

QString GarminCourseApiService::ApiError::toString() const
{
    return QStringLiteral("GarminCourseApiException: %1 (%2)").arg(message).arg(statusCode);
}

GarminCourseApiService::GarminCourseApiService(std::shared_ptr<HttpClient> backend)
    : m_backend(std::move(backend))
{
}

// Statuses without a text of their own, 500 among them, share the general sync message. The
// callers deal with their success codes before asking, and updateCourse also takes out 404, so in
// this class the 404 text comes from createCourse.
QString GarminCourseApiService::messageForStatus(int statusCode)
{
    switch (statusCode) {
    case 400:
        return tx(l10n::rttInvalidCourse);
    case 401:
        return tx(l10n::rttAuthExpired);
    case 403:
        return tx(l10n::rttAccessDenied);
    case 404:
        return tx(l10n::rttCourseNotFound);
    case 412:
        return tx(l10n::rttMissingPermissions);
    case 429:
        return tx(l10n::rttTooManyRequests);
    default:
        return tx(l10n::rttSyncFailed);
    }
}

std::variant<std::optional<QString>, GarminCourseApiService::ApiError>
GarminCourseApiService::createCourse(const GarminCourse &course)
{
    Logger &log = getLogger("routes");
    log.info(QStringLiteral("Creating Garmin course: ") + course.courseName);
    // Built up front because several exits share it: no client, no usable reply, and a success
    // whose body cannot be read. Status 0 marks that no HTTP status is being reported.
    const ApiError network {tx(l10n::rttNetworkCreate), 0};
    if (!m_backend)
        return network;
    HttpResult reply
        = m_backend->post(QStringLiteral("/api/garmin/course-api/course"), course.toJson());
    const HttpResponse *response = replyOf(reply);
    if (!response) {
        log.error(QStringLiteral("Error creating Garmin course"), reply.error().toString());
        return network;
    }
    const int status = response->statusCode;
    if (status == 200 || status == 201) {
        auto json = response->json();
        if (json.isFailure() || !json.value().isMap()) {
            log.error(QStringLiteral("Error creating Garmin course"),
                QStringLiteral("the reply is not a JSON object"));
            return network;
        }
        const Value &id = json.value().toMap().value(u"courseId");
        // A reply without a courseId is still a success here, returned as an empty optional. The
        // caller decides whether it can go on without an id.
        if (id.isNull())
            return std::optional<QString>();
        if (!id.isString()) {
            log.error(QStringLiteral("Error creating Garmin course"),
                QStringLiteral("courseId is not text"));
            return network;
        }
        log.info(QStringLiteral("Successfully created Garmin course with ID: ") + id.toString());
        return std::optional<QString>(id.toString());
    }
    const QString message = messageForStatus(status);
    log.error(QStringLiteral("Failed to create Garmin course: %1 - %2").arg(status).arg(message));
    return ApiError {message, status};
}

// The id is percent-encoded into the path, so "a/b" is sent as "a%2Fb" and cannot add a segment.
// On success the body is not read, since 204 has none and the id is already known.
std::variant<bool, GarminCourseApiService::ApiError> GarminCourseApiService::updateCourse(
    const QString &courseId, const GarminCourse &course)
{
    Logger &log = getLogger("routes");
    // Both values go into one arg call, which fills the markers in a single pass. With chained
    // calls, a course name that contains "%2" would itself be filled in.
    log.info(
        QStringLiteral("Updating Garmin course: %1 (ID: %2)").arg(course.courseName, courseId));
    const ApiError network {tx(l10n::rttNetworkUpdate), 0};
    if (!m_backend)
        return network;
    // The id is one path segment whatever it holds.
    const QString path = QStringLiteral("/api/garmin/course-api/course/")
        + QString::fromLatin1(QUrl::toPercentEncoding(courseId));
    HttpResult reply = m_backend->put(path, course.toJson());
    const HttpResponse *response = replyOf(reply);
    if (!response) {
        log.error(QStringLiteral("Error updating Garmin course"), reply.error().toString());
        return network;
    }
    const int status = response->statusCode;
    if (status == 200 || status == 204) {
        log.info(QStringLiteral("Successfully updated Garmin course: ") + courseId);
        return true;
    }
    // This is kept apart from the errors because the export answers it by creating the course
    // again, while an ApiError ends the export.
    if (status == 404) {
        log.warning(
            QStringLiteral("Garmin course not found: %1 (may have been deleted)").arg(courseId));
        return false;
    }
    const QString message = messageForStatus(status);
    log.error(QStringLiteral("Failed to update Garmin course: %1 - %2").arg(status).arg(message));
    return ApiError {message, status};
}

// Each early return before the database write leaves the route row untouched. A failure is
// returned as a result with a message ready to show, so callers need only look at the result.
GarminCourseExportResult exportRouteToGarmin(DatabaseExecutor &database, HttpClient &backend,
    const std::vector<RoutePoint> &points, const SavedRoute &route)
{
    using namespace garmin_course_mapper;
    Logger &log = getLogger("routes");
    log.info(QStringLiteral("Exporting route %1 to Garmin").arg(route.id));
    if (!canExportRoute(route, points))
        return GarminCourseExportResult::failed(tx(l10n::rttCannotExport));
    // The caller's record may be older than the row: a page opened before an earlier export
    // would otherwise create a second course.
    SavedRoute current = route;
    // A failed read ends the export before anything is sent, since the known course id would be
    // uncertain. When there is no row, the caller's record stays in use.
    if (auto stored = getSavedRouteById(database, route.id); stored.isFailure()) {
        return GarminCourseExportResult::failed(stored.error().message);
    } else if (stored.value()) {
        current = *stored.value();
    }
    // The content of the course comes from the caller's route and points. The reread row supplies
    // only the known course id and the base for the record written back.
    const GarminCourse course = routeToGarminCourse(route, points);
    // Not owned: the client outlives the call.
    GarminCourseApiService api(std::shared_ptr<HttpClient>(&backend, [](HttpClient *) {}));
    QString resultId;
    // A missing id and an empty one are treated alike: both lead to a new course.
    const QString stored = current.garminCourseId.value_or(QString());
    if (!stored.isEmpty()) {
        log.debug(QStringLiteral("Updating existing Garmin course %1").arg(stored));
        auto updated = api.updateCourse(stored, course);
        // Errors such as 401 or a lost connection stop here. Creating a course after them could
        // leave two, because the old one may still exist.
        if (auto *error = std::get_if<GarminCourseApiService::ApiError>(&updated))
            return GarminCourseExportResult::failed(error->message);
        if (std::get<bool>(updated)) {
            log.info(QStringLiteral("Updated Garmin course %1 for route %2").arg(stored, route.id));
            resultId = stored;
        } else {
            log.warning(QStringLiteral("Failed to update course %1 (may be stale). Attempting to "
                                       "recreate...")
                            .arg(stored));
            auto created = api.createCourse(course);
            if (auto *error = std::get_if<GarminCourseApiService::ApiError>(&created))
                return GarminCourseExportResult::failed(error->message);
            const auto &id = std::get<std::optional<QString>>(created);
            // Without an id there would be nothing to store, and the next export could not find
            // this course, so an empty id counts as a failure.
            if (!id || id->isEmpty())
                return GarminCourseExportResult::failed(tx(l10n::rttRecreateFailed));
            log.info(QStringLiteral("Recreated Garmin course %1 for route %2 (replaced stale ID "
                                    "%3)")
                         .arg(*id, route.id, stored));
            resultId = *id;
        }
    } else {
        log.debug(QStringLiteral("Creating new Garmin course for route %1").arg(route.id));
        auto created = api.createCourse(course);
        if (auto *error = std::get_if<GarminCourseApiService::ApiError>(&created))
            return GarminCourseExportResult::failed(error->message);
        const auto &id = std::get<std::optional<QString>>(created);
        if (!id || id->isEmpty())
            return GarminCourseExportResult::failed(tx(l10n::rttCreateFailed));
        log.info(QStringLiteral("Created Garmin course %1 for route %2").arg(*id, route.id));
        resultId = *id;
    }
    // A plain update keeps the id and skips the write. Only a created or recreated course with a
    // different id changes the row.
    if (resultId != stored) {
        // The copy starts from the reread row, so newer values there are not overwritten by the
        // caller's older record.
        SavedRoute changed = current;
        changed.garminCourseId = resultId;
        changed.updatedAt = routeStoreNow();
        if (auto r = insertSavedRoute(database, changed); r.isFailure()) {
            log.error(
                QStringLiteral("Failed to update route with Garmin course ID"), r.error().message);
            // The course exists; the caller keeps its id so the next export updates it.
            return GarminCourseExportResult::failed(
                tx(l10n::rttIdNotSaved).arg(r.error().message), resultId);
        }
        log.info(
            QStringLiteral("Updated route %1 with Garmin course ID %2").arg(route.id, resultId));
    }
    return GarminCourseExportResult::succeeded(resultId);
}

} // namespace velmora
