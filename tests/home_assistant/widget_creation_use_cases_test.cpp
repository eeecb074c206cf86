/*
 * Runs the generate and copy widget use cases through a real HTTP client against a fake backend
 * that gives canned replies. The document builders feed reply(), which wraps a widget in the tool
 * instruction the use cases expect; UseCaseRig registers that body for an endpoint and then makes
 * the call. The tests look at the failure kind and message, or at the finished widget's columns,
 * id and layout, and read the recorded requests and log afterwards. Each test builds its own rig,
 * so neither replies nor requests carry over between tests.
 */
#include "agent_transport/transport_rig.h"
#include "core/foundation/types/json.h"
#include "features/agent_transport/api/widget_generation_api_service.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "views/home_assistant/widget_creation_use_cases.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;

const QString kGenerate = QStringLiteral("/api/ai/widget-generate");
const QString kCopy = QStringLiteral("/api/ai/widget-copy");

// A table document with one column that isn't a date, so a column added by a use case shows up in
// the comparison. Its width of 6 is what the copy test expects to find again.
ValueMap tableDocument()
{
    auto data = std::make_shared<AnalyticsQueryData>();
    data->dataset = QStringLiteral("training");
    auto table = std::make_shared<TablePresentation>();
    table->columns = {QStringLiteral("training.distance")};
    WidgetLayout layout;
    layout.width = 6;
    layout.height = 3;
    ValueMap map = VelmoraWidgetSpecV2(QStringLiteral("sent-id"), QStringLiteral("Sessions"),
        WidgetKind::visualization, layout, data, table, VelmoraTimeRange())
                       .toMap();
    // The document goes out without an id, so a success with it shows that the use cases don't
    // need one in the reply.
    map.remove(u"id");
    return map;
}

// A stat card that keeps its id and has an odd size and order. The values 5, 5 and 7 differ from
// the results the generate test expects, so it can tell a replaced value from one that was kept.
ValueMap statCardDocument()
{
    WidgetLayout layout;
    layout.z = 7;
    layout.width = 5;
    layout.height = 5;
    return VelmoraWidgetSpecV2(QStringLiteral("sent-id"), QStringLiteral("Distance"),
        WidgetKind::visualization, layout, std::make_shared<AnalyticsQueryData>(),
        std::make_shared<StatCardPresentation>(), VelmoraTimeRange())
        .toMap();
}

// The widget is a plain Value because the cases send it as a map, as JSON text, as a number and as
// null, all in the same envelope.
QByteArray reply(const QString &tool, const Value &widget)
{
    return toJsonBytes(ValueMap {{"type", "tool_instruction"}, {"tool", tool},
        {"arguments", ValueMap {{"velmora_widget", widget}}}});
}

// Members are destroyed in reverse order, so the rig lets go of the use cases and the client
// before the log and the backend they were built with.
struct UseCaseRig
{
    UseCaseRig()
    {
        // The client takes the backend's address here, once, so the backend member has to exist by
        // now; it does, as members are built before the constructor body runs.
        http = createVelmoraHttpClient(std::make_shared<RequestLogProvider>(),
            std::make_shared<test::FixedTokenRepository>(), QUrl(backend.baseUrl()));
        generate = std::make_shared<GenerateWidgetUseCase>(
            std::make_shared<WidgetGenerateApiService>(http, AgentApiServices {}, log), log);
        copy = std::make_shared<CopyWidgetWithAdditionsUseCase>(
            std::make_shared<WidgetCopyApiService>(http, AgentApiServices {}, log), log);
    }
    // Registers the reply and then asks for a widget. An empty prompt is filled in, since a blank
    // one fails validation and the registered reply would never be fetched.
    WidgetCreationResult generated(const QByteArray &body, GenerateWidgetParams params = {})
    {
        backend.on("POST", kGenerate, FakeResponse::json(200, body));
        if (params.userInput.isEmpty())
            params.userInput = QStringLiteral("a table of my runs");
        return generate->call(params);
    }
    // Sends a stat card as the source whatever the reply holds. The last three values are the
    // lane, the section and the order: with 3, 1 and 4 the copy must end up at x 3, y 1 and z 4.
    WidgetCreationResult copied(const QByteArray &body)
    {
        backend.on("POST", kCopy, FakeResponse::json(200, body));
        return copy->call(CopyWidgetParams {QStringLiteral("weekly please"),
            VelmoraWidgetSpecV2::read(statCardDocument()), 3, 1, 4});
    }

    FakeBackend backend;
    test::RecordingLogger log;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<GenerateWidgetUseCase> generate;
    std::shared_ptr<CopyWidgetWithAdditionsUseCase> copy;
};

TEST(WidgetCreationUseCases, blank_input_fails_without_asking_the_backend)
{
    UseCaseRig rig;
    // Blanks and a line break count as empty too, so the check can't be a plain test for zero
    // length.
    for (const QString &input : {QStringLiteral(""), QStringLiteral("   \n ")}) {
        const auto g = rig.generate->call(GenerateWidgetParams {input, 0, 0, {}, {}});
        ASSERT_FALSE(g.isSuccess());
        EXPECT_EQ(g.failure().kind, WidgetCreationFailureKind::validation);
        EXPECT_EQ(g.failure().message, "User input cannot be empty");
        const auto c = rig.copy->call(
            CopyWidgetParams {input, VelmoraWidgetSpecV2::read(statCardDocument()), 0, 0, {}});
        EXPECT_EQ(c.failure().kind, WidgetCreationFailureKind::validation);
    }
    // One rig serves both inputs and both use cases, so this covers all four calls: validation has
    // to come before any request.
    EXPECT_TRUE(rig.backend.requests().isEmpty());
}

// The kind tells where the answer went wrong: apiError for the envelope, the tool or the HTTP
// status, widgetParsing for the widget value itself.
TEST(WidgetCreationUseCases, answers_that_give_no_widget_are_failures_of_their_kind)
{
    using K = WidgetCreationFailureKind;
    struct Case
    {
        const char *name;
        QByteArray body;
        K kind;
        QString message; // the start of it
    };
    // "no arguments" and "no widget" share one message and differ only in kind. In the first the
    // arguments are absent, in the second they are there but hold a null widget.
    const Case cases[] = {
        {"error reply", R"({"type":"error","message":"quota"})", K::apiError, "quota"},
        {"error without message", R"({"type":"error"})", K::apiError, "Unknown API error"},
        {"other type", R"({"type":"text"})", K::apiError, "Unexpected response type from server"},
        {"show_widget", reply("show_widget", tableDocument()), K::apiError,
            "Unexpected tool from server: show_widget"},
        {"no tool", R"({"type":"tool_instruction"})", K::apiError,
            "Unexpected tool from server: null"},
        {"no arguments",
            R"({"type":"tool_instruction","tool":"create_or_update_dashboard_widget"})",
            K::apiError, "No widget data in response"},
        {"no widget", reply("create_or_update_dashboard_widget", Value()), K::widgetParsing,
            "No widget data in response"},
        {"a list as text", reply("create_or_update_dashboard_widget", "[1,2]"), K::widgetParsing,
            "Failed to parse widget data: "},
        {"bad JSON text", reply("create_or_update_dashboard_widget", "{nope"), K::widgetParsing,
            "Failed to parse widget data: "},
        {"a number", reply("create_or_update_dashboard_widget", 5), K::widgetParsing,
            "Invalid widget data format: int"},
        {"version 1", reply("create_or_update_dashboard_widget", ValueMap {{"version", 1}}),
            K::widgetParsing,
            "Unsupported widget schema version. Expected VelmoraWidgetSpecV2 with version: 2."},
        {"a 404", QByteArray(), K::apiError,
            "Widget generate service is not available. Please try again later."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case; with a shared one, a reply registered earlier would answer the
        // 404 case.
        UseCaseRig rig;
        // An empty body marks the case with no reply registered: the use case is called directly,
        // so the backend has nothing to serve for the endpoint.
        WidgetCreationResult result = c.body.isEmpty()
            ? rig.generate->call(GenerateWidgetParams {QStringLiteral("x"), 0, 0, {}, {}})
            : rig.generated(c.body);
        ASSERT_FALSE(result.isSuccess());
        EXPECT_EQ(result.failure().kind, c.kind);
        // Only the start is compared, as the parse failures go on with details of the error.
        EXPECT_TRUE(result.failure().message.startsWith(c.message))
            << result.failure().message.toStdString();
    }
}

TEST(WidgetCreationUseCases, a_generated_table_gets_its_date_column_and_a_copy_keeps_its_columns)
{
    UseCaseRig rig;
    // The widget travels as a JSON string inside the JSON reply, so this also covers the text
    // form; the stat card tests send a map.
    const QByteArray asText
        = reply("create_or_update_dashboard_widget", toJsonText(tableDocument()));
    const auto generated = rig.generated(asText);
    ASSERT_TRUE(generated.isSuccess()) << generated.failure().message.toStdString();
    const auto *table
        = dynamic_cast<const TablePresentation *>(generated.widget().presentation().get());
    ASSERT_NE(table, nullptr);
    // The date column goes in front of the one that was sent.
    EXPECT_EQ(table->columns,
        QStringList({QStringLiteral("training.start_time"), QStringLiteral("training.distance")}));

    // The same reply goes through the copy use case, so any difference in the columns comes from
    // the use case and not from the answer.
    const auto copied = rig.copied(asText);
    ASSERT_TRUE(copied.isSuccess()) << copied.failure().message.toStdString();
    const auto *copyTable
        = dynamic_cast<const TablePresentation *>(copied.widget().presentation().get());
    ASSERT_NE(copyTable, nullptr);
    EXPECT_EQ(copyTable->columns, QStringList({QStringLiteral("training.distance")}));
    // The copy keeps the size it was sent with, and goes to the source's lane and order.
    EXPECT_EQ(copied.widget().layout().width, 6);
    EXPECT_EQ(copied.widget().layout().x, 3);
    EXPECT_EQ(copied.widget().layout().y, 1);
    EXPECT_EQ(copied.widget().layout().z, 4);
    // The source went to the backend as its document.
    const auto body = parseJson(QByteArrayView(rig.backend.requestsTo(kCopy)[0].body)).value();
    // Parsing the body has already removed the outer escaping, so plain quotes are searched for.
    // The brace right after the colon shows that the source is embedded as an object and not as a
    // quoted string.
    EXPECT_TRUE(body.toMap().value(u"input").toString().contains(u"\"velmora_widget\":{"));
}

TEST(WidgetCreationUseCases, a_generated_stat_card_takes_the_lane_the_section_and_its_default_size)
{
    UseCaseRig rig;
    // Lane 2, section 0 and no order. The empty order must stay distinct from a zero, which would
    // set z to 0.
    GenerateWidgetParams params {QStringLiteral("total distance"), 2, 0, {}, {}};
    const auto first
        = rig.generated(reply("create_or_update_dashboard_widget", statCardDocument()), params);
    ASSERT_TRUE(first.isSuccess()) << first.failure().message.toStdString();
    const WidgetLayout &l = first.widget().layout();
    EXPECT_EQ(l.x, 2);
    EXPECT_EQ(l.y, 0);
    EXPECT_EQ(l.z, 7); // as sent: no order was given
    // The 5 by 5 that was sent gives way to 1 by 1.
    EXPECT_EQ(l.width, 1);
    EXPECT_EQ(l.height, 1);
    EXPECT_NE(first.widget().id(), "sent-id");

    // With an order given, it wins over the 7 in the document.
    params.order = 3;
    const auto second
        = rig.generated(reply("create_or_update_dashboard_widget", statCardDocument()), params);
    EXPECT_EQ(second.widget().layout().z, 3);
    // The same document twice gives two ids, so two generated widgets can't collide on the id the
    // backend sent.
    EXPECT_NE(second.widget().id(), first.widget().id());
}

TEST(WidgetCreationUseCases, attachments_go_as_their_context_and_no_text_reaches_the_logs)
{
    UseCaseRig rig;
    auto attachment = std::make_shared<WidgetAttachment>();
    attachment->widgetId = QStringLiteral("w9");
    attachment->widgetName = QStringLiteral("Sleep");
    GenerateWidgetParams params {QStringLiteral("my secret plan"), 0, 0, {}, {attachment}};
    (void)rig.generated(reply("create_or_update_dashboard_widget", statCardDocument()), params);
    const QString input = parseJson(QByteArrayView(rig.backend.requestsTo(kGenerate)[0].body))
                              .value()
                              .toMap()
                              .value(u"input")
                              .toString();
    // The context follows the closing user_input tag directly, with no space or line break between
    // them.
    EXPECT_TRUE(input.startsWith("<user_input>my secret plan</user_input><user_attached_context>"));
    EXPECT_TRUE(input.contains(u"\"widgetName\":\"Sleep\""));
    (void)rig.copied(reply("create_or_update_dashboard_widget", statCardDocument()));
    // The copy is made before these checks, so the one logger has seen both use cases at work,
    // each with its own prompt.
    EXPECT_FALSE(rig.log.contains("my secret plan"));
    EXPECT_FALSE(rig.log.contains("weekly please"));
}

} // namespace
} // namespace velmora
