// The program as a user installs it: this build's install into a staging folder (DESTDIR) under
// /usr/local, the prefix copied elsewhere, and the copy started with a fresh home while the
// source tree, the build folder and DuckDB's unpacked folder are out of its reach (an empty
// folder mounted over each in a mount namespace of the started program alone).
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

// The one-hour run's records, and those with a heart rate.
constexpr int kRunRecords = 3601; // one a second for the hour, and its end
constexpr int kRunHeartRates = 3601;

const char *const kInstalledFiles[] = {"bin/velmora", "lib/velmora/libvelmora_app.so",
    "lib/velmora/libduckdb.so", "lib/velmora/velmora-script-worker",
    "share/applications/velmora.desktop", "share/icons/hicolor/scalable/apps/velmora.svg"};

// The folders an installed copy must not need, by the paths the build names and their real
// paths, the deepest first (each is mounted over before the one holding it).
QStringList buildTrees()
{
    QStringList trees;
    for (const char *named : {VELMORA_SOURCE_DIR, VELMORA_BUILD_DIR, VELMORA_DUCKDB_DIR})
        for (const QString &tree : {QDir::cleanPath(QString::fromUtf8(named)),
                 QFileInfo(QString::fromUtf8(named)).canonicalFilePath()})
            if (!tree.isEmpty() && !trees.contains(tree))
                trees << tree;
    std::sort(trees.begin(), trees.end(),
        [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return trees;
}

// What the started program's child runs before exec: its own mount namespace (and, without
// root, a user namespace that maps the caller to root in it) with an empty folder over each
// tree. Only system calls on what was prepared before the fork.
struct TreeHider
{
    std::vector<std::string> trees;
    bool asRoot = ::geteuid() == 0;
    std::string uidMap = "0 " + std::to_string(::geteuid()) + " 1";
    std::string gidMap = "0 " + std::to_string(::getegid()) + " 1";

    static bool writeFile(const char *file, const std::string &text)
    {
        const int fd = ::open(file, O_WRONLY);
        if (fd < 0)
            return false;
        const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
        ::close(fd);
        return ok;
    }

    bool enter() const
    {
        if (asRoot ? ::unshare(CLONE_NEWNS) != 0 : ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        if (!asRoot
            && (!writeFile("/proc/self/setgroups", "deny")
                || !writeFile("/proc/self/uid_map", uidMap)
                || !writeFile("/proc/self/gid_map", gidMap)))
            return false;
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return false;
        for (const std::string &tree : trees)
            if (::mount("tmpfs", tree.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
                return false;
        return true;
    }

    // Whether this machine lets a process hide them: tried in a child that only tries.
    bool possible() const
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(enter() ? 0 : 1);
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
            && WEXITSTATUS(status) == 0;
    }
};

class InstalledProgram : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        for (const QString &tree : buildTrees()) {
            hider.trees.push_back(tree.toStdString());
            ASSERT_FALSE(path().startsWith(tree + QLatin1Char('/')))
                << "the test's folder lies in " << tree.toStdString() << ": set TMPDIR elsewhere";
        }
        hidden = hider.possible();
        std::printf("build and source trees %s: %s\n",
            hidden ? "hidden from the installed copy" : "cannot be hidden on this machine",
            qPrintable(buildTrees().join(QStringLiteral(", "))));
    }

    // Runs a command to its end; its output, or a failure with it.
    QString run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, arguments);
        const bool ended = p.waitForFinished(300000);
        const QString out = QString::fromLocal8Bit(p.readAll());
        EXPECT_TRUE(ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            << program.toStdString() << " " << arguments.join(' ').toStdString() << ":\n"
            << out.toStdString();
        return out;
    }

    // The installed copy's program started as a user starts it: offscreen, with a fresh home
    // and nothing of the build in its environment, the trees hidden where the machine allows.
    void startInstalled(
        QProcess &p, const QString &program, const QStringList &arguments, const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LD_LIBRARY_PATH", "VELMORA_SCRIPT_WORKER",
                 "VELMORA_EXIT_AFTER_STARTUP_MS", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (hidden) {
            const TreeHider *h = &hider;
            p.setChildProcessModifier([h] {
                if (!h->enter()) {
                    static const char why[] = "cannot hide the build trees\n";
                    (void)!::write(2, why, sizeof why - 1);
                    ::_exit(125);
                }
            });
        }
        p.start(program, arguments);
    }

    TreeHider hider;
    bool hidden = false;
};

TEST_F(InstalledProgram, a_moved_copy_of_the_install_starts_and_imports_without_the_build)
{
    // Installed as `make install DESTDIR=…` does, then moved: the program must find its own
    // files from where it is.
    const QString stage = path("stage");
    QProcessEnvironment installEnv = QProcessEnvironment::systemEnvironment();
    installEnv.insert("DESTDIR", stage);
    std::printf("%s",
        qPrintable(run(QStringLiteral(VELMORA_CMAKE),
            {"--install", VELMORA_BUILD_DIR, "--prefix", "/usr/local"}, installEnv)));
    const QString copy = path("elsewhere/velmora");
    ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
    run(QStringLiteral("cp"), {"-a", stage + "/usr/local", copy});
    ASSERT_FALSE(HasFailure());
    for (const char *file : kInstalledFiles)
        EXPECT_TRUE(QFileInfo::exists(copy + "/" + file)) << file << " is not installed";
    EXPECT_TRUE(QFileInfo(copy + "/bin/velmora").isExecutable());
    EXPECT_TRUE(QFileInfo(copy + "/lib/velmora/velmora-script-worker").isExecutable());
    QFile desktop(copy + "/share/applications/velmora.desktop");
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QByteArray entry = desktop.readAll();
    EXPECT_TRUE(entry.contains("\nExec=velmora ") && entry.contains("\nIcon=velmora\n"))
        << entry.data();

    // No installed file names a build folder, and every run path is the file's own place.
    const QRegularExpression runPath(
        QStringLiteral(R"(\((RUNPATH|RPATH)\)\s+Library r\w*path: \[([^\]]*)\])"));
    QDirIterator files(copy, QDir::Files, QDirIterator::Subdirectories);
    int elfFiles = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = f.readAll();
        for (const QString &tree : buildTrees())
            EXPECT_FALSE(bytes.contains((tree + QLatin1Char('/')).toUtf8()))
                << file.toStdString() << " names " << tree.toStdString();
        if (!bytes.startsWith("\x7f"
                              "ELF"))
            continue;
        ++elfFiles;
        const QString dynamic = run(QStringLiteral("readelf"), {"-d", file});
        for (auto m = runPath.globalMatch(dynamic); m.hasNext();) {
            const QString paths = m.next().captured(2);
            for (const QString &entry : paths.split(QLatin1Char(':'), Qt::SkipEmptyParts))
                EXPECT_TRUE(entry.startsWith(QLatin1String("$ORIGIN")))
                    << file.toStdString() << " runs with " << entry.toStdString();
        }
    }
    EXPECT_EQ(elfFiles, 4);
    const QString linked = run(QStringLiteral("ldd"), {copy + "/bin/velmora"});
    EXPECT_TRUE(linked.contains(
        QStringLiteral("libvelmora_app.so => %1/bin/../lib/velmora/libvelmora_app.so").arg(copy)))
        << linked.toStdString();

    // The program itself: up with its sample store made (DuckDB's library found), then quit
    // as a logout quits it.
    {
        const QString home = path("home");
        QProcess program;
        startInstalled(program, copy + "/bin/velmora", {}, home);
        ASSERT_TRUE(program.waitForStarted());
        const auto storeMade = [&] {
            QDirIterator it(
                home, {QStringLiteral("*.duckdb")}, QDir::Files, QDirIterator::Subdirectories);
            return it.hasNext();
        };
        EXPECT_TRUE(test::waitUntil(
            [&] { return storeMade() || program.state() == QProcess::NotRunning; }, 120000));
        EXPECT_TRUE(storeMade()) << "the installed program made no sample store";
        ::kill(pid_t(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    // Its start-up again beside it, now importing the one-hour run: the samples come back from
    // the store, and a script runs in the installed worker.
    QProcess unpack;
    unpack.setStandardOutputFile(path("run_1h.fit"));
    unpack.start(QStringLiteral("gzip"), {"-dc", VELMORA_TEST_FIXTURES "/run_1h.fit.gz"});
    ASSERT_TRUE(unpack.waitForFinished(60000) && unpack.exitCode() == 0);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_IMPORT_PROBE), copy + "/bin/import-probe"));
    QProcess probe;
    startInstalled(probe, copy + "/bin/import-probe", {path("run_1h.fit")}, path("home2"));
    ASSERT_TRUE(probe.waitForFinished(300000));
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    std::printf("%s", qPrintable(out));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_TRUE(out.contains(QLatin1String("imported 1\n"))) << out.toStdString();
    const QRegularExpressionMatch samples
        = QRegularExpression(QStringLiteral(R"(samples (\d+) (\d+))")).match(out);
    ASSERT_TRUE(samples.hasMatch()) << out.toStdString();
    EXPECT_EQ(samples.captured(1).toInt(), kRunRecords);
    EXPECT_EQ(samples.captured(2).toInt(), kRunHeartRates);
    EXPECT_TRUE(out.contains(
        QStringLiteral("worker %1/bin/../lib/velmora/velmora-script-worker\n").arg(copy)))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("script 42\n"))) << out.toStdString();
}

} // namespace
} // namespace velmora
