/*
 * Builds the wide athlete card and keeps it in step with its controller. The controller owns every
 * text: typing in a field goes to it through a callback, and its signals bring the view back up to
 * date. A reset refills all fields, while an update only switches the calculate buttons and
 * rebuilds the zone lists whose rows changed. To tell which changed, the view keeps a copy of the
 * rows it last built, and each path that writes a row must keep that copy equal to the fields.
 * Otherwise the next update rebuilds rows under the user's cursor.
 */
#include "views/athlete_settings/athlete/athlete_settings_view.h"

#include "core/foundation/l10n/texts/athlete_texts.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "kit/components/card/platform_cards.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/ui_language.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    // The label's own font is copied and changed, so the family of the current style is kept and
    // only size and weight differ.
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("athlete_section_title"));
    QFont font = label->font();
    font.setPointSizeF(14);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel *noteLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("athlete_section_note"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(cssColor(kitThemeOf(parent).mutedForeground)));
    return label;
}

KitTextInput *field(const QString &name, const QString &label, const QString &hint, QWidget *parent,
    std::function<void(const QString &)> onChanged, Qt::InputMethodHints keyboard = Qt::ImhNone)
{
    // The input method hints steer an on-screen keyboard and reject nothing, so any text can still
    // reach onChanged and has to be parsed later.
    TextInputOptions options;
    options.label = label;
    options.hint = hint;
    options.onChanged = std::move(onChanged);
    auto *input = new VelmoraDenseTextField(std::move(options), parent);
    input->setObjectName(name);
    if (input->lineEdit())
        input->lineEdit()->setInputMethodHints(keyboard);
    return input;
}

/// Sets a field's text showing its start: a long name set while the field is narrow would
/// otherwise show only its end.
void showText(KitTextInput *input, const QString &text)
{
    input->setText(text);
    if (input->lineEdit())
        input->lineEdit()->setCursorPosition(0);
}

/// Rewrites a field's text in place (same length: only a decimal mark differs), so a field being
/// edited keeps its cursor and selection and the next key lands where it would have.
void rewriteInPlace(KitTextInput *input, const QString &text)
{
    // An equal text is left untouched, so a field without any decimal mark keeps its cursor and
    // undo history.
    if (input->text() == text)
        return;
    QLineEdit *edit = input->lineEdit();
    // Without focus there is no edit under way, so no cursor or selection needs restoring.
    if (!edit || !edit->hasFocus()) {
        input->setText(text);
        return;
    }
    // Cursor and selection are read before setText, which clears the selection and moves the
    // cursor to the end. With the cursor at 3 in "70.4", the field reads "70,4" afterwards and the
    // cursor is put back at 3.
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = int(edit->selectedText().size());
    input->setText(text);
    if (selectionStart >= 0 && selectionLength > 0) {
        // The cursor sits at either end of the selection; setSelection puts it at the far end.
        const bool atStart = cursor == selectionStart;
        // A negative length selects backwards and leaves the cursor at the start. For "70.4" with
        // the first two characters selected and the cursor at 0, this calls setSelection(2, -2),
        // which selects the same two characters with the cursor at 0 again. With the cursor at 2
        // it calls setSelection(0, 2).
        edit->setSelection(atStart ? selectionStart + selectionLength : selectionStart,
            atStart ? -selectionLength : selectionLength);
    } else {
        edit->setCursorPosition(cursor);
    }
}

// Empties the layout but keeps it for the next rows. takeAt hands over the layout item, which is
// deleted at once, and returns null when nothing is left, which ends the loop.
void clearLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // The widget is deleted later, from the event loop, because a rebuild can start inside a
        // click on a button of that same row, whose handler must be able to return first.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

// The names become part of object names such as "athlete_heart_rate_rows" and
// "athlete_pace_row_0", so changing one renames the widgets of that zone list.
QString kindName(AthleteSettingsController::ZoneKind kind)
{
    switch (kind) {
    case AthleteSettingsController::ZoneKind::heartRate:
        return QStringLiteral("heart_rate");
    case AthleteSettingsController::ZoneKind::pace:
        return QStringLiteral("pace");
    case AthleteSettingsController::ZoneKind::power:
        break;
    }
    return QStringLiteral("power");
}

// Returns a reference into the fields passed in, not a copy, so it sees later changes to the rows
// and must not outlive those fields.
const std::vector<ZoneRowTexts> &rowsOf(
    const AthleteSettingsFields &fields, AthleteSettingsController::ZoneKind kind)
{
    switch (kind) {
    case AthleteSettingsController::ZoneKind::heartRate:
        return fields.heartRateRows;
    case AthleteSettingsController::ZoneKind::pace:
        return fields.paceRows;
    case AthleteSettingsController::ZoneKind::power:
        break;
    }
    return fields.powerRows;
}

} // namespace

// The controller must not be null: fillFields reads through it before the constructor ends. The
// view shares ownership of it, which is why the callbacks below can hold a plain pointer.
AthleteSettingsView::AthleteSettingsView(
    std::shared_ptr<AthleteSettingsController> controller, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("AthleteSettingsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // buildContent creates the fields, row layouts and unit buttons that the slots connected below
    // write to, so it has to run before any of them.
    m_card = new VelmoraPlatformCard(buildContent(), 0, 16, false, std::nullopt, this);
    layout->addWidget(m_card);

    AthleteSettingsController *c = m_controller.get();
    connect(c, &AthleteSettingsController::fieldsReset, this, &AthleteSettingsView::fillFields);
    connect(c, &AthleteSettingsController::updated, this, &AthleteSettingsView::refresh);
    connect(c, &AthleteSettingsController::speedUnitChanged, this, &AthleteSettingsView::showUnit);
    connect(c, &AthleteSettingsController::notice, this,
        [this](const QString &title, const QString &message, SnackbarType type) {
            showVelmoraSnackbar(this, title, message, type);
        });
    // The rows hold the zones' names as shown: the program's own follow a change of language.
    // The decimal fields too ("70.4" / "70,4"), an edit under way included: only the mark changes.
    onUiLanguageChange(this, [this, c] {
        // The order matters. The controller first rewrites its own texts, then the view copies
        // them into the fields and into m_builtRows, and the zone names come last. By then the
        // bounds already agree, so a refresh caused by the names finds no difference in them.
        c->showDecimalMarks();
        showDecimalMarks();
        c->showDefaultZoneNames();
    });
    // Whatever the controller holds shows at once; the load fills the fields when it is in.
    fillFields();
    // Called after the connections are made, so a signal sent during the load already reaches the
    // view.
    c->loadSettings();
}

// Lays out the sections from top to bottom and stores the widgets that other methods update.
// Fields and zone boxes are left empty here; fillFields puts the texts and rows in.
QWidget *AthleteSettingsView::buildContent()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("athlete_settings_content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    AthleteSettingsController *c = m_controller.get();
    // The save buttons differ only in object name. Each one runs the same saveSettings, whichever
    // section it stands in.
    const auto saveButton = [c, content](const QString &name) {
        auto *save = new VelmoraButton(
            tx(l10n::commonSave), [c] { c->saveSettings(); }, content);
        save->setObjectName(name);
        save->setGlyph(glyph::save);
        return save;
    };
    const auto buttonRow = [content](std::initializer_list<QWidget *> buttons) {
        // The row is made without a parent; addLayout on the column takes ownership of it. The
        // stretch at the end keeps the buttons together at the leading edge.
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        for (QWidget *b : buttons)
            row->addWidget(b);
        row->addStretch(1);
        return row;
    };

    // 1. Heart rate.
    column->addWidget(sectionTitle(tx(l10n::athHrSettings), content));
    {
        auto *row = new QHBoxLayout;
        m_maxHeartRate = field(
            QStringLiteral("athlete_max_heart_rate"), tx(l10n::athMaxHr), {}, content,
            [c](const QString &t) { c->setMaxHeartRateText(t); }, Qt::ImhDigitsOnly);
        // The action given here lasts until the first refresh, which the constructor reaches
        // through fillFields. From then on canCalculateZones decides whether the button has one.
        m_calculate = new VelmoraOutlinedIconButton(
            glyph::calculator, tx(l10n::athCalculateZones), [c] { c->calculateAutomaticZones(); },
            content);
        m_calculate->setObjectName(QStringLiteral("athlete_calculate_zones"));
        row->addWidget(m_maxHeartRate, 1);
        // With an alignment set, the button keeps its own height at the bottom of the row instead
        // of being stretched to the height of the field.
        row->addWidget(m_calculate, 0, Qt::AlignBottom);
        column->addLayout(row);
    }
    column->addWidget(sectionTitle(tx(l10n::athHrZones), content));
    QVBoxLayout *heartRows = nullptr;
    column->addWidget(zoneSection(ZoneKind::heartRate, heartRows));
    // The literal indexes have to match the numeric values of ZoneKind, because every other method
    // indexes with size_t(kind): heart rate is 0, pace 1 and power 2. The power section stands
    // before pace on the page, so the indexes are not in page order.
    m_rowLayouts[0] = heartRows;
    {
        auto *add = new VelmoraOutlinedIconButton(
            glyph::plus, tx(l10n::athAddZone), [c] { c->addNewZone(); }, content);
        add->setObjectName(QStringLiteral("athlete_add_zone"));
        column->addLayout(buttonRow({add, saveButton(QStringLiteral("athlete_save_heart_rate"))}));
    }

    // 2. Power.
    column->addSpacing(8);
    column->addWidget(sectionTitle(tx(l10n::athPowerSettings), content));
    {
        auto *row = new QHBoxLayout;
        m_ftp = field(
            QStringLiteral("athlete_ftp"), tx(l10n::athFtp), {}, content,
            [c](const QString &t) { c->setFtpText(t); }, Qt::ImhDigitsOnly);
        m_weight = field(
            QStringLiteral("athlete_weight"), tx(l10n::athWeight), {}, content,
            [c](const QString &t) { c->setWeightText(t); }, Qt::ImhFormattedNumbersOnly);
        m_calculatePower = new VelmoraOutlinedIconButton(
            glyph::calculator, tx(l10n::athCalculateZones),
            [c] { c->calculateAutomaticPowerZones(); }, content);
        m_calculatePower->setObjectName(QStringLiteral("athlete_calculate_power_zones"));
        row->addWidget(m_ftp, 1);
        row->addWidget(m_weight, 1);
        row->addWidget(m_calculatePower, 0, Qt::AlignBottom);
        column->addLayout(row);
    }
    column->addWidget(sectionTitle(tx(l10n::athPowerZones), content));
    column->addWidget(noteLabel(tx(l10n::athPowerZonesNote), content));
    QVBoxLayout *powerRows = nullptr;
    column->addWidget(zoneSection(ZoneKind::power, powerRows));
    m_rowLayouts[2] = powerRows;
    {
        auto *add = new VelmoraOutlinedIconButton(
            glyph::plus, tx(l10n::athAddPowerZone), [c] { c->addNewPowerZone(); }, content);
        add->setObjectName(QStringLiteral("athlete_add_power_zone"));
        column->addLayout(buttonRow({add, saveButton(QStringLiteral("athlete_save_power"))}));
    }

    // 3. Unit and pace.
    column->addSpacing(8);
    column->addWidget(sectionTitle(tx(l10n::athSpeedUnit), content));
    {
        auto *segments = new QWidget(content);
        segments->setObjectName(QStringLiteral("athlete_speed_unit"));
        auto *row = new QHBoxLayout(segments);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // A button group is exclusive by default, so one segment stays checked and clicking it
        // again does not uncheck it.
        auto *group = new QButtonGroup(segments);
        const auto segment = [&](SpeedUnit unit, const QString &label, const QString &name) {
            auto *b = new QToolButton(segments);
            b->setObjectName(name);
            b->setText(label);
            b->setCheckable(true);
            b->setFixedSize(72, 32);
            group->addButton(b);
            row->addWidget(b);
            // clicked is sent for a user's click but not for setChecked, so showUnit can update
            // the segments without calling setSpeedUnit again. Controller and unit are captured by
            // value because this handler outlives the enclosing lambda and its references.
            connect(b, &QToolButton::clicked, this, [c, unit] { c->setSpeedUnit(unit); });
            return b;
        };
        m_kmSegment
            = segment(SpeedUnit::meters, QStringLiteral("/km"), QStringLiteral("athlete_unit_km"));
        m_miSegment
            = segment(SpeedUnit::miles, QStringLiteral("/mi"), QStringLiteral("athlete_unit_mi"));
        m_unitSegments = segments;
        styleUnitSegments();
        auto *line = new QHBoxLayout;
        line->addWidget(segments);
        line->addStretch(1);
        column->addLayout(line);
    }
    column->addWidget(sectionTitle(tx(l10n::athPaceZones), content));
    QVBoxLayout *paceRows = nullptr;
    column->addWidget(zoneSection(ZoneKind::pace, paceRows));
    m_rowLayouts[1] = paceRows;
    {
        auto *add = new VelmoraOutlinedIconButton(
            glyph::plus, tx(l10n::athAddPaceZone), [c] { c->addNewPaceZone(); }, content);
        add->setObjectName(QStringLiteral("athlete_add_pace_zone"));
        column->addLayout(buttonRow({add, saveButton(QStringLiteral("athlete_save_pace"))}));
    }

    // 4. Thresholds.
    column->addSpacing(8);
    column->addWidget(sectionTitle(tx(l10n::athThresholds), content));
    column->addWidget(noteLabel(tx(l10n::athThresholdsNote), content));
    {
        auto *row = new QHBoxLayout;
        // This text contains a colon, as the hint shows, so the field keeps the default keyboard
        // while its neighbours ask for digits or formatted numbers.
        m_ftpa = field(QStringLiteral("athlete_ftpa"), tx(l10n::athFtpa), QStringLiteral("4:30"),
            content, [c](const QString &t) { c->setFtpaText(t); });
        m_lthr = field(
            QStringLiteral("athlete_lthr"), tx(l10n::athLthr), QStringLiteral("165"), content,
            [c](const QString &t) { c->setLthrText(t); }, Qt::ImhDigitsOnly);
        m_vo2max = field(
            QStringLiteral("athlete_vo2max"), tx(l10n::athVo2Max), QStringLiteral("52.0"), content,
            [c](const QString &t) { c->setVo2maxText(t); }, Qt::ImhFormattedNumbersOnly);
        row->addWidget(m_ftpa, 1);
        row->addWidget(m_lthr, 1);
        row->addWidget(m_vo2max, 1);
        column->addLayout(row);
    }
    column->addLayout(buttonRow({saveButton(QStringLiteral("athlete_save"))}));
    return content;
}

// Makes the empty box for one zone list and hands its layout back through rowsLayout, for the
// caller to store in m_rowLayouts. Adding the box to the column moves it from this view to the
// content widget.
QWidget *AthleteSettingsView::zoneSection(ZoneKind kind, QVBoxLayout *&rowsLayout)
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("athlete_%1_rows").arg(kindName(kind)));
    rowsLayout = new QVBoxLayout(box);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(8);
    return box;
}

// Replaces every text with the controller's, including one being typed, and builds all rows
// without comparing. The refresh that follows therefore finds the rows equal and only sets the
// calculate buttons.
void AthleteSettingsView::fillFields()
{
    const AthleteSettingsFields &f = m_controller->fields();
    showText(m_maxHeartRate, f.maxHeartRate);
    showText(m_ftp, f.ftp);
    showText(m_weight, f.weight);
    showText(m_ftpa, f.ftpa);
    showText(m_lthr, f.lthr);
    showText(m_vo2max, f.vo2max);
    for (auto kind : {ZoneKind::heartRate, ZoneKind::pace, ZoneKind::power})
        rebuildRows(kind);
    refresh();
    showUnit();
}

void AthleteSettingsView::showDecimalMarks()
{
    // Expects the controller to have converted its texts already; this method only copies them
    // into the existing widgets.
    const AthleteSettingsFields &f = m_controller->fields();
    rewriteInPlace(m_weight, f.weight);
    rewriteInPlace(m_vo2max, f.vo2max);
    // The rows' bounds in place, so a bound being typed keeps its focus and cursor.
    for (auto kind : {ZoneKind::heartRate, ZoneKind::pace, ZoneKind::power}) {
        const std::vector<ZoneRowTexts> &rows = rowsOf(f, kind);
        std::vector<ZoneRowTexts> &built = m_builtRows[size_t(kind)];
        QVBoxLayout *layout = m_rowLayouts[size_t(kind)];
        // Row i must mean the same zone in the controller's rows, the built copy and the layout.
        // If the counts differ, the kind is skipped; a built copy of another size also makes the
        // next refresh rebuild it.
        if (built.size() != rows.size() || layout->count() != int(rows.size()))
            continue;
        for (size_t i = 0; i < rows.size(); ++i) {
            // The search starts at the row's own widget, since every row uses the same names for
            // its fields. Going through the layout also passes over old rows that still wait for
            // their deferred deletion.
            QWidget *line = layout->itemAt(int(i))->widget();
            auto *lower
                = line ? line->findChild<KitTextInput *>(QStringLiteral("zone_lower")) : nullptr;
            auto *upper
                = line ? line->findChild<KitTextInput *>(QStringLiteral("zone_upper")) : nullptr;
            if (!lower || !upper)
                continue;
            rewriteInPlace(lower, rows[i].lower);
            rewriteInPlace(upper, rows[i].upper);
            // Recording the new bounds keeps the next refresh from rebuilding the row and taking
            // the focus. The name is not copied, so a changed name still counts as a difference.
            built[i].lower = rows[i].lower;
            built[i].upper = rows[i].upper;
        }
    }
}

void AthleteSettingsView::refresh()
{
    // An empty function leaves the button without an action while the controller says the zones
    // cannot be calculated.
    m_calculate->setOnPressed(m_controller->canCalculateZones()
            ? std::function<void()>([c = m_controller.get()] { c->calculateAutomaticZones(); })
            : std::function<void()>());
    m_calculatePower->setOnPressed(m_controller->canCalculatePowerZones()
            ? std::function<void()>([c = m_controller.get()] { c->calculateAutomaticPowerZones(); })
            : std::function<void()>());
    // Only a kind whose rows differ from the built copy is rebuilt. After typing, both sides hold
    // the same text and the widgets stay; after a sixth zone is added to five, the sizes differ
    // and all rows of that kind are made again.
    for (auto kind : {ZoneKind::heartRate, ZoneKind::pace, ZoneKind::power})
        if (rowsOf(m_controller->fields(), kind) != m_builtRows[size_t(kind)])
            rebuildRows(kind);
}

void AthleteSettingsView::styleUnitSegments()
{
    // A palette change can reach changeEvent before buildContent has made the segments.
    if (!m_unitSegments)
        return;
    const AppTheme theme = appThemeOf(this);
    const ComponentKitTheme kit = kitThemeOf(this);
    // The selectors use the object names given in buildContent, so renaming a segment loses its
    // rounded corners. The second segment has no left border, which leaves a single line between
    // the two.
    m_unitSegments->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid %1; background: transparent; color: %2; }"
                       "QToolButton#athlete_unit_km { border-top-left-radius: 8px;"
                       " border-bottom-left-radius: 8px; }"
                       "QToolButton#athlete_unit_mi { border-top-right-radius: 8px;"
                       " border-bottom-right-radius: 8px; border-left: none; }"
                       "QToolButton:checked { background: %3; color: %4; }")
            .arg(cssColor(kit.border), cssColor(kit.foreground), cssColor(theme.scheme.primary),
                cssColor(theme.scheme.onPrimary)));
}

void AthleteSettingsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Built in one theme and shown in another, the segments would keep the first one's text.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        styleUnitSegments();
}

// Makes all rows of one kind anew. Removing a single row would not be enough, because the
// callbacks hold their row's index: with row 1 of three gone, the old row 2 has to report as 1.
void AthleteSettingsView::rebuildRows(ZoneKind kind)
{
    QVBoxLayout *layout = m_rowLayouts[size_t(kind)];
    clearLayout(layout);
    const std::vector<ZoneRowTexts> &rows = rowsOf(m_controller->fields(), kind);
    // A copy, not a reference: it has to keep what the widgets show after the controller's rows
    // move on, or refresh would have nothing to compare.
    m_builtRows[size_t(kind)] = rows;
    AthleteSettingsController *c = m_controller.get();
    QWidget *box = layout->parentWidget();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int index = int(i);
        auto *line = new QWidget(box);
        line->setObjectName(QStringLiteral("athlete_%1_row_%2").arg(kindName(kind)).arg(index));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // Column 0 is the name, 1 the lower bound and 2 the upper bound, both for setRowText and
        // for the built copy. The outer call fixes the column, and the inner function is the
        // field's change handler.
        const auto edit = [this, c, kind, index](int column) {
            return [this, c, kind, index, column](const QString &text) {
                c->setRowText(kind, index, column, text);
                // The typed text is recorded here as well, so that a later refresh finds the row
                // unchanged and leaves the field with its focus and cursor.
                ZoneRowTexts &built = m_builtRows[size_t(kind)][size_t(index)];
                (column == 0 ? built.name : column == 1 ? built.lower : built.upper) = text;
            };
        };
        QString nameLabel = tx(l10n::athZoneName);
        QString lowerLabel, upperLabel, lowerHint, upperHint;
        Qt::InputMethodHints keyboard = Qt::ImhDigitsOnly;
        switch (kind) {
        case ZoneKind::heartRate:
            // Indexes start at 0 but the label counts from 1, so the first row is number 1. A
            // rebuild after a removal numbers the remaining rows again.
            nameLabel = tx(l10n::athZoneNumberName).arg(index + 1);
            lowerLabel = lowerHint = tx(l10n::athLower);
            upperLabel = upperHint = tx(l10n::athUpper);
            break;
        case ZoneKind::power:
            lowerLabel = tx(l10n::athLowerPercent);
            upperLabel = tx(l10n::athUpperPercent);
            lowerHint = QStringLiteral("0");
            upperHint = QStringLiteral("100");
            break;
        case ZoneKind::pace:
            lowerLabel = tx(l10n::athLowerPace);
            upperLabel = tx(l10n::athUpperPace);
            lowerHint = QStringLiteral("5:00");
            upperHint = QStringLiteral("6:00");
            // Pace bounds are written with a colon or as words for the open end, which a
            // digits-only keyboard could not enter.
            keyboard = Qt::ImhNone;
            break;
        }
        KitTextInput *name = field(QStringLiteral("zone_name"), nameLabel, {}, line, edit(0));
        KitTextInput *lower
            = field(QStringLiteral("zone_lower"), lowerLabel, lowerHint, line, edit(1), keyboard);
        KitTextInput *upper
            = field(QStringLiteral("zone_upper"), upperLabel, upperHint, line, edit(2), keyboard);
        showText(name, rows[i].name);
        showText(lower, rows[i].lower);
        showText(upper, rows[i].upper);
        auto *remove = new VelmoraIconButton(
            glyph::trash2,
            [c, kind, index] {
                // The index is the one this row was built with. It stays right because a change in
                // the number of rows makes refresh rebuild the whole list.
                switch (kind) {
                case ZoneKind::heartRate:
                    return c->removeZone(index);
                case ZoneKind::pace:
                    return c->removePaceZone(index);
                case ZoneKind::power:
                    return c->removePowerZone(index);
                }
            },
            tx(l10n::athRemoveZone), 16, line);
        remove->setObjectName(QStringLiteral("zone_remove"));
        row->addWidget(name, 2);
        row->addWidget(lower, 1);
        row->addWidget(upper, 1);
        row->addWidget(remove, 0, Qt::AlignBottom);
        layout->addWidget(line);
    }
}

void AthleteSettingsView::showUnit()
{
    const SpeedUnit unit = m_controller->speedUnit();
    // An exclusive group ignores unchecking its checked button. Going from meters to miles, this
    // call therefore does nothing, and checking the other segment on the next line is what
    // releases this one.
    m_kmSegment->setChecked(unit == SpeedUnit::meters);
    m_miSegment->setChecked(unit == SpeedUnit::miles);
}

QAbstractButton *AthleteSettingsView::unitSegment(SpeedUnit unit) const
{
    // Any unit other than meters gives the second segment.
    return unit == SpeedUnit::meters ? m_kmSegment : m_miSegment;
}

} // namespace velmora

#include "moc_athlete_settings_view.cpp"
