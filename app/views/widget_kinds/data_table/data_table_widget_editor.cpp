/*
 * Builds the settings page of a table widget and, separately, a table whose selected columns
 * shrink as the user removes them. In the editor a control's callback ends in send(), which stores
 * the new document and hands it to the owner; filters, time range and configuration also have
 * working copies that build() reads. A document from outside takes the other way, through
 * setWidget() and into a new page. The column table keeps the selection, the offered metrics and
 * the first row's keys, while the rows themselves move into the inner table, so anything read from
 * the rows must be read before rebuildTable().
 */
#include "views/widget_kinds/data_table/data_table_widget_editor.h"

#include "core/foundation/l10n/texts/tile_editor_texts.h"

#include "kit/filter_editors/filter_editor_services.h"
#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/query_pickers/datetime/widget_time_range_picker.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/query_pickers/input/ordering_selector.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "views/widget_kinds/data_table/data_table_with_data_query_controller.h"
#include "views/widget_kinds/editor/widget_editor_page.h"
#include "views/widget_kinds/editor/widget_header_editor.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QSet>
#include <QVBoxLayout>

namespace velmora {

std::optional<QString> dataTableMandatoryDateColumn(DomainType domainType)
{
    if (domainType == DomainType::sleep)
        return QStringLiteral("sleep.calendar_date");
    if (domainType == DomainType::training)
        return QStringLiteral("training.start_time");
    return std::nullopt;
}

DataTableConfiguration dataTableEditorStartConfiguration(
    const VelmoraWidgetSpecV2 &widget, DomainType domainType)
{
    DataTableConfiguration c;
    if (const auto *t = dynamic_cast<const TablePresentation *>(widget.presentation().get()))
        c = DataTableConfiguration {t->columns, t->maxItems, t->orderBy, t->orderType, t->showTags};
    // A date column already chosen keeps its place; a missing one goes first. For training,
    // {"training.distance"} becomes {"training.start_time", "training.distance"}.
    if (const auto date = dataTableMandatoryDateColumn(domainType);
        date && !c.columns.contains(*date))
        c.columns.prepend(*date);
    return c;
}

VelmoraWidgetSpecV2 dataTableWidgetWithConfiguration(
    const VelmoraWidgetSpecV2 &widget, const DataTableConfiguration &c)
{
    // A new presentation is filled instead of changing the present one, which is held by pointer
    // and may be shared with other copies of the document.
    auto p = std::make_shared<TablePresentation>();
    p->columns = c.columns;
    p->maxItems = c.maxItems;
    p->orderBy = c.orderBy;
    p->orderType = c.orderType;
    p->showTags = c.showTags;
    return widget.copyWith({.presentation = p});
}

DataTableWidgetEditor::DataTableWidgetEditor(WidgetEditorServices services,
    VelmoraWidgetSpecV2 widget, DomainType domainType,
    std::function<void(const VelmoraWidgetSpecV2 &)> onChanged, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_widget(std::move(widget)),
      m_domain(domainType), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("dataTableWidgetEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The working copies are filled before build(), which reads them to set up the controls.
    // Nothing is sent from here, so a date column added by the start configuration is not yet in
    // m_widget.
    const WidgetQueryScope scope = resolveWidgetQueryScope(m_widget);
    m_filters = scope.filters;
    m_timeRange = scope.timeRange;
    m_config = dataTableEditorStartConfiguration(m_widget, m_domain);
    build();
}

void DataTableWidgetEditor::build()
{
    // setWidget() can be reached from a callback of a control on the old page, when the owner
    // answers onChanged with another document. Deferred deletion keeps that control alive until
    // its call has returned.
    if (m_page) {
        layout()->removeWidget(m_page);
        m_page->deleteLater();
    }
    auto *page = new WidgetEditorPage(this);
    m_page = page;
    layout()->addWidget(page);
    // The header hands over an edit, not a document. It is applied to m_widget as it stands at
    // that moment, so changes made to filters or columns since the page was built are not lost.
    page->addBlock(new WidgetHeaderEditor(
        m_widget, [this](const WidgetEdit &edit) { send(edit(m_widget)); }, page));
    page->addBlock(new FilterInput(
                       m_filters, [this](const std::vector<VelmoraFilter> &f) { changeFilters(f); },
                       m_services.filters, page),
        tx(l10n::tkFilters));
    page->addBlock(
        new VelmoraWidgetTimeRangePickerWithSettings(
            m_timeRange, [this](const VelmoraTimeRange &r) { changeTimeRange(r); }, true, page),
        tx(l10n::tkTimeRange));
    OrderingSelectorOptions ordering;
    ordering.maxItems = m_config.maxItems;
    ordering.orderBy = m_config.orderBy;
    ordering.orderType = m_config.orderType;
    ordering.onMaxItemsChanged
        = [this](std::optional<int64_t> n) { changeConfiguration({.maxItems = n}); };
    ordering.onOrderByChanged = [this](const QString &k) { changeConfiguration({.orderBy = k}); };
    ordering.onOrderTypeChanged = [this](OrderType t) { changeConfiguration({.orderType = t}); };
    page->addBlock(new OrderingSelector(ordering, page), tx(l10n::tkOrderAndSort));
    // The domain's date column goes to the selector twice: within the chosen columns and as a
    // separate list, which is empty for a domain without one.
    const auto date = dataTableMandatoryDateColumn(m_domain);
    page->addBlock(new IntegrationAwareColumnSelector(
                       m_domain, m_config.columns,
                       [this](const QStringList &c) { changeConfiguration({.columns = c}); },
                       date ? QStringList {*date} : QStringList {}, page),
        tx(l10n::tkColumns));
    page->addBlock(
        new VelmoraCheckbox(
            m_config.showTags, [this](bool on) { changeConfiguration({.showTags = on}); },
            tx(l10n::tkShowTags), page),
        tx(l10n::tkDisplayOptions));
}

void DataTableWidgetEditor::send(const VelmoraWidgetSpecV2 &widget)
{
    // Stored before the owner is told: an owner that passes the same document straight back to
    // setWidget() then meets the equality check, and the page in use is not rebuilt.
    m_widget = widget;
    if (m_onChanged)
        m_onChanged(widget);
}

void DataTableWidgetEditor::changeConfiguration(const DataTableConfiguration::Changes &changes)
{
    // The whole configuration is written, not just the changed field. Changing the limit alone
    // therefore also brings a date column added at the start into the document. The page is not
    // rebuilt, since the control that changed already shows its value.
    m_config = m_config.copyWith(changes);
    send(dataTableWidgetWithConfiguration(m_widget, m_config));
}

void DataTableWidgetEditor::changeTimeRange(const VelmoraTimeRange &range)
{
    m_timeRange = range;
    send(applyWidgetQueryScope(m_widget, std::nullopt, range));
}

void DataTableWidgetEditor::changeFilters(const std::vector<VelmoraFilter> &filters)
{
    m_filters = filters;
    send(applyWidgetQueryScope(m_widget, filters));
}

void DataTableWidgetEditor::setWidget(const VelmoraWidgetSpecV2 &widget)
{
    // An equal document leaves the page, and whatever the user is doing in it, untouched.
    if (widget.id() == m_widget.id() && widget == m_widget)
        return;
    m_widget = widget;
    auto held = m_services.controllers ? m_services.controllers(widget.id()) : nullptr;
    // The cast gives null both when no controller is held and when the held one is of another
    // kind. The columns and order read here are the resolved ones, so a document's "distance" may
    // arrive as "training.distance".
    if (auto c = std::dynamic_pointer_cast<DataTableWithDataQueryController>(held)) {
        m_filters = c->filters();
        m_config = m_config.copyWith({.columns = c->columns(),
            .maxItems = c->maxItems(),
            .orderBy = c->orderBy(),
            .orderType = c->orderType(),
            .showTags = c->showTags()});
        m_timeRange = VelmoraTimeRange::fromDateTimeRange(c->dateRange());
    }
    // Only the page is renewed; the document came from outside and is not sent back through
    // onChanged.
    build();
}

std::vector<VelmoraQuerableMetric> dataTableColumnsFromRows(
    const std::vector<ValueMap> &rows, DomainType domainType)
{
    // The first row speaks for the whole table: a key that appears only in later rows is not
    // offered. With no rows, training still yields one metric, the route preview, and other
    // domains yield none.
    QStringList keys = rows.empty() ? QStringList {} : rows.front().keys();
    if (domainType == DomainType::training)
        keys << QStringLiteral("position_samples");
    std::vector<VelmoraQuerableMetric> out;
    for (const QString &k : keys) {
        VelmoraQuerableMetric m;
        m.variable = k;
        if (k == QStringLiteral("position_samples")) {
            m.description = tx(l10n::tkRoutePreview);
            m.isIntraDay = true;
            m.kind = MetricKind::sample;
        } else {
            m.description = k;
            m.kind = MetricKind::measure;
        }
        out.push_back(m);
    }
    return out;
}

VelmoraDataTableWithColumnSelector::VelmoraDataTableWithColumnSelector(
    DataTableColumnSelectorOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("dataTableWithColumnSelector"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The order matters: the selection is set first because updateAvailableColumns() fills it only
    // when empty, and the keys are noted before rebuildTable() moves the rows out of m_options.
    m_selected = m_options.initialColumns;
    m_showTags = m_options.showTags;
    updateAvailableColumns();
    noteRowKeys();
    rebuildTable();
}

void VelmoraDataTableWithColumnSelector::noteRowKeys()
{
    m_hasRows = !m_options.rows.empty();
    const QStringList keys = m_hasRows ? m_options.rows.front().keys() : QStringList {};
    // A set, so that setOptions() does not take the same keys in another order for new ones.
    m_rowKeys = QSet<QString>(keys.begin(), keys.end());
    m_rowsPending = true;
}

void VelmoraDataTableWithColumnSelector::updateAvailableColumns()
{
    if (!m_options.availableMetrics.empty()) {
        m_available = m_options.availableMetrics;
        // Default selection, used only with given metrics: of eight metrics the first five are
        // chosen, of three all three.
        if (m_selected.isEmpty())
            for (size_t i = 0; i < std::min<size_t>(5, m_available.size()); ++i)
                m_selected << m_available[i].variable;
        return;
    }
    m_available = dataTableColumnsFromRows(m_options.rows, m_options.domainType);
}

void VelmoraDataTableWithColumnSelector::setOptions(DataTableColumnSelectorOptions options)
{
    const DataTableColumnSelectorOptions old = std::move(m_options);
    m_options = std::move(options);
    if (m_options.showTags != old.showTags)
        m_showTags = m_options.showTags;
    auto keySet = [](const std::vector<ValueMap> &rows) {
        if (rows.empty())
            return QSet<QString> {};
        const QStringList keys = rows.front().keys();
        return QSet<QString>(keys.begin(), keys.end());
    };
    // A new metric list counts as new when its contents differ: C++ lists have no identity.
    // The rows handed before live in the table; their keys were noted.
    if (!m_options.rows.empty()
        && (!m_hasRows || keySet(m_options.rows) != m_rowKeys
            || !(m_options.availableMetrics == old.availableMetrics))) {
        // Reached only with rows at hand, so an empty result leaves both the offers and the user's
        // selection alone. This must come before the filter below, which tests the selection
        // against the new offers.
        updateAvailableColumns();
        // A table whose rows carry plain keys names its columns without the metrics' domain
        // ("distance" for "training.distance").
        const auto offers = [](const VelmoraQuerableMetric &m, const QString &c) {
            // For "training.distance" the dot is at index 8 and the text from 9 on is "distance".
            // Without a dot indexOf gives -1, so the text from 0 on is the whole name.
            return m.variable == c || m.variable.mid(m.variable.indexOf(u'.') + 1) == c;
        };
        QStringList kept;
        for (const QString &c : m_selected)
            if (std::any_of(m_available.begin(), m_available.end(),
                    [&](const VelmoraQuerableMetric &m) { return offers(m, c); }))
                kept << c;
        m_selected = kept;
    }
    // Compared with the owner's previous list, not with the selection: if {a, b} is handed again
    // after the user removed b, the selection stays {a}. A list that did change overrides the
    // filtering above.
    if (m_options.initialColumns != old.initialColumns)
        m_selected = m_options.initialColumns;
    if (!m_options.keepRows || !m_table)
        noteRowKeys();
    rebuildTable();
}

void VelmoraDataTableWithColumnSelector::removeColumn(const QString &key)
{
    m_selected.removeAll(key);
    rebuildTable();
    // The owner gets a copy, because it may call setOptions() from here and so replace m_selected
    // while still reading the list.
    if (m_options.onColumnsChanged)
        m_options.onColumnsChanged(QStringList(m_selected));
}

void VelmoraDataTableWithColumnSelector::rebuildTable()
{
    VelmoraDataTableOptions t = m_options.table;
    // New rows move into the table (ten years of sessions are not copied twice); a rebuild for
    // a removed column takes the table's own.
    if (m_rowsPending || !m_table)
        t.rows = std::move(m_options.rows);
    else
        t.keepRows = true;
    // A moved-from vector has no guaranteed content; clearing makes it surely empty.
    m_options.rows.clear();
    m_rowsPending = false;
    t.columns = m_selected;
    if (m_showTags)
        t.columns << QStringLiteral("tags");
    // Taken from the selection, so the tags column appended for the flag does not become removable
    // through it.
    t.removableColumns = QSet<QString>(m_selected.begin(), m_selected.end());
    // Removal sets new options on the very table that is making this call, so it is queued until
    // the call has returned. With this widget as context, the queued call is dropped if the widget
    // is destroyed first.
    t.onRemoveColumn = [this](const QString &key) {
        QMetaObject::invokeMethod(
            this, [this, key] { removeColumn(key); }, Qt::QueuedConnection);
    };
    if (m_table) {
        m_table->setOptions(std::move(t));
        return;
    }
    m_table = new VelmoraDataTable(std::move(t), this);
    layout()->addWidget(m_table);
}

} // namespace velmora

#include "moc_data_table_widget_editor.cpp"
