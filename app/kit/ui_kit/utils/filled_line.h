#pragma once

#include <QColor>
#include <QFrame>
#include <QPainter>

namespace velmora {

/// A divider filled with one colour. Painted, not styled: a sheet of its own would restyle the
/// line and cost its polish on pages that build many at a time.
class FilledLine final : public QFrame
{
public:
    FilledLine(QColor color, QWidget *parent) : QFrame(parent), m_color(color) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_color);
    }

private:
    QColor m_color;
};

} // namespace velmora
