/*
 * Holds a private copy of a workout step beside the raw state of its inputs (texts, choices,
 * times), and turns that state into a new step for the parent's callback. Typed and timed input
 * waits on timers, then a built step may wait in m_pending before it is reported, so the inputs
 * can be ahead of phase(). The input widgets are created on demand, and the accessors that need
 * them trigger that first. Code that must see the latest input calls flushPendingEdits() before it
 * reads phase().
 */
#pragma once

#include "kit/ui_kit/input/velmora_time_picker.h"
#include "views/template_editor/editor_select.h"
#include "views/template_editor/template_editor_rules.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QTimer;
class QVBoxLayout;

namespace velmora {

class AthleteSettingsNotifier;
class VelmoraIconButton;

/// Edits one phase of a template. It never changes the step it was given: each edit builds a
/// new step and reports it through onUpdate, at once for a choice, 500 ms later for typed and
/// timed changes, and only once focus has left its text fields while the user types.
class PhaseEditor : public QWidget
{
    Q_OBJECT
public:
    // The step and the three callbacks are taken by value, so the editor does not depend on the
    // caller's step staying alive. The settings notifier is shared and stays owned elsewhere.
    PhaseEditor(WorkoutStep phase, int level, std::function<void(WorkoutStep)> onUpdate,
        std::function<void()> onDelete, std::function<void()> onAddSubPhase, bool isLast,
        bool hasFollowing, AthleteSettingsNotifier *settings, QWidget *parent = nullptr);
    ~PhaseEditor() override;

    // Refers to the member that report() replaces, so copy the result if the old step is still
    // needed after an update.
    const WorkoutStep &phase() const { return m_phase; }
    int level() const { return m_level; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool isEditing() const { return m_editing; }
    // Answers only for a built step that waits in m_pending. It does not look at the input timers,
    // so false alone does not prove that no typed text is waiting.
    bool hasPendingUpdate() const { return m_pending.has_value(); }
    /// Sends every waiting typed, timed and pending change now (sub-phases first).
    void flushPendingEdits();
    /// Builds the details area unless it is there.
    void ensureDetails();
    bool hasDetails() const { return m_detailsBuilt; }

    QLineEdit *nameField() const;
    QLineEdit *durationField();
    QLineEdit *repeatValueField();
    QLineEdit *targetMinField();
    QLineEdit *targetMaxField();
    // The comma operator runs ensureDetails() first and reads the pointer afterwards. In the other
    // order the first call could return the initial null. Calling this accessor or those written
    // like it therefore has a side effect: it builds the details area.
    EditorSelect *intensityClassSelect() { return ensureDetails(), m_classSelect; }
    EditorSelect *durationTypeSelect() { return ensureDetails(), m_durationTypeSelect; }
    EditorSelect *lengthUnitSelect() { return ensureDetails(), m_unitSelect; }
    EditorSelect *targetTypeSelect() { return ensureDetails(), m_targetSelect; }
    EditorSelect *zoneSelect() { return ensureDetails(), m_zoneSelect; }
    EditorSelect *repeatTypeSelect() { return ensureDetails(), m_repeatSelect; }
    VelmoraTimePicker *durationPicker() { return ensureDetails(), m_durationPicker; }
    VelmoraTimePicker *paceMinPicker() { return ensureDetails(), m_paceMin; }
    VelmoraTimePicker *paceMaxPicker() { return ensureDetails(), m_paceMax; }
    QLabel *paceLabel() { return ensureDetails(), m_paceLabel; }
    QLabel *zoneMessage() { return ensureDetails(), m_zoneMessage; }
    QLabel *repeatValueLabel() { return ensureDetails(), m_repeatValueLabel; }
    QLabel *repeatUnitLabel() { return ensureDetails(), m_repeatUnitLabel; }
    VelmoraIconButton *subPhaseToggle() { return ensureDetails(), m_subToggle; }
    // Unlike its neighbours this does not build the details, so the result can still be null.
    QWidget *subPhaseButton() const { return m_subButton; }
    void setSubPhasesExpanded(bool open);
    bool subPhasesExpanded() const { return m_subExpanded; }
    std::vector<PhaseEditor *> subPhaseEditors() const;

    void chooseIntensityClass(IntensityClass c);
    void chooseDurationType(DurationType type);
    void chooseLengthUnit(LengthUnit unit);
    void chooseTargetType(IntensityUnit type);
    void chooseZone(int position);
    void chooseRepeatConditionType(RepeatConditionType type);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildHeader(QVBoxLayout *card);
    void buildDetails();
    void buildDurationControls();
    void buildTargetControls();
    void buildSubPhases();
    void updatePhase(bool immediate);
    void scheduleParentUpdate();
    void sendUpdateToParent();
    /// Sends the step to the parent and takes it as this editor's phase.
    void report(WorkoutStep step);
    void updateEditingState();
    // Takes the whole new step for one sub-phase by its position. A sub-phase's change alters this
    // editor's own step too, which is why a flush handles sub-phases first: sent earlier, the
    // outer step would lack their last change.
    void updateSubPhase(int index, WorkoutStep step);
    void deleteSubPhase(int index);
    AthleteSettings athleteSettings() const;
    QTimer *oneShot(int ms, std::function<void()> fired);
    void restart(QTimer *timer);

    WorkoutStep m_phase;
    int m_level;
    std::function<void(WorkoutStep)> m_onUpdate;
    std::function<void()> m_onDelete;
    std::function<void()> m_onAddSubPhase;
    bool m_isLast;
    bool m_hasFollowing;
    // Becomes null by itself when the notifier is destroyed, so test it before each use.
    QPointer<AthleteSettingsNotifier> m_settings;

    // The editor's own copy of what it edits.
    QLineEdit *m_name = nullptr;
    QLineEdit *m_duration = nullptr;
    QLineEdit *m_repeatValue = nullptr;
    QLineEdit *m_targetMin = nullptr;
    QLineEdit *m_targetMax = nullptr;
    // The texts live apart from the line edits and can hold values while those pointers are still
    // null.
    QString m_durationText;
    QString m_minText;
    QString m_maxText;
    // This enum and the next two have no initialiser, so the constructor must set them before
    // anything reads them.
    IntensityClass m_intensityClass;
    LengthUnit m_lengthUnit;
    DurationType m_durationType;
    TimeValue m_durationTime;
    RepeatConditionType m_repeatType = RepeatConditionType::stepCount;
    IntensityUnit m_targetType = IntensityUnit::none;
    // buildIntensityTarget() takes zones as zero-based positions in the athlete's lists, and none
    // yields no target.
    std::optional<int> m_heartRateZone;
    std::optional<int> m_paceZone;
    TimeValue m_paceMinTime {0, 0, 0};
    TimeValue m_paceMaxTime {0, 1, 0};
    // A target or duration the user never touched is kept as stored.
    bool m_targetTouched = false;
    // Separate from the target's flag, so that touching one does not make the other count as
    // changed. Rebuilding from inputs is not exact: typedPaceFromStored() shows a stored 300.4
    // s/km as 300.
    bool m_durationTouched = false;
    bool m_expanded = true;
    bool m_detailsBuilt = false;
    bool m_editing = false;
    bool m_subExpanded = false;
    // A complete step and not a difference, so a newer one can simply replace it. None means that
    // no built step is waiting.
    std::optional<WorkoutStep> m_pending;
    QMetaObject::Connection m_focusWatch;

    // Pairing a timer with its action lets a flush run the waiting action early instead of waiting
    // for the timeout.
    std::vector<std::pair<QTimer *, std::function<void()>>> m_inputTimers;
    QTimer *m_nameTimer = nullptr;
    QTimer *m_updateTimer = nullptr;
    QTimer *m_durationTimer = nullptr;
    QTimer *m_distanceTimer = nullptr;
    QTimer *m_minTimer = nullptr;
    QTimer *m_maxTimer = nullptr;
    QTimer *m_paceTimer = nullptr;
    QTimer *m_repeatTimer = nullptr;

    QWidget *m_header = nullptr;
    QWidget *m_details = nullptr;
    VelmoraIconButton *m_expandButton = nullptr;
    QWidget *m_subButton = nullptr;
    // Pointers to parts of the details area stay null until it is built; test m_detailsBuilt or
    // call ensureDetails() before using them directly.
    EditorSelect *m_classSelect = nullptr;
    EditorSelect *m_durationTypeSelect = nullptr;
    QWidget *m_durationControls = nullptr;
    EditorSelect *m_unitSelect = nullptr;
    VelmoraTimePicker *m_durationPicker = nullptr;
    EditorSelect *m_targetSelect = nullptr;
    QWidget *m_targetControls = nullptr;
    EditorSelect *m_zoneSelect = nullptr;
    QLabel *m_zoneMessage = nullptr;
    VelmoraTimePicker *m_paceMin = nullptr;
    VelmoraTimePicker *m_paceMax = nullptr;
    QLabel *m_paceLabel = nullptr;
    EditorSelect *m_repeatSelect = nullptr;
    QLabel *m_repeatValueLabel = nullptr;
    QLabel *m_repeatUnitLabel = nullptr;
    VelmoraIconButton *m_subToggle = nullptr;
    QWidget *m_subList = nullptr;
    QVBoxLayout *m_detailsColumn = nullptr;
};

} // namespace velmora
