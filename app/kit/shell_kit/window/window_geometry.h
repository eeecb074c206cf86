#pragma once

#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace velmora {

/// A floating window's rectangle in the main window's logical coordinates.
struct WindowRect
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    static WindowRect fromLTWH(double l, double t, double w, double h)
    {
        return {l, t, l + w, t + h};
    }
    bool operator==(const WindowRect &) const = default;
};

enum class SnapPosition {
    fullScreen,
    leftHalf,
    rightHalf,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight
};
enum class ResizeDirection { left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

inline constexpr SnapPosition kSnapPositions[] = {SnapPosition::fullScreen, SnapPosition::leftHalf,
    SnapPosition::rightHalf, SnapPosition::topLeft, SnapPosition::topRight,
    SnapPosition::bottomLeft, SnapPosition::bottomRight};

/// The value's own name ("fullScreen", "leftHalf", ...).
QString snapPositionName(SnapPosition position);
/// What the snap menu shows: "Full screen", "Left half", ... (never the value's name).
QString snapPositionLabel(SnapPosition position);

namespace window_geometry {
inline constexpr double kMinSize = 200;
inline constexpr double kColumnGap = 8;
inline constexpr double kMinColumnWidth = 360;
inline constexpr double kCascadeStep = 30;
inline constexpr double kWidthShare = 0.72;
inline constexpr double kHeightShare = 0.88;
inline constexpr double kTitleBarHeight = 32;
inline constexpr double kHandleThickness = 8;
inline constexpr double kGripSize = 16;
} // namespace window_geometry

/// The rectangle in which windows are placed automatically, for a main window of that size.
WindowRect workspaceRectForScreen(QSizeF size);
/// A size clamped to [200, workspace] centred in the workspace; where the workspace is smaller
/// than 200 the workspace wins, so the window never leaves it.
WindowRect centeredRect(const WindowRect &workspace, double width, double height);
WindowRect clampRectInsideWorkspace(const WindowRect &rect, const WindowRect &workspace);
WindowRect cascadeRectForIndex(const WindowRect &rect, int index, const WindowRect &workspace);
/// Columns for n visible windows, or none for the cascade.
std::optional<int> tileColumnCount(int visibleCount, double workspaceWidth);
/// The rectangles of n visible windows, bottom of the stack first.
std::vector<WindowRect> tiledRects(const WindowRect &workspace, int visibleCount);

WindowRect snapRect(SnapPosition position, QSizeF mainWindow);
/// A title-bar drag: at least 100 pixels stay inside horizontally, the top stays in [30, H − 60].
WindowRect dragRect(const WindowRect &rect, double dx, double dy, QSizeF mainWindow);
/// A handle drag; an edge whose allowed range is empty stays where it is.
WindowRect resizeRect(
    const WindowRect &rect, double dx, double dy, ResizeDirection direction, QSizeF mainWindow);

/// Titles numbered by occurrence in creation order: T, T 2, T 3.
std::vector<QString> numberedTitles(const std::vector<QString> &titlesInCreationOrder);

/// How a tab looks, by its window's state.
enum class TabLook { visibleActive, visible, hiddenSelected, hidden };
TabLook tabLook(bool visible, bool isTopVisible, bool isActiveWindowId);
QString tabTooltip(TabLook look);

/// The frame of a floating window by its state.
struct WindowFrameStyle
{
    double borderWidth = 1;
    enum class Colour { primary, border, black } borderColour = Colour::border;
    double borderAlpha = 1;
    Colour shadowColour = Colour::black;
    double shadowAlpha = 0.1;
    double shadowSpread = 1;
    double shadowBlur = 8;
};
WindowFrameStyle windowFrameStyle(bool isActive, bool isDraggingOrResizing);

/// The resize handles of a framed window of that size, in window coordinates (x, y, w, h): the
/// four side strips, the four corner squares, then the grip (which resizes bottom-right).
struct ResizeHandleRect
{
    ResizeDirection direction;
    double x, y, width, height;
    bool isGrip = false;
};
std::vector<ResizeHandleRect> resizeHandleRects(double width, double height);

} // namespace velmora
