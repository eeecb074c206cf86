/*
 * Shows a list widget's rows as a table, or a spinner, a text or a blank area when there is no
 * table to show. The notifier's changes arrive in requestRender(), which lets the light states
 * through at once and puts off rows to a paced turn. render() then derives the state from the
 * notifier, fills the present table if there is one and otherwise replaces the content. The
 * table's row actions go out through the callbacks and the menu services, and some of them lead
 * back to the notifier's refresh().
 */
#include "views/widget_kinds/data_table/list_widget_content_body.h"

#include "core/foundation/common/paced_turns.h"
#include "core/foundation/common/session_details_opener.h"
#include "core/foundation/l10n/texts/chart_texts.h"

#include "kit/ui_kit/color/color_mappings.h"
#include "models/graph_data/date_context_menu_items.h"
#include "views/widget_kinds/state/list_widget_state_notifier.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velmora {

std::vector<VelmoraDataTableTag> dataTableTagsFromModels(const std::vector<TagModel> &tags)
{
    std::vector<VelmoraDataTableTag> out;
    out.reserve(tags.size());
    // An empty custom name counts as none, so the type code is shown. A colour that cannot be
    // parsed gets the fixed fallback, and a tag without a session gets an empty id.
    for (const TagModel &t : tags)
        out.push_back({t.customName && !t.customName->isEmpty() ? *t.customName : t.tagTypeCode,
            parseColor(t.color).value_or(QColor(0xFF9E9E9Eu)), t.sessionId.value_or(QString())});
    return out;
}

namespace {

/// The day menu's entries as the table's row menu shows them.
auto dataTableDateMenu(std::shared_ptr<DateContextMenuItemsDefault> menu)
{
    // The captured shared pointer keeps the menu alive as long as the returned function exists.
    // Without a builder, done still gets an empty list, so the asking table is not left waiting.
    return [menu](QWidget *context, const DateTime &date,
               std::function<void(std::vector<VelmoraMenuItem>)> done) {
        if (!menu->build) {
            done({});
            return;
        }
        menu->build(context, date, [done](std::vector<GraphMenuItem> entries) {
            std::vector<VelmoraMenuItem> items;
            items.reserve(entries.size());
            for (GraphMenuItem &entry : entries) {
                VelmoraMenuItem item;
                item.icon = entry.icon;
                item.label = entry.title;
                item.onTap = std::move(entry.onTap);
                item.enabled = entry.enabled;
                items.push_back(std::move(item));
            }
            done(std::move(items));
        });
    };
}

} // namespace

ListWidgetContentBody::ListWidgetContentBody(ServiceRegistry &registry, VelmoraWidgetSpecV2 widget,
    DomainType domainType, ListWidgetBodyCallbacks callbacks, QWidget *parent)
    : QWidget(parent), m_widget(std::move(widget)), m_domain(domainType),
      m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("listWidgetContentBody"));
    m_menuServices.tags = TagScreenServices::fromRegistry(registry);
    // Both services are optional; one that is not registered leaves its entry in m_menuServices
    // unset.
    if (auto opener = registry.tryFind<SessionDetailsOpener>())
        m_menuServices.openSessionDetails = opener->open;
    if (auto dateMenu = registry.tryFind<DateContextMenuItemsDefault>())
        m_menuServices.dateMenuItems = dataTableDateMenu(dateMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    try {
        m_notifier = std::make_unique<ListWidgetStateNotifier>(registry, m_widget);
        connect(m_notifier.get(), &WidgetStateNotifier::changed, this,
            &ListWidgetContentBody::requestRender);
    } catch (const std::exception &) {
        // Without a notifier the body stays usable: render() takes the null pointer as the "empty"
        // state and shows a blank area.
        m_notifier.reset();
    }
    // Rows already in (a dashboard shown again) make the table in a paced turn too, as rows that
    // land do: made here, it held the turn that builds the tile. Blank until then.
    if (m_notifier && !m_notifier->isLoading() && !m_notifier->rows().empty()) {
        // The blank widget stands in for the content until the queued turn. As m_table is still
        // null, render() then takes the replacing path and removes it.
        m_state = QStringLiteral("loading");
        m_content = new QWidget(this);
        layout->addWidget(m_content, 1);
        requestRender();
        return;
    }
    render();
}

ListWidgetContentBody::~ListWidgetContentBody()
{
    // The notifier is null if its constructor threw. Otherwise it is disposed of here, while this
    // object's members still exist, and freed by its unique pointer afterwards.
    if (m_notifier)
        m_notifier->dispose();
}

QString ListWidgetContentBody::emptyText() const
{
    return m_domain == DomainType::sleep ? tx(l10n::tileNoSleep) : tx(l10n::tileNoTraining);
}

void ListWidgetContentBody::requestRender()
{
    if (!m_notifier || m_notifier->isLoading() || m_notifier->rows().empty()) {
        // Cancels a turn still waiting, since the direct render already shows the current state.
        m_renderQueued = false;
        render();
        return;
    }
    // Several changes before the turn runs share one render, which reads the notifier's newest
    // rows.
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    // Landing rows make or fill the table in milliseconds: a paced turn of its own, beside the
    // other tiles' results landing.
    pacedTurns::post(this, [this] {
        // The flag may have been cleared since posting. If a request was cancelled and a new one
        // posted, the first turn to run renders and the second stops here.
        if (!m_renderQueued)
            return;
        m_renderQueued = false;
        render();
    });
}

void ListWidgetContentBody::render()
{
    // The null check must come first, as the later ones use the notifier. Loading comes before the
    // row count, so a reload shows the spinner even while earlier rows are still held.
    QString state = !m_notifier      ? QStringLiteral("empty")
        : m_notifier->isLoading()    ? QStringLiteral("loading")
        : m_notifier->rows().empty() ? QStringLiteral("noRows")
                                     : QStringLiteral("table");
    VelmoraDataTableOptions options;
    if (state == QStringLiteral("table")) {
        options.rows = m_notifier->rows();
        options.columns = m_notifier->columns();
        if (m_notifier->showTags() && !options.columns.contains(QStringLiteral("tags")))
            options.columns << QStringLiteral("tags");
        options.tags = dataTableTagsFromModels(m_notifier->tags());
        // The closures below capture copies of the document and callbacks, so they do not depend
        // on this render's locals.
        const VelmoraWidgetSpecV2 widget = m_widget;
        auto open = m_callbacks.onOpenSubDataPoint;
        options.onRowTap = [open, widget](const ValueMap &row) {
            if (open)
                open(widget, row);
        };
        // Captured as a raw pointer: the body owns the notifier, so the closures using it may run
        // only while the body exists.
        ListWidgetStateNotifier *notifier = m_notifier.get();
        const DomainType domain = m_domain;
        const DataTableMenuServices services = m_menuServices;
        std::function<void(const ValueMap &)> onDelete;
        // For other domains, or without an owner's callback, onDelete stays empty and is passed on
        // that way.
        if (domain == DomainType::training && m_callbacks.onDeleteSession) {
            auto del = m_callbacks.onDeleteSession;
            onDelete = [del, notifier](const ValueMap &row) {
                // The owner's callback goes first, so that the refresh is asked for after the
                // deletion call.
                del(row);
                notifier->refresh();
            };
        }
        options.rowMenuItemsBuilder = [notifier, domain, services, onDelete](QWidget *context,
                                          const ValueMap &row, DataTableMenuDone done) {
            getDataTableMenuItems(
                context, row, domain, services,
                [notifier](const ValueMap &) { notifier->refresh(); }, std::move(done), onDelete);
        };
        if (domain == DomainType::training)
            options.onShowChart = m_callbacks.onShowChart;
    }
    // m_table is set only in the table state, so new rows go into the same widget. Other states
    // are rebuilt even when unchanged.
    if (state == m_state && m_table) {
        m_table->setOptions(std::move(options));
        return;
    }
    if (m_content) {
        layout()->removeWidget(m_content);
        delete m_content;
    }
    m_content = nullptr;
    // In the table state this pointed to the widget just deleted as m_content, so both are reset.
    m_table = nullptr;
    m_state = state;
    if (state == QStringLiteral("table")) {
        m_table = new VelmoraDataTable(std::move(options), this);
        m_content = m_table;
    } else if (state == QStringLiteral("loading")) {
        auto *spinner = new QProgressBar(this);
        // A range from 0 to 0 makes Qt show a busy indicator without a percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setMaximumWidth(120);
        auto *box = new QWidget(this);
        auto *l = new QVBoxLayout(box);
        l->addStretch();
        l->addWidget(spinner, 0, Qt::AlignCenter);
        l->addStretch();
        m_content = box;
    } else if (state == QStringLiteral("noRows")) {
        auto *label = new QLabel(emptyText(), this);
        label->setObjectName(QStringLiteral("listEmptyText"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        m_content = label;
    } else {
        m_content = new QWidget(this);
    }
    // The cast is needed because the stretch argument belongs to the box layout; QLayout's own
    // addWidget takes the widget alone.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_content, 1);
}

} // namespace velmora

#include "moc_list_widget_content_body.cpp"
