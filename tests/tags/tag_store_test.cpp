/*
 * Exercises the tag store's reads and writes against a real database, one rule per test: which
 * days a read covers, what an insert or delete replaces, and how a type is found by name. Each
 * test first stores types and then the tags that point to them by type id, since the typed reads
 * join the two. Results come back as a value or an error, so a test asserts success before it
 * looks at the value.
 */
#include "features/tag_store/data/template_tag_entity.h"
#include "tags/tag_store_fixture.h"

#include <QSet>

namespace velmora::test {
namespace {

const QDate kDay(2024, 3, 15);

TEST_F(TagStoreTest, RangeTestsOnlyTheStartDayWithBothEndsIncluded)
{
    // The arguments are the type's id and its code; a third one, where given, is the custom name.
    addType(tagType("t", "sick"));
    const DateTime end = DateTime::local(2024, 3, 20);
    addTag(dayTag("on-end", "t", end.date(), end.date()));
    addTag(dayTag("next-day", "t", QDate(2024, 3, 21), QDate(2024, 3, 21)));
    // Runs from the 9th to the 12th, so it overlaps the range, yet it is left out because its
    // start day lies before the 10th.
    addTag(dayTag("started-before", "t", QDate(2024, 3, 9), QDate(2024, 3, 12)));
    addTag(dayTag("on-start", "t", QDate(2024, 3, 10), QDate(2024, 3, 10)));
    auto tags = getTagsForRange(*db, DateTime::local(2024, 3, 10), end);
    ASSERT_TRUE(tags);
    const QStringList found = ids(tags.value());
    // Compared as a set, so the order of the returned rows is not part of this rule.
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()), (QSet<QString> {"on-end", "on-start"}));
    // A day column at midnight: one second past the range's end is outside it.
    auto before
        = getTagsForRange(*db, DateTime::local(2024, 3, 10), end.subtract(Duration::seconds(1)));
    ASSERT_TRUE(before);
    EXPECT_EQ(ids(before.value()), QStringList {"on-start"});
}

TEST_F(TagStoreTest, DaysAreStoredAtLocalMidnightWhateverTimeTheRecordCarries)
{
    addType(tagType("t", "sick"));
    struct Case
    {
        const char *name;
        DateTime startDay;
        DateTime endDay;
    } cases[] = {
        {"afternoon", DateTime::local(2024, 3, 15, 14, 30), DateTime::local(2024, 3, 16, 9, 5)},
        {"utc value", DateTime::utc(2024, 3, 15, 23, 30),
            DateTime::utc(2024, 3, 15, 23, 30)}, // 01:30 local, next day
        {"dst change day", DateTime::local(2024, 3, 31, 12), DateTime::local(2024, 10, 27, 23)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The tag is built with plain days first and then given days with a time of day, so the
        // insert itself has to bring them down to midnight.
        Tag tag = dayTag(QString::fromLatin1(c.name), "t", kDay, kDay);
        tag.startDay = c.startDay;
        tag.endDay = c.endDay;
        addTag(tag);
        auto all = getAllTypedTags(*db);
        ASSERT_TRUE(all);
        // The cases share one database and their rows pile up, so the tag is looked up by its id
        // instead of by position.
        const auto it = std::find_if(all.value().begin(), all.value().end(),
            [&](const TypedTag &t) { return t.tag.id == tag.id; });
        ASSERT_NE(it, all.value().end());
        // The expected day goes through toLocal() before startOfDay(), so it follows the time zone
        // the tests run in. Taking the start of the UTC day would give the wrong date whenever the
        // local date differs.
        EXPECT_EQ(it->tag.startDay, c.startDay.toLocal().startOfDay());
        EXPECT_EQ(it->tag.endDay, c.endDay.toLocal().startOfDay());
        EXPECT_EQ(it->tag.startTime, tag.startTime); // times keep their time of day
    }
}

TEST_F(TagStoreTest, InsertingAnExistingIdReplacesEveryColumn)
{
    addType(tagType("a", "sick"));
    addType(tagType("b", "travel"));
    Tag first = dayTag("x", "a", kDay, kDay, QStringLiteral("s1"));
    first.comment = QStringLiteral("first");
    addTag(first);
    // Both optional fields are empty here while the first tag had a session and a comment. If the
    // insert only wrote the filled columns, "s1" or "first" would survive and the comparison of
    // the whole tag would fail.
    Tag second {"x", "b", DateTime::local(2024, 4, 1, 8), DateTime::local(2024, 4, 2, 9),
        DateTime::local(2024, 4, 1), DateTime::local(2024, 4, 2), std::nullopt, std::nullopt,
        "oura"};
    addTag(second);
    auto all = getAllTypedTags(*db);
    ASSERT_TRUE(all);
    ASSERT_EQ(all.value().size(), 1u);
    EXPECT_EQ(all.value().front().tag, second);
    EXPECT_EQ(all.value().front().abstractTag.tagTypeCode, "travel");
}

TEST_F(TagStoreTest, SessionReadsAndLinks)
{
    addType(tagType("t", "race"));
    addTag(dayTag("on-s1", "t", kDay, kDay, QStringLiteral("s1")));
    addTag(dayTag("on-s2", "t", kDay, kDay, QStringLiteral("s2")));
    addTag(dayTag("on-days", "t", kDay, kDay));
    // The insert succeeds although no type "missing" exists, so the tags table accepts such a row;
    // the reads are what leave it out.
    addTag(dayTag("no-type", "missing", kDay, kDay, QStringLiteral("s1")));

    // An empty id list is a valid request that gives an empty result, not an error and not every
    // tag.
    auto none = getTagsForSessions(*db, {});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.value().empty());

    auto tags = getTagsForSessions(*db, {"s1"});
    ASSERT_TRUE(tags);
    ASSERT_EQ(tags.value().size(), 1u); // a tag without its type row is never returned
    EXPECT_EQ(tags.value().front().id, "on-s1");

    // A tag without a session gets no entry in the map, so "on-days" is absent rather than mapped
    // to an empty list.
    auto links = getTrainingSessionIdsByTags(*db, {"on-s1", "on-s2", "on-days"});
    ASSERT_TRUE(links);
    EXPECT_EQ(
        links.value(), (std::map<QString, QStringList> {{"on-s1", {"s1"}}, {"on-s2", {"s2"}}}));
}

TEST_F(TagStoreTest, ThousandsOfSessionIdsAreOneStatement)
{
    addType(tagType("t", "race"));
    QStringList sessions;
    for (int i = 0; i < 5000; ++i)
        sessions << QStringLiteral("s%1").arg(i);
    // Only the last id, "s4999", has a tag, so a read that cut the list short would find nothing.
    addTag(dayTag("last", "t", kDay, kDay, sessions.back()));
    auto tags = getTagsForSessions(*db, sessions);
    ASSERT_TRUE(tags) << tags.error().message.toStdString();
    ASSERT_EQ(tags.value().size(), 1u);
    EXPECT_EQ(tags.value().front().sessionId, sessions.back());
}

TEST_F(TagStoreTest, DeletingATypeRemovesItsTemplateAndTypedTags)
{
    addType(tagType("t", "race"));
    addType(tagType("keep", "easy"));
    ASSERT_TRUE(addTemplateTag(*db, "tpl", "t"));
    // The same template holds both types, which shows that the delete drops one link and leaves
    // the template's other one.
    ASSERT_TRUE(addTemplateTag(*db, "tpl", "keep"));
    addTag(dayTag("x", "t", kDay, kDay));
    addTag(dayTag("y", "keep", kDay, kDay));
    ASSERT_TRUE(deleteAbstractTag(*db, "t"));
    auto types = getAbstractTags(*db);
    ASSERT_TRUE(types);
    ASSERT_EQ(types.value().size(), 1u);
    EXPECT_EQ(types.value().front().id, "keep");
    auto all = getAllTypedTags(*db);
    ASSERT_TRUE(all);
    EXPECT_EQ(ids(all.value()), QStringList {"y"});
    auto templ = getTemplateTagsWithAbstractTag(*db, "tpl");
    ASSERT_TRUE(templ);
    ASSERT_EQ(templ.value().size(), 1u);
    // Type "keep" has no custom name, so its display name falls back to its code.
    EXPECT_EQ(templ.value().front().displayName(), "easy");
}

TEST_F(TagStoreTest, NameLookupIgnoresCaseAndTheTypedBlanksOnly)
{
    addType(tagType("plain", "code_a", QStringLiteral("fever")));
    addType(tagType("blank", "code_b", QStringLiteral("cold ")));
    addType(tagType("coded", "altitude"));
    struct Case
    {
        const char *typed;
        // The id of the type expected; nullopt stands for a lookup that succeeds and finds
        // nothing, which is not a failure.
        std::optional<QString> found;
    } cases[] = {
        {"  FeVeR ", QStringLiteral("plain")},
        {"cold", std::nullopt}, // the stored trailing blank is not trimmed
        {"Altitude", QStringLiteral("coded")}, // no custom name: the code is the name
        {"code_a", std::nullopt}, // a custom name hides the code
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        auto found = findAbstractTagByName(*db, QString::fromLatin1(c.typed));
        ASSERT_TRUE(found);
        EXPECT_EQ(
            found.value() ? std::optional<QString>(found.value()->id) : std::nullopt, c.found);
    }
    // The message quotes the stored spelling "fever", not the typed "FEVER".
    auto unique = validateTagNameUnique(*db, "FEVER");
    ASSERT_FALSE(unique);
    EXPECT_EQ(unique.error().message, "A tag with the name \"fever\" already exists");
    EXPECT_EQ(unique.error().kind, FailureKind::invalidArgument);
    EXPECT_TRUE(validateTagNameUnique(*db, "new name"));
}

TEST_F(TagStoreTest, GetOrCreateByNameMakesOneTypePerName)
{
    int made = 0;
    // Counting ids make the result predictable and also show how often a new id was asked for.
    auto newId = [&made] { return QStringLiteral("uuid-%1").arg(++made); };
    auto result
        = getOrCreateAbstractTagIdsByName(*db, {"  Hill Repeats ", "", "hill repeats"}, newId);
    ASSERT_TRUE(result) << result.error().message.toStdString();
    // Three names give two ids: the blank one is skipped, and "hill repeats" matches the type just
    // made for "  Hill Repeats ", so uuid-2 is never used.
    EXPECT_EQ(result.value(), (QStringList {"uuid-1", "uuid-1"}));
    auto types = getAbstractTags(*db);
    ASSERT_TRUE(types);
    ASSERT_EQ(types.value().size(), 1u);
    // The stored name is the typed one without its outer blanks and with its capitals kept; the
    // code is that name in lower case with an underscore for the space.
    EXPECT_EQ(types.value().front(),
        (AbstractTag {
            "uuid-1", "hill_repeats", QStringLiteral("Hill Repeats"), "velmora", "#808080"}));

    // Two rows answering one name: nothing of that name is made.
    addType(tagType("a", "tempo"));
    // Type "a" answers to "tempo" through its code, having no custom name, and "b" through its
    // custom name with case ignored.
    addType(tagType("b", "other", QStringLiteral("Tempo")));
    auto ambiguous = getOrCreateAbstractTagIdsByName(*db, {"tempo"}, newId);
    EXPECT_FALSE(ambiguous);
    // The three are "Hill Repeats", "a" and "b", so the failed call added no fourth.
    EXPECT_EQ(getAbstractTags(*db).value().size(), 3u);
}

TEST_F(TagStoreTest, TemplateTagsAreReplacedAsAWhole)
{
    addType(tagType("a", "one"));
    addType(tagType("b", "two"));
    ASSERT_TRUE(setTemplateTags(*db, "tpl", {"a", "b"}));
    auto rows = db->select(QStringLiteral("SELECT id FROM template_tags ORDER BY id"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows.value().size(), 2);
    // A link's row id is the template id, an underscore and the type id.
    EXPECT_EQ(rows.value()[0].value(u"id").toString(), "tpl_a");
    ASSERT_TRUE(setTemplateTags(*db, "tpl", {}));
    auto left = getTemplateTagsWithAbstractTag(*db, "tpl");
    ASSERT_TRUE(left);
    EXPECT_TRUE(left.value().empty());
    // A type that does not exist breaks the reference: nothing of the new list stays.
    ASSERT_TRUE(setTemplateTags(*db, "tpl", {"a"}));
    // "b" alone would be valid. Because "a" is still there afterwards, the removal of the old list
    // is undone together with the new rows.
    EXPECT_FALSE(setTemplateTags(*db, "tpl", {"b", "missing"}));
    EXPECT_EQ(getTemplateTagsWithAbstractTag(*db, "tpl").value().front().abstractTag.id, "a");
}

TEST_F(TagStoreTest, NameSuggestionsAreDistinctAndSortedByCodeUnit)
{
    addType(tagType("1", "zeta"));
    addType(tagType("2", "x", QStringLiteral("alpha")));
    addType(tagType("3", "y", QStringLiteral("Beta")));
    addType(tagType("4", "zeta"));
    // With neither a code nor a custom name there is nothing to suggest, so this type adds no
    // blank entry.
    addType(tagType("5", "", QStringLiteral("")));
    auto names = getTagNameSuggestions(*db);
    ASSERT_TRUE(names);
    // Capital B (0x42) sorts before small a (0x61), which puts "Beta" ahead of "alpha"; the two
    // "zeta" types give one entry.
    EXPECT_EQ(names.value(), (QStringList {"Beta", "alpha", "zeta"}));
}

TEST_F(TagStoreTest, DayOverlapReadsTagsThatStartedBeforeTheDays)
{
    addType(tagType("t", "travel"));
    addTag(dayTag("covers", "t", QDate(2024, 3, 1), QDate(2024, 3, 20)));
    addTag(dayTag("after", "t", QDate(2024, 3, 16), QDate(2024, 3, 16)));
    addTag(dayTag("ended", "t", QDate(2024, 3, 1), QDate(2024, 3, 9)));
    // A tag counts if it starts no later than the 15th and ends no earlier than the 10th. "covers"
    // (1st to 20th) meets both, "after" starts on the 16th and "ended" stops on the 9th.
    // getTagsForRange would drop "covers", as it looks at the start day alone.
    auto tags = getTagsOverlappingDays(*db, QDate(2024, 3, 10), QDate(2024, 3, 15));
    ASSERT_TRUE(tags);
    ASSERT_EQ(tags.value().size(), 1u);
    EXPECT_EQ(tags.value().front().id, "covers");
}

} // namespace
} // namespace velmora::test
