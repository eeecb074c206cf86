// The explorers' texts under the Finnish choice, through the program's start-up: the session
// row menu's entries and the sleep details window a night opens.
#include "../sleep_explorer/sleep_explorer_nights.h"
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/session_details_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/shell_kit/window/velmora_resizable_window.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/utils/painted_text_item.h"
#include "query/engine/queryable_metrics_provider.h"
#include "stores/settings/providers/locale_provider.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/session_comparison/multi_session_chart.h"
#include "views/session_details/open/open_training_session_details.h"
#include "views/session_details/view/quick_trim_view.h"
#include "views/session_details/view/session_details_store.h"
#include "views/session_details/view/training_session_details.h"
#include "views/session_explorer/explorer_page.h"
#include "views/session_explorer/session_context_menu.h"
#include "views/session_explorer/session_explorer_state.h"
#include "views/session_explorer/session_explorer_workbench.h"
#include "views/sleep_explorer/sleep_explorer_page.h"
#include "views/sleep_explorer/sleep_explorer_side_list.h"
#include "views/sleep_explorer/sleep_explorer_state.h"

#include <QAbstractSeries>
#include <QChart>
#include <QRegularExpression>

namespace velmora::test {
namespace {

// Fixture for the cases below. Its helpers build the menus through the page's own code, tap an
// entry and read the window manager's tabs, so a title is checked as the program made it. They
// take the first row or the newest night with front(), so a test has to wait for loaded rows
// before it calls them.
class ExplorerLanguage : public AppCompositionTest
{
protected:
    // The current localization is shared by the whole process. It goes back to English before the
    // base class tears down, also when a failed ASSERT ended a test in the middle of its Finnish
    // part; otherwise the next test would start with Finnish texts.
    void TearDown() override
    {
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
        AppCompositionTest::TearDown();
    }

    /// The labels of the session explorer's menu for its first row.
    QStringList sessionMenuLabels(SessionExplorerPageWithDrawer *explorer)
    {
        SessionExplorerState &state = *explorer->state();
        std::optional<Result<std::vector<VelmoraMenuItem>>> items;
        // The entries come through a callback. Until it has run, `items` is empty, so has_value()
        // means "answered", while isSuccess() means "answered with entries"; the two are checked
        // apart.
        buildSessionContextMenuItems(state, explorer->sessions(), state.sessionRows().front(),
            [&](Result<std::vector<VelmoraMenuItem>> r) { items = std::move(r); });
        EXPECT_TRUE(waitUntil([&] { return items.has_value(); }));
        QStringList labels;
        // A missing or failed answer gives an empty list, which then fails the caller's contains()
        // checks instead of crashing here.
        if (items && items->isSuccess())
            for (const VelmoraMenuItem &item : items->value())
                labels << item.label;
        return labels;
    }

    /// "Open Details" of the session explorer's first row, as its menu opens it: the title of
    /// the window it opens.
    QString openedSessionTitle(SessionExplorerPageWithDrawer *explorer)
    {
        auto windows = service<VelmoraWindowManagerController>();
        // Counted before the tap, because the wait below looks for one tab more than there was.
        // Windows left open by earlier calls therefore do not matter.
        const size_t before = windows->tabs().size();
        SessionExplorerState &state = *explorer->state();
        std::optional<Result<std::vector<VelmoraMenuItem>>> items;
        buildSessionContextMenuItems(state, explorer->sessions(), state.sessionRows().front(),
            [&](Result<std::vector<VelmoraMenuItem>> r) { items = std::move(r); });
        EXPECT_TRUE(waitUntil([&] { return items.has_value(); }));
        if (!items || items->isFailure())
            return {};
        // The entry is found by its label in the language shown now, so the same helper works
        // after a switch. If no label matches, nothing is tapped and the wait for the new tab
        // reports it.
        for (const VelmoraMenuItem &item : items->value())
            if (item.label == tx(l10n::explorerOpenDetails))
                item.onTap();
        EXPECT_TRUE(waitUntil([&] { return windows->tabs().size() == before + 1; }));
        // The newest window is taken to be the last tab. With no tab at all the title is empty,
        // which matches neither language's pattern.
        const auto tabs = windows->tabs();
        return tabs.empty() ? QString() : tabs.back().title;
    }

    /// The section headings the open details page paints (of the page as built last; one
    /// replaced waits for its deletion).
    static QStringList headings(const TrainingSessionDetails *details)
    {
        QStringList texts;
        // The titles are painted lines, not labels, so their text is read from the line's item. A
        // section the page does not have is skipped, and the list is then shorter.
        for (const char *name : {"section_statistics", "section_laps", "section_graph"})
            if (QWidget *section = details->section(QString::fromLatin1(name)))
                for (const PaintedTextLine *line :
                    section->findChildren<PaintedTextLine *>(QStringLiteral("section_title")))
                    texts << line->item()->text();
        return texts;
    }

    /// The session explorer at 1280 x 860 with its rows loaded; null after the time.
    SessionExplorerPageWithDrawer *loadedExplorer()
    {
        window()->resize(1280, 860);
        auto *explorer = qobject_cast<SessionExplorerPageWithDrawer *>(showPage(1));
        // The cast gives null when the page shown is of another type; callers assert on the result
        // before they use it.
        if (!explorer)
            return nullptr;
        explorer->state()->loadTrainingSessions();
        // Both conditions are needed: a load that ended without rows is also "not loading", and
        // the helpers would then call front() on an empty list.
        return waitUntil([&] {
            return !explorer->state()->isLoading() && !explorer->state()->sessionRows().empty();
        })
            ? explorer
            : nullptr;
    }

    /// The title bar of the floating window with that id.
    QString titleBarOf(const QString &id) const
    {
        // A tab and its floating window share an id, which the window carries as a property. This
        // is how a tab's title can be compared with the title bar of the same window; an unknown
        // id gives an empty text.
        for (const auto *w : window()->findChildren<VelmoraResizableWindow *>())
            if (w->property("windowId").toString() == id)
                return w->title();
        return {};
    }

    /// The title of the details window that "Open Details" of the newest night opens.
    QString openedSleepTitle(SleepExplorerPageWithDrawer *page)
    {
        auto windows = service<VelmoraWindowManagerController>();
        const size_t before = windows->tabs().size();
        // Held as a copy, so that it does not depend on the page's list while the menu is built
        // and the window opens.
        const SleepSessionSearchResult night = page->state()->sleeps().front();
        auto items = page->sideList()->nightMenuItems(night, {night});
        // Here the entry is taken by its position, unlike in openedSessionTitle. The expectation
        // names the problem if another entry has come first, since the next line taps whatever
        // stands there.
        EXPECT_EQ(items.front().label, tx(l10n::explorerOpenDetails));
        items.front().onTap();
        EXPECT_TRUE(waitUntil([&] { return windows->tabs().size() == before + 1; }));
        const auto tabs = windows->tabs();
        return tabs.empty() ? QString() : tabs.back().title;
    }
};

TEST_F(ExplorerLanguage, the_explorers_speak_finnish_where_their_texts_have_a_finnish_form)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(2), 0);
    auto db = service<VelmoraDatabase>();
    storeOuraNight(*db, QStringLiteral("oura-main"), DateTime::local(2024, 3, 6, 7, 0));
    window()->resize(1280, 860);

    auto *explorer = qobject_cast<SessionExplorerPageWithDrawer *>(showPage(1));
    ASSERT_NE(explorer, nullptr);
    // The night was written straight into the database, past the sync that tells this provider
    // which metrics hold data, so it is refreshed by hand.
    QueryableMetricsProvider::instance().refresh();
    explorer->state()->loadTrainingSessions();
    ASSERT_TRUE(waitUntil([&] {
        return !explorer->state()->isLoading() && !explorer->state()->sessionRows().empty();
    }));
    auto *sleep = showPageOf<SleepExplorerPageWithDrawer>(page::sleepExplorer);
    ASSERT_NE(sleep, nullptr);
    // The page's first load has to be over before Refresh is clicked. After that the list must
    // hold exactly the one night stored above, which openedSleepTitle takes as the newest.
    ASSERT_TRUE(waitUntil([&] { return !sleep->state()->isLoading(); }));
    click(sleep->sideList()->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return sleep->state()->sleeps().size() == 1; }));

    struct Expected
    {
        const char *language;
        QString similar;
        QString openDetails;
        QString sleepTitle;
    };
    // Finnish comes first, so the English pass also checks the way back. The night of 6 March 2024
    // shows the two date forms: "6.3.2024", day first and without zeros, against "2024-03-06".
    for (const Expected &e : {Expected {"fi", QStringLiteral("Etsi samankaltaisia harjoituksia"),
                                  QStringLiteral("Avaa tiedot"), QStringLiteral("Uni 6.3.2024")},
             Expected {"en", QStringLiteral("Find similar sessions"),
                 QStringLiteral("Open Details"), QStringLiteral("Sleep 2024-03-06")}}) {
        chooseLanguage(e.language);
        const QStringList labels = sessionMenuLabels(explorer);
        EXPECT_TRUE(labels.contains(e.similar))
            << e.language << ": " << labels.join(u", ").toStdString();
        EXPECT_TRUE(labels.contains(e.openDetails)) << e.language;
        // The window opened here stays open for the next pass, which is why the helper compares
        // with the number of tabs before its tap.
        EXPECT_EQ(openedSleepTitle(sleep), e.sleepTitle) << e.language;
    }
}

// A session's window is titled with its date and its sport as a person reads it, and the open
// page follows a switch of language: its headings are built again in the language chosen.
TEST_F(ExplorerLanguage, a_sessions_window_names_its_sport_and_its_page_follows_a_switch)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(2), 0);
    auto *explorer = loadedExplorer();
    ASSERT_NE(explorer, nullptr);
    // Anchored at both ends and sensitive to case: "2024-05-01 - Running" matches, while
    // "2024-05-01 - running" or a title with anything after the sport does not. Either sport will
    // do, as the first row may be of either.
    const QRegularExpression english(QStringLiteral(R"(^\d{4}-\d\d-\d\d - (Running|Cycling)$)"));
    const QString title = openedSessionTitle(explorer);
    EXPECT_TRUE(english.match(title).hasMatch()) << title.toStdString();

    TrainingSessionDetails *details = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Building a page and filling in its parts are separate steps. Headings are read once
            // the page has been built at least once and none of its parts is still loading.
            for (auto *d : window()->findChildren<TrainingSessionDetails *>())
                if (d->isVisible() && d->buildCount() > 0 && !d->isLoadingParts())
                    details = d;
            return details != nullptr;
        },
        30000));
    // Both forms are taken directly from the catalogue entry and not through the current language,
    // so the expected texts do not depend on the switch being tested.
    const QString statistics = QString::fromUtf16(l10n::detStatisticsCaps.en);
    const QString tilasto = QString::fromUtf16(l10n::detStatisticsCaps.fi);
    // The English heading has to be there first; without this, its absence after the switch would
    // prove nothing.
    ASSERT_TRUE(headings(details).contains(statistics))
        << headings(details).join(u", ").toStdString();
    chooseLanguage("fi");
    EXPECT_TRUE(waitUntil([&] { return headings(details).contains(tilasto); }))
        << headings(details).join(u", ").toStdString();
    // Looked at once the Finnish heading is in: a page that added new sections beside the old ones
    // would show both.
    EXPECT_FALSE(headings(details).contains(statistics));
    chooseLanguage("en");
    EXPECT_TRUE(waitUntil([&] { return headings(details).contains(statistics); }));

    chooseLanguage("fi");
    // Opened again, not beside the first (whose title follows the switch too).
    service<VelmoraWindowManagerController>()->closeTopDetailView();
    // The old tab must be gone before the next opening. Counted too early it would make the helper
    // wait for two tabs, while closing one and opening one leaves a single tab.
    ASSERT_TRUE(
        waitUntil([&] { return service<VelmoraWindowManagerController>()->tabs().empty(); }));
    // Day first in Finnish.
    const QRegularExpression finnish(
        QString::fromUtf8(R"(^\d{1,2}\.\d{1,2}\.\d{4} - (Juoksu|Pyöräily)$)"));
    // Opened while Finnish is shown, so this checks the title as it is first made, not one that a
    // switch rewrote.
    const QString otsikko = openedSessionTitle(explorer);
    EXPECT_TRUE(finnish.match(otsikko).hasMatch()) << otsikko.toStdString();
}

// The workbench's series are named in the language shown, after a switch either way: its legend
// reads "Running 1 - Hr" in English and "Juoksu 1 - Syke" in Finnish, whichever came first.
TEST_F(ExplorerLanguage, the_workbenchs_series_are_named_again_at_a_switch)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(2), 0);
    auto *explorer = loadedExplorer();
    ASSERT_NE(explorer, nullptr);
    // The session is added while Finnish is chosen, so its series get their first names in
    // Finnish. The cases then go Finnish, English, Finnish, which covers those first names and a
    // switch in both directions.
    chooseLanguage("fi");
    const QString id = explorer->state()->sessionRows().front().value(u"id").toString();
    bool added = false;
    explorer->state()->addToWorkbenchById(id, [&] { added = true; });
    ASSERT_TRUE(waitUntil([&] { return added; }, 30000));
    // Read anew at each call from the charts that are visible, so hidden charts and views without
    // a chart add no names.
    const auto seriesNames = [&] {
        QStringList names;
        for (auto *chart : window()->findChildren<MultiSessionChart *>())
            if (chart->isVisible() && chart->chart())
                for (QAbstractSeries *series : chart->chart()->series())
                    names << series->name();
        return names;
    };
    struct Case
    {
        const char *language;
        QRegularExpression name;
    };
    const Case cases[] = {
        {"fi", QRegularExpression(QString::fromUtf8(R"(^(Juoksu|Pyöräily) 1 - Syke$)"))},
        {"en", QRegularExpression(QStringLiteral(R"(^(Running|Cycling) 1 - Hr$)"))},
        {"fi", QRegularExpression(QString::fromUtf8(R"(^(Juoksu|Pyöräily) 1 - Syke$)"))},
    };
    for (const Case &c : cases) {
        chooseLanguage(c.language);
        // Declared outside the wait so that the failure message can print the last names read.
        QStringList names;
        EXPECT_TRUE(waitUntil(
            [&] {
                names = seriesNames();
                // all_of is true for an empty list, so without the first check the wait would end
                // before the chart has any series.
                return !names.isEmpty()
                    && std::all_of(names.begin(), names.end(),
                        [&](const QString &n) { return c.name.match(n).hasMatch(); });
            },
            30000))
            << c.language << ": " << names.join(u" | ").toStdString();
    }
    chooseLanguage("en");
}

// An open session's window follows a switch of language in its title bar and in its tab,
// however it was opened; its sport reads by name in both languages.
TEST_F(ExplorerLanguage, an_open_sessions_window_follows_a_switch_in_its_title_bar_and_tab)
{
    ASSERT_NE(startApp(), nullptr);
    const QDate day = referenceDay();
    const FilesImported run = importFilesAsTheMenuDoes({writeReferenceSession(
        QStringLiteral("run.fit"), DateTime::fromLocalDate(day, QTime(7, 0)))});
    // With exactly one session imported, `run.ids.front()` and the explorer's first row are the
    // same session, and the cases below can share their expected sport.
    ASSERT_EQ(run.count, 1);
    auto *explorer = loadedExplorer();
    ASSERT_NE(explorer, nullptr);
    const auto loaded = session_details::loadSessionById(registry(), run.ids.front());
    // A lookup can succeed and still find no session, so the result and the value in it are both
    // checked before the value is used.
    ASSERT_TRUE(loaded.isSuccess() && loaded.value());
    const TrainingSession session = *loaded.value();
    // The same day in the two forms the titles use: 6 March 2024 would read "2024-03-06" here and
    // "6.3.2024" in the next line.
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    const QString paiva = day.toString(QStringLiteral("d.M.yyyy"));

    struct Case
    {
        const char *how;
        std::function<void()> open;
        QString english;
        QString finnish;
    };
    // The title depends on what the opener is given: the menu's has date and sport, a session's
    // the sport alone, an id's the general "Training Session", and the trim puts its own name
    // before the sport. The functions refer to locals of this test, so they must run within it.
    const Case cases[] = {
        {"the explorer's menu", [&] { openedSessionTitle(explorer); }, date + " - Running",
            paiva + QString::fromUtf8(" - Juoksu")},
        {"a session", [&] { openTrainingSessionDetails(registry(), session); }, "Running",
            "Juoksu"},
        {"an id", [&] { openTrainingSessionDetailsById(registry(), session.id); },
            "Training Session", "Harjoitus"},
        {"the trim", [&] { openTrimView(window(), registry(), session); }, "Quick Trim - Running",
            "Pikarajaus - Juoksu"},
    };
    auto windows = service<VelmoraWindowManagerController>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        const size_t before = windows->tabs().size();
        c.open();
        ASSERT_TRUE(waitUntil([&] { return windows->tabs().size() == before + 1; }));
        // Taken once the new tab is in, so the last tab is this case's window; its id leads to the
        // title bar.
        const QString id = windows->tabs().back().id;
        // The tab is fetched again at each call, because its title changes with the language. Tab
        // and title bar have to agree in the same look; one that follows alone is not enough.
        const auto reads = [&](const QString &title) {
            return windows->tabs().back().title == title && titleBarOf(id) == title;
        };
        EXPECT_TRUE(waitUntil([&] { return reads(c.english); }))
            << windows->tabs().back().title.toStdString() << " / " << titleBarOf(id).toStdString();
        chooseLanguage("fi");
        EXPECT_TRUE(waitUntil([&] { return reads(c.finnish); }))
            << windows->tabs().back().title.toStdString() << " / " << titleBarOf(id).toStdString();
        // This compares pointers, not texts. It works because `c` refers to an element of the same
        // array, and it limits the grabs to the first case.
        if (c.how == cases[0].how)
            for (bool dark : {false, true}) {
                service<ThemeController>()->setDarkMode(dark);
                settle();
                EXPECT_FALSE(saveGrab(
                    window(), QStringLiteral("session_window_finnish_") + (dark ? "dark" : "light"))
                                 .isEmpty());
            }
        // Back to the light theme, so that the cases after the first run in the same look as it
        // began with.
        service<ThemeController>()->setDarkMode(false);
        chooseLanguage("en");
        EXPECT_TRUE(waitUntil([&] { return reads(c.english); }))
            << windows->tabs().back().title.toStdString() << " / " << titleBarOf(id).toStdString();
        windows->closeTopDetailView();
        // The number of tabs must be back where it was before the next case opens its window, or
        // that case would count this one's tab as well.
        ASSERT_TRUE(waitUntil([&] { return windows->tabs().size() == before; }));
    }
}

// A toast shown before a switch of language reads in the language chosen, whole: the import's
// report ("Imported", "Session imported successfully") and its button.
TEST_F(ExplorerLanguage, a_toast_on_screen_follows_a_switch)
{
    ASSERT_NE(startApp(), nullptr);
    // The view is found before anything is imported, and the same object is then read for the
    // English and the Finnish report.
    auto *view = window()->findChild<VelmoraToastView *>(QStringLiteral("VelmoraToast"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(importFilesAsTheMenuDoes({writeReferenceSession(QStringLiteral("run.fit"),
                                           DateTime::fromLocalDate(referenceDay(), QTime(7, 0)))})
                  .count,
        1);
    // The report stays 10 s, its button's time; the switch takes a moment of it.
    const auto reads = [&](const char *title, const QString &message, const char *button) {
        return view->isVisible() && view->titleLabel()->text() == QString::fromUtf8(title)
            && view->messageLabel()->text() == message
            && view->actionButton()->text() == QString::fromUtf8(button)
            // Laid out for the new text: the message is not cut to the old one's height.
            && view->messageLabel()->height()
            >= view->messageLabel()->heightForWidth(view->messageLabel()->width());
    };
    // The English report has to be seen first. It shows that the toast was written before the
    // switch, so the Finnish text that follows must come from updating a toast already on screen.
    ASSERT_TRUE(waitUntil([&] {
        return reads("Imported", QStringLiteral("Session imported successfully"), "View Session");
    })) << view->titleLabel()->text().toStdString()
        << " / " << view->messageLabel()->text().toStdString() << " / "
        << view->actionButton()->text().toStdString();
    chooseLanguage("fi");
    EXPECT_TRUE(waitUntil([&] {
        return reads("Tuotu", QStringLiteral("Harjoitus tuotu onnistuneesti"), "Näytä harjoitus");
    })) << view->titleLabel()->text().toStdString()
        << " / " << view->messageLabel()->text().toStdString() << " / "
        << view->actionButton()->text().toStdString();
    for (bool dark : {false, true}) {
        service<ThemeController>()->setDarkMode(dark);
        settle();
        EXPECT_FALSE(
            saveGrab(window(), QStringLiteral("toast_after_switch_") + (dark ? "dark" : "light"))
                .isEmpty());
    }
    service<ThemeController>()->setDarkMode(false);
}

} // namespace
} // namespace velmora::test
