// The message view's pieces on a window: streamed text keeps its finished paragraphs, the
// approval card's states and texts, the plan header's folding, tool results' sections and
// colours, confirmation options in each status, and the message's own layout.
#include "kit/components/json/json_highlighted_widget.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_math.h"
#include "support/wait_until.h"
#include "views/agent_messages/agent_message_widget.h"
#include "views/agent_messages/markdown_widget_registry.h"
#include "views/agent_messages/message_parts.h"
#include "views/agent_messages/plan_progress_header.h"
#include "views/agent_messages/rendered_widget_container.h"
#include "views/agent_messages/tool_views.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::waitUntil;

// Builds a successful result with a fixed time and fixed arguments of {"limit": -5}. Tests below
// rely on those arguments: one compares a result with them, another looks for the minus sign in
// their JSON text, so changing them breaks both. Without a third argument the result is the list
// [1], which differs from the arguments.
AgentToolResultRef queryResult(QString name, ValueMap metadata, Value result = Value(ValueList {1}))
{
    auto r = std::make_shared<AgentToolResult>();
    r->toolName = std::move(name);
    r->success = true;
    r->result = std::move(result);
    r->timestamp = DateTime::local(2026, 3, 2, 10, 0, 0);
    r->metadata = std::move(metadata);
    r->arguments = ValueMap {{"limit", -5}};
    return r;
}

// Builds a tool call for the approval card and the message. It is pending unless told otherwise,
// since pending calls are the ones the card asks about.
PendingToolCallRef call(QString id, QString tool, ValueMap arguments = {},
    ToolCallApprovalStatus status = ToolCallApprovalStatus::pending)
{
    auto c = std::make_shared<PendingToolCall>();
    c->id = std::move(id);
    c->toolName = std::move(tool);
    c->arguments = std::move(arguments);
    c->status = status;
    return c;
}

// Collects the texts of the labels with this object name anywhere below the widget, in the order
// of the object tree. Visibility is not looked at, so a label that is hidden but still alive
// counts, and a section that was closed must have left the tree to be missing here.
QStringList labelTexts(const QWidget *w, const QString &name)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}

// Each test starts in the light theme, because the colours compared below are the light ones
// unless a test switches itself. Afterwards the application is put into the dark theme, also when
// a test left it in another one.
class MessageViews : public ::testing::Test
{
protected:
    void SetUp() override { applyApplicationTheme(false); }
    void TearDown() override { applyApplicationTheme(true); }
};

// Checks that new text is matched against the paragraphs already built, so that a growing answer
// costs one rebuilt paragraph per update and not the whole text.
TEST_F(MessageViews, streamed_text_rereads_only_its_growing_paragraph)
{
    StreamingTextBlock block("First paragraph.\n\nSecond", true, markdownSheetOf(nullptr));
    EXPECT_EQ(block.bodies().size(), 2u);
    // The block is not shown on screen, so isVisible() would be false for the cursor in any case.
    // isVisibleTo asks whether it would appear if the block did.
    EXPECT_TRUE(block.cursor()->isVisibleTo(&block));
    // Kept to compare addresses later: the same pointer after an update means that the finished
    // paragraph's widget was reused, not replaced by an equal one.
    VelmoraMarkdownBody *first = block.bodies()[0];
    block.setText("First paragraph.\n\nSecond grows", true);
    EXPECT_EQ(block.lastRebuilt(), 1);
    EXPECT_EQ(block.bodies()[0], first);
    // The second paragraph stays as it was and the fenced code is new, so one piece is built and
    // the count goes from two to three. Had the blank line between "code" and "still code" cut the
    // fence, there would be four.
    block.setText("First paragraph.\n\nSecond grows\n\n```\ncode\n\nstill code\n```", true);
    EXPECT_EQ(block.bodies().size(), 3u); // a blank line inside a fence does not cut
    EXPECT_EQ(block.lastRebuilt(), 1);
    // The cursor blinks while streaming and goes when the text is done.
    ASSERT_TRUE(waitUntil([&] { return !block.cursorVisible(); }, 10000));
    // The same text with the streaming flag off: the end of streaming alone must take the cursor
    // away, without any change in the words.
    block.setText(block.text(), false);
    EXPECT_FALSE(block.cursor()->isVisibleTo(&block));
    // A single line break stays inside its paragraph, and several blank lines in a row make one
    // cut without an empty paragraph between: "a\nb" and "c".
    EXPECT_EQ(StreamingTextBlock::paragraphs("a\nb\n\n\nc"), (QStringList {"a\nb", "c"}));
}

TEST_F(MessageViews, approval_card_counts_rejects_with_instructions_and_keeps_the_text)
{
    // One entry per decision: the call's id, whether it was approved, and the optional
    // instructions. It is declared before the card because the card's callbacks write to it by
    // reference.
    std::vector<std::tuple<QString, bool, std::optional<QString>>> decisions;
    int all = 0;
    ToolCallApprovalWidget::Actions actions;
    actions.onDecision = [&](const QString &id, bool ok, std::optional<QString> text) {
        decisions.emplace_back(id, ok, text);
    };
    actions.onApproveAll = [&] { ++all; };
    ToolCallApprovalWidget card(
        {call("a", "velmora_query_tool", {{"metrics", ValueList {"sleep.score"}}})}, actions);
    // With a single pending call the note uses the singular and there is no button for approving
    // all, as the call's own buttons already cover it.
    card.resize(700, 600);
    card.show();
    EXPECT_EQ(card.noteText(), "The following 1 tool requires your approval before execution.");
    EXPECT_EQ(card.findChild<QWidget *>("approveAll"), nullptr);
    EXPECT_EQ(labelTexts(&card, "approvalToolName"), QStringList {"Velmora Data Query"});

    // Rejecting takes two steps: startRejecting opens the instructions field and confirmReject
    // sends the decision. The text is trimmed on sending, so three spaces become no instructions
    // at all and not an empty string.
    card.startRejecting("a");
    QPlainTextEdit *field = card.instructionsField("a");
    field->setPlainText("   ");
    card.confirmReject("a");
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_FALSE(std::get<1>(decisions[0]));
    EXPECT_FALSE(std::get<2>(decisions[0]).has_value()); // only spaces: no instructions
    // Cancelling closes the field but keeps what was typed, with its outer spaces. The field is
    // asked for again after reopening, so the test does not depend on the old widget surviving.
    // The spaces go when the rejection is confirmed, which gives "Use weekly totals".
    field->setPlainText("  Use weekly totals ");
    card.cancelRejecting("a");
    EXPECT_FALSE(card.isRejecting("a"));
    card.startRejecting("a");
    EXPECT_EQ(card.instructionsField("a")->toPlainText(), "  Use weekly totals ");
    card.confirmReject("a");
    EXPECT_EQ(std::get<2>(decisions[1]), QString("Use weekly totals"));

    // Three calls, one already approved: the note counts two and offers both bulk buttons.
    card.setCalls({call("a", "velmora_query"), call("b", "my_custom_tool"),
        call("c", "x", {}, ToolCallApprovalStatus::approved)});
    EXPECT_EQ(card.noteText(), "The following 2 tools require your approval before execution.");
    ASSERT_NE(card.findChild<QWidget *>("approveAll"), nullptr);
    EXPECT_NE(card.findChild<QWidget *>("rejectAll"), nullptr);
    EXPECT_EQ(labelTexts(&card, "approvalToolName"),
        (QStringList {"Velmora Data Query", "My custom tool"}));
    // A call without arguments has no parameters section even when expanded.
    card.toggleExpanded("b");
    EXPECT_EQ(card.findChild<QWidget *>("approvalParameters"), nullptr);
    // With nothing left to decide the card hides itself, although it was shown explicitly above.
    card.setCalls({});
    EXPECT_FALSE(card.isVisible());
}

TEST_F(MessageViews, parameters_show_formatted_or_raw)
{
    // One argument of each kind the formatted view can read. The view has an order of its own:
    // here the limit stands before the ordering, while in the texts below the order line comes
    // first.
    const ValueMap arguments {{"metrics", ValueList {"training.distance"}},
        {"filters",
            ValueList {ValueMap {{"metric", "training.hr_average"}, {"comparison", ">="},
                {"values", ValueList {150}}}}},
        {"rollupType", "max"}, {"limit", 10}, {"performDateCombining", true}, {"orderBy", "x"}};
    ToolParameterVisualizerWidget formatted("velmora_query", arguments, false);
    ASSERT_TRUE(formatted.showsFormatted());
    const auto *view = formatted.findChild<VelmoraQueryParameterVisualizerWidget *>();
    // The metric's group is dropped and its words are capitalised, so "training.hr_average" with
    // ">=" and 150 reads "Hr Average ≥ 150". An ordering without a direction is read as
    // descending.
    EXPECT_EQ(view->texts(),
        (QStringList {"Metrics", "training.distance", "Filters", "Hr Average ≥ 150",
            "Aggregation: Daily Maximum", "Order: by x, descending", "Limit: 10 results",
            "Date Combining: Enabled"}));
    // Two ways to the raw form: the last argument asks for it, or the tool is one whose arguments
    // the formatted view does not know.
    EXPECT_FALSE(ToolParameterVisualizerWidget("velmora_query", arguments, true).showsFormatted());
    EXPECT_FALSE(ToolParameterVisualizerWidget("sqlite_query", arguments, false).showsFormatted());
    // Unexpected forms go to the JSON view; the rest still reads.
    VelmoraQueryParameterVisualizerWidget odd(
        {{"metrics", ValueList {1}}, {"filters", ValueMap {{"metric", "x"}}}, {"dateRange", "week"},
            {"performDateCombining", "yes"}, {"limit", 3}});
    EXPECT_EQ(odd.findChildren<JsonHighlightedWidget *>("unexpectedParameterJson").size(), 4);
    EXPECT_TRUE(odd.texts().contains("Limit: 3 results"));
    // An empty filter list leaves no heading behind, so the view has no texts at all.
    EXPECT_TRUE(
        VelmoraQueryParameterVisualizerWidget({{"filters", ValueList {}}}).texts().isEmpty());
}

TEST_F(MessageViews, tool_results_open_their_sections)
{
    // Both query results below get this same metadata, so the difference in what they offer comes
    // from the tool's name and not from the data.
    const ValueMap meta {{"query", "SELECT 1"}, {"parameters", ValueList {7}},
        {"validationWarnings", ValueList {"Slow"}}, {"executedAt", "2026-03-02T10:00:00"}};
    ToolResultDisplay sql(queryResult("sqlite_query", meta));
    EXPECT_EQ(labelTexts(&sql, "warningsSummary"), QStringList {"1 warning"});
    ASSERT_TRUE(sql.offersQueryDetails());
    // The details are built when opened. The query, its parameters and the warnings get a heading
    // each, while the time of execution is a plain line.
    sql.toggleQueryDetails();
    EXPECT_EQ(
        sql.shownHeadings(), (QStringList {"SQL Query:", "Parameters:", "Validation Warnings:"}));
    EXPECT_EQ(labelTexts(&sql, "sqlExecutedAt"), QStringList {"Executed at: 2026-03-02T10:00:00"});
    EXPECT_EQ(labelTexts(&sql, "validationWarning"), QStringList {"• Slow"});

    // This result equals the arguments that queryResult sets, {"limit": -5}, which is the case the
    // section list below needs.
    ToolResultDisplay query(queryResult("velmora_query", meta, Value(ValueMap {{"limit", -5}})));
    EXPECT_FALSE(query.offersQueryDetails()); // "query" without "sql": the summary only
    EXPECT_EQ(labelTexts(&query, "warningsSummary"), QStringList {"1 warning"});
    query.toggleToolCallDetails();
    // A result equal to the arguments has no result section.
    EXPECT_EQ(query.shownHeadings(),
        (QStringList {"Tool Call Information:", "Tool Arguments:", "Additional Metadata:"}));
    // The highlighter: the minus sign plain, the digits dark orange, keys blue.
    JsonHighlightedWidget *json = query.argumentsView();
    ASSERT_NE(json, nullptr);
    const QString text = json->text();
    // The arguments hold one number and no other hyphen, so the first minus in the text is the
    // sign of -5 and the next character is its digit. The colours are asked for by position in
    // this text.
    const int minus = int(text.indexOf(u'-'));
    EXPECT_EQ(json->colorAt(minus + 1), QColor::fromRgba(0xFFF57C00));
    EXPECT_NE(json->colorAt(minus), QColor::fromRgba(0xFFF57C00));
    // The position found is the key's first letter, just after its opening quote.
    EXPECT_EQ(json->colorAt(int(text.indexOf("limit"))), QColor::fromRgba(0xFF1976D2));

    // A text result is displayed as it is, without JSON quotes, and in exactly one box.
    ToolResultDisplay plain(queryResult("show_widget", {}, Value("shown as is")));
    plain.toggleToolCallDetails();
    QStringList boxes;
    for (auto *e : plain.findChildren<QPlainTextEdit *>("toolResultText"))
        boxes << e->toPlainText();
    EXPECT_EQ(boxes, QStringList {"shown as is"});
}

TEST_F(MessageViews, plan_header_folds_once_and_copies)
{
    // Two steps of four are done, which gives "2/4 steps" and a bar. The finished steps are also
    // summed up in one line, yet they keep their own titles in the list.
    QList<PlanStep> steps {{"1", "Read", PlanStepStatus::completed},
        {"2", "Compare", PlanStepStatus::completed}, {"3", "Chart", PlanStepStatus::inProgress},
        {"4", "Answer", PlanStepStatus::pending}};
    AgentPlanProgressHeader header(steps, true);
    EXPECT_EQ(labelTexts(&header, "agent_plan_progress_label"), QStringList {"2/4 steps"});
    EXPECT_NE(header.findChild<QWidget *>("agent_plan_progress_bar"), nullptr);
    EXPECT_EQ(labelTexts(&header, "planDoneLine"), QStringList {"2 tasks done"});
    EXPECT_EQ(
        labelTexts(&header, "planStepTitle"), (QStringList {"Read", "Compare", "Chart", "Answer"}));
    // All steps are now done, but the flag passed next still says that the run goes on. The bar
    // goes at once, while folding waits for the run to end.
    for (PlanStep &s : steps)
        s.status = PlanStepStatus::completed;
    header.setPlan(steps, true);
    EXPECT_TRUE(header.isExpanded()); // still running
    EXPECT_EQ(header.findChild<QWidget *>("agent_plan_progress_bar"), nullptr);
    // The end of the run folds the header once. After the user opens it again, the same finished
    // plan must not fold it a second time, or each later update of the message would close what
    // the user is reading.
    header.setPlan(steps, false);
    EXPECT_FALSE(header.isExpanded());
    header.toggle();
    header.setPlan(steps, false);
    EXPECT_TRUE(header.isExpanded()); // the user's unfolding stays
    // A plan that is already finished when its header is made, as in an old conversation, starts
    // folded.
    EXPECT_FALSE(AgentPlanProgressHeader(steps, false).isExpanded());
    header.copyPlanToClipboard();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Plan (4/4 completed)\n"));
    // Without steps the header takes no height, so a message without a plan shows no gap.
    EXPECT_EQ(AgentPlanProgressHeader({}, false).height(), 0);
}

TEST_F(MessageViews, confirmation_options_by_status)
{
    ConfirmationRequestData request;
    request.confirmationId = "c1";
    request.confirmationPrompt = "Save it?";
    request.confirmationOptions = {{"yes", "Yes, save", "Keeps it"}, {"no", "No", {}}};
    // What each status must give: whether the options can be pressed, which one is marked, and the
    // line below them. After a failure the choice stays marked and the options can be pressed
    // again, so the user can retry; while submitting, and once answered or expired, they are
    // locked.
    struct Case
    {
        ConfirmationRequestStatus status;
        std::optional<QString> selected;
        bool enabled;
        QString line;
    };
    for (const Case &c : std::vector<Case> {{ConfirmationRequestStatus::pending, {}, true, ""},
             {ConfirmationRequestStatus::submitting, "yes", false, "Submitting your choice..."},
             {ConfirmationRequestStatus::answered, "yes", false, ""},
             {ConfirmationRequestStatus::failed, "yes", true,
                 "That choice could not be sent. Please try again."},
             {ConfirmationRequestStatus::expired, {}, false, ""}}) {
        request.status = c.status;
        request.selectedOptionId = c.selected;
        std::vector<QString> chosen;
        ConfirmationOptionsWidget view(
            request, [&](const ConfirmationOption &o) { chosen.push_back(o.id); });
        auto *yes = view.findChild<QWidget *>("confirmationOption_yes");
        ASSERT_NE(yes, nullptr);
        EXPECT_EQ(yes->isEnabled(), c.enabled);
        // The expected mark comes from comparing an optional with a text: an empty optional equals
        // no text, so nothing is marked while pending or expired.
        EXPECT_EQ(yes->property("optionSelected").toBool(), c.selected == QString("yes"));
        // An empty line in the table means that the status label is missing altogether, not that
        // it is there without text.
        EXPECT_EQ(labelTexts(&view, "confirmationStatus"),
            c.line.isEmpty() ? QStringList {} : QStringList {c.line});
    }
}

TEST_F(MessageViews, a_message_draws_its_parts_in_order)
{
    AgentMessageServices services;
    services.widgets = std::make_shared<MarkdownWidgetRegistry>();
    auto thinking = std::make_shared<ThinkingStep>();
    thinking->title = "Hidden";
    thinking->statusKey = "planning.heartbeat";
    // Two tool results go in and one display comes out: the result of the tool named "message" is
    // not drawn as a tool result.
    AgentMessage m = AgentMessage::assistant().copyWith({.content = QStringLiteral("Done."),
        .status = AgentMessageStatus::failed,
        .toolResults
        = QList<AgentToolResultRef> {queryResult("message", {}), queryResult("q", {})}});
    // The callbacks do nothing, but their presence matters: the retry button exists because one
    // was given and the message failed. The user's message below fails without callbacks and gets
    // an icon instead.
    AgentMessageWidget view(
        m, services, {}, [] {}, [] {});
    EXPECT_EQ(view.findChildren<ToolResultDisplay *>().size(), 1);
    EXPECT_NE(view.findChild<QWidget *>("retryMessage"), nullptr);
    EXPECT_NE(view.findChild<QWidget *>("assistantLabel"), nullptr);

    AgentMessage user = AgentMessage::user("Hi").copyWith({.status = AgentMessageStatus::failed});
    AgentMessageWidget userView(user, services, {});
    EXPECT_NE(userView.findChild<QWidget *>("failedIcon"), nullptr);
    EXPECT_NE(userView.findChild<QWidget *>("userBubble"), nullptr);
    EXPECT_EQ(userView.findChild<QWidget *>("retryMessage"), nullptr); // no callback given

    // Processing time texts, and no actions on a system message.
    AgentMessage timed = AgentMessage::assistant();
    // 1500 milliseconds are written in seconds with one decimal, "1.5s". The system type is set on
    // the same message, so the time is drawn even where the action buttons are left out.
    timed.processingTime = Duration::milliseconds(1500);
    timed.type = AgentMessageType::system;
    AgentMessageWidget timedView(timed, services, {});
    EXPECT_EQ(labelTexts(&timedView, "processingTime"), QStringList {"Processed in 1.5s"});
    EXPECT_EQ(timedView.findChild<QWidget *>("MessageActionButtons"), nullptr);

    // An empty processing answer shows only the shimmer; completed, nothing.
    AgentMessageWidget waiting(
        AgentMessage::assistant().copyWith({.status = AgentMessageStatus::processing}), services,
        {});
    EXPECT_NE(waiting.findChild<SkeletonShimmer *>(), nullptr);
    // No event loop runs between this call and the check, so the shimmer must have left the tree
    // by the time setMessage returns.
    waiting.setMessage(waiting.message().copyWith({.status = AgentMessageStatus::completed}));
    EXPECT_EQ(waiting.findChild<SkeletonShimmer *>(), nullptr);

    // Pending calls without a provider: the failing piece is an error card, the rest draws.
    AgentMessageWidget pending(
        AgentMessage::assistant().copyWith({.content = QStringLiteral("Wait"),
            .pendingToolCalls = QList<PendingToolCallRef> {call("a", "velmora_query")}}),
        services, {});
    auto *card = pending.findChild<QWidget *>("embedErrorCard");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->property("errorDetail").toString().startsWith("AgentChatProvider not found"));

    // A streaming answer redraws its text in place.
    AgentMessage streaming = AgentMessage::assistant().copyWith({.content = QStringLiteral("Par"),
        .status = AgentMessageStatus::streaming,
        .isStreaming = true});
    AgentMessageWidget live(streaming, services, {});
    // The count is taken after construction, which has its own build. Fifty longer texts must
    // leave it unchanged, as a full rebuild for each word would make long answers slow and could
    // make them flicker.
    const int rebuilds = live.fullRebuilds();
    for (int i = 0; i < 50; ++i) {
        streaming = streaming.copyWith({.content = streaming.content + QStringLiteral(" word")});
        live.setMessage(streaming);
    }
    EXPECT_EQ(live.fullRebuilds(), rebuilds);
    ASSERT_EQ(live.textBlocks().size(), 1u);
    EXPECT_EQ(live.textBlocks()[0]->text(), streaming.content);
}

// Rows drawn in one theme and shown after a switch: the bubble, the time and the label take
// the new theme's colours, and the text drawn is that colour.
TEST_F(MessageViews, a_message_drawn_before_a_theme_switch_takes_the_new_colours)
{
    AgentMessageServices services;
    services.widgets = std::make_shared<MarkdownWidgetRegistry>();
    // Reads what was really painted, not a style setting. The pixel lies 4 from the left edge at
    // half height, away from the corners. Without a bubble it returns an invalid colour, so the
    // comparison fails instead of the test crashing.
    const auto bubbleColour = [](QWidget &view) {
        auto *bubble = view.findChild<QWidget *>("userBubble");
        return bubble ? bubble->grab().toImage().pixelColor(4, bubble->height() / 2) : QColor();
    };
    // Finds the colour of the text in a painted label. Glyph edges are blended with the ground, so
    // a pixel picked at random would give a mixture; the one furthest from the ground comes
    // closest to the pen's colour.
    const auto textColour = [](QWidget &view, const char *name) {
        auto *label = view.findChild<QLabel *>(name);
        if (!label)
            return QColor();
        // The darkest pixel on light, the lightest on dark: the glyphs' own colour.
        const QImage image = label->grab().toImage();
        // The side to search is taken from the palette's window colour at the moment of the call,
        // so the same function works before and after a switch.
        const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
        QColor best = image.pixelColor(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (dark ? c.lightness() > best.lightness() : c.lightness() < best.lightness())
                    best = c;
            }
        return best;
    };
    QWidget window;
    window.resize(600, 400);
    // The window owns the layout, and adding the two messages makes them its children, so all of
    // them are destroyed with it.
    auto *column = new QVBoxLayout(&window);
    auto *user = new AgentMessageWidget(AgentMessage::user("How far did I run?"), services, {});
    auto *answer = new AgentMessageWidget(
        AgentMessage::assistant().copyWith({.content = QStringLiteral("Twelve kilometres."),
            .status = AgentMessageStatus::completed}),
        services, {});
    column->addWidget(user);
    column->addWidget(answer);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(bubbleColour(*user), QColor::fromRgba(0xFFF5F5F5));
    // Read now, because after the switch the light colour can no longer be sampled. It is judged
    // together with the dark one further down.
    const QColor lightTime = textColour(*user, "messageTime");
    EXPECT_EQ(textColour(*answer, "assistantLabel").name(), QStringLiteral("#c2185b"));

    applyApplicationTheme(true);
    // Two passes, so that events posted while the theme change is being handled are handled too
    // before any pixel is read.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(bubbleColour(*user), QColor::fromRgba(0xFF1C1C1E));
    EXPECT_EQ(textColour(*answer, "assistantLabel").name(), QStringLiteral("#fecaca"));
    // The time is faint on either ground: lighter than the ground on dark, darker on light.
    const QColor darkTime = textColour(*user, "messageTime");
    EXPECT_LT(lightTime.lightness(), 200);
    EXPECT_GT(darkTime.lightness(), 90);

    // Back again, and a view that stays in one theme is not drawn again.
    applyApplicationTheme(false);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(bubbleColour(*user), QColor::fromRgba(0xFFF5F5F5));
    // Setting the theme that is already active must not rebuild the message, so the count is taken
    // after the switch back has settled.
    const int rebuilds = user->fullRebuilds();
    applyApplicationTheme(false);
    QApplication::processEvents();
    EXPECT_EQ(user->fullRebuilds(), rebuilds);
}

TEST_F(MessageViews, embeds_without_documents_and_bad_documents_show_cards)
{
    AgentMessageServices services;
    services.widgets = std::make_shared<MarkdownWidgetRegistry>();
    // Two embeds fail in different ways: "missing" has no document after it, and "v3" has one with
    // a version that is not accepted. The cards are expected in the order of the embeds in the
    // text.
    AgentMessageWidget bare(AgentMessage::assistant().copyWith(
                                {.content = QStringLiteral("See @@widget[missing] and "
                                                           "@@widget[v3] {\"version\":3} end")}),
        services, {});
    QStringList titles;
    for (QWidget *card : bare.findChildren<QWidget *>("embedErrorCard"))
        titles << card->property("errorTitle").toString();
    EXPECT_EQ(titles, (QStringList {"Widget Parse Error: missing", "Embedded Content Error"}));
    // Here the widget is named by a content block and not in the text. The registry is empty, so
    // the lookup by name fails and the card names the widget.
    AgentMessageWidget block(
        AgentMessage::assistant().copyWith({.assistantContentBlocks
            = QList<AssistantContentBlock> {AssistantWidgetContentBlock {"nope", std::nullopt}}}),
        services, {});
    auto *notFound = block.findChild<QWidget *>("embedErrorCard");
    ASSERT_NE(notFound, nullptr);
    EXPECT_EQ(
        notFound->property("errorDetail").toString(), "Widget \"nope\" has not been registered.");
}

TEST_F(MessageViews, tool_progress_shows_only_for_tools_still_running_after_the_delay)
{
    AgentMessageServices services;
    services.widgets = std::make_shared<MarkdownWidgetRegistry>();
    const AgentMessage running = AgentMessage::assistant().copyWith(
        {.status = AgentMessageStatus::toolProgress, .currentToolName = QString("velmora_query")});
    // Both start their delay together; the one whose result is in never shows the card.
    AgentMessageWidget quick(running, services, {});
    AgentMessageWidget slow(running, services, {});
    // The result arrives before the delay is over. Since "quick" started first, the moment "slow"
    // shows its card is also past the delay of "quick", which makes the check on "quick"
    // meaningful without a fixed sleep.
    quick.setMessage(running.copyWith(
        {.toolResults = QList<AgentToolResultRef> {queryResult("velmora_query", {})}}));
    ASSERT_TRUE(waitUntil([&] { return slow.showsToolProgress(); }, 10000));
    EXPECT_NE(slow.findChild<ToolProgressIndicator *>(), nullptr);
    EXPECT_FALSE(quick.showsToolProgress());
    // The result arrives: the card goes. Then the message stops naming a tool.
    slow.setMessage(running.copyWith(
        {.toolResults = QList<AgentToolResultRef> {queryResult("velmora_query", {})}}));
    EXPECT_FALSE(slow.showsToolProgress());
    EXPECT_EQ(slow.findChild<ToolProgressIndicator *>(), nullptr);
    // A second call of a tool that already has a result never shows the card.
    AgentMessageWidget again(running.copyWith({.toolResults
                                 = QList<AgentToolResultRef> {queryResult("velmora_query", {})}}),
        services, {});
    // This one serves as the clock for "again", which was built just before: once its card shows,
    // the delay of "again" has passed too.
    AgentMessageWidget other(
        running.copyWith({.currentToolName = QString("sqlite_query")}), services, {});
    ASSERT_TRUE(waitUntil([&] { return other.showsToolProgress(); }, 10000));
    EXPECT_FALSE(again.showsToolProgress());
    // Fields left out of copyWith keep their value, so removing the tool's name needs the explicit
    // cleared mark.
    other.setMessage(other.message().copyWith({.currentToolName = cleared<QString>()}));
    EXPECT_FALSE(other.showsToolProgress());
}

TEST_F(MessageViews, prompts_take_no_space_without_ai_features_and_click_with_their_text)
{
    int taps = 0;
    QuestionPromptWidget off(
        {"Why?", std::nullopt, std::nullopt}, [&] { ++taps; }, false);
    // Either way of taking no room is accepted: no preferred height, or a maximum height of zero.
    EXPECT_EQ(off.sizeHint().height() <= 0 || off.maximumHeight() == 0, true);
    QuestionPromptWidget on(
        {"Why?", std::nullopt, std::nullopt}, [&] { ++taps; }, true);
    on.tap();
    EXPECT_EQ(taps, 1);
    // No separate prompt was given, so the question's own text is what gets sent.
    EXPECT_EQ(on.model().promptOrText(), "Why?");
}

} // namespace
} // namespace velmora
