#pragma once

#include "core/foundation/common/sign_in_state.h"
#include "core/foundation/logger.h"
#include "features/agent/ui/models/agent_message.h"
#include "features/agent_transport/mcp/mcp.h"
#include "views/agent_chat/agent_chat_registration.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace velmora {

class AgentChatStateNotifier;
class AgentMessageProcessor;
class MCPService;
class ServiceRegistry;
class SettingsNotifier;
class ToolApprovalManager;

/// A widget the show_widget tool built, addressed to the conversation and message of the turn
/// that called it.
struct WidgetWithSchema
{
    std::shared_ptr<QObject> widget;
    ValueMap velmoraWidget;
    QString conversationId;
    std::optional<QString> messageId;
};

/// The process-wide stream of widgets shown by the assistant. Interface thread only.
class WidgetRenderController : public QObject
{
    Q_OBJECT
public:
    static WidgetRenderController &instance();
Q_SIGNALS:
    void widgetRendered(const velmora::WidgetWithSchema &widget);
};

/// Attaches the widgets addressed to its chat's conversations to their message (else the
/// processing message, else the last assistant message, else a new one).
class AgentWidgetManager : public QObject
{
    Q_OBJECT
public:
    AgentWidgetManager(AgentChatStateNotifier *notifier, QObject *parent = nullptr);
    void attach(const WidgetWithSchema &widget);
    void dispose();

private:
    AgentChatStateNotifier *m_notifier;
    QMetaObject::Connection m_connection;
};

/// Puts assistant messages left in tool progress for over 60 s back to processing, every 30 s.
class AgentProgressTracker : public QObject
{
    Q_OBJECT
public:
    AgentProgressTracker(AgentChatStateNotifier *notifier, QObject *parent = nullptr);
    void cleanupStuckProgress(DateTime now);
    void dispose();

private:
    AgentChatStateNotifier *m_notifier;
    QTimer *m_timer = nullptr;
};

/// What a chat service reads of the program, looked up when it is made.
struct AgentChatServiceDeps
{
    std::shared_ptr<MCPService> mcp;
    std::shared_ptr<SettingsNotifier> settings; // may be null: approvals still complete
    std::shared_ptr<SignInState> signIn; // may be null: the chat takes the user as signed in
};

/// The commands a chat page drives for one chat state: send, cancel, approvals, confirmation
/// answers, new conversation, tool overrides. Owns the message processor, the approval
/// manager, the widget manager and the progress tracker of that page. Interface thread only;
/// nothing here waits.
class AgentChatService : public QObject
{
    Q_OBJECT
public:
    /// Throws when the session service is missing. A chat's views share the one service the
    /// factory makes for its notifier.
    AgentChatService(AgentChatStateNotifier *notifier, int inputKeyId, AgentChatServiceDeps deps,
        QObject *parent = nullptr, Logger &log = getLogger("assistant"));
    ~AgentChatService() override;

    /// The factory's service of the notifier, while a view holds it.
    static AgentChatService *boundTo(const AgentChatStateNotifier *notifier);

    AgentChatStateNotifier *notifier() const { return m_notifier; }
    int inputKeyId() const { return m_inputKeyId; }
    AgentMessageProcessor *messageProcessor() const { return m_processor; }
    ToolApprovalManager &approvals() const { return *m_approvals; }

    /// False (and logged) while a turn of this chat runs; onDone(true) once a turn ended
    /// without an error.
    bool sendMessageWithStreaming(const QList<AgentAttachmentRef> &attachments,
        const QString &backendText, const QString &userText, std::function<void(bool)> onDone = {});
    void cancelCurrentStreamingRequest();
    void handleConfirmationOptionSelected(const ConfirmationRequestData &request,
        const QString &messageId, const ConfirmationOption &option,
        std::function<void()> onDone = {});

    void approveToolCall(const QString &messageId, const QString &toolCallId);
    void rejectToolCall(const QString &messageId, const QString &toolCallId,
        std::optional<QString> userInstructions = {});
    void approveAllToolCalls(const QString &messageId);
    void rejectAllToolCalls(const QString &messageId);
    /// Approves, switches allowAiToolCallsByDefault on and saves it, then tells the user in
    /// context (when given).
    void approveAndDontAskAgain(
        const QString &messageId, const QString &toolCallId, const QWidget *context);

    /// This chat's own handlers, for its calls only.
    void setToolOverrides(ToolOverrides overrides);
    void clearAllConversations();
    /// A new current conversation; its backend session is bound on a worker.
    void startNewConversation(std::function<void()> onDone = {});
    /// Stops the trackers, rejects the waiting calls and drops this chat's overrides.
    void dispose();

private:
    friend class AgentChatServiceFactory;
    QList<PendingToolCallRef> pendingCallsOf(const QString &messageId) const;
    /// The approvals that wait for that call of that message: this chat's, or those of the chat
    /// state whose turn asked it when the conversation is open in two; none when none waits.
    ToolApprovalManager *approvalsWaitingFor(const QString &messageId, const QString &toolCallId);

    AgentChatStateNotifier *m_notifier;
    int m_inputKeyId;
    AgentChatServiceDeps m_deps;
    Logger &m_log;
    std::unique_ptr<ToolApprovalManager> m_approvals;
    AgentMessageProcessor *m_processor = nullptr;
    AgentProgressTracker *m_progress = nullptr;
    AgentWidgetManager *m_widgets = nullptr;
    bool m_disposed = false;
};

/// What a chat window hands to its views: its state notifier, its session key and the chat
/// service bound to the notifier.
class AgentChatProvider
{
public:
    AgentChatProvider(AgentChatStateNotifier *notifier, QString sessionKey);
    AgentChatStateNotifier *notifier() const { return m_notifier; }
    const QString &sessionKey() const { return m_sessionKey; }
    int identity() const { return m_identity; }
    AgentChatService *chatService() const;

private:
    AgentChatStateNotifier *m_notifier;
    QString m_sessionKey;
    int m_identity;
};

/// Makes chat services over the registered session service and settings; the chat pages
/// reach it in the registry.
class AgentChatServiceFactory
{
public:
    explicit AgentChatServiceFactory(ServiceRegistry &registry) : m_registry(registry) { }
    /// The one service of the provider's chat state: every view of a chat gets the same, so an
    /// approval or a stop on any of them reaches its turn, and one turn runs at a time. Made
    /// on the first call; disposed when its last holder lets go. Null (logged) when the
    /// assistant is not initialised.
    std::shared_ptr<AgentChatService> create(const AgentChatProvider &provider) const;

private:
    ServiceRegistry &m_registry;
};

} // namespace velmora
