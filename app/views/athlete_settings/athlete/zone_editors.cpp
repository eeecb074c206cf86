/*
 * Builds the compact zone editors: a column of headings, an optional value field with a calculate
 * button, one swipeable row per zone and an add button. The editors keep no zone data of their
 * own; typing, picks, removals and calculations go to the notifier, whose signals bring the
 * display up to date. `changed` rebuilds the rows, while `valueChanged` only renews the calculate
 * button. Writing a text into one row raises neither signal, so the row shows its own edit. Each
 * concrete editor hands its labels and limits to the base, then calls build().
 */
#include "views/athlete_settings/athlete/zone_editors.h"

#include "core/foundation/l10n/texts/athlete_texts.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "kit/ui_kit/utils/width_classes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The page sheet is dark in both themes, so the editors draw on it in the dark theme's colours.
QColor sheetText()
{
    return QColor(0xFF, 0xFF, 0xFF);
}
QColor sheetMuted()
{
    return QColor(0x8E, 0x8E, 0x93);
}
QColor sheetPrimary()
{
    return velmoraThemeDark().scheme.primary;
}

// The transparent background keeps the editor's `QWidget` style rule from giving the label one.
// Word wrap starts on, which suits headings and notes.
QLabel *sheetLabel(const QString &text, int sizePx, int weight, const QColor &color,
    QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(sizePx);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    return label;
}

// A swipe further left than this share of the row's width removes it.
constexpr double kSwipeRemoveShare = 0.4;
// Leftward travel up to this many pixels is no swipe, so a slightly shaky tap still opens a
// picker: a move of -8 stays 0, a move of -9 shifts the row by 9.
constexpr int kSwipeStartPx = 8;

} // namespace

// The notifier must not be null and `index` must be one of its rows, because the name is read at
// once. The index stays fixed for the row's life; it keeps matching because the editor builds new
// rows whenever zones are added or removed.
ZoneInputRow::ZoneInputRow(ZoneNotifierBase *notifier, int index, ZoneInputType inputType,
    std::optional<QString> unit, int maxValue, std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent), m_notifier(notifier), m_index(index), m_inputType(inputType),
      m_unit(std::move(unit)), m_maxValue(maxValue), m_onRemove(std::move(onRemove))
{
    setObjectName(QStringLiteral("zone_input_row_%1").arg(index));
    const bool narrow = isMobileSize(this);
    m_content = new QWidget(this);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(narrow ? 4 : 0, narrow ? 10 : 6, narrow ? 4 : 0, narrow ? 10 : 6);
    row->setSpacing(8);

    // A borderless field on the dark sheet: the name is typed in place.
    m_name = new QLineEdit(notifier->rows()[size_t(index)].name, m_content);
    m_name->setObjectName(QStringLiteral("zone_name"));
    m_name->setPlaceholderText(tx(l10n::athZoneNameLower));
    m_name->setFrame(false);
    m_name->setCursorPosition(0);
    m_name->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; color: %1;"
                       " font-size: %2px; }")
            .arg(cssColor(sheetText()))
            .arg(narrow ? 16 : 14));
    // `textEdited` fires for the user's edits, not for setText(). Column 0 is the name; storing it
    // raises no `changed`, so the field isn't replaced and keeps its focus and cursor during
    // typing.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_notifier)
            m_notifier->setRowText(m_index, 0, text);
    });
    row->addWidget(m_name, 1);

    const int boundPx = narrow ? 15 : 13;
    m_lower = sheetLabel({}, boundPx, 500, sheetPrimary(), m_content, QStringLiteral("zone_lower"));
    m_upper = sheetLabel({}, boundPx, 500, sheetPrimary(), m_content, QStringLiteral("zone_upper"));
    // sheetLabel() turns wrapping on, but a bound has to stay on one line beside the name, which
    // takes the spare width.
    m_lower->setWordWrap(false);
    m_upper->setWordWrap(false);
    m_lower->setCursor(Qt::PointingHandCursor);
    m_upper->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_lower);
    row->addWidget(sheetLabel(
        QStringLiteral("–"), boundPx, 400, sheetMuted(), m_content, QStringLiteral("zone_dash")));
    row->addWidget(m_upper);
    showBounds();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_content);
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("zone_row_line"));
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: #3A3A3C;"));
    outer->addWidget(line);
}

// Reads both bounds back from the notifier. The labels stay as they are if the notifier is gone or
// no longer has this row.
void ZoneInputRow::showBounds()
{
    if (!m_notifier || m_index >= m_notifier->rowCount())
        return;
    const ZoneRowTexts &texts = m_notifier->rows()[size_t(m_index)];
    m_lower->setText(texts.lower);
    m_upper->setText(texts.upper);
}

// Pass only 1 or 2: any column but 1 is read as the upper bound, yet 0 would store the picked
// value as the name.
void ZoneInputRow::showValuePicker(int column)
{
    if (!m_notifier || m_index >= m_notifier->rowCount())
        return;
    const ZoneRowTexts &texts = m_notifier->rows()[size_t(m_index)];
    const QString text = column == 1 ? texts.lower : texts.upper;
    const bool pace = m_inputType == ZoneInputType::pace;
    const QString title = pace ? tx(l10n::athEnterPace) : tx(l10n::athEnterValue);
    // Pace is picked in whole minutes up to 60, so the unit and maximum given to the constructor
    // count only for the other types.
    const QString unit = pace ? QStringLiteral("min") : m_unit.value_or(QString());
    const int maximum = pace ? 60 : m_maxValue;
    // A rebuild may delete this row before the callback runs, so the callback holds a guarded
    // pointer and copies of the column and type.
    QPointer<ZoneInputRow> self(this);
    const ZoneInputType type = m_inputType;
    VelmoraDialog::showNumberPicker(this, zonePickerStart(type, text), maximum, 0, unit, title,
        [self, column, type](std::optional<int> value) {
            if (!value || !self || !self->m_notifier)
                return;
            self->m_notifier->setRowText(self->m_index, column, zonePickerText(type, *value));
            // setRowText() sends no signal, so the label has to be refreshed here.
            self->showBounds();
        });
}

void ZoneInputRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

// The offset is measured from the press point, not from the last move, so dragging back to the
// right slides the content home, where it stops at 0.
void ZoneInputRow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const int dx = event->position().toPoint().x() - m_pressAt->x();
    const int swipe = dx < -kSwipeStartPx ? dx : 0;
    if (swipe != m_swipePx) {
        m_swipePx = swipe;
        m_content->move(m_swipePx, m_content->y());
        update();
    }
}

// A long swipe removes the row, a shorter one springs back, and a release without offset is a tap.
// The gesture state is cleared first, because the remove callback leads to a rebuild that discards
// this row.
void ZoneInputRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const QPoint at = event->position().toPoint();
    const int swipe = m_swipePx;
    m_pressAt.reset();
    m_swipePx = 0;
    m_content->move(0, m_content->y());
    update();
    // In a row 400 px wide the limit is 160: an offset of -161 removes the row, -160 does not.
    if (-swipe > int(width() * kSwipeRemoveShare)) {
        if (m_onRemove)
            m_onRemove();
        return;
    }
    if (swipe != 0)
        return;
    // A tap on a bound opens its picker; the bounds are never typed into.
    const QPoint inContent = m_content->mapFrom(this, at);
    // Label geometry is relative to the content widget, which is why the mapped point is tested. A
    // tap elsewhere, such as on the dash, does nothing.
    if (m_lower->geometry().contains(inContent))
        showValuePicker(1);
    else if (m_upper->geometry().contains(inContent))
        showValuePicker(2);
}

void ZoneInputRow::paintEvent(QPaintEvent *)
{
    if (m_swipePx >= 0)
        return;
    QPainter painter(this);
    // With a width of 400 and an offset of -100, the strip starts at x 300 and is 100 wide, so the
    // icon stays centred in the uncovered part.
    const QRect behind(width() + m_swipePx, 0, -m_swipePx, height());
    painter.fillRect(behind, QColor(0xF4, 0x43, 0x36));
    painter.setFont(lucideFont(18));
    painter.setPen(Qt::white);
    painter.drawText(behind, Qt::AlignCenter, lucideGlyph(glyph::trash2));
}

ZonesMobileEditorBase::ZonesMobileEditorBase(
    ZoneNotifierBase *notifier, Setup setup, QWidget *parent)
    : QWidget(parent), m_notifier(notifier), m_setup(std::move(setup))
{
    // The page sheet is dark in both themes. The kit's fields and buttons take their theme from
    // the window colour, which the application's style sheet would otherwise make light.
    setStyleSheet(
        QStringLiteral("QWidget { background: #1C1C1E; color: %1; }").arg(cssColor(sheetText())));
}

// Has to be called from the concrete editor's constructor, not the base's: it reaches the virtual
// valueText() and canCalculate(), which during base construction would resolve to the base
// versions and give an empty field and no calculation. The notifier must be alive, as its signals
// are connected here.
void ZonesMobileEditorBase::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(sheetLabel(
        m_setup.heading, 18, 600, sheetText(), this, QStringLiteral("zone_editor_heading")));
    // Without a value label `m_value` and `m_calculate` stay null.
    if (!m_setup.valueLabel.isEmpty()) {
        auto *line = new QHBoxLayout;
        TextInputOptions options;
        options.label = m_setup.valueLabel;
        options.onChanged = [this](const QString &text) { setValueText(text); };
        m_value = new VelmoraDenseTextField(std::move(options), this);
        m_value->setObjectName(QStringLiteral("zone_editor_value"));
        m_value->setText(valueText());
        // The button starts with an empty handler; the rebuildRows() call that ends build() sets
        // the real one through refreshCalculate().
        m_calculate
            = new VelmoraOutlinedIconButton(glyph::calculator, tx(l10n::athCalculate), {}, this);
        m_calculate->setObjectName(QStringLiteral("zone_editor_calculate"));
        m_calculate->setBorderColor(sheetMuted());
        line->addWidget(m_value, 1);
        line->addWidget(m_calculate, 0, Qt::AlignBottom);
        column->addLayout(line);
        // A typed value goes through setValueText() to the notifier and comes back as this signal,
        // so the button follows each edit while the rows stay untouched.
        connect(m_notifier.data(), &ZoneNotifierBase::valueChanged, this,
            &ZonesMobileEditorBase::refreshCalculate);
    }
    if (!m_setup.zonesHeading.isEmpty())
        column->addWidget(sheetLabel(m_setup.zonesHeading, 16, 600, sheetText(), this,
            QStringLiteral("zone_editor_zones_heading")));
    if (!m_setup.explanation.isEmpty())
        column->addWidget(sheetLabel(m_setup.explanation, 13, 400, sheetMuted(), this,
            QStringLiteral("zone_editor_explanation")));
    m_rowsBox = new QWidget(this);
    m_rowsBox->setObjectName(QStringLiteral("zone_editor_rows"));
    m_rows = new QVBoxLayout(m_rowsBox);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addWidget(m_rowsBox);
    auto *add = new VelmoraOutlinedIconButton(
        glyph::plus, m_setup.addLabel,
        [n = m_notifier] {
            if (n)
                n->addNewZone();
        },
        this);
    add->setObjectName(QStringLiteral("zone_editor_add"));
    add->setBorderColor(sheetMuted());
    column->addWidget(add);
    column->addStretch(1);
    connect(
        m_notifier.data(), &ZoneNotifierBase::changed, this, &ZonesMobileEditorBase::rebuildRows);
    // The notifier announces `changed` only if a name was altered, so a language change rebuilds
    // the rows only then.
    onUiLanguageChange(this, [n = m_notifier] {
        if (n)
            n->showDefaultNames();
    });
    rebuildRows();
}

// Starts from scratch because each row and its remove callback hold a fixed index: once zone 1 is
// removed, the former zone 2 needs a row with index 1.
void ZonesMobileEditorBase::rebuildRows()
{
    // takeAt() hands over the layout item, which doesn't own its widget, so both are disposed of.
    // A swiped row is still inside its own release handler at this point, so it must go through
    // deleteLater(); hide() takes it off the screen until then.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!m_notifier)
        return;
    for (int i = 0; i < m_notifier->rowCount(); ++i) {
        auto *row = new ZoneInputRow(
            m_notifier, i, m_setup.inputType, m_setup.unit, m_setup.maxValue,
            [n = m_notifier, i] {
                if (n)
                    n->removeZone(i);
            },
            m_rowsBox);
        m_rows->addWidget(row);
    }
    refreshCalculate();
}

// rebuildRows() calls this for every editor, so one without a calculate button returns at once.
void ZonesMobileEditorBase::refreshCalculate()
{
    if (!m_calculate)
        return;
    if (!canCalculate()) {
        m_calculate->setOnPressed({});
        return;
    }
    m_calculate->setOnPressed([this] {
        // Success needs nothing more here, since the notifier's `changed` rebuilds the rows.
        if (const VoidResult done = calculate(); done.isFailure())
            showVelmoraErrorSnackbar(this, tx(l10n::toastZones), done.error().message);
    });
}

// The Setup values follow the declaration order of its fields; the empty fourth one leaves out the
// explanation. `m_heartRate` is set before the body runs, so build() can already read the value
// through it.
HeartRateZonesMobileEditor::HeartRateZonesMobileEditor(
    HeartRateZoneNotifier *notifier, QWidget *parent)
    : ZonesMobileEditorBase(notifier,
        {tx(l10n::athHrSettings), tx(l10n::athMaxHr), tx(l10n::athHrZones), {},
            tx(l10n::athAddZone), ZoneInputType::integer, QStringLiteral("bpm"), 1000},
        parent),
      m_heartRate(notifier)
{
    setObjectName(QStringLiteral("HeartRateZonesMobileEditor"));
    build();
}

// The notifier is not owned here, so each override checks the guarded pointer first.
QString HeartRateZonesMobileEditor::valueText() const
{
    return m_heartRate ? m_heartRate->maxHeartRateText() : QString();
}

void HeartRateZonesMobileEditor::setValueText(const QString &text)
{
    if (m_heartRate)
        m_heartRate->setMaxHeartRateText(text);
}

bool HeartRateZonesMobileEditor::canCalculate() const
{
    return m_heartRate && m_heartRate->canCalculateZones();
}

// A default VoidResult counts as success, so no error appears if the notifier is gone.
VoidResult HeartRateZonesMobileEditor::calculate()
{
    return m_heartRate ? m_heartRate->calculateAutomaticZones() : VoidResult();
}

// Bounds are decimal texts here, though the picker still offers whole numbers, up to 500 W.
PowerZonesMobileEditor::PowerZonesMobileEditor(PowerZoneNotifier *notifier, QWidget *parent)
    : ZonesMobileEditorBase(notifier,
        {tx(l10n::athPowerSettings), tx(l10n::athFtp), tx(l10n::athPowerZones),
            tx(l10n::athPowerZonesNote), tx(l10n::athAddPowerZone), ZoneInputType::decimal,
            QStringLiteral("W"), 500},
        parent),
      m_power(notifier)
{
    setObjectName(QStringLiteral("PowerZonesMobileEditor"));
    build();
}

QString PowerZonesMobileEditor::valueText() const
{
    return m_power ? m_power->ftpText() : QString();
}

void PowerZonesMobileEditor::setValueText(const QString &text)
{
    if (m_power)
        m_power->setFtpText(text);
}

bool PowerZonesMobileEditor::canCalculate() const
{
    return m_power && m_power->canCalculateZones();
}

// Works from the FTP text stored in the notifier, not from the field; setValueText() keeps the two
// in step.
VoidResult PowerZonesMobileEditor::calculate()
{
    return m_power ? m_power->calculateAutomaticZones() : VoidResult();
}

// The empty value label and zones heading leave out those parts, so the base's default
// valueText(), canCalculate() and calculate() are enough.
PaceZonesMobileEditor::PaceZonesMobileEditor(PaceZoneNotifier *notifier, QWidget *parent)
    : ZonesMobileEditorBase(notifier,
        {tx(l10n::athPaceZones), {}, {}, tx(l10n::athPaceZonesNote), tx(l10n::athAddPaceZone),
            ZoneInputType::pace, std::nullopt, 60},
        parent)
{
    setObjectName(QStringLiteral("PaceZonesMobileEditor"));
    build();
}

} // namespace velmora

#include "moc_zone_editors.cpp"
