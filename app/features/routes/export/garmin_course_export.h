#pragma once

#include "core/foundation/types/value.h"
#include "features/routes/data/route_store.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class HttpClient;

/// The sport kinds a course can carry.
enum class GarminCourseSportType { running, cycling, hiking, other };

/// "running", "run" → running; "cycling", "bike", "biking" → cycling; "hiking", "hike" →
/// hiking; anything else → other (case ignored).
GarminCourseSportType garminCourseSportTypeFromString(const QString &text);
/// The text sent for the kind: "RUNNING", "CYCLING", "HIKING", "OTHER".
QString garminCourseSportTypeWireText(GarminCourseSportType type);
/// "GarminCourseSportType." followed by the kind's name.
QString garminCourseSportTypeText(GarminCourseSportType type);

struct GarminCoursePoint
{
    double latitude = 0;
    double longitude = 0;
    std::optional<double> elevation;
    std::optional<double> distanceFromStart;
};

struct GarminCourse
{
    QString courseName;
    GarminCourseSportType sportType = GarminCourseSportType::other;
    std::vector<GarminCoursePoint> coursePoints;
    double distanceInMeters = 0;
    std::optional<double> elevationGainInMeters;

    /// The course document, keys in the order the backend expects.
    Value toJson() const;
};

/// The outcome of an export: the course id on success, a message for people otherwise. A
/// course that was sent but whose id could not be stored on the route fails with the id set.
struct GarminCourseExportResult
{
    bool success = false;
    std::optional<QString> garminCourseId;
    std::optional<QString> errorMessage;

    static GarminCourseExportResult succeeded(QString id) { return {true, std::move(id), {}}; }
    static GarminCourseExportResult failed(QString message, std::optional<QString> id = {})
    {
        return {false, std::move(id), std::move(message)};
    }
};

namespace garmin_course_mapper {

/// At least one point and a name and sport that are not blank.
bool canExportRoute(const SavedRoute &route, const std::vector<RoutePoint> &points);
/// The course of the route; points must not be empty.
GarminCourse routeToGarminCourse(const SavedRoute &route, const std::vector<RoutePoint> &points);
/// Every positive climb between consecutive points with an elevation.
double elevationGainOf(const std::vector<RoutePoint> &points);

} // namespace garmin_course_mapper

/// The backend's course endpoints. A failure is a message for people and the HTTP status (0
/// without one).
class GarminCourseApiService
{
public:
    struct ApiError
    {
        QString message;
        int statusCode = 0;
        /// "GarminCourseApiException: <message> (<statusCode>)".
        QString toString() const;
    };

    explicit GarminCourseApiService(std::shared_ptr<HttpClient> backend);

    /// The new course's id (none when the reply carries none), or the failure.
    std::variant<std::optional<QString>, ApiError> createCourse(const GarminCourse &course);
    /// True when updated, false when the course no longer exists, or the failure.
    std::variant<bool, ApiError> updateCourse(const QString &courseId, const GarminCourse &course);

    /// The message shown for a refused status.
    static QString messageForStatus(int statusCode);

private:
    std::shared_ptr<HttpClient> m_backend;
};

/// Sends a route as a course: updates the course already exported (creating it again when the
/// backend no longer knows it) or creates one, and stores a new course id on the route row.
/// Never throws; runs on a worker.
GarminCourseExportResult exportRouteToGarmin(DatabaseExecutor &database, HttpClient &backend,
    const std::vector<RoutePoint> &points, const SavedRoute &route);

} // namespace velmora
