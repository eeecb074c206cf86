/*
 * Supplies the template editor's rules as free functions without shared mutable state: labels,
 * conversions between stored and typed values, and the building of steps, targets and templates.
 * Typed text passes through parseEditorDecimal() and comes out as a number or none, and
 * buildIntensityTarget() turns such numbers or a zone position into a target. Conversions come in
 * pairs that must change together, such as repeatConditionFor() with repeatConditionShownValue().
 * The functions that build steps and templates return new values and leave their arguments
 * unchanged.
 */
#include "views/template_editor/template_editor_rules.h"

#include "core/foundation/l10n/texts/athlete_texts.h"
#include "core/foundation/l10n/texts/planning_texts.h"
#include "core/foundation/l10n/texts/template_editor_texts.h"

#include <QWidget>

#include <cmath>

namespace velmora {

namespace {
constexpr double kMetresPerMile = 1609.344;
}

bool isTemplateEditorDark(const QWidget *w)
{
    // Lightness runs from 0 to 255, so the lower half counts as dark. The widget must not be null.
    return w->palette().color(QPalette::Window).lightness() < 128;
}

const std::vector<WorkoutType> &editorWorkoutTypes()
{
    // Built once on first use, so the returned reference stays valid for later callers.
    static const std::vector<WorkoutType> types {WorkoutType::swim, WorkoutType::bike,
        WorkoutType::run, WorkoutType::xTrain, WorkoutType::mtb, WorkoutType::strength,
        WorkoutType::xcSki, WorkoutType::rowing, WorkoutType::walk, WorkoutType::other};
    return types;
}

QString workoutTypeDisplayName(WorkoutType type)
{
    switch (type) {
    case WorkoutType::swim:
        return tx(l10n::planSwim);
    case WorkoutType::bike:
        return tx(l10n::planBike);
    case WorkoutType::run:
        return tx(l10n::planRun);
    case WorkoutType::xTrain:
        return tx(l10n::planCrossTraining);
    case WorkoutType::mtb:
        return tx(l10n::tplTypeMtb);
    case WorkoutType::strength:
        return tx(l10n::planStrength);
    case WorkoutType::xcSki:
        return tx(l10n::tplTypeCrossCountrySkiing);
    case WorkoutType::rowing:
        return tx(l10n::planRowing);
    case WorkoutType::walk:
        return tx(l10n::planWalk);
    case WorkoutType::other:
        return tx(l10n::planOther);
    }
    // The switch has no default, so a compiler can warn about a type without a case. At run time
    // such a value is shown as "Other".
    return tx(l10n::planOther);
}

QString lengthUnitLabel(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::second:
        return tx(l10n::phaseSeconds);
    case LengthUnit::meter:
        return QStringLiteral("m");
    case LengthUnit::mile:
        return QStringLiteral("mi");
    case LengthUnit::kilometer:
        return QStringLiteral("km");
    case LengthUnit::yard:
        return QStringLiteral("yd");
    case LengthUnit::repetition:
        return tx(l10n::phaseReps);
    }
    return {};
}

QString intensityUnitLabel(IntensityUnit unit)
{
    switch (unit) {
    case IntensityUnit::percentOfThresholdHr:
        return tx(l10n::phasePercentOfThresholdHr);
    case IntensityUnit::heartRate:
        return tx(l10n::phaseHeartRateBpmTarget);
    case IntensityUnit::heartRateZone:
        return tx(l10n::phaseHeartRateZone);
    case IntensityUnit::pace:
        return tx(l10n::phasePace);
    case IntensityUnit::paceZone:
        return tx(l10n::phasePaceZone);
    case IntensityUnit::power:
        return tx(l10n::phasePower);
    case IntensityUnit::rpe:
        return tx(l10n::phaseRpe);
    case IntensityUnit::none:
        return tx(l10n::phaseNoTarget);
    }
    return {};
}

// Percent of threshold heart rate and RPE have labels but are not offered. buildIntensityTarget()
// gives no target for them either, so offering one here also needs a case there.
const std::vector<IntensityUnit> &offeredTargetTypes()
{
    static const std::vector<IntensityUnit> types {IntensityUnit::none,
        IntensityUnit::heartRateZone, IntensityUnit::heartRate, IntensityUnit::paceZone,
        IntensityUnit::pace, IntensityUnit::power};
    return types;
}

QString intensityClassLabel(IntensityClass c)
{
    switch (c) {
    case IntensityClass::warmUp:
        return tx(l10n::phaseWarmUp);
    case IntensityClass::active:
        return tx(l10n::phaseActive);
    case IntensityClass::rest:
        return tx(l10n::phaseRest);
    case IntensityClass::coolDown:
        return tx(l10n::phaseCoolDown);
    }
    return {};
}

// The braces fill select, value and unit in that order. The unit shown must match the factor in
// repeatConditionFor(): minutes go with 60, kilometres with 1000.
RepeatConditionLabels repeatConditionLabels(RepeatConditionType type)
{
    switch (type) {
    case RepeatConditionType::stepCount:
        return {tx(l10n::phaseRepeatCount), tx(l10n::phaseCount), tx(l10n::phaseTimes)};
    case RepeatConditionType::time:
        return {tx(l10n::phaseUntilTime), tx(l10n::phaseMinutes), QStringLiteral("min")};
    case RepeatConditionType::distance:
        return {tx(l10n::phaseUntilDistance), tx(l10n::phaseDistance), QStringLiteral("km")};
    case RepeatConditionType::calories:
        return {tx(l10n::phaseUntilCalories), tx(l10n::phaseCalories), tx(l10n::phaseCal)};
    case RepeatConditionType::heartRateBelow:
        return {tx(l10n::phaseUntilHrBelow), tx(l10n::phaseHrBpm), QStringLiteral("bpm")};
    }
    return {};
}

RepeatCondition repeatConditionFor(RepeatConditionType type, double v)
{
    switch (type) {
    case RepeatConditionType::stepCount:
        return RepeatCondition::stepCount(v);
    case RepeatConditionType::time:
        // Typed minutes are stored as seconds and kilometres as metres: 10 min becomes 600, 2.5 km
        // becomes 2500. The other types are stored as typed.
        return RepeatCondition::time(v * 60);
    case RepeatConditionType::distance:
        return RepeatCondition::distance(v * 1000);
    case RepeatConditionType::calories:
        return RepeatCondition::calories(v);
    case RepeatConditionType::heartRateBelow:
        return RepeatCondition::heartRateBelow(v);
    }
    return RepeatCondition::stepCount(v);
}

double repeatConditionShownValue(const RepeatCondition &c)
{
    // Undoes the factors of repeatConditionFor(), so a stored 600 is shown as 10 again.
    if (c.type == RepeatConditionType::time)
        return c.value / 60;
    if (c.type == RepeatConditionType::distance)
        return c.value / 1000;
    return c.value;
}

std::optional<double> parseEditorDecimal(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString editorDecimalText(double v)
{
    // The finite test comes first and the 1e15 limit keeps the cast within int64_t, as casting
    // NaN, infinity or a huge value is undefined. So 300 gives "300.0", while 12.5 takes the last
    // line and gives "12.5".
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15)
        return QString::number(int64_t(v)) + QStringLiteral(".0");
    return QString::number(v, 'g', 15);
}

QString repeatValueText(double v)
{
    // Same guards as in editorDecimalText(), but a whole number gets no fraction: 3 gives "3".
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15)
        return QString::number(int64_t(v));
    return QString::number(v, 'g', 15);
}

std::vector<LengthUnit> availableDistanceUnits(SpeedUnit unit)
{
    if (unit == SpeedUnit::meters)
        return {LengthUnit::meter, LengthUnit::kilometer};
    // Every speed unit other than meters gets yards and miles.
    return {LengthUnit::yard, LengthUnit::mile};
}

double storedPaceFromTyped(int typedSeconds, SpeedUnit unit)
{
    // A mile is longer than a kilometre, so the seconds shrink: 480 s per mile is 480 * 1000 /
    // 1609.344 = 298.26, stored as 298. Other units are taken as seconds per kilometre already.
    if (unit == SpeedUnit::miles)
        return std::round(typedSeconds * 1000.0 / kMetresPerMile);
    return typedSeconds;
}

int typedPaceFromStored(double secondsPerKm, SpeedUnit unit)
{
    // The way back for the same example: 298 * 1.609344 = 479.58, shown as 480.
    if (unit == SpeedUnit::miles)
        return int(std::lround(secondsPerKm * kMetresPerMile / 1000.0));
    return int(std::lround(secondsPerKm));
}

QString heartRateZoneOptionLabel(const HeartRateZone &z)
{
    return QStringLiteral("%1 (%2-%3 bpm)")
        .arg(l10n::zoneNameShown(z.name))
        .arg(z.lowerBound)
        .arg(z.upperBound);
}

QString zonePaceBoundText(double minutes)
{
    int m = int(std::floor(minutes));
    int s = int(std::lround((minutes - m) * 60));
    // Rounding can fill up the minute: 4.995 splits into 4 and 59.7 s, which rounds to 60 and
    // would read "4:60". The carry makes it "5:00".
    if (s == 60) {
        ++m;
        s = 0;
    }
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString paceZoneOptionLabel(const PaceZone &z, SpeedUnit unit)
{
    // The upper bound is printed first because a faster pace has fewer minutes. The unit only
    // picks the suffix and nothing is converted, so the bounds must already be minutes per that
    // unit. Passing all texts in one arg() call keeps a "%2" in a zone name from being replaced.
    return QStringLiteral("%1 (%2-%3 %4)")
        .arg(l10n::zoneNameShown(z.name), zonePaceBoundText(z.upperBound),
            zonePaceBoundText(z.lowerBound),
            unit == SpeedUnit::miles ? QStringLiteral("min/mi") : QStringLiteral("min/km"));
}

// Reads only the inputs that belong to the given type and ignores the rest. Mind the order of the
// arguments: maxText comes before minText, and swapping two of the same type still compiles.
std::optional<IntensityTarget> buildIntensityTarget(const AthleteSettings &settings,
    std::optional<int> heartRateZone, std::optional<int> paceZone, const QString &maxText,
    const QString &minText, IntensityUnit type)
{
    switch (type) {
    case IntensityUnit::heartRate:
    case IntensityUnit::pace:
    case IntensityUnit::power: {
        const auto min = parseEditorDecimal(minText), max = parseEditorDecimal(maxText);
        // One readable bound is enough. Text that does not parse counts as an empty bound.
        if (!min && !max)
            return std::nullopt;
        IntensityTarget t;
        t.unit = type;
        // The middle of both bounds, or the only one given: 140 and 150 give 145, while 140 alone
        // gives 140 and leaves maxValue empty.
        t.value = min && max ? (*min + *max) / 2 : min ? *min : *max;
        t.minValue = min;
        t.maxValue = max;
        return t;
    }
    case IntensityUnit::heartRateZone:
        // A position can outlive the zone list it was chosen from, so one out of range gives no
        // target instead of reading past the end.
        if (heartRateZone && *heartRateZone >= 0
            && *heartRateZone < int(settings.heartRateZones.size())) {
            const auto &z = *settings.heartRateZones[size_t(*heartRateZone)];
            // The value is the zero-based position, so the third zone is stored as 2. The bounds
            // are copied along, so later changes to the athlete's zones do not alter this target.
            return IntensityTarget {IntensityUnit::heartRateZone, double(*heartRateZone),
                double(z.lowerBound), double(z.upperBound)};
        }
        return std::nullopt;
    case IntensityUnit::paceZone:
        if (paceZone && *paceZone >= 0 && *paceZone < int(settings.paceZones.size())) {
            const auto &z = *settings.paceZones[size_t(*paceZone)];
            // The bounds are crossed over compared with heart rate: upperBound, the faster end
            // with fewer minutes, becomes minValue. A zone from 4:45 to 5:30 gives 4.75 and 5.5.
            return IntensityTarget {
                IntensityUnit::paceZone, double(*paceZone), z.upperBound, z.lowerBound};
        }
        return std::nullopt;
    // Covers "no target" as well as the units that have no inputs here.
    default:
        return std::nullopt;
    }
}

WorkoutStep newEditorPhase(int n)
{
    WorkoutStep s;
    s.name = tx(l10n::tplNewPhase).arg(n);
    s.intensityClass = IntensityClass::active;
    s.length = {LengthUnit::second, 300};
    s.type = StepType::step;
    return s;
}

// Starts from an empty step and copies the fields one by one, so a field later added to
// WorkoutStep is lost here unless it is copied too.
WorkoutStep withAddedSubPhase(const WorkoutStep &phase)
{
    WorkoutStep r;
    r.intensityClass = phase.intensityClass;
    r.name = phase.name;
    r.length = phase.length;
    r.intensityTarget = phase.intensityTarget;
    r.cadenceTarget = phase.cadenceTarget;
    r.type = StepType::repetition;
    // A plain phase has no inner steps and starts with an empty list. Its own length stays on the
    // outer step and is not moved into the new one.
    std::vector<WorkoutStep> inner = phase.steps.value_or(std::vector<WorkoutStep> {});
    WorkoutStep sub;
    // The number is the count of inner steps plus one, so the first is 1. Names already in use are
    // not checked.
    sub.name = tx(l10n::tplNewSubPhase).arg(inner.size() + 1);
    sub.intensityClass = IntensityClass::active;
    sub.length = {LengthUnit::second, 120};
    sub.type = StepType::step;
    inner.push_back(sub);
    r.steps = std::move(inner);
    // An existing condition is kept; only a phase without one starts at three repeats.
    r.repeatCondition = phase.repeatCondition.value_or(RepeatCondition::stepCount(3));
    return r;
}

QStringList mergedTagIds(const QStringList &working, const QStringList &resolved)
{
    QStringList out;
    for (const QStringList *list : {&working, &resolved})
        for (const QString &id : *list)
            if (!out.contains(id))
                out << id;
    return out;
}

TrainingSessionTemplate buildTemplateToSave(const std::optional<TrainingSessionTemplate> &stored,
    const TemplateEditorFields &fields, const DateTime &now)
{
    TrainingSessionTemplate t;
    if (stored) {
        // Copying the stored template first keeps its id, its creation date and whatever the
        // editor does not edit.
        t = *stored;
        t.modifiedDate = now;
    } else {
        t.id = QStringLiteral("template_") + QString::number(millisecondsOf(now));
        t.createdDate = now;
        // A new template has no modification date; the first save over a stored one sets it.
        t.modifiedDate.reset();
    }
    t.title = fields.title.trimmed();
    const QString description = fields.description.trimmed();
    // None is assigned on purpose even when empty, so clearing the field also removes a
    // description copied from the stored template.
    t.description = description.isEmpty() ? std::nullopt : std::optional<QString>(description);
    t.workoutType = fields.workoutType;
    t.structure = fields.phases;
    t.tagIds = fields.tagIds;
    return t;
}

// Starts from an empty template, unlike buildTemplateToSave(), so only the values set here are
// passed on. Nothing is trimmed, and a modification date is always present.
TrainingSessionTemplate currentEditorTemplate(const std::optional<TrainingSessionTemplate> &stored,
    const TemplateEditorFields &fields, const DateTime &now)
{
    TrainingSessionTemplate t;
    // The plus binds tighter than the conditional, so prefix and time apply only when nothing is
    // stored. Such an id depends on now and differs between calls made at different times.
    t.id = stored ? stored->id : QStringLiteral("temp_") + QString::number(millisecondsOf(now));
    t.title = fields.title;
    if (!fields.description.isEmpty())
        t.description = fields.description;
    t.workoutType = fields.workoutType;
    t.structure = fields.phases;
    t.tagIds = fields.tagIds;
    t.createdDate = stored ? stored->createdDate : now;
    t.modifiedDate = stored ? stored->modifiedDate.value_or(now) : now;
    return t;
}

QString templateExportFileName(const QString &title)
{
    QString name;
    for (QChar c : title.trimmed()) {
        const char16_t u = c.unicode();
        // Only ASCII letters and digits pass, which QChar::isLetterOrNumber() would not ensure.
        // "Run: 5x1 km" becomes "Run 5x1 km.fit".
        const bool ascii
            = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (ascii || u == '_' || u == '-' || c.isSpace())
            name += c;
    }
    if (title.trimmed().isEmpty())
        name = QStringLiteral("template");
    return name + QStringLiteral(".fit");
}

QString aiTemplateEditMessageDecorator(const QString &userText, const QString &templateJson)
{
    // The last entry opens current_template and the first opens extra_instructions; their closing
    // tags are appended further down, so change both ends together.
    static const QStringList opening {
        QStringLiteral("<extra_instructions>"),
        QStringLiteral("You are helping edit a training template. The current template state is "
                       "provided below."),
        QString(),
        QStringLiteral(
            "Based on the user's request, call the 'create_training_template' tool with:"),
        QStringLiteral("1. **editor_mode: true** (REQUIRED - this updates the editor instead of "
                       "creating a new template)"),
        QString(),
        QStringLiteral("IMPORTANT: Always include the complete template structure. If the user "
                       "asks to modify one phase,"),
        QStringLiteral("include ALL phases in the structure array."),
        QString(),
        QStringLiteral(
            "After calling the tool, respond with a brief, friendly confirmation. Examples:"),
        QStringLiteral("- \"✓ Added warm-up phase (600 seconds)\""),
        QStringLiteral("- \"✓ Updated main workout to 2000 meters\""),
        QStringLiteral("- \"✓ Changed workout type to running\""),
        QStringLiteral("- \"✓ Removed cool-down phase\""),
        QStringLiteral("- \"✓ Updated title to 'Long Easy Run'\""),
        QString(),
        QStringLiteral("Current template state:"),
        QStringLiteral("<current_template>"),
    };
    QString out;
    // Every entry ends its own line, so an empty entry becomes a blank line and the template
    // starts on a fresh one.
    for (const QString &line : opening)
        out += line + u'\n';
    // Appending instead of using arg() leaves a "%1" in a title or message as it is.
    out += templateJson;
    out += QStringLiteral("\n</current_template>\n\n<user_input>\n");
    out += userText;
    out += QStringLiteral("\n</user_input>\n</extra_instructions>");
    return out;
}

} // namespace velmora
