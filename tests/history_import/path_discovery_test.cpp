/*
 * Runs the Garmin and Polar path discoveries on small exports built in a temporary folder and
 * checks which folders they report, in which order, and what they leave on disk. Archives are
 * unpacked into folders below one cache root. A successful discovery hands those folders to the
 * caller, who must clean them up, while a failed one has to remove them itself. The tests
 * therefore compare the folders left under the root with an empty list after each clean-up or
 * failure. The Garmin discovery unpacks archives inside archives and fails when it finds nothing;
 * the Polar one does neither.
 */
#include "core/foundation/types/date_time.h"
#include "features/integrations/garmin/history_file_parsing/garmin_file.h"
#include "features/integrations/garmin/history_file_parsing/garmin_path_discovery.h"
#include "features/integrations/garmin/history_file_parsing/garmin_sleep_parser.h"
#include "features/integrations/history_import/export_files.h"
#include "features/integrations/polar/history_file_parsing/polar_path_discovery.h"
#include "history_import/export_builder.h"
#include "support/garmin_activity_file.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::ZipEntry;

// The day goes straight into a March 2024 date, so it must be from 1 to 31. Different days give
// the files of one export different times.
QByteArray ride(int day = 1)
{
    return test::garminActivityFile(DateTime::utc(2024, 3, day, 8));
}

// An empty array is enough, because these tests ask where JSON files lie and not what they hold.
QByteArray jsonArray()
{
    return QByteArray("[]");
}

// Each discovery is made anew by the helpers, but all within a test share the cache root and the
// log. Folders and log lines of an earlier call are therefore still there in a later one unless
// the test removes them.
class PathDiscoveryTest : public test::TempDirTest
{
protected:
    QString root() const { return path(QStringLiteral("cache")); }
    Result<GarminPathDiscoveryResult> discover(
        const QString &picked, const ExtractionProgress &progress = {})
    {
        return GarminPathDiscovery(root(), {}, log).discoverFitFilePaths(picked, progress);
    }
    Result<PolarPathDiscoveryResult> discoverPolar(const QString &picked)
    {
        return PolarPathDiscovery(root(), {}, log).discoverJsonFilePaths(picked);
    }
    /// The extraction folders left, by name.
    QStringList extractionFolders() const
    {
        // A root that does not exist yet also gives an empty list, so the check holds for
        // discoveries that unpacked nothing.
        return QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    /// A Garmin export folder in the maker's layout.
    QString diConnectExport(const QString &at)
    {
        // The two uploads differ on purpose: the first has a FIT file at its top and another
        // below, the second has them only in subfolders, one inside the other, with a JSON file
        // beside the deepest.
        const QString uploads = at + "/DI_CONNECT/DI-Connect-Uploaded-Files";
        test::writeZip(uploads + "/UploadedFiles_0-_Part1.zip",
            {{QStringLiteral("a.fit"), ride(1)}, {QStringLiteral("sub/b.fit"), ride(2)}});
        test::writeZip(uploads + "/UploadedFiles_0-_Part2.zip",
            {{QStringLiteral("x/d.fit"), ride(3)}, {QStringLiteral("x/y/c.fit"), ride(4)},
                {QStringLiteral("x/y/sleepData.json"), jsonArray()}});
        test::writeFile(at + "/DI_CONNECT/DI-Connect-Wellness/2024_sleepData.json", jsonArray());
        test::writeFile(
            at + "/DI_CONNECT/DI-Connect-Wellness/user_heartRateZones.json", jsonArray());
        test::writeFile(at + "/DI_CONNECT/DI-Connect-Aggregator/UDSFile_2024-01-01_2024-04-01.json",
            jsonArray());
        // A folder without JSON, which must not turn up among the JSON folders.
        test::writeFile(at + "/DI_CONNECT/DI-Connect-Fitness/notes.txt", "x");
        return at;
    }
    test::RecordingLogger log;
};

TEST_F(PathDiscoveryTest, FindsTheDiConnectLayoutInAFolderAndInAZip)
{
    const QString folder = diConnectExport(path(QStringLiteral("export")));
    const auto fromFolder = discover(folder);
    ASSERT_TRUE(fromFolder.isSuccess()) << fromFolder.error().message.toStdString();
    const GarminPathDiscoveryResult &r = fromFolder.value();
    ASSERT_EQ(r.tempDirectories.size(), 2);
    const QString part1 = r.tempDirectories[0];
    const QString part2 = r.tempDirectories[1];
    // An archive with FIT files at its top gives its folder only; otherwise every folder below
    // that holds one, pre-order. JSON inside uploaded archives is not looked for.
    EXPECT_EQ(r.fitDirectories, (QStringList {part1, part2 + "/x", part2 + "/x/y"}));
    // The order is fixed and not alphabetical: Wellness comes before Aggregator. Wellness holds
    // two JSON files but is listed once.
    EXPECT_EQ(r.jsonDirectories,
        (QStringList {folder + "/DI_CONNECT/DI-Connect-Wellness",
            folder + "/DI_CONNECT/DI-Connect-Aggregator"}));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Discovery complete: found 3 directories with FIT files, 2 directories with JSON files")));

    // The same export zipped: its own folder comes first, the uploads' after it.
    const QString zip = path(QStringLiteral("export.zip"));
    // The files are packed below an extra garmin folder, so the layout has to be found beneath the
    // archive's top. The tree also lists folders, and only regular files can be read back into
    // entries.
    std::vector<ZipEntry> entries;
    for (const QString &file : test::treeOf(folder))
        if (QFileInfo(folder + "/" + file).isFile())
            entries.push_back({"garmin/" + file, test::readFile(folder + "/" + file)});
    test::writeZip(zip, entries);
    std::vector<double> progress;
    const auto fromZip = discover(zip, [&](double f) { progress.push_back(f); });
    ASSERT_TRUE(fromZip.isSuccess()) << fromZip.error().message.toStdString();
    const QStringList temp = fromZip.value().tempDirectories;
    ASSERT_EQ(temp.size(), 3);
    // The picked archive takes the first extraction folder, so the uploads move up by one: what
    // was part 1 at index 0 is now at index 1. The FIT folders are otherwise the same as for the
    // unpacked export.
    EXPECT_EQ(
        fromZip.value().fitDirectories, (QStringList {temp[1], temp[2] + "/x", temp[2] + "/x/y"}));
    EXPECT_EQ(fromZip.value().jsonDirectories,
        (QStringList {temp[0] + "/garmin/DI_CONNECT/DI-Connect-Wellness",
            temp[0] + "/garmin/DI_CONNECT/DI-Connect-Aggregator"}));
    ASSERT_FALSE(progress.empty());
    // The last step reported is exactly 1.0, so a progress display ends full.
    EXPECT_EQ(progress.back(), 1.0);

    // Clean-up removes every extraction folder of both discoveries.
    GarminArchiveUtils(root()).cleanupTempDirectories(r.tempDirectories + temp);
    EXPECT_EQ(extractionFolders(), QStringList());
}

TEST_F(PathDiscoveryTest, AFolderWithFitFilesAtItsTopIsTheOnlyResult)
{
    const QString folder = path(QStringLiteral("rides"));
    // The extension is in capitals, so this also shows that the case of .FIT does not matter.
    test::writeFile(folder + "/1234567890.FIT", ride());
    test::writeFile(folder + "/deeper/2.fit", ride(2));
    diConnectExport(folder);
    const auto result = discover(folder);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value().fitDirectories, QStringList {folder});
    // The complete export beside the rides is ignored once a FIT file lies at the top: its JSON
    // folders are not listed and its uploads are not unpacked, which is why there is no extraction
    // folder either.
    EXPECT_EQ(result.value().jsonDirectories, QStringList());
    EXPECT_EQ(result.value().tempDirectories, QStringList());
}

TEST_F(PathDiscoveryTest, UnpacksAZipInsideAZipOuterFirst)
{
    const QString inner = path(QStringLiteral("work/inner.zip"));
    test::writeZip(inner, {{QStringLiteral("rides/a.fit"), ride()}});
    const QString outer = path(QStringLiteral("outer.zip"));
    test::writeZip(outer, {{QStringLiteral("inner.zip"), test::readFile(inner)}});
    const auto result = discover(outer);
    ASSERT_TRUE(result.isSuccess()) << result.error().message.toStdString();
    const QStringList temp = result.value().tempDirectories;
    ASSERT_EQ(temp.size(), 2);
    // The inner archive stays in the outer one's folder after it has been unpacked into a folder
    // of its own. The result points into the second folder, since the first holds no FIT file.
    EXPECT_TRUE(QFileInfo::exists(temp[0] + "/inner.zip"));
    EXPECT_EQ(result.value().fitDirectories, QStringList {temp[1] + "/rides"});
}

TEST_F(PathDiscoveryTest, FailuresCarryTheirTextsAndRemoveTheFoldersMadeSoFar)
{
    test::writeFile(path(QStringLiteral("notes.txt")), "x");
    test::writeZip(path(QStringLiteral("nothing.zip")), {{QStringLiteral("readme.txt"), "x"}});
    QDir().mkpath(path(QStringLiteral("empty/sub")));
    // Six archives deep: the fourth is one too many.
    test::writeZip(path(QStringLiteral("n/level6.zip")), {{QStringLiteral("a.fit"), ride()}});
    // Built from the inside out, because each archive is read back to be packed into the next.
    // level1.zip holds level2.zip and so on, down to the FIT file in level6.zip.
    for (int level = 5; level >= 1; --level) {
        const QString inner = path(QStringLiteral("n/level%1.zip").arg(level + 1));
        test::writeZip(path(QStringLiteral("n/level%1.zip").arg(level)),
            {{QStringLiteral("level%1.zip").arg(level + 1), test::readFile(inner)}});
    }
    // A limit broken inside the uploads ends the discovery; a damaged upload does not.
    const QByteArray zeros(1 << 20, '\0');
    const QString uploads = path(QStringLiteral("bomb/DI_CONNECT/DI-Connect-Uploaded-Files"));
    // The entry holds 1 MB of zeros but states a size of 3 GB. The real data could not break the
    // 1024 MB limit, so the refusal rests on the stated size.
    test::writeZip(uploads + "/a.zip",
        {{QStringLiteral("x.fit"), test::rawDeflate(zeros), false, false, 3ull << 30,
            test::crcOf(zeros)}});
    // A sound upload beside the bad one: it must not turn the broken limit into a partial success.
    test::writeZip(uploads + "/b.zip", {{QStringLiteral("y.fit"), ride()}});

    const QString noData = QStringLiteral(
        "No .fit or .json files found in the selected path. Please check your Garmin export data.");
    struct Case
    {
        QString picked;
        QString message;
    } cases[] = {
        {path(QStringLiteral("notes.txt")),
            QStringLiteral("Selected file is not a zip file. Please select a .zip file or a "
                           "directory.")},
        {path(QStringLiteral("missing")), "Invalid path type: " + path("missing")},
        {QStringLiteral("/dev/null"), QStringLiteral("Invalid path type: /dev/null")},
        {path(QStringLiteral("nothing.zip")), noData},
        {path(QStringLiteral("empty")), noData},
        {path(QStringLiteral("n/level1.zip")),
            QStringLiteral("Archives are nested more than 3 deep: ")},
        {path(QStringLiteral("bomb")), QStringLiteral("An entry unpacks to more than 1024 MB: ")},
    };
    // Messages are compared by their beginning, because some go on to name the archive concerned.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picked.toStdString());
        // The log is shared by the cases, so without this the line of an earlier failure would
        // satisfy the check below.
        log.clear();
        const auto result = discover(c.picked);
        ASSERT_TRUE(result.isFailure());
        EXPECT_TRUE(result.error().message.startsWith(c.message))
            << result.error().message.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to discover FIT file paths")));
        // This matters most for the nested archives, where outer levels have already been unpacked
        // when the limit is met.
        EXPECT_EQ(extractionFolders(), QStringList());
    }
    // Levels 1 to 3 are allowed, so the message names level4.zip, the first archive that is
    // refused, and not the one picked.
    EXPECT_TRUE(discover(path(QStringLiteral("n/level1.zip")))
                    .error()
                    .message.endsWith(QLatin1String("/level4.zip")));
    // The path leads to the DI_CONNECT folder itself instead of its parent. The limit ends the
    // discovery from there too, and the message names the archive that broke it.
    EXPECT_TRUE(discover(uploads + "/..").error().message.endsWith(QLatin1String("/a.zip")));

    test::writeFile(uploads + "/a.zip", "damaged");
    const auto damaged = discover(path(QStringLiteral("bomb")));
    // The uploads give nothing, and the walk below meets the damaged archive again.
    ASSERT_TRUE(damaged.isFailure());
    EXPECT_TRUE(damaged.error().message.endsWith(uploads + "/a.zip"))
        << damaged.error().message.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to process uploaded files directory")));
}

TEST_F(PathDiscoveryTest, AWalkSkipsLinksDevicesAndHugeFilesAndEnds)
{
    const QString folder = path(QStringLiteral("picked"));
    QDir().mkpath(folder + "/sub");
    // A name that looks like a FIT file on a device that can be read without end: following the
    // link would report the folder and, on reading, not finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + "/sub/day.fit"));
    // A link back to the picked folder: a walk that followed it would go round until some limit
    // stopped it.
    ASSERT_TRUE(QFile::link(folder, folder + "/sub/loop"));
    // Only the link to a device and a loop: there is nothing to import, and the walk ends.
    const auto nothing = discover(folder);
    ASSERT_TRUE(nothing.isFailure());
    EXPECT_TRUE(nothing.error().message.startsWith(QLatin1String("No .fit or .json files found")));

    // A 200 MB FIT file is found but refused when read, alone.
    const QString huge = folder + "/sub/huge.fit";
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(200LL << 20)); // sparse: no disk is used
    }
    test::writeFile(folder + "/sub/night.fit", ride());
    const auto found = discover(folder);
    ASSERT_TRUE(found.isSuccess()) << found.error().message.toStdString();
    EXPECT_EQ(found.value().fitDirectories, QStringList {folder + "/sub"});
    // The walk and this listing agree: the linked day.fit and the loop are left out, while the
    // huge file stays in, since its size is judged only on reading.
    EXPECT_EQ(ExportFolders::regularFiles(folder + "/sub"),
        (QStringList {folder + "/sub/huge.fit", folder + "/sub/night.fit"}));
    // 200 MB is over the limit of 128 MB for one file, so the read gives an error and no bytes.
    const auto read = createGarminFileImpl(huge)->readAsBytes();
    ASSERT_TRUE(read.isFailure());
    EXPECT_EQ(read.error().message, QStringLiteral("the file is larger than 128 MB"));
    // The sleep parser turns the read error into no result and a log line naming the file, so one
    // such file does not stop its caller.
    EXPECT_EQ(parseSleepDataFromFit(*createGarminFileImpl(huge), log), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to parse sleep FIT file: ") + huge));
    // Opened by its path, the link does not pass through the walk that skips it, so the file
    // reader has to refuse it by itself.
    const auto device = createGarminFileImpl(folder + "/sub/day.fit")->readAsBytes();
    ASSERT_TRUE(device.isFailure());
    EXPECT_EQ(device.error().message, QStringLiteral("not a regular file"));

    // The picked path itself may be a link: the user chose it.
    ASSERT_TRUE(QFile::link(folder + "/sub", path(QStringLiteral("picked-link"))));
    const auto linked = discover(path(QStringLiteral("picked-link")));
    ASSERT_TRUE(linked.isSuccess());
    // The folders are reported by their real path, not by the link's, hence the canonical path on
    // the expected side.
    EXPECT_EQ(linked.value().fitDirectories,
        QStringList {QFileInfo(folder + "/sub").canonicalFilePath()});

    // Folders deeper than the walk goes are not searched.
    QString deep = path(QStringLiteral("deep"));
    for (int level = 0; level < 40; ++level)
        deep += QStringLiteral("/d");
    test::writeFile(deep + "/a.fit", ride());
    // The FIT file lies 40 folders down. Since the walk does not get that far, the result is the
    // same failure as for a folder with nothing in it.
    EXPECT_TRUE(discover(path(QStringLiteral("deep"))).isFailure());
}

TEST_F(PathDiscoveryTest, PolarFindsEveryFolderWithJsonSortedAndFailsOnlyOnPathKinds)
{
    const QString folder = path(QStringLiteral("polar"));
    test::writeFile(folder + "/z.json", "{}");
    test::writeFile(folder + "/b/training-session-1.json", "{}");
    // The extension in capitals must count as JSON too.
    test::writeFile(folder + "/b/a/x.JSON", "{}");
    test::writeFile(folder + "/c/notes.txt", "x");
    QDir().mkpath(folder + "/d");
    ASSERT_TRUE(QFile::link(folder, folder + "/d/loop"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + "/d/zero.json"));
    const auto result = discoverPolar(folder);
    ASSERT_TRUE(result.isSuccess());
    // Unlike a Garmin FIT file at the top, a JSON file at the top does not end the search: the
    // folders below are listed as well. Folder c has only a text file and folder d only links, so
    // neither appears.
    EXPECT_EQ(
        result.value().jsonDirectories, (QStringList {folder, folder + "/b", folder + "/b/a"}));
    EXPECT_EQ(result.value().tempDirectories, QStringList());

    const QString zip = path(QStringLiteral("polar.zip"));
    // The deeper entry is packed first, so the order e before e/b in the result comes from sorting
    // and not from the archive.
    test::writeZip(
        zip, {{QStringLiteral("e/b/one.json"), "{}"}, {QStringLiteral("e/a.json"), "{}"}});
    const auto zipped = discoverPolar(zip);
    ASSERT_TRUE(zipped.isSuccess());
    ASSERT_EQ(zipped.value().tempDirectories.size(), 1);
    const QString temp = zipped.value().tempDirectories[0];
    EXPECT_TRUE(QFileInfo(temp).fileName().startsWith(QLatin1String("polar_extract_")));
    EXPECT_EQ(zipped.value().jsonDirectories, (QStringList {temp + "/e", temp + "/e/b"}));

    const auto empty = discoverPolar(folder + "/c");
    ASSERT_TRUE(empty.isSuccess());
    // Finding nothing is a success with an empty list here, where the Garmin discovery fails with
    // a message.
    EXPECT_EQ(empty.value().jsonDirectories, QStringList());

    for (const auto &[picked, kind] :
        {std::pair {path("missing"), "notFound"}, std::pair {folder + "/z.json", "file"},
            std::pair {QStringLiteral("/dev/null"), "other"}}) {
        const auto failed = discoverPolar(picked);
        ASSERT_TRUE(failed.isFailure());
        // The two-argument arg() fills both places in one pass, so a percent sign in the path
        // cannot be taken for a place to fill.
        EXPECT_EQ(failed.error().message,
            QStringLiteral("Unsupported path type: %1 for %2").arg(QLatin1String(kind), picked));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to discover JSON files")));

    test::writeFile(path(QStringLiteral("bad.zip")), "not a zip");
    // The name ends in .zip, so the path is accepted by its kind and the failure comes from
    // unpacking.
    EXPECT_TRUE(discoverPolar(path(QStringLiteral("bad.zip"))).isFailure());
    GarminArchiveUtils(root()).cleanupTempDirectories({temp});
    // Only the folder of the good zip was cleaned up by hand, so an empty root also shows that the
    // bad zip left nothing behind.
    EXPECT_EQ(extractionFolders(), QStringList());
}

TEST_F(PathDiscoveryTest, PolarMeetsTheHostileArchivesWithTheSameRefusals)
{
    // Names that would land outside the folder, and links, are skipped; the rest is found.
    const QString hostile = path(QStringLiteral("hostile/polar.zip"));
    // The entries marked true are links, and their text is the link's target. The others try to
    // leave the folder by parent steps, an absolute path, a backslash and a drive letter. Only the
    // last entry is ordinary.
    test::writeZip(hostile,
        {{QStringLiteral("../x.json"), "{}"}, {QStringLiteral("a/../../x.json"), "{}"},
            {QStringLiteral("/abs/x.json"), "{}"}, {QStringLiteral("..\\x.json"), "{}"},
            {QStringLiteral("C:x.json"), "{}"}, {QStringLiteral("out"), "../../outside", true},
            {QStringLiteral("passwd"), "/etc/passwd", true},
            {QStringLiteral("e/activity-2024-05-01.json"), "{}"}});
    const auto found = discoverPolar(hostile);
    ASSERT_TRUE(found.isSuccess()) << found.error().message.toStdString();
    ASSERT_EQ(found.value().tempDirectories.size(), 1);
    const QString temp = found.value().tempDirectories[0];
    EXPECT_EQ(found.value().jsonDirectories, QStringList {temp + "/e"});
    // The whole tree is compared, so a skipped entry may not reappear inside the folder under a
    // changed name either.
    EXPECT_EQ(test::treeOf(temp), (QStringList {"e", "e/activity-2024-05-01.json"}));
    EXPECT_EQ(test::treeOf(path(QStringLiteral("hostile"))), QStringList {"polar.zip"});
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.json"))));
    // Has to happen before the refusals below, which expect an empty cache root.
    GarminArchiveUtils(root()).cleanupTempDirectories({temp});

    // Budget breakers and nesting fail with the archive's own message and leave nothing.
    const QByteArray zeros(8 << 20, '\0');
    const QByteArray packed = test::rawDeflate(zeros);
    // 900 MB is below the limit of 1024 MB for one entry, so only the ratio can refuse it: 8 MB of
    // zeros pack to some kilobytes, and the stated size is far more than 1000 times that.
    test::writeZip(path(QStringLiteral("lying-dense.zip")),
        {{QStringLiteral("day.json"), packed, false, false, 900ull << 20, test::crcOf(zeros)}});
    // The stated 2 GB breaks both the size limit and the ratio. The message expected below is that
    // of the size, so the size has to be judged first.
    test::writeZip(path(QStringLiteral("lying-huge.zip")),
        {{QStringLiteral("day.json"), packed, false, false, 2ull << 30, test::crcOf(zeros)}});
    // Twice the limit of 1000000 entries.
    test::writeManyEntryZip(path(QStringLiteral("millions.zip")), 2'000'000);
    test::writeZip(path(QStringLiteral("n/level6.zip")), {{QStringLiteral("a.json"), "{}"}});
    for (int level = 5; level >= 1; --level)
        test::writeZip(path(QStringLiteral("n/level%1.zip").arg(level)),
            {{QStringLiteral("level%1.zip").arg(level + 1),
                test::readFile(path(QStringLiteral("n/level%1.zip").arg(level + 1)))}});
    struct Case
    {
        const char *zip;
        const char *message;
    } cases[] = {
        {"lying-dense.zip", "An entry unpacks to more than 1000 times its packed size"},
        {"lying-huge.zip", "An entry unpacks to more than 1024 MB"},
        {"millions.zip", "The archives hold more than 1000000 entries"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zip);
        const auto refused = discoverPolar(path(QString::fromLatin1(c.zip)));
        ASSERT_TRUE(refused.isFailure());
        EXPECT_TRUE(refused.error().message.startsWith(QLatin1String(c.message)))
            << refused.error().message.toStdString();
        EXPECT_EQ(extractionFolders(), QStringList());
    }
    // Archives inside the picked one stay packed: a Polar export holds none, so nesting never
    // reaches the limit.
    const auto nested = discoverPolar(path(QStringLiteral("n/level1.zip")));
    ASSERT_TRUE(nested.isSuccess());
    EXPECT_EQ(nested.value().jsonDirectories, QStringList());
    ASSERT_EQ(nested.value().tempDirectories.size(), 1);
    EXPECT_EQ(test::treeOf(nested.value().tempDirectories[0]), QStringList {"level2.zip"});
    // A discovery that succeeds without finding any JSON still leaves its extraction folder, so
    // the caller has to clean up after an empty result too.
    GarminArchiveUtils(root()).cleanupTempDirectories(nested.value().tempDirectories);
    EXPECT_EQ(extractionFolders(), QStringList());
}

} // namespace
} // namespace velmora
