// The template editor: the full page, its phase editors and their duration, target and repeat
// sections, the template cards and the narrow toolbar's save button. These are its pure rules.
#pragma once

#include "core/foundation/types/date_time.h"
#include "features/planning/workout_template.h"
#include "stores/settings/models/athlete_settings.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace velmora {

/// The widget's palette is a dark one.
bool isTemplateEditorDark(const QWidget *widget);

enum class DurationType { time, distance };

/// The sports in the editor's order.
const std::vector<WorkoutType> &editorWorkoutTypes();
/// "Cross Training", "Cross Country Skiing", else the name with a capital first letter.
QString workoutTypeDisplayName(WorkoutType type);
QString lengthUnitLabel(LengthUnit unit);
QString intensityUnitLabel(IntensityUnit unit);
/// The target types the select offers, in order.
const std::vector<IntensityUnit> &offeredTargetTypes();
QString intensityClassLabel(IntensityClass c);

struct RepeatConditionLabels
{
    QString select, value, unit;
};
RepeatConditionLabels repeatConditionLabels(RepeatConditionType type);
/// The condition for a typed value v in the section's unit (minutes, kilometres, ...).
RepeatCondition repeatConditionFor(RepeatConditionType type, double v);
/// The stored value in the section's unit.
double repeatConditionShownValue(const RepeatCondition &condition);

/// A decimal number, or none for text that is not one.
std::optional<double> parseEditorDecimal(const QString &text);
/// The number as an editor field holds it, always with a decimal point and a fractional part
/// ("300.0", "12.5"): what the field parses back, whatever the language.
QString editorDecimalText(double v);
/// The repeat value field's text: the shortest decimal, a whole number without a fraction
/// ("3", "2.5").
QString repeatValueText(double v);

/// The units the distance select offers for the athlete's speed unit.
std::vector<LengthUnit> availableDistanceUnits(SpeedUnit unit);

/// The seconds per kilometre of a pace typed as seconds per kilometre or per mile, whole.
double storedPaceFromTyped(int typedSeconds, SpeedUnit unit);
/// The typed seconds (per km or per mile) of a stored pace.
int typedPaceFromStored(double secondsPerKm, SpeedUnit unit);

/// "Zone 3 (136-153 bpm)".
QString heartRateZoneOptionLabel(const HeartRateZone &zone);
/// "Zone 3 (4:45-5:30 min/km)".
QString paceZoneOptionLabel(const PaceZone &zone, SpeedUnit unit);
/// m:ss of decimal minutes, the seconds rounded.
QString zonePaceBoundText(double minutes);

/// The target the inputs describe; none without one.
std::optional<IntensityTarget> buildIntensityTarget(const AthleteSettings &settings,
    std::optional<int> heartRateZone, std::optional<int> paceZone, const QString &maxText,
    const QString &minText, IntensityUnit type);

/// "New Phase <n>", active, 300 s.
WorkoutStep newEditorPhase(int n);
/// The phase as a repetition with one more inner step "Sub Phase <k>".
WorkoutStep withAddedSubPhase(const WorkoutStep &phase);
/// Moves the item at from to to (to counted before the removal).
template<typename T> void reorderInPlace(std::vector<T> &list, int from, int to)
{
    if (from < 0 || from >= int(list.size()) || to < 0 || to > int(list.size()))
        return;
    if (from < to)
        --to;
    T item = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(item));
}

/// What the page edits.
struct TemplateEditorFields
{
    QString title;
    QString description;
    WorkoutType workoutType = WorkoutType::run;
    std::vector<WorkoutStep> phases;
    QStringList tagIds;
};
/// Working ids then the resolved ones, each once, first kept.
QStringList mergedTagIds(const QStringList &working, const QStringList &resolved);
/// A new template (stored none) or the stored one with the edited fields replaced; the title
/// and description trimmed, an empty description none.
TrainingSessionTemplate buildTemplateToSave(const std::optional<TrainingSessionTemplate> &stored,
    const TemplateEditorFields &fields, const DateTime &now);
/// The assistant's view of the page: the title as typed.
TrainingSessionTemplate currentEditorTemplate(const std::optional<TrainingSessionTemplate> &stored,
    const TemplateEditorFields &fields, const DateTime &now);
/// "<name>.fit" of the trimmed title with only letters, digits, '_', blanks and '-' kept.
QString templateExportFileName(const QString &title);

/// The instruction text around a message sent from the editor's chat.
QString aiTemplateEditMessageDecorator(const QString &userText, const QString &templateJson);

} // namespace velmora
