/*
 * Turns a session's altitude samples into a filled area over time and answers the pointer with the
 * time and altitude under it. setSession flattens the laps into sorted points, derives their range
 * and offsets, and packs a constant snapshot that background drawing can share. Painting and
 * resizing ask for an image keyed by size, pixel ratio, darkness and session version; the result
 * is stored with its key and triggers a repaint. The hover label is painted over that image, so a
 * pointer move doesn't draw the area again.
 */
#include "views/session_map/elevation_profile_graph.h"

#include "core/foundation/common/run_in_background.h"
#include "kit/ui_kit/theme/banded_style.h"
#include "kit/ui_kit/theme/theme_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace velmora {

std::vector<ElevationPoint> elevationPoints(const TrainingSession &session)
{
    // Missing and non-finite altitudes are dropped here, so a gap in the recording leaves no point
    // and its neighbours are joined by a straight edge.
    std::vector<ElevationPoint> points;
    for (const Lap *lap : session.getLaps())
        for (const auto &[time, altitude] : lap->altitudeSamples)
            if (altitude && std::isfinite(*altitude))
                points.push_back({time, *altitude});
    // The binary search in elevationAtTime and the column walk in drawElevationArea both need time
    // order. The stable sort keeps samples of equal time in lap order.
    std::stable_sort(points.begin(), points.end(),
        [](const ElevationPoint &a, const ElevationPoint &b) { return a.time < b.time; });
    return points;
}

std::optional<std::pair<double, double>> elevationRange(const std::vector<ElevationPoint> &points)
{
    if (points.empty())
        return std::nullopt;
    const auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
        [](const ElevationPoint &a, const ElevationPoint &b) { return a.altitude < b.altitude; });
    // Altitudes from 100 to 200 give 90 to 210. Equal altitudes give a span of 0 and a range whose
    // ends are the same, which the pixel mappings treat as a case of its own.
    const double span = hi->altitude - lo->altitude;
    return std::pair {lo->altitude - 0.1 * span, hi->altitude + 0.1 * span};
}

std::optional<double> elevationAtTime(
    const std::vector<ElevationPoint> &points, const DateTime &time)
{
    constexpr int64_t kDayUs = int64_t(24) * 3600 * 1000000;
    // This finds the first point not earlier than the time, so the nearest one is either here or
    // in the run just before it.
    const auto after = std::lower_bound(points.begin(), points.end(), time,
        [](const ElevationPoint &p, const DateTime &t) { return p.time < t; });
    std::optional<double> best;
    int64_t bestDistance = kDayUs;
    auto consider = [&](std::vector<ElevationPoint>::const_iterator it) {
        const int64_t d = std::abs(it->time.difference(time).inMicroseconds());
        // The strict comparison does two jobs: a point exactly 24 hours away is refused, and the
        // later neighbour can't replace an earlier one at the same distance.
        if (d < bestDistance) {
            bestDistance = d;
            best = it->altitude;
        }
    };
    // The earlier neighbour first so that it wins a tie; the first of equal times.
    if (after != points.begin()) {
        auto before = std::prev(after);
        // With points at 10 s, 10 s and 20 s and a time of 15 s, this steps back to the first 10 s
        // point. Its distance of 5 s then holds against the equally distant 20 s point.
        while (before != points.begin() && std::prev(before)->time == before->time)
            --before;
        consider(before);
    }
    if (after != points.end())
        consider(after);
    return best;
}

QString elevationLabel(double altitude)
{
    // Halves round away from zero: 12.5 gives "13m".
    return QString::number(std::llround(altitude)) + QStringLiteral("m");
}

// The two vectors run in parallel, one entry per point. A drawing in progress holds its own
// reference to the snapshot, so setSession may swap m_track meanwhile.
struct ElevationProfileGraph::AreaTrack
{
    std::vector<double> offsetsUs;
    std::vector<double> altitudes;
    double spanUs = 0;
    std::pair<double, double> range;
};

ElevationProfileGraph::ElevationProfileGraph(std::shared_ptr<const TrainingSession> session,
    std::function<void(std::optional<DateTime>)> onHover, QWidget *parent)
    : QWidget(parent), m_onHover(std::move(onHover))
{
    // Without tracking, Qt sends move events only while a button is held, and the hover label
    // would not follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(kHeightPx);
    setSession(std::move(session));
}

void ElevationProfileGraph::setSession(std::shared_ptr<const TrainingSession> session)
{
    // A null session becomes an empty one, so m_session can be dereferenced everywhere else.
    m_session = session ? std::move(session) : std::make_shared<const TrainingSession>();
    m_points = elevationPoints(*m_session);
    m_range = elevationRange(m_points);
    m_start = m_session->startTime;
    m_end = m_session->endTime;
    // If the session's start is not before its end, the samples set the time span instead. A
    // single sample still leaves a span of 0, which is drawn at the middle of the width.
    if (!m_points.empty() && !(m_start < m_end)) {
        m_start = m_points.front().time;
        m_end = m_points.back().time;
    }
    m_spanUs = double(m_end.difference(m_start).inMicroseconds());
    m_offsetsUs.clear();
    m_offsetsUs.reserve(m_points.size());
    for (const ElevationPoint &point : m_points)
        m_offsetsUs.push_back(double(point.time.difference(m_start).inMicroseconds()));
    m_hoverPixel.reset();
    m_hoverElevation.reset();
    // The old session's picture goes at once rather than staying until the new one is drawn.
    m_area = QImage();
    // The version is part of AreaInputs, so the next paint asks for a new area even at the same
    // size and look.
    ++m_version;
    m_areaRequested.reset();
    // The track stays null when there is no range, and requestArea then starts nothing.
    m_track.reset();
    if (m_range) {
        auto track = std::make_shared<AreaTrack>();
        track->offsetsUs = m_offsetsUs;
        track->altitudes.reserve(m_points.size());
        for (const ElevationPoint &point : m_points)
            track->altitudes.push_back(point.altitude);
        track->spanUs = m_spanUs;
        track->range = *m_range;
        m_track = std::move(track);
    }
    setFixedHeight(m_points.empty() ? 0 : kHeightPx);
    update();
}

QSize ElevationProfileGraph::sizeHint() const
{
    return m_points.empty() ? QSize(0, 0) : QSize(400, kHeightPx);
}

std::optional<DateTime> ElevationProfileGraph::timeAtX(double x) const
{
    if (m_points.empty() || width() <= 0)
        return std::nullopt;
    // In a view 400 wide over 3600 s, x = 100 gives 900 s after the start. An x outside the view
    // isn't clamped and gives a time outside the span.
    const double fraction = x / width();
    const double spanUs = double(m_end.difference(m_start).inMicroseconds());
    return m_start.add(Duration::microseconds(int64_t(std::llround(fraction * spanUs))));
}

std::optional<QPointF> ElevationProfileGraph::pixelOf(const DateTime &time, double altitude) const
{
    return pixelAt(double(time.difference(m_start).inMicroseconds()), altitude);
}

std::optional<QPointF> ElevationProfileGraph::pixelAt(double offsetUs, double altitude) const
{
    if (!m_range || width() <= 0)
        return std::nullopt;
    const double x = m_spanUs > 0 ? offsetUs / m_spanUs * width() : width() / 2.0;
    // With a range of 90 to 210 in a height of 120, altitude 150 lands at y = 60. The subtraction
    // from the height is needed because screen y grows downwards.
    const double ySpan = m_range->second - m_range->first;
    // An empty range draws the line through the middle.
    const double y
        = ySpan > 0 ? height() - (altitude - m_range->first) / ySpan * height() : height() / 2.0;
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return QPointF(x, y);
}

namespace {

/// The filled area of the track at a size (logical pixels) and pixel ratio; any thread.
QImage drawElevationArea(const std::vector<double> &offsetsUs, const std::vector<double> &altitudes,
    double spanUs, std::pair<double, double> range, QSize size, qreal ratio, bool dark)
{
    // The image is sized in device pixels while the painter works in logical ones: 400 by 120 at
    // ratio 2 makes 800 by 240.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    if (size.isEmpty() || offsetsUs.empty())
        return image;
    const double width = size.width();
    const double height = size.height();
    const double ySpan = range.second - range.first;
    // This is the same mapping as ElevationProfileGraph::pixelAt, so the hover label lines up with
    // the area. It uses only the arguments because it runs away from the widget's thread; change
    // both together.
    const auto pixelAt = [&](size_t i) -> std::optional<QPointF> {
        const double x = spanUs > 0 ? offsetsUs[i] / spanUs * width : width / 2.0;
        // An empty range draws the line through the middle.
        const double y
            = ySpan > 0 ? height - (altitudes[i] - range.first) / ySpan * height : height / 2.0;
        if (!std::isfinite(x) || !std::isfinite(y))
            return std::nullopt;
        return QPointF(x, y);
    };
    QPainter layer(&image);
    layer.setRenderHint(QPainter::Antialiasing);
    // A long ride has many samples to each pixel column. Each column gives its first and last
    // sample and its highest and lowest with their neighbours, in time order: the pixels every
    // sample would fill, for a fraction of the rasterizer's work.
    QPainterPath area;
    bool started = false;
    std::optional<int> column;
    size_t first = 0, last = 0, high = 0, low = 0;
    double highY = 0, lowY = 0;
    const auto flush = [&] {
        if (!column)
            return;
        // Four slots are always filled and the rest are padding until the neighbours come in; n
        // counts the slots in use.
        std::array<size_t, 8> picks {first, high, low, last, first, first, first, first};
        size_t n = 4;
        // For first 10, high 12, low 15 and last 18, the neighbours 11, 13, 14 and 16 join, and
        // only 17 is left out. They keep the slopes on both sides of a peak or dip.
        for (const size_t extreme : {high, low}) {
            if (extreme > first)
                picks[n++] = extreme - 1;
            if (extreme < last)
                picks[n++] = extreme + 1;
        }
        // At most eight: an insertion sort, and each sample once.
        for (size_t i = 1; i < n; ++i)
            for (size_t j = i; j > 0 && picks[j - 1] > picks[j]; --j)
                std::swap(picks[j - 1], picks[j]);
        for (size_t i = 0; i < n; ++i) {
            if (i > 0 && picks[i] == picks[i - 1])
                continue;
            const auto px = pixelAt(picks[i]);
            if (!px)
                continue;
            // The outline starts on the bottom edge below the first sample, so that the fill
            // reaches down to it.
            if (!started) {
                area.moveTo(px->x(), height);
                started = true;
            }
            area.lineTo(*px);
        }
    };
    for (size_t i = 0; i < offsetsUs.size(); ++i) {
        const auto px = pixelAt(i);
        if (!px)
            continue;
        // Columns are counted in device pixels: x = 10.6 at ratio 2 falls in column 21.
        const int at = int(std::floor(px->x() * ratio));
        // Offsets are sorted, so x never goes back, and a new column means the previous one is
        // complete.
        if (column != at) {
            flush();
            column = at;
            first = last = high = low = i;
            highY = lowY = px->y();
            continue;
        }
        last = i;
        // Screen y grows downwards: the highest sample has the smallest y.
        if (px->y() < highY) {
            high = i;
            highY = px->y();
        }
        if (px->y() > lowY) {
            low = i;
            lowY = px->y();
        }
    }
    // No later sample closes the last column, so it is written out here.
    flush();
    if (started) {
        area.lineTo(area.currentPosition().x(), height);
        area.closeSubpath();
        QColor fill = QColor::fromRgba(0xFF2196F3);
        fill.setAlphaF(dark ? 0.2f : 0.15f);
        layer.fillPath(area, fill);
    }
    return image;
}

} // namespace

bool ElevationProfileGraph::isAreaCurrent() const
{
    const qreal ratio = devicePixelRatioF();
    return m_areaDrawn
        == AreaInputs {size() * ratio, ratio, brightnessOf(this) == Brightness::Dark, m_version};
}

void ElevationProfileGraph::requestArea(bool dark)
{
    const qreal ratio = devicePixelRatioF();
    const AreaInputs wanted {size() * ratio, ratio, dark, m_version};
    // Every paint comes through here, so an area already drawn or under way must not start again.
    if (m_areaDrawn == wanted || m_areaRequested == wanted || !m_track)
        return;
    m_areaRequested = wanted;
    if (!m_areaWork)
        m_areaWork = new QObject(this);
    const QSize logical = size();
    // The worker gets copies and the shared track, never the widget itself, whose members may
    // change while it draws.
    runInBackground(
        m_areaWork,
        [track = m_track, logical, ratio, dark] {
            return drawElevationArea(track->offsetsUs, track->altitudes, track->spanUs,
                track->range, logical, ratio, dark);
        },
        [this, wanted](QImage image) {
            m_areaRequested.reset();
            m_area = std::move(image);
            // The key stored is the one asked for, not the current state. If the size changed
            // meanwhile, the repaint finds a mismatch and requests another area.
            m_areaDrawn = wanted;
            update();
        });
}

void ElevationProfileGraph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Drawn from the size on, so that the area is there by the first paint or soon after.
    if (!m_points.empty() && !size().isEmpty())
        requestArea(brightnessOf(this) == Brightness::Dark);
}

void ElevationProfileGraph::paintEvent(QPaintEvent *)
{
    if (m_points.empty())
        return;
    const bool dark = brightnessOf(this) == Brightness::Dark;
    // The last area drawn shows until the one for this size and look lands.
    requestArea(dark);
    QPainter p(this);
    // In bands: an image this tall drawn under the paint's clip region is split onto Qt's pool,
    // and the painting thread waits for it.
    if (!m_area.isNull())
        paintInBands(
            p, rect(), BandedStyle::kBandRows, [&] { p.drawImage(QPointF(0, 0), m_area); });
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hoverPixel && m_hoverElevation) {
        QFont font = p.font();
        font.setPixelSize(11);
        font.setWeight(QFont::Medium);
        p.setFont(font);
        const QString text = elevationLabel(*m_hoverElevation);
        const QSizeF textSize = QFontMetricsF(font).size(Qt::TextSingleLine, text);
        // The box starts 25 px left of and above the point: a point at (100, 60) puts its corner
        // at (75, 35). The text gets 12 px of extra width and 6 of height.
        const QRectF box(m_hoverPixel->x() - 25, m_hoverPixel->y() - 25, textSize.width() + 12,
            textSize.height() + 6);
        QColor background = dark ? QColor(Qt::white) : QColor(Qt::black);
        background.setAlphaF(0.7f);
        p.setPen(Qt::NoPen);
        p.setBrush(background);
        p.drawRoundedRect(box, 4, 4);
        p.setPen(dark ? Qt::black : Qt::white);
        p.drawText(box, Qt::AlignCenter, text);
    }
}

void ElevationProfileGraph::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    const std::optional<DateTime> time = timeAtX(event->position().x());
    if (!time)
        return;
    // The label needs a sample less than a day away, but the host is told the time either way.
    if (const auto elevation = elevationAtTime(m_points, *time)) {
        m_hoverElevation = elevation;
        m_hoverPixel = pixelOf(*time, *elevation);
        update();
    }
    if (m_onHover)
        m_onHover(time);
}

void ElevationProfileGraph::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hoverPixel.reset();
    m_hoverElevation.reset();
    update();
    if (m_onHover)
        m_onHover(std::nullopt);
}

} // namespace velmora

#include "moc_elevation_profile_graph.cpp"
