#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QString>

#include <functional>

class QWidget;

namespace velmora {

class HomePageController;
class ServiceRegistry;

/// Puts a widget a creator made on the dashboard that was selected when it was asked for: on a
/// lane dashboard at the end of the creator's section, on a grid at the first free cell of its
/// size; stored and its data loaded. After a switch it goes into that dashboard's file through
/// the store. placed runs once the widget is on its way (the composer expands, the creator
/// overlay closes).
void placeCreatedWidget(HomePageController &controller, QWidget *context,
    const QString &sentDashboard, int64_t laneIndex, int64_t sectionIndex,
    VelmoraWidgetSpecV2 widget, std::function<void()> placed);

/// The use cases over the registered widget services, and the home page's assistant hooks
/// (creators, docked composer, copy with changes, side panel). Before the home page is built.
void registerHomeAssistant(ServiceRegistry &registry);

} // namespace velmora
