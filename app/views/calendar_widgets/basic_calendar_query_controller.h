#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/utils/date_time_range.h"
#include "features/training_queries/queries/get_training_sessions_for_range_map.h"
#include "models/widget_models/calendar_configurations.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "query/engine/metric_query_readers.h"
#include "views/calendar_widgets/basic_calendar_models.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace velmora {

class AbstractPlannedTrainingSessionRepository;
class AbstractTrainingSessionTemplateRepository;
class BackgroundWork;
class Logger;
class ServiceRegistry;
class TrainingSessionTemplate;

/// Where a basic calendar reads; each may be absent and then contributes nothing.
struct BasicCalendarSources
{
    TrainingRangeOperation trainings;
    std::function<Result<std::vector<TagModel>>(const DateTime &start, const DateTime &end)> tags;
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> plannedSessions;
    std::shared_ptr<AbstractTrainingSessionTemplateRepository> templates;
    MetricQueryReaders readers;

    static BasicCalendarSources fromRegistry(ServiceRegistry &registry);
};

/// The settings of a basic calendar document; the defaults for any other presentation.
BasicCalendarConfiguration basicCalendarConfigFromSpec(const VelmoraWidgetSpecV2 &widget);
/// The whole period a view mode shows around the day: the month, the week (from Monday or
/// Sunday) or the day, from its first midnight to its last day's midnight.
DateTimeRange basicCalendarPeriod(
    BasicCalendarViewMode viewMode, bool startOnMonday, const DateTime &day);
/// The period holding the scope's start; today's for rolling ranges.
DateTimeRange basicCalendarInitialRange(const BasicCalendarConfiguration &configuration,
    const WidgetQueryScope &scope, const Clock &clock = Clock::system());
/// The midnights of the range's days, first to last inclusive, in local calendar days.
std::vector<DateTime> calendarDaysOf(const DateTimeRange &range);
/// The sessions of each day that has any: completed first, then planned; a show flag that is
/// off leaves that kind out.
CalendarSessionsByDate transformToSessionsMap(const std::vector<BasicCalendarDayData> &days,
    const std::map<QString, TrainingSessionTemplate> &templatesById,
    const BasicCalendarConfiguration &configuration);

struct BasicCalendarFetchInput
{
    BasicCalendarConfiguration configuration;
    std::vector<VelmoraFilter> filters;
    DateTimeRange range;
};
struct BasicCalendarFetchOutcome
{
    std::vector<BasicCalendarDayData> dayData;
    CalendarSessionsByDate sessionsByDate;
    bool failed = false;
};
/// One fetch: sessions, planned sessions with their templates, tags and the selected metrics
/// of the range, per day. Plain synchronous code; call it off the interface thread.
BasicCalendarFetchOutcome runBasicCalendarFetch(
    const BasicCalendarSources &sources, const BasicCalendarFetchInput &input, Logger &log);

/// The per-widget controller of a basic calendar: its configuration, the shown period and the
/// sessions and metrics of that period, fetched off the interface thread.
class BasicCalendarQueryController : public AbstractVelmoraWidgetController
{
    Q_OBJECT
public:
    static inline const QString kFailedMessage
        = QStringLiteral("Failed to load calendar data. Please try again.");

    BasicCalendarQueryController(VelmoraWidgetSpecV2 widget, BasicCalendarSources sources,
        BackgroundWork *work = nullptr, const Clock &clock = Clock::system(), Logger *log = nullptr,
        QObject *parent = nullptr);

    const BasicCalendarConfiguration &configuration() const { return m_configuration; }
    const DateTimeRange &dateRange() const { return m_dateRange; }
    const std::vector<BasicCalendarDayData> &dayData() const { return m_dayData; }
    const CalendarSessionsByDate &sessionsByDate() const { return m_sessionsByDate; }
    /// Each day's metrics, for days whose list is not empty.
    CalendarMetricsByDate dailyMetrics() const;
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    const QString &errorMessage() const { return m_errorMessage; }

    void onStart() override { scheduleFirstUpdate(); }
    /// New configuration, the range back to the document's initial period, then a fetch.
    void updateWidget(const VelmoraWidgetSpecV2 &widget) override;
    void fetchData() override { fetchDataForRange(m_dateRange); }
    /// Of overlapping fetches the newest request's answer is kept.
    void fetchDataForRange(const DateTimeRange &range);
    void onDateRangeChanged(const DateTimeRange &range);
    /// Shows the whole period of the view mode that holds the day.
    void showPeriodOf(const DateTime &day);

Q_SIGNALS:
    void configurationChanged();
    void dateRangeChanged();
    void dataChanged();
    void isLoadingChanged();
    void hasErrorChanged();

private:
    void setLoading(bool loading);
    void setError(bool hasError, const QString &message);

    BasicCalendarSources m_sources;
    BackgroundWork *m_work;
    const Clock &m_clock;
    Logger *m_log;
    BasicCalendarConfiguration m_configuration;
    DateTimeRange m_dateRange;
    std::vector<BasicCalendarDayData> m_dayData;
    CalendarSessionsByDate m_sessionsByDate;
    bool m_isLoading = false;
    bool m_hasError = false;
    QString m_errorMessage;
};

std::shared_ptr<BasicCalendarQueryController> createBasicCalendarController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget);
/// The controller registered under the document's id, made and registered when there is none.
std::shared_ptr<BasicCalendarQueryController> obtainBasicCalendarController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget);

} // namespace velmora
