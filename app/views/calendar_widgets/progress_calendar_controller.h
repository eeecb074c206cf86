// The progress calendar's per-widget data: one metric's value per day of a month or a year,
// with the tags of each day.
#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/utils/date_time_range.h"
#include "models/widget_models/calendar_configurations.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "models/widget_models/velmora_time_range.h"
#include "query/engine/metric_query_readers.h"
#include "views/calendar_widgets/basic_calendar_models.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class BackgroundWork;
class Logger;
class ServiceRegistry;

/// Where a progress calendar reads; the tags may be absent and then no day carries any.
struct ProgressCalendarSources
{
    std::function<Result<std::vector<TagModel>>(const DateTime &start, const DateTime &end)> tags;
    MetricQueryReaders readers;

    static ProgressCalendarSources fromRegistry(ServiceRegistry &registry);
};

/// The document's settings when it holds a progress calendar presentation, else the defaults.
ProgressCalendarConfiguration progressCalendarConfigFromSpec(const VelmoraWidgetSpecV2 &widget);
/// The whole month (or year) holding the range's start, from its first midnight to 23:59:59 of
/// its last day.
DateTimeRange normalizeDateRangeForCalendarType(
    const DateTimeRange &range, CalendarType calendarType);
/// The metric variables of the document's analytics data source, in order; none otherwise.
QStringList progressCalendarMetricNames(const VelmoraWidgetSpecV2 &widget);
/// One input per query row, drawn for the data source's first metric with the presentation's
/// target and limit type and the tags that start on the row's day. A row without a date or with
/// a value that is not a number is skipped and logged, so one bad row costs only its own day.
std::vector<CalendarInput> convertToCalendarInputs(const VelmoraWidgetSpecV2 &widget,
    const QueryRows &rows, const std::vector<TagModel> &tags, Logger &log);

struct ProgressCalendarFetchOutcome
{
    std::vector<CalendarInput> inputs;
    bool failed = false;
};
/// One fetch: the metric query for the range and the range's tags, joined per day. Plain
/// synchronous code; call it off the interface thread.
ProgressCalendarFetchOutcome runProgressCalendarFetch(const ProgressCalendarSources &sources,
    const VelmoraWidgetSpecV2 &widget, const DateTimeRange &range, Logger &log);

/// The per-widget controller of a progress calendar: its own copy of the document, the
/// configuration, the shown month or year and the inputs of that period.
class ProgressCalendarWithQueryController : public AbstractVelmoraWidgetController
{
    Q_OBJECT
public:
    static inline const QString kFailedMessage
        = QStringLiteral("Failed to load calendar data. Please try again.");

    ProgressCalendarWithQueryController(VelmoraWidgetSpecV2 widget, ProgressCalendarSources sources,
        BackgroundWork *work = nullptr, const Clock &clock = Clock::system(), Logger *log = nullptr,
        QObject *parent = nullptr);

    const VelmoraWidgetSpecV2 &calendarDocument() const { return m_document; }
    const ProgressCalendarConfiguration &calendarConfig() const { return m_config; }
    const std::vector<CalendarInput> &calendarInputs() const { return m_inputs; }
    const DateTimeRange &dateRange() const { return m_dateRange; }
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    const QString &errorMessage() const { return m_errorMessage; }

    void onStart() override { scheduleFirstUpdate(); }
    /// New document and configuration, the range back to the scope's period, then a fetch.
    void updateWidget(const VelmoraWidgetSpecV2 &widget) override;
    /// Moves the range to the given one's period (the copy of the document only) and fetches.
    void updateTimeRange(const VelmoraTimeRange &timeRange);
    /// A range from the calendar's navigation: stored and fetched when it differs.
    void showDateRange(const DateTimeRange &range);
    /// Of overlapping fetches the newest request's answer is kept.
    void fetchData() override;

Q_SIGNALS:
    void configurationChanged();
    void dateRangeChanged();
    void dataChanged();
    void isLoadingChanged();
    void hasErrorChanged();

private:
    void setDateRange(const DateTimeRange &range);
    void setLoading(bool loading);
    void setError(bool hasError, const QString &message);

    ProgressCalendarSources m_sources;
    BackgroundWork *m_work;
    const Clock &m_clock;
    Logger *m_log;
    VelmoraWidgetSpecV2 m_document;
    ProgressCalendarConfiguration m_config;
    std::vector<CalendarInput> m_inputs;
    DateTimeRange m_dateRange;
    bool m_isLoading = true;
    bool m_hasError = false;
    QString m_errorMessage;
};

std::shared_ptr<ProgressCalendarWithQueryController> createProgressCalendarController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget);
/// The controller registered under the document's id, made and registered when there is none.
std::shared_ptr<ProgressCalendarWithQueryController> obtainProgressCalendarController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget);

} // namespace velmora
