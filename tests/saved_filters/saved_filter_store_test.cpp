// The saved-filter file store in a temporary folder: its file, unreadable files kept aside,
// saves one at a time, the use cases, the registry entries and the storage merge.

#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/icloud/icloud_service.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "features/saved_filters/file_velmora_filter_repository.h"
#include "features/saved_filters/filter_services.h"
#include "features/saved_filters/filter_use_cases.h"
#include "stores/settings/storage_transition_config_merge_service.h"
#include "stores/settings/velmora_directories.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <thread>

namespace velmora {
namespace {

using C = QuerableItemFilterComparison;

// Each value is wrapped as a string, so "150" reaches the filter as text and never as a number.
// The id may be left out where a test does not look at it.
VelmoraFilter filterOf(const char *metric, C comparison, QStringList values, const char *id = "")
{
    ValueList list;
    for (const QString &v : values)
        list.push_back(Value(v));
    return VelmoraFilter(QString::fromUtf8(metric), comparison, list, QString::fromUtf8(id));
}

// Fixture that looks at the same file from two sides: through the store, and as raw bytes on disk.
// Tests use the raw side to plant content the store would not write itself, and to check exactly
// what a save left behind.
class SavedFilterStore : public test::TempDirTest
{
protected:
    QString file() const { return path(QStringLiteral("saved_filters.json")); }
    // A missing file and an empty one both give an empty array, so a test that cares about the
    // difference has to ask QFile::exists.
    QByteArray bytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Truncates first, so the file holds exactly the given bytes. A failed ASSERT leaves only this
    // helper; the calling test runs on.
    void writeBytes(const QByteArray &content) const
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QStringList asideFiles() const
    {
        return QDir(path()).entryList(
            {QStringLiteral("saved_filters.json.corrupt-*")}, QDir::Files);
    }
    // Answers only when exactly one copy was set aside. Comparing the result with non-empty
    // content therefore also proves that no second copy was made.
    QByteArray asideBytes() const
    {
        const QStringList aside = asideFiles();
        if (aside.size() != 1)
            return {};
        QFile f(path(aside.front()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Broken JSON and a value that is not an array both come back as an empty list, so callers
    // check the size before indexing. The temporary from bytes() lives until the end of the
    // statement, which keeps the view valid while parsing.
    ValueList parsedFile() const
    {
        auto v = parseJson(QByteArrayView(bytes()));
        return v && v.value().isList() ? v.value().toList() : ValueList();
    }

    // Must stay declared before the store: members are built in declaration order, and the store
    // takes the logger in its constructor.
    test::RecordingLogger logger;
    FileVelmoraFilterRepository store {path(), logger};
};

TEST_F(SavedFilterStore, WithoutAFileReadsEmptyDeleteCreatesNothingAndSaveCreatesIt)
{
    EXPECT_TRUE(store.getFilters().empty());
    ASSERT_TRUE(store.deleteFilter(QStringLiteral("x")).isSuccess());
    // Deleting from a store without a file succeeds, but must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(file()));

    // Neither "a" nor "b" exists yet, so the save has to create the whole folder chain.
    FileVelmoraFilterRepository nested(path(QStringLiteral("a/b")), logger);
    ASSERT_TRUE(
        nested.saveFilter(QStringLiteral("Hard days"), {filterOf("hr", C::moreThan, {"150"}, "f1")})
            .isSuccess());
    QFile written(path(QStringLiteral("a/b/saved_filters.json")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // One compact array whose entry holds exactly id, name and filters, in that order.
    EXPECT_FALSE(text.contains('\n'));
    // The id is generated, so the text can be matched only up to its opening quote. The next check
    // resumes at its closing quote, and together they pin the order id, name, filters.
    EXPECT_TRUE(text.startsWith("[{\"id\":\"")) << text.constData();
    EXPECT_TRUE(text.contains("\",\"name\":\"Hard days\",\"filters\":[{\"metric\":\"hr\""))
        << text.constData();
    // Version keys are carried along for entries that already have them, but a new entry must not
    // gain any.
    EXPECT_FALSE(text.contains("fileVersion"));
    EXPECT_FALSE(text.contains("updatedAt"));
    const auto read = nested.getFilters();
    ASSERT_EQ(read.size(), size_t(1));
    EXPECT_EQ(read[0].name(), QStringLiteral("Hard days"));
    EXPECT_EQ(read[0].filters(),
        std::vector<VelmoraFilter>({filterOf("hr", C::moreThan, {"150"}, "f1")}));
    // A time-based id: version nibble 1.
    EXPECT_EQ(read[0].id().size(), 36);
    // The text form groups its digits 8-4-4-4-12, so the third group starts at 8 + 1 + 4 + 1 = 14,
    // and its first digit is the version.
    EXPECT_EQ(read[0].id().at(14), QLatin1Char('1'));
}

TEST_F(SavedFilterStore, SameNameTwiceGivesTwoEntriesInSaveOrder)
{
    ASSERT_TRUE(
        store.saveFilter(QStringLiteral("Runs"), {filterOf("training.type", C::equal, {"run"})})
            .isSuccess());
    ASSERT_TRUE(store
                    .saveFilter(QStringLiteral("Runs"),
                        {filterOf("training.type", C::equal, {"trail run"})})
                    .isSuccess());
    const auto read = store.getFilters();
    ASSERT_EQ(read.size(), size_t(2));
    // A name is not a key: the second save appends instead of replacing. Ids must differ because
    // deletion picks its entry by id.
    EXPECT_NE(read[0].id(), read[1].id());
    EXPECT_EQ(read[0].filters()[0].values()[0].toString(), QStringLiteral("run"));
    EXPECT_EQ(read[1].filters()[0].values()[0].toString(), QStringLiteral("trail run"));
}

TEST_F(SavedFilterStore, ZeroFiltersAreAnEmptyArray)
{
    ASSERT_TRUE(store.saveFilter(QString(), {}).isSuccess());
    // The null QString has to be written as an empty JSON string, and the missing filters as an
    // empty array rather than a left-out key.
    EXPECT_TRUE(bytes().contains("\"name\":\"\",\"filters\":[]"));
    const auto read = store.getFilters();
    ASSERT_EQ(read.size(), size_t(1));
    EXPECT_TRUE(read[0].filters().empty());
}

TEST_F(SavedFilterStore, VersionKeysOfReadEntriesSurviveSavesAndDeletes)
{
    // The first entry carries extra keys and the second has none. The save and the delete each
    // rewrite the file, so the first entry goes through two rounds of reading and writing.
    writeBytes(
        R"([{"id":"old","name":"Kept","filters":[],"fileVersion":"3","updatedAt":"2024-03-01T10:00:00.000Z","createdAt":"2024-01-01T08:00:00.000Z"},)"
        R"({"id":"gone","name":"Gone","filters":[]}])");
    ASSERT_TRUE(store.saveFilter(QStringLiteral("New"), {}).isSuccess());
    ASSERT_TRUE(store.deleteFilter(QStringLiteral("gone")).isSuccess());
    const ValueList entries = parsedFile();
    // Two entries read, one appended and one deleted leaves two: "old" first, "New" last.
    ASSERT_EQ(entries.size(), size_t(2));
    const ValueMap kept = entries[0].toMap();
    EXPECT_EQ(kept.keys(),
        QStringList({"id", "name", "filters", "fileVersion", "updatedAt", "createdAt"}));
    EXPECT_EQ(kept.value(u"fileVersion").toString(), QStringLiteral("3"));
    // Compared as parsed times rather than text, so the check does not depend on how the date is
    // spelled when written back.
    EXPECT_EQ(DateTime::tryParse(kept.value(u"updatedAt").toString()),
        DateTime::tryParse(QStringLiteral("2024-03-01T10:00:00.000Z")));
    EXPECT_EQ(DateTime::tryParse(kept.value(u"createdAt").toString()),
        DateTime::tryParse(QStringLiteral("2024-01-01T08:00:00.000Z")));
    EXPECT_EQ(entries[1].toMap().keys(), QStringList({"id", "name", "filters"}));
}

TEST_F(SavedFilterStore, DeletingAnAbsentIdRewritesTheSameEntries)
{
    ASSERT_TRUE(
        store.saveFilter(QStringLiteral("A"), {filterOf("hr", C::lessThan, {"120"})}).isSuccess());
    const QByteArray before = bytes();
    // Puts the store's own output back as a freshly made file, so the delete has to read it from
    // disk and write it again byte for byte.
    QFile::remove(file());
    writeBytes(before);
    ASSERT_TRUE(store.deleteFilter(QStringLiteral("not-there")).isSuccess());
    EXPECT_EQ(bytes(), before);
    // The store must accept what it wrote itself; taking it for unreadable would move the user's
    // filters aside.
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(SavedFilterStore, AnUnreadableFileReadsEmptyIsKeptAsideOnSaveAndNothingReachesTheList)
{
    // Each case breaks one rule of the format: the syntax, the outer array, or the type of a name,
    // filter list, filter, comparison, value, metric, id or date. One bad part makes the whole
    // file unreadable, even after a good entry. Blanks alone count as unreadable too, unlike a
    // file of zero bytes.
    const QByteArray cases[] = {
        "{not json",
        R"({"id":"a","name":"b","filters":[]})", // an object, not an array
        R"([{"id":"a","filters":[]}])", // no name
        R"([{"id":"a","name":7,"filters":[]}])",
        R"([{"id":"a","name":"b","filters":{}}])",
        R"([{"id":"a","name":"b","filters":[1]}])",
        R"([{"id":"a","name":"b","filters":[{"metric":"hr","comparison":"~","values":["1"],"id":"f"}]}])",
        R"([{"id":"a","name":"b","filters":[{"metric":"hr","comparison":">","values":[{"x":1}],"id":"f"}]}])",
        R"([{"id":"a","name":"b","filters":[{"metric":5,"comparison":">","values":["1"],"id":"f"}]}])",
        R"([{"id":"a","name":"b","filters":[{"metric":"hr","comparison":">","values":["1"],"id":3}]}])",
        R"([{"id":"good","name":"fine","filters":[]},{"id":"a","name":"b","filters":[],"updatedAt":"yesterday"}])",
        "   ",
    };
    for (const QByteArray &content : cases) {
        // Copies from earlier rounds have to go, since asideBytes() gives nothing when it finds
        // more than one.
        for (const QString &aside : asideFiles())
            QFile::remove(path(aside));
        writeBytes(content);
        EXPECT_TRUE(store.getFilters().empty()) << content.constData();
        EXPECT_EQ(bytes(), content) << "reading changes nothing";
        // The save is what moves the bad file aside, and it then starts from an empty list. In the
        // case with a "good" entry, that entry survives only in the copy, so the new file holds
        // just "fresh".
        ASSERT_TRUE(store.saveFilter(QStringLiteral("fresh"), {}).isSuccess())
            << content.constData();
        EXPECT_EQ(asideBytes(), content) << content.constData();
        const auto read = store.getFilters();
        ASSERT_EQ(read.size(), size_t(1)) << content.constData();
        EXPECT_EQ(read[0].name(), QStringLiteral("fresh"));
        QFile::remove(file());
    }
    EXPECT_TRUE(logger.contains(QStringLiteral("Kept the unreadable saved filters file aside")));
}

TEST_F(SavedFilterStore, AnEmptyFileIsNoFiltersAndIsNotKeptAside)
{
    // With zero bytes there is nothing to preserve, so the save simply writes over the file.
    writeBytes({});
    EXPECT_TRUE(store.getFilters().empty());
    ASSERT_TRUE(store.saveFilter(QStringLiteral("x"), {}).isSuccess());
    EXPECT_TRUE(asideFiles().isEmpty());
    EXPECT_EQ(store.getFilters().size(), size_t(1));
}

TEST_F(SavedFilterStore, ASaveOrDeleteIsRefusedWhenTheUnreadableFileCannotBeKeptAside)
{
    // The third argument replaces the step that moves a file aside. Making it fail here reaches
    // the refusal without needing a real file system error.
    FileVelmoraFilterRepository refusing(path(), logger, [](const QString &) -> Result<QString> {
        return Failure(QStringLiteral("Cannot move aside"), FailureKind::io);
    });
    writeBytes("[{broken");
    const VoidResult saved = refusing.saveFilter(QStringLiteral("x"), {});
    ASSERT_TRUE(saved.isFailure());
    EXPECT_TRUE(saved.error().message.contains(QStringLiteral("could not be kept aside")));
    // A delete rewrites the file as well, so it has to refuse under the same condition as a save.
    EXPECT_TRUE(refusing.deleteFilter(QStringLiteral("x")).isFailure());
    // Overwriting now would destroy the only copy of the content, so a refused change must leave
    // every byte in place.
    EXPECT_EQ(bytes(), QByteArray("[{broken"));
}

TEST_F(SavedFilterStore, SavesFromManyThreadsAllLand)
{
    constexpr int threads = 6, each = 8;
    std::vector<std::thread> pool;
    // All threads share one store, so reading the list, appending and writing must happen as one
    // step. If two saves overlapped, both would start from the same list and the later write would
    // drop the other's entry.
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([this, t] {
            for (int i = 0; i < each; ++i)
                ASSERT_TRUE(
                    store.saveFilter(QStringLiteral("%1-%2").arg(t).arg(i), {}).isSuccess());
        });
    // Every thread must have finished before the list is read, or the count could miss late saves.
    for (auto &thread : pool)
        thread.join();
    const auto read = store.getFilters();
    ASSERT_EQ(read.size(), size_t(threads * each));
    // The total of 6 * 8 = 48 alone would not notice one name stored twice while another was lost;
    // 48 distinct names rule that out.
    QSet<QString> names;
    for (const auto &f : read)
        names.insert(f.name());
    EXPECT_EQ(names.size(), threads * each);
}

TEST_F(SavedFilterStore, UseCasesAnswerAndLogTheirOutcome)
{
    auto shared = std::make_shared<FileVelmoraFilterRepository>(path(), logger);
    SaveFilterUseCase save(shared, logger);
    DeleteFilterUseCase remove(shared, logger);
    ASSERT_TRUE(
        save.call({QStringLiteral("Long"), {filterOf("training.duration", C::moreThan, {"3600"})}})
            .isSuccess());
    EXPECT_TRUE(logger.contains(QStringLiteral("SaveFilterUseCase: Saved filter to local: Long")));
    // The id is made during the save and the use case does not hand it back here, so it is read
    // from the store.
    const QString id = shared->getFilters().at(0).id();
    ASSERT_TRUE(remove.call({id}).isSuccess());
    EXPECT_TRUE(
        logger.contains(QStringLiteral("DeleteFilterUseCase: Deleted filter from local: ") + id));
    EXPECT_TRUE(shared->getFilters().empty());

    // A settings directory that is a file: the write fails for every user, root included.
    QFile blocker(path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto blocked
        = std::make_shared<FileVelmoraFilterRepository>(path(QStringLiteral("blocker")), logger);
    // The use case wraps the repository's failure: it puts its own prefix before the message and
    // sets its own failure kind, so callers can tell a failed save without knowing the cause.
    const VoidResult failed = SaveFilterUseCase(blocked, logger).call({QStringLiteral("Nope"), {}});
    ASSERT_TRUE(failed.isFailure());
    EXPECT_TRUE(failed.error().message.startsWith(QStringLiteral("Failed to save filter: ")))
        << failed.error().message.toStdString();
    EXPECT_EQ(failed.error().kind, FailureKind::saveFilterFailure);
    EXPECT_TRUE(logger.contains(QStringLiteral("SaveFilterUseCase: Failed to save filter Nope")));

    // The folder itself is writable. The delete fails because the file holds "oops", which cannot
    // be parsed, and the stub refuses to move it aside.
    QDir().mkpath(path(QStringLiteral("ro")));
    auto unreadable = std::make_shared<FileVelmoraFilterRepository>(path(QStringLiteral("ro")),
        logger, [](const QString &) -> Result<QString> { return Failure(QStringLiteral("no")); });
    QFile broken(path(QStringLiteral("ro/saved_filters.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("oops");
    broken.close();
    const VoidResult deleteFailed
        = DeleteFilterUseCase(unreadable, logger).call({QStringLiteral("id")});
    ASSERT_TRUE(deleteFailed.isFailure());
    EXPECT_TRUE(
        deleteFailed.error().message.startsWith(QStringLiteral("Failed to delete filter: ")));
    EXPECT_TRUE(logger.contains(QStringLiteral("DeleteFilterUseCase: Failed to delete filter id")));
}

TEST_F(SavedFilterStore, WrittenEntriesPassTheStorageMergeUnchanged)
{
    const QString local = path(QStringLiteral("local"));
    const QString iCloud = path(QStringLiteral("icloud"));
    // The iCloud folder starts empty, so whatever the merge leaves there came from the local side.
    QDir().mkpath(iCloud);
    FileVelmoraFilterRepository localStore(local, logger);
    QDir().mkpath(local);
    // Seeds an entry with version keys, and the save below adds one without them, so both shapes
    // go through the merge.
    QFile seeded(local + QStringLiteral("/saved_filters.json"));
    ASSERT_TRUE(seeded.open(QIODevice::WriteOnly));
    seeded.write(
        R"([{"id":"v","name":"Versioned","filters":[],"fileVersion":"2","updatedAt":"2024-03-01T10:00:00.000Z"}])");
    seeded.close();
    ASSERT_TRUE(localStore
                    .saveFilter(QStringLiteral("Trail"),
                        {filterOf("training.type", C::equal, {"Trail Run", "Road"}),
                            filterOf("hr", C::moreThan, {"150"})})
                    .isSuccess());
    // Taken before the merge, so that a change the merge made to the local file could not slip
    // into the expected value.
    const auto before = localStore.getFilters();

    StorageTransitionConfigMergeService merge;
    ASSERT_TRUE(merge.mergeLocalIntoICloud(iCloud, local).isSuccess());
    FileVelmoraFilterRepository iCloudStore(iCloud, logger);
    EXPECT_EQ(iCloudStore.getFilters(), before);
    QFile merged(iCloud + QStringLiteral("/saved_filters.json"));
    ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
    auto mergedValue = parseJson(QByteArrayView(merged.readAll()));
    ASSERT_TRUE(mergedValue);
    // Checks the raw JSON too, built from each filter's own map. Reading through the store alone
    // could hide a difference that its parser evens out.
    ValueList expected;
    for (const auto &f : before)
        expected.push_back(Value(f.toMap()));
    EXPECT_EQ(mergedValue.value(), Value(expected));
}

// Holds what the directories object needs. The iCloud service comes last because it is constructed
// from the channels and the logger above it.
class FilterRegistration : public test::TempDirTest
{
protected:
    std::shared_ptr<InMemoryPreferencesStore> prefs = std::make_shared<InMemoryPreferencesStore>();
    MethodChannelRegistry channels;
    test::RecordingLogger logger;
    ICloudService iCloud {channels, logger};
};

TEST_F(FilterRegistration, StoreAndUseCasesAreBuiltOnFirstLookupAroundOneStore)
{
    ServiceRegistry registry;
    const QString documents = path(QStringLiteral("Documents"));
    // The lambda captures the path by value, so it stays valid for as long as the directories
    // object keeps it.
    registry.put(std::make_shared<VelmoraDirectories>(
        prefs, iCloud, [documents] { return documents; }, logger));
    registerFilterServices(registry);
    ASSERT_TRUE(registry.isRegistered<AbstractVelmoraFilterRepository>());
    ASSERT_TRUE(registry.isRegistered<SyncFiltersUseCase>());
    // The registry hands out the interface; the cast gives null if anything other than the file
    // store stands behind it.
    auto store = std::dynamic_pointer_cast<FileVelmoraFilterRepository>(
        registry.find<AbstractVelmoraFilterRepository>());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->directory(), documents + QStringLiteral("/beta-velmora"));
    // Compared by pointer: saves are shown to be serialised within one store object, so both use
    // cases have to hold that same object.
    EXPECT_EQ(registry.find<SaveFilterUseCase>()->repository(), store);
    EXPECT_EQ(registry.find<DeleteFilterUseCase>()->repository(), store);
    EXPECT_NE(registry.find<SyncFiltersUseCase>(), nullptr);

    // Registering succeeds even with nothing to build from. Only the lookup throws, which shows
    // that dependencies are resolved then and not at registration.
    ServiceRegistry bare;
    registerFilterServices(bare);
    EXPECT_ANY_THROW(bare.find<AbstractVelmoraFilterRepository>()) << "no settings directory";
}

} // namespace
} // namespace velmora
