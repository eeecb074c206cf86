#pragma once

#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_geometry.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <optional>

class QPainter;

namespace velmora {

/// One drawn figure: filled and/or outlined in its colour; alphas are multiplied by the
/// entry animation's value when scaleByAnimation.
struct ClockGraphShape
{
    QPainterPath path;
    QRgb color = 0;
    double fillAlpha = 0;
    double strokeAlpha = 0;
    double strokeWidth = 0;
    bool roundCap = false;
    bool scaleByAnimation = true;
};

/// Everything the dial shows at one size, computed once and painted at any animation value.
struct ClockGraphRadialScene
{
    enum class Group { none, curves, clusters, rangesAndPoints };
    QPointF center;
    double radius = 0;
    std::vector<QLineF> hourTicks;
    std::vector<QLineF> fineTicks;
    std::vector<ClockGraphDialNumber> numbers;
    Group group = Group::none;
    std::vector<ClockGraphShape> shapes; // in drawing order, average markers last
    int averageMarkers = 0;
};
ClockGraphRadialScene buildClockGraphRadialScene(
    QSizeF size, ClockFormat clockFormat, const ClockGraphDataList &items);

struct ClockGraphAxisLabel
{
    QString text;
    double x = 0;
    bool operator==(const ClockGraphAxisLabel &) const = default;
};
/// Everything the time axis shows at one size but the hover line.
struct ClockGraphLinearScene
{
    double left = 0, right = 0, top = 0, baseline = 0;
    ClockGraphDisplayRange range;
    std::vector<QLineF> gridLines;
    std::vector<QLineF> ticks;
    std::vector<ClockGraphShape> curves;
    std::vector<ClockGraphShape> averageLines;
    std::vector<ClockGraphAxisLabel> labels;
};
ClockGraphLinearScene buildClockGraphLinearScene(QSizeF size,
    const std::vector<ClockGraphKDECurve> &curves,
    const std::vector<ClockGraphAverageIndicator> &averages);

/// Draws the items on a 24- or 12-hour dial. The scene is built on the first paint at a size
/// and kept; the animation value and the colour only change how it is painted.
class ClockGraphPainter
{
public:
    ClockGraphPainter(ClockGraphConfiguration configuration,
        std::shared_ptr<const ClockGraphDataList> items, double animation, QColor textColor);

    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const ClockGraphPainter &old) const;
    void setAnimation(double animation) { m_animation = animation; }
    void setTextColor(QColor color) { m_textColor = color; }
    const ClockGraphRadialScene &sceneFor(QSizeF size) const;
    int sceneBuilds() const { return m_builds; }

private:
    ClockGraphConfiguration m_configuration;
    std::shared_ptr<const ClockGraphDataList> m_items;
    double m_animation;
    QColor m_textColor;
    mutable std::optional<QSizeF> m_sceneSize;
    mutable ClockGraphRadialScene m_scene;
    mutable int m_builds = 0;
};

/// Draws density curves along a time axis across midnight, with a hover line.
class LinearClockGraphPainter
{
public:
    LinearClockGraphPainter(std::shared_ptr<const std::vector<ClockGraphKDECurve>> curves,
        std::shared_ptr<const std::vector<ClockGraphAverageIndicator>> averages, double animation,
        QColor textColor, std::optional<QPointF> hoverPosition);

    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const LinearClockGraphPainter &old) const;
    void setAnimation(double animation) { m_animation = animation; }
    void setHoverPosition(std::optional<QPointF> position) { m_hover = position; }
    void setTextColor(QColor color) { m_textColor = color; }
    const std::optional<QPointF> &hoverPosition() const { return m_hover; }
    const ClockGraphLinearScene &sceneFor(QSizeF size) const;
    int sceneBuilds() const { return m_builds; }

private:
    std::shared_ptr<const std::vector<ClockGraphKDECurve>> m_curves;
    std::shared_ptr<const std::vector<ClockGraphAverageIndicator>> m_averages;
    double m_animation;
    QColor m_textColor;
    std::optional<QPointF> m_hover;
    mutable std::optional<QSizeF> m_sceneSize;
    mutable ClockGraphLinearScene m_scene;
    mutable int m_builds = 0;

    struct Layer
    {
        QImage image;
        QSizeF size;
        double dpr = 1;
        double animation = -1;
        QColor color;
    };
    void paintLayer(QPainter &painter, QSizeF size, bool below) const;
    const QImage &layer(QSizeF size, double dpr, bool below) const;
    mutable Layer m_below;
    mutable Layer m_above;
};

} // namespace velmora
