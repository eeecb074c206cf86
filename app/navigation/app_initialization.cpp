/*
 * Runs the startup steps in a fixed order and gathers their outcome in one AppInitializationData.
 * initializeApp calls each virtual step through runStep, which turns an exception into a log entry
 * and a name in failedSteps, so later steps still run after an earlier one failed. Most default
 * step bodies only write a debug line; a subclass replaces them with real work. The steps get
 * nothing from one another directly: they share the registry, so a step can only find there what
 * an earlier one has put in.
 */
#include "navigation/app_initialization.h"

#include "common/storage/preferences_store.h"
#include "core/registry/service_registry.h"
#include "logger.h"
#include "ui_library/theme/velmora_theme_notifier.h"

#include <QLocale>

#include <exception>
#include <functional>

namespace velmora {

namespace {

// The text is read as Latin-1, so pass plain ASCII literals; the bytes of a UTF-8 umlaut would
// show up as two wrong characters.
void notBuilt(const char *what)
{
    getLogger("startup").debug(QStringLiteral("%1: not available in this build").arg(QLatin1String(what)));
}

// An exception_ptr can't be inspected directly, so it is thrown again and sorted by type. The
// pointer must not be null; runStep meets this by calling from inside its catch block.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

/// Runs one step; on failure logs the step's own message and returns false.
bool runStep(AppInitializationData &data, const QString &name, const QString &failureMessage,
    const std::function<void()> &step)
{
    // Catches exceptions of every type, not just std::exception. Nothing is rolled back: whatever
    // a step registered or stored before it threw stays in place.
    try {
        step();
        return true;
    } catch (...) {
        getLogger("startup").error(failureMessage, describe(std::current_exception()));
        data.failedSteps << name;
        return false;
    }
}

// Several steps share this message, so the error line alone doesn't tell which one failed; the
// step names appear in the closing warning of initializeApp.
const QString kCritical = QStringLiteral("Critical error during app initialization");

} // namespace

bool AppInitializationSteps::restoreFromICloudIfNewer(ServiceRegistry &)
{
    notBuilt("iCloud restore");
    return false;
}
void AppInitializationSteps::openRelationalDatabase(ServiceRegistry &)
{
    notBuilt("relational store");
}
bool AppInitializationSteps::initializeSampleStore(ServiceRegistry &)
{
    notBuilt("sample store");
    // False reports an unavailable store without counting as a failure, so the step isn't listed
    // in failedSteps.
    return false;
}
void AppInitializationSteps::initializeDependencies(ServiceRegistry &)
{
    notBuilt("registry table");
}
void AppInitializationSteps::loadSettingsHolder(ServiceRegistry &)
{
    notBuilt("settings holder");
}
void AppInitializationSteps::provideDefaultSettingsHolder(ServiceRegistry &)
{
    notBuilt("settings holder");
}
void AppInitializationSteps::loadCustomMetricHolder(ServiceRegistry &)
{
    notBuilt("custom metrics");
}
void AppInitializationSteps::loadAthleteProfile(ServiceRegistry &)
{
    notBuilt("athlete profile");
}
void AppInitializationSteps::initializeTags(ServiceRegistry &)
{
    notBuilt("tags");
}
void AppInitializationSteps::createWorkoutSchedulingHolder(ServiceRegistry &)
{
    notBuilt("workout scheduling");
}
void AppInitializationSteps::initializeAuthentication(ServiceRegistry &)
{
    notBuilt("authentication");
}
void AppInitializationSteps::startHttpApiServer(ServiceRegistry &)
{
    notBuilt("local HTTP API");
}
void AppInitializationSteps::initializeAssistantTools(ServiceRegistry &)
{
    notBuilt("assistant tools");
}
QString AppInitializationSteps::loadLanguageCode(ServiceRegistry &)
{
    notBuilt("language preference");
    // An empty code makes initializeApp fall back to the system locale.
    return {};
}
bool AppInitializationSteps::isOnboardingRequired(ServiceRegistry &)
{
    return false;
}
QWidget *AppInitializationSteps::createOnboardingScreen(QWidget *)
{
    // Goes with isOnboardingRequired returning false; an override that returns true there needs a
    // real screen here.
    return nullptr;
}
std::optional<bool> AppInitializationSteps::aiFeaturesEnabled(ServiceRegistry &)
{
    // No value is distinct from false: it means the flag is unknown, not switched off.
    return std::nullopt;
}

AppInitializationData initializeApp(
    AppInitializationSteps &steps, ServiceRegistry &registry, bool isMainWindow)
{
    AppInitializationData data;
    getLogger("startup").info(QStringLiteral("Starting app initialization..."));

    // Comes before the database step, so that a restored backup is in place by the time the
    // database is opened.
    if (isMainWindow) {
        runStep(data, QStringLiteral("icloudRestore"),
            QStringLiteral("Error checking for iCloud restore"), [&] {
                if (steps.restoreFromICloudIfNewer(registry))
                    getLogger("startup").info(
                        QStringLiteral("Database restored from iCloud backup on launch"));
            });
    }
    if (runStep(data, QStringLiteral("database"), kCritical,
            [&] { steps.openRelationalDatabase(registry); }))
        getLogger("startup").info(QStringLiteral("SQLite database initialized"));
    // The flag ends up false in two ways: the step returns false, or it throws and the assignment
    // never happens. Only the second adds sampleStore to failedSteps.
    runStep(data, QStringLiteral("sampleStore"),
        QStringLiteral("❌ Error initializing DuckDB - service will not be registered"),
        [&] { data.sampleStoreAvailable = steps.initializeSampleStore(registry); });
    if (runStep(data, QStringLiteral("dependencies"), kCritical,
            [&] { steps.initializeDependencies(registry); }))
        getLogger("startup").info(QStringLiteral("Dependencies initialized"));

    // The settings holder: the loaded one, else one default holder, registered once, so no
    // second holder ever stands beside the registered one.
    if (!runStep(data, QStringLiteral("settings"), kCritical,
            [&] { steps.loadSettingsHolder(registry); })) {
        getLogger("startup").warning(QStringLiteral("Using default settings due to error"));
        // If this step throws as well, failedSteps holds both "settings" and "defaultSettings" and
        // startup still goes on.
        runStep(data, QStringLiteral("defaultSettings"), kCritical,
            [&] { steps.provideDefaultSettingsHolder(registry); });
    }

    runStep(data, QStringLiteral("themes"), QStringLiteral("Error loading theme notifier"),
        [&] { data.themeHolder = loadVelmoraThemeNotifier(registry.tryFind<PreferencesStore>()); });
    // A throw in the theme step skips its assignment, so this one null check covers both a failed
    // load and a load that returned nothing. The fallback gets an empty theme list and no selected
    // theme.
    if (!data.themeHolder)
        data.themeHolder = std::make_shared<VelmoraThemeNotifier>(
            std::vector<VelmoraTheme> {}, std::nullopt, registry.tryFind<PreferencesStore>());

    runStep(data, QStringLiteral("customMetrics"), kCritical,
        [&] { steps.loadCustomMetricHolder(registry); });
    runStep(data, QStringLiteral("athleteProfile"), kCritical,
        [&] { steps.loadAthleteProfile(registry); });
    runStep(data, QStringLiteral("tags"), QStringLiteral("Error initializing tag controller"),
        [&] { steps.initializeTags(registry); });
    runStep(data, QStringLiteral("workoutScheduling"), kCritical, [&] {
        steps.createWorkoutSchedulingHolder(registry);
        getLogger("startup").info(QStringLiteral("Apple WorkoutKit notifier created (lazy initialization)"));
    });
    // Availability is the result of runStep itself: true when the step returns without throwing.
    // The sample store differs, as its step reports a bool of its own.
    data.authenticationAvailable = runStep(data, QStringLiteral("authentication"),
        QStringLiteral("Error initializing authentication"), [&] {
            steps.initializeAuthentication(registry);
            getLogger("startup").info(QStringLiteral("Authentication initialized successfully"));
        });
    runStep(data, QStringLiteral("httpApi"), QStringLiteral("Error starting HTTP API server"),
        [&] { steps.startHttpApiServer(registry); });
    runStep(data, QStringLiteral("assistantTools"), kCritical,
        [&] { steps.initializeAssistantTools(registry); });
    runStep(data, QStringLiteral("locale"), kCritical,
        [&] { data.languageCode = steps.loadLanguageCode(registry); });
    // Covers both a failed step and an empty saved code. The system name carries a region, for
    // example "fi_FI", not just a language; resolveLanguageCode reduces such a name to "fi".
    if (data.languageCode.isEmpty())
        data.languageCode = QLocale::system().name();

    // Failed steps don't make this function throw; a caller that cares has to look at failedSteps
    // in the returned data.
    if (data.failedSteps.isEmpty())
        getLogger("startup").info(QStringLiteral("App initialization completed successfully"));
    else
        getLogger("startup").warning(QStringLiteral("App initialization completed with failed steps: ")
            + data.failedSteps.join(QStringLiteral(", ")));
    return data;
}

} // namespace velmora
