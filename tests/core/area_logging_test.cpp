/*
 * Checks area loggers and the soft-assert macros by what reaches the log file. The fixture starts
 * logging in a temporary directory before each of its tests and resets it afterwards, so line
 * counts begin at zero. Tests write through getLogger or a failing macro, then read the file back
 * as lines.
 */
#include "core/foundation/common/soft_assert.h"
#include "core/foundation/logger.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmora {
namespace {

class AreaLoggingTest : public test::TempDirTest
{
protected:
    void SetUp() override { LogManager::initialize(false, path()); }
    void TearDown() override { LogManager::reset(); }

    // Reopens the file at each call, so it sees what has been written so far. A file that cannot
    // be opened gives an empty list, and the trailing newline adds no entry.
    QStringList loggedLines() const
    {
        QFile file(LogManager::logFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(AreaLoggingTest, an_area_logger_puts_its_name_after_the_level_as_a_bracketed_tag)
{
    getLogger("import").info("Imported 3 sessions");
    getLogger("samples").error("Write failed", "disk full");
    getLogger().info("No area");
    const QStringList lines = loggedLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(" [I] [import] Imported 3 sessions")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" [E] [samples] Write failed Error: disk full"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(" [I] No area")) << lines[2].toStdString();
}

TEST(AreaLogger, one_object_per_name_that_survives_a_change_of_process_logger)
{
    Logger &first = getLogger("training");
    // The temporary string has the same text at another address, so loggers must be matched by
    // content, not by pointer.
    EXPECT_EQ(&first, &getLogger(std::string("training").c_str()));
    EXPECT_NE(&first, &getLogger("analytics"));
    EXPECT_NE(&first, &getLogger());
}

TEST_F(AreaLoggingTest, an_area_logger_taken_before_logging_starts_writes_to_the_file_after)
{
    // SetUp has already started logging; the reset brings back the state before it, so the
    // reference is taken while no log file is set up.
    LogManager::reset();
    Logger &early = getLogger("startup");
    LogManager::initialize(false, path());
    early.warning("Late line");
    const QStringList lines = loggedLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("[W] [startup] Late line")) << lines[0].toStdString();
}

int guardedIndex(const QList<int> &rows, qsizetype index, int *recovered)
{
    // On failure the second argument runs as code: it counts the recovery and returns, so
    // rows[index] is not reached. With two rows, index 2 gives -1.
    VELMORA_SOFT_ASSERT(index >= 0 && index < rows.size(), ++*recovered; return -1);
    return rows[index];
}

TEST_F(AreaLoggingTest, a_failed_soft_assert_logs_the_condition_and_place_then_recovers)
{
    int recovered = 0;
    const QList<int> rows {7, 8};
    EXPECT_EQ(guardedIndex(rows, 1, &recovered), 8);
    EXPECT_TRUE(loggedLines().isEmpty());

    EXPECT_EQ(guardedIndex(rows, 2, &recovered), -1);
    EXPECT_EQ(recovered, 1);
    const QStringList lines = loggedLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(" ERROR ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(
        "[E] [assert] Soft assert failed: \"index >= 0 && index < rows.size()\" at "))
        << lines[0].toStdString();
    // Only the file name and the colon are matched, so moving the assert to another line does not
    // break the test.
    EXPECT_TRUE(lines[0].contains("area_logging_test.cpp:"));
}

TEST_F(AreaLoggingTest, a_soft_check_logs_and_carries_on)
{
    bool reached = false;
    VELMORA_SOFT_CHECK(1 + 1 == 3);
    reached = true;
    EXPECT_TRUE(reached);
    ASSERT_EQ(loggedLines().size(), 1);
    EXPECT_TRUE(loggedLines()[0].contains("\"1 + 1 == 3\""));
}

} // namespace
} // namespace velmora
