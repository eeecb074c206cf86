/*
 * Turns one stored daily row of Oura, Garmin or Polar into the common DailyActivity record, and
 * that record into maps, text and an equality test. Each conversion starts from a record whose
 * numbers are zero and fills in what it reads from the row, so a field left unset shows as zero
 * and not as an error. Samples are handed in by the caller, except for Polar, whose conversion
 * leaves the sample lists empty for the caller to fill. Only the Oura conversion can fail, over
 * its five-minute class text. The prefixed map is built from the plain one, so a key added there
 * shows up in both.
 */
#include "features/daily/activity/daily_activity.h"

#include "core/foundation/utils/date_utils.h"

#include <QStringList>

namespace velmora {

namespace {

// The map is walked in time order, so entries go in oldest first. A class 3 at epoch millisecond
// 1700000000000 becomes the entry "1700000000000": 3. No samples give an empty map, not a null
// value.
Value sampleMapValue(const std::map<DateTime, int64_t> &m)
{
    ValueMap out;
    for (const auto &[t, v] : m)
        out.insert(QString::number(t.millisecondsSinceEpoch()), v);
    return out;
}

// Serves both the step maps, which hold integers, and the MET maps, which hold doubles. One entry
// goes out per map in the list, so a record without samples gives an empty list and one with a
// single map gives a list of one.
template<typename Map> Value sampleListValue(const std::vector<Map> &list)
{
    ValueList out;
    for (const Map &m : list) {
        ValueMap entry;
        for (const auto &[t, v] : m)
            entry.insert(QString::number(t.millisecondsSinceEpoch()), v);
        out.push_back(entry);
    }
    return out;
}

// The field names passed in are plain ASCII literals, which the Latin-1 conversion leaves
// unchanged.
int64_t intOf(const TableRow &row, const char *field)
{
    return row.value(QString::fromLatin1(field)).toInt();
}

} // namespace

// The date goes out as an epoch-millisecond number, while the times inside hrSamples stay DateTime
// values as the item functions put them in. Code that reads the map has to handle both forms.
ValueMap DailyActivity::toMap() const
{
    // An absent heart-rate figure becomes a null Value and not zero, so a day without a reading
    // can be told from a measured number.
    auto opt = [](const std::optional<double> &v) { return v ? Value(*v) : Value(); };
    // Sample maps are keyed by epoch milliseconds as text, the only key a map form can hold.
    return ValueMap {
        {QStringLiteral("date"), date.millisecondsSinceEpoch()},
        {QStringLiteral("integration"), integration},
        {QStringLiteral("steps"), steps},
        {QStringLiteral("steps_target"), stepsTarget},
        {QStringLiteral("calories_active"), caloriesActive},
        {QStringLiteral("calories_total"), caloriesTotal},
        {QStringLiteral("calories_target"), caloriesTarget},
        {QStringLiteral("sedentary_met_minutes"), sedentaryMetMinutes},
        {QStringLiteral("resting_time"), restingTime},
        {QStringLiteral("non_wear_time"), nonWearTime},
        {QStringLiteral("medium_activity_time"), mediumActivityTime},
        {QStringLiteral("medium_activity_met_minutes"), mediumActivityMetMinutes},
        {QStringLiteral("high_activity_met_minutes"), highActivityMetMinutes},
        {QStringLiteral("high_activity_time"), highActivityTime},
        {QStringLiteral("low_activity_time"), lowActivityTime},
        {QStringLiteral("low_activity_met_minutes"), lowActivityMetMinutes},
        {QStringLiteral("inactivity_alerts"), inactivityAlerts},
        {QStringLiteral("equivalent_walking_distance_meters"), equivalentWalkingDistanceMeters},
        {QStringLiteral("target_meters"), targetMeters},
        {QStringLiteral("sedentary_time"), sedentaryTime},
        {QStringLiteral("average_met_minutes"), averageMetMinutes},
        {QStringLiteral("score"), score},
        {QStringLiteral("activity_classes"), sampleMapValue(activityClasses)},
        {QStringLiteral("step_samples"), sampleListValue(stepSamples)},
        {QStringLiteral("met_samples"), sampleListValue(metSamples)},
        {QStringLiteral("hr_samples"), hrSamples},
        {QStringLiteral("average_heart_rate"), opt(averageHeartRate)},
        {QStringLiteral("max_heart_rate"), opt(maxHeartRate)},
        {QStringLiteral("min_heart_rate"), opt(minHeartRate)},
        {QStringLiteral("active_time_minutes"), activeTimeMinutes},
        {QStringLiteral("device_id"), Value()},
    };
}

// Only the outer keys get the prefix. Maps nested in the values, such as the heart-rate items,
// keep the keys they have.
ValueMap DailyActivity::toMapDomainPrefixed() const
{
    ValueMap out;
    // Room for the 31 entries of toMap plus domainType; the figure goes up with each key added to
    // toMap.
    out.reserve(32);
    out.insert(QStringLiteral("domainType"), QStringLiteral("activity"));
    for (const auto &[key, value] : toMap())
        out.insert(QStringLiteral("activity.") + key, value);
    return out;
}

// Of the samples only the activity classes are printed. Step, MET and heart-rate samples are left
// out, and so is activeTimeMinutes.
QString DailyActivity::toString() const
{
    QStringList classes;
    for (const auto &[t, c] : activityClasses)
        classes << t.toString() + QStringLiteral(": ") + QString::number(c);
    // QString::number keeps six significant digits, so 72.123456 prints as 72.1235. The text
    // cannot be used to get the exact figure back.
    auto opt = [](const std::optional<double> &v) {
        return v ? QString::number(*v) : QStringLiteral("null");
    };
    QStringList parts {
        QStringLiteral("date: ") + date.toString(),
        QStringLiteral("integration: ") + integration,
        QStringLiteral("steps: %1").arg(steps),
        QStringLiteral("stepsTarget: %1").arg(stepsTarget),
        QStringLiteral("caloriesActive: %1").arg(caloriesActive),
        QStringLiteral("caloriesTotal: %1").arg(caloriesTotal),
        QStringLiteral("caloriesTarget: %1").arg(caloriesTarget),
        QStringLiteral("sedentaryMetMinutes: %1").arg(sedentaryMetMinutes),
        QStringLiteral("restingTime: %1").arg(restingTime),
        QStringLiteral("nonWearTime: %1").arg(nonWearTime),
        QStringLiteral("mediumActivityTime: %1").arg(mediumActivityTime),
        QStringLiteral("mediumActivityMetMinutes: %1").arg(mediumActivityMetMinutes),
        QStringLiteral("highActivityMetMinutes: %1").arg(highActivityMetMinutes),
        QStringLiteral("highActivityTime: %1").arg(highActivityTime),
        QStringLiteral("lowActivityTime: %1").arg(lowActivityTime),
        QStringLiteral("lowActivityMetMinutes: %1").arg(lowActivityMetMinutes),
        QStringLiteral("inactivityAlerts: %1").arg(inactivityAlerts),
        QStringLiteral("equivalentWalkingDistanceMeters: %1").arg(equivalentWalkingDistanceMeters),
        QStringLiteral("targetMeters: %1").arg(targetMeters),
        QStringLiteral("sedentaryTime: %1").arg(sedentaryTime),
        QStringLiteral("averageMetMinutes: %1").arg(averageMetMinutes),
        QStringLiteral("score: %1").arg(score),
        QStringLiteral("activityClasses: {") + classes.join(QStringLiteral(", "))
            + QStringLiteral("}"),
        QStringLiteral("averageHeartRate: ") + opt(averageHeartRate),
        QStringLiteral("maxHeartRate: ") + opt(maxHeartRate),
        QStringLiteral("minHeartRate: ") + opt(minHeartRate),
    };
    return QStringLiteral("DailyActivity(") + parts.join(QStringLiteral(", "))
        + QStringLiteral(")");
}

// Dates are compared as moments and averageMetMinutes as an exact double, without tolerance. The
// activity classes do take part, unlike the other samples, so the same Oura day read with and
// without its classes compares unequal.
bool DailyActivity::operator==(const DailyActivity &o) const
{
    return date.isAtSameMomentAs(o.date) && integration == o.integration && steps == o.steps
        && stepsTarget == o.stepsTarget && caloriesActive == o.caloriesActive
        && caloriesTotal == o.caloriesTotal && caloriesTarget == o.caloriesTarget
        && sedentaryMetMinutes == o.sedentaryMetMinutes && restingTime == o.restingTime
        && nonWearTime == o.nonWearTime && mediumActivityTime == o.mediumActivityTime
        && mediumActivityMetMinutes == o.mediumActivityMetMinutes
        && highActivityMetMinutes == o.highActivityMetMinutes
        && highActivityTime == o.highActivityTime && lowActivityTime == o.lowActivityTime
        && lowActivityMetMinutes == o.lowActivityMetMinutes
        && inactivityAlerts == o.inactivityAlerts
        && equivalentWalkingDistanceMeters == o.equivalentWalkingDistanceMeters
        && targetMeters == o.targetMeters && sedentaryTime == o.sedentaryTime
        && averageMetMinutes == o.averageMetMinutes && score == o.score
        && activityClasses == o.activityClasses;
}

// The source's name is part of the value key, which keeps these items apart from those of Garmin
// and Polar in a shared list.
Value ouraHrItem(const DateTime &time, double bpm)
{
    return ValueMap {
        {QStringLiteral("time"), time}, {QStringLiteral("oura.activity.hr_samples"), bpm}};
}

// The key has no source prefix, unlike the Oura and Garmin items. The rate is taken as a Value so
// that a caller can pass on whatever numeric type its sample has.
Value polarHrItem(const DateTime &time, const Value &bpm)
{
    return ValueMap {{QStringLiteral("time"), time}, {QStringLiteral("activity.hr_samples"), bpm}};
}

Value garminHrItem(const DateTime &time, int64_t bpm)
{
    return ValueMap {
        {QStringLiteral("time"), time}, {QStringLiteral("garmin.activity.hr_samples"), bpm}};
}

// The classes come from the preloaded samples if there are any, otherwise from the row's class5min
// text when includeSamples is set. With neither, activityClasses stays empty and the call cannot
// fail. Heart rate depends on neither choice: it is the list the caller passes, and the heart rate
// of a preloaded entry is not read here.
Result<DailyActivity> ouraSummaryToDailyActivity(const TableRow &row, bool includeSamples,
    const std::optional<ActivitySamplesData> &duckDbSamples, const ValueList &hrSamples)
{
    DailyActivity a;
    a.date = row.value(u"day").toDateTime();
    a.integration = QStringLiteral("oura");
    a.steps = intOf(row, "steps");
    a.stepsTarget = intOf(row, "targetMeters");
    a.caloriesActive = intOf(row, "activeCalories");
    a.caloriesTotal = intOf(row, "totalCalories");
    a.caloriesTarget = intOf(row, "targetCalories");
    a.sedentaryMetMinutes = intOf(row, "sedentaryMetMinutes");
    a.restingTime = intOf(row, "restingTime");
    a.nonWearTime = intOf(row, "nonWearTime");
    a.mediumActivityTime = intOf(row, "mediumActivityTime");
    a.mediumActivityMetMinutes = intOf(row, "mediumActivityMetMinutes");
    a.highActivityMetMinutes = intOf(row, "highActivityMetMinutes");
    a.highActivityTime = intOf(row, "highActivityTime");
    a.lowActivityTime = intOf(row, "lowActivityTime");
    a.lowActivityMetMinutes = intOf(row, "lowActivityMetMinutes");
    // Needs the three times above to be set first. The seconds are summed before the one division,
    // so part minutes add up: 90 + 90 + 90 seconds give 270 / 60 = 4 minutes.
    a.activeTimeMinutes = (a.lowActivityTime + a.mediumActivityTime + a.highActivityTime) / 60;
    a.inactivityAlerts = intOf(row, "inactivityAlerts");
    a.equivalentWalkingDistanceMeters = intOf(row, "equivalentWalkingDistanceMeters");
    a.targetMeters = intOf(row, "targetMeters");
    a.sedentaryTime = intOf(row, "sedentaryTime");
    a.averageMetMinutes = row.value(u"averageMetMinutes").toDouble();
    a.score = intOf(row, "score");
    // Preloaded samples are used even when includeSamples is false. An entry that is not empty
    // shuts out class5min altogether, also when it holds no class samples.
    if (duckDbSamples && duckDbSamples->isNotEmpty()) {
        a.activityClasses = duckDbSamples->activityClassSamples;
        if (!duckDbSamples->metSamples.empty())
            a.metSamples.push_back(duckDbSamples->metSamples);
    } else if (includeSamples) {
        // One digit per 5-minute slot from local midnight; the digit is the stored class code.
        const DateTime midnight = a.date.toLocal().startOfDay();
        const QString text = row.value(u"class5min").toString();
        // Character i stands for the slot that begins 5 * i minutes after midnight: in "1123" the
        // last character has index 3, so class 3 is stored at midnight plus 15 minutes. An empty
        // text gives no slots and no failure.
        for (qsizetype i = 0; i < text.size(); ++i) {
            // One bad character rejects the whole row. The slots filled so far go away with the
            // local record, so no caller gets a half-read day.
            if (!text[i].isDigit())
                return Failure(QStringLiteral("Invalid radix-10 number: %1").arg(text[i]),
                    FailureKind::format);
            a.activityClasses[midnight.add(Duration::minutes(5 * i))] = text[i].digitValue();
        }
    }
    a.hrSamples = hrSamples;
    return a;
}

// Heart rate is the only kind of sample taken from the preloaded entry; without an entry the list
// stays empty.
DailyActivity garminActivityToDailyActivity(
    const TableRow &row, const std::optional<ActivitySamplesData> &duckDbSamples)
{
    DailyActivity a;
    a.date = row.value(u"day").toDateTime();
    a.integration = QStringLiteral("garmin");
    a.steps = intOf(row, "steps");
    a.stepsTarget = intOf(row, "stepsGoal");
    a.caloriesActive = intOf(row, "activeKilocalories");
    // The row has no total of its own in use here, so it is summed: 500 active and 1600 from
    // bmrKilocalories give 2100. caloriesActive has to be set before this line.
    a.caloriesTotal = a.caloriesActive + intOf(row, "bmrKilocalories");
    a.activeTimeMinutes = intOf(row, "activeTimeInSeconds") / 60;
    // The cast cuts the fraction off toward zero, so 5321.9 meters become 5321.
    a.equivalentWalkingDistanceMeters = int64_t(row.value(u"distanceInMeters").toDouble());
    if (duckDbSamples)
        for (const auto &[t, hr] : duckDbSamples->hrSamples)
            a.hrSamples.push_back(garminHrItem(t, hr));
    return a;
}

DailyActivity polarRowToDailyActivity(const TableRow &row)
{
    DailyActivity a;
    a.date = row.value(u"date").toDateTime();
    a.integration = QStringLiteral("polar");
    a.steps = intOf(row, "activeSteps");
    a.caloriesActive = intOf(row, "activeCalories");
    a.caloriesTotal = intOf(row, "calories");
    // Kept in locals because each is used twice, as seconds in the record and divided by 60 for a
    // figure in minutes.
    const int64_t sedentary = intOf(row, "sedentaryTimeSeconds");
    const int64_t light = intOf(row, "lightActivityTimeSeconds");
    const int64_t moderate = intOf(row, "moderateActivityTimeSeconds");
    const int64_t high = intOf(row, "highActivityTimeSeconds");
    a.sedentaryMetMinutes = sedentary / 60;
    a.restingTime = sedentary;
    a.sedentaryTime = sedentary;
    a.nonWearTime = intOf(row, "nonWearTimeSeconds");
    a.mediumActivityTime = moderate;
    a.highActivityTime = high;
    a.lowActivityTime = light;
    a.inactivityAlerts = intOf(row, "inactivityAlertCount");
    a.equivalentWalkingDistanceMeters = intOf(row, "equivalentWalkingDistanceMeters");
    a.averageMetMinutes = row.value(u"averageMetMinutes").toDouble();
    const QString duration = row.value(u"duration").toString();
    // An empty text counts as a failure from the start, so parseDuration sees only text with
    // content. A missing and an unreadable duration both end in the fallback below, and neither is
    // reported.
    auto parsed
        = duration.isEmpty() ? Result<Duration>(Failure(QString())) : parseDuration(duration);
    // A parsed duration wins, even one of zero minutes. The fallback divides each time by itself
    // and so drops part minutes three times over: 90, 90 and 90 seconds give 1 + 1 + 1 = 3, where
    // the Oura conversion would give 4.
    if (!duration.isEmpty() && parsed.isSuccess())
        a.activeTimeMinutes = parsed.value().inMinutes();
    else
        a.activeTimeMinutes = moderate / 60 + light / 60 + high / 60;
    return a;
}

} // namespace velmora
