#pragma once

#include "core/foundation/types/integrations.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

class AppLocalizations;
class OnboardingController;

/// Connects (wanted true) or disconnects one integration from the wizard: consent or
/// credentials first, then the controller's operation, then a notice. Ignored while the
/// integration's toggle is disabled or an operation of it runs. done runs once at the end.
void handleOnboardingIntegrationToggle(QWidget *context, OnboardingController *controller,
    const IntegrationPtr &integration, bool wanted, const AppLocalizations &texts,
    std::function<void()> done = {});

/// The OAuth consent dialog; true only for "Connect".
void showOAuthConsentDialog(
    QWidget *context, const AppLocalizations &texts, std::function<void(bool)> done);

} // namespace velmora
