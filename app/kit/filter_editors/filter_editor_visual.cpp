/*
 * Edits one filter as a metric, a comparison and a value text, and hands the result to a callback.
 * The truth lives in the members, not in the widgets: handlers change the members, then
 * refreshControls and refreshList push them out. That lets the metric picker, the layout and the
 * value field be thrown away and built anew without losing input. Value suggestions are fetched in
 * the background for the chosen metric and narrowed as the text changes. An event filter on the
 * value field steers the suggestion list by keyboard and focus.
 */
#include "kit/filter_editors/filter_editor_visual.h"

#include "core/foundation/l10n/texts/tile_editor_texts.h"

#include "core/foundation/common/run_in_background.h"
#include "kit/filter_editors/animated_presence.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "models/widget_models/uuid_text.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <cmath>
#include <limits>

namespace velmora {

namespace {

using C = QuerableItemFilterComparison;
constexpr int kSpacingPx = 8;
constexpr int kComparisonWidthPx = 70;
constexpr int kSuggestionsMaxHeightPx = 240;

const std::vector<C> kComparisons {
    C::lessThan, C::moreThan, C::equal, C::notEqual, C::lessThanOrEqual, C::moreThanOrEqual};

bool isEnter(int key)
{
    // Key_Return is the main key, Key_Enter the one on the keypad.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The comparison box, value box, add button and list are made once and live through every rebuild.
// They must exist before buildForm, which lays them out, measures the add button and refreshes
// them all.
FilterEditorVisual::FilterEditorVisual(std::function<void(const VelmoraFilter &)> onFilterCreated,
    std::optional<VelmoraFilter> filter, double maxWidth, FilterEditorServices services,
    QWidget *parent)
    : QWidget(parent), m_onFilterCreated(std::move(onFilterCreated)), m_filter(std::move(filter)),
      m_maxWidth(maxWidth), m_services(std::move(services)), m_suggestionRequests(new QObject(this))
{
    setObjectName(QStringLiteral("FilterEditorVisual"));
    m_comparisonBox = new VelmoraDropdownButton<C>(
        m_comparison, [this](const C &c) { handleComparisonSelected(c); }, kComparisons, QString(),
        this);
    m_comparisonBox->setObjectName(QStringLiteral("filter_visual_comparison"));
    m_comparisonBox->setItemLabel(
        [](const C &c) { return getQuerableItemFilterComparisonString(c); });
    m_comparisonBox->setFieldWidth(kComparisonWidthPx);

    m_valueBox = new QWidget(this);
    m_valueBox->setObjectName(QStringLiteral("filter_visual_value_box"));
    // As tall as its field: the suggestions float under the box.
    m_valueBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *valueLayout = new QVBoxLayout(m_valueBox);
    valueLayout->setContentsMargins(0, 0, 0, 0);

    m_addButton = new VelmoraIconButton(
        glyph::plus, [this] { validateAndCreateFilter(); }, tx(l10n::tkAddFilter), 16, this);
    m_addButton->setObjectName(QStringLiteral("filter_visual_add"));
    m_addPresence = new AnimatedPresence(m_addButton, this);

    m_list = new FilterSuggestionList(m_valueBox);
    m_list->setOnChosen([this](int row) {
        if (row < m_suggestions.shown.size())
            selectSuggestion(m_suggestions.shown[row]);
    });
    m_list->setOnLoadMore([this] {
        loadMoreSuggestions();
        // The press on the button took the focus; the field keeps it, so the list stays.
        m_valueField->editor()->setFocus(Qt::OtherFocusReason);
    });

    // Formed anew whenever the window crosses the shell's width limit.
    m_mobile = isShellMobileSize(this);
    new KitFormFollower(
        this,
        [this](bool mobile) {
            // Set before buildForm, since both the layout and the value field are chosen by
            // m_mobile.
            m_mobile = mobile;
            buildForm();
        },
        KitFormFollower::Limit::shell850);
    buildForm();
    // Has to follow buildForm: filling the form writes to m_picker and m_valueField, which are
    // first created there.
    populateFromFilter(m_filter);
}

FilterEditorVisual::~FilterEditorVisual()
{
    // The list's callbacks use this object, so it goes while the members still exist instead of
    // with the child widgets, which QWidget's destructor deletes after the members are gone.
    delete m_list;
}

double FilterEditorVisual::formWidth() const
{
    // Infinity, NaN, zero and negative widths all fall back to 600, so the column sums below work
    // with a finite positive number.
    return std::isfinite(m_maxWidth) && m_maxWidth > 0 ? m_maxWidth : 600.0;
}

void FilterEditorVisual::buildForm()
{
    // A widget holds one layout at a time, so the old one must go before the next is created on
    // this. Deleting a layout leaves its widgets alive, which is why the boxes and the add button
    // can be placed again. The picker is replaced as well, because its label and width are handed
    // over at construction; m_metric carries the choice across.
    delete m_form;
    delete m_picker;
    m_picker = nullptr;
    const double width = formWidth();

    QuerableMetricsDropdownOptions options;
    options.label = tx(l10n::tkMetric);
    options.showLabel = m_mobile;
    options.selectedMetric = m_metric;
    options.onMetricSelected = [this](const VelmoraQuerableMetric &m) { handleMetricSelected(m); };
    // In the row the picker takes a third of the form, 200 of 600; in the column its width has no
    // bound.
    options.width = m_mobile ? std::numeric_limits<double>::infinity() : width / 3.0;
    m_picker = new QuerableMetricsDropdown2(std::move(options), this);
    m_picker->setObjectName(QStringLiteral("filter_visual_metric"));
    if (m_services.metricsSource)
        m_picker->setMetricsSource(m_services.metricsSource);

    if (m_mobile) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_picker);
        column->addSpacing(16);
        column->addWidget(m_comparisonBox, 0, Qt::AlignLeft);
        column->addSpacing(16);
        column->addWidget(m_valueBox);
        column->addSpacing(16);
        column->addWidget(m_addPresence, 0, Qt::AlignRight);
        m_form = column;
        // Lifts the cap that an earlier row layout may have set.
        setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kSpacingPx);
        row->addWidget(m_picker, 0, Qt::AlignTop);
        row->addWidget(m_comparisonBox, 0, Qt::AlignTop);
        row->addWidget(m_valueBox, 1, Qt::AlignTop);
        row->addWidget(m_addPresence, 0, Qt::AlignTop);
        m_form = row;
        setMaximumWidth(int(width));
    }
    rebuildValueField();
    refreshControls();
}

void FilterEditorVisual::rebuildValueField()
{
    // Read before the old field is hidden, because hiding a focused widget takes its focus away.
    // The new field gets the focus back at the end, so a change of comparison or layout does not
    // interrupt typing.
    const bool hadFocus = m_valueField && m_valueField->editor()->hasFocus();
    if (m_valueField) {
        // Enter in the old field may be what emptied the form.
        m_valueField->hide();
        m_valueBox->layout()->removeWidget(m_valueField);
        // Deletion waits for the event loop, as the old editor may still be handling the key press
        // that led here.
        m_valueField->deleteLater();
    }
    TextInputOptions o;
    o.label = visualValueLabel(m_comparison);
    o.hint = visualValueHint(m_comparison);
    o.errorText = m_error.value_or(QString());
    o.maxLines = m_mobile ? 6 : 2;
    o.heightPx = m_mobile ? 72 : 36;
    if (m_mobile) {
        o.width = std::numeric_limits<double>::infinity();
    } else {
        const double width = formWidth();
        // What the row leaves after the picker, the comparison box, three gaps and the button. For
        // a form of 600 and a button 36 wide that is 600 - 200 - 70 - 24 - 36 = 270; narrow forms
        // stop at 120.
        const double rest = width - width / 3.0 - kComparisonWidthPx - 3 * kSpacingPx
            - m_addButton->sizeHint().width();
        o.width = std::max(120.0, std::floor(rest));
    }
    o.onChanged = [this](const QString &text) { onValueTextChanged(text); };
    m_valueField = new VelmoraDenseTextField(std::move(o), m_valueBox);
    m_valueField->setObjectName(QStringLiteral("filter_visual_value"));
    // The new field starts from the member, so text typed before a rebuild survives it.
    m_valueField->setText(m_valueText);
    m_valueField->editor()->setInputMethodHints(
        isOrderedComparison(m_comparison) ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
    // The filter belongs to the editor object, so each new field needs it installed again; without
    // it Enter, the arrow keys and focus changes would no longer reach eventFilter.
    m_valueField->editor()->installEventFilter(this);
    m_valueBox->layout()->addWidget(m_valueField);
    if (hadFocus)
        m_valueField->editor()->setFocus(Qt::OtherFocusReason);
    if (m_list)
        m_list->setMaxSize(m_mobile ? std::nullopt : std::optional<int>(int(formWidth())),
            kSuggestionsMaxHeightPx);
}

// The form is refilled only when the id changes. A filter with the same id replaces m_filter but
// leaves the fields as the user has them, and going from none to none keeps a half-typed entry.
void FilterEditorVisual::setFilter(const std::optional<VelmoraFilter> &filter)
{
    const std::optional<VelmoraFilter> previous = m_filter;
    m_filter = filter;
    if (previous && !filter)
        clearForm();
    else if (filter && (!previous || previous->id() != filter->id()))
        populateFromFilter(filter);
    refreshControls();
}

void FilterEditorVisual::setMaxWidth(double maxWidth)
{
    if (maxWidth == m_maxWidth)
        return;
    m_maxWidth = maxWidth;
    buildForm();
}

void FilterEditorVisual::populateFromFilter(const std::optional<VelmoraFilter> &filter)
{
    if (!filter) {
        clearForm();
        return;
    }
    // Tag variables and custom metrics are not in the catalogue: the user picks a metric anew.
    const VelmoraQuerableMetric *found = findQueryableMetric(filter->metric());
    // Without a catalogue match m_metric stays empty, which disables the comparison box and keeps
    // the add button away until a metric is picked.
    m_metric = found ? std::optional<VelmoraQuerableMetric>(*found) : std::nullopt;
    const bool comparisonChanged = m_comparison != filter->comparison();
    m_comparison = filter->comparison();
    QString text;
    const ValueList &values = filter->values();
    // An unordered comparison shows all its values, so a and b become "a, b"; an ordered one takes
    // just the first.
    if (!isOrderedComparison(m_comparison)) {
        QStringList texts;
        for (const Value &v : values)
            texts << v.toDisplayString();
        text = texts.join(QStringLiteral(", "));
    } else if (!values.empty()) {
        text = values.front().toDisplayString();
    }
    m_error.reset();
    if (comparisonChanged)
        rebuildValueField();
    // Comes after the rebuild, so the text lands in the field that stays, and before
    // loadSuggestions, because setting the text also filters the suggestions still held from the
    // previous metric.
    setValueText(text);
    m_picker->setSelectedMetric(m_metric);
    if (m_metric)
        loadSuggestions(m_metric->variable);
    else
        m_suggestions = {};
    refreshControls();
}

void FilterEditorVisual::clearForm()
{
    m_metric.reset();
    const bool comparisonChanged = m_comparison != C::moreThan;
    m_comparison = C::moreThan;
    m_suggestions = {};
    // With the metric gone a late answer is dropped in loadSuggestions and would not end the
    // loading state, so it is ended here.
    m_loading = false;
    m_highlight = -1;
    m_error.reset();
    if (comparisonChanged)
        rebuildValueField();
    setValueText(QString());
    m_picker->setSelectedMetric(std::nullopt);
    refreshControls();
}

// A new metric starts over with "more than" and an empty value, since the old value was entered
// for another metric.
void FilterEditorVisual::handleMetricSelected(const VelmoraQuerableMetric &metric)
{
    m_metric = metric;
    const bool comparisonChanged = m_comparison != C::moreThan;
    m_comparison = C::moreThan;
    m_error.reset();
    if (comparisonChanged)
        rebuildValueField();
    setValueText(QString());
    m_picker->setSelectedMetric(m_metric);
    loadSuggestions(metric.variable);
    refreshControls();
}

void FilterEditorVisual::handleComparisonSelected(QuerableItemFilterComparison comparison)
{
    if (comparison != m_comparison) {
        m_comparison = comparison;
        m_error.reset();
        rebuildValueField();
    } else {
        setError(std::nullopt);
    }
    refreshControls();
}

void FilterEditorVisual::loadSuggestions(const QString &variable)
{
    m_loading = true;
    m_suggestions = {};
    m_highlight = -1;
    refreshList();
    // Without a lookup nothing will answer, so loading ends at once with an empty list.
    if (!m_services.valueSuggestions) {
        m_loading = false;
        refreshList();
        return;
    }
    runInBackground(
        m_suggestionRequests,
        [lookup = m_services.valueSuggestions, variable] { return lookup(variable); },
        [this, variable](Result<QStringList> values) {
            // An answer for a metric no longer chosen is dropped.
            if (!m_metric || m_metric->variable != variable)
                return;
            m_loading = false;
            // A failed lookup counts as no suggestions and shows no error, so the value can still
            // be typed by hand.
            m_suggestions
                = values ? loadedValueSuggestions(values.value()) : ValueSuggestionPage {};
            m_highlight = -1;
            refreshList();
        });
}

void FilterEditorVisual::filterSuggestions(const QString &text)
{
    m_suggestions = filteredValueSuggestions(m_suggestions, text);
    // The highlight is an index into the shown values; once those change it could point at another
    // value, so it returns to -1, none.
    m_highlight = -1;
}

void FilterEditorVisual::loadMoreSuggestions()
{
    m_suggestions = moreValueSuggestions(m_suggestions);
    refreshList();
}

void FilterEditorVisual::selectSuggestion(const QString &value)
{
    // value may refer to an entry of m_suggestions.shown, which setValueText replaces through
    // filterSuggestions. The new text is worked out before that call, and value must not be read
    // after it.
    setValueText(textAfterValueSuggestion(m_comparison, m_valueText, value));
    if (auto *plain = m_valueField->plainTextEdit())
        plain->moveCursor(QTextCursor::End);
    m_valueField->editor()->setFocus(Qt::OtherFocusReason);
    refreshControls();
}

void FilterEditorVisual::onValueTextChanged(const QString &text)
{
    m_valueText = text;
    m_highlight = -1;
    // A change of text withdraws the error, which lets canAddFilter hold again; otherwise the add
    // button would stay away after one rejected value.
    setError(std::nullopt);
    filterSuggestions(text);
    refreshControls();
}

void FilterEditorVisual::setValueText(const QString &text)
{
    m_valueField->setText(text);
    // Called directly, so m_valueText and the suggestions follow whether or not the field reports
    // a text set by code.
    onValueTextChanged(text);
}

void FilterEditorVisual::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    m_valueField->setErrorText(m_error.value_or(QString()));
}

bool FilterEditorVisual::canAddFilter() const
{
    // Blanks alone do not count as a value, and a standing error blocks adding until the input
    // changes.
    return m_metric && !m_valueText.trimmed().isEmpty() && !m_error;
}

bool FilterEditorVisual::isAddButtonPresent() const
{
    return m_addPresence->isPresent();
}

void FilterEditorVisual::validateAndCreateFilter()
{
    // Enter leads here even while the add button is absent, so the metric is checked again.
    if (!m_metric)
        return;
    const Result<ValueList> values = visualFilterValues(m_comparison, m_valueText);
    if (!values) {
        setError(values.error().message);
        refreshControls();
        return;
    }
    // An edited filter keeps its id, so an owner that passes the result back through setFilter
    // does not cause the form to be refilled.
    const QString id = m_filter ? m_filter->id() : newUuidV1();
    const VelmoraFilter created(m_metric->variable, m_comparison, values.value(), id);
    // Taken before the callback, which may call setFilter and change m_filter. After an add the
    // form is emptied for the next filter; after an edit it keeps its content.
    const bool editing = m_filter.has_value();
    if (m_onFilterCreated)
        m_onFilterCreated(created);
    if (!editing)
        clearForm();
}

void FilterEditorVisual::refreshControls()
{
    m_comparisonBox->setValue(m_comparison);
    m_comparisonBox->setDropdownEnabled(m_metric.has_value());
    m_addButton->setTooltipText(m_filter ? tx(l10n::tkUpdateFilter) : tx(l10n::tkAddFilter));
    m_addButton->setGlyph(m_filter ? glyph::check : glyph::plus);
    m_addPresence->setPresent(canAddFilter());
    refreshList();
}

void FilterEditorVisual::refreshList()
{
    if (!m_list)
        return;
    // Rows are handed over only when they differ, so moving the highlight or the focus does not
    // set the same rows again.
    if (m_list->suggestions() != m_suggestions.shown)
        m_list->setSuggestions(m_suggestions.shown);
    m_list->setHighlight(m_highlight);
    m_list->setLoading(m_loading);
    m_list->setLoadMoreVisible(m_suggestions.moreAvailable);
    // The list is wanted only while the value field has the focus, which is why focus changes also
    // end up here.
    m_list->setWanted(m_valueField && m_valueField->editor()->hasFocus());
}

bool FilterEditorVisual::eventFilter(QObject *watched, QEvent *event)
{
    if (m_valueField && watched == m_valueField->editor()) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // After the press that moved the focus has been handled, so a press on a
            // suggestion can take the focus back first.
            QPointer<FilterEditorVisual> self = this;
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self)
                        self->refreshList();
                },
                Qt::QueuedConnection);
        }
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Repeats of a held key pass on to the field, so holding Enter does not create one
            // filter after another and holding Down moves the highlight a single step.
            if (key->isAutoRepeat())
                return false;
            const int count = int(m_suggestions.shown.size());
            if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
                // With no list on screen the arrows keep their usual work of moving the text
                // cursor.
                if (count == 0 || !m_list->isShown())
                    return false;
                m_highlight = key->key() == Qt::Key_Down ? visualHighlightDown(m_highlight, count)
                                                         : visualHighlightUp(m_highlight, count);
                refreshList();
                return true;
            }
            if (isEnter(key->key())) {
                // Enter takes the highlighted suggestion if the list is showing one, and otherwise
                // tries to create the filter. Either way the key is consumed, so it adds no line
                // break to the value.
                if (m_highlight >= 0 && m_highlight < count && m_list->isShown())
                    selectSuggestion(m_suggestions.shown[m_highlight]);
                else
                    validateAndCreateFilter();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

#include "moc_filter_editor_visual.cpp"
