/*
 * Lets a user edit a graph's limits in two widgets: one switches between inline rows and a button
 * with a bottom sheet, the other lists rows that open in place. Neither changes its own list on an
 * edit: it copies the list, alters the copy and passes it to the host's callback, and the result
 * shows once setLimits stores a list and rebuilds. Typed values wait in LimitValueEdits, keyed by
 * limit id, until a debounce fires or the editor is destroyed. The limit being added lives in a
 * NewLimitDraft, which outlasts the widgets that show it. Row callbacks hold positions, so the
 * rows must be rebuilt whenever the list changes.
 */
#include "common_components/graph/graph_metric_list/graph_limit_editor.h"

#include "common_components/input/column_selector.h"
#include "ui_library/button/velmora_buttons.h"
#include "ui_library/common/models/uuid_text.h"
#include "ui_library/dialog/modal_style.h"
#include "ui_library/dialog/velmora_dialog.h"
#include "ui_library/dropdown/velmora_dropdown_button.h"
#include "ui_library/form/settings_forms.h"
#include "ui_library/icon/glyphs.h"
#include "ui_library/input/velmora_text_fields.h"
#include "ui_library/theme/theme_style.h"
#include "ui_library/utils/kit_form.h"
#include "ui_library/utils/width_classes.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Serves as both the dropdown's item label and the text on tiles and rows. Anything other than
// moreThan reads as "lessThan".
QString limitTypeName(const LimitType &t)
{
    return t == LimitType::moreThan ? QStringLiteral("moreThan") : QStringLiteral("lessThan");
}

// Choices of every type dropdown built here, in the order they are handed over.
const std::vector<LimitType> kLimitTypes {LimitType::moreThan, LimitType::lessThan};

VelmoraDropdownButton<LimitType> *makeTypeDropdown(std::optional<LimitType> value,
    std::function<void(const LimitType &)> onChanged, const QString &placeholder, double width,
    QWidget *parent)
{
    auto *d = new VelmoraDropdownButton<LimitType>(
        value, std::move(onChanged), kLimitTypes, placeholder, parent);
    d->setItemLabel(limitTypeName);
    d->setFieldWidth(width);
    return d;
}

// The colour is fixed when the button is built, so a changed colour shows only after the owner
// rebuilds its widgets.
VelmoraButton *makeColorButton(
    const QColor &color, std::function<void()> onPressed, QWidget *parent)
{
    auto *b = new VelmoraButton(QStringLiteral("Color"), std::move(onPressed), parent);
    b->setBackgroundColor(color);
    b->setObjectName(QStringLiteral("limit_color_button"));
    return b;
}

// Returns -1 when no limit has the id, so callers must test the result before casting it to
// size_t. With duplicate ids the first match wins.
int indexOfId(const std::vector<GraphLimit> &limits, const QString &id)
{
    for (size_t i = 0; i < limits.size(); ++i)
        if (limits[i].id() == id)
            return int(i);
    return -1;
}

VelmoraDenseTextField *makeValueField(const QString &text,
    std::function<void(const QString &)> onChanged, QWidget *parent,
    std::optional<double> width = std::nullopt, const QString &error = {})
{
    TextInputOptions o;
    o.label = QStringLiteral("Value");
    o.onChanged = std::move(onChanged);
    o.width = width;
    o.errorText = error;
    auto *f = new VelmoraDenseTextField(o, parent);
    f->setText(text);
    // The hint only asks an on-screen keyboard for a numeric layout. It does not validate, so
    // other characters can still arrive and the text must go through parseLimitValue.
    if (f->lineEdit())
        f->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return f;
}

} // namespace

// ---- LimitValueEdits ----

void LimitValueEdits::edit(
    const QString &limitId, const QString &text, std::function<void(const QString &)> apply)
{
    // The text is stored apart from the delayed call, which carries only the id. When the call
    // runs, it therefore picks up the newest text through take().
    m_texts[limitId] = text;
    // One debouncer per limit, created on first use and then reused, so typing in one field does
    // not disturb an edit waiting in another.
    auto &d = m_debouncers[limitId];
    if (!d)
        d = std::make_unique<Debouncer>(m_timers());
    d->run([apply = std::move(apply), limitId] { apply(limitId); });
}

// Lets a rebuilt field show what was typed instead of the stored value while the edit still waits.
std::optional<QString> LimitValueEdits::pendingText(const QString &limitId) const
{
    auto it = m_texts.find(limitId);
    return it == m_texts.end() ? std::nullopt : std::optional<QString>(it->second);
}

bool LimitValueEdits::hasPending() const
{
    return !m_texts.empty();
}

// Removes the text as it hands it over, so an edit is applied once. A second call for the same id
// gives nullopt until edit() is called again.
std::optional<QString> LimitValueEdits::take(const QString &limitId)
{
    auto it = m_texts.find(limitId);
    if (it == m_texts.end())
        return std::nullopt;
    QString t = it->second;
    m_texts.erase(it);
    return t;
}

// Applies all waiting texts to a copy of the list in one go. With A=5 and B=7, waiting text "9"
// for A and unparsable text for B, the result is A=9 and B=7. Returns nullopt if no text could be
// applied, so the caller can skip notifying the host.
std::optional<std::vector<GraphLimit>> LimitValueEdits::takeAll(
    const std::vector<GraphLimit> &limits)
{
    // Cancel first, so that no delayed call is left to run for an edit that is handled here.
    for (auto &[id, d] : m_debouncers)
        d->cancel();
    std::vector<GraphLimit> out = limits;
    bool changed = false;
    for (const auto &[id, text] : m_texts) {
        const int i = indexOfId(out, id);
        const auto value = parseLimitValue(text);
        // Text for a limit no longer in the list, or text that does not parse, is skipped here and
        // then discarded by the clear below.
        if (i < 0 || !value)
            continue;
        out[size_t(i)] = out[size_t(i)].copyWith({.value = *value});
        changed = true;
    }
    m_texts.clear();
    return changed ? std::optional(out) : std::nullopt;
}

// Drops both halves of a waiting edit, the text and the delayed call. The debouncer itself stays
// in the map and can be used again.
void LimitValueEdits::forget(const QString &limitId)
{
    m_texts.erase(limitId);
    if (auto it = m_debouncers.find(limitId); it != m_debouncers.end())
        it->second->cancel();
}

// ---- GraphLimitEditor ----

bool NewLimitDraft::setValue(const QString &text)
{
    value = text;
    if (error.isEmpty())
        return false;
    error.clear();
    return true;
}

// Turns the draft into a limit with a fresh id and resets the draft for the next one. Empty text
// sets the error; text that does not parse returns nullopt and leaves the draft, including its
// text, as it was.
std::optional<GraphLimit> NewLimitDraft::take(QColor colorAfter)
{
    if (value.isEmpty()) {
        error = QStringLiteral("Required");
        return std::nullopt;
    }
    const auto parsed = parseLimitValue(value);
    if (!parsed)
        return std::nullopt;
    GraphLimit limit(newUuidV4(), *parsed, color.rgba(), type);
    value.clear();
    error.clear();
    type = LimitType::lessThan;
    color = colorAfter;
    return limit;
}

// m_edits is built from m_services, and members are initialised in declaration order, so
// m_services must stay declared before m_edits. The services parameter has already been moved from
// at that point.
GraphLimitEditor::GraphLimitEditor(std::vector<GraphLimit> limits, LimitsChanged onLimitsChanged,
    GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_limits(std::move(limits)), m_onLimitsChanged(std::move(onLimitsChanged)),
      m_services(std::move(services)), m_edits(m_services.timerFactory())
{
    setObjectName(QStringLiteral("graph_limit_editor"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // Created before the first rebuild() so that isNarrowForm() can ask it. Later its callback
    // rebuilds the editor, which is how the layout switches form.
    m_follower = new KitFormFollower(
        this, [this](bool) { rebuild(); }, KitFormFollower::Limit::shell850);
    rebuild();
}

GraphLimitEditor::~GraphLimitEditor()
{
    // A value still waiting is delivered, not lost; the host's answer is only stored now.
    m_closing = true;
    if (auto pending = m_edits.takeAll(m_limits); pending && m_onLimitsChanged)
        m_onLimitsChanged(*pending);
}

// The follower decides once it exists; without one, the size check on this widget is used instead.
bool GraphLimitEditor::isNarrowForm() const
{
    return m_follower ? m_follower->isMobile() : isShellMobileSize(this);
}

void GraphLimitEditor::setLimits(std::vector<GraphLimit> limits)
{
    m_limits = std::move(limits);
    // During destruction the host may answer the final callback by calling this. The list is
    // stored, but building child widgets on an editor being torn down must not happen.
    if (m_closing)
        return;
    // A held colour survives a list change as long as its limit is still there; otherwise there is
    // nothing left to save it to.
    if (m_beingEdited && indexOfId(m_limits, m_beingEdited->id()) < 0)
        m_beingEdited.reset();
    rebuild();
}

// Callers pass a local copy, not m_limits, so the reference stays valid even if the host calls
// setLimits from inside the callback.
void GraphLimitEditor::emitLimits(const std::vector<GraphLimit> &limits)
{
    if (m_onLimitsChanged)
        m_onLimitsChanged(limits);
}

// While no error is showing, typing only updates the draft, so the field under the cursor is not
// replaced at each keystroke.
void GraphLimitEditor::setNewValueText(const QString &text)
{
    // Any change of the text clears "Required".
    if (m_draft.setValue(text)) {
        if (m_newField)
            m_newField->setErrorText({});
        refreshSheet();
    }
}

// The rebuild also refreshes an open sheet when the form is narrow, so the new type shows in
// either form.
void GraphLimitEditor::setNewType(LimitType type)
{
    m_draft.type = type;
    rebuild();
}

void GraphLimitEditor::setNewColor(const QColor &color)
{
    m_draft.color = color;
    rebuild();
}

void GraphLimitEditor::addLimit()
{
    // Read before take(), which empties the value on success.
    const bool required = m_draft.value.isEmpty();
    const auto limit = m_draft.take(QColor::fromRgba(0xFF000000u)); // the wide form resets to black
    if (limit) {
        std::vector<GraphLimit> out = m_limits;
        out.push_back(*limit);
        // The draft is already reset here, so if the host calls setLimits straight away, that
        // rebuild shows an empty field.
        emitLimits(out);
    }
    // Rebuild for a reset draft or a new "Required" error. Text that failed to parse changed
    // nothing, so the field is left alone.
    if (limit || required)
        rebuild();
}

void GraphLimitEditor::updateLimitValue(size_t position, const QString &text)
{
    if (position >= m_limits.size())
        return;
    // The position is turned into an id now, because the list may have been reordered or shortened
    // by the time the debounce fires.
    m_edits.edit(m_limits[position].id(), text, [this](const QString &id) { applyValue(id); });
}

// Runs after the debounce. The text is taken before it is parsed, so unparsable input is dropped
// and the next rebuild shows the stored value again. The limit is looked up afresh in the current
// list, so changes made in the meantime are kept.
void GraphLimitEditor::applyValue(const QString &limitId)
{
    const auto text = m_edits.take(limitId);
    if (!text)
        return;
    const auto value = parseLimitValue(*text);
    const int i = indexOfId(m_limits, limitId);
    if (!value || i < 0)
        return;
    std::vector<GraphLimit> out = m_limits;
    out[size_t(i)] = out[size_t(i)].copyWith({.value = *value});
    emitLimits(out);
}

// Goes out at once, without a debounce. A value still waiting for the same limit is not included;
// it follows in its own callback.
void GraphLimitEditor::updateLimitType(size_t position, LimitType type)
{
    if (position >= m_limits.size())
        return;
    std::vector<GraphLimit> out = m_limits;
    out[position] = out[position].copyWith({.type = type});
    emitLimits(out);
}

void GraphLimitEditor::removeLimit(size_t position)
{
    if (position >= m_limits.size())
        return;
    std::vector<GraphLimit> out = m_limits;
    // Forget the waiting text before notifying the host, so the delayed call cannot run for a
    // removed limit.
    m_edits.forget(out[position].id());
    out.erase(out.begin() + long(position));
    emitLimits(out);
}

// Keeps the picked colour aside without telling the host. Each pick replaces the one before, so
// only the last is there to save.
void GraphLimitEditor::holdColor(size_t position, const QColor &color)
{
    if (position >= m_limits.size())
        return;
    m_beingEdited = m_limits[position].copyWith({.colorArgb = color.rgba()});
}

// Sends the held colour to the host and moves the limit to the end of the list: recolouring A in
// [A, B, C] gives [B, C, A]. If no colour was picked, nothing is sent.
void GraphLimitEditor::saveLimitBeingEdited()
{
    if (!m_beingEdited)
        return;
    // Emptied before the callback runs, so a setLimits call from the host finds no colour still
    // held.
    const GraphLimit held = *std::exchange(m_beingEdited, std::nullopt);
    const int i = indexOfId(m_limits, held.id());
    if (i < 0)
        return;
    // Only the colour comes from the held copy. Value and type are read from the current list, so
    // edits made while the dialog was open are not undone.
    const GraphLimit recoloured = m_limits[size_t(i)].copyWith({.colorArgb = held.colorArgb()});
    std::vector<GraphLimit> out;
    for (const GraphLimit &l : m_limits)
        if (l.id() != held.id())
            out.push_back(l);
    out.push_back(recoloured);
    emitLimits(out);
}

void GraphLimitEditor::dropLimitBeingEdited()
{
    m_beingEdited.reset();
}

void GraphLimitEditor::openNewLimitColorDialog()
{
    // The guarded pointer turns null when the editor is destroyed, so a callback that arrives
    // later does nothing.
    QPointer<GraphLimitEditor> self = this;
    showGraphColorDialog(this, m_draft.color,
        [self](const QColor &c) {
            if (self)
                self->setNewColor(c);
        },
        {});
}

// Unlike the draft's colour, which is applied on each pick, a colour for an existing limit is held
// until the dialog reports whether it was saved.
void GraphLimitEditor::openLimitColorDialog(size_t position)
{
    if (position >= m_limits.size())
        return;
    QPointer<GraphLimitEditor> self = this;
    showGraphColorDialog(
        this, QColor::fromRgba(m_limits[position].colorArgb()),
        [self, position](const QColor &c) {
            if (self)
                self->holdColor(position, c);
        },
        [self](bool saved) {
            if (!self)
                return;
            if (saved)
                self->saveLimitBeingEdited();
            else
                self->dropLimitBeingEdited();
        });
}

// Value and type edits reach the host while the dialog is open, the value after its debounce. Only
// the colour waits for the Save button.
void GraphLimitEditor::openEditDialog(size_t position)
{
    if (position >= m_limits.size())
        return;
    QPointer<GraphLimitEditor> self = this;
    // A copy, because the content builder may run after m_limits has been replaced and a reference
    // into it would dangle.
    const GraphLimit limit = m_limits[position];
    VelmoraDialogOptions options;
    options.title = QStringLiteral("Edit Visualization");
    auto content = [self, limit, position](QWidget *parent, DialogCloser<bool>) -> QWidget * {
        auto *box = new QWidget(parent);
        auto *col = new QVBoxLayout(box);
        col->addWidget(makeValueField(
            limitValueText(limit.value()),
            [self, position](const QString &t) {
                if (self)
                    self->updateLimitValue(position, t);
            },
            box));
        col->addWidget(makeTypeDropdown(
            limit.type(),
            [self, position](const LimitType &t) {
                if (self)
                    self->updateLimitType(position, t);
            },
            QStringLiteral("Type"), 200, box));
        auto *picker = new QColorDialog(box);
        // QColorDialog is a window by default; these flags embed it as an ordinary child. It also
        // needs Qt's own dialog, as a native one cannot be embedded, and no buttons, as the
        // surrounding dialog supplies them.
        picker->setWindowFlags(Qt::Widget);
        picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog
            | QColorDialog::ShowAlphaChannel);
        // Set before the signal is connected, so the starting colour does not count as a pick and
        // Save without touching the picker holds no colour.
        picker->setCurrentColor(QColor::fromRgba(limit.colorArgb()));
        QObject::connect(
            picker, &QColorDialog::currentColorChanged, box, [self, position](const QColor &c) {
                if (self)
                    self->holdColor(position, c);
            });
        col->addWidget(picker);
        return box;
    };
    VelmoraDialog::show<bool>(this, content, options,
        {VelmoraDialogAction<bool> {
             QStringLiteral("Cancel"), false, VelmoraDialogActionStyle::cancel},
            VelmoraDialogAction<bool> {
                QStringLiteral("Save"), true, VelmoraDialogActionStyle::primary}},
        [self](std::optional<bool> saved) {
            if (!self)
                return;
            // A dialog closed without a choice gives an empty optional and is treated like Cancel.
            if (saved.value_or(false))
                self->saveLimitBeingEdited();
            else
                self->dropLimitBeingEdited();
        });
}

// Fields in list order; empty in the narrow form, which has no inline rows. The pointers are good
// only until the next rebuild().
std::vector<VelmoraDenseTextField *> GraphLimitEditor::rowValueFields() const
{
    std::vector<VelmoraDenseTextField *> out;
    for (const auto &[id, f] : m_rowFields)
        out.push_back(f);
    return out;
}

void GraphLimitEditor::rebuild()
{
    // Keep typing where it was: the field of the limit being typed in keeps the focus.
    QString focusedId;
    bool newFocused = m_newField && m_newField->editor() && m_newField->editor()->hasFocus();
    for (const auto &[id, f] : m_rowFields)
        if (f->editor() && f->editor()->hasFocus())
            focusedId = id;
    // Forget the field pointers before their widgets go, since they belong to the content removed
    // below.
    m_rowFields.clear();
    m_newField = nullptr;
    if (m_content) {
        m_content->hide();
        // A rebuild is often started by a control inside this content, so deleting it at once
        // would destroy the sender during its own callback. Hiding it keeps it off screen until
        // the event loop deletes it.
        m_content->deleteLater();
        m_content = nullptr;
    }
    m_content = new QWidget(this);
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_content);
    if (isNarrowForm()) {
        const QString label = QStringLiteral("Extra visualizations (%1)").arg(m_limits.size());
        auto *button = new VelmoraOutlinedIconButton(
            glyph::plus, label, [this] { showMobileBottomSheet(); }, m_content);
        button->setObjectName(QStringLiteral("limit_sheet_button"));
        button->setTooltipText(label);
        col->addWidget(button, 0, Qt::AlignLeft);
        // In the narrow form the limits themselves are shown in the sheet, so an open one has to
        // follow the change too.
        refreshSheet();
        return;
    }
    buildWide(col);
    for (const auto &[id, f] : m_rowFields)
        if (id == focusedId && f->editor())
            f->editor()->setFocus();
    if (newFocused && m_newField && m_newField->editor())
        m_newField->editor()->setFocus();
}

// Lays out one row per limit, then a last row for the draft. The lambdas capture the index rather
// than the reference l, which would dangle once m_limits is replaced.
void GraphLimitEditor::buildWide(QVBoxLayout *into)
{
    auto *flow = new QWidget(m_content);
    auto *wrap = new WrapLayout(flow, 8);
    for (size_t i = 0; i < m_limits.size(); ++i) {
        const GraphLimit &l = m_limits[i];
        auto *row = new QWidget(flow);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        // Waiting text wins over the stored value. If 5 is stored and "12" is typed, a rebuild
        // caused by another row still shows "12".
        const QString shown = m_edits.pendingText(l.id()).value_or(limitValueText(l.value()));
        auto *field = makeValueField(
            shown, [this, i](const QString &t) { updateLimitValue(i, t); }, row, 100);
        field->setObjectName(QStringLiteral("limit_value_field"));
        field->setMaximumWidth(100);
        m_rowFields.emplace_back(l.id(), field);
        h->addWidget(field);
        h->addWidget(makeTypeDropdown(
            l.type(), [this, i](const LimitType &t) { updateLimitType(i, t); },
            QStringLiteral("type"), 120, row));
        h->addWidget(makeColorButton(
            QColor::fromRgba(l.colorArgb()), [this, i] { openLimitColorDialog(i); }, row));
        auto *remove = new VelmoraIconButton(
            glyph::trash2, [this, i] { removeLimit(i); }, QStringLiteral("Remove visualization"),
            16, row);
        remove->setObjectName(QStringLiteral("remove_limit"));
        h->addWidget(remove);
        wrap->addWidget(row);
    }
    auto *next = new QWidget(flow);
    auto *h = new QHBoxLayout(next);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    TextInputOptions o;
    o.label = QStringLiteral("Value");
    o.width = 80;
    o.heightPx = 32;
    o.onChanged = [this](const QString &t) { setNewValueText(t); };
    m_newField = new VelmoraDenseTextField(o, next);
    m_newField->setObjectName(QStringLiteral("new_limit_value"));
    m_newField->setMaximumWidth(100);
    m_newField->setText(m_draft.value);
    // The red outline is the only sign of the error here; no message text.
    const QColor outline
        = !m_draft.error.isEmpty() ? QColor(0xE5, 0x39, 0x35) : QColor::fromRgba(0xFFBDBDBDu);
    // The focus rule has its own border colour, so it must turn red as well; otherwise focusing
    // the field would hide the error behind the blue border.
    m_newField->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; font-size: 14px; }"
                       "QLineEdit:focus { border: 2px solid %2; }")
            .arg(outline.name(),
                !m_draft.error.isEmpty() ? outline.name() : QStringLiteral("#2196F3")));
    m_newField->setProperty("hasError", !m_draft.error.isEmpty());
    h->addWidget(m_newField);
    h->addWidget(makeTypeDropdown(
        m_draft.type, [this](const LimitType &t) { setNewType(t); }, QStringLiteral("Type"), 120,
        next));
    h->addWidget(makeColorButton(
        m_draft.color, [this] { openNewLimitColorDialog(); }, next));
    auto *add = new VelmoraIconButton(
        glyph::plus, [this] { addLimit(); }, QStringLiteral("Add Visualization"), 16, next);
    add->setObjectName(QStringLiteral("add_limit"));
    h->addWidget(add);
    wrap->addWidget(next);
    into->addWidget(flow);
}

// The sheet's content is built by refreshSheet(), so opening it and updating it share one path.
// m_sheetHost marks the sheet as open and is reset when it closes.
void GraphLimitEditor::showMobileBottomSheet()
{
    QPointer<GraphLimitEditor> self = this;
    VelmoraPageSheetOptions options;
    options.title = QStringLiteral("Extra Visualizations");
    options.initialHeightRatio = 0.9;
    options.maxHeightRatio = 0.9;
    VelmoraDialog::showPageSheet<bool>(
        this,
        [self](QWidget *parent, DialogCloser<bool>) -> QWidget * {
            if (!self)
                return nullptr;
            auto *host = new QWidget(parent);
            host->setObjectName(QStringLiteral("limit_sheet"));
            // The layout is installed on host by its constructor and must exist before
            // refreshSheet(), which reads host->layout().
            new QVBoxLayout(host);
            self->m_sheetHost = host;
            self->refreshSheet();
            return host;
        },
        options,
        [self](std::optional<bool>) {
            if (self)
                self->m_sheetHost = nullptr;
        });
}

// Does nothing unless a sheet is open. Otherwise it replaces the whole content from the current
// list and draft.
void GraphLimitEditor::refreshSheet()
{
    if (!m_sheetHost)
        return;
    clearLayout(m_sheetHost->layout());
    m_sheetHost->layout()->addWidget(buildSheetContent(m_sheetHost));
}

QWidget *GraphLimitEditor::buildSheetContent(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->addWidget(makeSectionTitle(QStringLiteral("Add New Visualization"), box, false));
    auto *line = new QHBoxLayout();
    // This field is not kept in m_newField, so setNewValueText() clears its error by refreshing
    // the sheet.
    auto *field = makeValueField(
        m_draft.value, [this](const QString &t) { setNewValueText(t); }, box, std::nullopt,
        m_draft.error);
    field->setObjectName(QStringLiteral("sheet_new_limit_value"));
    line->addWidget(field, 1);
    line->addWidget(makeTypeDropdown(
        m_draft.type, [this](const LimitType &t) { setNewType(t); }, QStringLiteral("Type"), 140,
        box));
    col->addLayout(line);
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(makeColorButton(
        m_draft.color, [this] { openNewLimitColorDialog(); }, box));
    auto *add = new VelmoraTextIconButton(
        glyph::plus, QStringLiteral("Add Visualization"), [this] { addLimit(); }, box);
    add->setObjectName(QStringLiteral("sheet_add_limit"));
    buttons->addWidget(add);
    col->addLayout(buttons);
    for (size_t i = 0; i < m_limits.size(); ++i) {
        const GraphLimit &l = m_limits[i];
        auto *tile = new QWidget(box);
        tile->setObjectName(QStringLiteral("limit_tile"));
        auto *h = new QHBoxLayout(tile);
        auto *square = new QWidget(tile);
        square->setFixedSize(24, 24);
        square->setAttribute(Qt::WA_StyledBackground);
        // HexArgb keeps the alpha: 0x80FF0000 becomes "#80ff0000", where the default format would
        // give an opaque "#ff0000".
        square->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                  .arg(QColor::fromRgba(l.colorArgb()).name(QColor::HexArgb)));
        h->addWidget(square);
        auto *texts = new QVBoxLayout();
        auto *title = new QLabel(QStringLiteral("Value: ") + limitValueText(l.value()), tile);
        title->setObjectName(QStringLiteral("limit_tile_title"));
        texts->addWidget(title);
        texts->addWidget(new QLabel(QStringLiteral("Type: ") + limitTypeName(l.type()), tile));
        h->addLayout(texts, 1);
        h->addWidget(new VelmoraIconButton(
            glyph::pencil, [this, i] { openEditDialog(i); }, QStringLiteral("Edit"), 16, tile));
        h->addWidget(new VelmoraIconButton(
            glyph::trash2, [this, i] { removeLimit(i); }, QStringLiteral("Remove"), 16, tile));
        col->addWidget(tile);
    }
    col->addStretch(1);
    return box;
}

// ---- GraphLimitEditorMobile ----

GraphLimitEditorMobile::GraphLimitEditorMobile(std::vector<GraphLimit> limits,
    LimitsChanged onLimitsChanged, GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_limits(std::move(limits)), m_onLimitsChanged(std::move(onLimitsChanged)),
      m_services(std::move(services)), m_edits(m_services.timerFactory())
{
    setObjectName(QStringLiteral("graph_limit_editor_mobile"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// The final flush works on the last stored list. Text that does not parse, or whose limit has
// gone, is dropped.
GraphLimitEditorMobile::~GraphLimitEditorMobile()
{
    m_closing = true;
    if (auto pending = m_edits.takeAll(m_limits); pending && m_onLimitsChanged)
        m_onLimitsChanged(*pending);
}

void GraphLimitEditorMobile::setLimits(std::vector<GraphLimit> limits)
{
    m_limits = std::move(limits);
    if (m_closing)
        return;
    // Close the open row if its limit has left the list. The row is tracked by id, so it stays
    // open when its limit merely moves.
    if (m_openId && indexOfId(m_limits, *m_openId) < 0)
        m_openId.reset();
    rebuild();
}

// Text typed in a row, kept apart from the waiting edits: it remains after the debounce has
// applied the value, and it may be empty.
std::optional<QString> GraphLimitEditorMobile::rowText(const QString &limitId) const
{
    auto it = m_rowTexts.find(limitId);
    return it == m_rowTexts.end() ? std::nullopt : std::optional<QString>(it->second);
}

void GraphLimitEditorMobile::emitLimits(const std::vector<GraphLimit> &limits)
{
    if (m_onLimitsChanged)
        m_onLimitsChanged(limits);
}

void GraphLimitEditorMobile::setNewValueText(const QString &text)
{
    if (m_draft.setValue(text) && m_newField)
        m_newField->setErrorText({});
}

void GraphLimitEditorMobile::setNewType(LimitType type)
{
    m_draft.type = type;
    rebuild();
}

void GraphLimitEditorMobile::setNewColor(const QColor &color)
{
    m_draft.color = color;
    rebuild();
}

// Same sequence as in the other editor, but the draft's colour goes back to the default for new
// limits instead of black.
void GraphLimitEditorMobile::addLimit()
{
    const bool required = m_draft.value.isEmpty();
    const auto limit = m_draft.take(QColor::fromRgba(kNewLimitColorArgb));
    if (limit) {
        std::vector<GraphLimit> out = m_limits;
        out.push_back(*limit);
        emitLimits(out);
    }
    if (limit || required)
        rebuild();
}

// One row is open at a time. Closing a row drops its typed text, so it reopens with the stored
// value; a value already waiting in m_edits is not cancelled and still goes out.
void GraphLimitEditorMobile::toggleRow(size_t position)
{
    if (position >= m_limits.size())
        return;
    const QString id = m_limits[position].id();
    if (m_openId == id) {
        m_openId.reset();
        m_rowTexts.erase(id);
    } else {
        m_openId = id;
        // Opening B while A is open leaves A's text in the map, so going back to A shows what was
        // typed there. Only a row without text is filled from the stored value.
        if (!m_rowTexts.contains(id))
            m_rowTexts[id] = limitValueText(m_limits[position].value());
    }
    rebuild();
}

void GraphLimitEditorMobile::updateLimitValue(size_t position, const QString &text)
{
    if (position >= m_limits.size())
        return;
    const QString id = m_limits[position].id();
    m_rowTexts[id] = text;
    // The row remembers that it was emptied, so a rebuild does not put the old number back, but no
    // edit is queued for empty text.
    if (text.isEmpty())
        return;
    m_edits.edit(id, text, [this](const QString &limitId) { applyValue(limitId); });
}

// Input that fails to parse leaves the queue here but stays in m_rowTexts, so the open row keeps
// showing it.
void GraphLimitEditorMobile::applyValue(const QString &limitId)
{
    const auto text = m_edits.take(limitId);
    if (!text)
        return;
    const auto value = parseLimitValue(*text);
    const int i = indexOfId(m_limits, limitId);
    if (!value || i < 0)
        return;
    std::vector<GraphLimit> out = m_limits;
    out[size_t(i)] = out[size_t(i)].copyWith({.value = *value});
    emitLimits(out);
}

void GraphLimitEditorMobile::updateLimitType(size_t position, LimitType type)
{
    if (position >= m_limits.size())
        return;
    std::vector<GraphLimit> out = m_limits;
    out[position] = out[position].copyWith({.type = type});
    emitLimits(out);
}

// Sent to the host on each pick, with the limit keeping its place in the list.
void GraphLimitEditorMobile::updateLimitColor(size_t position, const QColor &color)
{
    if (position >= m_limits.size())
        return;
    std::vector<GraphLimit> out = m_limits;
    out[position] = out[position].copyWith({.colorArgb = color.rgba()});
    emitLimits(out);
}

void GraphLimitEditorMobile::removeLimit(size_t position)
{
    if (position >= m_limits.size())
        return;
    std::vector<GraphLimit> out = m_limits;
    // Copied before the erase, since the limit at this position is gone afterwards and the id is
    // still needed for the cleanup.
    const QString id = out[position].id();
    out.erase(out.begin() + long(position));
    m_edits.forget(id);
    m_rowTexts.erase(id);
    // All traces of the row are cleared before the host is told, because its answer may rebuild
    // the list straight away.
    if (m_openId == id)
        m_openId.reset();
    emitLimits(out);
}

void GraphLimitEditorMobile::openNewLimitColorDialog()
{
    QPointer<GraphLimitEditorMobile> self = this;
    showGraphColorDialog(this, m_draft.color,
        [self](const QColor &c) {
            if (self)
                self->setNewColor(c);
        },
        {});
}

void GraphLimitEditorMobile::openLimitColorDialog(size_t position)
{
    if (position >= m_limits.size())
        return;
    QPointer<GraphLimitEditorMobile> self = this;
    const QString id = m_limits[position].id();
    showGraphColorDialog(this, QColor::fromRgba(m_limits[position].colorArgb()),
        [self, id](const QColor &c) {
            // The limit is found by id: an earlier pick may have been stored meanwhile.
            if (!self)
                return;
            const int i = indexOfId(self->m_limits, id);
            if (i >= 0)
                self->updateLimitColor(size_t(i), c);
        },
        {});
}

// Rebuilds every row from the stored list, the open row and the draft. Whatever must survive a
// rebuild therefore has to be in a member, not in a widget.
void GraphLimitEditorMobile::rebuild()
{
    clearLayout(m_column);
    // The old fields go with the cleared layout, so both pointers are reset before new ones are
    // made. m_openField stays null when no row is open.
    m_newField = nullptr;
    m_openField = nullptr;
    for (size_t i = 0; i < m_limits.size(); ++i) {
        const GraphLimit &l = m_limits[i];
        const bool open = m_openId == l.id();
        auto *trailing = new QWidget(this);
        auto *h = new QHBoxLayout(trailing);
        h->setContentsMargins(0, 0, 0, 0);
        auto *dot = new QWidget(trailing);
        dot->setFixedSize(12, 12);
        dot->setAttribute(Qt::WA_StyledBackground);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                               .arg(QColor::fromRgba(l.colorArgb()).name(QColor::HexArgb)));
        h->addWidget(dot);
        h->addWidget(new QLabel(limitTypeName(l.type()), trailing));
        auto *edit = new VelmoraIconButton(
            open ? glyph::check : glyph::pencil, [this, i] { toggleRow(i); },
            QStringLiteral("Edit"), 16, trailing);
        edit->setObjectName(QStringLiteral("toggle_limit_row"));
        h->addWidget(edit);
        auto *remove = new VelmoraIconButton(
            glyph::trash2, [this, i] { removeLimit(i); }, QStringLiteral("Remove"), 16, trailing);
        remove->setObjectName(QStringLiteral("remove_limit"));
        h->addWidget(remove);
        // The title shows the stored value while the open field below shows the typed text, so the
        // two can differ until the host returns the new list.
        auto *title = new QLabel(limitValueText(l.value()), this);
        title->setObjectName(QStringLiteral("limit_row_title"));
        m_column->addWidget(new FormRow(title, nullptr, trailing, {}, this));
        if (open) {
            auto *field = makeValueField(
                rowText(l.id()).value_or(limitValueText(l.value())),
                [this, i](const QString &t) { updateLimitValue(i, t); }, this);
            field->setObjectName(QStringLiteral("limit_row_value"));
            m_openField = field;
            auto *type = makeTypeDropdown(
                l.type(), [this, i](const LimitType &t) { updateLimitType(i, t); },
                QStringLiteral("Type"), std::numeric_limits<double>::infinity(), this);
            auto *color = makeColorButton(
                QColor::fromRgba(l.colorArgb()), [this, i] { openLimitColorDialog(i); }, this);
            m_column->addWidget(new IosSettingsSection({}, {}, {field, type, color}, this));
        }
    }
    m_column->addSpacing(8);
    TextInputOptions o;
    o.label = QStringLiteral("Value");
    // The draft's error appears as text on the field here, so "Required" shows after the rebuild
    // in addLimit().
    o.errorText = m_draft.error;
    o.onChanged = [this](const QString &t) { setNewValueText(t); };
    m_newField = new VelmoraDenseTextField(o, this);
    m_newField->setObjectName(QStringLiteral("new_limit_value"));
    m_newField->setText(m_draft.value);
    auto *type = makeTypeDropdown(
        m_draft.type, [this](const LimitType &t) { setNewType(t); }, QStringLiteral("Type"),
        std::numeric_limits<double>::infinity(), this);
    auto *color = makeColorButton(
        m_draft.color, [this] { openNewLimitColorDialog(); }, this);
    auto *add = new VelmoraButton(
        QStringLiteral("Add Visualization"), [this] { addLimit(); }, this);
    add->setObjectName(QStringLiteral("add_limit"));
    m_column->addWidget(new IosSettingsSection(
        QStringLiteral("Add New Visualization"), {}, {m_newField, type, color, add}, this));
}

} // namespace velmora
