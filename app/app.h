#pragma once

class QWidget;

namespace velmora {

/// The root widget of the main window: it shows the loading placeholder while the application
/// initialises, then the onboarding gate or the main navigation.
QWidget *createVelmoraRootWidget(QWidget *parent = nullptr);

} // namespace velmora
