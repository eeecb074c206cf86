/*
 * Paints the kit's SVG pictures and animates them by fading or by a bouncing spin. The base widget
 * draws with an opacity, an angle and a scale; the two subclasses only change those fields from
 * their animations and ask for a repaint. Parsed pictures are shared between all icons through one
 * cache. Both animations follow the show and hide events, so a hidden icon does no animation work.
 */
#include "kit/ui_kit/icon/velmora_icon_svg.h"

#include "kit/ui_kit/theme/theme_style.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>
#include <QVariantAnimation>

#include <memory>

// Resources of a static library must be registered by name from outside any namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(icon_assets);
}

namespace velmora {

namespace {

// Parses each asset once and hands out the same renderer afterwards. The cache keeps ownership, so
// callers must not delete the pointer. A file that fails to load is cached as well, and paintEvent
// then finds it invalid and draws nothing.
QSvgRenderer *rendererFor(const QString &assetPath)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    // A static initialiser runs once, and here it runs before the first renderer is built, which
    // needs the resources to be registered.
    static const bool initialised = [] {
        initIconResources();
        return true;
    }();
    Q_UNUSED(initialised);
    auto &slot = cache[assetPath];
    if (!slot)
        slot = std::make_shared<QSvgRenderer>(svgResourcePath(assetPath));
    return slot.get();
}

} // namespace

VelmoraIconSvg::VelmoraIconSvg(VelmoraSvgVariant variant, QWidget *parent)
    : QWidget(parent), m_variant(variant)
{
    setAccessibleName(QStringLiteral("Velmora Animated Icon"));
    setAttribute(Qt::WA_TranslucentBackground);
}

SvgAsset VelmoraIconSvg::currentAsset() const
{
    return svgAssetFor(m_variant, brightnessOf(this));
}

void VelmoraIconSvg::paintEvent(QPaintEvent *)
{
    // The asset is chosen at every paint, so a change of theme brightness needs only a repaint.
    const SvgAsset asset = currentAsset();
    QSvgRenderer *renderer = rendererFor(asset.path);
    if (!renderer->isValid())
        return;
    const QRectF target = svgIconRect(QRectF(rect()));
    if (target.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    // Painter transforms act on the drawing in reverse order: the picture's centre is moved to the
    // origin, scaled, turned, and moved back. Without the two translations it would swing around
    // the widget's corner.
    p.translate(target.center());
    // Uses the same 3.14159 as bouncySpinPose, so a full turn comes out as 360 degrees.
    p.rotate(m_radians * 180.0 / 3.14159);
    p.scale(m_scale, m_scale);
    p.translate(-target.center());
    if (!asset.tint) {
        renderer->render(&p, target);
        return;
    }
    // The tint replaces the picture's colours where it draws: render, then fill through it.
    const qreal dpr = devicePixelRatioF();
    // The layer is sized in device pixels to stay sharp on dense screens: a 120 px picture at
    // ratio 1.5 needs 180. Setting the ratio below lets the layer's painter keep using logical
    // sizes.
    QImage layer((target.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the layer is drawn from.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        renderer->render(&lp, QRectF(QPointF(0, 0), target.size()));
        // SourceIn keeps the alpha already in the layer and takes the colour from the fill, so
        // smooth edges survive the tint.
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        lp.fillRect(QRectF(QPointF(0, 0), target.size()), *asset.tint);
    }
    p.drawImage(target.topLeft(), layer);
}

VelmoraIconSvgAnimated::VelmoraIconSvgAnimated(VelmoraSvgVariant variant, QWidget *parent)
    : VelmoraIconSvg(variant, parent), m_animation(new QVariantAnimation(this))
{
    // Forward and back without end: one fade in and out takes 1.2 s. The values are ints:
    // QVariantAnimation has no interpolator for 64-bit integers and would stay at 0.
    m_animation->setStartValue(0);
    m_animation->setEndValue(1200);
    // The duration equals the end value, so the animated value is simply the elapsed milliseconds
    // that fadeOpacityAt expects.
    m_animation->setDuration(1200);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = fadeOpacityAt(value.toLongLong());
        update();
    });
    // Matches the fade at time 0, so the first paint does not flash at full opacity.
    m_opacity = 0;
}

bool VelmoraIconSvgAnimated::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void VelmoraIconSvgAnimated::showEvent(QShowEvent *event)
{
    m_animation->start();
    VelmoraIconSvg::showEvent(event);
}

void VelmoraIconSvgAnimated::hideEvent(QHideEvent *event)
{
    m_animation->stop();
    VelmoraIconSvg::hideEvent(event);
}

VelmoraIconSvgBouncySpinAnimated::VelmoraIconSvgBouncySpinAnimated(
    VelmoraSvgVariant variant, QWidget *parent)
    : VelmoraIconSvg(variant, parent), m_animation(new QVariantAnimation(this)),
      m_pause(new QTimer(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(cycleMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const SpinPose pose = bouncySpinPose(value.toDouble());
        m_radians = pose.radians;
        m_scale = pose.scale;
        update();
    });
    m_pause->setSingleShot(true);
    m_pause->setInterval(pauseMs);
    // A cycle that runs to its end starts the pause, and the pause starts the next cycle. Calling
    // stop() does not emit finished, so hiding the icon breaks this chain.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (isVisible())
            m_pause->start();
    });
    // Each step checks the icon is still shown; a hidden icon starts no new cycle.
    connect(m_pause, &QTimer::timeout, this, [this] {
        if (isVisible())
            startCycle();
    });
    // Takes the pose of progress 0, scale 0.8, so that the icon does not jump from the base
    // class's 1.0 when the first cycle begins.
    const SpinPose start = bouncySpinPose(0);
    m_radians = start.radians;
    m_scale = start.scale;
}

void VelmoraIconSvgBouncySpinAnimated::startCycle()
{
    ++m_cycles;
    m_animation->stop();
    m_animation->setCurrentTime(0);
    m_animation->start();
}

bool VelmoraIconSvgBouncySpinAnimated::isAnimating() const
{
    // The pause counts as animating, so a show event during it does not start a second cycle
    // early.
    return m_animation->state() == QAbstractAnimation::Running || m_pause->isActive();
}

void VelmoraIconSvgBouncySpinAnimated::showEvent(QShowEvent *event)
{
    if (!isAnimating())
        startCycle();
    VelmoraIconSvg::showEvent(event);
}

void VelmoraIconSvgBouncySpinAnimated::hideEvent(QHideEvent *event)
{
    m_animation->stop();
    m_pause->stop();
    VelmoraIconSvg::hideEvent(event);
}

} // namespace velmora

#include "moc_velmora_icon_svg.cpp"
