#pragma once

#include "features/analytics/power_curve/power_curve_point.h"
#include "views/session_graph/graph/power_curve_geometry.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace velmora {

/// Best mean power curves over a logarithmic duration axis from 5 s to 1 h, in watts or W/kg,
/// with a legend; no room at all without a point.
class PowerCurveChart : public QWidget
{
    Q_OBJECT
public:
    struct Series
    {
        QString label;
        QColor color;
        std::vector<PowerCurvePoint> points;
        /// The colour in the dark look, where it differs; chosen at paint, so a switch of the
        /// look shows it.
        std::optional<QColor> darkColor = std::nullopt;
    };
    PowerCurveChart(
        std::vector<Series> series, bool perKg, double weightKg, QWidget *parent = nullptr);
    const std::vector<Series> &series() const { return m_series; }
    QString axisTitle() const;
    QSize sizeHint() const override { return {600, 340}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Series> m_series;
    bool m_perKg;
    double m_weightKg;
};

} // namespace velmora
