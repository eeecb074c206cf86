/*
 * Checks performGenericSearch against one small set of sessions, nights, activity days and tags
 * that the fixture seeds before each test. The search returns a flat list of maps, and the helpers
 * reduce it to type:id keys, to the tag ids of a hit, or to one hit picked by its key. The tests
 * compare those keys, their order and the attached tags with expectations that rest on the exact
 * seeded dates. A change to the seed therefore shifts expected lists and counts in several tests
 * at once.
 */
#include "features/search/generic_search.h"
#include "features/search/search_results.h"
#include "support/in_each_language.h"
#include "tags/tag_store_fixture.h"

namespace velmora::test {
namespace {

class GenericSearchTest : public TagStoreTest
{
protected:
    // The dates overlap in known ways. sick-days covers 15 and 16 March and so meets s1, os1, oa1,
    // the Polar night of the 16th and Polar day 1234, while trip shares 5 January with the other
    // Polar night. oa2 and Polar day 999 lie on days without a tag, and s4 has no start. Sessions
    // added without a sport are the ones found as running.
    void SetUp() override
    {
        TagStoreTest::SetUp();
        addType(tagType("race", "race", QStringLiteral("Race day")));
        addType(tagType("sick", "sick"));
        addType(tagType("travel", "travel"));
        addSession("s1", DateTime::local(2024, 3, 15, 8));
        // Stores the day of s1 as a bare date, so the tests also cover a day column without a time
        // of day.
        ASSERT_TRUE(db->execute(
            QStringLiteral("UPDATE training_sessions SET day = '2024-03-15' WHERE id = 's1'")));
        addSession("s2", DateTime::local(2024, 3, 10, 18), "cycling");
        addSession("s3", DateTime::local(2024, 2, 1, 7), "swimming");
        addSession("s4", std::nullopt);
        addSession("s5", DateTime::local(2024, 3, 20, 6));
        addTag(dayTag("sick-days", "sick", QDate(2024, 3, 15), QDate(2024, 3, 16)));
        // The tag is on 31 January but s3 starts on 1 February, so only the session link can join
        // the two.
        addTag(dayTag(
            "race-tag", "race", QDate(2024, 1, 31), QDate(2024, 1, 31), QStringLiteral("s3")));
        addTag(dayTag("trip", "travel", QDate(2024, 1, 5), QDate(2024, 1, 5)));
        // The three sleep stages differ, so a duration of 123 (100 + 20 + 3) shows that all of
        // them are added up.
        row(VelmoraDatabase::polarSleeps(),
            {{"date", Value("2024-03-16")}, {"device_id", Value("dev1")},
                {"light_sleep", Value(100)}, {"deep_sleep", Value(20)}, {"rem_sleep", Value(3)},
                {"sleep_score", Value(80)}});
        row(VelmoraDatabase::polarSleeps(),
            {{"date", Value("2024-01-05")}, {"device_id", Value("dev1")}});
        row(VelmoraDatabase::ouraSleeps(),
            {{"id", Value("os1")}, {"type", Value("long_sleep")}, {"day", Value("2024-03-15")},
                {"bedtime_start", Value(DateTime::local(2024, 3, 14, 23))},
                {"total_sleep_duration", Value(27000)}});
        row(VelmoraDatabase::ouraActivitySummary(),
            {{"id", Value("oa1")}, {"day", Value(DateTime::local(2024, 3, 16))},
                {"steps", Value(9000)}, {"total_calories", Value(2500)}});
        row(VelmoraDatabase::ouraActivitySummary(),
            {{"id", Value("oa2")}, {"day", Value(DateTime::local(2024, 2, 2))}});
        row(VelmoraDatabase::polarActivitySummary(),
            {{"id", Value(1234)}, {"date", Value(DateTime::local(2024, 3, 15))},
                {"calories", Value(2100)}, {"active_steps", Value(8000)}});
        row(VelmoraDatabase::polarActivitySummary(),
            {{"id", Value(999)}, {"date", Value(DateTime::local(2024, 1, 1))}});
    }
    // A failed insert leaves only this helper, so seeding goes on with the next row. When that
    // happens inside SetUp, gtest skips the test body because a fatal failure is recorded.
    void row(const TableDescriptor &table, const ValueMap &values)
    {
        auto done = insertFilled(*db, table, values);
        ASSERT_TRUE(done) << done.error().message.toStdString();
    }
    // Uses EXPECT because ASSERT needs a function that returns void. A failed search is recorded
    // and yields an empty list, so the calling test runs on.
    QList<ValueMap> search(const QString &text)
    {
        auto found = performGenericSearch(*db, text, 2024);
        EXPECT_TRUE(found) << (found ? std::string() : found.error().message.toStdString());
        return found ? found.value() : QList<ValueMap> {};
    }
    // "<resultType>:<id>" of each hit, in order.
    static QStringList hits(const QList<ValueMap> &maps)
    {
        QStringList out;
        for (const ValueMap &m : maps)
            out << m["resultType"].toString() + u':' + m["id"].toString();
        return out;
    }
    static QStringList tagIds(const ValueMap &hit)
    {
        QStringList out;
        for (const Value &t : hit["tags"].toList())
            out << t["id"].toString();
        return out;
    }
    // Returns a reference into the given list, which must outlive its use; a temporary list is
    // good only until the end of the same full expression. A missing key records a failure and
    // gives the shared empty map, so callers can still read from the result.
    static const ValueMap &hit(const QList<ValueMap> &maps, const QString &key)
    {
        static const ValueMap none;
        for (const ValueMap &m : maps)
            if (m["resultType"].toString() + u':' + m["id"].toString() == key)
                return m;
        ADD_FAILURE() << "no hit " << key.toStdString();
        return none;
    }
};

TEST_F(GenericSearchTest, HitsOfEveryTableNewestFirst)
{
    struct Case
    {
        const char *typed;
        QStringList hits; // in order; equal dates are written sorted inside {}
    } cases[] = {
        // The tag's days bring the session of that day, both nights (the Polar one by its date,
        // the Oura one by its day although its bedtime is the evening before) and the activity
        // day; the Polar activity day's id does not contain the text.
        {"sick", {"{activity:oa1,sleep:2024-03-16}", "training:s1", "sleep:os1"}},
        // Linked through its session although the tag starts on another day.
        {"race", {"training:s3"}},
        // A one-day tag and the Polar night of that date.
        {"trip", {"sleep:2024-01-05"}},
        {"running", {"training:s5", "training:s1", "training:s4"}}, // undated last
        {"15.3.2024", {"training:s1", "sleep:os1"}},
        {"%ycl%", {"training:s2"}}, // typed wildcards stay wildcards
        // "_" is any one character: every session id, the Oura night and the tag "sick-days".
        {"s_",
            {"training:s5", "{activity:oa1,sleep:2024-03-16}", "training:s1", "sleep:os1",
                "training:s2", "training:s3", "training:s4"}},
        {"nothing at all", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QStringList found = hits(search(QString::fromUtf8(c.typed)));
        QStringList normalised;
        // i walks the expected entries and h the hits found. A plain entry uses up one hit, while
        // "{activity:oa1,sleep:2024-03-16}" uses up two: the next two hits are sorted and put back
        // in braces. Only the found side is sorted, so an expected group that is not written in
        // sorted order can't match.
        for (qsizetype i = 0, h = 0; i < c.hits.size(); ++i) {
            QString entry = c.hits[i];
            if (entry.startsWith(u'{')) {
                const QStringList group = entry.mid(1, entry.size() - 2).split(u',');
                // mid() gives a shorter or empty list past the end, so missing hits show up as a
                // mismatch and not as an out-of-range access.
                QStringList got = found.mid(h, group.size());
                got.sort();
                normalised << u'{' + got.join(u',') + u'}';
                h += group.size();
            } else {
                normalised << (h < found.size() ? found[h] : QString());
                ++h;
            }
        }
        EXPECT_EQ(normalised, c.hits) << found.join(u' ').toStdString();
        // The loop looks at no more hits than were expected, so surplus ones are caught only by
        // this count. An entry in braces counts its commas plus one; the "sick" case expects 2 + 1
        // + 1 = 4. For a case with no expected hits this is the only effective check.
        EXPECT_EQ(found.size(), [&] {
            qsizetype n = 0;
            for (const QString &e : c.hits)
                n += e.startsWith(u'{') ? e.count(u',') + 1 : 1;
            return n;
        }());
    }
}

// A sport is found by its name in the language shown, as well as by its stored type.
TEST_F(GenericSearchTest, ASportIsFoundByItsNameInTheLanguageShown)
{
    // One expected list for each language. A Finnish name must find nothing while English is
    // shown, whereas the stored type works in both, also when typed with a capital as in
    // "Swimming".
    struct Case
    {
        const char *typed;
        QStringList en;
        QStringList fi;
    } cases[] = {
        {"juoksu", {}, {"training:s5", "training:s1", "training:s4"}},
        {"Pyöräily", {}, {"training:s2"}},
        {"uinti", {}, {"training:s3"}},
        {"Swimming", {"training:s3"}, {"training:s3"}},
        {"running", {"training:s5", "training:s1", "training:s4"},
            {"training:s5", "training:s1", "training:s4"}},
    };
    inEachLanguage([&](bool finnish) {
        for (const Case &c : cases)
            EXPECT_EQ(hits(search(QString::fromUtf8(c.typed))), finnish ? c.fi : c.en)
                << c.typed << (finnish ? " fi" : " en");
    });
}

// A hit carries the tags of its day and its session, not just those that matched the text: neither
// "both" nor "afternoon" matches "sick", yet both must appear. "both" reaches s1 by two routes and
// must still be listed once.
TEST_F(GenericSearchTest, DayTagsAndSessionTagsAreAttachedOnce)
{
    // A tag on the session and on its day, and one whose day column carries a time of day.
    addTag(dayTag("both", "race", QDate(2024, 3, 15), QDate(2024, 3, 15), QStringLiteral("s1")));
    // Written as raw SQL so that the day columns can hold 14:00. The statement names no columns,
    // so the values must follow the table's column order and number.
    ASSERT_TRUE(db->execute(
        QStringLiteral(
            "INSERT INTO tags VALUES ('afternoon', 'travel', ?, ?, ?, ?, NULL, NULL, 'velmora')"),
        {Value(DateTime::local(2024, 3, 15, 14)), Value(DateTime::local(2024, 3, 15, 15)),
            Value(DateTime::local(2024, 3, 15, 14)), Value(DateTime::local(2024, 3, 15, 14))}));
    const auto found = search("sick");
    // Sorted because the order of tags within a hit is not part of what is checked.
    QStringList s1 = tagIds(hit(found, "training:s1"));
    s1.sort();
    EXPECT_EQ(s1, (QStringList {"afternoon", "both", "sick-days"}));
    // The night gets "both" as well, by its day, although that tag is linked to a session.
    QStringList night = tagIds(hit(found, "sleep:os1"));
    night.sort();
    EXPECT_EQ(night, (QStringList {"afternoon", "both", "sick-days"}));
    // Grouped under its start day only.
    EXPECT_TRUE(tagIds(hit(found, "sleep:2024-03-16")).isEmpty());
    // The reverse of the day rule: this tag's day differs from the session's, and the link alone
    // attaches it.
    EXPECT_EQ(tagIds(hit(search("race"), "training:s3")), QStringList {"race-tag"});

    const ValueMap &tag = hit(found, "training:s1")["tags"].toList().front().toMap();
    // The lists are compared in order, so moving a key fails this as surely as dropping one.
    EXPECT_EQ(tag.keys(),
        (QStringList {"type", "id", "tagTypeCode", "customName", "color", "startTime", "endTime",
            "startDay", "endDay", "integration"}));
    EXPECT_TRUE(tag["startDay"].isDateTime());
}

TEST_F(GenericSearchTest, TheEmptyTextListsEveryRowAndPolarDaysOnlyUnderATag)
{
    const auto found = search("");
    const QStringList all = hits(found);
    for (const char *expected : {"training:s1", "training:s2", "training:s3", "training:s4",
             "training:s5", "sleep:2024-03-16", "sleep:2024-01-05", "sleep:os1", "activity:oa1",
             "activity:oa2", "activity:1234"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(expected))) << expected;
    // Five sessions, three nights and three activity days make 11. The count catches extras that
    // the contains() checks would miss. oa2 is listed without a tag, whereas Polar day 1234 gets
    // in through sick-days, since the empty text matches that tag too.
    EXPECT_EQ(all.size(), 11); // Polar day 999 has no tag
    EXPECT_EQ(all.back(), "training:s4");

    const ValueMap &polarDay = hit(found, "activity:1234");
    EXPECT_EQ(polarDay["integration"].toString(), "polar");
    EXPECT_EQ(polarDay["steps"].toInt(), 8000);
    const ValueMap &night = hit(found, "sleep:2024-03-16");
    EXPECT_EQ(night["duration"].toInt(), 123);
    EXPECT_EQ(night["type"].toString(), "long_sleep");
    EXPECT_EQ(night["providerKey"].toString(), "integration:polar");
    EXPECT_EQ(night["providerLabel"].toString(), "Polar");
    const ValueMap &oura = hit(found, "sleep:os1");
    // The fallback of -1 keeps a missing value apart from a real 0.
    EXPECT_EQ(oura["sleepScore"].toInt(-1), 0); // absent score reads 0
    const auto session = TrainingSessionSearchResult::fromMap(hit(found, "training:s1"));
    EXPECT_EQ(session.startTime, DateTime::local(2024, 3, 15, 8));
    EXPECT_EQ(hit(found, "training:s4")["startTime"], Value());
}

// A Polar day needs two things at once: a tag matching the text must cover its date, and its own
// id must contain the text. sick-days already covers 15 March, but it does not match "1234", so
// the first search is empty.
TEST_F(GenericSearchTest, AnIdOfAPolarDayMatchesOnlyInsideATaggedRange)
{
    EXPECT_TRUE(hits(search("1234")).isEmpty()); // no tag matches the text
    // Both new tags match the text. The first covers day 1234, the second covers day 999, whose id
    // then rules it out.
    addTag(dayTag("day1234", "travel", QDate(2024, 3, 15), QDate(2024, 3, 15)));
    addTag(dayTag("jan1234", "travel", QDate(2024, 1, 1), QDate(2024, 1, 1)));
    const QStringList found = hits(search("1234"));
    EXPECT_TRUE(found.contains("activity:1234"));
    EXPECT_FALSE(found.contains("activity:999")); // tagged, but its id lacks the text
}

// Gives the search 3,000 separate matching one-day tags, so a statement that grew with the number
// of matches would be put under load. What is asserted is the result, not the size of a statement.
TEST_F(GenericSearchTest, ThousandsOfMatchingTagsKeepTheStatementsSmall)
{
    ASSERT_TRUE(db->transaction([](DatabaseExecutor &tx) -> VoidResult {
        // The type goes in before the tags that name it. The first error ends the loop and fails
        // the assertion around the transaction.
        if (auto t = insertAbstractTag(tx, tagType("camp", "camp")); !t)
            return t;
        for (int i = 0; i < 3000; ++i) {
            const QDate day = QDate(2020, 1, 1).addDays(i);
            if (auto t = insertTag(tx, dayTag(QStringLiteral("camp%1").arg(i), "camp", day, day));
                !t)
                return t;
        }
        return {};
    }));
    const auto found = search("camp");
    // Nine dated rows remain: sessions s1, s2, s3 and s5, the two Polar nights, os1, oa1 and oa2.
    const QStringList all = hits(found);
    // Every dated row on one of the 3,000 days (2020-01-01 to 2028-03-18).
    EXPECT_EQ(all.size(), 9) << all.join(u' ').toStdString();
    EXPECT_FALSE(all.contains("activity:1234")); // a Polar day's id must hold the text
    EXPECT_FALSE(all.contains("training:s4"));
    // Tag i falls on 1 January 2020 plus i days, so 15 March 2024 belongs to camp1535 alone.
    EXPECT_EQ(tagIds(hit(found, "training:s1")).size(), 2); // its day's camp tag and sick-days
}

} // namespace
} // namespace velmora::test
