#pragma once

#include "kit/shell_kit/window/window_geometry.h"
#include "kit/ui_kit/theme/app_theme.h"

#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPainter;
class QSplitter;

namespace velmora {

class VelmoraGlyph;
class VelmoraIconButton;
class WindowTitleBar;
class WindowResizeHandle;

/// The floating frame drawn into box: the background, the shadow as rings fading inwards from
/// the border (a blurred effect would re-render and blur the whole window on every repaint of
/// its content), and the border. Windows lay it out from a cached small copy.
void drawFloatingWindowFrame(
    QPainter &p, const QRectF &box, const WindowFrameStyle &style, const ComponentKitTheme &kit);

/// What a window reports; a missing callback hides its control (no hide button without
/// onHideToTab, no close button without onClose).
struct ResizableWindowCallbacks
{
    std::function<void()> onClose;
    std::function<void()> onHideToTab;
    std::function<void(SnapPosition)> onSnap;
    std::function<void(QPointF)> onDrag;
    std::function<void(QSizeF, ResizeDirection)> onResize;
    std::function<void()> onFocus;
};

/// A window: a title bar over its content. Framed (floating) it draws a border and shadow by
/// state and carries eight resize handles and a grip; unframed it is the body of a pushed page.
class VelmoraResizableWindow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive NOTIFY stateChanged)
    Q_PROPERTY(bool isHovering READ isHovering NOTIFY stateChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY stateChanged)
    Q_PROPERTY(bool isResizing READ isResizing NOTIFY stateChanged)
public:
    VelmoraResizableWindow(const QString &title, std::vector<QWidget *> children, bool isFloating,
        bool isActive, ResizableWindowCallbacks callbacks = {}, QWidget *parent = nullptr);
    ~VelmoraResizableWindow() override;

    QString title() const;
    void setTitle(const QString &title);
    bool isFloating() const { return m_isFloating; }
    bool isActive() const { return m_isActive; }
    void setActive(bool active);
    bool isHovering() const { return m_isHovering; }
    bool isDragging() const { return m_isDragging; }
    bool isResizing() const { return m_isResizing; }
    WindowFrameStyle frameStyle() const;

    WindowTitleBar *titleBar() const { return m_titleBar; }
    VelmoraIconButton *snapButton() const { return m_snapButton; }
    VelmoraIconButton *hideButton() const { return m_hideButton; }
    VelmoraIconButton *closeButton() const { return m_closeButton; }
    std::vector<WindowResizeHandle *> resizeHandles() const { return m_handles; }
    const ResizableWindowCallbacks &callbacks() const { return m_callbacks; }

    /// Opens the snap menu under its button (a second call while it is open closes it).
    void toggleSnapMenu();
    bool isSnapMenuOpen() const { return m_snapMenuOpen; }
    /// The part of the window its own paint covers with an opaque fill, in its coordinates.
    QRegion opaqueInterior() const;
    /// The opaque sibling under the window (null without a parent), for tests.
    QWidget *underlay() const { return m_underlay; }

    // Set by the title bar and the handles.
    void setHovering(bool hovering);
    void setDragging(bool dragging);
    void setResizing(bool resizing);

Q_SIGNALS:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class WindowTitleBar;
    void refreshFrame();
    void placeHandles();
    void paintFloatingFrame(QPainter &p);
    void placeUnderlay();

    bool m_isFloating;
    bool m_isActive;
    bool m_isHovering = false;
    bool m_isDragging = false;
    bool m_isResizing = false;
    bool m_snapMenuOpen = false;
    ResizableWindowCallbacks m_callbacks;
    WindowTitleBar *m_titleBar = nullptr;
    VelmoraIconButton *m_snapButton = nullptr;
    VelmoraIconButton *m_hideButton = nullptr;
    VelmoraIconButton *m_closeButton = nullptr;
    std::vector<WindowResizeHandle *> m_handles;
    // An opaque, unpainted sibling under the window's filled interior: it tells the repaint
    // that nothing below shows there, so a change inside the window repaints only the window
    // and not the page under it.
    QPointer<QWidget> m_underlay;
};

/// The 32-pixel bar: title, the drag indicator while hovered, snap, hide and close buttons.
/// Dragging it reports movements; a double click snaps to full screen.
class WindowTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit WindowTitleBar(VelmoraResizableWindow *window);
    QLabel *titleLabel() const { return m_title; }
    VelmoraGlyph *dragIndicator() const { return m_indicator; }
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class VelmoraResizableWindow;
    VelmoraResizableWindow *m_window;
    QLabel *m_title;
    VelmoraGlyph *m_indicator;
    QPointF m_last;
    bool m_pressed = false;
};

/// One resize strip, corner or the grip; reports the pointer's movement along its axes.
class WindowResizeHandle : public QWidget
{
    Q_OBJECT
public:
    WindowResizeHandle(ResizeDirection direction, bool isGrip, VelmoraResizableWindow *window);
    ResizeDirection direction() const { return m_direction; }
    bool isGrip() const { return m_isGrip; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ResizeDirection m_direction;
    bool m_isGrip;
    VelmoraResizableWindow *m_window;
    QPointF m_last;
    bool m_pressed = false;
};

} // namespace velmora
