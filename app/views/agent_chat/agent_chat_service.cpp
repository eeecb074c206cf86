/*
 * Keeps one chat service per chat state and routes a chat page's commands to it. The factory finds
 * a live service for the notifier in a shared table of weak pointers, or builds one that lasts as
 * long as some view holds it. Sending, stopping and confirmations go to the message processor,
 * while approvals go to the manager of whichever live service waits for the call. Widgets reach
 * their message through a process-wide signal, and a timer resets messages stuck in tool progress.
 * Disposal stops these helpers and clears waiting calls before the processor is deleted.
 */
#include "views/agent_chat/agent_chat_service.h"
#include "core/foundation/l10n/texts/assistant_chat_texts.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/registry/service_registry.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "features/agent_transport/mcp/mcp_service.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "stores/settings/settings_notifier.h"
#include "views/agent_chat/agent_message_processor.h"
#include "views/agent_chat/tool_approval_manager.h"

#include <QHash>
#include <QTimer>

#include <atomic>

namespace velmora {
namespace {

// The one service of each chat state, shared by every view of it.
QHash<const AgentChatStateNotifier *, std::weak_ptr<AgentChatService>> &sharedServices()
{
    // The pointers are weak so that the table keeps no service alive. An entry can outlast its
    // service, so each reader has to lock it and also check m_disposed.
    static QHash<const AgentChatStateNotifier *, std::weak_ptr<AgentChatService>> services;
    return services;
}

constexpr int kCleanupIntervalMs = 30'000;
// Compared with whole seconds and checked every 30 s, so a message is reset at the first tick from
// 61 s on, about 91 s after its timestamp at the latest.
constexpr int64_t kStuckAfterSeconds = 60;

} // namespace

WidgetRenderController &WidgetRenderController::instance()
{
    // Held by pointer and not deleted, so no static destructor ends it at exit while managers may
    // still be connected.
    static auto *controller = new WidgetRenderController;
    return *controller;
}

AgentWidgetManager::AgentWidgetManager(AgentChatStateNotifier *notifier, QObject *parent)
    : QObject(parent), m_notifier(notifier)
{
    // Every chat's manager hears every widget, which is why attach first looks for the
    // conversation in its own notifier. The connection is kept so that dispose can end it before
    // the manager itself is deleted.
    m_connection = connect(&WidgetRenderController::instance(),
        &WidgetRenderController::widgetRendered, this, &AgentWidgetManager::attach);
}

void AgentWidgetManager::dispose()
{
    disconnect(m_connection);
}

void AgentWidgetManager::attach(const WidgetWithSchema &widget)
{
    // Only the chat whose turn showed the widget takes it.
    const std::optional<AgentConversation> conversation
        = m_notifier->conversation(widget.conversationId);
    if (!conversation)
        return;
    // Points into the local copy of the conversation, so it stays valid whatever the notifier does
    // to its own state.
    const AgentMessage *target = nullptr;
    const auto byId = [&](const std::optional<QString> &id) -> const AgentMessage * {
        if (id)
            for (const AgentMessage &message : conversation->messages)
                if (message.id == *id)
                    return &message;
        return nullptr;
    };
    target = byId(widget.messageId);
    // The processing message id says nothing about other conversations, so it serves as a fallback
    // just when the widget is addressed to the current one.
    if (!target
        && conversation->id
            == m_notifier->state().currentConversation.value_or(AgentConversation()).id)
        target = byId(m_notifier->state().currentProcessingMessageId);
    // Searched from the end, so the newest assistant message takes the widget.
    if (!target)
        for (auto it = conversation->messages.crbegin(); it != conversation->messages.crend(); ++it)
            if (it->type == AgentMessageType::assistant) {
                target = &*it;
                break;
            }
    AgentMessage message;
    if (target) {
        message = *target;
    } else {
        getLogger("assistant")
            .debug(QStringLiteral(
                "No target message found, creating new assistant message for widget"));
        message = AgentMessage::assistant();
        // No turn owns this new message and so none would finish it; it has to start out completed
        // and not streaming.
        AgentMessageChanges done;
        done.status = AgentMessageStatus::completed;
        done.isStreaming = false;
        message = message.copyWith(done);
        m_notifier->addMessage(conversation->id, message);
    }
    auto rendered = std::make_shared<AgentRenderedWidget>();
    rendered->widgetId = AgentIdGenerator::widgetId();
    rendered->velmoraWidget = widget.velmoraWidget;
    rendered->widget = widget.widget;
    rendered->createdAt = DateTime::nowLocal();
    // The existing list is copied and extended, because the change replaces the whole list: with
    // two widgets attached, the third is written back as a list of three.
    QList<AgentRenderedWidgetRef> widgets = message.renderedWidgets;
    widgets.append(std::move(rendered));
    AgentMessageChanges changes;
    changes.renderedWidgets = std::move(widgets);
    m_notifier->updateMessage(conversation->id, message.id, message.copyWith(changes));
}

AgentProgressTracker::AgentProgressTracker(AgentChatStateNotifier *notifier, QObject *parent)
    : QObject(parent), m_notifier(notifier), m_timer(new QTimer(this))
{
    // Nothing publishes tool progress events, so only the cleanup runs.
    m_timer->setInterval(kCleanupIntervalMs);
    connect(
        m_timer, &QTimer::timeout, this, [this] { cleanupStuckProgress(DateTime::nowLocal()); });
    m_timer->start();
}

void AgentProgressTracker::dispose()
{
    m_timer->stop();
}

void AgentProgressTracker::cleanupStuckProgress(DateTime now)
{
    // Just the current conversation is examined; a stuck message in another one waits until that
    // conversation is current at a tick.
    const auto &current = m_notifier->state().currentConversation;
    if (!current)
        return;
    // A copy, because updateMessage below changes the state that the reference points into while
    // the loop is still running.
    const AgentConversation conversation = *current;
    for (const AgentMessage &message : conversation.messages) {
        if (message.type != AgentMessageType::assistant
            || message.status != AgentMessageStatus::toolProgress)
            continue;
        // The division drops the fraction: 60.9 s counts as 60 and is left alone, 61.0 s is reset.
        const int64_t seconds
            = (now.microsecondsSinceEpoch() - message.timestamp.microsecondsSinceEpoch()) / 1000000;
        if (seconds <= kStuckAfterSeconds)
            continue;
        getLogger("assistant")
            .warning(
                QStringLiteral("Cleaning up stuck progress state for message %1, stuck for %2s")
                    .arg(message.id)
                    .arg(seconds));
        AgentMessageChanges changes;
        changes.status = AgentMessageStatus::processing;
        // The tool fields need the explicit cleared value; a field left out of the changes would
        // keep describing the tool that no longer reports.
        changes.currentToolName = cleared<QString>();
        changes.currentToolIndex = cleared<int64_t>();
        changes.totalTools = cleared<int64_t>();
        changes.progressPercentage = cleared<double>();
        m_notifier->updateMessage(conversation.id, message.id, message.copyWith(changes));
    }
}

AgentChatService::AgentChatService(AgentChatStateNotifier *notifier, int inputKeyId,
    AgentChatServiceDeps deps, QObject *parent, Logger &log)
    : QObject(parent), m_notifier(notifier), m_inputKeyId(inputKeyId), m_deps(std::move(deps)),
      m_log(log)
{
    // Reads the member because deps has already been moved from. The check comes before any helper
    // is made, so a throw leaves nothing half built.
    if (!m_deps.mcp) {
        m_log.error(QStringLiteral("MCPService not found, ensure initializeMCP() was called"));
        throw std::runtime_error("MCPService not found");
    }
    m_processor = new AgentMessageProcessor(notifier, m_deps.mcp, this, log);
    // With no sign-in state the callback is not set, and the processor then takes the user as
    // signed in. The callback gives the same answer if the state has gone by the time it is asked.
    if (std::weak_ptr<SignInState> signIn = m_deps.signIn; !signIn.expired())
        m_processor->setSignedIn([signIn] {
            auto state = signIn.lock();
            return !state || state->currentUser().has_value();
        });
    m_progress = new AgentProgressTracker(notifier, this);
    m_widgets = new AgentWidgetManager(notifier, this);
    std::weak_ptr<SettingsNotifier> settings = m_deps.settings;
    // The manager reaches the settings through two callbacks, one that reads and one that saves.
    // Both hold the settings weakly and lock them per call, and both keep a reference to the log,
    // which must therefore outlive the service.
    m_approvals = std::make_unique<ToolApprovalManager>(
        [settings, &log]() -> std::optional<SettingsModel> {
            if (auto holder = settings.lock())
                return holder->settings();
            log.warning(QStringLiteral("SettingsNotifier not found for tool approval"));
            return std::nullopt;
        },
        [settings, &log](const SettingsModel &model) {
            auto holder = settings.lock();
            if (!holder) {
                log.error(QStringLiteral("Failed to update settings for tool approval"));
                return;
            }
            // Stored, not only held: the choice must survive the next start.
            holder->saveSettingsInBackground(model, nullptr, [&log](VoidResult saved) {
                // The completion captures the log and not the service, so it can arrive after the
                // service has ended.
                if (saved.isFailure())
                    log.error(QStringLiteral("Failed to update settings for tool approval"),
                        saved.error().message);
            });
        },
        log);
    // A borrowed pointer: the service keeps ownership, so the processor has to be gone before
    // m_approvals is.
    m_processor->setToolApprovalManager(m_approvals.get());
}

// Members are destroyed before QObject deletes its children. Left to that order, the processor
// would outlive m_approvals, so it is deleted by hand here.
AgentChatService::~AgentChatService()
{
    dispose();
    // The processor goes first: its turn must not reach the approval manager afterwards.
    delete m_processor;
    m_processor = nullptr;
}

AgentChatService *AgentChatService::boundTo(const AgentChatStateNotifier *notifier)
{
    // The lock taken below ends on return, so the caller gets a borrowed pointer that is good just
    // while some view holds the service. A disposed service gives null even if its entry is still
    // in the table.
    const auto it = sharedServices().constFind(notifier);
    if (it == sharedServices().constEnd())
        return nullptr;
    const std::shared_ptr<AgentChatService> service = it->lock();
    return service && !service->m_disposed ? service.get() : nullptr;
}

bool AgentChatService::sendMessageWithStreaming(const QList<AgentAttachmentRef> &attachments,
    const QString &backendText, const QString &userText, std::function<void(bool)> onDone)
{
    // When the result is false, here or from the processor, onDone is not called; the caller has
    // to handle the refusal itself.
    if (m_disposed)
        return false;
    return m_processor->sendMessageWithStreaming(
        backendText, userText, attachments, std::nullopt, std::move(onDone));
}

void AgentChatService::cancelCurrentStreamingRequest()
{
    m_processor->cancelCurrentStreamingRequest();
}

void AgentChatService::handleConfirmationOptionSelected(const ConfirmationRequestData &request,
    const QString &messageId, const ConfirmationOption &option, std::function<void()> onDone)
{
    m_processor->handleConfirmationOptionSelected(request, messageId, option, std::move(onDone));
}

ToolApprovalManager *AgentChatService::approvalsWaitingFor(
    const QString &messageId, const QString &toolCallId)
{
    // The usual case: the turn runs in this chat, so no other service needs to be searched.
    if (m_approvals->isPending(toolCallId))
        return m_approvals.get();
    const auto holdsMessage = [&](const AgentChatStateNotifier *notifier) {
        const std::optional<AgentConversation> &current = notifier->state().currentConversation;
        const auto has = [&](const AgentConversation &c) {
            for (const AgentMessage &message : c.messages)
                if (message.id == messageId)
                    return true;
            return false;
        };
        if (current && has(*current))
            return true;
        for (const AgentConversation &c : notifier->state().conversations)
            if (has(c))
                return true;
        return false;
    };
    // Another service qualifies when it waits for this call id and its chat state also holds the
    // message. An equal call id in an unrelated chat is thus not answered by mistake. The returned
    // manager belongs to that service, so callers use it at once and do not store it.
    for (auto it = sharedServices().cbegin(); it != sharedServices().cend(); ++it) {
        const std::shared_ptr<AgentChatService> other = it.value().lock();
        if (other && other.get() != this && !other->m_disposed
            && other->m_approvals->isPending(toolCallId) && holdsMessage(it.key()))
            return other->m_approvals.get();
    }
    // None waits: this chat's manager logs that the call is no longer pending.
    return m_approvals.get();
}

void AgentChatService::approveToolCall(const QString &messageId, const QString &toolCallId)
{
    m_log.debug(
        QStringLiteral("Approving tool call: %1 in message: %2").arg(toolCallId, messageId));
    approvalsWaitingFor(messageId, toolCallId)->approveToolCall(toolCallId);
}

void AgentChatService::rejectToolCall(
    const QString &messageId, const QString &toolCallId, std::optional<QString> userInstructions)
{
    m_log.debug(
        QStringLiteral("Rejecting tool call: %1 in message: %2").arg(toolCallId, messageId));
    approvalsWaitingFor(messageId, toolCallId)
        ->rejectToolCall(toolCallId, std::move(userInstructions));
}

// The message's calls are copied first: each decision changes the message.
QList<PendingToolCallRef> AgentChatService::pendingCallsOf(const QString &messageId) const
{
    // A message that is not in the current conversation gives an empty list, and approving or
    // rejecting all then does nothing.
    const auto &current = m_notifier->state().currentConversation;
    if (current)
        for (const AgentMessage &message : current->messages)
            if (message.id == messageId)
                return message.pendingToolCalls;
    return {};
}

void AgentChatService::approveAllToolCalls(const QString &messageId)
{
    const QList<PendingToolCallRef> calls = pendingCallsOf(messageId);
    if (!calls.isEmpty())
        m_log.debug(QStringLiteral("Approving all tool calls in message: ") + messageId);
    // The manager is looked up for each call, since the calls of one message may wait in another
    // service and an earlier decision may have changed what is pending.
    for (const PendingToolCallRef &call : calls)
        approvalsWaitingFor(messageId, call->id)->approveToolCall(call->id);
}

void AgentChatService::rejectAllToolCalls(const QString &messageId)
{
    const QList<PendingToolCallRef> calls = pendingCallsOf(messageId);
    if (!calls.isEmpty())
        m_log.debug(QStringLiteral("Rejecting all tool calls in message: ") + messageId);
    for (const PendingToolCallRef &call : calls)
        approvalsWaitingFor(messageId, call->id)->rejectToolCall(call->id);
}

void AgentChatService::approveAndDontAskAgain(
    const QString &messageId, const QString &toolCallId, const QWidget *context)
{
    m_log.debug(QStringLiteral("Approving tool call with auto-approval: %1 in message: %2")
                    .arg(toolCallId, messageId));
    approvalsWaitingFor(messageId, toolCallId)->approveAndDontAskAgain(toolCallId);
    // The notice needs a widget to appear on; without one the approval has still been given and
    // the user is simply not told.
    if (context)
        showVelmoraSnackbar(context, tx(l10n::achAutoApprovalTitle), tx(l10n::achAutoApprovalText),
            SnackbarType::info);
}

void AgentChatService::setToolOverrides(ToolOverrides overrides)
{
    m_processor->setToolOverrides(std::move(overrides));
}

void AgentChatService::clearAllConversations()
{
    m_notifier->clearAllConversations();
}

void AgentChatService::startNewConversation(std::function<void()> onDone)
{
    m_log.debug(QStringLiteral("Resetting state for new session"));
    // Loading and error belong to the conversation being left and would otherwise show over the
    // new one.
    m_notifier->setLoading(false);
    m_notifier->clearError();
    m_log.debug(QStringLiteral("Session state reset completed"));
    m_notifier->createConversation();
    // Relies on createConversation having made the new conversation current. The copy goes to the
    // worker, which therefore reads no interface state.
    const AgentConversation conversation = *m_notifier->state().currentConversation;
    // The session is bound while the interface goes on, so the notifier may be gone when the
    // result arrives.
    QPointer<AgentChatStateNotifier> notifier(m_notifier);
    runInBackground(
        this,
        [mcp = m_deps.mcp, conversation] { return mcp->ensureConversationSession(conversation); },
        [this, notifier, id = conversation.id, onDone](Result<ConversationSessionBinding> binding) {
            // A failure is logged, and onDone runs after failure and success alike. The update
            // goes by the captured id, because another conversation may be current by now.
            if (binding.isFailure())
                m_log.error(
                    QStringLiteral("Error starting new MCP session"), binding.error().message);
            else if (binding.value().hydrated && notifier)
                notifier->updateConversation(id, [&](const AgentConversation &c) {
                    return c.withHydratedSession(
                        binding.value().boundAt, binding.value().sessionId);
                });
            m_log.debug(QStringLiteral("Started new conversation session"));
            if (onDone)
                onDone();
        });
}

void AgentChatService::dispose()
{
    if (m_disposed)
        return;
    // Set before the teardown, so that whatever the steps below trigger finds the service closed:
    // sends are refused and boundTo returns null. It also lets the destructor call dispose again
    // after the factory's deleter has done so.
    m_disposed = true;
    m_progress->dispose();
    m_widgets->dispose();
    m_approvals->clearAllPending();
    // A turn still running is not cancelled at this point; the processor's destructor does that.
    m_processor->clearToolOverrides();
}

AgentChatProvider::AgentChatProvider(AgentChatStateNotifier *notifier, QString sessionKey)
    : m_notifier(notifier), m_sessionKey(std::move(sessionKey))
{
    // Counts from 1 through the whole process, so each provider built here gets a number of its
    // own, while a copy of a provider keeps the number of its source. The counter is atomic, so
    // two threads cannot draw the same one.
    static std::atomic<int> next {1};
    m_identity = next++;
}

AgentChatService *AgentChatProvider::chatService() const
{
    return m_notifier ? AgentChatService::boundTo(m_notifier) : nullptr;
}

std::shared_ptr<AgentChatService> AgentChatServiceFactory::create(
    const AgentChatProvider &provider) const
{
    AgentChatStateNotifier *notifier = provider.notifier();
    // A live service is shared whichever provider asks, so its inputKeyId stays that of the
    // provider it was first made for.
    if (notifier)
        if (std::shared_ptr<AgentChatService> shared = sharedServices().value(notifier).lock();
            shared && !shared->m_disposed)
            return shared;
    AgentChatServiceDeps deps;
    deps.mcp = m_registry.tryFind<MCPService>();
    deps.settings = m_registry.tryFind<SettingsNotifier>();
    deps.signIn = m_registry.tryFind<SignInState>();
    // Tested before construction, because the service's constructor throws without the session
    // service while callers of create expect null.
    if (!deps.mcp || !notifier) {
        getLogger("assistant")
            .error(QStringLiteral("MCPService not found, ensure initializeMCP() was called"));
        return nullptr;
    }
    // The last view to let go ends the service: its waiting calls are rejected, its turn
    // stopped.
    std::shared_ptr<AgentChatService> service(
        new AgentChatService(notifier, provider.identity(), std::move(deps)),
        [](AgentChatService *ending) {
            ending->dispose();
            delete ending;
        });
    // Replaces the expired entry that an earlier service of this notifier may have left. The
    // removal connected below ends with the service, so it does not take that entry away.
    sharedServices().insert(notifier, service);
    // A later notifier may take the address: it gets a service of its own.
    QObject::connect(notifier, &QObject::destroyed, service.get(),
        [notifier] { sharedServices().remove(notifier); });
    return service;
}

void registerAgentChatServices(ServiceRegistry &registry)
{
    // The factory keeps a reference to the registry that holds it, and looks the services up at
    // each creation, not here.
    registry.put(std::make_shared<AgentChatServiceFactory>(registry));
}

} // namespace velmora

#include "moc_agent_chat_service.cpp"
