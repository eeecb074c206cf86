/*
 * Runs each case in a child process and takes the child's exit code as the verdict. One case
 * checks that DuckDB's shared library is absent from the process until a store's initialize() and
 * is mapped afterwards; the other points the loader at a missing file and checks the error and the
 * untouched store directory. A failed check goes through failChild, which exits with 1, and a
 * child that reaches its end exits with 0. Plain ifs are used there because a failed EXPECT inside
 * the child would not change its exit code.
 */
#include "stores/samples/duckdb/duckdb_library.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <duckdb.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace velmora {
namespace {

// Searches the process's own memory map for a path containing the library's name. This relies on
// Linux's /proc: if the file cannot be opened, the loop reads nothing and the answer is false.
bool duckdbMapped()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libduckdb") != std::string::npos)
            return true;
    return false;
}

// Exits at once, without destructors or exit handlers, so the status is 1 whatever the store was
// doing. That misses ExitedWithCode(0) and fails the test in the parent.
[[noreturn]] void failChild(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
}

// Each case runs in a process of its own started for it, so that nothing has loaded the library
// before the case does.
class DuckdbLibraryTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        // Must be set before EXPECT_EXIT runs: this style starts the test binary anew instead of
        // only forking it.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        test::TempDirTest::SetUp();
    }
};

TEST_F(DuckdbLibraryTest, is_loaded_when_the_first_store_opens_not_when_the_program_starts)
{
    EXPECT_EXIT(
        {
            if (duckdbMapped())
                failChild("loaded before any store opened");
            DuckDBService store(path());
            if (store.initialize().isFailure())
                failChild("the store did not open");
            if (!duckdbMapped())
                failChild("open without the library mapped");
            auto one = store.executeWithConnection(
                [](DuckDBConnection &c) { return c.query(QStringLiteral("SELECT 40 + 2")); });
            if (one.isFailure() || one.value().rows.at(0).at(0).toInt() != 42)
                failChild("a query through the loaded library failed");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DuckdbLibraryTest, without_its_library_a_store_fails_to_open_and_keeps_its_files)
{
    // The library path has to be set before the store's first use of DuckDB. The planted file is
    // no database, so an open that got as far as reading it would not give the expected library
    // error.
    EXPECT_EXIT(
        {
            useDuckdbLibraryFile(path("nowhere/libduckdb.so"));
            DuckDBService store(path());
            const QString file = store.getDatabasePath().value();
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile kept(file);
            if (!kept.open(QIODevice::WriteOnly) || kept.write("someone's samples") < 0)
                failChild("cannot write the store file");
            kept.close();
            VoidResult opened = store.initialize();
            if (opened.isSuccess() || opened.error().kind != FailureKind::unavailable
                || !opened.error().message.startsWith(
                    QStringLiteral("Cannot load DuckDB's library"))
                || !opened.error().message.contains(QStringLiteral("nowhere/libduckdb.so")))
                failChild("the open did not fail for the library");
            if (store.isInitialized())
                failChild("initialised without the library");
            QFile read(file);
            if (!read.open(QIODevice::ReadOnly) || read.readAll() != "someone's samples")
                failChild("the store file changed");
            if (QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).size() != 1)
                failChild("files were made beside the store");
            // Other callers open files of their own; the reason comes back as DuckDB's would.
            duckdb_database db = nullptr;
            char *why = nullptr;
            if (duckdb_open_ext("x.duckdb", &db, nullptr, &why) != DuckDBError || !why
                || std::string(why).find("could not be loaded") == std::string::npos || db)
                failChild("open_ext without the library");
            duckdb_free(why);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace velmora
