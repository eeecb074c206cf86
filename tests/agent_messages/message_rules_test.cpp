// The message view's rules in tables: thinking titles, times, progress texts, the order of the
// content, the embed grammar, widget names and actions, the approval card's texts, the
// query-parameter texts on a fixed clock and the plan header's texts and folding.
#include "core/foundation/types/json.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "support/in_each_language.h"
#include "views/agent_messages/message_rules.h"
#include "views/agent_messages/rendered_widget_container.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The title has a default, so a test that only needs distinguishable steps can pass the key alone.
// A missing key is passed as std::nullopt, which is not the same input as an unknown key.
ThinkingStep step(std::optional<QString> key, QString title = QStringLiteral("Own title"))
{
    ThinkingStep s;
    s.title = std::move(title);
    s.statusKey = std::move(key);
    return s;
}

// Each row is checked twice, first with the default language and then with the flag that asks for
// Finnish.
TEST(MessageRules, thinking_titles_follow_the_status_key)
{
    struct Case
    {
        std::optional<QString> key;
        QString title;
        QString english;
        QString finnish;
    };
    // The title "x" in the known rows shows that a recognised key wins over the step's own title.
    // For "planning.heartbeat" the win is an empty text, not a fallback to "x". An unrecognised or
    // absent key gives the step's own title back untranslated, so the Finnish column repeats the
    // English one there.
    const std::vector<Case> cases {
        {"reasoning.getting_started", "x", "Getting started", "Aloitetaan"},
        {"reasoning.complex", "x", "Thinking more for a better answer",
            "Mietitään tarkempaa vastausta"},
        {"planning.tool_call", "x", "Tweaking the plan", "Hienosäädetään suunnitelmaa"},
        {"planning.heartbeat", "x", "", ""},
        {"execution.analyzing", "x", "Analyzing your request", "Analysoidaan pyyntöäsi"},
        {"planning.unknown", "Own title", "Own title", "Own title"},
        {"Planning.start", "Own", "Own", "Own"}, // keys compare exactly
        {std::nullopt, "", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(localizedThinkingTitle(step(c.key, c.title)), c.english)
            << c.key.value_or("none").toStdString();
        EXPECT_EQ(localizedThinkingTitle(step(c.key, c.title), true), c.finnish);
    }
}

TEST(MessageRules, processing_times_and_tool_progress_texts)
{
    // The unit changes at exactly 1000: 999 still prints whole milliseconds, while 1000 becomes
    // seconds with one decimal. 12340 ms is 12.34 s and prints as "12.3s".
    for (const auto &[ms, text] : std::vector<std::pair<int, QString>> {
             {850, "850ms"}, {999, "999ms"}, {1000, "1.0s"}, {1500, "1.5s"}, {12340, "12.3s"}})
        EXPECT_EQ(processingTimeText(Duration::milliseconds(ms)), text) << ms;

    // With nothing known about the call, the texts still have to be presentable: a placeholder
    // name and a counter that reads as the single tool of one.
    const ToolProgressTexts unknown = toolProgressTexts({}, {}, {}, {});
    EXPECT_EQ(unknown.body, "Unknown tool");
    EXPECT_EQ(unknown.counter, "1 / 1");
    EXPECT_EQ(unknown.header, "Executing Tools");
    // The index counts from zero and the shown counter from one, so index 1 of 3 reads "2 / 3".
    const ToolProgressTexts second
        = toolProgressTexts(QStringLiteral("velmora_query"), QStringLiteral("Reading"), 1, 3);
    EXPECT_EQ(second.counter, "2 / 3");
    EXPECT_EQ(second.message, "Reading");
    // Waiting is signalled through the tool name itself, in this exact spelling with a lower-case
    // "ai". It swaps the header and body and empties the counter, since no tool is being counted.
    const ToolProgressTexts waiting
        = toolProgressTexts(QStringLiteral("Waiting for ai response"), {}, {}, {});
    EXPECT_TRUE(waiting.waiting);
    EXPECT_EQ(waiting.header, "Processing Response");
    EXPECT_EQ(waiting.body, "Waiting for AI response...");
    EXPECT_TRUE(waiting.counter.isEmpty());
    // The text shown for waiting is not the signal for it. Passing the displayed body back in as a
    // tool name is treated as an ordinary tool.
    EXPECT_FALSE(
        toolProgressTexts(QStringLiteral("Waiting for AI response..."), {}, {}, {}).waiting);
}

TEST(MessageRules, confirmation_states_and_message_actions)
{
    struct Case
    {
        ConfirmationRequestStatus status;
        bool enabled;
        QString line;
    };
    // A failed send leaves the options enabled so that the choice can be made again, and its line
    // says so. Submitting, answered and expired lock them, and of those three just submitting has
    // a line to show.
    for (const Case &c : std::vector<Case> {
             {ConfirmationRequestStatus::pending, true, ""},
             {ConfirmationRequestStatus::submitting, false, "Submitting your choice..."},
             {ConfirmationRequestStatus::answered, false, ""},
             {ConfirmationRequestStatus::failed, true,
                 "That choice could not be sent. Please try again."},
             {ConfirmationRequestStatus::expired, false, ""},
         }) {
        EXPECT_EQ(confirmationOptionsEnabled(c.status), c.enabled);
        EXPECT_EQ(confirmationStatusLine(c.status), c.line);
    }
    // A failed assistant message can be retried with just the first flag set, whereas an assistant
    // message that has not failed offers no retry even with both flags set. A user message needs
    // no failure for it.
    AgentMessage failed
        = AgentMessage::assistant().copyWith({.status = AgentMessageStatus::failed});
    EXPECT_TRUE(messageActions(failed, true, false).retry);
    EXPECT_FALSE(messageActions(AgentMessage::assistant(), true, true).retry);
    EXPECT_TRUE(messageActions(AgentMessage::user("hi"), true, true).retry);
    EXPECT_FALSE(messageActions(AgentMessage::user("hi"), false, false).retry);
    // An unbounded or zero width gives nothing usable to scale the bars from, so both must end in
    // the same fixed widths instead of infinite or empty bars.
    EXPECT_EQ(shimmerBarWidths(std::numeric_limits<double>::infinity()),
        (std::vector<double> {352, 280, 160}));
    EXPECT_EQ(shimmerBarWidths(0), (std::vector<double> {352, 280, 160}));
}

// One message holding each kind of content is built once, then varied with copyWith, so every
// later size is to be read against the five blocks of the streaming message.
TEST(MessageRules, content_is_ordered_by_kind_then_time)
{
    const DateTime base = DateTime::local(2026, 3, 2, 10, 0, 0);
    // Times are given as seconds after the base, so at(1) is 10:00:01.
    const auto at = [&](int s) { return base.add(Duration::seconds(s)); };
    // The result is filled in through its own pointer first and handed over as an
    // AgentToolResultRef afterwards.
    const auto result = [&](QString name, int s) {
        auto r = std::make_shared<AgentToolResult>();
        r->toolName = std::move(name);
        r->timestamp = at(s);
        return AgentToolResultRef(r);
    };
    const auto widget = [&](QString id, int s) {
        return std::make_shared<const AgentRenderedWidget>(
            AgentRenderedWidget {std::move(id), {}, nullptr, at(s)});
    };
    // The input is deliberately out of order. The result "q" is later than both widgets, so its
    // first place can come from its kind alone, and the widgets are listed late before early, so
    // list order would give the wrong answer.
    AgentMessage m = AgentMessage::assistant().copyWith({.content = QStringLiteral("text"),
        .status = AgentMessageStatus::streaming,
        .toolResults = QList<AgentToolResultRef> {result("q", 9), result("message", 1)},
        .renderedWidgets = QList<AgentRenderedWidgetRef> {widget("late", 5), widget("early", 1)},
        .isStreaming = true,
        .thinkingSteps = QList<ThinkingStepRef> {std::make_shared<ThinkingStep>(step("a")),
            std::make_shared<ThinkingStep>(step("b")), std::make_shared<ThinkingStep>(step("c"))}});
    // The message holds eight items: two results, two widgets, three steps and the text. Dropping
    // the "message" result and the first two steps leaves five.
    std::vector<MessageContentBlock> blocks = chronologicalBlocks(m);
    // This has to stop the test on a mismatch, because the lines below index into the vector.
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(blocks[0].kind, MessageBlockKind::toolResult); // "message" results never show
    EXPECT_EQ(blocks[0].index, 0);
    EXPECT_EQ(blocks[1].kind, MessageBlockKind::thinkingStep);
    EXPECT_EQ(blocks[1].index, 2); // only the last step
    // An index is the position in the message's own list, not in the sorted output: "early" stands
    // second in renderedWidgets and so keeps index 1 although it is shown first.
    EXPECT_EQ(blocks[2].index, 1); // the widget of 10:00:01 first
    EXPECT_EQ(blocks[3].index, 0);
    EXPECT_EQ(blocks[4].kind, MessageBlockKind::text);

    // Completed: no thinking step; tool progress: no text; blocks: neither widgets nor text.
    EXPECT_EQ(
        chronologicalBlocks(m.copyWith({.status = AgentMessageStatus::completed})).size(), 4u);
    EXPECT_EQ(
        chronologicalBlocks(m.copyWith({.status = AgentMessageStatus::toolProgress})).size(), 4u);
    // Two widgets and the text go, which takes five down to two: the tool result and the thinking
    // step remain.
    EXPECT_EQ(
        chronologicalBlocks(m.copyWith({.assistantContentBlocks
                                = QList<AssistantContentBlock> {AssistantTextContentBlock {"x"}}}))
            .size(),
        2u);
    // A message that carries a plan yields one block fewer, four instead of five.
    EXPECT_EQ(
        chronologicalBlocks(m.copyWith({.planSteps = QList<PlanStep> {{"1", "A"}}})).size(), 4u);

    // The skeleton needs an empty message still in progress and a false second argument. The two
    // checks after the first change one of these conditions each.
    const AgentMessage empty
        = AgentMessage::assistant().copyWith({.status = AgentMessageStatus::processing});
    EXPECT_TRUE(showsSkeleton(empty, false));
    EXPECT_FALSE(showsSkeleton(empty.copyWith({.status = AgentMessageStatus::completed}), false));
    EXPECT_FALSE(showsSkeleton(empty, true));
}

// Content is cut into a flat list of pieces in reading order, each holding either markdown or an
// embed.
TEST(MessageRules, embeds_are_cut_by_the_grammar)
{
    struct Piece
    {
        QString kind; // "md", "widget" or "question"
        QString text; // markdown text, widget id or question text
        QString json; // the inline object, if any
    };
    struct Case
    {
        QString name;
        QString content;
        std::vector<Piece> pieces;
    };
    // The object after an embed ends at its matching brace, and braces inside strings do not
    // count. In {"t":"x}y","n":{"k":1}} the depth is 1 at the start, stays 1 across "x}y", rises
    // to 2 at "n" and reaches 0 at the last brace. An escaped quote does not end the string. If
    // the depth never returns to 0, the embed stays bare and the object is kept as markdown.
    // Markdown pieces are trimmed, and one that is only whitespace is dropped.
    const std::vector<Case> cases {
        {"word, widget with document, word", R"(Before @@widget[w1] {"title":"T"} after)",
            {{"md", "Before", ""}, {"widget", "w1", R"({"title":"T"})"}, {"md", "after", ""}}},
        {"brace inside a string", R"(@@widget[a] {"t":"x}y","n":{"k":1}} rest)",
            {{"widget", "a", R"({"t":"x}y","n":{"k":1}})"}, {"md", "rest", ""}}},
        {"escaped quote inside a string", R"(@@widget[a] {"t":"say \"}\" now"} z)",
            {{"widget", "a", R"({"t":"say \"}\" now"})"}, {"md", "z", ""}}},
        {"trimmed id, bare embed", "x @@widget[  id 7 ]   y",
            {{"md", "x", ""}, {"widget", "id 7", ""}, {"md", "y", ""}}},
        {"only whitespace between embeds", "@@widget[a]  \n  @@widget[b]",
            {{"widget", "a", ""}, {"widget", "b", ""}}},
        {"unclosed object stays text", R"(@@widget[a] {"t":1 more)",
            {{"widget", "a", ""}, {"md", R"({"t":1 more)", ""}}},
        {"blank question is no embed", "Ask @@question[   ] now",
            {{"md", "Ask @@question[   ] now", ""}}},
        {"question with options", R"(Q: @@question[Sleep trend] {"display":"Show sleep"})",
            {{"md", "Q:", ""}, {"question", "Sleep trend", R"({"display":"Show sleep"})"}}},
        {"plain text", "No embeds here", {{"md", "No embeds here", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const std::vector<EmbedPiece> pieces = cutEmbeddedContent(c.content);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece &want = c.pieces[i];
            if (want.kind == u"md") {
                ASSERT_TRUE(pieces[i].markdown);
                EXPECT_EQ(*pieces[i].markdown, want.text);
                // A markdown piece has no embed to look into, so the checks below must be skipped
                // for it.
                continue;
            }
            ASSERT_TRUE(pieces[i].embed);
            const EmbedMatch &m = *pieces[i].embed;
            EXPECT_EQ(m.question, want.kind == u"question");
            // A question carries its bracket content in text and a widget carries it in id. The
            // question's own id is generated, as checked further down.
            EXPECT_EQ(m.question ? m.text : m.id, want.text);
            // A missing object and an empty string compare equal here, which lets the table write
            // "" for a bare embed.
            EXPECT_EQ(m.json.value_or(QString()), want.json);
        }
    }
    const std::vector<EmbedMatch> q = findQuestionPromptMatches("ab @@question[Why?] c");
    ASSERT_EQ(q.size(), 1u);
    // The id is built from the match's start and end. "ab " puts the start at 3, the closing
    // bracket is at 18, and the end of 20 shows that the blank after the bracket belongs to the
    // match.
    EXPECT_EQ(q[0].id, "question_3_20");
    EXPECT_TRUE(containsEmbeddedSyntax("see @@widget[x]"));
    // Empty brackets are no embed, in line with the blank question above.
    EXPECT_FALSE(containsEmbeddedSyntax("see @@widget[]"));
}

TEST(MessageRules, inline_documents_and_question_options)
{
    struct Case
    {
        QString json;
        bool ok;
        QString error;
    };
    // The version may be the text "2", the number 2.0 or absent, and comments are tolerated. A
    // different number and a value that is no version at all fail with different messages, both
    // behind the same prefix, as does a document that is not an object.
    const std::vector<Case> cases {
        {R"({"version":"2","title":"a"})", true, ""},
        {R"({"version":2.0})", true, ""},
        {R"({"title":"no version"})", true, ""},
        {"{\n  // a line comment\n  \"title\": \"c\", /* a block\n comment */ \"version\": 2\n}",
            true, ""},
        {R"({"version":3})", false,
            R"(Invalid JSON configuration: Inline widget embed must be VelmoraWidgetSpecV2 with "version": 2, got 3)"},
        {R"({"version":true})", false,
            R"(Invalid JSON configuration: FormatException: Invalid VelmoraWidgetSpecV2 "version" value: true)"},
        {R"([1,2])", false,
            "Invalid JSON configuration: the inline widget document is not a JSON object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        const Result<ValueMap> read = parseWidgetConfig(c.json);
        ASSERT_EQ(read.isSuccess(), c.ok);
        if (c.ok)
            EXPECT_EQ(read.value().value(u"version"), Value(2));
        else
            EXPECT_EQ(read.error().message, c.error);
    }
    // The object's "display" replaces the bracket text on screen, while "prompt" is what
    // promptOrText gives.
    EmbedMatch match;
    match.question = true;
    match.text = "Sleep trend";
    match.json = R"({"display":"Show sleep","prompt":"Plot my sleep for 30 days"})";
    QuestionPromptWidgetModel model = questionEmbedModel(match);
    EXPECT_EQ(model.text, "Show sleep");
    EXPECT_EQ(model.promptOrText(), "Plot my sleep for 30 days");
    // A broken object must not lose the question: the model falls back to the bracket text, and
    // the failure is reported through the optional second argument, which the call above leaves
    // out.
    match.json = R"({"display":)";
    QString warning;
    model = questionEmbedModel(match, &warning);
    EXPECT_EQ(model.text, "Sleep trend");
    EXPECT_TRUE(warning.startsWith("Failed to parse question prompt JSON: "));
}

TEST(MessageRules, widget_names_graph_test_and_explorer_checks)
{
    struct Name
    {
        ValueMap map;
        QString id;
        QString name;
    };
    // The rows give the order of precedence. A template snippet is named first, with its title if
    // it has one; otherwise name beats title, title beats the label of the type, and the id is the
    // last resort. The id is cut to eight characters, "abcdefghij" to "abcdefgh", and gets the
    // dots even when nothing was cut. A type or title that is not a string counts as absent, so
    // {"type": 5, "title": 3} ends at the id.
    for (const Name &c : std::vector<Name> {
             {{{"type", "training_template_snippet"}, {"title", "Intervals"}}, "x",
                 "Template: Intervals"},
             {{{"type", "training_template_snippet"}}, "x", "Created Template"},
             {{{"name", "N"}, {"title", "T"}}, "x", "N"},
             {{{"title", "T"}, {"type", "graph"}}, "x", "T"},
             {{}, "abcdefghij", "Widget abcdefgh..."},
             {{}, "abc", "Widget abc..."},
             {{{"type", "graph"}}, "x", "Graph Widget"},
             {{{"type", "queryValue"}}, "x", "Query Value"},
             {{{"type", "progressBar"}}, "x", "Progress Bar"},
             {{{"type", "trainingList"}}, "x", "Training List"},
             {{{"type", "other"}}, "x", "Custom Widget"},
             {{{"type", 5}, {"title", 3}}, "abc", "Widget abc..."},
         })
        EXPECT_EQ(widgetDisplayName(c.map, c.id), c.name);

    const ValueMap chart {{"version", 2}, {"presentation", ValueMap {{"view", "chart"}}},
        {"data", ValueMap {{"type", "analyticsQuery"}, {"metrics", ValueList {}}}}};
    // The view inside "presentation" decides, with or without its enum prefix. A top-level "type"
    // of "graph" does not make a graph here, although widgetDisplayName reads that key.
    EXPECT_TRUE(isGraphWidget(chart));
    EXPECT_TRUE(isGraphWidget({{"presentation", ValueMap {{"view", "WidgetView.chart"}}}}));
    EXPECT_FALSE(isGraphWidget({{"type", "graph"}}));
    EXPECT_FALSE(isGraphWidget({{"presentation", ValueMap {{"view", "statCard"}}}}));

    const QString version
        = "Unsupported widget schema version. Expected VelmoraWidgetSpecV2 with version: 2.";
    // A copy is changed, so that chart stays valid for the stat case below.
    ValueMap v1 = chart;
    v1.insert("version", 1);
    EXPECT_EQ(explorerDocument(v1).error().message, version);
    // The explorer is stricter than parseWidgetConfig: the text "2" is refused here, so a document
    // has to be normalised before it arrives.
    v1.insert("version", "2");
    EXPECT_EQ(explorerDocument(v1).error().message, version);
    // The version and the chart view are still right, so the refusal comes from the data: a graph
    // needs a query behind it, not static content.
    ValueMap stat = chart;
    stat.insert("data", ValueMap {{"type", "staticContent"}});
    EXPECT_EQ(explorerDocument(stat).error().message,
        "Widget does not contain a valid graph configuration");
}

// The preview has two stages, the decision whether a tool result gets one and the document built
// from that result.
TEST(MessageRules, created_templates_are_previewed)
{
    const auto result = [](QString tool, bool success, Value value) {
        AgentToolResult r;
        r.toolName = std::move(tool);
        r.success = success;
        r.result = std::move(value);
        return r;
    };
    const ValueMap created {{"widget_type", "trainingSessionTemplate"}, {"widget_id", "t1"},
        {"widget_name", "Hill repeats"}};
    struct Case
    {
        const char *name;
        AgentToolResult result;
        bool previewed;
    };
    // Each refused row breaks one condition of the first: the success, the tool, the widget type
    // or the shape of the result. In the last row the right word arrives as plain text, which is
    // not enough without the map around it.
    for (const Case &c :
        std::vector<Case> {
            {"a created template", result("create_or_update_dashboard_widget", true, created),
                true},
            {"a failed call", result("create_or_update_dashboard_widget", false, created), false},
            {"another tool", result("velmora_query", true, created), false},
            {"another widget type",
                result("create_or_update_dashboard_widget", true,
                    ValueMap {{"widget_type", "graph"}, {"widget_id", "g1"}}),
                false},
            {"a text result",
                result("create_or_update_dashboard_widget", true, Value("trainingSessionTemplate")),
                false},
        })
        EXPECT_EQ(showsTemplatePreview(c.result), c.previewed) << c.name;

    // The document: the one template by id, the last 30 days on the clock, no filters.
    const FixedClock clock(DateTime::local(2026, 3, 18, 12, 0, 0));
    const Result<VelmoraWidgetSpecV2> doc = templatePreviewDocument(
        result("create_or_update_dashboard_widget", true, created), clock);
    ASSERT_TRUE(doc.isSuccess()) << doc.error().message.toStdString();
    EXPECT_EQ(doc.value().id(), "t1");
    EXPECT_EQ(doc.value().title(), "Hill repeats");
    EXPECT_EQ(doc.value().view(), WidgetView::trainingSessionTemplate);
    EXPECT_EQ(doc.value().layout().width, 4);
    EXPECT_EQ(doc.value().layout().height, 3);
    EXPECT_FALSE(doc.value().layout().hideHeader);
    // The cast gives null when the document holds another kind of data, so the next check must
    // stop the test before the pointer is used.
    const auto *data = dynamic_cast<const EntitySelectionData *>(doc.value().data().get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->source, "templates");
    EXPECT_EQ(data->entityIds, std::optional(QStringList {"t1"}));
    EXPECT_TRUE(doc.value().filters().empty());
    // Both sides work from the same fixed clock. With a running one, the two ranges could differ
    // by the time between the calls.
    EXPECT_EQ(doc.value().timeRange(), VelmoraTimeRange::defaultTimeRange(clock));
    // The name is optional in the result: without it the document is still built, under a general
    // title.
    ValueMap unnamed = created;
    unnamed.remove(u"widget_name");
    const Result<VelmoraWidgetSpecV2> plain = templatePreviewDocument(
        result("create_or_update_dashboard_widget", true, unnamed), clock);
    ASSERT_TRUE(plain.isSuccess());
    EXPECT_EQ(plain.value().title(), "Training Template");
}

// The fixed order is add, open, the widget's own actions, then toggle. The three standard actions
// are passed in, so the test can follow them by their ids.
TEST(MessageRules, actions_are_assembled_in_order)
{
    const AgentRenderedWidget graph {
        "g", {{"presentation", ValueMap {{"view", "chart"}}}}, nullptr, {}};
    // The predicate has three answers: true, false and undecided. An action may also have no
    // predicate at all, as most of those below do.
    const AgentRenderedWidget plain {"p", {{"type", "queryValue"}}, nullptr, {}};
    using Predicate = std::function<std::optional<bool>(const AgentRenderedWidget &)>;
    const auto action = [](QString id, Predicate when = {}) {
        RenderedWidgetAction a;
        a.id = std::move(id);
        a.showWhen = std::move(when);
        return a;
    };
    const RenderedWidgetAction add = action("add_to_dashboard");
    // This action depends on the widget, which is why it appears for the graph and not for the
    // query value.
    const RenderedWidgetAction open
        = action("open_in_explorer", [](const AgentRenderedWidget &w) -> std::optional<bool> {
              return isGraphWidget(w.velmoraWidget);
          });
    const RenderedWidgetAction toggle = action("toggle_config");
    const RenderedWidgetAction apply = action("apply");
    const RenderedWidgetAction never
        = action("never", [](const AgentRenderedWidget &) -> std::optional<bool> { return false; });
    // Undecided counts as shown: "unsure" stays in the expected list while "never" drops out. A
    // check that treats an empty answer as false would hide it.
    const RenderedWidgetAction unsure = action(
        "unsure", [](const AgentRenderedWidget &) -> std::optional<bool> { return std::nullopt; });
    struct Case
    {
        QString name;
        RenderedWidgetActionsConfig config;
        const AgentRenderedWidget *widget;
        QStringList ids;
    };
    // An empty configuration includes the defaults. Turning them off removes add and open but
    // leaves toggle, which still comes last. In the second row open is missing because of its own
    // predicate, not because of the configuration.
    const std::vector<Case> cases {
        {"defaults on a graph", {}, &graph,
            {"add_to_dashboard", "open_in_explorer", "toggle_config"}},
        {"defaults on another kind", {}, &plain, {"add_to_dashboard", "toggle_config"}},
        {"own actions between", {{apply, never, unsure}, true, {}}, &graph,
            {"add_to_dashboard", "open_in_explorer", "apply", "unsure", "toggle_config"}},
        {"no defaults", {{apply}, false, {}}, &graph, {"apply", "toggle_config"}},
    };
    for (const Case &c : cases) {
        QStringList ids;
        for (const RenderedWidgetAction &a : c.config.getAllActions(*c.widget, add, open, toggle))
            ids << a.id;
        EXPECT_EQ(ids, c.ids) << c.name.toStdString();
    }
}

TEST(MessageRules, approval_names_and_note)
{
    // Known tools are found regardless of case, with or without "_tool" at the end, and behind an
    // "mcp." prefix. An unknown name is made readable instead: underscores become spaces and just
    // the first letter is a capital, so "MY_CUSTOM_TOOL" gives "My custom tool".
    for (const auto &[tool, name] :
        std::vector<std::pair<QString, QString>> {{"velmora_query_tool", "Velmora Data Query"},
            {"VELMORA_QUERY_TOOL", "Velmora Data Query"},
            {"get_users_sport_types_tool", "Get Sport Types"},
            {"sqlite_query_tool", "Database Query"}, {"show_widget_tool", "Show Widget"},
            {"create_training_template_tool", "Create Training Template"},
            {"schedule_training_session_tool", "Schedule Training Session"},
            {"velmora_query", "Velmora Data Query"},
            {"create_training_template", "Create Training Template"}, {"create_tag", "Create Tag"},
            {"mcp.run_code", "Run Code"}, {"my_custom_tool", "My custom tool"},
            {"MY_CUSTOM_TOOL", "My custom tool"}})
        EXPECT_EQ(toolDisplayName(tool), name);
    EXPECT_EQ(approvalNote(1), "The following 1 tool requires your approval before execution.");
    EXPECT_EQ(approvalNote(2), "The following 2 tools require your approval before execution.");
    EXPECT_EQ(warningsSummary(ValueMap {{"validationWarnings", ValueList {"a"}}}), "1 warning");
    // An empty list gives no text at all, not "0 warnings".
    EXPECT_EQ(warningsSummary(ValueMap {{"validationWarnings", ValueList {}}}), "");
    // The card speaks the interface's language.
    test::inEachLanguage([](bool finnish) {
        // English is already checked above, so the callback has nothing to do in that round.
        if (!finnish)
            return;
        EXPECT_EQ(toolDisplayName("velmora_query"), "Velmoran tietokysely");
        EXPECT_EQ(toolDisplayName("create_tag"), "Luo tunniste");
        EXPECT_EQ(toolDisplayName("run_code"), "Suorita koodi");
        // The Finnish singular leaves the number out, while the plural names it, so the two are
        // separate sentences and not one pattern with a count.
        EXPECT_EQ(approvalNote(1), "Seuraava työkalu vaatii hyväksyntäsi ennen suoritusta.");
        EXPECT_EQ(approvalNote(3), "Seuraavat 3 työkalua vaativat hyväksyntäsi ennen suoritusta.");
        EXPECT_EQ(warningsSummary(ValueMap {{"validationWarnings", ValueList {"a", "b"}}}),
            "2 varoitusta");
        // planDoneLine is told the language through its second argument, unlike the calls above,
        // which take no language and follow the interface.
        EXPECT_EQ(planDoneLine(1, true), "1 tehtävä valmiina");
    });
    // A string is shown as it is, without JSON quotes, while a null value becomes the word "null".
    EXPECT_EQ(formatJsonData(Value("plain text")), "plain text");
    EXPECT_EQ(formatJsonData(Value()), "null");
    EXPECT_TRUE(argumentsAndResultIdentical(ValueMap {{"a", 1}}, Value(ValueMap {{"a", 1}})));
    // Absent arguments are not identical to a result.
    EXPECT_FALSE(argumentsAndResultIdentical(std::nullopt, Value(ValueMap {{"a", 1}})));
}

TEST(MessageRules, query_parameter_texts)
{
    // Wednesday 2026-03-18 12:00 local.
    const FixedClock clock(DateTime::local(2026, 3, 18, 12, 0, 0));
    // The date format is handed in, so the expected texts do not depend on the machine's locale.
    const auto format
        = [](const DateTime &d) { return d.toLocal().toQDateTime().toString("yyyy-MM-dd"); };
    struct Range
    {
        ValueMap range;
        QString text;
    };
    // The day count is the distance between the ends, not the number of dates covered: 11 to 18
    // March is 7, and 1 to 28 February is 27. The enum prefix is dropped before the lookup, and an
    // unknown type falls back to the last 28 days. A custom range has no label. A map with a start
    // but no type cannot be read as a range and is printed as it stands.
    for (const Range &c : std::vector<Range> {
             {{{"type", "pastRolling7days"}}, "Last 7 Days (2026-03-11 - 2026-03-18, 7 days)"},
             {{{"type", "VelmoraTimeRangeQuickSelection.pastRolling7days"}},
                 "Last 7 Days (2026-03-11 - 2026-03-18, 7 days)"},
             {{{"type", "previousCalendarMonth"}},
                 "previousCalendarMonth (2026-02-01 - 2026-02-28, 27 days)"},
             {{{"type", "nonsense"}}, "Last 28 Days (2026-02-18 - 2026-03-18, 28 days)"},
             {{{"type", "custom"}, {"start", "2026-01-01"}, {"end", "2026-01-11T00:00:00"}},
                 "2026-01-01 - 2026-01-11 (10 days)"},
             {{{"start", "2026-01-01"}}, "{start: 2026-01-01}"},
         })
        EXPECT_EQ(dateRangeText(c.range, format, clock), c.text) << c.text.toStdString();

    struct Filter
    {
        ValueMap filter;
        QString text;
    };
    // The name is the part after the last dot, split into capitalised words, and comes from
    // "metric" or "dataField". Known comparisons become signs; others such as "contains" or "~"
    // pass through unchanged. Several values are joined by commas, and without values the text
    // ends after the sign and its blank.
    for (const Filter &c :
        std::vector<Filter> {
            {{{"metric", "training.hr_average"}, {"comparison", ">="}, {"values", ValueList {150}}},
                "Hr Average ≥ 150"},
            {{{"dataField", "sleep.totalSleepMinutes"}, {"comparison", "<="},
                 {"values", ValueList {400, 500}}},
                "Total Sleep Minutes ≤ 400, 500"},
            {{{"metric", "a.b"}, {"comparison", "=="}}, "B = "},
            {{{"metric", "x"}, {"comparison", "!="}, {"values", ValueList {"run"}}}, "X ≠ run"},
            {{{"metric", "x"}, {"comparison", "contains"}, {"values", ValueList {"a"}}},
                "X contains a"},
            {{{"metric", "x"}, {"comparison", "~"}, {"values", ValueList {1}}}, "X ~ 1"},
        })
        EXPECT_EQ(filterText(c.filter), c.text);

    struct Rollup
    {
        ValueMap arguments;
        std::optional<QString> text;
    };
    // A "rollup" map, when present, takes over completely: the empty one gives no text although
    // "rollupType" stands beside it. A missing timeframe reads as daily and a missing type as
    // average, but at least one must be given. The type is matched regardless of case, and an
    // unknown timeframe such as "record" is shown as written.
    for (const Rollup &c : std::vector<Rollup> {
             {{{"rollupType", "max"}}, "Daily Maximum"},
             {{{"rollup", ValueMap {{"timeframe", "record"}}}}, "record Average"},
             {{{"rollup", ValueMap {{"type", "SUM"}, {"timeframe", "5min"}}}}, "Per 5 Minutes Sum"},
             {{{"rollup", ValueMap {}}, {"rollupType", "max"}}, std::nullopt},
             {{{"rollupTimeframe", "week"}}, "Weekly Average"},
             {{}, std::nullopt},
         })
        EXPECT_EQ(rollupText(c.arguments), c.text);
    EXPECT_TRUE(isVelmoraQueryTool("mcp.velmora_query"));
    // A prefix before the name is accepted, but the name itself must match to its end, so one
    // extra letter is another tool.
    EXPECT_FALSE(isVelmoraQueryTool("velmora_query_tools"));
    EXPECT_EQ(prettifyMetricName("training.avgHeartRate"), "Avg Heart Rate");
}

TEST(MessageRules, plan_texts_and_folding)
{
    // Two of the four steps are completed. The one in progress must not be counted as done, which
    // gives "2/4".
    const QList<PlanStep> plan {{"1", "Read the week", PlanStepStatus::completed},
        {"2", "Compare", PlanStepStatus::completed}, {"3", "Chart", PlanStepStatus::inProgress},
        {"4", "Answer", PlanStepStatus::pending}};
    const PlanCounts counts = planCounts(plan);
    EXPECT_EQ(planCountText(counts), "2/4 steps");
    EXPECT_EQ(planCountText(counts, true), "2/4 vaihetta");
    EXPECT_EQ(planDoneLine(1), "1 task done");
    EXPECT_EQ(planDoneLine(2), "2 tasks done");
    EXPECT_EQ(planDoneLine(1, true), "1 tehtävä valmiina");
    EXPECT_EQ(planDoneLine(3, true), "3 tehtävää valmiina");

    // The divider is a run of 50 line characters and has to match exactly, because the whole
    // clipboard text is compared at once.
    const QString rule(50, QChar(0x2501));
    // The second step is given without a status and gets the open circle, the mark of a step not
    // yet begun. The next check gives it one in progress, and just the mark changes.
    EXPECT_EQ(planClipboardText({{"1", "First", PlanStepStatus::completed}, {"2", "Second"}}),
        "Plan (1/2 completed)\n" + rule + "\n✓ First\n○ Second\n");
    EXPECT_EQ(planClipboardText({{"1", "First", PlanStepStatus::completed},
                  {"2", "Second", PlanStepStatus::inProgress}}),
        "Plan (1/2 completed)\n" + rule + "\n✓ First\n⏳ Second\n");

    const QList<PlanStep> done {{"1", "A", PlanStepStatus::completed}};
    struct Fold
    {
        QList<PlanStep> steps;
        bool executing;
        bool autoCollapsed;
        bool folds;
    };
    // Folding needs a completed plan, nothing executing and no earlier automatic fold, so a plan
    // the user has opened again is not closed a second time. The second and third rows each break
    // one of these conditions. An empty plan has no unfinished step but still must not fold.
    for (const Fold &c : std::vector<Fold> {{done, false, false, true}, {done, true, false, false},
             {done, false, true, false}, {plan, false, false, false}, {{}, false, false, false}})
        EXPECT_EQ(planFoldsNow(c.steps, c.executing, c.autoCollapsed), c.folds);
}

} // namespace
} // namespace velmora
