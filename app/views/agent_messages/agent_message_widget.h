#pragma once

#include "core/foundation/types/result.h"
#include "features/agent/ui/models/agent_message.h"
#include "views/agent_chat/agent_chat_service.h"
#include "views/agent_messages/rendered_widget_container.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTimer;
class QVBoxLayout;

namespace velmora {

class HomePageController;
class MarkdownWidgetRegistry;
class ServiceRegistry;
class SettingsNotifier;
class StreamingTextBlock;
class MessageActionButtons;
class ToolCallApprovalWidget;
struct AgentChatInputKey;

/// Opens a chart document as a new graph of the metrics page; put by the start-up, which knows
/// that page.
struct OpenInExplorerHook
{
    std::function<VoidResult(const VelmoraWidgetSpecV2 &)> open;
};

/// What the message views reach, bound once at the edge.
struct AgentMessageServices
{
    /// The widget tiles of embedded widgets are built over it (their kinds' controllers).
    ServiceRegistry *registry = nullptr;
    std::shared_ptr<HomePageController> homePage;
    std::shared_ptr<SettingsNotifier> settings;
    std::shared_ptr<MarkdownWidgetRegistry> widgets;
    /// From the start-up's OpenInExplorerHook; empty without one.
    std::function<VoidResult(const VelmoraWidgetSpecV2 &)> openInExplorer;

    static AgentMessageServices fromRegistry(ServiceRegistry &registry);
};

/// Registers the window's one MarkdownWidgetRegistry.
void registerAgentMessageServices(ServiceRegistry &registry);

/// What the chat window hands its message views.
struct AgentMessageChat
{
    std::optional<AgentChatProvider> provider;
    /// The composer that question prompts write into.
    std::shared_ptr<AgentChatInputKey> inputKey;
    std::optional<RenderedWidgetActionsConfig> widgetActions;
};

/// One chat message, redrawn from every newer copy of it. Its own state is the tool-progress
/// delay and the embeds it registered, released when the view goes.
class AgentMessageWidget : public QWidget
{
    Q_OBJECT
public:
    using OnConfirmation = std::function<void(
        const QString &messageId, const ConfirmationOption &, const ConfirmationRequestData &)>;

    AgentMessageWidget(AgentMessage message, AgentMessageServices services, AgentMessageChat chat,
        std::function<void()> onRetry = {}, std::function<void()> onDelete = {},
        OnConfirmation onConfirmation = {}, QWidget *parent = nullptr);
    ~AgentMessageWidget() override;

    /// A newer copy of the message; the callbacks of the page for it.
    void setMessage(AgentMessage message, std::function<void()> onRetry = {},
        std::function<void()> onDelete = {});
    const AgentMessage &message() const { return m_message; }

    int owner() const { return m_owner; }
    const QSet<QString> &registeredEmbedIds() const { return m_registeredEmbedIds; }
    bool showsToolProgress() const { return m_showToolProgress; }
    /// Redraws of the whole view (a change of more than the streamed text).
    int fullRebuilds() const { return m_fullRebuilds; }
    /// The streaming text blocks drawn, in order.
    const std::vector<QPointer<StreamingTextBlock>> &textBlocks() const { return m_textBlocks; }
    ToolCallApprovalWidget *approvalCard() const;

    /// Puts the prompt into the chat's composer; nothing is sent.
    void handleQuestionPromptClicked(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QString signature() const;
    void updateToolProgress(const AgentMessage &previous);
    void startToolProgressTimer();
    bool hasResultFor(const QString &toolName) const;
    QWidget *buildHeader();
    QWidget *buildContent();
    QWidget *buildTextContent(const QString &text);
    QWidget *buildEmbeddedContent(const QString &text);
    QWidget *buildAssistantBlocks();
    QWidget *buildPendingToolCalls();
    QWidget *registeredWidgetView(const QString &id, const ValueMap &document);
    QWidget *bareWidgetView(const QString &id);
    QWidget *promptView(const QString &id, const QuestionPromptWidgetModel &model);
    QWidget *keep(QWidget *widget);
    void detachKept();
    RenderedWidgetServices widgetServices() const;
    bool aiFeaturesEnabled() const;

    AgentMessage m_message;
    AgentMessageServices m_services;
    AgentMessageChat m_chat;
    std::function<void()> m_onRetry;
    std::function<void()> m_onDelete;
    OnConfirmation m_onConfirmation;
    int m_owner;
    QSet<QString> m_registeredEmbedIds;
    bool m_showToolProgress = false;
    std::optional<QString> m_lastToolName;
    QTimer *m_toolProgressTimer = nullptr;

    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    QString m_signature;
    int m_fullRebuilds = 0;
    // The theme the view was drawn in; its colours are taken when drawn.
    bool m_drawnDark = false;
    bool m_themeRedrawQueued = false;
    std::vector<QPointer<StreamingTextBlock>> m_textBlocks;
    QPointer<MessageActionButtons> m_actions;
    QPointer<ToolCallApprovalWidget> m_approval;
    // Views that outlive a redraw: the registry's embeds, tool results (their open sections),
    // rendered widgets.
    std::vector<QPointer<QWidget>> m_kept;
    std::map<const void *, QPointer<QWidget>> m_resultViews;
    std::map<const void *, QPointer<QWidget>> m_widgetViews;
};

} // namespace velmora
