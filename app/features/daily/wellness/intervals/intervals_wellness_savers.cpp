/*
 * Stores one intervals.icu wellness day in its stress, sensing or activity table. Each public
 * saver lists which member of the day goes to which field and of what kind it must be; save checks
 * the day id, runs every listed member through convert and upserts one row. Since conversion
 * finishes before the database is touched, a bad member leaves the stored row as it was.
 */
#include "features/daily/wellness/intervals/intervals_wellness_savers.h"

#include "stores/database/velmora_database.h"

#include <cmath>

namespace velmora {

namespace {

enum class Kind { whole, real, moodText };

// Ties a key of the incoming day to the companion's field; the two can differ, as "resting_hr" and
// "rhr" do.
struct Member
{
    const char *key;
    const char *field;
    Kind kind;
};

Result<Value> convert(const ValueMap &day, const Member &m)
{
    const Value &v = day.value(QString::fromLatin1(m.key));
    if (v.isNull())
        return Value();
    const QString bad = QStringLiteral("\"%1\" has the wrong type").arg(QLatin1String(m.key));
    switch (m.kind) {
    case Kind::whole:
        if (v.isInt())
            return v;
        // Accepts whole numbers that arrive as doubles: 7.0 is stored as 7, while 7.5 is a format
        // failure.
        if (v.isDouble() && std::trunc(v.toDouble()) == v.toDouble())
            return Value(int64_t(v.toDouble()));
        return Failure(bad, FailureKind::format);
    case Kind::real:
        if (v.isNumber())
            return Value(v.toDouble());
        return Failure(bad, FailureKind::format);
    case Kind::moodText:
        // The sync hands the mood over as a whole number; the column keeps its decimal text.
        if (v.isString())
            return v;
        if (v.isInt())
            return Value(QString::number(v.toInt()));
        return Failure(bad, FailureKind::format);
    }
    return Value();
}

VoidResult save(DatabaseExecutor &database, const TableDescriptor &table, const ValueMap &day,
    std::initializer_list<Member> members)
{
    const Value &id = day.value(u"id");
    // Only text can name a day; a numeric id is refused without trying to parse it.
    const auto date = id.isString() ? DateTime::tryParse(id.toString()) : std::nullopt;
    if (!date)
        return Failure(QStringLiteral("\"id\" is not a day"), FailureKind::format);
    ValueMap fields {
        {QStringLiteral("id"), id.toString()}, {QStringLiteral("date"), date->toLocal()}};
    for (const Member &m : members) {
        auto v = convert(day, m);
        if (v.isFailure())
            return v.error();
        // Nulls are inserted as well, so a value missing from a later save clears the one stored
        // earlier.
        fields.insert(QString::fromLatin1(m.field), v.value());
    }
    auto r = database.upsert(Companion(table, fields));
    if (r.isFailure())
        return r.error();
    return {};
}

} // namespace

VoidResult saveIntervalsStressJson(DatabaseExecutor &database, const ValueMap &day)
{
    return save(database, VelmoraDatabase::intervalsStresses(), day,
        {{"stress", "stress", Kind::whole}, {"fatigue", "fatigue", Kind::whole},
            {"soreness", "soreness", Kind::whole}, {"mood", "mood", Kind::moodText}});
}

// Whole numbers are welcome here too: a "resting_hr" of 52 is stored as 52.0.
VoidResult saveIntervalsSensingJson(DatabaseExecutor &database, const ValueMap &day)
{
    return save(database, VelmoraDatabase::intervalsSensingEntities(), day,
        {{"hrv", "hrv", Kind::real}, {"resting_hr", "rhr", Kind::real},
            {"vo2max", "vo2max", Kind::real}, {"hrv_sdnn", "hrvSdnn", Kind::real},
            {"spo2", "spO2", Kind::real}});
}

VoidResult saveIntervalsActivityMetricsJson(DatabaseExecutor &database, const ValueMap &day)
{
    return save(database, VelmoraDatabase::intervalsActivityMetrics(), day,
        {{"steps", "steps", Kind::whole}});
}

} // namespace velmora
