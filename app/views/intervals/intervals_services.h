#pragma once

#include "views/intervals/intervals_connection_section.h"

namespace velmora {

class ServiceRegistry;

/// Registers the one `IntervalsIntegrationInfoController` (its credentials in the registry's
/// keychain, its toasts on the window's toaster, its client at the configured API root with the
/// request log) and the wizard's `OnboardingIntervalsLink` over it, then reads the stored state.
/// Keeps what is registered already. Interface thread.
void registerIntervalsServices(ServiceRegistry &registry);

/// The connection section over the registered controller; null before registration.
IntervalsConnectionSection *buildIntervalsConnectionSection(
    ServiceRegistry &registry, IntervalsConnectionSectionHooks hooks, QWidget *parent);

} // namespace velmora
