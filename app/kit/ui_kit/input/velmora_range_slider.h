#pragma once

#include "kit/ui_kit/input/range_slider_geometry.h"

#include <QWidget>

#include <utility>

namespace velmora {

/// A horizontal slider with two thumbs over one track, for a range of fractions 0 to 1. A
/// press takes the nearer thumb; the arrow keys move the last thumb used by a hundredth.
class VelmoraRangeSlider : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kThumbRadius = 9;

    explicit VelmoraRangeSlider(
        std::pair<double, double> range = {0.0, 1.0}, QWidget *parent = nullptr);

    std::pair<double, double> range() const { return m_range; }
    /// Moves the thumbs without telling; a range from outside.
    void setRange(std::pair<double, double> range);
    /// The centre of a thumb in the widget, for tests and accessibility.
    QPointF thumbCentre(RangeSliderThumb thumb) const;

    QSize sizeHint() const override { return {240, 32}; }
    QSize minimumSizeHint() const override { return {60, 32}; }

Q_SIGNALS:
    /// Every move of a thumb by the user.
    void rangeChanged(double start, double end);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    RangeSliderTrack track() const;
    void moveTo(RangeSliderThumb thumb, double fraction);

    std::pair<double, double> m_range;
    RangeSliderThumb m_dragging = RangeSliderThumb::none;
    RangeSliderThumb m_lastUsed = RangeSliderThumb::end;
};

} // namespace velmora
