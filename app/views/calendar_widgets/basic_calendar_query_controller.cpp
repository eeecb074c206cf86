/*
 * Loads what the calendar shows for a range of days and holds it for the views. A fetch gathers
 * trainings, planned sessions, templates, tags and metric values, files them under local days,
 * then builds one record per day and a map of drawable sessions. The controller derives its
 * configuration and visible period from the widget spec and runs the fetch through the background
 * helper on copies of its inputs. It then stores the outcome and signals the change. The per-day
 * maps rely on one key, local midnight, so anything filed by day must go through the same
 * conversion.
 */
#include "views/calendar_widgets/basic_calendar_query_controller.h"

#include "core/foundation/l10n/texts/chart_texts.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"
#include "features/planning/workout_template.h"
#include "features/tag_store/data/tag_entity.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "query/engine/metric_query.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"

#include <cmath>

namespace velmora {

namespace {

// The columns requested for trainings. trainingSessionOfRow reads them back by the same names, so
// both must change together.
const QStringList kTrainingVariables {"training.id", "training.type", "training.start_time",
    "training.duration", "training.distance", "training.notes"};

// Tells whether the range moves with the current date. A range without a type counts as fixed.
bool isRolling(const VelmoraTimeRange &range)
{
    if (!range.type())
        return false;
    switch (*range.type()) {
    case VelmoraTimeRangeQuickSelection::customDynamicFromCurrentDate:
    case VelmoraTimeRangeQuickSelection::pastRolling7days:
    case VelmoraTimeRangeQuickSelection::pastRolling28Days:
    case VelmoraTimeRangeQuickSelection::pastRolling6Months:
    case VelmoraTimeRangeQuickSelection::pastRolling365Days:
        return true;
    default:
        return false;
    }
}

// Gives nothing for a row that lacks a start time, an id or a text type; the fetch skips such
// rows. The type doubles as the name, and a missing duration leaves the default one.
std::optional<CalendarTrainingSession> trainingSessionOfRow(const ValueMap &row)
{
    const Value &start = row[QStringLiteral("training.start_time")];
    const Value &id = row[QStringLiteral("training.id")];
    const Value &type = row[QStringLiteral("training.type")];
    if (!start.isDateTime() || id.isNull() || !type.isString())
        return std::nullopt;
    CalendarTrainingSession s;
    // The id may come as a number, but tags are matched to sessions by text, so it is converted
    // here.
    s.id = id.isString() ? id.toString() : id.toDisplayString();
    s.type = type.toString();
    s.name = s.type;
    s.startTime = start.toDateTime().toLocal();
    if (const auto seconds = row[QStringLiteral("training.duration")].asInt())
        s.duration = Duration::seconds(*seconds);
    s.distance = row[QStringLiteral("training.distance")].asNumber();
    if (row.contains(QStringLiteral("training.notes")))
        s.notes = row[QStringLiteral("training.notes")].asString();
    return s;
}

// The key of the per-day maps. In a zone two hours ahead of UTC, 23:30 UTC on 1 May is 01:30 on 2
// May and is filed under 2 May.
DateTime dayOf(const DateTime &t)
{
    return t.toLocal().startOfDay();
}

} // namespace

// A service that is not registered leaves its source empty, and the fetch then passes over that
// source instead of failing.
BasicCalendarSources BasicCalendarSources::fromRegistry(ServiceRegistry &registry)
{
    BasicCalendarSources s;
    if (auto db = registry.tryFind<VelmoraDatabase>()) {
        TrainingRangeServices services {registry.tryFind<DuckDBService>(),
            registry.tryFind<AbstractAthleteSettingsRepository>()};
        TrainingRangeOperation op = getTrainingSessionsForRangeMap(*db, services);
        // The operation holds the database by reference: keep it alive with it.
        s.trainings = [db, op](const DateTime &start, const DateTime &end,
                          const TrainingRangeQueryOptions &o) { return op(start, end, o); };
        s.tags = [db](const DateTime &start, const DateTime &end) {
            return getTagsForDateRange(*db, start, end);
        };
    }
    s.plannedSessions = registry.tryFind<AbstractPlannedTrainingSessionRepository>();
    s.templates = registry.tryFind<AbstractTrainingSessionTemplateRepository>();
    s.readers = metricQueryReadersFromRegistry(registry);
    return s;
}

// The cast yields null for another kind of presentation, or for none, and the default
// configuration is used.
BasicCalendarConfiguration basicCalendarConfigFromSpec(const VelmoraWidgetSpecV2 &widget)
{
    if (const auto *p
        = dynamic_cast<const BasicCalendarPresentation *>(widget.presentation().get()))
        return BasicCalendarConfiguration::fromPresentation(*p);
    return {};
}

// Both ends are local midnights and both days belong to the period, so a single day has equal
// start and end. Code that needs the whole last day has to extend the end itself.
DateTimeRange basicCalendarPeriod(
    BasicCalendarViewMode viewMode, bool startOnMonday, const DateTime &day)
{
    const QDate d = day.toLocal().date();
    switch (viewMode) {
    case BasicCalendarViewMode::day:
        return {DateTime::fromLocalDate(d), DateTime::fromLocalDate(d)};
    case BasicCalendarViewMode::week: {
        // Qt numbers Monday 1 to Sunday 7. A Wednesday goes back 2 days to Monday or 3 to Sunday;
        // a Sunday goes back 6 days, or 0 since 7 % 7 is 0.
        const int back = startOnMonday ? d.dayOfWeek() - 1 : d.dayOfWeek() % 7;
        const QDate first = d.addDays(-back);
        return {DateTime::fromLocalDate(first), DateTime::fromLocalDate(first.addDays(6))};
    }
    case BasicCalendarViewMode::month:
        break;
    }
    const QDate first(d.year(), d.month(), 1);
    // One day before the first of the next month gives the right length for any month, such as 29
    // February in a leap year.
    return {
        DateTime::fromLocalDate(first), DateTime::fromLocalDate(first.addMonths(1).addDays(-1))};
}

// A rolling range opens on the period holding today, a fixed one on the period holding its first
// day. On 10 May in month view, the past 28 days open May, although that range begins in April.
DateTimeRange basicCalendarInitialRange(const BasicCalendarConfiguration &configuration,
    const WidgetQueryScope &scope, const Clock &clock)
{
    const DateTime anchor
        = isRolling(scope.timeRange) ? clock.now() : scope.toDateTimeRange(clock).start;
    return basicCalendarPeriod(configuration.viewMode, configuration.startOnMonday, anchor);
}

// Steps by calendar date and not by 24 hours, so a clock change neither skips nor repeats a day.
// An end before the start gives an empty list.
std::vector<DateTime> calendarDaysOf(const DateTimeRange &range)
{
    std::vector<DateTime> days;
    const QDate first = range.start.toLocal().date();
    const QDate last = range.end.toLocal().date();
    for (QDate d = first; d <= last; d = d.addDays(1))
        days.push_back(DateTime::fromLocalDate(d));
    return days;
}

// Applies the two visibility switches, which leave the day records themselves untouched. Within a
// day, completed sessions come before planned ones, in the order they were given.
CalendarSessionsByDate transformToSessionsMap(const std::vector<BasicCalendarDayData> &days,
    const std::map<QString, TrainingSessionTemplate> &templatesById,
    const BasicCalendarConfiguration &configuration)
{
    CalendarSessionsByDate out;
    for (const BasicCalendarDayData &day : days) {
        std::vector<CalendarSession> list;
        if (configuration.showCompletedSessions) {
            for (const CalendarTrainingSession &t : day.trainingSessions) {
                CalendarSession s;
                s.id = t.id;
                s.date = t.startTime;
                s.sportType = t.type;
                s.title = t.name;
                s.duration = t.duration;
                s.isCompleted = true;
                s.startTime = TimeOfDay::of(t.startTime);
                // Only hour and minute are kept, so a 60 minute session started at 23:30 ends at
                // 0:30 with no sign of the next day.
                s.endTime = TimeOfDay::of(t.startTime.add(t.duration));
                s.notes = t.notes;
                s.distanceMeters = t.distance;
                // Only tags that name this session are attached, and only from the same day's
                // tags. The custom name wins over the type code.
                for (const TagModel &tag : day.tags)
                    if (tag.sessionId && *tag.sessionId == t.id)
                        s.richTags.push_back(
                            {tag.customName.value_or(tag.tagTypeCode), tag.colorAsColor()});
                list.push_back(std::move(s));
            }
        }
        if (configuration.showPlannedSessions) {
            for (const PlannedTrainingSession &p : day.plannedSessions) {
                const auto found = templatesById.find(p.templateId);
                // Points into templatesById, which outlives the loop. It is null when the template
                // is unknown, and the session is then drawn with the sport "other" and a generic
                // title.
                const TrainingSessionTemplate *t
                    = found == templatesById.end() ? nullptr : &found->second;
                CalendarSession s;
                s.id = p.id;
                s.date = p.scheduledDate.toLocal();
                s.sportType = t ? workoutTypeName(t->workoutType) : QStringLiteral("other");
                s.title = t ? t->title : tx(l10n::calPlannedSession);
                // The planned time is taken as hours: 1.25 becomes 75 minutes. Rounding absorbs
                // the small floating point error of the product. No end time is set for planned
                // sessions.
                if (t && t->totalTimePlanned)
                    s.duration = Duration::minutes(std::llround(*t->totalTimePlanned * 60.0));
                s.isPlanned = true;
                s.startTime = TimeOfDay::of(s.date);
                s.templateId = p.templateId;
                if (t) {
                    s.templateTitle = t->title;
                    s.tss = t->tssPlanned;
                    s.distanceMeters = t->distancePlanned;
                    s.splitCount = int(t->structure.size());
                }
                s.status = valueName(p.status);
                list.push_back(std::move(s));
            }
        }
        // A day with nothing to show gets no key, so a lookup may find no entry for a day within
        // the range.
        if (!list.empty())
            out[dayOf(day.date)] = std::move(list);
    }
    return out;
}

// Works only from its arguments. Trainings and tags are required: an error there drops everything
// and marks the outcome failed. Planned sessions, templates and metrics are optional: an error is
// logged and the calendar is built without them.
BasicCalendarFetchOutcome runBasicCalendarFetch(
    const BasicCalendarSources &sources, const BasicCalendarFetchInput &input, Logger &log)
{
    BasicCalendarFetchOutcome out;
    try {
        const DateTimeRange &range = input.range;
        const std::vector<VelmoraVariable> &metrics = input.configuration.selectedMetrics;

        std::map<DateTime, std::vector<CalendarTrainingSession>> trainings;
        bool anyTraining = false;
        if (sources.trainings) {
            TrainingRangeQueryOptions options;
            options.variables = kTrainingVariables;
            auto rows = sources.trainings(range.start, range.end, options);
            if (!rows)
                throw std::runtime_error(rows.error().message.toStdString());
            for (const ValueMap &row : rows.value())
                if (auto s = trainingSessionOfRow(row)) {
                    anyTraining = true;
                    // The key is safe to compute from the session here, because std::move is only
                    // a cast and the contents leave it inside push_back.
                    trainings[dayOf(s->startTime)].push_back(std::move(*s));
                }
        }

        std::vector<PlannedTrainingSession> planned;
        if (sources.plannedSessions) {
            try {
                planned = sources.plannedSessions->getPlannedSessionsForDateRange(
                    range.start, range.end);
            } catch (const std::exception &e) {
                log.error(QStringLiteral("Error fetching planned sessions: ")
                    + QString::fromUtf8(e.what()));
                planned.clear();
            }
        }
        std::map<QString, TrainingSessionTemplate> templates;
        if (sources.templates) {
            try {
                // The first template with a given id is kept; emplace does not replace an entry.
                for (TrainingSessionTemplate &t : sources.templates->getTemplates())
                    templates.emplace(t.id, std::move(t));
            } catch (const std::exception &e) {
                log.error(
                    QStringLiteral("Error fetching templates: ") + QString::fromUtf8(e.what()));
                templates.clear();
            }
        }
        std::map<DateTime, std::vector<PlannedTrainingSession>> plannedByDay;
        for (PlannedTrainingSession &p : planned)
            plannedByDay[dayOf(p.scheduledDate)].push_back(std::move(p));

        // With no metric selected and no session found, the tag and metric queries are skipped.
        // The outcome is empty but not failed, so no error appears.
        if (metrics.empty() && !anyTraining && plannedByDay.empty())
            return out;

        std::map<DateTime, std::vector<TagModel>> tagsByDay;
        if (sources.tags) {
            // Tags that start on any day of the range, the last day included.
            auto tags = sources.tags(range.start.toLocal().startOfDay(),
                range.end.toLocal().startOfDay().addDays(1).subtract(Duration::milliseconds(1)));
            if (!tags)
                throw std::runtime_error(tags.error().message.toStdString());
            // A tag is filed under its start day only, even if it lasts longer.
            for (TagModel &t : tags.value())
                tagsByDay[dayOf(t.startDay)].push_back(std::move(t));
        }

        std::map<DateTime, ValueMap> metricRows;
        if (!metrics.empty()) {
            QStringList variables;
            for (const VelmoraVariable &v : metrics)
                variables << v.metric;
            MetricQueryOptions options;
            options.filters = input.filters;
            options.performDateCombining = true;
            // The end passed is the midnight after the last day: a range of 1 to 31 May asks up to
            // 1 June 00:00.
            Result<QueryRows> rows = velmoraMetricQuery(sources.readers, variables, range.start,
                range.end.toLocal().startOfDay().addDays(1), options);
            // A failed metric query does not fail the fetch: sessions still show, and each
            // selected metric reads "N/A".
            if (!rows) {
                log.error(QStringLiteral("Error fetching variable data for range: ")
                    + rows.error().message);
            } else {
                for (const ValueMap &row : rows.value()) {
                    const Value &date = row[QStringLiteral("date")];
                    // Rows without a usable date are dropped. If two rows fall on the same local
                    // day, the later one replaces the earlier.
                    if (row.contains(QStringLiteral("date")) && date.isDateTime())
                        metricRows[dayOf(date.toDateTime())] = row;
                }
            }
        }

        // Each day of the range gets a record, even an empty one, in date order. The lookups match
        // because these days are local midnights, like the map keys.
        for (const DateTime &day : calendarDaysOf(range)) {
            BasicCalendarDayData d;
            d.date = day;
            if (auto it = tagsByDay.find(day); it != tagsByDay.end())
                d.tags = it->second;
            if (auto it = trainings.find(day); it != trainings.end())
                d.trainingSessions = it->second;
            if (auto it = plannedByDay.find(day); it != plannedByDay.end())
                d.plannedSessions = it->second;
            const auto row = metricRows.find(day);
            for (const VelmoraVariable &v : metrics) {
                // "N/A" stands for a missing row or a missing column. A column that is present but
                // null keeps its null value.
                const bool held = row != metricRows.end() && row->second.contains(v.metric);
                d.variables.push_back(ValueMap {{"name", v.name},
                    {"value", held ? row->second[v.metric] : Value(QStringLiteral("N/A"))}});
            }
            out.dayData.push_back(std::move(d));
        }
        out.sessionsByDate = transformToSessionsMap(out.dayData, templates, input.configuration);
    } catch (const std::exception &e) {
        log.error(QStringLiteral("Error fetching calendar data: ") + QString::fromUtf8(e.what()));
        // Discards days gathered before the error, so a failed outcome carries no partial data.
        // The flag is set afterwards because this reset would clear it.
        out = {};
        out.failed = true;
    }
    return out;
}

// A null work queue or logger falls back to the shared one. The constructor sets up configuration
// and period but starts no fetch.
BasicCalendarQueryController::BasicCalendarQueryController(VelmoraWidgetSpecV2 widget,
    BasicCalendarSources sources, BackgroundWork *work, const Clock &clock, Logger *log,
    QObject *parent)
    : AbstractVelmoraWidgetController(std::move(widget), parent), m_sources(std::move(sources)),
      m_work(work ? work : &BackgroundWork::instance()), m_clock(clock),
      m_log(log ? log : &getLogger("dashboards"))
{
    // The parameter was moved into the base class, so the spec must be read through
    // this->widget(). The configuration comes first because the initial range depends on its view
    // mode and week start.
    m_configuration = basicCalendarConfigFromSpec(this->widget());
    m_dateRange = basicCalendarInitialRange(
        m_configuration, resolveWidgetQueryScope(this->widget()), m_clock);
}

// Built anew from the day records on each call, keeping the metrics in their stored order. Days
// without metrics get no key.
CalendarMetricsByDate BasicCalendarQueryController::dailyMetrics() const
{
    CalendarMetricsByDate out;
    for (const BasicCalendarDayData &d : m_dayData) {
        if (d.variables.empty())
            continue;
        std::vector<BasicCalendarMetric> list;
        for (const ValueMap &v : d.variables)
            list.push_back({v[QStringLiteral("name")].toString(), v[QStringLiteral("value")]});
        out[dayOf(d.date)] = std::move(list);
    }
    return out;
}

// The configuration is updated before the range, which is computed from it. The range returns to
// the spec's initial period, so a period the user had moved to is not kept.
void BasicCalendarQueryController::updateWidget(const VelmoraWidgetSpecV2 &widget)
{
    if (assignIfChanged(m_configuration, basicCalendarConfigFromSpec(widget)))
        Q_EMIT configurationChanged();
    if (assignIfChanged(m_dateRange,
            basicCalendarInitialRange(m_configuration, resolveWidgetQueryScope(widget), m_clock)))
        Q_EMIT dateRangeChanged();
    AbstractVelmoraWidgetController::updateWidget(widget);
}

// Clears the previous error, then passes copies of the sources, configuration and filters to the
// work, which therefore never reads the controller's members. The logger is passed as a pointer
// and must outlive the fetch.
void BasicCalendarQueryController::fetchDataForRange(const DateTimeRange &range)
{
    setLoading(true);
    setError(false, QString());
    const BasicCalendarSources sources = m_sources;
    const BasicCalendarFetchInput input {
        m_configuration, resolveWidgetQueryScope(widget()).filters, range};
    Logger *log = m_log;
    runInBackground(
        *m_work, this,
        [sources, input, log] { return runBasicCalendarFetch(sources, input, *log); },
        [this](BasicCalendarFetchOutcome outcome) {
            // A failed outcome has no days, so the assignments below also clear what was shown
            // before.
            if (outcome.failed)
                setError(true, kFailedMessage);
            m_dayData = std::move(outcome.dayData);
            m_sessionsByDate = std::move(outcome.sessionsByDate);
            Q_EMIT dataChanged();
            // Loading ends last, so a listener that reacts to it finds the new data and error
            // state in place.
            setLoading(false);
        });
}

// Fetches even when the range is unchanged, so passing the current range again reloads it. The
// signal goes out only on a real change.
void BasicCalendarQueryController::onDateRangeChanged(const DateTimeRange &range)
{
    if (assignIfChanged(m_dateRange, range))
        Q_EMIT dateRangeChanged();
    fetchDataForRange(range);
}

// Any day within the wanted period will do: in month view, 17 May selects 1 to 31 May.
void BasicCalendarQueryController::showPeriodOf(const DateTime &day)
{
    onDateRangeChanged(
        basicCalendarPeriod(m_configuration.viewMode, m_configuration.startOnMonday, day));
}

void BasicCalendarQueryController::setLoading(bool loading)
{
    if (assignIfChanged(m_isLoading, loading))
        Q_EMIT isLoadingChanged();
}

// The message is stored before the signal, so a listener reads the text that belongs to the new
// state.
void BasicCalendarQueryController::setError(bool hasError, const QString &message)
{
    m_errorMessage = message;
    if (assignIfChanged(m_hasError, hasError))
        Q_EMIT hasErrorChanged();
}

// Makes a separate controller on each call, with the default work queue, clock and logger. Use
// obtainBasicCalendarController to share one per widget.
std::shared_ptr<BasicCalendarQueryController> createBasicCalendarController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget)
{
    return std::make_shared<BasicCalendarQueryController>(
        widget, BasicCalendarSources::fromRegistry(registry));
}

// The widget's id is the lookup key, and the lambda supplies a controller when one has to be made.
std::shared_ptr<BasicCalendarQueryController> obtainBasicCalendarController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget)
{
    return getOrCreateWidgetController<BasicCalendarQueryController>(
        widget.id(), [&] { return createBasicCalendarController(registry, widget); }, registry);
}

} // namespace velmora

#include "moc_basic_calendar_query_controller.cpp"
