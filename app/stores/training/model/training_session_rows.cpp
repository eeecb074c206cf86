/*
 * Converts sessions, their segments and their laps to column maps for three tables, and such rows
 * back to objects. Each level is converted alone: a session read here has no segments, and
 * segments and laps point to their parents through ids, so a caller has to join them. Child ids
 * get the session id in front when written and lose it when read, which keeps ids that are unique
 * only within one session apart in a shared table. The writing and reading functions name their
 * columns separately, so a change to a column must be made in both.
 */
#include "stores/training/model/training_session_rows.h"

#include "stores/training/model/metric_fields.h"

namespace velmora {

// The figures all three tables share are written and read through the one field table.
using training_fields::readMetricColumns;
using training_fields::writeMetricColumns;

namespace {

// Keeps NULL apart from a stored 0, so a figure that was never recorded does not turn into a
// measured zero.
std::optional<double> optReal(const Value &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}
std::optional<int64_t> optInt(const Value &v)
{
    return v.isNull() ? std::nullopt : std::optional<int64_t>(v.toInt());
}
// Tests for text rather than for null, so a value of another type also counts as absent.
std::optional<QString> optText(const Value &v)
{
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

} // namespace

// Session "s1" and lap "2" give "s1/2", so lap "2" of another session does not collide with it.
QString scopedChildId(const QString &sessionId, const QString &childId)
{
    return sessionId + QLatin1Char('/') + childId;
}

// Removes the prefix once and only at the start: in session "s1", "s1/2" gives "2". An id without
// the prefix comes back unchanged, so rows stored with a bare id can still be read.
QString unscopedChildId(const QString &sessionId, const QString &storedId)
{
    const QString prefix = sessionId + QLatin1Char('/');
    return storedId.startsWith(prefix) ? storedId.mid(prefix.size()) : storedId;
}

// The type is stored in lower case, so "Running" is read back as "running" and the session no
// longer equals the one that was saved.
ValueMap sessionColumns(const TrainingSession &s)
{
    ValueMap m;
    m.insert("id", Value(s.id));
    m.insert("type", Value(s.type.toLower()));
    m.insert("integration", Value(s.integration));
    // sessionFromColumns parses the day with this same pattern; the two must change together.
    m.insert("day", Value(s.date.date().toString(QStringLiteral("yyyy-MM-dd"))));
    m.insert("start_time_utc_offset", Value(s.startTimeUtcOffset));
    writeMetricColumns(s, m);
    // No device stores NULL: the column references a devices row.
    m.insert("device_id", s.device && s.device->id() ? Value(*s.device->id()) : Value());
    m.insert("polar_cardio_load", Value(s.polarCardioLoad));
    m.insert("polar_muscle_load", Value(s.polarMuscleLoad));
    m.insert("polar_perceived_load", Value(s.polarPerceivedLoad));
    m.insert("polar_cardio_load_interpretation", Value(s.polarCardioLoadInterpretation));
    m.insert("polar_muscle_load_interpretation", Value(s.polarMuscleLoadInterpretation));
    m.insert("polar_perceived_load_interpretation", Value(s.polarPerceivedLoadInterpretation));
    m.insert("user_rpe", Value(s.userRpe));
    m.insert("exercise_load", Value(s.exerciseLoad));
    m.insert("primary_benefit", Value(s.primaryBenefit));
    m.insert("anaerobic_training_effect", Value(s.anaerobicTrainingEffect));
    m.insert("aerobic_training_effect", Value(s.aerobicTrainingEffect));
    m.insert("vo2_max", Value(s.vo2Max));
    // Percentages are whole numbers in the model but go out as reals, 25 as 25.0, and optInt
    // brings them back as integers. Unset stays NULL.
    auto pct = [](const std::optional<int64_t> &v) { return v ? Value(double(*v)) : Value(); };
    m.insert("protein_percentage", pct(s.proteinPercentage));
    m.insert("fat_percentage", pct(s.fatPercentage));
    m.insert("carbs_percentage", pct(s.carbsPercentage));
    m.insert("running_index", Value(s.runningIndex));
    m.insert("hr_pace_factor", Value(s.hrPaceFactor));
    m.insert("hr_power_factor", Value(s.hrPowerFactor));
    m.insert("decoupling", Value(s.decoupling));
    m.insert("running_economy", Value(s.runningEconomy));
    // The position in the array decides the column: index 0 is written to hr_zone1, index 7 to
    // hr_zone8. sessionFromColumns lists the members in the same order.
    const std::optional<int64_t> zones[]
        = {s.hrZone1, s.hrZone2, s.hrZone3, s.hrZone4, s.hrZone5, s.hrZone6, s.hrZone7, s.hrZone8};
    for (int i = 0; i < 8; ++i)
        m.insert(QStringLiteral("hr_zone%1").arg(i + 1), Value(zones[i]));
    return m;
}

// Unlike the session and the lap, a segment keeps the letter case of its type.
ValueMap subSessionColumns(const TrainingSubSession &s, const QString &sessionId)
{
    ValueMap m;
    m.insert("id", Value(scopedChildId(sessionId, s.id)));
    m.insert("session_id", Value(sessionId));
    m.insert("type", Value(s.type));
    writeMetricColumns(s, m);
    m.insert("exercise_load", Value(s.exerciseLoad));
    m.insert("primary_benefit", Value(s.primaryBenefit));
    m.insert("anaerobic_training_effect", Value(s.anaerobicTrainingEffect));
    m.insert("aerobic_training_effect", Value(s.aerobicTrainingEffect));
    m.insert("vo2_max", Value(s.vo2Max));
    return m;
}

// Both ids are scoped with the same session id as in subSessionColumns, so sub_session_id matches
// the id of the stored segment.
ValueMap lapColumns(const Lap &lap, const QString &sessionId)
{
    ValueMap m;
    m.insert("id", Value(scopedChildId(sessionId, lap.id)));
    m.insert("session_id", Value(sessionId));
    // An empty segment id stays empty, so such laps are kept apart and not lost.
    m.insert("sub_session_id",
        Value(lap.subSessionId.isEmpty() ? QString() : scopedChildId(sessionId, lap.subSessionId)));
    m.insert("type", Value(lap.type.toLower()));
    writeMetricColumns(lap, m);
    return m;
}

// Fills only what the row holds; segments, the device object and the device links stay at their
// defaults.
TrainingSession sessionFromColumns(const ValueMap &m)
{
    TrainingSession s;
    s.id = m["id"].toString();
    s.type = m["type"].toString();
    s.integration = m["integration"].toString();
    s.startTimeUtcOffset = m["start_time_utc_offset"].toInt();
    // Has to run before the day is worked out, because the fallback there needs startTime.
    readMetricColumns(m, s);
    const QDate day = QDate::fromString(m["day"].toString(), QStringLiteral("yyyy-MM-dd"));
    // An empty or malformed day falls back to the start of the day on which the session began.
    s.date = day.isValid() ? DateTime::fromLocalDate(day) : s.startTime.startOfDay();
    // Only the id is known here, as text. sessionColumns takes its device_id from `device`, not
    // from this member, so the Device has to be attached before such a session is written again.
    if (!m["device_id"].isNull())
        s.deviceId = QString::number(m["device_id"].toInt());
    s.polarCardioLoad = optReal(m["polar_cardio_load"]);
    s.polarMuscleLoad = optReal(m["polar_muscle_load"]);
    s.polarPerceivedLoad = optReal(m["polar_perceived_load"]);
    s.polarCardioLoadInterpretation = optText(m["polar_cardio_load_interpretation"]);
    s.polarMuscleLoadInterpretation = optText(m["polar_muscle_load_interpretation"]);
    s.polarPerceivedLoadInterpretation = optText(m["polar_perceived_load_interpretation"]);
    s.userRpe = optText(m["user_rpe"]);
    s.exerciseLoad = optReal(m["exercise_load"]);
    s.primaryBenefit = m["primary_benefit"].toString();
    s.anaerobicTrainingEffect = optReal(m["anaerobic_training_effect"]);
    s.aerobicTrainingEffect = optReal(m["aerobic_training_effect"]);
    s.vo2Max = optReal(m["vo2_max"]);
    s.proteinPercentage = optInt(m["protein_percentage"]);
    s.fatPercentage = optInt(m["fat_percentage"]);
    s.carbsPercentage = optInt(m["carbs_percentage"]);
    s.runningIndex = optInt(m["running_index"]);
    s.hrPaceFactor = optReal(m["hr_pace_factor"]);
    s.hrPowerFactor = optReal(m["hr_power_factor"]);
    s.decoupling = optReal(m["decoupling"]);
    s.runningEconomy = optReal(m["running_economy"]);
    // Pointers to the members, so that the loop assigns to the session itself and not to copies.
    std::optional<int64_t> *zones[] = {&s.hrZone1, &s.hrZone2, &s.hrZone3, &s.hrZone4, &s.hrZone5,
        &s.hrZone6, &s.hrZone7, &s.hrZone8};
    for (int i = 0; i < 8; ++i)
        *zones[i] = optInt(m[QStringLiteral("hr_zone%1").arg(i + 1)]);
    return s;
}

// The session id is read first because it is needed to strip the prefix from the segment's own id.
TrainingSubSession subSessionFromColumns(const ValueMap &m)
{
    TrainingSubSession s;
    s.sessionId = m["session_id"].toString();
    s.id = unscopedChildId(s.sessionId, m["id"].toString());
    s.type = m["type"].toString();
    readMetricColumns(m, s);
    s.exerciseLoad = m["exercise_load"].toDouble();
    s.primaryBenefit = m["primary_benefit"].toString();
    s.anaerobicTrainingEffect = m["anaerobic_training_effect"].toDouble();
    s.aerobicTrainingEffect = m["aerobic_training_effect"].toDouble();
    s.vo2Max = optReal(m["vo2_max"]);
    return s;
}

// Reverses lapColumns: in session "s1" a sub_session_id of "s1/a" becomes "a", the form in which
// subSessionFromColumns returns the segment's id, so the two can be compared. An empty one stays
// empty and marks a lap without a segment.
Lap lapFromColumns(const ValueMap &m)
{
    Lap lap;
    lap.sessionId = m["session_id"].toString();
    lap.id = unscopedChildId(lap.sessionId, m["id"].toString());
    const QString segment = m["sub_session_id"].toString();
    lap.subSessionId = segment.isEmpty() ? QString() : unscopedChildId(lap.sessionId, segment);
    lap.type = m["type"].toString();
    readMetricColumns(m, lap);
    return lap;
}

} // namespace velmora
