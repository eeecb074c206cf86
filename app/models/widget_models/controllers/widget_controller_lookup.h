#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace velmora {

class AbstractVelmoraWidgetController;
class ServiceRegistry;

/// The widget controller registered under a tag (a document's id), or null. Editors and views
/// take this instead of the registry: the controllers come and go with their tiles.
using WidgetControllerLookup
    = std::function<std::shared_ptr<AbstractVelmoraWidgetController>(const QString &tag)>;

/// Looks controllers up in the registry when asked; the registry outlives every view.
WidgetControllerLookup widgetControllerLookupFromRegistry(ServiceRegistry &registry);

} // namespace velmora
