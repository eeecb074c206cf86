// The history files and their index, in a temporary data directory.
#include "core/foundation/common/channels/method_channel.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/icloud/icloud_service.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"
#include "features/agent/data/agent_services.h"
#include "features/agent/data/chat_history_repository.h"
#include "features/agent/providers/chat_history_provider.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "stores/settings/velmora_directories.h"
#include "support/fault_point_child.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace velmora;

namespace {

// Every conversation of these tests holds this text: no log line may.
const QString kSecret = QStringLiteral("my resting heart rate is 41");

/// A conversation of user messages; from the second on, each carries a night whose quality is
/// the secret and is answered by a tool whose result holds it.
AgentConversation conversation(const QString &id, int messages = 1, int minute = 0)
{
    // The generated id is replaced, because the file name follows from the id and the tests look
    // for files such as c1.json.
    AgentConversation c = AgentConversation::create();
    c.id = id;
    // The count is of questions, not of stored messages. The first question stands alone and each
    // later one brings an answer, so n questions give 2n - 1 messages: 1 gives 1, 2 gives 3, 4
    // gives 7, and 0 gives none.
    for (int i = 0; i < messages; ++i) {
        AgentMessage question = AgentMessage::user(kSecret + QStringLiteral(" #%1").arg(i));
        if (i == 0) {
            c = c.addMessage(question);
            continue;
        }
        auto night = std::make_shared<SleepDataAttachment>();
        night->sleepSessionId = QStringLiteral("night-%1").arg(i);
        night->sleepStart = DateTime::local(2024, 3, 4, 23);
        night->sleepEnd = DateTime::local(2024, 3, 5, 7);
        // Putting the secret in an attachment and in a tool result as well lets the log check in
        // the fixture's destructor cover more than the plain message text.
        night->sleepQuality = kSecret;
        question.attachments = {night};
        AgentToolResult result;
        result.toolName = QStringLiteral("velmora_query");
        result.success = true;
        result.result = ValueMap {{QStringLiteral("note"), kSecret}};
        result.timestamp = DateTime::local(2024, 3, 5, 8);
        AgentMessageChanges answered;
        answered.status = AgentMessageStatus::completed;
        answered.toolResults
            = QList<AgentToolResultRef> {std::make_shared<const AgentToolResult>(result)};
        c = c.addMessage(question).addMessage(AgentMessage::assistant().copyWith(answered));
    }
    // Title and time are set after the messages, so they hold whatever adding a message did to
    // them. The minute decides the place in the newest-first index: minute 2 is listed before
    // minute 1.
    c.title = kSecret;
    c.updatedAt = DateTime::local(2024, 3, 5, 12, minute);
    return c;
}

QStringList idsOf(const std::vector<ConversationMetadata> &entries)
{
    // The order of the entries is kept, so comparing the ids also checks the sorting.
    QStringList ids;
    for (const auto &e : entries)
        ids << e.id;
    return ids;
}

/// Every file below a folder with its size and content, to see that nothing changed.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden and system files are included so that a leftover temporary file shows up too. Folders
    // themselves are not recorded; a test that cares about a new folder has to check for it
    // separately.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        files.insert(it.filePath(), f.readAll());
    }
    return files;
}

// Gives each test its own data folder, a repository on top of it and a logger that records what
// the repository writes. Tests reach the store through the repository, or damage the files
// directly with file() and writeText(), then compare the index it reports with the one on disk.
class ChatHistoryStoreTest : public test::TempDirTest
{
protected:
    // The repository does not receive the folder but a function that supplies it, and each call is
    // counted in lookups. That count lets a test show that an id was refused before the folder was
    // even asked for.
    ChatHistoryStoreTest()
        : data(path(QStringLiteral("beta-velmora"))), chats(data + QStringLiteral("/chats")),
          repository(std::make_shared<ChatHistoryRepository>(
              [this] {
                  ++lookups;
                  return Result<QString>(data);
              },
              logger))
    {
    }
    ~ChatHistoryStoreTest() override
    {
        // Queued work may still log and still calls the lookup function, which uses this fixture,
        // so it has to finish before the log is checked and the members go away.
        repository->waitForQueued();
        EXPECT_FALSE(logger.contains(kSecret)) << "a log line holds a message text";
        // The conversations written by the child process hold "Question ..." instead of the
        // secret, so their text is looked for separately.
        EXPECT_FALSE(logger.contains(QStringLiteral("Question")))
            << "a log line holds a message text";
    }

public:
    // These two are public because the damage functions in a test's table call them through a
    // ChatHistoryStoreTest reference. A test body belongs to a derived class, and C++ does not let
    // that reach protected members through a base reference.
    QString file(const QString &name) const { return chats + QLatin1Char('/') + name; }
    // Writes the file directly, bypassing the repository and its atomic writes, so a test can
    // plant broken or unexpected content. The folder is created if needed.
    void writeText(const QString &name, const QByteArray &text) const
    {
        QDir().mkpath(chats);
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

protected:
    // This is not a passive look: getAllMetadata may create the folder and rebuild the index file.
    // A test that wants the index as a crash left it must read the file before calling this. A
    // failure is recorded and gives an empty list.
    std::vector<ConversationMetadata> index()
    {
        auto all = repository->getAllMetadata();
        EXPECT_TRUE(all.isSuccess()) << all.error().message.toStdString();
        return all.isSuccess() ? all.value() : std::vector<ConversationMetadata>();
    }
    /// The index as stored, without the repository's checks.
    QStringList storedIndexIds() const
    {
        QStringList ids;
        const Value stored = readJsonFile(file(QStringLiteral("_index.json"))).valueOr(Value());
        for (const Value &e : stored.toList())
            ids << e["id"].toString();
        return ids;
    }

    // Members are initialized in this order, so the logger and the folder names exist before the
    // repository that uses them, and the fixture's hold on the repository is released first.
    test::RecordingLogger logger;
    int lookups = 0;
    QString data;
    QString chats;
    std::shared_ptr<ChatHistoryRepository> repository;
};

} // namespace

TEST_F(ChatHistoryStoreTest, a_first_load_makes_the_folder_and_a_first_save_the_index)
{
    EXPECT_TRUE(index().empty());
    EXPECT_TRUE(QDir(chats).exists());
    // Loading from an empty folder creates the folder but writes no index; that waits for the
    // first save.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("_index.json"))));

    ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("c1"))));
    const QByteArray text = [&] {
        QFile f(file(QStringLiteral("c1.json")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Pins the layout on disk: two-space indentation, with the schema version as the first key and
    // the id after it.
    EXPECT_TRUE(text.startsWith("{\n  \"schemaVersion\": 2,\n  \"id\": \"c1\","));
    EXPECT_EQ(storedIndexIds(), QStringList {QStringLiteral("c1")});
    const auto loaded = repository->loadConversation(QStringLiteral("c1"));
    ASSERT_TRUE(loaded.isSuccess() && loaded.value());
    EXPECT_EQ(loaded.value()->messages.size(), 1);
    EXPECT_EQ(loaded.value()->messages[0].content, kSecret + QStringLiteral(" #0"));
    // An unknown id is a success without a value, unlike a refused id, which is a failure.
    EXPECT_FALSE(repository->loadConversation(QStringLiteral("nothing")).value().has_value());
}

TEST_F(ChatHistoryStoreTest, index_entries_carry_the_last_message_as_preview)
{
    struct Case
    {
        const char *name;
        std::optional<QString> last;
        std::optional<QString> preview;
    };
    const QString hundred(100, QLatin1Char('a'));
    // The cut lies between the last two cases: 100 characters are kept whole, while 101 become the
    // first 100 plus "...", 103 in all. Without a message the preview is absent, not an empty
    // text.
    const Case cases[] = {
        {"no messages", std::nullopt, std::nullopt},
        {"exactly 100 characters", hundred, hundred},
        {"101 characters", hundred + QLatin1Char('b'), hundred + QStringLiteral("...")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same id is saved in each round, so each save replaces the entry of the previous one
        // and the size stays 1.
        AgentConversation conv = conversation(QStringLiteral("p"), 0);
        if (c.last)
            conv = conv.addMessage(AgentMessage::user(*c.last));
        ASSERT_TRUE(repository->saveConversation(conv));
        const auto entries = index();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].preview, c.preview);
        EXPECT_EQ(entries[0].messageCount, c.last ? 1 : 0);
    }
    const Value stored = readJsonFile(file(QStringLiteral("_index.json"))).value();
    EXPECT_EQ(stored.at(0).toMap().keys(),
        (QStringList {"id", "title", "createdAt", "updatedAt", "preview", "messageCount"}));
}

TEST_F(ChatHistoryStoreTest, saving_again_keeps_one_entry_newest_first)
{
    ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("old"), 1, 1)));
    ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("new"), 1, 2)));
    EXPECT_EQ(idsOf(index()), (QStringList {"new", "old"}));
    // Saved again with two questions, so three messages, and a later minute: the entry has to move
    // to the front and show the new count without leaving a second one behind.
    ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("old"), 2, 3)));
    const auto entries = index();
    EXPECT_EQ(idsOf(entries), (QStringList {"old", "new"}));
    EXPECT_EQ(entries[0].messageCount, 3);
}

TEST_F(ChatHistoryStoreTest, an_unreadable_index_is_rebuilt_from_the_readable_files)
{
    ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("a"), 1, 1)));
    ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("b"), 1, 2)));
    // Three kinds of disturbance: a .json file that does not parse, a file with another extension,
    // and an index cut off in the middle. The rebuild has to pass over the first two and replace
    // the third, without deleting the broken file.
    writeText(QStringLiteral("broken.json"), "{ not json");
    writeText(QStringLiteral("notes.txt"), "{}");
    writeText(QStringLiteral("_index.json"), "[ {\"id\": ");
    EXPECT_EQ(idsOf(index()), (QStringList {"b", "a"}));
    EXPECT_EQ(storedIndexIds(), (QStringList {"b", "a"}));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("broken.json"))));
    // The unreadable file is known now: the next load takes the index as it is.
    logger.clear();
    EXPECT_EQ(idsOf(index()), (QStringList {"b", "a"}));
    EXPECT_FALSE(logger.contains(QStringLiteral("Rebuilt")));
}

TEST_F(ChatHistoryStoreTest, an_index_that_disagrees_with_the_files_is_rebuilt)
{
    // Each case starts from a sound store holding a and b, applies its damage and then loads. The
    // ids are the expected order after the repair, and firstCount is the message count of the
    // entry at the front.
    struct Case
    {
        const char *name;
        std::function<void(ChatHistoryStoreTest &)> damage;
        QStringList ids;
        int firstCount;
    };
    const Case cases[] = {
        {"a file without an entry",
            [](ChatHistoryStoreTest &t) {
                // Minute 9 makes this the newest conversation, so c is expected ahead of b and a.
                ASSERT_TRUE(writeJsonFileAtomically(
                    t.file(QStringLiteral("c.json")), conversation("c", 1, 9).toJson()));
            },
            {"c", "b", "a"}, 1},
        {"an entry without its file",
            [](ChatHistoryStoreTest &t) { QFile::remove(t.file(QStringLiteral("a.json"))); }, {"b"},
            1},
        {"a save that stopped before its index",
            [](ChatHistoryStoreTest &t) {
                // The file of a now holds 7 messages while its index entry still says 1. The ids
                // in the index and the folder agree, so comparing names would not reveal it.
                ASSERT_TRUE(writeJsonFileAtomically(
                    t.file(QStringLiteral("a.json")), conversation("a", 4, 9).toJson()));
                // This marker is what tells the next load that a save did not reach its index.
                t.writeText(QStringLiteral("_index.pending"), {});
            },
            {"a", "b"}, 7},
        {"an entry whose id may not name a file",
            [](ChatHistoryStoreTest &t) {
                t.writeText(QStringLiteral("_index.json"),
                    R"([{"id":"../x","title":"t","createdAt":"2024-03-05T12:00:00.000","updatedAt":"2024-03-05T12:00:00.000","preview":null,"messageCount":0}])");
            },
            {"b", "a"}, 1},
        {"a conversation file named after another id",
            [](ChatHistoryStoreTest &t) {
                // The file name says z and the content says y. Neither may be listed, so the
                // result is just the two sound conversations.
                ASSERT_TRUE(writeJsonFileAtomically(
                    t.file(QStringLiteral("z.json")), conversation("y", 1, 9).toJson()));
            },
            {"b", "a"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(chats).removeRecursively();
        // The repository remembers unreadable files between loads, so each case gets a new one
        // along with the emptied folder. It replaces the fixture's member because index() and the
        // destructor work on that.
        auto fresh = std::make_shared<ChatHistoryRepository>(
            [this] { return Result<QString>(data); }, logger);
        repository = fresh;
        ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("a"), 1, 1)));
        ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("b"), 1, 2)));
        c.damage(*this);
        const auto entries = index();
        EXPECT_EQ(idsOf(entries), c.ids);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].messageCount, c.firstCount);
        // The repair must also have been written to disk, and the marker removed, or the next load
        // would have to repeat it.
        EXPECT_EQ(storedIndexIds(), c.ids);
        EXPECT_FALSE(QFile::exists(file(QStringLiteral("_index.pending"))));
    }
}

TEST_F(ChatHistoryStoreTest, deleting_an_id_without_a_file_still_rewrites_the_index)
{
    ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("a"))));
    ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("b"))));
    ASSERT_TRUE(repository->deleteConversation(QStringLiteral("a")));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("a.json"))));
    EXPECT_EQ(storedIndexIds(), QStringList {QStringLiteral("b")});
    // The file disappears behind the repository's back. Deleting b must still succeed and drop its
    // entry, instead of failing because there is nothing to remove.
    QFile::remove(file(QStringLiteral("b.json")));
    ASSERT_TRUE(repository->deleteConversation(QStringLiteral("b")));
    EXPECT_TRUE(storedIndexIds().isEmpty());
}

TEST_F(ChatHistoryStoreTest, hostile_ids_are_refused_before_any_file_operation)
{
    // Files beside the history folder that a path made of an id could reach.
    QDir().mkpath(data);
    // From the chats folder, "../x" plus ".json" leads to exactly this file; the second copy waits
    // one level higher. Both are real conversations, so a read that escaped the folder would
    // succeed and be noticed.
    QFile::copy(QStringLiteral(VELMORA_AGENT_FIXTURES "/conversation_v1.json"),
        data + QStringLiteral("/x.json"));
    QFile::copy(QStringLiteral(VELMORA_AGENT_FIXTURES "/conversation_v1.json"),
        path(QStringLiteral("x.json")));
    const auto before = snapshot(path());

    // Covers path separators of both kinds, dots alone, inside a name and percent-encoded, the
    // empty id, one of 65 characters and one with a null character in the middle.
    const QString hostile[] = {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral(".."),
        QString(), QString(65, QLatin1Char('a')),
        QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"), QStringLiteral("%2e%2e"),
        QStringLiteral("..\\x"), QStringLiteral("a.b")};
    for (const QString &id : hostile) {
        SCOPED_TRACE(id.toStdString());
        // Starts from a sound conversation and swaps just the id, so the id is the one reason for
        // the refusal.
        AgentConversation c = conversation(QStringLiteral("ok"));
        c.id = id;
        const auto saved = repository->saveConversation(c);
        ASSERT_TRUE(saved.isFailure());
        EXPECT_EQ(saved.error().message, QStringLiteral("Invalid conversation id"));
        const auto loaded = repository->loadConversation(id);
        ASSERT_TRUE(loaded.isFailure());
        EXPECT_EQ(loaded.error().message, QStringLiteral("Invalid conversation id"));
        EXPECT_EQ(repository->deleteConversation(id).error().message,
            QStringLiteral("Invalid conversation id"));
    }
    // Has to be checked before the provider and the notifier are used, because the count covers
    // this repository alone and up to this point it has seen nothing but refused ids.
    EXPECT_EQ(lookups, 0) << "the folder was looked up for a refused id";
    EXPECT_FALSE(QDir(chats).exists());

    // Through a window's provider and notifier as well.
    ChatHistoryProvider provider(repository, nullptr, logger);
    AgentChatStateNotifier notifier(nullptr, logger);
    notifier.setHistoryProvider(&provider);
    int answers = 0;
    for (const QString &id : hostile) {
        notifier.loadConversationFromHistory(id, [&](bool ok) {
            EXPECT_FALSE(ok);
            ++answers;
        });
        notifier.deleteConversationFromHistory(id, [&] { ++answers; });
    }
    // Each id is answered once for the load and once for the delete, so nine ids give 18 answers.
    ASSERT_TRUE(test::waitUntil([&] { return answers == 2 * int(std::size(hostile)); }));
    // An answer does not show that the queue is empty, so the remaining work is awaited before the
    // files are compared.
    repository->waitForQueued();
    EXPECT_EQ(snapshot(path()), before);
    // A name that is not an id never becomes a conversation.
    writeText(QStringLiteral("a b.json"), "{}");
    EXPECT_TRUE(index().empty());
}

TEST_F(ChatHistoryStoreTest, fifty_saves_from_two_providers_at_once_leave_fifty_entries)
{
    // Both providers write through one repository and so share one index file. If two saves read
    // the index and then wrote it back in an overlapping way, one entry would be lost and the
    // count would stay below 50.
    ChatHistoryProvider first(repository, nullptr, logger);
    ChatHistoryProvider second(repository, nullptr, logger);
    int done = 0;
    for (int i = 0; i < 25; ++i) {
        first.saveConversation(
            conversation(QStringLiteral("first_%1").arg(i), 1, i), [&](VoidResult r) {
                EXPECT_TRUE(r.isSuccess());
                ++done;
            });
        second.saveConversation(
            conversation(QStringLiteral("second_%1").arg(i), 1, i), [&](VoidResult r) {
                EXPECT_TRUE(r.isSuccess());
                ++done;
            });
    }
    ASSERT_TRUE(test::waitUntil([&] { return done == 50; }));
    EXPECT_EQ(storedIndexIds().size(), 50);
    EXPECT_EQ(index().size(), 50u);
    // Each provider's list holds its own 25 saves, not those of the other, although the store has
    // all 50.
    EXPECT_EQ(first.conversations().size(), 25u);
    // A rebuild would also give 50 entries and so hide a lost one; its absence shows that the
    // saves themselves kept the index right.
    EXPECT_FALSE(logger.contains(QStringLiteral("Rebuilt")));
}

TEST_F(
    ChatHistoryStoreTest, a_kill_between_a_conversation_and_the_index_is_repaired_at_the_next_load)
{
    QProcess child;
    QByteArray err;
    // The child saves three conversations, which lets three index writes pass, and halts at the
    // fourth, after the first conversation has been written with its added message.
    ASSERT_TRUE(test::startChildToFaultPoint(child, QStringLiteral(VELMORA_CHAT_HISTORY_CHILD),
        {data, QStringLiteral("3")}, QStringLiteral("between-conversation-and-index"), err))
        << err.toStdString();
    test::killChild(child);

    // The file of the first conversation has its new message; the index still says one.
    const auto staleEntry = readJsonFile(file(QStringLiteral("_index.json"))).value();
    // Read straight from the file, because index() would repair it. The entry of child_0 still
    // counts 1 message while its file holds 2.
    for (const Value &e : staleEntry.toList()) {
        if (e["id"] == Value("child_0")) {
            EXPECT_EQ(e["messageCount"], Value(1));
        }
    }

    const auto entries = index();
    ASSERT_EQ(entries.size(), 3u);
    // Each entry is compared with its own file, so the repair must take both count and time from
    // the conversations and not from the old index.
    for (const ConversationMetadata &e : entries) {
        const auto stored = repository->loadConversation(e.id);
        ASSERT_TRUE(stored.isSuccess() && stored.value());
        EXPECT_EQ(e.messageCount, stored.value()->messages.size()) << e.id.toStdString();
        EXPECT_EQ(e.updatedAt, stored.value()->updatedAt);
    }
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("_index.pending"))));
}

TEST_F(ChatHistoryStoreTest, a_crash_inside_a_write_leaves_the_previous_file_whole)
{
    ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("a"), 1)));
    // Returning false makes the write fail for paths ending in "a.json". "_index.json" does not
    // end that way, so the index could still be written.
    setAtomicWriteFaultHookForTesting(
        [](const QString &p) { return !p.endsWith(QLatin1String("a.json")); });
    EXPECT_TRUE(repository->saveConversation(conversation(QStringLiteral("a"), 5)).isFailure());
    // The hook is set for the whole process, so it must be cleared before later writes. The check
    // above is an EXPECT, which lets the test get here even when it fails.
    setAtomicWriteFaultHookForTesting({});
    const auto loaded = repository->loadConversation(QStringLiteral("a"));
    ASSERT_TRUE(loaded.isSuccess() && loaded.value());
    // Still the 1 message of the first save; the refused one would have brought 9.
    EXPECT_EQ(loaded.value()->messages.size(), 1);
    EXPECT_EQ(index()[0].messageCount, 1);
}

TEST_F(ChatHistoryStoreTest, the_provider_keeps_its_list_and_searches_it)
{
    ChatHistoryProvider provider(repository, nullptr, logger);
    QSignalSpy changed(&provider, &ChatHistoryProvider::changed);
    int initialized = 0;
    provider.initialize([&] { ++initialized; });
    EXPECT_TRUE(provider.isLoading());
    provider.initialize([&] { ++initialized; }); // returns at once
    ASSERT_TRUE(test::waitUntil([&] { return initialized == 1 && !provider.isLoading(); }));
    // Two signals for one load; the second initialize call adds neither a signal nor a callback.
    EXPECT_EQ(changed.count(), 2);

    AgentConversation run = conversation(QStringLiteral("run"), 1, 1);
    run.title = QStringLiteral("easy run");
    // Starts without messages so that the secret text is not in it and the one message below is
    // its whole content.
    AgentConversation ride = conversation(QStringLiteral("ride"), 0, 2);
    ride = ride.addMessage(AgentMessage::user(QStringLiteral("the longrides of march")));
    ride.title = QStringLiteral("Weekend");
    // Set again after addMessage, so that ride stays one minute newer than run and comes first.
    ride.updatedAt = DateTime::local(2024, 3, 5, 12, 2);
    int saved = 0;
    provider.saveConversation(run, [&](VoidResult) { ++saved; });
    provider.saveConversation(ride, [&](VoidResult) { ++saved; });
    ASSERT_TRUE(test::waitUntil([&] { return saved == 2; }));
    EXPECT_EQ(idsOf(provider.conversations()), (QStringList {"ride", "run"}));

    struct Case
    {
        const char *query;
        QStringList ids;
    };
    // An empty query returns the whole list in its order. "RUN" matches the title "easy run"
    // regardless of case. "RIDE" occurs within the word "longrides" of the message, and the title
    // "Weekend" does not contain it.
    const Case cases[]
        = {{"", {"ride", "run"}}, {"RUN", {"run"}}, {"RIDE", {"ride"}}, {"swim", {}}};
    for (const Case &c : cases)
        EXPECT_EQ(idsOf(provider.searchConversations(QString::fromLatin1(c.query))), c.ids)
            << c.query;

    int deleted = 0;
    provider.deleteConversation(QStringLiteral("run"), [&](VoidResult r) {
        EXPECT_TRUE(r.isSuccess());
        ++deleted;
    });
    ASSERT_TRUE(test::waitUntil([&] { return deleted == 1; }));
    EXPECT_EQ(idsOf(provider.conversations()), QStringList {QStringLiteral("ride")});

    // After dispose a late save still lands in the list, quietly.
    provider.dispose();
    // Counted after dispose, so a signal sent by dispose itself would not disturb the comparison
    // below.
    const int signals = changed.count();
    provider.saveConversation(
        conversation(QStringLiteral("late"), 1, 5), [&](VoidResult) { ++saved; });
    ASSERT_TRUE(test::waitUntil([&] { return saved == 3; }));
    EXPECT_EQ(provider.conversations().front().id, QStringLiteral("late"));
    EXPECT_EQ(changed.count(), signals);
}

TEST_F(ChatHistoryStoreTest, a_corrupt_conversation_loads_as_nothing_through_the_provider)
{
    // This is valid JSON, but the title is a number and the other fields are missing, so it is the
    // reading of the conversation that fails, not the parsing.
    writeText(QStringLiteral("bad.json"), "{\"id\": \"bad\", \"title\": 3}");
    ChatHistoryProvider provider(repository, nullptr, logger);
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // conversation. A single optional could not separate "no answer yet" from "answered with
    // nothing".
    std::optional<std::optional<AgentConversation>> answer;
    provider.loadConversation(
        QStringLiteral("bad"), [&](std::optional<AgentConversation> c) { answer = c; });
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value());
    EXPECT_TRUE(logger.contains(QStringLiteral("ChatHistoryProvider.loadConversation error:")));
}

TEST(AgentRegistration, the_history_lives_in_the_data_directory_of_the_registered_directories)
{
    QTemporaryDir dir;
    const QString documents = dir.filePath(QStringLiteral("Documents"));
    ServiceRegistry registry;
    registerAgentServices(registry);
    // With no directories registered the repository can still be found; the missing folder shows
    // up as a failed result on first use.
    const auto unplaced = registry.find<ChatHistoryRepository>()->getAllMetadata();
    ASSERT_TRUE(unplaced.isFailure());
    EXPECT_EQ(unplaced.error().message, QStringLiteral("No data directory"));

    ServiceRegistry placed;
    auto prefs = std::make_shared<InMemoryPreferencesStore>();
    MethodChannelRegistry channels;
    test::RecordingLogger logger;
    ICloudService iCloud {channels, logger};
    placed.put(std::make_shared<VelmoraDirectories>(
        prefs, iCloud, [documents] { return documents; }, logger));
    registerAgentServices(placed);
    auto repository = placed.find<ChatHistoryRepository>();
    // Asking the registry twice must give the same object: separate repositories would not share
    // the queue that keeps index writes apart.
    EXPECT_EQ(placed.find<ChatHistoryRepository>(), repository);
    ASSERT_TRUE(repository->saveConversation(conversation(QStringLiteral("c1"))));
    // The fixture uses the same folder name, "beta-velmora", directly; here it has to come from
    // the registered directories, below the documents folder they were given.
    EXPECT_TRUE(QFile::exists(documents + QStringLiteral("/beta-velmora/chats/c1.json")));
    EXPECT_TRUE(QFile::exists(documents + QStringLiteral("/beta-velmora/chats/_index.json")));
}
