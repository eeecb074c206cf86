/*
 * Turns a table widget's document into the input of a query, runs it on a worker and keeps the
 * resulting rows and tags for the views. updateWidget() resolves range, filters, column keys and
 * order into m_input, with a signal for each value that changed. fetchData() copies that input for
 * runDataTableFetch(), whose outcome comes back to a callback that replaces the rows and ends the
 * loading state. The free functions work on their arguments alone and hold no controller state,
 * which lets the fetch run away from the interface thread.
 */
#include "views/widget_kinds/data_table/data_table_with_data_query_controller.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "query/engine/metric_query.h"
#include "query/engine/metric_query_services.h"
#include "query/engine/rollup_and_order.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <memory>
#include <utility>

namespace velmora {

QString resolveAnalyticsTableColumnKey(
    const QString &key, const AnalyticsQueryData *analytics, DomainType domainType)
{
    // The checks go from most to least specific and the first match wins. A blank key is returned
    // as it came, untrimmed, since a prefix would turn it into a name.
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return key;
    // Tested before the query's metrics, so a metric that uses the key "tags" cannot rename the
    // column.
    if (trimmed == QStringLiteral("tags") || trimmed.endsWith(QStringLiteral(".tags")))
        return trimmed;
    // A match whose metric is empty does not count, and the key goes on to the prefix rules.
    if (analytics)
        for (const QueryMetric &m : analytics->metrics)
            if (m.key == trimmed && !m.metric.isEmpty())
                return m.metric;
    static const QStringList known {
        "training", "sleep", "activity", "apple_health", "stress", "sensing", "wellness", "custom"};
    // Both conditions are needed: with dataset "training", "sleep.score" is kept, but "sleep"
    // alone has one part and becomes "training.sleep", and "heart.rate" has an unknown first part
    // and becomes "training.heart.rate".
    const QStringList parts = trimmed.split(QLatin1Char('.'));
    if (parts.size() >= 2 && known.contains(parts.first()))
        return trimmed;
    QString prefix;
    if (analytics && analytics->dataset)
        prefix = analytics->dataset->trimmed();
    // A dataset that is missing or only spaces falls back to the controller's domain, so the key
    // does not end up with a bare leading dot.
    if (prefix.isEmpty())
        prefix = domainTypeName(domainType);
    return prefix + QLatin1Char('.') + trimmed;
}

QStringList resolveAnalyticsTableColumns(
    const QStringList &keys, const AnalyticsQueryData *analytics, DomainType domainType)
{
    // One result per key in the same order; duplicates stay.
    QStringList out;
    for (const QString &k : keys)
        out << resolveAnalyticsTableColumnKey(k, analytics, domainType);
    return out;
}

std::optional<QString> resolveAnalyticsTableOrderBy(const std::optional<QString> &orderBy,
    const AnalyticsQueryData *analytics, DomainType domainType)
{
    if (!orderBy || orderBy->trimmed().isEmpty())
        return orderBy;
    // The same resolver as for the columns, so a document that writes "distance" both as column
    // and as order gets one and the same key for both.
    return resolveAnalyticsTableColumnKey(*orderBy, analytics, domainType);
}

Result<std::vector<TagModel>> extractTagModelsFromResults(
    const QueryRows &rows, const DateTime &now)
{
    std::vector<TagModel> tags;
    for (const ValueMap &row : rows) {
        const Value &objects = row.value(u"_tagObjects");
        if (objects.isNull())
            continue;
        // A wrong container fails the whole extraction, while a wrong element inside a list is
        // merely skipped below.
        if (!objects.isList())
            return Failure(QStringLiteral("_tagObjects is not a list"), FailureKind::type);
        for (const Value &element : objects.toList()) {
            if (!element.isMap())
                continue;
            const ValueMap &m = element.toMap();
            // The fields read must be texts; the engine's day fields are dates and are not read.
            bool texts = true;
            // Null passes as well as text, so a tag without a custom name or session is kept; a
            // number in one of these fields drops that tag alone.
            for (const char *k :
                {"id", "tagTypeCode", "customName", "color", "abstractTagId", "sessionId"})
                texts = texts
                    && (m.value(QString::fromLatin1(k)).isString()
                        || m.value(QString::fromLatin1(k)).isNull());
            if (!texts)
                continue;
            TagModel t;
            t.id = m.value(u"id").toString();
            t.tagTypeCode = m.value(u"tagTypeCode").toString();
            t.customName = m.value(u"customName").asString();
            t.color = m.contains(u"color") && m.value(u"color").isString()
                ? m.value(u"color").toString()
                : QStringLiteral("0xFF000000");
            t.abstractTagId = m.value(u"abstractTagId").toString();
            t.sessionId = m.value(u"sessionId").asString();
            // The four times are just the moment passed in, as the rows' own day fields are not
            // read. They must not be taken for the tag's real dates.
            t.startTime = t.endTime = t.startDay = t.endDay = now;
            tags.push_back(std::move(t));
        }
    }
    return tags;
}

DomainType listWidgetDomainTypeFromSpec(const VelmoraWidgetSpecV2 &widget)
{
    QString name;
    if (const auto *q = dynamic_cast<const AnalyticsQueryData *>(widget.data().get()))
        name = q->dataset.value_or(QString());
    else if (const auto *e = dynamic_cast<const EntitySelectionData *>(widget.data().get()))
        name = e->source;
    // A table of days (activity, stress, sensing) is not one of sessions: its rows' ids open no
    // session and its dated rows take the day's menu.
    const QString lower = name.toLower();
    // The domain found here later decides in runDataTableFetch() whether rows of a day are
    // combined and whether tags are extracted.
    for (DomainType type :
        {DomainType::sleep, DomainType::activity, DomainType::sensing, DomainType::stress})
        if (lower == domainTypeName(type))
            return type;
    return DomainType::training;
}

Result<DataTableFetchOutcome> runDataTableFetch(
    const MetricQueryReaders &readers, const DataTableFetchInput &input, const Clock &clock)
{
    // Exceptions become a Failure, so a throwing query reaches the caller by the same path as a
    // query that reports an error.
    try {
        bool tagFilter = false;
        // A substring test, so a filter on "training.tags" counts too. The query then needs the
        // tags even if the table does not show them.
        for (const VelmoraFilter &f : input.filters)
            tagFilter = tagFilter || f.metric().contains(QStringLiteral("tags"));
        QStringList variables = input.columns;
        if ((tagFilter || input.showTags) && !variables.contains(QStringLiteral("tags")))
            variables << QStringLiteral("tags");
        MetricQueryOptions options;
        options.filters = input.filters;
        // A row of a sessions table is one session: two runs of a day are two rows.
        options.performDateCombining = input.domainType != DomainType::training;
        Result<QueryRows> queried = velmoraMetricQuery(
            readers, variables, input.dateRange.start, input.dateRange.end, options);
        if (!queried)
            return queried.error();
        DataTableFetchOutcome out;
        out.rows = std::move(queried.value());
        // Ordering comes before the limit: of the values 5, 12 and 9 with a limit of 2, descending
        // order keeps 12 and 9, where cutting first would leave 12 and 5.
        if (input.orderBy)
            orderMapsBy(*input.orderBy, input.orderType.value_or(OrderType::descending), out.rows);
        if (input.domainType == DomainType::training
            && (input.columns.contains(QStringLiteral("tags")) || input.showTags)) {
            Result<std::vector<TagModel>> tags = extractTagModelsFromResults(out.rows, clock.now());
            if (!tags)
                return tags.error();
            out.tags = std::move(tags.value());
        }
        if (input.maxItems) {
            // Checked before the cast to size_t, in which -1 would become a huge number and limit
            // nothing. Zero is valid and gives an empty table; no value keeps all rows.
            if (*input.maxItems < 0)
                return Failure(QStringLiteral("maxItems is negative"), FailureKind::range);
            if (size_t(*input.maxItems) < out.rows.size())
                out.rows.resize(size_t(*input.maxItems));
        }
        return out;
    } catch (const std::exception &error) {
        return Failure(QString::fromUtf8(error.what()));
    }
}

// The clock is held by reference and its address goes to the worker, so it must outlive the
// controller and any running fetch. Without a given worker the shared instance is used.
DataTableWithDataQueryController::DataTableWithDataQueryController(DomainType domainType,
    VelmoraWidgetSpecV2 widget, MetricQueryReaders readers, BackgroundWork *work,
    const Clock &clock, QObject *parent)
    : AbstractVelmoraWidgetController(std::move(widget), parent), m_readers(std::move(readers)),
      m_work(work ? work : &BackgroundWork::instance()), m_clock(clock)
{
    m_input.domainType = domainType;
    const DateTime now = clock.now();
    // A starting range of 604800 seconds, which is seven days, holds until a document's range is
    // resolved.
    m_input.dateRange = DateTimeRange {now.subtract(Duration::seconds(604800)), now};
}

void DataTableWithDataQueryController::updateWidget(const VelmoraWidgetSpecV2 &widget)
{
    const WidgetQueryScope scope = resolveWidgetQueryScope(widget);
    setDateRange(scope.toDateTimeRange(m_clock));
    if (assignIfChanged(m_input.filters, scope.filters))
        Q_EMIT filtersChanged();
    // Null for other kinds of data; the keys then get the domain's name as prefix.
    const auto *analytics = dynamic_cast<const AnalyticsQueryData *>(widget.data().get());
    if (const auto *t = dynamic_cast<const TablePresentation *>(widget.presentation().get())) {
        const DomainType d = m_input.domainType;
        if (assignIfChanged(m_input.maxItems, t->maxItems))
            Q_EMIT maxItemsChanged();
        // The resolved key is compared, not the written one: in a training table without a
        // dataset, a change from "distance" to "training.distance" sends no signal.
        if (assignIfChanged(
                m_input.orderBy, resolveAnalyticsTableOrderBy(t->orderBy, analytics, d)))
            Q_EMIT orderByChanged();
        if (assignIfChanged(m_input.orderType, t->orderType))
            Q_EMIT orderTypeChanged();
        if (assignIfChanged(
                m_input.columns, resolveAnalyticsTableColumns(t->columns, analytics, d)))
            Q_EMIT columnsChanged();
        if (assignIfChanged(m_input.showTags, t->showTags))
            Q_EMIT showTagsChanged();
    }
    // Called last, so that whatever the base class starts for the new document finds m_input
    // already up to date.
    AbstractVelmoraWidgetController::updateWidget(widget);
}

void DataTableWithDataQueryController::fetchData()
{
    setLoading(true);
    setDateRange(resolveWidgetQueryScope(widget()).toDateTimeRange(m_clock));
    // The worker gets copies, because updateWidget() may change the members while the query runs.
    const MetricQueryReaders readers = m_readers;
    const DataTableFetchInput input = m_input;
    const Clock *clock = &m_clock;
    runInBackground(
        *m_work, this,
        [readers, input, clock] { return runDataTableFetch(readers, input, *clock); },
        [this](Result<DataTableFetchOutcome> outcome) {
            // A ten-year table's last rows take milliseconds to free: a worker lets go of them.
            auto last = std::make_shared<QueryRows>(std::exchange(m_rows, {}));
            // clear() frees the rows inside the worker, whichever thread drops the last pointer to
            // the then empty container.
            if (!last->empty())
                m_work->start([last] { last->clear(); });
            // After a failure m_rows stays empty from the exchange above, while m_tags keeps its
            // earlier content.
            if (!outcome) {
                getLogger("dashboards")
                    .error(QStringLiteral("Error fetching data: ") + outcome.error().message,
                        outcome.error().message);
            } else {
                m_rows = std::move(outcome.value().rows);
                if (outcome.value().tags) {
                    m_tags = std::move(*outcome.value().tags);
                    Q_EMIT tagsChanged();
                }
            }
            // The rows are in place before the loading flag falls, so a listener to
            // isLoadingChanged already finds them.
            Q_EMIT rowsChanged();
            setLoading(false);
        });
}

void DataTableWithDataQueryController::setDateRange(const DateTimeRange &range)
{
    if (assignIfChanged(m_input.dateRange, range))
        Q_EMIT dateRangeChanged();
}

void DataTableWithDataQueryController::setLoading(bool loading)
{
    if (assignIfChanged(m_isLoading, loading))
        Q_EMIT isLoadingChanged();
}

std::shared_ptr<DataTableWithDataQueryController> createDataTableController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget)
{
    // The domain is settled once, here; updateWidget() does not derive it again when the document
    // changes.
    return std::make_shared<DataTableWithDataQueryController>(listWidgetDomainTypeFromSpec(widget),
        widget, metricQueryReadersFromRegistry(registry), nullptr, tileClock(registry));
}

} // namespace velmora

#include "moc_data_table_with_data_query_controller.cpp"
