/*
 * Encodes a planned session as a FIT workout file and writes one file per session into a folder.
 * workoutFile adds the header messages first and then the steps, walking nested repetitions depth
 * first so that a repeat message follows the steps it repeats. Counting and writing share the same
 * index rules, so the step total in the header agrees with the messages behind it. Setters report
 * errors as results, which must() turns into an exception that workoutFile turns back into a
 * Failure, so one bad value drops that file while the export goes on to the next.
 */
#include "features/planning/fit_workout_exporter.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json_file.h"
#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/file_id_message.h"
#include "models/fit/profile/messages/schedule_message.h"
#include "models/fit/profile/messages/workout_message.h"
#include "models/fit/profile/messages/workout_step_message.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

constexpr int kTitleLimit = 100;
constexpr int64_t kFitEpochSeconds = 631065600; // 1989-12-31 00:00 UTC

struct BuildError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A FIT string field holds at most 255 bytes with its terminator: longer texts are cut at the
// last whole character that fits, so a long description or a title in a three-byte script
// still gives a file.
constexpr qsizetype kFitTextBytes = 254;

QString fitText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= kFitTextBytes)
        return text;
    // Index 254 is the first byte cut off. With 100 three-byte characters (300 bytes) it is the
    // last byte of the 85th, so end steps back to 252 and 84 whole characters remain.
    qsizetype end = kFitTextBytes;
    // Back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (uchar(utf8[end]) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(utf8.left(end));
}

// The first hundred characters, never half of a surrogate pair.
QString titleText(const QString &title)
{
    // An emoji in units 99 and 100, counted from zero, loses its second half here, so the lone
    // first half is removed as well and 99 units remain.
    QString cut = title.left(kTitleLimit);
    if (!cut.isEmpty() && cut.size() < title.size() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

std::optional<QString> fitText(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(fitText(*text)) : std::nullopt;
}

// Lets the setters be called in plain sequence: the first one that fails ends the build of the
// file.
void must(const VoidResult &r)
{
    if (!r)
        throw BuildError(r.error().message.toStdString());
}

int64_t sportOf(const TrainingSessionTemplate *t)
{
    if (!t)
        return 0;
    switch (t->workoutType) {
    case WorkoutType::run:
        return 1;
    case WorkoutType::bike:
    case WorkoutType::mtb:
        return 2;
    case WorkoutType::swim:
        return 5;
    case WorkoutType::walk:
        return 11;
    case WorkoutType::xcSki:
        return 12;
    case WorkoutType::rowing:
        return 15;
    case WorkoutType::strength:
    case WorkoutType::xTrain:
        return 10; // training
    case WorkoutType::other:
        return 0; // generic
    }
    return 0;
}

int64_t intensityOf(IntensityClass c)
{
    switch (c) {
    case IntensityClass::warmUp:
        return 2;
    case IntensityClass::active:
        return 0;
    case IntensityClass::rest:
        return 1;
    case IntensityClass::coolDown:
        return 3;
    }
    return 0;
}

// Cuts to whole metres: 1.5 miles is 2414.01 and gives 2414, 100 yards is 91.44 and gives 91. A
// unit not named here is taken as metres already.
int64_t metresOf(const Length &l)
{
    switch (l.unit) {
    case LengthUnit::kilometer:
        return int64_t(l.value * 1000);
    case LengthUnit::mile:
        return int64_t(l.value * 1609.34);
    case LengthUnit::yard:
        return int64_t(l.value * 0.9144);
    default:
        return int64_t(l.value);
    }
}

// Upper bounds belong to the lower zone: 70 gives zone 2, 70.5 gives zone 3.
int heartRateZone(double percent)
{
    return percent <= 60 ? 1 : percent <= 70 ? 2 : percent <= 80 ? 3 : percent <= 90 ? 4 : 5;
}

// Metres per second for a pace in seconds per kilometre, whole millimetres per second; none
// for a pace of 0 or less, which has no speed.
std::optional<double> speedOf(double secondsPerKm)
{
    // Written as a negation so that NaN is refused too.
    if (!(secondsPerKm > 0))
        return std::nullopt;
    // 300 s/km gives 3333.3 mm/s, cut to 3333, so 3.333 m/s.
    return std::trunc(1'000'000.0 / secondsPerKm) / 1000.0;
}

// A custom range: target_value 0 tells the device that low and high hold the range.
void setCustomRange(WorkoutStepMessage &m, std::optional<double> low, std::optional<double> high)
{
    if (!low && !high)
        return;
    must(m.setTargetValue(0));
    if (low)
        must(m.setCustomTargetValueLow(*low));
    if (high)
        must(m.setCustomTargetValueHigh(*high));
}

void setTarget(WorkoutStepMessage &m, const WorkoutStep &step)
{
    // A step has one target, and cadence wins over intensity when both are planned.
    if (const auto &cadence = step.cadenceTarget) {
        must(m.setTargetType(3));
        // A one-sided cadence becomes a point range: a minimum of 85 alone gives 85 to 85.
        const auto lo = cadence->minValue ? cadence->minValue : cadence->maxValue;
        const auto hi = cadence->maxValue ? cadence->maxValue : cadence->minValue;
        if (lo && hi)
            setCustomRange(m, std::trunc(*lo), std::trunc(*hi));
        return;
    }
    const auto &t = step.intensityTarget;
    if (!t || t->unit == IntensityUnit::none)
        return;
    // A range counts only when both ends are given; otherwise the single value serves as both low
    // and high in the cases that write a range.
    const bool both = t->minValue && t->maxValue;
    switch (t->unit) {
    case IntensityUnit::heartRateZone:
    case IntensityUnit::paceZone:
        must(m.setTargetType(t->unit == IntensityUnit::heartRateZone ? 1 : 0));
        // The planned zone counts from 0 and the written one from 1: 2 gives 3, and anything from
        // 4 up gives 5.
        must(m.setTargetValue(std::clamp<int64_t>(int64_t(t->value) + 1, 1, 5)));
        return;
    case IntensityUnit::percentOfThresholdHr:
        must(m.setTargetType(1));
        must(m.setTargetValue(heartRateZone(t->value)));
        return;
    case IntensityUnit::rpe:
        must(m.setTargetType(1));
        // Two RPE points share a zone: 7 / 2 is 3.5, rounded up to 4. The clamp lifts 0 to zone 1.
        must(m.setTargetValue(std::clamp<int64_t>(int64_t(std::ceil(t->value / 2)), 1, 5)));
        return;
    case IntensityUnit::heartRate: {
        // Heart rates above 100 are stored as bpm + 100; lower values mean percent of maximum.
        must(m.setTargetType(1));
        const double lo = both ? *t->minValue : t->value;
        const double hi = both ? *t->maxValue : t->value;
        setCustomRange(m, std::trunc(lo) + 100, std::trunc(hi) + 100);
        return;
    }
    case IntensityUnit::power: {
        must(m.setTargetType(4));
        const double lo = both ? *t->minValue : t->value;
        const double hi = both ? *t->maxValue : t->value;
        // Power has an offset of 1000 in the same way: 250 W is written as 1250, as lower values
        // mean percent of threshold power.
        setCustomRange(m, std::trunc(lo) + 1000, std::trunc(hi) + 1000);
        return;
    }
    case IntensityUnit::pace: {
        must(m.setTargetType(0));
        // The slower pace (more seconds per km) is the lower speed.
        const double slow = both ? std::max(*t->minValue, *t->maxValue) : t->value;
        const double fast = both ? std::min(*t->minValue, *t->maxValue) : t->value;
        // Paces of 300 and 330 s/km give a low of 3.03 m/s and a high of 3.333 m/s.
        setCustomRange(m, speedOf(slow), speedOf(fast));
        return;
    }
    case IntensityUnit::none:
        return;
    }
}

// A repetition writes its repeat step only when one of its steps writes something: one holding
// only empty repetitions would repeat from its own index.
bool writesMessages(const WorkoutStep &step)
{
    if (!step.isRepetition())
        return true;
    // Looks through the nested levels: an outer repetition counts as soon as one plain step lies
    // anywhere inside it.
    for (const WorkoutStep &inner : *step.steps)
        if (writesMessages(inner))
            return true;
    return false;
}

int indexAfter(const WorkoutStep &step, int index);

int indexAfterList(const std::vector<WorkoutStep> &steps, int index)
{
    for (const WorkoutStep &s : steps)
        index = indexAfter(s, index);
    return index;
}

int indexAfter(const WorkoutStep &step, int index)
{
    // An empty repetition writes nothing, so it takes no index either.
    if (!writesMessages(step))
        return index;
    if (!step.isRepetition())
        return index + 1;
    // Inner steps come first and the repeat step takes the index after them. For a warm-up, a
    // repetition of run and rest, and a cool-down: warm-up 0, run 1, rest 2, repeat 3, cool-down
    // 4, so the count is 5.
    return indexAfterList(*step.steps, index) + 1;
}

void addSteps(FitFileBuilder &builder, const std::vector<WorkoutStep> &steps, int index);

// index is where this step's messages begin; for a repetition that is its first inner step, not
// the repeat message itself.
void addStep(FitFileBuilder &builder, const WorkoutStep &step, int index)
{
    getLogger("fit_workouts")
        .debug(QStringLiteral("Adding workout step: %1, type: StepType.%2, intensity: "
                              "IntensityClass.%3, stepIndex: %4")
                   .arg(step.name, valueName(step.type), valueName(step.intensityClass))
                   .arg(index));
    if (!writesMessages(step))
        return;
    WorkoutStepMessage m;
    if (step.isRepetition()) {
        addSteps(builder, *step.steps, index);
        const RepeatCondition condition = step.repeatCondition
            ? *step.repeatCondition
            : RepeatCondition::stepCount(double(step.steps->size()));
        must(m.setMessageIndex(indexAfterList(*step.steps, index)));
        must(m.setWorkoutStepName(fitText(step.name)));
        must(m.setIntensity(intensityOf(step.intensityClass)));
        const double v = std::trunc(condition.value);
        switch (condition.type) {
        case RepeatConditionType::stepCount:
            must(m.setDurationType(6));
            must(m.setTargetValue(v));
            break;
        case RepeatConditionType::time:
            must(m.setDurationType(7));
            must(m.setTargetValue(v)); // seconds; stored in milliseconds
            break;
        case RepeatConditionType::distance:
            must(m.setDurationType(8));
            must(m.setTargetValue(v)); // metres; stored in centimetres
            break;
        case RepeatConditionType::calories:
            must(m.setDurationType(9));
            must(m.setTargetValue(v));
            break;
        case RepeatConditionType::heartRateBelow:
            must(m.setDurationType(10));
            must(m.setTargetValue(v + 100));
            break;
        }
        // For a repeat the duration value holds the index to jump back to: 1 in the example in
        // indexAfter, while the repeat message itself has index 3.
        must(m.setDurationValue(index));
        must(builder.add(m));
        return;
    }
    must(m.setMessageIndex(index));
    must(m.setWorkoutStepName(fitText(step.name)));
    switch (step.length.unit) {
    case LengthUnit::second:
        must(m.setDurationType(0));
        must(m.setDurationValue(std::trunc(step.length.value)));
        break;
    case LengthUnit::repetition:
        must(m.setDurationType(29));
        must(m.setDurationValue(std::trunc(step.length.value)));
        break;
    default:
        must(m.setDurationType(1));
        must(m.setDurationValue(double(metresOf(step.length))));
    }
    must(m.setIntensity(intensityOf(step.intensityClass)));
    if (!step.name.isEmpty())
        must(m.setNotes(fitText(step.name)));
    setTarget(m, step);
    must(builder.add(m));
}

// Moves on by what each step really wrote, since a repetition takes several indexes and an empty
// one none; a plain increment would give two messages the same index.
void addSteps(FitFileBuilder &builder, const std::vector<WorkoutStep> &steps, int index)
{
    for (const WorkoutStep &s : steps) {
        addStep(builder, s, index);
        index = indexAfter(s, index);
    }
}

void addHeader(FitFileBuilder &builder, const PlannedTrainingSession &session,
    const TrainingSessionTemplate *t, int steps, const std::optional<QString> &description)
{
    const DateTime now = DateTime::nowUtc();
    // Keeps the low 32 bits of the millisecond clock, a value that wraps after about 49.7 days.
    // The file id and the schedule must carry the same serial, as it ties the schedule to this
    // file.
    const int64_t serial = now.millisecondsSinceEpoch() & 0xFFFFFFFF;
    FileIdMessage fileId;
    must(fileId.setType(5));
    must(fileId.setManufacturer(1));
    must(fileId.setProduct(0));
    must(fileId.setSerialNumber(serial));
    must(fileId.setTimeCreated(now));
    must(builder.add(fileId));

    WorkoutMessage workout;
    must(workout.setSport(sportOf(t)));
    // Must equal the number of step messages the caller adds afterwards.
    must(workout.setNumValidSteps(steps));
    must(workout.setWorkoutName(
        fitText(t ? titleText(t->title) : QStringLiteral("Planned Training Session"))));
    must(workout.setWorkoutDescription(fitText(description)));
    must(builder.add(workout));

    // The wall-clock time of the session, counted as if it were UTC: a FIT local date-time.
    const DateTime local = session.scheduledDate.toLocal();
    // A session at 18:30 in a UTC+2 zone gives 18:30 UTC here, not 16:30, so the planned hour is
    // kept.
    const DateTime wall = DateTime::utc(
        local.year(), local.month(), local.day(), local.hour(), local.minute(), local.second());
    ScheduleMessage schedule;
    must(schedule.setManufacturer(1));
    must(schedule.setProduct(0));
    must(schedule.setSerialNumber(serial));
    must(schedule.setTimeCreated(now.millisecondsSinceEpoch()));
    must(schedule.setType(0));
    must(schedule.setScheduledTime(wall.secondsSinceEpoch() - kFitEpochSeconds));
    must(builder.add(schedule));
}

// Keeps ASCII letters, digits, underscores, hyphens and white space, with spaces turned into
// underscores: "Pitkä lenkki 10 km" gives "Pitk_lenkki_10_km". The limit applies after the
// cleaning, so dropped characters do not use it up.
QString cleanTitle(const QString &title)
{
    QString out;
    for (const QChar c : title) {
        const bool ascii = c.unicode() < 128;
        if (ascii
            && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')
                || c.isSpace()))
            out += c == QLatin1Char(' ') ? QLatin1Char('_') : c;
    }
    return out.left(kTitleLimit);
}

} // namespace

int GarminFitWorkoutExporter::validStepCount(const std::vector<WorkoutStep> &steps)
{
    // Counting from 0, the index after the last message is the number of messages.
    return indexAfterList(steps, 0);
}

Result<QByteArray> GarminFitWorkoutExporter::workoutFile(
    const PlannedTrainingSession &session, const TrainingSessionTemplate *t)
{
    try {
        FitFileBuilder builder;
        if (t && !t->structure.empty()) {
            addHeader(builder, session, t, validStepCount(t->structure), t->description);
            addSteps(builder, t->structure, 0);
        } else {
            // The template's description wins, then the session's notes, then a fixed text; a
            // present but empty text still counts.
            const std::optional<QString> description = t && t->description ? t->description
                : session.notes
                ? session.notes
                : std::optional<QString>(QStringLiteral("Planned training session"));
            addHeader(builder, session, t, 1, description);
            WorkoutStepMessage step;
            must(step.setMessageIndex(0));
            must(step.setWorkoutStepName(
                fitText(t ? titleText(t->title) : QStringLiteral("Training Session"))));
            must(step.setDurationType(5));
            must(step.setDurationValue(0));
            must(step.setIntensity(2));
            must(builder.add(step));
        }
        auto file = builder.build();
        if (!file)
            return file.error();
        return file.value().toBytes();
    } catch (const BuildError &e) {
        return Failure(QString::fromStdString(e.what()));
    }
}

// Built from local time: a session at 18:30 with the title "Long run" gives its date followed by
// _1830_Long_run_workout.fit.
QString GarminFitWorkoutExporter::fileName(
    const PlannedTrainingSession &session, const TrainingSessionTemplate *t)
{
    const DateTime local = session.scheduledDate.toLocal();
    const QString stamp = local.date().toString(Qt::ISODate) + QLatin1Char('_')
        + local.time().toString(QStringLiteral("HHmm"));
    QString title;
    if (!t || t->structure.empty())
        title = t ? cleanTitle(t->title) : QStringLiteral("basic_workout");
    else
        title = cleanTitle(t->title);
    // A title the cleaning empties would give many templates one name.
    if (title.isEmpty() && t)
        title = cleanTitle(t->id);
    return stamp + QLatin1Char('_') + title + QStringLiteral("_workout.fit");
}

// Fails as a whole only when the folder cannot be made. Otherwise the result maps session ids to
// the paths of written files and may be empty; failures, when given, collects messages by session
// id and is not cleared first.
Result<std::map<QString, QString>> GarminFitWorkoutExporter::exportPlannedSessions(
    const QString &folder, const std::vector<PlannedTrainingSession> &sessions,
    const std::vector<TrainingSessionTemplate> &templates, std::map<QString, QString> *failures)
{
    if (!QDir().mkpath(folder))
        return Failure(
            QStringLiteral("Cannot create the export folder ") + folder, FailureKind::io);
    std::map<QString, QString> written;
    for (const PlannedTrainingSession &session : sessions) {
        // Stays null when no template has the id the session names, and the file is then built
        // from the session alone. The pointer refers into templates, so that list must not change
        // meanwhile.
        const TrainingSessionTemplate *t = nullptr;
        for (const TrainingSessionTemplate &candidate : templates)
            if (candidate.id == session.templateId) {
                t = &candidate;
                break;
            }
        auto bytes = workoutFile(session, t);
        const QString path = QDir(folder).filePath(fileName(session, t));
        const VoidResult stored
            = bytes ? writeFileAtomically(path, bytes.value()) : VoidResult(bytes.error());
        if (!stored) {
            getLogger("fit_workouts")
                .error(QStringLiteral("Failed to export session %1: %2")
                           .arg(session.id, stored.error().message));
            if (failures)
                (*failures)[session.id] = stored.error().message;
            continue;
        }
        written[session.id] = path;
    }
    return written;
}

} // namespace velmora
