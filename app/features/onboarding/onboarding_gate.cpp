/*
 * Answers from the registered athlete settings whether onboarding must be shown, and builds the
 * wizard from the registry's services.
 */
#include "features/onboarding/onboarding_gate.h"

#include "core/registry/service_registry.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_rules.h"
#include "features/onboarding/onboarding_wizard_screen.h"
#include "features/settings/providers/athlete_settings_notifier.h"

namespace velmora {

bool isOnboardingRequiredNow(ServiceRegistry &registry)
{
    const auto holder = registry.tryFind<AthleteSettingsNotifier>();
    // Without a settings holder there is no profile to judge.
    if (!holder)
        return false;
    const AthleteSettings profile = holder->settings();
    // The loaded flag goes along so the rule can tell unread settings from read ones.
    return isOnboardingRequiredFor(profile, holder->isLoaded());
}

QWidget *createOnboardingWizard(ServiceRegistry &registry, UiLanguage *language, QWidget *parent)
{
    return new OnboardingWizardScreen(OnboardingServices::fromRegistry(registry), language, parent);
}

} // namespace velmora
