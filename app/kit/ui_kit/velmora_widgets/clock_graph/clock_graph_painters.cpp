/*
 * Draws the clock graph as a radial dial or as a linear chart. Both work in two stages: a build
 * function turns data and size into a scene of lines, labels and shapes, and a painter then
 * strokes and fills that scene. Each painter keeps its scene until the size changes, so animation
 * touches opacity and not geometry. The linear painter also caches two images, one below and one
 * above the hover line, so that moving the pointer does not redraw the chart. Later shapes cover
 * earlier ones, which makes the order of insertion significant.
 */
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_painters.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace velmora {

namespace {

// Used three times in step: to enlarge the layer image, to shift the painting inside it and to
// place it at a negative origin. The three must agree or the chart moves.
constexpr double kLayerMarginPx = 16;

QRectF circleRect(QPointF center, double radius)
{
    return QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
}

/// A clockwise arc from angle s over sweep degrees (dial angles: clockwise from the top).
QPainterPath arcPath(QPointF center, double radius, double startDeg, double sweepDeg)
{
    QPainterPath path;
    const QRectF rect = circleRect(center, radius);
    // Qt counts angles counter-clockwise from three o'clock, the dial clockwise from the top,
    // hence 90 - angle: 90 on the dial (right) is 0 in Qt. The negative sweep makes the arc run
    // clockwise.
    path.arcMoveTo(rect, 90.0 - startDeg);
    path.arcTo(rect, 90.0 - startDeg, -sweepDeg);
    return path;
}

QPainterPath dotPath(QPointF center, double radius)
{
    QPainterPath path;
    path.addEllipse(center, radius, radius);
    return path;
}

// Adds a ribbon per curve that hangs inwards from the rim. Density 0 lies on the rim and density 1
// at 0.7 r, so a sample of 0.5 reaches 0.85 r. The outline follows the samples along the inner
// edge, steps out to the rim and returns along it to the first angle.
void addCurves(ClockGraphRadialScene &scene, ClockFormat format,
    const std::vector<const ClockGraphKDECurve *> &curves)
{
    const double r = scene.radius;
    for (const ClockGraphKDECurve *curve : curves) {
        if (curve->samples.empty())
            continue;
        QPainterPath path;
        std::vector<double> angles;
        for (const KDESample &s : curve->samples)
            angles.push_back(clockGraphAngle(s.time, format));
        for (size_t i = 0; i < angles.size(); ++i) {
            const QPointF inner = clockGraphPointAt(
                scene.center, angles[i], (1 - 0.3 * curve->samples[i].density) * r);
            if (i == 0)
                path.moveTo(inner);
            else
                path.lineTo(inner);
        }
        const double first = angles.front();
        const double last = angles.back();
        path.lineTo(clockGraphPointAt(scene.center, last, r));
        // The degrees to travel back along the rim. 96 samples on a 24-hour dial run from 0 to
        // 356.25, so back is 356.25. If the samples cross the top, say from 300 to 285, the
        // difference of -15 becomes 345.
        double back = std::fmod(last - first, 360.0);
        if (back < 0)
            back += 360.0;
        path.arcTo(circleRect(scene.center, r), 90.0 - last, back); // counter-clockwise
        path.lineTo(
            clockGraphPointAt(scene.center, first, (1 - 0.3 * curve->samples.front().density) * r));
        path.closeSubpath();
        scene.shapes.push_back({path, curve->color, 0.4, 0.6, 1.5});
    }
}

// Marks clusters by their distance from the centre, from 0.5 r at intensity 0 to 0.9 r at 1; an
// intensity of 0.4 gives 0.66 r. Two or more are also joined by a band between these points and
// the rim, in the colour of the first. The clusters are connected in the order given.
void addClusters(ClockGraphRadialScene &scene, ClockFormat format,
    const std::vector<const ClockGraphCluster *> &clusters)
{
    const double r = scene.radius;
    auto innerOf = [&](const ClockGraphCluster *c) {
        return clockGraphPointAt(
            scene.center, clockGraphAngle(c->time, format), (0.5 + 0.4 * c->intensity) * r);
    };
    if (clusters.size() >= 2) {
        QPainterPath band;
        for (size_t i = 0; i < clusters.size(); ++i) {
            const QPointF outer
                = clockGraphPointAt(scene.center, clockGraphAngle(clusters[i]->time, format), r);
            if (i == 0)
                band.moveTo(outer);
            else
                band.lineTo(outer);
        }
        // Running back along the inner points joins the two edges end to end; going forwards again
        // would cross the band over itself. The test decrements after comparing, so the unsigned
        // index stops at 0 without wrapping.
        for (size_t i = clusters.size(); i-- > 0;)
            band.lineTo(innerOf(clusters[i]));
        band.closeSubpath();
        scene.shapes.push_back({band, clusters.front()->color, 0.3});
    }
    // The larger dot is the cluster's mean time, the two small ones near the rim its earliest and
    // latest member. For a cluster of one item the small dots coincide.
    for (const ClockGraphCluster *c : clusters) {
        scene.shapes.push_back({dotPath(innerOf(c), 4), c->color, 0.8});
        for (const DateTime &t : {c->minTime, c->maxTime})
            scene.shapes.push_back(
                {dotPath(clockGraphPointAt(scene.center, clockGraphAngle(t, format), 0.95 * r), 2),
                    c->color, 0.6});
    }
}

// Ranges go in first, so the point lines lie on top of them.
void addRangesAndPoints(ClockGraphRadialScene &scene, ClockFormat format,
    const std::vector<const ClockGraphRange *> &ranges,
    const std::vector<const ClockGraphPoint *> &points)
{
    const double r = scene.radius;
    for (const ClockGraphRange *range : ranges) {
        const double s = clockGraphAngle(range->time, format);
        const double e = clockGraphAngle(range->endTime, format);
        // On a 24-hour dial, 22:00 to 06:00 gives s = 330 and e = 90; with wrapsAround the sweep
        // is 360 - 330 + 90 = 120 degrees.
        const double sweep = clockGraphRangeSweep(s, e, range->wrapsAround);
        const double radii[] = {0.7, 0.8, 0.9};
        const double alphas[] = {0.6, 0.8, 1.0};
        const double widths[] = {8, 10, 12};
        // Three concentric arcs that grow wider and more opaque outwards. Together with the glow,
        // each range adds six shapes.
        for (int i = 0; i < 3; ++i)
            scene.shapes.push_back({arcPath(scene.center, radii[i] * r, s, sweep), range->color, 0,
                alphas[i], widths[i], true});
        // The soft glow: a blur of sigma 3 approximated by widening strokes that fade out.
        for (double extra : {6.0, 3.0, 0.0})
            scene.shapes.push_back({arcPath(scene.center, 0.85 * r, s, sweep), range->color, 0,
                0.05, 15 + extra, true});
    }
    for (const ClockGraphPoint *point : points) {
        QPainterPath line;
        line.moveTo(scene.center);
        line.lineTo(clockGraphPointAt(scene.center, clockGraphAngle(point->time, format), 0.9 * r));
        scene.shapes.push_back({line, point->color, 0, 1.0, 3, true});
    }
}

// The size is set in pixels, so the text keeps to the units of the scene whatever the screen's
// point scaling.
QFont pixelFont(int px, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(px);
    font.setWeight(weight);
    return font;
}

// Multiplies the colour's own alpha instead of replacing it: a half transparent colour drawn at
// 0.5 ends up at about 0.25. A colour of 0 has no alpha and stays invisible.
QColor withAlpha(QRgb rgb, double alpha)
{
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(float(std::clamp(alpha * c.alphaF(), 0.0, 1.0)));
    return c;
}

// p is the progress of the animation. Shapes with scaleByAnimation fade in with it, the others
// show at full strength from the start. The fill comes first so that the outline stays visible on
// its edge, and an alpha of 0 skips that step.
void paintShape(QPainter &painter, const ClockGraphShape &shape, double p)
{
    const double k = shape.scaleByAnimation ? p : 1.0;
    if (shape.fillAlpha > 0)
        painter.fillPath(shape.path, withAlpha(shape.color, shape.fillAlpha * k));
    if (shape.strokeAlpha > 0) {
        QPen pen(withAlpha(shape.color, shape.strokeAlpha * k), shape.strokeWidth);
        pen.setCapStyle(shape.roundCap ? Qt::RoundCap : Qt::SquareCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(shape.path, pen);
    }
}

} // namespace

// Builds the face first and then the data, so an empty list still gives a complete dial. The scene
// holds its own paths and colours; the pointers collected from items are used only during the
// call.
ClockGraphRadialScene buildClockGraphRadialScene(
    QSizeF size, ClockFormat clockFormat, const ClockGraphDataList &items)
{
    ClockGraphRadialScene scene;
    scene.center = QPointF(size.width() / 2, size.height() / 2);
    const double r = clockGraphDialRadius(size);
    scene.radius = r;
    const int n = clockFormat == ClockFormat::hour12 ? 12 : 24;
    // The tick length as a share of the radius, which reaches its upper limit of 0.1 from r = 15
    // on. At r = 160 the hour ticks are 16 long and the fine ones, with their limit of 0.05, are
    // 8.
    const double b = std::clamp(r / 150.0, 0.04, 0.1);
    for (int i = 0; i < n; ++i) {
        const double a = i * 360.0 / n;
        scene.hourTicks.emplace_back(
            clockGraphPointAt(scene.center, a, r * (1 - b)), clockGraphPointAt(scene.center, a, r));
    }
    scene.numbers = clockGraphDialNumbers(size, clockFormat);
    const double f = std::clamp(r / 300.0, 0.02, 0.05);
    for (int i = 0; i < 60; ++i) {
        // Every fifth fine tick falls on a multiple of 30 degrees, where both the 12-hour and the
        // 24-hour dial already have an hour tick.
        if (i % 5 == 0)
            continue;
        const double a = i * 6.0;
        scene.fineTicks.emplace_back(
            clockGraphPointAt(scene.center, a, r * (1 - f)), clockGraphPointAt(scene.center, a, r));
    }
    if (items.empty())
        return scene;

    std::vector<const ClockGraphKDECurve *> curves;
    std::vector<const ClockGraphCluster *> clusters;
    std::vector<const ClockGraphRange *> ranges;
    std::vector<const ClockGraphPoint *> points;
    std::vector<const ClockGraphAverageIndicator *> averages;
    for (const ClockGraphData &item : items) {
        if (const auto *c = std::get_if<ClockGraphKDECurve>(&item))
            curves.push_back(c);
        else if (const auto *k = std::get_if<ClockGraphCluster>(&item))
            clusters.push_back(k);
        else if (const auto *g = std::get_if<ClockGraphRange>(&item))
            ranges.push_back(g);
        else if (const auto *p = std::get_if<ClockGraphPoint>(&item))
            points.push_back(p);
        else if (const auto *a = std::get_if<ClockGraphAverageIndicator>(&item))
            averages.push_back(a);
    }
    // One kind of data is drawn, by precedence: curves hide clusters, and clusters hide ranges and
    // points. Average markers are outside this choice and are added last, over whatever was drawn.
    if (!curves.empty()) {
        scene.group = ClockGraphRadialScene::Group::curves;
        addCurves(scene, clockFormat, curves);
    } else if (!clusters.empty()) {
        scene.group = ClockGraphRadialScene::Group::clusters;
        addClusters(scene, clockFormat, clusters);
    } else if (!ranges.empty() || !points.empty()) {
        scene.group = ClockGraphRadialScene::Group::rangesAndPoints;
        addRangesAndPoints(scene, clockFormat, ranges, points);
    }
    for (const ClockGraphAverageIndicator *a : averages) {
        QPainterPath line;
        line.moveTo(scene.center);
        line.lineTo(clockGraphPointAt(scene.center, clockGraphAngle(a->time, clockFormat), r));
        scene.shapes.push_back({clockGraphDashedPath(line), a->color, 0, 0.7, 2});
        ++scene.averageMarkers;
    }
    return scene;
}

// The plot takes the middle 80% of the size in both directions. Without curves the scene has its
// frame and range but nothing to draw, not even the averages.
ClockGraphLinearScene buildClockGraphLinearScene(QSizeF size,
    const std::vector<ClockGraphKDECurve> &curves,
    const std::vector<ClockGraphAverageIndicator> &averages)
{
    ClockGraphLinearScene scene;
    const double w = size.width();
    const double h = size.height();
    scene.left = 0.1 * w;
    scene.right = 0.9 * w;
    scene.top = 0.1 * h;
    scene.baseline = 0.9 * h;
    scene.range = clockGraphDisplayRange(curves);
    if (curves.empty())
        return scene;
    // Five lines, including the top and the baseline: a height of 200 gives y = 20, 60, 100, 140
    // and 180.
    for (int i = 0; i <= 4; ++i) {
        const double y = scene.top + i / 4.0 * (scene.baseline - scene.top);
        scene.gridLines.emplace_back(scene.left, y, scene.right, y);
    }
    const double span = scene.range.endHour - scene.range.startHour;
    // Hours map linearly onto the plot. With a width of 500 and the range 18..30, hour 24 lands at
    // 50 + 400 × 6 / 12 = 250. The check below drops ticks outside the plot.
    for (double hour : clockGraphTickHours(scene.range)) {
        const double x
            = scene.left + (scene.right - scene.left) * (hour - scene.range.startHour) / span;
        if (x >= scene.left && x <= scene.right)
            scene.ticks.emplace_back(x, scene.baseline, x, scene.baseline + 5);
    }
    for (const ClockGraphKDECurve &curve : curves) {
        if (curve.samples.empty())
            continue;
        scene.curves.push_back({clockGraphAreaPath(curve, scene.range, scene.left, scene.right,
                                    scene.top, scene.baseline),
            curve.color, 0.5, 0.8, 2});
    }
    for (const ClockGraphAverageIndicator &a : averages) {
        const double x = clockGraphTimeToX(a.time, scene.range, scene.left, scene.right);
        // The range covers only part of the day, so an average may lie off the axis. For 18..30,
        // 12:00 counts as hour 36, which is past the right edge.
        if (x < scene.left || x > scene.right)
            continue;
        QPainterPath line;
        line.moveTo(x, scene.top);
        line.lineTo(x, scene.baseline);
        // The closing false values turn off both round caps and scaling by the animation, so these
        // lines do not fade in with the curves.
        scene.averageLines.push_back(
            {clockGraphDashedPath(line), a.color, 0, 0.7, 2, false, false});
    }
    for (double at : clockGraphLabelPositions(scene.range, scene.right - scene.left)) {
        const double x
            = scene.left + (scene.right - scene.left) * (at - scene.range.startHour) / span;
        if (x >= scene.left && x <= scene.right)
            scene.labels.push_back({clockGraphAxisLabel(at), x});
    }
    return scene;
}

ClockGraphPainter::ClockGraphPainter(ClockGraphConfiguration configuration,
    std::shared_ptr<const ClockGraphDataList> items, double animation, QColor textColor)
    : m_configuration(std::move(configuration)), m_items(std::move(items)), m_animation(animation),
      m_textColor(textColor)
{
    // sceneFor dereferences the list without a check, so a null pointer is replaced by an empty
    // list here.
    if (!m_items)
        m_items = std::make_shared<const ClockGraphDataList>();
}

// Rebuilds the scene when the size differs from the last one; the items and the format are set in
// the constructor and need no check. The returned reference points at the cached scene, which a
// call with another size overwrites. m_builds counts the rebuilds.
const ClockGraphRadialScene &ClockGraphPainter::sceneFor(QSizeF size) const
{
    if (!m_sceneSize || *m_sceneSize != size) {
        m_scene = buildClockGraphRadialScene(size, m_configuration.clockFormat, *m_items);
        m_sceneSize = size;
        ++m_builds;
    }
    return m_scene;
}

// Paints from back to front: ring and hour ticks, numbers, fine ticks, then the data shapes. Only
// the shapes take part in the animation.
void ClockGraphPainter::paint(QPainter &painter, QSizeF size) const
{
    const ClockGraphRadialScene &scene = sceneFor(size);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_textColor, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(scene.center, scene.radius, scene.radius);
    for (const QLineF &tick : scene.hourTicks)
        painter.drawLine(tick);
    painter.setFont(pixelFont(12));
    const QFontMetricsF metrics(painter.font());
    for (const ClockGraphDialNumber &number : scene.numbers) {
        const double w = metrics.horizontalAdvance(number.text);
        // The box is 2 wider than the text on either side and centred on the number's position, so
        // numbers of different widths sit evenly around the ring.
        painter.drawText(QRectF(number.center.x() - w / 2 - 2,
                             number.center.y() - metrics.height() / 2, w + 4, metrics.height()),
            Qt::AlignCenter, number.text);
    }
    QColor fine = m_textColor;
    fine.setAlphaF(0.5f);
    painter.setPen(QPen(fine, 1));
    for (const QLineF &tick : scene.fineTicks)
        painter.drawLine(tick);
    for (const ClockGraphShape &shape : scene.shapes)
        paintShape(painter, shape, m_animation);
}

// The items are compared by pointer, not by content. That is cheap, but a new list counts as a
// change even when its values are equal.
bool ClockGraphPainter::shouldRepaint(const ClockGraphPainter &old) const
{
    return !(old.m_configuration == m_configuration) || old.m_items != m_items
        || old.m_animation != m_animation || old.m_textColor != m_textColor;
}

LinearClockGraphPainter::LinearClockGraphPainter(
    std::shared_ptr<const std::vector<ClockGraphKDECurve>> curves,
    std::shared_ptr<const std::vector<ClockGraphAverageIndicator>> averages, double animation,
    QColor textColor, std::optional<QPointF> hoverPosition)
    : m_curves(std::move(curves)), m_averages(std::move(averages)), m_animation(animation),
      m_textColor(textColor), m_hover(hoverPosition)
{
    if (!m_curves)
        m_curves = std::make_shared<const std::vector<ClockGraphKDECurve>>();
    if (!m_averages)
        m_averages = std::make_shared<const std::vector<ClockGraphAverageIndicator>>();
}

// Neither the hover position nor the animation enters the scene, so its geometry depends on the
// size alone for a given painter.
const ClockGraphLinearScene &LinearClockGraphPainter::sceneFor(QSizeF size) const
{
    if (!m_sceneSize || *m_sceneSize != size) {
        m_scene = buildClockGraphLinearScene(size, *m_curves, *m_averages);
        m_sceneSize = size;
        ++m_builds;
    }
    return m_scene;
}

// Paints one half of the chart in scene coordinates. The lower half has the grid, ticks and
// curves, the upper one the average lines and hour labels; paint puts the hover line between them.
void LinearClockGraphPainter::paintLayer(QPainter &painter, QSizeF size, bool below) const
{
    const ClockGraphLinearScene &scene = sceneFor(size);
    painter.setRenderHint(QPainter::Antialiasing);
    if (below) {
        QColor axis = m_textColor;
        axis.setAlphaF(0.3f);
        painter.setPen(QPen(axis, 1));
        for (const QLineF &line : scene.gridLines)
            painter.drawLine(line);
        painter.setPen(QPen(axis, 2));
        for (const QLineF &tick : scene.ticks)
            painter.drawLine(tick);
        for (const ClockGraphShape &curve : scene.curves)
            paintShape(painter, curve, m_animation);
        return;
    }
    for (const ClockGraphShape &line : scene.averageLines)
        paintShape(painter, line, m_animation);
    painter.setFont(pixelFont(10));
    painter.setPen(m_textColor);
    const QFontMetricsF metrics(painter.font());
    for (const ClockGraphAxisLabel &label : scene.labels) {
        const double w = metrics.horizontalAdvance(label.text) + 4;
        // Labels start 8 below the baseline. In a chart 100 high the baseline is at 90 and the
        // labels begin at 98, so most of their height falls into the layer's margin.
        painter.drawText(QRectF(label.x - w / 2, scene.baseline + 8, w, metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, label.text);
    }
}

// Returns the cached image of one half and repaints it when the size, pixel ratio, animation or
// text colour has changed. A new input to paintLayer has to join this comparison, or the old image
// would stay in use.
const QImage &LinearClockGraphPainter::layer(QSizeF size, double dpr, bool below) const
{
    Layer &cached = below ? m_below : m_above;
    if (cached.image.isNull() || cached.size != size || cached.dpr != dpr
        || cached.animation != m_animation || cached.color != m_textColor) {
        // Labels may reach past the square (a small chart's baseline lies close to its
        // bottom): the layer keeps a margin on every side.
        const QSizeF full = size + QSizeF(2 * kLayerMarginPx, 2 * kLayerMarginPx);
        // The image is allocated in device pixels: a 300 × 300 chart at a ratio of 2 needs (300 +
        // 32) × 2 = 664 per side. Setting the ratio afterwards lets the painter keep using logical
        // units.
        cached.image = QImage((full * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        cached.image.setDevicePixelRatio(dpr);
        // A new QImage starts with undefined pixels, and the hover line and lower layer must show
        // through the upper one.
        cached.image.fill(Qt::transparent);
        QPainter p(&cached.image);
        p.translate(kLayerMarginPx, kLayerMarginPx);
        paintLayer(p, size, below);
        cached.size = size;
        cached.dpr = dpr;
        cached.animation = m_animation;
        cached.color = m_textColor;
    }
    return cached.image;
}

// Without curves nothing is painted, not even the hover line. The calls to layer use the same size
// as sceneFor here, so the scene reference stays valid throughout.
void LinearClockGraphPainter::paint(QPainter &painter, QSizeF size) const
{
    if (m_curves->empty())
        return;
    const ClockGraphLinearScene &scene = sceneFor(size);
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A hover moves only the line: the layers under and over it are painted once per look.
    const QPointF origin(-kLayerMarginPx, -kLayerMarginPx);
    painter.drawImage(origin, layer(size, dpr, true));
    if (m_hover) {
        painter.setRenderHint(QPainter::Antialiasing);
        // A pointer outside the chart is held at its nearest side edge, so the line stays within
        // the width.
        const double x = std::clamp(m_hover->x(), 0.0, size.width());
        QColor line = m_textColor;
        line.setAlphaF(0.6f);
        painter.setPen(QPen(line, 1.5));
        painter.drawLine(QPointF(x, scene.top), QPointF(x, scene.baseline));
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_textColor);
        // With a radius of 3 and its centre 3 above the plot, the dot rests on the upper end of
        // the line.
        painter.drawEllipse(QPointF(x, scene.top - 3), 3, 3);
        painter.setBrush(Qt::NoBrush);
    }
    // Drawn last, so the average lines and labels stay readable over the hover line.
    painter.drawImage(origin, layer(size, dpr, false));
}

// The hover position counts as a change here, although it leaves both cached layers valid. Curves
// and averages are compared by pointer.
bool LinearClockGraphPainter::shouldRepaint(const LinearClockGraphPainter &old) const
{
    return old.m_curves != m_curves || old.m_averages != m_averages
        || old.m_animation != m_animation || old.m_textColor != m_textColor
        || old.m_hover != m_hover;
}

} // namespace velmora
