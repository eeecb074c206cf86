#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/agent/data/conversation_metadata.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class ChatHistoryRepository;
struct AgentConversation;

/// The history list of one chat window: the index as last loaded, newest first, kept up to date
/// with this provider's own saves and deletions. Lives on the interface thread; the files are
/// read and written on the repository's writer, in call order, and every completion comes back
/// here. After dispose() nothing signals, though the work still completes.
class ChatHistoryProvider : public QObject
{
    Q_OBJECT
public:
    explicit ChatHistoryProvider(std::shared_ptr<ChatHistoryRepository> repository,
        QObject *parent = nullptr, Logger &logger = getLogger("assistant"));
    ~ChatHistoryProvider() override;

    const std::vector<ConversationMetadata> &conversations() const { return m_conversations; }
    bool isLoading() const { return m_isLoading; }
    bool isDisposed() const { return m_disposed; }
    const std::shared_ptr<ChatHistoryRepository> &repository() const { return m_repository; }

    /// Loads the index; returns at once when a load is already running. onDone runs when the
    /// list is in place (not for a call that returned at once).
    void initialize(std::function<void()> onDone = {});
    void refresh(std::function<void()> onDone = {}) { initialize(std::move(onDone)); }
    /// Entries whose title or preview holds the query, ignoring case; all for an empty query.
    std::vector<ConversationMetadata> searchConversations(const QString &query) const;

    /// The stored conversation, or nothing when it is missing, unreadable or its id is refused.
    void loadConversation(
        const QString &id, std::function<void(std::optional<AgentConversation>)> onDone);
    void saveConversation(
        const AgentConversation &conversation, std::function<void(VoidResult)> onDone = {});
    void deleteConversation(const QString &id, std::function<void(VoidResult)> onDone = {});
    /// Deletes every stored conversation (the index as the writer reads it when its turn comes,
    /// and alsoIds), whether or not a load of the list is running; the list ends empty.
    void deleteAllConversations(const QStringList &alsoIds, std::function<void()> onDone = {});

    void dispose();

Q_SIGNALS:
    void changed();

private:
    /// Runs work on the repository's writer and then done here, while this object lives.
    template<typename R>
    void inOrder(std::function<R(ChatHistoryRepository &)> work, std::function<void(R)> done);
    void notify();

    std::shared_ptr<ChatHistoryRepository> m_repository;
    Logger &m_logger;
    std::vector<ConversationMetadata> m_conversations;
    bool m_isLoading = false;
    bool m_disposed = false;
};

} // namespace velmora
