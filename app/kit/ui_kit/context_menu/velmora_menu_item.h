#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace velmora {

/// One entry of a context or overflow menu. A destructive entry is an ordinary one with red
/// icon and label colours; there are no separators.
struct VelmoraMenuItem
{
    char32_t icon = 0; // a glyph of the icon font; 0 draws none
    QString label;
    std::function<void()> onTap;
    std::vector<VelmoraMenuItem> subItems; // non-empty: the entry is a sub-menu
    std::function<QWidget *(QWidget *parent)> trailing;
    bool enabled = true;
    std::optional<QColor> iconColor;
    std::optional<QColor> labelColor;
    /// Present: the sub-items scroll within the sub-menu scroll height.
    std::optional<double> submenuMaxHeight;

    bool hasSubItems() const { return !subItems.empty(); }
};

enum class VelmoraMobileMenuPresentation { bottomSheet, actionSheet, anchored };

} // namespace velmora
