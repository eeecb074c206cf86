/*
 * Turns agent messages, tool results, filters, date ranges and plans into the decisions and texts
 * that message views draw. Message text takes the longest path: regular expressions find widget
 * and question markers, a brace scan finds the JSON after each, and the content is cut into
 * ordered pieces whose JSON is parsed later, on its own. Other functions choose which blocks of a
 * message appear and in what order, or word one value for display. The functions keep no state
 * between calls apart from two compiled patterns; the time-dependent ones take a clock, and the
 * language comes from the current localization or from a flag.
 */
#include "views/agent_messages/message_rules.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/metrics_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "core/foundation/l10n/texts/settings_texts.h"
#include "core/foundation/l10n/texts/template_editor_texts.h"
#include "core/foundation/l10n/texts/tile_editor_texts.h"
#include "core/foundation/l10n/texts/widget_editor_texts.h"
#include "core/foundation/types/json.h"
#include "core/foundation/utils/enum_parsing.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "models/widget_models/velmora_time_range.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "views/agent_tools/widget_tools.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace velmora {

namespace {

// A row with a null title differs from a missing row: the first hides the title on purpose, the
// second lets the step's own title through.
struct ThinkingTitle
{
    const char *key;
    const LocalizedText *title; // none: the step shows no title
};

// The size is written out, so a row added without raising it does not compile, and raising it
// without a row leaves an entry with a null key and title. Keys are compared exactly, including
// case.
constexpr std::array<ThinkingTitle, 10> kThinkingTitles {{
    {"reasoning.getting_started", &l10n::achThinkingStarted},
    {"reasoning.complex", &l10n::achThinkingComplex},
    {"reasoning.working", &l10n::achThinkingWorking},
    {"planning.start", &l10n::achThinkingPlan},
    {"planning.analyzing", &l10n::achThinkingQuestion},
    {"planning.tool_call", &l10n::achThinkingTweak},
    {"planning.heartbeat", nullptr},
    {"planning.validating", &l10n::achThinkingValidate},
    {"execution.start", &l10n::achThinkingExecute},
    {"execution.analyzing", &l10n::achThinkingRequest},
}};

// Compiled once, on first use. The id is whatever stands before the first closing bracket and
// needs at least one character, so "@@widget[]" is not a marker.
const QRegularExpression &widgetPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(@@widget\[([^\]]+)\])"));
    return re;
}

const QRegularExpression &questionPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(@@question\[([^\]]+)\])"));
    return re;
}

// Collects the markers of one kind in text order, each with the JSON object that follows it, if
// there is one. Offsets refer to the given text, so cutEmbeddedContent can cut with them directly.
std::vector<EmbedMatch> findMatches(const QString &text, bool question)
{
    std::vector<EmbedMatch> out;
    auto it = (question ? questionPattern() : widgetPattern()).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString inner = m.captured(1).trimmed();
        // The pattern accepts a marker that holds only spaces, so a blank question has to be
        // dropped here, after trimming.
        if (question && inner.isEmpty())
            continue; // stays part of the surrounding markdown
        EmbedMatch match;
        match.question = question;
        match.start = m.capturedStart();
        qsizetype p = m.capturedEnd();
        // Spaces and line breaks may stand between a marker and its JSON. They belong to the match
        // only when a complete object follows; otherwise the match ends at the bracket and the gap
        // stays in the surrounding text.
        while (p < text.size() && text[p].isSpace())
            ++p;
        qsizetype end = p;
        if (p < text.size() && text[p] == u'{') {
            const qsizetype close = findJsonEnd(text, p);
            // findJsonEnd returns its start position for an object that is not closed, as happens
            // while an answer is still arriving. The match then has no JSON, and the open brace
            // remains ordinary text.
            if (close > p) {
                match.json = text.mid(p, close - p);
                end = close;
            }
        }
        match.end = end;
        if (question) {
            // A question has no id of its own, so its offsets make one: "@@question[Why?]" at the
            // start of a text gives question_0_16. The id changes when text before the marker
            // changes or when JSON after it becomes complete.
            match.text = inner;
            match.id = QStringLiteral("question_%1_%2").arg(match.start).arg(match.end);
        } else {
            match.id = inner;
        }
        out.push_back(std::move(match));
    }
    return out;
}

// Strings are taken as they are; other values go through their display form.
QString textOf(const Value &value)
{
    return value.isString() ? value.toString() : value.toDisplayString();
}

} // namespace

// A known status key decides the title, even when that means an empty one; a missing or unknown
// key falls back to the title the step carries. The flag can only add Finnish: when it is false,
// the app's current language still decides between Finnish and English.
QString localizedThinkingTitle(const ThinkingStep &step, bool finnish)
{
    if (step.statusKey)
        for (const ThinkingTitle &row : kThinkingTitles)
            if (*step.statusKey == QLatin1String(row.key))
                return row.title ? planText(*row.title,
                           finnish
                               || AppLocalizations::current().language()
                                   == AppLocalizations::Language::fi)
                                 : QString();
    return step.title;
}

// Durations under one second stay in whole milliseconds, so 999 gives "999ms"; from 1000 on, the
// value is divided first, so 1500 is formatted from 1.5.
QString processingTimeText(Duration duration)
{
    const int64_t ms = duration.inMilliseconds();
    if (ms < 1000)
        return QString::number(ms) + QStringLiteral("ms");
    return decimalText(double(ms) / 1000.0, 1) + QStringLiteral("s");
}

ToolProgressTexts toolProgressTexts(const std::optional<QString> &name,
    const std::optional<QString> &message, std::optional<int64_t> index,
    std::optional<int64_t> total)
{
    ToolProgressTexts texts;
    const QString tool = name.value_or(tx(l10n::achUnknownTool));
    // Waiting for the model arrives as a tool with this exact name. It returns early, so the
    // counter and message keep their defaults.
    if (tool == u"Waiting for ai response") {
        texts.waiting = true;
        texts.header = tx(l10n::achProcessingResponse);
        texts.body = tx(l10n::achWaitingForAi);
        return texts;
    }
    texts.header = tx(l10n::achExecutingTools);
    // The index counts from zero and the display from one: index 2 of total 5 reads "3 / 5", and
    // with neither given it reads "1 / 1".
    texts.counter = QStringLiteral("%1 / %2").arg(index.value_or(0) + 1).arg(total.value_or(1));
    // Only a real tool name is translated to its display name; the fallback for a missing name is
    // already localized text.
    texts.body = name ? toolDisplayName(tool) : tool;
    if (message && !message->isEmpty())
        texts.message = *message;
    return texts;
}

// A failed submission leaves the options usable so that the choice can be made again; while it is
// being submitted they are disabled, which prevents a second answer.
bool confirmationOptionsEnabled(ConfirmationRequestStatus status)
{
    return status == ConfirmationRequestStatus::pending
        || status == ConfirmationRequestStatus::failed;
}

QString confirmationStatusLine(ConfirmationRequestStatus status)
{
    if (status == ConfirmationRequestStatus::submitting)
        return tx(l10n::achSubmittingChoice);
    if (status == ConfirmationRequestStatus::failed)
        return tx(l10n::achChoiceNotSent);
    return {};
}

// Retry needs a handler and either a failed message of any type or a user message in any status.
// Delete depends on its handler alone.
MessageActionSet messageActions(const AgentMessage &message, bool hasRetry, bool hasDelete)
{
    return {hasRetry
            && (message.status == AgentMessageStatus::failed
                || message.type == AgentMessageType::user),
        hasDelete};
}

// A width that is zero, negative or not finite, as before layout, counts as 400, the width in
// SkeletonShimmer's size hint. The bars are then 352, 280 and 160 wide.
std::vector<double> shimmerBarWidths(double available)
{
    const double w = (std::isfinite(available) && available > 0) ? available : 400.0;
    return {w * 0.88, w * 0.70, w * 0.40};
}

// Lower ranks are drawn first. Text is the last case and leaves the switch to get 10, behind the
// other kinds.
int MessageContentBlock::rank() const
{
    switch (kind) {
    case MessageBlockKind::toolResult:
        return 1;
    case MessageBlockKind::thinkingStep:
        return 2;
    case MessageBlockKind::renderedWidget:
        return 3;
    case MessageBlockKind::text:
        break;
    }
    return 10;
}

// Lists the blocks to draw, each holding an index into the message's own list rather than a copy.
// The indexes are valid only for that message and only while its lists stay unchanged.
std::vector<MessageContentBlock> chronologicalBlocks(const AgentMessage &message)
{
    std::vector<MessageContentBlock> blocks;
    // Results of the tool named "message" are left out. The index still counts them, so it must be
    // used on the full list and not on the position among the drawn blocks.
    for (int i = 0; i < message.toolResults.size(); ++i)
        if (message.toolResults[i]->toolName != u"message")
            blocks.push_back({MessageBlockKind::toolResult, i, message.toolResults[i]->timestamp});
    const auto s = message.status;
    // A thinking step is shown only while the message is in none of these four end states and has
    // no plan. Only the newest step appears, not the whole history.
    if (!message.thinkingSteps.isEmpty() && message.planSteps.isEmpty()
        && s != AgentMessageStatus::sent && s != AgentMessageStatus::completed
        && s != AgentMessageStatus::failed && s != AgentMessageStatus::cancelled) {
        const int last = int(message.thinkingSteps.size()) - 1;
        blocks.push_back(
            {MessageBlockKind::thinkingStep, last, message.thinkingSteps[last]->timestamp});
    }
    // When the message carries its own content blocks, neither its widgets nor its text are added
    // here, so the caller must draw those blocks itself.
    if (message.assistantContentBlocks.isEmpty()) {
        for (int i = 0; i < message.renderedWidgets.size(); ++i)
            blocks.push_back(
                {MessageBlockKind::renderedWidget, i, message.renderedWidgets[i]->createdAt});
        // During tool progress the content is held back, although widgets already received are
        // still listed.
        if (!message.content.isEmpty() && s != AgentMessageStatus::toolProgress)
            blocks.push_back({MessageBlockKind::text, 0, message.timestamp});
    }
    // Rank comes before time: a tool result from 10:05 stands above a widget from 10:01. Time
    // orders blocks of the same rank only, and the stable sort keeps list order for equal times.
    std::stable_sort(blocks.begin(), blocks.end(), [](const auto &a, const auto &b) {
        if (a.rank() != b.rank())
            return a.rank() < b.rank();
        return a.time < b.time;
    });
    return blocks;
}

// The placeholder is for a message that is still being worked on and has nothing to show. The
// caller has to say whether it drew any block, because tool results or widgets can be visible
// while the content is empty.
bool showsSkeleton(const AgentMessage &message, bool drewSomething)
{
    const auto s = message.status;
    return !drewSomething && message.content.isEmpty()
        && (s == AgentMessageStatus::sending || s == AgentMessageStatus::processing
            || s == AgentMessageStatus::streaming || s == AgentMessageStatus::toolProgress);
}

// The plain search comes first so that ordinary text never reaches the regular expression. The
// expression is still needed, since an unclosed "@@widget[" is not yet a marker.
bool containsWidgetSyntax(const QString &text)
{
    return text.contains(u"@@widget[") && widgetPattern().match(text).hasMatch();
}

bool containsQuestionPromptSyntax(const QString &text)
{
    return text.contains(u"@@question[") && questionPattern().match(text).hasMatch();
}

bool containsEmbeddedSyntax(const QString &text)
{
    return containsWidgetSyntax(text) || containsQuestionPromptSyntax(text);
}

std::vector<EmbedMatch> findWidgetMatches(const QString &text)
{
    return findMatches(text, false);
}

std::vector<EmbedMatch> findQuestionPromptMatches(const QString &text)
{
    return findMatches(text, true);
}

// Returns the position just after the brace that closes the object starting at p, or p itself when
// there is no object or it never closes. A result greater than p is therefore the test for
// success. Only braces and strings are followed; whether the content is valid JSON is left to the
// parser.
qsizetype findJsonEnd(const QString &text, qsizetype p)
{
    if (p >= text.size() || text[p] != u'{')
        return p;
    bool escape = false;
    bool inString = false;
    int depth = 0;
    for (qsizetype i = p; i < text.size(); ++i) {
        const QChar c = text[i];
        // The character after a backslash is skipped whatever it is, so an escaped quote does not
        // end a string.
        if (escape) {
            escape = false;
            continue;
        }
        if (c == u'\\') {
            escape = true;
        } else if (c == u'"') {
            inString = !inString;
        } else if (!inString) {
            // Braces inside strings do not count: in {"a":"}"} the first closing brace is passed
            // over and the result is 9.
            if (c == u'{') {
                ++depth;
            } else if (c == u'}') {
                // The scan starts on an opening brace, so depth is at least 1 whenever a closing
                // brace is reached, and 1 means the outermost object ends here.
                if (depth == 1)
                    return i + 1;
                --depth;
            }
        }
    }
    return p;
}

// Splits content into pieces that hold either markdown or an embed, in reading order. "Hi
// @@widget[a] bye" gives "Hi", the embed and "bye".
std::vector<EmbedPiece> cutEmbeddedContent(const QString &content)
{
    std::vector<EmbedMatch> embeds = findWidgetMatches(content);
    for (EmbedMatch &m : findQuestionPromptMatches(content))
        embeds.push_back(std::move(m));
    // Widgets and questions were searched separately, so the joined list is ordered only within
    // each kind; the cutting below needs one ascending order.
    std::stable_sort(embeds.begin(), embeds.end(),
        [](const EmbedMatch &a, const EmbedMatch &b) { return a.start < b.start; });
    std::vector<EmbedPiece> pieces;
    // Content without embeds passes through untrimmed and gives one piece even when it is empty.
    // Text around embeds, by contrast, is trimmed and dropped when blank.
    if (embeds.empty()) {
        pieces.push_back({content, std::nullopt});
        return pieces;
    }
    qsizetype q = 0;
    for (EmbedMatch &m : embeds) {
        if (q < m.start) {
            const QString between = content.mid(q, m.start - q).trimmed();
            if (!between.isEmpty())
                pieces.push_back({between, std::nullopt});
        }
        // Read before the match is moved into its piece, so nothing is taken from it afterwards.
        const qsizetype end = m.end;
        pieces.push_back({std::nullopt, std::move(m)});
        q = end;
    }
    if (q < content.size()) {
        const QString rest = content.mid(q).trimmed();
        if (!rest.isEmpty())
            pieces.push_back({rest, std::nullopt});
    }
    return pieces;
}

// Accepts a widget document only if it parses, is an object and has version 2. Each refusal comes
// back as an invalidArgument failure with the detail inside one localized sentence.
Result<ValueMap> parseWidgetConfig(const QString &json)
{
    const auto fail = [](const QString &inner) {
        return Result<ValueMap>(
            Failure(tx(l10n::achInvalidJsonConfig).arg(inner), FailureKind::invalidArgument));
    };
    const Result<Value> parsed = parseJson(stripJsonComments(json));
    if (parsed.isFailure())
        return fail(parsed.error().message);
    if (!parsed.value().isMap())
        return fail(QStringLiteral("the inline widget document is not a JSON object"));
    ValueMap map = parsed.value().toMap();
    int64_t version = 0;
    // The version check reports problems by throwing; the exception is turned into a failure here
    // so that callers have only the Result to handle.
    try {
        version = normalizeVelmoraWidgetSpecVersionFromMap(map);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (version != 2)
        return fail(
            QStringLiteral("Inline widget embed must be VelmoraWidgetSpecV2 with \"version\": 2, "
                           "got %1")
                .arg(version));
    // Stores the accepted version as a plain integer, whatever form it arrived in, because
    // explorerDocument refuses a version of any other type.
    map.insert(QStringLiteral("version"), 2);
    return map;
}

// Always gives a usable question: without JSON, or with JSON that cannot be read, the marker's
// text serves as both the shown text and the prompt. The warning is written only when JSON was
// present but unusable; otherwise the caller's string stays untouched, and a null pointer is
// allowed.
QuestionPromptWidgetModel questionEmbedModel(const EmbedMatch &match, QString *warning)
{
    QuestionPromptWidgetModel model {match.text, match.text, std::nullopt};
    if (!match.json)
        return model;
    const Result<Value> parsed = parseJson(stripJsonComments(*match.json));
    QString problem;
    if (parsed.isFailure())
        problem = parsed.error().message;
    else if (!parsed.value().isMap())
        problem = QStringLiteral("the question prompt options are not a JSON object");
    if (!problem.isEmpty()) {
        if (warning)
            *warning = QStringLiteral("Failed to parse question prompt JSON: ") + problem;
        return model;
    }
    const ValueMap &map = parsed.value().toMap();
    // Each key replaces its own field only if it is a string. With {"prompt":"Show my sleep"}
    // after "@@question[Sleep?]", the user sees "Sleep?" while the prompt is "Show my sleep".
    if (const auto display = map.value(u"display").asString())
        model.text = *display;
    if (const auto prompt = map.value(u"prompt").asString())
        model.prompt = *prompt;
    return model;
}

// Tries the most specific name first: template title, then name, then title, then a label for the
// type, and last a shortened id. An id of "12345678-90" without any of these reads "Widget
// 12345678...".
QString widgetDisplayName(const ValueMap &widget, const QString &widgetId)
{
    const std::optional<QString> type = widget.value(u"type").asString();
    const std::optional<QString> title = widget.value(u"title").asString();
    // Checked before the name, so a template snippet never shows its name field.
    if (type == u"training_template_snippet")
        return title ? tx(l10n::achTemplateTitle).arg(*title) : tx(l10n::achCreatedTemplate);
    if (const auto name = widget.value(u"name").asString())
        return *name;
    if (title)
        return *title;
    if (!type)
        return QStringLiteral("Widget ") + widgetId.left(8) + QStringLiteral("...");
    if (*type == u"graph")
        return tx(l10n::achGraphWidget);
    if (*type == u"queryValue")
        return tx(l10n::weKindQueryValue);
    if (*type == u"progressBar")
        return tx(l10n::weKindProgressBar);
    if (*type == u"trainingList")
        return tx(l10n::achTrainingList);
    return tx(l10n::achCustomWidget);
}

// The empty optional is the fallback for an unknown view, which then compares unequal to chart
// instead of passing as some default view.
bool isGraphWidget(const ValueMap &widget)
{
    const Value &view = widget.value(u"presentation").toMap().value(u"view");
    return view.isString()
        && attemptToParseEnum<WidgetView>(view.toString(), std::optional<WidgetView>())
        == WidgetView::chart;
}

// Only a version 2 document that has both a chart presentation and analytics query data can be
// explored. A document that parses but lacks either gets the "no valid graph" failure rather than
// the parser's message.
Result<VelmoraWidgetSpecV2> explorerDocument(const ValueMap &widget)
{
    const Value &version = widget.value(u"version");
    if (!version.isInt() || version.toInt() != 2)
        return Failure(tx(l10n::achUnsupportedWidgetVersion), FailureKind::invalidArgument);
    Result<VelmoraWidgetSpecV2> document = VelmoraWidgetSpecV2::fromMap(widget);
    if (document.isFailure())
        return document;
    // The casts test the concrete types; a null part fails them as well.
    if (!dynamic_cast<const ChartPresentation *>(document.value().presentation().get())
        || !dynamic_cast<const AnalyticsQueryData *>(document.value().data().get()))
        return Failure(tx(l10n::metricsNoValidGraph), FailureKind::invalidArgument);
    return document;
}

// The result must be known to be a map before its keys are read, so the order of these conditions
// matters.
bool showsTemplatePreview(const AgentToolResult &result)
{
    return result.toolName == u"create_or_update_dashboard_widget" && result.success
        && result.result.isMap()
        && result.result.toMap().value(u"widget_type") == Value("trainingSessionTemplate");
}

// Builds a complete widget document around the template the tool created, since the tool result
// holds only its id and name. It does not check the result itself, so showsTemplatePreview should
// have accepted it first; an id that is not a string becomes empty.
Result<VelmoraWidgetSpecV2> templatePreviewDocument(
    const AgentToolResult &result, const Clock &clock)
{
    const ValueMap map = result.result.toMap();
    const Value id = map.value(u"widget_id");
    const Value name = map.value(u"widget_name");
    const QString templateId = id.isString() ? id.toString() : QString();
    const ValueMap document {{"version", 2}, {"id", templateId},
        {"title", name.isString() ? name.toString() : tx(l10n::achTrainingTemplate)},
        {"kind", "visualization"},
        {"layout",
            ValueMap {
                {"x", 0}, {"y", 0}, {"z", 0}, {"width", 4}, {"height", 3}, {"hideHeader", false}}},
        {"data",
            ValueMap {{"type", "entitySelection"}, {"source", "templates"},
                {"entityIds", ValueList {templateId}}, {"filters", ValueList {}}}},
        {"presentation", ValueMap {{"view", "trainingSessionTemplate"}}},
        {"timeRange", VelmoraTimeRange::defaultTimeRange(clock).toMap()},
        {"filters", ValueList {}}};
    return VelmoraWidgetSpecV2::fromMap(document);
}

QString formatJsonData(const Value &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    if (value.isString())
        return value.toString();
    return toJsonText(value, 2);
}

// Compares the texts that would be displayed, not the values, so a string result that spells out
// the formatted arguments counts as identical. Missing arguments or a null result never do.
bool argumentsAndResultIdentical(const std::optional<ValueMap> &arguments, const Value &result)
{
    if (!arguments || result.isNull())
        return false;
    return formatJsonData(Value(*arguments)) == formatJsonData(result);
}

// Empty unless the metadata holds a non-empty list of warnings; the list's size goes along as the
// count for the localized text.
QString warningsSummary(const std::optional<ValueMap> &metadata)
{
    if (!metadata)
        return {};
    const Value &warnings = metadata->value(u"validationWarnings");
    if (!warnings.isList() || warnings.toList().empty())
        return {};
    return tx(l10n::achWarnings, int64_t(warnings.toList().size()));
}

// Success wins even if an error text is present. A rejection is recognised only by the start of
// the error text, so that prefix must stay the same wherever such errors are written. Running is
// never returned, because a result exists only once the tool has ended.
ToolCardState toolResultState(const AgentToolResult &result)
{
    if (result.success)
        return ToolCardState::done;
    if (result.error && result.error->startsWith(QLatin1String(kToolRejectedByUser)))
        return ToolCardState::rejected;
    return ToolCardState::failed;
}

QString toolStateText(ToolCardState state)
{
    switch (state) {
    case ToolCardState::running:
        return tx(l10n::achToolRunning);
    case ToolCardState::done:
        return tx(l10n::achToolDone);
    case ToolCardState::failed:
        return tx(l10n::achToolFailed);
    case ToolCardState::rejected:
        return tx(l10n::achToolRejected);
    }
    return {};
}

// The name is lowercased first, so names added here must be written in lower case to match.
char32_t toolGlyph(const QString &toolName)
{
    const QString lower = toolName.toLower();
    if (lower == u"velmora_query_tool" || lower == u"sqlite_query_tool")
        return glyph::chartBar;
    if (lower == u"get_users_sport_types_tool")
        return glyph::dumbbell;
    if (lower == u"show_widget_tool")
        return glyph::chartLine;
    if (lower == u"create_training_template_tool")
        return glyph::list;
    if (lower == u"schedule_training_session_tool")
        return glyph::calendar;
    return glyph::settings;
}

QString approvalNote(int pending)
{
    return tx(l10n::achApprovalNote, pending);
}

// Unlike toolGlyph, this compares the name as given, so case matters.
bool isVelmoraQueryTool(const QString &toolName)
{
    return toolName == u"velmora_query" || toolName == u"velmora_query_tool"
        || toolName == u"get_velmora_query" || toolName == u"mcp.velmora_query";
}

// Keeps the part after the last dot, or the whole name without one, and makes words of it:
// "session.avgHeartRate_max" becomes "Avg Heart Rate Max".
QString prettifyMetricName(const QString &metric)
{
    QString name = metric.mid(metric.lastIndexOf(u'.') + 1);
    name.replace(u'_', u' ');
    QString split;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A break goes only between a lower-case and an upper-case letter, so a run of capitals
        // stays one word: "avgHRV" becomes "Avg Hrv".
        if (i > 0 && name[i].isUpper() && name[i - 1].isLower())
            split += u' ';
        split += name[i];
    }
    QStringList words = split.split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words)
        word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

QString filterText(const ValueMap &filter)
{
    // The presence of the "metric" key decides, not its value: a null metric does not fall back to
    // "dataField".
    const Value &metric
        = filter.contains(u"metric") ? filter.value(u"metric") : filter.value(u"dataField");
    const QString name = metric.isNull() ? QString() : prettifyMetricName(textOf(metric));
    const Value &comparison = filter.value(u"comparison");
    const QString op = comparison.isNull() ? QString() : textOf(comparison);
    // Starts as the raw operator, so one without a symbol below is shown as written.
    QString shown = op;
    if (op == u">=")
        shown = QStringLiteral("≥");
    else if (op == u"<=")
        shown = QStringLiteral("≤");
    else if (op == u"==")
        shown = QStringLiteral("=");
    else if (op == u"!=")
        shown = QStringLiteral("≠");
    QStringList values;
    for (const Value &v : filter.value(u"values").toList())
        values << textOf(v);
    return name + u' ' + shown + u' ' + values.join(QStringLiteral(", "));
}

// Describes a range in three steps: a named type is resolved against the clock, a custom one uses
// its start and end, and anything unreadable is shown as the raw map.
QString dateRangeText(const ValueMap &range, const std::function<QString(const DateTime &)> &format,
    const Clock &clock)
{
    // The difference between the two ends, without counting the end day in: midnight on 1 March to
    // midnight on 8 March gives 7.
    const auto days = [](const DateTime &from, const DateTime &to) {
        return QString::number(to.difference(from).inDays());
    };
    const Value &type = range.value(u"type");
    if (!type.isNull() && textOf(type) != u"custom") {
        // The second argument to the parser is the fallback, so an unknown type is resolved and
        // labelled as the last 28 days.
        const QString typeText = textOf(type);
        const auto selection = attemptToParseEnum<VelmoraTimeRangeQuickSelection>(
            typeText, VelmoraTimeRangeQuickSelection::pastRolling28Days);
        const DateTimeRange resolved
            = VelmoraTimeRange(std::nullopt, std::nullopt, selection).toDateTimeRange(false, clock);
        QString label;
        switch (selection) {
        case VelmoraTimeRangeQuickSelection::currentCalendarWeek:
            label = tx(l10n::pickerCurrentWeek);
            break;
        case VelmoraTimeRangeQuickSelection::pastRolling7days:
            label = tx(l10n::pickerLast7Days);
            break;
        case VelmoraTimeRangeQuickSelection::currentCalendarMonth:
            label = tx(l10n::pickerCurrentMonth);
            break;
        case VelmoraTimeRangeQuickSelection::pastRolling28Days:
            label = tx(l10n::pickerLast28Days);
            break;
        case VelmoraTimeRangeQuickSelection::currentCalendarYear:
            label = tx(l10n::pickerCurrentYear);
            break;
        case VelmoraTimeRangeQuickSelection::pastRolling365Days:
            label = tx(l10n::pickerLast365Days);
            break;
        case VelmoraTimeRangeQuickSelection::allTime:
            label = tx(l10n::pickerAllTime);
            break;
        default:
            label = typeText;
        }
        return tx(l10n::achRangeWithDays)
            .arg(label, format(resolved.start), format(resolved.end),
                days(resolved.start, resolved.end));
    }
    const auto start = range.value(u"start").asString();
    const auto end = range.value(u"end").asString();
    // Both ends must be strings and both must parse; a range with one usable end is not shown in
    // part.
    if (start && end) {
        const auto from = DateTime::tryParse(*start);
        const auto to = DateTime::tryParse(*end);
        if (from && to)
            return tx(l10n::achDatesWithDays).arg(format(*from), format(*to), days(*from, *to));
    }
    return Value(range).toDisplayString();
}

// Reads the rollup from a nested "rollup" object or, if that is missing or null, from two flat
// keys. A nested value that is present but not an object gives no text, and the flat keys are not
// tried.
std::optional<QString> rollupText(const ValueMap &arguments)
{
    Value type;
    Value timeframe;
    if (arguments.contains(u"rollup") && !arguments.value(u"rollup").isNull()) {
        const Value &rollup = arguments.value(u"rollup");
        if (!rollup.isMap())
            return std::nullopt;
        type = rollup.toMap().value(u"type");
        timeframe = rollup.toMap().value(u"timeframe");
        if (type.isNull() && timeframe.isNull())
            return std::nullopt;
    } else {
        type = arguments.value(u"rollupType");
        timeframe = arguments.value(u"rollupTimeframe");
        if (type.isNull() && timeframe.isNull())
            return std::nullopt;
    }
    // Reached only when at least one half is given; the other gets its default. A lone type of
    // "sum" is thus read as a sum per day.
    const QString t = type.isNull() ? QStringLiteral("avg") : textOf(type);
    const QString f = timeframe.isNull() ? QStringLiteral("day") : textOf(timeframe);
    const QString tl = t.toLower();
    const QString fl = f.toLower();
    // The lowercased copies serve only for matching. The label starts from the original spelling,
    // so an unknown timeframe appears as it was sent; the type label works the same way.
    QString frameLabel = f;
    if (fl == u"second")
        frameLabel = tx(l10n::achPerSecond);
    else if (fl == u"fivesecond" || fl == u"5second")
        frameLabel = tx(l10n::achPer5Seconds);
    else if (fl == u"min" || fl == u"minute")
        frameLabel = tx(l10n::achPerMinute);
    else if (fl == u"fivemin" || fl == u"5min")
        frameLabel = tx(l10n::achPer5Minutes);
    else if (fl == u"hour")
        frameLabel = tx(l10n::achHourly);
    else if (fl == u"day")
        frameLabel = tx(l10n::setDaily);
    else if (fl == u"week")
        frameLabel = tx(l10n::achWeekly);
    else if (fl == u"month")
        frameLabel = tx(l10n::tkMonthly);
    else if (fl == u"year")
        frameLabel = tx(l10n::tkYearly);
    QString typeLabel = t;
    if (tl == u"avg" || tl == u"average")
        typeLabel = tx(l10n::achAverage);
    else if (tl == u"min" || tl == u"minimum")
        typeLabel = tx(l10n::achMinimum);
    else if (tl == u"max" || tl == u"maximum")
        typeLabel = tx(l10n::achMaximum);
    else if (tl == u"sum")
        typeLabel = tx(l10n::achSum);
    else if (tl == u"count")
        typeLabel = tx(l10n::phaseCount);
    // Finnish says what is taken first: "Summa (päivittäin)".
    if (AppLocalizations::current().language() == AppLocalizations::Language::fi)
        return typeLabel + QStringLiteral(" (") + frameLabel.toLower() + u')';
    return frameLabel + u' ' + typeLabel;
}

// Any status other than completed or in progress counts as pending, so the three counts always add
// up to the total.
PlanCounts planCounts(const QList<PlanStep> &steps)
{
    PlanCounts c;
    c.total = int(steps.size());
    for (const PlanStep &s : steps) {
        if (s.status == PlanStepStatus::completed)
            ++c.completed;
        else if (s.status == PlanStepStatus::inProgress)
            ++c.inProgress;
        else
            ++c.pending;
    }
    return c;
}

// Uses the language named by the flag and not the app's current one, so a plan can be worded in
// Finnish inside an English interface.
QString planText(const LocalizedText &text, bool finnish)
{
    return lookupAppLocalizations(finnish ? QStringLiteral("fi") : QStringLiteral("en")).text(text);
}

QString planCountText(const PlanCounts &counts, bool finnish)
{
    return planText(l10n::achPlanSteps, finnish).arg(counts.completed).arg(counts.total);
}

// The completed count also selects the plural form, so the text must go through plural instead of
// a plain placeholder.
QString planDoneLine(int completed, bool finnish)
{
    return lookupAppLocalizations(finnish ? QStringLiteral("fi") : QStringLiteral("en"))
        .plural(l10n::achPlanDone, completed);
}

// Takes no language flag: the heading follows tx, unlike planCountText. Each step takes one line
// with its mark in front, and the text ends with a line break.
QString planClipboardText(const QList<PlanStep> &steps)
{
    const PlanCounts c = planCounts(steps);
    QString text = tx(l10n::achPlanCopied).arg(c.completed).arg(c.total) + u'\n';
    text += QString(50, QChar(0x2501)) + u'\n';
    for (const PlanStep &s : steps) {
        QString mark;
        if (s.status == PlanStepStatus::completed)
            mark = QString(QChar(0x2713));
        else if (s.status == PlanStepStatus::inProgress)
            mark = QString(QChar(0x23F3));
        else
            mark = QString(QChar(0x25CB));
        text += mark + u' ' + s.title + u'\n';
    }
    return text;
}

// Folds a finished plan once, after execution has stopped. The caller must pass autoCollapsed as
// true from then on, or a plan the user opens again would fold at the next check.
bool planFoldsNow(const QList<PlanStep> &steps, bool isExecuting, bool autoCollapsed)
{
    return !autoCollapsed && planCounts(steps).isCompleted() && !isExecuting;
}

} // namespace velmora
