/*
 * Checks how training sessions that resemble a chosen one are scored, labelled and tagged in bulk.
 * The plain tests call the badge, label and footer functions with literal input and need no
 * window. The fixture then fills a relational store and a sample store, opens the flow over the
 * main window, and waits on the event loop, because sessions and tag types arrive after the flow
 * is shown. From there a test selects rows, presses assign or cancel, and reads the outcome back
 * from the database, the toaster and the close callback.
 */
#include "core/foundation/l10n/texts/similar_sessions_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "stores/training/data/training_session_repository.h"
#include "support/in_each_language.h"
#include "tag_screens_fixture.h"
#include "training_queries/route_sessions_fixture.h"
#include "views/tags/similar_sessions_flow.h"

#include <QLabel>
#include <QLayout>

namespace velmora::test {
namespace {

using route_test::SessionSpec;

// The tone is picked from the rounded percentage, not from the raw score: 0.795 becomes 80 and
// turns green, although the score itself is below 0.8. In the same way 0.599 becomes 60 and is
// orange, while 0.594 becomes 59 and falls to the primary tone. A session without a score counts
// as 0 percent.
TEST(SimilarSessionRules, TheRoundedPercentageDecidesTheBadge)
{
    struct Case
    {
        std::optional<double> score;
        int percent;
        SimilarityTone tone;
    };
    const std::vector<Case> cases = {
        {0.8, 80, SimilarityTone::green},
        {0.79, 79, SimilarityTone::orange},
        {0.599, 60, SimilarityTone::orange},
        {0.594, 59, SimilarityTone::primary},
        {0.795, 80, SimilarityTone::green},
        {std::nullopt, 0, SimilarityTone::primary},
    };
    for (const Case &c : cases) {
        const SimilarityBadge badge = similarityBadge(c.score);
        // The score is printed on failure to tell the cases apart; -1 stands for the case that has
        // none.
        EXPECT_EQ(badge.percent, c.percent) << c.score.value_or(-1);
        EXPECT_EQ(badge.tone, c.tone) << c.score.value_or(-1);
    }
}

TEST(SimilarSessionRules, TypeLabelsAndMetrics)
{
    // The label keeps one capital at the front and lowers the rest, whatever the case of the
    // input.
    EXPECT_EQ(
        similarSessionTypeLabel(QStringLiteral("TRAIL running")), QStringLiteral("Trail running"));
    // Blanks come back unchanged, and a null string gives no label at all, so a caller has to
    // handle the two differently.
    EXPECT_EQ(similarSessionTypeLabel(QStringLiteral("   ")), QStringLiteral("   "));
    EXPECT_EQ(similarSessionTypeLabel(QString()), std::nullopt);
    // A known sport reads as the catalogue names it.
    test::inEachLanguage([](bool fi) {
        EXPECT_EQ(similarSessionTypeLabel(QStringLiteral("RUNNING")),
            fi ? QStringLiteral("Juoksu") : QStringLiteral("Running"));
    });
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the line drops the seconds and reads "1h
    // 2m". The 10340 metres set below are shown with one decimal, as 10.3 km.
    TrainingSession s(QStringLiteral("x"), QStringLiteral("running"), QStringLiteral("garmin"),
        DateTime(), DateTime(), DateTime(), Duration::seconds(3725));
    s.hrAverage = 151;
    s.totalDistance = 10340;
    EXPECT_EQ(similarSessionMetricsLine(s), QStringLiteral("151 bpm • 10.3 km • 1h 2m"));
    // A zero heart rate or distance means there is nothing to show: the part disappears together
    // with its separator, instead of reading "0 bpm".
    s.hrAverage = 0;
    s.totalDistance = 0;
    EXPECT_EQ(similarSessionMetricsLine(s), QStringLiteral("1h 2m"));
}

TEST(SimilarSessionRules, FooterSummaryInBothLanguages)
{
    // Both languages are looked up directly, so the test leaves the application's current language
    // alone.
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    const AppLocalizations &fi = lookupAppLocalizations(QStringLiteral("fi"));
    // Tags and sessions are counted independently, so the two nouns take their number separately.
    // Zero goes with the plural in English and with the "harjoitusta" form in Finnish.
    EXPECT_EQ(similarSessionsAssignSummary(en, 1, 0), QStringLiteral("Assign 1 tag to 0 sessions"));
    EXPECT_EQ(similarSessionsAssignSummary(en, 3, 1), QStringLiteral("Assign 3 tags to 1 session"));
    EXPECT_EQ(similarSessionsAssignSummary(fi, 1, 0),
        QStringLiteral("Määritä 1 tunniste kohteeseen 0 harjoitusta"));
    EXPECT_EQ(similarSessionsAssignSummary(fi, 2, 1),
        QStringLiteral("Määritä 2 tunnistetta kohteeseen 1 harjoitus"));
    EXPECT_EQ(en.plural(l10n::similarSessionsAssigned, 1),
        QStringLiteral("1 tag assigned to selected sessions."));
    EXPECT_EQ(fi.plural(l10n::similarSessionsAssigned, 6),
        QStringLiteral("6 tunnistetta määritettiin valituille harjoituksille."));
}

/// Real stores: a target run and runs like it, each with a GPS track.
class SimilarSessionsFlowTest : public TagScreensWidthTest
{
protected:
    void SetUp() override
    {
        TagScreensWidthTest::SetUp();
        openSamples();
        // An ASSERT inside a helper leaves only that helper. Without this check the set-up would
        // go on and dereference stores that failed to open.
        if (HasFatalFailure())
            return;
        repository = std::make_unique<TrainingSessionRepository>(*database, samples);
        store({QStringLiteral("target")});
        // The runs differ slightly from one another: run2, for example, starts two days after the
        // base day, lasts 3660 seconds and covers 10100 metres. The distinct start times let a
        // test tell from a stored tag which session it was copied from.
        for (int i = 1; i <= 3; ++i) {
            SessionSpec spec {QStringLiteral("run%1").arg(i)};
            spec.startSec = route_test::kDayStart + i * 86400;
            spec.durationSec = 3600 + i * 30;
            spec.distanceM = 10000 + i * 50;
            store(spec);
        }
        addType(QStringLiteral("t1"), QStringLiteral("easy"), QStringLiteral("Easy"));
        // This type has no custom name and a colour text that cannot be read, which gives the chip
        // tests their awkward case.
        addType(QStringLiteral("t2"), QStringLiteral("hills"), std::nullopt,
            QStringLiteral("velmora"), QStringLiteral("bad"));
        addType(QStringLiteral("t3"), QStringLiteral("race"), QStringLiteral("Race"));
    }

    void store(const SessionSpec &spec)
    {
        auto saved = repository->save(route_test::buildSession(spec));
        ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
    }

    // Shared between the test and the close callback. The callback holds its own reference, so it
    // can still write here if it runs after the test body has returned.
    struct Flow
    {
        bool closed = false;
    };
    // Hides the base class's open(width, dark) inside this class; the base SetUp() still reaches
    // its own. The flush lets the flow build its widgets, but the sessions may still be loading on
    // return, so call waitForContent() before touching rows.
    std::shared_ptr<Flow> open(
        std::vector<TagModel> tags = {}, const QString &sessionId = QStringLiteral("target"))
    {
        auto flow = std::make_shared<Flow>();
        showSimilarSessionsTaggingFlow(
            window.get(), services(), std::move(tags), sessionId, [flow] { flow->closed = true; });
        flush();
        return flow;
    }

    // Looked up afresh on each call, since the body shows a loading state first and has no content
    // until the answer is in. Null also when no flow is open.
    SimilarSessionsContent *content() const
    {
        auto *body = find<SimilarSessionsQueryBody>();
        return body ? body->content() : nullptr;
    }

    bool waitForContent()
    {
        // Both conditions are needed: the content can exist before its tag types have been read,
        // and offeredTypes() would then be too short.
        return waitUntil([this] { return content() && content()->tagsLoaded(); }, 15000);
    }

    // Needs loaded content, because content() is dereferenced unchecked. An unknown id gives null,
    // which click() reports as a failure.
    SimilarSessionRow *row(const QString &id) const
    {
        for (SimilarSessionRow *r : content()->rows())
            if (r->session().trainingSession.id == id)
                return r;
        return nullptr;
    }

    // Builds the selection a caller would pass in from a type already in the store. An unknown id
    // records a failure and returns an empty model, so the test goes on but cannot pass.
    TagModel preselected(const QString &typeId)
    {
        for (const AbstractTag &t : storedTypes())
            if (t.id == typeId)
                return tagModelForType(
                    AbstractTagModel::fromEntity(t), QStringLiteral("pre"), DateTime::nowLocal());
        ADD_FAILURE() << "no type " << typeId.toStdString();
        return {};
    }

    std::unique_ptr<TrainingSessionRepository> repository;
};

TEST_P(SimilarSessionsFlowTest, TwoSessionsTimesThreeTagsInsertSixRows)
{
    // The answer arrives through the event loop: until it runs, the flow shows its loading state.
    auto flow = std::make_shared<Flow>();
    // Started directly instead of through open(), whose flush() runs the event loop and could let
    // the answer in before the loading state is checked.
    showSimilarSessionsTaggingFlow(
        window.get(), services(), {}, QStringLiteral("target"), [flow] { flow->closed = true; });
    auto *body = window->findChild<SimilarSessionsQueryBody *>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->state(), SimilarSessionsQueryBody::State::loading);
    auto *loadingText = body->findChild<QLabel *>(QStringLiteral("similar_sessions_loading_text"));
    ASSERT_NE(loadingText, nullptr);
    EXPECT_EQ(loadingText->text(), QStringLiteral("Finding similar sessions…"));
    ASSERT_TRUE(waitForContent());
    ASSERT_EQ(content()->rows().size(), 3u);
    EXPECT_EQ(content()->footerText(), QStringLiteral("Select tags and sessions"));
    EXPECT_EQ(content()->offeredTypes().size(), 3u);

    // Each type added leaves the offered list, so after the third one nothing is left to offer and
    // the hint changes.
    for (const AbstractTag &t : storedTypes())
        content()->addTag(AbstractTagModel::fromEntity(t));
    EXPECT_TRUE(content()->offeredTypes().empty());
    EXPECT_EQ(content()->hintText(), QStringLiteral("All available tags are already selected."));
    EXPECT_EQ(content()->footerText(), QStringLiteral("Assign 3 tags to 0 sessions"));
    // Tags alone are not enough; at least one session must be selected as well.
    EXPECT_FALSE(content()->canAssign());
    // One session is selected by its row and the other by the checkbox inside the row. If a
    // checkbox click also counted as a row click, run1 would be toggled back and the footer would
    // say 1 session.
    click(row(QStringLiteral("run2")));
    click(
        row(QStringLiteral("run1"))->findChild<QWidget *>(QStringLiteral("similar_session_check")));
    EXPECT_EQ(content()->footerText(), QStringLiteral("Assign 3 tags to 2 sessions"));
    EXPECT_TRUE(row(QStringLiteral("run1"))->hasRoutePreview());
    grab(QStringLiteral("similar_selected"), dark());
    click(find<QWidget>(QStringLiteral("similar_sessions_assign")));
    ASSERT_TRUE(waitUntil([&] { return flow->closed; }));

    const std::vector<TypedTag> rows = storedTags();
    ASSERT_EQ(rows.size(), 6u);
    // A set drops duplicates, so six entries prove that 2 sessions times 3 tags gave six distinct
    // ids.
    std::set<QString> ids;
    for (const TypedTag &r : rows)
        ids.insert(r.tag.id);
    EXPECT_EQ(ids.size(), 6u);
    // Selection order: run2 first, then run1, each with the three tags in order.
    auto run2 = std::find_if(rows.begin(), rows.end(),
        [](const TypedTag &r) { return r.tag.sessionId == QStringLiteral("run2"); });
    ASSERT_NE(run2, rows.end());
    // The start is compared in epoch seconds, which do not depend on a time zone. The day fields
    // are local days, so the expected value goes through toLocal() and holds wherever the test
    // runs.
    const DateTime start = route_test::utcAt(route_test::kDayStart + 2 * 86400);
    EXPECT_EQ(run2->tag.startTime.secondsSinceEpoch(), start.secondsSinceEpoch());
    EXPECT_EQ(run2->tag.startDay, start.toLocal().startOfDay());
    EXPECT_EQ(run2->tag.endDay, start.toLocal().startOfDay());
    EXPECT_TRUE(toaster->hasToast());
    EXPECT_EQ(toaster->title(), QStringLiteral("Success"));
    EXPECT_EQ(toaster->message(), QStringLiteral("6 tags assigned to selected sessions."));
    EXPECT_TRUE(overlays().empty());
}

TEST_P(SimilarSessionsFlowTest, BadgesOfTheRealSessionsFollowTheirScores)
{
    // Loads the data without the flow so that the scores and routes can be altered before the view
    // sees them.
    auto loaded = loadSimilarSessions(services(), QStringLiteral("target"));
    ASSERT_TRUE(loaded.isSuccess()) << loaded.error().message.toStdString();
    SimilarSessionsData data = loaded.value();
    ASSERT_EQ(data.result.sessions.size(), 3u);
    EXPECT_EQ(data.routes.size(), 3u);
    // The real scores are overwritten with values next to the badge limits, which keeps the
    // expected percentages independent of how similarity is computed.
    data.result.scores[QStringLiteral("run1")] = 0.8;
    data.result.scores[QStringLiteral("run2")] = 0.79;
    data.result.scores[QStringLiteral("run3")] = 0.599;
    // This session gets neither a score nor a route. It must still get a row, with 0% in the
    // theme's primary colour.
    SessionSpec absent {QStringLiteral("absent")};
    data.result.sessions.push_back(TrainingSessionWithTags {route_test::buildSession(absent), {}});
    // The session stays in the list and loses just its positions, which separates a missing route
    // from a missing session.
    data.routes.erase(QStringLiteral("run3"));
    auto *view
        = new SimilarSessionsContent(services(), data, {}, true, window.get(), {}, window.get());
    view->setGeometry(0, 0, 500, 460);
    view->show();
    flush();
    // Read from the view because the primary colour depends on the theme, and the suite runs in
    // light and dark.
    const AppTheme theme = appThemeOf(view);
    struct Case
    {
        const char *id;
        QString text;
        QColor color;
    };
    const std::vector<Case> cases = {
        {"run1", QStringLiteral("80%"), QColor::fromRgba(0xFF4CAF50)},
        {"run2", QStringLiteral("79%"), QColor::fromRgba(0xFFFF9800)},
        {"run3", QStringLiteral("60%"), QColor::fromRgba(0xFFFF9800)},
        {"absent", QStringLiteral("0%"), theme.scheme.primary},
    };
    ASSERT_EQ(view->rows().size(), 4u);
    for (const Case &c : cases) {
        SimilarSessionRow *r = nullptr;
        for (SimilarSessionRow *candidate : view->rows())
            if (candidate->session().trainingSession.id == QString::fromUtf8(c.id))
                r = candidate;
        ASSERT_NE(r, nullptr) << c.id;
        EXPECT_EQ(r->badge()->text(), c.text) << c.id;
        EXPECT_EQ(r->badgeColor(), c.color) << c.id;
    }
    // No positions, no preview: the info follows the checkbox.
    SimilarSessionRow *run3 = nullptr;
    for (SimilarSessionRow *candidate : view->rows())
        if (candidate->session().trainingSession.id == QStringLiteral("run3"))
            run3 = candidate;
    ASSERT_NE(run3, nullptr);
    EXPECT_FALSE(run3->hasRoutePreview());
    // The preview widget must not exist at all; a hidden one could still be found here.
    EXPECT_EQ(run3->findChild<QWidget *>(QStringLiteral("similar_session_route")), nullptr);
    const std::vector<SimilarSessionRow *> rows = view->rows();
    // Four rows, less run3, whose route was erased, and the added session, which never had one,
    // leave two previews.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                  [](SimilarSessionRow *r) { return r->hasRoutePreview(); }),
        2);
    delete view;
}

TEST_P(SimilarSessionsFlowTest, APreselectedTagIsNotOfferedUntilItsChipGoes)
{
    open({preselected(QStringLiteral("t1"))});
    ASSERT_TRUE(waitForContent());
    ASSERT_EQ(content()->selectedTags().size(), 1u);
    // Kept in a variable so that begin() and end() below belong to the same container, which two
    // separate calls would not guarantee.
    auto offered = content()->offeredTypes();
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_TRUE(std::none_of(
        offered.begin(), offered.end(), [](const AbstractTagModel &t) { return t.id == "t1"; }));
    EXPECT_EQ(content()->footerText(), QStringLiteral("Assign 1 tag to 0 sessions"));
    EXPECT_FALSE(content()->canAssign());
    EXPECT_FALSE(find<VelmoraButton>(QStringLiteral("similar_sessions_assign"))->isEnabled());
    // The tag is removed by the id of its type. The type is then offered again, and with nothing
    // selected the footer returns to its prompt.
    content()->removeTag(QStringLiteral("t1"));
    EXPECT_EQ(content()->offeredTypes().size(), 3u);
    EXPECT_EQ(content()->footerText(), QStringLiteral("Select tags and sessions"));
}

TEST_P(SimilarSessionsFlowTest, TheFooterSpeaksFinnish)
{
    // Set before the flow opens, so its texts are built in Finnish from the start. TearDown() puts
    // English back.
    finnish();
    open({preselected(QStringLiteral("t2"))});
    ASSERT_TRUE(waitForContent());
    EXPECT_EQ(
        content()->footerText(), QStringLiteral("Määritä 1 tunniste kohteeseen 0 harjoitusta"));
    click(row(QStringLiteral("run1")));
    EXPECT_EQ(content()->footerText(), QStringLiteral("Määritä 1 tunniste kohteeseen 1 harjoitus"));
    // An unreadable colour gives a grey chip.
    auto *chip = find<QWidget>(QStringLiteral("similar_sessions_chip"));
    ASSERT_NE(chip, nullptr);
    grab(QStringLiteral("similar_finnish"), dark());
}

// Tagging the same session with the same type again is not merged or refused: the second round
// leaves two rows with different ids. The ids stay distinct because services() continues one
// counter for the whole test.
TEST_P(SimilarSessionsFlowTest, AssigningTwiceAddsRows)
{
    for (int round = 1; round <= 2; ++round) {
        auto flow = open({preselected(QStringLiteral("t1"))});
        ASSERT_TRUE(waitForContent());
        click(row(QStringLiteral("run3")));
        click(find<QWidget>(QStringLiteral("similar_sessions_assign")));
        ASSERT_TRUE(waitUntil([&] { return flow->closed; }));
        EXPECT_EQ(storedTags().size(), size_t(round));
        EXPECT_EQ(toaster->message(), QStringLiteral("1 tag assigned to selected sessions."));
        // Runs deferred deletions before the next round opens a new flow.
        flush();
    }
    const auto rows = storedTags();
    EXPECT_NE(rows[0].tag.id, rows[1].tag.id);
}

// An id that is not in the store ends in the error state, and the text repeats the id asked for.
TEST_P(SimilarSessionsFlowTest, AMissingSessionShowsItsErrorText)
{
    open({}, QStringLiteral("nope"));
    ASSERT_TRUE(waitUntil([&] {
        auto *body = find<SimilarSessionsQueryBody>();
        return body && body->state() == SimilarSessionsQueryBody::State::error;
    }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("similar_sessions_error_title"))->text(),
        QStringLiteral("Error loading sessions"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("similar_sessions_error_text"))->text(),
        QStringLiteral("Session with ID nope not found"));
    grab(QStringLiteral("similar_error"), dark());
}

TEST_P(SimilarSessionsFlowTest, AnInsertFailureKeepsTheFlowOpenWithTheErrorToast)
{
    auto flow = open({preselected(QStringLiteral("t1"))});
    ASSERT_TRUE(waitForContent());
    click(row(QStringLiteral("run1")));
    // Dropped after the content has loaded, so the flow opens on a whole store and it is the
    // assignment that meets the missing table.
    ASSERT_TRUE(database->execute(QStringLiteral("DROP TABLE tags")));
    click(find<QWidget>(QStringLiteral("similar_sessions_assign")));
    ASSERT_TRUE(waitUntil([&] { return toaster->hasToast(); }));
    EXPECT_EQ(toaster->title(), QStringLiteral("Error"));
    // Only the start of the message is fixed; what follows depends on the error from the store.
    EXPECT_TRUE(toaster->message().startsWith(QStringLiteral("Failed to assign tags: ")))
        << toaster->message().toStdString();
    EXPECT_FALSE(flow->closed);
    ASSERT_NE(content(), nullptr);
    // The busy state has ended and the selection is intact, so the user can press assign again.
    EXPECT_FALSE(content()->isAssigning());
    EXPECT_TRUE(content()->canAssign());
}

TEST_P(SimilarSessionsFlowTest, WithoutTypesTheHintAsksForOne)
{
    // With no types at all the hint asks for one to be created, unlike the hint shown when every
    // type is already selected.
    ASSERT_TRUE(database->execute(QStringLiteral("DELETE FROM abstract_tags")));
    auto flow = open();
    ASSERT_TRUE(waitForContent());
    EXPECT_EQ(content()->hintText(), QStringLiteral("No tags available. Create a tag first."));
    click(find<QWidget>(QStringLiteral("similar_sessions_cancel")));
    // Cancelling runs the same close callback as a finished assignment, so being closed does not
    // prove that tags were written; the empty table shows that none were.
    ASSERT_TRUE(waitUntil([&] { return flow->closed; }));
    EXPECT_TRUE(storedTags().empty());
}

// 849 and 850 lie on either side of the limit used by sheet(), and each runs in both themes.
INSTANTIATE_TEST_SUITE_P(Widths, SimilarSessionsFlowTest,
    ::testing::Values(ScreenCase {849, false}, ScreenCase {849, true}, ScreenCase {850, false},
        ScreenCase {850, true}),
    screenCaseName);

} // namespace
} // namespace velmora::test
