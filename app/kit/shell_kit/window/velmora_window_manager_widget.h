#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QPropertyAnimation;
class QTimer;

namespace velmora {

class VelmoraResizableWindow;
class VelmoraWindowManagerController;

/// The layer of floating windows: the page scaffold below, one framed window per record of the
/// controller above it, stacked in list order. A window's view lives as long as its record, so
/// its content keeps its state through moves, restacking, hiding and showing.
class VelmoraWindowManagerWidget : public QWidget
{
    Q_OBJECT
public:
    VelmoraWindowManagerWidget(QWidget *child,
        std::shared_ptr<VelmoraWindowManagerController> controller, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    /// The view of a window id, or null.
    VelmoraResizableWindow *windowView(const QString &id) const;
    std::shared_ptr<VelmoraWindowManagerController> controller() const { return m_controller; }

    static constexpr int kMoveAnimationMs = 200;

protected:
    bool event(QEvent *event) override;

private:
    struct View
    {
        QPointer<VelmoraResizableWindow> window;
        QPointer<QPropertyAnimation> animation;
        QString id;
    };

    void sync();
    VelmoraResizableWindow *createView(const QString &id, QWidget *content);
    void handleDragUpdate(QPointF offset, const QString &id);
    void handleSnapPosition(int position, const QString &id);
    void handleResize(QSizeF movement, int direction, const QString &id);
    void handleHideWindow(const QString &id);
    void retire(VelmoraResizableWindow *window);

    std::shared_ptr<VelmoraWindowManagerController> m_controller;
    QWidget *m_child;
    QHash<quint64, View> m_views;
    // Closed windows' views waiting for their delete.
    QList<QPointer<VelmoraResizableWindow>> m_retired;
    QTimer *m_retireTimer = nullptr;
};

} // namespace velmora
