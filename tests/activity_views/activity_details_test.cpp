// The activity loader, details view, card and class graph over real stores: an Oura day with
// classes, MET and heart rate, a Polar day with steps and zones, a Garmin day with heart rate.
#include "activity_days.h"
#include "activity_views_fixture.h"

#include "kit/components/list/velmora_list_tile.h"
#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/utils/painted_text_item.h"
#include "views/activity/activity/activity_card.h"
#include "views/activity/activity/activity_class_graph.h"
#include "views/activity/activity/activity_details_controller.h"
#include "views/activity/activity/activity_details_view.h"
#include "views/activity/activity/activity_details_with_query.h"
#include "views/activity/activity/activity_view_rules.h"

#include <QChartView>
#include <QLabel>
#include <QScrollArea>

namespace velmora::test {
namespace {

/// The texts of that name: labels, and the lines the page's boxes paint, in the page's order.
QStringList texts(QWidget *root, const QString &name)
{
    // The search covers the widgets below the root, not the root itself. A name that isn't found
    // gives an empty list, so a comparison fails with a readable message.
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (auto *l = qobject_cast<QLabel *>(w); l && l->objectName() == name)
            out << l->text();
        if (auto *box = dynamic_cast<PaintedTextBox *>(w))
            for (const PaintedTextItem *item : box->texts())
                if (item->name() == name)
                    out << item->text();
    }
    return out;
}

/// Label and value of every data row, in order.
QStringList rows(QWidget *root)
{
    QStringList out;
    for (QWidget *row : root->findChildren<QWidget *>(QStringLiteral("data_row"))) {
        // Each data_row must be a PaintedTextBox that holds both a row_label and a row_value,
        // since the results are used at once.
        auto *box = dynamic_cast<PaintedTextBox *>(row);
        out << box->textNamed(QStringLiteral("row_label"))->text() + QStringLiteral(" = ")
                + box->textNamed(QStringLiteral("row_value"))->text();
    }
    return out;
}

// Reads one day back through the same loader function for a given source and expects exactly one
// match. EXPECT is used because ASSERT can't leave a function that returns a value. On failure an
// empty day comes back, and value() is not touched unless the load succeeded.
DailyActivity storedDay(ServiceRegistry &registry, const QString &integration)
{
    auto days = loadActivitiesForDate(registry, DateTime::fromLocalDate(kActivityDay), integration);
    EXPECT_TRUE(days.isSuccess());
    EXPECT_EQ(days.isSuccess() ? days.value().size() : 0u, 1u);
    return days.isSuccess() && !days.value().empty() ? days.value().front() : DailyActivity {};
}

// One run of the source tests: which stored day to load, and in which look to draw it.
struct SourceCase
{
    QString integration;
    bool dark;
};

// Stores the days of all three sources on the same date, so a test that loads one of them also
// shows that the others are kept out.
class ActivityDaysTest : public ActivityViewsBase, public ::testing::WithParamInterface<SourceCase>
{
protected:
    void SetUp() override
    {
        open(1000, GetParam().dark);
        openSamples();
        storeOuraDay(*database, registry, kActivityDay);
        storePolarDay(*database, registry, kActivityDay);
        storeGarminDay(*database, registry, kActivityDay);
    }
};

// Runs once for each source and look. The figures come from the rows in activity_days.h, and the
// same day is then shown as a card.
TEST_P(ActivityDaysTest, details_view_and_card_of_each_source)
{
    const QString source = GetParam().integration;
    const DailyActivity day = storedDay(registry, source);
    // An empty day from a failed load stops the test here, before a view is built on it.
    ASSERT_EQ(day.integration, source);

    auto *view = host(createActivityDetailsView(registry, day));
    EXPECT_EQ(texts(view, "activity_date"), QStringList {"2024-06-15"});
    EXPECT_EQ(texts(view, "activity_source"), QStringList {activitySourceLabel(source)});
    EXPECT_EQ(texts(view, "metric_label"),
        (QStringList {"ACTIVITY SCORE", "STEPS", "CALORIES", "DISTANCE"}));
    QStringList sections = texts(view, "section_title");
    // Of the three stored days only the Oura one has activity classes, so the section and the
    // graph must be there for it and absent for the others.
    const bool classes = source == QLatin1String("oura");
    EXPECT_EQ(sections.contains(QStringLiteral("ACTIVITY CLASSES")), classes);
    EXPECT_EQ(view->activityClassGraph() != nullptr, classes);

    if (source == QLatin1String("oura")) {
        // The distance is 8456 m, shown as 8.46 km; the others are the row's score, steps and
        // totalCalories.
        EXPECT_EQ(texts(view, "metric_value"), (QStringList {"84", "11250", "2710", "8.46 km"}));
        EXPECT_EQ(rows(view),
            (QStringList {"Daily Steps = 11250 / 10000", "Distance = 8.46 / 10.00 km",
                "Total Calories = 2710 / 550", "Active Calories = 640", "Average MET = 1.5",
                "High Activity = 60 min", "Medium Activity = 50 min", "Low Activity = 92 min",
                "Sedentary = 500 min", "Resting = 480 min", "Non-wear = 60 min",
                "Inactivity Alerts = 2"}));
        // The five-minute classes of the whole day as minutes; the minute heart rate rides along.
        EXPECT_EQ(day.activityClasses.size(), 288u);
        EXPECT_EQ(day.hrSamples.size(), 1440u);
        ActivityClassGraph *graph = view->activityClassGraph();
        // The classes are spread to one point a minute, from the first at 00:00 to the last at
        // 23:55: 287 gaps of five minutes and the last point itself, 287 * 5 + 1 = 1436.
        EXPECT_EQ(graph->points().size(), 1436u);
        EXPECT_EQ(graph->height(), 300);
    } else if (source == QLatin1String("polar")) {
        // The Polar row has no score and no distance, which show as 0 and 0.00 km. The steps are
        // the row's activeSteps, not the sum of the hourly samples.
        EXPECT_EQ(texts(view, "metric_value"), (QStringList {"0", "9340", "2480", "0.00 km"}));
        const QStringList r = rows(view);
        // 90 seconds are 1.5 minutes and round up to 2.
        EXPECT_TRUE(r.contains(QStringLiteral("High Activity = 2 min")))
            << r.join(", ").toStdString();
        // 4889 seconds are about 81.5 minutes, just under the half (81.48), so they round down.
        EXPECT_TRUE(r.contains(QStringLiteral("Low Activity = 81 min")));
        EXPECT_TRUE(r.contains(QStringLiteral("Medium Activity = 46 min"))); // 45.5 rounds up
        ASSERT_FALSE(day.stepSamples.empty());
        // One sample for each hour from 7 to 21.
        EXPECT_EQ(day.stepSamples.front().size(), 15u);
    } else {
        // Garmin's calories are the active and the resting part together: 520 + 1720 = 2240. The
        // 9120.4 m become 9.12 km.
        EXPECT_EQ(texts(view, "metric_value"), (QStringList {"0", "12034", "2240", "9.12 km"}));
        EXPECT_TRUE(rows(view).contains(QStringLiteral("Daily Steps = 12034 / 10000")));
    }
    grab(view, QStringLiteral("activity_details_") + source, GetParam().dark);

    // Narrower than the shell's 850 px: the content takes the full width.
    EXPECT_LE(view->content()->width(), ActivityDetailsView::kMaxContentWidthPx);
    const QPoint left = view->content()->mapTo(window.get(), QPoint(0, 0));
    // For centred content, twice the left edge plus the width is the window's width: in a window
    // of 1000, content 600 wide starts at 200, and 400 + 600 = 1000. The check allows a difference
    // of 24.
    EXPECT_NEAR(left.x() * 2 + view->content()->width(), window->width(), 24);
    window->resize(700, 900);
    // The view is given the window's new rectangle by hand. The content may be laid out a little
    // later, so its width is waited for, not read at once.
    view->setGeometry(window->rect());
    ASSERT_TRUE(waitUntil(
        [&] { return view->content()->width() > ActivityDetailsView::kMaxContentWidthPx; }));
    grab(view, QStringLiteral("activity_details_") + source, GetParam().dark);

    delete view;
    auto *card = host(new ActivityCard(day));
    // The card gets exactly the height it asks for, so the check of the frame below measures the
    // card's own size hint.
    card->setGeometry(0, 0, 600, card->sizeHint().height());
    EXPECT_EQ(texts(card, "activity_card_date"), QStringList {"2024-06-15"});
    EXPECT_EQ(texts(card, "activity_card_title"), QStringList {"Activity Summary"});
    EXPECT_EQ(card->findChildren<LabeledData *>().size(), 3);
    // The card's frame lies inside the space the card asks for.
    flush();
    auto *frame = card->findChild<VelmoraCard *>();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(card->rect().contains(frame->geometry()))
        << frame->geometry().height() << " in " << card->height();
    grab(card, QStringLiteral("activity_card_") + source, GetParam().dark);
}

// Made in one look and shown on after a switch, the page is drawn as one made in the other.
TEST_P(ActivityDaysTest, a_switch_of_the_look_draws_the_page_as_one_made_in_the_new_look)
{
    // The parameter is the look to start in, so the cases cover the switch from light to dark and
    // from dark to light for each source.
    const DailyActivity day = storedDay(registry, GetParam().integration);
    auto *switched = host(createActivityDetailsView(registry, day));
    applyApplicationTheme(!GetParam().dark);
    // Two rounds, since events handled in the first can post further ones; the picture must be
    // taken after both.
    flush();
    flush();
    const QImage afterSwitch = switched->grab().toImage();
    // The first view goes before the second is made. Views of one day share a controller while one
    // of them is open, so this gives the second view a fresh one.
    delete switched;
    auto *made = host(createActivityDetailsView(registry, day));
    flush();
    // Compares the whole pictures, so a single colour left over from the old look fails the test.
    EXPECT_EQ(afterSwitch, made->grab().toImage());
    delete made;
}

INSTANTIATE_TEST_SUITE_P(Sources, ActivityDaysTest,
    ::testing::Values(SourceCase {"oura", false}, SourceCase {"oura", true},
        SourceCase {"polar", false}, SourceCase {"polar", true}, SourceCase {"garmin", false},
        SourceCase {"garmin", true}),
    [](const auto &info) {
        // Gives test names such as oura_dark. Each name must be unique within the suite and made
        // of letters, digits and underscores.
        return info.param.integration.toStdString() + (info.param.dark ? "_dark" : "_light");
    });

// Opens the stores but writes no day. Each test stores what it needs, because the number of
// matching sources decides what the loader shows: details for one, a choice for two, no data for
// none.
class ActivityLoaderTest : public ActivityViewsBase
{
protected:
    void SetUp() override
    {
        open(900, false);
        openSamples();
    }

    // Makes a loader for 15:00 although the days are stored at midnight, so it has to match by
    // date and not by exact time. Without an integration it looks at all sources.
    ActivityDetailsWithQuery *loader(std::optional<QString> integration = {})
    {
        // The result arrives through the event loop at the earliest, so the new loader shows its
        // loading state until the window processes events.
        auto *w = new ActivityDetailsWithQuery(
            registry, DateTime::fromLocalDate(kActivityDay, QTime(15, 0)), std::move(integration));
        // Checked before the loader is put into the window, while no event has yet been able to
        // deliver a result.
        EXPECT_EQ(w->shownState(), QStringLiteral("loading"));
        EXPECT_NE(w->findChild<VelmoraIconSvgBouncySpinAnimated *>(), nullptr);
        return host(w);
    }
    // Waits until the loader leaves its loading state, whichever state follows, and returns false
    // if that doesn't happen in time. The tests check the state themselves afterwards.
    static bool finish(ActivityDetailsWithQuery *w)
    {
        const bool done = waitUntil([&] { return w->shownState() != QLatin1String("loading"); });
        flush();
        return done;
    }
};

TEST_F(ActivityLoaderTest, one_source_shows_its_details_with_or_without_a_filter)
{
    storeGarminDay(*database, registry, kActivityDay);
    // The first pass gives no source, the second names the stored one; both must end in the same
    // details view.
    for (const std::optional<QString> &filter :
        {std::optional<QString>(), std::optional<QString>("garmin")}) {
        auto *w = loader(filter);
        ASSERT_TRUE(finish(w));
        EXPECT_EQ(w->shownState(), QStringLiteral("details"));
        auto *view = w->findChild<ActivityDetailsView *>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->activity().integration, QStringLiteral("garmin"));
        // Removes the loader and its view before the next pass, so the second one starts without
        // an open view of the day.
        delete w;
        flush();
    }
}

TEST_F(ActivityLoaderTest, two_sources_offer_a_choice_and_a_card_opens_that_source)
{
    storeOuraDay(*database, registry, kActivityDay);
    storePolarDay(*database, registry, kActivityDay);
    auto *w = loader();
    ASSERT_TRUE(finish(w));
    ASSERT_EQ(w->shownState(), QStringLiteral("choice"));
    EXPECT_EQ(texts(w, "activity_choice_heading"),
        QStringList {"Multiple activity data sources found for this date"});
    auto tiles = w->findChildren<VelmoraListTile *>();
    // Stops here on a wrong count, since the tiles are read by index below. Oura is expected first
    // and Polar second.
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->titleLabel()->text(), QStringLiteral("oura Activity Data"));
    EXPECT_EQ(tiles[0]->subtitleLabel()->text(),
        QStringLiteral("Score: 84 | Steps: 11250 | Calories: 2710"));
    EXPECT_EQ(tiles[1]->titleLabel()->text(), QStringLiteral("polar Activity Data"));
    grab(w, QStringLiteral("activity_loader_choice"), false);

    // The page opened by the tile is looked for below the loader itself, and its view must hold
    // the day of the clicked source.
    click(tiles[1]);
    auto *title = w->findChild<QLabel *>(QStringLiteral("pushed_page_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("polar Activity Details"));
    auto *view = w->findChild<ActivityDetailsView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->activity().integration, QStringLiteral("polar"));
}

// A day is stored for Oura, but Polar is asked for: the loader must say that nothing was found and
// not fall back to the other source.
TEST_F(ActivityLoaderTest, no_data_names_the_date_and_the_source)
{
    storeOuraDay(*database, registry, kActivityDay);
    auto *w = loader(QStringLiteral("polar"));
    ASSERT_TRUE(finish(w));
    EXPECT_EQ(w->shownState(), QStringLiteral("noData"));
    EXPECT_EQ(texts(w, "activity_no_data_title"), QStringList {"No activity data found"});
    EXPECT_EQ(texts(w, "activity_no_data_text"),
        QStringList {"No activity data found for 2024-06-15 in polar"});
    grab(w, QStringLiteral("activity_loader_no_data"), false);
}

TEST_F(ActivityLoaderTest, an_error_shows_its_text_and_retry_loads_again)
{
    storeOuraDay(*database, registry, kActivityDay);
    // With the table renamed the query fails for real, and the row is kept. Renaming it back is
    // enough for a later load to find the day again.
    ASSERT_TRUE(database
                    ->execute("ALTER TABLE " + VelmoraDatabase::ouraActivitySummary().sqlName()
                        + " RENAME TO held_aside")
                    .isSuccess());
    auto *w = loader();
    ASSERT_TRUE(finish(w));
    ASSERT_EQ(w->shownState(), QStringLiteral("error"));
    EXPECT_EQ(texts(w, "activity_error_title"), QStringList {"Error loading activity data"});
    // The count is checked first because front() must not be called on an empty list.
    ASSERT_EQ(texts(w, "activity_error_text").size(), 1);
    EXPECT_TRUE(texts(w, "activity_error_text").front().contains(QStringLiteral("no such table")))
        << texts(w, "activity_error_text").front().toStdString();
    auto *retry = w->findChild<VelmoraButton *>(QStringLiteral("activity_retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    grab(w, QStringLiteral("activity_loader_error"), false);

    ASSERT_TRUE(database
                    ->execute("ALTER TABLE held_aside RENAME TO "
                        + VelmoraDatabase::ouraActivitySummary().sqlName())
                    .isSuccess());
    w->reload();
    // Read straight after the call: reload goes back to the loading state at once, before a new
    // result can arrive.
    EXPECT_EQ(w->shownState(), QStringLiteral("loading"));
    ASSERT_TRUE(finish(w));
    EXPECT_EQ(w->shownState(), QStringLiteral("details"));
    // "Retry" itself starts the load again.
    ASSERT_TRUE(database
                    ->execute("ALTER TABLE " + VelmoraDatabase::ouraActivitySummary().sqlName()
                        + " RENAME TO held_aside")
                    .isSuccess());
    // The load above replaced the error page, so a second failure is needed to get a Retry button
    // to click.
    w->reload();
    ASSERT_TRUE(finish(w));
    ASSERT_EQ(w->shownState(), QStringLiteral("error"));
    ASSERT_TRUE(database
                    ->execute("ALTER TABLE held_aside RENAME TO "
                        + VelmoraDatabase::ouraActivitySummary().sqlName())
                    .isSuccess());
    // The table is back in place by now, so the click alone has to lead to the details.
    click(w->findChild<VelmoraButton *>(QStringLiteral("activity_retry")));
    ASSERT_TRUE(finish(w));
    EXPECT_EQ(w->shownState(), QStringLiteral("details"));
}

// Deletes the loader while its load is still under way. The result that comes later must neither
// reach the deleted widget nor open a view.
TEST_F(ActivityLoaderTest, a_late_result_for_a_closed_loader_is_dropped)
{
    storeOuraDay(*database, registry, kActivityDay);
    auto *w = loader();
    delete w;
    // The background work has to finish first, so that its result is waiting when flush handles
    // the events. The other way round, the late result might not be delivered within this test.
    BackgroundWork::instance().drain();
    flush();
    // Nothing opened a view, so no controller was registered.
    const DailyActivity day = storedDay(registry, QStringLiteral("oura"));
    EXPECT_FALSE(
        registry.isRegistered<ActivityDetailsController>(activityDetailsControllerTag(day)));
}

// Stores one Oura day for the tests of the controller that the views of a day share through the
// registry.
class ActivityControllerTest : public ActivityViewsBase
{
protected:
    void SetUp() override
    {
        open(900, false);
        openSamples();
        storeOuraDay(*database, registry, kActivityDay);
    }
};

// Follows one controller from the first view to the last: made with the first view, shared by the
// second, kept while one is left and removed with the last. A view opened after that gets a new
// one.
TEST_F(ActivityControllerTest,
    the_controller_lives_while_a_view_of_the_day_is_open_and_follows_the_store)
{
    const DailyActivity first = storedDay(registry, QStringLiteral("oura"));
    // The tag is made from the first copy of the day and stays good after the steps change: the
    // view of the changed day finds the same controller.
    const QString tag = activityDetailsControllerTag(first);
    auto *a = host(createActivityDetailsView(registry, first));
    ASSERT_TRUE(registry.isRegistered<ActivityDetailsController>(tag));
    EXPECT_TRUE(a->controller()->hasActivityClasses());
    EXPECT_EQ(a->controller(), registry.find<ActivityDetailsController>(tag));

    // A sync changes the day; a second view of it, opened while the first is open, shares the
    // controller and both show the day as stored now.
    ASSERT_TRUE(database
                    ->execute("UPDATE " + VelmoraDatabase::ouraActivitySummary().sqlName()
                        + " SET steps = 13000")
                    .isSuccess());
    const DailyActivity synced = storedDay(registry, QStringLiteral("oura"));
    auto *b = host(createActivityDetailsView(registry, synced));
    EXPECT_EQ(a->controller(), b->controller());
    EXPECT_EQ(a->controller()->openViews(), 2);
    // The first view was made from a day with 11250 steps, so it shows 13000 only because opening
    // the second one updated the shared controller. Index 1 is the STEPS metric.
    EXPECT_EQ(texts(a, "metric_value").value(1), QStringLiteral("13000"));
    EXPECT_EQ(texts(b, "metric_value").value(1), QStringLiteral("13000"));

    delete a;
    // One of the two views is still open, so the controller must stay; deleting the second one
    // below takes it out of the registry.
    EXPECT_TRUE(registry.isRegistered<ActivityDetailsController>(tag));
    delete b;
    EXPECT_FALSE(registry.isRegistered<ActivityDetailsController>(tag));

    // Reopened later: a fresh controller with the day as stored now.
    ASSERT_TRUE(database
                    ->execute("UPDATE " + VelmoraDatabase::ouraActivitySummary().sqlName()
                        + " SET steps = 14000")
                    .isSuccess());
    auto *c
        = host(createActivityDetailsView(registry, storedDay(registry, QStringLiteral("oura"))));
    // A count of 1 shows that nothing is carried over from the two closed views.
    EXPECT_EQ(c->controller()->openViews(), 1);
    EXPECT_EQ(texts(c, "metric_value").value(1), QStringLiteral("14000"));
}

// The parameter is the look: true for dark. One Oura day is stored, the source whose day has
// classes to draw.
class ActivityGraphTest : public ActivityViewsBase, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        open(900, GetParam());
        openSamples();
        storeOuraDay(*database, registry, kActivityDay);
    }
};

// Takes the graph through its use in the page: the drawn bars and hour labels, a tap on a minute,
// then the full-screen dialog and its close button.
TEST_P(ActivityGraphTest, the_class_graph_draws_each_minute_and_a_tap_shows_its_class)
{
    const DailyActivity day = storedDay(registry, QStringLiteral("oura"));
    auto *view = host(createActivityDetailsView(registry, day));
    ActivityClassGraph *graph = view->activityClassGraph();
    ASSERT_NE(graph, nullptr);
    // Bring the graph into sight and let the chart lay out.
    view->findChild<QScrollArea *>()->ensureWidgetVisible(graph);
    // pixelOf gives no value until the chart has been laid out, so the test waits for it before
    // reading positions.
    ASSERT_TRUE(waitUntil(
        [&] { return graph->pixelOf(DateTime::fromLocalDate(kActivityDay), 0).has_value(); }));
    flush();
    // There is one bar for each run, so the two lists must be equally long.
    EXPECT_EQ(graph->barRects().size(), graph->runs().size());
    // Hour labels thinned to the width, midnight always among them.
    const QStringList hours = graph->visibleHourLabels();
    ASSERT_FALSE(hours.isEmpty());
    EXPECT_EQ(hours.front(), QStringLiteral("00:00"));
    EXPECT_LT(hours.size(), 24);

    // 17:30 is high activity: its bar is on the top row in the class colour.
    const DateTime evening = DateTime::fromLocalDate(kActivityDay, QTime(17, 30));
    // The 5 is the digit for "high", as in ouraDayClassDigits, and the hour from 17:00 has that
    // class, so the point lies on its bar.
    const QPointF pixel = *graph->pixelOf(evening, 5);
    const QImage image = graph->chartView()->grab().toImage();
    // The position is in logical units and the image in device pixels: at a ratio of 2, the point
    // (100, 40) is found at (200, 80).
    EXPECT_EQ(image.pixelColor((pixel * image.devicePixelRatio()).toPoint()).rgb(),
        QColor(0xFFD32F2F).rgb());

    EXPECT_FALSE(graph->isTrackballVisible());
    // A chart view is a scroll area, so the mouse event goes to its viewport. The position is not
    // scaled here, because mouse positions are logical.
    QTest::mouseClick(graph->chartView()->viewport(), Qt::LeftButton, {}, pixel.toPoint());
    flush();
    EXPECT_TRUE(graph->isTrackballVisible());
    ASSERT_TRUE(graph->trackballTime().has_value());
    // The tap is rounded to a whole pixel, so the time it finds may be up to one minute away from
    // 17:30.
    EXPECT_NEAR(
        double(graph->trackballTime()->millisecondsSinceEpoch() - evening.millisecondsSinceEpoch()),
        0.0, 60000.0);
    const QStringList lines = graph->trackballLines();
    // Guards the reading by index below: the first line starts with the time and the third names
    // the class.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("17:"))) << lines[0].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Activity: High"));
    grab(view, QStringLiteral("activity_details_trackball"), GetParam());

    // The full-screen dialog shows the graph again and closes from its button.
    click(view->findChild<VelmoraIconButton *>(QStringLiteral("activity_classes_full_screen")));
    // The dialog is looked for below the window, not below the view that opened it.
    auto *dialog = window->findChild<QWidget *>(QStringLiteral("activity_classes_dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(texts(dialog, "activity_classes_dialog_title"), QStringList {"Activity Classes"});
    EXPECT_NE(dialog->findChild<ActivityClassGraph *>(), nullptr);
    grab(window.get(), QStringLiteral("activity_classes_full_screen"), GetParam());
    click(dialog->findChild<VelmoraIconButton *>(QStringLiteral("activity_classes_dialog_close")));
    // The dialog may be gone only after further events, so the test waits until it can't be found
    // by name.
    ASSERT_TRUE(waitUntil([&] {
        return window->findChild<QWidget *>(QStringLiteral("activity_classes_dialog")) == nullptr;
    }));
}

// Runs the graph test in both looks and names the runs light and dark.
INSTANTIATE_TEST_SUITE_P(Themes, ActivityGraphTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "dark" : "light"; });

// Needs no stores and no window: a day made with its defaults has no classes. The graph then
// builds no chart at all and shows a label in its place.
TEST(ActivityClassGraphAlone, without_classes_it_says_so)
{
    DailyActivity day;
    ActivityClassGraph graph(day);
    EXPECT_EQ(graph.chart(), nullptr);
    auto *empty = graph.findChild<QLabel *>(QStringLiteral("activity_classes_empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No activity class data available"));
}

} // namespace
} // namespace velmora::test
