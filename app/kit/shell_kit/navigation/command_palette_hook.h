#pragma once

#include <functional>

class QWidget;

namespace velmora {

/// Opens the command palette over a view, registered by the palette's area. The hosts of the
/// top bar's search box pass the global commands again as extra ones; the hot key and the
/// menu pass none.
struct CommandPaletteHook
{
    std::function<void(QWidget *context, bool withGlobalCommands)> open;
};

} // namespace velmora
