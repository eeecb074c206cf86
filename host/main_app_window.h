#pragma once

class QWidget;

namespace velmora {

class MethodChannelRegistry;

/// The host's set-up of the main window: the window channels, registered for this window only.
/// Sub-windows get no channels: the call returns false for them.
bool setupMainAppWindow(QWidget *window, bool isMainWindow, MethodChannelRegistry &registry);

/// Runs setupMainAppWindow on the library's main window once it is first shown; called by the
/// host before it starts the library.
void installMainAppWindowSetup();

} // namespace velmora
