/*
 * Decides whether the wizard must be shown and builds it, taking what both need from the service
 * registry.
 */
#include "views/onboarding/onboarding_gate.h"

#include "core/foundation/registry/service_registry.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_rules.h"
#include "views/onboarding/onboarding_wizard_screen.h"

namespace velmora {

bool isOnboardingRequiredNow(ServiceRegistry &registry)
{
    const auto holder = registry.tryFind<AthleteSettingsNotifier>();
    if (!holder)
        return false;
    // The rule disregards these values while the holder reports that it has not loaded, so
    // default-looking settings cannot bring up the wizard early.
    const AthleteSettings profile = holder->settings();
    return isOnboardingRequiredFor(profile, holder->isLoaded());
}

QWidget *createOnboardingWizard(ServiceRegistry &registry, UiLanguage *language, QWidget *parent)
{
    return new OnboardingWizardScreen(OnboardingServices::fromRegistry(registry), language, parent);
}

} // namespace velmora
