/*
 * Turns the registry into a lookup function that searches afresh by tag on each call.
 */
#include "common_components/widget_controllers/widget_controller_lookup.h"

#include "common_components/widget_controllers/abstract_velmora_widget_controller.h"
#include "core/registry/service_registry.h"

namespace velmora {

WidgetControllerLookup widgetControllerLookupFromRegistry(ServiceRegistry &registry)
{
    // The returned function keeps only this pointer, so the registry must outlive it.
    ServiceRegistry *r = &registry;
    return [r](const QString &tag) { return r->tryFind<AbstractVelmoraWidgetController>(tag); };
}

} // namespace velmora
