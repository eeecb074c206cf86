#pragma once

class QWidget;

namespace velmora {

class ServiceRegistry;

/// The start-up steps that belong to later subsystems (crash reporting, hosted sign-in, the
/// update service, global hot keys, the backup observer). Each default notes in the debug log
/// that the subsystem is not there and does nothing; a subsystem that lands overrides its step.
class StartupSteps
{
public:
    virtual ~StartupSteps() = default;

    /// Before anything else; reports go to the build's crash endpoint when one is set.
    virtual void startCrashReporter();
    /// The hosted authentication client and the AuthRepository on it. A failure is logged as
    /// "Error initializing Supabase" by the implementation and start-up goes on.
    virtual void initializeHostedAuthentication(ServiceRegistry &registry);
    /// Main window only: builds, initialises and registers the update service.
    virtual void registerUpdateService(ServiceRegistry &registry);
    /// Main window only: unregisters every global hot key.
    virtual void resetGlobalHotKeys();
    /// Main window only: watches the application's lifecycle for backups.
    virtual void addBackupLifecycleObserver(ServiceRegistry &registry);
};

/// The steps used by the program.
StartupSteps &defaultStartupSteps();

} // namespace velmora
