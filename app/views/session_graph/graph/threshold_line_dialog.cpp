/*
 * Shows a form that adds or edits one threshold line, and a panel that lists the lines and turns
 * their display on or off. The form knows nothing of the notifier: it reports at most once, a line
 * on submit or an empty optional on cancel, and the dialog's closer carries that result to the
 * caller's callback. The panel reads its lines from the GraphSettingsNotifier and writes
 * additions, edits and deletions back to it. It refreshes only on the notifier's changed signal,
 * so a new way of changing lines must go through the notifier to show up here.
 */
#include "views/session_graph/graph/threshold_line_dialog.h"

#include "core/foundation/l10n/texts/session_graph_texts.h"
#include "kit/ui_kit/utils/retire_widget.h"

#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/input/input_filters.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/widgets/flow_layout.h"
#include "views/session_graph/graph/graph_settings_notifier.h"
#include "views/session_graph/graph/graph_utils.h"
#include "views/session_graph/graph/session_graph_style.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

using namespace session_graph;

namespace {

/// One palette colour as a 32 px circle; the chosen one is ringed in white with a check.
class ColorCircle : public QAbstractButton
{
public:
    // The chosen state is fixed at construction and has no setter; the dialog shows another choice
    // by building new circles in rebuildChoices.
    ColorCircle(uint32_t color, bool chosen, std::function<void()> onTap, QWidget *parent)
        : QAbstractButton(parent), m_color(color), m_chosen(chosen)
    {
        // The widget is 8 px larger than the circle, which leaves a 4 px margin on each side for
        // the halo and the ring of the chosen colour.
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
        // The colour is written as eight hex digits padded with zeros, so 0x00ff0000 gives
        // "threshold_color_00ff0000" and the alpha digits are always part of the name.
        setObjectName(QStringLiteral("threshold_color_%1").arg(color, 8, 16, QChar('0')));
        connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
    }
    bool chosen() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // fromRgba takes the top byte as alpha: 0xffff0000 is opaque red, while 0x00ff0000 would
        // paint nothing visible. Palette values therefore need their alpha byte set.
        const QColor c = QColor::fromRgba(m_color);
        const QRectF circle(4, 4, 32, 32);
        // The halo is painted first so that the circle covers its middle and only a rim shows.
        // Grown by 3 px a side, it spans 1 to 39 and stays inside the 40 px widget.
        if (m_chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(c, 0.5));
            p.drawEllipse(circle.adjusted(-3, -3, 3, 3));
        }
        p.setBrush(c);
        p.setPen(m_chosen ? QPen(Qt::white, 2) : Qt::NoPen);
        p.drawEllipse(circle);
        if (m_chosen) {
            QPen pen(Qt::white, 2.4);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            // The points are widget coordinates around the centre (20, 20), not relative to the
            // circle, so a change of the widget or circle size must move them too.
            p.drawPolyline(QPolygonF({QPointF(13, 20), QPointF(18, 25), QPointF(27, 15)}));
        }
    }

private:
    uint32_t m_color;
    bool m_chosen;
};

// Takes its colour from the theme of the parent, so the parent must not be null.
QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(labelStyle(themeFor(parent).scheme.onSurface, 12, 600));
    return label;
}

// An edited line keeps its id, which is also what the panel deletes by and names its tiles after.
// A new line gets the current time in milliseconds since the epoch, as decimal text.
QString lineId(const std::optional<ThresholdLine> &existing)
{
    if (existing)
        return existing->id;
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

// An existing line puts the form in edit mode and fills its fields; without one it starts a new
// line from defaults. The mode also picks the heading, the text of the submit button and, on
// submit, the id.
ThresholdLineDialog::ThresholdLineDialog(std::optional<ThresholdLine> existing, QStringList metrics,
    std::function<void(std::optional<ThresholdLine>)> onDone, QWidget *parent)
    : QWidget(parent), m_existing(std::move(existing)), m_metrics(std::move(metrics)),
      m_onDone(std::move(onDone))
{
    setObjectName(kObjectName);
    setFixedWidth(400);
    // The variable, colour and style are set before any widget is built, because the dropdown,
    // rebuildChoices and rebuildPresets read them. Without metrics the variable falls back to
    // "hr", as front() on an empty list is not allowed.
    m_variable = m_existing ? m_existing->variable
                            : (m_metrics.isEmpty() ? QStringLiteral("hr") : m_metrics.front());
    m_color = m_existing ? m_existing->color : thresholdLinePalette().front();
    m_style = m_existing ? m_existing->lineStyle : LineStyle::dashed;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *heading = new QLabel(title(), this);
    heading->setObjectName(QStringLiteral("threshold_dialog_title"));
    heading->setStyleSheet(labelStyle(themeFor(this).scheme.onSurface, 16, 700));
    layout->addWidget(heading);

    layout->addWidget(fieldLabel(tx(l10n::thrVariable), this));
    // The dropdown holds the raw variable keys, and the item label below only changes how they are
    // shown. So setVariable and the stored line get the key, not the display name.
    std::vector<QString> items(m_metrics.begin(), m_metrics.end());
    m_variableSelect = new VelmoraDropdownButton<QString>(
        m_variable, [this](const QString &v) { setVariable(v); }, items,
        tx(l10n::thrSelectVariable), this);
    m_variableSelect->setItemLabel(
        [](const QString &v) { return GraphUtils::formatVariableName(v); });
    m_variableSelect->setFieldWidth(400);
    layout->addWidget(m_variableSelect);

    layout->addWidget(fieldLabel(tx(l10n::thrLabel), this));
    TextInputOptions labelOptions;
    labelOptions.hint = tx(l10n::thrLabelHint);
    m_label = new VelmoraTextField(labelOptions, this);
    m_label->setObjectName(QStringLiteral("threshold_label_field"));
    if (m_existing)
        m_label->setText(m_existing->label);
    layout->addWidget(m_label);

    layout->addWidget(fieldLabel(tx(l10n::thrValue), this));
    TextInputOptions valueOptions;
    valueOptions.hint = tx(l10n::thrEnterValueHint);
    valueOptions.filters = {numberInputFilter()};
    m_value = new VelmoraTextField(valueOptions, this);
    m_value->setObjectName(QStringLiteral("threshold_value_field"));
    // The stored value is put in before the textChanged handlers are connected, so filling the
    // form does not run them.
    if (m_existing)
        m_value->setText(realText(m_existing->value));
    // A change of a field removes its message.
    connect(m_label->lineEdit(), &QLineEdit::textChanged, this, [this] {
        // Without a message there is nothing to clear, so ordinary typing skips the update.
        // Clearing one message leaves the other in place, since showErrors writes both from their
        // members.
        if (!m_labelError.isEmpty()) {
            m_labelError.clear();
            showErrors();
        }
    });
    connect(m_value->lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (!m_valueError.isEmpty()) {
            m_valueError.clear();
            showErrors();
        }
    });
    layout->addWidget(m_value);

    layout->addWidget(fieldLabel(tx(l10n::thrColor), this));
    m_colors = new QWidget(this);
    // The layout installs itself on the widget given to it. It is not kept in a member;
    // rebuildChoices reaches it again through m_colors->layout().
    new QHBoxLayout(m_colors);
    m_colors->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_colors);
    layout->addWidget(fieldLabel(tx(l10n::thrLineStyle), this));
    m_styles = new QWidget(this);
    new QHBoxLayout(m_styles);
    m_styles->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_styles);

    // The presets have a container of their own so that rebuildPresets can hide the whole block
    // for a variable without presets.
    m_presets = new QWidget(this);
    m_presetLayout = new QVBoxLayout(m_presets);
    m_presetLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_presets);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancelButton = new VelmoraOutlinedButton(
        tx(l10n::thrCancel), [this] { cancel(); }, this);
    cancelButton->setObjectName(QStringLiteral("threshold_cancel"));
    auto *submitButton = new VelmoraButton(
        m_existing ? tx(l10n::thrSave) : tx(l10n::thrAdd), [this] { submit(); }, this);
    submitButton->setObjectName(QStringLiteral("threshold_submit"));
    actions->addWidget(cancelButton);
    actions->addWidget(submitButton);
    layout->addLayout(actions);
    // The first fill comes last, when the containers and their layouts exist.
    rebuildChoices();
    rebuildPresets();
}

QString ThresholdLineDialog::title() const
{
    return m_existing ? tx(l10n::thrEditLine) : tx(l10n::thrAddLine);
}

void ThresholdLineDialog::setVariable(const QString &variable)
{
    // A new variable neither re-validates nor clears the value's message.
    m_variable = variable;
    // Keeps the dropdown in step when the variable is set by code and not picked by the user.
    m_variableSelect->setValue(variable);
    rebuildPresets();
}

void ThresholdLineDialog::setLabelText(const QString &text)
{
    m_label->setText(text);
}
void ThresholdLineDialog::setValueText(const QString &text)
{
    // Passes the text through the same number filter that the field was given, along with the text
    // now in the field, so that a value set by code follows the rule for typed input.
    m_value->setText(applyInputFilters({numberInputFilter()}, m_value->text(), text));
}
QString ThresholdLineDialog::labelText() const
{
    return m_label->text();
}
QString ThresholdLineDialog::valueText() const
{
    return m_value->text();
}

void ThresholdLineDialog::setColor(uint32_t color)
{
    m_color = color;
    // The buttons cannot change their chosen look, so the whole row is built anew around the
    // stored colour.
    rebuildChoices();
}

void ThresholdLineDialog::setLineStyle(LineStyle style)
{
    m_style = style;
    rebuildChoices();
}

// Asks for the presets of the current variable again instead of reading the buttons, so it gives
// the same labels, in the same order, that rebuildPresets shows.
QStringList ThresholdLineDialog::presetLabels() const
{
    QStringList labels;
    for (const auto &preset : thresholdLinePresets(m_variable))
        labels << preset.label;
    return labels;
}

// Fills in the label only; the value, colour and style stay as the user left them.
void ThresholdLineDialog::applyPreset(const QString &label)
{
    m_label->setText(label);
}

// Builds the colour circles and the style buttons again from m_color and m_style. Both rows are
// emptied first, or each choice would add a second set of buttons behind the old one.
void ThresholdLineDialog::rebuildChoices()
{
    clearLayout(m_colors->layout());
    // Each circle captures its own colour by value, as the loop variable is gone by the time of a
    // tap. Two equal palette entries would both show as chosen, since the choice is compared by
    // value.
    for (uint32_t color : thresholdLinePalette())
        m_colors->layout()->addWidget(new ColorCircle(
            color, color == m_color, [this, color] { setColor(color); }, m_colors));
    // addStretch belongs to the box layouts and not to QLayout, hence the cast; it holds because
    // the constructor gave this widget a QHBoxLayout. The stretch keeps the circles to the leading
    // side.
    static_cast<QHBoxLayout *>(m_colors->layout())->addStretch();
    clearLayout(m_styles->layout());
    for (LineStyle style : {LineStyle::solid, LineStyle::dashed, LineStyle::dotted}) {
        VelmoraButtonBase *button = nullptr;
        auto choose = [this, style] { setLineStyle(style); };
        // The chosen style is a filled button and the others are outlined; the two classes differ,
        // so a change of style needs new buttons and not just a new state.
        if (style == m_style)
            button = new VelmoraButton(lineStyleLabel(style), choose, m_styles);
        else
            button = new VelmoraOutlinedButton(lineStyleLabel(style), choose, m_styles);
        // Found by the English name whatever the language.
        static const char *const kStyleNames[] = {"Solid", "Dashed", "Dotted"};
        // The enum value is the index into the names, so they must stand in the order of
        // LineStyle's values. A further style needs an entry here as well as in the loop, or the
        // index runs past the array.
        button->setObjectName(
            QStringLiteral("threshold_style_") + QLatin1String(kStyleNames[int(style)]));
        m_styles->layout()->addWidget(button);
    }
    static_cast<QHBoxLayout *>(m_styles->layout())->addStretch();
}

// Runs at construction and after each change of variable, since the presets depend on the variable
// alone.
void ThresholdLineDialog::rebuildPresets()
{
    clearLayout(m_presetLayout);
    const auto presets = thresholdLinePresets(m_variable);
    // Visibility is set both ways on each run: a variable without presets hides the block, and a
    // later one with presets has to bring it back.
    m_presets->setVisible(!presets.empty());
    if (presets.empty())
        return;
    m_presetLayout->addWidget(fieldLabel(tx(l10n::thrQuickPresets), m_presets));
    // The presets wrap onto a second line rather than cut their names (Finnish ones are longer).
    auto *row = new QWidget(m_presets);
    auto *flow = new FlowLayout(6, row);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto &preset : presets) {
        // The label is copied into the handler because the local preset list ends with this
        // method, long before a tap.
        auto *button = new VelmoraOutlinedButton(
            preset.label, [this, label = preset.label] { applyPreset(label); }, row);
        button->setObjectName(QStringLiteral("threshold_preset_") + preset.label);
        flow->addWidget(button);
    }
    m_presetLayout->addWidget(row);
}

// Writes both messages at once; an empty string stands for no error in the members and is passed
// on as such.
void ThresholdLineDialog::showErrors()
{
    m_label->setErrorText(m_labelError);
    m_value->setErrorText(m_valueError);
}

// Checks both fields before it returns, so the user sees both messages together. A failed check
// leaves m_done unset and the form open for another try.
void ThresholdLineDialog::submit()
{
    if (m_done)
        return;
    // Spaces around the label are dropped before the check and from the stored line: "  Limit "
    // becomes "Limit", and a label of spaces alone counts as missing.
    const QString label = m_label->text().trimmed();
    m_labelError = label.isEmpty() ? tx(l10n::thrEnterLabel) : QString();
    // The validator returns a message or nothing, and nothing becomes the empty string. It gets
    // the variable too, so the same number is judged against the variable chosen at this moment.
    m_valueError
        = GraphUtils::validateThresholdValue(m_value->text(), m_variable).value_or(QString());
    showErrors();
    if (!m_labelError.isEmpty() || !m_valueError.isEmpty())
        return;
    ThresholdLine line;
    line.id = lineId(m_existing);
    line.label = label;
    line.value = m_value->text().toDouble();
    line.color = m_color;
    line.variable = m_variable;
    line.isAlertEnabled = false;
    line.lineStyle = m_style;
    // Set before the callback, which closes the dialog: a second click or a cancel during that
    // call then finds the form finished and reports nothing.
    m_done = true;
    if (m_onDone)
        m_onDone(line);
}

// Shares m_done with submit, so whichever comes first is the only one reported. The empty optional
// tells the caller that nothing is to be stored.
void ThresholdLineDialog::cancel()
{
    if (m_done)
        return;
    m_done = true;
    if (m_onDone)
        m_onDone(std::nullopt);
}

namespace {

// Common path for adding and editing: the form's callback calls the closer, and the dialog then
// hands the result to done. The lambdas hold copies of the metrics, the line and the callback, so
// they do not depend on the caller's variables staying alive.
void openLineDialog(const QStringList &metrics, QWidget *context,
    std::optional<ThresholdLine> existing, std::function<void(std::optional<ThresholdLine>)> done)
{
    VelmoraDialogOptions options;
    // The form has a fixed width of 400, so this leaves 60 px for whatever the dialog puts around
    // it.
    options.maxWidth = 460;
    VelmoraDialog::show<ThresholdLine>(
        context,
        [metrics, existing](QWidget *parent, DialogCloser<ThresholdLine> close) -> QWidget * {
            return new ThresholdLineDialog(
                existing, metrics, [close](std::optional<ThresholdLine> line) { close(line); },
                parent);
        },
        options, {},
        [done](std::optional<ThresholdLine> line) {
            if (done)
                done(line);
        });
}

} // namespace

void showAddThresholdLineDialog(const QStringList &metrics, QWidget *context,
    std::function<void(std::optional<ThresholdLine>)> done)
{
    openLineDialog(metrics, context, std::nullopt, std::move(done));
}

void showEditThresholdLineDialog(const QStringList &metrics, QWidget *context,
    const ThresholdLine &line, std::function<void(std::optional<ThresholdLine>)> done)
{
    openLineDialog(metrics, context, line, std::move(done));
}

// The notifier is used at once and without a check, so it must not be null;
// showThresholdLinesPanel makes sure of that before it builds the panel.
ThresholdLinesPanel::ThresholdLinesPanel(GraphSettingsNotifier *notifier, QStringList metrics,
    std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_notifier(notifier), m_metrics(std::move(metrics)),
      m_onClose(std::move(onClose))
{
    setObjectName(kObjectName);
    setMinimumWidth(320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    const AppTheme theme = themeFor(this);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(tx(l10n::thrLines), this);
    title->setStyleSheet(labelStyle(theme.scheme.onSurface, 15, 700));
    header->addWidget(title);
    header->addStretch();
    auto *toggle = new VelmoraSwitch(this);
    toggle->setObjectName(QStringLiteral("threshold_lines_switch"));
    toggle->setCheckable(true);
    // The switch takes its state before it is connected, so opening the panel does not write the
    // setting back to the notifier.
    toggle->setChecked(notifier->showThresholdLines());
    connect(toggle, &QAbstractButton::toggled, this,
        [this](bool on) { m_notifier->toggleThresholdLines(on); });
    header->addWidget(toggle);
    auto *addButton = new VelmoraTextIconButton(
        glyph::plus, tx(l10n::thrAdd), [this] { add(); }, this);
    addButton->setObjectName(QStringLiteral("threshold_panel_add"));
    header->addWidget(addButton);
    auto *close = new VelmoraIconButton(
        glyph::x,
        [this] {
            if (m_onClose)
                m_onClose();
        },
        QString(), 14, this);
    close->setObjectName(QStringLiteral("threshold_panel_close"));
    header->addWidget(close);
    layout->addLayout(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    // HexArgb keeps the alpha in the style sheet; the default form of name() drops it and the
    // divider would be drawn at full strength.
    divider->setStyleSheet(QStringLiteral("color: %1")
                               .arg(withAlpha(theme.scheme.onSurface, 0.15).name(QColor::HexArgb)));
    layout->addWidget(divider);
    m_body = new QWidget(this);
    m_list = new QVBoxLayout(m_body);
    m_list->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body, 1);
    connect(notifier, &GraphSettingsNotifier::changed, this, [this, toggle] {
        // Without the blocker, setChecked would emit toggled whenever the state differs and send
        // the notifier's own change back to it.
        const QSignalBlocker block(toggle);
        toggle->setChecked(m_notifier->showThresholdLines());
        rebuild();
    });
    // The first fill needs m_body and m_list, and changed may not fire for a long time, so it is
    // done here.
    rebuild();
}

// Throws away the tiles and builds them again from the notifier's lines, without comparing old and
// new. m_empty and m_tileTexts are renewed in the same run, so they describe what the list shows.
void ThresholdLinesPanel::rebuild()
{
    clearLayout(m_list);
    m_tileTexts.clear();
    const AppTheme theme = themeFor(this);
    const auto lines = m_notifier->thresholdLines();
    m_empty = lines.empty();
    if (lines.empty()) {
        const QColor disabled = withAlpha(theme.scheme.onSurface, 0.38);
        auto *icon = new VelmoraGlyph(glyph::chartLine, 48, disabled, m_body);
        auto *text = new QLabel(tx(l10n::thrNoLines), m_body);
        text->setObjectName(QStringLiteral("threshold_empty_text"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(labelStyle(disabled, 13));
        auto *addButton = new VelmoraOutlinedButton(
            tx(l10n::thrAddLine), [this] { add(); }, m_body);
        addButton->setObjectName(QStringLiteral("threshold_empty_add"));
        // The stretches above and below centre the icon, text and button vertically.
        m_list->addStretch();
        m_list->addWidget(icon, 0, Qt::AlignHCenter);
        m_list->addWidget(text);
        m_list->addWidget(addButton, 0, Qt::AlignHCenter);
        m_list->addStretch();
        // Leaves before the clear button is made, so an empty list offers only adding.
        return;
    }
    for (const ThresholdLine &line : lines) {
        auto *tile = new QWidget(m_body);
        tile->setObjectName(QStringLiteral("threshold_tile_") + line.id);
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(0, 6, 0, 6);
        const QColor color = QColor::fromRgba(line.color);
        auto *bar = new QFrame(tile);
        bar->setFixedSize(4, 32);
        bar->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;").arg(color.name(QColor::HexArgb)));
        row->addWidget(bar);
        auto *texts = new QVBoxLayout;
        auto *titleRow = new QHBoxLayout;
        auto *label = new QLabel(line.label, tile);
        label->setStyleSheet(labelStyle(theme.scheme.onSurface, 13, 600));
        titleRow->addWidget(label);
        auto *chip = new QLabel(GraphUtils::formatVariableName(line.variable), tile);
        // A default QColor is invalid, so a theme that leaves this colour unset gets the plain
        // surface behind the chip.
        const QColor chipBg = theme.scheme.surfaceContainerHighest.isValid()
            ? theme.scheme.surfaceContainerHighest
            : theme.scheme.surface;
        chip->setStyleSheet(
            QStringLiteral(
                "background: %1; color: %2; border-radius: 4px; padding: 1px 6px; font-size: 11px;")
                .arg(chipBg.name(QColor::HexArgb), theme.scheme.onSurface.name(QColor::HexArgb)));
        titleRow->addWidget(chip);
        titleRow->addStretch();
        texts->addLayout(titleRow);
        const QString valueText = tx(l10n::thrValueOf).arg(realText(line.value));
        auto *subtitle = new QLabel(valueText, tile);
        subtitle->setStyleSheet(labelStyle(withAlpha(theme.scheme.onSurface, 0.7), 12));
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto *sample = new QFrame(tile);
        sample->setFixedSize(24, 2);
        sample->setStyleSheet(line.lineStyle == LineStyle::solid
                ? QStringLiteral("background: %1;").arg(color.name(QColor::HexArgb))
                : QStringLiteral("background: %1; border: 1px solid %1;")
                      .arg(color.name(QColor::HexArgb)));
        row->addWidget(sample);
        // The handlers of both buttons keep a copy of the line, since the list read above is gone
        // after this method. The copy stays current because a change in the notifier replaces the
        // tiles along with their handlers.
        auto *editButton = new VelmoraIconButton(
            glyph::pencil, [this, line] { edit(line); }, QString(), 14, tile);
        editButton->setObjectName(QStringLiteral("threshold_edit_") + line.id);
        row->addWidget(editButton);
        auto *deleteButton = new VelmoraIconButton(
            glyph::trash2, [this, line] { confirmDelete(line); }, QString(), 14, tile);
        deleteButton->setColor(theme.scheme.error);
        deleteButton->setObjectName(QStringLiteral("threshold_delete_") + line.id);
        row->addWidget(deleteButton);
        m_list->addWidget(tile);
        // One entry for each tile, in list order: label, variable name and value text joined by
        // "|".
        m_tileTexts << line.label + u'|' + GraphUtils::formatVariableName(line.variable) + u'|'
                + valueText;
    }
    auto *clearAll = new VelmoraOutlinedButton(
        tx(l10n::thrClearAll), [this] { confirmClearAll(); }, m_body);
    clearAll->setGlyph(glyph::trash2);
    clearAll->setObjectName(QStringLiteral("threshold_clear_all"));
    m_list->addWidget(clearAll, 0, Qt::AlignHCenter);
    m_list->addStretch();
}

QStringList ThresholdLinesPanel::tileTexts() const
{
    return m_tileTexts;
}

// The answer comes after this method has returned, and the panel may be gone by then, so the
// callback holds a QPointer and checks it. A cancelled form gives an empty optional and changes
// nothing.
void ThresholdLinesPanel::add()
{
    QPointer<ThresholdLinesPanel> self(this);
    showAddThresholdLineDialog(m_metrics, this, [self](std::optional<ThresholdLine> line) {
        if (self && line)
            self->m_notifier->addThresholdLine(*line);
    });
}

// The edited line comes back with the id it had, so the notifier can tell which line it replaces.
void ThresholdLinesPanel::edit(const ThresholdLine &line)
{
    QPointer<ThresholdLinesPanel> self(this);
    showEditThresholdLineDialog(m_metrics, this, line, [self](std::optional<ThresholdLine> edited) {
        if (self && edited)
            self->m_notifier->updateThresholdLine(*edited);
    });
}

// Only the id is kept for the answer. The reference belongs to a tile's handler, which a rebuild
// may remove while the question is open.
void ThresholdLinesPanel::confirmDelete(const ThresholdLine &line)
{
    QPointer<ThresholdLinesPanel> self(this);
    VelmoraDialog::alert<bool>(this, tx(l10n::thrDeleteLine),
        tx(l10n::thrDeleteNamed).arg(line.label),
        {{tx(l10n::thrCancel), false, VelmoraDialogActionStyle::cancel},
            {tx(l10n::thrDelete), true, VelmoraDialogActionStyle::destructive}},
        [self, id = line.id](std::optional<bool> ok) {
            // Cancel answers false and a question closed without an answer gives nothing; value_or
            // treats both as a no.
            if (self && ok.value_or(false))
                self->m_notifier->removeThresholdLine(id);
        });
}

// Asks once for the whole list; as with a single deletion, only an explicit yes reaches the
// notifier.
void ThresholdLinesPanel::confirmClearAll()
{
    QPointer<ThresholdLinesPanel> self(this);
    VelmoraDialog::alert<bool>(this, tx(l10n::thrClearAllLines), tx(l10n::thrDeleteAll),
        {{tx(l10n::thrCancel), false, VelmoraDialogActionStyle::cancel},
            {tx(l10n::thrClearAll), true, VelmoraDialogActionStyle::destructive}},
        [self](std::optional<bool> ok) {
            if (self && ok.value_or(false))
                self->m_notifier->clearThresholdLines();
        });
}

// Opens the panel as a bottom sheet. The bool result carries no meaning: changes go to the
// notifier as they are made, and done only learns that the panel has closed.
void showThresholdLinesPanel(const QStringList &metrics, QWidget *context,
    GraphSettingsNotifier *notifier, std::function<void()> done)
{
    VelmoraDialogOptions options;
    options.useBottomSheet = true;
    QPointer<GraphSettingsNotifier> guard(notifier);
    VelmoraDialog::show<bool>(
        context,
        [metrics, guard](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            // The panel is built in a callback, so the notifier is checked there and not when the
            // dialog is requested. If it is gone, no panel is made.
            if (!guard)
                return nullptr;
            return new ThresholdLinesPanel(
                guard, metrics, [close] { close(std::nullopt); }, parent);
        },
        options, {},
        [done](std::optional<bool>) {
            if (done)
                done();
        });
}

} // namespace velmora

#include "moc_threshold_line_dialog.cpp"
