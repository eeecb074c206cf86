/*
 * Keeps an in-memory list of conversation entries in step with the files without blocking the
 * interface thread. File operations go through inOrder, which runs the work on the repository's
 * writer and delivers the result back, where the completion updates m_conversations, signals
 * through notify and then calls onDone. The list and the flags have no lock, so callers must stay
 * on the owning thread. searchConversations answers from the list alone.
 */
#include "features/agent/providers/chat_history_provider.h"

#include "core/foundation/common/background_work.h"
#include "features/agent/data/chat_history_repository.h"
#include "features/agent/ui/models/agent_conversation.h"

#include <QPointer>

namespace velmora {

ChatHistoryProvider::ChatHistoryProvider(
    std::shared_ptr<ChatHistoryRepository> repository, QObject *parent, Logger &logger)
    : QObject(parent), m_repository(std::move(repository)), m_logger(logger)
{
    BackgroundWork::instance(); // deliveries come to the thread that made the owner
}

ChatHistoryProvider::~ChatHistoryProvider() = default;

template<typename R>
void ChatHistoryProvider::inOrder(
    std::function<R(ChatHistoryRepository &)> work, std::function<void(R)> done)
{
    QPointer<ChatHistoryProvider> self(this);
    // A plain pointer: the repository runs what it was given before it goes, and a task holding
    // the last reference would end the repository on its own writer.
    ChatHistoryRepository *repository = m_repository.get();
    repository->runInOrder([repository, work = std::move(work), done = std::move(done), self] {
        // Held by pointer so that the lambda below stays copyable whatever R is, and done can move
        // the value out although the lambda is const.
        auto result = std::make_shared<R>(work(*repository));
        // self is tested at delivery, not on the writer: the provider may be destroyed while the
        // work runs, and the completions hold a bare this.
        BackgroundWork::instance().deliver([self, done, result] {
            if (self)
                done(std::move(*result));
        });
    });
}

void ChatHistoryProvider::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

void ChatHistoryProvider::initialize(std::function<void()> onDone)
{
    if (m_isLoading)
        return;
    // Set before notify, so a listener that calls initialize again from changed returns at the
    // check above.
    m_isLoading = true;
    notify();
    using R = Result<std::vector<ConversationMetadata>>;
    inOrder<R>([](ChatHistoryRepository &repo) { return repo.getAllMetadata(); },
        [this, onDone = std::move(onDone)](R result) {
            // A failed load keeps the list as it was and is only logged; onDone still runs.
            if (result.isSuccess())
                m_conversations = std::move(result).value();
            else
                m_logger.debug(QStringLiteral("ChatHistoryProvider.initialize error: ")
                    + result.error().message);
            // Cleared before the signal and onDone, so either may start a refresh.
            m_isLoading = false;
            notify();
            if (onDone)
                onDone();
        });
}

std::vector<ConversationMetadata> ChatHistoryProvider::searchConversations(
    const QString &query) const
{
    if (query.isEmpty())
        return m_conversations;
    std::vector<ConversationMetadata> found;
    for (const ConversationMetadata &entry : m_conversations)
        if (entry.title.contains(query, Qt::CaseInsensitive)
            || (entry.preview && entry.preview->contains(query, Qt::CaseInsensitive)))
            found.push_back(entry);
    return found;
}

void ChatHistoryProvider::loadConversation(
    const QString &id, std::function<void(std::optional<AgentConversation>)> onDone)
{
    using R = Result<std::optional<AgentConversation>>;
    inOrder<R>([id](ChatHistoryRepository &repo) { return repo.loadConversation(id); },
        [this, onDone = std::move(onDone)](R result) {
            if (result.isFailure()) {
                m_logger.debug(QStringLiteral("ChatHistoryProvider.loadConversation error: ")
                    + result.error().message);
                // A failure and a missing file look alike to the caller; only the log tells them
                // apart. onDone is called unchecked here, so it must not be empty.
                onDone(std::nullopt);
                return;
            }
            onDone(std::move(result).value());
        });
}

void ChatHistoryProvider::saveConversation(
    const AgentConversation &conversation, std::function<void(VoidResult)> onDone)
{
    // The work takes its own copy of the conversation and the entry is built now, so both describe
    // the value as it was at the call.
    inOrder<VoidResult>(
        [conversation](ChatHistoryRepository &repo) { return repo.saveConversation(conversation); },
        [this, entry = ConversationMetadata::fromConversation(conversation),
            onDone = std::move(onDone)](VoidResult result) {
            if (result.isSuccess()) {
                auto it = std::find_if(m_conversations.begin(), m_conversations.end(),
                    [&](const ConversationMetadata &m) { return m.id == entry.id; });
                if (it != m_conversations.end())
                    *it = entry;
                else
                    m_conversations.insert(m_conversations.begin(), entry);
                // Sorting is needed after a replacement too, as a new updatedAt may move the
                // entry. A fresh entry put in front stays ahead of others with the same time.
                sortNewestFirst(m_conversations);
                notify();
            }
            if (onDone)
                onDone(std::move(result));
        });
}

void ChatHistoryProvider::deleteConversation(
    const QString &id, std::function<void(VoidResult)> onDone)
{
    inOrder<VoidResult>([id](ChatHistoryRepository &repo) { return repo.deleteConversation(id); },
        [this, id, onDone = std::move(onDone)](VoidResult result) {
            if (result.isSuccess()) {
                std::erase_if(
                    m_conversations, [&](const ConversationMetadata &m) { return m.id == id; });
                notify();
            } else {
                m_logger.debug(QStringLiteral("ChatHistoryProvider.deleteConversation error: ")
                    + result.error().message);
            }
            if (onDone)
                onDone(std::move(result));
        });
}

void ChatHistoryProvider::deleteAllConversations(
    const QStringList &alsoIds, std::function<void()> onDone)
{
    using R = QStringList; // the ids that could not be deleted
    // One task does both the reading and the deleting, so no other posted save can land between
    // the two.
    inOrder<R>(
        [alsoIds](ChatHistoryRepository &repo) {
            QStringList ids = alsoIds;
            if (auto stored = repo.getAllMetadata(); stored.isSuccess())
                for (const ConversationMetadata &m : stored.value())
                    ids << m.id;
            // With alsoIds holding a, and a and b stored, a is deleted once, not twice.
            ids.removeDuplicates();
            QStringList failed;
            for (const QString &id : ids)
                if (repo.deleteConversation(id).isFailure())
                    failed << id;
            return failed;
        },
        [this, onDone = std::move(onDone)](R failed) {
            if (!failed.isEmpty())
                m_logger.debug(QStringLiteral("ChatHistoryProvider.deleteAllConversations: %1 "
                                              "not deleted")
                                   .arg(failed.size()));
            // With a, b and c listed and b failed, only b stays.
            std::erase_if(m_conversations,
                [&](const ConversationMetadata &m) { return !failed.contains(m.id); });
            notify();
            if (onDone)
                onDone();
        });
}

void ChatHistoryProvider::dispose()
{
    // Completions still update the list and call onDone after this; only changed is held back.
    m_disposed = true;
}

} // namespace velmora

#include "moc_chat_history_provider.cpp"
