#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/planning/workout_template.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

/// One step of a Garmin workout as the backend relays Garmin's workout API: a plain step
/// ("WorkoutStep") or a repeat block ("WorkoutRepeatStep") with its children.
struct GarminWorkoutStep
{
    QString type;
    std::optional<int64_t> stepId;
    int64_t stepOrder = 0;
    std::optional<QString> repeatType;
    std::optional<double> repeatValue;
    std::optional<bool> skipLastRestStep;
    std::optional<std::vector<GarminWorkoutStep>> steps;
    QString intensity;
    std::optional<QString> description;
    std::optional<QString> durationType;
    std::optional<double> durationValue;
    std::optional<QString> durationValueType;
    std::optional<QString> targetType;
    std::optional<double> targetValue;
    std::optional<double> targetValueLow;
    std::optional<double> targetValueHigh;
    std::optional<QString> targetValueType;
    std::optional<QString> secondaryTargetType;
    std::optional<double> secondaryTargetValue;
    std::optional<double> secondaryTargetValueLow;
    std::optional<double> secondaryTargetValueHigh;
    std::optional<QString> secondaryTargetValueType;
    std::optional<QString> strokeType;
    std::optional<QString> drillType;
    std::optional<QString> equipmentType;
    std::optional<QString> exerciseCategory;
    std::optional<QString> exerciseName;
    std::optional<double> weightValue;
    std::optional<QString> weightDisplayUnit;

    /// "type", "stepOrder" and "intensity", then the set fields; never "stepId".
    ValueMap toJson() const;
    static Result<GarminWorkoutStep> fromJson(const ValueMap &map);
};

struct GarminWorkoutSegment
{
    int64_t segmentOrder = 1;
    QString sport;
    std::optional<int64_t> estimatedDurationInSecs;
    std::optional<double> estimatedDistanceInMeters;
    std::optional<double> poolLength;
    std::optional<QString> poolLengthUnit;
    std::vector<GarminWorkoutStep> steps;

    /// All seven keys every time, unset ones as null.
    ValueMap toJson() const;
    static Result<GarminWorkoutSegment> fromJson(const ValueMap &map);
};

/// A Garmin Connect workout.
struct GarminWorkout
{
    std::optional<int64_t> workoutId;
    QString workoutName;
    std::optional<QString> description;
    std::optional<QString> createdDate;
    QString sport;
    std::optional<int64_t> estimatedDurationInSecs;
    std::optional<double> estimatedDistanceInMeters;
    std::optional<double> poolLength;
    std::optional<QString> poolLengthUnit;
    std::optional<QString> workoutProvider;
    std::optional<QString> workoutSourceId;
    std::optional<bool> isSessionTransitionEnabled;
    std::optional<std::vector<GarminWorkoutStep>> steps;
    std::optional<std::vector<GarminWorkoutSegment>> segments;

    /// The provider of the workouts this application creates.
    static constexpr const char *kProvider = "Velmora";

    /// Never "workoutId" or "createdDate": the server makes them.
    ValueMap toJson() const;
    static Result<GarminWorkout> fromJson(const ValueMap &map);

    bool isFromVelmora() const;
    /// The segments' steps in segment order, else the own steps; repeat children not expanded.
    std::vector<GarminWorkoutStep> allSteps() const;
    int totalStepCount() const { return int(allSteps().size()); }
    /// "10.0km", or "Open" without an estimate.
    QString formattedDistance() const;
    /// "45m", "1h 5m", or "Open" without an estimate.
    QString formattedDuration() const;
};

/// Turns a workout template into a Garmin workout (one segment, provider "Velmora").
class GarminWorkoutModelMapper
{
public:
    static GarminWorkout convertTemplateToGarminWorkout(const TrainingSessionTemplate &t);
    /// The steps of a structure, numbered depth-first from 1; an empty one gives one open step.
    static std::vector<GarminWorkoutStep> createGarminWorkoutSteps(
        const std::vector<WorkoutStep> &structure);
    /// Garmin zones count from 1, the template's from 0; clamped to 1 to 5.
    static double zoneNumber(double templateZone);

private:
    static int64_t nextStepOrder(const GarminWorkoutStep &step, int64_t order);
    static GarminWorkoutStep convertWorkoutStep(const WorkoutStep &step, int64_t order);
    static GarminWorkoutStep createRegularStep(const WorkoutStep &step, int64_t order);
    static void mapIntensityTarget(const IntensityTarget &target, GarminWorkoutStep &out);
    static GarminWorkoutStep createRepetitionStep(const WorkoutStep &step, int64_t order);
};

} // namespace velmora
