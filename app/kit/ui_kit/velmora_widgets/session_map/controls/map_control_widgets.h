#pragma once

#include "kit/ui_kit/utils/backdrop_blur.h"

#include <QWidget>

#include <functional>

namespace velmora {

/// Corner radii of a control button, clockwise from the top left.
struct MapCornerRadii
{
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
};

/// The frosted frame under floating map controls: what lies under it blurred (sigma 5), black at
/// alpha 0.3 over it, corners rounded 8.
class MapControlContainer : public QWidget
{
    Q_OBJECT
public:
    explicit MapControlContainer(QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FrostedBackdrop m_frost;
};

/// A ground for map controls drawn in the theme's own colours (a labelled dropdown): the theme's
/// surface at alpha 0.9, corners rounded 8, padding 4 and 6. Tiles of either style lie under it,
/// so its text reads on light and dark tiles alike.
class MapControlSurface : public QWidget
{
    Q_OBJECT
public:
    explicit MapControlSurface(QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A 32 × 32 icon button over a map: the icon at 18 in white at alpha 0.9, or at 0.4 and inert
/// when it has no callback; the tooltip shows either way. A press flashes a ripple clipped to the
/// corners for 200 ms.
class MapControlButton : public QWidget
{
    Q_OBJECT
public:
    MapControlButton(char32_t glyph, std::function<void()> onPressed, const QString &tooltip,
        MapCornerRadii corners = {}, QWidget *parent = nullptr);

    bool isActive() const { return static_cast<bool>(m_onPressed); }
    /// The icon's alpha: 0.9 with a callback, 0.4 without.
    double iconAlpha() const { return isActive() ? 0.9 : 0.4; }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    char32_t m_glyph;
    std::function<void()> m_onPressed;
    MapCornerRadii m_corners;
    bool m_down = false;
    bool m_rippling = false;
};

/// A vertical line 1 wide and 32 high in white at alpha 0.2.
class MapControlDivider : public QWidget
{
    Q_OBJECT
public:
    explicit MapControlDivider(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {1, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// Zoom out, a divider and zoom in in one frosted frame, as narrow as they fit.
class MapZoomControls : public MapControlContainer
{
    Q_OBJECT
public:
    MapZoomControls(
        std::function<void()> onZoomIn, std::function<void()> onZoomOut, QWidget *parent = nullptr);
};

} // namespace velmora
