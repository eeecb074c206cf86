/*
 * Reads the stored days of a date range per source, converts each row to a DailyActivity and
 * attaches its samples. The two summary methods first preload the samples of the local days
 * involved, then read Oura, Polar and Garmin in that order and join the results into one list.
 * Preloaded entries are keyed by local midnight, and where a day has none the Oura and Polar
 * readers can turn to other stored data. A failed table read ends the call with its error, while a
 * failed preload only costs samples.
 */
#include "features/daily/activity/daily_activity_readers.h"

#include "core/foundation/logger.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/activity/get_activity_samples.h"
#include "stores/samples/duckdb/hr/hr_samples_repository.h"
#include "stores/samples/duckdb/hr/period_samples_store.h"
#include "stores/samples/duckdb/met/met_samples_repository.h"
#include "stores/samples/duckdb/steps/step_samples_repository.h"

#include <QElapsedTimer>

#include <set>

namespace velmora {

namespace {

// Both ends are included, so a row stamped exactly at the end is selected. The two moments are
// bound as parameters; only the quoted column name becomes part of the SQL text.
Where between(const char *column, const DateTime &start, const DateTime &end)
{
    const QString c = quoteIdentifier(QString::fromLatin1(column));
    return Where {
        c + QStringLiteral(" >= ? AND ") + c + QStringLiteral(" <= ?"), {Value(start), Value(end)}};
}

// Null means no map or no entry for that day, and callers treat the two alike. The pointer leads
// into the caller's map and is valid only as long as that map is left in place.
const ActivitySamplesData *entryFor(const std::optional<DaySamplesMap> &map, const DateTime &day)
{
    if (!map)
        return nullptr;
    // Brought to local midnight because preloadDaySamples builds its day list that way; any other
    // time of the day would miss the entry.
    auto it = map->find(day.toLocal().startOfDay());
    return it == map->end() ? nullptr : &it->second;
}

} // namespace

DailyActivityReaders::DailyActivityReaders(DatabaseExecutor &database, ServiceRegistry &registry)
    : m_database(database), m_registry(registry)
{
}

// Combines three sources per day: the summary row, a preloaded entry if there is one, and heart
// rate from the repository when includeSamples is set. Days without a summary row are not
// returned, even if heart rate exists for them.
Result<std::vector<DailyActivity>> DailyActivityReaders::getOuraActivitiesForRange(
    const DateTime &start, const DateTime &end, bool includeSamples,
    const std::optional<DaySamplesMap> &duckDbSamplesMap)
{
    const TableDescriptor &table = VelmoraDatabase::ouraActivitySummary();
    auto rows = m_database.selectRows(table, between("day", start, end));
    if (rows.isFailure())
        return rows.error();
    // Read once for the range, then handed out per local calendar day, so a year's query does
    // not give every day the whole year's heart rate.
    std::map<QDate, ValueList> hrByDay;
    if (includeSamples) {
        for (const ValueMap &s : HrSamplesRepository(m_registry)
                                     .getHrSamplesForRange(start, end, QStringLiteral("oura"))) {
            // Converted to local time before the date is taken, since that decides the day: a
            // sample at 23:30 UTC belongs to the next day in a zone two hours ahead.
            const DateTime t = s.value(u"timestamp").toDateTime().toLocal();
            hrByDay[t.date()].push_back(ouraHrItem(t, s.value(u"hr").toDouble()));
        }
    }
    std::vector<DailyActivity> out;
    out.reserve(size_t(rows.value().size()));
    for (const TableRow &row : rows.value()) {
        const DateTime day = row.value(u"day").toDateTime().toLocal();
        std::optional<ActivitySamplesData> samples;
        if (const ActivitySamplesData *e = entryFor(duckDbSamplesMap, day))
            samples = *e;
        // A named empty list lets both arms of the conditional below refer to an existing object,
        // so a day's heart rate is passed by reference. A temporary in its place would force a
        // copy of the list.
        static const ValueList kNone;
        auto it = hrByDay.find(day.date());
        auto a = ouraSummaryToDailyActivity(row, includeSamples, samples,
            includeSamples && it != hrByDay.end() ? it->second : kNone);
        // One row that cannot be converted fails the whole range; the days already converted are
        // not returned.
        if (a.isFailure())
            return a.error();
        out.push_back(std::move(a.value()));
    }
    return out;
}

// Samples are settled day by day: a preloaded entry with content is used alone, otherwise the
// repositories are asked if includeSamples is set. Without preloaded entries a long range
// therefore costs three repository reads per day.
Result<std::vector<DailyActivity>> DailyActivityReaders::getPolarDailyActivityForRange(
    const DateTime &start, const DateTime &end, bool includeSamples,
    const std::optional<DaySamplesMap> &duckDbSamplesMap,
    const std::optional<QStringList> &integrations)
{
    // No list and an empty list both mean no filter. A list without polar gives an empty success
    // before the database is touched.
    if (integrations && !integrations->isEmpty()
        && !integrations->contains(QStringLiteral("polar")))
        return std::vector<DailyActivity> {};
    const TableDescriptor &table = VelmoraDatabase::polarActivitySummary();
    auto rows = m_database.selectRows(table, between("date", start, end));
    if (rows.isFailure())
        return rows.error();
    std::vector<DailyActivity> out;
    for (const TableRow &row : rows.value()) {
        DailyActivity a = polarRowToDailyActivity(row);
        const DateTime dayStart = a.date.toLocal().startOfDay();
        // The next local midnight, so a day of 23 or 25 hours is read whole.
        const DateTime dayEnd = dayStart.addDays(1);
        const ActivitySamplesData *e = entryFor(duckDbSamplesMap, dayStart);
        // An entry with content replaces the repository reads completely; a kind of sample it
        // lacks is not looked up elsewhere.
        if (e && e->isNotEmpty()) {
            if (!e->metSamples.empty())
                a.metSamples.push_back(e->metSamples);
            if (!e->stepSamples.empty())
                a.stepSamples.push_back(e->stepSamples);
            for (const auto &[t, hr] : e->hrSamples)
                a.hrSamples.push_back(polarHrItem(t, hr));
        } else if (includeSamples) {
            // Keyed by time, so two samples with the same timestamp leave one, the later in the
            // list. The step samples below behave the same, while heart rate goes into a plain
            // list and keeps both.
            std::map<DateTime, double> met;
            for (const ValueMap &s :
                MetSamplesRepository(m_registry).getMetSamplesForRange(dayStart, dayEnd))
                met[s.value(u"timestamp").toDateTime().toLocal()] = s.value(u"met").toDouble();
            // Empty maps are not added, which keeps the list at no map or exactly one with data.
            if (!met.empty())
                a.metSamples.push_back(std::move(met));
            std::map<DateTime, int64_t> steps;
            for (const ValueMap &s :
                StepSamplesRepository(m_registry).getStepSamplesForRange(dayStart, dayEnd))
                steps[s.value(u"timestamp").toDateTime().toLocal()] = s.value(u"steps").toInt();
            if (!steps.empty())
                a.stepSamples.push_back(std::move(steps));
            for (const ValueMap &s :
                HrSamplesRepository(m_registry)
                    .getHrSamplesForRange(dayStart, dayEnd, QStringLiteral("polar")))
                a.hrSamples.push_back(polarHrItem(
                    s.value(u"timestamp").toDateTime().toLocal(), s.value(u"hr").toDouble()));
        }
        out.push_back(std::move(a));
    }
    return out;
}

// Hands back raw rows; the summary methods turn them into records through garminDays.
Result<QList<TableRow>> DailyActivityReaders::getGarminActivitiesForRange(
    const DateTime &start, const DateTime &end)
{
    const TableDescriptor &table = VelmoraDatabase::garminDailyActivityEntities();
    return m_database.selectRows(table, between("day", start, end));
}

namespace {

// Garmin days never carry samples read per day; only a preloaded entry for the stored day.
std::vector<DailyActivity> garminDays(
    const QList<TableRow> &rows, const std::optional<DaySamplesMap> &samples)
{
    std::vector<DailyActivity> out;
    out.reserve(size_t(rows.size()));
    for (const TableRow &row : rows) {
        // Stays unset when nothing was preloaded for the day, and the record then has no heart
        // rate.
        std::optional<ActivitySamplesData> day;
        if (samples) {
            if (auto it = samples->find(row.value(u"day").toDateTime()); it != samples->end())
                day = it->second;
        }
        out.push_back(garminActivityToDailyActivity(row, day));
    }
    return out;
}

// Moves the records, sample maps included, instead of copying them. The source vector is left with
// moved-from elements and is not to be read again.
void append(std::vector<DailyActivity> &to, std::vector<DailyActivity> &&from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

} // namespace

namespace {

// Serves as the list of known source keys and as the order of preloading.
const QStringList kDaySources {
    QStringLiteral("oura"), QStringLiteral("polar"), QStringLiteral("garmin")};

/// The stored samples of every local day of [start, end] for the sources, per source; a failing
/// read leaves that source and the ones after it without samples.
std::map<QString, DaySamplesMap> preloadDaySamples(ServiceRegistry &registry, const DateTime &start,
    const DateTime &end, const QStringList &sources)
{
    Logger &log = getLogger("activity");
    std::map<QString, DaySamplesMap> preloaded;
    auto store = registeredSampleStore(registry);
    // Without a registered store the result is simply empty, and the readers go on as if no
    // samples had been preloaded.
    if (!store)
        return preloaded;
    // A set, so that two steps landing on the same local day ask for it once, and the days come
    // out sorted.
    std::set<DateTime> days;
    // A step that falls exactly on the end still counts. From 1 March 00:00 to 3 March 23:59:59
    // the steps give the 1st, 2nd and 3rd; an end before the start gives no days.
    for (DateTime t = start; !end.isBefore(t); t = t.add(Duration::seconds(24 * 3600)))
        days.insert(t.toLocal().startOfDay());
    if (days.empty())
        return preloaded;
    QElapsedTimer timer;
    timer.start();
    const std::vector<DateTime> dayList(days.begin(), days.end());
    // One connection serves the store, so the reads run one after the other.
    for (const QString &source : sources) {
        auto samples = getMultipleActivitySamplesFromDuckDB(*store, dayList, source);
        if (samples.isFailure()) {
            log.warning(QStringLiteral("DuckDB sample loading failed"), samples.error().message);
            // Sources already loaded are kept: if polar fails, oura has its samples, and polar and
            // garmin have none.
            break;
        }
        preloaded[source] = std::move(samples.value());
    }
    log.debug(QStringLiteral("⏱️  [Activity Samples] DuckDB: %1ms (%2 dates)")
                  .arg(timer.elapsed())
                  .arg(dayList.size()));
    return preloaded;
}

} // namespace

// Any time of the day may be passed, as the range is rebuilt from local midnight. The end stops
// one second short of the next midnight because the range filter includes its end and would
// otherwise take a row stamped there.
Result<std::vector<DailyActivity>> DailyActivityReaders::getDailyActivitySummaryForDate(
    const DateTime &date, const std::optional<QString> &integration)
{
    const DateTime start = date.toLocal().startOfDay();
    // 23:59:59 local, also on a day of 23 or 25 hours.
    const DateTime end = start.addDays(1).add(Duration::seconds(-1));
    // A source key that names none of the three selects nothing.
    const QStringList sources = integration
        ? (kDaySources.contains(*integration) ? QStringList {*integration} : QStringList {})
        : kDaySources;
    std::vector<DailyActivity> out;
    if (sources.isEmpty())
        return out;
    // The day's stored samples (Garmin heart rate, Oura MET among them) come with the records.
    std::map<QString, DaySamplesMap> preloaded = preloadDaySamples(m_registry, start, end, sources);
    if (sources.contains(u"oura")) {
        // Indexing a source that was not preloaded creates an empty map, so the reader gets a map
        // without entries. It then finds nothing for the day and, as samples are asked for, reads
        // class5min from the row.
        auto oura = getOuraActivitiesForRange(start, end, true, preloaded[QStringLiteral("oura")]);
        if (oura.isFailure())
            return oura.error();
        append(out, std::move(oura.value()));
    }
    if (sources.contains(u"polar")) {
        auto polar
            = getPolarDailyActivityForRange(start, end, true, preloaded[QStringLiteral("polar")]);
        if (polar.isFailure())
            return polar.error();
        append(out, std::move(polar.value()));
    }
    if (sources.contains(u"garmin")) {
        auto garmin = getGarminActivitiesForRange(start, end);
        if (garmin.isFailure())
            return garmin.error();
        // Garmin has no such second way: without a preloaded entry its days come without heart
        // rate.
        append(out, garminDays(garmin.value(), preloaded[QStringLiteral("garmin")]));
    }
    return out;
}

// Unlike the single-day method, it takes start and end as given, without rounding to whole days,
// and covers all three sources. The list is grouped by source, not merged by date.
Result<std::vector<DailyActivity>> DailyActivityReaders::getDailyActivitySummariesForRange(
    const DateTime &start, const DateTime &end)
{
    Logger &log = getLogger("activity");
    const QStringList &kSources = kDaySources;
    std::map<QString, DaySamplesMap> preloaded
        = preloadDaySamples(m_registry, start, end, kSources);
    std::vector<DailyActivity> out;
    auto oura = getOuraActivitiesForRange(start, end, true, preloaded[QStringLiteral("oura")]);
    if (oura.isFailure())
        return oura.error();
    log.debug(QStringLiteral("Oura activities from db: %1").arg(oura.value().size()));
    append(out, std::move(oura.value()));
    // The source list passed here contains polar, so the reader's filter lets the call through.
    auto polar = getPolarDailyActivityForRange(
        start, end, true, preloaded[QStringLiteral("polar")], kSources);
    if (polar.isFailure())
        return polar.error();
    log.debug(QStringLiteral("Polar activities from db: %1").arg(polar.value().size()));
    append(out, std::move(polar.value()));
    auto garmin = getGarminActivitiesForRange(start, end);
    // An error at this point also drops the Oura and Polar days already collected; the caller gets
    // all three sources or the error.
    if (garmin.isFailure())
        return garmin.error();
    log.debug(QStringLiteral("Garmin activities from db: %1").arg(garmin.value().size()));
    append(out, garminDays(garmin.value(), preloaded[QStringLiteral("garmin")]));
    return out;
}

} // namespace velmora
