/*
 * Shows the limits of a graph variable as a wrapping row of controls or, in the narrow form, as a
 * button with a bottom sheet, and turns what the user does into new lists for the host. A change
 * copies m_limits, alters the copy and sends it through emitLimits; the display follows once the
 * host calls setLimits, which rebuilds the controls. Three things live here in between: typed
 * values waiting in m_edits, a picked colour held in m_beingEdited until a dialog is saved, and
 * the draft of the next limit.
 */
#include "kit/graph_editors/metric_list/graph_limit_editor.h"
#include "core/foundation/l10n/texts/graph_editor_texts.h"
#include "kit/graph_editors/metric_list/graph_limit_controls.h"

#include "kit/query_pickers/input/column_selector.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "models/widget_models/uuid_text.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

using namespace limit_controls;

// m_edits gets its timers from m_services, not from the services parameter, which has been moved
// from by then. This relies on m_services being declared before m_edits in the class.
GraphLimitEditor::GraphLimitEditor(std::vector<GraphLimit> limits, LimitsChanged onLimitsChanged,
    GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_limits(std::move(limits)), m_onLimitsChanged(std::move(onLimitsChanged)),
      m_services(std::move(services)), m_edits(m_services.timerFactory())
{
    setObjectName(QStringLiteral("graph_limit_editor"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // Crossing the width limit swaps the whole form, so the follower simply rebuilds; draft,
    // waiting texts and held colour are members and survive the swap.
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

bool GraphLimitEditor::isNarrowForm() const
{
    // The direct size check answers for as long as m_follower is still null, that is, until the
    // constructor has assigned it.
    return m_follower ? m_follower->isMobile() : isShellMobileSize(this);
}

void GraphLimitEditor::setLimits(std::vector<GraphLimit> limits)
{
    m_limits = std::move(limits);
    // The host may answer the destructor's last delivery at once; a rebuild then would create
    // child widgets in an editor that is being destroyed.
    if (m_closing)
        return;
    // A held colour outlives answers to other edits and is dropped only when its limit has left
    // the list.
    if (m_beingEdited && indexOfId(m_limits, m_beingEdited->id()) < 0)
        m_beingEdited.reset();
    rebuild();
}

// Leaves m_limits alone. The host may call setLimits from inside this callback and replace
// m_limits, so callers pass a list of their own, never m_limits itself, and must not rely on old
// positions or references afterwards.
void GraphLimitEditor::emitLimits(const std::vector<GraphLimit> &limits)
{
    if (m_onLimitsChanged)
        m_onLimitsChanged(limits);
}

// Ordinary typing changes just the draft and rebuilds nothing, which leaves the field being typed
// in untouched.
void GraphLimitEditor::setNewValueText(const QString &text)
{
    // Any change of the text clears "Required".
    if (m_draft.setValue(text)) {
        if (m_newField)
            m_newField->setErrorText({});
        refreshSheet();
    }
}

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
    // Read before take(), which changes the draft. An empty value yields no limit but needs a
    // rebuild to show "Required"; a non-empty text that is not a number yields no limit and no
    // rebuild, so it stays as typed.
    const bool required = m_draft.value.isEmpty();
    const auto limit = m_draft.take(QColor::fromRgba(0xFF000000u)); // the wide form resets to black
    if (limit) {
        std::vector<GraphLimit> out = m_limits;
        out.push_back(*limit);
        emitLimits(out);
    }
    // After a successful add the draft's type and colour have been reset, and this shows it even
    // if the host has not answered yet.
    if (limit || required)
        rebuild();
}

// The wait is tied to the limit's id rather than its position, because the list can change order
// before the timer fires; saving a colour, for one, moves a limit to the end.
void GraphLimitEditor::updateLimitValue(size_t position, const QString &text)
{
    if (position >= m_limits.size())
        return;
    m_edits.edit(m_limits[position].id(), text, [this](const QString &id) { applyValue(id); });
}

void GraphLimitEditor::applyValue(const QString &limitId)
{
    // Taking the text out first ends the wait whatever follows. If the text can't be parsed or the
    // limit is gone, nothing is sent, and the next rebuild shows the stored value again.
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

// Goes out at once, without the delay that values have. A text still waiting for the same limit is
// not lost: it stays in m_edits and is sent later on top of the new type.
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
    // Forgets the waiting text while the id can still be read from the list; after the erase this
    // position belongs to the next limit or to none.
    m_edits.forget(out[position].id());
    out.erase(out.begin() + long(position));
    emitLimits(out);
}

// Nothing is sent yet. Each pick starts again from the stored limit and replaces the previous one,
// so only the last colour is left to save; rgba() keeps its opacity.
void GraphLimitEditor::holdColor(size_t position, const QColor &color)
{
    if (position >= m_limits.size())
        return;
    m_beingEdited = m_limits[position].copyWith({.colorArgb = color.rgba()});
}

void GraphLimitEditor::saveLimitBeingEdited()
{
    if (!m_beingEdited)
        return;
    // Emptied before the host is called, so the same colour can't be saved twice. Saving without
    // having picked a colour ends above and sends nothing.
    const GraphLimit held = *std::exchange(m_beingEdited, std::nullopt);
    const int i = indexOfId(m_limits, held.id());
    if (i < 0)
        return;
    // Only the colour comes from the held copy. Value and type are taken from the current list, so
    // edits that arrived while the dialog was open are kept.
    const GraphLimit recoloured = m_limits[size_t(i)].copyWith({.colorArgb = held.colorArgb()});
    std::vector<GraphLimit> out;
    for (const GraphLimit &l : m_limits)
        if (l.id() != held.id())
            out.push_back(l);
    // The recoloured limit goes to the end: with a, b, c and a new colour for a, the host receives
    // b, c, a.
    out.push_back(recoloured);
    emitLimits(out);
}

void GraphLimitEditor::dropLimitBeingEdited()
{
    m_beingEdited.reset();
}

void GraphLimitEditor::openNewLimitColorDialog()
{
    // The dialog's callbacks may run after this editor is gone, so they hold a guarded pointer
    // instead of this. Picks go straight into the draft, which leaves nothing to do on closing.
    QPointer<GraphLimitEditor> self = this;
    showGraphColorDialog(this, m_draft.color,
        [self](const QColor &c) {
            if (self)
                self->setNewColor(c);
        },
        {});
}

void GraphLimitEditor::openLimitColorDialog(size_t position)
{
    if (position >= m_limits.size())
        return;
    QPointer<GraphLimitEditor> self = this;
    // Unlike the draft's colour, a pick here is only held, and closing the dialog decides between
    // sending it and dropping it.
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

void GraphLimitEditor::openEditDialog(size_t position)
{
    if (position >= m_limits.size())
        return;
    QPointer<GraphLimitEditor> self = this;
    // A copy, because m_limits can be replaced while the dialog is open and a reference into it
    // would dangle.
    const GraphLimit limit = m_limits[position];
    VelmoraDialogOptions options;
    options.title = tx(l10n::geEditVisualization);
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
        // Type and value changes go out as they are made; Save and Cancel decide only about the
        // colour.
        col->addWidget(makeTypeDropdown(
            limit.type(),
            [self, position](const LimitType &t) {
                if (self)
                    self->updateLimitType(position, t);
            },
            tx(l10n::geType), 200, box));
        auto *picker = new QColorDialog(box);
        // A QColorDialog is a window by default; this flag makes it an ordinary child inside the
        // box. It also needs Qt's own non-native dialog, and no buttons, since the surrounding
        // dialog brings Cancel and Save.
        picker->setWindowFlags(Qt::Widget);
        picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog
            | QColorDialog::ShowAlphaChannel);
        // Set before the signal is connected, so that the starting colour doesn't count as a pick.
        // Otherwise saving an untouched dialog would still send a list and move the limit to the
        // end.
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
        {VelmoraDialogAction<bool> {tx(l10n::geCancel), false, VelmoraDialogActionStyle::cancel},
            VelmoraDialogAction<bool> {tx(l10n::geSave), true, VelmoraDialogActionStyle::primary}},
        [self](std::optional<bool> saved) {
            if (!self)
                return;
            // Closing without a result counts as Cancel.
            if (saved.value_or(false))
                self->saveLimitBeingEdited();
            else
                self->dropLimitBeingEdited();
        });
}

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
    // Focus has to be read before the old content is hidden, since hiding a widget takes the focus
    // away from it.
    bool newFocused = m_newField && m_newField->editor() && m_newField->editor()->hasFocus();
    for (const auto &[id, f] : m_rowFields)
        if (f->editor() && f->editor()->hasFocus())
            focusedId = id;
    // These are plain pointers into the old content and must be cleared before it goes. In the
    // narrow form they stay empty.
    m_rowFields.clear();
    m_newField = nullptr;
    if (m_content) {
        m_content->hide();
        // A rebuild often starts in a callback of a control inside this content, for instance a
        // type dropdown whose change the host answers at once. Deleting later lets that callback
        // finish, and hiding keeps old and new controls from showing side by side.
        m_content->deleteLater();
        m_content = nullptr;
    }
    m_content = new QWidget(this);
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_content);
    if (isNarrowForm()) {
        const QString label = tx(l10n::geExtraVisualizationsLower).arg(m_limits.size());
        auto *button = new VelmoraOutlinedIconButton(
            glyph::plus, label, [this] { showMobileBottomSheet(); }, m_content);
        button->setObjectName(QStringLiteral("limit_sheet_button"));
        button->setTooltipText(label);
        col->addWidget(button, 0, Qt::AlignLeft);
        refreshSheet();
        return;
    }
    buildWide(col);
    // Matched by id, so the focus follows its limit to a new position, and goes nowhere if the
    // limit was removed.
    for (const auto &[id, f] : m_rowFields)
        if (id == focusedId && f->editor())
            f->editor()->setFocus();
    if (newFocused && m_newField && m_newField->editor())
        m_newField->editor()->setFocus();
}

void GraphLimitEditor::buildWide(QVBoxLayout *into)
{
    auto *flow = new QWidget(m_content);
    auto *wrap = new WrapLayout(flow, 8);
    // The callbacks capture the row's position. That holds because setLimits replaces the rows
    // together with the list.
    for (size_t i = 0; i < m_limits.size(); ++i) {
        const GraphLimit &l = m_limits[i];
        auto *row = new QWidget(flow);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        // A waiting text wins over the stored value. If 10 is stored, 12 was just typed and the
        // type changes before the delay ends, the rebuilt row still shows 12.
        const QString shown = m_edits.pendingText(l.id()).value_or(limitValueText(l.value()));
        auto *field = makeValueField(
            shown, [this, i](const QString &t) { updateLimitValue(i, t); }, row, 100);
        field->setObjectName(QStringLiteral("limit_value_field"));
        field->setMaximumWidth(100);
        m_rowFields.emplace_back(l.id(), field);
        h->addWidget(field);
        h->addWidget(makeTypeDropdown(
            l.type(), [this, i](const LimitType &t) { updateLimitType(i, t); },
            tx(l10n::geTypeLower), 120, row));
        h->addWidget(makeColorButton(
            QColor::fromRgba(l.colorArgb()), [this, i] { openLimitColorDialog(i); }, row));
        auto *remove = new VelmoraIconButton(
            glyph::trash2, [this, i] { removeLimit(i); }, tx(l10n::geRemoveVisualization), 16, row);
        remove->setObjectName(QStringLiteral("remove_limit"));
        h->addWidget(remove);
        wrap->addWidget(row);
    }
    auto *next = new QWidget(flow);
    auto *h = new QHBoxLayout(next);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    TextInputOptions o;
    o.label = tx(l10n::geValue);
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
    // With an error the focused border is red too, so clicking into the field doesn't hide the
    // mark.
    m_newField->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; font-size: 14px; }"
                       "QLineEdit:focus { border: 2px solid %2; }")
            .arg(outline.name(),
                !m_draft.error.isEmpty() ? outline.name() : QStringLiteral("#2196F3")));
    m_newField->setProperty("hasError", !m_draft.error.isEmpty());
    h->addWidget(m_newField);
    h->addWidget(makeTypeDropdown(
        m_draft.type, [this](const LimitType &t) { setNewType(t); }, tx(l10n::geType), 120, next));
    h->addWidget(makeColorButton(
        m_draft.color, [this] { openNewLimitColorDialog(); }, next));
    auto *add = new VelmoraIconButton(
        glyph::plus, [this] { addLimit(); }, tx(l10n::geAddVisualization), 16, next);
    add->setObjectName(QStringLiteral("add_limit"));
    h->addWidget(add);
    wrap->addWidget(next);
    into->addWidget(flow);
}

void GraphLimitEditor::showMobileBottomSheet()
{
    QPointer<GraphLimitEditor> self = this;
    VelmoraPageSheetOptions options;
    options.title = tx(l10n::geExtraVisualizations);
    options.initialHeightRatio = 0.9;
    options.maxHeightRatio = 0.9;
    VelmoraDialog::showPageSheet<bool>(
        this,
        [self](QWidget *parent, DialogCloser<bool>) -> QWidget * {
            if (!self)
                return nullptr;
            auto *host = new QWidget(parent);
            host->setObjectName(QStringLiteral("limit_sheet"));
            new QVBoxLayout(host);
            // The order matters: refreshSheet does nothing without m_sheetHost and fills the
            // layout that the host must already have.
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

// Swaps only what is inside the host, so an open sheet stays open while its limits or draft
// change; with no sheet open it does nothing.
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
    col->addWidget(makeSectionTitle(tx(l10n::geAddNewVisualization), box, false));
    auto *line = new QHBoxLayout();
    // Unlike the wide form, the sheet passes the error on as text for the field.
    auto *field = makeValueField(
        m_draft.value, [this](const QString &t) { setNewValueText(t); }, box, std::nullopt,
        m_draft.error);
    field->setObjectName(QStringLiteral("sheet_new_limit_value"));
    line->addWidget(field, 1);
    line->addWidget(makeTypeDropdown(
        m_draft.type, [this](const LimitType &t) { setNewType(t); }, tx(l10n::geType), 140, box));
    col->addLayout(line);
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(makeColorButton(
        m_draft.color, [this] { openNewLimitColorDialog(); }, box));
    auto *add = new VelmoraTextIconButton(
        glyph::plus, tx(l10n::geAddVisualization), [this] { addLimit(); }, box);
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
        // HexArgb keeps the opacity: 0x80FF0000 becomes #80ff0000, which Qt style sheets read as
        // half-transparent red.
        square->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                  .arg(QColor::fromRgba(l.colorArgb()).name(QColor::HexArgb)));
        h->addWidget(square);
        auto *texts = new QVBoxLayout();
        // Tiles show the stored value, so a number typed in the edit dialog appears here once its
        // delay has passed and the host has handed the list back.
        auto *title = new QLabel(tx(l10n::geLimitValueOf).arg(limitValueText(l.value())), tile);
        title->setObjectName(QStringLiteral("limit_tile_title"));
        texts->addWidget(title);
        texts->addWidget(new QLabel(tx(l10n::geLimitTypeOf).arg(limitTypeName(l.type())), tile));
        h->addLayout(texts, 1);
        h->addWidget(new VelmoraIconButton(
            glyph::pencil, [this, i] { openEditDialog(i); }, tx(l10n::geEdit), 16, tile));
        h->addWidget(new VelmoraIconButton(
            glyph::trash2, [this, i] { removeLimit(i); }, tx(l10n::geRemove), 16, tile));
        col->addWidget(tile);
    }
    // Takes up the spare height, so that a short list stays at the top of the sheet.
    col->addStretch(1);
    return box;
}

} // namespace velmora

#include "moc_graph_limit_editor.cpp"
