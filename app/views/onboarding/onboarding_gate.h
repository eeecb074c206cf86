#pragma once

class QWidget;

namespace velmora {

class ServiceRegistry;
class UiLanguage;

/// The root gate's question over the registered athlete-settings holder: false without one
/// and before it has loaded (asking starts its load).
bool isOnboardingRequiredNow(ServiceRegistry &registry);

/// The wizard over the registered services.
QWidget *createOnboardingWizard(ServiceRegistry &registry, UiLanguage *language, QWidget *parent);

} // namespace velmora
