// Session details and a table row's menu, reached through the running program.
#include "core/foundation/common/session_details_opener.h"
#include "features/analytics/split_analysis/split_analysis_repository.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/tag_entity.h"
#include "features/training_queries/queries/training_session_queries.h"
#include "kit/graph_views/graph_with_data_query_view.h"
#include "kit/shell_kit/tabs/window_tab_bar_widget.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/custom_metrics/manual_input_form.h"
#include "views/home/tiles/home_tile_factory.h"
#include "views/session_details/view/session_details_services.h"
#include "views/session_details/view/session_details_store.h"
#include "views/session_details/view/session_efficiency_section.h"
#include "views/session_details/view/training_session_details.h"
#include "views/session_graph/controller/training_session_details_controller.h"
#include "views/session_graph/graph/session_sample_chart.h"
#include "views/session_map/training_session_map.h"
#include "views/sleep/screens/details/sleep_details.h"
#include "views/tags/add_tag_view.h"
#include "views/tags/assign_tag_dialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <thread>

namespace velmora::test {
namespace {

// The fixture adds a reading of the open popup menu to the composition tests: one method finds the
// overlay under the program's window, the next pairs its labels with their rows, and the last
// keeps only the texts. None of them stores a result, so a call made after a menu opens or closes
// sees the new state. A test can therefore poll them inside waitUntil, compare the texts and then
// click a row.
class SessionDetailsComposition : public AppCompositionTest
{
protected:
    // Searches the whole tree below the window by object name and gives null while no menu is
    // open. Waiting for null after closing a menu shows that the overlay object itself is gone,
    // not merely hidden.
    ModalOverlay *menu() const
    {
        return window()->findChild<ModalOverlay *>(QStringLiteral("VelmoraMenuOverlay"));
    }

    /// The labels of the open menu and the row of each.
    std::vector<std::pair<QString, QWidget *>> menuRows() const
    {
        // Stays empty when there is no overlay, so a non-empty result also serves as the sign that
        // a menu is open with its labels in place. The second of each pair is the label's parent,
        // since a click is meant for the row and not for the text on it.
        std::vector<std::pair<QString, QWidget *>> rows;
        if (ModalOverlay *overlay = menu())
            for (QLabel *label : overlay->findChildren<QLabel *>(QStringLiteral("menu_label")))
                rows.emplace_back(label->text(), label->parentWidget());
        return rows;
    }

    QStringList menuLabels() const
    {
        QStringList labels;
        for (const auto &[text, row] : menuRows())
            labels << text;
        return labels;
    }
};

// Walks the whole path with real input: open the page, open its tag menu, create a tag type in the
// dialog, assign it, then look for the result in the database, the toast and the title row. It
// depends on starting with no tag types, because the one-entry menu and the empty card list are
// both checked.
TEST_F(SessionDetailsComposition,
    with_no_tag_types_stored_the_tag_menu_tags_the_session_through_the_dialog)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(3), 0);
    auto db = service<VelmoraDatabase>();
    ASSERT_NE(db, nullptr);
    auto types = getAbstractTags(*db);
    ASSERT_TRUE(types.isSuccess());
    ASSERT_TRUE(types.value().empty()) << "a fresh install stores no tag types";
    auto latest = db->select(
        QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time DESC LIMIT 1"));
    ASSERT_TRUE(latest.isSuccess() && !latest.value().isEmpty());
    // The same id opens the page and later queries the tags, so the stored tag is checked against
    // the session that was on screen.
    const QString sessionId = latest.value().front().value(u"id").toString();

    // The program's own way into a session's details.
    auto opener = service<SessionDetailsOpener>();
    ASSERT_TRUE(opener && opener->open);
    opener->open(sessionId);
    TrainingSessionDetails *details = nullptr;
    // The lookup is repeated on each poll because the page appears some time after the call. A
    // page that exists is not enough: its sections must have been built once and the tag button
    // must be visible before it can be clicked.
    ASSERT_TRUE(waitUntil(
        [&] {
            details = window()->findChild<TrainingSessionDetails *>();
            return details && details->buildCount() > 0
                && visibleWidget(QStringLiteral("action_tag_options"));
        },
        30000))
        << "the session's details did not open";
    settle();

    click(visibleWidget(QStringLiteral("action_tag_options")));
    ASSERT_TRUE(waitUntil([&] { return !menuRows().empty(); }));
    // Compares the full list, so an extra entry fails the test as much as a missing one.
    EXPECT_EQ(menuLabels(), QStringList {QStringLiteral("Tag session")});
    click(menuRows().front().second);

    AssignTagView *assign = nullptr;
    // Waiting for tagsLoaded gives the empty card list below its meaning; before that, no cards
    // could just mean that the read has not finished.
    ASSERT_TRUE(waitUntil([&] {
        assign = window()->findChild<AssignTagView *>(QStringLiteral("assign_tag_view"));
        return assign && assign->tagsLoaded();
    })) << "the assign-tag dialog did not open";
    EXPECT_TRUE(assign->cards().empty());
    // The dialog makes the first tag type in place; then it is chosen and assigned.
    click(assign->findChild<QWidget *>(QStringLiteral("assign_tag_create")));
    // The form is looked up inside the dialog, which holds it while a tag type is being created,
    // and not in the whole window.
    auto *form = assign->findChild<AddTagView *>();
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->nameField()->lineEdit(), QStringLiteral("Race"));
    click(form->findChild<QWidget *>(QStringLiteral("add_tag_save")));
    // Both halves are needed: the dialog must have left its creating state, and the new type must
    // have arrived as a card, before the first card can be clicked.
    ASSERT_TRUE(waitUntil([&] { return !assign->isCreatingTag() && assign->cards().size() == 1; }));
    click(assign->cards().front());
    saveGrab(window(), QStringLiteral("session_details_assign_tag_dark"));
    QPushButton *confirm = visibleButton(QStringLiteral("Assign"));
    ASSERT_NE(confirm, nullptr);
    confirm->click();

    // The write ends some time after the click, so the database is queried again on each poll.
    // Exactly one tag must come back, which also makes the front() calls below valid.
    ASSERT_TRUE(waitUntil([&] {
        auto tags = getTagsForSessions(*db, {sessionId});
        return tags.isSuccess() && tags.value().size() == 1;
    })) << "no tag was stored on the session";
    auto tags = getTagsForSessions(*db, {sessionId});
    EXPECT_EQ(tags.value().front().customName, QStringLiteral("Race"));
    EXPECT_EQ(tags.value().front().sessionId, sessionId);
    auto toaster = service<VelmoraToaster>();
    ASSERT_NE(toaster, nullptr);
    ASSERT_TRUE(waitUntil([&] { return toaster->message() == QStringLiteral("Tags assigned"); }));
    // The title row shows the new tag.
    ASSERT_TRUE(waitUntil(
        [&] { return details->findChildren<QWidget *>(QStringLiteral("tag_chip")).size() == 1; }));
    QWidget *chip = details->findChild<QWidget *>(QStringLiteral("tag_chip"));
    // The chip can exist before it has been laid out. Waiting for a width above zero keeps the
    // picture below from being taken of an empty title row.
    ASSERT_TRUE(waitUntil([&] { return chip->isVisible() && chip->width() > 0; }));
    settle();
    saveGrab(details->findChild<QWidget *>(QStringLiteral("section_title")),
        QStringLiteral("session_details_tagged_dark"));
}

// The efficiency section's split comes from the read that brought the page its samples, which
// keeps only the values that are there: on stored rows with gaps (rows with no reading at all
// at the start and end, distance or speed missing in stretches, no distance at all) it must
// still be the split the store's own rows give, row for row.
TEST_F(SessionDetailsComposition, the_split_of_a_session_with_gaps_is_the_one_its_stored_rows_give)
{
    ASSERT_NE(startApp(), nullptr);
    // Five cases follow and each takes a session of its own, so at least five must have been
    // imported.
    ASSERT_GT(importReferenceSessions(7), 4);
    auto db = service<VelmoraDatabase>();
    auto samples = service<DuckDBService>();
    auto opener = service<SessionDetailsOpener>();
    ASSERT_TRUE(db && samples && opener && opener->open);
    auto rows = db->select(QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time"));
    ASSERT_TRUE(rows.isSuccess() && rows.value().size() >= 5);

    // Each case blanks columns of some of one session's stored rows, by the row's second from
    // the session's first row (a run lasts 1,800 s, the ride 5,400 s).
    struct Case
    {
        const char *name;
        const char *set; // nullptr: the rows as imported
        const char *where; // {s}: the row's second from the session's first row
    };
    // In the third case a row at second 50 loses speed and distance, one at second 80 loses only
    // speed because the CASE keeps distance from second 60 on, and one at second 200 is not
    // touched by the WHERE. The fourth case matches every row to clear all distances, and its CASE
    // alone decides which speeds go: second 500 loses its speed, second 800 keeps it.
    const Case cases[] = {
        {"first and last rows hold nothing",
            "hr = NULL, altitude = NULL, latitude_e9 = NULL, longitude_e9 = NULL, distance_e2 = "
            "NULL, speed_e2 = NULL, cadence = NULL, power = NULL",
            "{s} < 40 OR {s} > 1760"},
        {"distance missing at the start, the end and in the middle", "distance_e2 = NULL",
            "{s} < 30 OR {s} > 1700 OR {s} BETWEEN 850 AND 950"},
        {"speed missing at both ends, distance at the start",
            "speed_e2 = NULL, distance_e2 = CASE WHEN {s} < 60 THEN NULL ELSE distance_e2 END",
            "{s} < 100 OR {s} > 1750"},
        {"no distance at all, speed with gaps",
            "distance_e2 = NULL, speed_e2 = CASE WHEN {s} < 25 OR {s} > 1790 OR {s} BETWEEN 400 "
            "AND 700 THEN NULL ELSE speed_e2 END",
            "true"},
        {"untouched", nullptr, nullptr},
    };
    // Reads straight from the sample store, without going through the page, which makes it the
    // reference the page is measured against.
    SplitAnalysisRepository store(*samples);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        // The case index also picks the session, in order of start time, so one case's gaps never
        // add to those of another.
        const QString id = rows.value().at(qsizetype(i)).value(u"id").toString();
        if (c.set) {
            // The change is made in the store before either the reference or the page reads the
            // session, so both work from the same gaps. An error inside the lambda comes back as
            // the result and is asserted below.
            auto changed = samples->executeWithConnection([&](DuckDBConnection &conn)
                                                              -> VoidResult {
                // Finds the sample store's own session number through the mapping table, together
                // with the time of the first row in seconds. Because of the GROUP BY, a session
                // without rows gives no result row at all instead of one holding a null minimum,
                // and the check for empty rows relies on that.
                auto first = conn.query(
                    QStringLiteral("SELECT duckdb_session_id, epoch(min(timestamp)) FROM "
                                   "training_sample_rows WHERE duckdb_session_id = (SELECT "
                                   "duckdb_session_id FROM session_mapping WHERE "
                                   "sqlite_session_id = ?) GROUP BY 1"),
                    {Value(id)});
                if (first.isFailure())
                    return first.error();
                if (first.value().rows.empty())
                    return VoidResult::failure(QStringLiteral("the session has no stored rows"));
                const ValueList &row = first.value().rows.front();
                // An SQL expression, not a number. With a first row at 1700000000, the text "{s} <
                // 40" becomes "(epoch(timestamp) - 1700000000.000000) < 40". The fixed format with
                // six decimals matters, as the default number format would shorten such a large
                // value to a few digits with an exponent.
                const QString second
                    = QStringLiteral("(epoch(timestamp) - %1)").arg(row[1].toDouble(), 0, 'f', 6);
                // The brackets around the case's condition are needed because AND binds more
                // tightly than OR. Without them, "{s} < 40 OR {s} > 1760" would tie only its first
                // half to this session, and the second half would blank rows of other sessions as
                // well.
                auto r = conn.execute(
                    QStringLiteral(
                        "UPDATE training_sample_rows SET %1 WHERE duckdb_session_id = %2 "
                        "AND (%3)")
                        .arg(QString::fromLatin1(c.set).replace(QStringLiteral("{s}"), second),
                            QString::number(row[0].toInt()),
                            QString::fromLatin1(c.where).replace(QStringLiteral("{s}"), second)));
                if (r.isFailure())
                    return r.error();
                return {};
            });
            ASSERT_TRUE(changed.isSuccess()) << changed.error().message.toStdString();
        }
        // The split as the store's own rows give it, row by row.
        const std::optional<SplitAnalysis> expected = store.getSplitForSession(id);
        // A split must exist in every case, also where the session has no distance left.
        ASSERT_TRUE(expected.has_value());

        // The loop closes no page, so pages of earlier cases may still be in the window. A plain
        // search by type could return one of those, hence the helper that is handed the opening
        // call and gives back the new view.
        TrainingSessionDetails *details = openNewDetailsView([&] { opener->open(id); });
        ASSERT_NE(details, nullptr);
        session_details::TrainingSessionEfficiencySection *section = nullptr;
        // The section may be missing at first and then still be loading its data, so both are
        // waited for before its data is read.
        ASSERT_TRUE(waitUntil(
            [&] {
                section = details->findChild<session_details::TrainingSessionEfficiencySection *>();
                return section && !section->isLoading();
            },
            60000));
        ASSERT_TRUE(section->data().has_value());
        ASSERT_TRUE(section->data()->splitAnalysis.has_value());
        const SplitAnalysis &shown = *section->data()->splitAnalysis;
        // Compares the whole split, and prints both sides on failure so that the differing half
        // can be seen.
        EXPECT_EQ(shown, *expected)
            << shown.toString().toStdString() << " against " << expected->toString().toStdString();
        // The figures the section prints from it.
        EXPECT_EQ(shown.formattedDifference(), expected->formattedDifference());
        EXPECT_EQ(
            shown.firstHalfDuration.inMilliseconds(), expected->firstHalfDuration.inMilliseconds());
    }
}

// The window tabs under the top bar come with the first details window and go with the last:
// the page below is already in its new place when the call returns, so the next paint shows it
// there once, not first where it was.
TEST_F(SessionDetailsComposition, the_page_moves_with_the_window_tabs_before_its_next_paint)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(3), 0);
    auto db = service<VelmoraDatabase>();
    auto latest = db->select(
        QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time DESC LIMIT 1"));
    ASSERT_TRUE(latest.isSuccess() && !latest.value().isEmpty());
    // Lets the start and the import come to rest first, so that the position measured below is the
    // page's settled one.
    settle();
    QWidget *page = currentPage();
    ASSERT_NE(page, nullptr);
    auto *tabs = window()->findChild<WindowTabBarWidget *>();
    ASSERT_NE(tabs, nullptr);
    // The tab bar exists from the start and is only hidden, so the same pointer serves for the
    // checks before, during and after the details window.
    ASSERT_FALSE(tabs->isVisible());
    // Measured in the window's coordinates, because the page's position within its own parent need
    // not change when a container above it moves.
    const int top = page->mapTo(window(), QPoint()).y();

    auto opener = service<SessionDetailsOpener>();
    ASSERT_TRUE(opener && opener->open);
    opener->open(latest.value().front().value(u"id").toString());
    // Nothing is waited for between the call and these checks, and that is the point: a wait or
    // settle here would let a late layout pass hide a page that moved only after its first paint.
    // If the page stood at 50 and the bar were 30 high, it must already stand at 80.
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(page->mapTo(window(), QPoint()).y(), top + WindowTabBarWidget::kHeight);
    settle();

    auto windows = service<VelmoraWindowManagerController>();
    ASSERT_NE(windows, nullptr);
    windows->closeTopDetailView();
    // Closing is held to the same rule as opening, with the checks straight after the call. The
    // repeat after settling shows that no later layout moves the page again.
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_EQ(page->mapTo(window(), QPoint()).y(), top);
    settle();
    EXPECT_EQ(page->mapTo(window(), QPoint()).y(), top);
}

// Shows the night in a table, fetches the day menu for the same date directly, and requires a
// right click on the row to give the same entries. It then follows a left click into the sleep
// details and one menu entry into its form.
TEST_F(SessionDetailsComposition, a_sleep_rows_menu_holds_the_day_menus_entries)
{
    ASSERT_NE(startApp(), nullptr);
    // Last night's Polar sleep, begun yesterday evening.
    const DateTime end = addLastPolarNight();
    // A failure recorded inside a helper does not end the calling test, so it is checked here
    // before anything is built on the night.
    ASSERT_FALSE(HasFailure());

    // The premade sleep dashboard's "Recent Sleep" table, as the home page's tile factory makes it.
    std::optional<VelmoraWidgetSpecV2> recentSleep;
    // Nothing leaves the loops early, so if several widgets bore this title the last one would be
    // used.
    for (const auto &[id, widgets] :
        getPremadeDashboards(QStringLiteral("polar"), QStringLiteral("polar")))
        for (const VelmoraWidgetSpecV2 &w : widgets)
            if (w.title() == QStringLiteral("Recent Sleep"))
                recentSleep = w;
    ASSERT_TRUE(recentSleep);
    // With the night's duration and score as its columns.
    auto presentation = std::make_shared<TablePresentation>(
        *static_cast<const TablePresentation *>(recentSleep->presentation().get()));
    presentation->columns = {QStringLiteral("sleep.duration"), QStringLiteral("sleep.sleep_score")};
    recentSleep = recentSleep->copyWith({.presentation = presentation});
    auto tiles = service<HomeWidgetTiles>();
    ASSERT_TRUE(tiles && tiles->make);
    // Being a child of the window, the tile lies in the same widget tree that the menu lookup
    // searches. It is raised above the page so that the table is not covered.
    auto *host = new QWidget(window());
    host->setObjectName(QStringLiteral("test_tile_host"));
    host->setAttribute(Qt::WA_StyledBackground);
    // A layout constructed with a parent installs itself on that widget, which is why
    // host->layout() can be used on the next line.
    new QVBoxLayout(host);
    host->layout()->addWidget(tiles->make(*recentSleep, recentSleep->id(), host));
    host->setGeometry(40, 80, 720, 420);
    host->show();
    host->raise();
    VelmoraDataTable *table = nullptr;
    // The table comes first and its rows later, so the wait is for a model that has at least one
    // row.
    ASSERT_TRUE(waitUntil(
        [&] {
            table = host->findChild<VelmoraDataTable *>();
            return table && table->model() && table->model()->rowCount() > 0;
        },
        30000))
        << "the sleep table shows no row: " <<
        [&] {
            // Runs only when the assertion fails. It lists each object under the host as class,
            // name and, for labels, the text, which shows whether the tile stopped at a message or
            // never made a table.
            QStringList names;
            for (QObject *o : host->findChildren<QObject *>())
                names << QString::fromLatin1(o->metaObject()->className()) + ":" + o->objectName()
                        + (qobject_cast<QLabel *>(o) ? "=" + qobject_cast<QLabel *>(o)->text()
                                                     : QString());
            return names.join(", ").toStdString();
        }();
    settle();

    // The day menu of the same date, as charts get it from the registry.
    auto dayMenu = service<DateContextMenuItemsDefault>();
    ASSERT_TRUE(dayMenu && dayMenu->build);
    // The optional tells a callback that has not come yet from one that brought an empty list.
    std::optional<QStringList> dayLabels;
    dayMenu->build(host, end, [&](std::vector<GraphMenuItem> items) {
        QStringList labels;
        for (const GraphMenuItem &item : items)
            labels << item.title;
        dayLabels = labels;
    });
    ASSERT_TRUE(waitUntil([&] { return dayLabels.has_value(); }));
    EXPECT_TRUE(dayLabels->contains(QStringLiteral("Open Polar sleep")))
        << dayLabels->join(", ").toStdString();

    // A right click on the row opens the row menu: the day menu's entries, nothing that opens
    // nothing.
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, cell.center(), table->viewport()->mapToGlobal(cell.center()));
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
    // The menu itself may still open later, hence the wait.
    QApplication::sendEvent(table->viewport(), &event);
    ASSERT_TRUE(waitUntil([&] { return !menuRows().empty(); })) << "no row menu opened";
    // List equality covers the order of the entries as well as their texts.
    EXPECT_EQ(menuLabels(), *dayLabels);
    EXPECT_FALSE(menuLabels().contains(QStringLiteral("Show details")));
    saveGrab(window(), QStringLiteral("sleep_row_day_menu_dark"));
    menu()->closeOverlay();
    ASSERT_TRUE(waitUntil([&] { return menu() == nullptr; }));

    // A click on the row, pressed and released as a person clicks, opens the night's details.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // Searches every top-level widget, since the details may open in a window other than the main
    // one.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->findChild<SleepDetails *>())
                return true;
        return false;
    })) << "a click on the row opened no sleep details";
    // Its sample charts land in the turns after it shows, one under each of their headings.
    SleepDetails *details = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (!details)
            details = top->findChild<SleepDetails *>();
    ASSERT_TRUE(waitUntil([&] { return !details->isBuilding(); }));
    // With a statistics table one heading belongs to the table and not to a chart: six headings
    // then mean five charts, while without the table six headings mean six.
    EXPECT_EQ(qsizetype(details->sampleCharts().size()),
        details->sectionHeadings().size() - (details->statisticsTable() ? 1 : 0));

    // "Custom Metric Manual Input" opens the form on that day.
    std::optional<std::vector<GraphMenuItem>> items;
    // The menu is built a second time because the first callback kept only the titles, and the
    // items themselves are needed to run one of them.
    dayMenu->build(host, end, [&](std::vector<GraphMenuItem> built) { items = std::move(built); });
    ASSERT_TRUE(waitUntil([&] { return items.has_value(); }));
    auto manual = std::find_if(items->begin(), items->end(), [](const GraphMenuItem &item) {
        return item.title == QStringLiteral("Custom Metric Manual Input");
    });
    // Must come before the tap, since the end iterator cannot be dereferenced.
    ASSERT_NE(manual, items->end()) << dayLabels->join(", ").toStdString();
    manual->onTap();
    AddManualInputView *form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        form = window()->findChild<AddManualInputView *>();
        return form && form->isVisible();
    }));
    // The form must take the date the menu was built for, which is the day the night ended and not
    // the evening it began.
    EXPECT_EQ(form->controller()->selectedDate().date(), end.date());
    saveGrab(form->window(), QStringLiteral("day_menu_manual_input"));
    QTest::keyClick(form, Qt::Key_Escape);
    settle();
    delete host;
}

// A page open while the look switches looks as one opened in the new look: the parts that take
// their colours from the palette when they are made take them again.
// The first screen comes from the session's rows while its samples are read; when they land,
// the sections below are added and what was shown stays where it was (the map band too, which
// is there from the start for a session whose samples hold positions, and never for one
// without).
TEST_F(SessionDetailsComposition,
    the_first_screen_shows_from_the_rows_and_stays_put_when_the_samples_land)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(2), 1);
    auto db = service<VelmoraDatabase>();
    auto samples = service<DuckDBService>();
    ASSERT_TRUE(db && samples);
    auto rows = db->select(QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time"));
    ASSERT_TRUE(rows.isSuccess() && rows.value().size() >= 2);
    const QString tracked = rows.value().at(0).value(u"id").toString();
    const QString indoor = rows.value().at(1).value(u"id").toString();
    // The second keeps its heart rate and speed but loses its positions, as an indoor session.
    ASSERT_TRUE(samples
                    ->executeWithConnection([&](DuckDBConnection &c) -> VoidResult {
                        auto r = c.execute(
                            QStringLiteral("UPDATE training_sample_rows SET latitude_e9 = NULL, "
                                           "longitude_e9 = NULL WHERE duckdb_session_id = (SELECT "
                                           "duckdb_session_id FROM session_mapping WHERE "
                                           "sqlite_session_id = '%1')")
                                .arg(indoor));
                        if (r.isFailure())
                            return r.error();
                        return {};
                    })
                    .isSuccess());

    struct Case
    {
        QString id;
        bool band;
    };
    for (const Case &c : {Case {tracked, true}, Case {indoor, false}}) {
        SCOPED_TRACE(c.id.toStdString());
        // The samples wait until the first screen has been looked at.
        auto release = std::make_shared<std::atomic<bool>>(false);
        const TrainingSessionReadStores stores
            = TrainingSessionReadStores::fromRegistry(registry());
        const QString id = c.id;
        // Holds the full read back until the test lets go. The loader sleeps while it waits, so it
        // has to run away from the interface thread for the first screen to appear meanwhile. The
        // deadline ends the wait after 60 seconds even if the test returned without releasing it.
        TrainingSessionDetailsWithQuery::Loader gated = [stores, id, release] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!release->load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return session_details::loadSessionById(stores, id);
        };
        // Has no gate, so the first screen can be filled from the session's row while the samples
        // are held back.
        TrainingSessionDetailsWithQuery::HeadLoader head
            = [stores, id] { return session_details::loadSessionHeadById(stores, id); };
        auto *view = new TrainingSessionDetailsWithQuery(
            id, SessionDetailsServices::fromRegistry(registry()), gated, head, window());
        view->resize(1000, 900);
        static_cast<QWidget *>(view)->show();

        TrainingSessionDetails *details = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                details = view->details();
                return details && details->section(QStringLiteral("section_key_figures"));
            },
            30000))
            << "no first screen while the samples were held back";
        settle();
        // These four checks describe the page between its two stages: it exists and shows figures,
        // yet counts no build, because the count rises only when the samples land.
        EXPECT_TRUE(details->isWaitingForSamples());
        EXPECT_TRUE(details->isLoadingParts());
        EXPECT_EQ(view->state(), QStringLiteral("loading"));
        EXPECT_EQ(details->buildCount(), 0);
        // The exact sections in their order from the top. The same text is later required as the
        // start of the full list, so new sections may only be added below.
        const QString first = c.band
            ? QStringLiteral("section_map section_actions section_title section_key_figures")
            : QStringLiteral("section_actions section_title section_key_figures");
        EXPECT_EQ(details->sectionNames().join(u' '), first);
        if (c.band) {
            EXPECT_EQ(details->section(QStringLiteral("section_map"))->height(), 400);
        }
        // Where the first screen's parts stand, and the figures' own cells.
        const auto placeOf = [&](const char *name) {
            QWidget *w = details->section(QLatin1String(name));
            return w ? w->mapTo(details, QPoint(0, 0)) : QPoint(-1, -1);
        };
        const QPoint title = placeOf("section_title"), figures = placeOf("section_key_figures");
        // Keeps the pointers of the direct children. Comparing the list after the fill shows that
        // the very same widgets remain in the same order, which equal positions alone would not
        // prove. The list must not be empty, or that comparison would hold trivially.
        const auto cells = details->section(QStringLiteral("section_key_figures"))
                               ->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(cells.isEmpty());
        saveGrab(view,
            QStringLiteral("session_details_first_screen_")
                + QLatin1String(c.band ? "track" : "indoor"));

        release->store(true);
        ASSERT_TRUE(waitUntil(
            [&] { return view->state() == QLatin1String("details") && !details->isLoadingParts(); },
            30000))
            << "the samples did not fill the page in";
        settle();
        // Compares pointers: a new page with the same look would still fail here.
        EXPECT_EQ(view->details(), details) << "the first screen was replaced, not filled in";
        EXPECT_FALSE(details->isWaitingForSamples());
        // One build in all: the samples filled the page once and did not cause a second pass.
        EXPECT_EQ(details->buildCount(), 1);
        EXPECT_EQ(placeOf("section_title"), title);
        EXPECT_EQ(placeOf("section_key_figures"), figures);
        EXPECT_EQ(details->section(QStringLiteral("section_key_figures"))
                      ->findChildren<QWidget *>(Qt::FindDirectChildrenOnly),
            cells);
        const QStringList names = details->sectionNames();
        EXPECT_TRUE(names.join(u' ').startsWith(first)) << names.join(u' ').toStdString();
        EXPECT_TRUE(names.contains(QStringLiteral("section_statistics")));
        EXPECT_TRUE(names.contains(QStringLiteral("section_graph")));
        EXPECT_TRUE(names.contains(QStringLiteral("section_laps")));
        EXPECT_EQ(details->controller()->session().hasPositionSamples(), c.band);
        EXPECT_EQ(details->findChild<TrainingSessionMap *>() != nullptr, c.band);
        saveGrab(view,
            QStringLiteral("session_details_filled_") + QLatin1String(c.band ? "track" : "indoor"));
        // The sample graph stands as on a page built whole from the session: drawn while the
        // page filled in, it once kept a wider left margin from a picture made before its rows.
        auto *whole = new TrainingSessionDetails(details->controller()->session(),
            SessionDetailsServices::fromRegistry(registry()), window());
        // The chart's size follows from the page's, so both pages need the same size before their
        // plot areas can be compared.
        whole->resize(details->size());
        whole->show();
        ASSERT_TRUE(waitUntil([&] { return !whole->isLoadingParts(); }, 30000));
        settle();
        ASSERT_TRUE(waitForChartPictures(whole) && waitForChartPictures(details));
        auto *filledChart = details->findChild<session_graph::SessionSampleChart *>();
        auto *wholeChart = whole->findChild<session_graph::SessionSampleChart *>();
        ASSERT_TRUE(filledChart && wholeChart);
        EXPECT_EQ(filledChart->size(), wholeChart->size());
        // Rounded to whole pixels, so fractions of a pixel in the layout do not count as a
        // difference.
        EXPECT_EQ(filledChart->plotArea().toRect(), wholeChart->plotArea().toRect());
        // Both pages are children of the window and would otherwise stay there while the next case
        // builds its own.
        delete whole;
        delete view;
        settle();
    }
}

// Opens a ride in the dark look, switches to light with the page open and takes pictures of its
// parts. The page is then closed, opened afresh in light and pictured again, and the two sets must
// match pixel for pixel.
TEST_F(SessionDetailsComposition, an_open_page_takes_a_switched_look_as_a_page_opened_in_it)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(8), 0);
    auto db = service<VelmoraDatabase>();
    auto ride = db->select(QStringLiteral("SELECT id FROM training_sessions WHERE type = 'cycling' "
                                          "ORDER BY start_time DESC LIMIT 1"));
    ASSERT_TRUE(ride.isSuccess() && !ride.value().isEmpty()) << "the reference rides imported";
    const QString id = ride.value().front().value(u"id").toString();
    auto theme = service<ThemeController>();
    auto opener = service<SessionDetailsOpener>();
    auto windows = service<VelmoraWindowManagerController>();
    ASSERT_TRUE(theme && opener && opener->open && windows);
    // Sets a known starting look, so that the single toggle later always leads from dark to light.
    if (!theme->isDarkMode())
        theme->toggleTheme();
    settle();

    // Returns null if the page is not complete in time. It takes the first details page found in
    // the window, so an earlier page must be gone before this is called again.
    const auto open = [&]() -> TrainingSessionDetails * {
        opener->open(id);
        TrainingSessionDetails *details = nullptr;
        const bool ready = waitUntil(
            [&] {
                details = window()->findChild<TrainingSessionDetails *>();
                return details && details->buildCount() > 0 && !details->isLoadingParts();
            },
            30000);
        settle();
        return ready ? details : nullptr;
    };
    // The parts made with colours of the look, each by its name, as they are drawn.
    const QStringList named {QStringLiteral("MetricStatisticsTable"), QStringLiteral("split_card"),
        QStringLiteral("decoupling_card"), QStringLiteral("impact_atl"),
        QStringLiteral("impact_ctl"), QStringLiteral("impact_tsb"),
        QStringLiteral("optimal_zone_card"), QStringLiteral("PowerCurveChart"),
        QStringLiteral("details_divider"), QStringLiteral("graph_charts"),
        QStringLiteral("CompactLabeledData")};
    // Keys each picture by name and a running number, so two visible widgets named split_card
    // become split_card0 and split_card1. Hidden or empty ones are skipped without using up a
    // number. Everything is converted to one pixel format so that the images can be compared
    // directly.
    const auto pictures = [&](TrainingSessionDetails *details) {
        EXPECT_TRUE(waitForChartPictures(details));
        std::map<QString, QImage> out;
        for (const QString &name : named) {
            int n = 0;
            for (QWidget *w : details->findChildren<QWidget *>(name))
                if (w->isVisible() && !w->size().isEmpty())
                    out[name + QString::number(n++)]
                        = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        }
        return out;
    };

    TrainingSessionDetails *before = open();
    ASSERT_NE(before, nullptr) << "the ride's details did not open";
    theme->toggleTheme();
    ASSERT_FALSE(theme->isDarkMode());
    settle();
    // Taken before the page is closed, because the widgets are gone afterwards.
    const auto switched = pictures(before);
    saveGrab(before->window(), QStringLiteral("session_details_switched_to_light"));
    windows->closeTopDetailView();
    // Without this wait, the second opening could find the old page and compare it with itself.
    ASSERT_TRUE(
        waitUntil([&] { return window()->findChild<TrainingSessionDetails *>() == nullptr; }));

    TrainingSessionDetails *after = open();
    ASSERT_NE(after, nullptr) << "the ride's details did not open again";
    const auto opened = pictures(after);
    saveGrab(after->window(), QStringLiteral("session_details_opened_in_light"));
    // A name that matched no widget would simply be absent from both sets and pass unnoticed, so
    // these parts are required by name.
    for (const char *part : {"MetricStatisticsTable0", "split_card0", "details_divider0",
             "graph_charts0", "CompactLabeledData0"})
        EXPECT_TRUE(opened.count(QString::fromLatin1(part))) << part << " is on the ride's page";
    // Together with the loop below, which finds every opened part among the switched ones, equal
    // sizes mean that both sets hold exactly the same parts.
    EXPECT_EQ(switched.size(), opened.size());
    for (const auto &[name, picture] : opened) {
        auto it = switched.find(name);
        ASSERT_NE(it, switched.end()) << name.toStdString();
        // Image equality compares the contents, so a single pixel left in the old colours fails
        // the part, and the message names it.
        EXPECT_EQ(it->second, picture) << name.toStdString() << " differs from a page opened light";
    }
}

} // namespace
} // namespace velmora::test
