// The template editor's rules (targets, paces, repeat conditions, names, the assistant's text)
// and the phase editor's reports: at once, after 500 ms, held while typing, sent when focus
// leaves, and everything waiting sent by a flush.
#include "support/wait_until.h"
#include "views/template_editor/phase_editor.h"
#include "views/template_editor/template_editor_rules.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

AthleteSettings zonesOf(SpeedUnit unit = SpeedUnit::meters)
{
    // Starts from the defaults, so only the unit and the zones below are fixed by the tests.
    AthleteSettings s = AthleteSettings::defaultSettings();
    s.speedUnit = unit;
    ZoneList<HeartRateZone> hr;
    // Zones are addressed by a zero-based index: index 2 is "Zone 3" with 136 to 153, and 4 is the
    // last valid index.
    const std::pair<int, int> bounds[] = {{0, 117}, {118, 135}, {136, 153}, {154, 171}, {172, 180}};
    int n = 1;
    for (auto [lo, hi] : bounds) {
        HeartRateZone z;
        z.name = QStringLiteral("Zone %1").arg(n++);
        z.lowerBound = lo;
        z.upperBound = hi;
        hr.push_back(std::make_shared<const HeartRateZone>(z));
    }
    s.heartRateZones = hr;
    PaceZone p;
    p.name = QStringLiteral("Easy");
    // Paces are minutes per kilometre, where the slower pace is the larger number, so the lower
    // bound 7.5 exceeds the upper bound 6. The target and the label built from this zone put the
    // smaller number first: 6.0 to 7.5, and 6:00-7:30.
    p.lowerBound = 7.5;
    p.upperBound = 6;
    s.paceZones = {std::make_shared<const PaceZone>(p)};
    return s;
}

WorkoutStep phaseOf(const QString &name, double seconds)
{
    WorkoutStep s;
    s.name = name;
    // The length is always in seconds here; tests that need another kind of step change the
    // result.
    s.length = {LengthUnit::second, seconds};
    return s;
}

} // namespace

TEST(TemplateTargetBuilder, BuildsByTable)
{
    const AthleteSettings s = zonesOf();
    struct Case
    {
        const char *name;
        IntensityUnit type;
        QString min, max;
        std::optional<int> hrZone, paceZone;
        // Nullopt means that no target is built at all.
        std::optional<IntensityTarget> expected;
    };
    // With two bounds the target's value is their midpoint: 140 and 160 give 150, 270 and 300 give
    // 285. Bounds typed the wrong way round are kept as typed, so 300 and 200 give 250 with min
    // 300. With a minimum alone the value is that minimum. For a zone the value is the zone's
    // index and the bounds come from the zone.
    const std::vector<Case> cases {
        {"min only", IntensityUnit::heartRate, "140", "", {}, {},
            IntensityTarget {IntensityUnit::heartRate, 140, 140.0, std::nullopt}},
        {"both", IntensityUnit::heartRate, "140", "160", {}, {},
            IntensityTarget {IntensityUnit::heartRate, 150, 140.0, 160.0}},
        {"not a number", IntensityUnit::power, "", "abc", {}, {}, std::nullopt},
        {"pace", IntensityUnit::pace, "270", "300", {}, {},
            IntensityTarget {IntensityUnit::pace, 285, 270.0, 300.0}},
        {"min above max as typed", IntensityUnit::power, "300", "200", {}, {},
            IntensityTarget {IntensityUnit::power, 250, 300.0, 200.0}},
        {"third heart-rate zone", IntensityUnit::heartRateZone, "", "", 2, {},
            IntensityTarget {IntensityUnit::heartRateZone, 2, 136.0, 153.0}},
        {"zone beyond the list", IntensityUnit::heartRateZone, "", "", 5, {}, std::nullopt},
        {"first pace zone", IntensityUnit::paceZone, "", "", {}, 0,
            IntensityTarget {IntensityUnit::paceZone, 0, 6.0, 7.5}},
        {"no target", IntensityUnit::none, "1", "2", {}, {}, std::nullopt},
        {"rpe is not built", IntensityUnit::rpe, "1", "2", {}, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        // The maximum is passed before the minimum. Both are strings, so the compiler would not
        // notice a swap.
        const auto got = buildIntensityTarget(s, c.hrZone, c.paceZone, c.max, c.min, c.type);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (got) {
            // Compared through their text form, which also makes a mismatch readable in the
            // output.
            EXPECT_EQ(got->toString(), c.expected->toString()) << c.name;
        }
    }
    EXPECT_EQ(
        heartRateZoneOptionLabel(*s.heartRateZones[2]), QStringLiteral("Zone 3 (136-153 bpm)"));
    EXPECT_EQ(paceZoneOptionLabel(*s.paceZones[0], SpeedUnit::meters),
        QStringLiteral("Easy (6:00-7:30 min/km)"));
}

TEST(TemplateEditorRules, PacesRepeatConditionsNamesAndPhases)
{
    // 8:03 per mile is stored as 300 s per km, and shown back as 8:03.
    EXPECT_EQ(storedPaceFromTyped(8 * 60 + 3, SpeedUnit::miles), 300);
    // A mile is 1.609344 km, so 483 s per mile is 300.12 s per km, stored as 300; back again,
    // 482.8 is rounded to 483.
    EXPECT_EQ(typedPaceFromStored(300, SpeedUnit::miles), 8 * 60 + 3);
    // On a metric profile the typed pace is already per kilometre and is stored unchanged.
    EXPECT_EQ(storedPaceFromTyped(330, SpeedUnit::meters), 330);

    // The field shows minutes or kilometres while the condition stores seconds or metres: 15
    // becomes 15 * 60 = 900, 5 becomes 5000, and a stored 600 is shown as 10.
    EXPECT_EQ(repeatConditionFor(RepeatConditionType::time, 15).value, 900);
    EXPECT_EQ(repeatConditionFor(RepeatConditionType::distance, 5).value, 5000);
    EXPECT_EQ(repeatConditionShownValue(RepeatCondition::time(600)), 10);
    // Whole numbers keep one decimal here, unlike in the repeat field checked next.
    EXPECT_EQ(editorDecimalText(10), QStringLiteral("10.0"));
    EXPECT_EQ(editorDecimalText(2.5), QStringLiteral("2.5"));
    // The repeat field shows a count as a count: "3 times", never "3.0 times".
    const std::pair<double, const char *> repeatTexts[]
        = {{3, "3"}, {10, "10"}, {2.5, "2.5"}, {0, "0"}, {0.1, "0.1"}};
    for (const auto &[value, shown] : repeatTexts)
        EXPECT_EQ(repeatValueText(value), QString::fromUtf8(shown)) << value;
    EXPECT_FALSE(parseEditorDecimal(QStringLiteral("ten")).has_value());

    // The colon and the exclamation mark are dropped from the file name and the blanks between
    // words stay; a title of blanks alone falls back to "template".
    EXPECT_EQ(templateExportFileName(QStringLiteral("Easy run: 10 km!")),
        QStringLiteral("Easy run 10 km.fit"));
    EXPECT_EQ(templateExportFileName(QStringLiteral("  ")), QStringLiteral("template.fit"));
    EXPECT_EQ(workoutTypeDisplayName(WorkoutType::xTrain), QStringLiteral("Cross Training"));
    EXPECT_EQ(workoutTypeDisplayName(WorkoutType::mtb), QStringLiteral("Mtb"));

    std::vector<int> three {0, 1, 2};
    // The target index counts positions before the item is taken out, so moving item 0 to 3 puts
    // it at the end of a list of three.
    reorderInPlace(three, 0, 3);
    EXPECT_EQ(three, (std::vector<int> {1, 2, 0}));
    // Adding a sub-phase to a plain step turns it into a repetition, with one sub-phase of 120
    // seconds and a condition of 3 repetitions.
    const WorkoutStep rep = withAddedSubPhase(phaseOf("Main", 300));
    EXPECT_EQ(rep.type, StepType::repetition);
    ASSERT_EQ(rep.steps->size(), 1u);
    EXPECT_EQ((*rep.steps)[0].name, QStringLiteral("Sub Phase 1"));
    EXPECT_EQ((*rep.steps)[0].length.value, 120);
    EXPECT_EQ(rep.repeatCondition->value, 3);
    EXPECT_EQ(rep.repeatCondition->unit, QStringLiteral("repetitions"));

    // The stored template keeps what the page does not edit.
    TrainingSessionTemplate stored;
    stored.id = QStringLiteral("tpl");
    stored.garminWorkoutId = QStringLiteral("9");
    stored.structureDisplayUnit = QStringLiteral("mile");
    stored.createdDate = DateTime::local(2026, 1, 1);
    const DateTime now = DateTime::local(2026, 5, 1, 12);
    // The title has outer blanks to be trimmed, and the description is blank, which is saved as no
    // description.
    TemplateEditorFields f {
        QStringLiteral(" Run "), QStringLiteral("  "), WorkoutType::run, {}, {QStringLiteral("a")}};
    const auto updated = buildTemplateToSave(stored, f, now);
    EXPECT_EQ(updated.garminWorkoutId, QStringLiteral("9"));
    EXPECT_EQ(updated.structureDisplayUnit, QStringLiteral("mile"));
    EXPECT_EQ(updated.title, QStringLiteral("Run"));
    EXPECT_FALSE(updated.description.has_value());
    EXPECT_EQ(updated.modifiedDate, now);
    // Without a stored template the id is made from the time passed in, and the modified date
    // stays empty because nothing has been modified yet.
    const auto created = buildTemplateToSave(std::nullopt, f, now);
    EXPECT_EQ(created.id, QStringLiteral("template_") + QString::number(millisecondsOf(now)));
    EXPECT_FALSE(created.modifiedDate.has_value());
    // The first list keeps its order and only ids it lacks are appended, so "b" and "a" are not
    // repeated and "c" comes last.
    EXPECT_EQ(mergedTagIds({"a", "b"}, {"b", "c", "a"}), (QStringList {"a", "b", "c"}));
}

TEST(TemplateEditorRules, TheDecoratorWrapsTheTypedTextAroundTheTemplate)
{
    // The typed text is the first argument, but in the result it follows the template.
    const QString text = aiTemplateEditMessageDecorator(
        QStringLiteral("Add 10min warm-up"), QStringLiteral("{\"id\":\"t\"}"));
    const QStringList lines = text.split(u'\n');
    // Stops the test before the fixed indexes below could run past the end of the list.
    ASSERT_GE(lines.size(), 24);
    EXPECT_EQ(lines[0], QStringLiteral("<extra_instructions>"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[10], QStringLiteral("- \"✓ Added warm-up phase (600 seconds)\""));
    EXPECT_EQ(lines[14], QStringLiteral("- \"✓ Updated title to 'Long Easy Run'\""));
    EXPECT_EQ(lines[16], QStringLiteral("Current template state:"));
    EXPECT_EQ(lines[17], QStringLiteral("<current_template>"));
    EXPECT_EQ(lines[18], QStringLiteral("{\"id\":\"t\"}"));
    // Comparing the whole rest of the text also fixes its end: nothing may follow the closing tag.
    EXPECT_EQ(lines.mid(19),
        (QStringList {"</current_template>", "", "<user_input>", "Add 10min warm-up",
            "</user_input>", "</extra_instructions>"}));
}

// Puts a phase editor in a real, active window, since its reports depend on keyboard focus, and
// collects each reported step in order.
class PhaseEditorReports : public ::testing::Test
{
protected:
    // The returned editor is a child of the window, which owns it, so the pointer is good only
    // until the window is replaced or the fixture ends.
    PhaseEditor *make(WorkoutStep phase)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(700, 900);
        // A second field that can take the focus, so that a test can make it leave the editor.
        auto *other = new QLineEdit(m_window.get());
        other->setObjectName(QStringLiteral("elsewhere"));
        auto *editor = new PhaseEditor(
            std::move(phase), 0, [this](WorkoutStep s) { reports.push_back(std::move(s)); }, {}, {},
            true, false, nullptr, m_window.get());
        editor->setGeometry(0, 40, 700, 860);
        m_window->show();
        m_window->activateWindow();
        QApplication::setActiveWindow(m_window.get());
        // Focus changes take effect only in an active window. EXPECT is used because ASSERT cannot
        // return from a function that has a result.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        return editor;
    }
    QLineEdit *elsewhere() { return m_window->findChild<QLineEdit *>(QStringLiteral("elsewhere")); }

    // Declared before the window and therefore destroyed after it, so a report sent while the
    // editor is being destroyed still has a list to go to.
    std::vector<WorkoutStep> reports;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(PhaseEditorReports, AChoiceAtOnceTypingAfterFocusLeavesTimedChangesAfterHalfASecond)
{
    PhaseEditor *editor = make(phaseOf("Run", 300));
    // A choice in the select goes at once.
    EditorSelect *type = editor->intensityClassSelect();
    ASSERT_EQ(type->count(), 4);
    EXPECT_EQ(type->itemText(type->currentIndex()), QStringLiteral("Active"));
    // Chosen by the enum value kept as item data, not by position or by the shown text.
    type->choose(type->findData(int(IntensityClass::rest)));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].intensityClass, IntensityClass::rest);

    // Typing is held while the field has focus, and sent when focus leaves.
    editor->nameField()->setFocus();
    // The focus change is waited for, because typing is held only while the editor counts itself
    // as editing.
    ASSERT_TRUE(waitUntil([&] { return editor->isEditing(); }));
    QTest::keyClicks(editor->nameField(), QStringLiteral(" easy"));
    // The keystrokes' timer ends in a held change; no timer of the editor runs after it, so
    // nothing can send the change before focus leaves.
    ASSERT_TRUE(waitUntil([&] { return editor->hasPendingUpdate(); }));
    // Only the editor's direct timers are checked; timers deeper down, inside its child widgets,
    // are not part of this rule.
    for (const QTimer *timer : editor->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(timer->isActive()) << "a timer would send the held change";
    EXPECT_EQ(reports.size(), 1u);
    elsewhere()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports[1].name, QStringLiteral("Run easy"));

    // A timed change without focus goes 500 ms after its own 300 ms.
    QElapsedTimer clock;
    clock.start();
    editor->durationPicker()->minutesField()->setValue(7);
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 3; }));
    // The two delays add up to 800 ms. The limit is 750 because Qt's coarse timers may fire up to
    // 5 percent early, which would give 285 + 475 = 760.
    EXPECT_GE(clock.elapsed(), 750);
    // Seven minutes are 420 seconds, and the seconds part of the initial 300 is 0.
    EXPECT_EQ(reports[2].length.value, 420 + 0);
}

TEST_F(PhaseEditorReports, KeptTargetsTheFlushAndTheDurationChoices)
{
    WorkoutStep phase = phaseOf("Threshold", 300);
    phase.intensityTarget = IntensityTarget {IntensityUnit::percentOfThresholdHr, 90, {}, {}};
    // An open duration must also survive unrelated edits; it is cleared only further down, when a
    // duration type is chosen.
    phase.openDuration = true;
    PhaseEditor *editor = make(phase);
    // A target the editor has no control for stays through an unrelated edit.
    editor->chooseIntensityClass(IntensityClass::active);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_TRUE(reports[0].intensityTarget.has_value());
    EXPECT_EQ(reports[0].intensityTarget->unit, IntensityUnit::percentOfThresholdHr);
    EXPECT_EQ(reports[0].openDuration, true);

    // A flush sends the keystrokes still on their timer.
    QTest::keyClicks(editor->nameField(), QStringLiteral("!"));
    // No wait comes before the flush, so the keystroke is still on its timer when the flush picks
    // it up.
    editor->flushPendingEdits();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].name, QStringLiteral("Threshold!"));

    // Choosing distance on a metric profile gives metres without converting; Time gives 300 s.
    editor->chooseDurationType(DurationType::distance);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].length.unit, LengthUnit::meter);
    // The number is carried over as it is, so 300 seconds become 300 metres.
    EXPECT_EQ(reports[2].length.value, 300);
    EXPECT_FALSE(reports[2].openDuration.has_value());
    QTest::keyClicks(editor->durationField(), QStringLiteral("x"));
    editor->flushPendingEdits();
    EXPECT_EQ(reports.back().length.value, 0); // "300x" is not a number
    editor->chooseDurationType(DurationType::time);
    EXPECT_EQ(reports.back().length.unit, LengthUnit::second);
    // Time starts again at 300 seconds and does not take over the 0 left by the unreadable
    // distance.
    EXPECT_EQ(reports.back().length.value, 300);

    // Heart rate after power: the range starts empty.
    editor->chooseTargetType(IntensityUnit::power);
    QTest::keyClicks(editor->targetMinField(), QStringLiteral("200"));
    editor->chooseTargetType(IntensityUnit::heartRate);
    // The typed 200 was meant as power, so it must not turn into a heart rate when the type
    // changes.
    EXPECT_TRUE(editor->targetMinField()->text().isEmpty());
    editor->flushPendingEdits();
    // With both bounds empty there is nothing to build, so the flush reports a step without a
    // target.
    EXPECT_FALSE(reports.back().intensityTarget.has_value());
}

TEST_F(PhaseEditorReports, SubPhasesRepeatValuesAndDeletes)
{
    WorkoutStep rep = phaseOf("Main", 300);
    rep.type = StepType::repetition;
    rep.steps = std::vector<WorkoutStep> {phaseOf("A", 60), phaseOf("B", 60), phaseOf("C", 60)};
    rep.repeatCondition = RepeatCondition::time(600);
    PhaseEditor *editor = make(rep);
    // The condition of 600 seconds is shown in minutes, and as a count without a decimal.
    EXPECT_EQ(editor->repeatValueField()->text(), QStringLiteral("10"));
    editor->chooseRepeatConditionType(RepeatConditionType::time);
    EXPECT_EQ(editor->repeatValueLabel()->text(), QStringLiteral("Minutes"));
    EXPECT_EQ(editor->repeatUnitLabel()->text(), QStringLiteral("min"));
    // Emptied first, since typing adds to the text already there and would give "1015".
    editor->repeatValueField()->setText(QString());
    QTest::keyClicks(editor->repeatValueField(), QStringLiteral("15"));
    editor->flushPendingEdits();
    // The typed 15 is minutes and is stored as 15 * 60 = 900 seconds.
    EXPECT_EQ(reports.back().repeatCondition->value, 900);

    editor->setSubPhasesExpanded(true);
    auto subs = editor->subPhaseEditors();
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_TRUE(subs[0]->subPhaseButton()->isHidden()); // no sub-phases below the top level
    // The button is found by object name as a plain QWidget, so its click slot is called by name
    // through the meta-object system.
    QMetaObject::invokeMethod(
        subs[1]->findChild<QWidget *>(QStringLiteral("phase_delete")), "click");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().type, StepType::repetition);
    // The delete is reported as the whole parent step: "B" is gone, and the step stays a
    // repetition with its condition.
    EXPECT_EQ(reports.back().steps->size(), 2u);
    EXPECT_TRUE(reports.back().repeatCondition.has_value());
}

} // namespace velmora::test
