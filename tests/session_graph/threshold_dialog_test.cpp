/*
 * Opens the threshold line dialog and the panel listing the lines in a test window, operates them
 * as a user would and checks what reaches the callback or the notifier. Opening, submitting and
 * clicking are followed by flush() before the outcome is read. The dialog reports through a
 * callback, while the panel works directly on a GraphSettingsNotifier and follows its changes.
 */
#include "ui_kit_modals/kit_window_fixture.h"
#include "views/session_graph/graph/graph_settings_notifier.h"
#include "views/session_graph/graph/threshold_line_dialog.h"

#include <QApplication>
#include <QPushButton>

namespace velmora {
namespace {

using test::KitWindowCase;

class ThresholdDialogTest : public test::KitWindowTest
{
protected:
    // Looks the dialog up by object name on each call, so no pointer is kept across a close; the
    // result is null when none is open.
    ThresholdLineDialog *dialog() const
    {
        return window->findChild<ThresholdLineDialog *>(ThresholdLineDialog::kObjectName);
    }
    ThresholdLinesPanel *panel() const
    {
        return window->findChild<ThresholdLinesPanel *>(ThresholdLinesPanel::kObjectName);
    }
};

TEST_P(ThresholdDialogTest, SubmitValidatesBothFieldsAndKeepsTheFormOpen)
{
    // Two levels of optional: the outer one tells whether the callback has run at all, the inner
    // one whether it brought a line. A refused submit must leave the outer one empty.
    std::optional<std::optional<ThresholdLine>> result;
    showAddThresholdLineDialog(
        {}, anchor, [&](std::optional<ThresholdLine> line) { result = line; });
    flush();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->title(), "Add Threshold Line");
    EXPECT_EQ(dialog()->variable(), "hr"); // no metrics: heart rate and its presets
    EXPECT_EQ(
        dialog()->presetLabels(), (QStringList {"LT HR", "Max HR", "Aerobic HR", "Recovery HR"}));
    EXPECT_EQ(dialog()->lineStyle(), LineStyle::dashed);
    EXPECT_EQ(dialog()->color(), 0xFFEF4444u);

    dialog()->submit();
    EXPECT_EQ(dialog()->labelError(), "Please enter a label");
    EXPECT_EQ(dialog()->valueError(), "Please enter a value");
    EXPECT_FALSE(result.has_value());

    // Spaces alone do not count as a label, so the same message as for a missing one returns on
    // submit.
    dialog()->setLabelText("   ");
    dialog()->setValueText("-300.5x"); // the filter keeps digits and one point
    EXPECT_EQ(dialog()->valueText(), "");
    dialog()->setValueText("300.5");
    EXPECT_EQ(dialog()->valueError(), ""); // editing clears the message
    dialog()->submit();
    EXPECT_EQ(dialog()->labelError(), "Please enter a label");
    // Both fields are checked in one submit; the label error does not hide the value error.
    EXPECT_EQ(dialog()->valueError(), "Value must be between 0.0 and 300.0");

    dialog()->applyPreset("LT HR");
    // Overrides the preset's label with outer spaces, which are expected to be trimmed in the
    // result.
    dialog()->setLabelText("  LT HR  ");
    dialog()->setValueText("172");
    dialog()->setColor(0xFF3B82F6);
    dialog()->setLineStyle(LineStyle::dotted);
    dialog()->submit();
    flush();
    ASSERT_TRUE(result.has_value() && result->has_value());
    const ThresholdLine &line = **result;
    EXPECT_EQ(line.label, "LT HR");
    EXPECT_DOUBLE_EQ(line.value, 172);
    EXPECT_EQ(line.color, 0xFF3B82F6u);
    EXPECT_EQ(line.lineStyle, LineStyle::dotted);
    EXPECT_EQ(line.variable, "hr");
    // A new line gets its id from the dialog; its value is not fixed, so only its presence is
    // checked.
    EXPECT_FALSE(line.id.isEmpty());
}

TEST_P(ThresholdDialogTest, EditKeepsTheIdAndResetsTheAlert)
{
    // The alert flag starts as true so that its reset to false on submit can be seen.
    ThresholdLine existing {"42", "FTP", 250, 0xFF22C55E, "power", true, LineStyle::solid};
    std::optional<ThresholdLine> result;
    showEditThresholdLineDialog(
        {"hr", "power"}, anchor, existing, [&](std::optional<ThresholdLine> l) { result = l; });
    flush();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->title(), "Edit Threshold Line");
    EXPECT_EQ(dialog()->valueText(), "250.0");
    EXPECT_EQ(dialog()->variable(), "power");
    // The value of 250 stays in the field and now has to pass the heart-rate limit of 300, which
    // it does, so the submit below succeeds.
    dialog()->setVariable("hr"); // presets follow the variable
    EXPECT_EQ(dialog()->presetLabels().front(), "LT HR");
    dialog()->submit();
    flush();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->id, "42");
    EXPECT_FALSE(result->isAlertEnabled);
    EXPECT_EQ(result->variable, "hr");
}

TEST_P(ThresholdDialogTest, PanelListsLinesAndAsksBeforeClearing)
{
    GraphSettingsNotifier notifier({"hr", "power"});
    showThresholdLinesPanel(notifier.availableMetrics(), anchor, &notifier);
    flush();
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->showsEmptyState());
    // With no lines there is nothing to clear, so the button is not even created.
    EXPECT_EQ(window->findChild<QWidget *>("threshold_clear_all"), nullptr);

    // The open panel follows the notifier at once; no flush is needed before the tile is read.
    notifier.addThresholdLine({"1", "FTP", 250, 0xFFEF4444, "power"});
    EXPECT_FALSE(panel()->showsEmptyState());
    EXPECT_EQ(panel()->tileTexts(), QStringList {"FTP|Power|Value: 250.0"});

    panel()->confirmClearAll();
    flush();
    ASSERT_NE(overlay(), nullptr);
    // "Cancel" changes nothing.
    auto action = [this](int i) {
        return window->findChild<QPushButton *>(QStringLiteral("dialog_action_%1").arg(i));
    };
    ASSERT_NE(action(0), nullptr);
    EXPECT_EQ(action(0)->text(), "Cancel");
    click(action(0));
    flush();
    EXPECT_EQ(notifier.thresholdLines().size(), 1u);
    panel()->confirmClearAll();
    flush();
    QPushButton *clear = action(1);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text(), "Clear All");
    click(clear);
    flush();
    EXPECT_TRUE(notifier.thresholdLines().empty());
    EXPECT_TRUE(panel()->showsEmptyState());
}

// Both cases use the same first number, 1000, and differ in the flag alone.
INSTANTIATE_TEST_SUITE_P(Widths, ThresholdDialogTest,
    ::testing::Values(KitWindowCase {1000, false}, KitWindowCase {1000, true}), test::kitCaseName);

} // namespace
} // namespace velmora
