#pragma once

#include "views/session_details/view/session_details_rules.h"

#include <QColor>
#include <QWidget>

namespace velmora::session_details {

/// One biomechanics figure, coloured by its rating.
class BiomechanicsMetricTile : public QWidget
{
    Q_OBJECT
public:
    BiomechanicsMetricTile(const BiomechanicsTile &tile, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    bool showsWarning() const { return m_warning; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_warning;
};

/// "BIOMECHANICS": the running and cycling dynamics blocks; null without either.
QWidget *biomechanicsSection(const BiomechanicsBlocks &blocks, QWidget *parent);

} // namespace velmora::session_details
