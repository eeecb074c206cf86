#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "core/foundation/types/workout_type.h"
#include "core/foundation/utils/versioned_record.h"
#include "features/integrations/models/integration_metadata.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

enum class IntensityClass { warmUp, active, rest, coolDown };
enum class StepType { step, repetition };
enum class LengthUnit { second, meter, mile, kilometer, yard, repetition };
enum class IntensityUnit {
    percentOfThresholdHr,
    heartRate,
    heartRateZone,
    pace,
    paceZone,
    power,
    rpe,
    none
};
enum class RepeatConditionType { stepCount, time, distance, calories, heartRateBelow };

QString workoutTypeName(WorkoutType type);
QString valueName(IntensityClass v);
QString valueName(StepType v);
QString valueName(LengthUnit v);
QString valueName(IntensityUnit v);
QString valueName(RepeatConditionType v);
/// Exact, case included; anything else is other.
WorkoutType workoutTypeFromName(const QString &name);

struct Length
{
    LengthUnit unit = LengthUnit::second;
    double value = 0;

    ValueMap toMap() const;
    static Result<Length> fromMap(const ValueMap &map);
};

/// A pace's numbers are seconds per kilometre; the exports convert from that.
struct IntensityTarget
{
    IntensityUnit unit = IntensityUnit::percentOfThresholdHr;
    double value = 0;
    std::optional<double> minValue;
    std::optional<double> maxValue;

    ValueMap toMap() const;
    static Result<IntensityTarget> fromMap(const ValueMap &map);
    /// "IntensityTarget(unit: IntensityUnit.power, value: 250.0, minValue: null, maxValue: null)".
    QString toString() const;
};

struct CadenceTarget
{
    QString unit = QStringLiteral("rpm");
    std::optional<double> minValue;
    std::optional<double> maxValue;

    ValueMap toMap() const;
    static Result<CadenceTarget> fromMap(const ValueMap &map);
};

struct RepeatCondition
{
    RepeatConditionType type = RepeatConditionType::stepCount;
    double value = 1;
    std::optional<QString> unit;

    static RepeatCondition stepCount(double rounds);
    static RepeatCondition time(double seconds);
    static RepeatCondition distance(double metres);
    static RepeatCondition calories(double calories);
    static RepeatCondition heartRateBelow(double bpm);

    ValueMap toMap() const;
    static Result<RepeatCondition> fromMap(const ValueMap &map);
};

struct WorkoutStep
{
    IntensityClass intensityClass = IntensityClass::active;
    QString name;
    Length length;
    StepType type = StepType::step;
    std::optional<IntensityTarget> intensityTarget;
    std::optional<CadenceTarget> cadenceTarget;
    std::optional<bool> openDuration;
    /// Present only on a repetition; a repetition without it is treated as a plain step.
    std::optional<std::vector<WorkoutStep>> steps;
    std::optional<RepeatCondition> repeatCondition;

    bool isRepetition() const { return type == StepType::repetition && steps.has_value(); }
    ValueMap toMap() const;
    static Result<WorkoutStep> fromMap(const ValueMap &map);
};

/// A named, structured workout for one sport. Equal when id, title and sport are.
class TrainingSessionTemplate : public Versionable
{
public:
    QString id;
    QString title;
    std::optional<QString> description;
    WorkoutType workoutType = WorkoutType::other;
    std::optional<double> totalTimePlanned;
    std::optional<double> distancePlanned;
    std::optional<double> tssPlanned;
    std::optional<double> ifPlanned;
    std::optional<double> caloriesPlanned;
    std::optional<double> energyPlanned;
    std::optional<double> elevationGainPlanned;
    std::vector<WorkoutStep> structure;
    QString structureDisplayUnit = QStringLiteral("meter");
    QStringList tagIds;
    DateTime createdDate;
    std::optional<DateTime> modifiedDate;
    std::optional<QString> garminWorkoutId;
    std::optional<IntegrationMetadata> integration;
    VersionFields version;

    VersionFields versionFields() const override { return version; }

    ValueMap toMap() const;
    QString toJson() const;
    /// Fails on a map that breaks the reading rules; unknown enumeration names take defaults.
    static Result<TrainingSessionTemplate> fromMap(const ValueMap &map);
    QString toString() const;

    bool operator==(const TrainingSessionTemplate &o) const
    {
        return id == o.id && title == o.title && workoutType == o.workoutType;
    }
};

/// The display records of the template view (tile and cards).
struct WorkoutStepData
{
    QString name;
    QString intensityClass;
    double lengthValue = 0;
    QString lengthUnit;
    /// "140-150 heartRate", "250 power", or none.
    std::optional<QString> intensityTarget;
    std::optional<std::vector<WorkoutStepData>> subSteps;
    /// Rounds of a repetition counted in steps, rounded; none for other conditions.
    std::optional<int> repeatCount;
};

struct TemplateTagData
{
    QString name;
    QString colorHex;
};

struct TrainingSessionTemplateData
{
    QString id;
    QString title;
    std::optional<QString> description;
    QString workoutType;
    std::optional<double> totalTimePlanned;
    std::optional<double> distancePlanned;
    std::optional<double> tssPlanned;
    std::optional<double> ifPlanned;
    std::optional<double> caloriesPlanned;
    std::optional<double> elevationGainPlanned;
    QString structureDisplayUnit;
    DateTime createdDate;
    std::optional<DateTime> modifiedDate;
    std::vector<WorkoutStepData> structure;
    std::vector<TemplateTagData> tags;
};

WorkoutStepData toWorkoutStepData(const WorkoutStep &step);
TrainingSessionTemplateData toTrainingSessionTemplateData(
    const TrainingSessionTemplate &t, std::vector<TemplateTagData> tags);

/// Reads milliseconds since the epoch as a local time; fails outside the date-time range.
Result<DateTime> localTimeFromMilliseconds(const Value &value, const char *key);
/// Milliseconds since the epoch, rounded toward negative infinity.
int64_t millisecondsOf(const DateTime &time);

} // namespace velmora
