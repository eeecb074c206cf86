/*
 * Looks the controller up anew on each call, holding only a pointer to the registry, which has to
 * outlive the returned function.
 */
#include "models/widget_models/controllers/widget_controller_lookup.h"

#include "core/foundation/registry/service_registry.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"

namespace velmora {

WidgetControllerLookup widgetControllerLookupFromRegistry(ServiceRegistry &registry)
{
    ServiceRegistry *r = &registry;
    return [r](const QString &tag) { return r->tryFind<AbstractVelmoraWidgetController>(tag); };
}

} // namespace velmora
