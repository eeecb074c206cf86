#pragma once

namespace velmora {

/// The "velmora" scheme is declared by what installs the program (the bundle's property list
/// on macOS, the desktop entry on Linux); nothing is registered at run time.
bool registerUrlProtocol();

} // namespace velmora
