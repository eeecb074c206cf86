#pragma once

#include "features/routes/data/route_store.h"

#include <QColor>
#include <QWidget>

#include <vector>

namespace velmora {

/// A section's stretch on the elevation graph, in kilometres from the start.
struct ElevationSectionBand
{
    double startKm = 0;
    double endKm = 0;
    QColor color;
};

/// The route's elevation over distance as a filled area, sections as coloured bands; absent
/// when no point has both an elevation and a distance.
class RouteElevationGraph : public QWidget
{
    Q_OBJECT
public:
    RouteElevationGraph(const std::vector<RoutePoint> &points,
        std::vector<ElevationSectionBand> bands, QWidget *parent = nullptr);

    /// The points that have both, as (km, metres).
    static std::vector<QPointF> dataOf(const std::vector<RoutePoint> &points);
    int dataCount() const { return m_count; }
    const std::vector<ElevationSectionBand> &bands() const { return m_bands; }

private:
    int m_count = 0;
    std::vector<ElevationSectionBand> m_bands;
};

} // namespace velmora
