// The read-only SQL tool through MCP.execute: hostile statements are refused or cut, the store's
// file stays as it was, and the writer is never held up.
#include "agent_tools_fixture.h"
#include "views/agent_tools/query_tools.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>

namespace velmora::test {
namespace {

// Drives sqlite_query against a small store and checks the reply together with what is left on
// disk. The fixture adds one tag type and two sessions, sql() sends a statement through run(), and
// rows() reads the store back for comparison. Replies are judged on error text, data and metadata,
// which carries the query even on refusal. The last two tests use no store: one caps answers in an
// MCP of its own, the other calls validateColumnReferences directly.
class SqlToolTest : public AgentToolsTest
{
protected:
    void SetUp() override
    {
        AgentToolsTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        storeTagType("t1", "tempo", "Tempo");
        storeSession({.id = "s1", .start = DateTime::local(2025, 1, 15, 7, 0), .type = "running"});
        storeSession({.id = "s2", .start = DateTime::local(2025, 1, 16, 7, 0), .type = "cycling"});
    }

    ToolExecutionResult sql(const QString &statement, const ValueList &parameters = {})
    {
        return run("sqlite_query", {{"sql", statement}, {"parameters", parameters}});
    }

    // Hashes the main file followed by the write-ahead log, since in WAL mode a commit can sit in
    // the log while the main file keeps its bytes. A file that does not open adds nothing, so a
    // missing log and an empty one hash alike.
    QByteArray fileHash()
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
            QFile file(m_db->databaseFilePath() + suffix);
            if (file.open(QIODevice::ReadOnly))
                hash.addData(file.readAll());
        }
        return hash.result();
    }
};

const QString kOnlyReading
    = "Invalid argument(s): Only SELECT, WITH, and PRAGMA queries are allowed";

TEST_F(SqlToolTest, hostile_statements_are_refused_and_the_file_is_untouched)
{
    // Moves committed pages into the main file and cuts the log to zero bytes. Otherwise a later
    // checkpoint could change the hash although no statement wrote anything.
    ASSERT_TRUE(m_db->select("PRAGMA wal_checkpoint(TRUNCATE)").isSuccess());
    const QByteArray before = fileHash();
    struct Case
    {
        QString sql;
        QString error; // empty: any refusal
    };
    const Case cases[] = {
        {"DELETE FROM tags", kOnlyReading},
        {"UPDATE training_sessions SET type = 'x'", kOnlyReading},
        {"WITH gone AS (SELECT id FROM tags) DELETE FROM tags WHERE id IN gone", kOnlyReading},
        {"WITH x AS (SELECT 1) INSERT INTO abstract_tags (id) VALUES ('z')", kOnlyReading},
        {"SELECT 1; DROP TABLE tags", "Invalid argument(s): Only one statement is allowed"},
        {"SELECT 1; SELECT 2", "Invalid argument(s): Only one statement is allowed"},
        {"ATTACH DATABASE '" + path("other.db") + "' AS other", kOnlyReading},
        {"PRAGMA user_version = 5", kOnlyReading},
        {"PRAGMA writable_schema = ON", kOnlyReading},
        {"PRAGMA journal_mode = DELETE", kOnlyReading},
        {"VACUUM INTO '" + path("copy.db") + "'", kOnlyReading},
        {"SELECT load_extension('" + path("evil.so") + "')", {}},
        {"CREATE TEMP TABLE t (x)", kOnlyReading},
        {"   ", kOnlyReading},
        {"", "Invalid argument(s): SQL query cannot be empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const ToolExecutionResult result = sql(c.sql);
        ASSERT_FALSE(result.isSuccess());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(*result.error, c.error);
        }
        ASSERT_TRUE(result.metadata.has_value());
        EXPECT_EQ((*result.metadata)[u"query"], Value(c.sql));
    }
    EXPECT_EQ(rows("SELECT id FROM tags").size(), 0);
    EXPECT_EQ(rows("SELECT id FROM training_sessions").size(), 2);
    EXPECT_EQ(
        rows("PRAGMA user_version")[0].begin()->second.toInt(), VelmoraDatabase::kSchemaVersion);
    EXPECT_FALSE(QFile::exists(path("copy.db")));
    EXPECT_FALSE(QFile::exists(path("other.db")));
    // The counts above would miss a change such as a new table; the hash over all bytes catches
    // it.
    EXPECT_EQ(fileHash(), before);
}

TEST_F(SqlToolTest, reading_statements_run_with_parameters_and_bounds)
{
    // Leading spaces are accepted, and the question mark takes the bound value, so s2 matches and
    // the running session s1 does not.
    ToolExecutionResult result
        = sql("   SELECT id, type FROM training_sessions WHERE type = ? ORDER BY id", {"cycling"});
    ASSERT_TRUE(result.isSuccess()) << result.error->toStdString();
    EXPECT_EQ(result.data, Value(ValueList {ValueMap {{"id", "s2"}, {"type", "cycling"}}}));
    EXPECT_EQ((*result.metadata)[u"truncated"], Value(false));
    EXPECT_FALSE((*result.metadata)[u"executedAt"].toString().isEmpty());

    // table_info answers one row per column, so the 9 below is the width of tags and must follow a
    // schema change.
    result = sql("PRAGMA table_info(tags)");
    ASSERT_TRUE(result.isSuccess()) << result.error->toStdString();
    EXPECT_EQ(result.data.toList().size(), size_t(9));

    // A column the store lacks is only a warning; the statement still runs.
    result = sql("SELECT nosuch FROM tags");
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(*result.error, "no such column: nosuch");
    // The error comes from running the statement; the column check puts its own finding beside it
    // in the metadata.
    EXPECT_EQ(
        (*result.metadata)[u"validationWarnings"], Value(QStringList {"Column not found: nosuch"}));
    result = run("sqlite_query", {{"sql", "SELECT count(*) AS n FROM nope"}});
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(*result.error, "no such table: nope");
    result = run("sqlite_query", {});
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ((*result.metadata)[u"query"], Value(QString()));
    EXPECT_EQ((*result.metadata)[u"parameters"], Value(ValueList {}));
    result = run("sqlite_query", {{"sql", "SELECT 1"}, {"parameters", "x"}});
    EXPECT_EQ(*result.error, "parameters must be a list, got: string");

    // A hundred thousand rows come back as the first thousand.
    result = sql("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 100000) "
                 "SELECT x FROM c");
    ASSERT_TRUE(result.isSuccess()) << result.error->toStdString();
    ASSERT_EQ(result.data.toList().size(), size_t(1000));
    // x counts up from 1, so a last value of 1000 shows that the kept rows are the first ones, in
    // order.
    EXPECT_EQ(result.data.toList().back()[u"x"], Value(1000));
    EXPECT_EQ((*result.metadata)[u"truncated"], Value(true));
}

TEST_F(SqlToolTest, an_endless_query_is_stopped_and_the_writer_saves_meanwhile)
{
    QElapsedTimer timer;
    timer.start();
    // launch::async forces a separate thread. A deferred task would start only at get(), and the
    // save below would prove nothing about running side by side.
    auto query = std::async(std::launch::async, [&] {
        return m_mcp.execute(ToolCall {"sqlite_query",
            {{"sql",
                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT "
                "count(*) FROM c"}}});
    });
    // A save through the application's writer completes while the query runs.
    storeSession({.id = "s3", .start = DateTime::local(2025, 1, 17, 7, 0)});
    // A zero wait only asks for the state: timeout means the query was still running after the
    // save returned, so the save did not wait for it.
    EXPECT_EQ(query.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    const ToolExecutionResult result = query.get();
    const qint64 elapsed = timer.elapsed();
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(*result.error, "Query stopped after 5 s");
    // Stopped, not left to run: a loaded machine may answer the stop seconds late.
    EXPECT_LT(elapsed, 20000);
    EXPECT_EQ(rows("SELECT id FROM training_sessions").size(), 3);
}

TEST_F(SqlToolTest, answers_are_bounded_per_value_and_as_a_whole)
{
    // A value past the connection's length limit is the library's error, made by nothing.
    ToolExecutionResult result = sql("SELECT zeroblob(900000000) AS z");
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(*result.error, "string or blob too big");
    // hex doubles the length, 600,000 bytes to 1,200,000 characters, so the limit strikes an
    // intermediate value although the final result would be one small number.
    result = sql("SELECT length(hex(zeroblob(600000))) AS n");
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(*result.error, "string or blob too big");

    // Rows of a megabyte each: the answer stops at its size, as it stops at its row count.
    result = sql("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 1000) "
                 "SELECT x, zeroblob(1000000) AS b FROM c");
    ASSERT_TRUE(result.isSuccess()) << result.error->toStdString();
    EXPECT_EQ((*result.metadata)[u"truncated"], Value(true));
    const size_t kept = result.data.toList().size();
    EXPECT_GT(kept, size_t(0));
    // Each kept row counts as 1,000,000 * 8 / 3 bytes. Multiplying first avoids early rounding:
    // three rows give 8,000,000, whereas 8 / 3 alone would be 2.
    EXPECT_LE(qsizetype(kept) * 1000000 * 8 / 3, sqlToolLimits().maxAnswerBytes);

    // fts3_tokenizer hands back a pointer into the library: refused in every form.
    for (const QString &call : {QStringLiteral("SELECT fts3_tokenizer('simple')"),
             QStringLiteral("SELECT fts3_tokenizer('x', X'0000000000000000')")}) {
        SCOPED_TRACE(call.toStdString());
        result = sql(call);
        ASSERT_FALSE(result.isSuccess());
        // Either message passes, because the library may deny the function or may be built without
        // it.
        EXPECT_TRUE(result.error->contains("not authorized") || result.error->contains("no such"))
            << result.error->toStdString();
    }
}

TEST(ToolAnswers, an_answer_over_the_cap_is_a_failure_not_a_copy)
{
    MCP mcp;
    // Twenty strings of 524,288 characters make 10,485,760 characters, about 20 MB in UTF-16. The
    // handler itself succeeds; the failure comes from execute().
    mcp.registerTool("huge", [](const ValueMap &) {
        return Value(ValueList(size_t(20), Value(QString(512 * 1024, QLatin1Char('x')))));
    });
    mcp.registerTool("fine", [](const ValueMap &) { return Value(QStringLiteral("ok")); });
    const ToolExecutionResult huge = mcp.execute(ToolCall {"huge", {}});
    ASSERT_FALSE(huge.isSuccess());
    EXPECT_TRUE(huge.error->contains("the answer is over")) << huge.error->toStdString();
    EXPECT_TRUE(huge.data.isNull());
    EXPECT_TRUE(mcp.execute(ToolCall {"fine", {}}).isSuccess());
}

TEST(SqlColumnCheck, columns_are_looked_up_in_the_tables_the_statement_names)
{
    struct Case
    {
        QString sql;
        QStringList warnings;
    };
    // Aliases resolve to their tables, so s.type and a.color pass, and literals, count(*) and id +
    // 1 raise nothing. With an unknown table such as elsewhere even id is reported. A warning can
    // include the operator that follows the name.
    const Case cases[] = {
        {"SELECT * FROM tags", {}},
        {"SELECT count(*), t.comment FROM tags t", {}},
        {"SELECT t.nosuch, t.id FROM tags AS t", {"Column not found: t.nosuch"}},
        {"SELECT id FROM tags WHERE nosuch = 1", {"Column not found: nosuch ="}},
        {"SELECT id FROM tags WHERE comment LIKE 'a%' ORDER BY bad DESC LIMIT 3",
            {"Column not found: bad"}},
        {"SELECT s.type, a.color FROM training_sessions s JOIN abstract_tags a ON a.id = s.id", {}},
        {"SELECT id FROM elsewhere", {"Column not found: id"}},
        {"SELECT 1, 'x', id + 1 FROM tags", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(validateColumnReferences(c.sql), c.warnings);
    }
}

} // namespace
} // namespace velmora::test
