#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/agent/data/conversation_metadata.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThreadPool;

namespace velmora {

struct AgentConversation;

/// The history files: "<data directory>/chats/<id>.json" per conversation and the index
/// "_index.json", newest first. Plain synchronous calls, safe from any thread and run one at a
/// time; `runInOrder` is the one writer that the providers hand their work to, so saves and
/// deletions happen in call order.
///
/// Every file is written atomically. A save or deletion leaves a marker ("_index.pending") while
/// the conversation file and the index disagree; an index load that finds the marker, an entry
/// without its file or a file without an entry rebuilds the index from the files.
class ChatHistoryRepository
{
public:
    using DirectoryLookup = std::function<Result<QString>()>;

    /// dataDirectory is asked once, at the first use.
    explicit ChatHistoryRepository(
        DirectoryLookup dataDirectory, Logger &logger = getLogger("assistant"));
    ~ChatHistoryRepository();
    ChatHistoryRepository(const ChatHistoryRepository &) = delete;
    ChatHistoryRepository &operator=(const ChatHistoryRepository &) = delete;

    /// "<data directory>/chats", created when missing.
    Result<QString> historyFolder();

    VoidResult saveConversation(const AgentConversation &conversation);
    /// Nothing when the file does not exist; a failure when it cannot be read.
    Result<std::optional<AgentConversation>> loadConversation(const QString &id);
    VoidResult deleteConversation(const QString &id);
    /// The index, newest first.
    Result<std::vector<ConversationMetadata>> getAllMetadata();

    /// Runs task on the repository's own worker after every task posted before it. The
    /// destructor waits for what was posted, so a task holds a plain pointer to the repository.
    void runInOrder(std::function<void()> task);
    /// Waits until every posted task has run (at shutdown, and in tests).
    void waitForQueued();

private:
    Result<QString> folderLocked();
    Result<std::vector<ConversationMetadata>> loadIndexLocked(const QString &folder);
    std::vector<ConversationMetadata> rebuildIndexLocked(
        const QString &folder, const QStringList &fileIds, const char *reason);
    VoidResult writeIndexLocked(
        const QString &folder, const std::vector<ConversationMetadata> &entries);

    DirectoryLookup m_dataDirectory;
    Logger &m_logger;
    std::mutex m_mutex;
    QString m_folder;
    // Files a rebuild could not read: left on disk, and no reason to rebuild again.
    QSet<QString> m_unreadable;
    std::unique_ptr<QThreadPool> m_writer;
};

} // namespace velmora
