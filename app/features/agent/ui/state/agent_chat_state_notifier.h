#pragma once

#include "core/foundation/logger.h"
#include "features/agent/providers/chat_history_provider.h"
#include "features/agent/ui/state/agent_chat_state.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QTimer;

namespace velmora {

class ChatHistoryRepository;

/// Holds the chat state and changes it through the operations below; `changed()` only when the
/// state really changed. A conversation held by two chat states (two windows' views) is one
/// value: a change made in either reaches the other at once. Every message change schedules a save
/// of its conversation 500 ms after that conversation's last change (each conversation has its own
/// pending save, so an answer that streams into one conversation never cancels the save of
/// another). Interface thread only.
class AgentChatStateNotifier : public QObject
{
    Q_OBJECT
public:
    static constexpr int kAutoSaveDelayMs = 500;

    explicit AgentChatStateNotifier(
        QObject *parent = nullptr, Logger &logger = getLogger("assistant"));
    ~AgentChatStateNotifier() override;

    const AgentChatState &state() const { return m_state; }

    /// Attached by the chat window; without it nothing is loaded, and saves go straight to the
    /// repository the last provider wrote to (none before the first).
    void setHistoryProvider(ChatHistoryProvider *provider);
    ChatHistoryProvider *historyProvider() const { return m_provider; }

    void initialize();
    void createConversation(std::optional<ValueMap> context = {});
    /// onDone(true) once the stored conversation is current (and, when marking interrupted
    /// turns changed it, saved).
    void loadConversationFromHistory(const QString &id, std::function<void(bool)> onDone = {});
    /// Memory only; the last remaining conversation becomes current when the current one goes.
    void deleteConversation(const QString &id);
    void deleteConversationFromHistory(const QString &id, std::function<void()> onDone = {});
    void clearAllConversations();
    /// Clears the memory, drops the pending saves and deletes every stored conversation.
    void clearAllConversationsFromHistory(std::function<void()> onDone = {});

    // The message operations name their conversation: an answer that streams in after the user
    // opened another conversation still lands in its own. The current conversation stays.
    void addMessage(const QString &conversationId, const AgentMessage &message);
    void updateMessage(
        const QString &conversationId, const QString &messageId, const AgentMessage &message);
    void removeMessage(const QString &conversationId, const QString &messageId);
    void removeMessagesFromPoint(const QString &messageId);
    /// Replaces a conversation (current or not) by what change makes of it.
    void updateConversation(const QString &conversationId,
        const std::function<AgentConversation(const AgentConversation &)> &change);
    /// The conversation of that id, current or not.
    std::optional<AgentConversation> conversation(const QString &conversationId) const;
    /// The conversation as another chat state of the process holds it (another window's view
    /// of it), or none.
    std::optional<AgentConversation> heldByAnotherState(const QString &conversationId) const;

    void setCurrentProcessingMessageId(const std::optional<QString> &id);
    void setError(const QString &text);
    void clearError();
    void setLoading(bool loading);
    /// A turn's end as one change: its message as given (when given), loading off and, when it
    /// is that message, the processing id cleared; a send that sees the finished message is
    /// accepted.
    void endTurn(const QString &conversationId, const QString &messageId,
        const std::optional<AgentMessage> &finalMessage);
    void updateCurrentTokenUsage(TokenUsageRef usage);

    /// Cancels the current conversation's pending save and saves it now.
    void persistCurrentConversationNow(std::function<void()> onDone = {});
    /// The same for a conversation that may no longer be current.
    void persistConversationNow(const QString &conversationId);

    /// Hands every pending save to the history now (a window going away calls it first).
    void flushPendingSaves();
    /// Writes the pending saves (a change made just before a window closes is kept), then stops
    /// signalling. Called by the destructor too.
    void dispose();
    bool isDisposed() const { return m_disposed; }
    /// Conversations whose save is scheduled and not yet handed to the history.
    QStringList pendingSaves() const { return m_pendingSaves.keys(); }

Q_SIGNALS:
    void changed();

private:
    struct PendingSave
    {
        AgentConversation conversation;
        QTimer *timer = nullptr;
    };

    void publish(AgentChatState next);
    /// Every other chat state holding the conversation takes this value of it: two views of one
    /// conversation show one state, and neither keeps an older copy to write.
    void shareWithOtherStates(const AgentConversation &conversation);
    void adopt(const AgentConversation &conversation);
    /// Makes another state's value of a conversation the current one here.
    void showShared(const AgentConversation &shared);
    void changeConversation(const QString &conversationId,
        const std::function<AgentConversation(const AgentConversation &)> &change);
    void scheduleSave(const AgentConversation &conversation);
    void cancelSave(const QString &conversationId);
    bool canSave() const;
    void saveNow(const AgentConversation &conversation, std::function<void(VoidResult)> onDone);

    Logger &m_logger;
    AgentChatState m_state;
    QPointer<ChatHistoryProvider> m_provider;
    // Kept beside the provider so that a save at dispose still reaches the files when the
    // window has already destroyed its provider.
    std::shared_ptr<ChatHistoryRepository> m_repository;
    QHash<QString, PendingSave> m_pendingSaves;
    // The conversations being loaded: not auto-saved while their stored value is on its way.
    QHash<QString, int> m_loading;
    bool m_disposed = false;
};

} // namespace velmora
