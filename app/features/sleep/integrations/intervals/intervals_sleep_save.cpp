/*
 * Stores the sleep part of one wellness day as a partial upsert. The day's id serves as both the
 * row key and the source of its date, so it is checked first; the optional fields follow, and one
 * bad field refuses the whole day before anything is written.
 */
#include "features/sleep/integrations/intervals/intervals_sleep_save.h"

#include "features/sleep/data/repositories/sleep_save.h"
#include "features/sleep/integrations/night_json.h"
#include "stores/database/velmora_database.h"

#include <tuple>

namespace velmora {

VoidResult saveIntervalsSleepJson(VelmoraDatabase &database, const Value &dayValue)
{
    if (!dayValue.isMap())
        return Failure(QStringLiteral("A wellness day is not a JSON object"), FailureKind::type);
    NightJson j(dayValue.toMap());
    const Value id = j.requiredText(u"id");
    if (j.failure())
        return *j.failure();
    const auto date = DateTime::tryParse(id.toString());
    if (!date)
        return Failure(QStringLiteral("Invalid date format: ") + id.toString(), FailureKind::parse);
    ValueMap columns {{QStringLiteral("id"), id}, {QStringLiteral("date"), date->toLocal()}};
    // A key the day does not give leaves the stored value alone.
    const ValueMap &day = dayValue.toMap();
    // Each entry gives the JSON key, the column and whether the value is a real. The names can
    // differ: avg_sleeping_hr goes to avg_sleeping_h_r. A key given as null is still inserted, as
    // null.
    for (auto [key, column, real] : {std::tuple {"sleep_secs", "sleep_secs", false},
             std::tuple {"sleep_score", "sleep_score", true},
             std::tuple {"sleep_quality", "sleep_quality", false},
             std::tuple {"avg_sleeping_hr", "avg_sleeping_h_r", true},
             std::tuple {"readiness", "readiness", true}})
        if (day.contains(QString::fromLatin1(key)))
            columns.insert(QString::fromLatin1(column),
                real ? j.real(QString::fromLatin1(key)) : j.integer(QString::fromLatin1(key)));
    if (j.failure())
        return *j.failure();
    auto r
        = database.upsert(sleepCompanionFromColumns(VelmoraDatabase::intervalsSleeps(), columns));
    if (r.isFailure())
        return r.error();
    return {};
}

} // namespace velmora
