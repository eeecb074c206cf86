/*
 * Writes small zip archives with chosen faults into a temporary folder, has them unpacked below a
 * cache folder, and compares the returned folder or error, the log and what lies on disk.
 * Successful cases check the unpacked tree and often the contents; failing ones check the message
 * and that the cache folder holds nothing new. The later tests unpack an outer archive first and
 * then the archives inside it, passing a nesting depth of 2 for that second step. Large contents
 * come from a seeded generator, so the expected bytes are made again instead of being kept.
 */
#include "features/integrations/garmin/history_file_parsing/garmin_archive_utils.h"
#include "history_import/export_builder.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

using test::ZipEntry;

// The same size and seed give the same bytes, so a test can call this once to fill an archive and
// again to compare. Random bytes hardly shrink when deflated, which keeps entries near their
// nominal size.
QByteArray noise(qsizetype n, quint32 seed = 7)
{
    QByteArray bytes(n, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    // Fills whole 32-bit words, so n has to be a multiple of 4 for all bytes to be set: 4096 bytes
    // take 1024 words.
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), n / 4);
    return bytes;
}

// Keeps the extraction root apart from the archives the tests write, so a listing of the root
// shows just what unpacking made.
class ExportArchiveTest : public test::TempDirTest
{
protected:
    QString root() const { return path(QStringLiteral("cache")); }
    // Each call gives an extractor with its own counters and limits, but with the same root and
    // log. Cases that compare bytesWritten() therefore take a new one, while the nested tests keep
    // one extractor for the outer and inner archives.
    GarminArchiveUtils archives(ExtractionLimits limits = {})
    {
        return GarminArchiveUtils(root(), limits, log);
    }
    /// What is left below the extraction root.
    QStringList leftovers() const { return test::treeOf(root()); }
    // Gtest builds a new fixture for each test, so warnings counted in one test cannot come from
    // another.
    test::RecordingLogger log;
};

TEST_F(ExportArchiveTest, UnpacksFilesAndFoldersIntoANewFolderReportingProgress)
{
    const QString zip = path(QStringLiteral("export.zip"));
    // No entry names the folder a/b, so it has to be made on the way to ride.fit. Only a/ is
    // listed as a folder itself.
    test::writeZip(zip,
        {{QStringLiteral("a/"), {}}, {QStringLiteral("a/b/ride.fit"), QByteArray("FIT")},
            {QStringLiteral("empty.json"), {}}, {QStringLiteral("big.bin"), noise(3 << 20)}});
    auto utils = archives();
    std::vector<double> progress;
    const auto result = utils.extractZipToTemp(zip, 1, [&](double f) { progress.push_back(f); });
    ASSERT_TRUE(result.isSuccess()) << result.error().message.toStdString();
    const QString folder = result.value().extractedPath;
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QLatin1String("garmin_extract_")));
    EXPECT_EQ(QFileInfo(folder).path(), root());
    EXPECT_EQ(
        test::treeOf(folder), (QStringList {"a", "a/b", "a/b/ride.fit", "big.bin", "empty.json"}));
    EXPECT_EQ(test::readFile(folder + "/a/b/ride.fit"), QByteArray("FIT"));
    EXPECT_EQ(test::readFile(folder + "/big.bin"), noise(3 << 20));
    // Four entries, the folder a/ included, give a step of 0.25 each. The second 1.0 is a closing
    // report after the last entry, so callers must accept the same value twice.
    EXPECT_EQ(progress, (std::vector<double> {0.25, 0.5, 0.75, 1.0, 1.0}));
    EXPECT_TRUE(log.contains(QStringLiteral("Successfully extracted 4 files to ") + folder));

    // A path that was never created is passed along with the real one and must not keep the real
    // one from being removed.
    utils.cleanupTempDirectories({folder, path(QStringLiteral("never-made"))});
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ExportArchiveTest, FailsOnMissingOrDamagedArchivesLeavingNothing)
{
    // Starts with the signature of a zip entry header but has no valid structure after it, so the
    // file exists and is regular yet cannot be read as an archive.
    test::writeFile(path(QStringLiteral("damaged.zip")), QByteArray("PK\x03\x04 not really"));
    struct Case
    {
        QString zip;
        // Matched as a part of the error: the damaged archive only has to be named, while the
        // other two give the whole reason.
        QString message;
    } cases[] = {
        {path(QStringLiteral("missing.zip")), "Zip file does not exist: " + path("missing.zip")},
        {path(QStringLiteral("damaged.zip")), "damaged.zip"},
        {QStringLiteral("/dev/zero"), QStringLiteral("Zip file is not a regular file: /dev/zero")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zip.toStdString());
        // Drops the lines of the previous case, so the failure line looked for below belongs to
        // this one.
        log.clear();
        const auto result = archives().extractZipToTemp(c.zip);
        ASSERT_TRUE(result.isFailure());
        EXPECT_TRUE(result.error().message.contains(c.message))
            << result.error().message.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to extract zip file: ") + c.zip));
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST_F(ExportArchiveTest, SkipsEntriesThatWouldLandOutsideTheFolderAndLinks)
{
    // The archive gets a folder of its own, so a file written next to it would show up in that
    // folder's listing.
    const QString zip = path(QStringLiteral("hostile/export.zip"));
    // Nine entries: five names that lead out of the folder, two links (the third field set, the
    // data being the target) and two that are kept. The kept a/./b.fit lands as a/b.fit, so the
    // name is tidied before it is used.
    test::writeZip(zip,
        {
            {QStringLiteral("../x.fit"), QByteArray("1")},
            {QStringLiteral("a/../../x.fit"), QByteArray("2")},
            {QStringLiteral("/abs/x.fit"), QByteArray("3")},
            {QStringLiteral("..\\x.fit"), QByteArray("4")},
            {QStringLiteral("C:x.fit"), QByteArray("5")},
            {QStringLiteral("out"), QByteArray("../../outside"), true},
            {QStringLiteral("passwd"), QByteArray("/etc/passwd"), true},
            {QStringLiteral("ok/day.fit"), QByteArray("6")},
            {QStringLiteral("a/./b.fit"), QByteArray("7")},
        });
    const auto result = archives().extractZipToTemp(zip);
    ASSERT_TRUE(result.isSuccess()) << result.error().message.toStdString();
    const QString folder = result.value().extractedPath;
    // Only the two harmless entries were written; nothing appeared beside or above the folder.
    EXPECT_EQ(test::treeOf(folder), (QStringList {"a", "a/b.fit", "ok", "ok/day.fit"}));
    EXPECT_EQ(test::treeOf(path(QStringLiteral("hostile"))), QStringList {"export.zip"});
    // Beside the folder only its owner's lock, which other programs' clean-ups respect.
    EXPECT_EQ(test::treeOf(root()),
        QStringList({QFileInfo(folder).fileName(), QFileInfo(folder).fileName() + "/a",
            QFileInfo(folder).fileName() + "/a/b.fit", QFileInfo(folder).fileName() + "/ok",
            QFileInfo(folder).fileName() + "/ok/day.fit", QFileInfo(folder).fileName() + ".lock"}));
    // The listing of the root already covers one level above the extraction folder, where ../x.fit
    // would land; this looks one level higher still.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.fit"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs/x.fit")));
    // One warning for each skipped entry, 5 names and 2 links. The two kept entries add none, and
    // skipping does not make the extraction fail.
    EXPECT_EQ(log.count(Logger::Level::Warning), 7);

    // Backslashes and drive letters are refused on every platform, also where they are ordinary
    // characters in a file name. The empty name and a/.. are refused too, though the latter
    // resolves to the folder itself, because neither leaves a name to write to.
    for (const char *name : {"../x.fit", "a/../../x.fit", "/abs/x.fit", "..\\x.fit", "C:x.fit",
             "c:/x.fit", "", "a/..", ".."})
        EXPECT_FALSE(ExportArchiveUtils::isSafeEntryName(QString::fromLatin1(name))) << name;
    // Dots matter only when they make up a whole path part: a..b.fit and ..x/y.fit are ordinary
    // names, and a trailing slash marks a folder.
    for (const char *name : {"x.fit", "a/b/x.fit", "a..b.fit", "./x.fit", "dir/", "..x/y.fit"})
        EXPECT_TRUE(ExportArchiveUtils::isSafeEntryName(QString::fromLatin1(name))) << name;
}

TEST_F(ExportArchiveTest, BudgetBreakersFailNamingTheArchiveAndLeaveNothing)
{
    // 8 MB of zeros deflate to roughly 8 KB. That lets a tiny archive claim any unpacked size
    // while its checksum still belongs to the full 8 MB.
    const QByteArray zeros(8 << 20, '\0');
    const QByteArray packedZeros = test::rawDeflate(zeros);
    test::writeZip(path(QStringLiteral("lying-small.zip")),
        {{QStringLiteral("day.fit"), packedZeros, false, false, 100, test::crcOf(zeros)}});
    // 900 MB stays below the 1024 MB limit for one entry, so it is the ratio that stops it: 900 MB
    // from about 8 KB is far beyond 1000 to 1.
    test::writeZip(path(QStringLiteral("lying-dense.zip")),
        {{QStringLiteral("day.fit"), packedZeros, false, false, 900ull << 20, test::crcOf(zeros)}});
    // 2 GB breaks both the size limit and the ratio. The message expected below is the one about
    // size, so the size has to be reported first.
    test::writeZip(path(QStringLiteral("lying-huge.zip")),
        {{QStringLiteral("day.fit"), packedZeros, false, false, 2ull << 30, test::crcOf(zeros)}});
    // Two stored entries of 1 MB each serve two cases: together they exceed a total of 1.5 MB,
    // although the first alone fits, and they are one entry too many for a limit of 1.
    test::writeZip(path(QStringLiteral("two-megabytes.zip")),
        {{QStringLiteral("a.bin"), noise(1 << 20, 1), false, true},
            {QStringLiteral("b.bin"), noise(1 << 20, 2), false, true}});
    test::writeManyEntryZip(path(QStringLiteral("millions.zip")), 2'000'000);

    ExtractionLimits small;
    // The message gives this limit in whole megabytes, so 1572864 bytes appear as "more than 1
    // MB".
    small.maxTotalBytes = 3 << 19; // 1.5 MB
    ExtractionLimits fewEntries;
    fewEntries.maxEntries = 1;
    struct Case
    {
        const char *zip;
        ExtractionLimits limits;
        const char *message;
    } cases[] = {
        // The library stops at the claimed size; the checksum then refuses the entry.
        {"lying-small.zip", {}, "The archive is damaged"},
        {"lying-dense.zip", {}, "An entry unpacks to more than 1000 times its packed size"},
        {"lying-huge.zip", {}, "An entry unpacks to more than 1024 MB"},
        {"two-megabytes.zip", small, "The archives unpack to more than 1 MB"},
        {"two-megabytes.zip", fewEntries, "The archives hold more than 1 entries"},
        {"millions.zip", {}, "The archives hold more than 1000000 entries"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zip);
        auto utils = archives(c.limits);
        const QString zip = path(QString::fromLatin1(c.zip));
        const auto result = utils.extractZipToTemp(zip);
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error().message.startsWith(QLatin1String(c.message)), true)
            << result.error().message.toStdString();
        // The archive's path closes the message, so the caller can tell which of several archives
        // was refused.
        EXPECT_TRUE(result.error().message.endsWith(zip)) << result.error().message.toStdString();
        EXPECT_EQ(leftovers(), QStringList());
        // Also bounds the entries whose data really unpacks to 8 MB: refusing them has to come
        // before more than 2 MB are written.
        EXPECT_LE(utils.bytesWritten(), 2 << 20);
    }
}

TEST_F(ExportArchiveTest, AnArchiveOfManyEntriesUnpacksWholeAndRefusesAtItsFirstBadEntry)
{
    // Enough entries to be unpacked on several threads: every file lands whole, the progress
    // rises to the end, and of two bad entries the earlier one names the refusal.
    constexpr int kEntries = 300;
    // Builds the entries anew for each case and then swaps in the bad ones by position. The
    // replacements are taken by value, so moving them out leaves the case table untouched.
    const auto entries = [](std::vector<std::pair<int, ZipEntry>> replaced) {
        std::vector<ZipEntry> out;
        for (int i = 0; i < kEntries; ++i)
            out.emplace_back(QStringLiteral("d%1/f%2.fit").arg(i % 7).arg(i), noise(4096, i + 1));
        for (auto &[at, entry] : replaced)
            out[size_t(at)] = std::move(entry);
        return out;
    };
    const QByteArray zeros(8 << 20, '\0');
    const QByteArray packedZeros = test::rawDeflate(zeros);
    const ZipEntry damaged(
        QStringLiteral("bad.fit"), packedZeros, false, false, 100, test::crcOf(zeros));
    const ZipEntry dense(
        QStringLiteral("dense.fit"), packedZeros, false, false, 900ull << 20, test::crcOf(zeros));
    ExtractionLimits small;
    // 614400 bytes hold exactly 150 files of 4096 bytes, so the budget runs out halfway through
    // the 300 entries.
    small.maxTotalBytes = 600 << 10;
    // The two cases with neighbouring bad entries at 41 and 42 differ only in their order. The
    // expected message changes with it, so the position decides, not the kind of fault or which
    // thread finishes first.
    struct Case
    {
        const char *zip;
        std::vector<std::pair<int, ZipEntry>> replaced;
        ExtractionLimits limits;
        const char *message; // empty: unpacked
    } cases[] = {
        {"whole.zip", {}, {}, ""},
        {"damaged-late.zip", {{250, damaged}}, {}, "The archive is damaged"},
        {"dense-then-damaged.zip", {{41, dense}, {42, damaged}}, {},
            "An entry unpacks to more than 1000 times its packed size"},
        {"damaged-then-dense.zip", {{41, damaged}, {42, dense}}, {}, "The archive is damaged"},
        {"over-budget.zip", {}, small, "The archives unpack to more than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zip);
        const QString zip = path(QString::fromLatin1(c.zip));
        test::writeZip(zip, entries(c.replaced));
        auto utils = archives(c.limits);
        std::vector<double> progress;
        const auto result
            = utils.extractZipToTemp(zip, 1, [&](double f) { progress.push_back(f); });
        // Checked before the outcome, so it also holds for refused archives; an empty list counts
        // as sorted.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        if (*c.message) {
            ASSERT_TRUE(result.isFailure());
            EXPECT_TRUE(result.error().message.startsWith(QLatin1String(c.message)))
                << result.error().message.toStdString();
            EXPECT_EQ(leftovers(), QStringList());
            continue;
        }
        ASSERT_TRUE(result.isSuccess()) << result.error().message.toStdString();
        const QString folder = result.value().extractedPath;
        for (int i = 0; i < kEntries; ++i)
            ASSERT_EQ(test::readFile(folder + QStringLiteral("/d%1/f%2.fit").arg(i % 7).arg(i)),
                noise(4096, i + 1))
                << i;
        // One report per entry and the closing one, 301 in all.
        EXPECT_EQ(progress.size(), size_t(kEntries) + 1);
        EXPECT_EQ(progress.back(), 1.0);
        EXPECT_EQ(utils.entriesSeen(), kEntries);
        EXPECT_EQ(utils.bytesWritten(), int64_t(kEntries) * 4096);
        // The cases after this one expect an empty root, so the folder and its lock file have to
        // be gone before they run.
        utils.cleanupTempDirectories({folder});
    }
}

TEST_F(ExportArchiveTest, NestingBeyondTheLimitIsRefusedBeforeAnythingIsWritten)
{
    test::writeZip(path(QStringLiteral("a.zip")), {{QStringLiteral("x.fit"), QByteArray("1")}});
    auto utils = archives();
    // The second argument is the depth of this archive, given by the caller: 1 for an outermost
    // archive, 2 for one found inside it. The archive itself is sound, so depth 4 is the sole
    // reason for the refusal.
    const auto result = utils.extractZipToTemp(path(QStringLiteral("a.zip")), 4);
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().message,
        QStringLiteral("Archives are nested more than 3 deep: ") + path(QStringLiteral("a.zip")));
    EXPECT_TRUE(result.error().is(FailureKind::range));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ExportArchiveTest, ExtractsEveryArchiveOfAFolderInNameOrder)
{
    const QString folder = path(QStringLiteral("uploads"));
    // b.zip is written before a.ZIP, so the expected order cannot come from the order of creation.
    // The capital suffix has to be recognised as well.
    test::writeZip(folder + "/b.zip", {{QStringLiteral("b.fit"), QByteArray("b")}});
    test::writeZip(folder + "/a.ZIP", {{QStringLiteral("a.fit"), QByteArray("a")}});
    test::writeFile(folder + "/notes.txt", "x");
    QDir().mkpath(folder + "/c.zip"); // a folder, not an archive
    auto utils = archives();
    const auto result = utils.extractAllZipsInDirectory(folder);
    ASSERT_TRUE(result.isSuccess()) << result.error().message.toStdString();
    ASSERT_EQ(result.value().size(), 2u);
    EXPECT_EQ(result.value()[0].first, QStringLiteral("a.ZIP"));
    EXPECT_EQ(result.value()[1].first, QStringLiteral("b.zip"));
    EXPECT_TRUE(QFileInfo::exists(result.value()[0].second.extractedPath + "/a.fit"));

    const auto missing = utils.extractAllZipsInDirectory(path(QStringLiteral("nowhere")));
    ASSERT_TRUE(missing.isFailure());
    EXPECT_EQ(missing.error().message,
        QStringLiteral("Directory does not exist: ") + path(QStringLiteral("nowhere")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Failed to extract zips in directory: ") + path(QStringLiteral("nowhere"))));
}

TEST_F(ExportArchiveTest, AnUncompressedArchiveInsideUnpacksFromWhereItLiesAsIfCopiedOut)
{
    // The inner archives, each over the size read in place when stored.
    const QString made = path(QStringLiteral("made"));
    test::writeZip(made + "/inner.zip",
        {{QStringLiteral("rides/"), {}}, {QStringLiteral("rides/ride.fit"), QByteArray("FIT")},
            {QStringLiteral("big.bin"), noise(3 << 19, 3), false, true}});
    test::writeZip(made + "/small.zip", {{QStringLiteral("day.fit"), QByteArray("DAY")}});
    const QByteArray inner = test::readFile(made + "/inner.zip");
    const QByteArray small = test::readFile(made + "/small.zip");
    // Guards the premise of the in-place case: big.bin alone brings 1572864 bytes. If the inner
    // archive became smaller, this stops the test instead of letting it examine the wrong path.
    ASSERT_GE(inner.size(), 1 << 20);
    const QString zip = path(QStringLiteral("export.zip"));
    // The same inner archive goes in twice, stored and deflated, so the two differ only in how the
    // outer archive holds them. The small one is stored too, which leaves its size as the reason
    // for copying it.
    test::writeZip(zip,
        {{QStringLiteral("DI/uploads.zip"), inner, false, true},
            {QStringLiteral("DI/packed.zip"), inner},
            {QStringLiteral("DI/small.zip"), small, false, true},
            {QStringLiteral("notes.txt"), QByteArray("x")}});
    auto utils = archives();
    const auto outer = utils.extractZipToTemp(zip);
    ASSERT_TRUE(outer.isSuccess()) << outer.error().message.toStdString();
    const QString folder = outer.value().extractedPath;
    EXPECT_EQ(test::treeOf(folder),
        (QStringList {"DI", "DI/packed.zip", "DI/small.zip", "DI/uploads.zip", "notes.txt"}));
    // Counted as if written out.
    EXPECT_EQ(utils.bytesWritten(), 2 * inner.size() + small.size() + 1);
    struct Case
    {
        const char *name;
        // Whether the outer extraction leaves an empty file under this name, to be unpacked later
        // from the bytes in the outer archive.
        bool inPlace;
        QStringList tree;
    };
    const Case cases[] = {
        {"DI/uploads.zip", true, {"big.bin", "rides", "rides/ride.fit"}},
        {"DI/packed.zip", false, {"big.bin", "rides", "rides/ride.fit"}}, // compressed: copied
        {"DI/small.zip", false, {"day.fit"}}, // too small to bother
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString standIn = folder + "/" + c.name;
        // A missing file also has size 0, but the tree compared above has already shown that all
        // three exist.
        EXPECT_EQ(QFileInfo(standIn).size() == 0, c.inPlace);
        const auto unpacked = utils.extractZipToTemp(standIn, 2);
        ASSERT_TRUE(unpacked.isSuccess()) << unpacked.error().message.toStdString();
        EXPECT_EQ(test::treeOf(unpacked.value().extractedPath), c.tree);
        if (c.tree.contains("big.bin")) {
            EXPECT_EQ(
                test::readFile(unpacked.value().extractedPath + "/big.bin"), noise(3 << 19, 3));
            EXPECT_EQ(test::readFile(unpacked.value().extractedPath + "/rides/ride.fit"), "FIT");
        }
    }
    // Found among the folder's archives like any other.
    const auto all = utils.extractAllZipsInDirectory(folder + "/DI", 2);
    ASSERT_TRUE(all.isSuccess()) << all.error().message.toStdString();
    ASSERT_EQ(all.value().size(), 3u);
    EXPECT_EQ(all.value()[2].first, QStringLiteral("uploads.zip"));
    EXPECT_TRUE(QFileInfo::exists(all.value()[2].second.extractedPath + "/rides/ride.fit"));
}

TEST_F(ExportArchiveTest, ADamagedArchiveReadInPlaceGivesItsErrorAndLeavesNothingOfIt)
{
    const QString made = path(QStringLiteral("made"));
    test::writeZip(made + "/inner.zip",
        {{QStringLiteral("ride.fit"), QByteArray("FIT")},
            {QStringLiteral("big.bin"), noise(3 << 19, 4), false, true}});
    const QByteArray inner = test::readFile(made + "/inner.zip");
    QByteArray flipped = inner;
    // The few bytes of ride.fit come first and big.bin fills nearly all the rest, so the middle
    // falls in its stored data. XOR with a nonzero value always changes the byte; the directory
    // stays intact, so the archive opens and fails on the checksum.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5a); // inside big.bin
    // A zip reader starts from the end record in the last bytes of the file, so without it the
    // archive cannot even be opened.
    const QByteArray cut = inner.left(inner.size() - 200); // no end record
    const QString zip = path(QStringLiteral("export.zip"));
    test::writeZip(zip,
        {{QStringLiteral("flipped.zip"), flipped, false, true},
            {QStringLiteral("cut.zip"), cut, false, true}});
    auto utils = archives();
    const auto outer = utils.extractZipToTemp(zip);
    ASSERT_TRUE(outer.isSuccess()) << outer.error().message.toStdString();
    const QString folder = outer.value().extractedPath;
    // The outer folder with its empty files stays in place, so a failed inner extraction has to
    // restore exactly this listing, not an empty one.
    const QStringList before = leftovers();
    struct Case
    {
        const char *name;
        const char *message;
    };
    const Case cases[] = {
        {"flipped.zip", "The archive is damaged"},
        {"cut.zip", "The archive cannot be opened"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString standIn = folder + "/" + c.name;
        // Makes sure the archive is really read in place; a copied one would test the ordinary
        // path instead.
        ASSERT_EQ(QFileInfo(standIn).size(), 0);
        const auto result = utils.extractZipToTemp(standIn, 2);
        ASSERT_TRUE(result.isFailure());
        EXPECT_TRUE(result.error().message.startsWith(QLatin1String(c.message)))
            << result.error().message.toStdString();
        // The error names the inner archive's path in the folder, not export.zip, where its bytes
        // are read from.
        EXPECT_TRUE(result.error().message.endsWith(standIn))
            << result.error().message.toStdString();
        EXPECT_EQ(leftovers(), before);
    }
}

} // namespace
} // namespace velmora
