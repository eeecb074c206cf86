#pragma once

#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "query/engine/queryable_metric_catalogue.h"
#include "stores/samples/domain_type.h"
#include "views/widget_kinds/editor/widget_editor_services.h"

#include <QWidget>

#include <functional>

namespace velmora {

class WidgetHeaderEditor;

/// "sleep.calendar_date" for sleep, "training.start_time" for training, none otherwise.
std::optional<QString> dataTableMandatoryDateColumn(DomainType domainType);
/// The editor's starting configuration: the document's table presentation field by field (the
/// default otherwise) with the domain's date column put in front when it is missing.
DataTableConfiguration dataTableEditorStartConfiguration(
    const VelmoraWidgetSpecV2 &widget, DomainType domainType);
/// The document with its presentation replaced by the configuration as a table presentation.
VelmoraWidgetSpecV2 dataTableWidgetWithConfiguration(
    const VelmoraWidgetSpecV2 &widget, const DataTableConfiguration &configuration);

/// The settings of a table widget: header, filters, time range, order and limit, columns and the
/// tags option. Every change hands the whole new document to onChanged.
class DataTableWidgetEditor : public QWidget
{
    Q_OBJECT
public:
    DataTableWidgetEditor(WidgetEditorServices services, VelmoraWidgetSpecV2 widget,
        DomainType domainType, std::function<void(const VelmoraWidgetSpecV2 &)> onChanged,
        QWidget *parent = nullptr);

    const DataTableConfiguration &configuration() const { return m_config; }
    const VelmoraTimeRange &timeRange() const { return m_timeRange; }
    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    /// A document from outside: when another one, the working values are taken from the data
    /// table controller registered under its id (when there is one).
    void setWidget(const VelmoraWidgetSpecV2 &widget);

    void changeConfiguration(const DataTableConfiguration::Changes &changes);
    void changeTimeRange(const VelmoraTimeRange &range);
    void changeFilters(const std::vector<VelmoraFilter> &filters);

private:
    void build();
    void send(const VelmoraWidgetSpecV2 &widget);

    WidgetEditorServices m_services;
    VelmoraWidgetSpecV2 m_widget;
    DomainType m_domain;
    std::function<void(const VelmoraWidgetSpecV2 &)> m_onChanged;
    std::vector<VelmoraFilter> m_filters;
    DataTableConfiguration m_config;
    VelmoraTimeRange m_timeRange;
    QWidget *m_page = nullptr;
};

/// A data table whose columns the user removes from the headers; the caller adds columns by
/// handing a new initial list.
struct DataTableColumnSelectorOptions
{
    std::vector<ValueMap> rows;
    /// The rows handed before stay (rows is empty): the owner's rows did not change.
    bool keepRows = false;
    DomainType domainType = DomainType::training;
    VelmoraDataTableOptions table; // tap, tags, menu, chart and selection settings
    QStringList initialColumns;
    std::vector<VelmoraQuerableMetric> availableMetrics;
    bool showTags = true;
    std::function<void(const QStringList &)> onColumnsChanged;
};

/// The metrics a column selector offers from its rows: the first row's keys (with the route
/// preview for training) when no metrics are given.
std::vector<VelmoraQuerableMetric> dataTableColumnsFromRows(
    const std::vector<ValueMap> &rows, DomainType domainType);

class VelmoraDataTableWithColumnSelector : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraDataTableWithColumnSelector(
        DataTableColumnSelectorOptions options, QWidget *parent = nullptr);

    /// The owner's new options, applied by the update rules (tags flag, new keys, new columns).
    void setOptions(DataTableColumnSelectorOptions options);
    const QStringList &selectedColumns() const { return m_selected; }
    const std::vector<VelmoraQuerableMetric> &availableColumns() const { return m_available; }
    VelmoraDataTable *table() const { return m_table; }
    void removeColumn(const QString &key);

private:
    void updateAvailableColumns();
    void noteRowKeys();
    void rebuildTable();

    DataTableColumnSelectorOptions m_options;
    QStringList m_selected;
    std::vector<VelmoraQuerableMetric> m_available;
    bool m_showTags = true;
    bool m_hasRows = false; // the last rows handed were not empty
    QSet<QString> m_rowKeys; // their first row's keys
    bool m_rowsPending = false; // m_options.rows are new and not yet in the table
    VelmoraDataTable *m_table = nullptr;
};

} // namespace velmora
