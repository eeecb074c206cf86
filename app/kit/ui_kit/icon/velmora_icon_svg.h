#pragma once

#include "kit/ui_kit/icon/icon_geometry.h"

#include <QWidget>

class QVariantAnimation;
class QTimer;

namespace velmora {

/// One of the kit's own pictures, in the asset of the theme's brightness, fitted and centred.
class VelmoraIconSvg : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraIconSvg(VelmoraSvgVariant variant, QWidget *parent = nullptr);

    VelmoraSvgVariant variant() const { return m_variant; }
    /// The asset drawn now (it follows the theme).
    SvgAsset currentAsset() const;
    QSize sizeHint() const override { return {120, 120}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    /// Drawn with this opacity, turn and scale about the centre.
    double m_opacity = 1.0;
    double m_radians = 0;
    double m_scale = 1.0;

private:
    VelmoraSvgVariant m_variant;
};

/// The fading loading indicator: in and out once every 1.2 s while shown.
class VelmoraIconSvgAnimated : public VelmoraIconSvg
{
    Q_OBJECT
public:
    explicit VelmoraIconSvgAnimated(VelmoraSvgVariant variant, QWidget *parent = nullptr);
    double opacity() const { return m_opacity; }
    bool isAnimating() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_animation;
};

/// The bouncing spin: 2 s forward, a 200 ms pause back at the small pose, again, while shown.
class VelmoraIconSvgBouncySpinAnimated : public VelmoraIconSvg
{
    Q_OBJECT
public:
    explicit VelmoraIconSvgBouncySpinAnimated(VelmoraSvgVariant variant, QWidget *parent = nullptr);
    bool isAnimating() const;
    int cyclesStarted() const { return m_cycles; }
    double rotation() const { return m_radians; }
    double scale() const { return m_scale; }

    static constexpr int cycleMs = 2000;
    static constexpr int pauseMs = 200;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startCycle();

    QVariantAnimation *m_animation;
    QTimer *m_pause;
    int m_cycles = 0;
};

} // namespace velmora
