// The first-run wizard and its steps.
#pragma once

#include "core/foundation/types/integrations.h"
#include "core/foundation/types/result.h"
#include "features/integrations/oauth/oauth_types.h"
#include "stores/settings/models/athlete_settings.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace velmora {

struct DesktopWindowTopBarServices;

class AthleteSettingsNotifier;
class AuthNotifier;
class HostedAuthClient;
class HttpClient;
class OAuthCoordinator;
class SaveDashboardUseCase;
class ServiceRegistry;

/// What the wizard needs of the intervals.icu subsystem: its connection check and disconnect
/// and its credentials dialog. Registered by that subsystem; without one the card reads "not
/// connected" and a connect reports that it is not available.
class OnboardingIntervalsLink
{
public:
    virtual ~OnboardingIntervalsLink() = default;
    /// Whether credentials are stored; false on any failure. Blocks; thread-safe.
    virtual bool checkConnectionStatus() = 0;
    /// Deletes the stored credentials (reporting its own failures). Blocks; thread-safe.
    virtual VoidResult disconnect() = 0;
    /// Shows the credentials dialog over context; done when it closes.
    virtual void showCredentialsDialog(QWidget *context, const QString &title,
        const QString &description, std::function<void()> done)
        = 0;
};

/// The services of the wizard; each may be missing, which the wizard treats as the Parts say.
struct OnboardingServices
{
    std::shared_ptr<AthleteSettingsNotifier> athleteSettings;
    QPointer<AuthNotifier> auth;
    /// The hosted client, for the sign-up of the sign-in step.
    std::shared_ptr<HostedAuthClient> authClient;
    std::shared_ptr<SaveDashboardUseCase> saveDashboard;
    QPointer<OAuthCoordinator> oauthCoordinator;
    std::shared_ptr<HttpClient> backend;
    std::shared_ptr<OnboardingIntervalsLink> intervals;
    /// Opens a web page in the browser (the connection page when there is no coordinator).
    std::function<bool(const QUrl &)> openUrl;
    QString webBaseUrl;
    /// Shows a dashboard the wizard has just stored on the home page.
    std::function<void(const QString &name)> showDashboard;
    /// The window's top-bar services (theme switch, sync state); none gives an inert bar.
    std::shared_ptr<DesktopWindowTopBarServices> topBar;

    static OnboardingServices fromRegistry(ServiceRegistry &registry);
};

/// The wizard's state and decisions. Lives on the interface thread; the profile write, the
/// dashboard save and the status checks run on workers.
class OnboardingController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentStep READ currentStep NOTIFY changed)

public:
    static constexpr int totalSteps = 7;
    static constexpr int lastStep = totalSteps - 1;

    explicit OnboardingController(OnboardingServices services, QObject *parent = nullptr);
    ~OnboardingController() override;

    const OnboardingServices &services() const { return m_services; }
    int currentStep() const { return m_currentStep; }
    std::optional<int64_t> pendingMaxHeartRate() const { return m_pendingMaxHeartRate; }
    std::optional<int64_t> pendingFtp() const { return m_pendingFtp; }
    std::optional<SpeedUnit> pendingSpeedUnit() const { return m_pendingSpeedUnit; }
    std::optional<QString> selectedDashboardTemplate() const { return m_selectedDashboardTemplate; }
    bool integrationStatusesLoaded() const { return m_integrationStatusesLoaded; }
    bool isCompleting() const { return m_isCompleting; }

    void nextStep();
    void previousStep();
    void goToStep(int step);
    void skipToEnd();
    void setMaxHeartRate(int64_t value);
    void setFtp(int64_t value);
    void setSpeedUnit(SpeedUnit unit);
    void setSelectedDashboardTemplate(std::optional<QString> templateId);

    /// The backend user record is present (not merely a session).
    bool isSignedIn() const;
    bool isIntegrationConnected(const QString &name) const;
    bool isIntegrationLoading(const QString &name) const;
    std::optional<QString> getIntegrationDisabledReason(
        const AvailableIntegration &integration) const;
    bool isIntegrationToggleEnabled(const AvailableIntegration &integration) const;

    /// Reads every connectable integration's status, one after another.
    void loadIntegrationStatuses(std::function<void()> done = {});
    /// Stores the profile (zones by the onboarding rule) and, when a template was chosen, the
    /// first dashboard. Runs once: a call while one runs is ignored (done is not called). done
    /// gets the failure of the profile write.
    void completeOnboarding(const QString &language, std::function<void(VoidResult)> done = {});

    /// Connects through the coordinator, or opens the web connection page without one.
    void connectOAuthIntegration(
        const QString &name, std::function<void(std::optional<OAuthError>)> done);
    /// DELETE "/api/<name>/connection-status", then a fresh backend record.
    void disconnectOAuthIntegration(const QString &name, std::function<void(VoidResult)> done);
    void disconnectIntervalsIntegration(std::function<void(VoidResult)> done);

Q_SIGNALS:
    void changed();

private:
    void setStep(int step, bool notifyAlways);
    void loadStatusAt(
        size_t index, std::vector<IntegrationPtr> integrations, std::function<void()> done);
    void mark(const QString &name);
    void unmark(const QString &name);
    void afterOperation(const QString &name, std::function<void()> then);

    OnboardingServices m_services;
    int m_currentStep = 0;
    std::optional<int64_t> m_pendingMaxHeartRate;
    std::optional<int64_t> m_pendingFtp;
    std::optional<SpeedUnit> m_pendingSpeedUnit;
    std::optional<QString> m_selectedDashboardTemplate;
    QHash<QString, bool> m_integrationStatuses;
    QSet<QString> m_loadingIntegrations;
    bool m_integrationStatusesLoaded = false;
    bool m_isCompleting = false;
};

} // namespace velmora
