// The single-session map: its track, markers, controls and tap selection, and the elevation
// profile under it.
#pragma once

#include "core/foundation/types/date_time.h"
#include "stores/training/model/training_session.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

/// One altitude sample of the profile.
struct ElevationPoint
{
    DateTime time;
    double altitude = 0;
};

/// Every altitude sample of every lap, by time.
std::vector<ElevationPoint> elevationPoints(const TrainingSession &session);
/// [min − 10 % of the span, max + 10 %]; none without points.
std::optional<std::pair<double, double>> elevationRange(const std::vector<ElevationPoint> &points);
/// The altitude of the point nearest the time, only points less than 24 hours away; the earlier
/// of two equally near points.
std::optional<double> elevationAtTime(
    const std::vector<ElevationPoint> &points, const DateTime &time);
/// The altitude rounded to whole metres and "m".
QString elevationLabel(double altitude);

/// The altitude of one session against time as a filled area, 120 high and without axes, to lie
/// over the map's lower edge. The pointer's time is reported to the host (none when it leaves)
/// and its altitude shown as a small label.
class ElevationProfileGraph : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeightPx = 120;

    ElevationProfileGraph(std::shared_ptr<const TrainingSession> session,
        std::function<void(std::optional<DateTime>)> onHover, QWidget *parent = nullptr);

    void setSession(std::shared_ptr<const TrainingSession> session);
    void setOnHover(std::function<void(std::optional<DateTime>)> onHover)
    {
        m_onHover = std::move(onHover);
    }
    bool isEmpty() const { return m_points.empty(); }

    /// The time at an x of the view, and the pixel of a (time, altitude) point.
    std::optional<DateTime> timeAtX(double x) const;
    std::optional<QPointF> pixelOf(const DateTime &time, double altitude) const;
    const std::optional<double> &hoverElevation() const { return m_hoverElevation; }
    const std::optional<QPointF> &hoverPixel() const { return m_hoverPixel; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    /// The pixel of a point `offsetUs` microseconds after the start.
    std::optional<QPointF> pixelAt(double offsetUs, double altitude) const;

    std::shared_ptr<const TrainingSession> m_session;
    std::function<void(std::optional<DateTime>)> m_onHover;
    std::vector<ElevationPoint> m_points;
    /// Each point's time after the start in microseconds, worked out once rather than for every
    /// sample at each size the area is drawn at.
    std::vector<double> m_offsetsUs;
    double m_spanUs = 0;
    std::optional<std::pair<double, double>> m_range;
    DateTime m_start;
    DateTime m_end;
    std::optional<QPointF> m_hoverPixel;
    std::optional<double> m_hoverElevation;
    /// The filled profile as last drawn, for its size, pixel ratio and look: filling a path of
    /// every sample at each repaint of the map under it took milliseconds.
    QImage m_area;
    bool m_areaDark = false;
};

} // namespace velmora
