/*
 * Gathers the filter editors' services and the controller lookup from the registry into one value.
 */
#include "views/widget_kinds/editor/widget_editor_services.h"

namespace velmora {

WidgetEditorServices WidgetEditorServices::fromRegistry(ServiceRegistry &registry)
{
    return {
        FilterEditorServices::fromRegistry(registry), widgetControllerLookupFromRegistry(registry)};
}

} // namespace velmora
