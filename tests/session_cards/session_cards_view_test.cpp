// The session card offscreen in both themes and width classes, the past week's card against
// the real stores (empty, the latest start, miles, a failing store, the "View" button through
// the details view's opener) and the sleep page's session list.
#include "session_cards_fixture.h"

#include "core/foundation/common/session_details_opener.h"
#include "features/sleep/domain/models/sleep.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/shell_kit/window/velmora_window_manager_widget.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "views/session_cards/cards/session_card_services.h"
#include "views/session_cards/cards/training_card_with_future.h"
#include "views/session_cards/cards/training_session_card.h"
#include "views/session_details/open/open_training_session_details.h"
#include "views/session_details/view/training_session_details.h"
#include "views/sleep/widgets/full_screen_sleep.h"
#include "views/sleep/widgets/sleep_view_services.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace velmora::test {
namespace {

// A session with every figure the card shows. Its start on 4 March 2024 is also the day before the
// night used in the sleep page test, and the 3930 s and 10234 m give the "01:05:30" and "10.23 km"
// expected below.
TrainingSession trailRun()
{
    TrainingSession s;
    s.id = "trail";
    s.type = "trail run";
    s.startTime = DateTime::local(2024, 3, 4, 17, 45);
    s.duration = Duration::seconds(3930);
    s.totalDistance = 10234;
    s.distanceUnits = "km";
    s.hrAverage = 152;
    return s;
}

// Adds a fixed clock, a page with a column layout and a way to wait for the recent card. The order
// in a test is page(), then store(), then loaded(), since the card queries the database as soon as
// it is made.
class SessionCards : public SessionCardsTest
{
protected:
    SessionCardServices services(const DateTime &now)
    {
        SessionCardServices s = sessionCardServicesFrom(registry);
        // Fixes what the card takes as now, so that the past week depends on the test's dates and
        // not on the day it runs. The time is captured by value because the services outlive this
        // call.
        s.now = [now] { return now; };
        return s;
    }

    // Needs page() first, for the window that owns the card and the layout it goes into. The wait
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value. After a
    // timeout the card comes back still loading, and the caller's own state check fails too.
    TrainingCardWithFuture *loaded(SessionCardServices s)
    {
        auto *card = new TrainingCardWithFuture(std::move(s), window.get());
        window->layout()->addWidget(card);
        EXPECT_TRUE(
            waitUntil([card] { return card->state() != TrainingCardWithFuture::State::loading; }));
        return card;
    }

    void page(int width, bool dark, int height = 400)
    {
        open(width, dark, height);
        // The layout installs itself on the window, which is what later window->layout() calls
        // rely on. Aligning to the top lets cards keep their own height instead of stretching over
        // the page, and the 16 px margin returns in the right-edge check of the card test.
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(16, 16, 16, 16);
        column->setAlignment(Qt::AlignTop);
    }
};

TEST_F(SessionCards, card_shows_the_sessions_figures_in_both_themes_and_width_classes)
{
    struct Case
    {
        int width;
        bool dark;
    };
    // 320 and 1000 lie on either side of the 850 px at which the checks on the type label change.
    for (const Case c :
        {Case {320, false}, Case {320, true}, Case {1000, false}, Case {1000, true}}) {
        const QString name
            = QStringLiteral("session_card_%1_%2").arg(c.width).arg(c.dark ? "dark" : "light");
        page(c.width, c.dark, 640);
        // The button does nothing when clicked; this test is about where the card puts it.
        auto *button = new VelmoraIconButton(
            0xE0B9, [] {}, QStringLiteral("View"), 16);
        auto *card = new TrainingSessionCard(trailRun(), button, window.get());
        // The second card shows the other end of each figure: a type in capitals, no heart rate,
        // no distance and less than a minute.
        TrainingSession quiet = trailRun();
        quiet.type = "RUNNING";
        quiet.hrAverage = 0;
        quiet.totalDistance = 0;
        quiet.duration = Duration::seconds(45);
        auto *second = new TrainingSessionCard(quiet, nullptr, window.get());
        window->layout()->addWidget(card);
        window->layout()->addWidget(second);
        show();

        EXPECT_EQ(card->dateText(), "2024-03-04") << name.toStdString();
        EXPECT_EQ(card->typeText(), "Trail run");
        EXPECT_EQ(card->figureTexts(),
            (QStringList {"duration=01:05:30", "hr avg=152", "distance=10.23 km"}));
        EXPECT_EQ(second->typeText(), "Running");
        EXPECT_EQ(second->figureTexts(),
            (QStringList {"duration=00:00:45", "hr avg=-", "distance=0.0 km"}))
            << "a missing heart rate and no distance";
        ASSERT_EQ(card->trailingButton(), button);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(card->isAncestorOf(button));
        EXPECT_FALSE(second->trailingButton());
        // Nothing reaches past the page, and the button sits at the title row's right end.
        EXPECT_LE(card->geometry().right(), window->width() - 16);
        // The button may sit inside nested widgets, so its corner is mapped into the card's
        // coordinates before the comparison.
        const QRect buttonRect(button->mapTo(card, QPoint(0, 0)), button->size());
        EXPECT_GT(buttonRect.left(), card->width() / 2);
        auto *type = card->findChild<QLabel *>("training_session_card_type");
        ASSERT_TRUE(type);
        if (c.width >= 850)
            EXPECT_GT(type->width(), type->fontMetrics().horizontalAdvance("Trail run"))
                << "the type is not cut";
        else
            EXPECT_EQ(type->toolTip(), "Trail run")
                << "cut to one line, the whole type in its tooltip";
        // Holds in both width classes, since elidedText returns the whole string when it fits.
        EXPECT_EQ(type->text(),
            type->fontMetrics().elidedText("Trail run", Qt::ElideRight, type->width()));
        // The figures wrap on a narrow card and nothing below the divider is cut.
        auto *figures = card->findChild<QWidget *>("training_session_card_figures");
        ASSERT_TRUE(figures);
        // The figures need more height once they wrap. Getting less than heightForWidth asks for
        // would mean that a row is cut off; the streamed numbers only help to explain a failure.
        EXPECT_GE(figures->height(), figures->heightForWidth(figures->width()))
            << card->hasHeightForWidth() << " " << card->heightForWidth(card->width()) << " "
            << card->height() << " " << card->sizeHint().height() << " "
            << figures->hasHeightForWidth();
        // Looks up each figure by object name and requires its whole rectangle to lie within the
        // card.
        for (auto *data : card->findChildren<QWidget *>("LabeledData"))
            EXPECT_TRUE(
                card->rect().contains(QRect(data->mapTo(card, QPoint(0, 0)), data->size())));
        grabTo(window.get(), name);
        // Destroys both cards and the button with their window, so no pointer from this turn may
        // be used in the next one.
        window.reset();
    }
}

TEST_F(SessionCards, card_date_follows_the_active_themes_format)
{
    page(700, false);
    auto *provider = new VelmoraThemeProvider(window.get());
    new QVBoxLayout(provider);
    window->layout()->addWidget(provider);
    // The card is a child of the provider, not of the window directly, which puts it under the
    // theme set below.
    auto *card = new TrainingSessionCard(trailRun(), nullptr, provider);
    provider->layout()->addWidget(card);
    show();
    EXPECT_EQ(card->dateText(), "2024-03-04");
    VelmoraTheme theme;
    theme.id = "t";
    theme.dateFormat = "dd.MM.yyyy";
    // The card is already on show when the theme changes, so its date has to be rewritten in
    // place: 2024-03-04 becomes 04.03.2024.
    provider->setActiveTheme(theme);
    QCoreApplication::processEvents();
    EXPECT_EQ(card->dateText(), "04.03.2024");
}

TEST_F(SessionCards, recent_card_reads_the_empty_week)
{
    page(700, false, 160);
    // Starts two weeks before the card's now of 5 March, so the table is not empty but the week
    // is.
    store({.id = "old", .start = DateTime::local(2024, 2, 20, 8, 0), .distanceM = 5000.0});
    auto *card
        = new TrainingCardWithFuture(services(DateTime::local(2024, 3, 5, 9, 0)), window.get());
    // No events have run since the card was made, so it must still be loading. loaded() would wait
    // past this state, which is why the card is built by hand here.
    EXPECT_EQ(card->state(), TrainingCardWithFuture::State::loading);
    EXPECT_EQ(card->minimumSizeHint().height(), 100);
    window->layout()->addWidget(card);
    ASSERT_TRUE(
        waitUntil([card] { return card->state() != TrainingCardWithFuture::State::loading; }));
    EXPECT_EQ(card->state(), TrainingCardWithFuture::State::empty);
    EXPECT_EQ(card->stateText(), "No training sessions for past week");
    EXPECT_FALSE(card->card());
    show();
    grabTo(window.get(), "recent_card_empty_700_light");
}

TEST_F(SessionCards, recent_card_shows_the_latest_start_and_its_view_button_opens_that_session)
{
    // Shown on a wide window, so the details open in a floating window titled "Training Session".
    page(1000, true, 700);
    auto manager = registry.put<VelmoraWindowManagerController>(
        std::make_shared<VelmoraWindowManagerController>());
    QStringList opened;
    // The opener notes the id and then opens the real details, so the test can check both which
    // session was asked for and the window that came of it.
    registry.put(std::make_shared<SessionDetailsOpener>(
        SessionDetailsOpener {[this, &opened](const QString &id) {
            opened << id;
            openTrainingSessionDetailsById(registry, id);
        }}));
    // The seven days back from here begin on 27 February at 09:00, an hour after "week_old"
    // starts. The rows are stored out of date order, with the latest start third of four, so
    // neither the first nor the last inserted row is the right answer.
    const DateTime now = DateTime::local(2024, 3, 5, 9, 0);
    store({.id = "week_old",
        .start = DateTime::local(2024, 2, 27, 8, 0),
        .distanceM = 9000.0,
        .hrAverage = 140});
    store({.id = "sunday",
        .start = DateTime::local(2024, 3, 3, 10, 0),
        .distanceM = 21100.0,
        .hrAverage = 150});
    // Tomorrow evening lies past now + 1 day but within the query's extra day.
    store({.id = "tomorrow_evening",
        .type = "cycling",
        .start = DateTime::local(2024, 3, 6, 19, 30),
        .durationSec = 5400,
        .distanceM = 40000.0});
    store({.id = "monday",
        .start = DateTime::local(2024, 3, 4, 18, 0),
        .distanceM = 8000.0,
        .hrAverage = 155});

    auto *card = loaded(services(now));
    ASSERT_EQ(card->state(), TrainingCardWithFuture::State::loaded);
    ASSERT_TRUE(card->card());
    EXPECT_EQ(card->card()->session().id, "tomorrow_evening");
    EXPECT_EQ(card->card()->typeText(), "Cycling");
    EXPECT_EQ(card->card()->dateText(), "2024-03-06");
    EXPECT_EQ(card->card()->figureTexts(),
        (QStringList {"duration=01:30:00", "hr avg=-", "distance=40.0 km"}));
    EXPECT_TRUE(card->stateText().isEmpty());

    // The window layer joins the page, and the manager gets its context and is started, before the
    // click that opens a window through it.
    auto *layer = new VelmoraWindowManagerWidget(new QLabel("page"), manager, window.get());
    window->layout()->addWidget(layer);
    manager->setNavigationContext(window.get());
    manager->onStart();
    show();
    grabTo(card, "recent_card_1000_dark");

    auto *view = card->findChild<VelmoraIconButton *>("training_card_view");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->toolTip(), "View");
    QTest::mouseClick(view, Qt::LeftButton);
    // Comparing the whole list also shows that one click opens the session once.
    EXPECT_EQ(opened, QStringList {"tomorrow_evening"});
    ASSERT_EQ(manager->windows().size(), 1u);
    EXPECT_EQ(manager->windows().front().title, "Training Session");
    auto *details = window->findChild<TrainingSessionDetailsWithQuery *>();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->sessionId(), "tomorrow_evening");
    // The details load on their own after opening. Waiting for the end of that keeps the window
    // from being closed in the middle of a load.
    ASSERT_TRUE(
        waitUntil([details] { return details->state() != QLatin1String("loading"); }, 30000));
    // Closes the manager before the page goes, then delivers what is still queued and drains
    // background work while the test's own objects exist. TearDown repeats these steps and finds
    // no window left.
    manager->onClose();
    window.reset();
    QApplication::processEvents();
    BackgroundWork::instance().drain();
}

TEST_F(SessionCards, recent_card_writes_distance_in_miles_for_a_miles_athlete)
{
    page(420, false, 200);
    // Set before the card is made, because the card loads its session with these settings. 8046.7
    // m is exactly five times 1609.34, so the distance reads 5.0 mi.
    athlete->settings.speedUnit = SpeedUnit::miles;
    store({.id = "run",
        .start = DateTime::local(2024, 3, 4, 7, 0),
        .durationSec = 2700,
        .distanceM = 8046.7,
        .hrAverage = 149});
    auto *card = loaded(services(DateTime::local(2024, 3, 5, 9, 0)));
    ASSERT_TRUE(card->card());
    EXPECT_EQ(card->card()->figureTexts(),
        (QStringList {"duration=00:45:00", "hr avg=149", "distance=5.0 mi"}));
    show();
    grabTo(window.get(), "recent_card_miles_420_light");
}

// In a small tile the empty week's text wraps at its words and stays inside the card, where it
// used to run past the edge ("training sessions for past we").
TEST_F(SessionCards, recent_card_empty_text_fits_a_narrow_tile)
{
    // With the 16 px margins on both sides, 138 px are left for the card.
    page(170, false, 160);
    store({.id = "old", .start = DateTime::local(2024, 2, 20, 8, 0), .distanceM = 5000.0});
    auto *card = loaded(services(DateTime::local(2024, 3, 5, 9, 0)));
    ASSERT_EQ(card->state(), TrainingCardWithFuture::State::empty);
    show();
    auto *label = card->findChild<QLabel *>(QStringLiteral("training_card_empty"));
    ASSERT_NE(label, nullptr);
    ASSERT_LE(label->width(), 170);
    // Every line of the text fits the label's width, and all of them its height.
    const QFontMetrics metrics(label->font());
    // Guards the test itself: if the text fitted on one line, the wrapping checks below would pass
    // without proving anything.
    EXPECT_GT(metrics.horizontalAdvance(label->text()), label->width()) << "not narrow enough";
    // Measures the text wrapped at the label's width, with 1000 px of height as ample room. A
    // single word wider than the label would make the result wider than the label, and a lost line
    // would make it taller.
    const QRect needed = metrics.boundingRect(
        QRect(0, 0, label->width(), 1000), Qt::AlignCenter | Qt::TextWordWrap, label->text());
    EXPECT_TRUE(label->wordWrap());
    EXPECT_LE(needed.width(), label->width());
    EXPECT_LE(needed.height(), label->height());
    grabTo(window.get(), "recent_card_empty_170_light");
}

TEST_F(SessionCards, recent_card_reads_failed_to_load_on_a_failing_store)
{
    for (bool dark : {false, true}) {
        page(700, dark, 140);
        // Takes away the table the card reads, so its query fails. Both turns use the same
        // database, and IF EXISTS lets the second drop succeed when the table is already gone.
        ASSERT_TRUE(database->execute("DROP TABLE IF EXISTS training_sessions").isSuccess());
        auto *card = loaded(services(DateTime::local(2024, 3, 5, 9, 0)));
        EXPECT_EQ(card->state(), TrainingCardWithFuture::State::failed);
        EXPECT_EQ(card->stateText(), "Failed to load training data");
        // The same minimum height as in the loading state, so a failure does not shrink the space
        // the card asks for.
        EXPECT_EQ(card->minimumSizeHint().height(), 100);
        auto *label = card->findChild<QLabel *>();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "Failed to load training data");
        show();
        grabTo(
            window.get(), QStringLiteral("recent_card_failed_700_%1").arg(dark ? "dark" : "light"));
        window.reset();
    }
}

TEST_F(SessionCards, sleep_page_lists_a_session_card_per_session_of_the_day_before)
{
    for (const auto &[width, dark] : {std::pair {1440, false}, std::pair {800, true}}) {
        // Uses open() and a layout without margins, not page(), because the sleep page fills the
        // whole window.
        open(width, dark, 900);
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        SleepViewServices s = sleepViewServicesFrom(registry);
        // The replaced loader ignores the range it is given, so this test covers how sessions are
        // listed and not which days are asked for.
        s.loaders.trainingSessions
            = [](const DateTime &, const DateTime &) -> Result<std::vector<TrainingSession>> {
            TrainingSession ride = trailRun();
            ride.id = "ride";
            ride.type = "cycling";
            ride.hrAverage = 0;
            return std::vector<TrainingSession> {trailRun(), ride};
        };
        // No activities, so that the list holds the two session cards and nothing else.
        s.loaders.dailyActivities
            = [](const DateTime &, const DateTime &) -> Result<std::vector<DailyActivity>> {
            return std::vector<DailyActivity> {};
        };
        Sleep night;
        night.integration = "oura";
        night.id = "n1";
        night.type = "long_sleep";
        // The night is dated by its morning, 5 March, though it begins at 23:00 on the 4th; its
        // eight hours match the start and end.
        night.date = DateTime::local(2024, 3, 5);
        night.startTime = DateTime::local(2024, 3, 4, 23, 0);
        night.endTime = DateTime::local(2024, 3, 5, 7, 0);
        night.duration = 8 * 3600;
        // The controller is built from the loaders, so both replacements have to be in place by
        // now.
        auto controller = std::make_shared<FullScreenSleepController>(s.loaders);
        auto *page = new FullScreenSleep(night, controller, s, window.get());
        window->layout()->addWidget(page);
        show();
        ASSERT_TRUE(waitUntil([page] { return page->listItems().size() == 2; }));
        QCoreApplication::processEvents();
        // qobject_cast gives null for a widget of another class, so the assertion below proves
        // that the page built real session cards.
        auto *first = qobject_cast<TrainingSessionCard *>(page->listItems()[0]);
        auto *second = qobject_cast<TrainingSessionCard *>(page->listItems()[1]);
        ASSERT_TRUE(first && second) << "the real card, not the stand-in";
        EXPECT_FALSE(first->trailingButton()) << "no button on the sleep page";
        EXPECT_EQ(second->typeText(), "Cycling");
        EXPECT_TRUE(first->isVisible());
        grabTo(window.get(),
            QStringLiteral("sleep_page_sessions_%1_%2").arg(width).arg(dark ? "dark" : "light"));
        // Removes the page and delivers what its removal queued while this turn's controller still
        // exists, before the next size and theme are set up.
        window.reset();
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace velmora::test
