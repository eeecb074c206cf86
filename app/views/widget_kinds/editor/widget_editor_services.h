#pragma once

#include "kit/filter_editors/filter_editor_services.h"
#include "models/widget_models/controllers/widget_controller_lookup.h"

namespace velmora {

class ServiceRegistry;

/// What the widget kinds' manual editors work with, built once by the widget dialog's editor
/// table (the edge); the editors never see the registry.
struct WidgetEditorServices
{
    FilterEditorServices filters;
    /// The document's controller, read again when the dialog hands in another document.
    WidgetControllerLookup controllers;

    static WidgetEditorServices fromRegistry(ServiceRegistry &registry);
};

} // namespace velmora
