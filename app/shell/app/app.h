// The application library: start-up, the root widget and the registry's table.
#pragma once

#include <memory>

class QWidget;

namespace velmora {

class AppInitializationSteps;

/// The root widget of the main window: it shows the loading placeholder while the application
/// initialises, then the onboarding gate or the main navigation.
QWidget *createVelmoraRootWidget(QWidget *parent = nullptr);

/// The same root over other initialisation steps (the program's steps over other stores).
QWidget *createVelmoraRootWidget(QWidget *parent, std::shared_ptr<AppInitializationSteps> steps);

} // namespace velmora
