/*
 * Loads the values a progress calendar draws for one month or year and keeps them for the view
 * together with loading and error state. A new document, time range or navigation range ends up in
 * m_dateRange, which fetchData snaps to a whole calendar period. It then copies period, document
 * and sources into a background job that queries the metrics, reads the tags and joins both by
 * local day. The job returns one outcome, which replaces m_inputs before the change signals go
 * out. The free functions work on their arguments alone, so the job needs no access to the
 * controller's members.
 */
#include "views/calendar_widgets/progress_calendar_controller.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/tag_store/data/tag_entity.h"
#include "models/widget_models/query_row_helpers.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "query/engine/metric_query.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/velmora_database.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QHash>

namespace velmora {

namespace {

// Null when the widget holds another kind of data or none, so callers test the result. The pointer
// is borrowed and must not outlive the widget's data object.
const AnalyticsQueryData *analyticsOf(const VelmoraWidgetSpecV2 &widget)
{
    return dynamic_cast<const AnalyticsQueryData *>(widget.data().get());
}

const ProgressCalendarPresentation *presentationOf(const VelmoraWidgetSpecV2 &widget)
{
    return dynamic_cast<const ProgressCalendarPresentation *>(widget.presentation().get());
}

// Rows and tags both go through this key, so they meet on the local calendar day whatever their
// time of day. The parts are not zero-padded: 7 March 2024 gives "2024-3-7", which works for
// equality but does not sort by date.
QString dayKey(const DateTime &t)
{
    const QDate d = t.toLocal().date();
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

CalendarType calendarTypeOf(const ProgressCalendarConfiguration &config)
{
    return config.calendarType;
}

} // namespace

ProgressCalendarSources ProgressCalendarSources::fromRegistry(ServiceRegistry &registry)
{
    ProgressCalendarSources s;
    // Without a registered database s.tags stays an empty function. runProgressCalendarFetch tests
    // for that first, since calling an empty std::function throws.
    if (auto db = registry.tryFind<VelmoraDatabase>())
        s.tags = [db](const DateTime &start, const DateTime &end) {
            return getTagsForDateRange(*db, start, end);
        };
    s.readers = metricQueryReadersFromRegistry(registry);
    return s;
}

ProgressCalendarConfiguration progressCalendarConfigFromSpec(const VelmoraWidgetSpecV2 &widget)
{
    if (const auto *p = presentationOf(widget))
        return ProgressCalendarConfiguration::fromPresentation(*p);
    return {};
}

// The period is picked by range.start; range.end is ignored. 20 January to 5 March 2024 becomes 1
// to 31 January when monthly and all of 2024 when yearly. Normalising a result again gives the
// same range, so callers may repeat it.
DateTimeRange normalizeDateRangeForCalendarType(
    const DateTimeRange &range, CalendarType calendarType)
{
    const QDate start = range.start.toLocal().date();
    const QTime last(23, 59, 59);
    if (calendarType == CalendarType::yearly)
        return {DateTime::fromLocalDate(QDate(start.year(), 1, 1)),
            DateTime::fromLocalDate(QDate(start.year(), 12, 31), last)};
    // Stepping to the next month's first day and back by one covers month lengths and leap years:
    // 1 February 2024 goes to 1 March, then to 29 February.
    const QDate first(start.year(), start.month(), 1);
    return {DateTime::fromLocalDate(first),
        DateTime::fromLocalDate(first.addMonths(1).addDays(-1), last)};
}

QStringList progressCalendarMetricNames(const VelmoraWidgetSpecV2 &widget)
{
    QStringList names;
    if (const auto *data = analyticsOf(widget))
        for (const QueryMetric &m : data->metrics)
            names << m.metric;
    return names;
}

std::vector<CalendarInput> convertToCalendarInputs(const VelmoraWidgetSpecV2 &widget,
    const QueryRows &rows, const std::vector<TagModel> &tags, Logger &log)
{
    const QStringList names = progressCalendarMetricNames(widget);
    if (names.isEmpty())
        return {};
    // A reference into names, which therefore has to stay alive and unchanged for the whole loop.
    const QString &metric = names.front();
    std::optional<double> target;
    std::optional<LimitType> limitType;
    if (const auto *p = presentationOf(widget)) {
        target = p->target;
        limitType = p->limitType;
    }
    // Grouping first makes the join one hash lookup per row. A tag whose start day has no row
    // reaches no input.
    QHash<QString, std::vector<TagModel>> tagsByDay;
    for (const TagModel &t : tags)
        tagsByDay[dayKey(t.startDay)].push_back(t);

    std::vector<CalendarInput> out;
    out.reserve(rows.size());
    for (const ValueMap &row : rows) {
        const auto date = getSuitableDateTimeFromDataPoint(row);
        // Two cases meet here: the lookup failed, or it succeeded without finding a date. The
        // error message is read just for the first, as a success has none.
        if (!date || !date.value()) {
            log.warning(QStringLiteral("Skipped a calendar row without a date"),
                date ? QString() : date.error().message);
            continue;
        }
        // A missing or null metric counts as 0 and keeps its day; a value that is present but not
        // a number drops the row.
        double value = 0.0;
        if (row.contains(metric) && !row[metric].isNull()) {
            const auto number = row[metric].asNumber();
            if (!number) {
                log.warning(QStringLiteral("Skipped a calendar row whose value is not a number: ")
                    + row[metric].toDisplayString());
                continue;
            }
            value = *number;
        }
        CalendarInput input;
        input.date = *date.value();
        input.value = value;
        input.target = target;
        input.label = metric;
        input.limitType = limitType;
        if (auto it = tagsByDay.constFind(dayKey(input.date)); it != tagsByDay.constEnd())
            input.tags = *it;
        out.push_back(std::move(input));
    }
    return out;
}

// Failed reads are thrown so that they share one exit with exceptions from the calls, and the
// caller gets a flag instead. Both ends of the range are inclusive: for March, a row at 31 March
// 23:59:59 stays and one at 1 April 00:00 goes.
ProgressCalendarFetchOutcome runProgressCalendarFetch(const ProgressCalendarSources &sources,
    const VelmoraWidgetSpecV2 &widget, const DateTimeRange &range, Logger &log)
{
    ProgressCalendarFetchOutcome out;
    try {
        MetricQueryOptions options;
        options.filters = resolveWidgetQueryScope(widget).filters;
        const QStringList names = progressCalendarMetricNames(widget);
        QueryRows rows;
        // Without metrics the outcome is an empty success, because convertToCalendarInputs returns
        // nothing when there is no metric name.
        if (!names.isEmpty()) {
            Result<QueryRows> read
                = velmoraMetricQuery(sources.readers, names, range.start, range.end, options);
            if (!read)
                throw std::runtime_error(read.error().message.toStdString());
            rows = std::move(read.value());
        }
        std::vector<TagModel> tags;
        if (sources.tags) {
            auto read = sources.tags(range.start, range.end);
            if (!read)
                throw std::runtime_error(read.error().message.toStdString());
            tags = std::move(read.value());
        }
        // The engine's day rows may reach into the next day; the period is what is shown.
        for (CalendarInput &i : convertToCalendarInputs(widget, rows, tags, log))
            if (!i.date.isBefore(range.start) && !range.end.isBefore(i.date))
                out.inputs.push_back(std::move(i));
    } catch (const std::exception &e) {
        log.error(QStringLiteral("Error fetching calendar data: ") + QString::fromUtf8(e.what()),
            QString::fromUtf8(e.what()));
        // Drops inputs already collected, so a failed outcome carries no partial period.
        out = {};
        out.failed = true;
    }
    return out;
}

// The clock is kept by reference, and work and log as plain pointers, so all three must outlive
// the controller.
ProgressCalendarWithQueryController::ProgressCalendarWithQueryController(VelmoraWidgetSpecV2 widget,
    ProgressCalendarSources sources, BackgroundWork *work, const Clock &clock, Logger *log,
    QObject *parent)
    : AbstractVelmoraWidgetController(widget, parent), m_sources(std::move(sources)),
      m_work(work ? work : &BackgroundWork::instance()), m_clock(clock),
      m_log(log ? log : &getLogger("dashboards")), m_document(std::move(widget))
{
    // The parameter has been moved into m_document by now, so the configuration is read from the
    // member.
    m_config = progressCalendarConfigFromSpec(m_document);
    const DateTime now = m_clock.now();
    // 31,536,000 seconds are 365 days. This starting range is no calendar period yet; fetchData
    // normalises it before reading.
    m_dateRange = {now.subtract(Duration::seconds(31'536'000)), now};
}

void ProgressCalendarWithQueryController::updateWidget(const VelmoraWidgetSpecV2 &widget)
{
    m_document = widget;
    if (assignIfChanged(m_config, progressCalendarConfigFromSpec(widget)))
        Q_EMIT configurationChanged();
    // Follows the configuration update because the calendar type decides whether the scope's range
    // becomes a month or a year.
    setDateRange(normalizeDateRangeForCalendarType(
        resolveWidgetQueryScope(widget).toDateTimeRange(m_clock), calendarTypeOf(m_config)));
    AbstractVelmoraWidgetController::updateWidget(widget);
}

void ProgressCalendarWithQueryController::updateTimeRange(const VelmoraTimeRange &timeRange)
{
    m_document = applyWidgetQueryScope(m_document, std::nullopt, timeRange);
    setDateRange(normalizeDateRangeForCalendarType(
        timeRange.toDateTimeRange(true, m_clock), calendarTypeOf(m_config)));
    fetchData();
}

void ProgressCalendarWithQueryController::showDateRange(const DateTimeRange &range)
{
    if (range.start == m_dateRange.start && range.end == m_dateRange.end)
        return;
    setDateRange(range);
    fetchData();
}

void ProgressCalendarWithQueryController::fetchData()
{
    setLoading(true);
    setError(false, QString());
    // Ranges from the constructor and showDateRange arrive here as given. One that is already
    // normalised stays as it is and emits nothing.
    setDateRange(normalizeDateRangeForCalendarType(m_dateRange, calendarTypeOf(m_config)));
    // The job gets copies because the interface thread may replace the members while it runs.
    const ProgressCalendarSources sources = m_sources;
    const VelmoraWidgetSpecV2 document = m_document;
    const DateTimeRange range = m_dateRange;
    Logger *log = m_log;
    // One stream per controller: an older range's answer never lands after a newer one's.
    runInBackground(
        *m_work, this,
        [sources, document, range, log] {
            return runProgressCalendarFetch(sources, document, range, *log);
        },
        [this](ProgressCalendarFetchOutcome outcome) {
            if (outcome.failed)
                setError(true, kFailedMessage);
            // After a failure the inputs are empty, so the previous period's values disappear too.
            // Loading ends last, so listeners to isLoadingChanged find the new inputs in place.
            m_inputs = std::move(outcome.inputs);
            Q_EMIT dataChanged();
            setLoading(false);
        });
}

void ProgressCalendarWithQueryController::setDateRange(const DateTimeRange &range)
{
    if (assignIfChanged(m_dateRange, range))
        Q_EMIT dateRangeChanged();
}

void ProgressCalendarWithQueryController::setLoading(bool loading)
{
    if (assignIfChanged(m_isLoading, loading))
        Q_EMIT isLoadingChanged();
}

void ProgressCalendarWithQueryController::setError(bool hasError, const QString &message)
{
    // Stored before the signal so that handlers of hasErrorChanged read the matching text. A new
    // message with an unchanged flag emits nothing.
    m_errorMessage = message;
    if (assignIfChanged(m_hasError, hasError))
        Q_EMIT hasErrorChanged();
}

// Makes a new controller on each call, with the default background work, clock and logger.
std::shared_ptr<ProgressCalendarWithQueryController> createProgressCalendarController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget)
{
    return std::make_shared<ProgressCalendarWithQueryController>(
        widget, ProgressCalendarSources::fromRegistry(registry));
}

std::shared_ptr<ProgressCalendarWithQueryController> obtainProgressCalendarController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget)
{
    return getOrCreateWidgetController<ProgressCalendarWithQueryController>(
        widget.id(), [&] { return createProgressCalendarController(registry, widget); }, registry);
}

} // namespace velmora

#include "moc_progress_calendar_controller.cpp"
