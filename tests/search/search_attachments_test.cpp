/*
 * Covers the path from search hits to what is done with them: grouping and ordering hits by
 * domain, turning a hit into an agent attachment, and running searches through SearchController.
 * The first tests need no database; free functions build hits with fixed values, and the expected
 * minutes, dates and texts follow from those defaults. The controller tests use seeded sessions
 * and are asynchronous, so they wait for a callback before reading results. They also pin down
 * what must not change when a search fails or is overtaken by a newer one.
 */
#include "core/foundation/common/background_work.h"
#include "features/search/search_controller.h"
#include "features/search/utils/attachment_converter.h"
#include "support/wait_until.h"
#include "tags/tag_store_fixture.h"

namespace velmora::test {
namespace {

using domain_search::ActivityData;
using domain_search::ActivitySearchResult;
using domain_search::domainName;
using domain_search::domainText;
using domain_search::PlannedSessionData;
using domain_search::PlannedSessionSearchResult;
using domain_search::SearchDomain;
using domain_search::SearchResult;
using domain_search::SearchResultList;
using domain_search::SearchResultRef;
using domain_search::SearchResultSet;
using domain_search::SleepData;
using domain_search::SleepSearchResult;
using domain_search::SortOrder;
using domain_search::sortOrderText;
using domain_search::TemplateSearchResult;
using domain_search::TrainingData;
using domain_search::TrainingSearchResult;
using domain_search::WidgetData;
using domain_search::WidgetSearchResult;
using domain_search::AttachmentConverter::searchResultsToAttachments;
using domain_search::AttachmentConverter::searchResultToAttachment;
using domain_search::SearchResultMerger::deduplicate;
using domain_search::SearchResultMerger::merge;

// The default of 25200 seconds is 7 hours, or 420 minutes. The preview text stays "420 min" for
// other durations, so it must not be used to check them.
SearchResultRef sleepHit(const QString &id,
    std::optional<DateTime> day = DateTime::local(2024, 3, 16), int64_t seconds = 25200,
    int64_t score = 85, QList<ValueMap> tags = {})
{
    auto hit = std::make_shared<SleepSearchResult>(id, QStringLiteral("420 min"),
        SleepData {QStringLiteral("long_sleep"), day.value_or(DateTime()), seconds, score,
            QStringLiteral("oura")});
    hit->tags = std::move(tags);
    // SleepData holds a plain DateTime and gets a default one when there is no day. The timestamp
    // has to be cleared separately for the hit to count as undated.
    if (!day)
        hit->timestamp.reset();
    return hit;
}

SearchResultRef trainingHit(const QString &id, int64_t seconds, double distance,
    const DateTime &start = DateTime::local(2024, 3, 15, 8))
{
    return std::make_shared<TrainingSearchResult>(id, QStringLiteral("running"), QString(),
        TrainingData {
            QStringLiteral("running"), distance, seconds, QStringLiteral("garmin"), start});
}

// Takes no date, so widget hits are undated and sort after the dated ones.
SearchResultRef widgetHit(const QString &id)
{
    return std::make_shared<WidgetSearchResult>(id, QStringLiteral("Weekly plan"),
        QStringLiteral("Type: note"),
        WidgetData {QStringLiteral("note"), ValueMap {{"id", Value(id)}, {"version", Value(2)}}});
}

SearchResultRef templateHit(const QString &id, const DateTime &created)
{
    return std::make_shared<TemplateSearchResult>(
        id, QStringLiteral("Hill intervals"), QStringLiteral("run \u2022 3 steps"), created);
}

// Puts the domain before the id, since hits of different domains may share an id.
QStringList keysOf(const SearchResultList &hits)
{
    QStringList out;
    for (const SearchResultRef &hit : hits)
        out << domainName(hit->domain()) + u':' + hit->id;
    return out;
}

// A hit of a kind the domain search never makes.
class ForeignHit final : public SearchResult
{
public:
    ForeignHit() : SearchResult(QStringLiteral("x"), QStringLiteral("X"), {}, std::nullopt) { }
    // Claims the training domain, so code that chose the conversion by domain alone would take
    // this for a training hit. The expected error comes from its class and quotes kindName().
    SearchDomain domain() const override { return SearchDomain::training; }
    QString kindName() const override { return QStringLiteral("ForeignHit"); }
};

TEST(DomainSearchResults, SetsMergeDeduplicateAndShowTheirHits)
{
    // The second n1 is the newer one, yet the first in the list must win. The order under "all"
    // proves it too: with 20 March kept, n1 would lead the list, but with 10 March it falls behind
    // n2 of 12 March.
    const SearchResultSet set(deduplicate({
        {SearchDomain::training, {trainingHit("same", 60, 1.0)}},
        {SearchDomain::sleep,
            {sleepHit("n1", DateTime::local(2024, 3, 10)),
                sleepHit("n1", DateTime::local(2024, 3, 20)),
                sleepHit("n2", DateTime::local(2024, 3, 12))}},
        {SearchDomain::widget, {widgetHit("w1"), widgetHit("w2")}},
        {SearchDomain::template_, {templateHit("same", DateTime::local(2024, 3, 14))}},
    }));
    // Gathers the key lists up front so that a single loop can compare them, with "what" naming
    // the failing row. The "merge" row requires merging the per-domain map to give the same order
    // as allResults().
    struct Case
    {
        const char *what;
        QStringList got, expected;
    } cases[] = {
        // Per-domain keys: the first of two sleep hits with one id stays; a training and a
        // template hit with one id both stay.
        {"sleep list", keysOf(set.getResultsForDomain(SearchDomain::sleep)),
            {"sleep:n1", "sleep:n2"}},
        {"template list", keysOf(set.getResultsForDomain(SearchDomain::template_)),
            {"template:same"}},
        // Newest first, undated widget hits last in their order.
        {"all", keysOf(set.allResults()),
            {"training:same", "template:same", "sleep:n2", "sleep:n1", "widget:w1", "widget:w2"}},
        {"merge", keysOf(merge(set.resultsByDomain())), keysOf(set.allResults())},
        {"not searched", keysOf(set.getResultsForDomain(SearchDomain::activity)), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    // A fresh list each time, owned by the caller.
    SearchResultList first = set.getResultsForDomain(SearchDomain::plannedSession);
    // Changes the returned list to show that the set itself is not touched.
    first.push_back(widgetHit("w9"));
    EXPECT_TRUE(set.getResultsForDomain(SearchDomain::plannedSession).empty());

    const SearchResultRef widget = set.getResultsForDomain(SearchDomain::widget)[0];
    EXPECT_EQ(widget->toDisplayString(), "Weekly plan - Type: note");
    // With an empty preview the name stands alone, without the " - " separator.
    EXPECT_EQ(std::make_shared<TemplateSearchResult>(
                  "t", QStringLiteral("Bare"), QString(), DateTime::local(2024, 1, 1))
                  ->toDisplayString(),
        "Bare");
    EXPECT_EQ(set.getResultsForDomain(SearchDomain::sleep)[0]->toString(),
        "SleepSearchResult(id: n1, domain: SearchDomain.sleep)");
    const ValueMap map = widget->toMap();
    // The timestamp key is present even for an undated hit and then holds null, so a reader of the
    // map must test the value and not the key.
    EXPECT_EQ(map.keys(),
        (QStringList {"id", "domain", "displayName", "previewText", "timestamp", "tags"}));
    EXPECT_TRUE(map["timestamp"].isNull());
    EXPECT_EQ(map["domain"].toString(), "widget");
    EXPECT_TRUE(map["tags"].toList().empty());
    // The date is exported as ISO text with milliseconds and no zone suffix.
    EXPECT_EQ(set.getResultsForDomain(SearchDomain::sleep)[0]
                  ->toMap()[QStringLiteral("timestamp")]
                  .toString(),
        "2024-03-10T00:00:00.000");
    EXPECT_EQ(domainName(SearchDomain::plannedSession), "plannedSession");
    // The enumerator ends in an underscore because template is a C++ keyword; the text form must
    // drop it.
    EXPECT_EQ(domainText(SearchDomain::template_), "SearchDomain.template");
    EXPECT_EQ(sortOrderText(SortOrder::descending), "SortOrder.descending");
}

// Converts a hit and returns it as the expected attachment type. If the conversion fails or gives
// another type, a failure is recorded and an empty A is returned, so the remaining checks still
// run. A therefore has to be default constructible.
template<typename A> const A &attachment(const SearchResultRef &hit)
{
    static const A none {};
    auto converted = searchResultToAttachment(*hit);
    if (!converted) {
        ADD_FAILURE() << converted.error().message.toStdString();
        return none;
    }
    // Holds on to the converted attachments until the program ends, because the function returns a
    // reference to one of them. When the vector grows, only the handles move and not the
    // attachments, so references from earlier calls stay valid.
    static std::vector<AgentAttachmentRef> kept;
    kept.push_back(converted.value());
    // The pointer form of dynamic_cast gives null on a wrong type, where the reference form would
    // throw.
    const auto *typed = dynamic_cast<const A *>(kept.back().get());
    if (!typed) {
        ADD_FAILURE() << "another attachment type";
        return none;
    }
    return *typed;
}

TEST(AttachmentConversion, HitsBecomeTheirAttachments)
{
    const ValueMap tag {{"id", Value("sick-days")}, {"tagTypeCode", Value("sick")}};

    // Sleep durations are seconds: a 7-hour night is 420 minutes and ends 7 hours later.
    const auto &night = attachment<SleepDataAttachment>(sleepHit("n1"));
    EXPECT_EQ(night.id(), "n1");
    EXPECT_EQ(night.sleepStart, DateTime::local(2024, 3, 16));
    EXPECT_EQ(night.sleepEnd, DateTime::local(2024, 3, 16, 7));
    EXPECT_EQ(night.totalSleepMinutes, 420);
    EXPECT_EQ(night.sleepQuality, "85/100");
    EXPECT_EQ(night.sleepScore, 85);
    EXPECT_EQ(night.integration, "oura");
    // Without tags the JSON has no such key at all, rather than an empty list.
    EXPECT_FALSE(night.toJson().contains(QStringLiteral("tags")));
    // 59 seconds is less than a whole minute, and for sleep that leaves the minutes unset; a
    // training session of 59 seconds has 0 minutes instead. A score of 0 is still written out, as
    // "0/100".
    const auto &shortNight = attachment<SleepDataAttachment>(
        sleepHit("n2", DateTime::local(2024, 3, 16), 59, 0, {tag}));
    EXPECT_FALSE(shortNight.totalSleepMinutes);
    EXPECT_EQ(shortNight.sleepQuality, "0/100");
    ASSERT_TRUE(shortNight.tags);
    EXPECT_EQ(shortNight.tags->size(), 1);

    // Zero means "not recorded" for both inputs, but a short duration does not. Whole minutes are
    // cut off, not rounded: 3659 / 60 is 60.98 and gives 60. The distance passes through
    // unchanged.
    struct TrainingCase
    {
        int64_t seconds;
        double distance;
        std::optional<int64_t> minutes;
        std::optional<double> metres;
    } trainings[] = {
        {59, 0.0, 0, std::nullopt}, // under a minute is 0 minutes; no distance
        {0, 5000.0, std::nullopt, 5000.0}, // no stored duration: none
        {3659, 10000.5, 60, 10000.5},
    };
    for (const TrainingCase &c : trainings) {
        SCOPED_TRACE(c.seconds);
        const auto &session
            = attachment<TrainingSessionAttachment>(trainingHit("s1", c.seconds, c.distance));
        EXPECT_EQ(session.id(), "s1");
        EXPECT_EQ(session.sportType, "running");
        EXPECT_EQ(session.startTime, DateTime::local(2024, 3, 15, 8));
        // The end stays unset even when start and duration are both known.
        EXPECT_FALSE(session.endTime);
        EXPECT_EQ(session.durationMinutes, c.minutes);
        EXPECT_EQ(session.distance, c.metres);
        EXPECT_EQ(session.integration, "garmin");
        EXPECT_FALSE(session.toJson().contains(QStringLiteral("tags")));
    }

    const auto &emptyDay
        = attachment<DailyActivityAttachment>(std::make_shared<ActivitySearchResult>("oa1",
            QString(), ActivityData {DateTime::local(2024, 3, 16), 0, 0, QStringLiteral("oura")}));
    // The id is built from the date and not from the hit's own "oa1".
    EXPECT_EQ(emptyDay.id(), "daily_activity_2024-03-16");
    // Zero steps and zero calories become unset values, so an empty day does not read as a
    // measured zero.
    EXPECT_FALSE(emptyDay.steps);
    EXPECT_FALSE(emptyDay.caloriesBurned);
    EXPECT_FALSE(emptyDay.activeMinutes);
    EXPECT_EQ(emptyDay.integration, "oura");
    // ActivityData takes calories before steps. The differing values 2100 and 8000 would expose a
    // swap in the conversion.
    const auto &day = attachment<DailyActivityAttachment>(std::make_shared<ActivitySearchResult>(
        "1234", QString(), ActivityData {DateTime::local(2024, 3, 15), 2100, 8000, "polar"}));
    EXPECT_EQ(day.steps, 8000);
    EXPECT_EQ(day.caloriesBurned, 2100);

    const auto &widget = attachment<WidgetAttachment>(widgetHit("w1"));
    EXPECT_EQ(widget.id(), "w1");
    EXPECT_EQ(widget.widgetName, "Weekly plan");
    EXPECT_EQ(widget.widgetType, "note");
    // Must come before the dereference below, since reading an empty optional is undefined.
    ASSERT_TRUE(widget.widgetConfig);
    EXPECT_EQ((*widget.widgetConfig)["id"].toString(), "w1");

    const auto &workout = attachment<TrainingSessionTemplateAttachment>(
        templateHit("t1", DateTime::local(2024, 1, 1)));
    EXPECT_EQ(workout.id(), "t1");
    EXPECT_EQ(workout.templateName, "Hill intervals");
    // Passes only if all three are unset: the hit has a preview text, "run • 3 steps", but nothing
    // is parsed out of it.
    EXPECT_FALSE(workout.workoutType || workout.phaseCount || workout.description);

    // Runs once with a workout type and once without, as a missing type must stay unset and not
    // turn into an empty string.
    for (const std::optional<QString> &type :
        {std::optional<QString>("run"), std::optional<QString>()}) {
        const auto &planned = attachment<PlannedTrainingSessionAttachment>(
            std::make_shared<PlannedSessionSearchResult>("p1", QStringLiteral("Scheduled Session"),
                QStringLiteral("2024-03-15"),
                PlannedSessionData {DateTime::local(2024, 3, 15, 10), type}));
        EXPECT_EQ(planned.id(), "p1");
        EXPECT_EQ(planned.sessionName, "Scheduled Session");
        EXPECT_EQ(planned.scheduledDate, DateTime::local(2024, 3, 15, 10));
        EXPECT_EQ(planned.workoutType, type);
        EXPECT_FALSE(planned.templateId || planned.status || planned.estimatedDurationMinutes);
    }
}

TEST(AttachmentConversion, ListsKeepTheirOrderAndUnknownKindsFail)
{
    // An empty list is a success with nothing in it, not an error.
    auto none = searchResultsToAttachments({});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.value().empty());

    auto two = searchResultsToAttachments({widgetHit("w1"), sleepHit("n1")});
    ASSERT_TRUE(two);
    ASSERT_EQ(two.value().size(), 2u);
    EXPECT_EQ(two.value()[0]->type(), AgentAttachmentType::widget);
    EXPECT_EQ(two.value()[1]->type(), AgentAttachmentType::sleepData);

    // One hit of an unknown kind fails the whole conversion, although the widget before it could
    // be converted; the caller gets no partial list.
    auto foreign = searchResultsToAttachments({widgetHit("w1"), std::make_shared<ForeignHit>()});
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error().message, "Unknown search result type: ForeignHit");
    EXPECT_TRUE(foreign.error().is(FailureKind::invalidArgument));
}

class SearchControllerTest : public TagStoreTest
{
protected:
    void SetUp() override
    {
        TagStoreTest::SetUp();
        addSession("s1", DateTime::local(2024, 3, 15, 8));
        addSession("s2", DateTime::local(2024, 3, 10, 18), "cycling");
        addSession("s3", DateTime::local(2024, 2, 1, 7), "swimming");
    }
    // Runs before the fixture and its database are destroyed, so background searches are drained
    // while what they use still exists.
    void TearDown() override { BackgroundWork::instance().drain(); }

    // Plain ids are enough here, because this fixture seeds sessions only.
    static QStringList ids(const QList<ValueMap> &maps)
    {
        QStringList out;
        for (const ValueMap &m : maps)
            out << m["id"].toString();
        return out;
    }
};

TEST_F(SearchControllerTest, ResultsChangeOnCompletionAndStayOnFailure)
{
    SearchController controller(db);
    EXPECT_TRUE(controller.results().isEmpty());
    // Counting the signals shows more than the final results do: a failed search must not announce
    // a change, even one that leaves the list as it was.
    int changes = 0;
    QStringList failures;
    QObject::connect(&controller, &SearchController::resultsChanged, [&] { ++changes; });
    QObject::connect(&controller, &SearchController::searchFailed,
        [&](const QString &message) { failures << message; });

    std::optional<VoidResult> done;
    controller.search(QStringLiteral("s"), [&](const VoidResult &r) { done = r; });
    EXPECT_TRUE(controller.results().isEmpty()); // not from inside the call
    // Has to succeed before *done is read, as the optional stays empty until the callback has run.
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    EXPECT_EQ(ids(controller.results()), (QStringList {"s1", "s2", "s3"}));
    EXPECT_EQ(changes, 1);

    // Takes away a table the search reads, so the next search fails in the database and not on its
    // input.
    ASSERT_TRUE(db->execute(QStringLiteral("ALTER TABLE training_sessions RENAME TO gone")));
    // Without the reset the next wait would end at once on the first search's outcome.
    done.reset();
    controller.search(QStringLiteral("cycling"), [&](const VoidResult &r) { done = r; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(*done);
    EXPECT_EQ(failures.size(), 1);
    // The earlier hits stay in place after the failure: neither an empty list nor a match for
    // "cycling", which would be s2 alone.
    EXPECT_EQ(ids(controller.results()), (QStringList {"s1", "s2", "s3"}));
    EXPECT_EQ(changes, 1);
}

TEST_F(SearchControllerTest, TheNewestSearchWins)
{
    SearchController controller(db);
    bool olderReported = false;
    std::optional<VoidResult> newer;
    // The second search follows with no event processing in between, so it replaces the first
    // before that one can report. The replaced search's callback is then not called at all,
    // neither with success nor with an error.
    controller.search(QStringLiteral("cycling"), [&](const VoidResult &) { olderReported = true; });
    controller.search(QStringLiteral("swimming"), [&](const VoidResult &r) { newer = r; });
    ASSERT_TRUE(waitUntil([&] { return newer.has_value(); }));
    // Lets the older search finish, then delivers whatever it may have queued for this thread.
    // Without these two steps olderReported could be false merely because the late answer had not
    // arrived yet.
    BackgroundWork::instance().drain();
    QCoreApplication::processEvents();
    EXPECT_EQ(ids(controller.results()), (QStringList {"s3"}));
    EXPECT_FALSE(olderReported);

    // Without a database every search fails and nothing changes.
    SearchController detached(nullptr);
    std::optional<VoidResult> failed;
    // The failure still comes through the callback, so a caller waiting for an answer is not left
    // hanging.
    detached.search(QStringLiteral("s"), [&](const VoidResult &r) { failed = r; });
    ASSERT_TRUE(waitUntil([&] { return failed.has_value(); }));
    EXPECT_FALSE(*failed);
    EXPECT_TRUE(detached.results().isEmpty());
}

} // namespace
} // namespace velmora::test
