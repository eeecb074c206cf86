/*
 * Builds the settings page of a calendar widget and turns each edit into a new widget document. An
 * edit starts from the current document or configuration, goes through emitChange(), which stores
 * the result, refreshes the controls with sync() and then tells the owner through m_onChanged.
 * Changes from outside arrive through setWidget() or the controller's configurationChanged and end
 * in sync() without calling m_onChanged. The metric rows hold no document state: they call back
 * into the editor, which finds the variable by its key.
 */
#include "views/calendar_widgets/basic_calendar_editor.h"

#include "core/foundation/l10n/texts/tile_editor_texts.h"

#include "kit/filter_editors/filter_editor_services.h"
#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "views/calendar_widgets/basic_calendar_query_controller.h"
#include "views/widget_kinds/editor/widget_editor_page.h"
#include "views/widget_kinds/editor/widget_editor_services.h"
#include "views/widget_kinds/editor/widget_header_editor.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUuid>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace velmora {

namespace {

// A section's rows, inset as the other editors' rows are.
QWidget *calendarRowsBlock(QWidget *parent, QVBoxLayout *&layout)
{
    auto *block = new QWidget(parent);
    // Handed back through the reference parameter, so the caller's pointer moves to the new block
    // with each call and rows added afterwards land there.
    layout = new QVBoxLayout(block);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    return block;
}

} // namespace

VelmoraVariable basicCalendarVariableOf(const VelmoraQuerableMetric &metric, int64_t position)
{
    VelmoraVariable v;
    // A fresh key for each call: adding the same metric twice gives two variables that can be
    // renamed and removed separately, as both operations match on the key.
    v.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    v.metric = metric.variable;
    // A metric without a description shows its variable as the name.
    v.name = metric.description.isEmpty() ? metric.variable : metric.description;
    v.colorArgb = 0xFF2196F3;
    v.type = GraphType::line;
    v.calculationType = CalculationType::sum;
    v.position = position;
    v.showAverage = v.showMin = v.showMax = true;
    v.showLabel = v.showMovingAverage = v.showLinearTrend = v.overrideThemeColor = false;
    v.stackedColumn = QString();
    v.yAxisSide = YAxisSide::left;
    v.xAxisSide = XAxisSide::bottom;
    return v;
}

QString basicCalendarViewModeText(BasicCalendarViewMode mode)
{
    switch (mode) {
    case BasicCalendarViewMode::week:
        return tx(l10n::tkViewWeek);
    case BasicCalendarViewMode::day:
        return tx(l10n::tkViewDay);
    // Month is returned after the switch, so a value outside the enumeration reads as month too.
    // With no default case, the compiler can still warn when a new mode is not handled.
    case BasicCalendarViewMode::month:
        break;
    }
    return tx(l10n::tkViewMonth);
}

BasicCalendarMetricEditor::BasicCalendarMetricEditor(const VelmoraVariable &variable,
    std::function<void(const QString &)> onRename, std::function<void()> onReset,
    std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("basicCalendarMetricEditor"));
    const AppTheme theme = velmoraWidgetTheme(parent);
    // A plain QWidget subclass does not paint a style sheet's border without this attribute. The
    // object name in the selector keeps the border off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#basicCalendarMetricEditor { border: 1px solid %1;"
                                 " border-radius: 8px; }")
                      .arg(theme.outlineColor.name()));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 10);
    l->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    auto *metric = new QLabel(variable.metric, this);
    metric->setObjectName(QStringLiteral("metricVariable"));
    metric->setFont(velmoraWidgetFont(theme.bodySmall));
    QPalette pal = metric->palette();
    QColor muted = theme.scheme.onSurface;
    if (theme.scheme.brightness == Brightness::Dark)
        muted = Qt::white;
    muted.setAlphaF(0.6);
    pal.setColor(QPalette::WindowText, muted);
    metric->setPalette(pal);
    row->addWidget(metric, 1);
    // Offered only for a name that differs from the metric's variable: "Heart rate" for heart_rate
    // shows the button, heart_rate itself does not. A metric just added under its description
    // therefore usually has it from the start. The test runs once, at construction.
    if (variable.name != variable.metric) {
        m_reset = new VelmoraIconButton(
            glyph::rotateCcw, [onReset] { onReset(); }, tx(l10n::tkResetName), 16, this);
        m_reset->setObjectName(QStringLiteral("resetMetricName"));
        row->addWidget(m_reset);
        row->addSpacing(4);
    }
    m_remove = new VelmoraIconButton(
        glyph::trash2, [onRemove] { onRemove(); }, tx(l10n::tkRemoveMetric), 16, this);
    m_remove->setObjectName(QStringLiteral("removeMetric"));
    row->addWidget(m_remove);
    l->addLayout(row);
    m_name = new VelmoraTextFieldWithSave(
        variable.name, [onRename](const QString &text) { onRename(text); }, tx(l10n::tkDisplayName),
        tx(l10n::tkCustomDisplayName), VelmoraTextFieldType::text, std::nullopt, true, this);
    l->addWidget(m_name);
}

BasicCalendarEditor::BasicCalendarEditor(std::shared_ptr<BasicCalendarQueryController> controller,
    const WidgetEditorServices &services, VelmoraWidgetSpecV2 widget,
    std::function<void(const VelmoraWidgetSpecV2 &)> onChanged, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_widget(std::move(widget)),
      m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("basicCalendarEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new WidgetEditorPage(this);
    layout->addWidget(page);

    // The header sends a function rather than a finished document. It is applied to m_widget as it
    // is at that moment, so earlier edits made in other blocks are kept.
    m_header = new WidgetHeaderEditor(
        m_widget, [this](const WidgetEdit &edit) { emitChange(edit(m_widget)); }, page);
    page->addBlock(m_header);

    m_filters = new FilterInput(
        resolveWidgetQueryScope(m_widget).filters,
        [this](const std::vector<VelmoraFilter> &f) { saveFilters(f); }, services.filters, page);
    page->addBlock(m_filters, tx(l10n::tkFilters));

    QVBoxLayout *rows = nullptr;
    QWidget *sessions = calendarRowsBlock(page, rows);
    // The starting values of this and the other option controls are placeholders; sync() at the
    // end of the constructor puts in the real ones.
    m_showCompleted = new VelmoraCheckbox(
        true,
        [this](bool on) {
            // The configuration is read when the box is clicked, not when it is built, and only
            // the named field is replaced. The other options keep their current values.
            saveConfiguration(configuration().copyWith({.showCompletedSessions = on}));
        },
        tx(l10n::tkShowCompleted), sessions);
    rows->addWidget(m_showCompleted);
    m_showPlanned = new VelmoraCheckbox(
        true,
        [this](
            bool on) { saveConfiguration(configuration().copyWith({.showPlannedSessions = on})); },
        tx(l10n::tkShowPlanned), sessions);
    rows->addWidget(m_showPlanned);
    page->addBlock(sessions, tx(l10n::tkSessionDisplayOptions));

    QWidget *metrics = calendarRowsBlock(page, rows);
    QuerableMetricsDropdownOptions pick;
    pick.label = tx(l10n::tkMetric);
    pick.showLabel = true;
    pick.width = std::numeric_limits<double>::infinity();
    pick.onMetricSelected = [this](const VelmoraQuerableMetric &m) { addMetric(m); };
    m_picker = new QuerableMetricsDropdown2(pick, metrics);
    rows->addWidget(m_picker);
    m_metricList = new QWidget(metrics);
    m_metricLayout = new QVBoxLayout(m_metricList);
    m_metricLayout->setContentsMargins(0, 0, 0, 0);
    m_metricLayout->setSpacing(8);
    rows->addWidget(m_metricList);
    page->addBlock(metrics, tx(l10n::tkDisplayedMetrics));

    QWidget *display = calendarRowsBlock(page, rows);
    // Starts with no choice; the mode appears with the first sync().
    m_viewMode = new VelmoraDropdownButton<BasicCalendarViewMode>(
        std::nullopt,
        [this](const BasicCalendarViewMode &m) {
            saveConfiguration(configuration().copyWith({.viewMode = m}));
        },
        {BasicCalendarViewMode::month, BasicCalendarViewMode::week, BasicCalendarViewMode::day},
        tx(l10n::tkSelectViewModeLower), display);
    m_viewMode->setObjectName(QStringLiteral("basicCalendarViewMode"));
    m_viewMode->setItemLabel(basicCalendarViewModeText);
    m_viewMode->setFieldWidth(120);
    rows->addWidget(m_viewMode, 0, Qt::AlignLeft);
    page->addBlock(display, tx(l10n::tkDisplayType));

    QWidget *calendar = calendarRowsBlock(page, rows);
    m_startOnMonday = new VelmoraCheckbox(
        false,
        [this](bool on) { saveConfiguration(configuration().copyWith({.startOnMonday = on})); },
        tx(l10n::tkStartOnMonday), calendar);
    rows->addWidget(m_startOnMonday);
    page->addBlock(calendar, tx(l10n::tkCalendarLayoutOptions));

    // The controller is optional: without one, configuration() reads the document alone. With one,
    // its changes refresh the controls until either object is destroyed.
    if (m_controller)
        connect(m_controller.get(), &BasicCalendarQueryController::configurationChanged, this,
            &BasicCalendarEditor::sync);
    // Has to come last, as it writes to controls created throughout the constructor.
    sync();
}

// During an edit m_widget is already the new document while the controller may still hold the
// previous one. The comparison then fails and the new document is read, so the controls do not
// jump back to old values.
BasicCalendarConfiguration BasicCalendarEditor::configuration() const
{
    // The controller's once it holds this document; the document's own before the dialog has
    // handed it over.
    if (m_controller && m_controller->widget() == m_widget)
        return m_controller->configuration();
    return basicCalendarConfigFromSpec(m_widget);
}

// The editors belong to m_metricList and are replaced when the metrics change, so callers should
// fetch the list again after an edit and not keep the pointers.
QList<BasicCalendarMetricEditor *> BasicCalendarEditor::metricEditors() const
{
    return m_editors;
}

void BasicCalendarEditor::setWidget(const VelmoraWidgetSpecV2 &widget)
{
    // An owner that passes back the document it has just received from m_onChanged ends here,
    // since emitChange() stored it beforehand. The header and the controls are then left alone.
    if (widget.id() == m_widget.id() && widget == m_widget)
        return;
    m_widget = widget;
    m_header->setWidget(widget);
    sync();
}

void BasicCalendarEditor::sync()
{
    const BasicCalendarConfiguration c = configuration();
    m_showCompleted->setValue(c.showCompletedSessions);
    m_showPlanned->setValue(c.showPlannedSessions);
    m_startOnMonday->setValue(c.startOnMonday);
    m_viewMode->setValue(c.viewMode);
    // Rows are rebuilt only when the metric list differs from the one shown. Switching a checkbox
    // or the view mode therefore leaves them in place, along with a name being typed.
    if (m_metricsBuilt && c.selectedMetrics == m_shownMetrics)
        return;
    m_metricsBuilt = true;
    m_shownMetrics = c.selectedMetrics;
    // Later: the change may come from one of these editors' own buttons.
    for (BasicCalendarMetricEditor *e : std::exchange(m_editors, {})) {
        // Deletion waits for the event loop. Hiding takes the old row out of the layout at once,
        // so it is not seen next to its replacement. m_editors was already emptied by the exchange
        // and refills with the new rows below.
        e->hide();
        e->deleteLater();
    }
    for (const VelmoraVariable &v : c.selectedMetrics) {
        // Each callback holds its own copy of v, because c is gone when a button is pressed. The
        // copy may be older than the document, which is harmless to the lookup as only its key is
        // compared.
        auto *e = new BasicCalendarMetricEditor(
            v, [this, v](const QString &name) { updateVariableName(v, name); },
            [this, v] { resetVariableNameToDefault(v); }, [this, v] { removeVariable(v); },
            m_metricList);
        m_metricLayout->addWidget(e);
        m_editors.push_back(e);
    }
}

void BasicCalendarEditor::emitChange(const VelmoraWidgetSpecV2 &widget)
{
    // Stored first, because sync() reads the configuration through m_widget. The owner is told
    // last, when the editor already shows the new state and can take a setWidget() call in return.
    m_widget = widget;
    sync();
    if (m_onChanged)
        m_onChanged(widget);
}

void BasicCalendarEditor::saveConfiguration(const BasicCalendarConfiguration &configuration)
{
    // Only the presentation is replaced; the rest of the document, such as the header's settings
    // and the filters, is carried over.
    emitChange(m_widget.copyWith({.presentation
        = std::make_shared<BasicCalendarPresentation>(configuration.toPresentation())}));
}

void BasicCalendarEditor::addMetric(const VelmoraQuerableMetric &metric)
{
    BasicCalendarConfiguration c = configuration();
    std::vector<VelmoraVariable> list = c.selectedMetrics;
    // The size is taken before the append: with two metrics in the list, the new one gets position
    // 2.
    list.push_back(basicCalendarVariableOf(metric, int64_t(list.size())));
    saveConfiguration(c.copyWith({.selectedMetrics = std::move(list)}));
}

void BasicCalendarEditor::updateVariableName(const VelmoraVariable &variable, const QString &name)
{
    BasicCalendarConfiguration c = configuration();
    std::vector<VelmoraVariable> list = c.selectedMetrics;
    // The name is stored as given, even when empty. If no variable has the key, the list stays as
    // it was, but the document is still saved and the owner notified.
    for (VelmoraVariable &v : list)
        if (v.key == variable.key)
            v.name = name;
    saveConfiguration(c.copyWith({.selectedMetrics = std::move(list)}));
}

void BasicCalendarEditor::resetVariableNameToDefault(const VelmoraVariable &variable)
{
    // The default is the metric's variable, not the description the name was first taken from.
    // This is the same comparison the row uses to decide on its reset button, so the button is
    // gone once the row is rebuilt.
    updateVariableName(variable, variable.metric);
}

void BasicCalendarEditor::removeVariable(const VelmoraVariable &variable)
{
    // The remaining variables keep their order. Removing the last one saves an empty list, and
    // sync() then leaves no rows.
    BasicCalendarConfiguration c = configuration();
    std::vector<VelmoraVariable> list;
    for (const VelmoraVariable &v : c.selectedMetrics)
        if (v.key != variable.key)
            list.push_back(v);
    saveConfiguration(c.copyWith({.selectedMetrics = std::move(list)}));
}

void BasicCalendarEditor::saveFilters(const std::vector<VelmoraFilter> &filters)
{
    // Filters are part of the widget's query scope and not of the calendar configuration, so this
    // goes to emitChange() directly and bypasses saveConfiguration().
    emitChange(applyWidgetQueryScope(m_widget, filters));
}

} // namespace velmora

#include "moc_basic_calendar_editor.cpp"
