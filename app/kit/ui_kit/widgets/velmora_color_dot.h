#pragma once

#include <QColor>
#include <QWidget>

namespace velmora {

/// A filled circle of a given diameter: series, sync-state and tag colour marks.
class VelmoraColorDot : public QWidget
{
public:
    VelmoraColorDot(int diameter, QColor color, QWidget *parent = nullptr);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

} // namespace velmora
