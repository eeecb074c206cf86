#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "views/widget_kinds/data_table/data_table_menu_items.h"

#include <QWidget>

#include <memory>

namespace velmora {

class ListWidgetStateNotifier;
class ServiceRegistry;
class VelmoraDataTable;
struct TagModel;

/// What a table tile's body hands outward.
struct ListWidgetBodyCallbacks
{
    /// A row tap: the drill-down into the row's data point.
    std::function<void(const VelmoraWidgetSpecV2 &, const ValueMap &)> onOpenSubDataPoint;
    /// A column's chart icon (training lists only).
    std::function<void(const QString &)> onShowChart;
    /// "Remove session" (training lists only); the list refreshes after it.
    std::function<void(const ValueMap &)> onDeleteSession;
};

/// The rows' tags as the table shows them: the custom name (else the type code), the colour
/// (grey when unreadable) and the session id.
std::vector<VelmoraDataTableTag> dataTableTagsFromModels(const std::vector<TagModel> &tags);

/// The table tile's body: a spinner while loading, the rows of the data table controller under
/// the widget id with the row menu, or the list's empty text.
class ListWidgetContentBody : public QWidget
{
    Q_OBJECT
public:
    ListWidgetContentBody(ServiceRegistry &registry, VelmoraWidgetSpecV2 widget,
        DomainType domainType, ListWidgetBodyCallbacks callbacks = {}, QWidget *parent = nullptr);
    ~ListWidgetContentBody() override;

    /// "empty", "loading" (also while a table for rows already in is being made), "table" or
    /// "noRows".
    QString shownState() const { return m_state; }
    VelmoraDataTable *table() const { return m_table; }
    QString emptyText() const;
    ListWidgetStateNotifier *notifier() const { return m_notifier.get(); }

private:
    /// Rows landing are shown in a paced turn; the other states at once.
    void requestRender();
    void render();

    VelmoraWidgetSpecV2 m_widget;
    DomainType m_domain;
    ListWidgetBodyCallbacks m_callbacks;
    DataTableMenuServices m_menuServices;
    std::unique_ptr<ListWidgetStateNotifier> m_notifier;
    QString m_state;
    QWidget *m_content = nullptr;
    VelmoraDataTable *m_table = nullptr;
    bool m_renderQueued = false;
};

} // namespace velmora
