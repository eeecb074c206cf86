/*
 * Edits one session map document held in m_widget, next to working copies of its filters, time
 * range and colouring options. A change made in a control updates the matching copy, builds a new
 * document from m_widget and passes it through emitChange, which stores it before telling the
 * owner. Documents from outside enter through setWidget, which prefers the values of a live
 * controller over those in the document. As later edits build on m_widget, it has to hold the
 * latest document at the time of an edit.
 */
#include "views/home_tiles/dashboard_widget/multi_session_map_edit_view.h"

#include "core/foundation/l10n/texts/tile_editor_texts.h"

#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/query_pickers/datetime/widget_time_range_picker.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "views/home_tiles/dashboard_widget/session_map_widget_content.h"
#include "views/widget_kinds/editor/widget_editor_page.h"
#include "views/widget_kinds/editor/widget_header_editor.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QVBoxLayout>

namespace velmora {

MultiSessionMapEditView::MultiSessionMapEditView(WidgetEditorServices services,
    VelmoraWidgetSpecV2 widget, std::function<void(const VelmoraWidgetSpecV2 &)> onWidgetChanged,
    QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_widget(std::move(widget)),
      m_onChanged(std::move(onWidgetChanged))
{
    setObjectName(QStringLiteral("multiSessionMapEditView"));
    // The working copies are filled before the controls are built, since the controls take their
    // first values from them.
    const WidgetQueryScope scope = resolveWidgetQueryScope(m_widget);
    m_filters = scope.filters;
    m_timeRange = scope.timeRange;
    m_mapOptions = sessionMapConfigFromSpec(m_widget);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new WidgetEditorPage(this);
    layout->addWidget(page);

    // The header hands over an edit function, not a finished document. Applying it to the current
    // m_widget keeps filter, range and option changes made since the header was built.
    m_header = new WidgetHeaderEditor(
        m_widget, [this](const WidgetEdit &edit) { emitChange(edit(m_widget)); }, page);
    page->addBlock(m_header);

    m_filterInput = new FilterInput(
        m_filters, [this](const std::vector<VelmoraFilter> &f) { saveFilters(f); },
        m_services.filters, page);
    page->addBlock(m_filterInput, tx(l10n::tkFilters));

    m_timePicker = new VelmoraWidgetTimeRangePickerWithSettings(
        m_timeRange, [this](const VelmoraTimeRange &r) { saveTimeRange(r); }, false, page);
    page->addBlock(m_timePicker, tx(l10n::tkTimeRange));

    auto *options = new QWidget(page);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(12, 8, 12, 8);
    m_tagColors = new VelmoraCheckbox(
        m_mapOptions.useTagsColors, [this](bool on) { setUseTagsColors(on); },
        tx(l10n::tkColorByTags), options);
    m_tagColors->setObjectName(QStringLiteral("useTagsColors"));
    m_typeColors = new VelmoraCheckbox(
        m_mapOptions.useSessionTypeColors, [this](bool on) { setUseSessionTypeColors(on); },
        tx(l10n::tkColorByTypes), options);
    m_typeColors->setObjectName(QStringLiteral("useSessionTypeColors"));
    optionsLayout->addWidget(m_tagColors);
    optionsLayout->addWidget(m_typeColors);
    page->addBlock(options, tx(l10n::tkMapOptions));
}

void MultiSessionMapEditView::setWidget(const VelmoraWidgetSpecV2 &widget)
{
    // An equal document stops here, so one sent back by the owner after emitChange neither reloads
    // the copies nor resets the controls.
    if (widget.id() == m_widget.id() && widget == m_widget)
        return;
    m_widget = widget;
    m_header->setWidget(widget);
    // The lookup may be unset, find nothing or find a controller of another type; in these cases
    // the pointer is null and the document's own values are used.
    auto controller = m_services.controllers
        ? std::dynamic_pointer_cast<MultiSessionMapWithQueryController>(
            m_services.controllers(widget.id()))
        : nullptr;
    if (controller) {
        m_filters = controller->filters();
        m_timeRange = VelmoraTimeRange::fromDateTimeRange(controller->dateRange());
        m_mapOptions = controller->mapConfiguration();
    } else {
        // No controller under the id (yet): the document's own values.
        const WidgetQueryScope scope = resolveWidgetQueryScope(widget);
        m_filters = scope.filters;
        m_timeRange = VelmoraTimeRange::fromDateTimeRange(scope.toDateTimeRange());
        m_mapOptions = sessionMapConfigFromSpec(widget);
    }
    m_timePicker->setTimeRange(m_timeRange);
    syncChecks();
}

void MultiSessionMapEditView::syncChecks()
{
    m_tagColors->setValue(m_mapOptions.useTagsColors);
    m_typeColors->setValue(m_mapOptions.useSessionTypeColors);
}

// The document is stored before the callback runs, so an owner that answers with setWidget and the
// same document meets the equality check. An empty callback is allowed.
void MultiSessionMapEditView::emitChange(const VelmoraWidgetSpecV2 &widget)
{
    m_widget = widget;
    if (m_onChanged)
        m_onChanged(widget);
}

// The two colourings exclude each other, but both may be off. With type colours on, switching tag
// colours on leaves tags true and types false; switching tags off again leaves both false.
void MultiSessionMapEditView::setUseTagsColors(bool on)
{
    m_mapOptions.useTagsColors = on;
    if (on)
        m_mapOptions.useSessionTypeColors = false;
    // Both boxes are refreshed, because switching one option on may have cleared the other.
    syncChecks();
    saveMapOptions();
}

void MultiSessionMapEditView::setUseSessionTypeColors(bool on)
{
    m_mapOptions.useSessionTypeColors = on;
    if (on)
        m_mapOptions.useTagsColors = false;
    syncChecks();
    saveMapOptions();
}

void MultiSessionMapEditView::saveMapOptions()
{
    emitChange(m_widget.copyWith(
        {.presentation = std::make_shared<SessionMapPresentation>(m_mapOptions)}));
}

void MultiSessionMapEditView::saveFilters(const std::vector<VelmoraFilter> &filters)
{
    m_filters = filters;
    emitChange(applyWidgetQueryScope(m_widget, m_filters));
}

void MultiSessionMapEditView::saveTimeRange(const VelmoraTimeRange &range)
{
    m_timeRange = range;
    // The filters are passed as nullopt, so that this call hands over the range alone.
    emitChange(applyWidgetQueryScope(m_widget, std::nullopt, m_timeRange));
}

} // namespace velmora

#include "moc_multi_session_map_edit_view.cpp"
