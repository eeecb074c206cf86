#include "kit/ui_kit/utils/backdrop_blur.h"

#include "core/foundation/common/run_in_background.h"
#include "kit/ui_kit/theme/banded_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace velmora {
namespace {

/// Box radii whose three passes together blur like a Gaussian of sigma.
std::array<int, 3> boxRadii(double sigma)
{
    constexpr int kPasses = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / kPasses + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round(
        (12 * sigma * sigma - kPasses * lower * lower - 4 * kPasses * lower - 3 * kPasses)
        / (-4.0 * lower - 4));
    std::array<int, 3> radii {};
    for (int i = 0; i < kPasses; ++i)
        radii[size_t(i)] = std::max(0, ((i < m ? lower : upper) - 1) / 2);
    return radii;
}

/// The rounded averages of a box window: every sum a window of 8-bit channels can reach, so a
/// pass looks its averages up instead of dividing four times per pixel.
std::vector<uint8_t> averagesOf(int window)
{
    std::vector<uint8_t> averages(size_t(255 * window + 1));
    const int half = window / 2;
    for (size_t sum = 0; sum < averages.size(); ++sum)
        averages[sum] = uint8_t((int(sum) + half) / window);
    return averages;
}

/// One box pass along rows, channels premultiplied, edge pixels extended: the window's four
/// channel sums run in plain locals over raw pointers (the map's controls blur in the map's
/// first paint).
void rowPass(const std::vector<uint32_t> &from, std::vector<uint32_t> &to, int width, int height,
    int radius, const uint8_t *average)
{
    const int last = width - 1;
    for (int line = 0; line < height; ++line) {
        const uint32_t *in = from.data() + ptrdiff_t(line) * width;
        uint32_t *out = to.data() + ptrdiff_t(line) * width;
        int s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int i = -radius; i <= radius; ++i) {
            const uint32_t p = in[i < 0 ? 0 : i > last ? last : i];
            s0 += int(p & 0xFF);
            s1 += int((p >> 8) & 0xFF);
            s2 += int((p >> 16) & 0xFF);
            s3 += int(p >> 24);
        }
        for (int i = 0; i < width; ++i) {
            out[i] = uint32_t(average[s0]) | (uint32_t(average[s1]) << 8)
                | (uint32_t(average[s2]) << 16) | (uint32_t(average[s3]) << 24);
            const int l = i - radius;
            const int e = i + radius + 1;
            const uint32_t leaving = in[l < 0 ? 0 : l];
            const uint32_t entering = in[e > last ? last : e];
            s0 += int(entering & 0xFF) - int(leaving & 0xFF);
            s1 += int((entering >> 8) & 0xFF) - int((leaving >> 8) & 0xFF);
            s2 += int((entering >> 16) & 0xFF) - int((leaving >> 16) & 0xFF);
            s3 += int(entering >> 24) - int(leaving >> 24);
        }
    }
}

/// The same pass down the columns, walked a row at a time with a running sum per column and
/// channel: a walk down each column in turn touches a new cache line at every pixel.
void columnPass(const std::vector<uint32_t> &from, std::vector<uint32_t> &to, int width, int height,
    int radius, const uint8_t *average, std::vector<int> &sums)
{
    const int last = height - 1;
    sums.assign(size_t(width) * 4, 0);
    int *s = sums.data();
    auto rowOf = [&](int y) {
        return from.data() + ptrdiff_t(y < 0 ? 0 : y > last ? last : y) * width;
    };
    for (int i = -radius; i <= radius; ++i) {
        const uint32_t *in = rowOf(i);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = in[x];
            s[4 * x] += int(p & 0xFF);
            s[4 * x + 1] += int((p >> 8) & 0xFF);
            s[4 * x + 2] += int((p >> 16) & 0xFF);
            s[4 * x + 3] += int(p >> 24);
        }
    }
    for (int y = 0; y < height; ++y) {
        uint32_t *out = to.data() + ptrdiff_t(y) * width;
        const uint32_t *leaving = rowOf(y - radius);
        const uint32_t *entering = rowOf(y + radius + 1);
        for (int x = 0; x < width; ++x) {
            int *c = s + 4 * x;
            out[x] = uint32_t(average[c[0]]) | (uint32_t(average[c[1]]) << 8)
                | (uint32_t(average[c[2]]) << 16) | (uint32_t(average[c[3]]) << 24);
            const uint32_t l = leaving[x];
            const uint32_t e = entering[x];
            c[0] += int(e & 0xFF) - int(l & 0xFF);
            c[1] += int((e >> 8) & 0xFF) - int((l >> 8) & 0xFF);
            c[2] += int((e >> 16) & 0xFF) - int((l >> 16) & 0xFF);
            c[3] += int(e >> 24) - int(l >> 24);
        }
    }
}

/// Above zero while a backdrop is being rendered.
int g_backdropRenders = 0;

struct BackdropRender
{
    BackdropRender() { ++g_backdropRenders; }
    ~BackdropRender() { --g_backdropRenders; }
    BackdropRender(const BackdropRender &) = delete;
    BackdropRender &operator=(const BackdropRender &) = delete;
};

/// Rendering a shown widget makes Qt first send the pending moves and resizes of every widget in
/// its window, hidden ones included: a page's sections that landed hidden were laid out, at a
/// size they do not keep, inside the paint of a frosted panel. A widget outside the rendered one
/// that is not shown paints nothing there, so its pending events are held back over the render
/// and wait for its show, as they do without one.
class HeldPendingEvents
{
public:
    explicit HeldPendingEvents(const QWidget *rendered) : m_rendered(rendered)
    {
        hold(const_cast<QWidget *>(rendered->window()), rendered->window()->isVisible());
    }
    ~HeldPendingEvents()
    {
        for (const Held &h : m_held) {
            if (!h.widget)
                continue;
            if (h.move)
                h.widget->setAttribute(Qt::WA_PendingMoveEvent);
            if (h.resize)
                h.widget->setAttribute(Qt::WA_PendingResizeEvent);
        }
    }
    HeldPendingEvents(const HeldPendingEvents &) = delete;
    HeldPendingEvents &operator=(const HeldPendingEvents &) = delete;

private:
    struct Held
    {
        QPointer<QWidget> widget;
        bool move;
        bool resize;
    };
    void hold(QWidget *w, bool shown)
    {
        if (w == m_rendered)
            return;
        if (!shown) {
            const bool move = w->testAttribute(Qt::WA_PendingMoveEvent);
            const bool resize = w->testAttribute(Qt::WA_PendingResizeEvent);
            if (move || resize) {
                m_held.push_back({w, move, resize});
                w->setAttribute(Qt::WA_PendingMoveEvent, false);
                w->setAttribute(Qt::WA_PendingResizeEvent, false);
            }
        }
        for (QObject *child : w->children())
            if (child->isWidgetType()) {
                auto *c = static_cast<QWidget *>(child);
                hold(c, shown && c->isVisible());
            }
    }

    const QWidget *m_rendered;
    std::vector<Held> m_held;
};

/// True when the widget paints every pixel of `rect` (in its parent's coordinates) itself.
bool paintsAllOf(const QWidget *w, const QRect &rect)
{
    if (!w->geometry().contains(rect) || !w->mask().isEmpty())
        return false;
    return w->testAttribute(Qt::WA_OpaquePaintEvent)
        || (w->autoFillBackground() && w->palette().brush(w->backgroundRole()).isOpaque());
}

void drawFrosted(QPainter &painter, const QImage &blurred, int margin, const QPainterPath &shape,
    const QColor &tint)
{
    // In bands: the picture under an antialiased clip, and the tint, are fills of a few spans a
    // row down the shape, which would go to Qt's painting pool and wait for it.
    const QTransform transform = painter.worldTransform();
    const QRect area
        = transform.mapRect(shape.boundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    painter.save();
    painter.resetTransform();
    paintInBands(painter, area, BandedStyle::kFillBandRows, [&] {
        painter.setWorldTransform(transform);
        painter.save();
        painter.setClipPath(shape, Qt::IntersectClip);
        painter.drawImage(QPointF(-margin, -margin), blurred);
        painter.restore();
        painter.fillPath(shape, tint);
    });
    painter.restore();
}

} // namespace

QImage blurredImage(const QImage &image, double sigma)
{
    if (image.isNull() || sigma <= 0)
        return image;
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = source.width();
    const int h = source.height();
    std::vector<uint32_t> a(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const uint32_t *>(source.constScanLine(y));
        std::copy(line, line + w, a.begin() + ptrdiff_t(y) * w);
    }
    std::vector<uint32_t> b(a.size());
    std::vector<int> sums;
    for (int radius : boxRadii(sigma)) {
        const std::vector<uint8_t> average = averagesOf(2 * radius + 1);
        rowPass(a, b, w, h, radius, average.data());
        columnPass(b, a, w, h, radius, average.data(), sums);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(image.devicePixelRatio());
    for (int y = 0; y < h; ++y)
        std::copy(a.begin() + ptrdiff_t(y) * w, a.begin() + ptrdiff_t(y + 1) * w,
            reinterpret_cast<uint32_t *>(out.scanLine(y)));
    return out;
}

QImage backdropOf(const QWidget *widget, int marginPx)
{
    const qreal ratio = widget->devicePixelRatioF();
    const QRect area = widget->rect().adjusted(-marginPx, -marginPx, marginPx, marginPx);
    QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);

    // The chain from the widget up to the first ancestor that paints all of itself.
    std::vector<const QWidget *> chain {widget};
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        chain.push_back(w);
        if (w->isWindow() || w->testAttribute(Qt::WA_OpaquePaintEvent) || w->autoFillBackground())
            break;
    }

    const BackdropRender rendering;
    QPainter painter(&image);
    painter.setClipRect(QRect(QPoint(), area.size()));
    // A part of a widget lands at its offset from the panel; the target point of render() is
    // where the part's top-left corner goes.
    auto draw = [&](const QWidget *source, const QRect &partInSource, QWidget::RenderFlags flags) {
        const QPoint sourceOffset
            = source->mapTo(widget->window(), QPoint()) - widget->mapTo(widget->window(), QPoint());
        const HeldPendingEvents held(source);
        const_cast<QWidget *>(source)->render(&painter,
            sourceOffset + partInSource.topLeft() - area.topLeft(), QRegion(partInSource), flags);
    };
    // The siblings stacked below a link, bottom up, that reach into the area.
    auto siblingsBelow = [&](const QWidget *ancestor, const QWidget *below, const QRect &wanted) {
        std::vector<const QWidget *> found;
        for (QObject *child : ancestor->children()) {
            if (child == below)
                break;
            auto *sibling = qobject_cast<QWidget *>(child);
            if (sibling && !sibling->isWindow() && sibling->isVisible()
                && sibling->geometry().intersects(wanted))
                found.push_back(sibling);
        }
        return found;
    };
    // The nearest sibling that paints all of the area (a map under its controls) hides the
    // ancestors and siblings under it: they are not rendered, and rendering an ancestor makes
    // Qt first deliver every pending resize of the widgets under it (a whole page).
    size_t top = chain.size() - 1;
    const QWidget *cover = nullptr;
    for (size_t i = 1; i < chain.size() && !cover; ++i) {
        const QRect wanted = area.translated(widget->mapTo(chain[i], QPoint()));
        const auto siblings = siblingsBelow(chain[i], chain[i - 1], wanted);
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it)
            if (paintsAllOf(*it, wanted)) {
                top = i;
                cover = *it;
                break;
            }
    }
    // Bottom up: each ancestor's own painting, then its children stacked below the next link.
    for (size_t i = top; i > 0; --i) {
        const QWidget *ancestor = chain[i];
        const QWidget *below = chain[i - 1];
        const QRect wanted = area.translated(widget->mapTo(ancestor, QPoint()));
        // Only the bottom link paints a background it does not fill itself: a transparent
        // holder in between must not cover what lies under it.
        const QWidget::RenderFlags own
            = i == chain.size() - 1 ? QWidget::DrawWindowBackground : QWidget::RenderFlags();
        const QRect part = wanted.intersected(ancestor->rect());
        if (!cover && !part.isEmpty())
            draw(ancestor, part, own);
        for (const QWidget *sibling : siblingsBelow(ancestor, below, wanted)) {
            if (cover && sibling != cover)
                continue;
            const bool covering = sibling == cover;
            cover = nullptr;
            const QRect part = sibling->geometry().intersected(wanted).translated(-sibling->pos());
            if (const auto *source = dynamic_cast<const BackdropSource *>(sibling);
                source && covering) {
                // The covering sibling paints its own picture: no render() of the window.
                const QPoint at = sibling->mapTo(widget->window(), QPoint())
                    - widget->mapTo(widget->window(), QPoint()) - area.topLeft();
                painter.save();
                painter.translate(at);
                painter.setClipRect(part, Qt::IntersectClip);
                source->paintBackdrop(painter);
                painter.restore();
                continue;
            }
            draw(sibling, part, QWidget::DrawChildren);
        }
    }
    return image;
}

void paintFrostedBackdrop(QPainter &painter, const QWidget *widget, const QPainterPath &shape,
    double sigma, const QColor &tint)
{
    const int margin = int(std::ceil(3 * sigma));
    const QImage blurred
        = blurredImage(backdropOf(widget, margin), sigma * widget->devicePixelRatioF());
    drawFrosted(painter, blurred, margin, shape, tint);
}

FrostedBackdrop::~FrostedBackdrop()
{
    delete m_work;
}

void FrostedBackdrop::paint(QPainter &painter, const QWidget *widget, const QPainterPath &shape,
    double sigma, const QColor &tint)
{
    const int margin = int(std::ceil(3 * sigma));
    const qreal ratio = widget->devicePixelRatioF();
    const QSize size = widget->rect().adjusted(-margin, -margin, margin, margin).size() * ratio;
    // Inside a neighbour's backdrop: what this widget last showed is what lies there.
    const bool kept
        = !m_blurred.isNull() && m_blurred.size() == size && m_blurred.devicePixelRatio() == ratio;
    if (g_backdropRenders > 0 && kept) {
        drawFrosted(painter, m_blurred, margin, shape, tint);
        return;
    }
    QImage under = backdropOf(widget, margin);
    if (kept && under == m_under) {
        drawFrosted(painter, m_blurred, margin, shape, tint);
        return;
    }
    if (!kept) {
        // The first blur of a size is made here (a small image): made on a worker, the panel
        // showed a stand-in and had to be painted again, and the map under it with it.
        m_blurred = blurredImage(under, sigma * ratio);
        m_under = std::move(under);
        m_pending = QImage();
        drawFrosted(painter, m_blurred, margin, shape, tint);
        return;
    }
    if (under != m_pending) {
        // What lies under changed (tiles landed, the map moved): blurred on a worker, the last
        // blur of this size showing until it lands; a newer backdrop drops the older blur.
        m_pending = under;
        if (!m_work)
            m_work = new QObject(const_cast<QWidget *>(widget));
        QPointer<QWidget> target(const_cast<QWidget *>(widget));
        runInBackground(
            m_work, [under, sigma, ratio] { return blurredImage(under, sigma * ratio); },
            [this, target, under](QImage blurred) {
                m_blurred = std::move(blurred);
                m_under = under;
                m_pending = QImage();
                if (target)
                    target->update();
            });
    }
    drawFrosted(painter, m_blurred, margin, shape, tint);
}

} // namespace velmora
