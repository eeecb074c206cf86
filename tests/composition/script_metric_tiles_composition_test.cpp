// A script's result variable chosen as any metric in a tile's picker, by a click and by Down and
// Return: the picker shows it and the saved tile keeps it. The picker used to look the choice up
// among the catalogue's metrics only, show "Metric" and drop it.
#include "features/custom_metrics/custom_metric_use_cases.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/query_pickers/datetime/widget_time_range_picker.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/time_range_picker/velmora_time_range_picker.h"
#include "kit/ui_kit/time_range_picker/velmora_time_range_picker_state.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/custom_metrics/custom_metrics_notifier.h"
#include "views/home/home_page.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog_state.h"
#include "views/widget_kinds/query/text_query_editor.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace velmora::test {
namespace {

const QString kScriptMetric = QStringLiteral("custom.session_metric");

class ScriptMetricTilesComposition : public AppCompositionTest
{
protected:
    /// A session script whose result variable is 2 for every session.
    void saveSessionScript()
    {
        VelmoraQuerableMetric result;
        result.variable = QStringLiteral("session_metric");
        result.description = QStringLiteral("session_metric");
        ASSERT_TRUE(service<SaveCustomScriptUseCase>()
                        ->call({QStringLiteral("session_metric"),
                            QStringLiteral("Map<String, dynamic> session_metric(Map<String, "
                                           "dynamic> session) {\n  return {'session_metric': 2};\n"
                                           "}\n"),
                            ScriptType::session, {}, {result}})
                        .isSuccess());
        auto notifier = service<CustomMetricsNotifier>();
        ASSERT_NE(notifier, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            for (const CustomMetric &m : notifier->customMetrics())
                if (m.name == kScriptMetric)
                    return true;
            return false;
        }));
    }

    AddEditWidgetDialog *openDialog() const
    {
        for (auto *dialog : window()->findChildren<AddEditWidgetDialog *>())
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
};

TEST_F(ScriptMetricTilesComposition, a_result_variable_is_chosen_in_a_tiles_picker_and_kept)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    ASSERT_GT(importReferenceSessions(5), 0);
    saveSessionScript();
    auto home = loadedHome();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(showPage(0), nullptr);
    auto *page = root()->findChild<HomePage *>();
    ASSERT_NE(page, nullptr);

    enum class Pick { click, downReturn };
    for (Pick how : {Pick::click, Pick::downReturn}) {
        SCOPED_TRACE(how == Pick::click ? "by a click" : "by Down and Return");
        page->openAddWidgetDialog(std::nullopt, std::nullopt, false);
        ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
        AddEditWidgetDialog *dialog = openDialog();
        dialog->state()->handleTypeChanged(WidgetView::statCard);
        TextQueryEditor *editor = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            editor = dialog->findChild<TextQueryEditor *>();
            return editor && editor->isVisible();
        }));
        auto *range = editor->findChild<VelmoraWidgetTimeRangePickerWithSettings *>();
        ASSERT_NE(range, nullptr);
        range->picker()->state()->chooseQuickSelection(VelmoraTimeRangeQuickSelection::allTime);
        settle();

        QuerableMetricsDropdown2 *picker = editor->metricPicker();
        picker->openPopover();
        ASSERT_TRUE(waitUntil([&] { return picker->isPopoverOpen(); }));
        QTest::keyClicks(picker->searchField()->lineEdit(), QStringLiteral("session_metric"));
        ASSERT_TRUE(waitUntil([&] { return picker->filteredMetrics().size() == 1; }));
        ASSERT_EQ(picker->filteredMetrics().front().variable, kScriptMetric);
        settle();
        if (how == Pick::click) {
            QListView *list = picker->listView();
            ASSERT_NE(list, nullptr);
            QModelIndex row;
            for (int r = 0; r < list->model()->rowCount(); ++r)
                if (list->model()->index(r, 0).data().toString().contains("session_metric"))
                    row = list->model()->index(r, 0);
            ASSERT_TRUE(row.isValid());
            list->scrollTo(row);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        } else {
            QTest::keyClick(picker->searchField()->lineEdit(), Qt::Key_Down);
            QTest::keyClick(picker->searchField()->lineEdit(), Qt::Key_Return);
        }
        ASSERT_TRUE(waitUntil([&] { return !picker->isPopoverOpen(); }));
        EXPECT_EQ(currentQueryMetricKey(dialog->state()->currentWidget()), kScriptMetric);
        EXPECT_EQ(picker->triggerText(), kScriptMetric) << "the picker does not show the choice";

        grabBothThemes(window(), QStringLiteral("script_metric_tile_picker"));
        const size_t before = home->currentDashboardWidgets().size();
        click(visibleWidget(QStringLiteral("dialogSave")));
        ASSERT_TRUE(waitUntil([&] {
            return openDialog() == nullptr && home->currentDashboardWidgets().size() == before + 1;
        }));
        EXPECT_EQ(currentQueryMetricKey(home->currentDashboardWidgets().back()), kScriptMetric);
    }
}

} // namespace
} // namespace velmora::test
