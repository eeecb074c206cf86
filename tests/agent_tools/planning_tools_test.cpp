// The planned-session and template tools through MCP.execute over the real stores in a
// temporary settings folder: argument checks, partial saves and the readers' date ranges.
#include "planning_fixture.h"
#include "views/agent_tools/tool_support.h"

#include "core/foundation/types/json.h"

#include <QCoreApplication>

#include <mutex>

namespace velmora {
// Failed comparisons print the JSON text of the values.
inline void PrintTo(const Value &value, std::ostream *os)
{
    *os << toJsonText(value).toStdString();
}
} // namespace velmora

namespace velmora::test {
namespace {

// Expected dates go through the type's own formatter, so the comparisons do not fix the text form
// of a local time here.
QString isoText(const DateTime &date)
{
    return date.toIso8601String();
}

// Takes one field from each entry and keeps the order, so comparing the result checks which
// entries there are, how many, and how they are sorted.
ValueList entryIds(const Value &entries, const char *key)
{
    ValueList out;
    for (const Value &entry : entries.toList())
        out.push_back(entry.toMap().value(QString::fromLatin1(key)));
    return out;
}

// The tools through MCP.execute. A failed reply reaches the caller as its error alone, so each
// handler is wrapped to keep its whole reply, whose error must be the one the caller got.
class PlanningToolReplies : public PlanningToolsTest
{
protected:
    // The base set-up has to run first: it registers the tools, whose names are then registered
    // again with wrapped handlers.
    void SetUp() override
    {
        PlanningToolsTest::SetUp();
        if (HasFatalFailure())
            return;
        using Tool = Value (*)(ServiceRegistry &, const ValueMap &);
        // These names must match the registered ones, and each must stand beside the function
        // behind it, because the wrapper calls that function in place of the registered handler.
        const std::pair<const char *, Tool> tools[] = {
            {"schedule_training_session", &scheduleTrainingSessionTool},
            {"update_planned_session", &updatePlannedSessionTool},
            {"delete_planned_session", &deletePlannedSessionTool},
            {"get_planned_sessions", &getPlannedSessionsTool},
            {"list_scheduled_sessions", &listScheduledSessionsTool},
            {"create_training_template", &createTrainingTemplateTool},
            {"update_training_template", &updateTrainingTemplateTool},
            {"delete_training_template", &deleteTrainingTemplateTool},
            {"list_training_templates", &listTrainingTemplatesTool},
        };
        for (const auto &[name, tool] : tools) {
            // Checked before registering, so a misspelt or renamed tool fails here instead of
            // being added as a new one.
            ASSERT_TRUE(m_mcp.toolNames().contains(QString::fromLatin1(name))) << name;
            // The function pointer is copied into the handler, which outlives the local array that
            // the loop walks. The handler also uses the fixture's registry and members, so it must
            // not run once the fixture is gone.
            m_mcp.registerTool(QString::fromLatin1(name), [this, tool = tool](const ValueMap &a) {
                const Value whole = tool(m_registry, a);
                // Taken after the tool has returned, so the lock covers just the write to m_whole
                // and is not held while the tool works.
                std::lock_guard lock(m_mutex);
                m_whole = whole.toMap();
                return whole;
            });
        }
    }

    // Runs a tool and returns its whole reply, so a test can read fields such as "message" even
    // after a failure. On success the caller's data must equal that reply; on failure the caller's
    // error must equal its "error" field and "success" must be false. Calls have to be made one at
    // a time, since one reply is kept.
    ValueMap reply(const QString &tool, const ValueMap &arguments = {})
    {
        const ToolExecutionResult result = run(tool, arguments);
        std::lock_guard lock(m_mutex);
        if (result.isSuccess()) {
            EXPECT_EQ(result.data, Value(m_whole));
        } else {
            EXPECT_EQ(m_whole.value(u"success"), Value(false));
            EXPECT_EQ(Value(*result.error), m_whole.value(u"error"));
        }
        return m_whole;
    }

    std::mutex m_mutex;
    // The latest reply of a wrapped handler, replaced on each call; read and written under
    // m_mutex.
    ValueMap m_whole;
};

// The first table runs while no template is stored. Bad dates and a bad status must still be
// reported as such, which shows that these checks come before the template lookup; otherwise the
// cases would end in the "not found" text.
TEST_F(PlanningToolReplies, scheduling_checks_its_arguments_in_order)
{
    struct Case
    {
        const char *name;
        ValueMap arguments;
        QString error;
    };
    const QString prefix = "Invalid argument(s): ";
    // An empty date list counts as no dates at all, and a template id of blanks counts as empty.
    // One bad entry refuses the whole list: "soon" is named although "2030-01-01" before it is
    // valid. The list of another type is the one case whose error lacks the prefix.
    const Case noTemplates[] = {
        {"no template id", {{"templateId", "  "}, {"scheduledDate", "2030-01-01"}},
            prefix + "templateId is required and cannot be empty"},
        {"no date", {{"templateId", "tpl-1"}, {"scheduledDates", ValueList {}}},
            prefix + "Either scheduledDate or scheduledDates must be provided"},
        {"both dates",
            {{"templateId", "tpl-1"}, {"scheduledDate", "2030-01-01"},
                {"scheduledDates", ValueList {"2030-01-02"}}},
            prefix + "Provide either scheduledDate or scheduledDates, not both"},
        {"a bad date in the list",
            {{"templateId", "tpl-1"}, {"scheduledDates", ValueList {"2030-01-01", "soon"}}},
            prefix
                + "Invalid date format in scheduledDates: soon. Use ISO8601 format (e.g., "
                  "\"2025-01-15T09:00:00Z\")"},
        {"a bad single date", {{"templateId", "tpl-1"}, {"scheduledDate", "soon"}},
            prefix
                + "Invalid scheduledDate format. Use ISO8601 format (e.g., "
                  "\"2025-01-15T09:00:00Z\")"},
        {"a bad status",
            {{"templateId", "tpl-1"}, {"scheduledDate", "2030-01-01"}, {"status", "done"}},
            prefix
                + "Invalid status: done. Valid statuses: scheduled, completed, skipped, "
                  "rescheduled"},
        {"no templates at all", {{"templateId", "tpl-1"}, {"scheduledDate", "2030-01-01"}},
            prefix
                + "Template with ID \"tpl-1\" not found. No templates exist in the system. Use "
                  "create_training_template to create one first."},
        {"a date list of another type", {{"templateId", "tpl-1"}, {"scheduledDates", "x"}},
            "scheduledDates must be a list, got: string"},
    };
    for (const Case &c : noTemplates) {
        SCOPED_TRACE(c.name);
        const ValueMap r = reply("schedule_training_session", c.arguments);
        EXPECT_EQ(r.value(u"success"), Value(false));
        EXPECT_EQ(r.value(u"error"), Value(c.error));
        // The message is the error behind a fixed lead, prefix included.
        EXPECT_EQ(r.value(u"message"), Value("Failed to schedule training session: " + c.error));
    }
    // Stored after the table on purpose of order: from here on the "not found" text lists the
    // available templates instead of saying that none exist.
    storeTemplate("tpl-1", "Tempo run");
    storeTemplate("tpl-2", "Long ride");
    const ValueMap unknown = reply(
        "schedule_training_session", {{"templateId", "nope"}, {"scheduledDate", "2030-01-01"}});
    EXPECT_EQ(unknown.value(u"error"),
        Value(prefix
            + "Template with ID \"nope\" not found. Available templates: { id: \"tpl-1\", name: "
              "\"Tempo run\" }, { id: \"tpl-2\", name: \"Long ride\" }"));
    // No refused call may leave a session behind, not even the list whose first date was good.
    EXPECT_TRUE(m_planned->getPlannedSessions().empty());
}

TEST_F(PlanningToolReplies, scheduling_stores_what_it_replies)
{
    storeTemplate("tpl-1", "Tempo run");
    struct Case
    {
        const char *name;
        ValueMap arguments;
        // Kept apart from the argument because the reply and the store differ: for " tpl-1 " the
        // reply repeats the blanks and the store holds "tpl-1".
        QString templateStored;
        PlannedSessionStatus status;
        // The notes as stored, trimmed; nullopt means that none were given.
        std::optional<QString> notes;
    };
    const Case cases[] = {
        {"one date in the list",
            {{"templateId", "tpl-1"}, {"scheduledDates", ValueList {"2030-01-01"}}}, "tpl-1",
            PlannedSessionStatus::scheduled, std::nullopt},
        {"a single date with an empty list beside it",
            {{"templateId", "tpl-1"}, {"scheduledDate", "2030-01-01"},
                {"scheduledDates", ValueList {}}},
            "tpl-1", PlannedSessionStatus::scheduled, std::nullopt},
        {"a status with a capital",
            {{"templateId", "tpl-1"}, {"scheduledDate", "2030-01-01"}, {"status", "Completed"},
                {"notes", "  easy  "}},
            "tpl-1", PlannedSessionStatus::completed, "easy"},
        // The stored id is the trimmed one, so the check looks for that.
        {"an id with blanks", {{"templateId", " tpl-1 "}, {"scheduledDate", "2030-01-01"}}, "tpl-1",
            PlannedSessionStatus::scheduled, std::nullopt},
        {"no check against an unknown template",
            {{"templateId", " ghost "}, {"scheduledDate", "2030-01-01"},
                {"validateTemplate", false}},
            "ghost", PlannedSessionStatus::scheduled, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ValueMap r = reply("schedule_training_session", c.arguments);
        ASSERT_EQ(r.value(u"success"), Value(true)) << r.value(u"error").toString().toStdString();
        // Compares the keys in order. A lone session gets this flat reply even when its date came
        // in a list of one, and "notes" is present even when none were given.
        EXPECT_EQ(r.keys(),
            QStringList(
                {"success", "sessionId", "templateId", "scheduledDate", "status", "notes"}));
        EXPECT_EQ(r.value(u"templateId"), c.arguments.value(u"templateId"));
        // A date without a time is read as midnight local time.
        EXPECT_EQ(r.value(u"scheduledDate"), Value(isoText(DateTime::local(2030, 1, 1))));
        EXPECT_EQ(r.value(u"status"), Value(valueName(c.status)));
        // The reply repeats the notes as given, so "  easy  " is expected here and "easy" in the
        // store. Where the argument is absent, both sides are the empty value.
        EXPECT_EQ(r.value(u"notes"), c.arguments.value(u"notes"));
        const auto session = stored(r.value(u"sessionId").toString());
        ASSERT_TRUE(session.has_value());
        EXPECT_EQ(session->templateId, c.templateStored);
        EXPECT_EQ(session->status, c.status);
        EXPECT_EQ(session->notes, c.notes);
        EXPECT_TRUE(session->tagIds.isEmpty());
        EXPECT_EQ(session->scheduledDate, DateTime::local(2030, 1, 1));
    }
    // One new session per case. Four of the five share template and date, so an equal plan is
    // stored again and not merged with the earlier one.
    EXPECT_EQ(m_planned->getPlannedSessions().size(), std::size(cases));
}

TEST_F(PlanningToolReplies, a_schedule_reports_the_dates_it_could_not_save)
{
    storeTemplate("tpl-1", "Tempo run");
    const ValueList three {"2030-01-01", "2030-01-02", "2030-01-03"};
    struct Case
    {
        const char *name;
        ValueList dates;
        // Turns of the saves that fail, counted from 1 within the case.
        QList<int> failing;
        bool success;
        int created;
        // Dates expected under "failed", in the order they were asked for.
        ValueList failedDates;
    };
    // One stored date is enough for success. With three dates and {2}, turns 1 and 3 are stored:
    // two are created and January 2 is reported. With {1, 2} on two dates nothing is stored and
    // the call fails.
    const Case cases[] = {
        {"the second of three fails", three, {2}, true, 2, {isoText(DateTime::local(2030, 1, 2))}},
        {"the second of two fails", {"2030-02-01", "2030-02-02"}, {2}, true, 1,
            {isoText(DateTime::local(2030, 2, 2))}},
        {"every save fails", {"2030-03-01", "2030-03-02"}, {1, 2}, false, 0,
            {isoText(DateTime::local(2030, 3, 1)), isoText(DateTime::local(2030, 3, 2))}},
        {"the only save fails", {"2030-04-01"}, {1}, false, 0,
            {isoText(DateTime::local(2030, 4, 1))}},
        {"none fails", three, {}, true, 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The store keeps the sessions of earlier cases, so each case is measured by what it adds.
        const std::size_t before = m_planned->getPlannedSessions().size();
        // Has to come before each call, as it also restarts the count; otherwise {2} would refer
        // to a save of an earlier case.
        m_saveStore->fail(c.failing);
        const ValueMap r = reply(
            "schedule_training_session", {{"templateId", "tpl-1"}, {"scheduledDates", c.dates}});
        EXPECT_EQ(r.value(u"success"), Value(c.success));
        // A single date whose save fails still gets this count, as 0, and a "failed" list, unlike
        // the flat reply of a single date that was saved.
        EXPECT_EQ(r.value(u"sessionsCreated"), Value(c.created));
        EXPECT_EQ(entryIds(r.value(u"failed"), "scheduledDate"), c.failedDates);
        for (const Value &failure : r.value(u"failed").toList())
            EXPECT_EQ(failure[u"error"], Value("Failed to save planned session: disk full"));
        EXPECT_EQ(m_planned->getPlannedSessions().size(), before + std::size_t(c.created));
        // The ids in the reply must lead to stored sessions. With nothing saved, the reply's error
        // is that of the save, without the prefix for invalid arguments.
        if (c.success) {
            EXPECT_EQ(r.value(u"sessions").toList().size(), std::size_t(c.created));
            for (const Value &entry : r.value(u"sessions").toList())
                EXPECT_TRUE(stored(entry[u"sessionId"].toString()).has_value());
        } else {
            EXPECT_EQ(r.value(u"error"), Value("Failed to save planned session: disk full"));
        }
    }
    m_saveStore->fail({});
}

TEST_F(PlanningToolReplies, updating_a_planned_session)
{
    const DateTime created = DateTime::local(2025, 1, 1);
    // Eight o'clock rather than midnight, so a date that was left alone can be told from one that
    // was read anew from a date without a time.
    plan("p1", DateTime::local(2030, 1, 1, 8, 0), PlannedSessionStatus::scheduled, "tpl-1");
    struct Case
    {
        const char *name;
        ValueMap arguments;
        QString error; // empty: it succeeds
        QString message;
    };
    // Here "error" and "message" are separate texts, except for the bad status, and neither
    // carries the prefix that scheduling uses.
    const Case refused[] = {
        {"no id", {{"sessionId", " "}}, "sessionId is required",
            "sessionId is required to update a planned session"},
        {"an unknown id", {{"sessionId", "p9"}}, "Planned session not found: p9",
            "No planned session found with ID: p9"},
        {"a bad date", {{"sessionId", "p1"}, {"scheduledDate", "later"}},
            "Invalid scheduledDate format: later. Use ISO8601 format.",
            "Invalid date format. Use ISO8601 (e.g., \"2025-01-15T00:00:00Z\")."},
        {"a bad status", {{"sessionId", "p1"}, {"status", "gone"}},
            "Invalid status: gone. Valid statuses: scheduled, completed, skipped, rescheduled",
            "Invalid status: gone. Valid statuses: scheduled, completed, skipped, rescheduled"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        const ValueMap r = reply("update_planned_session", c.arguments);
        EXPECT_EQ(r.value(u"success"), Value(false));
        EXPECT_EQ(r.value(u"error"), Value(c.error));
        EXPECT_EQ(r.value(u"message"), Value(c.message));
    }
    // The modified date is still unset, so none of the refused calls wrote to the session.
    EXPECT_FALSE(stored("p1")->modifiedDate.has_value());

    // Notes only: the date, status and template stay; the id may carry blanks.
    const ValueMap notes
        = reply("update_planned_session", {{"sessionId", " p1 "}, {"notes", " legs tired "}});
    ASSERT_EQ(notes.value(u"success"), Value(true));
    // The id is repeated with its blanks although the session was found under "p1".
    EXPECT_EQ(notes.value(u"sessionId"), Value(" p1 "));
    EXPECT_EQ(notes.value(u"action"), Value("updated"));
    EXPECT_EQ(notes.value(u"message"), Value("Planned session updated successfully"));
    auto session = stored("p1");
    ASSERT_TRUE(session.has_value());
    // Notes keep their blanks on an update, while scheduling trims them.
    EXPECT_EQ(session->notes, QString(" legs tired "));
    EXPECT_EQ(session->scheduledDate, DateTime::local(2030, 1, 1, 8, 0));
    EXPECT_EQ(session->status, PlannedSessionStatus::scheduled);
    EXPECT_EQ(session->templateId, "tpl-1");
    // Must agree with the default creation date in plan(), since p1 was planned without one.
    EXPECT_EQ(session->createdDate, created);
    EXPECT_TRUE(session->modifiedDate.has_value());

    // A null notes value leaves them; the others change.
    const ValueMap moved = reply("update_planned_session",
        {{"sessionId", "p1"}, {"scheduledDate", "2030-02-01"}, {"status", "SKIPPED"},
            {"templateId", " tpl-2 "}, {"notes", Value()}});
    ASSERT_EQ(moved.value(u"success"), Value(true));
    // The status is read in any case shown here and returned in lower case. The template id comes
    // back trimmed, unlike the session id. No template is stored in this test, so an update
    // accepts an id that matches none.
    EXPECT_EQ(moved.value(u"status"), Value("skipped"));
    EXPECT_EQ(moved.value(u"templateId"), Value("tpl-2"));
    // Read again because stored() returned a copy from before the move.
    session = stored("p1");
    EXPECT_EQ(session->notes, QString(" legs tired "));
    // A new date without a time sets midnight; the earlier 08:00 is not carried over.
    EXPECT_EQ(session->scheduledDate, DateTime::local(2030, 2, 1));
    EXPECT_EQ(session->templateId, "tpl-2");
}

TEST_F(PlanningToolReplies, deleting_planned_sessions)
{
    // The cases share these four sessions and depend on their order. The refused case that names
    // p1 and p2 must leave both in place for the mixed list after it.
    plan("p1", DateTime::local(2030, 1, 1, 8, 0));
    plan("p2", DateTime::local(2030, 1, 2, 8, 0));
    plan("p3", DateTime::local(2030, 1, 3, 8, 0));
    plan("p4", DateTime::local(2030, 1, 4, 8, 0));
    const QString prefix = "Invalid argument(s): ";
    struct Case
    {
        const char *name;
        ValueMap arguments;
        bool success;
        // Ids expected in the reply, trimmed and in the order given.
        ValueList deleted;
        ValueList failed;
        QString message;
        // Left empty by the successful cases, which then skip the comparison of the error.
        QString error = {};
    };
    // Entries that are blank or no string are passed over: {"p1", "", 5, " p2 "} deletes p1 and
    // p2. If none remain, as with {" ", 7}, the call is refused. One unknown id makes the whole
    // call a failure, yet p3 beside it is deleted. The error is then the message with the
    // exception's text in brackets.
    const Case cases[] = {
        {"nothing named", {{"sessionIds", ValueList {}}}, false, {}, {},
            "Failed to delete planned training session(s): " + prefix
                + "Either sessionId or sessionIds must be provided",
            prefix + "Either sessionId or sessionIds must be provided"},
        {"both named", {{"sessionId", "p1"}, {"sessionIds", ValueList {"p2"}}}, false, {}, {},
            "Failed to delete planned training session(s): " + prefix
                + "Provide either sessionId or sessionIds, not both",
            prefix + "Provide either sessionId or sessionIds, not both"},
        {"no valid id", {{"sessionIds", ValueList {" ", 7}}}, false, {}, {},
            "Failed to delete planned training session(s): " + prefix
                + "No valid session IDs provided",
            prefix + "No valid session IDs provided"},
        {"a mixed list", {{"sessionIds", ValueList {"p1", "", 5, " p2 "}}}, true, {"p1", "p2"}, {},
            "Successfully deleted 2 planned training sessions"},
        {"one unknown id", {{"sessionId", "p9"}}, false, {}, {"p9"},
            "Failed to delete 1 session(s). Check errors for details.",
            "Failed to delete 1 session(s). Check errors for details. (Exception: Session not "
            "found)"},
        {"one known, one unknown", {{"sessionIds", ValueList {"p3", "p9"}}}, false, {"p3"}, {"p9"},
            "Deleted 1 session(s), 1 failed",
            "Deleted 1 session(s), 1 failed (Exception: Session not found)"},
        {"one", {{"sessionId", " p4 "}}, true, {"p4"}, {},
            "Planned training session for 2030-01-04 08:00:00 deleted successfully"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ValueMap r = reply("delete_planned_session", c.arguments);
        EXPECT_EQ(r.value(u"success"), Value(c.success));
        EXPECT_EQ(entryIds(r.value(u"deleted"), "sessionId"), c.deleted);
        EXPECT_EQ(entryIds(r.value(u"failed"), "sessionId"), c.failed);
        // Refused calls report both counts as well, as 0. The cast gives Value a signed 64-bit
        // number whatever type size() has.
        EXPECT_EQ(r.value(u"deletedCount"), Value(int64_t(c.deleted.size())));
        EXPECT_EQ(r.value(u"failedCount"), Value(int64_t(c.failed.size())));
        EXPECT_EQ(r.value(u"message"), Value(c.message));
        if (!c.error.isEmpty()) {
            EXPECT_EQ(r.value(u"error"), Value(c.error));
        }
        for (const Value &failure : r.value(u"failed").toList())
            EXPECT_EQ(failure[u"error"], Value("Exception: Session not found"));
        for (const Value &entry : r.value(u"deleted").toList()) {
            // The store no longer has the session, so the template id checked next has to come
            // with the reply.
            EXPECT_FALSE(stored(entry[u"sessionId"].toString()).has_value());
            EXPECT_EQ(entry[u"templateId"], Value("tpl-1"));
        }
    }
    // The mixed list removes p1 and p2, the half-failed case p3 and the last case p4.
    EXPECT_TRUE(m_planned->getPlannedSessions().empty());
}

TEST_F(PlanningToolReplies, the_readers_take_one_sided_ranges_their_own_way)
{
    // The first tag is replied as "Tempo", its third argument; the second has none and is replied
    // as "hills".
    storeTagType("t1", "tempo", "Tempo");
    storeTagType("t2", "hills");
    storeTemplate("tpl-1", "Tempo run", {"t1", "t2", "gone"});
    // The four times lie around March 10: half an hour before it, its first minute, its last
    // minute, and the next morning. A range that slips at either end gains or loses one of them.
    plan("a", DateTime::local(2025, 3, 9, 23, 30), PlannedSessionStatus::completed);
    plan("b", DateTime::local(2025, 3, 10, 0, 0), PlannedSessionStatus::skipped, "tpl-1",
        DateTime::local(2025, 2, 1));
    plan("c", DateTime::local(2025, 3, 10, 23, 59), PlannedSessionStatus::scheduled, "ghost");
    plan("d", DateTime::local(2025, 3, 11, 6, 0), PlannedSessionStatus::skipped, "tpl-1",
        DateTime::local(2025, 1, 15));

    // One end is that one day for both ends.
    const ValueMap day = reply("get_planned_sessions", {{"endDate", "2025-03-10"}});
    ASSERT_EQ(day.value(u"success"), Value(true));
    // With just an end date the whole of that day is covered: b at 00:00 and c at 23:59 are in, a
    // at 23:30 the evening before and d the next morning are out.
    EXPECT_EQ(entryIds(day.value(u"sessions"), "id"), ValueList({"b", "c"}));
    // Both ends are replied as midnight of the day, although sessions up to 23:59 are included.
    EXPECT_EQ(day.value(u"dateRange"),
        Value(ValueMap {{"startDate", isoText(DateTime::local(2025, 3, 10))},
            {"endDate", isoText(DateTime::local(2025, 3, 10))}}));
    const ValueMap known = day.value(u"sessions").at(0).toMap();
    EXPECT_EQ(known.value(u"name"), Value("Tempo run"));
    // "gone" has no stored tag type, so it is missing from the names but stays among the ids. The
    // ids are those of the template, as plan() sets none on the session.
    EXPECT_EQ(known.value(u"tags"), Value(ValueList {"Tempo", "hills"}));
    EXPECT_EQ(known.value(u"tagIds"), Value(ValueList {"t1", "t2", "gone"}));
    const ValueMap gone = day.value(u"sessions").at(1).toMap();
    EXPECT_EQ(gone.value(u"name"), Value("Unknown Template"));
    EXPECT_EQ(gone.value(u"tagIds"), Value(ValueList {}));

    struct Case
    {
        const char *name;
        ValueMap arguments;
        ValueList ids;
        // An empty Value stands for an end that was not given.
        Value start;
        Value end;
    };
    // The end date covers its whole day, so March 11 brings in d at 06:00. By creation, a and c
    // share January 1 and come as a before c, followed by d of January 15 and b of February 1.
    const Case lists[] = {
        // A single date does not narrow this list.
        {"only a start", {{"startDate", "2025-03-10"}}, {"a", "b", "c", "d"},
            isoText(DateTime::local(2025, 3, 10)), Value()},
        {"both ends", {{"startDate", "2025-03-10"}, {"endDate", "2025-03-11"}}, {"b", "c", "d"},
            isoText(DateTime::local(2025, 3, 10)), isoText(DateTime::local(2025, 3, 11))},
        {"newest first", {{"sortOrder", "desc"}}, {"d", "c", "b", "a"}, Value(), Value()},
        {"by creation", {{"sortBy", "createdDate"}}, {"a", "c", "d", "b"}, Value(), Value()},
    };
    for (const Case &c : lists) {
        SCOPED_TRACE(c.name);
        const ValueMap r = reply("list_scheduled_sessions", c.arguments);
        ASSERT_EQ(r.value(u"success"), Value(true)) << r.value(u"error").toString().toStdString();
        EXPECT_EQ(entryIds(r.value(u"sessions"), "id"), c.ids);
        // Both keys are present in every reply here; an end that was not given is null, not left
        // out.
        EXPECT_EQ(
            r.value(u"dateRange"), Value(ValueMap {{"startDate", c.start}, {"endDate", c.end}}));
        EXPECT_FALSE(r.contains(u"statusFilter"));
    }

    // The filter ignores case but is repeated as it was typed. The counts cover the filtered list
    // alone, so the completed and scheduled sessions do not appear in them.
    const ValueMap skipped = reply("list_scheduled_sessions", {{"statusFilter", "SKIPPED"}});
    EXPECT_EQ(entryIds(skipped.value(u"sessions"), "id"), ValueList({"b", "d"}));
    EXPECT_EQ(skipped.value(u"statusFilter"), Value("SKIPPED"));
    EXPECT_EQ(skipped.value(u"statusCounts"), Value(ValueMap {{"skipped", 2}}));
    // The filter's key is added at the end, and just when a filter was given.
    EXPECT_EQ(skipped.keys().last(), "statusFilter");

    const QString prefix = "Invalid argument(s): ";
    // The sort order must be in lower case, so "ASC" is refused although the status filter takes
    // "SKIPPED".
    const std::pair<ValueMap, QString> refused[] = {
        {{{"sortBy", "date"}},
            prefix + "Invalid sortBy value. Valid options: scheduledDate, createdDate, status"},
        {{{"sortOrder", "ASC"}}, prefix + "Invalid sortOrder value. Valid options: asc, desc"},
        {{{"statusFilter", "late"}},
            prefix
                + "Invalid statusFilter. Valid options: scheduled, completed, skipped, "
                  "rescheduled"},
        {{{"startDate", "2025-03-11"}, {"endDate", "2025-03-10"}},
            prefix + "startDate cannot be after endDate"},
        {{{"endDate", "tomorrow"}},
            prefix + "Invalid endDate format. Use ISO8601 format (e.g., \"2025-01-31T23:59:59Z\")"},
    };
    for (const auto &[arguments, error] : refused) {
        SCOPED_TRACE(error.toStdString());
        const ValueMap r = reply("list_scheduled_sessions", arguments);
        EXPECT_EQ(r.value(u"success"), Value(false));
        EXPECT_EQ(r.value(u"error"), Value(error));
        EXPECT_EQ(r.value(u"message"), Value("Failed to list scheduled sessions: " + error));
        // A refused call still has a count, so a caller can read it without checking for success
        // first.
        EXPECT_EQ(r.value(u"count"), Value(0));
    }
}

TEST_F(PlanningToolReplies, empty_stores_list_nothing)
{
    const ValueMap sessions = reply("list_scheduled_sessions");
    EXPECT_EQ(sessions.value(u"success"), Value(true));
    EXPECT_EQ(sessions.value(u"count"), Value(0));
    // A status without sessions has no entry, so an empty store gives an empty map and not a row
    // of zeros.
    EXPECT_EQ(sessions.value(u"statusCounts"), Value(ValueMap {}));
    EXPECT_EQ(sessions.value(u"message"), Value("Successfully retrieved 0 scheduled sessions"));
    // The order of the keys is part of what is checked, and no filter key appears without a
    // filter.
    EXPECT_EQ(sessions.keys(),
        QStringList({"success", "sessions", "count", "dateRange", "statusCounts", "sortBy",
            "sortOrder", "message"}));
    const ValueMap planned = reply("get_planned_sessions");
    EXPECT_EQ(planned.value(u"count"), Value(0));
    // With neither end given, the range has both keys with null values, as in the other reader.
    EXPECT_EQ(planned.value(u"dateRange"),
        Value(ValueMap {{"startDate", Value()}, {"endDate", Value()}}));
    const ValueMap templates = reply("list_training_templates");
    EXPECT_EQ(templates.value(u"success"), Value(true));
    EXPECT_EQ(templates.value(u"count"), Value(0));
    EXPECT_EQ(templates.value(u"templates"), Value(ValueList {}));
}

// ---- templates ----------------------------------------------------------------------------

ValueMap minutesLength(double value)
{
    // The template tools accept the unit with its capital and turn it into seconds: 2.5 becomes
    // 150 and 1.25 becomes 75 in the tests below.
    return ValueMap {{"unit", "Minute"}, {"value", value}};
}

TEST_F(PlanningToolReplies, creating_a_template)
{
    // One plain step and one repetition with a step inside it, so the conversion of lengths is
    // checked at both levels.
    const ValueList structure {
        ValueMap {{"name", "Warm up"}, {"length", minutesLength(2.5)}},
        ValueMap {{"type", "repetition"}, {"length", minutesLength(0)},
            {"repeatCondition", ValueMap {{"type", "stepCount"}, {"value", 3}}},
            {"steps", ValueList {ValueMap {{"name", "Hard"}, {"length", minutesLength(1.25)}}}}},
    };
    const ValueMap created = reply("create_training_template",
        {{"title", "  Tempo  "}, {"workoutType", "RUN"}, {"structure", structure},
            {"description", " steady "}, {"totalTimePlanned", 1800}, {"tagIds", ValueList {"t1"}}});
    ASSERT_EQ(created.value(u"success"), Value(true))
        << created.value(u"error").toString().toStdString();
    EXPECT_EQ(created.keys(),
        QStringList({"success", "templateId", "title", "workoutType", "structureSteps", "createdAt",
            "action"}));
    EXPECT_EQ(created.value(u"workoutType"), Value("run"));
    // Counts the top level alone: the repetition is one step, and "Hard" inside it is not added.
    EXPECT_EQ(created.value(u"structureSteps"), Value(2));
    const auto templates = m_templates->getTemplates();
    ASSERT_EQ(templates.size(), 1u);
    const TrainingSessionTemplate &t = templates[0];
    EXPECT_EQ(t.id, created.value(u"templateId").toString());
    // Title and description are trimmed before they are stored.
    EXPECT_EQ(t.title, "Tempo");
    EXPECT_EQ(t.description, QString("steady"));
    EXPECT_EQ(t.workoutType, WorkoutType::run);
    EXPECT_EQ(t.totalTimePlanned, 1800.0);
    EXPECT_EQ(t.tagIds, QStringList {"t1"});
    // The unit used when the arguments name none.
    EXPECT_EQ(t.structureDisplayUnit, "meter");
    // Asserted because the lines below index both steps.
    ASSERT_EQ(t.structure.size(), 2u);
    EXPECT_EQ(t.structure[0].length.unit, LengthUnit::second);
    EXPECT_EQ(t.structure[0].length.value, 150.0);
    ASSERT_TRUE(t.structure[1].isRepetition());
    // Steps inside a repetition are converted like the outer ones: 1.25 minutes times 60 is 75
    // seconds.
    EXPECT_EQ(t.structure[1].steps->at(0).length.unit, LengthUnit::second);
    EXPECT_EQ(t.structure[1].steps->at(0).length.value, 75.0);

    struct Case
    {
        const char *name;
        ValueMap arguments;
        QString error;
    };
    // A valid structure for the cases that test something else, so each of them has a single cause
    // for its refusal.
    const ValueList one {ValueMap {{"length", minutesLength(1)}}};
    // These refusals give the same text as error and message, without a prefix. The display unit
    // must match in case, while the workout type was accepted as "RUN" above.
    const Case refused[] = {
        {"no title", {{"title", " "}, {"workoutType", "run"}, {"structure", one}},
            "Title is required and cannot be empty"},
        {"no type", {{"title", "T"}, {"structure", one}}, "WorkoutType is required"},
        {"an unknown type", {{"title", "T"}, {"workoutType", "yoga"}, {"structure", one}},
            "Invalid workoutType: yoga. Valid types: swim, bike, run, xTrain, mtb, strength, "
            "xcSki, rowing, walk, other"},
        {"no steps", {{"title", "T"}, {"workoutType", "run"}, {"structure", ValueList {}}},
            "Structure is required and cannot be empty"},
        {"a step that is no map",
            {{"title", "T"}, {"workoutType", "run"}, {"structure", ValueList {"warm up"}}},
            "Invalid structure format: a step must be a map, got: string"},
        {"a unit with a capital",
            {{"title", "T"}, {"workoutType", "run"}, {"structure", one},
                {"structureDisplayUnit", "Meter"}},
            "Invalid structureDisplayUnit: Meter. Valid units: meter, mile, kilometer, yard"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        const ValueMap r = reply("create_training_template", c.arguments);
        EXPECT_EQ(r.value(u"success"), Value(false));
        EXPECT_EQ(r.value(u"error"), Value(c.error));
        EXPECT_EQ(r.value(u"message"), Value(c.error));
    }
    // A total given as text goes through the general failure path.
    const ValueMap text = reply("create_training_template",
        {{"title", "T"}, {"workoutType", "run"}, {"structure", one}, {"tssPlanned", "high"}});
    EXPECT_EQ(text.value(u"success"), Value(false));
    // This message has a lead that the refusals above lack, and the error stays the bare text
    // behind it.
    EXPECT_EQ(text.value(u"message"),
        Value("Failed to create training template: tssPlanned must be a number, got: string"));
    // Still the one template from the start of the test, so no refused call stored anything.
    EXPECT_EQ(m_templates->getTemplates().size(), 1u);
}

TEST_F(PlanningToolReplies, editor_mode_fills_an_open_editor_and_stores_nothing)
{
    const ValueMap arguments {{"title", "Preview"}, {"workoutType", "bike"},
        {"description", "drills"},
        {"structure", ValueList {ValueMap {{"length", minutesLength(2.5)}}}},
        {"tagIds", ValueList {"t1"}}, {"editor_mode", true}};
    // The same reply is expected with no editor, an open one and a closed one, so it does not tell
    // whether the preview was shown.
    const ValueMap expected {{"success", true}, {"editor_mode", true},
        {"template_title", "Preview"}, {"action", "previewed"}};
    // No editor at all: the preview is dropped.
    EXPECT_EQ(reply("create_training_template", arguments), expected);

    // Registered after the first call, so the tool has to look for the controller when it runs.
    auto editors = m_registry.put(std::make_shared<TemplateEditorUpdateController>());
    std::vector<TrainingSessionTemplate> shown;
    bool onInterface = true;
    // The listener refers to the locals above and must be unsubscribed before they go out of
    // scope.
    const int id = editors->subscribe([&](const TrainingSessionTemplate &t) {
        // Once false the flag stays false, so a single delivery on another thread is not hidden by
        // a later correct one.
        onInterface = onInterface && isInterfaceThread();
        shown.push_back(t);
    });
    EXPECT_EQ(reply("create_training_template", arguments), expected);
    // The reply can come before the editor is told, so the test waits for the update before it
    // reads shown[0].
    ASSERT_TRUE(waitUntil([&] { return !shown.empty(); }, 10000));
    EXPECT_TRUE(onInterface);
    EXPECT_EQ(shown[0].title, "Preview");
    EXPECT_EQ(shown[0].description, QString("drills"));
    EXPECT_EQ(shown[0].workoutType, WorkoutType::bike);
    EXPECT_EQ(shown[0].tagIds, QStringList {"t1"});
    ASSERT_EQ(shown[0].structure.size(), 1u);
    // A preview has its lengths converted just like a stored template: 2.5 minutes arrive as 150
    // seconds.
    EXPECT_EQ(shown[0].structure[0].length.value, 150.0);

    // The editor closed: dropped again.
    editors->unsubscribe(id);
    EXPECT_EQ(reply("create_training_template", arguments), expected);
    // Gives an update that is still queued the chance to arrive; otherwise a late one would pass
    // for a dropped one.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(m_templates->getTemplates().empty());
}

TEST_F(PlanningToolReplies, updating_and_deleting_templates)
{
    // Kept as the state before the update, to compare the untouched fields with.
    TrainingSessionTemplate before = storeTemplate("tpl-1", "Tempo run");
    // Created a month after tpl-1, which decides the order of the listing further down.
    storeTemplate("tpl-2", "Long ride", {}, DateTime::local(2025, 2, 1));

    struct Case
    {
        const char *name;
        ValueMap arguments;
        QString error;
        QString message;
    };
    // An empty structure is refused while an absent one means no change, as the update of the
    // title alone shows. For a missing or unknown id the message says more than the error; the
    // other cases use one text for both.
    const Case refused[] = {
        {"no id", {}, "templateId is required",
            "templateId is required to update a training template"},
        {"an unknown id", {{"templateId", "tpl-9"}}, "Template not found: tpl-9",
            "No training template found with ID: tpl-9"},
        {"an empty structure", {{"templateId", "tpl-1"}, {"structure", ValueList {}}},
            "Structure cannot be empty when provided", "Structure cannot be empty when provided"},
        {"an unknown type", {{"templateId", "tpl-1"}, {"workoutType", "yoga"}},
            "Invalid workoutType: yoga. Valid types: swim, bike, run, xTrain, mtb, strength, "
            "xcSki, rowing, walk, other",
            "Invalid workoutType: yoga. Valid types: swim, bike, run, xTrain, mtb, strength, "
            "xcSki, rowing, walk, other"},
        {"a unit with a capital", {{"templateId", "tpl-1"}, {"structureDisplayUnit", "Yard"}},
            "Invalid structureDisplayUnit: Yard. Valid units: meter, mile, kilometer, yard",
            "Invalid structureDisplayUnit: Yard. Valid units: meter, mile, kilometer, yard"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        const ValueMap r = reply("update_training_template", c.arguments);
        EXPECT_EQ(r.value(u"success"), Value(false));
        EXPECT_EQ(r.value(u"error"), Value(c.error));
        EXPECT_EQ(r.value(u"message"), Value(c.message));
    }

    // The title only: structure and totals stay, the modified date is set.
    const ValueMap renamed
        = reply("update_training_template", {{"templateId", " tpl-1 "}, {"title", " Threshold "}});
    ASSERT_EQ(renamed.value(u"success"), Value(true));
    // The id is repeated with its blanks, while the title in the message is the trimmed one.
    EXPECT_EQ(renamed.value(u"templateId"), Value(" tpl-1 "));
    EXPECT_EQ(
        renamed.value(u"message"), Value("Training template \"Threshold\" updated successfully"));
    // Holds a copy, because the list that the loop walks is gone when the loop ends.
    std::optional<TrainingSessionTemplate> after;
    for (const auto &t : m_templates->getTemplates())
        if (t.id == "tpl-1")
            after = t;
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->title, "Threshold");
    EXPECT_EQ(after->totalTimePlanned, before.totalTimePlanned);
    EXPECT_EQ(after->structure.size(), before.structure.size());
    // The step still has its 600 seconds, so the update did not rebuild the structure.
    EXPECT_EQ(after->structure[0].length.value, 600.0);
    EXPECT_EQ(after->createdDate, before.createdDate);
    EXPECT_TRUE(after->modifiedDate.has_value());

    const ValueMap listed = reply("list_training_templates");
    // Newest creation date first: February 1 before January 1. The update of tpl-1 did not move it
    // up.
    EXPECT_EQ(entryIds(listed.value(u"templates"), "id"), ValueList({"tpl-2", "tpl-1"}));

    const ValueMap deleted
        = reply("delete_training_template", {{"templateIds", ValueList {"tpl-2", "tpl-9"}}});
    // One unknown id makes the call a failure, but tpl-2 is deleted all the same and listed under
    // "deleted".
    EXPECT_EQ(deleted.value(u"success"), Value(false));
    EXPECT_EQ(deleted.value(u"message"), Value("Deleted 1 template(s), 1 failed"));
    EXPECT_EQ(deleted.value(u"error"),
        Value("Deleted 1 template(s), 1 failed (Exception: Template not found)"));
    // The entry carries the title, which can no longer be read from the store.
    EXPECT_EQ(deleted.value(u"deleted"),
        Value(ValueList {ValueMap {{"templateId", "tpl-2"}, {"templateTitle", "Long ride"}}}));
    EXPECT_EQ(deleted.value(u"failed"),
        Value(ValueList {
            ValueMap {{"templateId", "tpl-9"}, {"error", "Exception: Template not found"}}}));
    ASSERT_EQ(m_templates->getTemplates().size(), 1u);
    EXPECT_EQ(m_templates->getTemplates()[0].id, "tpl-1");

    const ValueMap last = reply("delete_training_template", {{"templateId", "tpl-1"}});
    EXPECT_EQ(last.value(u"success"), Value(true));
    // Deleting a single template names it, here by the title set in the update and not the one it
    // was stored with.
    EXPECT_EQ(
        last.value(u"message"), Value("Training template \"Threshold\" deleted successfully"));
    // With no id in either form the call is refused as an invalid argument, even though the store
    // is empty by now.
    const ValueMap neither = reply("delete_training_template", {});
    EXPECT_EQ(neither.value(u"message"),
        Value("Failed to delete training template(s): Invalid argument(s): Either templateId or "
              "templateIds must be provided"));
    EXPECT_TRUE(m_templates->getTemplates().empty());
}

} // namespace
} // namespace velmora::test
