// The session search field against real stores with a few tagged sessions and a night: the
// pause on a manual clock, training hits only, choosing and clearing, a failing search, and a
// slow older search that comes back after a newer one.
#include "session_cards_fixture.h"

#include "features/search/generic_search.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/tag_entity.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "search/store_rows.h"
#include "views/session_cards/search/session_search_services.h"
#include "views/session_cards/search/training_session_simple_search_widget.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <atomic>
#include <future>
#include <mutex>

namespace velmora::test {
namespace {

// Each test follows the same path: page() opens a window, field() puts the search widget in it,
// show() displays it, type() enters text, and clock moves the pause on by hand. settled() then
// waits for the search to finish. Two records let tests check effects from outside the widget:
// searched() lists the texts that reached the search service, and reported lists what the widget
// told its host.
class SessionSearch : public SessionCardsTest
{
protected:
    void SetUp() override
    {
        SessionCardsTest::SetUp();
        // A fatal assertion in the base SetUp() ends just that function, so without this check the
        // inserts below would run on a database that may not exist.
        if (HasFatalFailure())
            return;
        // 3630 seconds is 60.5 minutes, which the widget shows as 61min, so this row also pins the
        // rounding. The start and length together give the end time 08:30:30 expected after a
        // choice.
        store({.id = "r1",
            .start = DateTime::local(2024, 5, 1, 7, 30),
            .durationSec = 3630,
            .distanceM = 10200.0,
            .hrAverage = 148});
        // The one row here with an explicit integration. Its second line ends in "Polar Flow",
        // while r1 and r2, which leave the field alone, are shown as "Garmin Connect".
        store({.id = "c1",
            .type = "cycling",
            .start = DateTime::local(2024, 5, 2, 17, 0),
            .durationSec = 5400,
            .distanceM = 40000.0,
            .integration = "polar"});
        store({.id = "r2",
            .start = DateTime::local(2024, 5, 3, 18, 0),
            .durationSec = 1500,
            .distanceM = 5000.0});
        // Neither start nor distance is set, which exercises the "Unknown time (0.0 km)" text.
        store({.id = "undated", .type = "rowing", .durationSec = 1200});
        ASSERT_TRUE(
            insertAbstractTag(*database, tagType("t-race", "race", QStringLiteral("Race"))));
        ASSERT_TRUE(
            insertAbstractTag(*database, tagType("t-sick", "sick", QStringLiteral("Sick"))));
        // This tag names c1 as its session, so a search for "race" can reach c1 through the link.
        // The sick tag below has no session and can lead to r1 just by sharing the day 1 May.
        ASSERT_TRUE(insertTag(*database,
            dayTag(
                "race-c1", "t-race", QDate(2024, 5, 2), QDate(2024, 5, 2), QStringLiteral("c1"))));
        ASSERT_TRUE(insertTag(
            *database, dayTag("sick-day", "t-sick", QDate(2024, 5, 1), QDate(2024, 5, 1))));
        // The night lies on the same day as the sick tag and r1, so a search for "sick" matches a
        // row that is not a training session.
        ASSERT_TRUE(insertFilled(*database, VelmoraDatabase::ouraSleeps(),
            {{"id", Value("night")}, {"type", Value("long_sleep")}, {"day", Value("2024-05-01")},
                {"bedtime_start", Value(DateTime::local(2024, 4, 30, 23))},
                {"total_sleep_duration", Value(27000)}}));
    }

    /// The real services, recording each searched text.
    SessionSearchServices services()
    {
        // Just the search function is wrapped, and the other services stay as the registry gives
        // them. The text is noted before the inner call, so a search that later fails is recorded
        // too. The lambda keeps a pointer to the fixture, which therefore has to outlive every
        // search started through it.
        SessionSearchServices s = sessionSearchServicesFrom(registry);
        auto inner = s.search;
        s.search = [this, inner](const QString &text) {
            {
                // The lock covers the list alone and is released before the inner search runs.
                // Searches can run on another thread while the test reads searched(), and a slow
                // one must not block that read.
                std::lock_guard lock(m_mutex);
                m_searched << text;
            }
            return inner(text);
        };
        return s;
    }

    QStringList searched()
    {
        std::lock_guard lock(m_mutex);
        return m_searched;
    }

    // Needs the layout that page() installs, so page() has to be called first. The widget takes
    // over the timer and clock is a plain pointer to it, usable while the widget keeps that timer.
    // Calling field() again points clock at the new widget's timer.
    TrainingSessionSimpleSearchWidget *field(
        SessionSearchServices s, std::optional<TrainingSession> initial = {})
    {
        auto timer = std::make_unique<ManualToastTimer>();
        clock = timer.get();
        // Choices and clearings land in the same vector, in order: a session for a choice, an
        // empty optional for a clearing.
        auto *w = new TrainingSessionSimpleSearchWidget(
            std::move(s), std::move(initial),
            [this](const std::optional<TrainingSession> &chosen) { reported.push_back(chosen); },
            QStringLiteral("Search for training sessions..."), std::move(timer), window.get());
        window->layout()->addWidget(w);
        return w;
    }

    void page(int width, bool dark, int height = 420)
    {
        open(width, dark, height);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(16, 16, 16, 16);
        column->setAlignment(Qt::AlignTop);
    }

    static void type(TrainingSessionSimpleSearchWidget *w, const QString &text)
    {
        // Real key events go in one character at a time, so "run" makes three edits and each of
        // them restarts the pause.
        QTest::keyClicks(w->field()->lineEdit(), text);
    }

    static bool settled(TrainingSessionSimpleSearchWidget *w)
    {
        // Tells only that no search is running, which is also true while the pause is still
        // counting. Advance the clock past the pause first, or this returns at once with nothing
        // searched.
        return waitUntil([w] { return !w->isSearching(); }, 10000);
    }

    ManualToastTimer *clock = nullptr;
    std::vector<std::optional<TrainingSession>> reported;

private:
    std::mutex m_mutex;
    QStringList m_searched;
};

// The two lines as the panel lists them. After a choice the field shows the first line alone.
const QString kR1
    = QStringLiteral("RUNNING - 2024-05-01 07:30 (10.2 km)\nDuration: 61min | Garmin Connect");
const QString kR2
    = QStringLiteral("RUNNING - 2024-05-03 18:00 (5.0 km)\nDuration: 25min | Garmin Connect");
const QString kC1
    = QStringLiteral("CYCLING - 2024-05-02 17:00 (40.0 km)\nDuration: 90min | Polar Flow");

TEST_F(SessionSearch, typing_within_the_pause_searches_once_for_the_last_text)
{
    page(1000, false);
    auto *w = field(services());
    show();
    type(w, "run");
    // One millisecond short of the 300 ms pause, so a pause that ends too early is caught.
    clock->advance(299);
    EXPECT_TRUE(searched().isEmpty());
    EXPECT_FALSE(w->showResults()) << "nothing opens during the pause";
    type(w, "n");
    // By now 598 ms have passed since "run" but only 299 since the last key. Had the pause not
    // restarted, "run" would have been searched by this point.
    clock->advance(299);
    EXPECT_TRUE(searched().isEmpty()) << "each keystroke starts the pause again";
    // The last missing millisecond starts the search. The checks that follow run before
    // waitUntil() next lets events through, to catch the widget in its searching state.
    clock->advance(1);
    EXPECT_TRUE(w->isSearching());
    EXPECT_TRUE(w->showResults());
    EXPECT_EQ(w->panelTexts(), QStringList {"Searching..."});
    auto *bike = w->findChild<VelmoraIconSvgAnimated *>();
    ASSERT_TRUE(bike);
    EXPECT_TRUE(bike->isVisible());
    EXPECT_EQ(bike->size(), QSize(16, 16));
    // The picture at the fade's fullest.
    if (auto *fade = bike->findChild<QVariantAnimation *>())
        fade->setCurrentTime(600);
    EXPECT_GT(bike->opacity(), 0.9) << "the loading icon fades in";
    grabTo(window.get(), "search_searching_1000_light");
    ASSERT_TRUE(settled(w));
    EXPECT_EQ(searched(), QStringList {"runn"});
    EXPECT_EQ(w->lastQuery(), "runn");
    // r2 is from 3 May and r1 from 1 May, hence this order. The cycling session does not match.
    EXPECT_EQ(w->panelTexts(), (QStringList {kR2, kR1}))
        << "newest first, as the search sorts them";
    EXPECT_TRUE(w->resultsPanel()->isVisible());
    EXPECT_LE(w->resultsPanel()->height(), TrainingSessionSimpleSearchWidget::kPanelMaxHeight);
    EXPECT_TRUE(w->clearButton()->isVisible());
    EXPECT_EQ(w->clearButton()->toolTip(), "Clear selection");

    // The same text again searches nothing; Enter on it neither.
    w->performSearch("runn");
    QTest::keyClick(w->field()->lineEdit(), Qt::Key_Return);
    // Runs out any pause that the two attempts might have started, so that a late search would
    // show up in the record below.
    clock->advance(1000);
    EXPECT_EQ(searched(), QStringList {"runn"});
    // Spaces close the panel at once and search nothing.
    w->field()->lineEdit()->clear();
    type(w, "   ");
    EXPECT_FALSE(w->showResults());
    EXPECT_TRUE(w->results().empty());
    clock->advance(1000);
    EXPECT_EQ(searched(), QStringList {"runn"});
}

TEST_F(SessionSearch, only_training_hits_are_listed_with_tags_and_days_matching)
{
    // The store's own search returns the night of that day too.
    auto raw = performGenericSearch(*database, "sick");
    ASSERT_TRUE(raw);
    QStringList kinds;
    for (const ValueMap &hit : raw.value())
        kinds << hit["resultType"].toString();
    // Guards the "sick" case below: if the raw search gave no sleep hit, a panel listing r1 alone
    // would not prove that the widget filters by kind.
    ASSERT_TRUE(kinds.contains("sleep")) << kinds.join(',').toStdString();

    page(1000, true);
    auto *w = field(services());
    show();
    struct Case
    {
        const char *typed;
        QStringList shown;
    };
    // The written date is read day first: 1.5.2024 means 1 May, the day of r1, and not 5 January.
    const Case cases[] = {
        {"sick", {kR1}}, // a day tag: the session of that day, not the night
        {"race", {kC1}}, // the tag linked to the session
        {"1.5.2024", {kR1}}, // a written date
        {"rowing", {"ROWING - Unknown time (0.0 km)"}}, // no start: no second line
        {"nothing like it", {"No training sessions found"}},
    };
    for (const Case &c : cases) {
        // Empties the field and forgets the last query between cases. Without it the next word
        // would be typed onto the end of the previous one.
        w->clearSelection();
        type(w, c.typed);
        clock->advance(TrainingSessionSimpleSearchWidget::kDebounceMs);
        ASSERT_TRUE(settled(w)) << c.typed;
        EXPECT_EQ(w->text(), QString(c.typed));
        EXPECT_EQ(w->panelTexts(), c.shown)
            << c.typed << ": " << w->panelTexts().join(" | ").toStdString();
        if (QString(c.typed) == "race")
            grabTo(window.get(), "search_results_1000_dark");
        if (QString(c.typed) == "nothing like it")
            grabTo(window.get(), "search_no_results_1000_dark");
    }
}

TEST_F(SessionSearch, choosing_a_hit_reports_its_stored_summary_and_clearing_reports_none)
{
    page(420, false);
    auto *w = field(services());
    show();
    type(w, "run");
    clock->advance(300);
    ASSERT_TRUE(settled(w));
    ASSERT_EQ(w->results().size(), 2u);
    grabTo(window.get(), "search_results_420_light");
    // A tap on the second row (r1).
    QListView *list = w->resultsList();
    // Row 0 is r2, the newer session, so index 1 is r1.
    const QRect row = list->visualRect(list->model()->index(1, 0));
    ASSERT_TRUE(row.isValid());
    // The row under the pointer takes the primary colour's tint.
    const QColor before
        = list->viewport()->grab().toImage().pixelColor(row.left() + 4, row.center().y());
    QTest::mouseMove(list->viewport(), row.center());
    // Gives the view a chance to handle the hover before the second picture is taken. Both
    // pictures are sampled at the same pixel, so a difference there comes from the highlight.
    QCoreApplication::processEvents();
    const QColor hovered
        = list->viewport()->grab().toImage().pixelColor(row.left() + 4, row.center().y());
    EXPECT_NE(hovered, before) << "hover highlight";
    grabTo(window.get(), "search_hover_420_light");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // The tap starts a load of the stored row, and the report follows once that is done, so it has
    // to be waited for. The clearing further down reports at once and needs no wait.
    ASSERT_TRUE(waitUntil([this] { return !reported.empty(); }));
    ASSERT_EQ(reported.size(), 1u);
    ASSERT_TRUE(reported[0].has_value());
    const TrainingSession &chosen = *reported[0];
    EXPECT_EQ(chosen.id, "r1");
    EXPECT_EQ(chosen.type, "running");
    EXPECT_EQ(chosen.startTime, DateTime::local(2024, 5, 1, 7, 30));
    // 07:30:00 plus 3630 seconds.
    EXPECT_EQ(chosen.endTime, DateTime::local(2024, 5, 1, 8, 30, 30));
    EXPECT_EQ(chosen.duration.inSeconds(), 3630);
    EXPECT_EQ(chosen.totalDistance, 10200.0);
    EXPECT_EQ(chosen.hrAverage, 148);
    EXPECT_TRUE(chosen.sessions.empty()) << "a summary: hosts load samples themselves";
    EXPECT_EQ(w->text(), "RUNNING - 2024-05-01 07:30 (10.2 km)");
    EXPECT_FALSE(w->showResults());
    EXPECT_TRUE(w->results().empty());
    EXPECT_FALSE(w->field()->editor()->hasFocus());
    grabTo(window.get(), "search_chosen_420_light");

    QTest::mouseClick(w->clearButton(), Qt::LeftButton);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_FALSE(reported[1].has_value());
    EXPECT_TRUE(w->text().isEmpty());
    EXPECT_TRUE(w->lastQuery().isEmpty());
    EXPECT_FALSE(w->clearButton()->isVisible());

    // After clearing the same text searches again.
    type(w, "run");
    // Clearing also emptied lastQuery(), so "run" counts as new text here. Without that the widget
    // would skip it, as it skips a repeated "runn" in the pause test.
    clock->advance(300);
    ASSERT_TRUE(settled(w));
    EXPECT_EQ(searched(), (QStringList {"run", "run"}));
}

TEST_F(SessionSearch, a_hit_whose_row_is_gone_does_nothing_when_tapped)
{
    page(1000, false);
    auto *w = field(services());
    show();
    type(w, "rowing");
    clock->advance(300);
    ASSERT_TRUE(settled(w));
    ASSERT_EQ(w->results().size(), 1u);
    // The row goes after the hits are listed, so the panel still offers a session that can no
    // longer be loaded.
    ASSERT_TRUE(
        database->execute("DELETE FROM training_sessions WHERE id = 'undated'").isSuccess());
    // The signal comes even when the load finds no row, which gives the test a point to wait for
    // when nothing else changes. The spy must exist before selectResult() so that the signal
    // cannot be missed.
    QSignalSpy loaded(w, &TrainingSessionSimpleSearchWidget::selectionLoaded);
    w->selectResult(0);
    ASSERT_TRUE(waitUntil([&loaded] { return loaded.count() == 1; }));
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(w->text(), "rowing");
    EXPECT_TRUE(w->showResults());
    EXPECT_EQ(w->results().size(), 1u);
}

TEST_F(SessionSearch, a_failing_search_closes_the_panel_and_shows_search_failed)
{
    page(1000, true);
    auto *w = field(services());
    show();
    // Taking the table away makes the search itself return an error, as opposed to an empty
    // result, which would show "No training sessions found".
    ASSERT_TRUE(database->execute("DROP TABLE training_sessions").isSuccess());
    type(w, "run");
    clock->advance(300);
    ASSERT_TRUE(settled(w));
    EXPECT_FALSE(w->showResults());
    EXPECT_TRUE(w->results().empty());
    EXPECT_TRUE(w->lastQuery().isEmpty()) << "a failed search can be tried again";
    ASSERT_TRUE(toaster->hasToast());
    EXPECT_EQ(toaster->title(), "Search failed");
    EXPECT_TRUE(toaster->message().startsWith("Error searching training sessions: "))
        << toaster->message().toStdString();
    // The message must be longer than its fixed prefix, so the cause of the error has to be
    // appended to it.
    EXPECT_GT(
        toaster->message().size(), QStringLiteral("Error searching training sessions: ").size());
    EXPECT_EQ(toaster->type(), SnackbarType::error);
}

TEST_F(SessionSearch, a_slow_older_search_does_not_replace_the_newer_results)
{
    page(1000, false);
    std::promise<void> release;
    // The gate is shared because the lambda that captures it is stored in a copyable function
    // object, and a plain std::future cannot be copied.
    std::shared_future<void> gate = release.get_future().share();
    SessionSearchServices s = services();
    auto inner = s.search;
    auto waiting = std::make_shared<std::atomic<bool>>(false);
    // Wraps the recording search from services(). "run" stops at the gate before it is recorded,
    // while any other text passes straight through.
    s.search = [inner, gate, waiting](const QString &text) {
        if (text == QLatin1String("run")) {
            waiting->store(true);
            gate.wait();
        }
        return inner(text);
    };
    auto *w = field(s);
    show();
    type(w, "run");
    clock->advance(300);
    // The newer text is typed once the older search is known to be blocked inside the service, so
    // the two really overlap.
    ASSERT_TRUE(waitUntil([waiting] { return waiting->load(); }));
    EXPECT_TRUE(w->isSearching());
    w->field()->lineEdit()->clear();
    type(w, "race");
    clock->advance(300);
    // The widget counts as settled when the newest search is answered, even though "run" is still
    // held at the gate.
    ASSERT_TRUE(settled(w));
    EXPECT_EQ(w->panelTexts(), QStringList {kC1});
    release.set_value();
    // drain() lets the released search finish on its thread, and processEvents() lets its answer
    // arrive here. Without both, the checks below could pass before the older answer had its
    // chance to overwrite the panel.
    BackgroundWork::instance().drain();
    QCoreApplication::processEvents();
    QStringList both = searched();
    both.sort();
    EXPECT_EQ(both, (QStringList {"race", "run"})) << "both ran, the newer first";
    EXPECT_EQ(w->panelTexts(), QStringList {kC1}) << "the older answer is dropped";
    EXPECT_EQ(w->lastQuery(), "race");
    EXPECT_FALSE(w->isSearching());
}

TEST_F(SessionSearch, losing_focus_keeps_listed_hits_open_and_closes_an_empty_panel)
{
    page(1000, false);
    auto *w = field(services());
    show();
    // Sends the focus event straight to the editor, so the outcome does not depend on the test
    // window being the active one.
    auto leave = [w] {
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(w->field()->editor(), &out);
    };
    type(w, "cycling");
    clock->advance(300);
    ASSERT_TRUE(settled(w));
    leave();
    EXPECT_TRUE(w->showResults()) << "the list stays open until it is used or cleared";

    w->clearSelection();
    // Matches nothing, so the panel is open with just its "No training sessions found" text, the
    // state that closes on focus loss.
    type(w, "zzz");
    clock->advance(300);
    ASSERT_TRUE(settled(w));
    ASSERT_TRUE(w->showResults());
    leave();
    EXPECT_FALSE(w->showResults());
    EXPECT_FALSE(w->resultsPanel()->isVisible());
}

TEST_F(SessionSearch, an_initial_session_shows_in_the_field)
{
    for (const auto &[width, dark] : {std::pair {420, true}, std::pair {1000, false}}) {
        page(width, dark, 160);
        // Has no id and no duration: type, start and distance are enough for the one-line text in
        // the field.
        TrainingSession initial;
        initial.type = "running";
        initial.startTime = DateTime::local(2025, 3, 5, 7, 30);
        initial.totalDistance = 10200;
        auto *w = field(services(), initial);
        show();
        EXPECT_EQ(w->text(), "RUNNING - 2025-03-05 07:30 (10.2 km)");
        EXPECT_TRUE(w->clearButton()->isVisible());
        EXPECT_FALSE(w->showResults());
        EXPECT_EQ(w->field()->label(), "Training Session");
        EXPECT_EQ(w->field()->hint(), "Search for training sessions...");
        // The editor spans the laid-out field, so the whole text reads from its start.
        EXPECT_GT(w->field()->lineEdit()->width(), w->field()->width() - 60);
        // The text starts at its beginning even at 420 px, where a cursor left at the end could
        // scroll the first words out of view.
        EXPECT_EQ(w->field()->lineEdit()->cursorPosition(), 0);
        grabTo(window.get(),
            QStringLiteral("search_initial_%1_%2").arg(width).arg(dark ? "dark" : "light"));
        // Destroys the window and the field inside it, so the next pass builds its page from
        // nothing. clock is stale from here until field() sets it again.
        window.reset();
    }
}

} // namespace
} // namespace velmora::test
