/*
 * Translates sessions, segments and laps into column maps for storage and back into records.
 * Fields common to the three go through one pair of templates, and each record type adds its own
 * columns around them. Ids of segments and laps get the session's id as a prefix on the way out
 * and lose it on the way in. A row holds a single record without its children or samples, so a
 * session read here has no segments until the caller attaches them.
 */
#include "features/training/model/training_session_rows.h"

namespace velmora {

namespace {

// Times are kept as whole seconds, so a fraction of a second is lost and a record read back may
// not equal its source.
Value dt(const DateTime &t) { return Value(int64_t(t.secondsSinceEpoch())); }
DateTime readTime(const Value &v) { return DateTime::fromSecondsSinceEpoch(v.toInt(), true); }
template<typename T>
Value opt(const std::optional<T> &v)
{
    // An unset optional becomes a null Value, which keeps "not measured" apart from a measured 0;
    // optReal and optInt turn the null back into nullopt.
    return v ? Value(*v) : Value();
}
std::optional<double> optReal(const Value &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}
std::optional<int64_t> optInt(const Value &v)
{
    return v.isNull() ? std::nullopt : std::optional<int64_t>(v.toInt());
}
std::optional<QString> optText(const Value &v)
{
    // Tests for text and not for null, so a value of another type also reads as unset, while an
    // empty string counts as set.
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// Columns shared by all three tables, read and written through one table.
template<typename R>
void writeCommon(const R &r, ValueMap &m)
{
    // R needs members with these exact names, which the three record types share. The keys must
    // match those in readCommon, so a column added here has to be added there as well. Fields
    // without a column, such as distanceUnits or a lap's paceMax, come back with their defaults.
    m.insert("start_time", dt(r.startTime));
    m.insert("end_time", dt(r.endTime));
    m.insert("notes", Value(r.notes));
    m.insert("trigger_method", Value(r.triggerMethod));
    // Stored in whole seconds, the unit in which readCommon rebuilds the duration.
    m.insert("duration_seconds", Value(int64_t(r.duration.inSeconds())));
    m.insert("calories_total", Value(r.caloriesTotal));
    m.insert("total_distance", Value(r.totalDistance));
    m.insert("pace_average", Value(r.paceAverage));
    m.insert("altitude_average", Value(r.altitudeAverage));
    m.insert("altitude_max", Value(r.altitudeMax));
    m.insert("altitude_min", Value(r.altitudeMin));
    m.insert("ascent_total", Value(r.ascentTotal));
    m.insert("descent_total", Value(r.descentTotal));
    m.insert("cadence_average", Value(r.cadenceAverage));
    m.insert("cadence_max", Value(r.cadenceMax));
    m.insert("speed_max", Value(r.speedMax));
    m.insert("speed_avg", Value(r.speedAvg));
    m.insert("power_average", Value(r.powerAverage));
    m.insert("power_max", Value(r.powerMax));
    m.insert("steps_total", Value(r.stepsTotal));
    m.insert("strides_total", Value(r.stridesTotal));
    m.insert("stride_length_average", Value(r.strideLengthAverage));
    m.insert("hr_average", Value(r.hrAverage));
    m.insert("hr_max", Value(r.hrMax));
}

template<typename R>
void readCommon(const ValueMap &m, R &r)
{
    // Fills only the shared fields and leaves the rest of r alone, so callers may set their own
    // fields before or after. sessionFromColumns does depend on the start time being read here
    // first.
    r.startTime = readTime(m["start_time"]);
    r.endTime = readTime(m["end_time"]);
    r.notes = m["notes"].toString();
    r.triggerMethod = m["trigger_method"].toString();
    r.duration = Duration::seconds(m["duration_seconds"].toInt());
    r.caloriesTotal = m["calories_total"].toInt();
    r.totalDistance = m["total_distance"].toDouble();
    r.paceAverage = m["pace_average"].toDouble();
    r.altitudeAverage = m["altitude_average"].toDouble();
    r.altitudeMax = m["altitude_max"].toDouble();
    r.altitudeMin = m["altitude_min"].toDouble();
    r.ascentTotal = m["ascent_total"].toDouble();
    r.descentTotal = m["descent_total"].toDouble();
    r.cadenceAverage = m["cadence_average"].toDouble();
    r.cadenceMax = m["cadence_max"].toDouble();
    r.speedMax = m["speed_max"].toDouble();
    r.speedAvg = m["speed_avg"].toDouble();
    r.powerAverage = m["power_average"].toDouble();
    r.powerMax = m["power_max"].toDouble();
    r.stepsTotal = m["steps_total"].toInt();
    r.stridesTotal = m["strides_total"].toInt();
    r.strideLengthAverage = m["stride_length_average"].toDouble();
    r.hrAverage = m["hr_average"].toInt();
    r.hrMax = m["hr_max"].toInt();
}

} // namespace

// Child ids need to be unique only within their session: lap "1" of session "abc" is stored as
// "abc/1" and can't collide with lap "1" of another session.
QString scopedChildId(const QString &sessionId, const QString &childId)
{
    return sessionId + QLatin1Char('/') + childId;
}

// Undoes scopedChildId: with session "abc", "abc/1" becomes "1". An id without the prefix is
// returned unchanged.
QString unscopedChildId(const QString &sessionId, const QString &storedId)
{
    // The slash belongs to the prefix, so session "ab" doesn't match the stored id "abc/1".
    const QString prefix = sessionId + QLatin1Char('/');
    return storedId.startsWith(prefix) ? storedId.mid(prefix.size()) : storedId;
}

ValueMap sessionColumns(const TrainingSession &s)
{
    ValueMap m;
    m.insert("id", Value(s.id));
    // Lowercased on writing, so "Running" reads back as "running". Laps are treated the same way,
    // while subSessionColumns keeps the case of the segment's type.
    m.insert("type", Value(s.type.toLower()));
    m.insert("integration", Value(s.integration));
    // The day comes from s.date and not from the start time. The pattern must be the one
    // sessionFromColumns parses with.
    m.insert("day", Value(s.date.date().toString(QStringLiteral("yyyy-MM-dd"))));
    m.insert("start_time_utc_offset", Value(s.startTimeUtcOffset));
    writeCommon(s, m);
    // No device stores NULL: the column references a devices row.
    m.insert("device_id", s.device && s.device->id() ? Value(*s.device->id()) : Value());
    m.insert("polar_cardio_load", opt(s.polarCardioLoad));
    m.insert("polar_muscle_load", opt(s.polarMuscleLoad));
    m.insert("polar_perceived_load", opt(s.polarPerceivedLoad));
    m.insert("polar_cardio_load_interpretation", opt(s.polarCardioLoadInterpretation));
    m.insert("polar_muscle_load_interpretation", opt(s.polarMuscleLoadInterpretation));
    m.insert("polar_perceived_load_interpretation", opt(s.polarPerceivedLoadInterpretation));
    m.insert("user_rpe", opt(s.userRpe));
    m.insert("exercise_load", opt(s.exerciseLoad));
    m.insert("primary_benefit", Value(s.primaryBenefit));
    m.insert("anaerobic_training_effect", opt(s.anaerobicTrainingEffect));
    m.insert("aerobic_training_effect", opt(s.aerobicTrainingEffect));
    m.insert("vo2_max", opt(s.vo2Max));
    // The percentages are whole numbers in the record but are written as doubles: 40 goes out as
    // 40.0, and optInt reads it back as 40.
    auto pct = [](const std::optional<int64_t> &v) { return v ? Value(double(*v)) : Value(); };
    m.insert("protein_percentage", pct(s.proteinPercentage));
    m.insert("fat_percentage", pct(s.fatPercentage));
    m.insert("carbs_percentage", pct(s.carbsPercentage));
    m.insert("running_index", opt(s.runningIndex));
    m.insert("hr_pace_factor", opt(s.hrPaceFactor));
    m.insert("hr_power_factor", opt(s.hrPowerFactor));
    m.insert("decoupling", opt(s.decoupling));
    m.insert("running_economy", opt(s.runningEconomy));
    // Position decides the column: index 0 is hr_zone1 and index 7 is hr_zone8. The pointer array
    // in sessionFromColumns must keep the same order.
    const std::optional<int64_t> zones[] = {s.hrZone1, s.hrZone2, s.hrZone3, s.hrZone4,
        s.hrZone5, s.hrZone6, s.hrZone7, s.hrZone8};
    for (int i = 0; i < 8; ++i)
        m.insert(QStringLiteral("hr_zone%1").arg(i + 1), opt(zones[i]));
    return m;
}

// The sessionId argument, not s.sessionId, supplies both the link and the id prefix. lapColumns
// must be given the same value, or its laps would point to a segment id that isn't stored.
ValueMap subSessionColumns(const TrainingSubSession &s, const QString &sessionId)
{
    ValueMap m;
    m.insert("id", Value(scopedChildId(sessionId, s.id)));
    m.insert("session_id", Value(sessionId));
    m.insert("type", Value(s.type));
    writeCommon(s, m);
    // For a segment these are plain numbers and not optionals, so an unset load is written as a
    // number and never as null; vo2_max is the exception below.
    m.insert("exercise_load", Value(s.exerciseLoad));
    m.insert("primary_benefit", Value(s.primaryBenefit));
    m.insert("anaerobic_training_effect", Value(s.anaerobicTrainingEffect));
    m.insert("aerobic_training_effect", Value(s.aerobicTrainingEffect));
    m.insert("vo2_max", opt(s.vo2Max));
    return m;
}

ValueMap lapColumns(const Lap &lap, const QString &sessionId)
{
    ValueMap m;
    // The lap's own id and its link to the segment are both prefixed, so the link matches the id
    // written by subSessionColumns.
    m.insert("id", Value(scopedChildId(sessionId, lap.id)));
    m.insert("session_id", Value(sessionId));
    // An empty segment id stays empty, so such laps are kept apart and not lost.
    m.insert("sub_session_id",
        Value(lap.subSessionId.isEmpty() ? QString() : scopedChildId(sessionId, lap.subSessionId)));
    m.insert("type", Value(lap.type.toLower()));
    writeCommon(lap, m);
    return m;
}

TrainingSession sessionFromColumns(const ValueMap &m)
{
    TrainingSession s;
    s.id = m["id"].toString();
    s.type = m["type"].toString();
    s.integration = m["integration"].toString();
    s.startTimeUtcOffset = m["start_time_utc_offset"].toInt();
    readCommon(m, s);
    const QDate day = QDate::fromString(m["day"].toString(), QStringLiteral("yyyy-MM-dd"));
    // Without a readable day, the session falls on the day of its start time, which readCommon has
    // already filled in above.
    s.date = day.isValid() ? DateTime::fromLocalDate(day) : s.startTime.startOfDay();
    // Only deviceId is restored, as text; device itself stays unset, and sessionColumns writes
    // this column from device.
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
    // Pointers to the members let the loop fill eight separate fields; a null column leaves its
    // zone unset.
    std::optional<int64_t> *zones[] = {&s.hrZone1, &s.hrZone2, &s.hrZone3, &s.hrZone4,
        &s.hrZone5, &s.hrZone6, &s.hrZone7, &s.hrZone8};
    for (int i = 0; i < 8; ++i)
        *zones[i] = optInt(m[QStringLiteral("hr_zone%1").arg(i + 1)]);
    return s;
}

TrainingSubSession subSessionFromColumns(const ValueMap &m)
{
    TrainingSubSession s;
    // Read before the id, because it is the prefix that has to be removed from it.
    s.sessionId = m["session_id"].toString();
    s.id = unscopedChildId(s.sessionId, m["id"].toString());
    s.type = m["type"].toString();
    readCommon(m, s);
    s.exerciseLoad = m["exercise_load"].toDouble();
    s.primaryBenefit = m["primary_benefit"].toString();
    s.anaerobicTrainingEffect = m["anaerobic_training_effect"].toDouble();
    s.aerobicTrainingEffect = m["aerobic_training_effect"].toDouble();
    s.vo2Max = optReal(m["vo2_max"]);
    return s;
}

Lap lapFromColumns(const ValueMap &m)
{
    Lap lap;
    // As with segments, the session id has to be known before the two scoped ids below can be
    // shortened.
    lap.sessionId = m["session_id"].toString();
    lap.id = unscopedChildId(lap.sessionId, m["id"].toString());
    const QString segment = m["sub_session_id"].toString();
    // Mirrors lapColumns: an empty link means the lap has no segment, and it stays empty.
    lap.subSessionId = segment.isEmpty() ? QString() : unscopedChildId(lap.sessionId, segment);
    lap.type = m["type"].toString();
    readCommon(m, lap);
    return lap;
}

} // namespace velmora
