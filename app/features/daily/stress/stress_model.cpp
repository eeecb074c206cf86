/*
 * Gathers the stress and training-load days of a date range from the Oura, Polar and Garmin tables
 * and gives them one shape, StressModel. getStressForRange reads the three tables one after
 * another and builds one model per row: Oura and Polar columns are copied over, while Garmin rows
 * go through stressFromGarmin, which derives the totals and the summary from the day's JSON
 * levels. A source fills just the members it has; the rest keep their defaults. toMap and
 * toMapDomainPrefixed then turn a model into key-value rows.
 */
#include "features/daily/stress/stress_model.h"

#include "core/foundation/types/json.h"
#include "features/daily/generic_period/daily_rows.h"
#include "stores/database/velmora_database.h"

#include <QStringList>

namespace velmora {

// The date leaves as epoch milliseconds, not as a DateTime, so a reader of the map has to convert
// it back. toMapDomainPrefixed builds on these keys: renaming one here renames its prefixed form
// too.
ValueMap StressModel::toMap() const
{
    return ValueMap {
        {QStringLiteral("id"), id},
        {QStringLiteral("date"), date.millisecondsSinceEpoch()},
        {QStringLiteral("stress_high"), stressHigh},
        {QStringLiteral("recovery_high"), recoveryHigh},
        {QStringLiteral("day_summary"), daySummary},
        {QStringLiteral("integration"), integration},
        {QStringLiteral("cardio_load"), Value(cardioLoad)},
        {QStringLiteral("strain"), Value(strain)},
        {QStringLiteral("tolerance"), Value(tolerance)},
        {QStringLiteral("cardio_load_ratio"), Value(cardioLoadRatio)},
        {QStringLiteral("very_low_level"), Value(veryLowLevel)},
        {QStringLiteral("low_level"), Value(lowLevel)},
        {QStringLiteral("medium_level"), Value(mediumLevel)},
        {QStringLiteral("high_level"), Value(highLevel)},
        {QStringLiteral("very_high_level"), Value(veryHighLevel)},
        {QStringLiteral("cardio_load_status"), Value(cardioLoadStatus)},
        {QStringLiteral("resilience_level"), Value(resilienceLevel)},
        {QStringLiteral("device_id"), Value()},
    };
}

ValueMap StressModel::toMapDomainPrefixed() const
{
    ValueMap out;
    out.insert(QStringLiteral("domainType"), QStringLiteral("stress"));
    for (const auto &[k, v] : toMap())
        out.insert(QStringLiteral("stress.") + k, v);
    return out;
}

QString StressModel::toString() const
{
    // The first arg call fills %1 to %9 together and the second fills the markers then lowest, %10
    // to %14, so the arguments must stay in template order. integration, resilienceLevel and
    // cardioLoadStatus are not part of the text.
    return QStringLiteral(
        "StressModel(id: %1, date: %2, stressHigh: %3, recoveryHigh: %4, daySummary: %5, "
        "cardioLoad: %6, strain: %7, tolerance: %8, cardioLoadRatio: %9, veryLowLevel: %10, "
        "lowLevel: %11, mediumLevel: %12, highLevel: %13, veryHighLevel: %14)")
        .arg(id, date.toString(), QString::number(stressHigh), QString::number(recoveryHigh),
            daySummary, numberOrNull(cardioLoad), numberOrNull(strain), numberOrNull(tolerance),
            numberOrNull(cardioLoadRatio))
        .arg(numberOrNull(veryLowLevel), numberOrNull(lowLevel), numberOrNull(mediumLevel),
            numberOrNull(highLevel), numberOrNull(veryHighLevel));
}

// Dates match when they are the same instant, even if held in different time zones. Doubles are
// compared exactly, without a tolerance. Two absent optionals are equal, but an absent one differs
// from one that holds 0.0.
bool StressModel::operator==(const StressModel &o) const
{
    return id == o.id && date.isAtSameMomentAs(o.date) && stressHigh == o.stressHigh
        && recoveryHigh == o.recoveryHigh && daySummary == o.daySummary
        && resilienceLevel == o.resilienceLevel && cardioLoad == o.cardioLoad && strain == o.strain
        && tolerance == o.tolerance && cardioLoadRatio == o.cardioLoadRatio
        && veryLowLevel == o.veryLowLevel && lowLevel == o.lowLevel && mediumLevel == o.mediumLevel
        && highLevel == o.highLevel && veryHighLevel == o.veryHighLevel
        && cardioLoadStatus == o.cardioLoadStatus;
}

StressModel stressFromGarmin(const TableRow &row)
{
    // The load, level and resilience optionals are not touched here, so a Garmin day reports them
    // as absent.
    StressModel m;
    m.id = row.value(u"id").toString();
    m.date = row.value(u"date").toDateTime();
    m.integration = QStringLiteral("garmin");
    int64_t high = 0;
    int64_t recovery = 0;
    auto parsed = parseJson(row.value(u"timeOffsetStressLevelValues").toString());
    if (parsed.isSuccess() && parsed.value().isMap()) {
        for (const auto &[offset, level] : parsed.value().toMap()) {
            if (!level.isInt())
                continue;
            // Levels from 30 to 70, both bounds included, add to neither sum.
            if (level.toInt() > 70)
                high += 60;
            else if (level.toInt() < 30)
                recovery += 60;
        }
    }
    m.stressHigh = double(high);
    m.recoveryHigh = double(recovery);
    // The order of the tests matters: the stricter "more than twice" has to come before the plain
    // comparison, which would otherwise catch its days. Three high levels and one recovery level
    // give 180 and 60, and 180 > 120 is a high stress day; two and one give 120 and 60, and 120 is
    // not above 120, so the day is merely elevated.
    if (high > 2 * recovery)
        m.daySummary = QStringLiteral("High stress day");
    else if (high > recovery)
        m.daySummary = QStringLiteral("Elevated stress");
    else if (recovery > high)
        m.daySummary = QStringLiteral("Good recovery");
    else
        m.daySummary = QStringLiteral("Balanced");
    return m;
}

// Sources are not merged: a day stored by two of them yields two models, told apart by
// integration. The first table that fails ends the call with its error, and models already
// collected are dropped.
Result<std::vector<StressModel>> getStressForRange(
    DatabaseExecutor &database, const DateTime &start, const DateTime &end)
{
    std::vector<StressModel> out;
    auto oura = dailyRowsNewestFirst(database, VelmoraDatabase::ouraStressEntities(), start, end);
    if (oura.isFailure())
        return oura.error();
    for (const TableRow &r : oura.value()) {
        StressModel m;
        m.id = r.value(u"id").toString();
        m.date = r.value(u"date").toDateTime();
        m.stressHigh = r.value(u"stressHigh").toDouble();
        m.recoveryHigh = r.value(u"recoveryHigh").toDouble();
        m.daySummary = r.value(u"daySummary").toString();
        m.integration = QStringLiteral("oura");
        // The resilience level comes from the column called "level" and is set for Oura rows
        // alone.
        m.resilienceLevel = r.value(u"level").toString();
        out.push_back(std::move(m));
    }
    auto polar
        = dailyRowsNewestFirst(database, VelmoraDatabase::polarCardioLoadEntities(), start, end);
    if (polar.isFailure())
        return polar.error();
    for (const TableRow &r : polar.value()) {
        // A Polar row has no high or recovery time, so stressHigh and recoveryHigh stay 0.0 and
        // daySummary stays empty; toMap still writes those as values, not as null.
        StressModel m;
        m.id = r.value(u"id").toString();
        m.date = r.value(u"date").toDateTime();
        m.integration = QStringLiteral("polar");
        m.cardioLoad = r.value(u"cardioLoad").toDouble();
        m.strain = r.value(u"strain").toDouble();
        m.tolerance = r.value(u"tolerance").toDouble();
        m.cardioLoadRatio = r.value(u"cardioLoadRatio").toDouble();
        m.veryLowLevel = r.value(u"veryLowLevel").toDouble();
        m.lowLevel = r.value(u"lowLevel").toDouble();
        m.mediumLevel = r.value(u"mediumLevel").toDouble();
        m.highLevel = r.value(u"highLevel").toDouble();
        m.veryHighLevel = r.value(u"veryHighLevel").toDouble();
        m.cardioLoadStatus = r.value(u"cardioLoadStatus").toString();
        out.push_back(std::move(m));
    }
    auto garmin
        = dailyRowsNewestFirst(database, VelmoraDatabase::garminStressEntities(), start, end);
    if (garmin.isFailure())
        return garmin.error();
    for (const TableRow &r : garmin.value())
        out.push_back(stressFromGarmin(r));
    return out;
}

} // namespace velmora
