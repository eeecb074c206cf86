// The assistant's message view: one chat message with its thinking step, streamed text,
// embedded widgets and question prompts, tool results, the approval card, confirmation options
// and actions, and the plan header above the composer. This header holds the view's rules as
// pure functions, tested in tables without a window.
#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/types/clock.h"
#include "core/foundation/types/value.h"
#include "features/agent/ui/models/agent_message.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "views/agent_chat/tool_display_name.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

// ---- Message parts ----

/// The thinking step's title by its status key (Finnish when finnish), else its own title.
QString localizedThinkingTitle(const ThinkingStep &step, bool finnish = false);
/// "<m>ms" below a second, else seconds with one decimal and "s".
QString processingTimeText(Duration duration);
/// The tool progress card's texts with the defaults filled in.
struct ToolProgressTexts
{
    bool waiting = false;
    QString header;
    QString counter; // empty in waiting mode
    QString body;
    QString message; // empty when none
};
ToolProgressTexts toolProgressTexts(const std::optional<QString> &name,
    const std::optional<QString> &message, std::optional<int64_t> index,
    std::optional<int64_t> total);
/// Confirmation buttons take taps while the request is pending or failed.
bool confirmationOptionsEnabled(ConfirmationRequestStatus status);
/// "Submitting your choice...", the failure line, or empty.
QString confirmationStatusLine(ConfirmationRequestStatus status);
/// Which buttons the action row offers.
struct MessageActionSet
{
    bool retry = false;
    bool remove = false;
};
MessageActionSet messageActions(const AgentMessage &message, bool hasRetry, bool hasDelete);
/// The shimmer bars' widths for an available width (400 when unbounded or not above 0).
std::vector<double> shimmerBarWidths(double available);

// ---- Content list ----

enum class MessageBlockKind { toolResult, thinkingStep, renderedWidget, text };
struct MessageContentBlock
{
    MessageBlockKind kind = MessageBlockKind::text;
    int index = 0; // into toolResults, thinkingSteps or renderedWidgets
    DateTime time;
    int rank() const;
};
/// The message's blocks in drawing order: tool results, the thinking step, rendered widgets,
/// the text; equal kinds by time.
std::vector<MessageContentBlock> chronologicalBlocks(const AgentMessage &message);
/// Whether the loading placeholder stands alone in the content area.
bool showsSkeleton(const AgentMessage &message, bool drewSomething);

// ---- Embeds ----

struct EmbedMatch
{
    bool question = false;
    QString id; // the widget id, or "question_<start>_<end>"
    QString text; // the question text
    std::optional<QString> json;
    qsizetype start = 0;
    qsizetype end = 0;
};
bool containsWidgetSyntax(const QString &text);
bool containsQuestionPromptSyntax(const QString &text);
bool containsEmbeddedSyntax(const QString &text);
std::vector<EmbedMatch> findWidgetMatches(const QString &text);
std::vector<EmbedMatch> findQuestionPromptMatches(const QString &text);
/// The position after the object's closing brace, or p when none starts or closes there.
qsizetype findJsonEnd(const QString &text, qsizetype p);
/// One piece of a cut message: markdown (its trimmed text) or an embed.
struct EmbedPiece
{
    std::optional<QString> markdown;
    std::optional<EmbedMatch> embed;
};
std::vector<EmbedPiece> cutEmbeddedContent(const QString &content);
/// The inline document of a widget embed with "version" 2, or "Invalid JSON configuration: ...".
Result<ValueMap> parseWidgetConfig(const QString &json);
/// The shown text and prompt of a question embed; a bad object keeps the question text.
QuestionPromptWidgetModel questionEmbedModel(const EmbedMatch &match, QString *warning = nullptr);

// ---- Rendered widgets ----

/// The container's title for a widget map and id.
QString widgetDisplayName(const ValueMap &widget, const QString &widgetId);
/// Open in Explorer is offered for documents whose presentation view is chart.
bool isGraphWidget(const ValueMap &widget);
/// Checks and reads a document for the explorer: version 2, chart presentation, analytics
/// query data.
Result<VelmoraWidgetSpecV2> explorerDocument(const ValueMap &widget);

/// Whether a tool result created a training template and so is shown with its preview: a
/// successful "create_or_update_dashboard_widget" whose result has "widget_type"
/// "trainingSessionTemplate".
bool showsTemplatePreview(const AgentToolResult &result);
/// The preview's document: a template view of the one stored template the result names, titled
/// by "widget_name" or "Training Template", over the last 30 days.
Result<VelmoraWidgetSpecV2> templatePreviewDocument(
    const AgentToolResult &result, const Clock &clock = Clock::system());

// ---- Tool results ----

QString formatJsonData(const Value &value);
bool argumentsAndResultIdentical(const std::optional<ValueMap> &arguments, const Value &result);
/// "<n> warnings" for the metadata's validation warnings, or empty.
QString warningsSummary(const std::optional<ValueMap> &metadata);

// ---- Approval card ----

char32_t toolGlyph(const QString &toolName);

/// The state a tool card shows.
enum class ToolCardState { running, done, failed, rejected };
ToolCardState toolResultState(const AgentToolResult &result);
QString toolStateText(ToolCardState state);
QString approvalNote(int pending);

// ---- Query parameters ----

bool isVelmoraQueryTool(const QString &toolName);
QString prettifyMetricName(const QString &metric);
QString filterText(const ValueMap &filter);
QString dateRangeText(const ValueMap &range, const std::function<QString(const DateTime &)> &format,
    const Clock &clock = Clock::system());
/// The rollup text, or none when no rollup is given.
std::optional<QString> rollupText(const ValueMap &arguments);

// ---- Plan header ----

struct PlanCounts
{
    int completed = 0;
    int inProgress = 0;
    int pending = 0;
    int total = 0;
    bool isCompleted() const { return total > 0 && completed == total; }
};
PlanCounts planCounts(const QList<PlanStep> &steps);
/// A catalogue text in English or in Finnish, whatever the interface shows.
QString planText(const LocalizedText &text, bool finnish);
QString planCountText(const PlanCounts &counts, bool finnish = false);
QString planDoneLine(int completed, bool finnish = false);
QString planClipboardText(const QList<PlanStep> &steps);
/// The folding rule: true when the header folds now.
bool planFoldsNow(const QList<PlanStep> &steps, bool isExecuting, bool autoCollapsed);

} // namespace velmora
