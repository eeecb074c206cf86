#pragma once

#include "core/foundation/types/result.h"
#include "kit/ui_kit/context_menu/velmora_menu_item.h"

#include <QRect>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace velmora {

/// Called exactly once on the interface thread: success when the menu has closed, or the
/// caller's argument error (then nothing was shown).
using ContextMenuDone = std::function<void(VoidResult)>;

/// Opens a menu of items over the context's window. Wide windows show the desktop menu with its
/// top-left corner at position (required); narrow windows (the kit's width class) show
/// mobilePresentation, the bottom sheet by default, where only the anchored form reads position.
/// isAction has no effect.
void showVelmoraContextMenu(QWidget *context, std::vector<VelmoraMenuItem> items,
    std::optional<QRect> position, ContextMenuDone done,
    std::optional<VelmoraMobileMenuPresentation> mobilePresentation = std::nullopt,
    bool isAction = false);

/// The desktop menu alone, at a position (offset added) in the context's window.
void showComponentKitMenu(QWidget *context, const std::vector<VelmoraMenuItem> &items,
    QRect position, ContextMenuDone done, QPoint offset = {});

} // namespace velmora
