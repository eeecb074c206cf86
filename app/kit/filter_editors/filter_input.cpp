/*
 * Edits a list of filters, shown as chips below either a text line or the visual form. Typed text
 * passes through onTextChanged, which picks the suggestions; Enter or the save button can send it
 * to addFilter, which appends a filter or, while m_editing is set, replaces the one being edited.
 * The visual form delivers its filters to handleVisualFilterCreated. Both routes end in
 * notifyChanged, which updates the chips and gives the owner the whole list. buildContent
 * recreates the controls on a mode switch or width change, so the state that must survive lives in
 * this class and not in the widgets.
 */
#include "kit/filter_editors/filter_input.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "kit/components/help/velmora_help_icon.h"
#include "kit/filter_editors/animated_presence.h"
#include "kit/filter_editors/dialogs/saved_filter_dialogs.h"
#include "kit/filter_editors/filter_editor_visual.h"
#include "kit/filter_editors/filter_input_rules.h"
#include "kit/filter_editors/filter_shown_words.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/filter_editors/filter_syntax.h"
#include "kit/filter_editors/velmora_filter_chip.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "models/widget_models/uuid_text.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

constexpr int kInputSpacingPx = 8;
// Used in the wide form only; the narrow form sets no width limit on the list.
constexpr int kSuggestionsMaxWidthPx = 400;
constexpr int kInputSuggestionsMaxHeightPx = 240;

bool isEnterKey(int key)
{
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

FilterInput::FilterInput(std::vector<VelmoraFilter> filters,
    std::function<void(const std::vector<VelmoraFilter> &)> onFiltersChanged,
    FilterEditorServices services, QWidget *parent)
    : QWidget(parent), m_filters(std::move(filters)),
      m_onFiltersChanged(std::move(onFiltersChanged)), m_services(std::move(services)),
      m_variables(allQueryableVariables()), m_valueRequests(new QObject(this))
{
    setObjectName(QStringLiteral("FilterInput"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kInputSpacingPx);
    m_chipArea = new QWidget(this);
    m_chipArea->setObjectName(QStringLiteral("filter_input_chips"));
    m_chipLayout = new WrapLayout(m_chipArea, kInputSpacingPx);
    column->addWidget(m_chipArea);
    // Formed anew whenever the window crosses the shell's width limit.
    m_mobile = isShellMobileSize(this);
    new KitFormFollower(
        this,
        [this](bool mobile) {
            m_mobile = mobile;
            buildContent();
        },
        KitFormFollower::Limit::shell850);
    buildContent();
    // refreshChips rather than notifyChanged: the owner is not called back for the list it has
    // just passed in.
    refreshChips();
}

FilterInput::~FilterInput()
{
    delete m_list;
}

// Replaces all controls above the chips with new ones for the current m_textMode and m_mobile.
// Typed text, suggestions, highlight and the filter being edited are members, so they carry over
// into the new widgets.
void FilterInput::buildContent()
{
    // Deleted at once, while the field it was created for stays alive until the event loop deletes
    // the old controls.
    delete m_list;
    if (m_controls) {
        // The mode switch that asked for this may still be reporting its click.
        m_controls->hide();
        // Hidden and taken out of the layout right away, so the old controls claim no space beside
        // the new ones while they wait for deletion.
        layout()->removeWidget(m_controls);
        m_controls->deleteLater();
    }
    // Each mode creates only its own widgets. The null checks in refreshControls, setFieldText and
    // editFilter rely on the others being null here, or they would reach into controls about to be
    // deleted.
    m_field = nullptr;
    m_saveButton = nullptr;
    m_savePresence = nullptr;
    m_menuButton = nullptr;
    m_help = nullptr;
    m_visual = nullptr;
    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("filter_input_controls"));
    auto *layout = new QVBoxLayout(m_controls);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kInputSpacingPx);
    // Index 0 keeps the controls above the chip area. The cast holds because the constructor
    // installs a QVBoxLayout; this-> is needed since the local variable hides the method.
    static_cast<QBoxLayout *>(this->layout())->insertWidget(0, m_controls);

    // Icon and tooltip name the mode a click leads to, not the present one. The button is created
    // here for both modes, and each build method places it in its own layout.
    m_modeSwitch = new VelmoraIconButton(
        m_textMode ? glyph::slidersHorizontal : glyph::type, [this] { toggleMode(); },
        m_textMode ? tx(l10n::pickerSwitchToVisualMode) : tx(l10n::pickerSwitchToTextMode), 16,
        m_controls);
    m_modeSwitch->setObjectName(QStringLiteral("filter_input_mode"));
    if (m_textMode)
        buildTextMode(layout);
    else
        buildVisualMode(layout);
    // Brings the save button and the suggestion list in line with text that was carried over.
    refreshControls();
}

// Builds the text line with its save button, help icon and suggestion list. The narrow form puts
// the mode switch and help above the field and the save button below it; the wide form uses one
// row and is the only one with the saved filters menu.
void FilterInput::buildTextMode(QBoxLayout *into)
{
    TextInputOptions o;
    o.label = tx(l10n::pickerFilter);
    o.hint = tx(l10n::pickerEnterFilter);
    // Infinity means no limit of its own: the narrow form's field may take the full width.
    o.width = m_mobile ? std::numeric_limits<double>::infinity() : 400.0;
    // In a narrow side panel the row's buttons keep their place and the field gives way.
    o.widthIsMaximum = true;
    o.heightPx = m_mobile ? 72 : 36;
    o.maxLines = m_mobile ? 6 : 2;
    o.onChanged = [this](const QString &text) { onTextChanged(text); };
    auto *box = new QWidget(m_controls);
    box->setObjectName(QStringLiteral("filter_input_box"));
    box->setMaximumHeight(m_mobile ? 120 : 240);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_field = new VelmoraDenseTextField(std::move(o), box);
    m_field->setObjectName(QStringLiteral("filter_input_field"));
    // m_text is the lasting copy of the line, so a rebuild for another width keeps what was typed.
    m_field->setText(m_text);
    // The inner editor receives the keys and focus events, so the filter sits there and not on the
    // field around it; eventFilter compares against the same object.
    m_field->editor()->installEventFilter(this);
    boxLayout->addWidget(m_field, 0, Qt::AlignLeft | Qt::AlignTop);

    m_saveButton = new VelmoraIconButton(
        glyph::check, [this] { selectText(); }, tx(l10n::pickerSaveFilter), 16);
    m_saveButton->setObjectName(QStringLiteral("filter_input_save"));
    // refreshControls shows or hides the button through this wrapper as the text becomes valid or
    // invalid.
    m_savePresence = new AnimatedPresence(m_saveButton, m_controls);
    m_help = new VelmoraHelpIcon(filterSyntaxHelpText(), m_controls);
    m_help->setObjectName(QStringLiteral("filter_input_help"));

    m_list = new FilterSuggestionList(m_field);
    m_list->setMaxSize(m_mobile ? std::nullopt : std::optional<int>(kSuggestionsMaxWidthPx),
        kInputSuggestionsMaxHeightPx);
    m_list->setOnChosen([this](int row) { chooseSuggestion(row); });

    if (m_mobile) {
        auto *top = new QHBoxLayout;
        top->setSpacing(kInputSpacingPx);
        top->addStretch(1);
        top->addWidget(m_modeSwitch);
        top->addWidget(m_help);
        into->addLayout(top);
        into->addWidget(box);
        auto *bottom = new QHBoxLayout;
        bottom->addStretch(1);
        bottom->addWidget(m_savePresence);
        into->addLayout(bottom);
        return;
    }
    m_menuButton = new VelmoraIconButton(
        glyph::ellipsisVertical, [this] { showFilterContextMenu(); }, tx(l10n::pickerSavedFilters),
        16, m_controls);
    m_menuButton->setObjectName(QStringLiteral("filter_input_menu"));
    auto *row = new QHBoxLayout;
    row->setSpacing(kInputSpacingPx);
    row->addWidget(m_modeSwitch, 0, Qt::AlignTop);
    row->addWidget(box, 1);
    row->addWidget(m_savePresence, 0, Qt::AlignTop);
    row->addWidget(m_menuButton, 0, Qt::AlignTop);
    row->addWidget(m_help, 0, Qt::AlignTop | Qt::AlignHCenter);
    into->addLayout(row);
}

// Passes m_editing to the new form, so switching modes or crossing the width limit during an edit
// opens the form with that filter.
void FilterInput::buildVisualMode(QBoxLayout *into)
{
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(m_modeSwitch);
    into->addLayout(top);
    m_visual
        = new FilterEditorVisual([this](const VelmoraFilter &f) { handleVisualFilterCreated(f); },
            m_editing, visualWidth(), m_services, m_controls);
    // Full width on mobile; on desktop no wider than its maximum.
    if (m_mobile)
        into->addWidget(m_visual);
    else
        into->addWidget(m_visual, 0, Qt::AlignLeft);
}

double FilterInput::visualWidth() const
{
    // A width of 0 would leave the form no room at all, hence the fallback.
    return width() > 0 ? double(width()) : 600.0;
}

// False in visual mode, where m_savePresence is null.
bool FilterInput::isSaveButtonPresent() const
{
    return m_savePresence && m_savePresence->isPresent();
}

// m_chips is a hash without a useful order, so the chips are listed by walking m_filters. Filters
// that share an id share one chip, which is returned once.
std::vector<VelmoraFilterChip *> FilterInput::chips() const
{
    std::vector<VelmoraFilterChip *> ordered;
    for (const VelmoraFilter &f : m_filters) {
        VelmoraFilterChip *chip = m_chips.value(f.id());
        if (chip && std::find(ordered.begin(), ordered.end(), chip) == ordered.end())
            ordered.push_back(chip);
    }
    return ordered;
}

// Switching to visual mode keeps m_editing, so an edit begun in the text line goes on in the form.
// The way back drops it, and the reset must come before buildContent, which copies m_text into the
// new field.
void FilterInput::toggleMode()
{
    m_textMode = !m_textMode;
    if (m_textMode) {
        // Back in text mode nothing is being edited and the line starts empty.
        m_editing.reset();
        m_text.clear();
        m_suggestions.clear();
        m_highlight = -1;
    }
    buildContent();
}

void FilterInput::onTextChanged(const QString &text)
{
    m_text = text;
    // The rows are about to change, so an old highlight would point at a different suggestion.
    m_highlight = -1;
    const TextSuggestionSource source = textSuggestionSource(text);
    switch (source.kind) {
    case TextSuggestionSource::Kind::metricNames:
        m_suggestions = shownSuggestions(metricNameSuggestions(text, m_variables));
        break;
    case TextSuggestionSource::Kind::operators:
        m_suggestions = shownSuggestions(operatorSuggestions());
        break;
    case TextSuggestionSource::Kind::values:
        // A stored answer for the same metric is used again; otherwise the list stays empty until
        // the lookup answers.
        if (source.metric == m_fetchedMetric && m_fetchedValues) {
            m_suggestions = shownSuggestions(*m_fetchedValues);
        } else {
            m_suggestions.clear();
            fetchValueSuggestions(source.metric);
        }
        break;
    case TextSuggestionSource::Kind::none:
        m_suggestions.clear();
        break;
    }
    refreshControls();
}

// m_fetchedMetric is the last metric asked for, and m_fetchedValues holds its answer once that is
// stored. Typing on in the same metric's value therefore starts no second lookup. Without a lookup
// service the list simply stays empty.
void FilterInput::fetchValueSuggestions(const QString &metric)
{
    if (metric == m_fetchedMetric && !m_fetchedValues)
        return; // already asked
    m_fetchedMetric = metric;
    m_fetchedValues.reset();
    if (!m_services.valueSuggestions)
        return;
    // The lookup and the metric are captured by value, so the background work does not touch this
    // widget's members.
    runInBackground(
        m_valueRequests, [lookup = m_services.valueSuggestions, metric] { return lookup(metric); },
        [this, metric](Result<QStringList> values) {
            // An answer for an older text or another metric is dropped.
            const TextSuggestionSource now = textSuggestionSource(m_text);
            if (metric != m_fetchedMetric || now.kind != TextSuggestionSource::Kind::values
                || now.metric != metric)
                return;
            // A failed lookup is stored as an empty list. It counts as answered, so each further
            // key press does not repeat it; another metric or clearField allows a new try.
            m_fetchedValues = values ? values.value() : QStringList();
            m_suggestions = shownSuggestions(*m_fetchedValues);
            m_highlight = -1;
            // The text has not changed, so the save button needs no update.
            refreshList();
        });
}

// Sets the line from code. onTextChanged is called directly, which keeps m_text and the
// suggestions right in visual mode too, where there is no field.
void FilterInput::setFieldText(const QString &text)
{
    if (m_field) {
        m_field->setText(text);
        // Puts the cursor at the end so that typing goes on after the inserted text.
        if (auto *plain = m_field->plainTextEdit())
            plain->moveCursor(QTextCursor::End);
    }
    onTextChanged(text);
}

void FilterInput::chooseSuggestion(int row)
{
    if (row < 0 || row >= m_suggestions.size())
        return;
    // The new text passes through onTextChanged, so suggestions for the next part of the line, if
    // there are any, follow at once.
    setFieldText(textAfterSuggestionTap(m_text, m_suggestions[row]));
    // refreshList wants the list only while the editor has the focus, so a choice made in the list
    // hands the focus back.
    if (m_field)
        m_field->editor()->setFocus(Qt::OtherFocusReason);
}

// enterAction decides from the text and the highlighted suggestion whether Enter adds the line,
// changes it or does nothing. A highlight outside the current suggestions counts as none.
void FilterInput::onEnterPressed()
{
    const std::optional<QString> highlighted
        = m_highlight >= 0 && m_highlight < m_suggestions.size()
        ? std::optional<QString>(m_suggestions[m_highlight])
        : std::nullopt;
    const EnterAction action = enterAction(m_text, highlighted);
    switch (action.kind) {
    case EnterAction::Kind::nothing:
        break;
    case EnterAction::Kind::add:
        addFilter(action.text);
        break;
    case EnterAction::Kind::setText:
        setFieldText(action.text);
        if (m_field)
            m_field->editor()->setFocus(Qt::OtherFocusReason);
        break;
    }
}

void FilterInput::selectText()
{
    addFilter(m_text);
}

void FilterInput::clearField()
{
    // Forgotten before the text is set, because onTextChanged consults these two. An answer still
    // on its way for the old metric no longer matches and is dropped.
    m_fetchedMetric.clear();
    m_fetchedValues.reset();
    setFieldText(QString());
}

void FilterInput::addFilter(const QString &line)
{
    // Enter and the save button both come here, so one check turns either of them into an update
    // while a filter is being edited.
    if (m_editing) {
        updateFilter(line);
        return;
    }
    // A line that does not parse changes nothing: the text stays in the field to be corrected.
    const std::optional<VelmoraFilter> filter = parseFilterLine(line);
    if (!filter)
        return;
    m_filters.push_back(understood(*filter));
    clearField();
    notifyChanged();
    // Without the focus the suggestion list is no longer wanted and closes.
    if (m_field)
        m_field->editor()->clearFocus();
}

VelmoraFilter FilterInput::understood(const VelmoraFilter &typed)
{
    FilterReading reading = readShownWords(typed);
    if (!reading.notUnderstood.isEmpty()) {
        // Kept as typed, so nothing is lost; the person is told which words were not read.
        const QString words = reading.notUnderstood.join(QStringLiteral(", "));
        // Both texts are passed as functions, and words is copied into its own, so it stays valid
        // however late the snackbar calls it.
        showVelmoraSnackbar(
            this, [] { return tx(l10n::pickerFilterNotUnderstood); },
            [words] { return tx(l10n::pickerFilterUnknownWords).arg(words); }, SnackbarType::error);
    }
    // Returned with unread words as well: they bring up a message but do not stop the filter from
    // being added or updated.
    return reading.filter;
}

void FilterInput::updateFilter(const QString &line)
{
    if (!m_editing)
        return;
    // Parsed with the id of the edited filter. The loop below finds its entry by that id, and
    // refreshChips can keep the same chip.
    const std::optional<VelmoraFilter> typed = parseFilterLine(line, m_editing->id());
    if (!typed)
        return;
    const VelmoraFilter filter = understood(*typed);
    for (VelmoraFilter &f : m_filters)
        if (f.id() == filter.id())
            f = filter;
    // Editing ends and the field is emptied before notifyChanged, so the owner's callback meets an
    // editor ready for a new filter.
    m_editing.reset();
    clearField();
    notifyChanged();
    if (m_field)
        m_field->editor()->clearFocus();
}

void FilterInput::editFilter(const VelmoraFilter &filter)
{
    // Set before the text: setFieldText leads to refreshControls, which reads m_editing to choose
    // between the save and update tooltips.
    m_editing = filter;
    if (m_textMode) {
        setFieldText(printFilterLine(filter));
        if (m_field)
            m_field->editor()->setFocus(Qt::OtherFocusReason);
    } else if (m_visual) {
        m_visual->setFilter(m_editing);
    }
    refreshControls();
}

// Ends the edit and empties the visual form, if there is one. The text line is left alone;
// removeFilter clears it in a separate step.
void FilterInput::endEditing()
{
    m_editing.reset();
    if (m_visual)
        m_visual->setFilter(std::nullopt);
}

void FilterInput::removeFilter(const QString &id)
{
    std::erase_if(m_filters, [&id](const VelmoraFilter &f) { return f.id() == id; });
    // Only removing the filter being edited clears the input. Text typed for something else
    // survives the removal of another chip.
    if (m_editing && m_editing->id() == id) {
        endEditing();
        clearField();
    }
    notifyChanged();
}

void FilterInput::handleVisualFilterCreated(const VelmoraFilter &filter)
{
    if (!m_editing) {
        m_filters.push_back(filter);
    } else {
        // Matched by the id in m_editing, so endEditing, which resets it, has to wait until after
        // the loop. It also empties the form, which keeps its contents after an edit.
        for (VelmoraFilter &f : m_filters)
            if (f.id() == m_editing->id())
                f = filter;
        endEditing();
    }
    notifyChanged();
}

// The owner is called last and so finds chips and controls that already match the list it
// receives.
void FilterInput::notifyChanged()
{
    refreshChips();
    refreshControls();
    if (m_onFiltersChanged)
        m_onFiltersChanged(m_filters);
}

void FilterInput::showFilterContextMenu()
{
    std::vector<VelmoraMenuItem> items;
    VelmoraMenuItem save;
    save.icon = glyph::bookmarkPlus;
    save.label = tx(l10n::pickerSaveAsNamedFilter);
    // The menu may still be open when this editor is destroyed, hence the guarded pointer in both
    // actions.
    save.onTap = [self = QPointer<FilterInput>(this)] {
        if (self)
            self->saveCurrentFilterAsSavedFilter();
    };
    VelmoraMenuItem show;
    show.icon = glyph::list;
    show.label = tx(l10n::pickerShowSavedFilters);
    show.onTap = [self = QPointer<FilterInput>(this)] {
        if (self)
            self->showSavedFilters();
    };
    items.push_back(std::move(save));
    items.push_back(std::move(show));
    // At the editor's right edge, spanning its height.
    const QPoint topRight = mapTo(window(), QPoint(width(), 0));
    // The anchor is a rectangle in window coordinates, zero pixels wide and as high as the editor.
    showVelmoraContextMenu(
        this, std::move(items), QRect(topRight, QSize(0, height())), [](VoidResult) {},
        std::nullopt, true);
}

void FilterInput::saveCurrentFilterAsSavedFilter()
{
    // Saves the whole chip list under one name; text still in the field is not part of it.
    VelmoraFilterSaveDialog::show(this, m_filters, m_services, {});
}

void FilterInput::showSavedFilters()
{
    SavedFilterListDialog::show(this, m_services,
        [self = QPointer<FilterInput>(this)](std::optional<SavedVelmoraFilter> saved) {
            // No choice leaves the list as it is, and the owner is not told. A chosen saved filter
            // is appended to the present filters and does not replace them.
            if (!self || !saved)
                return;
            // Fresh ids: the same saved list added twice must not give two chips one key.
            for (const VelmoraFilter &f : saved->filters())
                self->m_filters.push_back(f.copyWith({.id = newUuidV1()}));
            self->notifyChanged();
        });
}

void FilterInput::refreshControls()
{
    // Null in visual mode, where only refreshList is left to run. In text mode the button is
    // present just while the line is a valid filter.
    if (m_savePresence) {
        m_savePresence->setPresent(isValidFilter(m_text));
        m_saveButton->setTooltipText(
            m_editing ? tx(l10n::pickerUpdateFilter) : tx(l10n::pickerSaveFilter));
    }
    refreshList();
}

void FilterInput::refreshList()
{
    if (!m_list)
        return;
    // A mere highlight move does not refill the list. The highlight follows the suggestions
    // because it is a row number in the new ones.
    if (m_list->suggestions() != m_suggestions)
        m_list->setSuggestions(m_suggestions);
    m_list->setHighlight(m_highlight);
    m_list->setWanted(m_field && m_field->editor()->hasFocus());
}

// Matches the chips to m_filters by id and reuses those that still apply. With chips A, B, C and
// filters A, C, D, the chips A and C are taken out of m_chips, D is created, and B is left behind
// in m_chips and deleted.
void FilterInput::refreshChips()
{
    QHash<QString, VelmoraFilterChip *> kept;
    // Deletes the layout items only; the chip widgets live on and are added again below in the
    // order of m_filters.
    while (QLayoutItem *item = m_chipLayout->takeAt(0))
        delete item;
    for (const VelmoraFilter &filter : m_filters) {
        // One chip per id: a second filter with the same id gets none.
        if (kept.contains(filter.id()))
            continue;
        VelmoraFilterChip *chip = m_chips.take(filter.id());
        if (chip) {
            chip->setFilter(filter);
        } else {
            // Copied for the callbacks, which run long after the loop's reference is gone.
            const QString id = filter.id();
            QPointer<FilterInput> self = this;
            chip = new VelmoraFilterChip(
                filter,
                [self, id] {
                    if (self)
                        self->removeFilter(id);
                },
                [self, id] {
                    if (!self)
                        return;
                    // Looks the filter up by id at the time of the click, since an update may have
                    // replaced it after the chip was made.
                    for (const VelmoraFilter &f : self->m_filters)
                        if (f.id() == id) {
                            self->editFilter(f);
                            return;
                        }
                },
                m_chipArea);
            // A child created after its parent is already visible stays hidden until it is shown.
            chip->show();
        }
        // The floor of 120 px keeps chips readable while the editor is very narrow or not yet laid
        // out.
        chip->setMaximumWidth(std::max(120, width()));
        kept.insert(filter.id(), chip);
        m_chipLayout->addWidget(chip);
    }
    // Chips of removed filters go after the current event (a chip may be reporting its removal).
    for (VelmoraFilterChip *gone : std::as_const(m_chips)) {
        gone->hide();
        gone->deleteLater();
    }
    // Done after the loop above, which relies on m_chips holding only the chips no filter has
    // claimed.
    m_chips = std::move(kept);
    // A hidden chip area also takes its spacing out of the column, so an empty list leaves no gap.
    m_chipArea->setVisible(!m_filters.empty());
    m_chipLayout->invalidate();
    updateGeometry();
}

bool FilterInput::eventFilter(QObject *watched, QEvent *event)
{
    if (m_field && watched == m_field->editor()) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            QPointer<FilterInput> self = this;
            // Queued because a filter runs before the editor itself handles the event; refreshList
            // asks for the focus once the change is complete.
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self)
                        self->refreshList();
                },
                Qt::QueuedConnection);
        }
        // Presses and their repeats; releases pass on.
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const int count = int(m_suggestions.size());
            if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
                // Up and Down are consumed even without suggestions, so they do not move the text
                // cursor in the field.
                if (count == 0)
                    return true;
                m_highlight = key->key() == Qt::Key_Down ? textHighlightDown(m_highlight, count)
                                                         : textHighlightUp(m_highlight, count);
                refreshList();
                return true;
            }
            if (isEnterKey(key->key())) {
                // Consumed whatever the action and whatever the modifiers, so Enter never puts a
                // line break into the field.
                onEnterPressed();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FilterInput::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A chip's height follows its width (a long label wraps), so the row is laid out anew.
    for (VelmoraFilterChip *chip : std::as_const(m_chips)) {
        chip->setMaximumWidth(std::max(120, width()));
        chip->updateGeometry();
    }
    m_chipLayout->invalidate();
    // Only a difference of at least one pixel is passed on. The narrow form is left out because
    // the layout already gives it the full width.
    if (m_visual && std::abs(m_visual->maximumWidth() - visualWidth()) >= 1 && !m_mobile)
        m_visual->setMaxWidth(visualWidth());
}

} // namespace velmora

#include "moc_filter_input.cpp"
