/*
 * Edits one workout step as a card and nests another editor for each sub-phase. Typed input starts
 * a 300 ms timer; updatePhase then builds a new step from the inputs and m_phase and parks it in
 * m_pending. A further 500 ms timer sends it, unless one of the editor's text fields has focus, in
 * which case leaving the field sends it. Picks from the selects mostly skip both waits. Every step
 * goes out through report, which first makes it the new m_phase, and a sub-phase's report becomes
 * an entry in its parent's steps.
 */
#include "views/template_editor/phase_editor.h"

#include "core/foundation/l10n/texts/template_editor_texts.h"
#include "core/foundation/logger.h"
#include "kit/template_graph/template_graph_rules.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "stores/settings/providers/athlete_settings_notifier.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

QLabel *caption(const QString &text, QWidget *parent, bool title = false)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(title);
    f.setPointSizeF(title ? f.pointSizeF() : f.pointSizeF() * 0.9);
    label->setFont(f);
    return label;
}

// Callers connect to the line edit's textEdited, which Qt emits for typing and not for setText, so
// filling a field from code starts no timer.
VelmoraDenseTextField *denseField(const QString &label, const QString &text, QWidget *parent)
{
    TextInputOptions options;
    options.label = label;
    auto *field = new VelmoraDenseTextField(options, parent);
    field->setText(text);
    return field;
}

template<typename E> void selectData(EditorSelect *box, E value)
{
    const QSignalBlocker block(box);
    // Items carry the enum as an int, so the lookup must use an int too. A value that is not on
    // offer gives -1 and leaves the select on its placeholder.
    box->setCurrentIndex(box->findData(int(value)));
}

/// The header's band: the class colour at 30 % with rounded top corners (painted: a style
/// sheet per editor costs more than the rest of the editor).
class PhaseHeaderBand : public QWidget
{
public:
    PhaseHeaderBand(QColor colour, QWidget *parent) : QWidget(parent), m_colour(colour)
    {
        m_colour.setAlphaF(0.3);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + 8);
        path.quadTo(r.topLeft(), QPointF(r.left() + 8, r.top()));
        path.lineTo(r.right() - 8, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + 8));
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        p.fillPath(path, m_colour);
    }

private:
    QColor m_colour;
};

} // namespace

// Splits the phase into separate editing values, then makes the timers and widgets. Details the
// controls can't show, such as an open duration, stay in m_phase and are passed on until the user
// changes that part. The callbacks may be empty and settings may be null.
PhaseEditor::PhaseEditor(WorkoutStep phase, int level, std::function<void(WorkoutStep)> onUpdate,
    std::function<void()> onDelete, std::function<void()> onAddSubPhase, bool isLast,
    bool hasFollowing, AthleteSettingsNotifier *settings, QWidget *parent)
    : QWidget(parent), m_phase(std::move(phase)), m_level(level), m_onUpdate(std::move(onUpdate)),
      m_onDelete(std::move(onDelete)), m_onAddSubPhase(std::move(onAddSubPhase)), m_isLast(isLast),
      m_hasFollowing(hasFollowing), m_settings(settings)
{
    setObjectName(QStringLiteral("phase_editor"));
    // The initial state, once, from the phase.
    m_durationText = editorDecimalText(m_phase.length.value);
    m_intensityClass = m_phase.intensityClass;
    m_lengthUnit = m_phase.length.unit;
    if (m_lengthUnit == LengthUnit::second) {
        m_durationType = DurationType::time;
        // The cast drops fractions, so 90.7 s shows as 1 min 30 s. The picker's value reaches the
        // length text only when the user changes it.
        m_durationTime = TimeValue::fromSeconds(int(m_phase.length.value));
    } else {
        m_durationType = DurationType::distance;
        m_durationTime = {0, 5, 0};
    }
    if (m_phase.repeatCondition)
        m_repeatType = m_phase.repeatCondition->type;
    const SpeedUnit speed = athleteSettings().speedUnit;
    if (const auto &t = m_phase.intensityTarget) {
        switch (t->unit) {
        case IntensityUnit::heartRate:
        case IntensityUnit::power:
        case IntensityUnit::pace:
            m_targetType = t->unit;
            if (t->minValue)
                m_minText = editorDecimalText(*t->minValue);
            if (t->maxValue)
                m_maxText = editorDecimalText(*t->maxValue);
            // Pace is held in two forms: the texts keep the stored value and the pickers keep
            // seconds in the athlete's unit. m_paceTimer brings the texts back in line after a
            // picker moves.
            if (t->unit == IntensityUnit::pace) {
                if (t->minValue)
                    m_paceMinTime
                        = TimeValue::fromSeconds(typedPaceFromStored(*t->minValue, speed));
                if (t->maxValue)
                    m_paceMaxTime
                        = TimeValue::fromSeconds(typedPaceFromStored(*t->maxValue, speed));
            }
            break;
        case IntensityUnit::heartRateZone:
            m_targetType = t->unit;
            // The value serves as a zero-based place in the zone list. A fraction is cut off, so
            // 2.0 and 2.9 both mean the third zone.
            m_heartRateZone = int(std::trunc(t->value));
            break;
        case IntensityUnit::paceZone:
            m_targetType = t->unit;
            m_paceZone = int(std::trunc(t->value));
            break;
        default:
            // Any other unit shows as no target, but the stored target stays in m_phase and
            // updatePhase passes it on while m_targetTouched is unset.
            m_targetType = IntensityUnit::none;
        }
    }

    m_nameTimer = oneShot(300, [this] { updatePhase(false); });
    // Made without oneShot so that it stays out of m_inputTimers: flushPendingEdits fires those to
    // build the step and then does the sending itself.
    m_updateTimer = new QTimer(this);
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(500);
    connect(m_updateTimer, &QTimer::timeout, this, [this] { sendUpdateToParent(); });
    m_durationTimer = oneShot(300, [this] { updatePhase(false); });
    m_distanceTimer = oneShot(300, [this] { updatePhase(false); });
    m_minTimer = oneShot(300, [this] { updatePhase(false); });
    m_maxTimer = oneShot(300, [this] { updatePhase(false); });
    m_paceTimer = oneShot(300, [this] {
        const SpeedUnit unit = athleteSettings().speedUnit;
        m_minText = editorDecimalText(storedPaceFromTyped(m_paceMinTime.totalSeconds(), unit));
        m_maxText = editorDecimalText(storedPaceFromTyped(m_paceMaxTime.totalSeconds(), unit));
        updatePhase(false);
    });
    m_repeatTimer = oneShot(300, [this] { updatePhase(false); });

    auto *outer = new QVBoxLayout(this);
    // Each level shifts the card by 24 px; paintEvent draws the connecting lines in the strip this
    // leaves free.
    outer->setContentsMargins(24 * level, 0, 0, 8);
    auto *body = new QWidget(this);
    auto *card = new VelmoraCard(body, this);
    card->setObjectName(QStringLiteral("phase_card"));
    card->setMargin(0);
    card->setPadding(0);
    outer->addWidget(card);
    auto *cardColumn = new QVBoxLayout(body);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    buildHeader(cardColumn);
    m_details = new QWidget(body);
    m_details->setObjectName(QStringLiteral("phase_details"));
    cardColumn->addWidget(m_details);
    ensureDetails();
    m_focusWatch
        = connect(qApp, &QApplication::focusChanged, this, [this] { updateEditingState(); });
}

// To keep waiting input, the owner calls flushPendingEdits before deleting the editor, since
// nothing is reported from here.
PhaseEditor::~PhaseEditor()
{
    // The fields go with the widget's own end, after this part of the editor is gone.
    disconnect(m_focusWatch);
    // A change not yet sent goes with the editor.
    for (auto &entry : m_inputTimers)
        entry.first->stop();
    m_updateTimer->stop();
}

QTimer *PhaseEditor::oneShot(int ms, std::function<void()> fired)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    connect(timer, &QTimer::timeout, this, fired);
    // connect has taken its own copy, so the original can be moved now. The list lets
    // flushPendingEdits run the same work before the timer is due.
    m_inputTimers.emplace_back(timer, std::move(fired));
    return timer;
}

void PhaseEditor::restart(QTimer *timer)
{
    // Starting a running QTimer begins its interval again, so with keys 100 ms apart the work runs
    // once, 300 ms after the last.
    timer->start();
}

AthleteSettings PhaseEditor::athleteSettings() const
{
    return m_settings ? m_settings->settings() : AthleteSettings::defaultSettings();
}

QLineEdit *PhaseEditor::nameField() const
{
    return m_name;
}
// Null while the duration is a time, because only the distance controls make this field. A rebuild
// of the controls replaces it, so callers should not hold on to the pointer.
QLineEdit *PhaseEditor::durationField()
{
    ensureDetails();
    return m_duration;
}
QLineEdit *PhaseEditor::repeatValueField()
{
    ensureDetails();
    return m_repeatValue;
}
// Null unless the target is heart rate or power; pace uses pickers and zones use a select.
QLineEdit *PhaseEditor::targetMinField()
{
    ensureDetails();
    return m_targetMin;
}
QLineEdit *PhaseEditor::targetMaxField()
{
    ensureDetails();
    return m_targetMax;
}

void PhaseEditor::ensureDetails()
{
    if (m_detailsBuilt)
        return;
    // Set before building so that a nested call returns instead of building twice. The constructor
    // already comes through here, so later calls do nothing.
    m_detailsBuilt = true;
    buildDetails();
}

void PhaseEditor::buildHeader(QVBoxLayout *card)
{
    m_header = new PhaseHeaderBand(QColor::fromRgba(intensityClassColor(m_intensityClass)), this);
    m_header->setObjectName(QStringLiteral("phase_header"));
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    m_expandButton = new VelmoraIconButton(
        glyph::chevronDown, [this] { setExpanded(!m_expanded); }, tx(l10n::phaseCollapseDetails),
        14, m_header);
    m_expandButton->setObjectName(QStringLiteral("phase_expand"));
    row->addWidget(m_expandButton);
    auto *name = denseField(tx(l10n::phaseName), m_phase.name, m_header);
    name->setObjectName(QStringLiteral("phase_name"));
    m_name = name->lineEdit();
    // Only the timer starts here, because updatePhase reads the name from the field itself. The
    // distance and target texts are copied on each key instead, as their fields can be rebuilt.
    connect(m_name, &QLineEdit::textEdited, this, [this] { restart(m_nameTimer); });
    row->addWidget(name, 1);
    auto *remove = new VelmoraIconButton(
        glyph::trash2, [this] { m_onDelete ? m_onDelete() : void(); }, tx(l10n::phaseDelete), 14,
        m_header);
    remove->setObjectName(QStringLiteral("phase_delete"));
    row->addWidget(remove);
    auto *sub = new VelmoraOutlinedIconButton(
        glyph::plus, tx(l10n::phaseSubPhase),
        [this] { m_onAddSubPhase ? m_onAddSubPhase() : void(); }, m_header);
    sub->setObjectName(QStringLiteral("phase_add_sub"));
    // Sub-phases of sub-phases have no place to go: the button shows on the top level only.
    sub->setVisible(m_level == 0);
    m_subButton = sub;
    row->addWidget(sub);
    card->addWidget(m_header);
}

void PhaseEditor::setExpanded(bool expanded)
{
    // The details are hidden, not destroyed, so typed text and running timers carry on while the
    // card is closed.
    m_expanded = expanded;
    m_details->setVisible(expanded);
    m_expandButton->setGlyph(expanded ? glyph::chevronDown : glyph::chevronRight);
    m_expandButton->setTooltipText(
        expanded ? tx(l10n::phaseCollapseDetails) : tx(l10n::phaseExpandDetails));
}

void PhaseEditor::buildDetails()
{
    m_detailsColumn = new QVBoxLayout(m_details);
    m_detailsColumn->setContentsMargins(12, 10, 12, 10);
    m_detailsColumn->setSpacing(8);
    QWidget *d = m_details;

    m_detailsColumn->addWidget(caption(tx(l10n::phaseType), d));
    m_classSelect = new EditorSelect(d);
    m_classSelect->setObjectName(QStringLiteral("phase_type"));
    for (IntensityClass c : {IntensityClass::warmUp, IntensityClass::active, IntensityClass::rest,
             IntensityClass::coolDown})
        m_classSelect->addItem(intensityClassLabel(c), int(c));
    selectData(m_classSelect, m_intensityClass);
    connect(m_classSelect, &EditorSelect::activated, this, [this](int i) {
        chooseIntensityClass(IntensityClass(m_classSelect->itemData(i).toInt()));
    });
    m_detailsColumn->addWidget(m_classSelect);

    m_detailsColumn->addWidget(caption(tx(l10n::phaseDuration), d, true));
    m_detailsColumn->addWidget(caption(tx(l10n::phaseKind), d));
    m_durationTypeSelect = new EditorSelect(d);
    m_durationTypeSelect->setObjectName(QStringLiteral("duration_type"));
    m_durationTypeSelect->addItem(tx(l10n::phaseTime), int(DurationType::time));
    m_durationTypeSelect->addItem(tx(l10n::phaseDistance), int(DurationType::distance));
    selectData(m_durationTypeSelect, m_durationType);
    connect(m_durationTypeSelect, &EditorSelect::activated, this, [this](int i) {
        chooseDurationType(DurationType(m_durationTypeSelect->itemData(i).toInt()));
    });
    m_detailsColumn->addWidget(m_durationTypeSelect);
    m_durationControls = new QWidget(d);
    m_detailsColumn->addWidget(m_durationControls);
    buildDurationControls();

    m_detailsColumn->addWidget(caption(tx(l10n::phaseTarget), d, true));
    m_detailsColumn->addWidget(caption(tx(l10n::phaseKind), d));
    m_targetSelect = new EditorSelect(d);
    m_targetSelect->setObjectName(QStringLiteral("target_type"));
    m_targetSelect->setPlaceholderText(tx(l10n::phaseNoTarget));
    for (IntensityUnit u : offeredTargetTypes())
        m_targetSelect->addItem(intensityUnitLabel(u), int(u));
    selectData(m_targetSelect, m_targetType);
    connect(m_targetSelect, &EditorSelect::activated, this,
        [this](int i) { chooseTargetType(IntensityUnit(m_targetSelect->itemData(i).toInt())); });
    m_detailsColumn->addWidget(m_targetSelect);
    m_targetControls = new QWidget(d);
    m_detailsColumn->addWidget(m_targetControls);
    buildTargetControls();

    // The repeat condition, only for a phase with sub-phases.
    const bool hasSubPhases = m_phase.steps && !m_phase.steps->empty();
    // The repeat widgets and m_subList are not made for such a phase; chooseRepeatConditionType
    // and subPhaseEditors test for that before using them.
    if (!hasSubPhases)
        return;
    auto *repeat = new QWidget(d);
    repeat->setObjectName(QStringLiteral("repeat_condition"));
    auto *repeatColumn = new QVBoxLayout(repeat);
    repeatColumn->setContentsMargins(0, 8, 0, 0);
    repeatColumn->addWidget(caption(tx(l10n::phaseRepeatCondition), repeat, true));
    repeatColumn->addWidget(caption(tx(l10n::phaseKind), repeat));
    m_repeatSelect = new EditorSelect(repeat);
    m_repeatSelect->setObjectName(QStringLiteral("repeat_type"));
    for (RepeatConditionType t :
        {RepeatConditionType::stepCount, RepeatConditionType::time, RepeatConditionType::distance,
            RepeatConditionType::calories, RepeatConditionType::heartRateBelow})
        m_repeatSelect->addItem(repeatConditionLabels(t).select, int(t));
    selectData(m_repeatSelect, m_repeatType);
    connect(m_repeatSelect, &EditorSelect::activated, this, [this](int i) {
        chooseRepeatConditionType(RepeatConditionType(m_repeatSelect->itemData(i).toInt()));
    });
    repeatColumn->addWidget(m_repeatSelect);
    m_repeatValueLabel = caption(repeatConditionLabels(m_repeatType).value, repeat);
    m_repeatValueLabel->setObjectName(QStringLiteral("repeat_value_label"));
    repeatColumn->addWidget(m_repeatValueLabel);
    auto *valueRow = new QHBoxLayout();
    auto *value = denseField(tx(l10n::phaseValue),
        m_phase.repeatCondition
            ? repeatValueText(repeatConditionShownValue(*m_phase.repeatCondition))
            : QStringLiteral("3"),
        repeat);
    value->setObjectName(QStringLiteral("repeat_value"));
    m_repeatValue = value->lineEdit();
    connect(m_repeatValue, &QLineEdit::textEdited, this, [this] { restart(m_repeatTimer); });
    valueRow->addWidget(value, 1);
    m_repeatUnitLabel = new QLabel(repeatConditionLabels(m_repeatType).unit, repeat);
    m_repeatUnitLabel->setObjectName(QStringLiteral("repeat_unit_label"));
    valueRow->addWidget(m_repeatUnitLabel);
    repeatColumn->addLayout(valueRow);
    m_detailsColumn->addWidget(repeat);

    buildSubPhases();
}

// Empties m_durationControls and fills it for the current m_durationType, taking the start content
// from the members. The type select sits outside this widget, so a rebuild started by its signal
// does not delete the sender.
void PhaseEditor::buildDurationControls()
{
    // Forgotten first: deleting a focused field reports a focus change.
    m_durationPicker = nullptr;
    m_unitSelect = nullptr;
    m_duration = nullptr;
    // The old layout must go first, since Qt does not install a second layout on a widget that
    // still has one.
    delete m_durationControls->layout();
    // Direct children only: deeper widgets go with their parents and would be deleted twice if
    // they were on the list.
    qDeleteAll(m_durationControls->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *column = new QVBoxLayout(m_durationControls);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_durationType == DurationType::time) {
        column->addWidget(caption(tx(l10n::phaseDuration), m_durationControls));
        m_durationPicker
            = new VelmoraTimePicker(m_durationTime, glyph::history, m_durationControls);
        m_durationPicker->setObjectName(QStringLiteral("duration_time"));
        connect(m_durationPicker, &VelmoraTimePicker::valueChanged, this, [this](TimeValue t) {
            m_durationTime = t;
            m_durationTouched = true;
            // The length text follows at once; the report waits for the input's 300 ms.
            m_durationText = QString::number(t.totalSeconds());
            restart(m_durationTimer);
        });
        column->addWidget(m_durationPicker);
        return;
    }
    column->addWidget(caption(tx(l10n::phaseDistance), m_durationControls));
    auto *row = new QHBoxLayout();
    auto *value = denseField(tx(l10n::phaseValue), m_durationText, m_durationControls);
    value->setObjectName(QStringLiteral("distance_value"));
    m_duration = value->lineEdit();
    connect(m_duration, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_durationText = text;
        m_durationTouched = true;
        restart(m_distanceTimer);
    });
    row->addWidget(value, 1);
    m_unitSelect = new EditorSelect(m_durationControls);
    m_unitSelect->setObjectName(QStringLiteral("distance_unit"));
    std::vector<LengthUnit> units = availableDistanceUnits(athleteSettings().speedUnit);
    // A stored unit outside the athlete's list is put first. Otherwise the select would find no
    // match and look empty for a length that does have a unit.
    if (std::find(units.begin(), units.end(), m_lengthUnit) == units.end())
        units.insert(units.begin(), m_lengthUnit);
    for (LengthUnit u : units)
        m_unitSelect->addItem(lengthUnitLabel(u), int(u));
    selectData(m_unitSelect, m_lengthUnit);
    connect(m_unitSelect, &EditorSelect::activated, this,
        [this](int i) { chooseLengthUnit(LengthUnit(m_unitSelect->itemData(i).toInt())); });
    row->addWidget(m_unitSelect);
    column->addLayout(row);
}

void PhaseEditor::buildTargetControls()
{
    m_targetMin = m_targetMax = nullptr;
    m_zoneSelect = nullptr;
    m_zoneMessage = nullptr;
    m_paceMin = m_paceMax = nullptr;
    m_paceLabel = nullptr;
    delete m_targetControls->layout();
    qDeleteAll(m_targetControls->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *column = new QVBoxLayout(m_targetControls);
    column->setContentsMargins(0, 0, 0, 0);
    QWidget *w = m_targetControls;
    const AthleteSettings settings = athleteSettings();
    switch (m_targetType) {
    case IntensityUnit::heartRateZone:
    case IntensityUnit::paceZone: {
        const bool heart = m_targetType == IntensityUnit::heartRateZone;
        column->addWidget(
            caption(heart ? tx(l10n::phaseHeartRateZone) : tx(l10n::phasePaceZone), w));
        const int count = int(heart ? settings.heartRateZones.size() : settings.paceZones.size());
        // With no zones to pick, a message takes the place of the select, and m_zoneSelect stays
        // null, which chooseZone allows for.
        if (count == 0) {
            m_zoneMessage = new QLabel(
                heart ? tx(l10n::phaseNoHeartRateZones) : tx(l10n::phaseNoPaceZones), w);
            m_zoneMessage->setObjectName(QStringLiteral("zone_message"));
            m_zoneMessage->setWordWrap(true);
            m_zoneMessage->setStyleSheet(QStringLiteral("color: #FF9800;"));
            column->addWidget(m_zoneMessage);
            break;
        }
        m_zoneSelect = new EditorSelect(w);
        m_zoneSelect->setObjectName(QStringLiteral("zone_select"));
        m_zoneSelect->setPlaceholderText(tx(l10n::phaseSelectZone));
        for (int i = 0; i < count; ++i)
            m_zoneSelect->addItem(heart
                    ? heartRateZoneOptionLabel(*settings.heartRateZones[size_t(i)])
                    : paceZoneOptionLabel(*settings.paceZones[size_t(i)], settings.speedUnit),
                i);
        const std::optional<int> chosen = heart ? m_heartRateZone : m_paceZone;
        {
            const QSignalBlocker block(m_zoneSelect);
            // A stored place beyond the list, such as 6 with 5 zones, shows the placeholder. The
            // stored value itself is not changed.
            m_zoneSelect->setCurrentIndex(chosen && *chosen < count ? *chosen : -1);
        }
        connect(m_zoneSelect, &EditorSelect::activated, this, [this](int i) { chooseZone(i); });
        column->addWidget(m_zoneSelect);
        break;
    }
    case IntensityUnit::heartRate:
    case IntensityUnit::power: {
        const bool heart = m_targetType == IntensityUnit::heartRate;
        column->addWidget(caption(heart ? tx(l10n::phaseHeartRateBpm) : tx(l10n::phasePower), w));
        auto *row = new QHBoxLayout();
        auto *min = denseField(tx(l10n::phaseMin), m_minText, w);
        min->setObjectName(QStringLiteral("target_min"));
        auto *max = denseField(tx(l10n::phaseMax), m_maxText, w);
        max->setObjectName(QStringLiteral("target_max"));
        m_targetMin = min->lineEdit();
        m_targetMax = max->lineEdit();
        connect(m_targetMin, &QLineEdit::textEdited, this, [this](const QString &t) {
            m_minText = t;
            m_targetTouched = true;
            restart(m_minTimer);
        });
        connect(m_targetMax, &QLineEdit::textEdited, this, [this](const QString &t) {
            m_maxText = t;
            m_targetTouched = true;
            restart(m_maxTimer);
        });
        row->addWidget(min, 1);
        row->addWidget(new QLabel(QStringLiteral("-"), w));
        row->addWidget(max, 1);
        row->addWidget(new QLabel(heart ? QStringLiteral("bpm") : tx(l10n::phaseWatts), w));
        column->addLayout(row);
        break;
    }
    case IntensityUnit::pace: {
        m_paceLabel = caption(settings.speedUnit == SpeedUnit::miles ? tx(l10n::phasePacePerMile)
                                                                     : tx(l10n::phasePacePerKm),
            w);
        m_paceLabel->setObjectName(QStringLiteral("pace_label"));
        column->addWidget(m_paceLabel);
        auto pickerRow = [&](const QString &label, TimeValue value) {
            auto *row = new QHBoxLayout();
            row->addWidget(new QLabel(label, w));
            auto *picker = new VelmoraTimePicker(value, glyph::target, w);
            row->addWidget(picker, 1);
            column->addLayout(row);
            return picker;
        };
        m_paceMin = pickerRow(tx(l10n::phaseMinColon), m_paceMinTime);
        m_paceMin->setObjectName(QStringLiteral("pace_min"));
        m_paceMax = pickerRow(tx(l10n::phaseMaxColon), m_paceMaxTime);
        m_paceMax->setObjectName(QStringLiteral("pace_max"));
        connect(m_paceMin, &VelmoraTimePicker::valueChanged, this, [this](TimeValue t) {
            m_paceMinTime = t;
            m_targetTouched = true;
            restart(m_paceTimer);
        });
        connect(m_paceMax, &VelmoraTimePicker::valueChanged, this, [this](TimeValue t) {
            m_paceMaxTime = t;
            m_targetTouched = true;
            restart(m_paceTimer);
        });
        break;
    }
    default:
        break;
    }
}

// Makes an editor for every direct sub-phase. Each of those constructors does the same for its own
// steps, so the whole tree exists once the top editor is built.
void PhaseEditor::buildSubPhases()
{
    if (!m_phase.steps || m_phase.steps->empty())
        return;
    auto *box = new QWidget(m_details);
    box->setObjectName(QStringLiteral("sub_phases"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    auto *row = new QHBoxLayout();
    m_subToggle = new VelmoraIconButton(
        glyph::chevronRight, [this] { setSubPhasesExpanded(!m_subExpanded); },
        tx(l10n::phaseExpandSubPhases), 14, box);
    m_subToggle->setObjectName(QStringLiteral("sub_phase_toggle"));
    row->addWidget(m_subToggle);
    row->addWidget(caption(tx(l10n::phaseSubPhases), box, true));
    row->addStretch();
    column->addLayout(row);
    m_subList = new QWidget(box);
    auto *list = new QVBoxLayout(m_subList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    const auto &steps = *m_phase.steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        // The callbacks hold the place in steps, not the step itself, and updateSubPhase and
        // deleteSubPhase check it against the current size.
        const int index = int(i);
        // With three sub-phases, the one at index 2 gets isLast true and hasFollowing false. The
        // add callback does nothing, as its button is hidden below the top level.
        auto *editor = new PhaseEditor(
            steps[i], m_level + 1,
            [this, index](WorkoutStep s) { updateSubPhase(index, std::move(s)); },
            [this, index] { deleteSubPhase(index); }, [] {}, i + 1 == steps.size(),
            i + 1 != steps.size(), m_settings, m_subList);
        editor->setObjectName(QStringLiteral("subphase_%1_%2").arg(m_level).arg(index));
        list->addWidget(editor);
    }
    // The editors exist even while the list is closed, so subPhaseEditors finds them and
    // flushPendingEdits reaches their input as well.
    m_subList->setVisible(false);
    column->addWidget(m_subList);
    m_detailsColumn->addWidget(box);
}

void PhaseEditor::setSubPhasesExpanded(bool open)
{
    ensureDetails();
    if (!m_subList)
        return;
    m_subExpanded = open;
    m_subList->setVisible(open);
    m_subToggle->setGlyph(open ? glyph::chevronDown : glyph::chevronRight);
    m_subToggle->setTooltipText(
        open ? tx(l10n::phaseCollapseSubPhases) : tx(l10n::phaseExpandSubPhases));
}

std::vector<PhaseEditor *> PhaseEditor::subPhaseEditors() const
{
    std::vector<PhaseEditor *> out;
    if (!m_subList)
        return out;
    // Direct children only: editors further down belong to these sub-editors, and
    // flushPendingEdits reaches them by recursion.
    for (auto *e : m_subList->findChildren<PhaseEditor *>(Qt::FindDirectChildrenOnly))
        out.push_back(e);
    return out;
}

void PhaseEditor::chooseIntensityClass(IntensityClass c)
{
    ensureDetails();
    m_intensityClass = c;
    selectData(m_classSelect, c);
    updatePhase(true);
}

void PhaseEditor::chooseDurationType(DurationType type)
{
    ensureDetails();
    // Picking the type already in use must not reset the time to five minutes or mark the duration
    // as touched.
    if (type == m_durationType)
        return;
    m_durationType = type;
    m_durationTouched = true;
    selectData(m_durationTypeSelect, type);
    if (type == DurationType::time) {
        // The time input shows five minutes, and the length is what it shows.
        m_lengthUnit = LengthUnit::second;
        m_durationTime = {0, 5, 0};
        m_durationText = QStringLiteral("300");
    } else {
        // m_durationText is left as it was, so a time of 300 s becomes a distance of 300 in the
        // new unit.
        m_lengthUnit = athleteSettings().speedUnit == SpeedUnit::meters ? LengthUnit::meter
                                                                        : LengthUnit::yard;
    }
    buildDurationControls();
    updatePhase(true);
}

void PhaseEditor::chooseLengthUnit(LengthUnit unit)
{
    ensureDetails();
    m_lengthUnit = unit;
    m_durationTouched = true;
    if (m_unitSelect)
        selectData(m_unitSelect, unit);
    updatePhase(true);
}

void PhaseEditor::chooseTargetType(IntensityUnit type)
{
    ensureDetails();
    if (type == m_targetType)
        return;
    m_targetType = type;
    m_targetTouched = true;
    selectData(m_targetSelect, type);
    // A number from the old type means something else in the new one, such as 150 bpm against 150
    // watts, so all values start over. The pace pickers go back to 0 and 60 seconds.
    m_minText.clear();
    m_maxText.clear();
    m_paceMinTime = {0, 0, 0};
    m_paceMaxTime = {0, 1, 0};
    m_heartRateZone.reset();
    m_paceZone.reset();
    buildTargetControls();
    // No target is complete as it stands. The other types still need a value or a zone, and the
    // handlers of those inputs start the update.
    if (type == IntensityUnit::none)
        updatePhase(true);
}

void PhaseEditor::chooseZone(int position)
{
    ensureDetails();
    m_targetTouched = true;
    // The position is the row in the zone list and is kept separately for each type. With any
    // other target type nothing is reported.
    if (m_targetType == IntensityUnit::heartRateZone)
        m_heartRateZone = position;
    else if (m_targetType == IntensityUnit::paceZone)
        m_paceZone = position;
    else
        return;
    if (m_zoneSelect) {
        const QSignalBlocker block(m_zoneSelect);
        m_zoneSelect->setCurrentIndex(position);
    }
    updatePhase(true);
}

void PhaseEditor::chooseRepeatConditionType(RepeatConditionType type)
{
    ensureDetails();
    if (!m_repeatSelect)
        return;
    m_repeatType = type;
    selectData(m_repeatSelect, type);
    const auto labels = repeatConditionLabels(type);
    m_repeatValueLabel->setText(labels.value);
    m_repeatUnitLabel->setText(labels.unit);
    updatePhase(true);
}

// Builds a complete step from the current inputs. It starts from a new WorkoutStep, so a field not
// set here falls back to its default, and values without a control have to be copied from m_phase.
// With immediate the step is reported now; otherwise it replaces what waits in m_pending, which
// loses nothing because each build reads all the inputs again.
void PhaseEditor::updatePhase(bool immediate)
{
    ensureDetails();
    const bool hasSubPhases = m_phase.steps && !m_phase.steps->empty();
    WorkoutStep next;
    next.intensityClass = m_intensityClass;
    next.name = m_name->text();
    next.length = {m_lengthUnit, parseEditorDecimal(m_durationText).value_or(0)};
    next.type = m_phase.type;
    next.cadenceTarget = m_phase.cadenceTarget;
    next.steps = m_phase.steps;
    if (!m_durationTouched)
        next.openDuration = m_phase.openDuration;
    // m_repeatValue exists whenever this holds: it is made when the phase has sub-phases at the
    // start, and no method here adds sub-phases to a phase that had none. Text that cannot be
    // parsed counts as 3.
    if (hasSubPhases)
        next.repeatCondition = repeatConditionFor(
            m_repeatType, parseEditorDecimal(m_repeatValue->text()).value_or(3));
    // An untouched target is copied whole rather than rebuilt from the texts, which keeps units
    // the editor has no controls for.
    if (!m_targetTouched) {
        next.intensityTarget = m_phase.intensityTarget;
    } else {
        // A failed build is logged and goes no further: the step then has no target, and the
        // user's other changes still go out.
        try {
            next.intensityTarget = buildIntensityTarget(
                athleteSettings(), m_heartRateZone, m_paceZone, m_maxText, m_minText, m_targetType);
        } catch (const std::exception &e) {
            getLogger("templates")
                .error(QStringLiteral("Error building intensity target: ")
                    + QString::fromUtf8(e.what()));
        }
    }
    if (immediate) {
        report(std::move(next));
        return;
    }
    m_pending = std::move(next);
    scheduleParentUpdate();
}

void PhaseEditor::scheduleParentUpdate()
{
    // While a text field has focus nothing is timed, and m_pending waits for updateEditingState.
    // Otherwise the 500 ms begin anew with each call, so a quick run of updates ends in one
    // report.
    m_updateTimer->stop();
    if (!m_editing)
        m_updateTimer->start();
}

void PhaseEditor::sendUpdateToParent()
{
    if (!m_pending)
        return;
    // m_pending is emptied before the report, so a callback that leads back here does not send the
    // same step again.
    WorkoutStep step = std::move(*m_pending);
    m_pending.reset();
    report(std::move(step));
}

void PhaseEditor::report(WorkoutStep step)
{
    // The parent may keep this editor for the step it reported: what follows builds on it.
    m_phase = step;
    // m_phase is already set at this point, so a callback that leads back into this editor finds
    // the reported step.
    if (m_onUpdate)
        m_onUpdate(std::move(step));
}

// Runs on every focus change in the application but looks only at this editor's own fields, not at
// those of its sub-phases. Moving from one of them to another still counts as editing. If focus
// leaves before an input's 300 ms are over, m_pending may still be empty here; the input timer
// then fills it and the 500 ms timer sends it, 800 ms after the last key.
void PhaseEditor::updateEditingState()
{
    const bool was = m_editing;
    bool now = false;
    for (QLineEdit *e : {m_name, m_duration, m_repeatValue, m_targetMin, m_targetMax})
        if (e && e->hasFocus())
            now = true;
    m_editing = now;
    if (was && !now && m_pending) {
        m_updateTimer->stop();
        sendUpdateToParent();
    }
}

// Brings waiting input to the owner now. Sub-editors go first because their reports land in
// m_phase.steps through updateSubPhase, and the callbacks fired below then build a step that
// includes them. In the other order this editor would send its old steps and need a second report.
void PhaseEditor::flushPendingEdits()
{
    for (PhaseEditor *sub : subPhaseEditors())
        sub->flushPendingEdits();
    for (auto &[timer, fired] : m_inputTimers)
        if (timer->isActive()) {
            // Stopped by hand because fired is called directly; the timeout would otherwise run
            // the same work again later.
            timer->stop();
            fired();
        }
    m_updateTimer->stop();
    sendUpdateToParent();
}

// Takes a sub-editor's report into m_pending, even if the sub-editor sent it at once. With no text
// field focused, a picker change in a sub-phase takes 300 and 500 ms there and 500 ms here, so
// this editor's owner hears of it after 1300 ms.
void PhaseEditor::updateSubPhase(int index, WorkoutStep step)
{
    std::vector<WorkoutStep> steps = m_phase.steps.value_or(std::vector<WorkoutStep> {});
    if (index < 0 || index >= int(steps.size()))
        return;
    steps[size_t(index)] = std::move(step);
    // Later edits of this phase's own fields build on the new list, and an edit of them that is
    // waiting to be sent keeps its values.
    m_phase.steps = steps;
    if (m_pending) {
        m_pending->steps = std::move(steps);
    } else {
        m_pending = m_phase;
    }
    scheduleParentUpdate();
}

void PhaseEditor::deleteSubPhase(int index)
{
    std::vector<WorkoutStep> steps = m_phase.steps.value_or(std::vector<WorkoutStep> {});
    if (index < 0 || index >= int(steps.size()))
        return;
    // Later steps move up: with three steps, deleting index 1 puts the one from index 2 in its
    // place.
    steps.erase(steps.begin() + index);
    WorkoutStep next = m_phase;
    // With no steps left there is nothing to repeat, so the phase turns back into a plain step and
    // loses its condition. Even a single remaining step keeps it a repetition.
    if (steps.empty()) {
        next.type = StepType::step;
        next.steps.reset();
        next.repeatCondition.reset();
    } else {
        next.type = StepType::repetition;
        next.steps = std::move(steps);
    }
    report(std::move(next));
}

void PhaseEditor::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_level < 1)
        return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    const int h = height();
    // The middle of this level's own 24 px of indent: x is 12 on level 1 and 36 on level 2, where
    // the cards begin at 24 and 48.
    const int x = 24 * m_level - 12;
    // The last sibling's line ends at the branch and forms an elbow; the others run on to meet the
    // next editor.
    p.drawLine(x, 0, x, m_isLast ? h / 2 : h);
    p.drawLine(x, h / 2, 24 * m_level, h / 2);
    // Lines of the levels above pass straight through: on level 2 the loop draws one at x = 12,
    // and on level 1 it draws none.
    for (int i = 1; i < m_level; ++i)
        p.drawLine(24 * i - 12, 0, 24 * i - 12, h);
}

} // namespace velmora

#include "moc_phase_editor.cpp"
