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
    /// True once the filled area shown was drawn for the view's size and look (it is drawn on a
    /// worker, and the last one drawn shows until the new one lands).
    bool isAreaCurrent() const;
    /// True while an area is being drawn on a worker.
    bool isAreaPending() const { return m_areaRequested.has_value(); }
    const std::optional<QPointF> &hoverPixel() const { return m_hoverPixel; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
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
    /// What the worker draws the area from, shared with it.
    struct AreaTrack;
    std::shared_ptr<const AreaTrack> m_track;
    double m_spanUs = 0;
    std::optional<std::pair<double, double>> m_range;
    DateTime m_start;
    DateTime m_end;
    std::optional<QPointF> m_hoverPixel;
    std::optional<double> m_hoverElevation;
    /// The area for the view's size and look, drawn on a worker: filling the path of a long
    /// ride in the map band's paint held the interface thread for milliseconds.
    void requestArea(bool dark);

    /// The filled profile as last drawn, and what it was drawn for.
    QImage m_area;
    struct AreaInputs
    {
        QSize sizePx;
        qreal ratio = 1;
        bool dark = false;
        int version = 0;
        bool operator==(const AreaInputs &) const = default;
    };
    AreaInputs m_areaDrawn;
    std::optional<AreaInputs> m_areaRequested;
    /// Counts the sessions shown, so an area drawn for an older one is drawn again.
    int m_version = 0;
    QObject *m_areaWork = nullptr;
};

} // namespace velmora
