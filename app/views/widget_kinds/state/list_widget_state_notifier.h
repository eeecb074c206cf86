#pragma once

#include "views/widget_kinds/data_table/data_table_with_data_query_controller.h"
#include "views/widget_kinds/state/widget_state_notifier.h"

namespace velmora {

/// Rows equal for the list holder: same length, and row by row the same number of keys with
/// equal values, lists and maps only when they are the same object.
bool listWidgetRowsEqual(const QueryRows &a, const QueryRows &b);

/// Mirrors the data table controller registered under the document's id. Throws when that
/// controller is missing.
class ListWidgetStateNotifier : public WidgetStateNotifier
{
    Q_OBJECT
public:
    ListWidgetStateNotifier(
        ServiceRegistry &registry, VelmoraWidgetSpecV2 widget, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    const QueryRows &rows() const { return m_rows; }
    const std::vector<TagModel> &tags() const { return m_tags; }
    const QStringList &columns() const { return m_columns; }
    bool showTags() const { return m_showTags; }
    const DateTimeRange &dateRange() const { return m_dateRange; }
    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    DataTableWithDataQueryController *controller() const { return m_controller.get(); }

    /// Starts a fetch of the controller without waiting for it.
    void refresh();

private:
    std::shared_ptr<DataTableWithDataQueryController> m_controller;
    bool m_isLoading = false;
    QueryRows m_rows;
    std::vector<TagModel> m_tags;
    QStringList m_columns;
    bool m_showTags = true;
    DateTimeRange m_dateRange;
    std::vector<VelmoraFilter> m_filters;
};

} // namespace velmora
