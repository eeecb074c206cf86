// Manual-input values over the program's own start-up: a metric renamed on the settings page
// keeps its typed-in values, and a save pass of the manual-input form stores all of its values
// or none, so saving again after a failure doubles nothing.
#include "features/custom_metrics/manual_input_values.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "stores/database/velmora_database.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/custom_metrics/custom_metric_editor.h"
#include "views/custom_metrics/custom_metric_list_dialog.h"
#include "views/custom_metrics/custom_metrics_notifier.h"
#include "views/custom_metrics/manual_input_form.h"
#include "views/custom_metrics/settings_custom_metrics_page.h"

#include <QAbstractButton>
#include <QFile>

namespace velmora::test {
namespace {

// The form redraws into a new content widget and deletes the old one later: the shown button.
QWidget *shownChild(QWidget *parent, const QString &name)
{
    // Returns the first visible match, or null for a null parent or when no match is visible yet.
    // Callers poll it until it gives a widget.
    if (!parent)
        return nullptr;
    for (QWidget *w : parent->findChildren<QWidget *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// A metric's definition lives in custom_metrics.json, and its values live in a database table that
// refers to it by name. The helpers reach each side separately, so a test can see whether a rename
// or a save kept the two in step.
class CustomMetricValuesComposition : public AppCompositionTest
{
protected:
    // A failed ASSERT only leaves this helper, not the test, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The file is truncated and rewritten whole, and QFile closes it on
    // return, before anything reads it back.
    void writeMetrics(const QByteArray &json)
    {
        QFile file(settingsDirectory() + QStringLiteral("/custom_metrics.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    std::optional<CustomMetric> stored(const QString &name)
    {
        auto notifier = service<CustomMetricsNotifier>();
        if (!notifier)
            return std::nullopt;
        // The program loads the holder at its start; the file may have been written behind its
        // back since, so the holder reads it again.
        waitUntil([&] { return notifier->isLoaded(); });
        // isLoaded() is already true from the first load, so it can't tell when the second read is
        // done. The callback's flag can.
        bool read = false;
        notifier->refreshCustomMetrics([&read] { read = true; });
        waitUntil([&] { return read; });
        // Names are compared with their prefix: an entry written as "mood" is found as
        // "custom.mood". The match is returned as a copy, so it stays usable after the holder
        // reads its list again.
        for (const CustomMetric &m : notifier->customMetrics())
            if (m.name == name)
                return m;
        return std::nullopt;
    }

    /// metric name -> number of stored values.
    std::map<QString, int64_t> valueCounts()
    {
        // A metric without rows forms no group and is missing from the map instead of counting 0.
        // An empty map therefore means an empty table.
        std::map<QString, int64_t> out;
        auto rows = service<VelmoraDatabase>()->select(
            QStringLiteral("SELECT metric_name, COUNT(*) AS n FROM "
                           "custom_metric_manual_input_values GROUP BY metric_name"));
        // ASSERT can't be used in a function that returns a value, so a failed query is recorded
        // here and the if keeps value() from being called on it.
        EXPECT_TRUE(rows.isSuccess());
        if (rows.isSuccess())
            for (const ValueMap &row : rows.value())
                out[row.value(u"metric_name").toString()] = row.value(u"n").toInt();
        return out;
    }
};

TEST_F(CustomMetricValuesComposition, a_renamed_manual_input_metric_keeps_its_values)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_NO_FATAL_FAILURE(
        writeMetrics(R"([{"id":"mood","name":"mood","type":"CustomMetricType.manualInput",)"
                     R"("valueType":"number"}])"));
    const std::optional<CustomMetric> mood = stored(QStringLiteral("custom.mood"));
    ASSERT_TRUE(mood.has_value());
    auto db = service<VelmoraDatabase>();
    // Stores 5, 6 and 7 for 1 to 3 June at 08:00, under the prefixed name "custom.mood".
    for (int day = 1; day <= 3; ++day)
        ASSERT_TRUE(saveCustomMetricManualInputValue(*db, DateTime::local(2025, 6, day, 8),
            mood->name, QStringLiteral("number"), QString::number(day + 4))
                        .isSuccess());

    window()->resize(1600, 900);
    QWidget *shown = showPage(page::customMetrics);
    ASSERT_NE(shown, nullptr);
    auto *page = qobject_cast<SettingsCustomMetricsPage *>(shown);
    if (!page)
        page = shown->findChild<SettingsCustomMetricsPage *>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("custom_metric_row")); }));
    click(visibleWidget(QStringLiteral("custom_metric_row")));
    ASSERT_TRUE(waitUntil([&] { return page->form() != nullptr; }));
    AddOrUpdateCustomMetricView *form = page->form();
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("mood"));
    form->nameField()->setText(QStringLiteral("feeling"));
    click(form->saveButton());
    // Each poll goes through stored(), which makes the holder read again, so this waits for the
    // saved rename and not just for the form to close.
    ASSERT_TRUE(waitUntil([&] { return stored(QStringLiteral("custom.feeling")).has_value(); }));
    EXPECT_FALSE(stored(QStringLiteral("custom.mood")).has_value());
    // Comparing the whole map checks two things at once: all three values moved, and none stayed
    // behind. A rename that missed the table would give {"custom.mood": 3}.
    const std::map<QString, int64_t> expected {{QStringLiteral("custom.feeling"), 3}};
    EXPECT_EQ(valueCounts(), expected);

    // The values list of the renamed metric shows them.
    const std::optional<CustomMetric> feeling = stored(QStringLiteral("custom.feeling"));
    // The metric is fetched again because mood is a copy that still carries the old name, under
    // which no values are left.
    ASSERT_TRUE(feeling.has_value());
    CustommetricListDialog::open(window(), CustomMetricListServices::fromRegistry(registry()));
    CustommetricListDialog *dialog = nullptr;
    // The dialog is looked up among the window's children, and only a visible one is accepted.
    ASSERT_TRUE(waitUntil([&] {
        for (auto *d : window()->findChildren<CustommetricListDialog *>())
            if (d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    dialog->showValues(*feeling);
    // The content is asked for on every poll, since showValues() changes what the dialog shows.
    // The list may be the content itself or lie inside it, and a null content simply means another
    // round.
    ASSERT_TRUE(waitUntil([&] {
        auto *list
            = dialog->content() ? dialog->content()->findChild<ManualInputValuesList *>() : nullptr;
        if (!list)
            list = qobject_cast<ManualInputValuesList *>(dialog->content());
        return list && !list->isLoading() && list->values().size() == 3u;
    }));
    settle();
    saveGrab(window(), QStringLiteral("custom_metric_renamed_values"));
}

// The trigger used here lets a row in while the table is empty and aborts once it holds one. With
// 6 for mood and 8 for energy, the first insert sees a count of 0 and passes, the second sees 1
// and fails. This depends on the table being empty at the start, so no values are stored
// beforehand.
TEST_F(CustomMetricValuesComposition, a_save_pass_stores_all_of_its_values_or_none)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_NO_FATAL_FAILURE(
        writeMetrics(R"([{"id":"mood","name":"mood","type":"CustomMetricType.manualInput",)"
                     R"("valueType":"number"},)"
                     R"({"id":"energy","name":"energy","type":"CustomMetricType.manualInput",)"
                     R"("valueType":"number"}])"));
    const std::optional<CustomMetric> mood = stored(QStringLiteral("custom.mood"));
    const std::optional<CustomMetric> energy = stored(QStringLiteral("custom.energy"));
    ASSERT_TRUE(mood && energy);
    auto db = service<VelmoraDatabase>();
    window()->resize(1400, 900);
    CustommetricListDialog::open(window(), CustomMetricListServices::fromRegistry(registry()));
    CustommetricListDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *d : window()->findChildren<CustommetricListDialog *>())
            if (d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));

    // The second row of a pass fails: the first goes back with it.
    ASSERT_TRUE(
        db->execute(QStringLiteral("CREATE TRIGGER one_value_only BEFORE INSERT ON "
                                   "custom_metric_manual_input_values WHEN (SELECT COUNT(*) FROM "
                                   "custom_metric_manual_input_values) >= 1 BEGIN SELECT "
                                   "RAISE(ABORT, 'disk full'); END"))
            .isSuccess());
    // Fills in and saves one pass, and returns the controller so the test can follow the outcome,
    // or null if the form never appeared. The return type is spelled out because the returns mix
    // nullptr with a controller pointer.
    const auto savePass = [&]() -> CustomMetricAddManualInputController * {
        if (dialog->view() != CustomMetricView::manualInput)
            dialog->addManualInput(*mood);
        AddManualInputView *form = nullptr;
        waitUntil([&] {
            form = dialog->content() ? qobject_cast<AddManualInputView *>(dialog->content())
                                     : nullptr;
            if (!form && dialog->content())
                form = dialog->content()->findChild<AddManualInputView *>();
            return form != nullptr;
        });
        if (!form)
            return nullptr;
        CustomMetricAddManualInputController *c = form->controller();
        // Input starts only once the sessions have loaded, so the end of that load can't fall
        // between the steps below.
        waitUntil([&] { return !c->isLoadingSessions(); });
        c->setSelectedDate(DateTime::local(2025, 6, 2));
        // The form was opened for mood, so energy has to be selected as well. Two metrics are
        // needed for the pass to reach a second insert.
        c->selectMetric(*energy);
        c->setTextForMetric(*mood, QStringLiteral("6"));
        c->setTextForMetric(*energy, QStringLiteral("8"));
        settle();
        QWidget *save = nullptr;
        // The button is looked up after settle(), because entering values may redraw the form and
        // leave an old button waiting for deletion. The assignment inside the condition keeps the
        // widget that was found.
        waitUntil([&] { return (save = shownChild(form, QStringLiteral("manual_input_save"))); });
        click(save);
        return c;
    };
    CustomMetricAddManualInputController *first = savePass();
    ASSERT_NE(first, nullptr);
    // Both conditions are needed: isSaving() alone could also be false before the save has begun.
    // A pass that wrongly succeeded would set no error and end in a timeout.
    ASSERT_TRUE(waitUntil([&] { return !first->isSaving() && first->errorMessage(); }))
        << first->errorMessage().value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_TRUE(first->errorMessage()->startsWith(QStringLiteral("Failed to save value: ")))
        << first->errorMessage()->toStdString();
    // In SQLite, RAISE(ABORT) undoes only the failing statement and keeps earlier ones of the same
    // transaction. The first row disappears only if the save pass itself rolls back.
    EXPECT_TRUE(valueCounts().empty()) << "a failed pass left rows";

    // Saved again once the store takes rows: each value once.
    ASSERT_TRUE(db->execute(QStringLiteral("DROP TRIGGER one_value_only")).isSuccess());
    ASSERT_EQ(dialog->view(), CustomMetricView::manualInput) << "the failed pass closed the form";
    QWidget *save = nullptr;
    // savePass() isn't called again, as it would enter the values anew. Looking for the form that
    // still has the first controller makes this a retry with the 6 and 8 it kept.
    ASSERT_TRUE(waitUntil([&] {
        for (auto *form : window()->findChildren<AddManualInputView *>())
            if (form->isVisible() && form->controller() == first)
                save = shownChild(form, QStringLiteral("manual_input_save"));
        return save != nullptr;
    }));
    ASSERT_NE(qobject_cast<QAbstractButton *>(save), nullptr);
    qobject_cast<QAbstractButton *>(save)->click();
    // Returning to the list view is the sign of success. On failure the message ends with the
    // number of metrics that have values, not the number of rows.
    ASSERT_TRUE(waitUntil([&] { return dialog->view() == CustomMetricView::list; }, 10000))
        << int(dialog->view()) << " "
        << first->errorMessage().value_or(QStringLiteral("<none>")).toStdString() << " "
        << valueCounts().size();
    // A row left over from the failed pass would show up here as a count of 2 for its metric.
    const std::map<QString, int64_t> expected {
        {QStringLiteral("custom.energy"), 1}, {QStringLiteral("custom.mood"), 1}};
    EXPECT_EQ(valueCounts(), expected);
}

} // namespace
} // namespace velmora::test
