// The tag tools through MCP.execute over a real relational store and planned-session file.
#include "agent_tools_fixture.h"
#include "features/tag_store/data/template_tag_entity.h"
#include "stores/database/integrations_in_database.h"
#include "views/agent_tools/tag_tools.h"

namespace velmora::test {
namespace {

// Runs the tag tools against a real store and checks both the counts in the reply and the rows or
// planned sessions left behind. Targets are dates, sessions, templates or planned sessions; the
// reply counts them as assigned or removed, skipped, not found or failed, and one failed target
// turns success false. A problem with the call as a whole comes back as an error from run()
// instead. plan() fills the planned sessions that m_planned later returns, while tagsOf() and
// rows() read the relational side. The last test works on SportTypesCache directly, under a clock
// it moves by hand.
class TagToolsTest : public AgentToolsTest
{
protected:
    void SetUp() override
    {
        AgentToolsTest::SetUp();
        if (HasFatalFailure())
            return;
        storeTagType("t1", "tempo", "Tempo");
        // t2 has no custom name, so its code sauna stands in for one in listings and in the check
        // for duplicate names.
        storeTagType("t2", "sauna", std::nullopt, "oura");
        // s1 and s2 share a calendar day, which lets one date target reach two session tags. The
        // id 42 below is all digits, which lets a number passed as an argument match it.
        storeSession({.id = "s1", .start = DateTime::local(2025, 1, 15, 7, 0)});
        storeSession({.id = "s2", .start = DateTime::local(2025, 1, 15, 18, 0)});
        storeSession({.id = "42", .start = DateTime::local(2025, 1, 16, 7, 0)});
    }

    // Callers index the result, so the order matters: the tag of s1 on 15 January comes before
    // that of session 42 on the 16th.
    QList<ValueMap> tagsOf(const QString &type)
    {
        return rows(QStringLiteral("SELECT * FROM tags WHERE abstract_tag_id = ? ORDER BY "
                                   "start_time"),
            {type});
    }

    // Writes the tags straight into the planned session without going through assign_tag. The
    // check is EXPECT because a fatal assertion cannot be used in a function that returns a value;
    // a failed save marks the test as failed but does not stop it.
    PlannedTrainingSession plan(const QString &id, QStringList tags = {})
    {
        PlannedTrainingSession session;
        session.id = id;
        session.templateId = "tpl-1";
        session.scheduledDate = DateTime::local(2025, 2, 1, 8, 0);
        session.createdDate = DateTime::local(2025, 1, 1);
        session.tagIds = std::move(tags);
        EXPECT_TRUE(m_planned->savePlannedSession(session).isSuccess());
        return session;
    }
};

TEST_F(TagToolsTest, whole_call_failures_change_nothing)
{
    struct Case
    {
        const char *tool;
        ValueMap arguments;
        QString error;
    };
    const QString prefixAssign = "Failed to assign tag: ";
    // A blank tagId counts as missing, yet one with a leading space is looked up as sent and not
    // found. An empty list and a null both count as no target. Wrong types are reported without
    // the "Invalid argument(s)" lead.
    const Case cases[] = {
        {"assign_tag", {{"tagId", "   "}, {"dates", ValueList {"2025-01-15"}}},
            "Invalid argument(s): tagId is required and cannot be empty"},
        {"untag", {{"dates", ValueList {"2025-01-15"}}},
            "Invalid argument(s): tagId is required and cannot be empty"},
        {"assign_tag",
            {{"tagId", "t1"}, {"dates", ValueList {"2025-01-15"}},
                {"sessionIds", ValueList {"s1"}}},
            "Invalid argument(s): Cannot mix dates, sessionIds, templateIds, and "
            "plannedSessionIds in the same call. Use only one type."},
        {"assign_tag", {{"tagId", "t1"}, {"dates", ValueList {}}},
            "Invalid argument(s): At least one of dates, sessionIds, templateIds, or "
            "plannedSessionIds must be provided (non-empty list)"},
        {"untag", {{"tagId", "t1"}, {"templateIds", Value()}},
            "Invalid argument(s): At least one of dates, sessionIds, templateIds, or "
            "plannedSessionIds must be provided (non-empty list)"},
        {"assign_tag", {{"tagId", "nope"}, {"dates", ValueList {"2025-01-15"}}},
            "Invalid argument(s): AbstractTag with ID \"nope\" not found. Available tags: t1 "
            "(tempo), t2 (sauna)"},
        {"assign_tag", {{"tagId", " t1"}, {"dates", ValueList {"2025-01-15"}}},
            "Invalid argument(s): AbstractTag with ID \" t1\" not found. Available tags: t1 "
            "(tempo), t2 (sauna)"},
        {"assign_tag", {{"tagId", 5}, {"dates", ValueList {"2025-01-15"}}},
            "tagId must be a string, got: number"},
        {"untag", {{"tagId", "t1"}, {"dates", "2025-01-15"}}, "dates must be a list, got: string"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        const ToolExecutionResult result = run(c.tool, c.arguments);
        ASSERT_FALSE(result.isSuccess());
        EXPECT_EQ(*result.error, c.error);
    }
    // Several of these calls name the real tag t1 with a usable date, so a write made before the
    // checks were finished would show here.
    EXPECT_TRUE(rows("SELECT id FROM tags").isEmpty());
    // The message of the reply itself carries the tool's prefix.
    const Value direct = assignTagTool(m_registry, {{"tagId", ""}});
    // Here the tool function is called without execute(), and the prefix is still in place; run()
    // above gave the same text without it. No target is passed either, so the tagId check must
    // come before the target check.
    EXPECT_EQ(direct[u"message"],
        Value(prefixAssign + "Invalid argument(s): tagId is required and cannot be empty"));
}

TEST_F(TagToolsTest, dates_are_read_as_their_calendar_day_and_a_tagged_day_is_skipped)
{
    struct Case
    {
        QString date;
        QDate day;
    };
    // 23:30 at five hours behind UTC is 04:30 UTC on the 16th, hence the later day. A time without
    // an offset is dropped and its date kept.
    const Case cases[] = {
        {"2025-01-15", {2025, 1, 15}},
        {"2025-01-15T00:00:00Z", {2025, 1, 15}},
        {"2025-01-15T23:30:00-05:00", {2025, 1, 16}}, // the UTC date of that instant
        {"2025-01-20 10:00", {2025, 1, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toStdString());
        // Removes the tag of the previous case. The first two cases mean the same day, so without
        // this the second would answer "1 skipped".
        ASSERT_TRUE(m_db->execute("DELETE FROM tags").isSuccess());
        const ValueMap answer = reply("assign_tag",
            {{"tagId", "t1"}, {"dates", ValueList {c.date}}, {"comment", "  easy  "}});
        EXPECT_EQ(answer[u"success"], Value(true));
        EXPECT_EQ(answer[u"message"], Value("1 tag assigned"));
        const QList<ValueMap> stored = tagsOf("t1");
        ASSERT_EQ(stored.size(), 1);
        const DateTime midnight = DateTime::fromLocalDate(c.day);
        EXPECT_EQ(stored[0][u"start_time"].toInt(), midnight.secondsSinceEpoch());
        // The end is inclusive, one second before the next midnight: on a day of 24 hours that is
        // the start plus 86,399 seconds.
        EXPECT_EQ(stored[0][u"end_time"].toInt(), midnight.addDays(1).secondsSinceEpoch() - 1);
        EXPECT_EQ(stored[0][u"start_day"].toInt(), midnight.secondsSinceEpoch());
        // A tag set by date belongs to no session, which tells it apart from the session tags in
        // the same table.
        EXPECT_TRUE(stored[0][u"session_id"].isNull());
        EXPECT_EQ(stored[0][u"comment"], Value("easy"));
        EXPECT_EQ(stored[0][u"integration"], Value("manual"));
    }

    // A bad text fails its own target only; a retried day is skipped, not stored twice.
    ASSERT_TRUE(m_db->execute("DELETE FROM tags").isSuccess());
    ValueMap answer
        = reply("assign_tag", {{"tagId", "t1"}, {"dates", ValueList {"2025-01-15", "15.1.2025"}}});
    // The good date is stored even though the call reports no success, so a caller may retry the
    // whole list: the stored day is then skipped, and a skip alone leaves success true.
    EXPECT_EQ(answer[u"success"], Value(false));
    EXPECT_EQ(answer[u"message"], Value("1 tag assigned, 1 failed"));
    answer = reply("assign_tag", {{"tagId", "t1"}, {"dates", ValueList {"2025-01-15"}}});
    EXPECT_EQ(answer[u"success"], Value(true));
    EXPECT_EQ(answer[u"message"], Value("1 skipped"));
    EXPECT_EQ(tagsOf("t1").size(), 1);
}

TEST_F(TagToolsTest, sessions_templates_and_planned_sessions_are_tagged_once)
{
    // Takes the end time away from session 42 so that its tag has to use the fallback length
    // checked below.
    ASSERT_TRUE(
        m_db->execute("UPDATE training_sessions SET end_time = NULL WHERE id = '42'").isSuccess());
    ValueMap answer
        = reply("assign_tag", {{"tagId", "t2"}, {"sessionIds", ValueList {"s1", 42, "gone"}}});
    EXPECT_EQ(answer[u"success"], Value(false));
    // s1 matches directly, the number 42 matches the session whose id is the text "42", and "gone"
    // matches nothing: two assigned, one failed.
    EXPECT_EQ(answer[u"message"], Value("2 tags assigned, 1 failed"));
    QList<ValueMap> stored = tagsOf("t2");
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0][u"session_id"], Value("s1"));
    // The tag carries the integration of its type, since t2 was stored with oura.
    EXPECT_EQ(stored[0][u"integration"], Value("oura"));
    // Without an end time the tag runs an hour; both days are the session's start.
    const int64_t start42 = DateTime::local(2025, 1, 16, 7, 0).secondsSinceEpoch();
    EXPECT_EQ(stored[1][u"session_id"], Value("42"));
    // The session starts at 07:00, so 3600 seconds later the tag ends at 08:00; start_day below is
    // midnight of the same day, not the start time.
    EXPECT_EQ(stored[1][u"end_time"].toInt(), start42 + 3600);
    EXPECT_EQ(stored[1][u"start_day"].toInt(), DateTime::local(2025, 1, 16).secondsSinceEpoch());

    answer = reply("assign_tag", {{"tagId", "t2"}, {"sessionIds", ValueList {"s1"}}});
    EXPECT_EQ(answer[u"success"], Value(true));
    EXPECT_EQ(answer[u"message"], Value("1 skipped"));

    answer
        = reply("assign_tag", {{"tagId", "t1"}, {"templateIds", ValueList {"tpl-1", " tpl-2 "}}});
    EXPECT_EQ(answer[u"message"], Value("2 tags assigned"));
    answer = reply("assign_tag", {{"tagId", "t1"}, {"templateIds", ValueList {"tpl-1"}}});
    EXPECT_EQ(answer[u"message"], Value("1 skipped"));
    // Two rows, not three: the repeated tpl-1 was skipped without adding one.
    EXPECT_EQ(rows("SELECT id FROM template_tags ORDER BY id").size(), 2);

    // p1 starts without tags and p2 already holds t1, so with the unknown id the one call below
    // yields each of the three outcomes.
    plan("p1");
    plan("p2", {"t1"});
    answer = reply("assign_tag",
        {{"tagId", "t1"}, {"plannedSessionIds", ValueList {"p1", "p2", "p-unknown"}}});
    EXPECT_EQ(answer[u"success"], Value(false));
    EXPECT_EQ(answer[u"message"], Value("1 tag assigned, 1 skipped, 1 failed"));
    // Comparing the whole list also catches a duplicate: p2 must hold t1 once, not twice.
    for (const PlannedTrainingSession &session : m_planned->getPlannedSessions())
        EXPECT_EQ(session.tagIds, QStringList {"t1"}) << session.id.toStdString();
}

TEST_F(TagToolsTest, untag_counts_each_target_once)
{
    // The cases below count what is removed, so a failed preparation has to stop the test here.
    ASSERT_EQ(
        reply("assign_tag", {{"tagId", "t1"}, {"sessionIds", ValueList {"s1", "s2"}}})[u"message"],
        Value("2 tags assigned"));
    ASSERT_EQ(
        reply("assign_tag", {{"tagId", "t1"}, {"templateIds", ValueList {"tpl-1"}}})[u"message"],
        Value("1 tag assigned"));
    plan("p1", {"t1", "t2"});
    plan("p2");

    struct Case
    {
        ValueMap arguments;
        bool success;
        QString message;
    };
    // The cases run in order on one store, so moving one changes the answers. The first removes
    // the tags of s1 and s2, which is why the second finds nothing. Not found still counts as
    // success for sessions and templates, while the unknown planned session p-x is a failure. p2
    // is counted as removed although it never held t1.
    const Case cases[] = {
        // Both session tags of the day go with the one day target.
        {{{"tagId", "t1"}, {"dates", ValueList {"2025-01-15"}}}, true, "1 tag removed"},
        {{{"tagId", "t1"}, {"sessionIds", ValueList {"s1"}}}, true, "1 not found"},
        {{{"tagId", "t1"}, {"templateIds", ValueList {"tpl-1", "tpl-9"}}}, true,
            "1 tag removed, 1 not found"},
        {{{"tagId", "t1"}, {"plannedSessionIds", ValueList {"p1", "p2", "p-x"}}}, false,
            "2 tags removed, 1 failed"},
        {{{"tagId", "t1"}, {"dates", ValueList {"not a date"}}}, false, "1 failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const ValueMap answer = reply("untag", c.arguments);
        EXPECT_EQ(answer[u"success"], Value(c.success));
        EXPECT_EQ(answer[u"message"], Value(c.message));
    }
    EXPECT_TRUE(tagsOf("t1").isEmpty());
    EXPECT_TRUE(rows("SELECT id FROM template_tags").isEmpty());
    for (const PlannedTrainingSession &session : m_planned->getPlannedSessions())
        EXPECT_FALSE(session.tagIds.contains("t1")) << session.id.toStdString();
}

TEST_F(TagToolsTest, create_tag_and_the_catalogues)
{
    struct Case
    {
        ValueMap arguments;
        std::optional<QString> error = {}; // none: created
        QString name = {}, code = {}, color = {}, integration = {};
    };
    // The code is the trimmed name in lower case with other characters turned into underscores:
    // "Long Run!" gives long_run_ and "Väsy" gives v_sy. A missing or null colour becomes #808080,
    // but an empty one is kept. Duplicates are found regardless of case, against the custom name
    // for Tempo and against the code for sauna.
    const Case cases[] = {
        {{{"name", "  Long Run!  "}}, {}, "Long Run!", "long_run_", "#808080", "manual"},
        {{{"name", 12}, {"color", ""}, {"integration", " garmin "}}, {}, "12", "12", "", "garmin"},
        {{{"name", "Väsy"}, {"color", Value()}}, {}, "Väsy", "v_sy", "#808080", "manual"},
        {{{"name", "TEMPO"}}, "Invalid argument(s): A tag with the name \"Tempo\" already exists"},
        {{{"name", "SAUNA"}}, "Invalid argument(s): A tag with the name \"sauna\" already exists"},
        {{{"name", "   "}}, "Invalid argument(s): name is required and cannot be empty"},
        {{}, "Invalid argument(s): name is required and cannot be empty"},
    };
    for (const Case &c : cases) {
        // The refused cases have no expected name, so their error text identifies them in the
        // trace.
        SCOPED_TRACE(c.name.toStdString() + (c.error ? c.error->toStdString() : ""));
        const ToolExecutionResult result = run("create_tag", c.arguments);
        if (c.error) {
            ASSERT_FALSE(result.isSuccess());
            EXPECT_EQ(*result.error, *c.error);
            continue;
        }
        ASSERT_TRUE(result.isSuccess()) << result.error->toStdString();
        const ValueMap answer = result.data.toMap();
        EXPECT_EQ(answer[u"name"], Value(c.name));
        EXPECT_EQ(answer[u"message"], Value("Tag \"" + c.name + "\" created successfully"));
        // Reads the row back by the id from the reply, which also proves that the returned tagId
        // is the stored one.
        const QList<ValueMap> stored
            = rows("SELECT * FROM abstract_tags WHERE id = ?", {answer[u"tagId"]});
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0][u"custom_name"], Value(c.name));
        EXPECT_EQ(stored[0][u"tag_type_code"], Value(c.code));
        EXPECT_EQ(stored[0][u"color"], Value(c.color));
        EXPECT_EQ(stored[0][u"integration"], Value(c.integration));
    }
    // Two types from SetUp and the three created above; the refused names added none.
    EXPECT_EQ(rows("SELECT id FROM abstract_tags").size(), 5);

    // Display names sorted case-blind; a type without custom name shows its code.
    storeTagType("t3", "tag_sauna", QString());
    // The lower-case bravo tests the sort: by plain character codes it would come after Tempo and
    // Väsy instead of second.
    storeTagType("t4", "x", "bravo");
    const ToolExecutionResult tags = run("get_users_tags");
    ASSERT_TRUE(tags.isSuccess());
    QStringList names;
    for (const Value &tag : tags.data.toList())
        names << tag[u"name"].toString();
    EXPECT_EQ(
        names, (QStringList {"12", "bravo", "Long Run!", "sauna", "tag_sauna", "Tempo", "Väsy"}));

    // Adds a second sport and a second integration. The three sessions from SetUp are all running
    // under garmin, and the answer must list that sport once, with each list sorted.
    storeSession({.id = "c1", .start = DateTime::local(2025, 2, 1, 7, 0), .type = "cycling"});
    storeSession({.id = "p1", .start = DateTime::local(2025, 2, 2, 7, 0), .integration = "polar"});
    const ToolExecutionResult sports = run("get_users_sport_types");
    ASSERT_TRUE(sports.isSuccess());
    EXPECT_EQ(sports.data,
        Value(ValueMap {{"garmin", Value(QStringList {"cycling", "running"})},
            {"polar", Value(QStringList {"running"})}}));
}

TEST_F(TagToolsTest, sport_type_cache_reads_once_in_thirty_seconds_and_keeps_no_failure)
{
    // Time moves only through advance(), so the age of the cached answer is exact and the test
    // never sleeps.
    FixedClock clock(DateTime::local(2025, 3, 1, 12, 0));
    SportTypesCache cache(clock);
    EXPECT_EQ(cache.get(*m_db).value(), QStringList {"running"});
    storeSession({.id = "c1", .start = DateTime::local(2025, 2, 1, 7, 0), .type = "cycling"});
    clock.advance(Duration::seconds(29));
    // At 29 seconds the new cycling session is still hidden; two seconds later the answer is 31
    // seconds old and is read again.
    EXPECT_EQ(cache.get(*m_db).value(), QStringList {"running"});
    clock.advance(Duration::seconds(2));
    EXPECT_EQ(cache.get(*m_db).value(), (QStringList {"cycling", "running"}));

    // Another owner (a new start-up's database) reads its own answer at once.
    storeSession({.id = "swim1", .start = DateTime::local(2025, 2, 2, 7, 0), .type = "swimming"});
    // Two separate pointers act as two owners. The clock stands still from here on, so a fresh
    // answer can only come from the change of owner, not from age.
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    EXPECT_EQ(cache.get(*m_db, first).value(), (QStringList {"cycling", "running", "swimming"}));
    storeSession({.id = "walk1", .start = DateTime::local(2025, 2, 3, 7, 0), .type = "walking"});
    // The walking session is already stored, but the same owner still gets the three cached types;
    // the second owner then reads all four.
    EXPECT_EQ(cache.get(*m_db, first).value().size(), 3);
    EXPECT_EQ(cache.get(*m_db, second).value().size(), 4);

    // A failed fetch is not kept: the next call reads again.
    VelmoraDatabase closed(path("closed"));
    // Closing the database makes the fetch fail, and the new cache below has no earlier answer to
    // fall back on.
    closed.close();
    SportTypesCache failing(clock);
    EXPECT_TRUE(failing.get(closed).isFailure());
    // The clock has not moved since the failure, so a remembered failure would be returned here
    // instead of the four types.
    EXPECT_EQ(failing.get(*m_db).value().size(), 4);
}

} // namespace
} // namespace velmora::test
