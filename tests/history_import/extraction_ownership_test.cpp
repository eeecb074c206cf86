// The leftover clean-up of export extractions removes only the folders no running import owns:
// one of another running program (its lock held), stays; one of a program that ended (its lock
// stale) and one without a lock go; this process's own live folders stay too.
#include "features/integrations/history_import/export_archive.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <gtest/gtest.h>

namespace velmora {
namespace {

class ExtractionOwnership : public test::TempDirTest
{
protected:
    QString folder(const QString &name)
    {
        const QString path = QDir(root()).filePath(name);
        EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
        QFile f(path + QStringLiteral("/inner/a.json"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
        return path;
    }
    QString root() { return path(QStringLiteral("extract")); }
};

TEST_F(ExtractionOwnership, only_folders_no_running_import_owns_are_removed)
{
    const QString live = folder(QStringLiteral("garmin_extract_live"));
    const QString dead = folder(QStringLiteral("garmin_extract_dead"));
    const QString plain = folder(QStringLiteral("garmin_extract_plain"));
    const QString other = folder(QStringLiteral("polar_extract_other"));

    // Another running import holds its lock.
    QLockFile held(live + QStringLiteral(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    // A program that ended left its lock behind: the process named in it is gone.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 gonePid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    {
        QFile stale(dead + QStringLiteral(".lock"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray::number(gonePid) + "\nvelmora\n"
            + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    // This process's own import, still running: a folder it unpacked.
    const QString zip = path(QStringLiteral("export.zip"));
    {
        QuaZip archive(zip);
        ASSERT_TRUE(archive.open(QuaZip::mdCreate));
        QuaZipFile entry(&archive);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("a.json"))));
        entry.write("{}");
        entry.close();
        archive.close();
    }
    ExportArchiveUtils archives(QStringLiteral("garmin_extract_"), root());
    auto mine = archives.extractZipToTemp(zip);
    ASSERT_TRUE(mine.isSuccess()) << mine.error().message.toStdString();

    test::RecordingLogger log;
    EXPECT_EQ(ExportArchiveUtils::removeUnownedExtractions(
                  root(), QStringLiteral("garmin_extract_"), log),
        2);
    EXPECT_TRUE(QDir(live).exists());
    EXPECT_TRUE(QDir(mine.value().extractedPath).exists());
    EXPECT_FALSE(QDir(dead).exists());
    EXPECT_FALSE(QDir(plain).exists());
    EXPECT_TRUE(QDir(other).exists()) << "another prefix is another import's";
    EXPECT_FALSE(QFile::exists(dead + QStringLiteral(".lock")));

    // Once the owners are done, the next clean-up takes what is left.
    archives.cleanupTempDirectory(mine.value().extractedPath);
    EXPECT_FALSE(QFile::exists(mine.value().extractedPath + QStringLiteral(".lock")));
    held.unlock();
    EXPECT_EQ(ExportArchiveUtils::removeUnownedExtractions(
                  root(), QStringLiteral("garmin_extract_"), log),
        1);
    EXPECT_FALSE(QDir(live).exists());
}

} // namespace
} // namespace velmora
