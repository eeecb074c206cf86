#pragma once

#include <QWidget>

class QAbstractScrollArea;

namespace velmora {

/// Hands vertical wheel scrolling that the child's own scrollers cannot use any more (they are
/// at that end, or there are none) on to the page's scroller, the nearest scroll area around
/// this widget, so that a chart or table inside a tile does not trap the wheel.
class ScrollHandoffToPrimary : public QWidget
{
    Q_OBJECT
public:
    ScrollHandoffToPrimary(QWidget *child, bool pointerHandoff, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    /// The page's scroller, or null outside one.
    QAbstractScrollArea *primaryScroller() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    QWidget *m_child;
    bool m_pointerHandoff;
};

} // namespace velmora
