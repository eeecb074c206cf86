/*
 * Holds a copy of a data table controller's rows, tags and settings for list views. Simple
 * properties go through the base class's mirror, while rows and tags have their own comparisons
 * that avoid walking nested content. A refresh only asks the controller to fetch; its results come
 * back through the same subscriptions.
 */
#include "views/widget_kinds/state/list_widget_state_notifier.h"

namespace velmora {

namespace {

// Lists and maps are compared by address, so two separate lists with equal content count as
// different, and a container never equals a plain value. Other values use their own equality.
bool sameValue(const Value &a, const Value &b)
{
    if (a.isList() || b.isList())
        return a.isList() && b.isList() && &a.toList() == &b.toList();
    if (a.isMap() || b.isMap())
        return a.isMap() && b.isMap() && &a.toMap() == &b.toMap();
    return a == b;
}

bool sameTags(const std::vector<TagModel> &a, const std::vector<TagModel> &b)
{
    if (a.size() != b.size())
        return false;
    // Order and ids decide: ids 1, 2 against 2, 1 is a change, while a tag that differs in another
    // field under the same id is not.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id)
            return false;
    return true;
}

} // namespace

bool listWidgetRowsEqual(const QueryRows &a, const QueryRows &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // With equal key counts, checking one direction is enough: {a, b} against {a, c} already
        // fails at b.
        if (a[i].size() != b[i].size())
            return false;
        for (const auto &[key, value] : a[i])
            if (!b[i].contains(key) || !sameValue(value, b[i].value(key)))
                return false;
    }
    return true;
}

// The parameter has been moved into the base by the time the controller is looked up, so the id is
// read through this->widget(); the bare name would mean the emptied parameter.
ListWidgetStateNotifier::ListWidgetStateNotifier(
    ServiceRegistry &registry, VelmoraWidgetSpecV2 widget, QObject *parent)
    : WidgetStateNotifier(std::move(widget), parent),
      m_controller(
          getWidgetController<DataTableWithDataQueryController>(this->widget().id(), registry))
{
    auto *c = m_controller.get();
    using C = DataTableWithDataQueryController;
    subscribe(c, &C::isLoadingChanged, [this, c] { mirror(m_isLoading, c->isLoading()); });
    subscribe(c, &C::rowsChanged, [this, c] {
        QueryRows copy = c->rows();
        if (listWidgetRowsEqual(copy, m_rows))
            return;
        // Stored before the signal, so a slot that calls rows() sees the new ones.
        m_rows = std::move(copy);
        Q_EMIT changed();
    });
    subscribe(c, &C::tagsChanged, [this, c] {
        if (sameTags(c->tags(), m_tags))
            return;
        m_tags = c->tags();
        Q_EMIT changed();
    });
    subscribe(c, &C::columnsChanged, [this, c] { mirror(m_columns, c->columns()); });
    subscribe(c, &C::showTagsChanged, [this, c] { mirror(m_showTags, c->showTags()); });
    subscribe(c, &C::dateRangeChanged, [this, c] { mirror(m_dateRange, c->dateRange()); });
    subscribe(c, &C::filtersChanged, [this, c] { mirror(m_filters, c->filters()); });
    m_isLoading = c->isLoading();
    m_rows = c->rows();
    m_tags = c->tags();
    m_columns = c->columns();
    m_showTags = c->showTags();
    m_dateRange = c->dateRange();
    m_filters = c->filters();
}

void ListWidgetStateNotifier::refresh()
{
    m_controller->fetchData();
}

} // namespace velmora

#include "moc_list_widget_state_notifier.cpp"
