/*
 * Keeps each chat conversation in its own JSON file, with an index of metadata beside them so that
 * a normal listing opens no conversation. Saving and deleting load the index, set a marker file,
 * change the conversation file, write the index and remove the marker. A marker found by a later
 * load means the two may disagree, and the index is then rebuilt from the conversation files. One
 * mutex covers the file work, and methods ending in Locked expect the caller to hold it.
 * runInOrder offers a single background thread for work that has to keep its order.
 */
#include "features/agent/data/chat_history_repository.h"

#include "core/foundation/types/json_file.h"
#include "features/agent/data/conversation_id.h"
#include "features/agent/ui/models/agent_conversation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

namespace velmora {
namespace {

const QString kIndexName = QStringLiteral("_index.json");
// Its existence is the whole message. The name does not end in ".json", so the listing of
// conversation files passes it by.
const QString kPendingName = QStringLiteral("_index.pending");
const QString kSuffix = QStringLiteral(".json");

VoidResult invalidId()
{
    return VoidResult::failure(
        QString::fromLatin1(kInvalidConversationId), FailureKind::invalidArgument);
}

QString conversationPath(const QString &folder, const QString &id)
{
    return folder + QLatin1Char('/') + id + kSuffix;
}

/// The ids of the conversation files: plain files named "<valid id>.json", the index aside.
/// Other names are never read.
QStringList conversationFileIds(const QString &folder)
{
    QStringList ids;
    // Links are left out, in line with readConversationFile, which refuses them.
    const QStringList names = QDir(folder).entryList(
        QStringList {QStringLiteral("*.json")}, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    ids.reserve(names.size());
    for (const QString &name : names) {
        // The index matches the pattern as well and must not be taken for a conversation.
        if (name == kIndexName)
            continue;
        // Drops the five characters of the suffix: "abc.json" gives "abc".
        const QString id = name.chopped(kSuffix.size());
        if (isValidConversationId(id))
            ids.push_back(id);
    }
    return ids;
}

/// Reads one conversation file; its id must be its file's name.
Result<AgentConversation> readConversationFile(const QString &path, const QString &id)
{
    // Checked before reading, because opening a link would read some other file under this id.
    if (QFileInfo(path).isSymLink())
        return Result<AgentConversation>::failure(
            QStringLiteral("Not a plain conversation file: ") + id + kSuffix, FailureKind::io);
    auto json = readJsonFile(path);
    if (json.isFailure())
        return json.error();
    if (!json.value().isMap())
        return Result<AgentConversation>::failure(
            QStringLiteral("Conversation file is not an object: ") + id + kSuffix,
            FailureKind::corrupt);
    auto conversation = AgentConversation::fromJson(json.value().toMap());
    // A file copied to another name still holds its old id. Accepting it would put two entries
    // with one id into a rebuilt index.
    if (conversation.isSuccess() && conversation.value().id != id)
        return Result<AgentConversation>::failure(
            QStringLiteral("Conversation file holds another id: ") + id + kSuffix,
            FailureKind::corrupt);
    return conversation;
}

// Opening for writing creates the file. On false the callers stop before they change a
// conversation or the index.
bool markPending(const QString &folder)
{
    QFile marker(folder + QLatin1Char('/') + kPendingName);
    return marker.open(QIODevice::WriteOnly);
}

// The result is ignored: a marker that stays behind only leads to another rebuild.
void clearPending(const QString &folder)
{
    QFile::remove(folder + QLatin1Char('/') + kPendingName);
}

} // namespace

ChatHistoryRepository::ChatHistoryRepository(DirectoryLookup dataDirectory, Logger &logger)
    : m_dataDirectory(std::move(dataDirectory)), m_logger(logger),
      m_writer(std::make_unique<QThreadPool>())
{
    // With one thread, tasks run one after another in the order queued; without an expiry that
    // thread is kept between tasks.
    m_writer->setMaxThreadCount(1);
    m_writer->setExpiryTimeout(-1);
}

ChatHistoryRepository::~ChatHistoryRepository()
{
    // Queued tasks may still use this object, so they must finish before its members are
    // destroyed.
    m_writer->waitForDone();
}

void ChatHistoryRepository::runInOrder(std::function<void()> task)
{
    m_writer->start(std::move(task));
}

// Must not be called from a queued task, which would wait for itself, nor with m_mutex held while
// a queued task needs it.
void ChatHistoryRepository::waitForQueued()
{
    m_writer->waitForDone();
}

Result<QString> ChatHistoryRepository::historyFolder()
{
    std::lock_guard lock(m_mutex);
    return folderLocked();
}

// Finds and creates the folder once, then answers from m_folder. Failures are not remembered, so a
// data directory that becomes available later is picked up by the next call.
Result<QString> ChatHistoryRepository::folderLocked()
{
    if (!m_folder.isEmpty())
        return m_folder;
    // An empty lookup function counts as no directory; calling it would throw.
    auto base = m_dataDirectory ? m_dataDirectory()
                                : Result<QString>::failure(QStringLiteral("No data directory"));
    if (base.isFailure())
        return base.error();
    if (base.value().isEmpty())
        return Result<QString>::failure(
            QStringLiteral("No data directory"), FailureKind::unavailable);
    // cleanPath removes a doubled slash: a base of "/data/" gives "/data/chats".
    const QString folder = QDir::cleanPath(base.value() + QStringLiteral("/chats"));
    if (!QDir().mkpath(folder))
        return Result<QString>::failure(
            QStringLiteral("Cannot create the chat history folder"), FailureKind::io);
    m_folder = folder;
    return m_folder;
}

VoidResult ChatHistoryRepository::saveConversation(const AgentConversation &conversation)
{
    // The id becomes a file name, so it is checked before a path is built from it.
    if (!isValidConversationId(conversation.id))
        return invalidId();
    std::lock_guard lock(m_mutex);
    auto folder = folderLocked();
    if (folder.isFailure())
        return folder.error();
    const QString path = conversationPath(folder.value(), conversation.id);
    if (QFileInfo(path).isSymLink())
        return VoidResult::failure(
            QStringLiteral("Not a plain conversation file"), FailureKind::io);
    // Has to come before the marker and the file write: the marker, or a new file without an
    // entry, would make this load rebuild the whole index.
    auto entries = loadIndexLocked(folder.value());
    if (entries.isFailure())
        return entries.error();
    if (!markPending(folder.value()))
        return VoidResult::failure(
            QStringLiteral("Cannot write in the chat history folder"), FailureKind::io);
    if (auto written = writeJsonFileAtomically(path, conversation.toJson(), 2); !written) {
        m_logger.warning(QStringLiteral("Saving conversation %1 failed").arg(conversation.id),
            written.error().message);
        // This save changed neither the conversation file nor the index, so it takes its marker
        // back.
        clearPending(folder.value());
        return written;
    }
    // The file has just been written in full, so later loads must again insist on an index entry
    // for it.
    m_unreadable.remove(conversation.id);

    auto &list = entries.value();
    const auto entry = ConversationMetadata::fromConversation(conversation);
    auto it = std::find_if(list.begin(), list.end(),
        [&](const ConversationMetadata &m) { return m.id == conversation.id; });
    // A known id replaces its entry, so saving a conversation twice still leaves one entry.
    if (it != list.end())
        *it = entry;
    else
        list.push_back(entry);
    sortNewestFirst(list);
    if (auto written = writeIndexLocked(folder.value(), list); !written)
        return written; // the marker stays: the next load rebuilds
    clearPending(folder.value());
    return {};
}

Result<std::optional<AgentConversation>> ChatHistoryRepository::loadConversation(const QString &id)
{
    using R = Result<std::optional<AgentConversation>>;
    if (!isValidConversationId(id))
        return invalidId().error();
    std::lock_guard lock(m_mutex);
    auto folder = folderLocked();
    if (folder.isFailure())
        return folder.error();
    const QString path = conversationPath(folder.value(), id);
    // A missing file is a success without a value. exists follows links and is false for a
    // dangling one, so the second test sends that case to the reader, which reports a failure.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return R(std::optional<AgentConversation>());
    auto conversation = readConversationFile(path, id);
    if (conversation.isFailure()) {
        m_logger.warning(
            QStringLiteral("Conversation %1 is unreadable").arg(id), conversation.error().message);
        return conversation.error();
    }
    return R(std::optional<AgentConversation>(std::move(conversation).value()));
}

// Deleting an id that has no file succeeds and still drops its index entry.
VoidResult ChatHistoryRepository::deleteConversation(const QString &id)
{
    if (!isValidConversationId(id))
        return invalidId();
    std::lock_guard lock(m_mutex);
    auto folder = folderLocked();
    if (folder.isFailure())
        return folder.error();
    auto entries = loadIndexLocked(folder.value());
    if (entries.isFailure())
        return entries.error();
    if (!markPending(folder.value()))
        return VoidResult::failure(
            QStringLiteral("Cannot write in the chat history folder"), FailureKind::io);
    const QString path = conversationPath(folder.value(), id);
    // Removing a link takes away the link and not its target, so deletion accepts links where
    // saving and loading refuse them.
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path)) {
        clearPending(folder.value());
        return VoidResult::failure(
            QStringLiteral("Cannot delete conversation ") + id, FailureKind::io);
    }
    m_unreadable.remove(id);
    auto &list = entries.value();
    std::erase_if(list, [&](const ConversationMetadata &m) { return m.id == id; });
    // On failure the marker stays, because the file is gone while the index on disk may still list
    // it.
    if (auto written = writeIndexLocked(folder.value(), list); !written)
        return written;
    clearPending(folder.value());
    return {};
}

Result<std::vector<ConversationMetadata>> ChatHistoryRepository::getAllMetadata()
{
    std::lock_guard lock(m_mutex);
    auto folder = folderLocked();
    if (folder.isFailure())
        return folder.error();
    return loadIndexLocked(folder.value());
}

// Returns the entries newest first, after comparing the index with the folder listing in both
// directions. A damaged or outdated index leads to a rebuild, not to an error.
Result<std::vector<ConversationMetadata>> ChatHistoryRepository::loadIndexLocked(
    const QString &folder)
{
    const QStringList fileIds = conversationFileIds(folder);
    const bool pending = QFileInfo::exists(folder + QLatin1Char('/') + kPendingName);
    const QString indexPath = folder + QLatin1Char('/') + kIndexName;
    if (!QFileInfo::exists(indexPath)) {
        // A fresh folder is a normal empty history: no index is written and no warning logged.
        if (fileIds.isEmpty() && !pending)
            return std::vector<ConversationMetadata>();
        return rebuildIndexLocked(folder, fileIds, "no index beside the conversation files");
    }
    if (pending)
        return rebuildIndexLocked(folder, fileIds, "a save or deletion did not finish");

    auto json = readJsonFile(indexPath);
    if (json.isFailure() || !json.value().isList())
        return rebuildIndexLocked(folder, fileIds, "the index is unreadable");
    std::vector<ConversationMetadata> entries;
    entries.reserve(json.value().toList().size());
    for (const Value &element : json.value().toList()) {
        auto entry = element.isMap() ? ConversationMetadata::fromJson(element.toMap())
                                     : Result<ConversationMetadata>::failure(QString());
        if (entry.isFailure())
            return rebuildIndexLocked(folder, fileIds, "an index entry is unreadable");
        entries.push_back(std::move(entry).value());
    }

    QSet<QString> files(fileIds.begin(), fileIds.end());
    QSet<QString> indexed;
    indexed.reserve(qsizetype(entries.size()));
    for (const ConversationMetadata &entry : entries) {
        if (!files.contains(entry.id))
            return rebuildIndexLocked(folder, fileIds, "an index entry has no file");
        indexed.insert(entry.id);
    }
    // Files the last rebuild could not read have no entry. Without the m_unreadable test, one
    // broken file would force a rebuild on every load.
    for (const QString &id : fileIds)
        if (!indexed.contains(id) && !m_unreadable.contains(id))
            return rebuildIndexLocked(folder, fileIds, "a conversation file has no index entry");
    sortNewestFirst(entries);
    return entries;
}

// Reads each listed conversation file in full, so it costs far more than a normal load. Unreadable
// files stay on disk, and their ids are remembered in m_unreadable.
std::vector<ConversationMetadata> ChatHistoryRepository::rebuildIndexLocked(
    const QString &folder, const QStringList &fileIds, const char *reason)
{
    std::vector<ConversationMetadata> entries;
    entries.reserve(size_t(fileIds.size()));
    int skipped = 0;
    for (const QString &id : fileIds) {
        auto conversation = readConversationFile(conversationPath(folder, id), id);
        if (conversation.isFailure()) {
            m_unreadable.insert(id);
            ++skipped;
            continue;
        }
        // A file that has become readable since an earlier rebuild must have an index entry again.
        m_unreadable.remove(id);
        entries.push_back(ConversationMetadata::fromConversation(conversation.value()));
    }
    sortNewestFirst(entries);
    m_logger.warning(QStringLiteral("Rebuilt the chat history index (%1): %2 conversations, %3 "
                                    "unreadable files left out")
                         .arg(QLatin1String(reason))
                         .arg(entries.size())
                         .arg(skipped));
    // The entries are returned even when the index cannot be written; a marker then stays, so the
    // next load rebuilds again.
    if (writeIndexLocked(folder, entries))
        clearPending(folder);
    return entries;
}

// Replaces the whole index. Callers pass the list already sorted, and they decide what a failure
// means for the marker.
VoidResult ChatHistoryRepository::writeIndexLocked(
    const QString &folder, const std::vector<ConversationMetadata> &entries)
{
    ValueList list;
    list.reserve(entries.size());
    for (const ConversationMetadata &entry : entries)
        list.push_back(entry.toJson());
    auto written = writeJsonFileAtomically(folder + QLatin1Char('/') + kIndexName, list, 2);
    if (!written)
        m_logger.warning(
            QStringLiteral("Writing the chat history index failed"), written.error().message);
    return written;
}

} // namespace velmora
