/*
 * Brings rows of the Oura and Polar sensing tables into one common model and exports that model as
 * maps or debug text. Each source has its own converter, which fills the fields its table provides
 * and leaves the others empty. The range query reads the Oura table first, then the Polar table,
 * and passes each row through the matching converter. Absent readings stay empty optionals from
 * the row through to the exported map, where they appear as null.
 */
#include "features/daily/sensing/sensing_model.h"

#include "features/daily/generic_period/daily_rows.h"
#include "stores/database/velmora_database.h"

namespace velmora {

namespace {

// Keeps an absent reading apart from a measured 0, which matters for deviations, where 0 is a real
// result.
std::optional<double> realOf(const TableRow &r, QStringView field)
{
    const Value &v = r.value(field);
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

std::optional<int64_t> intOf(const TableRow &r, QStringView field)
{
    const Value &v = r.value(field);
    return v.isNull() ? std::nullopt : std::optional<int64_t>(v.toInt());
}

// Only null counts as absent; an empty text remains a value.
std::optional<QString> textOf(const TableRow &r, QStringView field)
{
    const Value &v = r.value(field);
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

} // namespace

// The keys are snake_case, unlike the camelCase columns the converters read, so this map cannot be
// fed back to them as a row. Both times are given in milliseconds since the epoch, which drops
// anything finer.
ValueMap SensingModel::toMap() const
{
    return ValueMap {
        {QStringLiteral("date"), date.millisecondsSinceEpoch()},
        {QStringLiteral("timestamp"), timestamp.millisecondsSinceEpoch()},
        {QStringLiteral("cardiovascular_age"), Value(cardiovascularAge)},
        {QStringLiteral("vo2_max"), Value(vo2Max)},
        {QStringLiteral("spo2_percentage"), Value(spo2Percentage)},
        {QStringLiteral("breathing_disturbance_index"), Value(breathingDisturbanceIndex)},
        {QStringLiteral("temperature_celsius"), Value(temperatureCelsius)},
        {QStringLiteral("recording_time_delta_milliseconds"),
            Value(recordingTimeDeltaMilliseconds)},
        {QStringLiteral("sleep_time_skin_temperature_celsius"),
            Value(sleepTimeSkinTemperatureCelsius)},
        {QStringLiteral("deviation_from_baseline_celsius"), Value(deviationFromBaselineCelsius)},
        {QStringLiteral("test_status"), Value(testStatus)},
        {QStringLiteral("blood_oxygen_percent"), Value(bloodOxygenPercent)},
        {QStringLiteral("spo2_class"), Value(spo2Class)},
        {QStringLiteral("spo2_value_deviation_from_baseline"),
            Value(spo2ValueDeviationFromBaseline)},
        {QStringLiteral("spo2_quality_average_percent"), Value(spo2QualityAveragePercent)},
        {QStringLiteral("average_heart_rate_bpm"), Value(averageHeartRateBpm)},
        {QStringLiteral("heart_rate_variability_ms"), Value(heartRateVariabilityMs)},
        {QStringLiteral("spo2_hrv_deviation_from_baseline"), Value(spo2HrvDeviationFromBaseline)},
    };
}

// "vo2_max" becomes "sensing.vo2_max", while "domainType" itself stays without a prefix.
ValueMap SensingModel::toMapDomainPrefixed() const
{
    ValueMap out;
    out.insert(QStringLiteral("domainType"), QStringLiteral("sensing"));
    for (const auto &[k, v] : toMap())
        out.insert(QStringLiteral("sensing.") + k, v);
    return out;
}

// Lists the same six fields that equality compares, so a Polar temperature or heart rate does not
// show up in this text.
QString SensingModel::toString() const
{
    return QStringLiteral(
        "SensingModel(date: %1, timestamp: %2, cardiovascularAge: %3, vo2Max: %4, "
        "spo2Percentage: %5, breathingDisturbanceIndex: %6)")
        .arg(date.toString(), timestamp.toString(), numberOrNull(cardiovascularAge),
            numberOrNull(vo2Max), numberOrNull(spo2Percentage),
            numberOrNull(breathingDisturbanceIndex));
}

// Times are compared as moments. The fields from temperatureCelsius onward take no part: two Polar
// results with the same times and SpO2 percentage are equal even if one reads 36.1 degrees and the
// other 37.4.
bool SensingModel::operator==(const SensingModel &o) const
{
    return date.isAtSameMomentAs(o.date) && timestamp.isAtSameMomentAs(o.timestamp)
        && cardiovascularAge == o.cardiovascularAge && vo2Max == o.vo2Max
        && spo2Percentage == o.spo2Percentage
        && breathingDisturbanceIndex == o.breathingDisturbanceIndex;
}

SensingModel sensingFromOura(const TableRow &r)
{
    SensingModel m;
    m.date = r.value(u"date").toDateTime();
    // Rows without a time of their own take the day, so the timestamp is filled in either case.
    m.timestamp = r.value(u"timestamp").isNull() ? m.date : r.value(u"timestamp").toDateTime();
    m.cardiovascularAge = realOf(r, u"cardiovascularAge");
    m.vo2Max = realOf(r, u"vo2Max");
    m.spo2Percentage = realOf(r, u"spo2Percentage");
    m.breathingDisturbanceIndex = realOf(r, u"breathingDisturbanceIndex");
    return m;
}

// Cardiovascular age, VO2 max and the breathing index are not set here and stay empty.
SensingModel sensingFromPolar(const TableRow &r)
{
    SensingModel m;
    m.date = r.value(u"date").toDateTime();
    m.timestamp = r.value(u"startTime").isNull() ? m.date : r.value(u"startTime").toDateTime();
    m.bloodOxygenPercent = intOf(r, u"bloodOxygenPercent");
    // A reading of 97 is kept as the integer 97 and as 97.0 in the field that Oura rows also fill,
    // so a reader can use one field for both sources. Without a reading both stay empty.
    if (m.bloodOxygenPercent)
        m.spo2Percentage = double(*m.bloodOxygenPercent);
    m.temperatureCelsius = realOf(r, u"temperatureCelsius");
    m.recordingTimeDeltaMilliseconds = intOf(r, u"recordingTimeDeltaMilliseconds");
    m.sleepTimeSkinTemperatureCelsius = realOf(r, u"sleepTimeSkinTemperatureCelsius");
    m.deviationFromBaselineCelsius = realOf(r, u"deviationFromBaselineCelsius");
    m.testStatus = textOf(r, u"testStatus");
    m.spo2Class = textOf(r, u"spo2Class");
    m.spo2ValueDeviationFromBaseline = textOf(r, u"spo2ValueDeviationFromBaseline");
    m.spo2QualityAveragePercent = intOf(r, u"spo2QualityAveragePercent");
    m.averageHeartRateBpm = intOf(r, u"averageHeartRateBpm");
    m.heartRateVariabilityMs = intOf(r, u"heartRateVariabilityMs");
    m.spo2HrvDeviationFromBaseline = textOf(r, u"spo2HrvDeviationFromBaseline");
    return m;
}

// The two blocks are neither merged nor sorted together. With rows for days 1 to 3 in both tables
// the result runs 3, 2, 1 from Oura and then 3, 2, 1 from Polar, so a caller that needs the newest
// entry overall must compare dates, and one day can occur several times.
Result<std::vector<SensingModel>> getSensingForRange(
    DatabaseExecutor &database, const DateTime &start, const DateTime &end)
{
    std::vector<SensingModel> out;
    auto oura = dailyRowsNewestFirst(database, VelmoraDatabase::ouraSensingEntities(), start, end);
    if (oura.isFailure())
        return oura.error();
    for (const TableRow &r : oura.value())
        out.push_back(sensingFromOura(r));
    auto polar
        = dailyRowsNewestFirst(database, VelmoraDatabase::polarSensingEntities(), start, end);
    // The Oura rows gathered so far are dropped as well, so a caller gets both sources or an
    // error, not half a result.
    if (polar.isFailure())
        return polar.error();
    for (const TableRow &r : polar.value())
        out.push_back(sensingFromPolar(r));
    return out;
}

} // namespace velmora
