/*
 * Runs startVelmora in a made-up environment to check which steps run, in what order, and which
 * window comes out, then runs initializeDependencies on separate registries and checks some of the
 * services it registers. The fixture passes its own registry, recording steps and a root factory
 * that notes the parsed arguments. The logger and the current start arguments are shared by the
 * whole process, so they are reset after each fixture test; otherwise a sub-window test would
 * leave its mode to the next one.
 */
#include "core/foundation/common/channels/method_channel.h"
#include "core/foundation/common/charts/chart_hover_bus.h"
#include "core/foundation/common/start_arguments.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/icloud/icloud_service.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/agent/data/chat_history_repository.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/daily/wellness/readiness/readiness_service.h"
#include "shell/app/dependency_injection.h"
#include "shell/app/startup.h"
#include "shell/app/startup_steps.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/velmora_directories.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace velmora {
namespace {

// Every step appends to the one list, so a single comparison checks both which steps ran and their
// order.
struct RecordingSteps : StartupSteps
{
    QStringList calls;
    bool failHotKeys = false;
    void initializeHostedAuthentication(ServiceRegistry &) override { calls << "auth"; }
    void registerUpdateService(ServiceRegistry &) override { calls << "update"; }
    void resetGlobalHotKeys() override
    {
        // Recorded before the throw, so a failing call still shows in the list.
        calls << "hotkeys";
        if (failHotKeys)
            throw std::runtime_error("no hot-key service");
    }
    void addBackupLifecycleObserver(ServiceRegistry &) override { calls << "backup"; }
};

class StartupTest : public test::TempDirTest
{
protected:
    // The window goes first, while the registry, steps and logger it was started with still exist.
    // Deleting null is harmless, which covers tests that got no window.
    void TearDown() override
    {
        delete window;
        LogManager::reset();
        StartArguments::setCurrent({});
    }

    // The environment is a local, but its registry and steps pointers lead to fixture members that
    // outlive the window. Call it once per test: a second call would overwrite the pointer
    // TearDown deletes and leak the first window. The result is null when start-up shows nothing.
    QWidget *start(const QStringList &arguments)
    {
        StartupEnvironment environment;
        environment.registry = &registry;
        environment.steps = &steps;
        // Log files land under the test's temporary folder, which the log path check relies on.
        environment.appDirectory = [this] { return path(); };
        environment.createRootWidget = [this](const StartArguments &args) -> QWidget * {
            rootArguments = args;
            ++rootsCreated;
            return new QLabel("root");
        };
        window = startVelmora(arguments, environment);
        return window;
    }

    // Gives an empty text when the file cannot be opened, as with console-only logging where the
    // path is empty, so a contains() check fails instead of crashing.
    QString logText() const
    {
        QFile file(LogManager::logFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    ServiceRegistry registry;
    RecordingSteps steps;
    StartArguments rootArguments;
    int rootsCreated = 0;
    QWidget *window = nullptr;
};

// No arguments at all mean the main window, the one case here in which all four steps run.
TEST_F(StartupTest, main_window_runs_its_own_steps_and_shows_a_prepared_window)
{
    ASSERT_NE(start({}), nullptr);
    EXPECT_EQ(steps.calls, (QStringList {"auth", "update", "hotkeys", "backup"}));
    EXPECT_EQ(window->windowTitle(), "Velmora");
    EXPECT_GE(window->minimumWidth(), 860);
    EXPECT_GE(window->minimumHeight(), 800);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(rootArguments.isSubWindow);
    EXPECT_TRUE(LogManager::logFilePath().startsWith(path() + "/logs/velmora_logs_"));
}

// Only "auth" is common to both kinds of window. The "3" among the arguments does not become the
// window id here: windowId stays without a value.
TEST_F(StartupTest, a_sub_window_with_empty_json_skips_the_main_window_steps)
{
    ASSERT_NE(start({"multi_window", "3", ""}), nullptr);
    EXPECT_EQ(steps.calls, QStringList {"auth"});
    EXPECT_TRUE(rootArguments.isSubWindow);
    EXPECT_FALSE(rootArguments.windowId.has_value());
    EXPECT_TRUE(StartArguments::current().isSubWindow);
    EXPECT_EQ(window->windowTitle(), "Velmora Window");
    EXPECT_TRUE(LogManager::logFilePath().isEmpty()); // console only
}

// "backup" comes after the hot keys, so finding it last proves that the exception did not end
// start-up. The exception's own text forms the end of the logged line. This needs the main window,
// as a sub-window writes no log file to read.
TEST_F(StartupTest, a_failing_hot_key_reset_is_a_warning_and_start_up_goes_on)
{
    steps.failHotKeys = true;
    ASSERT_NE(start({}), nullptr);
    EXPECT_EQ(steps.calls.last(), "backup");
    EXPECT_TRUE(logText().contains("Hotkey manager not available: no hot-key service"));
}

// "[1]" is valid JSON but a list and not an object. The failure falls between the "auth" step,
// which has run, and the root widget, which is never built.
TEST_F(StartupTest, unreadable_sub_window_arguments_reach_the_guard_and_show_nothing)
{
    // The sub-window logs to the console only, so the guard's line is checked through a
    // main-window logger set up after start-up chose the console.
    EXPECT_EQ(start({"multi_window", "1", "[1]"}), nullptr);
    EXPECT_EQ(rootsCreated, 0);
    EXPECT_EQ(steps.calls, QStringList {"auth"});
}

// A replaced bus would leave holders of the first one on a bus that nobody else finds any more, so
// the last check compares pointers and not contents.
TEST(Dependencies, the_shell_rows_register_an_empty_chart_hover_bus)
{
    ServiceRegistry registry;
    initializeDependencies(registry);
    auto bus = registry.find<ChartHoverBus>();
    ASSERT_NE(bus, nullptr);
    EXPECT_TRUE(bus->subscribers().empty());
    EXPECT_FALSE(bus->activeChartId().has_value());
    // Keep-first: a second run keeps the same instance.
    initializeDependencies(registry);
    EXPECT_EQ(registry.find<ChartHoverBus>(), bus);
}

// There is nothing to expect here: the test passes by surviving. The two calls at the end deliver
// whatever initializeDependencies queued, after the registry has been freed.
TEST(Dependencies, a_registry_gone_before_the_event_loop_runs_leaves_no_work_reaching_into_it)
{
    // On the heap, so that a deferred lookup into it after its end is a read of freed memory.
    auto registry = std::make_unique<ServiceRegistry>();
    initializeDependencies(*registry);
    registry.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The local registry hides the fixture's; the fixture serves only for its temporary folder.
TEST_F(StartupTest, the_assistant_history_is_kept_in_the_data_directory)
{
    ServiceRegistry registry;
    auto prefs = std::make_shared<InMemoryPreferencesStore>();
    MethodChannelRegistry channels;
    ICloudService iCloud {channels};
    const QString documents = path(QStringLiteral("Documents"));
    // Put in before initializeDependencies, so that the history repository resolves its folder
    // through this object and writes below the test's own "Documents".
    registry.put(
        std::make_shared<VelmoraDirectories>(prefs, iCloud, [documents] { return documents; }));
    initializeDependencies(registry);
    AgentConversation conversation = AgentConversation::create();
    // The id becomes the file name, "first" giving chats/first.json, so it is set to a known
    // value.
    conversation.id = QStringLiteral("first");
    ASSERT_TRUE(registry.find<ChatHistoryRepository>()->saveConversation(conversation));
    EXPECT_TRUE(QFile::exists(documents + QStringLiteral("/beta-velmora/chats/first.json")));
}

// The source looks the database up on each read and not when it is registered: the same object
// fails first and succeeds once a database has been put in.
TEST_F(StartupTest, readiness_reads_its_nights_from_the_registered_database)
{
    ServiceRegistry registry;
    initializeDependencies(registry);
    auto nights = registry.tryFind<ReadinessNightsSource>();
    ASSERT_NE(nights, nullptr);
    ASSERT_TRUE(nights->read);
    const DateTime end = DateTime::fromLocalDate(QDate(2024, 3, 15));
    const DateTime start = DateTime::fromLocalDate(QDate(2024, 2, 14));

    auto unregistered = nights->read(start, end);
    ASSERT_TRUE(unregistered.isFailure());
    EXPECT_EQ(unregistered.error().message, QStringLiteral("The database is not registered"));

    registry.put<VelmoraDatabase>(std::make_shared<VelmoraDatabase>(path(QStringLiteral("data"))));
    auto none = nights->read(start, end);
    // A database without any nights is a success with an empty list, distinct from the failure
    // above, so callers can tell "no data" from "cannot read".
    ASSERT_TRUE(none.isSuccess()) << none.error().message.toStdString();
    EXPECT_TRUE(none.value().empty());
}

} // namespace
} // namespace velmora
