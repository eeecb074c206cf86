#pragma once

#include "core/foundation/types/crumb_trail_location.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <vector>

namespace velmora {

/// A tile-less preview of a route: the track as a line, a green dot at the start and a red one
/// at the end. With no points it takes no space.
class CrumbTrailMap : public QWidget
{
    Q_OBJECT
public:
    CrumbTrailMap(std::shared_ptr<const std::vector<CrumbTrailLocation>> locations,
        QColor lineColor, double lineWidth = 1.5, QWidget *parent = nullptr);

    /// Repaints unless it is the same list and an equal colour.
    void setTrail(
        std::shared_ptr<const std::vector<CrumbTrailLocation>> locations, QColor lineColor);
    int paintCount() const { return m_paints; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applySizePolicy();

    std::shared_ptr<const std::vector<CrumbTrailLocation>> m_locations;
    QColor m_color;
    double m_width;
    int m_paints = 0;
};

} // namespace velmora
