/*
 * Draws a graph's limits as one column: a row per limit, an editing section under the open row,
 * and a form for a new limit at the bottom. The edit handlers leave m_limits alone: they change a
 * copy and hand it to the host's callback, and the rows follow when setLimits() brings a list
 * back. Typed values go through m_edits first, which holds them by limit id until applyValue()
 * collects them. Since rebuild() replaces the widgets, the state that must outlast them (draft,
 * open id, row texts) is kept in members.
 */
#include "core/foundation/l10n/texts/graph_editor_texts.h"
#include "kit/graph_editors/metric_list/graph_limit_controls.h"
#include "kit/graph_editors/metric_list/graph_limit_editor.h"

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
#include "kit/ui_kit/utils/ui_language.h"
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

// Members are initialised in declaration order, so m_services has to be declared ahead of m_edits,
// which asks it for the timer factory. The services parameter itself has been moved from by then.
GraphLimitEditorMobile::GraphLimitEditorMobile(std::vector<GraphLimit> limits,
    LimitsChanged onLimitsChanged, GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_limits(std::move(limits)), m_onLimitsChanged(std::move(onLimitsChanged)),
      m_services(std::move(services)), m_edits(m_services.timerFactory())
{
    setObjectName(QStringLiteral("graph_limit_editor_mobile"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // Built anew in the language chosen; the texts typed are kept in the draft and the rows.
    onUiLanguageChange(this, [this] {
        if (!m_closing)
            rebuild();
    });
}

GraphLimitEditorMobile::~GraphLimitEditorMobile()
{
    // Set before the flush: a host that answers the callback with setLimits() then has its list
    // stored without a rebuild of a widget that is being destroyed.
    m_closing = true;
    // Text still waiting for its delay is merged into the limits and reported here, or it would be
    // lost with the widget. takeAll() gives nothing when no limit changed, and the host is then
    // not called.
    if (auto pending = m_edits.takeAll(m_limits); pending && m_onLimitsChanged)
        m_onLimitsChanged(*pending);
}

void GraphLimitEditorMobile::setLimits(std::vector<GraphLimit> limits)
{
    m_limits = std::move(limits);
    if (m_closing)
        return;
    // The open row is remembered by id, so it stays open when limits change places and closes when
    // its limit has gone.
    if (m_openId && indexOfId(m_limits, *m_openId) < 0)
        m_openId.reset();
    rebuild();
}

// Gives the text as typed, which may be ahead of the stored value or not be a number at all;
// nullopt when the row holds no text.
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
    // setValue() returns true when it has just removed an error. The message is then cleared in
    // place, because a rebuild here would replace the field under the user's cursor.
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

void GraphLimitEditorMobile::addLimit()
{
    const bool required = m_draft.value.isEmpty();
    // A successful take() also resets the draft, so a host that answers emitLimits() at once
    // already redraws an empty form.
    const auto limit = m_draft.take(QColor::fromRgba(kNewLimitColorArgb));
    if (limit) {
        std::vector<GraphLimit> out = m_limits;
        out.push_back(*limit);
        emitLimits(out);
    }
    // An empty value needs the rebuild to show its "required" error. Text that does not parse
    // gives neither a limit nor an error, and the form is left as it stands.
    if (limit || required)
        rebuild();
}

void GraphLimitEditorMobile::toggleRow(size_t position)
{
    if (position >= m_limits.size())
        return;
    const QString id = m_limits[position].id();
    // Closing drops the row's text, so the next opening starts from the stored value. An edit
    // still waiting in m_edits is not dropped and is applied when its delay ends.
    if (m_openId == id) {
        m_openId.reset();
        m_rowTexts.erase(id);
    } else {
        m_openId = id;
        // Text may remain from before: opening row B while A is open moves m_openId without
        // erasing A's text, and A shows it again when reopened.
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
    // Kept for empty text too, so that a rebuild does not refill a field the user has just
    // emptied; no edit is queued for the empty text.
    m_rowTexts[id] = text;
    if (text.isEmpty())
        return;
    // Queued by id, as positions may shift before the delay ends. The raw this is held by
    // debouncers that m_edits owns, and the destructor cancels them through takeAll().
    m_edits.edit(id, text, [this](const QString &limitId) { applyValue(limitId); });
}

void GraphLimitEditorMobile::applyValue(const QString &limitId)
{
    // Taken out before it is checked, so one text is reported at most once. If it does not parse
    // or its limit has gone, nothing is sent, though the field keeps showing what was typed.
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

void GraphLimitEditorMobile::updateLimitColor(size_t position, const QColor &color)
{
    if (position >= m_limits.size())
        return;
    std::vector<GraphLimit> out = m_limits;
    // rgba() carries the alpha channel, and the rows read it back with fromRgba(), which keeps it
    // as well.
    out[position] = out[position].copyWith({.colorArgb = color.rgba()});
    emitLimits(out);
}

void GraphLimitEditorMobile::removeLimit(size_t position)
{
    if (position >= m_limits.size())
        return;
    std::vector<GraphLimit> out = m_limits;
    // Read before the erase, after which the same position holds the next limit or none.
    const QString id = out[position].id();
    out.erase(out.begin() + long(position));
    // Dropped before the report: a text left waiting could later send a list built from an
    // m_limits that still holds the removed limit.
    m_edits.forget(id);
    m_rowTexts.erase(id);
    if (m_openId == id)
        m_openId.reset();
    emitLimits(out);
}

void GraphLimitEditorMobile::openNewLimitColorDialog()
{
    // The dialog's callback may run after this editor has been destroyed, so it goes through a
    // QPointer. A pick is applied to the draft at once, without waiting for the dialog to close.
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

void GraphLimitEditorMobile::rebuild()
{
    clearLayout(m_column);
    // Both pointed at widgets of the column just cleared; setNewValueText() tests m_newField
    // before using it.
    m_newField = nullptr;
    m_openField = nullptr;
    // The row callbacks hold the position i. That works because setLimits() replaces the list and
    // the rows together, and the handlers check the range again.
    for (size_t i = 0; i < m_limits.size(); ++i) {
        const GraphLimit &l = m_limits[i];
        const bool open = m_openId == l.id();
        auto *trailing = new QWidget(this);
        auto *h = new QHBoxLayout(trailing);
        h->setContentsMargins(0, 0, 0, 0);
        auto *dot = new QWidget(trailing);
        dot->setFixedSize(12, 12);
        dot->setAttribute(Qt::WA_StyledBackground);
        // HexArgb gives #AARRGGBB, the order Qt style sheets read. A radius of 6 on a 12 px square
        // makes a circle.
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                               .arg(QColor::fromRgba(l.colorArgb()).name(QColor::HexArgb)));
        h->addWidget(dot);
        h->addWidget(new QLabel(limitTypeName(l.type()), trailing));
        auto *edit = new VelmoraIconButton(
            open ? glyph::check : glyph::pencil, [this, i] { toggleRow(i); }, tx(l10n::geEdit), 16,
            trailing);
        edit->setObjectName(QStringLiteral("toggle_limit_row"));
        h->addWidget(edit);
        auto *remove = new VelmoraIconButton(
            glyph::trash2, [this, i] { removeLimit(i); }, tx(l10n::geRemove), 16, trailing);
        remove->setObjectName(QStringLiteral("remove_limit"));
        h->addWidget(remove);
        auto *title = new QLabel(limitValueText(l.value()), this);
        title->setObjectName(QStringLiteral("limit_row_title"));
        m_column->addWidget(new FormRow(title, nullptr, trailing, {}, this));
        if (open) {
            // The typed text wins over the stored value, so a rebuild in mid-typing, say after a
            // type change, does not put the formatted number in its place.
            auto *field = makeValueField(
                rowText(l.id()).value_or(limitValueText(l.value())),
                [this, i](const QString &t) { updateLimitValue(i, t); }, this);
            field->setObjectName(QStringLiteral("limit_row_value"));
            m_openField = field;
            auto *type = makeTypeDropdown(
                l.type(), [this, i](const LimitType &t) { updateLimitType(i, t); },
                tx(l10n::geType), std::numeric_limits<double>::infinity(), this);
            auto *color = makeColorButton(
                QColor::fromRgba(l.colorArgb()), [this, i] { openLimitColorDialog(i); }, this);
            m_column->addWidget(new IosSettingsSection({}, {}, {field, type, color}, this));
        }
    }
    m_column->addSpacing(8);
    TextInputOptions o;
    o.label = tx(l10n::geValue);
    o.errorText = m_draft.error;
    o.onChanged = [this](const QString &t) { setNewValueText(t); };
    m_newField = new VelmoraDenseTextField(o, this);
    m_newField->setObjectName(QStringLiteral("new_limit_value"));
    m_newField->setText(m_draft.value);
    auto *type = makeTypeDropdown(
        m_draft.type, [this](const LimitType &t) { setNewType(t); }, tx(l10n::geType),
        std::numeric_limits<double>::infinity(), this);
    auto *color = makeColorButton(
        m_draft.color, [this] { openNewLimitColorDialog(); }, this);
    auto *add = new VelmoraButton(
        tx(l10n::geAddVisualization), [this] { addLimit(); }, this);
    add->setObjectName(QStringLiteral("add_limit"));
    m_column->addWidget(new IosSettingsSection(
        tx(l10n::geAddNewVisualization), {}, {m_newField, type, color, add}, this));
}

} // namespace velmora
