#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/utils/date_time_range.h"
#include "models/tags/tag_model.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "query/engine/metric_query_readers.h"
#include "stores/samples/domain_type.h"

#include <optional>
#include <vector>

namespace velmora {

class BackgroundWork;
class ServiceRegistry;
struct AnalyticsQueryData;

/// A column key written in a document as a full metric variable: "tags" kept, a query metric's
/// key replaced by its metric, a key of a known domain kept, else the dataset's (or the domain's)
/// prefix in front.
QString resolveAnalyticsTableColumnKey(
    const QString &key, const AnalyticsQueryData *analytics, DomainType domainType);
QStringList resolveAnalyticsTableColumns(
    const QStringList &keys, const AnalyticsQueryData *analytics, DomainType domainType);
/// Resolved unless none or blank, which is passed on unchanged.
std::optional<QString> resolveAnalyticsTableOrderBy(const std::optional<QString> &orderBy,
    const AnalyticsQueryData *analytics, DomainType domainType);
/// The typed tags of the rows' "_tagObjects", row by row, before any limit. Fails when a row's
/// "_tagObjects" is neither a list nor null.
Result<std::vector<TagModel>> extractTagModelsFromResults(
    const QueryRows &rows, const DateTime &now);
/// The domain the data source's dataset or source names in any case ("sleep", "activity",
/// "sensing", "stress"); training for any other name and for static content.
DomainType listWidgetDomainTypeFromSpec(const VelmoraWidgetSpecV2 &widget);

/// Everything one table fetch reads, copied for the worker.
struct DataTableFetchInput
{
    DomainType domainType = DomainType::training;
    QStringList columns;
    std::vector<VelmoraFilter> filters;
    DateTimeRange dateRange;
    std::optional<int64_t> maxItems;
    std::optional<QString> orderBy;
    std::optional<OrderType> orderType;
    bool showTags = true;
};
struct DataTableFetchOutcome
{
    QueryRows rows;
    std::optional<std::vector<TagModel>> tags; // none: keep the held tags
};
/// One fetch: the query (with "tags" when tags are shown or filtered), the order (descending
/// while no order type is set), the tags of every ordered row, then the limit.
Result<DataTableFetchOutcome> runDataTableFetch(const MetricQueryReaders &readers,
    const DataTableFetchInput &input, const Clock &clock = Clock::system());

/// The per-widget controller of a table widget: resolves its columns and order from the
/// document and fetches, orders and limits its rows off the interface thread.
class DataTableWithDataQueryController : public AbstractVelmoraWidgetController
{
    Q_OBJECT
public:
    DataTableWithDataQueryController(DomainType domainType, VelmoraWidgetSpecV2 widget,
        MetricQueryReaders readers, BackgroundWork *work = nullptr,
        const Clock &clock = Clock::system(), QObject *parent = nullptr);

    DomainType domainType() const { return m_input.domainType; }
    const std::optional<OrderType> &orderType() const { return m_input.orderType; }
    const std::vector<VelmoraFilter> &filters() const { return m_input.filters; }
    const QStringList &columns() const { return m_input.columns; }
    const DateTimeRange &dateRange() const { return m_input.dateRange; }
    const std::optional<int64_t> &maxItems() const { return m_input.maxItems; }
    const std::optional<QString> &orderBy() const { return m_input.orderBy; }
    bool showTags() const { return m_input.showTags; }
    const QueryRows &rows() const { return m_rows; }
    const std::vector<TagModel> &tags() const { return m_tags; }
    bool isLoading() const { return m_isLoading; }

    void onStart() override { scheduleFirstUpdate(); }
    void updateWidget(const VelmoraWidgetSpecV2 &widget) override;
    /// Resolves the document's range again, then fetches; of overlapping fetches the newest
    /// request's answer is kept.
    void fetchData() override;

Q_SIGNALS:
    void orderTypeChanged();
    void filtersChanged();
    void columnsChanged();
    void dateRangeChanged();
    void maxItemsChanged();
    void orderByChanged();
    void showTagsChanged();
    void rowsChanged();
    void tagsChanged();
    void isLoadingChanged();

private:
    void setDateRange(const DateTimeRange &range);
    void setLoading(bool loading);

    MetricQueryReaders m_readers;
    BackgroundWork *m_work;
    const Clock &m_clock;
    DataTableFetchInput m_input;
    QueryRows m_rows;
    std::vector<TagModel> m_tags;
    bool m_isLoading = false;
};

std::shared_ptr<DataTableWithDataQueryController> createDataTableController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget);

} // namespace velmora
