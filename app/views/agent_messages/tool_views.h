#pragma once

#include "core/foundation/types/clock.h"
#include "features/agent/ui/models/agent_message.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace velmora {

class JsonHighlightedWidget;
class ServiceRegistry;
class TrainingSessionTemplateWithQuery;
class TrainingSessionTemplateWithQueryController;

/// One tool result: outcome, name and message, opening into the call's details; SQL queries
/// also show their query, parameters and warnings.
class ToolResultDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit ToolResultDisplay(AgentToolResultRef result, QWidget *parent = nullptr);
    bool showsToolCallDetails() const { return m_showDetails; }
    bool showsQueryDetails() const { return m_showQuery; }
    void toggleToolCallDetails();
    void toggleQueryDetails();
    /// Whether the SQL button is offered.
    bool offersQueryDetails() const;
    /// The section headings shown, top to bottom.
    QStringList shownHeadings() const;
    JsonHighlightedWidget *argumentsView() const { return m_arguments; }

private:
    void rebuild();

    AgentToolResultRef m_result;
    bool m_showDetails = false;
    bool m_showQuery = false;
    QWidget *m_details = nullptr;
    QWidget *m_query = nullptr;
    JsonHighlightedWidget *m_arguments = nullptr;
};

/// A result that created a training template: the template's live view in a card, the result's
/// display below it. The view's controller goes with the preview.
class TrainingTemplatePreview : public QWidget
{
    Q_OBJECT
public:
    TrainingTemplatePreview(std::shared_ptr<TrainingSessionTemplateWithQueryController> controller,
        AgentToolResultRef result, QWidget *parent = nullptr);
    ~TrainingTemplatePreview() override;
    TrainingSessionTemplateWithQuery *templateView() const { return m_view; }
    ToolResultDisplay *resultDisplay() const { return m_display; }

private:
    std::shared_ptr<TrainingSessionTemplateWithQueryController> m_controller;
    TrainingSessionTemplateWithQuery *m_view = nullptr;
    ToolResultDisplay *m_display = nullptr;
};

/// The view of one tool result in a message: the template preview for a created template
/// (over the registry's template store), else the plain display; a preview that cannot be built
/// is logged and falls back to the display.
QWidget *makeToolResultView(AgentToolResultRef result, ServiceRegistry *registry);

/// A metric query's arguments as readable sections; a parameter of an unexpected form shows in
/// the JSON view.
class VelmoraQueryParameterVisualizerWidget : public QWidget
{
    Q_OBJECT
public:
    VelmoraQueryParameterVisualizerWidget(
        const ValueMap &arguments, const Clock &clock = Clock::system(), QWidget *parent = nullptr);
    /// The texts of the sections' lines and chips, in order.
    QStringList texts() const;
};

/// The formatted query view for a query tool unless raw JSON is asked for; the JSON view else.
class ToolParameterVisualizerWidget : public QWidget
{
    Q_OBJECT
public:
    ToolParameterVisualizerWidget(const QString &toolName, const ValueMap &arguments,
        bool showRawJson, const Clock &clock = Clock::system(), QWidget *parent = nullptr);
    bool showsFormatted() const { return m_formatted; }

private:
    bool m_formatted = false;
};

/// The calls of a message waiting for the user's consent.
class ToolCallApprovalWidget : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void(const QString &callId, bool approved, std::optional<QString>)>
            onDecision;
        std::function<void(const QString &callId)> onApproveAndDontAskAgain;
        std::function<void()> onApproveAll;
        std::function<void()> onRejectAll;
    };
    ToolCallApprovalWidget(
        QList<PendingToolCallRef> calls, Actions actions, QWidget *parent = nullptr);
    ~ToolCallApprovalWidget() override;

    /// Replaces the calls; per-call states stay.
    void setCalls(QList<PendingToolCallRef> calls);
    QString noteText() const;
    bool isExpanded(const QString &callId) const;
    bool isRejecting(const QString &callId) const;
    bool showsRawJson(const QString &callId) const;
    void toggleExpanded(const QString &callId);
    void toggleRawJson(const QString &callId);
    void startRejecting(const QString &callId);
    void cancelRejecting(const QString &callId);
    /// The call's instructions field (made on first use).
    QPlainTextEdit *instructionsField(const QString &callId);
    void confirmReject(const QString &callId);
    void approve(const QString &callId);

private:
    struct CallState
    {
        bool expanded = false;
        bool rejecting = false;
        bool raw = false;
        QPlainTextEdit *instructions = nullptr;
    };
    void rebuild();
    QWidget *callCard(const PendingToolCall &call);

    QList<PendingToolCallRef> m_calls;
    Actions m_actions;
    std::map<QString, CallState> m_states;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

} // namespace velmora
