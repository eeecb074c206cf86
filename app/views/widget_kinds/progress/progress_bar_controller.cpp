/*
 * Computes a progress bar's current value and its share of the target from query rows.
 * updateWidget derives filters, presentation settings and metric from the document; fetchData
 * queries with them in the background, and handleDataResult reduces the rows through
 * progressValueForRows. The private setters compare before they assign, so a signal is emitted
 * only for a real change.
 */
#include "views/widget_kinds/progress/progress_bar_controller.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_domain_type.h"
#include "models/widget_models/value_aggregation.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "query/engine/metric_query.h"
#include "query/engine/metric_query_services.h"
#include "views/widget_kinds/query/widget_query_scope.h"

namespace velmora {

double progressValueForRows(
    const QueryRows &rows, const QString &metric, CalculationType calculationType)
{
    switch (calculationType) {
    case CalculationType::sum:
        return getSumForVariable(metric, rows).toDouble();
    case CalculationType::average:
        return getAverageForVariable(QStringView(metric), rows).toDouble();
    case CalculationType::min:
        return getMinForVariable(metric, rows).toDouble();
    case CalculationType::max:
        return getMaxForVariable(metric, rows).toDouble();
    case CalculationType::cumulative:
        // No rows count as 0. Rows of 5 and 7 skip both special cases and give 12 below.
        if (rows.empty())
            return 0;
        if (rows.size() == 1) {
            const Value &v = rows.front().value(metric);
            return isFiniteNumber(v) ? v.toDouble() : 0;
        }
        return getSumForVariable(metric, rows).toDouble();
    }
    return 0;
}

// A null work falls back to the shared instance. The clock is held by reference and must outlive
// the controller.
ProgressBarController::ProgressBarController(VelmoraWidgetSpecV2 widget, MetricQueryReaders readers,
    BackgroundWork *work, const Clock &clock, QObject *parent)
    : AbstractVelmoraWidgetController(std::move(widget), parent), m_readers(std::move(readers)),
      m_work(work ? work : &BackgroundWork::instance()), m_clock(clock)
{
}

void ProgressBarController::updateWidget(const VelmoraWidgetSpecV2 &widget)
{
    if (assignIfChanged(m_filters, resolveWidgetQueryScope(widget).filters))
        Q_EMIT filtersChanged();
    // Null when the document has another kind of presentation; type, target and calculation then
    // keep their earlier values.
    if (const auto *p
        = dynamic_cast<const ProgressBarPresentation *>(widget.presentation().get())) {
        const ProgressWidgetType type
            = p->circular ? ProgressWidgetType::circular : ProgressWidgetType::linear;
        if (assignIfChanged(m_progressType, std::optional(type)))
            Q_EMIT progressTypeChanged();
        if (assignIfChanged(m_target, std::optional(p->target)))
            Q_EMIT targetChanged();
        if (assignIfChanged(m_calculationType, std::optional(p->calculationType)))
            Q_EMIT calculationTypeChanged();
    }
    // Only the first metric of the query counts; a progress bar shows one value.
    const auto *data = dynamic_cast<const AnalyticsQueryData *>(widget.data().get());
    if (data && !data->metrics.empty()
        && assignIfChanged(m_metric, std::optional(data->metrics.front().metric)))
        Q_EMIT metricChanged();
    // Comes last because fetchData reads the members set above.
    AbstractVelmoraWidgetController::updateWidget(widget);
}

void ProgressBarController::fetchData()
{
    setLoading(true);
    setError(false, QString());
    if (!m_metric || m_metric->isEmpty() || !m_calculationType || !m_target) {
        m_work->nextGeneration(this); // a fetch still running belongs to older settings
        setLoading(false);
        return;
    }
    // Clears the old figures before the query starts, so they do not stand as the result of the
    // new settings while it runs.
    setValues(0, 0);
    // A metric without a domain type ends here with 0 and no error. One that has a domain type but
    // is not known to the readers fails in the background task and ends in the error state.
    if (getDomainTypeStringFromMetric(*m_metric).isEmpty()) {
        m_work->nextGeneration(this); // a fetch still running belongs to older settings
        setLoading(false);
        return;
    }
    const DateTimeRange range = resolveWidgetQueryScope(widget()).toDateTimeRange(m_clock);
    // The task works on copies of the readers, metric, range and options and does not capture
    // this, so updateWidget can change the members while it runs.
    const MetricQueryReaders readers = m_readers;
    const QString metric = *m_metric;
    MetricQueryOptions options;
    options.filters = m_filters;
    runInBackground(
        *m_work, this,
        [readers, metric, range, options]() -> Result<QueryRows> {
            // Turns a thrown std::exception into a Failure, so it takes the same path as a failed
            // query and does not escape the background task.
            try {
                if (!isKnownWidgetMetric(metric, readers))
                    return Failure(QStringLiteral("Unknown metric: ") + metric);
                return velmoraMetricQuery(readers, {metric}, range.start, range.end, options);
            } catch (const std::exception &error) {
                return Failure(QString::fromUtf8(error.what()));
            }
        },
        [this](Result<QueryRows> rows) {
            // The log gets the detailed reason, while the tile gets the fixed message. Loading
            // ends after either branch, once the values or the error are set.
            if (!rows) {
                getLogger("dashboards")
                    .error(QStringLiteral("ProgressBar fetchData: Error fetching data: ")
                            + rows.error().message,
                        rows.error().message);
                setError(true, kFailedMessage);
                setValues(0, 0);
            } else {
                handleDataResult(rows.value());
            }
            setLoading(false);
        });
}

void ProgressBarController::handleDataResult(const QueryRows &rows)
{
    // Metric, target and calculation are read as they are when the rows arrive, not as they were
    // when the query started.
    if (!m_metric || !m_target)
        return;
    if (!m_calculationType) {
        setValues(0, 0);
        return;
    }
    const double v = progressValueForRows(rows, *m_metric, *m_calculationType);
    // A value of 45 against a target of 60 gives 0.75, and 90 gives 1.5, since nothing is capped
    // here. A target of 0 gives 0 rather than a division by zero.
    setValues(v, *m_target != 0 ? v / *m_target : 0.0);
}

void ProgressBarController::setValues(double current, double progress)
{
    // The value is assigned and signalled before the progress, so a slot on currentValueChanged
    // still reads the previous progress().
    if (assignIfChanged(m_currentValue, current))
        Q_EMIT currentValueChanged();
    if (assignIfChanged(m_progress, progress))
        Q_EMIT progressChanged();
}

void ProgressBarController::setLoading(bool loading)
{
    if (assignIfChanged(m_isLoading, loading))
        Q_EMIT isLoadingChanged();
}

void ProgressBarController::setError(bool hasError, const QString &message)
{
    if (assignIfChanged(m_hasError, hasError))
        Q_EMIT hasErrorChanged();
    if (assignIfChanged(m_errorMessage, message))
        Q_EMIT errorMessageChanged();
}

std::shared_ptr<ProgressBarController> createProgressBarController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget)
{
    return std::make_shared<ProgressBarController>(
        widget, metricQueryReadersFromRegistry(registry), nullptr, tileClock(registry));
}

} // namespace velmora

#include "moc_progress_bar_controller.cpp"
