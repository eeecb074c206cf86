// What the data stores as identifiers reads as names on the pages, in English and in Finnish:
// the sessions table's sport and source, its column chips, and the details window's title and
// figures, the program started as a user starts it.
#include "core/foundation/common/session_details_opener.h"
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/types/readable_names.h"
#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown_rules.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/velmora_theme_notifier.h"
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/providers/locale_provider.h"
#include "support/app_composition_fixture.h"
#include "support/table_column_cells.h"
#include "support/wait_until.h"
#include "views/session_details/view/training_session_details.h"
#include "views/session_explorer/explorer_page.h"
#include "views/session_explorer/session_explorer_state.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace velmora::test {
namespace {

// Each helper looks its widgets up by type or object name in the running window and keeps no
// pointer between calls, so startApp() must come first. After a change of language, columns or
// filter, ask for the widgets again rather than reuse what an earlier call gave.
class ReadableNames : public AppCompositionTest
{
protected:
    // The current localizations belong to the process, not to the window, so a test that chose
    // Finnish would hand Finnish texts to the next one. English is put back before the base class
    // takes the program down.
    void TearDown() override
    {
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
        AppCompositionTest::TearDown();
    }

    /// The sessions table once its rows are in.
    VelmoraDataTable *sessionsTable()
    {
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer. A failure is therefore recorded and the code goes on,
        // which is why callers check the result for null.
        EXPECT_NE(showPage(page::sessionExplorer), nullptr);
        VelmoraDataTable *table = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                // A table still loading has fewer than three rows and is passed over, as is one on
                // a hidden page. A test that calls this must have at least three sessions in the
                // store, or the wait runs out and null comes back. With several matches the last
                // one found is taken.
                for (auto *t : window()->findChildren<VelmoraDataTable *>())
                    if (t->isVisible() && t->model() && t->model()->rowCount() >= 3)
                        table = t;
                return table != nullptr;
            },
            20000));
        settle();
        return table;
    }

    /// The texts of the column whose header reads `header`, top to bottom.
    static QStringList column(VelmoraDataTable *table, const QString &header)
    {
        return tableColumnCells(table, header);
    }

    // Takes label(), the whole name, and not shownLabel(), which may be cut to fit. A lookup by
    // name therefore holds however narrow the sidebar is.
    QStringList chipLabels()
    {
        QStringList labels;
        for (auto *chip : window()->findChildren<ColumnChip *>())
            if (chip->isVisible())
                labels << chip->label();
        return labels;
    }

    /// Opens the newest session's details the program's way; its title and figures' texts.
    QStringList newestSessionDetails()
    {
        auto db = service<VelmoraDatabase>();
        // Newest means the latest start, not the last imported. In the first test that is the run
        // at 7:00 on the reference day, which is why the details' title is expected to be the word
        // for running.
        auto latest = db->select(
            QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time DESC LIMIT 1"));
        EXPECT_TRUE(latest.isSuccess() && !latest.value().isEmpty());
        // The check above records a failure without stopping, so this guard keeps front() from
        // being called on an empty result.
        if (!latest.isSuccess() || latest.value().isEmpty())
            return {};
        auto opener = service<SessionDetailsOpener>();
        EXPECT_TRUE(opener && opener->open);
        opener->open(latest.value().front().value(u"id").toString());
        TrainingSessionDetails *details = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                // A visible window is not enough: the texts can be read once the contents have
                // been built at least once and the title label exists.
                details = window()->findChild<TrainingSessionDetails *>();
                return details && details->isVisible() && details->buildCount() > 0
                    && details->findChild<QLabel *>(QStringLiteral("session_title"));
            },
            30000));
        settle();
        QStringList texts;
        // Null when the wait ran out. The empty list then fails the caller's own check that there
        // are details to read.
        if (!details)
            return texts;
        // The title goes in first, and callers rely on it: they read the sport from front().
        if (auto *title = details->findChild<QLabel *>(QStringLiteral("session_title")))
            texts << title->text();
        // The figures follow the title as label, value, label, value, so one pass over the list
        // checks both kinds of text.
        if (auto *figures = details->findChild<QWidget *>(QStringLiteral("section_key_figures")))
            for (auto *figure : figures->findChildren<CompactLabeledData *>())
                texts << figure->label() << figure->value();
        return texts;
    }

    // Writes a picture of the window for a person to look at, and does so when VELMORA_TEST_GRABS
    // names a directory. Unset or empty, it returns at once. The outcome of the save is not
    // checked, so a picture that could not be written does not fail a test.
    void grab(const QString &name)
    {
        const QByteArray dir = qgetenv("VELMORA_TEST_GRABS");
        if (dir.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        window()->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + ".png");
    }

    // Index 0 is removed until the count reaches zero, since the remaining windows move down as
    // one goes. It has to run between two languages: newestSessionDetails() takes the first
    // details view it finds, and one left open could be read again with the previous language's
    // texts.
    void closeWindows()
    {
        if (auto windows = service<VelmoraWindowManagerController>())
            while (windows->windowCount() > 0)
                windows->removeDetailViewWindow(0);
        settle();
    }
};

// Both languages run in one start of the program on the same three sessions, so the pages must
// follow a change of language while running, not just the language they started with.
TEST_F(ReadableNames, the_sessions_table_and_details_name_sports_and_sources_in_both_languages)
{
    ASSERT_NE(startApp(StartOptions {QSize(1600, 1000)}), nullptr);
    // A ride and two runs, the newest a run, on any weekday (the reference days ride on Sundays).
    const QDate last = referenceDay();
    // Local time counted back from the reference day: at(2, 18) is 18:00 two days before it, at(0,
    // 7) is 7:00 on the day itself.
    const auto at = [&](int daysBefore, int hour) {
        return DateTime::fromLocalDate(last.addDays(-daysBefore), QTime(hour, 0));
    };
    // All three files must be taken in, because sessionsTable() waits for three rows. The ride is
    // the one written with the extra true.
    ASSERT_EQ(importFiles({writeReferenceSession(QStringLiteral("ride.fit"), at(2, 18), true),
                  writeReferenceSession(QStringLiteral("run-1.fit"), at(1, 7)),
                  writeReferenceSession(QStringLiteral("run-2.fit"), at(0, 7))}),
        3);
    if (auto toaster = service<VelmoraToaster>())
        toaster->dismiss();

    struct Expected
    {
        const char *language;
        // English runs in the light look and Finnish in the dark, so the two grabs of a page cover
        // both looks.
        bool dark;
        QString running;
        QString cycling;
        // The headers are expectations and lookup keys at once: the cells are found through them,
        // so a header left untranslated fails the reading of its column.
        QString typeHeader;
        QString sourceHeader;
        QStringList chips;
    };
    const Expected languages[] = {
        {"en", false, QStringLiteral("Running"), QStringLiteral("Cycling"), QStringLiteral("Type"),
            QStringLiteral("Integration"),
            {QStringLiteral("Distance"), QStringLiteral("Duration"), QStringLiteral("Type")}},
        {"fi", true, QStringLiteral("Juoksu"), QStringLiteral("Pyöräily"), QStringLiteral("Tyyppi"),
            QStringLiteral("Integraatio"),
            {QStringLiteral("Matka"), QStringLiteral("Kesto"), QStringLiteral("Tyyppi")}},
    };
    for (const Expected &e : languages) {
        chooseLanguage(e.language);
        service<ThemeController>()->setDarkMode(e.dark);
        VelmoraDataTable *table = sessionsTable();
        ASSERT_NE(table, nullptr) << e.language;
        // The list loads again after the import's change notice: wait for the rows it settles on.
        QStringList types;
        // Both sports must be present before the wait ends. A table caught half loaded, or still
        // showing the previous language's words, does not satisfy it.
        EXPECT_TRUE(waitUntil([&] {
            // Cleared and searched again at each poll, so a table that was replaced or has lost
            // its rows in the reload is not read through an old pointer.
            table = nullptr;
            for (auto *t : window()->findChildren<VelmoraDataTable *>())
                if (t->isVisible() && t->model() && t->model()->rowCount() >= 3)
                    table = t;
            types = table ? column(table, e.typeHeader) : QStringList();
            return types.contains(e.running) && types.contains(e.cycling);
        })) << e.language
            << ": " << types.join(u", ").toStdString();
        ASSERT_NE(table, nullptr) << e.language;
        // Stricter than the wait, which is content once both names are there: here a single cell
        // with any other text, such as the stored key, fails.
        for (const QString &type : types)
            EXPECT_TRUE(type == e.running || type == e.cycling) << type.toStdString();
        const QStringList sources = column(table, e.sourceHeader);
        ASSERT_FALSE(sources.isEmpty()) << e.language;
        // The source's name is the same in both languages; its header is what changes, Integration
        // or Integraatio.
        for (const QString &source : sources)
            EXPECT_EQ(source, QStringLiteral("Garmin Connect")) << e.language;
        const QStringList chips = chipLabels();
        // The expected chips are looked for among the rest, so further default columns do not
        // break the test.
        for (const QString &chip : e.chips)
            EXPECT_TRUE(chips.contains(chip))
                << e.language << ": " << chips.join(u", ").toStdString();
        // The match is exact and keeps case, so the English chip Type passes while the bare key
        // fails.
        EXPECT_FALSE(chips.contains(QStringLiteral("type"))) << e.language;
        grab(QStringLiteral("readable_sessions_") + e.language);

        const QStringList details = newestSessionDetails();
        ASSERT_FALSE(details.isEmpty()) << e.language;
        EXPECT_EQ(details.front(), e.running) << e.language;
        EXPECT_TRUE(details.contains(QStringLiteral("Garmin Connect")))
            << e.language << ": " << details.join(u" | ").toStdString();
        // The first word is refused anywhere in a text, the other two just as the whole text and
        // with case kept. The English title Running passes, the stored running does not, and a
        // longer text that contains either word is let through.
        for (const QString &text : details)
            EXPECT_FALSE(text.contains(QStringLiteral("GarminProduct"))
                || text == QStringLiteral("unknown") || text == QStringLiteral("running"))
                << e.language << ": " << text.toStdString();
        grab(QStringLiteral("readable_details_") + e.language);
        closeWindows();
    }
}

// The columns a Finnish user adds in the explorer read as the metric chips name them, their
// text values are named too, and a name longer than its chip is cut with an ellipsis.
TEST_F(ReadableNames, the_explorers_added_columns_read_finnish_names_and_named_values)
{
    ASSERT_NE(startApp(StartOptions {QSize(1600, 1000)}), nullptr);
    ASSERT_GT(importReferenceSessions(3), 0);
    if (auto toaster = service<VelmoraToaster>())
        toaster->dismiss();
    chooseLanguage("fi");
    // The columns are set through the page's state, so the page is needed as its own type. The
    // cast gives null for any other page, which the next line catches.
    auto *explorer = qobject_cast<SessionExplorerPageWithDrawer *>(showPage(page::sessionExplorer));
    ASSERT_NE(explorer, nullptr);
    // Twelve pairs of stored key and Finnish name. The wait below counts on that number, so change
    // its column limit along with this list.
    const std::pair<const char *, const char *> columns[] = {{"acwr",
                                                                 "Akuutin ja kroonisen "
                                                                 "kuormituksen suhde"},
        {"aerobic_training_effect", "Aerobinen harjoitusvaikutus"},
        {"hr_pace_factor", "Syke–vauhtisuhde"}, {"running_economy", "Juoksun taloudellisuus"},
        {"tss", "Harjoituksen rasituspisteet (TSS)"}, {"trimp", "Harjoitusimpulssi (TRIMP)"},
        {"rss", "Juoksun rasituspisteet (RSS)"}, {"decoupling", "Irtikytkentä"},
        {"split_type", "Puoliskojen jako"}, {"primary_benefit", "Päähyöty"},
        {"calories", "Kalorit"}, {"training_load", "Harjoituskuormitus"}};
    QStringList keys;
    for (const auto &[key, name] : columns)
        keys << QString::fromLatin1(key);
    // The given list replaces the selection, so the columns shown by default do not stay unless
    // they are among the keys.
    explorer->state()->updateSelectedColumns(keys);
    VelmoraDataTable *table = nullptr;
    QStringList headers;
    EXPECT_TRUE(waitUntil(
        [&] {
            // A table that does not yet have the twelve columns is passed over. More than twelve
            // is accepted, since the table may hold columns beyond the chosen ones.
            table = nullptr;
            for (auto *t : window()->findChildren<VelmoraDataTable *>())
                if (t->isVisible() && t->model() && t->model()->rowCount() >= 3
                    && t->model()->columnCount() >= 12)
                    table = t;
            // Emptied at each poll, so the failure message lists the headers of the last look and
            // not a pile of all of them.
            headers.clear();
            if (table)
                for (int c = 0; c < table->model()->columnCount(); ++c)
                    headers << table->model()->headerData(c, Qt::Horizontal).toString();
            // The chips follow the columns by a turn of their own.
            return table && headers.contains(QStringLiteral("Kalorit"))
                && chipLabels().contains(QStringLiteral("Kalorit"));
        },
        20000))
        << headers.join(u", ").toStdString();
    ASSERT_NE(table, nullptr);
    settle();
    const QStringList chips = chipLabels();
    for (const auto &[key, name] : columns) {
        EXPECT_TRUE(headers.contains(QString::fromUtf8(name)))
            << key << ": " << headers.join(u", ").toStdString();
        EXPECT_TRUE(chips.contains(QString::fromUtf8(name)))
            << key << ": " << chips.join(u", ").toStdString();
    }
    // A split is named, never shown as the word the store keeps.
    const QStringList splits = column(table, QStringLiteral("Puoliskojen jako"));
    // Without this an empty column would pass the loop below with nothing checked.
    ASSERT_FALSE(splits.isEmpty());
    for (const QString &split : splits)
        EXPECT_TRUE(split == u"-" || split == u"Negatiivinen" || split == u"Positiivinen"
            || split == u"Tasainen")
            << split.toStdString();
    // A chip narrower than its name shows the name cut with "…" and whole in its tooltip.
    for (auto *chip : window()->findChildren<ColumnChip *>()) {
        // Hidden chips are left out, as a hidden widget need not have been laid out and its
        // geometry says little.
        if (!chip->isVisible())
            continue;
        // The geometry is in the parent's coordinates and right() is x + width - 1: a chip at x 0
        // and 200 wide gives 199, which fits a parent 200 wide.
        EXPECT_LE(chip->geometry().right(), chip->parentWidget()->width())
            << chip->label().toStdString();
        // Only a name wider than the sidebar is cut.
        if (chip->sizeHint().width() <= chip->parentWidget()->width()) {
            // The size hint is the width the chip asks for. A hint of 180 in a parent of 240
            // leaves room, so the name must be whole; a hint of 300 there may be cut.
            EXPECT_EQ(chip->shownLabel(), chip->label());
        }
        if (chip->shownLabel() != chip->label()) {
            // This is the single ellipsis character, so three typed dots would fail.
            EXPECT_TRUE(chip->shownLabel().endsWith(QChar(0x2026))) << chip->label().toStdString();
            EXPECT_EQ(chip->toolTip(), chip->label());
        }
    }
    // The light look chosen, whatever the start's look was.
    service<ThemeController>()->setDarkMode(false);
    settle();
    grab(QStringLiteral("explorer_twelve_columns_fi"));
    service<ThemeController>()->setDarkMode(true);
    settle();
    grab(QStringLiteral("explorer_twelve_columns_fi_dark"));
}

// Dates read day first in Finnish with no format chosen, and in the chosen format once one is:
// the sessions table's dates and the time range alike.
TEST_F(ReadableNames, the_explorers_dates_read_finnish_and_follow_the_chosen_format)
{
    ASSERT_NE(startApp(StartOptions {QSize(1600, 1000)}), nullptr);
    ASSERT_GT(importReferenceSessions(3), 0);
    if (auto toaster = service<VelmoraToaster>())
        toaster->dismiss();
    chooseLanguage("fi");
    // Gathers the dates the page shows at this moment. Cells of the first two columns count when
    // they hold four digits in a row, the year, so a checkbox column drops out without asking
    // where the date column stands. With no table the list is empty and the caller polls again.
    const auto shownDates = [&] {
        QStringList dates;
        VelmoraDataTable *table = sessionsTable();
        if (!table)
            return dates;
        // The date column comes first after the row's checkbox, when there is one.
        for (int c = 0; c < std::min(2, table->model()->columnCount()); ++c)
            for (int r = 0; r < table->model()->rowCount(); ++r)
                if (table->cellText(r, c).contains(QRegularExpression(QStringLiteral("\\d{4}"))))
                    dates << table->cellText(r, c);
        // The range buttons are found by object name and their text is read as a Qt property. A
        // button without that property would give an empty text, which fits none of the patterns
        // and so keeps the wait going.
        for (auto *button : window()->findChildren<QWidget *>(QStringLiteral("date_button")))
            if (button->isVisible())
                dates << button->property("fullLabel").toString();
        return dates;
    };
    struct Case
    {
        const char *format;
        QString date; // one date as the page writes it
    };
    // The chosen formats include a time, but the patterns do not: the page writes the date alone.
    // 5.3.2024 fits the first pattern but not the second, which wants 05.03.2024. The third format
    // puts the month first, yet the Finnish page keeps the day first, with the month as a word.
    const Case cases[] = {{"", QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$")},
        {"dd.MM.yyyy HH:mm", QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}$")},
        {"MMM dd, yyyy HH:mm", QStringLiteral("^\\d{1,2}\\. \\w+ \\d{4}$")}};
    // The order matters: the case with no format chosen comes first, because the later ones store
    // a choice and nothing here takes it back.
    for (const Case &c : cases) {
        if (*c.format) {
            auto themes = service<VelmoraThemeNotifier>();
            ASSERT_NE(themes, nullptr);
            // As the settings page chooses one: a fresh home has no theme of its own yet.
            themes->ensureActiveTheme();
            // The active theme is an optional and is dereferenced in the wait below, so it must be
            // known to hold a value first.
            ASSERT_TRUE(themes->activeTheme().has_value());
            const QString format = QString::fromLatin1(c.format);
            themes->updateDateFormat(format);
            // The page is read after the stored format has changed; before that, the dates could
            // still be in the previous form.
            ASSERT_TRUE(waitUntil([&] { return themes->activeTheme()->dateFormat == format; }));
            settle();
        }
        const QRegularExpression one(c.date);
        QStringList dates;
        // Polled as a whole, because the table and the range buttons may take up a new format at
        // different moments. shownDates() brings the page up and waits for its rows itself, so one
        // poll can take a while.
        ASSERT_TRUE(waitUntil([&] {
            dates = shownDates();
            // The table's dates and the range's two ends, all in the one form.
            return dates.size() >= 4
                && std::all_of(dates.begin(), dates.end(), [&](const QString &d) {
                       // The patterns are anchored at both ends, so a range such as 1.3.2024 -
                       // 7.3.2024 has to be split and its ends tested one by one. A table cell has
                       // no separator and stays a single part.
                       const QStringList ends = d.split(QStringLiteral(" - "));
                       return std::all_of(ends.begin(), ends.end(),
                           [&](const QString &e) { return one.match(e).hasMatch(); });
                   });
        })) << c.format
            << ": " << dates.join(u" | ").toStdString();
    }
}

// A Finnish user finds a metric by the Finnish name its row shows, as well as by its key.
TEST_F(ReadableNames, the_explorers_metric_picker_finds_metrics_by_their_finnish_names)
{
    ASSERT_NE(startApp(StartOptions {QSize(1600, 1000)}), nullptr);
    ASSERT_GT(importReferenceSessions(2), 0);
    if (auto toaster = service<VelmoraToaster>())
        toaster->dismiss();
    chooseLanguage("fi");
    auto *explorer = qobject_cast<SessionExplorerPageWithDrawer *>(showPage(page::sessionExplorer));
    ASSERT_NE(explorer, nullptr);
    // Only the type shown, so the picker offers the distance and the heart rates.
    explorer->state()->updateSelectedColumns({QStringLiteral("type")});
    // The chips must equal the one-item list, not just contain it: while an old column is still
    // shown, the picker may not offer its metric.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return chipLabels() == QStringList {QStringLiteral("Tyyppi")};
    })) << chipLabels().join(u", ").toStdString();
    QuerableMetricsDropdown2 *picker = nullptr;
    for (auto *p : window()->findChildren<QuerableMetricsDropdown2 *>())
        if (p->isVisible())
            picker = p;
    ASSERT_NE(picker, nullptr);
    struct Search
    {
        // Write it in lower case. The row check below lowers the names and descriptions but not
        // this text, so a capital here would match none of them.
        const char *typed;
        const char *found; // a key among the rows
    };
    // The first two searches use Finnish words, the third a key. The word syke is no part of
    // training.hr_max, so that row can be found just through its Finnish name or description.
    for (const Search &search : {Search {"syke", "training.hr_max"},
             Search {"matka", "training.distance"}, Search {"hr_max", "training.hr_max"}}) {
        picker->openPopover();
        ASSERT_TRUE(waitUntil([&] { return picker->isPopoverOpen(); }));
        // The previous search may still stand in the field; without clearing, the second one would
        // read sykematka.
        picker->searchField()->lineEdit()->clear();
        const QString typed = QString::fromUtf8(search.typed);
        QTest::keyClicks(picker->searchField()->lineEdit(), typed);
        // The picker takes up the typed text in its own time. Reading the rows earlier could test
        // those of the previous search.
        ASSERT_TRUE(waitUntil([&] { return picker->searchText() == typed; }));
        // The rows come once the metric catalogue has loaded, which a loaded machine delays.
        QStringList keys;
        // The result is kept and asserted after the row check, so a search that lists wrong rows
        // reports them even when the expected key is missing.
        const bool found = waitUntil([&] {
            settle();
            keys.clear();
            for (const VelmoraQuerableMetric &m : picker->filteredMetrics())
                keys << m.variable;
            return keys.contains(QString::fromLatin1(search.found));
        });
        // The other half of the test: a search that listed everything would contain the expected
        // key too, so each row must match by key, shown name or shown description.
        for (const VelmoraQuerableMetric &m : picker->filteredMetrics()) {
            EXPECT_TRUE(m.variable.contains(typed)
                || metricDisplayName(m.variable).toLower().contains(typed)
                || metricDescriptionShown(m).toLower().contains(typed))
                << search.typed << ": " << m.variable.toStdString();
        }
        ASSERT_TRUE(found) << search.typed << ": " << keys.join(u", ").toStdString();
        settle();
        if (typed == u"syke") {
            service<ThemeController>()->setDarkMode(false);
            settle();
            grab(QStringLiteral("picker_syke_fi"));
            service<ThemeController>()->setDarkMode(true);
            settle();
            grab(QStringLiteral("picker_syke_fi_dark"));
            service<ThemeController>()->setDarkMode(false);
        }
        picker->closePopover();
        // Waits for the closing to finish, or the next search could take the popover on its way
        // out for its own.
        ASSERT_TRUE(waitUntil([&] { return !picker->isPopoverOpen(); }));
    }
}

// The explorer's filter takes the words its table shows: a column's Finnish title for the field
// and a sport as the type column names it; a word it cannot read is named in a toast.
TEST_F(ReadableNames, the_explorers_filter_reads_the_shown_finnish_words_or_says_what_it_did_not)
{
    ASSERT_NE(startApp(StartOptions {QSize(1600, 1000)}), nullptr);
    ASSERT_GT(importReferenceSessions(14), 0);
    if (auto toaster = service<VelmoraToaster>())
        toaster->dismiss();
    chooseLanguage("fi");
    VelmoraDataTable *table = sessionsTable();
    ASSERT_NE(table, nullptr);
    // The unfiltered column is the measure for the rest: its rides tell how many rows a filter
    // must leave, its size when a removed filter has let go.
    const QStringList all = column(table, QStringLiteral("Tyyppi"));
    // Both sports are needed. With rides alone the table would already have the filtered size, and
    // a filter that did nothing would pass.
    ASSERT_TRUE(all.contains(QStringLiteral("Pyöräily")) && all.contains(QStringLiteral("Juoksu")))
        << all.join(u", ").toStdString();
    auto *filter = window()->findChild<FilterInput *>(QStringLiteral("explorerFilter"));
    ASSERT_NE(filter, nullptr);
    const auto rides = static_cast<qsizetype>(all.count(QStringLiteral("Pyöräily")));
    // The first line names the field by its key and the sport as shown, the second uses the
    // Finnish title and a small initial, so both names of the field and a difference in case are
    // covered.
    for (const char *line : {"type = Pyöräily", "tyyppi = pyöräily"}) {
        // Cleared for each line, so the check for no toasts below speaks of this filter alone.
        clearShownToasts();
        filter = window()->findChild<FilterInput *>(QStringLiteral("explorerFilter"));
        ASSERT_NE(filter, nullptr);
        filter->addFilter(QString::fromUtf8(line));
        QStringList types;
        EXPECT_TRUE(waitUntil([&] {
            settle();
            // No least number of rows is asked for here, unlike in sessionsTable(): the filter may
            // well leave fewer than three.
            table = nullptr;
            for (auto *t : window()->findChildren<VelmoraDataTable *>())
                if (t->isVisible() && t->model())
                    table = t;
            types = table ? column(table, QStringLiteral("Tyyppi")) : QStringList();
            return types.size() == rides;
        })) << line
            << ": " << types.join(u", ").toStdString();
        // The size alone could be right with the wrong rows. If 2 of 14 rows are rides, the table
        // must shrink to 2 and both must be rides.
        EXPECT_EQ(types.count(QStringLiteral("Pyöräily")), rides) << line;
        EXPECT_TRUE(shownToasts().isEmpty())
            << line << ": " << shownToasts().join(u" | ").toStdString();
        filter = window()->findChild<FilterInput *>(QStringLiteral("explorerFilter"));
        ASSERT_NE(filter, nullptr);
        // The line must have become exactly one filter, which also makes front() valid on the next
        // line.
        ASSERT_EQ(filter->filters().size(), 1u);
        filter->removeFilter(filter->filters().front().id());
        // The full list has to be back before the next line is tried; otherwise its wait would end
        // at once on rows the previous filter had left.
        ASSERT_TRUE(waitUntil([&] {
            settle();
            for (auto *t : window()->findChildren<VelmoraDataTable *>())
                if (t->isVisible() && t->model())
                    return column(t, QStringLiteral("Tyyppi")).size() == all.size();
            return false;
        }));
    }
    // A sport the sessions do not name: the filter stays as typed and the toast says why.
    clearShownToasts();
    filter = window()->findChild<FilterInput *>(QStringLiteral("explorerFilter"));
    // The field is one the filter knows from the loop above, so the sport is the one unknown word
    // and the toast must name it.
    filter->addFilter(QString::fromUtf8("tyyppi = Lumilautailu"));
    EXPECT_TRUE(waitForToastContaining(
        QString::fromUtf8("”Lumilautailu” ei ole harjoitusten kenttä eikä laji")))
        << shownToasts().join(u" | ").toStdString();
}

} // namespace
} // namespace velmora::test
