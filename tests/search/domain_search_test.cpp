/*
 * Runs domain searches against a database and settings folder filled with a small fixed data set,
 * and compares the ids, order, previews and log lines that come back. The fixture writes sessions,
 * nights, activity days, tags, dashboards, templates and planned sessions before the test body
 * runs. The tests then search through find(), which expects success and hands back one domain's
 * hits, or through tryFind(), which keeps the whole result so that failures can be examined.
 * Expected lists depend on the exact dates and ids written in SetUp, so a row added there can
 * change the outcome of many tests.
 */
#include "dashboards/dashboard_test_support.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"
#include "features/search/queries/domain_search_query.h"
#include "support/recording_logger.h"
#include "tags/tag_store_fixture.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace velmora::test {
namespace {

using domain_search::ActivityData;
using domain_search::ActivitySearchResult;
using domain_search::domainName;
using domain_search::DomainSearchStores;
using domain_search::PlannedSessionSearchResult;
using domain_search::SearchDomain;
using domain_search::SearchOptions;
using domain_search::SearchResultList;
using domain_search::SearchResultRef;
using domain_search::SearchResultSet;
using domain_search::SleepData;
using domain_search::SleepSearchResult;
using domain_search::SortOrder;
using domain_search::TrainingData;
using domain_search::TrainingSearchResult;
using domain_search::VelmoraSearchQuery;
using domain_search::WidgetSearchResult;

// Leaving the domains as nullopt asks for all six domains, and leaving the limit as nullopt sets
// no cap. In calls such as domainOptions({{SearchDomain::sleep}}) the outer braces build the
// optional and the inner ones the set.
SearchOptions domainOptions(std::optional<std::set<SearchDomain>> domains, bool includeTags = false,
    std::optional<int> limit = std::nullopt, int offset = 0)
{
    return SearchOptions {std::move(domains), includeTags, SortOrder::descending, limit, offset};
}

// Keeps the order of the hits, so comparing two id lists checks the sorting as well as the
// matching.
QStringList idsOf(const SearchResultList &hits)
{
    QStringList out;
    for (const SearchResultRef &hit : hits)
        out << hit->id;
    return out;
}

// The reference points into the object held by the hit, so the result list must stay alive as long
// as the reference is used. That is why the tests store the list in a local before calling this.
template<typename Kind> const Kind &as(const SearchResultRef &hit)
{
    // The pointer form of dynamic_cast yields null for another kind, which lets the exception
    // below name the hit that was found instead of raising a bare bad_cast.
    const auto *kind = dynamic_cast<const Kind *>(hit.get());
    if (!kind)
        throw std::runtime_error("hit of another kind: " + hit->toString().toStdString());
    return *kind;
}

// The steps are given as a count because the preview shows just their number: 3 leads to "3 steps"
// for t1.
TrainingSessionTemplate workoutTemplate(const QString &id, const QString &title, WorkoutType type,
    const DateTime &created, std::optional<QString> description = {}, int steps = 0)
{
    TrainingSessionTemplate t;
    t.id = id;
    t.title = title;
    t.workoutType = type;
    t.createdDate = created;
    t.description = std::move(description);
    // Fills the structure with default-made entries. The count must not be negative, since the
    // cast to size_t would turn it into a huge size.
    t.structure.resize(size_t(steps));
    return t;
}

// The status is left at its default, and the search for "scheduled" relies on that default to find
// both planned sessions.
PlannedTrainingSession plannedSession(const QString &id, const QString &templateId,
    const DateTime &scheduled, std::optional<QString> notes = {})
{
    PlannedTrainingSession s;
    s.id = id;
    s.templateId = templateId;
    s.scheduledDate = scheduled;
    // The creation date is the same for each planned session, so the newest-first order seen in
    // the tests has to come from the scheduled date.
    s.createdDate = DateTime::local(2024, 1, 1);
    s.notes = std::move(notes);
    return s;
}

// The two stores with sessions, nights, activity days and tags, and the dashboards, templates
// and planned sessions in a temporary settings folder, as the program keeps them.
class DomainSearchTest : public TagStoreTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first because the rest of this method works with its db and
        // path().
        TagStoreTest::SetUp();
        settings = path(QStringLiteral("settings"));
        // The folder has to exist before the three repositories are pointed at it and asked to
        // save.
        QDir().mkpath(settings);
        stores = DomainSearchStores {std::make_shared<NativeDashboardRepository>(settings),
            std::make_shared<FileTrainingSessionTemplateRepository>(settings),
            std::make_shared<FilePlannedTrainingSessionRepository>(settings)};

        // The first tag type is given a separate display text, "Sick", beside the lower-case
        // "sick"; the tag test searches for both spellings.
        addType(tagType("sick", "sick", QStringLiteral("Sick")));
        addType(tagType("race", "race"));
        addSession("s1", DateTime::local(2024, 3, 15, 8));
        // The duration is one second short of 61 minutes, so the "60 min" expected in the preview
        // shows that minutes are cut down, not rounded: 3659 / 60 is 60.98.
        ASSERT_TRUE(
            db->execute(QStringLiteral("UPDATE training_sessions SET total_distance = "
                                       "10000.0, duration_seconds = 3659 WHERE id = 's1'")));
        addSession("s2", DateTime::local(2024, 3, 10, 18), "cycling");
        addSession("s3", DateTime::local(2024, 2, 1, 7), "swimming");
        addSession("s4", DateTime::local(2024, 3, 20, 6));
        // The period covers March 15 and 16. It takes in s1, the first Polar night, os1, oa1 and
        // the Polar day 1234, and leaves out s2 on March 10 and s4 on March 20.
        addTag(dayTag("sick-days", "sick", QDate(2024, 3, 15), QDate(2024, 3, 16)));
        // The tag lies on January 31 while s3 starts on February 1, so s3 can be reached through
        // the stored session id but not through the date.
        addTag(dayTag(
            "race-tag", "race", QDate(2024, 1, 31), QDate(2024, 1, 31), QStringLiteral("s3")));
        polarNight("2024-03-16", "dev1", 18000, 3600, 3600, 80);
        polarNight("2024-01-05", "dev2", 3000, 0, 0, 40);
        // The bedtime falls on the evening before the night's day. This gap lets the tests tell
        // whether a search or a timestamp uses the day or the bedtime.
        ouraNight("os1", "long_sleep", "2024-03-15", DateTime::local(2024, 3, 14, 23), 27000);
        ouraNight("os2", "rest", "2024-02-10", DateTime::local(2024, 2, 10, 14), 1800);
        row(VelmoraDatabase::ouraActivitySummary(),
            {{"id", Value("oa1")}, {"day", Value(DateTime::local(2024, 3, 16))},
                {"steps", Value(9000)}, {"total_calories", Value(2500)}});
        row(VelmoraDatabase::ouraActivitySummary(),
            {{"id", Value("oa2")}, {"day", Value(DateTime::local(2024, 2, 2))}});
        // Polar days have numeric ids and Oura days text ids, so a search text with letters such
        // as "oa" cannot match a Polar day.
        polarDay(1234, DateTime::local(2024, 3, 15), 2100, 8000);
        polarDay(999, DateTime::local(2024, 1, 1), 0, 0);

        ASSERT_TRUE(stores.dashboards->saveSingleDashboard(Dashboard(QStringLiteral("Alpha"),
            QStringLiteral("11111111-1111-4111-8111-111111111111"), DashboardLayoutType::grid,
            {noteWidget("w1", {}, QStringLiteral("Weekly plan")),
                noteWidget("w2", {}, QStringLiteral("Race notes"))})));
        // The fixed dashboard id is also the name of the JSON file that the unreadable-file test
        // overwrites, so the two must be changed together. Beta holds just w3, which makes its
        // loss easy to tell from the loss of Alpha.
        ASSERT_TRUE(stores.dashboards->saveSingleDashboard(Dashboard(QStringLiteral("Beta"),
            QStringLiteral("22222222-2222-4222-8222-222222222222"), DashboardLayoutType::grid,
            {noteWidget("w3", {}, QStringLiteral("Sleep diary"))})));
        ASSERT_TRUE(stores.templates->saveTemplate(workoutTemplate("t1", "Hill intervals",
            WorkoutType::run, DateTime::local(2024, 1, 10), QStringLiteral("Six uphill"), 3)));
        ASSERT_TRUE(stores.templates->saveTemplate(
            workoutTemplate("t2", "Easy spin", WorkoutType::bike, DateTime::local(2024, 2, 10))));
        // The notes contain "Hill" and "ridge", while template t1 contains "Hill" and "uphill".
        // "ridge" therefore finds p1 by its notes alone.
        ASSERT_TRUE(stores.plannedSessions->savePlannedSession(plannedSession("p1", "t1",
            DateTime::local(2024, 3, 15, 10), QStringLiteral("Hill repeats on the ridge"))));
        ASSERT_TRUE(stores.plannedSessions->savePlannedSession(
            plannedSession("p2", "t2", DateTime::local(2024, 4, 2, 18))));
    }
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves just this helper.
    // The test is marked as failed, but the caller goes on with its next line.
    void row(const TableDescriptor &table, const ValueMap &values)
    {
        auto done = insertFilled(*db, table, values);
        ASSERT_TRUE(done) << done.error().message.toStdString();
    }
    // The three sleep stages are given in seconds and stored apart; the search adds them up. The
    // first night in SetUp gives 18000 + 3600 + 3600 = 25200.
    void polarNight(
        const QString &date, const QString &device, int light, int deep, int rem, int score)
    {
        row(VelmoraDatabase::polarSleeps(),
            {{"date", Value(date)}, {"device_id", Value(device)}, {"light_sleep", Value(light)},
                {"deep_sleep", Value(deep)}, {"rem_sleep", Value(rem)},
                {"sleep_score", Value(score)}});
    }
    // The day is passed as text and the bedtime as a DateTime. Being text, the day column can also
    // hold a value that is no date, which the failure test makes use of.
    void ouraNight(const QString &id, const QString &type, const QString &day,
        const DateTime &bedtime, int seconds)
    {
        row(VelmoraDatabase::ouraSleeps(),
            {{"id", Value(id)}, {"type", Value(type)}, {"day", Value(day)},
                {"bedtime_start", Value(bedtime)}, {"total_sleep_duration", Value(seconds)}});
    }
    void polarDay(int id, const DateTime &date, int calories, int steps)
    {
        row(VelmoraDatabase::polarActivitySummary(),
            {{"id", Value(id)}, {"date", Value(date)}, {"calories", Value(calories)},
                {"active_steps", Value(steps)}});
    }
    // Uses the fixture's log, so a test can read what the search wrote. Call this instead of
    // find() when the search is expected to fail or when several domains are wanted.
    Result<SearchResultSet> tryFind(const SearchOptions &options, std::optional<QString> text)
    {
        return VelmoraSearchQuery::search(*db, stores, options, text, log);
    }
    // Returns a value, so it cannot use the ASSERT macros. It reports a failure with EXPECT and
    // returns an empty list, since there is no result set to read from.
    SearchResultList find(SearchDomain domain, std::optional<QString> text,
        bool includeTags = false, std::optional<int> limit = std::nullopt, int offset = 0)
    {
        auto found = tryFind(domainOptions({{domain}}, includeTags, limit, offset), text);
        EXPECT_TRUE(found) << (found ? std::string() : found.error().message.toStdString());
        if (!found)
            return {};
        // The set must hold exactly the requested domain, even when nothing matched: a search
        // without hits still has an entry, with an empty list.
        EXPECT_EQ(found.value().resultsByDomain().size(), 1u);
        return found.value().getResultsForDomain(domain);
    }

    QString settings;
    DomainSearchStores stores;
    // Collects lines over the whole test, so tests that count errors after more than one search
    // clear it in between.
    RecordingLogger log;
};

// Each row is one search with tags off. Upper-case texts such as "NOTE", "REST" and "T2" show that
// case is ignored, and the short date forms show that a day can be found as 15.3.2024 as well as
// 2024-03-15.
TEST_F(DomainSearchTest, EachDomainMatchesItsOwnTermsInItsOrder)
{
    struct Case
    {
        SearchDomain domain;
        // The text is optional to fit find(), but each row must set it, because the trace message
        // below dereferences it.
        std::optional<QString> text;
        QStringList ids;
    } cases[] = {
        {SearchDomain::training, QStringLiteral("run"), {"s4", "s1"}},
        {SearchDomain::training, QStringLiteral("s3"), {"s3"}},
        {SearchDomain::training, QStringLiteral("2024-03"), {}}, // not by its day
        // Polar by date or device, Oura by id, type or day; merged newest first.
        {SearchDomain::sleep, QStringLiteral("2024-03"), {"2024-03-16", "os1"}},
        {SearchDomain::sleep, QStringLiteral("dev2"), {"2024-01-05"}},
        {SearchDomain::sleep, QStringLiteral("15.3.2024"), {"os1"}},
        {SearchDomain::sleep, QStringLiteral("REST"), {"os2"}},
        // Oura by id; Polar only by its decimal id.
        {SearchDomain::activity, QStringLiteral("oa"), {"oa1", "oa2"}},
        {SearchDomain::activity, QStringLiteral("23"), {"1234"}},
        {SearchDomain::activity, QStringLiteral("2024-03"), {}},
        // Widgets by title or view name, in dashboard order.
        {SearchDomain::widget, QStringLiteral("NOTE"), {"w1", "w2", "w3"}},
        {SearchDomain::widget, QStringLiteral("race"), {"w2"}},
        // Templates by title, description or workout type; newest first.
        {SearchDomain::template_, QStringLiteral("uphill"), {"t1"}},
        {SearchDomain::template_, QStringLiteral("bike"), {"t2"}},
        {SearchDomain::template_, QStringLiteral("i"), {"t2", "t1"}},
        // Planned sessions by id, template id, notes, status or a date form; newest first.
        {SearchDomain::plannedSession, QStringLiteral("scheduled"), {"p2", "p1"}},
        {SearchDomain::plannedSession, QStringLiteral("T2"), {"p2"}},
        {SearchDomain::plannedSession, QStringLiteral("ridge"), {"p1"}},
        {SearchDomain::plannedSession, QStringLiteral("2024-03"), {"p1"}},
        {SearchDomain::plannedSession, QStringLiteral("15.3.2024"), {"p1"}},
        {SearchDomain::plannedSession, QStringLiteral("2.4.2024"), {"p2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(domainName(c.domain).toStdString() + " " + c.text->toStdString());
        EXPECT_EQ(idsOf(find(c.domain, c.text)), c.ids);
    }
    // Neither a match nor an empty result may write to the log, and the table contains both.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DomainSearchTest, HitsCarryTheirPreviewsAndFacts)
{
    const auto training = find(SearchDomain::training, QStringLiteral("s1"));
    ASSERT_EQ(training.size(), 1u);
    EXPECT_EQ(training[0]->displayName, "running");
    // The preview joins start time, distance and whole minutes, and the distance stays in metres
    // with one decimal.
    EXPECT_EQ(training[0]->previewText, "2024-03-15 08:00 \u2022 10000.0m \u2022 60 min");
    const TrainingData &session = as<TrainingSearchResult>(training[0]).data;
    EXPECT_EQ(session.durationSeconds, 3659);
    EXPECT_DOUBLE_EQ(session.distance, 10000.0);
    EXPECT_EQ(session.integration, "garmin");
    EXPECT_EQ(training[0]->timestamp, DateTime::local(2024, 3, 15, 8));

    const auto nights = find(SearchDomain::sleep, QStringLiteral("2024-03"));
    // Stops the test here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(nights.size(), 2u);
    // The Polar stages are seconds: 25,200 of them are 420 minutes.
    EXPECT_EQ(nights[0]->displayName, "Sleep");
    EXPECT_EQ(nights[0]->previewText, "420 min");
    const SleepData &polar = as<SleepSearchResult>(nights[0]).data;
    EXPECT_EQ(polar.type, "long_sleep");
    EXPECT_EQ(polar.duration, 25200);
    EXPECT_EQ(polar.score, 80);
    EXPECT_EQ(polar.integration, "polar");
    EXPECT_EQ(polar.date, DateTime::local(2024, 3, 16));
    // An Oura night is shown in hours, 27000 / 3600 = 7.5, while the Polar night above is shown in
    // minutes.
    EXPECT_EQ(nights[1]->previewText, "7.5 h");
    const SleepData &oura = as<SleepSearchResult>(nights[1]).data;
    EXPECT_EQ(oura.duration, 27000);
    EXPECT_EQ(oura.score, 0); // none stored
    EXPECT_EQ(oura.integration, "oura");
    // The timestamp is midnight of the night's day, not the bedtime of March 14 at 23:00. Sorting
    // by bedtime would mix Oura nights wrongly with Polar ones, which are dated by day.
    EXPECT_EQ(nights[1]->timestamp, DateTime::local(2024, 3, 15));

    // With a limit of 2 the hits come from both activity tables, oa1 of March 16 before 1234 of
    // March 15. The limit therefore has to count after the merge, not per table.
    const auto days = find(SearchDomain::activity, std::nullopt, false, 2);
    ASSERT_EQ(idsOf(days), (QStringList {"oa1", "1234"}));
    EXPECT_EQ(days[0]->previewText, "9000 steps \u2022 2500 kcal");
    EXPECT_EQ(days[1]->previewText, "8000 steps \u2022 2100 kcal");
    EXPECT_EQ(as<ActivitySearchResult>(days[1]).data.integration, "polar");
    EXPECT_EQ(as<ActivitySearchResult>(days[1]).data.date, DateTime::local(2024, 3, 15));

    const auto widgets = find(SearchDomain::widget, QStringLiteral("diary"));
    ASSERT_EQ(widgets.size(), 1u);
    EXPECT_EQ(widgets[0]->displayName, "Sleep diary");
    EXPECT_EQ(widgets[0]->previewText, "Type: note");
    // Widgets carry no date, which is what puts them at the end of the merged list in
    // allResults().
    EXPECT_FALSE(widgets[0]->timestamp);
    EXPECT_EQ(as<WidgetSearchResult>(widgets[0]).data.viewName, "note");
    EXPECT_EQ(as<WidgetSearchResult>(widgets[0]).data.config["id"].toString(), "w3");

    const auto templates = find(SearchDomain::template_, QStringLiteral("hill"));
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0]->displayName, "Hill intervals");
    EXPECT_EQ(templates[0]->previewText, "run \u2022 3 steps");
    EXPECT_EQ(templates[0]->timestamp, DateTime::local(2024, 1, 10));

    const auto planned = find(SearchDomain::plannedSession, QStringLiteral("p1"));
    ASSERT_EQ(planned.size(), 1u);
    // The title and the workout type come from template t1, looked up through the planned
    // session's template id; the date comes from the planned session itself.
    EXPECT_EQ(planned[0]->displayName, "Hill intervals");
    EXPECT_EQ(planned[0]->previewText, "2024-03-15 \u2022 run");
    EXPECT_EQ(as<PlannedSessionSearchResult>(planned[0]).data.workoutType, "run");
    EXPECT_EQ(planned[0]->timestamp, DateTime::local(2024, 3, 15, 10));
    // s1 and both nights lie within the "sick" period, yet they carry no tags, because these
    // searches ran with tags off.
    for (const auto &list : {training, nights, days, widgets, templates, planned})
        for (const SearchResultRef &hit : list)
            EXPECT_TRUE(hit->tags.isEmpty());
}

// The "sick" texts match none of these sessions, nights or days by their own fields, as the last
// row shows. The hits in the other rows therefore come from the tags alone.
TEST_F(DomainSearchTest, TagsWidenTheRelationalDomainsToTheirSessionsAndDays)
{
    struct Case
    {
        const char *text;
        bool includeTags;
        QStringList training, sleep, activity;
    } cases[] = {
        // The tag's period holds s1's start; its days hold both nights (the Oura one by its
        // day, although its bedtime is the evening before) and the Oura activity day. The Polar
        // day in range stays out: its id does not contain the text.
        {"sick", true, {"s1"}, {"2024-03-16", "os1"}, {"oa1"}},
        {"Sick", true, {"s1"}, {"2024-03-16", "os1"}, {"oa1"}},
        // Linked to s3 although the tag lies on another day.
        {"race", true, {"s3"}, {}, {}},
        {"sick", false, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.includeTags ? " with tags" : ""));
        auto found = tryFind(domainOptions(std::nullopt, c.includeTags), QString::fromUtf8(c.text));
        ASSERT_TRUE(found);
        EXPECT_EQ(idsOf(found.value().getResultsForDomain(SearchDomain::training)), c.training);
        EXPECT_EQ(idsOf(found.value().getResultsForDomain(SearchDomain::sleep)), c.sleep);
        EXPECT_EQ(idsOf(found.value().getResultsForDomain(SearchDomain::activity)), c.activity);
    }
}

TEST_F(DomainSearchTest, WithoutTextEveryDomainListsItsNewestUpToTheLimit)
{
    // The limit counts for each domain separately, so six domains with a limit of 2 can return up
    // to twelve hits.
    auto found = tryFind(domainOptions(std::nullopt, true, 2), std::nullopt);
    ASSERT_TRUE(found);
    const SearchResultSet &set = found.value();
    ASSERT_EQ(set.resultsByDomain().size(), 6u);
    QStringList order;
    // Walks the domains as the set hands them out, so their order is checked along with their
    // presence.
    for (const auto &[domain, hits] : set.resultsByDomain())
        order << domainName(domain);
    EXPECT_EQ(order,
        (QStringList {"training", "sleep", "activity", "widget", "template", "plannedSession"}));
    EXPECT_EQ(idsOf(set.getResultsForDomain(SearchDomain::training)), (QStringList {"s4", "s1"}));
    EXPECT_EQ(
        idsOf(set.getResultsForDomain(SearchDomain::sleep)), (QStringList {"2024-03-16", "os1"}));
    EXPECT_EQ(
        idsOf(set.getResultsForDomain(SearchDomain::activity)), (QStringList {"oa1", "1234"}));
    // Without dates there is no newest widget, so the limit keeps the first two in dashboard order
    // and drops w3.
    EXPECT_EQ(idsOf(set.getResultsForDomain(SearchDomain::widget)), (QStringList {"w1", "w2"}));
    EXPECT_EQ(idsOf(set.getResultsForDomain(SearchDomain::template_)), (QStringList {"t2", "t1"}));
    EXPECT_EQ(
        idsOf(set.getResultsForDomain(SearchDomain::plannedSession)), (QStringList {"p2", "p1"}));
    // The mention list: widgets undated, so last.
    const QStringList all = idsOf(set.allResults());
    EXPECT_EQ(all.mid(all.size() - 2), (QStringList {"w1", "w2"}));
}

TEST_F(DomainSearchTest, PickerPagesAndMentionListsAsTheChatAsksForThem)
{
    // The picker: one domain, no tags, 50 at a time from the hits it shows.
    EXPECT_EQ(idsOf(find(SearchDomain::training, std::nullopt, false, 50, 0)),
        (QStringList {"s4", "s1", "s2", "s3"}));
    // The offset counts hits already shown: skipping s4, s1 and s2 leaves s3, and a short last
    // page is no error.
    EXPECT_EQ(
        idsOf(find(SearchDomain::training, std::nullopt, false, 50, 3)), (QStringList {"s3"}));
    EXPECT_EQ(idsOf(find(SearchDomain::plannedSession, std::nullopt, false, 50, 1)),
        (QStringList {"p1"}));
    EXPECT_EQ(idsOf(find(SearchDomain::widget, std::nullopt, false, 50, 2)), (QStringList {"w3"}));
    // The mention list: one domain, tags on, 8 at most.
    EXPECT_EQ(idsOf(find(SearchDomain::sleep, QStringLiteral("sick"), true, 8, 0)),
        (QStringList {"2024-03-16", "os1"}));
    EXPECT_EQ(idsOf(find(SearchDomain::training, QStringLiteral("r"), true, 8, 0)),
        (QStringList {"s4", "s1", "s3"})); // "running", and "race" brings s3
}

// Two tables are merged into one dated list, so an offset must count in the merged order. Applying
// it to each table by itself would skip or repeat nights at the page borders.
TEST_F(DomainSearchTest, MergedNightsPageAsOneList)
{
    ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM polar_sleeps")));
    ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM oura_sleeps")));
    // 100 Polar and 100 Oura nights, 50 of them on the same days.
    const QDate first(2023, 1, 1);
    // Polar covers days 0 to 99 and Oura days 50 to 149, so both have a night on days 50 to 99.
    // The Oura ids are padded to three digits, o000 to o099, and each bedtime is the same, which
    // leaves the day as the sort key.
    for (int d = 0; d < 100; ++d) {
        polarNight(first.addDays(d).toString(Qt::ISODate), "dev", 100, 0, 0, 50);
        ouraNight(QStringLiteral("o%1").arg(d, 3, 10, QChar(u'0')), "long_sleep",
            first.addDays(d + 50).toString(Qt::ISODate), DateTime::local(2023, 1, 1), 100);
    }
    const SearchResultList whole = find(SearchDomain::sleep, std::nullopt);
    ASSERT_EQ(whole.size(), 200u);
    SearchResultList paged;
    // Runs one page past the end: offsets 0 to 150 give 50 hits each, and offset 200 gives an
    // empty page.
    for (int offset = 0; offset < 250; offset += 50) {
        const auto page = find(SearchDomain::sleep, std::nullopt, false, 50, offset);
        EXPECT_EQ(page.size(), offset < 200 ? 50u : 0u) << offset;
        paged.insert(paged.end(), page.begin(), page.end());
    }
    // Nights on the same day need a fixed order between them as well. If ties fell differently
    // from one search to the next, the joined pages would differ from the unpaged list.
    EXPECT_EQ(idsOf(paged), idsOf(whole));
    const QStringList ids = idsOf(paged);
    // The set drops duplicates, so a size of 200 proves that no night was returned twice and, with
    // 200 stored, that none was missed.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 200);
    // Compares with "not newer" instead of "older", since two nights of the same day have equal
    // timestamps.
    for (size_t i = 1; i < paged.size(); ++i)
        EXPECT_FALSE(*paged[i]->timestamp > *paged[i - 1]->timestamp) << i;
}

// Twelve Polar days match "12", scattered among others that do not. Cutting the page before
// testing the text would give short pages although more matches follow.
TEST_F(DomainSearchTest, PolarActivityTextIsTestedBeforeThePageIsCut)
{
    for (int i = 0; i < 30; ++i)
        polarDay(100 + i, DateTime::local(2023, 6, 1).addDays(i), 1, 1);
    // 112 and 120 to 129 hold "12", as does 1234; newest (highest date) first.
    QStringList all;
    for (int offset = 0; offset < 20; offset += 5) {
        const auto page = find(SearchDomain::activity, QStringLiteral("12"), false, 5, offset);
        all << idsOf(page);
        // Twelve matches in pages of five give 5, 5, 2 and then 0.
        EXPECT_EQ(page.size(), offset < 10 ? 5u : offset < 15 ? 2u : 0u) << offset;
    }
    EXPECT_EQ(all,
        (QStringList {
            "1234", "129", "128", "127", "126", "125", "124", "123", "122", "121", "120", "112"}));
}

TEST_F(DomainSearchTest, PlannedSessionWithoutItsTemplateIsAScheduledSession)
{
    // Planned session p2 still names t2 after the template is gone, so the lookup during the
    // search comes back without one.
    ASSERT_TRUE(stores.templates->deleteTemplate(QStringLiteral("t2")));
    const auto planned = find(SearchDomain::plannedSession, QStringLiteral("p2"));
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0]->displayName, "Scheduled Session");
    // The workout type drops out together with its separator, leaving the date alone.
    EXPECT_EQ(planned[0]->previewText, "2024-04-02");
    EXPECT_FALSE(as<PlannedSessionSearchResult>(planned[0]).data.workoutType);
}

TEST_F(DomainSearchTest, AMissingStoreEmptiesOnlyItsDomain)
{
    // Each row takes the fixture's stores and replaces one with null. The order of the rows
    // matters, because the end of the test uses cases[1], the row without templates.
    struct Case
    {
        DomainSearchStores stores;
        SearchDomain emptied;
        QString line;
    } cases[] = {
        {{nullptr, stores.templates, stores.plannedSessions}, SearchDomain::widget,
            "Error searching widgets: AbstractDashboardRepository is not registered"},
        {{stores.dashboards, nullptr, stores.plannedSessions}, SearchDomain::template_,
            "Error searching templates: AbstractTrainingSessionTemplateRepository is not "
            "registered"},
        {{stores.dashboards, stores.templates, nullptr}, SearchDomain::plannedSession,
            "Error searching planned sessions: AbstractPlannedTrainingSessionRepository is not "
            "registered"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        log.clear();
        auto found = VelmoraSearchQuery::search(
            *db, c.stores, domainOptions(std::nullopt), std::nullopt, log);
        ASSERT_TRUE(found);
        // Checks both directions: the domain without its store must be empty, and each other
        // domain must still have hits.
        for (const auto &[domain, hits] : found.value().resultsByDomain())
            EXPECT_EQ(hits.empty(), domain == c.emptied) << domainName(domain).toStdString();
        EXPECT_EQ(log.count(Logger::Level::Error, c.line), 1);
    }
    // Without templates the planned sessions stay, untitled.
    const auto planned = VelmoraSearchQuery::search(
        *db, cases[1].stores, domainOptions({{SearchDomain::plannedSession}}), std::nullopt, log);
    ASSERT_TRUE(planned);
    for (const auto &hit : planned.value().getResultsForDomain(SearchDomain::plannedSession))
        EXPECT_EQ(hit->displayName, "Scheduled Session");
}

// Dashboards are stored one per file, so a broken file costs just the widgets of that dashboard.
// Planned sessions share a single file, so there the whole domain becomes empty.
TEST_F(DomainSearchTest, AnUnreadableFileEmptiesOnlyItsOwnDomain)
{
    // The file object goes out of scope at the end of the lambda, which closes it and writes out
    // its buffer before the next search reads the file.
    const auto spoil = [](const QString &file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{ not json");
    };
    spoil(QDir(settings).filePath("dashboards/22222222-2222-4222-8222-222222222222.json"));
    spoil(QDir(settings).filePath(FilePlannedTrainingSessionRepository::kFileName));
    auto found = tryFind(domainOptions(std::nullopt), std::nullopt);
    ASSERT_TRUE(found);
    const SearchResultSet &set = found.value();
    EXPECT_EQ(idsOf(set.getResultsForDomain(SearchDomain::widget)), (QStringList {"w1", "w2"}));
    EXPECT_TRUE(set.getResultsForDomain(SearchDomain::plannedSession).empty());
    EXPECT_EQ(idsOf(set.getResultsForDomain(SearchDomain::template_)), (QStringList {"t2", "t1"}));
    EXPECT_EQ(set.getResultsForDomain(SearchDomain::training).size(), 4u);

    spoil(QDir(settings).filePath(FileTrainingSessionTemplateRepository::kFileName));
    found = tryFind(domainOptions({{SearchDomain::template_, SearchDomain::sleep}}), std::nullopt);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found.value().getResultsForDomain(SearchDomain::template_).empty());
    EXPECT_EQ(found.value().getResultsForDomain(SearchDomain::sleep).size(), 4u);
}

// In contrast to a missing store or a broken settings file, a database error makes the whole
// search fail, including the domains that could have been read. It is logged once, with the same
// message that the caller receives.
TEST_F(DomainSearchTest, FailingStatementsAndUnreadableNightsFailTheSearch)
{
    // An unreadable night date ends the search; a statement on a missing table does too.
    row(VelmoraDatabase::ouraSleeps(),
        {{"id", Value("bad")}, {"type", Value("long_sleep")}, {"day", Value("yesterday")}});
    auto found = tryFind(domainOptions(std::nullopt), std::nullopt);
    ASSERT_FALSE(found);
    EXPECT_TRUE(found.error().message.contains("unreadable date: yesterday"));
    EXPECT_EQ(log.count(Logger::Level::Error,
                  "Error in VelmoraSearchQuery.search: " + found.error().message),
        1);
    // Widened by a tag's days, the day column is read too.
    log.clear();
    found = tryFind(domainOptions({{SearchDomain::sleep}}, true), QStringLiteral("sick"));
    ASSERT_FALSE(found);
    EXPECT_EQ(log.count(Logger::Level::Error), 1);

    // The bad night is removed first, so that the next failure can come from the renamed table
    // alone.
    ASSERT_TRUE(db->execute(QStringLiteral("DELETE FROM oura_sleeps WHERE id = 'bad'")));
    ASSERT_TRUE(db->execute(QStringLiteral("ALTER TABLE training_sessions RENAME TO gone")));
    log.clear();
    found = tryFind(domainOptions(std::nullopt), QStringLiteral("run"));
    ASSERT_FALSE(found);
    EXPECT_TRUE(found.error().message.contains("training_sessions"))
        << found.error().message.toStdString();
    EXPECT_EQ(log.count(Logger::Level::Error,
                  "Error in VelmoraSearchQuery.search: " + found.error().message),
        1);
    // The other domains do not touch that table.
    found = tryFind(domainOptions({{SearchDomain::sleep, SearchDomain::widget}}), std::nullopt);
    EXPECT_TRUE(found);
}

TEST_F(DomainSearchTest, AFailingTagQueryIsLoggedAndTheSearchGoesOnWithoutTags)
{
    ASSERT_TRUE(db->execute(QStringLiteral("ALTER TABLE abstract_tags RENAME TO gone_types")));
    // The text matches no session by itself, so the result is empty once the tags cannot be read.
    // The search must still count as successful.
    auto found = tryFind(domainOptions({{SearchDomain::training}}, true), QStringLiteral("sick"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found.value().getResultsForDomain(SearchDomain::training).empty());
    // Has to hold before the next line reads the first log entry, hence ASSERT and not EXPECT.
    ASSERT_EQ(log.count(Logger::Level::Error), 1);
    EXPECT_TRUE(log.lines()[0].message.startsWith("Error querying tags: "));
}

} // namespace
} // namespace velmora::test
