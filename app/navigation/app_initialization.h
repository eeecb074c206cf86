#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace velmora {

class ServiceRegistry;
class VelmoraThemeNotifier;

/// The steps of the application initialisation that belong to other subsystems. Each default
/// notes in the debug log that its subsystem is not there and does nothing; a subsystem that
/// lands overrides its step. A step reports failure by throwing.
class AppInitializationSteps
{
public:
    virtual ~AppInitializationSteps() = default;

    /// Main window only; true when a newer iCloud backup was restored.
    virtual bool restoreFromICloudIfNewer(ServiceRegistry &registry);
    virtual void openRelationalDatabase(ServiceRegistry &registry);
    /// False when the sample store cannot open (it is then not registered).
    virtual bool initializeSampleStore(ServiceRegistry &registry);
    virtual void initializeDependencies(ServiceRegistry &registry);
    /// Loads and registers the settings holder.
    virtual void loadSettingsHolder(ServiceRegistry &registry);
    /// Registers a holder on the default settings, unless one is registered already.
    virtual void provideDefaultSettingsHolder(ServiceRegistry &registry);
    virtual void loadCustomMetricHolder(ServiceRegistry &registry);
    virtual void loadAthleteProfile(ServiceRegistry &registry);
    virtual void initializeTags(ServiceRegistry &registry);
    virtual void createWorkoutSchedulingHolder(ServiceRegistry &registry);
    /// Builds and registers the authentication holder and links it to the settings holder.
    virtual void initializeAuthentication(ServiceRegistry &registry);
    virtual void startHttpApiServer(ServiceRegistry &registry);
    virtual void initializeAssistantTools(ServiceRegistry &registry);
    /// The saved language code, or empty for the system language.
    virtual QString loadLanguageCode(ServiceRegistry &registry);

    /// True while the first-run wizard must be the only screen. Passes until onboarding lands.
    virtual bool isOnboardingRequired(ServiceRegistry &registry);
    /// The first-run wizard, shown when isOnboardingRequired holds.
    virtual QWidget *createOnboardingScreen(QWidget *parent);
    /// The settings' AI flag; none when it cannot be read.
    virtual std::optional<bool> aiFeaturesEnabled(ServiceRegistry &registry);
};

/// The result of the initialisation.
struct AppInitializationData
{
    std::shared_ptr<VelmoraThemeNotifier> themeHolder;
    bool authenticationAvailable = false;
    bool sampleStoreAvailable = false;
    QString languageCode;
    /// Names of the steps that failed, in order (for the log and the tests).
    QStringList failedSteps;
};

/// Runs the initialisation in its fixed order. Every step has its own failure handling: a
/// failing step is logged, replaced by its default, and the holders already loaded are kept.
AppInitializationData initializeApp(
    AppInitializationSteps &steps, ServiceRegistry &registry, bool isMainWindow);

} // namespace velmora
