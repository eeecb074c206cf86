/*
 * Merges a local configuration folder into an iCloud one with real files in a temporary directory
 * and checks what ends up on disk. The merge tests write JSON on both sides through the fixture,
 * run the service, then read the iCloud side back as raw bytes or parsed records. They pin down
 * which copy of a record wins, the order in which records are written, which ids may become file
 * names, and what remains when a write stops halfway. The helpers share one service and two folder
 * paths, and SetUp has to fill the paths before a helper is used.
 */
#include "core/foundation/types/json.h"
#include "settings_test_support.h"
#include "stores/settings/storage_transition_config_merge_service.h"
#include "support/in_each_language.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace velmora {
namespace {

using Type = StorageTransitionConfigType;

// A merge that is expected to succeed goes through merge(). One that is expected to fail calls the
// service itself, because merge() records a failure as a test error.
class ConfigMergeTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        local = path(QStringLiteral("local/beta-velmora"));
        iCloud = path(QStringLiteral("icloud/Documents/beta-velmora"));
        // Both folders exist but hold nothing, so a file that a test does not put is absent on
        // that side rather than empty.
        QDir().mkpath(local);
        QDir().mkpath(iCloud);
    }
    // The file name may contain a subfolder, such as dashboards/old.json. No folder is made here,
    // so the tests depend on writeText creating the missing ones.
    void put(const QString &dir, const QString &file, const QByteArray &json)
    {
        test::writeText(QDir(dir).filePath(file), json);
    }
    QByteArray at(const QString &dir, const QString &file) const
    {
        return test::readAll(QDir(dir).filePath(file));
    }
    // Gives -1 for a type that has no summary, which keeps a missing summary apart from one that
    // found 0 conflicts.
    static int count(const StorageTransitionConfigMergeResult &r, Type type)
    {
        for (const auto &s : r.summaries) {
            if (s.type == type)
                return s.conflictCount;
        }
        return -1;
    }
    // Uses EXPECT because the ASSERT macros contain a plain return and do not compile in a
    // function that returns a value. After a failure the test goes on with an empty result, for
    // which count() gives -1.
    StorageTransitionConfigMergeResult merge()
    {
        auto result = service.mergeLocalIntoICloud(iCloud, local);
        EXPECT_TRUE(result.isSuccess())
            << (result.isFailure() ? result.error().message.toStdString() : "");
        return result.isSuccess() ? result.value() : StorageTransitionConfigMergeResult {};
    }

    StorageTransitionConfigMergeService service;
    QString local;
    QString iCloud;
};

TEST_F(ConfigMergeTest, empty_folders_give_no_conflicts_and_empty_lists)
{
    const auto result = merge();
    // Nine summaries come back although there was nothing to merge: a type is not left out because
    // it has no files.
    ASSERT_EQ(result.summaries.size(), 9u);
    EXPECT_EQ(result.totalConflictCount(), 0);
    for (const char *file : {"custom_metrics.json", "saved_filters.json", "custom_scripts.json",
             "training_session_templates.json", "planned_training_sessions.json",
             "saved_views.json"})
        EXPECT_EQ(at(iCloud, file), "[]") << file;
    EXPECT_TRUE(QFileInfo(iCloud + "/dashboards").isDir());
    // A list has an empty form and is written as [], but a single settings record has none. When
    // neither side holds one, no file may appear, or it could pass for settings the user chose.
    EXPECT_FALSE(QFileInfo::exists(iCloud + "/settings/athlete_settings.json"));
    EXPECT_FALSE(QFileInfo::exists(iCloud + "/settings/planning_settings.json"));
}

TEST_F(ConfigMergeTest, newest_copy_wins_and_one_sided_records_stay_in_order)
{
    // A is on both sides and its iCloud copy is an hour newer; B and C are on one side each. The
    // result is A, B, C: local order first, with the winning copy in the local one's place, then
    // the records that only iCloud has.
    put(local, "custom_metrics.json",
        R"([{"id":"A","name":"old","updatedAt":"2025-01-01T10:00:00.000"},{"id":"B","name":"b"}])");
    put(iCloud, "custom_metrics.json",
        R"([{"id":"A","name":"new","updatedAt":"2025-01-01T11:00:00.000"},{"id":"C","name":"c"}])");
    const QByteArray localBefore = at(local, "custom_metrics.json");

    // Runs before the merge rewrites the iCloud file, so both counts are taken from the same
    // input.
    const auto analysis = service.analyze(iCloud, local);
    ASSERT_TRUE(analysis.isSuccess());
    EXPECT_EQ(count(analysis.value(), Type::customMetrics), 1);
    const auto result = merge();
    EXPECT_EQ(count(result, Type::customMetrics), 1); // the analysis and the merge agree
    EXPECT_EQ(at(iCloud, "custom_metrics.json"),
        R"([{"id":"A","name":"new","updatedAt":"2025-01-01T11:00:00.000"},{"id":"B","name":"b"},{"id":"C","name":"c"}])");
    EXPECT_EQ(at(local, "custom_metrics.json"), localBefore); // local files are never changed
}

TEST_F(ConfigMergeTest, version_rules_decide_between_two_copies)
{
    struct Case
    {
        const char *name;
        const char *local;
        const char *cloud;
        const char *winner;
    };
    // In the first case 10:00 with no zone, taken as local time, is the same instant as 08:00Z
    // where clocks are two hours ahead of UTC. The cloud copy has the later createdAt, so a win
    // for L shows that equal updatedAt values end the comparison. In the second, only one copy has
    // updatedAt, so createdAt is used and 2021 beats 2020. In the third, fileVersion 2 against 1
    // has no say, and local stays.
    const Case cases[] = {
        {"equal updatedAt keeps local",
            R"({"id":"K","v":"L","updatedAt":"2025-01-01T10:00:00.000","createdAt":"2020-01-01T00:00:00.000"})",
            R"({"id":"K","v":"C","updatedAt":"2025-01-01T08:00:00.000Z","createdAt":"2024-01-01T00:00:00.000"})",
            "L"},
        {"createdAt decides when updatedAt is one-sided",
            R"({"id":"K","v":"L","updatedAt":"2025-01-01T10:00:00.000","createdAt":"2020-01-01T00:00:00.000"})",
            R"({"id":"K","v":"C","createdAt":"2021-01-01T00:00:00.000"})", "C"},
        {"no times keeps local", R"({"id":"K","v":"L","fileVersion":"1"})",
            R"({"id":"K","v":"C","fileVersion":"2"})", "L"},
    };
    for (const Case &c : cases) {
        // Both files are written again for each case, since the previous merge left its winner in
        // the iCloud file.
        put(local, "saved_filters.json", QByteArray("[") + c.local + "]");
        put(iCloud, "saved_filters.json", QByteArray("[") + c.cloud + "]");
        merge();
        // The view points into the temporary array that at() returns, which lives only to the end
        // of this statement. The parsed value must own its text, because the lines below still
        // read it.
        auto written = parseJson(QByteArrayView(at(iCloud, "saved_filters.json")));
        ASSERT_TRUE(written.isSuccess()) << c.name;
        ASSERT_EQ(written.value().toList().size(), 1u) << c.name;
        EXPECT_EQ(written.value().at(0)["v"].toString(), QString::fromLatin1(c.winner)) << c.name;
    }
}

TEST_F(ConfigMergeTest, planned_sessions_use_the_modified_date_before_created_at)
{
    // The two dates point in opposite directions: modifiedDate favours local, 2 February against 1
    // February, while createdAt favours iCloud, 9 January against 5 January. L can win only if
    // modifiedDate is compared first.
    put(local, "planned_training_sessions.json",
        R"([{"id":"P","v":"L","modifiedDate":"2025-02-02T00:00:00.000","createdAt":"2025-01-05T00:00:00.000"}])");
    put(iCloud, "planned_training_sessions.json",
        R"([{"id":"P","v":"C","modifiedDate":"2025-02-01T00:00:00.000","createdAt":"2025-01-09T00:00:00.000"}])");
    merge();
    EXPECT_TRUE(at(iCloud, "planned_training_sessions.json").contains(R"("v":"L")"));
}

TEST_F(ConfigMergeTest, each_key_is_written_once)
{
    // K occurs twice locally and once in iCloud, and X twice in iCloud alone, so duplicates within
    // one side are covered as well as those across sides. The newest of the three K copies is the
    // cloud one from June 2025. For X, which has no times, the test wants one record but leaves
    // open whether it is x1 or x2.
    put(local, "custom_scripts.json",
        R"([{"id":"K","v":"first","updatedAt":"2024-01-01T00:00:00.000"},{"id":"K","v":"later","updatedAt":"2025-01-01T00:00:00.000"}])");
    put(iCloud, "custom_scripts.json",
        R"([{"id":"K","v":"cloud","updatedAt":"2025-06-01T00:00:00.000"},{"id":"X","v":"x1"},{"id":"X","v":"x2"}])");
    merge();
    auto written = parseJson(QByteArrayView(at(iCloud, "custom_scripts.json"))).value().toList();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["v"].toString(), "cloud");
    EXPECT_EQ(written[1]["id"].toString(), "X");
}

TEST_F(ConfigMergeTest, a_record_without_id_gets_one_stable_id_on_both_sides)
{
    // The record has no id and is byte for byte the same on both sides. An id drawn at random for
    // each side would give two keys, and so two records in the output.
    const QByteArray metric = R"([{"name":"rest hr","expression":"sleep.hr_min"}])";
    put(local, "custom_metrics.json", metric);
    put(iCloud, "custom_metrics.json", metric);
    merge();
    auto first = parseJson(QByteArrayView(at(iCloud, "custom_metrics.json"))).value().toList();
    ASSERT_EQ(first.size(), 1u); // the same record, not two copies
    const QString id = first[0]["id"].toString();
    EXPECT_FALSE(id.isEmpty());
    merge(); // the written file keeps the id, and the local copy still derives it
    auto second = parseJson(QByteArrayView(at(iCloud, "custom_metrics.json"))).value().toList();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["id"].toString(), id);
}

TEST_F(ConfigMergeTest, dashboards_are_written_under_their_id_and_unsafe_ids_are_refused)
{
    // The output name comes from the id inside the record, so old.json on the local side becomes
    // x.json in iCloud.
    put(local, "dashboards/old.json", R"({"id":"x","title":"Home"})");
    put(local, "dashboards/evil.json", R"({"id":"../../escape","title":"Bad"})");
    // A file with nothing but blanks counts as no record: the run still succeeds and no output is
    // made for it.
    put(local, "dashboards/blank.json", "   ");
    put(local, "dashboards/noid.json", R"({"title":"No id"})");
    put(iCloud, "dashboards/keep.txt", "untouched");
    const auto result = merge();
    EXPECT_EQ(at(iCloud, "dashboards/x.json"), R"({"id":"x","title":"Home"})");
    // The refused dashboard is named by folder and id exactly as read, and the run still succeeds
    // with the other dashboards written.
    EXPECT_EQ(result.refusedRecords, QStringList {QStringLiteral("dashboards/../../escape")});
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("icloud/escape.json"))));
    // A record with an empty id would land in a file called .json. The listing below leaves hidden
    // files out, and a leading dot hides a file on Unix, so this name needs a check of its own.
    EXPECT_FALSE(QFileInfo::exists(iCloud + "/dashboards/.json"));
    const auto files = QDir(iCloud + "/dashboards").entryList({"*.json"}, QDir::Files);
    EXPECT_EQ(files.size(), 2); // x.json and the id given to the id-less one
    EXPECT_EQ(at(iCloud, "dashboards/keep.txt"), "untouched");
}

TEST_F(ConfigMergeTest, saved_views_keep_the_later_updated_at_counting_missing_as_epoch)
{
    // Views are matched by name and carry updatedAt as a number. For a, 100 against 100 is a tie
    // and local stays; for b, the missing local time counts as 0, so the cloud copy wins with 1.
    put(local, "saved_views.json",
        R"([{"name":"a","v":"L","updatedAt":100},{"name":"b","v":"L"}])");
    put(iCloud, "saved_views.json",
        R"([{"name":"a","v":"C","updatedAt":100},{"name":"b","v":"C","updatedAt":1},{"name":"c"}])");
    const auto result = merge();
    // The tie on a counts as a conflict too, since two differing copies met under one name; c,
    // found on one side only, does not.
    EXPECT_EQ(count(result, Type::savedViews), 2);
    EXPECT_EQ(at(iCloud, "saved_views.json"),
        R"([{"name":"a","v":"L","updatedAt":100},{"name":"b","v":"C","updatedAt":1},{"name":"c"}])");
}

TEST_F(ConfigMergeTest, single_records_take_the_newer_copy_or_the_only_one)
{
    put(iCloud, "settings/athlete_settings.json", R"({"maxHeartRate":190,"weightKg":72})");
    auto result = merge();
    EXPECT_EQ(count(result, Type::athleteSettings), 0);
    // Rewritten from its own record, in the record's form.
    const QByteArray written = at(iCloud, "settings/athlete_settings.json");
    EXPECT_TRUE(written.contains(R"("maxHeartRate":190)"));
    // 72 goes in and 72.0 comes out, so the file is not a byte copy: this field is held as a
    // floating-point number, while maxHeartRate stays an integer.
    EXPECT_TRUE(written.contains(R"("weightKg":72.0)"));

    put(local, "settings/planning_settings.json",
        R"({"a":1,"updatedAt":"2025-03-01T00:00:00.000"})");
    put(iCloud, "settings/planning_settings.json",
        R"({"a":2,"updatedAt":"2025-02-01T00:00:00.000"})");
    result = merge();
    EXPECT_EQ(count(result, Type::planningSettings), 1);
    // Local is a month newer and wins. Its number stays 1 rather than 1.0, unlike the weight
    // above.
    EXPECT_EQ(at(iCloud, "settings/planning_settings.json"),
        R"({"a":1,"updatedAt":"2025-03-01T00:00:00.000"})");
}

TEST_F(ConfigMergeTest, file_shapes_read_leniently_but_broken_json_fails_the_run)
{
    // An object where a list belongs is read as an empty list, not as an error.
    put(local, "saved_filters.json", R"({"not":"a list"})");
    // Elements that are not objects, here 1 and "text", are dropped one by one while the object
    // beside them is kept.
    put(local, "custom_scripts.json", R"([1,"text",{"id":"s"}])");
    merge();
    EXPECT_EQ(at(iCloud, "saved_filters.json"), "[]");
    EXPECT_EQ(at(iCloud, "custom_scripts.json"), R"([{"id":"s"}])");

    // Text that does not parse must not pass for an empty list: the merge rewrites this file and
    // would replace its content with the local records alone.
    put(iCloud, "training_session_templates.json", "[{broken");
    EXPECT_TRUE(service.analyze(iCloud, local).isFailure());
    // This replaces the broken text, so the failure below comes from the date alone. The JSON is
    // valid, but an updatedAt that is no date cannot be ranked.
    put(iCloud, "training_session_templates.json", R"([{"id":"t","updatedAt":"yesterday"}])");
    EXPECT_TRUE(service.mergeLocalIntoICloud(iCloud, local).isFailure());
}

TEST_F(ConfigMergeTest, merging_a_folder_into_itself_is_refused)
{
    put(local, "custom_metrics.json", R"([{"id":"A"}])");
    const QByteArray before = at(local, "custom_metrics.json");
    EXPECT_TRUE(service.mergeLocalIntoICloud(local, local).isFailure());
    // The trailing slash makes the two strings differ while they still name one folder, so a plain
    // comparison of the arguments would let this through.
    EXPECT_TRUE(service.mergeLocalIntoICloud(local + "/", local).isFailure());
    EXPECT_EQ(at(local, "custom_metrics.json"), before);
}

// What a storage switch's toast shows after its own text is in the language; the paths stay.
TEST_F(ConfigMergeTest, a_refused_merge_or_write_says_why_in_the_language)
{
    // A file where the folder would go, and a folder where the temporary file would go.
    test::writeText(path(QStringLiteral("blocker")), "x");
    // Its ancestor "blocker" is a plain file, so no folder can be created below it.
    const QString blocked = path(QStringLiteral("blocker/beta-velmora/custom_metrics.json"));
    const QString target = QDir(iCloud).filePath(QStringLiteral("settings.json"));
    // The inner folder keeps settings.json.tmp from being empty, so it can be removed neither as a
    // file nor as an empty folder.
    QDir().mkpath(target + QStringLiteral(".tmp/inside"));
    test::inEachLanguage([&](bool finnish) {
        // Built inside the callback because each message is made by the call itself and has to be
        // made while that language is set. error() is read without a check, so these calls must
        // fail.
        const struct
        {
            const char *name;
            QString message;
            QString english, finnish;
        } cases[] = {
            {"into itself", service.mergeLocalIntoICloud(local, local).error().message,
                "The iCloud configuration directory is the local one",
                QString::fromUtf8("iCloudin asetuskansio on sama kuin paikallinen")},
            {"no folder", service.writer().write(blocked, "[]").error().message,
                "Cannot create folder " + QFileInfo(blocked).absolutePath(),
                QString::fromUtf8("Kansiota %1 ei voi luoda")
                    .arg(QFileInfo(blocked).absolutePath())},
            {"no room for the new file", service.writer().write(target, "{}").error().message,
                "Cannot remove " + target + ".tmp",
                QString::fromUtf8("Tiedostoa %1 ei voi poistaa").arg(target + ".tmp")},
        };
        for (const auto &c : cases)
            EXPECT_EQ(c.message, finnish ? c.finnish : c.english) << c.name;
    });
}

TEST_F(ConfigMergeTest, a_backup_left_by_an_interrupted_write_is_recovered_first)
{
    // A backup with no target beside it is what a write leaves when it stops after moving the old
    // file aside. The backup has to be put back before the iCloud side is read; otherwise R would
    // be missing from the merged list.
    put(iCloud, "custom_metrics.json.bak", R"([{"id":"R","v":"recovered"}])");
    put(local, "custom_metrics.json", R"([{"id":"L"}])");
    merge();
    EXPECT_EQ(at(iCloud, "custom_metrics.json"), R"([{"id":"L"},{"id":"R","v":"recovered"}])");
    EXPECT_FALSE(QFileInfo::exists(iCloud + "/custom_metrics.json.bak"));
}

TEST_F(ConfigMergeTest, a_failure_during_the_replace_leaves_the_old_or_the_new_file_whole)
{
    const QByteArray old = R"([{"id":"OLD"}])";
    // The two points differ in what must be undone: after TemporaryWritten the target is still in
    // place, while after TargetMovedAside it has to be put back. The result must be the same for
    // both, the old content and no .tmp file.
    for (auto stage : {AtomicTextFileWriter::Stage::TemporaryWritten,
             AtomicTextFileWriter::Stage::TargetMovedAside}) {
        put(iCloud, "custom_metrics.json", old);
        put(local, "custom_metrics.json", R"([{"id":"NEW"}])");
        // The writer serves the other configuration files too, so the hook fails only for this
        // target and lets the rest pass with an empty VoidResult. It stays set on the shared
        // service until it is replaced.
        service.writer().setFaultHook(
            [stage](AtomicTextFileWriter::Stage at, const QString &target) {
                if (at == stage && target.endsWith(QLatin1String("custom_metrics.json")))
                    return VoidResult::failure(QStringLiteral("injected"));
                return VoidResult();
            });
        EXPECT_TRUE(service.mergeLocalIntoICloud(iCloud, local).isFailure());
        EXPECT_EQ(at(iCloud, "custom_metrics.json"), old) << int(stage);
        EXPECT_FALSE(QFileInfo::exists(iCloud + "/custom_metrics.json.tmp"));
        // The dashboards merge ran before it; nothing after it ran.
        EXPECT_FALSE(QFileInfo::exists(iCloud + "/saved_filters.json"));

        // An empty hook ends the injected failures, and the same service must then complete the
        // run it could not finish.
        service.writer().setFaultHook({});
        merge();
        EXPECT_EQ(at(iCloud, "custom_metrics.json"), R"([{"id":"NEW"},{"id":"OLD"}])");
        // The successful merge has just created this file. Left in place, it would break the next
        // round's check that nothing after the failed file was written.
        QFile::remove(iCloud + "/saved_filters.json");
    }
}

TEST(ConfigMergeIds, file_name_safe_ids)
{
    for (const char *ok : {"x", "3f2b8c1e-aaaa-4bbb-8ccc-1234567890ab", "premade_running", "v1.2"})
        EXPECT_TRUE(StorageTransitionConfigMergeService::isFileNameSafeId(QString::fromLatin1(ok)))
            << ok;
    // A dot is accepted inside an id, as in v1.2, but not at either end, and both kinds of slash
    // are refused whatever the platform.
    for (const char *bad : {"", ".", "..", "../x", "a/b", "a\\b", ".hidden", "x.", "with space"})
        EXPECT_FALSE(
            StorageTransitionConfigMergeService::isFileNameSafeId(QString::fromLatin1(bad)))
            << bad;
}

} // namespace
} // namespace velmora
