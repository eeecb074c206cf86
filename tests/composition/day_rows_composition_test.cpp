// A day of two runs asked through the running program's local HTTP API and the assistant's query
// tool: with date combining (the default) the day's row carries the day and how many sessions
// it holds, never one session's id or start time; with it off every session is its own row, so
// the longest session named is one that was run. A name the catalogue does not hold is refused
// by name.
#include "core/foundation/types/json.h"
#include "features/agent_transport/mcp/mcp.h"
#include "query/engine/http_api/http_api_server.h"
#include "query/engine/http_api/http_api_startup.h"
#include "support/app_composition_fixture.h"
#include "support/gunzip.h"
#include "support/wait_until.h"

#include <QFile>

#include <future>

#include <httplib.h>

using namespace std::chrono_literals;

namespace velmora::test {
namespace {

QString dayRowsFixture(const char *name)
{
    QFile file(QStringLiteral(VELMORA_TEST_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(gunzip(file.readAll()));
}

/// The one-hour run (00:30 to 01:30 UTC) moved to another day and hour.
QString runAt(const QString &tcx, const QString &day, int hour)
{
    QString moved = tcx;
    for (int h : {0, 1})
        moved.replace(QStringLiteral("2026-03-29T%1:").arg(h, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1T%2:").arg(day).arg(hour + h, 2, 10, QLatin1Char('0')));
    return moved;
}

class DayRowsComposition : public AppCompositionTest
{
protected:
    /// The API's answer to the query string: its status and body.
    std::pair<int, Value> ask(const QString &query)
    {
        HttpApiServer server(httpApiServicesFromRegistry(registry()), std::nullopt, 0);
        if (!server.start().isSuccess()) {
            ADD_FAILURE() << "the HTTP API did not start";
            return {-1, Value()};
        }
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(120);
        const auto answer = client.Get((QStringLiteral("/api/v1/query?") + query).toStdString());
        server.stop();
        if (!answer)
            return {-1, Value()};
        return {answer->status, parseJson(QString::fromStdString(answer->body)).valueOr(Value())};
    }

    // A tool call as the code runner makes it: on a thread of its own while the window runs.
    ToolExecutionResult call(const ValueMap &arguments)
    {
        auto mcp = service<MCP>();
        EXPECT_NE(mcp, nullptr);
        auto future = std::async(std::launch::async, [mcp, arguments] {
            return mcp->execute(ToolCall {QStringLiteral("velmora_query"), arguments, {}});
        });
        waitUntil([&] { return future.wait_for(0s) == std::future_status::ready; }, 60000);
        return future.get();
    }
};

TEST_F(DayRowsComposition, a_day_of_two_runs_is_one_day_row_or_two_session_rows)
{
    ASSERT_NE(startApp(), nullptr);
    const QString tcx = dayRowsFixture("run_1h.tcx.gz");
    ASSERT_FALSE(tcx.isEmpty());
    // 03:30 and 11:30 in Helsinki on 10 May, and one more run the next morning.
    const QStringList files {writeReferenceFile(QStringLiteral("early.tcx"),
                                 runAt(tcx, QStringLiteral("2026-05-10"), 0).toUtf8()),
        writeReferenceFile(
            QStringLiteral("late.tcx"), runAt(tcx, QStringLiteral("2026-05-10"), 8).toUtf8()),
        writeReferenceFile(
            QStringLiteral("next.tcx"), runAt(tcx, QStringLiteral("2026-05-11"), 4).toUtf8())};
    ASSERT_EQ(importFiles(files), 3);
    const QString range = QStringLiteral("&start=2026-05-01&end=2026-05-31");

    // Combined: one row for 10 May of both runs' sums, saying so, naming neither run.
    auto [status, body]
        = ask(QStringLiteral("variables=training.distance,training.duration") + range);
    ASSERT_EQ(status, 200);
    const ValueList days = body["data"].toList();
    ASSERT_EQ(days.size(), 2u) << toJsonText(body).toStdString();
    const ValueMap both = days[0].toMap().value(u"date").toString().startsWith(u"2026-05-10")
        ? days[0].toMap()
        : days[1].toMap();
    EXPECT_TRUE(both.value(u"date").toString().startsWith(u"2026-05-10"))
        << toJsonText(body).toStdString();
    EXPECT_EQ(both.value(u"training.combined_count").toInt(), 2) << toJsonText(both).toStdString();
    for (const char *key : {"training.id", "training.start_time", "training.end_time", "id"})
        EXPECT_FALSE(both.contains(QString::fromLatin1(key)))
            << key << toJsonText(both).toStdString();
    EXPECT_EQ(both.value(u"training.duration").toInt(), 7200);
    const double one = days[0].toMap() == both
        ? days[1].toMap().value(u"training.distance").toDouble()
        : days[0].toMap().value(u"training.distance").toDouble();
    EXPECT_GT(one, 11000);
    EXPECT_NEAR(both.value(u"training.distance").toDouble(), 2 * one, 1);

    // Off: each run its own row with its own id and start.
    std::tie(status, body)
        = ask(QStringLiteral("variables=training.distance&performDateCombining=false") + range);
    ASSERT_EQ(status, 200);
    const ValueList sessions = body["data"].toList();
    ASSERT_EQ(sessions.size(), 3u) << toJsonText(body).toStdString();
    QSet<QString> ids;
    for (const Value &row : sessions) {
        ids.insert(row.toMap().value(u"training.id").toString());
        EXPECT_TRUE(row.toMap().value(u"training.start_time").isString());
        EXPECT_FALSE(row.toMap().contains(u"training.combined_count"));
        EXPECT_NEAR(row.toMap().value(u"training.distance").toDouble(), one, 1);
    }
    EXPECT_EQ(ids.size(), 3);
    std::tie(status, body)
        = ask(QStringLiteral("variables=training.distance&performDateCombining=maybe") + range);
    EXPECT_EQ(status, 400);

    // A name the catalogue does not hold is refused, by name.
    std::tie(status, body)
        = ask(QStringLiteral("variables=training.distance,training.nonsense") + range);
    EXPECT_EQ(status, 400);
    EXPECT_TRUE(toJsonText(body).contains(QStringLiteral("training.nonsense")))
        << toJsonText(body).toStdString();

    // Headers past the bound, all of them or one line of them, are refused with a body that
    // says so.
    for (const auto &[padding, status] : {std::pair {size_t(70 * 1024), 431}, {9 * 1024, 400}}) {
        SCOPED_TRACE(padding);
        HttpApiServer server(httpApiServicesFromRegistry(registry()), std::nullopt, 0);
        ASSERT_TRUE(server.start().isSuccess());
        httplib::Client client("127.0.0.1", server.port());
        const auto answer
            = client.Get("/api/v1/query?variables=training.distance" + range.toStdString(),
                httplib::Headers {{"X-Padding", std::string(padding, 'a')}});
        server.stop();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, status);
        const Value said = parseJson(QString::fromStdString(answer->body)).valueOr(Value());
        EXPECT_EQ(said["statusCode"].toInt(), status) << answer->body;
        EXPECT_TRUE(said["message"].toString().contains(QStringLiteral("nothing was done")))
            << answer->body;
    }

    // A session scheduled reads back in the list at the same time, in the same form.
    {
        HttpApiServer server(httpApiServicesFromRegistry(registry()), std::nullopt, 0);
        ASSERT_TRUE(server.start().isSuccess());
        httplib::Client client("127.0.0.1", server.port());
        const auto scheduled = client.Post("/api/v1/training/sessions/schedule",
            R"({"templateId":"any","scheduledDate":"2027-01-05T07:00:00Z","validateTemplate":false})",
            "application/json");
        const auto listed = client.Get("/api/v1/training/sessions");
        server.stop();
        ASSERT_TRUE(scheduled && listed);
        ASSERT_EQ(scheduled->status, 200) << scheduled->body;
        const Value made = parseJson(QString::fromStdString(scheduled->body)).valueOr(Value());
        const Value list = parseJson(QString::fromStdString(listed->body)).valueOr(Value());
        ASSERT_EQ(list["sessions"].toList().size(), 1u) << listed->body;
        EXPECT_EQ(made["scheduledDate"].toString(),
            list["sessions"].toList().front()["scheduledDate"].toString())
            << scheduled->body << listed->body;
        // 07:00 UTC is 09:00 in Helsinki in winter.
        EXPECT_TRUE(made["scheduledDate"].toString().startsWith(u"2027-01-05T09:00:00"))
            << scheduled->body;
    }

    // The assistant's "longest 3": sessions, each as long as a run.
    const ValueMap longest {
        {QStringLiteral("metrics"),
            ValueList {QStringLiteral("training.distance"), QStringLiteral("training.id")}},
        {QStringLiteral("dateRange"),
            ValueMap {{QStringLiteral("start"), QStringLiteral("2026-05-01T00:00:00")},
                {QStringLiteral("end"), QStringLiteral("2026-05-31T00:00:00")}}},
        {QStringLiteral("orderBy"), QStringLiteral("training.distance")},
        {QStringLiteral("limit"), 3}, {QStringLiteral("performDateCombining"), false}};
    const ToolExecutionResult asked = call(longest);
    ASSERT_TRUE(asked.isSuccess()) << asked.error.value_or(QString()).toStdString();
    const ValueList top = asked.data.toList();
    ASSERT_EQ(top.size(), 3u) << toJsonText(asked.data).toStdString();
    for (const Value &row : top) {
        EXPECT_NEAR(row.toMap().value(u"training.distance").toDouble(), one, 1);
        EXPECT_FALSE(row.toMap().value(u"id").toString().isEmpty())
            << toJsonText(row).toStdString();
    }
    // Left at its default the tool combines, and the day's row says it holds two.
    ValueMap combined = longest;
    combined.remove(QStringLiteral("performDateCombining"));
    const ToolExecutionResult days2 = call(combined);
    ASSERT_TRUE(days2.isSuccess());
    ASSERT_FALSE(days2.data.toList().empty());
    const ValueMap first = days2.data.toList().front().toMap();
    EXPECT_EQ(first.value(u"training.combined_count").toInt(), 2)
        << toJsonText(first).toStdString();
    EXPECT_FALSE(first.contains(u"id")) << toJsonText(first).toStdString();
    EXPECT_FALSE(first.contains(u"training.start_time")) << toJsonText(first).toStdString();
    ValueMap wrong = longest;
    wrong.insert(QStringLiteral("performDateCombining"), QStringLiteral("no"));
    EXPECT_FALSE(call(wrong).isSuccess());
}

} // namespace
} // namespace velmora::test
