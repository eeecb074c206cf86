// The log at the program's end: a warning repeated just before the quit is counted in the day's
// file while Qt still runs. Left to the logger's destructor, the count was formatted during the
// process's static destruction, after Qt's time zones were gone, and the program crashed at exit.
#include "core/foundation/logger.h"
#include "support/app_composition_fixture.h"

#include <QCoreApplication>
#include <QFile>

namespace velmora::test {
namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

class QuitLogComposition : public AppCompositionTest, public ::testing::WithParamInterface<Quit>
{
};

TEST_P(QuitLogComposition, a_repeat_pending_at_the_quit_is_written_before_the_loop_ends)
{
    ASSERT_NE(startApp(), nullptr);
    const QString logFile = LogManager::logFilePath();
    ASSERT_FALSE(logFile.isEmpty());
    // As a script metric that timed out twice: the second warning is only counted.
    const QString warning = QStringLiteral("Script metric loop_metric timed out");
    getLogger("scripts").warning(warning);
    getLogger("scripts").warning(warning);
    ASSERT_FALSE(readAll(logFile).contains(QStringLiteral("repeated")));

    // Read when the program's loop ends, after the program's own handlers of that moment.
    QString atQuit;
    const auto read = QObject::connect(
        qApp, &QCoreApplication::aboutToQuit, qApp, [&] { atQuit = readAll(logFile); });
    quitApp(GetParam());
    QObject::disconnect(read);

    EXPECT_TRUE(
        atQuit.contains(QStringLiteral("[scripts] %1 (repeated 1 more times since ").arg(warning)))
        << atQuit.toStdString();
    // Written once: the end adds no second count.
    EXPECT_EQ(readAll(logFile).count(QStringLiteral("(repeated ")), 1);
}

INSTANTIATE_TEST_SUITE_P(EachQuit, QuitLogComposition,
    ::testing::Values(Quit::controlQ, Quit::terminationSignal),
    [](const ::testing::TestParamInfo<Quit> &info) {
        return info.param == Quit::controlQ ? std::string("control_q") : std::string("sigterm");
    });

} // namespace
} // namespace velmora::test
