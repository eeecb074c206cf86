#pragma once

#include "core/foundation/types/value.h"
#include "features/planning/garmin_workout.h"
#include "features/planning/planned_training_session.h"
#include "features/planning/workout_template.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velmora {

class HttpClient;

/// A backend request that failed: a message for people, chosen by status, and the status
/// (0 when the exchange gave none).
class GarminApiException : public std::runtime_error
{
public:
    GarminApiException(QString message, int statusCode)
        : std::runtime_error(message.toStdString()), m_message(std::move(message)),
          m_statusCode(statusCode)
    {
    }
    const QString &message() const { return m_message; }
    int statusCode() const { return m_statusCode; }

private:
    QString m_message;
    int m_statusCode;
};

/// The outcome of exporting one planned session.
struct GarminApiExportResult
{
    bool success = false;
    std::optional<QString> workoutId;
    std::optional<QString> scheduleId;
    std::optional<QString> error;
    std::optional<int> statusCode;
};

/// The Garmin workout relay of the backend under "/api/garmin/workout-api". Plain blocking
/// calls for workers over the backend client; nothing is kept between calls. The request calls
/// throw GarminApiException; the composite ones never throw.
class GarminApiService
{
public:
    static GarminApiExportResult exportPlannedSession(HttpClient &backend,
        const PlannedTrainingSession &session, const TrainingSessionTemplate &t);
    /// Creates a workout without id, updates one with id; none on any failure.
    static std::optional<QString> createOrUpdateWorkout(
        HttpClient &backend, const GarminWorkout &workout);
    /// The user's workouts in answer order; an entry that does not read is skipped.
    static std::vector<GarminWorkout> getWorkouts(HttpClient &backend);
    static bool deleteWorkout(HttpClient &backend, int64_t workoutId);
    static bool deleteWorkoutSchedule(HttpClient &backend, int64_t scheduleId);

    static std::optional<int64_t> createWorkout(HttpClient &backend, const ValueMap &workout);
    static QString updateWorkout(HttpClient &backend, int64_t workoutId, const ValueMap &workout);
    static std::optional<int64_t> createWorkoutSchedule(
        HttpClient &backend, int64_t workoutId, const DateTime &date);
    /// Log lines only; never stops a request.
    static void validateWorkoutStructure(const ValueMap &workout);

    /// The message of a failed status; kind is "workout" or "schedule".
    static QString statusMessage(int status, const QString &kind);
    /// A stored id as a decimal integer, or none.
    static std::optional<int64_t> parseId(const std::optional<QString> &text);

private:
    static GarminApiExportResult retryWithRecreatedWorkout(HttpClient &backend,
        const PlannedTrainingSession &session, const TrainingSessionTemplate &t, int64_t staleId);
};

/// Templates to Garmin workouts.
class GarminTemplateExportService
{
public:
    /// Updates the stored workout when the template has a numeric id, else creates one; the
    /// workout id, or none.
    static std::optional<QString> syncTemplateToGarmin(
        HttpClient &backend, const TrainingSessionTemplate &t);
    /// Creates the template as a new workout; the old one is left as it is.
    static std::optional<QString> recreateWorkoutForTemplate(
        HttpClient &backend, const TrainingSessionTemplate &t);
};

} // namespace velmora
