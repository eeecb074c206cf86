// The custom metrics page through the program's start-up: a calculation metric added in the
// page's form lands in the user's custom_metrics.json and comes back as a row of the list.
#include "kit/graph_editors/metric_list/graph_data_selector.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/custom_metrics/custom_metric_editor.h"
#include "views/custom_metrics/custom_metric_text_input.h"
#include "views/custom_metrics/custom_metrics_notifier.h"
#include "views/custom_metrics/settings_custom_metrics_page.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmora::test {
namespace {

using CustomMetricPagesComposition = AppCompositionTest;

// A file that can't be opened reads as an empty string, the same as an empty file. Callers can
// therefore poll a path before it exists: contains() is just false until the file has been
// written.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(CustomMetricPagesComposition, a_calculation_metric_added_on_the_page_is_stored_and_listed)
{
    ASSERT_NE(startApp(), nullptr);
    window()->resize(1600, 900);
    QWidget *shown = showPage(page::customMetrics);
    ASSERT_NE(shown, nullptr);
    auto *page = shown->findChild<SettingsCustomMetricsPage *>();
    // findChild() searches descendants and never the widget itself, so the cast covers the case
    // where the shown widget is the page.
    if (!page)
        page = qobject_cast<SettingsCustomMetricsPage *>(shown);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("custom_metrics_empty")); }));
    click(visibleWidget(QStringLiteral("custom_metrics_add_empty")));
    ASSERT_TRUE(waitUntil([&] { return page->form() != nullptr; }));
    AddOrUpdateCustomMetricView *form = page->form();
    EXPECT_EQ(form->heading(), QStringLiteral("Add Custom Metric"));
    // insert() puts the text in at the cursor as an edit, and the space is expected to be dropped:
    // "my load" becomes "myload". The setText() below then replaces the whole content, so "load"
    // is the name that gets saved.
    form->nameField()->lineEdit()->insert(QStringLiteral("my load"));
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("myload"));
    form->nameField()->setText(QStringLiteral("load"));
    ASSERT_NE(form->expressionInput(), nullptr);
    // The text stops in the middle of a word on purpose. Suggestions have to match the fragment
    // "sle" at the cursor and not the whole expression, which begins with "training.".
    form->expressionInput()->field()->plainTextEdit()->insertPlainText(
        QStringLiteral("training.duration / sle"));
    // Checked before the loop, because an empty list would pass the loop without testing a single
    // name. The ASSERT after the loop is there for front(), which needs at least one element.
    EXPECT_FALSE(form->expressionInput()->currentSuggestions().isEmpty());
    for (const QString &name : form->expressionInput()->currentSuggestions())
        EXPECT_TRUE(name.startsWith(QStringLiteral("sleep."))) << name.toStdString();
    ASSERT_FALSE(form->expressionInput()->currentSuggestions().isEmpty());
    const QString chosen = form->expressionInput()->currentSuggestions().front();
    form->expressionInput()->chooseSuggestion(chosen);
    // The choice must replace the typed fragment, not follow it. With a suggestion "sleep.x" the
    // field has to read "training.duration / sleep.x", not "training.duration / slesleep.x".
    const QString expression = QStringLiteral("training.duration / ") + chosen;
    EXPECT_EQ(form->expression(), expression);
    saveGrab(window(), QStringLiteral("custom_metrics_form_dark"));
    click(form->saveButton());

    const QString path = settingsDirectory() + QStringLiteral("/custom_metrics.json");
    // The quotes are part of the search, so only a complete JSON string matches: "myload" in the
    // file would not satisfy it.
    ASSERT_TRUE(waitUntil([&] { return fileText(path).contains(QStringLiteral("\"load\"")); }))
        << fileText(path).toStdString();
    // This compares raw file text, so it holds only while the expression is written without JSON
    // escapes, its slash included.
    EXPECT_TRUE(fileText(path).contains(expression));
    // The list follows the store and the form closes.
    ASSERT_TRUE(waitUntil(
        [&] { return page->controller()->metrics().size() == 1 && page->form() == nullptr; }));
    // The file holds the bare name "load", while the loaded metric carries the "custom." prefix.
    // Code that looks a metric up needs the prefixed form.
    EXPECT_EQ(page->controller()->metrics().front().name, QStringLiteral("custom.load"));
    ASSERT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("custom_metric_row")); }));
    auto *subtitle = page->findChild<QLabel *>(QStringLiteral("custom_metric_row_subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->text(), QStringLiteral("\"%1\"").arg(expression));

    // Opening it again shows the bare name in an edit form.
    click(visibleWidget(QStringLiteral("custom_metric_row")));
    // The wait above saw form() become null, so a non-null value here is a newly opened form. It
    // is read through the page from here on, because the earlier form pointer belongs to the
    // closed one.
    ASSERT_TRUE(waitUntil([&] { return page->form() != nullptr; }));
    EXPECT_EQ(page->form()->heading(), QStringLiteral("Edit Custom Metric"));
    EXPECT_EQ(page->form()->nameField()->text(), QStringLiteral("load"));
    saveGrab(window(), QStringLiteral("custom_metrics_edit_dark"));
    if (auto theme = service<ThemeController>()) {
        theme->setDarkMode(false);
        settle();
        saveGrab(window(), QStringLiteral("custom_metrics_edit_light"));
    }

    // The views' holder sees the stored metric too.
    auto notifier = service<CustomMetricsNotifier>();
    ASSERT_NE(notifier, nullptr);
    // The result is ignored because this call may come before loading has finished. The list that
    // counts is the one read after isLoaded() turns true.
    notifier->customMetrics();
    ASSERT_TRUE(waitUntil([&] { return notifier->isLoaded(); }));
    ASSERT_EQ(notifier->customMetrics().size(), 1u);

    // Every graph variable picker built from the registry (the dashboard's chart editor, the
    // metrics page's frames) offers the new metric after the catalogue's.
    const QString stored = notifier->customMetrics().front().name;
    const GraphEditorServices services = GraphEditorServices::fromRegistry(registry());
    EXPECT_EQ(services.customMetrics(), QStringList {stored});
    GraphDataSelectorInputs rowInputs;
    rowInputs.variable.key = QStringLiteral("row");
    rowInputs.variable.metric = QStringLiteral("training.duration");
    GraphDataSelector row(rowInputs, {}, services);
    // back() proves that the metric comes last, but it would miss a second copy further up. The
    // count of exactly 1 rules that duplicate out.
    const std::vector<VelmoraQuerableMetric> options = row.metricOptions();
    ASSERT_FALSE(options.empty());
    EXPECT_EQ(options.back().variable, stored);
    EXPECT_EQ(std::count_if(options.begin(), options.end(),
                  [&](const VelmoraQuerableMetric &m) { return m.variable == stored; }),
        1);

    // After a restart the holder is loaded by the program itself, so the first picker a user
    // opens offers the metric at once (nothing here asks the holder for its metrics first).
    ASSERT_NE(restartApp(), nullptr);
    auto restarted = service<CustomMetricsNotifier>();
    ASSERT_NE(restarted, nullptr);
    ASSERT_TRUE(waitUntil([&] { return restarted->isLoaded(); }));
    // The services are built from registry() again, because the earlier object was made from the
    // run before the restart. The row inputs are plain values and can be reused.
    GraphDataSelector first(rowInputs, {}, GraphEditorServices::fromRegistry(registry()));
    const std::vector<VelmoraQuerableMetric> offered = first.metricOptions();
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.back().variable, stored);
}

// A calculation whose expression does not parse is refused with the parser's message: nothing
// is stored, the form stays open with what was typed, and a mended expression saves.
TEST_F(CustomMetricPagesComposition, a_broken_expression_is_refused_with_its_parse_error)
{
    ASSERT_NE(startApp(), nullptr);
    window()->resize(1600, 900);
    QWidget *shown = showPage(page::customMetrics);
    ASSERT_NE(shown, nullptr);
    auto *page = shown->findChild<SettingsCustomMetricsPage *>();
    if (!page)
        page = qobject_cast<SettingsCustomMetricsPage *>(shown);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("custom_metrics_empty")); }));
    click(visibleWidget(QStringLiteral("custom_metrics_add_empty")));
    ASSERT_TRUE(waitUntil([&] { return page->form() != nullptr; }));
    AddOrUpdateCustomMetricView *form = page->form();
    form->nameField()->setText(QStringLiteral("minutes"));
    // The text is wrong in two ways: "/ *" leaves the division without a right operand, and the
    // closing bracket has no opening one.
    const QString broken = QStringLiteral("training.duration / * 60)");
    form->expressionInput()->field()->plainTextEdit()->insertPlainText(broken);
    // Confirms that the field holds the text unchanged, so the refusal below is about this
    // expression and not an altered one.
    ASSERT_EQ(form->expression(), broken);
    click(form->saveButton());
    settle();
    ASSERT_TRUE(form->errorMessage().has_value());
    // Only the prefix is fixed here; the rest of the message is left open, so a change in the
    // parser's wording doesn't break the test.
    EXPECT_TRUE(form->errorMessage()->startsWith(QStringLiteral("Invalid expression: ")))
        << form->errorMessage()->toStdString();
    // Comparing pointers shows that the refusal kept the same form instead of building a new one,
    // which is also why form can still be used below.
    EXPECT_EQ(page->form(), form);
    EXPECT_EQ(form->expression(), broken);
    for (const bool dark : {true, false}) {
        if (auto theme = service<ThemeController>())
            theme->setDarkMode(dark);
        settle();
        saveGrab(window(),
            QStringLiteral("custom_metrics_broken_expression_%1")
                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
    const QString path = settingsDirectory() + QStringLiteral("/custom_metrics.json");
    // This also passes when the file was never created, since fileText() then returns an empty
    // string. The check on the controller's list covers the page's side.
    EXPECT_FALSE(fileText(path).contains(QStringLiteral("minutes")));
    EXPECT_TRUE(page->controller()->metrics().empty());

    // Mended, it saves.
    form->expressionInput()->field()->plainTextEdit()->clear();
    form->expressionInput()->field()->plainTextEdit()->insertPlainText(
        QStringLiteral("training.duration / 60"));
    // The error has to disappear through the edit alone, before save is clicked again.
    EXPECT_FALSE(form->errorMessage().has_value());
    click(form->saveButton());
    ASSERT_TRUE(waitUntil([&] { return fileText(path).contains(QStringLiteral("\"minutes\"")); }))
        << fileText(path).toStdString();
}

} // namespace
} // namespace velmora::test
