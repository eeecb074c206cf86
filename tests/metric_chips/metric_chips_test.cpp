// The chips wrap at their width with the given gaps; the picker form passes the widget map and
// the chosen name once, closes on "Add" and "Cancel", and with no dashboards adds nothing.
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "support/in_each_language.h"
#include "views/metric_chips/add_widget_to_dashboard_content.h"
#include "views/metric_chips/metric_chips.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Lays out five chips twice, on a wide and on a narrow list, and checks positions relative to the
// neighbouring chip, so the test does not depend on font or text widths.
TEST(MetricChips, chips_flow_into_lines_with_the_given_gaps)
{
    applyApplicationTheme(false);
    const QStringList variables {"sleep.sleepScore", "training.duration", "activity.steps",
        "stress.average", "sensing.skinTemperature"};
    VelmoraMetricChipList list(variables, 1.1, 6, 10);
    list.resize(900, 200);
    list.show();
    // Layout runs on events, so positions are read after they have been processed, here and again
    // after the resize.
    QApplication::processEvents();
    const auto chips = list.chips();
    // Must hold before the loops, which index chips and variables together.
    ASSERT_EQ(chips.size(), 5);
    for (int i = 0; i < chips.size(); ++i)
        EXPECT_EQ(chips[i]->variable(), variables[i]);
    // One line on a wide list: 6 between neighbours.
    for (int i = 1; i < chips.size(); ++i) {
        EXPECT_EQ(chips[i]->y(), chips[0]->y());
        // QRect::right() is the last pixel inside the chip, hence the + 1. A chip at x 0 with
        // width 100 has right() 99, and the next one starts at 106.
        EXPECT_EQ(chips[i]->x(), chips[i - 1]->geometry().right() + 1 + 6);
    }
    // Narrower than two chips: one per line, 10 between lines.
    list.resize(chips[1]->width() + 20, 400);
    QApplication::processEvents();
    for (int i = 1; i < chips.size(); ++i) {
        EXPECT_EQ(chips[i]->x(), 0);
        // bottom() is likewise the last pixel inside, so + 1 + 10 leaves ten free pixels between
        // lines.
        EXPECT_EQ(chips[i]->y(), chips[i - 1]->geometry().bottom() + 1 + 10);
    }
    // A bigger scale makes a bigger chip of the same text.
    VelmoraMetricChip small("sleep.sleepScore", 1.0);
    VelmoraMetricChip large("sleep.sleepScore", 1.5);
    EXPECT_GT(large.sizeHint().width(), small.sizeHint().width());
    EXPECT_GT(large.sizeHint().height(), small.sizeHint().height());
}

TEST(MetricChips, picker_passes_the_chosen_name_or_nothing)
{
    const ValueMap widget {{"version", 2}, {"title", "Sleep"}};
    struct Case
    {
        const char *what;
        QStringList names;
        // Empty means that select() is not called and the preselected first name stays.
        QString choose;
        bool pressAdd;
        QString expectedDashboard; // empty: the callback is not called
    };
    // Covers both ways out of the form. An unknown name leaves the selection as it was, so
    // "Cycling" still passes "default".
    const std::vector<Case> cases {
        {"first preselected", {"default", "Running"}, {}, true, "default"},
        {"another chosen", {"default", "Running"}, "Running", true, "Running"},
        {"an unknown name ignored", {"default", "Running"}, "Cycling", true, "default"},
        {"cancelled", {"default", "Running"}, "Running", false, {}},
        {"no dashboards", {}, {}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        // Counted apart from calls, because Cancel closes the form without passing anything on.
        int closes = 0;
        ValueMap passed;
        QString dashboard;
        AddWidgetToDashboardContent form(
            widget,
            [&](const ValueMap &w, const QString &d) {
                ++calls;
                passed = w;
                dashboard = d;
            },
            c.names, [&] { ++closes; });
        if (!c.choose.isEmpty())
            form.select(c.choose);
        auto *add = form.findChild<VelmoraButton *>(QStringLiteral("addToDashboardConfirm"));
        auto *cancel = form.findChild<VelmoraTextButton *>(QStringLiteral("addToDashboardCancel"));
        ASSERT_NE(add, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(add->isEnabled(), !c.names.isEmpty());
        if (c.names.isEmpty()) {
            // Without names there is no picker at all, but a label in its place, so callers must
            // expect null here.
            EXPECT_EQ(form.picker(), nullptr);
            auto *none = form.findChild<QLabel *>(QStringLiteral("noDashboards"));
            ASSERT_NE(none, nullptr);
            EXPECT_EQ(none->text(), QStringLiteral("No dashboards available"));
        } else {
            EXPECT_EQ(form.picker()->itemLabels(), c.names);
        }
        // Calls add() directly instead of clicking. The button is disabled without dashboards, and
        // this way the case also shows that add() itself then does nothing.
        if (c.pressAdd)
            form.add();
        else
            cancel->click();
        EXPECT_EQ(calls, c.expectedDashboard.isEmpty() ? 0 : 1);
        // Holds without a call too: dashboard keeps its initial empty text, which is what the case
        // expects.
        EXPECT_EQ(dashboard, c.expectedDashboard);
        if (calls) {
            EXPECT_EQ(passed, widget);
        }
        // The one case without a close is adding with no dashboards, where the form stays open. A
        // successful add and a cancel close it exactly once.
        EXPECT_EQ(closes, c.names.isEmpty() && c.pressAdd ? 0 : 1);
    }
}

// The form speaks the interface's language: its section, picker, buttons and empty line.
TEST(AddWidgetToDashboard, form_texts_follow_the_language)
{
    // The form is built inside the callback, so it takes its texts while that language is active.
    // An empty name list is used because it brings up the "no dashboards" line along with both
    // buttons.
    test::inEachLanguage([](bool fi) {
        AddWidgetToDashboardContent none(
            ValueMap {}, [](const ValueMap &, const QString &) {}, {}, [] {});
        EXPECT_EQ(none.findChild<QLabel *>(QStringLiteral("noDashboards"))->text(),
            fi ? QStringLiteral("Ei koontinäyttöjä") : QStringLiteral("No dashboards available"));
        EXPECT_EQ(none.findChild<VelmoraButton *>(QStringLiteral("addToDashboardConfirm"))->text(),
            fi ? QStringLiteral("Lisää") : QStringLiteral("Add"));
        EXPECT_EQ(
            none.findChild<VelmoraTextButton *>(QStringLiteral("addToDashboardCancel"))->text(),
            fi ? QStringLiteral("Peruuta") : QStringLiteral("Cancel"));
    });
}

} // namespace
} // namespace velmora
